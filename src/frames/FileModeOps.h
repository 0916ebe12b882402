#pragma once
// What differs between the file modes' result frames (Bin, AvgHash, OpenCV): one small
// object per mode, used by the one FileFrameBase. Everything else is shared.
#include "Node.h"

#include <QByteArray>
#include "Side.h"

#include <QList>
#include <QStringList>
#include <QVariant>

#include "JobModeOps.h"
#include "QueryModeOps.h"

#include <functional>

class ComputeJob;
class Data;
class Edge;
class Node;
class QThread;

class FileModeOps : public QueryModeOps, public JobModeOps {
public:
    virtual ~FileModeOps() = default;

    // Mode id of the registry and the undo commands (1, 13, 20).
    virtual int modeId() const = 0;
    // Translation context of the frame's texts.
    virtual const char *trContext() const = 0;
    // A new empty graph of the mode; the frame owns it.
    virtual Data *newData() const = 0;
    // Empties the graph completely (nodes, edges, maps, base folder).
    virtual void clear(Data *data) const = 0;

    // The edge's two nodes (live rows and updates), from the given side.
    virtual void nodesOfEdge(Data *data, Edge *edge, QList<Node *> &out, Side side) const = 0;
    // Value filter of a new row (live): Bin by key kind, the others by the limits.
    virtual bool passesValue(const Edge *edge, int compType) const = 0;
    // The same with the value limits read once for many rows.
    virtual bool passesValueWithin(const Edge *edge, int compType, float, float) const {
        return passesValue(edge, compType);
    }
    // Re-view: walked range of the side's sorted edge list, and whether the value filter
    // still applies to each walked edge.
    virtual void reviewRange(Data *data, Side side, int *first, int *end) const = 0;
    virtual bool reviewFiltersValue() const = 0;
    // The Sim cell beyond its text (background, tooltip), by role.
    virtual QVariant simCellData(const Edge *edge, int role) const = 0;
    // After a node changed, the pair's re-check (pairStillMatches, removePairEdge) is a job
    // step (JobModeOps).

    // Reader of the mode's files older than version 5.
    virtual QThread *newLegacyLoader(Data *data, const QString &path) const = 0;
    // Whether a ".csv" path saves the similarity table instead of the result.
    virtual bool savesCsv() const = 0;

    // Edits (undo targets). Rename: the file moves to newPath or its free variant, which
    // newPath then holds. Delete: the file goes into the dust folder (dustPath: where) and the
    // node leaves the graph; the caller deletes it. Both false with the graph unchanged when
    // the file could not be moved.
    virtual bool renameNode(Data *data, Node *node, QString &newPath) const = 0;
    virtual bool deleteNode(Data *data, Node *node, QString &dustPath) const = 0;
    // A file that came back gets a new node in two steps. The task reads the file and builds
    // the node with its feature (id unset); it touches nothing of the graph and takes what it
    // needs of it when made, so it may run in a worker thread. It returns null when the file
    // gives no feature.
    virtual std::function<Node *()> restoreTask(Data *data, const QString &path) const = 0;
    // Gives the node an id and adds it on side; false when the graph refuses it (the caller
    // deletes it).
    virtual bool addRestored(Data *data, Node *node, Side side) const = 0;
    // Both steps at once: the added node, or null (nothing is left behind).
    Node *restoreNode(Data *data, const QString &path, Side side) const {
        Node *node = restoreTask(data, path)();
        if (node && addRestored(data, node, side)) return node;
        delete node;
        return nullptr;
    }
    // Partners of a restored node and the value of the edge to each; false: no edge.
    virtual QList<Node *> partners(Data *data, Node *node, int compSide) const = 0;
    virtual bool edgeValue(Data *data, Node *a, Node *b, QByteArray *value) const = 0;
    // The edges a restored node gets: for each partner in order that earns one, its two ends (in
    // a query comparison the query image first) and its value. By default partners and then
    // edgeValue of each pair; a mode may score the partners together, with the same results.
    struct PartnerEdge {
        Node *a = nullptr;
        Node *b = nullptr;
        QByteArray value;
        Node *partnerOf(const Node *node) const { return a == node ? b : a; }
    };
    virtual QList<PartnerEdge> partnerEdges(Data *data, Node *node, int compSide) const;

    // Compute jobs of the frame (re-edge and re-node: JobModeOps).
    virtual ComputeJob *newAddTarget(Data *data, const QStringList &targets, bool reTarget) const = 0;

    // Query search: by default a query image is a restored file of the query side, paired as
    // a restored file is (partners and edge rule).
    Node *addQueryNode(Data *data, const QString &path) const override;
    QList<Node *> queryCandidates(Data *data, Node *query) const override;
    bool queryPairValue(Data *data, Node *query, Node *target, QByteArray *value) const override;

protected:
    // The edge of node and its partner with its ends in order: in a query comparison the query
    // image first.
    static PartnerEdge orderedEnds(Data *data, Node *node, Node *partner, int compSide);
};
