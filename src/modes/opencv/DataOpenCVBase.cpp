#include "DataOpenCVBase.h"

#include "AppSettings.h"
#include "AuxDust.h"
#include "AuxFile.h"
#include "ImgFeatureOpenCV.h"
#include "NodeOpenCVFile.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSet>

DataOpenCVBase::DataOpenCVBase() {
    registerOpenCVNodeClasses();
}

DataOpenCVBase::~DataOpenCVBase() {
    // The graph owns what is still in it when it goes, as the other graphs do; cache files stay.
    edgeFrees.stop();
    QMutexLocker dl(&mutex);
    freeContentsIn();
}

void DataOpenCVBase::setImgFeature(ImgFeatureOpenCV *extractor) {
    if (extractor != featureMaker.get()) featureMaker.reset(extractor);
}

QByteArray DataOpenCVBase::simText(double s) {
    return formatSimVal(s).toLatin1();
}

Node *DataOpenCVBase::nodeOfPath(const QString &path, Side side) {
    QMutexLocker lock(&ocvMutex);
    QMutexLocker dl(&mutex);
    switch (side) {
    case Side::Both:
        return mPathNodeq.contains(path) ? mPathNodeq.value(path) : mPathNodes.value(path, nullptr);
    case Side::Target:
        return mPathNodes.value(path, nullptr);
    case Side::Query:
        return mPathNodeq.value(path, nullptr);
    default:
        return nullptr;
    }
}

// ---- edges ----------------------------------------------------------------------------------

Side DataOpenCVBase::edgeSideOf(Node *a, Node *b) {
    QMutexLocker dl(&mutex);
    return sideForEdgeIn(a, b) == Side::Target ? Side::Target : Side::Query;
}

void DataOpenCVBase::linkPair(Node *a, Node *b, Edge *edge) {
    QMutexLocker dl(&mutex);
    addEdge(a, b, edge, edgeSideOf(a, b));
}

Edge *DataOpenCVBase::edgeBetween(Node *a, Node *b) {
    QMutexLocker dl(&mutex);
    return edgeBetweenIn(a, b, edgeSideOf(a, b));
}

Edge *DataOpenCVBase::edgeBetweenLocked(Node *a, Node *b) {
    QMutexLocker lock(&ocvMutex);
    return edgeBetween(a, b);
}

bool DataOpenCVBase::removeEdgeBetween(Node *a, Node *b) {
    QMutexLocker lock(&ocvMutex);
    QMutexLocker dl(&mutex);
    return deleteEdgeUnlessRaisedIn(a, b, edgeSideOf(a, b));
}

void DataOpenCVBase::nodesOfEdgeLocked(Edge *edge, QList<Node *> &out, Side side) {
    out.clear();
    if (!isOneSide(side)) return;
    QMutexLocker lock(&ocvMutex);
    QMutexLocker dl(&mutex);
    endsOrUnlinkBrokenIn(side, edge, out);
}

QList<Edge *> DataOpenCVBase::edgesOfNodesLocked(const QList<Node *> &nodes, Side side) {
    if (!isOneSide(side)) return {};
    QMutexLocker lock(&ocvMutex);
    return Data::edgesOfNodes(nodes, side);
}

QList<Node *> DataOpenCVBase::adjacentNodes(Node *node, Side side) {
    if (!isOneSide(side)) return {};
    QMutexLocker lock(&ocvMutex);
    return Data::linkedNodes(node, side);
}

int DataOpenCVBase::edgeCount(Side side) {
    QMutexLocker lock(&ocvMutex);
    return Data::edgeCount(side);
}

void DataOpenCVBase::setEdgeText(Edge *edge, const QByteArray &text) {
    QMutexLocker dl(&mutex);
    if (edge->simVal == text) return;
    edge->simVal = text;
    if (sEs.contains(edge)) bsEsSorted = false;
    if (sEq.contains(edge)) bsEqSorted = false;
}

