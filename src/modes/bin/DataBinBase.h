#pragma once
// Shared part of the two Bin result graphs (files and groups): the digest index, the mode
// mutex, the category statistics and the graph bookkeeping that both carry with the same
// contracts.
//
// Locking: `binMutex` guards the digest index and the statistics; the Data containers are
// always touched under the Data mutex as well, taken after `binMutex` (never the other way).
// Operations that only read or write Data containers take the Data mutex alone.
//
// Freeing: while a pipeline runs (deferFrees() active) edges removed from the graph are not
// deleted at once but kept until the pipeline has ended and its receivers have seen the
// signals of the run; without it they are deleted at once.
#include "Data.h"
#include "DeferredEdgeFree.h"

#include <QByteArray>
#include <QList>
#include <QMultiMap>
#include <QMutex>

#include <functional>

class DataBinBase : public Data {
public:
    DataBinBase();
    ~DataBinBase() override;

    // Data operations with the same body in the file and the group graph.
    void removeNode(Node *node) override;
    Edge *newEdge(Node *a, Node *b, bool force) override;
    bool isSimilar(Node *a, Node *b, QByteArray *key) override;
    QByteArray compare_lock(Node *a, Node *b) override;
    // The nodes indexed under the digest, newest first, each once.
    QList<Node *> featureKeys(const QByteArray &key) override;
    void sortEdges_lock(Side side) override;
    void sortEdges(Side side) override;
    // Called once by the data-file reader at the end of a load (no other user yet).
    void indexNodes(const QMap<int, Node *> &nodes) override;
    void copyNode(Node *src, Node *dst) override;

    // digest -> node; newest entries of one digest first.
    QMultiMap<QByteArray, Node *> mFN;
    mutable QMutex binMutex;

    using Data::edgeBetween;
    using Data::nodesOfEdge;

    // Edge joining the two nodes on the side they belong to, or null.
    Edge *edgeBetween(Node *a, Node *b);
    // Deletes the edge of the pair unless its level was raised above EDGE_LEVEL_DEF. Look-up and
    // removal happen in one critical section.
    bool removeEdgeBetween(Node *a, Node *b);
    // Exactly two end nodes, or an empty list and the broken edge unlinked.
    void nodesOfEdge(Edge *edge, QList<Node *> &out, Side side) override;
    // The argument orders other callers use.
    void nodesOfEdge(Edge *edge, QList<Node *> *out, Side side) { nodesOfEdge(edge, *out, side); }
    void nodesOfEdge(Edge *edge, Side side, QList<Node *> *out) { nodesOfEdge(edge, *out, side); }
    using Data::linkedNodes;
    void linkedNodes(QList<Node *> &out, Node *node, Side side) { out = Data::linkedNodes(node, side); }
    // Distinct digests in ascending byte order.
    QList<QByteArray> md5Keys();
    // The node is in the graph: its path maps to it on one side. O(log n); the pointer must
    // still be valid memory (the pipelines keep removed nodes alive until they end).
    bool holdsNode(Node *node);
    // categoryRange of the file and group views.
    void categoryRange(int category, Side side, int *first, int *end);
    void categoryRange(int category, Side side, int &first, int &end) {
        categoryRange(category, side, &first, &end);
    }
    void clear();
    void clearAndCache();
    void clearQuery();


protected:
    // Category prefixes of the view, in sorted order; category c is prefixes[c - firstCategory].
    virtual QList<QByteArray> categoryPrefixes() const = 0;
    virtual int firstCategory() const = 0;
    // Every digest a stored node holds (the file's MD5, or a group's whole list); the node is
    // read through a copy.
    virtual QList<QByteArray> digestsOf(Node *node, QString *path) = 0;

    // The last "/" part of a path, empty parts kept (the name compared by the match keys).
    static QString lastPart(const QString &path);

    // The bodies behind the node-of-path, add, rename and delete operations of both graphs.
    Node *nodeOfPathIn(const QString &path, Side side);
    bool addNodeIn(Node *node, Side side, const QList<QByteArray> &digests);
    // Nodes made by the caller and seen by nobody else, each indexed under its one digest, in one
    // critical section; added[i] tells whether nodes[i] went in (false: the side held its path
    // already, and the caller still owns the node).
    void addNewNodesIn(const QList<Node *> &nodes, Side side, const QList<QByteArray> &digests, QList<bool> &added);
    // Both locks held, the path clean.
    bool addCleanNodeIn(Node *node, Side side, const QList<QByteArray> &digests);
    // holdsNode with the Data mutex held.
    bool holdsNodeIn(Node *node) const;
    // move(old path, wanted path in / path used out) -> moved. Expects binMutex free.
    bool renameNodeWith(Node *node, Node &copy, QString &newPath,
                        const std::function<bool(const QString &, QString &)> &move);
    // Expects binMutex free. A failed move leaves the graph unchanged and gives false.
    bool deleteNodeWith(Node *node, QString &dustPath,
                        const std::function<bool(const QString &, QString &)> &move);
    // New keys for every edge of the node on both sides (binMutex held). An edge that compare
    // itself deleted is not touched again.
    void rekeyEdgesIn(Node *node);
    // Graph mutex held: visit(side, edge, a, b) for every edge of the node with two ends, on
    // both sides, over a copy of each side's list (visit may unlink and free the edge, and
    // compare may free another edge of the list: edgeListedIn tells one still held).
    void forEachEdgeOfNodeIn(Node *node, const std::function<void(Side, Edge *, Node *, Node *)> &visit);
    bool edgeListedIn(Side side, Edge *edge) const { return (side == Side::Target ? sEs : sEq).contains(edge); }
    void printDebugAs(const char *name, bool pathMaps);

    void removeNodeIn(Node *node);
    void rekeyPathIn(Node *node, const QString &newPath);
    void trimAndFilter(Node *node, QList<Node *> &out, int compType);
    void sortEdgesIn(Side side);
    void computeStats(const QList<Edge *> &list, QList<int> &stats) const;
    void putPathsIn(Node *node, const QString &path);

    QList<int> iCatRangeS;
    QList<int> iCatRangeQ;

    // The digest index and the category ranges go with the result.
    void swapContentsIn(Data &other) override;

private:
};
