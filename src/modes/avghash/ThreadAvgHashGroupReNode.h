#pragma once
// AvgHash group re-node: drops groups whose folder or archive is gone and, with repair on,
// rebuilds each group's file list and representative hashes and re-scores a changed group.
#include "ThreadFeatureReNode.h"

class ThreadAvgHashGroupReNode : public JobClass<ThreadAvgHashGroupReNode, ThreadFeatureReNode> {
    Q_OBJECT

public:
    ThreadAvgHashGroupReNode(Data *data, QList<Node *> nodes, int skip, bool repair);

protected:
    void renode(Node *u) override;
};
