#pragma once
// OpenCV file re-node: drops nodes whose file is gone and, with repair on, computes each file's
// histogram again and relinks a node whose histogram changed.
#include "ThreadOpenCVFile.h"
#include "ThreadFeatureReNode.h"

class ThreadOpenCVFileReNode : public ThreadFeatureFileReNode<ThreadOpenCVFileReNode, OpenCVFilePipeOps> {
    Q_OBJECT

public:
    ThreadOpenCVFileReNode(Data *data, QList<Node *> nodes, int skip, bool repair)
        : ThreadFeatureFileReNode(data, nodes, skip, repair, "src\\ThreadOpenCVFileReNode") {}
};
