#include "ThreadDataTr.h"

#include "AppSettings.h"
#include "AuxFile.h"
#include "AuxZip.h"
#include "Data.h"
#include "Edge.h"
#include "Node.h"
#include "NodeUtil.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QMutexLocker>
#include <QPair>
#include <QSet>


StopFlag ThreadDataTr::bStop{false};

namespace {

std::atomic<ThreadDataTr::NodeMaker> g_nodeMaker{nullptr};

// How often a stage looks whether the target reports a node or edge it has just made.
constexpr int kWaitStepMs = 50;
// A graph that never reports its new item must not hang the conversion.
constexpr int kWaitLimitMs = 10000;

template <class Pred> bool waitUntil(Pred pred) {
    QDeadlineTimer deadline(kWaitLimitMs);
    while (!pred()) {
        if (ThreadDataTr::isStopped() || deadline.hasExpired()) return false;
        QThread::msleep(kWaitStepMs);
    }
    return true;
}

// Whether anything is at the node's path, read through the graph so that its lock is held.
bool nodeFileExists(Data *data, Node *node) {
    Node scratch;
    data->copyNode(node, &scratch);
    return !scratch.path.isEmpty() && QFileInfo::exists(scratch.path);
}

// The node's own copy with its values, made under the graph's lock; null for an unknown class.
Node *copyOfNode(Data *data, Node *node) {
    Node *copy = nullptr;
    {
        QMutexLocker lock(&data->mutex);
        copy = cloneNode(node);
    }
    if (copy) data->copyNode(node, copy);
    return copy;
}

} // namespace

ThreadDataTr::ThreadDataTr(Data *source, Data *target) : QThread(nullptr), source(source), target(target) {
    // The signals cross to the GUI thread as queued calls.
    qRegisterMetaType<Edge *>("Edge*");
    qRegisterMetaType<Node *>("Node*");
}

ThreadDataTr::~ThreadDataTr() {
    if (isRunning()) {
        bStop.store(true);
        wait();
    }
    qDeleteAll(lRemoved);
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
    if (modeIdOfData(source) == 0) return nullptr;
    if (!isGroupData(source)) return target->newNodeOfPath(node->path);
    NodeClassOps ops;
    if (!nodeClassOps(node, &ops) || !ops.dirFlag || !ops.dirFlag(node)) return nullptr;
    return target->newNodeOfPath(node->path);
}

int ThreadDataTr::stagePriority(int setting) {
    return unsigned(setting) > 7u ? 2 : setting;
}

void ThreadDataTr::slotStop() {
    bStop.store(true);
}

void ThreadDataTr::progressReset(int maximum) {
    QMutexLocker lock(&mutex);
    nProgVal = 0;
    nProgMax = maximum;
    emit sig_progVal(0);
    emit sig_progRange(0, maximum);
}

void ThreadDataTr::progressStep() {
    QMutexLocker lock(&mutex);
    ++nProgVal;
    emit sig_progVal(nProgVal);
}

int ThreadDataTr::progressValue() const {
    QMutexLocker lock(&mutex);
    return nProgVal;
}

int ThreadDataTr::progressMaximum() const {
    QMutexLocker lock(&mutex);
    return nProgMax;
}

void ThreadDataTr::keepRemovedNode(Node *node) {
    QMutexLocker lock(&mutex);
    lRemoved << node;
}

void ThreadDataTr::run() {
    bStop.store(false);
    if (!source || !target) return;
    target->setDirBase(source->dirBase());
    if (bStop.load()) return;

    const int edgeCapacity = settingInt(THREAD_BUFSIZE_REEDGE);
    runPhase<_TDATA_TR_ToData2ToEdge, _TDATA_TR_ToEdge2ToNode, Edge *>(edgeCapacity, target, target, target);
    if (bStop.load()) return;
    runPhase<_TDATA_TR_Data2Edge, _TDATA_TR_Edge2Edge, Edge *>(edgeCapacity, source, source, target);
    if (bStop.load()) return;
    runPhase<_TDATA_TR_Data2Node, _TDATA_TR_Node2Node, Node *>(settingInt(THREAD_BUFSIZE_DATATR), source,
                                                               source, target);
}

