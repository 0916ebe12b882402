#include "ThreadOpenCVFile.h"

#include "AppSettings.h"
#include "DataOpenCVFile.h"
#include "ImgFeatureOpenCV.h"

#include <new>

ThreadOpenCVFile::ThreadOpenCVFile(Data *data, QStringList targets, bool bReTarget)
    : PipeJobClass(data, targets, bReTarget, "src\\ThreadOpenCVFile") {}

ThreadOpenCVFile::~ThreadOpenCVFile() = default;

DataOpenCVFile *ThreadOpenCVFile::ocv() const {
    return dynamic_cast<DataOpenCVFile *>(data);
}

void ThreadOpenCVFile::beginRun() {
    ThreadFeaturePipe::beginRun();
    fLimit = float(settingDouble(VIEW_SIM_VAL_LIMIT_EDGE));
}

void ThreadOpenCVFile::workItem(const PipeDirItem &item, const std::function<bool(Node *)> &handOn) {
    DataOpenCVFile *d = ocv();
    if (!d) {
        fail(QStringLiteral("Failed etc, new NodeOpenCVFile()"), "ERR: ", __LINE__);
        return;
    }
    ImgFeatureOpenCV def;
    const ImgFeatureOpenCV *extractor = d->imgFeature() ? d->imgFeature() : &def;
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
            NodeOpenCVFile *node = d->nodeOfPath(path, Side::Target);
            if (!node) {
                // Known only on the query side: nothing of the target side to re-check.
                progressStep();
                continue;
            }
            NodeOpenCVFile copy;
            d->copyNode(node, &copy);
            FeatureOpenCV f;
            try {
                ImgFeatureOpenCV::getFeature(path, extractor, &f);
            } catch (...) {
                fail(QStringLiteral("Failed ImgFeatureOpenCV::getFeature()"), "ERR: ", __LINE__);
                return;
            }
            if (f.isEmpty() || (copy.feature == f && copy.path == path)) {
                progressStep();
                continue;
            }
            copy.path = path;
            copy.feature = f;
            d->updateNode(node, &copy);
            d->setNodeFeature(node, f);
            if (!handOn(node)) return;
        } else {
            NodeOpenCVFile *node = nullptr;
            try {
                FeatureOpenCV f;
                ImgFeatureOpenCV::getFeature(path, extractor, &f);
                if (f.isEmpty()) {
                    // Unreadable, or no keypoints: no node, it only counts as progress.
                    progressStep();
                    continue;
                }
                const qint32 id = i < item.ids.size() && item.ids[i] >= 0 ? item.ids[i] : d->newNID();
                node = new NodeOpenCVFile(id, path, f, level);
            } catch (const std::bad_alloc &) {
                fail(QStringLiteral("Failed new, new NodeOpenCVFile()"), "ERR: BAD ALLOC ", __LINE__);
                return;
            } catch (...) {
                fail(QStringLiteral("Failed etc, new NodeOpenCVFile()"), "ERR: ", __LINE__);
                return;
            }
            if (!d->addNodeUnindexed(node, Side::Target)) {
                // The path was added meanwhile (overlapping targets); nobody has seen this node.
                delete node;
                progressStep();
                continue;
            }
            if (!handOn(node)) return;
        }
        memoryGuard(memCheck);
    }
}

// Entering the tree, searching and linking happen in linkNode, in node id order: the tree's
// shape and each search depend on the order of insertions, not on which worker was first.
void ThreadOpenCVFile::edgeNode(Node *, int) {}

void ThreadOpenCVFile::linkNode(Node *n, int compType, QSet<QPair<Node *, Node *>> &pairDone) {
    DataOpenCVFile *d = ocv();
    d->enterNewNodeLocked(n);
    QList<Node *> affected;
    d->updateNode(n, &affected);
    for (Node *a : std::as_const(affected))
        emit sig_updateEdgeView(n, a);
    const int rounds = settingInt(KDTREE_NLOOP_SEARCH);
    const qint8 level = qint8(settingInt(EDGE_LEVEL_DEF));
    // Streaming runs: partners of smaller ids only; a later node links back to this one.
    const qint32 idLimit = linkIdLimit(n);
    for (int round = 0; round < rounds && !isStopping(); ++round) {
        QList<Node *> cands;
        d->candidateNodes(n, &cands, compType);
        for (int i = int(cands.size()) - 1; i >= 0; --i)
            if (cands[i]->id >= idLimit) cands.removeAt(i);
        dropVanished(cands);
        if (cands.isEmpty()) return;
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
            float sim = 0.0f;
            const QByteArray text = d->simValue_lock(a, b, &sim);
            if (!(sim >= fLimit)) continue;
            ++hits;
            if (!setPairEdge(a, b, text, level)) return;
        }
        // Another search only while at least half of this round's candidates were linked.
        if (hits * 100 / total < 50) return;
    }
}
