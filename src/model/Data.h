#pragma once

#include "DeferredEdgeFree.h"
#include "Edge.h"
#include "ListPlaces.h"
#include "Node.h"
#include "NodeEdgeMap.h"
#include "RecursiveMutex.h"
#include "Side.h"

#include <QByteArray>
#include <QDataStream>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMultiMap>
#include <QMutex>
#include <QPair>
#include <QString>

#include <atomic>
#include <functional>
#include <typeinfo>

// The result graph of one result frame: nodes, the similar pairs (edges) between them, the
// lookups from paths to nodes and from nodes to edges, id counters, the edited flag, the base
// folder of relative paths and the state of the node block cache.
//
// Operations that take a Side (Side.h) work on the s side (targets), the q side (query images)
// or both; an edge with a query node at one end lives on the q side.
//
// Locking: the mutex is recursive, so locked operations may call each other and the mode classes
// may call them while holding it. Lock order: the mode's own mutex first, then this one.
// Names say who takes which lock, in this class and in every mode class:
//  - name_lock: takes the mode's mutex (where the mode has one) and then the graph mutex
//    itself; the form to call from anything that runs beside a job (pipelines, re-node,
//    re-edge, conversion, the frames and their menus).
//  - name: takes the graph mutex itself but not the mode's; a mode calls it while it holds its
//    own mutex (its index and comparison code). In this base class, which has no mode mutex,
//    name and name_lock are one operation.
//  - nameIn: the caller holds the graph mutex.
// Comparisons: pipelines and frames call compare_lock / simValue_lock / compareEx_lock /
// similarity_lock; the unlocked compare / simValue / compareEx / similarity are for code that
// already holds the mode's mutex.
// The graph owns every node and edge of its lists; destroying it releases only the containers
// (the mode classes' clear operations delete nodes and edges).
class Data {
public:
    int iCacheId;
    bool bNoCache;
    QByteArray baFileKey;
    bool bEdit;
    QString strDirBase;
    quint32 uniNID;
    quint32 uniEID;
    QList<Node *> sNs;
    QList<Node *> sNq;
    int nCacheBlock;
    QMap<int, int> mCacheBlock;
    QList<int> lCacheBlock;
    QList<Edge *> sEs;
    QList<Edge *> sEq;
    QMap<QString, Node *> mPathNodes;
    QMap<QString, Node *> mPathNodeq;
    qint64 nCacheMem;
    qint64 nEdgeMem;
    NodeEdgeMap mNEs;
    NodeEdgeMap mNEq;
    bool bsEsSorted;
    bool bsEqSorted;
    // Stop request of a long operation (load, index); set from another thread.
    std::atomic<bool> bStop;
    // Blocks whose contents live only in their cache block file -> ids of the block's nodes
    // (written out by the swap or restored as placeholders by a load).
    QMap<int, QList<qint32>> mBlockIds;
    mutable RecursiveMutex mutex;

    Data();
    Data(const Data &) = delete;
    Data &operator=(const Data &) = delete;
    virtual ~Data();