template <class Producer, class Consumer, class Item>
void ThreadDataTr::runPhase(int capacity, Data *prodData, Data *consData, Data *consOther) {
    PipeChannel<Item> channel(capacity);
    StageStatus consumerOut(STAGE_IDLE);
    Producer producer(&channel, nullptr, prodData, consOther, this);
    Consumer consumer(&channel, &consumerOut, consData, consOther, this);
    producer.start(QThread::InheritPriority);
    consumer.start(QThread::InheritPriority);
    const int priority = stagePriority(settingInt(THREAD_PRIORITY));
    // Inherit (7) is no priority a running thread can be given; it keeps what it has.
    if (priority != QThread::InheritPriority) {
        for (QThread *t : {static_cast<QThread *>(&producer), static_cast<QThread *>(&consumer)})
            if (t->isRunning()) t->setPriority(QThread::Priority(priority));
    }
    producer.wait();
    consumer.wait();
}

// Phase 1 ---------------------------------------------------------------------------------------

void _TDATA_TR_ToData2ToEdge::run() {
    // A copy of the list: the consumer removes edges of this graph while the walk goes on.
    const QList<Edge *> list = data->edges(0);
    ctrl->progressReset(int(list.size()));
    for (Edge *e : list) {
        if (ThreadDataTr::isStopped()) break;
        if (!Pipe::handOn(*ch, e, ThreadDataTr::bStop)) break;
    }
    Pipe::endProducer(*ch, ThreadDataTr::bStop);
}

void _TDATA_TR_ToEdge2ToNode::run() {
    Pipe::consumeSingle(*ch, ThreadDataTr::bStop, [this](Edge *e) {
        // The edge may be gone with a node removed before; its pointer is only compared then.
        if (e && data->hasEdge_lock(e, 0)) {
            QList<Node *> nodes;
            data->nodesOfEdge(e, nodes, 1);
            for (Node *n : std::as_const(nodes)) {
                if (!data->hasNode_lock(n, 0) || nodeFileExists(data, n)) continue;
                data->removeNode(n);
                ctrl->keepRemovedNode(n);
                emit ctrl->sig_deleteNode(n);
            }
            out->set(STAGE_HANDING_ON);
        }
        ctrl->progressStep();
    });
    out->set(STAGE_FINISHED);
}

// Phase 2 ---------------------------------------------------------------------------------------

void _TDATA_TR_Data2Edge::run() {
    const unsigned levelDef = unsigned(settingInt(EDGE_LEVEL_DEF));
    const int count = data->edgeCount(0);
    ctrl->progressReset(count);
    for (int i = 0; i < count; ++i) {
        if (ThreadDataTr::isStopped()) break;
        Edge *e = data->edgeAt(i, 0);
        if (e && unsigned(quint8(e->level)) > levelDef) {
            if (!Pipe::handOn(*ch, e, ThreadDataTr::bStop)) break;
        } else {
            ctrl->progressStep();
        }
    }
    Pipe::endProducer(*ch, ThreadDataTr::bStop);
}

