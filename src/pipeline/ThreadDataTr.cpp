#include "ThreadDataTr.h"

#include "AppSettings.h"
#include "Data.h"
#include "Edge.h"
#include "ModeInfo.h"
#include "Node.h"
#include "NodeUtil.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QMutexLocker>
#include <QPair>
#include <QSet>

#include <memory>

namespace {

std::atomic<ThreadDataTr::NodeMaker> g_nodeMaker{nullptr};

// How often a stage looks whether the target reports a node or edge it has just made.
constexpr int kWaitStepMs = 50;
// A graph that never reports its new item must not hang the conversion.
constexpr int kWaitLimitMs = 10000;

// Whether anything is at the node's path, read through the graph so that its lock is held.
bool nodeFileExists(Data *data, Node *node) {
    Node scratch;
    data->copyNode(node, &scratch);
    return !scratch.path.isEmpty() && QFileInfo::exists(scratch.path);
}

// The node's own copy with its values, made under the graph's lock; null for an unknown class.
std::unique_ptr<Node> copyOfNode(Data *data, Node *node) {
    std::unique_ptr<Node> copy;
    {
        QMutexLocker lock(&data->mutex);
        copy.reset(cloneNode(node));
    }
    if (copy) data->copyNode(node, copy.get());
    return copy;
}

} // namespace

ThreadDataTr::ThreadDataTr(Data *source, Data *target)
    : JobClass("src\\ThreadDataTr"), source(source), target(target) {}

ThreadDataTr::~ThreadDataTr() = default;

template <class Pred> bool ThreadDataTr::waitUntil(Pred pred) {
    QDeadlineTimer deadline(kWaitLimitMs);
    while (!pred()) {
        if (isStopping() || deadline.hasExpired()) return false;
        QThread::msleep(kWaitStepMs);
    }
    return true;
}

void ThreadDataTr::setNodeMaker(NodeMaker maker) {
    g_nodeMaker.store(maker);
}

ThreadDataTr::NodeMaker ThreadDataTr::nodeMaker() {
    NodeMaker m = g_nodeMaker.load();
    return m ? m : &ThreadDataTr::defaultNodeForTarget;
}

Node *ThreadDataTr::defaultNodeForTarget(Data *source, Data *target, Node *node) {
    if (!source || !target || !node) return nullptr;
    if (modeIdOfData(source) == ModeId::NON) return nullptr;
    if (!isGroupData(source)) return target->newNodeOfPath(node->path);
    NodeClassOps ops;
    if (!nodeClassOps(node, &ops) || !ops.dirFlag || !ops.dirFlag(node)) return nullptr;
    return target->newNodeOfPath(node->path);
}

void ThreadDataTr::run() {
    if (!source || !target) return;
    // Both frames show rows of their graphs while nodes whose files have gone leave them here:
    // what those rows point at stays until the job goes, after the nodes' rows have left.
    target->deferFrees();
    if (source != target) source->deferFrees();
    convert();
    retire(target->endDeferFrees());
    if (source != target) retire(source->endDeferFrees());
}

void ThreadDataTr::convert() {
    target->setDirBase(source->dirBase());
    if (isStopping()) return;

    // Each stage reports its errors at its own line (the comments keep the lines apart).
    const int edgeCapacity = settingInt(THREAD_BUFSIZE_REEDGE);
    runTwoStages<Edge *>(edgeCapacity,                                                     //
                         __LINE__, [this](PipeChannel<Edge *> &ch) { stageToData2ToEdge(ch); }, //
                         __LINE__, [this](PipeChannel<Edge *> &ch) { stageToEdge2ToNode(ch); });
    if (isStopping()) return;
    runTwoStages<Edge *>(edgeCapacity,                                                 //
                         __LINE__, [this](PipeChannel<Edge *> &ch) { stageData2Edge(ch); }, //
                         __LINE__, [this](PipeChannel<Edge *> &ch) { stageEdge2Edge(ch); });
    if (isStopping()) return;
    runTwoStages<Node *>(settingInt(THREAD_BUFSIZE_DATATR),                            //
                         __LINE__, [this](PipeChannel<Node *> &ch) { stageData2Node(ch); }, //
                         __LINE__, [this](PipeChannel<Node *> &ch) { stageNode2Node(ch); });
}

// Phase 1 ---------------------------------------------------------------------------------------

void ThreadDataTr::stageToData2ToEdge(PipeChannel<Edge *> &ch) {
    // A copy of the list: the consumer removes edges of this graph while the walk goes on.
    const QList<Edge *> list = target->edges(Side::Both);
    progressSet(0, int(list.size()));
    for (Edge *e : list) {
        if (isStopping()) break;
        if (!Pipe::handOn(ch, e, *pStop)) break;
    }
    Pipe::endProducer(ch, *pStop);
}

void ThreadDataTr::stageToEdge2ToNode(PipeChannel<Edge *> &ch) {
    Pipe::consumeSingle(ch, *pStop, [this](Edge *e) {
        // The edge may be gone with a node removed before; its pointer is only compared then.
        if (e && target->hasEdge_lock(e, Side::Both)) {
            QList<Node *> nodes;
            target->nodesOfEdge(e, nodes, Side::Target);
            for (Node *n : std::as_const(nodes)) {
                if (!target->hasNode_lock(n, Side::Both) || nodeFileExists(target, n)) continue;
                target->removeNode(n);
                retire(n);
                emit sig_deleteNode(n);
            }
        }
        progressStep();
    });
}

