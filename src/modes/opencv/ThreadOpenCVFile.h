#pragma once
// OpenCV file pipeline: every image file under the targets gets a node with its keypoint
// histogram; nodes whose histograms intersect enough (VIEW_SIM_VAL_LIMIT_EDGE) are linked.
// Candidates come from the file kd-tree.
#include "ThreadFeaturePipe.h"

class DataOpenCVFile;

class ThreadOpenCVFile : public PipeJobClass<ThreadOpenCVFile, ThreadFeaturePipe> {
    Q_OBJECT

public:
    ThreadOpenCVFile(Data *data, QStringList targets, bool bReTarget);
    ~ThreadOpenCVFile() override;

protected:
    WalkKind walkKind() const override { return WALK_FILES; }
    void beginRun() override;
    void workItem(const PipeDirItem &item, const std::function<bool(Node *)> &handOn) override;
    void edgeNode(Node *node, int compType) override;
    void linkNode(Node *node, int compType, QSet<QPair<Node *, Node *>> &pairDone) override;
    // Add-target runs link in node id order as the nodes arrive (the same edges with any number
    // of workers); large folders may then be split over the workers.
    bool streamLinks() const override { return true; }
    bool splitLargeItems() const override { return true; }

private:
    DataOpenCVFile *ocv() const;
    float fLimit = 0.7f;
};
