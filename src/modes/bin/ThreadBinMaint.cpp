#include "ThreadBinMaint.h"

#include "AppSettings.h"

#include <QMutexLocker>

ThreadBinMaint::ThreadBinMaint(Data *d, const char *srcName) : ComputeJob(srcName), data(d) {}

ThreadBinMaint::~ThreadBinMaint() = default;

void ThreadBinMaint::dropNode(Node *node) {
    data->removeNode(node);
    emit sig_deleteNode(node);
    retire(node);
}

void ThreadBinMaint::linkPair(Node *a, Node *b, QSet<QPair<Node *, Node *>> &pairDone, bool updateEmpty) {
    DataBinBase *d = bin();
    if (!d || a == b) return;
    const QPair<Node *, Node *> pair(qMin(a, b), qMax(a, b));
    if (pairDone.contains(pair)) return;
    pairDone.insert(pair);
    // compare in id order: the group comparison grows the index around the first node
    if (b->id < a->id) std::swap(a, b);
    const QByteArray key = d->compare_lock(a, b);
    if (Edge *e = d->edgeBetween(a, b)) {
        bool changed = false;
        {
            QMutexLocker dl(&d->mutex);
            if (e->simVal != key && (updateEmpty || !key.isEmpty())) {
                e->simVal = key;
                changed = true;
            } else if (e->simVal != key) {
                changed = true; // reported although kept, so the view re-reads it
            }
        }
        if (changed) emit sig_updateEdge(e);
        return;
    }
    if (key.isEmpty()) return;
    // addEdge is synchronous: the edge is in the graph when it returns, no polling needed.
    Edge *e = new Edge(d->newEID(), key, qint8(settingInt(EDGE_LEVEL_DEF)));
    d->addEdge(a, b, e, Side::Target);
    emit sig_newEdge(e);
}
