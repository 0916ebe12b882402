#pragma once
// Shared part of the two-stage maintenance pipelines of the Bin graphs (re-node and re-edge):
// edge frees deferred for the run, dropping a node whose file is gone, and the pair linking step.
#include "ComputeJob.h"
#include "DataBinBase.h"

#include <QSet>

class ThreadBinMaint : public ComputeJob {
    Q_OBJECT

public:
    ~ThreadBinMaint() override;

    Data *data;

protected:
    ThreadBinMaint(Data *data, const char *srcName);

    DataBinBase *bin() const { return dynamic_cast<DataBinBase *>(data); }
    // Takes a node whose file is gone out of the graph and reports it.
    void dropNode(Node *node);
    // Links a to b when their key is not empty, or refreshes the key of their edge.
    // updateEmpty: an existing edge also takes an empty key.
    void linkPair(Node *a, Node *b, QSet<QPair<Node *, Node *>> &pairDone, bool updateEmpty);
    // runTwoStages with the graph's edge frees deferred until the controller goes.
    template <typename T>
    void runMaint(int capacity, int producerLine, const std::function<void(PipeChannel<T> &)> &producer,
                  int consumerLine, const std::function<void(PipeChannel<T> &)> &consumer) {
        if (DataBinBase *d = bin()) d->deferFrees();
        runTwoStages<T>(capacity, producerLine, producer, consumerLine, consumer);
        if (DataBinBase *d = bin()) retire(d->endDeferFrees());
    }
};
