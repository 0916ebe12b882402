#pragma once
// AvgHash re-edge, for both AvgHash graphs (the shared feature re-edge with its own stop flag).
#include "ThreadFeatureReEdge.h"

class ThreadAvgHashReEdge : public JobClass<ThreadAvgHashReEdge, ThreadFeatureReEdge> {
    Q_OBJECT

public:
    ThreadAvgHashReEdge(Data *data, QList<Edge *> edges, int skip)
        : JobClass(data, edges, skip, "src\\ThreadAvgHashReEdge") {}
};
