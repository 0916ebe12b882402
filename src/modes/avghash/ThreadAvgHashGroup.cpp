#include "ThreadAvgHashGroup.h"

#include "AppSettings.h"
#include "AuxFile.h"
#include "AuxText.h"
#include "AuxZip.h"
#include "DataAvgHashGroup.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

#include <new>

ThreadAvgHashGroup::ThreadAvgHashGroup(Data *data, QStringList targets, bool bReTarget)
    : PipeJobClass(data, targets, bReTarget, "src\\ThreadAvgHashGroup") {}

ThreadAvgHashGroup::~ThreadAvgHashGroup() = default;

DataAvgHashGroup *ThreadAvgHashGroup::avg() const {
    return dynamic_cast<DataAvgHashGroup *>(data);
}

void ThreadAvgHashGroup::beginRun() {
    ThreadFeaturePipe::beginRun();
    iCompType = settingInt(COMP_TYPE);
    // Sides other than targets (1) and queries (2) do not exist: anything else is a target run.
    if (iCompType != 1 && iCompType != 2) iCompType = 1;
    iGrpSimType = settingInt(GRP_SIM_TYPE);
}

void ThreadAvgHashGroup::endRun() {
    ThreadFeaturePipe::endRun();
}

void ThreadAvgHashGroup::workItem(const PipeDirItem &item, const std::function<bool(Node *)> &handOn) {
    DataAvgHashGroup *d = avg();
    if (!d) {
        fail(QStringLiteral("Failed etc, new NodeAvgHashGroup()"), "ERR: ", __LINE__);
        return;
    }
    ImgFeatureAvgHash def;
    const ImgFeatureAvgHash *params = d->imgFeature() ? d->imgFeature() : &def;
    const QString &path = item.dir;
    const bool zip = item.files.isEmpty() && hasSuffix(path, QStringLiteral("zip"));
    qint64 memCheck = -1;
    // Names and representative hashes of the group.
    auto feature = [&](QStringList &names, QList<FeatureAvgHash> &hashes) {
        names.clear();
        hashes.clear();
        if (zip) {
            QList<FileData> entries;
            readZipEntries(path, entries, true, true);
            for (const FileData &e : std::as_const(entries))
                names.append(e.name);
            groupHashesFromZip(entries, params, &hashes, iGrpSimType);
        } else {
            const QDir dir(path);
            for (const QString &f : item.files)
                names.append(dir.relativeFilePath(f));
            groupHashesFromFiles(item.files, params, &hashes, iGrpSimType);
        }
    };
    if (d->hasPath(path, Side::Both)) {
        if (!bReTarget) {
            progressStep();
            return;
        }
        NodeAvgHashGroup *node = d->nodeOfPath(path, sideOfCompType(iCompType));
        if (!node) {
            // Known only on the other side: nothing to compare on this side.
            progressStep();
            return;
        }
        NodeAvgHashGroup copy;
        d->copyNode(node, &copy);
        QStringList names;
        QList<FeatureAvgHash> hashes;
        try {
            feature(names, hashes);
        } catch (...) {
            fail(QStringLiteral("Failed ImgFeatureAvgHash::getFeature()"), "ERR: ", __LINE__);
            return;
        }
        if (hashes.isEmpty() ||
            (hashListsEqual(copy.hashes, hashes, iGrpSimType) && equalStringLists(copy.files, names))) {
            progressStep();
            return;
        }
        copy.files = names;
        copy.hashes = hashes;
        d->updateNode(node, &copy);
        handOn(node);
        return;
    }
    NodeAvgHashGroup *node = nullptr;
    try {
        QStringList names;
        QList<FeatureAvgHash> hashes;
        feature(names, hashes);
        if (!hashes.isEmpty()) {
            const qint32 id = !item.ids.isEmpty() && item.ids[0] >= 0 ? item.ids[0] : d->newNID();
            node = new NodeAvgHashGroup(id, path, names, hashes, qint8(settingInt(NODE_LEVEL_DEF)));
        }
    } catch (const std::bad_alloc &) {
        fail(zip ? QStringLiteral("Failed new, new NodeAvgHashFile()")
                 : QStringLiteral("Failed new, new NodeAvgHashGroup()"),
             "ERR: BAD ALLOC ", __LINE__);
        return;
    } catch (...) {
        fail(zip ? QStringLiteral("Failed etc, new NodeAvgHashFile()")
                 : QStringLiteral("Failed etc, new NodeAvgHashGroup()"),
             "ERR: ", __LINE__);
        return;
    }
    if (!node) {
        // No image in the group: no node; the group still counts as done.
        progressStep();
    } else if (!d->addNodeUnindexed(node, sideOfCompType(iCompType))) {
        delete node;
        progressStep();
    } else if (!handOn(node)) {
        return;
    }
    memoryGuard(memCheck);
}

// Entering the tree, searching and linking all happen in linkNode, in node id order: the tree's
// shape and each search depend on the order of insertions, not on which worker was first.
void ThreadAvgHashGroup::edgeNode(Node *, int) {}

bool ThreadAvgHashGroup::countsEdgeItem(Node *n) {
    return n && nodeHeld(n);
}

void ThreadAvgHashGroup::linkNode(Node *u, int, QSet<QPair<Node *, Node *>> &pairDone) {
    DataAvgHashGroup *d = avg();
    d->enterNewNode_lock(u);
    QList<NodeAvgHashGroup *> affected;
    d->updateNodeEdges(u, affected);
    for (NodeAvgHashGroup *a : affected)
        emit sig_updateEdgeView(u, a);
    QList<Node *> cands;
    d->candidateNodes_lock(u, cands, iCompType);
    // Streaming runs: partners of smaller ids only; a later group links back to this one.
    const qint32 idLimit = linkIdLimit(u);
    for (int i = int(cands.size()) - 1; i >= 0; --i)
        if (cands[i]->id >= idLimit) cands.removeAt(i);
    dropVanished(cands);
    const qint8 level = qint8(settingInt(EDGE_LEVEL_DEF));
    for (Node *c : std::as_const(cands)) {
        if (isStopping()) return;
        if (!d->hasNode_lock(c, Side::Both)) continue;
        Node *a = u < c ? u : c;
        Node *b = u < c ? c : u;
        const QPair<Node *, Node *> pair(a, b);
        if (pairDone.contains(pair)) continue;
        pairDone.insert(pair);
        float fraction = 0.0f;
        const QByteArray text = d->groupSimValue_lock(a, b, &fraction, nullptr, nullptr);
        if (!(fraction > 0.0f)) continue;
        if (!setPairEdge(a, b, text, level)) return;
    }
}
