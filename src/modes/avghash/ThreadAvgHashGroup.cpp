/*
 * Fills in the AvgHash steps of the group pipeline: reading a group's names and hashes, entering
 * its node into the graph, finding candidates and deciding on a link. The graph does the locking
 * and scoring, and the shared helpers compute the hashes.
 */
#include "ThreadAvgHashGroup.h"

#include "AuxZip.h"

#include <QDir>

void AvgHashGroupPipeOps::contents(const PipeDirItem &item, bool zip, const ImgFeatureAvgHash *params,
                                   int type, QStringList &names, QList<FeatureAvgHash> &hashes) {
    names.clear();
    hashes.clear();
    if (zip) {
        QList<FileData> entries;
        readZipEntries(item.dir, entries, true, true);
        for (const FileData &e : std::as_const(entries))
            names.append(e.name);
        groupHashesFromZip(entries, params, &hashes, type);
    } else {
        // Names are stored relative to the folder, so a file directly inside it is listed by its
        // bare file name.
        const QDir dir(item.dir);
        for (const QString &f : item.files)
            names.append(dir.relativeFilePath(f));
        groupHashesFromFiles(item.files, params, &hashes, type);
    }
}

void AvgHashGroupPipeOps::refile(DataAvgHashGroup *d, Node *node, QList<Node *> &affected) {
    d->enterNewNode_lock(node);
    QList<NodeAvgHashGroup *> partners;
    d->updateNodeEdges(node, partners);
    affected.clear();
    for (NodeAvgHashGroup *p : std::as_const(partners))
        affected.append(p);
}

void AvgHashGroupPipeOps::candidates(DataAvgHashGroup *d, Node *node, QList<Node *> &out, int compType) {
    d->candidateNodes_lock(node, out, compType);
}

bool AvgHashGroupPipeOps::linkText(DataAvgHashGroup *d, Node *a, Node *b, QByteArray *text) {
    // Starting at 0 means a pair for which no fraction is reported counts as not linked.
    float fraction = 0.0f;
    *text = d->groupSimValue_lock(a, b, &fraction, nullptr, nullptr);
    return fraction > 0.0f;
}
