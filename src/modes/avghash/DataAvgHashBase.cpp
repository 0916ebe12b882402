#include "DataAvgHashBase.h"

#include "AppSettings.h"
#include "GroupMatch.h"
#include "Logger.h"
#include "NodeAvgHashFile.h"

#include <QMutexLocker>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

DataAvgHashBase::DataAvgHashBase() : tree(10) {
    registerAvgHashNodeClasses();
    tree.setRepresentativeHashes([this](Node *n) { return repHashesOf(n); });
}

DataAvgHashBase::~DataAvgHashBase() {
    // The graph owns what is still in it when it goes, as the Bin graphs do; cache files stay.
    edgeFrees.stop();
    {
        QMutexLocker lock(&avgHashMutex);
        freeContents();
    }
}

void DataAvgHashBase::setImgFeature(ImgFeatureAvgHash *param) {
    if (param != featureParam.get()) featureParam.reset(param);
}

void DataAvgHashBase::setPairText(Edge *edge, const QByteArray &text) {
    QMutexLocker dl(&mutex);
    if (edge->simVal == text) return;
    edge->simVal = text;
    if (sEs.contains(edge)) bsEsSorted = false;
    if (sEq.contains(edge)) bsEqSorted = false;
}

QList<QList<Node *>> DataAvgHashBase::treeBucketNodes() {
    QList<QList<Node *>> out;
    for (KDTreeAvgHashNode *b : tree.buckets())
        out.append(KDTreeAvgHash::bucketPayloads(b));
    return out;
}

// ---- membership -----------------------------------------------------------------------------

void DataAvgHashBase::rebuildMembers() {
    members.clear();
    for (Node *n : std::as_const(sNs))
        members[n] |= 1;
    for (Node *n : std::as_const(sNq))
        members[n] |= 2;
    nMemberS = int(sNs.size());
    nMemberQ = int(sNq.size());
}

bool DataAvgHashBase::memberIn(Node *node, Side side) {
    if (nMemberS != sNs.size() || nMemberQ != sNq.size()) rebuildMembers();
    if (side == Side::Query && nMemberQ == 0) return false;
    const int m = members.value(node, 0);
    switch (side) {
    case Side::Both:
        return m != 0;
    case Side::Target:
        return (m & 1) != 0;
    case Side::Query:
        return (m & 2) != 0;
    default:
        return false;
    }
}

void DataAvgHashBase::trackAdded(Node *node, Side side) {
    if (nMemberS + (side == Side::Target) != sNs.size() || nMemberQ + (side == Side::Query) != sNq.size()) {
        rebuildMembers();
        return;
    }
    members[node] |= side == Side::Target ? 1 : 2;
    if (side == Side::Target) ++nMemberS;
    if (side == Side::Query) ++nMemberQ;
}

// After Data::removeFromNodeList, which takes the node from sNq when it is there, else from sNs.
void DataAvgHashBase::trackRemoved(Node *node) {
    auto it = members.find(node);
    if (it == members.end()) {
        rebuildMembers();
        return;
    }
    if (it.value() & 2) {
        it.value() &= ~2;
        --nMemberQ;
    } else if (it.value() & 1) {
        it.value() &= ~1;
        --nMemberS;
    }
    if (it.value() == 0) members.erase(it);
    if (nMemberS != sNs.size() || nMemberQ != sNq.size()) rebuildMembers();
}

bool DataAvgHashBase::hasNode_lock(Node *node, Side side) {
    QMutexLocker dl(&mutex);
    return memberIn(node, side);
}

Side DataAvgHashBase::sideForEdgeFast(Node *a, Node *b) {
    const bool sa = memberIn(a, Side::Target), sb = memberIn(b, Side::Target);
    if (sa && sb) return Side::Target;
    if (sa || sb) return Side::Query;
    return Side::Both;
}

// ---- edges ----------------------------------------------------------------------------------

void DataAvgHashBase::nodesOfEdge(Edge *edge, QList<Node *> &out, Side side) {
    QMutexLocker dl(&mutex);
    out = endNodesIn(side == Side::Target ? Side::Target : Side::Query, edge);
}

int DataAvgHashBase::edgeCount(Side side) {
    QMutexLocker lock(&avgHashMutex);
    return Data::edgeCount(side);
}

