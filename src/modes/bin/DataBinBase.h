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

#include <QByteArray>
#include <QList>
#include <QMultiMap>
#include <QMutex>

class DataBinBase : public Data {
public:
    DataBinBase();
    ~DataBinBase() override;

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
    void nodesOfEdge(Edge *edge, QList<Node *> &out, int side) override;
    QList<Edge *> edgesOfNodes(const QList<Node *> &nodes, int side) override;
    QList<Node *> linkedNodes(Node *node, int side) override;
    // Distinct digests in ascending byte order.
    QList<QByteArray> md5Keys();
    // The node is in the graph: its path maps to it on one side. O(log n); the pointer must
    // still be valid memory (the pipelines keep removed nodes alive until they end).
    bool holdsNode(Node *node);
    // categoryRange of the file and group views.
    void categoryRange(int category, int side, int *first, int *end);
    void clear();
    void clearAndCache();
    void clearQuery();

    // Frees of removed edges are deferred while at least one user asked for it.
    void deferFrees();
    // Ends one deferral; the last one receives the edges kept meanwhile (the caller frees them
    // when no receiver can use them any more).
    QList<Edge *> endDeferFrees();

protected:
    // Category prefixes of the view, in sorted order; category c is prefixes[c - firstCategory].
    virtual QList<QByteArray> categoryPrefixes() const = 0;
    virtual int firstCategory() const = 0;

    // All of these expect binMutex held; they take the Data mutex themselves.
    QList<Node *> endNodesIn(const QMultiMap<Node *, Edge *> &map, Edge *edge) const;
    void unlinkEdgeIn(Edge *edge, int side);
    void freeEdge(Edge *edge);
    void removeNodeIn(Node *node);
    void rekeyPathIn(Node *node, const QString &newPath);
    void trimAndFilter(Node *node, QList<Node *> &out, int compType);
    void sortEdgesIn(int side);
    void computeStats(const QList<Edge *> &list, QList<int> &stats) const;
    void putPathsIn(Node *node, const QString &path);

    QList<int> iCatRangeS;
    QList<int> iCatRangeQ;

private:
    int nDefer = 0;
    QList<Edge *> lRetired;
};