void DataOpenCVBase::sortEdges(Side side) {
    QMutexLocker dl(&mutex);
    if ((side == Side::Target || side == Side::Both) && !bsEsSorted) {
        sortEdgeList(sEs);
        bsEsSorted = true;
    }
    if ((side == Side::Query || side == Side::Both) && !bsEqSorted) {
        sortEdgeList(sEq);
        bsEqSorted = true;
    }
}

void DataOpenCVBase::sortEdges_lock(Side side) {
    QMutexLocker lock(&ocvMutex);
    sortEdges(side);
}

int DataOpenCVBase::countEdgesAtLeast(float sim, Side side) {
    if (!isOneSide(side)) return 0;
    QMutexLocker lock(&ocvMutex);
    sortEdges(side);
    QMutexLocker dl(&mutex);
    const QList<Edge *> &list = side == Side::Target ? sEs : sEq;
    const QByteArray t = simText(double(sim));
    // The list is sorted by text, greatest first: the count of leading texts not below t.
    const auto it = std::partition_point(list.cbegin(), list.cend(),
                                         [&](const Edge *e) { return qstrcmp(e->simVal, t) >= 0; });
    return int(it - list.cbegin());
}

void DataOpenCVBase::updateNode(Node *node, QList<Node *> *affected) {
    QMutexLocker lock(&ocvMutex);
    affected->clear();
    QString path;
    {
        QMutexLocker dl(&mutex);
        path = node->path;
    }
    treeRefile(node);
    for (Side side : {Side::Target, Side::Query}) {
        QList<Edge *> own;
        {
            QMutexLocker dl(&mutex);
            own = (side == Side::Target ? mNEs : mNEq).values(node);
        }
        for (Edge *e : std::as_const(own)) {
            Node *other = nullptr;
            {
                QMutexLocker dl(&mutex);
                const QList<Node *> ends = endNodesIn(side, e);
                if (ends.size() != 2) continue;
                other = ends[0] == node ? ends[1] : ends[0];
            }
            if (pairHolds(node, other)) continue;
            if (!affected->contains(other)) affected->append(other);
            QMutexLocker dl(&mutex);
            unlinkEdgeIn(e, side);
            freeEdge(e);
        }
    }
    QMutexLocker dl(&mutex);
    rekeyIn(node, path);
}

// ---- removal --------------------------------------------------------------------------------

void DataOpenCVBase::removeNode(Node *node) {
    QMutexLocker lock(&ocvMutex);
    removeNodeIn(node);
}

void DataOpenCVBase::removeNodeIn(Node *node) {
    treeRemove(node);
    QMutexLocker dl(&mutex);
    bEdit = true;
    for (Side side : {Side::Target, Side::Query}) {
        QList<Edge *> own = (side == Side::Target ? mNEs : mNEq).values(node);
        // An edge filed twice under the node is freed once.
        std::sort(own.begin(), own.end());
        own.erase(std::unique(own.begin(), own.end()), own.end());
        for (Edge *e : std::as_const(own)) {
            unlinkEdgeIn(e, side);
            freeEdge(e);
        }
    }
    for (QMap<QString, Node *> *map : {&mPathNodes, &mPathNodeq}) {
        for (auto it = map->begin(); it != map->end();) {
            if (it.value() == node)
                it = map->erase(it);
            else
                ++it;
        }
    }
    removeFromNodeList(node);
}

bool DataOpenCVBase::deleteNodeToDust(Node *node, QString &dustPath) {
    QMutexLocker lock(&ocvMutex);
    QString path;
    {
        QMutexLocker dl(&mutex);
        path = node->path;
    }
    if (QFileInfo::exists(path)) {
        QString target = dustPathOf(path);
        QDir().mkpath(parentOfPath(target));
        if (!moveToFreeName(path, target)) return false;
        dustPath = target;
    }
    removeNodeIn(node);
    return true;
}

