#pragma once
// A query search off the GUI thread: each query image becomes a node of the query side, its
// feature computed from the file, and is linked to every target the mode pairs it with. One
// progress step per image; a stop ends the run between images (or candidates), keeping what
// was linked so far. The edges are sorted at the end; the frame then re-views.
#include "ComputeJob.h"

#include <QStringList>

#include <functional>

class Data;
class QueryModeOps;

// Links a query node to every target the mode pairs it with (query side); the edges made, in
// order. stopping, when given, ends the walk early.
QList<Edge *> linkQueryNode(Data *data, const QueryModeOps &ops, Node *query, const char *context,
                            const std::function<bool()> &stopping = {});

class QuerySearchJob : public JobClass<QuerySearchJob, ComputeJob> {
    Q_OBJECT

public:
    // context: the frame's name in the error-stream line of a failed edge allocation.
    QuerySearchJob(Data *data, const QueryModeOps &ops, const QStringList &paths, const char *context);

    // Read after finished().
    int queryNodes() const { return nQueryNode; }
    int queryEdges() const { return nQueryEdge; }

protected:
    void run() override;

private:
    Data *data;
    const QueryModeOps &ops;
    const QStringList paths;
    const char *context;
    int nQueryNode = 0;
    int nQueryEdge = 0;
};
