#pragma once
// What the OpenCV file and group pipelines add to the staged pipeline: edge frees deferred for
// the run, the sweep of candidates whose file, folder or archive vanished, and the making or
// re-texting of one pair's edge.
#include "ThreadPipeBase.h"

class DataOpenCVBase;

class ThreadOpenCVPipe : public ThreadPipeBase {
    Q_OBJECT

public:
    ~ThreadOpenCVPipe() override;

protected:
    ThreadOpenCVPipe(Data *data, const QStringList &targets, bool bReTarget, StopFlag *stop, const char *srcName);

    void beginRun() override;
    void endRun() override;

    DataOpenCVBase *ocvData() const;
    // Removes (and reports) every candidate the graph holds whose path is gone; each node is
    // looked at once per run.
    void dropVanished(QList<Node *> &cands);
    // The pair's edge takes text (sig_updateEdge when it changed), or a new edge is made on the
    // pair's side (sig_newEdge). False when the run ends on an allocation failure.
    bool setPairEdge(Node *a, Node *b, const QByteArray &text);

private:
    QList<Edge *> lRetiredEdges;
    QSet<Node *> sChecked;
};
