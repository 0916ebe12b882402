#pragma once
// AvgHash file pipeline: every image file under the targets gets a node with its average hash;
// nodes whose hashes are similar enough (VIEW_SIM_VAL_LIMIT_EDGE) are linked. Candidates come
// from the similarity tree.
#include "ThreadFeaturePipe.h"

class DataAvgHashFile;

class ThreadAvgHashFile : public PipeJobClass<ThreadAvgHashFile, ThreadFeaturePipe> {
    Q_OBJECT

public:
    ThreadAvgHashFile(Data *data, QStringList targets, bool bReTarget);
    ~ThreadAvgHashFile() override;


protected:
    WalkKind walkKind() const override { return WALK_FILES; }
    void beginRun() override;
    void endRun() override;
    void workItem(const PipeDirItem &item, const std::function<bool(Node *)> &handOn) override;
    void edgeNode(Node *node, int compType) override;
    void linkNode(Node *node, int compType, QSet<QPair<Node *, Node *>> &pairDone) override;
    // Add-target runs link in node id order as the nodes arrive; large folders may then be
    // split over the workers.
    bool streamLinks() const override { return true; }
    bool splitLargeItems() const override { return true; }

private:
    DataAvgHashFile *avg() const;
    // Search passes of one node: another pass while at least half of the candidates linked.
    void linkPasses(Node *n, int compType, QSet<QPair<Node *, Node *>> &pairDone);
    float fLimit = 0.7f;
};