Edge *DataAvgHashBase::edgeBetween(Node *a, Node *b) {
    QMutexLocker dl(&mutex);
    const Side side = sideForEdgeFast(a, b);
    if (!isOneSide(side)) return nullptr;
    return edgeBetweenIn(a, b, side);
}

Edge *DataAvgHashBase::edgeBetween_lock(Node *a, Node *b) {
    QMutexLocker lock(&avgHashMutex);
    return edgeBetween(a, b);
}

bool DataAvgHashBase::deleteEdgeUnlessRaised_lock(Node *a, Node *b) {
    QMutexLocker lock(&avgHashMutex);
    // One critical section for look-up and removal: two callers never delete the same edge.
    QMutexLocker dl(&mutex);
    return deleteEdgeUnlessRaisedIn(a, b, sideForEdgeFast(a, b));
}

void DataAvgHashBase::nodesOfEdge_lock(Edge *edge, QList<Node *> &out, Side side) {
    out.clear();
    if (!isOneSide(side)) return;
    QMutexLocker lock(&avgHashMutex);
    QList<Node *> ends;
    {
        QMutexLocker dl(&mutex);
        if (!endsOrUnlinkBrokenIn(side, edge, ends)) return;
    }
    out = ends;
    if (side != Side::Target || !edgeEndsCheckPaths()) return;
    bool removed = false;
    for (Node *n : ends) {
        if (hasPath(n->path, Side::Target)) continue;
        removeNodeIn(n);
        removed = true;
    }
    if (removed) out.clear();
}

QList<Edge *> DataAvgHashBase::edgesOfNodes_lock(const QList<Node *> &nodes, Side side) {
    if (!isOneSide(side)) return {};
    QMutexLocker lock(&avgHashMutex);
    return edgesOfNodes(nodes, side);
}

QList<Node *> DataAvgHashBase::linkedNodes_lock(Node *node, Side side) {
    if (!isOneSide(side)) return {};
    QMutexLocker lock(&avgHashMutex);
    return linkedNodes(node, side);
}

void DataAvgHashBase::readViewFilters(ViewFilters &f) {
    // A search asks for every candidate; the four settings are read again at most every 20 ms.
    const qint64 now = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    QMutexLocker fl(&filterMutex);
    if (filterReadMs < 0 || now - filterReadMs >= 20) {
        filters.nodeKind = settingInt(VIEW_NODE_FILTER_LEVEL_ENUM);
        filters.edgeKind = settingInt(VIEW_EDGE_FILTER_LEVEL_ENUM);
        filters.low = float(settingDouble(VIEW_SIM_VAL_LIMIT_LOW));
        filters.high = float(settingDouble(VIEW_SIM_VAL_LIMIT_HIGH));
        filterReadMs = now;
    }
    f = filters;
}

bool DataAvgHashBase::isFilteredOut(Node *a, Node *b) {
    ViewFilters f;
    readViewFilters(f);
    // With a level filter on, the base rules apply as they are.
    if ((f.nodeKind >= 2 && f.nodeKind <= 7) || (f.edgeKind >= 2 && f.edgeKind <= 5))
        return Data::isFilteredOut(a, b);
    const float low = f.low, high = f.high;
    // The same rules without level filters, with the side look-ups from the indexes.
    QMutexLocker dl(&mutex);
    if (memberIn(a, Side::Query) && memberIn(b, Side::Query)) return true;
    const Side side = sideForEdgeFast(a, b);
    if (!isOneSide(side)) return false;
    const QMultiMap<Node *, Edge *> &map = side == Side::Target ? mNEs : mNEq;
    Edge *e = nullptr;
    for (auto it = map.constFind(a); it != map.cend() && it.key() == a && !e; ++it)
        if (map.contains(b, it.value())) e = it.value();
    if (!e) return false;
    const float x = e->simNumber();
    return x < low || x > high;
}

// ---- sorting --------------------------------------------------------------------------------

