#pragma once

#include "ComputeJob.h"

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
// One conversion at a time: the stop flag is shared by the class (JobClass).
class ThreadDataTr : public JobClass<ThreadDataTr, ComputeJob> {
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

signals:
    // A source node was removed (its file has gone); the source frame should drop its rows.
    // sig_deleteNode reports removed target nodes. Either node serves only as a key.
    void sig_deleteSourceNode(Node *node);

protected:
    void run() override;

private:
    // The three phases of a run.
    void convert();
    // Phase 1: hands on the target's edges; removes the target nodes of each edge whose file
    // or folder has gone.
    void stageToData2ToEdge(PipeChannel<Edge *> &ch);
    void stageToEdge2ToNode(PipeChannel<Edge *> &ch);
    // Phase 2: hands on the source edges of a raised level; makes each in the target with the
    // source edge's level.
    void stageData2Edge(PipeChannel<Edge *> &ch);
    void stageEdge2Edge(PipeChannel<Edge *> &ch);
    // Phase 3: hands on the source nodes whose files exist, removes the others from the
    // source; makes or updates the target node of each and links it.
    void stageData2Node(PipeChannel<Node *> &ch);
    void stageNode2Node(PipeChannel<Node *> &ch);

    // Waits until pred holds (the target reports what was just made); false on a stop or
    // when it never does.
    template <class Pred> bool waitUntil(Pred pred);

    Data *source;
    Data *target;
};
