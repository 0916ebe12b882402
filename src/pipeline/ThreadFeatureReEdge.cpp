/*
 * Re-scores node pairs in two stages joined by a bounded channel. The producer turns edges into
 * pairs through checkEdge, dropping nodes whose path is gone, and without a given list goes on to
 * the pairs inside the tree's buckets. The consumer scores each pair once per run, then re-texts
 * its edge or makes a new one. Progress is stepped once per item: by checkEdge when it hands
 * nothing over, else by the consumer.
 */
#include "ThreadFeatureReEdge.h"

#include "AppSettings.h"

#include <QFileInfo>
#include <QMutexLocker>


// An empty e selects the walk over all edges and buckets; s is the number of items passed over at
// the front.
ThreadFeatureReEdge::ThreadFeatureReEdge(Data *d, const QList<Edge *> &e, int s, const char *srcName)
    : ComputeJob(srcName), edges(e), data(d), skip(s) {}

ThreadFeatureReEdge::~ThreadFeatureReEdge() = default;

QString ThreadFeatureReEdge::pathOf(Node *node) {
    QMutexLocker dl(&data->mutex);
    return node->path;
}

void ThreadFeatureReEdge::run() {
    // Pairs scored in an earlier run must be scored again.
    mPairDone.clear();
    // Edges deleted during the run are freed with the controller, after the caller has taken
    // the run's queued signals that may name them.
    data->deferFrees();
    runTwoStages<QList<Node *>>(settingInt(THREAD_BUFSIZE_REEDGE),                                  //
                     __LINE__, [this](PipeChannel<QList<Node *>> &ch) { produce(ch); }, //
                     __LINE__, [this](PipeChannel<QList<Node *>> &ch) { consume(ch); });
    retire(data->endDeferFrees());
}

// True means the walk goes on, also when the edge gave no pair to score.
bool ThreadFeatureReEdge::checkEdge(Edge *e, PipeChannel<QList<Node *>> &ch) {
    if (!data->hasEdge_lock(e, Side::Both)) {
        progressStep();
        return true;
    }
    QList<Node *> pair;
    data->nodesOfEdge(e, pair, Side::Target);
    if (pair.size() < 2) {
        emit sig_updateEdge(e);
        progressStep();
        return true;
    }
    Node *v = pair[0], *t = pair[1];
    // A lost first end does not end the check: the second is still looked at, so one edge can
    // report both of its nodes as gone.
    bool gone = false;
    if (data->hasNode_lock(v, Side::Both)) {
        if (!QFileInfo::exists(pathOf(v))) {
            data->removeNode(v);
            emit sig_deleteNode(v);
            retire(v);
            gone = true;
        }
    } else {
        emit sig_deleteNode(v);
        gone = true;
    }
    if (!data->hasNode_lock(t, Side::Both)) {
        emit sig_deleteNode(t);
        progressStep();
        return true;
    }
    if (!QFileInfo::exists(pathOf(t))) {
        data->removeNode(t);
        emit sig_deleteNode(t);
        retire(t);
        progressStep();
    } else if (gone || pathOf(v) == pathOf(t)) {
        // Two nodes of one path are not scored against each other, and neither is a pair that lost
        // its first end.
        progressStep();
    } else {
        return Pipe::handOn(ch, QList<Node *>{v, t}, *pStop);
    }
    return true;
}

