#pragma once
// Re-node: revisits the nodes of a Bin graph after files may have changed or vanished.
// The producer drops nodes whose file is gone and hands the others on; the consumer
// re-examines each (recomputing its feature when repair is on). The file and group forms
// differ only in the consumer's feature step.
#include "ThreadBinMaint.h"

class ThreadBinReNode : public ThreadBinMaint {
    Q_OBJECT

public:
    QList<Node *> nodes;
    int skip;
    bool repair;

protected:
    ThreadBinReNode(Data *data, QList<Node *> nodes, int skip, bool repair, const char *srcName);
    void run() override;
    // The feature step for one node the graph holds and whose path exists.
    virtual void reNode(Node *u, int compType, QSet<QPair<Node *, Node *>> &pairDone) = 0;
    // Links u with each candidate still in the graph (stops with the run).
    void linkCandidates(Node *u, const QList<Node *> &cands, QSet<QPair<Node *, Node *>> &pairDone);

private:
    // true: handed on. listed: the node comes from the caller's list, not from the graph.
    bool visit(Node *node, PipeChannel<Node *> &ch, bool listed);
};

class ThreadBinFileReNode : public JobClass<ThreadBinFileReNode, ThreadBinReNode> {
    Q_OBJECT

public:
    ThreadBinFileReNode(Data *data, QList<Node *> nodes, int skip, bool repair);

protected:
    void reNode(Node *u, int compType, QSet<QPair<Node *, Node *>> &pairDone) override;
};

class ThreadBinGroupReNode : public JobClass<ThreadBinGroupReNode, ThreadBinReNode> {
    Q_OBJECT

public:
    ThreadBinGroupReNode(Data *data, QList<Node *> nodes, int skip, bool repair);

protected:
    void reNode(Node *u, int compType, QSet<QPair<Node *, Node *>> &pairDone) override;
};
