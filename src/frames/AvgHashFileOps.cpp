#include "AvgHashFileOps.h"

#include "AppSettings.h"
#include "DataAvgHashFile.h"
#include "ModeInfo.h"
#include "ThreadAvgHashFileLoad.h"
#include "ThreadAvgHashFile.h"

namespace {
DataAvgHashFile *avg(Data *d) {
    return static_cast<DataAvgHashFile *>(d);
}
} // namespace

int AvgHashFileOps::modeId() const {
    return ModeId::AVGHASH_FILE;
}

Data *AvgHashFileOps::newData() const {
    return new DataAvgHashFile;
}

void AvgHashFileOps::clear(Data *data) const {
    avg(data)->clear();
}

void AvgHashFileOps::clearQuery(Data *data) const {
    avg(data)->clearQuery();
}

void AvgHashFileOps::nodesOfEdge(Data *data, Edge *edge, QList<Node *> &out, int side) const {
    avg(data)->nodesOfEdge_lock(edge, out, side);
}

void AvgHashFileOps::reviewRange(Data *data, int side, int *first, int *end) const {
    *first = 0;
    const int size = data->edgeCount(side);
    const int n = avg(data)->countEdgesAtLeast(float(AppSettings::instance()->getDouble(VIEW_SIM_VAL_LIMIT_LOW)), side);
    *end = n > 0 ? n : size;
}

bool AvgHashFileOps::pairStillMatches(Data *data, Node *a, Node *b) const {
    float s = 0;
    avg(data)->simValue_lock(a, b, &s);
    return !(s < float(AppSettings::instance()->getDouble(VIEW_SIM_VAL_LIMIT_EDGE)));
}

void AvgHashFileOps::removePairEdge(Data *data, Node *a, Node *b) const {
    avg(data)->deleteEdgeUnlessRaised_lock(a, b);
}

ComputeJob *AvgHashFileOps::newAddTarget(Data *data, const QStringList &targets, bool reTarget) const {
    return new ThreadAvgHashFile(data, targets, reTarget);
}

QThread *AvgHashFileOps::newLegacyLoader(Data *data, const QString &path) const {
    return new ThreadAvgHashFileLoad(data, path);
}
