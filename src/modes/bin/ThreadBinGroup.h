#pragma once
// Bin group pipeline: folders and zip archives under the targets become group nodes with the
// digests of their representative images; groups that share digests are linked.
#include "DataBinGroup.h"
#include "ThreadBinBase.h"

class ThreadBinGroup : public BinPipeOf<ThreadBinGroup, DataBinGroup> {
    Q_OBJECT

public:
    ThreadBinGroup(Data *data, QStringList targets, bool bReTarget);
    ~ThreadBinGroup() override;

protected:
    WalkKind walkKind() const override { return WALK_GROUPS; }
    void workItem(const PipeDirItem &item, const std::function<bool(Node *)> &handOn) override;
    void edgeNode(Node *node, int compType) override;
    void linkNode(Node *node, int compType, QSet<QPair<Node *, Node *>> &pairDone) override;
};
