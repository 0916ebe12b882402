/*
 * Walks nodes in a producer stage and works on them in a consumer stage. The producer drops nodes
 * whose path no longer exists and queues the rest; the consumer passes each one the graph still
 * holds to renode, which a subclass supplies. That work can call linkCandidates, which sends every
 * candidate through linkPair to update or create the pair's edge. The examined pairs are
 * remembered for the whole run.
 */
#include "ThreadFeatureReNode.h"

#include "AppSettings.h"

#include <QFileInfo>
#include <QMutexLocker>

#include <memory>

ThreadFeatureReNode::ThreadFeatureReNode(Data *d, const QList<Node *> &n, int s, bool r,
                                                 const char *srcName)
    : ComputeJob(srcName), nodes(n), data(d), skip(s), repair(r) {}

ThreadFeatureReNode::~ThreadFeatureReNode() = default;

QString ThreadFeatureReNode::pathOf(Node *node) {
    // Returns a copy, so callers can query the file system after the mutex is released.
    QMutexLocker dl(&data->mutex);
    return node->path;
}

bool ThreadFeatureReNode::dropIfGone(Node *node, const QString &path) {
    if (QFileInfo::exists(path)) return false;
    dropNode(node);
    return true;
}

void ThreadFeatureReNode::dropNode(Node *node) {
    emit sig_deleteNode(node);
    data->removeNode(node);
    // The signal just sent carries the pointer, so the node has to outlive its removal from the
    // graph.
    retire(node);
}

// A pair examined earlier in the run adds nothing to the result. The file re-node uses the result
// to decide on another search: 5 linked of 10 candidates is 50 percent and goes on, 4 of 10 stops.
int ThreadFeatureReNode::linkCandidates(Node *u, const QList<Node *> &cands, bool fileRules) {
    auto *graph = dynamic_cast<FeatureGraph *>(data);
    if (!graph) return 0;
    const auto score = [graph](Node *a, Node *b, float *sim) { return graph->pairScoreLocked(a, b, sim); };
    int linked = 0;
    for (Node *c : cands)
        linkPair(u, c, score, fLimit, fileRules, &linked);
    return linked;
}

void ThreadFeatureReNode::run() {
    mPairDone.clear();
    // Edges deleted during the run are freed with the controller, after the caller has taken
    // the run's queued signals that may name them.
    data->deferFrees();
    runTwoStages<Node *>(settingInt(THREAD_BUFSIZE_RENODE),                                  //
                     __LINE__, [this](PipeChannel<Node *> &ch) { produce(ch); }, //
                     __LINE__, [this](PipeChannel<Node *> &ch) { consume(ch); });
    retire(data->endDeferFrees());
}

void ThreadFeatureReNode::produce(PipeChannel<Node *> &ch) {
    StopFlag &stop = *pStop;
    // False only when the hand-over fails, which ends the walk. A node that is not handed over
    // gets its progress step here, the others get theirs in consume.
    auto visit = [&](Node *node) -> bool {
        if (!data->hasNode_lock(node, Side::Both)) {
            // The graph has already lost this node, so there is nothing to remove, only to report.
            emit sig_deleteNode(node);
            progressStep();
            return true;
        }
        if (QFileInfo::exists(pathOf(node))) return Pipe::handOn(ch, node, stop);
        data->removeNode(node);
        emit sig_deleteNode(node);
        retire(node);
        progressStep();
        return true;
    };
    if (nodes.isEmpty()) {
        // The walk starts below the skipped nodes, which are counted from the top. Example: with
        // 10 nodes and a skip of 3 it begins at index 6, passing over 9, 8 and 7.
        const int n = data->nodeCount(Side::Both);
        progressSet(skip, n);
        // From the last index down: a node removed here never shifts one still to be visited.
        for (int index = n - 1 - qMax(0, skip); index >= 0; --index) {
            if (stop.load()) return;
            Node *node = data->nodeAt(index, Side::Both);
            if (!node) continue;
            if (!visit(node)) return;
        }
        return;
    }
    progressSet(skip, int(nodes.size()));
    // The skip is held between 0 and the list's size, so a skip past the end gives an empty list.
    QList<Node *> list = nodes.mid(qMin<qsizetype>(qMax(0, skip), nodes.size()));
    while (!list.isEmpty()) {
        Node *node = list.takeFirst();
        if (stop.load()) return;
        if (!node) {
            // A null entry still counts towards the maximum set above.
            progressStep();
            continue;
        }
        if (!visit(node)) return;
    }
}