    virtual bool isEdit();
    virtual void setEdit();
    virtual void setDirBase(const QString &dir);
    virtual QString dirBase();
    virtual int newNID();
    virtual int newEID();
    // Membership; hasEdge / hasNode are the same operations under their older names.
    virtual bool hasEdge_lock(Edge *edge, Side side);
    virtual bool hasNode_lock(Node *node, Side side);
    bool hasEdge(Edge *edge, Side side) { return hasEdge_lock(edge, side); }
    bool hasNode(Node *node, Side side) { return hasNode_lock(node, side); }
    virtual bool hasPath(const QString &path, Side side);
    virtual int nodeCount(Side side);
    virtual Node *nodeAt(int index, Side side);
    virtual Node *nodeOfPath(const QString &path, Side side);
    virtual void removeNode(Node *node);
    virtual void indexNode(Node *node);
    virtual Node *newNode();
    virtual Node *newNodeOfPath(const QString &path);
    virtual Edge *newEdge(Node *a, Node *b, bool force);
    virtual QList<Node *> candidateNodes(Node *node, int compType) = 0;
    virtual bool isSimilar(Node *a, Node *b, QByteArray *simVal) = 0;
    virtual QByteArray compareEx_lock(Node *a, Node *b, int type, float *out);
    virtual QByteArray simValue_lock(Node *a, Node *b, float *out);
    virtual QByteArray compare_lock(Node *a, Node *b);
    virtual QByteArray compareEx(Node *a, Node *b, int type, float *out);
    virtual QByteArray simValue(Node *a, Node *b, float *out);
    virtual QByteArray compare(Node *a, Node *b);
    virtual float similarity_lock(Node *a, Node *b);
    virtual float similarity(Node *a, Node *b);
    // similarity(node, others[i]) into out[i] for each i (same values, in one go).
    virtual void similarities(Node *node, const QList<Node *> &others, float *out);
    virtual QList<Node *> featureKeys(const QByteArray &key);
    virtual int edgeCount(Side side);
    virtual Edge *edgeAt(int index, Side side);
    virtual void addEdge(Node *a, Node *b, Edge *edge, Side side);
    // Edges from node to each of the others, as addEdge(node, other, edge, side) one after another
    // would add them (same lists, maps and order), under one lock.
    void addEdgesOf(Node *node, const QList<QPair<Node *, Edge *>> &others, Side side);
    virtual QList<Edge *> edges(Side side);
    virtual void nodesOfEdge(Edge *edge, QList<Node *> &out, Side side);
    // The two ends of every edge of the Target or Query side that has exactly two, from one pass over the
    // side's node-edge map: a whole side is walked without a look-up per edge. The pair keeps the
    // order nodesOfEdge gives. A broken edge is left out (nodesOfEdge deals with it).
    QHash<Edge *, QPair<Node *, Node *>> edgeEndsOfSide(Side side);
    // The two ends of each of the edges that the Target or Query side holds with two ends (the
    // order nodesOfEdge gives), a pair of nulls for any other, under one lock: a cost in
    // proportion to the edges asked about, not to the side.
    QVector<QPair<Node *, Node *>> endsOfEdges(const QVector<Edge *> &edges, Side side);
    // The same for one edge, without a list: false (and nulls) when the side does not hold it so.
    bool endsOfEdge(Edge *edge, Side side, Node *&a, Node *&b);
    virtual QList<Edge *> edgesOfNodes(const QList<Node *> &nodes, Side side);
    virtual QList<Node *> linkedNodes(Node *node, Side side);
    virtual Edge *edgeBetween(Node *a, Node *b, Side side);
    virtual bool deleteEdgeUnlessRaised(Node *a, Node *b, Side side);
    virtual void sortEdges_lock(Side side);
    virtual void sortEdges(Side side);
    virtual bool isFilteredOut(Node *a, Node *b);
    // Keeps, in order, the candidates c the graph holds on either side and that
    // isFilteredOut(node, c) lets through: a neighbour search's last step over a whole list.
    virtual void keepShownCandidates(Node *node, QList<Node *> &cands);
    virtual void indexNodes(const QMap<int, Node *> &nodes);
    virtual void copyNode(Node *src, Node *dst);
    // The node's path, read under the graph's lock (no copy of the whole node).
    QString pathOfNode(Node *node);
    virtual void readHeader(QDataStream &in);
    virtual void readHeaderPrev(QDataStream &in);
    virtual void writeHeader(QDataStream &out);
    // Whether the reader of the current version takes a mode header as writeHeader wrote it,
    // read to its end; nothing of the graph changes. A save checks its own header with it, so
    // it never writes a file its loader refuses.
    virtual bool headerReadable(QDataStream &in);
    virtual void printDebug();
    // Exchanges the whole result with other, a graph of the same class: nodes, edges, maps,
    // counters, base folder, file key, cache state, edited flag and the mode's indexes and
    // parameters. The frame identity (iCacheId, bNoCache) stays. A load reads into a fresh graph
    // and swaps it in once the file was read whole, so a bad file never costs the shown result.
    // No job may run on either graph. False, and nothing exchanged, for a graph of another class.
    bool swapContents(Data &other);

