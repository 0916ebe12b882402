/*
 * Gives the two Bin pipelines their common graph work. A run brackets its edge removals between
 * beginRun and endRun, which hands the set-aside frees to retire. To link a node, its candidate
 * list first goes through dropVanished and then to linkCandidates, which compares each pair once
 * and adds or refreshes its edge.
 */
#include "ThreadBinBase.h"

#include "AppSettings.h"
#include "DataBinBase.h"

#include <QFile>
#include <QMutexLocker>

#include <new>

ThreadBinBase::ThreadBinBase(Data *data, const QStringList &targets, bool bReTarget, const char *srcName)
    : ThreadPipeBase(data, targets, bReTarget, srcName) {}

ThreadBinBase::~ThreadBinBase() = default;

void ThreadBinBase::beginRun() {
    if (DataBinBase *d = binData()) d->deferFrees();
}

void ThreadBinBase::endRun() {
    if (DataBinBase *d = binData()) retire(d->endDeferFrees());
}

bool ThreadBinBase::nodeHeld(Node *node) {
    DataBinBase *d = binData();
    return d && d->holdsNode(node);
}

int ThreadBinBase::dropVanished(QList<Node *> &cands) {
    DataBinBase *d = binData();
    int dropped = 0;
    // The index moves on only when an entry stays, because removeAt shifts the next one into its
    // place. Candidates the graph no longer holds stay listed and uncounted.
    for (int i = 0; i < cands.size();) {
        Node *c = cands[i];
        if (d->holdsNode(c)) {
            // Only the path is needed: a plain node takes it from either kind.
            Node cc;
            d->copyNode(c, &cc);
            if (!QFile::exists(cc.path)) {
                d->removeNode(c);
                emit sig_deleteNode(c);
                // The signal above carries the pointer, so the node goes to retire and is not
                // deleted here.
                retire(c);
                cands.removeAt(i);
                ++dropped;
                continue;
            }
        }
        ++i;
    }
    return dropped;
}

void ThreadBinBase::linkCandidates(Node *n, const QList<Node *> &cands, QSet<QPair<Node *, Node *>> &pairDone,
                                   bool byId) {
    DataBinBase *d = binData();
    const qint8 level = qint8(settingInt(EDGE_LEVEL_DEF));
    for (Node *c : cands) {
        if (isStopping()) return;
        if (!d->holdsNode(c)) continue;
        const bool nFirst = byId ? n->id <= c->id : n < c;
        Node *a = nFirst ? n : c;
        Node *b = nFirst ? c : n;
        if (!firstLookAtPair(pairDone, a, b)) continue;
        const QByteArray k = d->compare_lock(a, b);
        // An empty key makes no link and leaves an edge the pair already has untouched.
        if (k.isEmpty()) continue;
        if (Edge *e = d->edgeBetween(a, b)) {
            bool changed = false;
            {
                // Test and write share one lock; the signal waits until it is released.
                QMutexLocker dl(&d->mutex);
                if (e->simVal != k) {
                    e->simVal = k;
                    changed = true;
                }
            }
            if (changed) emit sig_updateEdge(e);
            continue;
        }
        Edge *e = nullptr;
        try {
            e = new Edge(d->newEID(), k, level);
        } catch (const std::bad_alloc &) {
            fail(QStringLiteral("Failed new Edge()"), "ERR: BAD ALLOC ", __LINE__);
            return;
        }
        d->addEdge(a, b, e, Side::Target);
        emit sig_newEdge(e);
    }
}
