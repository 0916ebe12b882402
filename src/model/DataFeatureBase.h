#pragma once
// What the result graphs of the feature modes (AvgHash, OpenCV; files and groups) share: the
// mode mutex, the similarity tree's place in removal, search and clearing (through the hooks
// below), the side and path indexes, edge look-ups and edits, the view filters' limits in the
// mode header, and the FeatureGraph operations the shared pipelines call.
//
// Locking: modeMutex first, then the tree's mutex, then the Data mutex; nothing takes them in
// another order. Operations named *_lock take modeMutex; the others expect it held (or no
// concurrent writer). The Data mutex is recursive, the mode mutex is not.
//
// Look-ups that the base graph answers by scanning whole lists (is a node on a side, which path
// maps to a node) are answered here from small indexes kept next to the lists; an index that no
// longer matches its list's size (the list was changed from outside) is rebuilt before use, so
// results never differ from a scan.
#include "Data.h"
#include "FeatureGraph.h"

#include <QHash>
#include <QList>
#include <QMutex>

#include <functional>

class DataFeatureBase : public Data, public FeatureGraph {
public:
    DataFeatureBase();
    ~DataFeatureBase() override;

    mutable QMutex modeMutex;

    // Node under a path: Target, Query, or Both (queries first); null otherwise.
    Node *nodeOfPath(const QString &path, Side side) override;
    // The node leaves the tree, its edges, the path maps and the node list; not deleted.
    void removeNode(Node *node) override;
    // Leaves for a node that has none.
    void indexNode(Node *node) override;
    // After a load: every node of this graph's class enters the tree and the target path map.
    void indexNodes(const QMap<int, Node *> &nodes) override;
    // A node read by a loader (which holds modeMutex): its leaves and its target path entry.
    void indexLoadedNode(Node *node);

    bool hasNode_lock(Node *node, Side side) override;
    // The view filters' rules of the base graph, with the sides read from the indexes and the
    // settings read once until one changes: a search asks for every candidate.
    bool isFilteredOut(Node *a, Node *b) override;
    void keepShownCandidates(Node *node, QList<Node *> &cands) override;
    // New nodes into a side's list and path map (without leaves) in one critical section;
    // added[i] is false when nodes[i]'s path was taken there.
    QList<bool> addNewNodes_lock(const QList<Node *> &nodes, Side side);
    // A new edge of the pair holding its isSimilar text at the default edge level, filed by
    // linkNewPair; null when the pair is not similar and force is off.
    Edge *newEdge(Node *a, Node *b, bool force) override;
    // similarity under the mode mutex.
    float similarity_lock(Node *a, Node *b) override;
    int edgeCount(Side side) override;
    void sortEdges_lock(Side side) override;
    void sortEdges(Side side) override;
    void printDebug() override;

    // Edge of the pair on the side their membership gives (both targets: Target; one: Query),
    // or null. No lock of ours.
    Edge *edgeBetween(Node *a, Node *b);
    Edge *edgeBetween_lock(Node *a, Node *b);
    using Data::edgeBetween;
    // Deletes the pair's edge unless its level was raised above EDGE_LEVEL_DEF (one critical
    // section for look-up and removal: two callers never delete the same edge).
    bool deleteEdgeUnlessRaised_lock(Node *a, Node *b);
    // The edge's two end nodes; an edge not held under exactly two nodes is unlinked (not
    // deleted) and out stays empty.
    void nodesOfEdge_lock(Edge *edge, QList<Node *> &out, Side side);
    QList<Edge *> edgesOfNodes_lock(const QList<Node *> &nodes, Side side);
    QList<Node *> linkedNodes_lock(Node *node, Side side);
    // Number of leading edges (sorted) whose text is not below the text of sim.
    int countEdgesAtLeast(float sim, Side side);

    // Frees every node and edge and empties the graph (and the node cache, for a graph whose
    // clearEmptiesCache() says so and with B_CACHE_MEM on).
    void clear();
    // The same, and the cache files go too.
    void clearWithCache();
    // Frees the query side: its edges, and the query nodes the target side does not hold.
    void clearQuery();

    // Leaves for a node added without them (a pipeline enters its new nodes in id order, since
    // the tree's shape depends on the order of its insertions); nothing when it has leaves.
    virtual void enterNewNode_lock(Node *node);
    // Leaves for every own node of both sides that has none (after a stopped pipeline run).
    void enterUnindexedNodes_lock();

    // A similarity as edge text (SIM_VAL_FORMAT).
    static QByteArray simText(double s);

