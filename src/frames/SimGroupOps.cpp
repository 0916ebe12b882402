/*
 * Serves group modes whose edges carry a text of several similarities. The count of numbers in the
 * text selects both the filter in passesValue() and the gradient of the cell. A re-view takes
 * another path: reviewRange() sorts and offers all edges, and reviewPassesValue() then tests the
 * first number alone.
 */
#include "SimGroupOps.h"

#include "AppSettings.h"
#include "AuxText.h"
#include "DataFeatureBase.h"
#include "Edge.h"

#include <QBrush>
#include <QLinearGradient>

#include <cmath>

QVector<float> SimGroupOps::simNumbers(const QByteArray &simVal) {
    QVector<float> out;
    // Parts keep their places: "0.9/x/0.5" gives 0.9, 0, 0.5. An empty text still yields one part,
    // read as 0, so the result is never empty.
    for (const QByteArray &part : simVal.split('/')) {
        bool ok = false;
        const float v = part.trimmed().toFloat(&ok);
        out.append(ok ? v : 0.0f);
    }
    return out;
}

float SimGroupOps::firstSimNumber(const QByteArray &simVal) {
    // Read in place, the rest not split: a re-view asks this for every pair.
    const qsizetype slash = simVal.indexOf('/');
    bool ok = false;
    const float v = QByteArrayView(simVal).first(slash < 0 ? simVal.size() : slash).trimmed().toFloat(&ok);
    return ok ? v : 0.0f;
}

void SimGroupOps::clear(Data *data) const {
    // The cast is unchecked, here and in the two functions below: data must really be a
    // DataFeatureBase.
    static_cast<DataFeatureBase *>(data)->clear();
}

void SimGroupOps::clearQuery(Data *data) const {
    static_cast<DataFeatureBase *>(data)->clearQuery();
}

void SimGroupOps::removePairEdge(Data *data, Node *a, Node *b) const {
    static_cast<DataFeatureBase *>(data)->deleteEdgeUnlessRaised_lock(a, b);
}

namespace {
bool withinWindow(float v) {
    const AppSettings *s = AppSettings::instance();
    return float(s->getDouble(VIEW_SIM_VAL_LIMIT_LOW)) <= v && v <= float(s->getDouble(VIEW_SIM_VAL_LIMIT_HIGH));
}
} // namespace

bool SimGroupOps::passesValue(const Edge *edge, int) const {
    const QVector<float> n = simNumbers(edge->simVal);
    // Three numbers: a pair without any matched share is no pair. Two: the view's window.
    if (n.size() == 3) return n[0] != 0.0f;
    if (n.size() == 2) return withinWindow(n[0]);
    return true;
}

void SimGroupOps::reviewRange(Data *data, Side side, int *first, int *end) const {
    // Sorted before the range is handed out, so that its indexes refer to the new order.
    data->sortEdges_lock(side);
    *first = 0;
    *end = data->edgeCount(side);
}

bool SimGroupOps::reviewPassesValue(const Edge *edge) const {
    return withinWindow(firstSimNumber(edge->simVal));
}

QVariant SimGroupOps::simCellData(const Edge *edge, int role, int width) const {
    if (role != Qt::BackgroundRole) return {};
    const QVector<float> n = simNumbers(edge->simVal);
    // Any other count has no gradient and leaves the cell without a background of its own.
    if (n.size() != 2 && n.size() != 3) return {};
    const float e = float(AppSettings::instance()->getDouble(VIEW_SIM_VAL_LIMIT_EDGE));
    const float k = 1.0f - e;
    // A limit of 1 leaves the scale no width: every rescaled number shows the top colour.
    const auto t = [e, k](float x) { return k > 0.0f ? (x - e) / k : 1.0f; };
    // A number that is not finite is shown as 1 and does not reach the colour function.
    const auto c = [](float x) { return simValueColor(std::isfinite(x) ? x : 1.0f); };
    QLinearGradient g;
    if (n.size() == 3) {
        // The first number is coloured as it is, while q and r are rescaled from the edge limit:
        // at a limit of 0.8, 0.9 becomes 0.5. Hence the blend of p and q averages after rescaling,
        // whereas q and r can be averaged before it, t being linear.
        const float p = n[0], q = n[1], r = n[2];
        g = QLinearGradient(0, 0, width, 0);
        g.setColorAt(0.25, c(p));
        g.setColorAt(0.33, c((t(q) + p) / 2));
        g.setColorAt(0.40, c(t(q)));
        g.setColorAt(0.60, c(t(q)));
        g.setColorAt(0.67, c(t((q + r) / 2)));
        g.setColorAt(0.75, c(t(r)));
    } else {
        const float p = n[0], q = n[1];
        // The axis covers the middle of the cell: at width 100 it runs from 20 to 80, and the
        // stops fall at 35, 50 and 65.
        g = QLinearGradient(0.2 * width, 0, 0.8 * width, 0);
        g.setColorAt(0.25, c(t(p)));
        g.setColorAt(0.5, c(t((p + q) / 2)));
        g.setColorAt(0.75, c(t(q)));
    }
    // Padding carries the end colours out to the cell's edges.
    g.setSpread(QGradient::PadSpread);
    return QBrush(g);
}