    void addNodeS(Node *node);
    void addNodeQ(Node *node);
    // Puts the Target side's nodes of an id at or above firstId in ascending id order, on the
    // places such nodes held (the others keep theirs): after a run, the nodes it added stand in
    // the order one worker adds them, whichever worker finished first.
    void sortNodesFromId(qint32 firstId);
    void removeFromNodeList(Node *node);
    // Copies an edit's new values into the stored node and marks its content changed.
    void updateNode(Node *dst, Node *src);
    // The side holding the node / edge; Both (0) when neither does.
    // sideOfNode of each node, from one walk of each node list (not one walk per node).
    QList<Side> sidesOfNodes(const QList<Node *> &nodes);
    Side sideOfNode(Node *node);
    Side sideOfEdge(Edge *edge);
    // Where the edge of two nodes lives: Target both targets, Query exactly one target, Both (0)
    // neither (then no edge is looked up).
    Side sideForEdge(Node *a, Node *b);
    void setStop(bool stop);
    // A limit read from a data file's mode header: the setting and, when iCacheId indexes it,
    // the entry of its per-entry list.
    void storeLimit(int id, int listId, double v);
    void setLoadStop(bool stop) { setStop(stop); }

    // Node block cache (DataCache.cpp).
    bool isUseCache();
    bool setUseCache(bool on);
    bool isBlockInMemory(Node *node);
    bool hasNoFileKey();
    QString cachePathOf(const QByteArray &key);
    QString cachePath();
    QString cacheBlockPath(int block);
    bool makeCachePath();
    void removeBlockFile(int block);
    void clearCache();
    void clearCacheAll();
    bool swapOutBlocks();

    // While a run goes (between deferFrees() and the matching endDeferFrees()) the edges the
    // graph takes out are not deleted but handed over at the end, to be freed once the run's
    // queued signals, which may name them, have been delivered. Calls nest.
    void deferFrees();
    QList<Edge *> endDeferFrees();

    // Similarity result list: one line per edge, "pathA","pathB",value,level.
    bool writeSimResultCsv(const QString &path, int limit, Side side);

    // Stable sort of an edge list by simVal bytes, highest first (the modes' sortEdges).
    static void sortEdgeList(QList<Edge *> &list);
    // sortEdgeList of the Target or Query side's list; the places of its edges are recorded at
    // once, while the sort has just read each of them (a removal finds them without a walk of
    // edges out of the cache). Mutex held.
    void sortEdgesOfSideIn(Side side);

protected:
    // The ends of an edge are noted in the edge itself (Edge::ends), by addEdge and unlinkEdgeIn,
    // so that they are found without a scan of its side's map. Noted ends are trusted only while
    // that map still links both to the edge. Readers and node removals write the maps directly:
    // when the maps' size is not the one the notes agree with, the first miss notes every edge's
    // ends again in one pass, so listing every edge with its ends stays linear.
    qsizetype edgeEndsMapSize = 0;
    // The maps' size as the notes agree with it (after the maps were emptied). Mutex held.
    void clearEdgeEnds();
    // The noted ends of the edge when the map still files it under both.
    static bool notedEndsIn(const NodeEdgeMap &map, const Edge *edge, Node *&a, Node *&b);
    static void noteEnds(Edge *edge, Node *a, Node *b) {
        const bool swap = std::less<Node *>()(b, a);
        edge->ends.a = swap ? b : a;
        edge->ends.b = swap ? a : b;
    }
    static void forgetEnds(Edge *edge) { edge->ends.a = edge->ends.b = nullptr; }
    // The distinct end nodes of an edge of the Target or Query side, in key order. Mutex held.
    QList<Node *> endNodesIn(Side side, Edge *edge);
    // Notes the ends of every edge again when the maps changed behind the notes; whether it did.
    // Mutex held.
    bool noteEndsAgainIn();
    // The two ends of an edge of the Target or Query side into out (true); an edge without exactly two ends
    // is broken: it is unlinked so that it is not met again (not deleted: a caller may hold it),
    // and out is left empty. Mutex held.
    bool endsOrUnlinkBrokenIn(Side side, Edge *edge, QList<Node *> &out);
    // Takes the edge out of its side (map, list, end index, edge memory); it is not freed. An end
    // given as unfiled has had its map entries taken out already.
    void unlinkEdgeIn(Edge *edge, Side side, Node *unfiled = nullptr);
    // unlinkEdgeIn less the edge list: the side's map and the edge memory. Mutex held.
    void unfileEdgeIn(Edge *edge, Side side, Node *unfiled = nullptr);
    // Deletes an edge the graph no longer holds, or keeps it while frees are deferred.
    void freeEdge(Edge *edge);
    // Unlinks and frees the edge of a and b on the Target or Query side unless the user raised its level
    // above EDGE_LEVEL_DEF; true when it went. Mutex held.
    bool deleteEdgeUnlessRaisedIn(Node *a, Node *b, Side side);
    // The node under a path of a side; for Both the side named by first is looked at first.
    // Mutex held.
    Node *pathNodeIn(const QString &path, Side side, Side first) const;
    // Unlinks and frees every edge of the node on both sides, each once (a self-link is filed
    // twice under its node). Mutex held.
    void dropEdgesOfNodeIn(Node *node);
    // Frees every node and edge, each once whichever lists hold it, and empties the lists,
    // maps, counters, edge-end index and cache state, the file key, the edited flag and the base
    // folder. Mutex held.
    void freeGraphIn();
    // Frees the query side's edges and empties its lists and maps. Its nodes are the caller's:
    // those the target side does not hold are to be freed once out of the mode's indexes.
    // Mutex held.
    void dropQuerySideIn();
    DeferredEdgeFree edgeFrees;