bool DataOpenCVBase::addNodeIn(Node *node, Side side, const QString &path) {
    if (!isOneSide(side)) return false;
    QMutexLocker dl(&mutex);
    QMap<QString, Node *> &map = side == Side::Target ? mPathNodes : mPathNodeq;
    if (map.contains(path)) return false;
    bEdit = true;
    if (side == Side::Target)
        addNodeS(node);
    else
        addNodeQ(node);
    map.insert(path, node);
    return true;
}

void DataOpenCVBase::rekeyIn(Node *node, const QString &path) {
    for (QMap<QString, Node *> *map : {&mPathNodes, &mPathNodeq}) {
        QString old;
        bool held = false;
        for (auto it = map->cbegin(); it != map->cend(); ++it)
            if (it.value() == node) {
                old = it.key();
                held = true;
                break;
            }
        if (!held || old == path) continue;
        map->remove(old);
        map->insert(path, node);
    }
}

// ---- clearing -------------------------------------------------------------------------------

void DataOpenCVBase::clearAll() {
    QMutexLocker lock(&ocvMutex);
    if (clearEmptiesCache() && settingBool(B_CACHE_MEM)) clearCacheAll();
    treeReset();
    QMutexLocker dl(&mutex);
    freeContentsIn();
}

void DataOpenCVBase::freeContentsIn() {
    baFileKey.clear();
    bEdit = false;
    strDirBase.clear();
    QSet<Node *> nodes(sNs.cbegin(), sNs.cend());
    for (Node *n : std::as_const(sNq))
        nodes.insert(n);
    qDeleteAll(nodes);
    QSet<Edge *> edgeSet(sEs.cbegin(), sEs.cend());
    for (Edge *e : std::as_const(sEq))
        edgeSet.insert(e);
    for (Edge *e : std::as_const(edgeSet))
        freeEdge(e);
    sNs.clear();
    sNq.clear();
    sEs.clear();
    sEq.clear();
    mPathNodes.clear();
    mPathNodeq.clear();
    mNEs.clear();
    mNEq.clear();
    clearEdgeEnds();
    uniNID = 0;
    uniEID = 0;
    mCacheBlock.clear();
    lCacheBlock.clear();
    mBlockIds.clear();
    nCacheMem = 0;
    nEdgeMem = 0;
    bsEsSorted = false;
    bsEqSorted = false;
}

void DataOpenCVBase::clearAllWithFiles() {
    {
        QMutexLocker lock(&ocvMutex);
        clearCacheAll();
    }
    clearAll();
}

void DataOpenCVBase::clearQuery() {
    QMutexLocker lock(&ocvMutex);
    QList<Node *> leaving;
    {
        QMutexLocker dl(&mutex);
        for (Node *n : std::as_const(sNq))
            if (!sNs.contains(n)) leaving.append(n);
    }
    for (Node *n : std::as_const(leaving))
        treeRemove(n);
    QMutexLocker dl(&mutex);
    QSet<Edge *> edgeSet(sEq.cbegin(), sEq.cend());
    for (Edge *e : std::as_const(edgeSet)) {
        nEdgeMem -= e->memSize();
        edgeEnds.remove(e);
        freeEdge(e);
    }
    sEq.clear();
    sNq.clear();
    mPathNodeq.clear();
    mNEq.clear();
    bsEqSorted = false;
    // The graph owns its query nodes: once out of every list, map and the tree they are freed.
    qDeleteAll(leaving);
}

// ---- candidates -----------------------------------------------------------------------------

