/*
 * Default answers for the re-edge start, taken from node, edge and bucket counts and the
 * selection.
 */
#include "JobModeOps.h"

#include "Data.h"
#include "FeatureGraph.h"

bool JobModeOps::canReEdge(Data *data) const {
    return data->nodeCount(Side::Target) + data->nodeCount(Side::Query) > 0;
}

int JobModeOps::reEdgeSkipBound(Data *data, Side side) const {
    auto *graph = dynamic_cast<FeatureGraph *>(data);
    // A graph without the tree adds 0: 120 edges and 30 buckets give 150, otherwise 120.
    return data->edgeCount(side) + (graph ? graph->treeBucketCount() : 0);
}

bool JobModeOps::reEdgeHasWork(Data *, const QList<Edge *> &selected) const {
    return !selected.isEmpty();
}
