#pragma once

#include "PipeChannel.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QStringList>
#include <QThread>

#include <atomic>

class Data;
class Edge;
class Node;

// Converts the result of one mode (source) into the result of another (target) in three phases,
// each a producer and a consumer joined by one bounded channel:
//  1. nodes of the target whose files have gone are removed (reported by sig_deleteNode);
//  2. source edges whose level the user raised above EDGE_LEVEL_DEF are made in the target
//     between the corresponding target nodes, whatever the target mode thinks of the pair;
//  3. every source node gets its target node (made by the target mode, with its own feature, or
//     updated when the target knows the path) and is linked by the target's own similarity test.
// Nodes are never copied across and similarity values never carried over. Neither graph is owned.
// One conversion at a time: the stop flag is shared by the class.
class ThreadDataTr : public QThread {
    Q_OBJECT
public:
    // Makes (or finds) the target's node for a source node; null when the target makes none.
    using NodeMaker = Node *(*)(Data *source, Data *target, Node *node);

    ThreadDataTr(Data *source, Data *target);
    ~ThreadDataTr() override;

    // Replaces how target nodes are made (null: the built-in rule, defaultNodeForTarget).
    static void setNodeMaker(NodeMaker maker);
    static NodeMaker nodeMaker();
    // The built-in rule: a file graph's node gives a target node for its path, a group graph's
    // node only when it is a folder group, a graph of no known mode none.
    static Node *defaultNodeForTarget(Data *source, Data *target, Node *node);

    static bool isStopped() { return bStop.load(); }

    // Progress, shared by the stages of the running phase.
    void progressReset(int maximum);
    void progressStep();
    int progressValue() const;
    int progressMaximum() const;

    // Keeps a node that a stage took out of a graph alive until this thread is deleted: the
    // frames still use its address as a key when the queued deletion signal reaches them.
    void keepRemovedNode(Node *node);

    // Why stage threads run at THREAD_PRIORITY: values above 7 (unsigned) become 2.
    static int stagePriority(int setting);

    // The one stop flag of the class and its stages.
    static StopFlag bStop;

signals:
    void sig_newEdge(Edge *edge);
    void sig_updateEdge(Edge *edge);
    // A target node was removed (its file has gone); the node serves only as a key.
    void sig_deleteNode(Node *node);
    void sig_updateEdgeView(Node *a, Node *b);
    void sig_progVal(int value);
    void sig_progRange(int minimum, int maximum);
    // A source node was removed (its file has gone); the source frame should drop its rows.
    void sig_deleteSourceNode(Node *node);

public slots:
    void slotStop();

protected:
    void run() override;

private:
    template <class Producer, class Consumer, class Item>
    void runPhase(int capacity, Data *prodData, Data *consData, Data *consOther);

    Data *source;
    Data *target;
    int nProgVal = 0;
    int nProgMax = 0;
    mutable QMutex mutex;
    QList<Node *> lRemoved;
};

// Stage threads of the three phases. They hold borrowed pointers to the objects of the phase,
// which ThreadDataTr::run owns; they talk to the GUI only through the controller's signals.
template <class T> class TrStage : public QThread {
public:
    TrStage(PipeChannel<T> *channel, StageStatus *outStatus, Data *data, Data *other, ThreadDataTr *ctrl)
        : ch(channel), out(outStatus), data(data), other(other), ctrl(ctrl) {}

protected:
    PipeChannel<T> *ch;
    StageStatus *out;
    // The graph the stage walks and, for the consumers of phases 2 and 3, the target.
    Data *data;
    Data *other;
    ThreadDataTr *ctrl;
};

// Phase 1: hands on the target's edges.
class _TDATA_TR_ToData2ToEdge : public TrStage<Edge *> {
public:
    using TrStage::TrStage;

protected:
    void run() override;
};

// Phase 1: removes the target nodes of each edge whose file or folder has gone.
class _TDATA_TR_ToEdge2ToNode : public TrStage<Edge *> {
public:
    using TrStage::TrStage;

protected:
    void run() override;
};

// Phase 2: hands on the source edges of a raised level.
class _TDATA_TR_Data2Edge : public TrStage<Edge *> {
public:
    using TrStage::TrStage;

protected:
    void run() override;
};

// Phase 2: makes each raised edge in the target with the source edge's level.
class _TDATA_TR_Edge2Edge : public TrStage<Edge *> {
public:
    using TrStage::TrStage;

protected:
    void run() override;
};

// Phase 3: hands on the source nodes whose files exist, removes the others from the source.
class _TDATA_TR_Data2Node : public TrStage<Node *> {
public:
    using TrStage::TrStage;

protected:
    void run() override;
};

// Phase 3: makes or updates the target node of each source node and links it.
class _TDATA_TR_Node2Node : public TrStage<Node *> {
public:
    using TrStage::TrStage;

protected:
    void run() override;
};
