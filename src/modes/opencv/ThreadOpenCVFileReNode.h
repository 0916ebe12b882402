#pragma once
// OpenCV file re-node: drops nodes whose file is gone and, with repair on, computes each file's
// histogram again and relinks a node whose histogram changed.
#include "ThreadFeatureReNode.h"

class ThreadOpenCVFileReNode : public JobClass<ThreadOpenCVFileReNode, ThreadFeatureReNode> {
    Q_OBJECT

public:
    ThreadOpenCVFileReNode(Data *data, QList<Node *> nodes, int skip, bool repair);

protected:
    void renode(Node *u) override;
};
