#pragma once
// AvgHash re-edge, for both AvgHash graphs: re-checks the given edges (or all edges, then the
// node pairs that share a bucket of the similarity tree) and re-scores, creates or flags edges.
#include "Data.h"
#include "Edge.h"
#include "Node.h"
#include "PipeChannel.h"

#include <QList>
#include <QMutex>
#include <QSet>
#include <QThread>

class ThreadAvgHashReEdge : public QThread {
    Q_OBJECT

public:
    ThreadAvgHashReEdge(Data *data, QList<Edge *> edges, int skip);
    ~ThreadAvgHashReEdge() override;

    static void slotStop();
    static StopFlag bStop;

    QList<Edge *> edges;
    Data *data;
    int skip;
    int iprog = 0;
    int iprogMax = 0;
    QMutex mutex;

signals:
    void sig_newEdge(Edge *edge);
    void sig_updateEdge(Edge *edge);
    void sig_deleteNode(Node *node);
    void sig_updateEdgeView(Node *nodei, Node *nodej);
    void sig_progVal(int iprog);
    void sig_progRange(int min, int max);

protected:
    void run() override;

private:
    void produce(PipeChannel<QList<Node *>> &ch);
    void consume(PipeChannel<QList<Node *>> &ch);
    // False when the stop flag ended a hand-over.
    bool checkEdge(Edge *e, PipeChannel<QList<Node *>> &ch);
    void progressStep();
    QString pathOf(Node *node);
    // A node taken out of the graph: freed with the controller, after the run's signals.
    void retireNode(Node *node);
    QSet<QPair<Node *, Node *>> mPairDone;
    QList<Node *> lRetiredNodes;
    QList<Edge *> lRetiredEdges;
};
