#pragma once
// OpenCV re-edge, for the file and the group graph (the shared feature re-edge with its own stop
// flag): a file pair is re-scored by its histogram intersection, a group pair by its mean ratio.
#include "ThreadFeatureReEdge.h"

class ThreadOpenCVReEdge : public JobClass<ThreadOpenCVReEdge, ThreadFeatureReEdge> {
    Q_OBJECT

public:
    ThreadOpenCVReEdge(Data *data, QList<Edge *> edges, int skip)
        : JobClass(data, edges, skip, "src\\ThreadOpenCVReEdge") {}
};
