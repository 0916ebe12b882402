#pragma once
// AvgHash group pipeline: every folder with images and every zip archive under the targets gets
// a group node with the hashes of its representative images; groups that the similarity tree
// offers as candidates are linked when at least one pair of their hashes matches.
#include "ThreadFeaturePipe.h"

class DataAvgHashGroup;

class ThreadAvgHashGroup : public PipeJobClass<ThreadAvgHashGroup, ThreadFeaturePipe> {
    Q_OBJECT

public:
    ThreadAvgHashGroup(Data *data, QStringList targets, bool bReTarget);
    ~ThreadAvgHashGroup() override;


protected:
    WalkKind walkKind() const override { return WALK_GROUPS; }
    void beginRun() override;
    void endRun() override;
    void workItem(const PipeDirItem &item, const std::function<bool(Node *)> &handOn) override;
    void edgeNode(Node *node, int compType) override;
    void linkNode(Node *node, int compType, QSet<QPair<Node *, Node *>> &pairDone) override;
    // Add-target runs link in node id order as the groups arrive.
    bool streamLinks() const override { return true; }
    // The range counts groups only: end markers and groups gone from the graph add no tick.
    bool countsEdgeItem(Node *node) override;

private:
    DataAvgHashGroup *avg() const;
    int iCompType = 1;
    int iGrpSimType = 2;
};
