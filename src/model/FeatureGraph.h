#pragma once
// What the shared pipelines (add targets, re-edge, re-node) need of a feature mode's result graph
// beyond Data (which defers edge frees for them): the graphs of the AvgHash and OpenCV modes implement it next to Data. Every operation
// takes the locks it needs (the mode's own mutex first, then the Data mutex).
#include <QByteArray>
#include <QList>

class Edge;
class Node;

class FeatureGraph {
public:
    virtual ~FeatureGraph() = default;

    // Tree leaves for every node of the graph that has none (nodes added without them by a run
    // that was stopped before it linked them).
    virtual void enterUnindexedNodesLocked() = 0;
    // The edge of the pair on the side their membership gives, or null.
    virtual Edge *pairEdgeLocked(Node *a, Node *b) = 0;
    // A new similarity text; the edge's side is no longer sorted.
    virtual void setPairText(Edge *edge, const QByteArray &text) = 0;
    // Files a new edge of the pair (the graph owns it from then on).
    virtual void linkNewPair(Node *a, Node *b, Edge *edge) = 0;
    // Re-scoring a pair: its edge text, and in sim the value held against VIEW_SIM_VAL_LIMIT_EDGE.
    virtual QByteArray pairScoreLocked(Node *a, Node *b, float *sim) = 0;
    // For each of a search's candidates (alive nodes), in one critical section: whether the graph
    // holds it on either side, and its similarity to node (the value similarity_lock gives).
    virtual void candidateScoresLocked(Node *node, const QList<Node *> &cands, bool *held, float *sims) = 0;
    // The nodes of every bucket of the similarity tree, in bucket order (the re-edge walk).
    virtual QList<QList<Node *>> treeBucketNodes() = 0;
    // Number of buckets of the similarity tree (what a full re-edge walks beside the edges).
    virtual int treeBucketCount() = 0;
};
