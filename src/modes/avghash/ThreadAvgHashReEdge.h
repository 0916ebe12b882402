#pragma once
// AvgHash re-edge, for both AvgHash graphs: re-checks the given edges (or all edges, then the
// node pairs that share a bucket of the similarity tree) and re-scores, creates or flags edges.
#include "ComputeJob.h"
#include "Data.h"
#include "Edge.h"
#include "Node.h"

#include <QList>
#include <QSet>

class ThreadAvgHashReEdge : public JobClass<ThreadAvgHashReEdge, ComputeJob> {
    Q_OBJECT

public:
    ThreadAvgHashReEdge(Data *data, QList<Edge *> edges, int skip);
    ~ThreadAvgHashReEdge() override;

    QList<Edge *> edges;
    Data *data;
    int skip;

protected:
    void run() override;

private:
    void produce(PipeChannel<QList<Node *>> &ch);
    void consume(PipeChannel<QList<Node *>> &ch);
    // False when the stop flag ended a hand-over.
    bool checkEdge(Edge *e, PipeChannel<QList<Node *>> &ch);
    QString pathOf(Node *node);
    QSet<QPair<Node *, Node *>> mPairDone;
};