void DataOpenCVBase::candidatesIn(Node *node, QList<Node *> &out, int compType, bool trim) {
    out.clear();
    bool inS, inQ;
    {
        QMutexLocker dl(&mutex);
        inS = sNs.contains(node);
        inQ = sNq.contains(node);
    }
    if (compType == 2 && inS) {
        const QStringList paths = settingStringList(QUERY_PATH_LIST);
        QMutexLocker dl(&mutex);
        for (const QString &p : paths)
            if (Node *q = mPathNodeq.value(p, nullptr)) out.append(q);
    } else if (compType == 1 || inQ) {
        treeNeighbours(node, &out);
        const int n = settingInt(NE_MAX);
        if (trim && n > 0)
            while (out.size() > n)
                out.removeLast();
    } else {
        return;
    }
    QMutexLocker dl(&mutex);
    for (int i = int(out.size()) - 1; i >= 0; --i) {
        Node *c = out[i];
        bool drop = false;
        if (compType == 1)
            drop = sNq.contains(c);
        else if (inS)
            drop = !sNq.contains(c);
        else if (inQ)
            drop = sNq.contains(c);
        if (drop) out.removeAt(i);
    }
}

// ---- header and debug -----------------------------------------------------------------------

void DataOpenCVBase::writeHeader(QDataStream &out) {
    ImgFeatureOpenCV def;
    (featureMaker ? featureMaker.get() : &def)->write(out);
    out << settingDouble(VIEW_SIM_VAL_LIMIT_HIGH) << settingDouble(VIEW_SIM_VAL_LIMIT_LOW)
        << settingDouble(VIEW_SIM_VAL_LIMIT_EDGE);
}

void DataOpenCVBase::readHeader(QDataStream &in) {
    if (!featureMaker) featureMaker = std::make_unique<ImgFeatureOpenCV>();
    if (!featureMaker->read(in)) return;
    double high = 0, low = 0, edge = 0;
    in >> high >> low >> edge;
    // A damaged header changes no setting.
    if (in.status() != QDataStream::Ok) return;
    storeLimit(VIEW_SIM_VAL_LIMIT_HIGH, VIEW_SIM_VAL_LIMIT_HIGH_LIST, high);
    storeLimit(VIEW_SIM_VAL_LIMIT_LOW, VIEW_SIM_VAL_LIMIT_LOW_LIST, low);
    storeLimit(VIEW_SIM_VAL_LIMIT_EDGE, VIEW_SIM_VAL_LIMIT_EDGE_LIST, edge);
}

void DataOpenCVBase::readHeaderPrev(QDataStream &in) {
    if (!featureMaker) featureMaker = std::make_unique<ImgFeatureOpenCV>();
    if (!featureMaker->read(in)) return;
    double low = 0, edge = 0;
    in >> low >> edge;
    if (in.status() != QDataStream::Ok) return;
    storeLimit(VIEW_SIM_VAL_LIMIT_LOW, VIEW_SIM_VAL_LIMIT_LOW_LIST, low);
    storeLimit(VIEW_SIM_VAL_LIMIT_EDGE, VIEW_SIM_VAL_LIMIT_EDGE_LIST, edge);
}

void DataOpenCVBase::indexNode(Node *node) {
    if (!treeContains(node)) enterTree(node);
}

void DataOpenCVBase::enterNewNodeLocked(Node *node) {
    QMutexLocker lock(&ocvMutex);
    if (!treeContains(node)) enterTree(node);
}

void DataOpenCVBase::enterUnindexedNodesLocked() {
    QList<Node *> all;
    {
        QMutexLocker dl(&mutex);
        all = sNs + sNq;
    }
    for (Node *n : std::as_const(all))
        if (isOwnNode(n)) enterNewNodeLocked(n);
}

void DataOpenCVBase::indexLoadedNode(Node *node) {
    if (!treeContains(node)) enterTree(node);
    QMutexLocker dl(&mutex);
    mPathNodes.insert(node->path, node);
}

void DataOpenCVBase::indexNodes(const QMap<int, Node *> &nodes) {
    {
        QMutexLocker dl(&mutex);
        if (sNs.isEmpty()) return;
    }
    int k = 0;
    for (auto it = nodes.cbegin(); it != nodes.cend(); ++it, ++k) {
        if (k % 16 == 0 && bStop.load()) return;
        if (isOwnNode(it.value())) indexLoadedNode(it.value());
    }
}

void DataOpenCVBase::printDebug() {
    printDebugLines(debugName(), false);
}
