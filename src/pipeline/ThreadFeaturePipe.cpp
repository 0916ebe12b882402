#include "ThreadFeaturePipe.h"

#include <QFileInfo>
#include <QMutexLocker>

#include <new>

ThreadFeaturePipe::ThreadFeaturePipe(Data *data, const QStringList &targets, bool bReTarget,
                                     const char *srcName)
    : ThreadPipeBase(data, targets, bReTarget, srcName) {}

ThreadFeaturePipe::~ThreadFeaturePipe() = default;

FeatureGraph *ThreadFeaturePipe::featureGraph() const {
    return dynamic_cast<FeatureGraph *>(data);
}

void ThreadFeaturePipe::beginRun() {
    sChecked.clear();
    // Edges deleted during the run stay allocated until the controller goes, after the caller
    // has taken the run's queued signals.
    data->deferFrees();
}

void ThreadFeaturePipe::endRun() {
    // New nodes enter the tree when they are linked; after a stop, those added but never linked
    // still get their leaves, so that later searches and re-edge runs find them.
    if (FeatureGraph *g = featureGraph(); g && isStopping()) g->enterUnindexedNodesLocked();
    retire(data->endDeferFrees());
}

void ThreadFeaturePipe::dropVanished(QList<Node *> &cands) {
    for (int i = 0; i < cands.size();) {
        Node *c = cands[i];
        if (sChecked.contains(c) || !data->hasNode_lock(c, Side::Both)) {
            ++i;
            continue;
        }
        QString path;
        {
            QMutexLocker dl(&data->mutex);
            path = c->path;
        }
        if (!QFileInfo::exists(path)) {
            data->removeNode(c);
            emit sig_deleteNode(c);
            retire(c);
            cands.removeAt(i);
            continue;
        }
        sChecked.insert(c);
        ++i;
    }
}

bool ThreadFeaturePipe::setPairEdge(Node *a, Node *b, const QByteArray &text, qint8 level) {
    FeatureGraph *g = featureGraph();
    if (Edge *e = g->pairEdgeLocked(a, b)) {
        bool changed;
        {
            QMutexLocker dl(&data->mutex);
            changed = e->simVal != text;
        }
        if (changed) {
            g->setPairText(e, text);
            emit sig_updateEdge(e);
        }
        return true;
    }
    Edge *e = nullptr;
    try {
        e = new Edge(data->newEID(), text, level);
    } catch (const std::bad_alloc &) {
        fail(QStringLiteral("Failed new Edge()"), "ERR: BAD ALLOC ", __LINE__);
        return false;
    }
    g->linkNewPair(a, b, e);
    emit sig_newEdge(e);
    return true;
}

void ThreadFeaturePipe::reportRefiled(Node *node, const QList<Node *> &affected) {
    for (Node *a : affected)
        emit sig_updateEdgeView(node, a);
}

bool ThreadFeaturePipe::sortOutCandidates(Node *n, QList<Node *> &cands) {
    const qint32 idLimit = linkIdLimit(n);
    for (int i = int(cands.size()) - 1; i >= 0; --i)
        if (cands[i]->id >= idLimit) cands.removeAt(i);
    if (cands.isEmpty()) return false;
    dropVanished(cands);
    return true;
}

int ThreadFeaturePipe::linkCandidates(Node *n, const QList<Node *> &cands,
                                      QSet<QPair<Node *, Node *>> &pairDone, qint8 level,
                                      const std::function<bool(Node *, Node *, QByteArray *)> &earns) {
    int hits = 0;
    for (Node *c : cands) {
        if (isStopping()) return -1;
        if (!data->hasNode_lock(c, Side::Both)) continue;
        Node *a = n < c ? n : c;
        Node *b = n < c ? c : n;
        if (!firstLookAtPair(pairDone, a, b)) continue;
        QByteArray text;
        if (!earns(a, b, &text)) continue;
        ++hits;
        if (!setPairEdge(a, b, text, level)) return -1;
    }
    return hits;
}
