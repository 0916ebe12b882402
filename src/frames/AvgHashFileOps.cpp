#include "AvgHashFileOps.h"

#include "AppSettings.h"
#include "DataAvgHashFile.h"
#include "ModeInfo.h"
#include "ImgFeatureAvgHash.h"
#include "NodeAvgHashFile.h"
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

bool AvgHashFileOps::renameNode(Data *data, Node *node, QString &newPath) const {
    return avg(data)->renameNode(node, newPath);
}

bool AvgHashFileOps::deleteNode(Data *data, Node *node, QString &dustPath) const {
    return avg(data)->deleteNode(node, dustPath);
}

Node *AvgHashFileOps::restoreNode(Data *data, const QString &path, int side) const {
    FeatureAvgHash feature;
    // Until the window hands the graph its parameters, the defaults apply.
    static const ImgFeatureAvgHash defaults;
    const ImgFeatureAvgHash *params = avg(data)->imgFeature() ? avg(data)->imgFeature() : &defaults;
    ImgFeatureAvgHash::getFeature(path, params, &feature);
    if (feature.hash.isEmpty()) return nullptr;
    auto *node = new NodeAvgHashFile(data->newNID(), path, feature, qint8(AppSettings::instance()->getInt(NODE_LEVEL_DEF)));
    if (avg(data)->addNode(node, side)) return node;
    delete node;
    return nullptr;
}

QList<Node *> AvgHashFileOps::partners(Data *data, Node *node, int compSide) const {
    QList<Node *> out;
    avg(data)->candidateNodes_lock(node, out, compSide);
    out.removeAll(node);
    return out;
}

bool AvgHashFileOps::edgeValue(Data *data, Node *a, Node *b, QByteArray *value) const {
    float s = 0;
    *value = avg(data)->simValue_lock(a, b, &s);
    return s >= float(AppSettings::instance()->getDouble(VIEW_SIM_VAL_LIMIT_EDGE));
}
