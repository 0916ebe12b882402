#pragma once
// Shared part of the two AvgHash result graphs (files and groups): the similarity tree, the hash
// parameters, the mode mutex and the graph bookkeeping both carry with the same contracts.
//
// Locking: avgHashMutex first, then the tree's mutex, then the Data mutex; none is taken in the
// other order. Operations named *_lock take avgHashMutex; the unlocked forms expect it held (or
// no concurrent writer).
//
// Look-ups that the base graph answers by scanning whole lists (is a node on a side, which nodes
// hold an edge, which path maps to a node) are answered here from small indexes kept next to the
// lists; an index that no longer matches its list's size (the list was changed from outside) is
// rebuilt before use, so results never differ from a scan.
#include "Data.h"
#include "DeferredEdgeFree.h"
#include "FeatureGraph.h"
#include "FeatureAvgHash.h"
#include "ImgFeatureAvgHash.h"
#include "KDTreeAvgHash.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QPair>

#include <functional>
#include <memory>

class DataAvgHashBase : public Data, public FeatureGraph {
public:
    DataAvgHashBase();
    ~DataAvgHashBase() override;

    KDTreeAvgHash tree;
    mutable QMutex avgHashMutex;

    // Takes ownership (a previous parameter object is deleted).
    void setImgFeature(ImgFeatureAvgHash *param);
    ImgFeatureAvgHash *imgFeature() const { return featureParam.get(); }

    // The node leaves the tree, its edges, the path maps and the node list; not deleted.
    void removeNode(Node *node) override;
    // Leaves for a node that has none.
    void indexNode(Node *node) override;
    // After a load: every node of this graph's class enters the tree and the target path map.
    void indexNodes(const QMap<int, Node *> &nodes) override;

    bool hasNode_lock(Node *node, Side side) override;
    int edgeCount(Side side) override;
    void nodesOfEdge(Edge *edge, QList<Node *> &out, Side side) override;
    bool isFilteredOut(Node *a, Node *b) override;
    void sortEdges_lock(Side side) override;
    void sortEdges(Side side) override;
    void copyNode(Node *src, Node *dst) override;
    void readHeader(QDataStream &in) override;
    void writeHeader(QDataStream &out) override;
    void printDebug() override;

    // Edge of the pair on the side their membership gives, or null. No lock of ours.
    Edge *edgeBetween(Node *a, Node *b);
    Edge *edgeBetween_lock(Node *a, Node *b);
    using Data::edgeBetween;
    // Deletes the pair's edge unless its level was raised above EDGE_LEVEL_DEF.
    bool deleteEdgeUnlessRaised_lock(Node *a, Node *b);
    // The edge's two end nodes; an edge not held under exactly two nodes is unlinked (not
    // deleted) and out stays empty.
    void nodesOfEdge_lock(Edge *edge, QList<Node *> &out, Side side);
    QList<Edge *> edgesOfNodes_lock(const QList<Node *> &nodes, Side side);
    QList<Node *> linkedNodes_lock(Node *node, Side side);
    // The same with the argument order some frames use.
    void nodesOfEdge_lock(Edge *edge, Side side, QList<Node *> *out) { nodesOfEdge_lock(edge, *out, side); }
    void edgesOfNodes_lock(QList<Edge *> &out, const QList<Node *> &nodes, Side side) {
        out = edgesOfNodes_lock(nodes, side);
    }
    void linkedNodes_lock(QList<Node *> &out, Node *node, Side side) { out = linkedNodes_lock(node, side); }

    void clear();
    void clearWithCache();
    void clearQuery();

    int treeBucketCount() override { return tree.bucketCount(); }
    QList<KDTreeAvgHashNode *> treeBuckets() { return tree.buckets(); }
    QList<Node *> treeBucketPayloads(KDTreeAvgHashElem *bucket) {
        return KDTreeAvgHash::bucketPayloads(bucket);
    }

    // Leaves for a node added without them (a pipeline enters its new nodes in id order);
    // nothing when it has leaves.
    virtual void enterNewNode_lock(Node *node);
    // Leaves for every own node of both sides that has none (after a stopped pipeline run).
    void enterUnindexedNodes_lock();

    // A node read by a loader (which holds avgHashMutex): its leaves and its target path entry.
    void indexLoadedNode(Node *node);

