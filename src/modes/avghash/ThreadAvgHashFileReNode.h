#pragma once
// AvgHash file re-node: drops nodes whose file is gone and, with repair on, re-hashes each file
// and relinks a node whose hash changed.
#include "ThreadAvgHashFile.h"
#include "ThreadFeatureReNode.h"

class ThreadAvgHashFileReNode : public ThreadFeatureFileReNode<ThreadAvgHashFileReNode, AvgHashFilePipeOps> {
    Q_OBJECT

public:
    ThreadAvgHashFileReNode(Data *data, QList<Node *> nodes, int skip, bool repair)
        : ThreadFeatureFileReNode(data, nodes, skip, repair, "src\\ThreadAvgHashFileReNode") {}
};
