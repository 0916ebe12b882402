#pragma once
// What the pipelines of the feature modes (AvgHash, OpenCV; files and groups) add to the staged
// pipeline, on a graph that is a FeatureGraph: edge frees deferred for the run, the sweep of
// candidates whose file, folder or archive vanished, and the making or re-texting of one pair's
// edge.
#include "FeatureGraph.h"
#include "ThreadPipeBase.h"

class ThreadFeaturePipe : public ThreadPipeBase {
    Q_OBJECT

public:
    ~ThreadFeaturePipe() override;

protected:
    ThreadFeaturePipe(Data *data, const QStringList &targets, bool bReTarget, const char *srcName);

    void beginRun() override;
    void endRun() override;

    FeatureGraph *featureGraph() const;
    // Removes (and reports) every candidate the graph holds whose path is gone; each node is
    // looked at once per run.
    void dropVanished(QList<Node *> &cands);
    // The pair's edge takes text (sig_updateEdge when it changed), or a new edge is made
    // (sig_newEdge). False when the run ends on an allocation failure.
    bool setPairEdge(Node *a, Node *b, const QByteArray &text, qint8 level);

private:
    QSet<Node *> sChecked;
};
