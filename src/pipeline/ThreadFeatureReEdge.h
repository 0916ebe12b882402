#pragma once
// Re-edge of the feature modes (AvgHash, OpenCV; files and groups), on a graph that is a
// FeatureGraph: re-checks the given edges (or all edges, then the node pairs that share a bucket
// of the similarity tree) and re-scores, creates or flags edges. A mode's controller class is
// JobClass<Its, ThreadFeatureReEdge> (its own stop flag) with its source name.
#include "ComputeJob.h"
#include "Data.h"
#include "Edge.h"
#include "FeatureGraph.h"
#include "Node.h"

#include <QList>
#include <QSet>

class ThreadFeatureReEdge : public ComputeJob {
    Q_OBJECT

public:
    ~ThreadFeatureReEdge() override;

    QList<Edge *> edges;
    Data *data;
    int skip;

protected:
    ThreadFeatureReEdge(Data *data, const QList<Edge *> &edges, int skip, const char *srcName);
    void run() override;

private:
    void produce(PipeChannel<QList<Node *>> &ch);
    void consume(PipeChannel<QList<Node *>> &ch);
    // False when the stop flag ended a hand-over.
    bool checkEdge(Edge *e, PipeChannel<QList<Node *>> &ch);
    QString pathOf(Node *node);
    QSet<QPair<Node *, Node *>> mPairDone;
};