    // The shared pipelines' view (FeatureGraph).
    void enterUnindexedNodesLocked() override { enterUnindexedNodes_lock(); }
    Edge *pairEdgeLocked(Node *a, Node *b) override { return edgeBetween_lock(a, b); }
    void setPairText(Edge *edge, const QByteArray &text) override;
    void candidateScoresLocked(Node *node, const QList<Node *> &cands, bool *held, float *sims) override;

protected:
    virtual const char *debugName() const = 0;
    // The file graphs also empty the node cache on clear when B_CACHE_MEM is on.
    virtual bool clearEmptiesCache() const = 0;
    // A graph whose nodesOfEdge_lock drops an end node whose path left the target map.
    virtual bool edgeEndsCheckPaths() const { return false; }
    // A graph whose relinkIn keys the node by its path in both path maps (the AvgHash graphs);
    // otherwise only the maps that hold it follow its path.
    virtual bool relinkKeysBothMaps() const { return false; }
    // The similarity tree: whether it holds a node, a node's leaves in (a load or an index run;
    // it has none yet) and out, emptied, the node's neighbours, and (modeMutex held) a node
    // entered when it has no leaves, else its leaves moved to where its feature leads now.
    virtual bool treeContains(Node *node) = 0;
    virtual void enterTree(Node *node) = 0;
    virtual void treeRemove(Node *node) = 0;
    virtual void treeReset() = 0;
    virtual void treeNeighbours(Node *node, QList<Node *> *out) = 0;
    virtual void treeRefile(Node *node) = 0;
    // The node is of this graph's node class.
    virtual bool isOwnNode(const Node *node) const = 0;

    // modeMutex held: the node is re-filed in the tree, each of its edges for which
    // fellOff(node, partner) holds is deleted (affected lists each such partner once), and the
    // path maps key the node by its current path (relinkKeysBothMaps()).
    void relinkIn(Node *node, const std::function<bool(Node *, Node *)> &fellOff, QList<Node *> &affected);
    // modeMutex held: every edge of the node with two ends takes its pair's text from score (by
    // default the pair's simValue); an edge whose text changed leaves its side unsorted.
    void rescoreEdgesIn(Node *node, const std::function<QByteArray(Node *, Node *)> &score = {});
    // modeMutex held: visit(side, edge, a, b) for every edge of the node with two ends, on both
    // sides; the edges are listed first, so visit may unlink and free the edge it is given.
    void visitEdgesOfNodeIn(Node *node, const std::function<void(Side, Edge *, Node *, Node *)> &visit);
    // modeMutex held: the node out of tree, edges, path maps and node list.
    void removeNodeIn(Node *node);
    // modeMutex held: the node into its side's list and path map; false when the path is taken
    // there or the side is neither Target nor Query.
    bool addNodeIn(Node *node, Side side, const QString &path);
    // modeMutex held: candidates of a node for a comparison type (trimmed to NE_MAX when trim):
    // target runs (1) search the tree among the targets; a target of a query run (2) takes the
    // query images; a query image searches the tree among the targets.
    void candidatesIn(Node *node, QList<Node *> &out, int compType, bool trim);
    // Data mutex held for these.
    // Every path map that holds the node keys it by path from now on.
    void rekeyIn(Node *node, const QString &path);
    bool memberIn(Node *node, Side side);
    // The node's sides as bits (1 target, 2 query; 0 when on neither): read from the node's
    // mark when it carries this graph's current stamp, else from the members table. The node
    // must be alive (a tree's candidate or a node of a list), unlike for memberIn.
    int memberBitsIn(Node *node);
    void trackAdded(Node *node, Side side);
    void trackRemoved(Node *node);
    // First key of the side's path map that maps to the node, or empty.
    QString pathKeyOf(Side side, Node *node);
    void setPathKey(Side side, const QString &oldKey, const QString &newKey, Node *node);
    // The node leaves the side's path map, as setPathKey to no key would take it out.
    void dropPathKey(Side side, Node *node);
    // Target when both are targets, Query when one is, Both (no edge) when neither is.
    Side pairSideIn(Node *a, Node *b);

    // Mode header: the three similarity limits, written after the mode's own parameters (the
    // previous format has no high limit). A damaged header changes no setting: the values are
    // read (false: the stream failed) before they are stored.
    struct HeaderLimits {
        bool withHigh = true;
        double high = 0, low = 0, edge = 0;
    };
    void writeLimits(QDataStream &out);
    bool readLimits(QDataStream &in, HeaderLimits &limits);
    void storeLimits(const HeaderLimits &limits);

    // Deletes every node and edge and empties the graph and its indexes (modeMutex held).
    void freeContentsIn();
    // The side and path indexes, then the base's part; the mode classes add their tree.
    void swapContentsIn(Data &other) override;

private:
    // Data mutex held: whether the view hides the pair of a (sides bitsA) and b (sides bitsB,
    // not 0), as Data::isFilteredOut decides; aHasEdges false when a has no edge on either side.
    bool filteredOutIn(const ViewFilters &f, Node *a, int bitsA, Node *b, int bitsB, bool aHasEdges);

    void rebuildMembers();
    void rebuildPathIndex(Side side);
    // The node's mark follows its entry in members (bits 0 when it has none).
    void markMember(Node *node, int bits) { node->graphMark.setValue(markStamp << 2 | quint64(bits)); }
    // A stamp no graph has used: every mark made before is stale for this graph.
    void renewMarkStamp();

    QHash<Node *, int> members; // bit 0: target side, bit 1: query side
    // Marks carrying this stamp agree with members (nodes are marked as their entries change);
    // for any other mark members is read.
    quint64 markStamp = 0;
    int nMemberS = 0;
    int nMemberQ = 0;
    QHash<Node *, QString> pathKeyS;
    QHash<Node *, QString> pathKeyQ;
};
