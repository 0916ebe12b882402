#include "ThreadAvgHashFile.h"

#include "AppSettings.h"
#include "DataAvgHashFile.h"

#include <QFile>
#include <QMutexLocker>

#include <new>

ThreadAvgHashFile::ThreadAvgHashFile(Data *data, QStringList targets, bool bReTarget)
    : PipeJobClass(data, targets, bReTarget, "src\\ThreadAvgHashFile") {}

ThreadAvgHashFile::~ThreadAvgHashFile() = default;

DataAvgHashFile *ThreadAvgHashFile::avg() const {
    return dynamic_cast<DataAvgHashFile *>(data);
}

void ThreadAvgHashFile::beginRun() {
    ThreadFeaturePipe::beginRun();
    fLimit = float(settingDouble(VIEW_SIM_VAL_LIMIT_EDGE));
}

void ThreadAvgHashFile::endRun() {
    ThreadFeaturePipe::endRun();
}

void ThreadAvgHashFile::workItem(const PipeDirItem &item, const std::function<bool(Node *)> &handOn) {
    DataAvgHashFile *d = avg();
    if (!d) {
        fail(QStringLiteral("Failed etc, new NodeAvgHashFile()"), "ERR: ", __LINE__);
        return;
    }
    ImgFeatureAvgHash def;
    const ImgFeatureAvgHash *params = d->imgFeature() ? d->imgFeature() : &def;
    const qint8 level = qint8(settingInt(NODE_LEVEL_DEF));
    qint64 memCheck = -1;
    for (int i = 0; i < item.files.size(); ++i) {
        if (isStopping()) return;
        const QString &path = item.files[i];
        if (d->hasPath(path, Side::Both)) {
            if (!bReTarget) {
                progressStep();
                continue;
            }
            NodeAvgHashFile *node = d->nodeOfPath(path, Side::Target);
            if (!node) {
                // Known only on the query side: nothing of the target side to re-check.
                progressStep();
                continue;
            }
            NodeAvgHashFile copy;
            d->copyNode(node, &copy);
            FeatureAvgHash hash;
            try {
                ImgFeatureAvgHash::getFeature(path, params, &hash);
            } catch (...) {
                fail(QStringLiteral("Failed ImgFeatureAvgHash::getFeature()"), "ERR: ", __LINE__);
                return;
            }
            if (hash.isEmpty()) {
                progressStep();
                continue;
            }
            if (copy.hash == hash && copy.path == path) {
                progressStep();
            } else {
                copy.path = path;
                copy.hash = hash;
                d->updateNode(node, &copy);
                // updateNode keeps the feature when the path is unchanged.
                d->setNodeHash(node, hash);
                if (!handOn(node)) return;
            }
        } else {
            NodeAvgHashFile *node = nullptr;
            try {
                FeatureAvgHash hash;
                ImgFeatureAvgHash::getFeature(path, params, &hash);
                if (hash.isEmpty()) {
                    // No image: no node, it only counts as progress.
                    progressStep();
                    continue;
                }
                const qint32 id = i < item.ids.size() && item.ids[i] >= 0 ? item.ids[i] : d->newNID();
                node = new NodeAvgHashFile(id, path, hash, level);
            } catch (const std::bad_alloc &) {
                fail(QStringLiteral("Failed new, new NodeAvgHashFile()"), "ERR: BAD ALLOC ", __LINE__);
                return;
            } catch (...) {
                fail(QStringLiteral("Failed etc, new NodeAvgHashFile()"), "ERR: ", __LINE__);
                return;
            }
            if (!d->addNodeUnindexed(node, Side::Target)) {
                // The path was added meanwhile (overlapping targets); nobody has seen this node.
                delete node;
                progressStep();
            } else if (!handOn(node)) {
                return;
            }
        }
        memoryGuard(memCheck);
    }
}

// Nothing happens in arrival order: the tree's shape and each search depend on the order in
// which nodes enter the tree, so entering, searching and linking all happen in linkNode, in node
// id order (as the nodes arrive, through the reorder buffer, in add-target runs).
void ThreadAvgHashFile::edgeNode(Node *, int) {}

void ThreadAvgHashFile::linkNode(Node *n, int compType, QSet<QPair<Node *, Node *>> &pairDone) {
    DataAvgHashFile *d = avg();
    // Files the node in the tree (or re-files a re-hashed one) and drops its edges that fell
    // below the limit.
    QList<NodeAvgHashFile *> affected;
    d->updateNodeEdges(n, affected);
    for (NodeAvgHashFile *a : affected)
        emit sig_updateEdgeView(n, a);
    linkPasses(n, compType, pairDone);
}

void ThreadAvgHashFile::linkPasses(Node *n, int compType, QSet<QPair<Node *, Node *>> &pairDone) {
    DataAvgHashFile *d = avg();
    const int passes = settingInt(KDTREE_NLOOP_SEARCH);
    const qint8 level = qint8(settingInt(EDGE_LEVEL_DEF));
    // Streaming runs: partners of smaller ids only; a later node links back to this one.
    const qint32 idLimit = linkIdLimit(n);
    for (int pass = 0; pass < passes && !isStopping(); ++pass) {
        QList<Node *> cands;
        d->candidateNodesAll_lock(n, cands, compType);
        for (int i = int(cands.size()) - 1; i >= 0; --i)
            if (cands[i]->id >= idLimit) cands.removeAt(i);
        if (cands.isEmpty()) return;
        dropVanished(cands);
        const int total = int(cands.size());
        int hits = 0;
        for (Node *c : std::as_const(cands)) {
            if (isStopping()) return;
            if (!d->hasNode_lock(c, Side::Both)) continue;
            Node *a = n < c ? n : c;
            Node *b = n < c ? c : n;
            const QPair<Node *, Node *> pair(a, b);
            if (pairDone.contains(pair)) continue;
            pairDone.insert(pair);
            // The text is made only for a pair that gets or keeps an edge.
            const float sim = d->similarity_lock(a, b);
            if (!(sim >= fLimit)) continue;
            ++hits;
            const QByteArray text = d->simValue_lock(a, b, nullptr);
            if (!setPairEdge(a, b, text, level)) return;
        }
        // Another search only while at least half of this pass's candidates were linked.
        if (total > 0 && hits * 100 / total < 50) return;
    }
}
