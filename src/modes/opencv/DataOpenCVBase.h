#pragma once
// What the two OpenCV result graphs (files and groups) share: the histogram extractor, the mode
// mutex, the mode header of the data files, edge look-ups and edits, removal and clearing.
//
// Locking: ocvMutex (the mode mutex) first, then the tree's mutex, then the Data mutex; nothing
// takes them in another order. Operations named *Locked / *_lock take ocvMutex; the others
// expect it held (or no concurrent writer). The Data mutex is recursive, the mode mutex is not.
//
// An edge always lives on the side its two ends give (both targets: 1, else 2) and is looked up
// there, so the pipelines, the frames and the edits agree on where a pair's edge is.
#include "Data.h"
#include "FeatureGraph.h"

#include <QList>
#include <QMutex>

#include <memory>

class ImgFeatureOpenCV;

class DataOpenCVBase : public Data, public FeatureGraph {
public:
    DataOpenCVBase();
    ~DataOpenCVBase() override;

    mutable QMutex ocvMutex;

    // Takes ownership (a previous extractor is deleted).
    void setImgFeature(ImgFeatureOpenCV *extractor);
    ImgFeatureOpenCV *imgFeature() const { return featureMaker.get(); }

    // Node under a path: Target, Query, or Both (queries first); null otherwise.
    Node *nodeOfPath(const QString &path, Side side) override;
    void removeNode(Node *node) override;
    int edgeCount(Side side) override;
    void sortEdges_lock(Side side) override;
    void sortEdges(Side side) override;
    void writeHeader(QDataStream &out) override;
    void readHeader(QDataStream &in) override;
    void readHeaderPrev(QDataStream &in) override;
    void printDebug() override;
    // After a load: every node of this graph's class enters the tree and the target path map.
    void indexNodes(const QMap<int, Node *> &nodes) override;
    // Leaves for a node that has none.
    void indexNode(Node *node) override;
    // A node read by a loader (which holds ocvMutex): its leaves and its target path entry.
    void indexLoadedNode(Node *node);
    // Leaves for a node added without them (a pipeline enters its new nodes in id order, since
    // the tree's shape depends on the order of its insertions); nothing when it has leaves.
    void enterNewNodeLocked(Node *node);
    // Leaves for every own node of both sides that has none (after a stopped pipeline run).
    void enterUnindexedNodesLocked() override;

    // The side an edge of a and b lives on: Target when both are targets, otherwise Query.
    Side edgeSideOf(Node *a, Node *b);
    // Files a new edge of the pair on its side.
    void linkPair(Node *a, Node *b, Edge *edge);
    Edge *edgeBetween(Node *a, Node *b);
    Edge *edgeBetweenLocked(Node *a, Node *b);
    using Data::edgeBetween;
    // Deletes the pair's edge unless its level was raised above EDGE_LEVEL_DEF (one critical
    // section for look-up and removal).
    bool removeEdgeBetween(Node *a, Node *b);
    // Re-files a node whose feature or path changed: its tree place, the path maps that hold it,
    // and its edges; an edge whose pair no longer holds (file: below the edge limit; group: no
    // valid pair left) is deleted and its partner listed in affected (each once).
    void updateNode(Node *node, QList<Node *> *affected);
    using Data::updateNode;
    // The edge's two end nodes; an edge not held under exactly two nodes is unlinked (not
    // deleted) and out stays empty.
    void nodesOfEdgeLocked(Edge *edge, QList<Node *> &out, Side side);
    QList<Edge *> edgesOfNodesLocked(const QList<Node *> &nodes, Side side);
    QList<Node *> adjacentNodes(Node *node, Side side);
    // Number of leading edges (sorted) whose text is not below the text of sim.
    int countEdgesAtLeast(float sim, Side side);
    // New similarity text of an edge; the edge's side is no longer sorted.
    void setEdgeText(Edge *edge, const QByteArray &text);
    // Moves the node's path into the dust folder (dustPath: where it went) and takes the node out
    // of the graph; the caller owns the node. False, and nothing changed, when the path exists
    // and could not be moved.
    bool deleteNodeToDust(Node *node, QString &dustPath);

    void clearAll();
    void clearAllWithFiles();
    void clearQuery();

    int treeBucketCount() override = 0;

    // The shared pipelines' view (FeatureGraph).
    Edge *pairEdgeLocked(Node *a, Node *b) override { return edgeBetweenLocked(a, b); }
    void setPairText(Edge *edge, const QByteArray &text) override { setEdgeText(edge, text); }
    void linkNewPair(Node *a, Node *b, Edge *edge) override { linkPair(a, b, edge); }

    // A similarity as edge text (SIM_VAL_FORMAT).
    static QByteArray simText(double s);

protected:
    virtual const char *debugName() const = 0;
    virtual bool clearEmptiesCache() const = 0;
    virtual void treeRemove(Node *node) = 0;
    virtual bool treeContains(Node *node) = 0;
    virtual void treeReset() = 0;
    virtual void treeNeighbours(Node *node, QList<Node *> *out) = 0;
    // Leaves of a node entered by a load or an index run (it has none yet).
    virtual void enterTree(Node *node) = 0;
    virtual bool isOwnNode(const Node *node) const = 0;
    // ocvMutex held: the node enters the tree when it has no leaves, else its leaves are moved
    // to where its feature leads now.
    virtual void treeRefile(Node *node) = 0;
    // ocvMutex held: the pair still deserves its edge.
    virtual bool pairHolds(Node *node, Node *other) = 0;

    // ocvMutex held: the node out of tree, edges, path maps and node list.
    void removeNodeIn(Node *node);
    // ocvMutex held: the node into its side's list and path map; false when the path is taken
    // there or the side is neither 1 nor 2.
    bool addNodeIn(Node *node, Side side, const QString &path);
    // ocvMutex held: candidates of a node for a comparison type (trimmed to NE_MAX when trim).
    void candidatesIn(Node *node, QList<Node *> &out, int compType, bool trim);
    // Data mutex held for these.
    // Frees every node and edge and empties the collections and counters.
    void freeContentsIn();
    // Every path map that holds the node keys it by path from now on.
    void rekeyIn(Node *node, const QString &path);

private:
    std::unique_ptr<ImgFeatureOpenCV> featureMaker;
};
