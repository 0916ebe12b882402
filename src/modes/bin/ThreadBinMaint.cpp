#include "ThreadBinMaint.h"

#include "AppSettings.h"
#include "ThreadPipeBase.h"

#include <QMutexLocker>

ThreadBinMaint::ThreadBinMaint(Data *d, StopFlag *stop) : data(d), pStop(stop) {}

ThreadBinMaint::~ThreadBinMaint() {
    qDeleteAll(lRetiredNodes);
    qDeleteAll(lRetiredEdges);
}

QThread::Priority ThreadBinMaint::prioritySetting() {
    return pipelinePriority();
}

void ThreadBinMaint::progressStep() {
    QMutexLocker lock(&mutex);
    ++iprog;
    emit sig_progVal(iprog);
}

void ThreadBinMaint::setProgress(int value, int max) {
    QMutexLocker lock(&mutex);
    iprog = value;
    emit sig_progVal(iprog);
    iprogMax = max;
    emit sig_progRange(0, iprogMax);
}

void ThreadBinMaint::dropNode(Node *node) {
    data->removeNode(node);
    emit sig_deleteNode(node);
    QMutexLocker lock(&mutex);
    if (!lRetiredNodes.contains(node)) lRetiredNodes.append(node);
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
    d->addEdge(a, b, e, 1);
    emit sig_newEdge(e);
}
