#pragma once
// What the similarity-valued file modes (AvgHash, OpenCV) share: the low/high limits as
// value filter (not in the query layout), the colour scale of the Sim cell, and the re-view
// range of the edges at or above the low limit. Their graphs share one base (DataFeatureBase),
// so clearing, the ends of an edge and the removal of a pair's edge are written here once.
#include "FileModeOps.h"

class SimFileOps : public FileModeOps {
public:
    void clear(Data *data) const override;
    void clearQuery(Data *data) const override;
    void nodesOfEdge(Data *data, Edge *edge, QList<Node *> &out, Side side) const override;
    void reviewRange(Data *data, Side side, int *first, int *end) const override;
    void removePairEdge(Data *data, Node *a, Node *b) const override;
    bool passesValue(const Edge *edge, int compType) const override;
    bool passesValueWithin(const Edge *edge, int compType, float low, float high) const override;
    bool reviewFiltersValue() const override { return true; }
    QVariant simCellData(const Edge *edge, int role) const override;
    // A pair matches while its similarity reaches the edge limit.
    bool pairStillMatches(Data *data, Node *a, Node *b) const override;
    bool edgeValue(Data *data, Node *a, Node *b, QByteArray *value) const override;
};
