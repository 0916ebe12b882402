#pragma once
// What the re-edge and re-node jobs and the re-check of a pair need of a mode, the same for the
// file and the group frames (FileModeOps and GroupModeOps both are one): the frames start these
// jobs through one body. The defaults are those of the similarity modes (AvgHash, OpenCV), whose
// re-edge walks the edges and then the buckets of the similarity tree; Bin works by digests.
#include "Side.h"

#include <QList>

class ComputeJob;
class Data;
class Edge;
class Node;

class JobModeOps {
public:
    virtual ~JobModeOps() = default;

    // Whether an add target logs the edge similarity limit it links at.
    virtual bool logsEdgeLimit() const { return true; }

    // Re-edge: whether the result has anything to relink (default: it holds a node).
    virtual bool canReEdge(Data *data) const;
    // Upper bound of the skip index offered when the selection names no work (default: the
    // side's edges plus the buckets of the similarity tree).
    virtual int reEdgeSkipBound(Data *data, Side side) const;
    // Whether the selected edges name any work for the controller; when they do not, the user
    // is asked for a skip index and the controller takes all its work from the result.
    virtual bool reEdgeHasWork(Data *data, const QList<Edge *> &selected) const;
    // The controller for the selected edges (none: all the work, passing over the first skip
    // items).
    virtual ComputeJob *newReEdge(Data *data, const QList<Edge *> &selected, int skip) const = 0;
    // Re-node of the given nodes (none: every node, passing over the first skip).
    virtual ComputeJob *newReNode(Data *data, const QList<Node *> &nodes, int skip, bool repair) const = 0;

    // A job says a pair may have stopped matching: does it still match? If not, its row goes and
    // its edge is deleted (the data keeps a raised edge).
    virtual bool pairStillMatches(Data *data, Node *a, Node *b) const = 0;
    virtual void removePairEdge(Data *data, Node *a, Node *b) const = 0;
};