// Phase 2 ---------------------------------------------------------------------------------------

void ThreadDataTr::stageData2Edge(PipeChannel<Edge *> &ch) {
    const unsigned levelDef = unsigned(settingInt(EDGE_LEVEL_DEF));
    const int count = source->edgeCount(Side::Both);
    progressSet(0, count);
    for (int i = 0; i < count; ++i) {
        if (isStopping()) break;
        Edge *e = source->edgeAt(i, Side::Both);
        if (e && unsigned(quint8(e->level)) > levelDef) {
            if (!Pipe::handOn(ch, e, *pStop)) break;
        } else {
            progressStep();
        }
    }
    Pipe::endProducer(ch, *pStop);
}

void ThreadDataTr::stageEdge2Edge(PipeChannel<Edge *> &ch) {
    Data *src = source;
    Data *dst = target;
    const NodeMaker makeNode = nodeMaker();
    Pipe::consumeSingle(ch, *pStop, [&](Edge *e) {
        QList<Node *> nodes;
        if (e) src->nodesOfEdge(e, nodes, Side::Target);
        QList<Node *> targets;
        for (Node *n : std::as_const(nodes)) {
            const std::unique_ptr<Node> copy = copyOfNode(src, n);
            if (!copy) continue;
            Node *t = nullptr;
            if (dst->hasPath(copy->path, Side::Both)) {
                t = dst->nodeOfPath(copy->path, Side::Both);
            } else {
                t = makeNode(src, dst, copy.get());
                if (t && !waitUntil([&] { return dst->hasNode_lock(t, Side::Both); })) t = nullptr;
            }
            if (t) targets << t;
        }
        if (targets.size() == 2 && targets.at(0) != targets.at(1)) {
            Node *a = targets.at(0);
            Node *b = targets.at(1);
            Edge *te = dst->edgeBetween(a, b, Side::Both);
            const bool isNew = !te;
            if (isNew) {
                // Made even when the target mode finds the pair dissimilar: the user raised it.
                te = dst->newEdge(a, b, true);
                if (te && !waitUntil([&] { return dst->hasEdge_lock(te, Side::Both); })) te = nullptr;
            }
            if (te) {
                {
                    QMutexLocker lock(&dst->mutex);
                    te->level = e->level;
                }
                if (isNew)
                    emit sig_newEdge(te);
                else
                    emit sig_updateEdge(te);
            }
        }
        progressStep();
    });
}

// Phase 3 ---------------------------------------------------------------------------------------

void ThreadDataTr::stageData2Node(PipeChannel<Node *> &ch) {
    progressSet(0, source->nodeCount(Side::Both));
    int i = 0;
    while (!isStopping()) {
        Node *n = source->nodeAt(i, Side::Both);
        if (!n) break;
        if (nodeFileExists(source, n)) {
            if (!Pipe::handOn(ch, n, *pStop)) break;
            ++i;
        } else {
            // The next node now stands at the same index.
            source->removeNode(n);
            retire(n);
            emit sig_deleteSourceNode(n);
            progressStep();
        }
    }
    Pipe::endProducer(ch, *pStop);
}

void ThreadDataTr::stageNode2Node(PipeChannel<Node *> &ch) {
    Data *src = source;
    Data *dst = target;
    const int compType = settingInt(COMP_TYPE);
    const NodeMaker makeNode = nodeMaker();
    QSet<QPair<Node *, Node *>> tested;
    Pipe::consumeSingle(ch, *pStop, [&](Node *n) {
        if (!n) {
            progressStep();
            return;
        }
        const std::unique_ptr<Node> copy = copyOfNode(src, n);
        Node *t = copy ? dst->nodeOfPath(copy->path, Side::Both) : nullptr;
        if (copy && t) {
            const std::unique_ptr<Node> updated = copyOfNode(dst, t);
            if (updated) {
                copyNodeValues(copy.get(), updated.get());
                // The target node keeps its own id: ids are unique only within one graph and
                // also place the node in its cache block.
                updated->id = t->id;
                NodeClassOps ops;
                if (nodeClassOps(updated.get(), &ops) && ops.afterConvert) ops.afterConvert(updated.get());
                dst->updateNode(t, updated.get());
            }
        } else if (copy) {
            t = makeNode(src, dst, copy.get());
            if (t && !waitUntil([&] { return dst->hasNode_lock(t, Side::Both); })) t = nullptr;
        }
        if (t) {
            const QList<Node *> candidates = dst->candidateNodes(t, compType);
            for (Node *c : candidates) {
                if (isStopping()) break;
                if (!c || c == t || !nodeFileExists(dst, c)) continue;
                QPair<Node *, Node *> pair = std::less<Node *>()(t, c) ? qMakePair(t, c) : qMakePair(c, t);
                if (tested.contains(pair)) continue;
                tested.insert(pair);
                QByteArray simVal;
                if (!dst->isSimilar(pair.first, pair.second, &simVal)) continue;
                if (dst->edgeBetween(pair.first, pair.second, Side::Both)) continue;
                Edge *e = dst->newEdge(pair.first, pair.second, false);
                if (e && waitUntil([&] { return dst->hasEdge_lock(e, Side::Both); })) {
                    emit sig_newEdge(e);
                }
            }
        }
        progressStep();
    });
}