    // swapContents once the classes agree: each class exchanges its own part, then its base's.
    virtual void swapContentsIn(Data &other);

    // The level filters of the view: whether a pair of node levels a, b or an edge level e is
    // hidden under filter kind and value x.
    static bool hiddenByNodeLevel(int kind, int x, int a, int b);
    static bool hiddenByEdgeLevel(int kind, int x, int e);

    // The view's six filter settings, read again only once a setting may have changed.
    struct ViewFilters {
        int nodeKind = 0, nodeX = 0;
        int edgeKind = 0, edgeX = 0;
        float low = 0.0f, high = 1.0f;
    };
    void readViewFilters(ViewFilters &f);
    // The filters' verdict on a pair: by its node levels, and by its edge (level and similarity
    // range) when it has one.
    static bool hiddenByNodes(const ViewFilters &f, Node *a, Node *b);
    static bool hiddenByEdge(const ViewFilters &f, Edge *e);

    // Unlocked forms for callers that hold the mutex.
    bool hasNodeIn(Node *node, Side side) const;
    bool hasEdgeIn(Edge *edge, Side side) const;
    Side sideForEdgeIn(Node *a, Node *b) const;
    Edge *edgeBetweenIn(Node *a, Node *b, Side side) const;
    // The printDebug lines of the graph under the given class name (mutex held inside); the path
    // maps are listed only when asked.
    void printDebugLines(const char *name, bool pathMaps);

private:
    // Places of the items of the four lists, so that a removal or a membership test finds its
    // item without a walk of the whole list (mutex held). A look-up may record places, which
    // changes no list: the const look-ups use them too.
    mutable ListPlaces<Node> placesNs, placesNq;
    mutable ListPlaces<Edge> placesEs, placesEq;

private:
    QMutex filterMutex;
    ViewFilters filters;
    quint64 filterSerial = 0;
};

// Makes a mode data class known to modeIdOfData / isGroupData (by exact class). Safe to call
// more than once and from any thread; mode data constructors call it.
void registerDataClass(const std::type_info &type, int modeId, bool group);
template <class T> void registerDataClass(int modeId, bool group) {
    registerDataClass(typeid(T), modeId, group);
}
// Mode id of the graph by its exact class; 0 for an unknown class.
int modeIdOfData(const Data *data);
bool isGroupData(const Data *data);

// A data file's base folder that no longer exists, moved next to the folder that now holds the
// data file: the longest tail match of a common folder name, else the data file's folder.
QString rebasedDirBase(const QString &dataFileDir, const QString &oldBase);