void DataAvgHashBase::sortEdgesIn(Side side) {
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

void DataAvgHashBase::sortEdges_lock(Side side) {
    QMutexLocker lock(&avgHashMutex);
    sortEdgesIn(side);
}

void DataAvgHashBase::sortEdges(Side side) {
    sortEdgesIn(side);
}

void DataAvgHashBase::copyNode(Node *src, Node *dst) {
    Data::copyNode(src, dst);
}

// ---- path maps ------------------------------------------------------------------------------

void DataAvgHashBase::rebuildPathIndex(Side side) {
    QHash<Node *, QString> &idx = side == Side::Query ? pathKeyQ : pathKeyS;
    const QMap<QString, Node *> &map = side == Side::Query ? mPathNodeq : mPathNodes;
    idx.clear();
    // The first key in map order wins, as a scan from the front would find it.
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        if (!idx.contains(it.value())) idx.insert(it.value(), it.key());
}

QString DataAvgHashBase::pathKeyOf(Side side, Node *node) {
    QHash<Node *, QString> &idx = side == Side::Query ? pathKeyQ : pathKeyS;
    const QMap<QString, Node *> &map = side == Side::Query ? mPathNodeq : mPathNodes;
    auto it = idx.constFind(node);
    if (it != idx.cend() && map.value(it.value()) == node) {
        // Still valid; another key earlier in map order would be a duplicate entry, which only
        // outside changes make: the size check below catches those.
        if (idx.size() == map.size()) return it.value();
    }
    if (idx.size() != map.size() || it != idx.cend()) rebuildPathIndex(side);
    return idx.value(node);
}

void DataAvgHashBase::setPathKey(Side side, const QString &oldKey, const QString &newKey, Node *node) {
    QMap<QString, Node *> &map = side == Side::Query ? mPathNodeq : mPathNodes;
    QHash<Node *, QString> &idx = side == Side::Query ? pathKeyQ : pathKeyS;
    if (!oldKey.isEmpty()) map.remove(oldKey);
    if (!newKey.isEmpty()) {
        Node *prev = map.value(newKey, nullptr);
        map.insert(newKey, node);
        if (prev && prev != node) idx.remove(prev);
    }
    idx.remove(node);
    if (!newKey.isEmpty()) idx.insert(node, newKey);
    if (idx.size() != map.size()) rebuildPathIndex(side);
}

bool DataAvgHashBase::addNodeIn(Node *node, Side side, const QString &path) {
    QMutexLocker dl(&mutex);
    if (side == Side::Target && mPathNodes.contains(path)) return false;
    if (side == Side::Query && mPathNodeq.contains(path)) return false;
    bEdit = true;
    if (side == Side::Target) {
        addNodeS(node);
        trackAdded(node, Side::Target);
    } else if (side == Side::Query) {
        addNodeQ(node);
        trackAdded(node, Side::Query);
    }
    return true;
}

void DataAvgHashBase::indexLoadedNode(Node *node) {
    enterTree(node);
    QMutexLocker dl(&mutex);
    const QString old = pathKeyOf(Side::Target, node);
    setPathKey(Side::Target, old == node->path ? QString() : old, node->path, node);
}

Node *DataAvgHashBase::nodeOfPathIn(const QString &path, Side side) {
    QMutexLocker lock(&avgHashMutex);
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

void DataAvgHashBase::indexNode(Node *node) {
    if (!tree.hasPayload(node)) enterTree(node);
}

void DataAvgHashBase::enterNewNode_lock(Node *node) {
    QMutexLocker lock(&avgHashMutex);
    if (!tree.hasPayload(node)) enterTree(node);
}

void DataAvgHashBase::enterUnindexedNodes_lock() {
    QList<Node *> all;
    {
        QMutexLocker dl(&mutex);
        all = sNs + sNq;
    }
    for (Node *n : std::as_const(all))
        if (isOwnNode(n) && !tree.hasPayload(n)) enterNewNode_lock(n);
}

void DataAvgHashBase::indexNodes(const QMap<int, Node *> &nodes) {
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

void DataAvgHashBase::relinkIn(Node *node, const std::function<bool(Node *, Node *)> &fellOff,
                               QList<Node *> &affected) {
    affected.clear();
    QString path;
    {
        QMutexLocker dl(&mutex);
        path = node->path;
    }
    // Both sides would give the same tree step; it is done once.
    if (!tree.hasPayload(node))
        enterTree(node);
    else
        tree.update(node);
    for (Side side : {Side::Target, Side::Query}) {
        QList<Edge *> own;
        {
            QMutexLocker dl(&mutex);
            own = (side == Side::Target ? mNEs : mNEq).values(node);
        }
        for (Edge *e : std::as_const(own)) {
            Node *partner = nullptr;
            {
                QMutexLocker dl(&mutex);
                const QList<Node *> ends = endNodesIn(side, e);
                if (ends.size() != 2) continue;
                partner = ends[0] == node ? ends[1] : ends[0];
            }
            if (!fellOff(node, partner)) continue;
            if (!affected.contains(partner)) affected.append(partner);
            QMutexLocker dl(&mutex);
            unlinkEdgeIn(e, side);
            freeEdge(e);
        }
        QMutexLocker dl(&mutex);
        const QString p = pathKeyOf(side, node);
        if (p != path) setPathKey(side, p, path, node);
    }
}

void DataAvgHashBase::rescoreEdgesIn(Node *node) {
    for (Side side : {Side::Target, Side::Query}) {
        QList<Edge *> own;
        {
            QMutexLocker dl(&mutex);
            own = (side == Side::Target ? mNEs : mNEq).values(node);
        }
        for (Edge *e : std::as_const(own)) {
            QList<Node *> ends;
            {
                QMutexLocker dl(&mutex);
                ends = endNodesIn(side, e);
            }
            if (ends.size() != 2) continue;
            const QByteArray t = simValue(ends[0], ends[1], nullptr);
            QMutexLocker dl(&mutex);
            e->simVal = t;
        }
    }
}

// ---- removal and clearing -------------------------------------------------------------------

void DataAvgHashBase::removeNode(Node *node) {
    QMutexLocker lock(&avgHashMutex);
    removeNodeIn(node);
}

void DataAvgHashBase::removeNodeIn(Node *node) {
    {
        QMutexLocker dl(&mutex);
        bEdit = true;
    }
    tree.removePayload(node);
    QMutexLocker dl(&mutex);
    for (Side side : {Side::Target, Side::Query}) {
        QList<Edge *> own = (side == Side::Target ? mNEs : mNEq).values(node);
        // A self-link is filed twice under its node: each edge is unlinked and freed once.
        std::sort(own.begin(), own.end());
        own.erase(std::unique(own.begin(), own.end()), own.end());
        for (Edge *e : own) {
            unlinkEdgeIn(e, side);
            freeEdge(e);
        }
    }
    for (Side side : {Side::Target, Side::Query}) {
        const QString key = pathKeyOf(side, node);
        if (!key.isEmpty()) setPathKey(side, key, QString(), node);
    }
    removeFromNodeList(node);
    trackRemoved(node);
}

void DataAvgHashBase::clear() {
    QMutexLocker lock(&avgHashMutex);
    if (clearEmptiesCache() && settingBool(B_CACHE_MEM)) clearCacheAll();
    freeContents();
}

void DataAvgHashBase::freeContents() {
    tree.reset();
    QMutexLocker dl(&mutex);
    baFileKey.clear();
    bEdit = false;
    strDirBase.clear();
    QList<Node *> nodes = sNs;
    for (Node *n : std::as_const(sNq))
        if (!members.contains(n) || !(members.value(n) & 1)) nodes.append(n);
    std::sort(nodes.begin(), nodes.end());
    nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
    qDeleteAll(nodes);
    for (Edge *e : std::as_const(sEs))
        freeEdge(e);
    for (Edge *e : std::as_const(sEq))
        freeEdge(e);
    sNs.clear();
    sNq.clear();
    sEs.clear();
    sEq.clear();
    mPathNodes.clear();
    mPathNodeq.clear();
    mNEs.clear();
    mNEq.clear();
    uniNID = 0;
    uniEID = 0;
    mCacheBlock.clear();
    lCacheBlock.clear();
    mBlockIds.clear();
    nCacheMem = 0;
    nEdgeMem = 0;
    bsEsSorted = false;
    bsEqSorted = false;
    members.clear();
    nMemberS = nMemberQ = 0;
    clearEdgeEnds();
    pathKeyS.clear();
    pathKeyQ.clear();
}

void DataAvgHashBase::clearWithCache() {
    {
        QMutexLocker lock(&avgHashMutex);
        clearCacheAll();
    }
    clear();
}

void DataAvgHashBase::clearQuery() {
    QList<Node *> leaving;
    {
        QMutexLocker dl(&mutex);
        for (Node *n : std::as_const(sNq))
            if (!memberIn(n, Side::Target)) leaving.append(n);
    }
    // Tree first, without the Data mutex: the tree's search takes the Data mutex inside.
    for (Node *n : std::as_const(leaving))
        tree.removePayload(n);
    QMutexLocker dl(&mutex);
    sNq.clear();
    for (Edge *e : std::as_const(sEq)) {
        nEdgeMem -= e->memSize();
        edgeEnds.remove(e);
        freeEdge(e);
    }
    sEq.clear();
    mPathNodeq.clear();
    pathKeyQ.clear();
    mNEq.clear();
    bsEqSorted = false;
    rebuildMembers();
    // The graph owns its query nodes: once out of every list, map and the tree they are freed.
    qDeleteAll(leaving);
}

// ---- candidates -----------------------------------------------------------------------------

void DataAvgHashBase::candidatesIn(Node *node, QList<Node *> &out, int compType, bool trim) {
    out.clear();
    bool inS, inQ;
    {
        QMutexLocker dl(&mutex);
        inS = memberIn(node, Side::Target);
        inQ = memberIn(node, Side::Query);
    }
    if (compType == 2 && inS) {
        const QStringList paths = settingStringList(QUERY_PATH_LIST);
        QMutexLocker dl(&mutex);
        for (const QString &p : paths)
            if (Node *q = mPathNodeq.value(p, nullptr)) out.append(q);
    } else if (compType == 1 || inQ) {
        QList<Node *> found;
        tree.findNeighbours(node, &found, this);
        out = found;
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
            drop = memberIn(c, Side::Query);
        else if (inS)
            drop = !memberIn(c, Side::Query);
        else if (inQ)
            drop = memberIn(c, Side::Query);
        if (drop) out.removeAt(i);
    }
}

// ---- header and debug -----------------------------------------------------------------------

QByteArray DataAvgHashBase::simText(float s) {
    return formatSimVal(double(s)).toLatin1();
}

void DataAvgHashBase::writeHeader(QDataStream &out) {
    ImgFeatureAvgHash def;
    out << (featureParam ? *featureParam : def);
    out << settingDouble(VIEW_SIM_VAL_LIMIT_HIGH) << settingDouble(VIEW_SIM_VAL_LIMIT_LOW)
        << settingDouble(VIEW_SIM_VAL_LIMIT_EDGE);
}

bool DataAvgHashBase::takeHeaderBits(qint32 nbit, QDataStream &in) {
    if (!ImgFeatureAvgHash::isValidBits(nbit)) {
        // A hash side outside 1..64 cannot come from this program: the header is refused and
        // nothing of it is taken over.
        strHeaderError =
            QStringLiteral("AvgHash data file header rejected: nbit %1 is outside 1 to 64").arg(nbit);
        Logger::error(strHeaderError);
        in.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    if (!featureParam) featureParam = std::make_unique<ImgFeatureAvgHash>();
    featureParam->nbit = nbit;
    return true;
}

void DataAvgHashBase::readHeader(QDataStream &in) {
    strHeaderError.clear();
    qint32 nbit = 0;
    in >> nbit;
    double high = 0, low = 0, edge = 0;
    in >> high >> low >> edge;
    if (in.status() != QDataStream::Ok) return;
    if (!takeHeaderBits(nbit, in)) return;
    storeLimit(VIEW_SIM_VAL_LIMIT_HIGH, VIEW_SIM_VAL_LIMIT_HIGH_LIST, high);
    storeLimit(VIEW_SIM_VAL_LIMIT_LOW, VIEW_SIM_VAL_LIMIT_LOW_LIST, low);
    storeLimit(VIEW_SIM_VAL_LIMIT_EDGE, VIEW_SIM_VAL_LIMIT_EDGE_LIST, edge);
}

void DataAvgHashBase::printDebug() {
    printDebugLines(debugName(), false);
}

// ---- matching -------------------------------------------------------------------------------

void matchHashLists(const QList<FeatureAvgHash> &a, const QList<FeatureAvgHash> &b, float valid, int *count,
                    float *sum) {
    greedyMatch(
        int(a.size()), int(b.size()), [&](int i, int j) { return a[i].hammingSimilarity(b[j]); }, valid, count,
        sum);
}