    // A similarity as edge text (SIM_VAL_FORMAT).
    static QByteArray simText(float s);
    // Text of the last rejected mode header (empty when the last one was read).
    QString headerError() const { return strHeaderError; }

    // The shared pipelines' view (FeatureGraph).
    void enterUnindexedNodesLocked() override { enterUnindexedNodes_lock(); }
    Edge *pairEdgeLocked(Node *a, Node *b) override { return edgeBetween_lock(a, b); }
    void setPairText(Edge *edge, const QByteArray &text) override;
    // New edges of the AvgHash graphs go to the target side.
    void linkNewPair(Node *a, Node *b, Edge *edge) override { addEdge(a, b, edge, Side::Target); }
    QList<QList<Node *>> treeBucketNodes() override;

protected:
    // The extractor parameters (hash side); null until set or read from a data file header.
    std::unique_ptr<ImgFeatureAvgHash> featureParam;

    virtual const char *debugName() const = 0;
    // The file graph also empties the node cache on clear when B_CACHE_MEM is on.
    virtual bool clearEmptiesCache() const = 0;
    // The file graph's nodesOfEdge_lock drops an end node whose path left the target map.
    virtual bool edgeEndsCheckPaths() const = 0;
    // Leaves of a node entered by a load or an index run.
    virtual void enterTree(Node *node) = 0;
    // Representative hashes of a node of this graph (copies), for the tree's update.
    virtual QList<FeatureAvgHash> repHashesOf(Node *node) = 0;
    // The node is of this graph's node class.
    virtual bool isOwnNode(const Node *node) const = 0;

    // Node under a path (Target, Query, or Both with the queries first), any class; null otherwise.
    Node *nodeOfPathIn(const QString &path, Side side);
    // avgHashMutex held: a new or changed node is re-filed in the tree, each of its edges for
    // which fellOff(node, partner) holds is deleted (affected lists each such partner once), and
    // both path maps key the node by its current path.
    void relinkIn(Node *node, const std::function<bool(Node *, Node *)> &fellOff, QList<Node *> &affected);
    // avgHashMutex held: every edge of the node with two ends takes the pair's text (simValue).
    void rescoreEdgesIn(Node *node);

    // Data mutex held by the caller for all of these.
    bool memberIn(Node *node, Side side);
    void trackAdded(Node *node, Side side);
    void trackRemoved(Node *node);
    // First key of the side's path map that maps to the node, or empty.
    QString pathKeyOf(Side side, Node *node);
    void setPathKey(Side side, const QString &oldKey, const QString &newKey, Node *node);
    Side sideForEdgeFast(Node *a, Node *b);

    // avgHashMutex held: takes the node out of tree, edges, path maps and node list.
    void removeNodeIn(Node *node);
    // avgHashMutex held: candidate search with the side filter (trim to NE_MAX when trim).
    void candidatesIn(Node *node, QList<Node *> &out, int compType, bool trim);
    void sortEdgesIn(Side side);
    // avgHashMutex held: node into the side's list and path map (false: path taken).
    bool addNodeIn(Node *node, Side side, const QString &path);

    // A header's hash side: taken when it is 1..64; otherwise the header is refused (logged,
    // kept in headerError, stream marked corrupt) and false.
    bool takeHeaderBits(qint32 nbit, QDataStream &in);

    QString strHeaderError;

private:
    // Deletes every node and edge and empties the graph (avgHashMutex held).
    void freeContents();
    struct ViewFilters {
        int nodeKind = 0;
        int edgeKind = 0;
        float low = 0.0f;
        float high = 1.0f;
    };
    void readViewFilters(ViewFilters &f);
    QMutex filterMutex;
    ViewFilters filters;
    qint64 filterReadMs = -1;

    void rebuildMembers();
    void rebuildPathIndex(Side side);

    QHash<Node *, int> members; // bit 0: s side, bit 1: q side
    int nMemberS = 0;
    int nMemberQ = 0;
    QHash<Node *, QString> pathKeyS;
    QHash<Node *, QString> pathKeyQ;
};

// Greedy one-to-one matching of two hash lists: each pass takes the most similar remaining pair
// (ties: the greatest first index, then the greatest second index) and removes its row and
// column. count = matched pairs at or above valid; sum = similarity sum of all matched pairs.
void matchHashLists(const QList<FeatureAvgHash> &a, const QList<FeatureAvgHash> &b, float valid, int *count,
                    float *sum);
