/*
 * Turns the candidates of a node's search into edges of the run's FeatureGraph. beginRun caches
 * the graph and starts deferring edge frees, and endRun closes both. Between them
 * sortOutCandidates cuts a candidate list by id and by vanished paths, and linkCandidates or
 * linkBySimilarity walks a list and hands each pair that earns an edge to setPairEdge. Both loops
 * put the lower address first, so a pair met from either end is one and the same key.
 */
#include "ThreadFeaturePipe.h"

#include <QFileInfo>
#include <QMutexLocker>
#include <QVarLengthArray>

#include <new>

ThreadFeaturePipe::ThreadFeaturePipe(Data *data, const QStringList &targets, bool bReTarget,
                                     const char *srcName)
    : ThreadPipeBase(data, targets, bReTarget, srcName) {}

ThreadFeaturePipe::~ThreadFeaturePipe() = default;

// Outside a run runGraph is null and the cast is made on each call.
FeatureGraph *ThreadFeaturePipe::featureGraph() const {
    return runGraph ? runGraph : dynamic_cast<FeatureGraph *>(data);
}

void ThreadFeaturePipe::beginRun() {
    runGraph = dynamic_cast<FeatureGraph *>(data);
    // A path seen in an earlier run may have vanished since, so each run looks again.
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
    runGraph = nullptr;
}

// The index moves on only when a candidate is kept, since a removal shifts the next one into its
// place. Candidates the graph no longer holds stay in the list; the link loops turn them away with
// their own check.
void ThreadFeaturePipe::dropVanished(QList<Node *> &cands) {
    for (int i = 0; i < cands.size();) {
        Node *c = cands[i];
        if (madeInRun(c) || sChecked.contains(c) || !data->hasNode_lock(c, Side::Both)) {
            ++i;
            continue;
        }
        QString path;
        {
            // Only the copy of the path needs the mutex; the file system is asked without it.
            QMutexLocker dl(&data->mutex);
            path = c->path;
        }
        if (!QFileInfo::exists(path)) {
            data->removeNode(c);
            emit sig_deleteNode(c);
            // The queued signal carries this pointer, so the node is retired and not deleted here.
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
            // An equal text leaves the edge untouched and sends no signal, yet the pair still
            // counts as linked.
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
    // Linked first, so that whoever receives the signal finds the edge in the graph.
    g->linkNewPair(a, b, e);
    emit sig_newEdge(e);
    return true;
}

void ThreadFeaturePipe::reportRefiled(Node *node, const QList<Node *> &affected) {
    for (Node *a : affected)
        emit sig_updateEdgeView(node, a);
}

bool ThreadFeaturePipe::sortOutCandidates(Node *n, QList<Node *> &cands) {
    // Example: with a limit of 12, candidates of ids 5, 12 and 14 leave just 5. The walk runs
    // backwards so that a removal never shifts an entry still to be tested.
    const qint32 idLimit = linkIdLimit(n);
    for (int i = int(cands.size()) - 1; i >= 0; --i)
        if (cands[i]->id >= idLimit) cands.removeAt(i);
    // Tested before the sweep, so true can still come with an empty list.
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
        // A candidate can leave the graph between the search and its turn here.
        if (!data->hasNode_lock(c, Side::Both)) continue;
        Node *a = n < c ? n : c;
        Node *b = n < c ? c : n;
        if (!firstLookAtPair(pairDone, a, b)) continue;
        QByteArray text;
        if (!earns(a, b, &text)) continue;
        // Counts pairs that already had an edge as well as new ones.
        ++hits;
        if (!setPairEdge(a, b, text, level)) return -1;
    }
    return hits;
}

int ThreadFeaturePipe::linkBySimilarity(Node *n, const QList<Node *> &cands, PartnerMemo *partners,
                                        QSet<QPair<Node *, Node *>> &pairDone, qint8 level, float limit,
                                        const std::function<QByteArray(Node *, Node *)> &text) {
    if (cands.isEmpty()) return 0;
    if (isStopping()) return -1;
    // Nothing this loop does (new edges, new texts) changes a candidate's side or similarity.
    QVarLengthArray<bool, 64> held(cands.size());
    // Up to 64 candidates need no heap allocation; longer lists get one.
    QVarLengthArray<float, 64> sims(cands.size());
    featureGraph()->candidateScoresLocked(n, cands, held.data(), sims.data());
    int hits = 0;
    for (qsizetype i = 0; i < cands.size(); ++i) {
        if (isStopping()) return -1;
        if (!held[i]) continue;
        Node *c = cands[i];
        Node *a = n < c ? n : c;
        Node *b = n < c ? c : n;
        // The memo holds only the other end of each pair, so it has to be cleared before the next
        // node; otherwise a candidate seen with the previous node would be skipped.
        if (!(partners ? partners->insert(c) : firstLookAtPair(pairDone, a, b))) continue;
        // Written as a negation so that a NaN similarity is turned away too.
        if (!(sims[i] >= limit)) continue;
        ++hits;
        if (!setPairEdge(a, b, text(a, b), level)) return -1;
    }
    return hits;
}

void ThreadFeaturePipe::PartnerMemo::clear() {
    if (used == 0) return;
    // Wipes the slots but keeps the table's size, which spares the next node the growth.
    std::fill(table.begin(), table.end(), nullptr);
    used = 0;
}

namespace {
size_t slotOf(const Node *p, size_t mask) {
    // Heap addresses differ mostly in their middle bits; the multiply spreads them over the top.
    const quint64 v = quint64(quintptr(p)) * 0x9E3779B97F4A7C15ull;
    // The shift leaves the top 24 bits of the product; for a table of 64 slots the mask then keeps
    // the lowest 6 of those.
    return size_t(v >> 40) & mask;
}
} // namespace

// p must not be null, as null marks a free slot. Example: a table of 64 takes 32 entries, and the
// next call gives 33 * 2 = 66 > 64 and doubles it to 128. An empty table grows to 64 on its first
// call.
bool ThreadFeaturePipe::PartnerMemo::insert(Node *p) {
    // At most half full: a probe ends soon at a free slot.
    if ((used + 1) * 2 > table.size()) grow();
    // The size is 64 doubled some number of times, a power of two, so the mask wraps the probe
    // round to slot 0.
    const size_t mask = table.size() - 1;
    for (size_t i = slotOf(p, mask);; i = (i + 1) & mask) {
        if (table[i] == p) return false;
        if (!table[i]) {
            table[i] = p;
            ++used;
            return true;
        }
    }
}

void ThreadFeaturePipe::PartnerMemo::grow() {
    std::vector<Node *> old(table.empty() ? 64 : table.size() * 2, nullptr);
    // The larger table is in place before the old entries go back in through insert, which counts
    // used up again from 0. They fill at most a quarter of it, so insert does not call grow again
    // here.
    old.swap(table);
    used = 0;
    for (Node *p : old)
        if (p) insert(p);
}
