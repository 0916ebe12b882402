/*
 * Re-checks one group node at a time: it works on a copy of the node, rebuilds names and hashes
 * from disk when repair is on, and writes back only a real change. The tree leaves, the stored
 * node and then its links are brought up to date in that order.
 */
#include "ThreadAvgHashGroupReNode.h"

#include "AppSettings.h"
#include "AuxFile.h"
#include "AuxText.h"
#include "AuxZip.h"
#include "DataAvgHashGroup.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

#include <algorithm>

ThreadAvgHashGroupReNode::ThreadAvgHashGroupReNode(Data *data, QList<Node *> nodes, int skip, bool repair)
    : JobClass(data, nodes, skip, repair, "src\\ThreadAvgHashGroupReNode") {}

void ThreadAvgHashGroupReNode::renode(Node *u) {
    auto *d = dynamic_cast<DataAvgHashGroup *>(data);
    if (!d) return;
    NodeAvgHashGroup copy;
    d->copyNode(u, &copy);
    if (dropIfGone(u, copy.path)) return;
    // Default parameters stand in when the graph carries none of its own.
    ImgFeatureAvgHash def;
    const ImgFeatureAvgHash *params = d->imgFeature() ? d->imgFeature() : &def;
    QStringList names;
    QList<FeatureAvgHash> hashes;
    if (repair) {
        if (isDir(copy.path)) {
            QStringList files;
            listFiles(copy.path, files, true, true);
            // Sorting makes names and hashes come out in the same order whatever order the listing
            // returns.
            std::sort(files.begin(), files.end());
            const QDir dir(copy.path);
            for (const QString &f : std::as_const(files))
                names.append(dir.relativeFilePath(f));
            groupHashesFromFiles(files, params, &hashes, iGrpSimType);
        } else if (isFile(copy.path) && hasSuffix(copy.path, QStringLiteral("zip"))) {
            QList<FileData> entries;
            readZipEntries(copy.path, entries, true, true);
            for (const FileData &e : std::as_const(entries))
                names.append(e.name);
            groupHashesFromZip(entries, params, &hashes, iGrpSimType);
        }
    } else {
        names = copy.files;
        hashes = copy.hashes;
    }
    if (names.isEmpty() || hashes.isEmpty()) {
        // Nothing left to compare: the group leaves the graph and is freed with the controller.
        dropNode(u);
        return;
    }
    // Without repair the lists are the node's own copies, compared here with themselves.
    if (hashListsEqual(copy.hashes, hashes, iGrpSimType) && equalStringLists(copy.files, names)) return;
    // Updated in place: the group keeps its edges; its leaves follow its new hashes.
    for (const FeatureAvgHash &h : std::as_const(copy.hashes))
        if (!hashListContains(hashes, h)) d->tree.removeLeaf(h, u);
    // The check avoids a second leaf for a hash that was kept or that occurs twice in the new
    // list.
    for (const FeatureAvgHash &h : std::as_const(hashes))
        if (!d->tree.contains(h, u)) d->tree.insert(h, u);
    copy.files = names;
    copy.hashes = hashes;
    d->updateNode(u, &copy);
    QList<Node *> cands;
    // The search receives the node and not the lists, so the new hashes must be stored before it.
    d->candidateNodes_lock(u, cands, iCompType);
    linkCandidates(u, cands, false);
}
