/*
 * Serves file modes whose edges carry one similarity number, passing graph work on to
 * DataFeatureBase and reading the limits afresh from the settings. The low and high limits choose
 * what is shown, while the edge limit decides whether a pair matches and where the colour scale
 * starts.
 */
#include "SimFileOps.h"

#include "AppSettings.h"
#include "AuxText.h"
#include "DataFeatureBase.h"
#include "Edge.h"

#include <QBrush>

namespace {
DataFeatureBase *feat(Data *d) {
    // The cast is unchecked: data must really be a DataFeatureBase.
    return static_cast<DataFeatureBase *>(d);
}
} // namespace

void SimFileOps::clear(Data *data) const {
    feat(data)->clear();
}

void SimFileOps::clearQuery(Data *data) const {
    feat(data)->clearQuery();
}

void SimFileOps::nodesOfEdge(Data *data, Edge *edge, QList<Node *> &out, Side side) const {
    feat(data)->nodesOfEdge_lock(edge, out, side);
}

void SimFileOps::reviewRange(Data *data, Side side, int *first, int *end) const {
    *first = 0;
    const int size = data->edgeCount(side);
    // With 40 edges of which 12 reach the low limit the range is 0 to 12; when none does, it is
    // all 40.
    const int n = feat(data)->countEdgesAtLeast(float(AppSettings::instance()->getDouble(VIEW_SIM_VAL_LIMIT_LOW)), side);
    *end = n > 0 ? n : size;
}

void SimFileOps::removePairEdge(Data *data, Node *a, Node *b) const {
    feat(data)->deleteEdgeUnlessRaised_lock(a, b);
}

bool SimFileOps::passesValue(const Edge *edge, int compType) const {
    const AppSettings *s = AppSettings::instance();
    return passesValueWithin(edge, compType, float(s->getDouble(VIEW_SIM_VAL_LIMIT_LOW)),
                             float(s->getDouble(VIEW_SIM_VAL_LIMIT_HIGH)));
}

bool SimFileOps::passesValueWithin(const Edge *edge, int compType, float low, float high) const {
    if (compType == 2) return true;
    const float v = edge->simNumber();
    // Both limits are included.
    return low <= v && v <= high;
}

QVariant SimFileOps::simCellData(const Edge *edge, int role) const {
    if (role != Qt::BackgroundRole) return {};
    // The scale runs from the edge limit to 1: with a limit of 0.8, a similarity of 0.9 gives t =
    // 0.5.
    const float e = float(AppSettings::instance()->getDouble(VIEW_SIM_VAL_LIMIT_EDGE));
    // A limit of 1 leaves the scale no width: everything at the top colour.
    const float t = e < 1.0f ? (edge->simNumber() - e) / (1.0f - e) : 1.0f;
    return QBrush(simValueColor(t));
}

bool SimFileOps::pairStillMatches(Data *data, Node *a, Node *b) const {
    // Starts at 0, so a pair for which no number is written counts as having no similarity.
    float s = 0;
    data->simValue_lock(a, b, &s);
    return !(s < float(AppSettings::instance()->getDouble(VIEW_SIM_VAL_LIMIT_EDGE)));
}

bool SimFileOps::edgeValue(Data *data, Node *a, Node *b, QByteArray *value) const {
    float s = 0;
    *value = data->simValue_lock(a, b, &s);
    // The text in value is filled in even when the limit is missed and false is returned.
    return s >= float(AppSettings::instance()->getDouble(VIEW_SIM_VAL_LIMIT_EDGE));
}
