#pragma once
// Shared controller of the re-node pipelines of the feature modes (AvgHash, OpenCV; files and
// groups), on a graph that is a FeatureGraph: a producer walks the nodes (all of them from the
// last, or a given list from the front), drops the nodes whose file, folder or archive is gone
// and hands the others to a consumer, whose work on one node the mode's classes supply.
#include "ComputeJob.h"
#include "Data.h"
#include "Edge.h"
#include "FeatureGraph.h"
#include "Node.h"

#include <QList>
#include <QSet>

class ThreadFeatureReNode : public ComputeJob {
    Q_OBJECT

public:
    ~ThreadFeatureReNode() override;

    QList<Node *> nodes;
    Data *data;
    int skip;
    bool repair;

protected:
    ThreadFeatureReNode(Data *data, const QList<Node *> &nodes, int skip, bool repair, const char *srcName);
    void run() override;

    // Consumer setup after its start wait: the run's edge limit, comparison type and group
    // similarity type.
    virtual void beginConsumer();
    // The work on one node that the graph holds.
    virtual void renode(Node *u) = 0;
    // Path of a node, read under the Data mutex.
    QString pathOf(Node *node);
    // When nothing exists at path any more, the node is reported, taken out of the graph and
    // freed with the controller: true.
    bool dropIfGone(Node *node, const QString &path);

    // Links u to c when the pair was not examined yet; text and sim come from score.
    void linkPair(Node *u, Node *c, const std::function<QByteArray(Node *, Node *, float *)> &score,
                  float limit, bool fileRules, int *linked);
    // The new edge is visible to hasEdge_lock before its signal goes out.
    void addEdgeAndSignal(Node *a, Node *b, const QByteArray &text);

    QSet<QPair<Node *, Node *>> mPairDone;
    float fLimit = 0.7f;
    int iCompType = 1;
    int iGrpSimType = 2;

private:
    void produce(PipeChannel<Node *> &ch);
    void consume(PipeChannel<Node *> &ch);
};
