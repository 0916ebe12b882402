#include "ThreadAvgHashPipe.h"

#include "DataAvgHashBase.h"

#include <QFileInfo>
#include <QMutexLocker>

#include <new>

ThreadAvgHashPipe::ThreadAvgHashPipe(Data *data, const QStringList &targets, bool bReTarget, const char *srcName)
    : ThreadPipeBase(data, targets, bReTarget, srcName) {}

ThreadAvgHashPipe::~ThreadAvgHashPipe() = default;

DataAvgHashBase *ThreadAvgHashPipe::avgData() const {
    return dynamic_cast<DataAvgHashBase *>(data);
}

void ThreadAvgHashPipe::beginRun() {
    sChecked.clear();
    // Edges deleted during the run stay allocated until the controller goes, after the caller
    // has taken the run's queued signals.
    if (DataAvgHashBase *d = avgData()) d->deferFrees();
}

void ThreadAvgHashPipe::endRun() {
    DataAvgHashBase *d = avgData();
    if (!d) return;
    // New nodes enter the tree when they are linked; after a stop, those added but never linked
    // still get their leaves, so that later searches and re-edge runs find them.
    if (isStopping()) d->enterUnindexedNodes_lock();
    retire(d->endDeferFrees());
}

void ThreadAvgHashPipe::dropVanished(QList<Node *> &cands) {
    DataAvgHashBase *d = avgData();
    for (int i = 0; i < cands.size();) {
        Node *c = cands[i];
        if (sChecked.contains(c) || !d->hasNode_lock(c, 0)) {
            ++i;
            continue;
        }
        QString path;
        {
            QMutexLocker dl(&d->mutex);
            path = c->path;
        }
        if (!QFileInfo::exists(path)) {
            d->removeNode(c);
            emit sig_deleteNode(c);
            retire(c);
            cands.removeAt(i);
            continue;
        }
        sChecked.insert(c);
        ++i;
    }
}

bool ThreadAvgHashPipe::setPairEdge(Node *a, Node *b, const QByteArray &text, qint8 level) {
    DataAvgHashBase *d = avgData();
    if (Edge *e = d->edgeBetween_lock(a, b)) {
        bool changed = false;
        {
            QMutexLocker dl(&d->mutex);
            if (e->simVal != text) {
                e->simVal = text;
                changed = true;
            }
        }
        if (changed) emit sig_updateEdge(e);
        return true;
    }
    Edge *e = nullptr;
    try {
        e = new Edge(d->newEID(), text, level);
    } catch (const std::bad_alloc &) {
        fail(QStringLiteral("Failed new Edge()"), "ERR: BAD ALLOC ", __LINE__);
        return false;
    }
    d->addEdge(a, b, e, 1);
    emit sig_newEdge(e);
    return true;
}
