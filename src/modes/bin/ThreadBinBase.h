#pragma once
// Shared part of the two Bin pipelines (files and groups): deferred frees of removed edges
// while a run goes, dropping of partners whose file went, and linking of a node to its
// candidate partners.
#include "ThreadPipeBase.h"

class DataBinBase;

class ThreadBinBase : public ThreadPipeBase {
    Q_OBJECT

public:
    ~ThreadBinBase() override;

protected:
    ThreadBinBase(Data *data, const QStringList &targets, bool bReTarget, const char *srcName);

    void beginRun() override;
    void endRun() override;
    bool nodeHeld(Node *node) override;

    // The run's graph when it is of the mode's own class, else null.
    virtual DataBinBase *binData() const = 0;
    // Takes the candidates whose file went out of the graph and the list; how many went.
    int dropVanished(QList<Node *> &cands);
    // Links the node to each candidate the graph still holds, once per pair. The two ends go
    // to the comparison in ascending id order when byId, else in address order.
    void linkCandidates(Node *node, const QList<Node *> &cands, QSet<QPair<Node *, Node *>> &pairDone,
                        bool byId);
};

// A Bin pipeline controller over its own graph class.
template <class Derived, class Graph> class BinPipeOf : public GraphPipeOf<Derived, ThreadBinBase, Graph> {
public:
    using GraphPipeOf<Derived, ThreadBinBase, Graph>::GraphPipeOf;

protected:
    DataBinBase *binData() const override { return this->graph(); }
};