void _TDATA_TR_Edge2Edge::run() {
    Data *src = data;
    Data *dst = other;
    const ThreadDataTr::NodeMaker makeNode = ThreadDataTr::nodeMaker();
    Pipe::consumeSingle(*ch, ThreadDataTr::bStop, [&](Edge *e) {
        QList<Node *> nodes;
        if (e) src->nodesOfEdge(e, nodes, 1);
        QList<Node *> targets;
        for (Node *n : std::as_const(nodes)) {
            Node *copy = copyOfNode(src, n);
            if (!copy) continue;
            Node *t = nullptr;
            if (dst->hasPath(copy->path, 0)) {
                t = dst->nodeOfPath(copy->path, 0);
            } else {
                t = makeNode(src, dst, copy);
                if (t && !waitUntil([&] { return dst->hasNode_lock(t, 0); })) t = nullptr;
            }
            delete copy;
            if (t) targets << t;
        }
        if (targets.size() == 2 && targets.at(0) != targets.at(1)) {
            Node *a = targets.at(0);
            Node *b = targets.at(1);
            Edge *te = dst->edgeBetween(a, b, 0);
            const bool isNew = !te;
            if (isNew) {
                // Made even when the target mode finds the pair dissimilar: the user raised it.
                te = dst->newEdge(a, b, true);
                if (te && !waitUntil([&] { return dst->hasEdge_lock(te, 0); })) te = nullptr;
            }
            if (te) {
                {
                    QMutexLocker lock(&dst->mutex);
                    te->level = e->level;
                }
                if (isNew)
                    emit ctrl->sig_newEdge(te);
                else
                    emit ctrl->sig_updateEdge(te);
                out->set(STAGE_HANDING_ON);
            }
        }
        ctrl->progressStep();
    });
    out->set(STAGE_FINISHED);
}

// Phase 3 ---------------------------------------------------------------------------------------

void _TDATA_TR_Data2Node::run() {
    ctrl->progressReset(data->nodeCount(0));
    int i = 0;
    while (!ThreadDataTr::isStopped()) {
        Node *n = data->nodeAt(i, 0);
        if (!n) break;
        if (nodeFileExists(data, n)) {
            if (!Pipe::handOn(*ch, n, ThreadDataTr::bStop)) break;
            ++i;
        } else {
            // The next node now stands at the same index.
            data->removeNode(n);
            ctrl->keepRemovedNode(n);
            emit ctrl->sig_deleteSourceNode(n);
            ctrl->progressStep();
        }
    }
    Pipe::endProducer(*ch, ThreadDataTr::bStop);
}

void _TDATA_TR_Node2Node::run() {
    Data *src = data;
    Data *dst = other;
    const int compType = settingInt(COMP_TYPE);
    const ThreadDataTr::NodeMaker makeNode = ThreadDataTr::nodeMaker();
    QSet<QPair<Node *, Node *>> tested;
    Pipe::consumeSingle(*ch, ThreadDataTr::bStop, [&](Node *n) {
        if (!n) {
            ctrl->progressStep();
            return;
        }
        Node *copy = copyOfNode(src, n);
        Node *t = copy ? dst->nodeOfPath(copy->path, 0) : nullptr;
        if (copy && t) {
            Node *updated = copyOfNode(dst, t);
            if (updated) {
                copyNodeValues(copy, updated);
                // The target node keeps its own id: ids are unique only within one graph and
                // also place the node in its cache block.
                updated->id = t->id;
                NodeClassOps ops;
                if (nodeClassOps(updated, &ops) && ops.afterConvert) ops.afterConvert(updated);
                dst->updateNode(t, updated);
                delete updated;
            }
        } else if (copy) {
            t = makeNode(src, dst, copy);
            if (t && !waitUntil([&] { return dst->hasNode_lock(t, 0); })) t = nullptr;
        }
        if (t) {
            const QList<Node *> candidates = dst->candidateNodes(t, compType);
            for (Node *c : candidates) {
                if (ThreadDataTr::isStopped()) break;
                if (!c || c == t || !nodeFileExists(dst, c)) continue;
                QPair<Node *, Node *> pair = std::less<Node *>()(t, c) ? qMakePair(t, c) : qMakePair(c, t);
                if (tested.contains(pair)) continue;
                tested.insert(pair);
                QByteArray simVal;
                if (!dst->isSimilar(pair.first, pair.second, &simVal)) continue;
                if (dst->edgeBetween(pair.first, pair.second, 0)) continue;
                Edge *e = dst->newEdge(pair.first, pair.second, false);
                if (e && waitUntil([&] { return dst->hasEdge_lock(e, 0); })) {
                    emit ctrl->sig_newEdge(e);
                    out->set(STAGE_HANDING_ON);
                }
            }
        }
        delete copy;
        ctrl->progressStep();
    });
    out->set(STAGE_FINISHED);
}
