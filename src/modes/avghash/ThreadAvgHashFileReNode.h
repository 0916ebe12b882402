#pragma once
// AvgHash file re-node: drops nodes whose file is gone and, with repair on, re-hashes each file
// and relinks a node whose hash changed.
#include "ThreadFeatureReNode.h"

class ThreadAvgHashFileReNode : public JobClass<ThreadAvgHashFileReNode, ThreadFeatureReNode> {
    Q_OBJECT

public:
    ThreadAvgHashFileReNode(Data *data, QList<Node *> nodes, int skip, bool repair);

protected:
    void renode(Node *u) override;
};