void ThreadFeatureReEdge::produce(PipeChannel<QList<Node *>> &ch) {
    auto *graph = dynamic_cast<FeatureGraph *>(data);
    if (edges.isEmpty()) {
        QList<Edge *> all = data->edges(Side::Both);
        // The buckets are a snapshot from before checkEdge drops nodes. A node dropped later is
        // retired, not freed, so its path can still be read below, and the consumer turns its
        // pairs away.
        QList<QList<Node *>> buckets;
        if (graph) buckets = graph->treeBucketNodes();
        // The maximum covers the edges only; bucket pairs raise it one by one as they are found.
        progressSet(skip, int(all.size()));
        if (skip >= all.size()) {
            // What skip has left after the edges counts whole buckets, not pairs. Example: with 10
            // edges and a skip of 12, all edges and the first 2 buckets are passed over.
            const int rest = skip - int(all.size());
            all.clear();
            buckets = rest < buckets.size() ? buckets.mid(rest) : QList<QList<Node *>>();
        } else if (skip > 0) {
            all = all.mid(skip);
        }
        while (!all.isEmpty()) {
            Edge *e = all.takeFirst();
            if (pStop->load()) return;
            if (!checkEdge(e, ch)) return;
        }
        while (!buckets.isEmpty() && !isStopping()) {
            // Each unordered pair comes up once per bucket: 4 nodes give at most 6 pairs.
            const QList<Node *> nodes = buckets.takeFirst();
            for (int i = 0; i + 1 < nodes.size(); ++i)
                for (int j = i + 1; j < nodes.size(); ++j) {
                    if (pathOf(nodes[i]) == pathOf(nodes[j])) continue;
                    // Pairs that already have an edge belong to the edge walk above.
                    if (graph->pairEdgeLocked(nodes[i], nodes[j])) continue;
                    // A stop ends the wait for a free slot; the pair is dropped.
                    if (!Pipe::acquireWatching(ch.free, *pStop)) return;
                    // Raised after the slot is won, so a pair dropped by a stop is not counted,
                    // and before the pair is queued, so the consumer's step cannot run ahead of
                    // the maximum.
                    progressAddMax(1);
                    ch.queue.enqueue(QList<Node *>{nodes[i], nodes[j]});
                    // Released after the enqueue, because this is what lets the consumer take the
                    // pair.
                    ch.used.release();
                    ch.status.set(STAGE_HANDING_ON);
                }
        }
        return;
    }
    progressSet(skip, int(edges.size()));
    // A negative skip counts as 0, and one past the end leaves nothing to do.
    QList<Edge *> list = skip < edges.size() ? edges.mid(qMax(0, skip)) : QList<Edge *>();
    while (!list.isEmpty() && !isStopping()) {
        if (!checkEdge(list.takeFirst(), ch)) return;
    }
}

void ThreadFeatureReEdge::consume(PipeChannel<QList<Node *>> &ch) {
    // Waits until the producer has left its idle state or the run is stopped.
    while (ch.status.get() == STAGE_IDLE && !isStopping())
        QThread::msleep(PipeTiming::sliceMs());
    const float limit = float(settingDouble(VIEW_SIM_VAL_LIMIT_EDGE));
    auto *graph = dynamic_cast<FeatureGraph *>(data);
    const qint8 level = qint8(settingInt(EDGE_LEVEL_DEF));
    Pipe::consumeSingle(ch, *pStop, [&](const QList<Node *> &p) {
        if (p.size() == 2 && data->hasNode_lock(p[0], Side::Both) && data->hasNode_lock(p[1], Side::Both)) {
            // The lower address goes first, so (x, y) and (y, x) are one key in mPairDone.
            Node *a = p[0] < p[1] ? p[0] : p[1];
            Node *b = p[0] < p[1] ? p[1] : p[0];
            const QPair<Node *, Node *> pair(a, b);
            // Nodes can share more than one bucket, so the same pair may arrive again.
            if (!mPairDone.contains(pair)) {
                mPairDone.insert(pair);
                float sim = 0.0f;
                QByteArray text;
                if (graph) text = graph->pairScoreLocked(a, b, &sim);
                Edge *e = graph ? graph->pairEdgeLocked(a, b) : nullptr;
                if (e) {
                    bool same;
                    {
                        QMutexLocker dl(&data->mutex);
                        same = e->simVal == text;
                    }
                    if (!same) graph->setPairText(e, text);
                    // An edge is not removed for falling below the limit. Example: with a limit of
                    // 0.7, an edge whose new similarity is 0.6 takes the new text and is reported
                    // by sig_updateEdgeView; with an unchanged text it is reported by
                    // sig_updateEdge.
                    if (same || sim >= limit)
                        emit sig_updateEdge(e);
                    else
                        emit sig_updateEdgeView(a, b);
                } else if (graph && sim >= limit) {
                    e = new Edge(data->newEID(), text, level);
                    graph->linkNewPair(a, b, e);
                    emit sig_newEdge(e);
                }
            }
        }
        // Counts pairs that were skipped as well, as the producer leaves the step for each queued
        // pair to this side.
        progressStep();
    });
}