void ThreadFeatureReNode::consume(PipeChannel<Node *> &ch) {
    StopFlag &stop = *pStop;
    while (ch.status.get() == STAGE_IDLE && !stop.load())
        QThread::msleep(PipeTiming::sliceMs());
    // Comes before the first node is taken, since linkCandidates reads the limit set here.
    beginConsumer();
    Pipe::consumeSingle(ch, stop, [&](Node *u) {
        // A node may leave the graph while it waits in the channel; its progress step is due all
        // the same.
        if (u && data->hasNode_lock(u, Side::Both)) renode(u);
        progressStep();
    });
}

void ThreadFeatureReNode::addEdgeAndSignal(Node *a, Node *b, const QByteArray &text) {
    auto *e = new Edge(data->newEID(), text, qint8(settingInt(EDGE_LEVEL_DEF)));
    // Without a FeatureGraph the edge goes in through the plain Data call, on the target side.
    if (auto *graph = dynamic_cast<FeatureGraph *>(data))
        graph->linkNewPair(a, b, e);
    else
        data->addEdge(a, b, e, Side::Target);
    emit sig_newEdge(e);
}

void ThreadFeatureReNode::linkPair(Node *u, Node *c,
                                       const std::function<QByteArray(Node *, Node *, float *)> &score,
                                       float limit, bool fileRules, int *linked) {
    if (!data->hasNode_lock(c, Side::Both)) return;
    // The address order gives the pair one key, whichever of its nodes is being worked on.
    Node *a = u < c ? u : c;
    Node *b = u < c ? c : u;
    if (!firstLookAtPair(mPairDone, a, b)) return;
    float sim = 0.0f;
    const QByteArray text = score(a, b, &sim);
    auto *graph = dynamic_cast<FeatureGraph *>(data);
    Edge *e = graph ? graph->pairEdgeLocked(a, b) : data->edgeBetween(a, b, Side::Both);
    if (e) {
        // An existing edge counts as linked even when its similarity is now below the limit.
        if (linked) ++*linked;
        bool differs;
        {
            QMutexLocker dl(&data->mutex);
            differs = e->simVal != text;
        }
        // The file run keeps the old text of an edge that fell below the limit.
        if (differs && (!fileRules || sim >= limit)) {
            if (graph) {
                graph->setPairText(e, text);
            } else {
                // The plain Data path writes the text itself and so has to hold the mutex.
                QMutexLocker dl(&data->mutex);
                e->simVal = text;
            }
        }
        // Sent even when the old text was kept. Example: with fileRules, a limit of 0.7 and a new
        // similarity of 0.6, the edge keeps its text but is still reported.
        if (differs) emit sig_updateEdge(e);
        return;
    }
    // The negated test also refuses a NaN similarity. The pair stays marked as examined, so it is
    // not scored again in this run.
    if (!(sim >= limit)) return;
    if (linked) ++*linked;
    addEdgeAndSignal(a, b, text);
}

// Read once per run, so a setting changed midway does not give later nodes another limit or type.
// An override that still links through linkCandidates has to set fLimit, or call this.
void ThreadFeatureReNode::beginConsumer() {
    iCompType = settingInt(COMP_TYPE);
    fLimit = float(settingDouble(VIEW_SIM_VAL_LIMIT_EDGE));
    iGrpSimType = settingInt(GRP_SIM_TYPE);
}
