#pragma once
// What a query search and the property popup need of a mode, the same for the file and the
// group frames (FileModeOps and GroupModeOps both are one). The search calls the first three
// in a worker thread; each takes the graph's own locks.
#include <QByteArray>
#include <QList>
#include <QString>

class Data;
class Node;

class QueryModeOps {
public:
    virtual ~QueryModeOps() = default;

    // Drops the query side: its edges and the query nodes (freed unless they are targets too).
    virtual void clearQuery(Data *data) const = 0;
    // The image at path as a query node of the mode (a group frame: a group of that one file),
    // its feature computed from the file, added to the query side. Null, with nothing left
    // behind, when the file gives no feature (unreadable, not an image) or the query side
    // already holds the path.
    virtual Node *addQueryNode(Data *data, const QString &path) const = 0;
    // The target nodes the query node may pair with.
    virtual QList<Node *> queryCandidates(Data *data, Node *query) const = 0;
    // The value text of the pair; false when the pair gets no edge (under the edge limit).
    virtual bool queryPairValue(Data *data, Node *query, Node *target, QByteArray *value) const = 0;

    // The mode's feature line of the property text for a node copy ("\nfeature:..."; a group:
    // of its first feature); empty when the node has none.
    virtual QString featureLine(const Node *node) const = 0;
};
