#include "ThreadOpenCVPipe.h"

#include "AppSettings.h"
#include "DataOpenCVBase.h"

#include <QFileInfo>
#include <QMutexLocker>

#include <new>

ThreadOpenCVPipe::ThreadOpenCVPipe(Data *data, const QStringList &targets, bool bReTarget, StopFlag *stop,
                                   const char *srcName)
    : ThreadPipeBase(data, targets, bReTarget, stop, srcName) {}

ThreadOpenCVPipe::~ThreadOpenCVPipe() {
    qDeleteAll(lRetiredEdges);
}

DataOpenCVBase *ThreadOpenCVPipe::ocvData() const {
    return dynamic_cast<DataOpenCVBase *>(data);
}

void ThreadOpenCVPipe::beginRun() {
    sChecked.clear();
    // Edges deleted during the run stay allocated until the controller goes, after the caller
    // has taken the run's queued signals.
    if (DataOpenCVBase *d = ocvData()) d->deferFrees();
}

void ThreadOpenCVPipe::endRun() {
    DataOpenCVBase *d = ocvData();
    if (!d) return;
    // Nodes enter the tree when they are linked; after a stop, those added but never linked
    // still get their leaves, so that later searches and re-edge runs find them.
    if (stopping()) d->enterUnindexedNodesLocked();
    lRetiredEdges += d->endDeferFrees();
}

void ThreadOpenCVPipe::dropVanished(QList<Node *> &cands) {
    DataOpenCVBase *d = ocvData();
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
            retireNode(c);
            cands.removeAt(i);
            continue;
        }
        sChecked.insert(c);
        ++i;
    }
}

bool ThreadOpenCVPipe::setPairEdge(Node *a, Node *b, const QByteArray &text) {
    DataOpenCVBase *d = ocvData();
    if (Edge *e = d->edgeBetweenLocked(a, b)) {
        bool changed;
        {
            QMutexLocker dl(&d->mutex);
            changed = e->simVal != text;
        }
        if (changed) {
            d->setEdgeText(e, text);
            emit sig_updateEdge(e);
        }
        return true;
    }
    Edge *e = nullptr;
    try {
        e = new Edge(d->newEID(), text, qint8(settingInt(EDGE_LEVEL_DEF)));
    } catch (const std::bad_alloc &) {
        fail(QStringLiteral("Failed new Edge()"), "ERR: BAD ALLOC ", __LINE__);
        return false;
    }
    d->linkPair(a, b, e);
    emit sig_newEdge(e);
    return true;
}
