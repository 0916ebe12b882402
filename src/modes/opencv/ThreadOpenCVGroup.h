#pragma once
// OpenCV group pipeline: every folder with images and every zip archive in a folder without
// images becomes a group node with the histograms of its representative images; groups that
// the group kd-tree offers as candidates are linked when at least one pair of their histograms
// matches (VIEW_SIM_VAL_VALID).
#include "ThreadFeaturePipe.h"

class DataOpenCVGroup;

class ThreadOpenCVGroup : public PipeJobClass<ThreadOpenCVGroup, ThreadFeaturePipe> {
    Q_OBJECT

public:
    ThreadOpenCVGroup(Data *data, QStringList targets, bool bReTarget);
    ~ThreadOpenCVGroup() override;

protected:
    WalkKind walkKind() const override { return WALK_GROUPS; }
    void beginRun() override;
    void workItem(const PipeDirItem &item, const std::function<bool(Node *)> &handOn) override;
    void edgeNode(Node *node, int compType) override;
    void linkNode(Node *node, int compType, QSet<QPair<Node *, Node *>> &pairDone) override;
    bool streamLinks() const override { return true; }
    // The range counts groups only: end markers and groups gone from the graph add no tick.
    bool countsEdgeItem(Node *node) override;

private:
    DataOpenCVGroup *ocv() const;
    int iGrpSimType = 2;
};
