#include "DataBinBase.h"

#include "AppSettings.h"

#include <QMutexLocker>

#include <algorithm>

DataBinBase::DataBinBase() : iCatRangeS(10, 0), iCatRangeQ(10, 0) {}

DataBinBase::~DataBinBase() {
    // The graph owns what is still in it when it goes.
    nDefer = 0;
    clear();
    // Edges kept for a pipeline that never ended its deferral.
    qDeleteAll(lRetired);
}

void DataBinBase::deferFrees() {
    QMutexLocker lock(&binMutex);
    ++nDefer;
}

QList<Edge *> DataBinBase::endDeferFrees() {
    QMutexLocker lock(&binMutex);
    if (nDefer > 0) --nDefer;
    if (nDefer > 0) return {};
    QList<Edge *> out;
    out.swap(lRetired);
    return out;
}

void DataBinBase::freeEdge(Edge *edge) {
    if (!edge) return;
    if (nDefer > 0)
        lRetired.append(edge);
    else
        delete edge;
}

QList<Node *> DataBinBase::endNodesIn(const QMultiMap<Node *, Edge *> &map, Edge *edge) const {
    QList<Node *> ends;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it.value() != edge) continue;
        if (ends.isEmpty() || ends.last() != it.key()) ends.append(it.key());
    }
    return ends;
}

void DataBinBase::unlinkEdgeIn(Edge *edge, int side) {
    QMutexLocker dl(&mutex);
    QMultiMap<Node *, Edge *> &map = side == 2 ? mNEq : mNEs;
    QList<Edge *> &list = side == 2 ? sEq : sEs;
    for (Node *n : endNodesIn(map, edge))
        map.remove(n, edge);
    list.removeOne(edge);
    if (side == 2)
        bsEqSorted = false;
    else
        bsEsSorted = false;
    nEdgeMem -= edge->memSize();
}

void DataBinBase::removeNodeIn(Node *node) {
    QMutexLocker dl(&mutex);
    bEdit = true;
    for (auto it = mFN.begin(); it != mFN.end();) {
        if (it.value() == node)
            it = mFN.erase(it);
        else
            ++it;
    }
    // Take the edge list first: the map is changed while the edges go.
    for (int side = 1; side <= 2; ++side) {
        const QList<Edge *> edges = (side == 1 ? mNEs : mNEq).values(node);
        for (Edge *e : edges) {
            unlinkEdgeIn(e, side);
            freeEdge(e);
        }
    }
    for (QMap<QString, Node *> *map : {&mPathNodes, &mPathNodeq}) {
        if (map->value(node->path) == node) {
            map->remove(node->path);
            continue;
        }
        for (auto it = map->begin(); it != map->end(); ++it) {
            if (it.value() == node) {
                map->erase(it);
                break;
            }
        }
    }
    removeFromNodeList(node);
}

void DataBinBase::rekeyPathIn(Node *node, const QString &newPath) {
    QMutexLocker dl(&mutex);
    bool found = false;
    for (QMap<QString, Node *> *map : {&mPathNodes, &mPathNodeq}) {
        QString oldKey;
        bool has = false;
        if (map->value(node->path) == node) {
            oldKey = node->path;
            has = true;
        } else {
            for (auto it = map->cbegin(); it != map->cend(); ++it)
                if (it.value() == node) {
                    oldKey = it.key();
                    has = true;
                    break;
                }
        }
        if (!has) continue;
        found = true;
        if (oldKey != newPath) {
            map->remove(oldKey);
            map->insert(newPath, node);
        }
    }
    // A node without any path entry gets one on its own side only; it never joins the
    // other side's map.
    if (!found) {
        if (sNq.contains(node))
            mPathNodeq.insert(newPath, node);
        else if (sNs.contains(node))
            mPathNodes.insert(newPath, node);
    }
}

void DataBinBase::putPathsIn(Node *node, const QString &path) {
    rekeyPathIn(node, path);
}

void DataBinBase::trimAndFilter(Node *node, QList<Node *> &out, int compType) {
    out.removeAll(node);
    // Newest first by id (ids grow), so that the trim keeps the same partners on every run
    // whatever order the index was filled in.
    std::stable_sort(out.begin(), out.end(), [](Node *a, Node *b) {
        if (a->id != b->id) return a->id > b->id;
        return a->path < b->path;
    });
    const int n = settingInt(NE_MAX);
    if (n > 0)
        while (out.size() > n)
            out.removeLast();
    QMutexLocker dl(&mutex);
    if (compType == 1) {
        if (!sNq.isEmpty())
            for (int i = int(out.size()) - 1; i >= 0; --i)
                if (sNq.contains(out[i])) out.removeAt(i);
        return;
    }
    if (sNs.contains(node)) {
        for (int i = int(out.size()) - 1; i >= 0; --i)
            if (!sNq.contains(out[i])) out.removeAt(i);
    } else if (sNq.contains(node)) {
        for (int i = int(out.size()) - 1; i >= 0; --i)
            if (sNq.contains(out[i])) out.removeAt(i);
    }
}

Edge *DataBinBase::edgeBetween(Node *a, Node *b) {
    QMutexLocker lock(&binMutex);
    QMutexLocker dl(&mutex);
    // A node without any edge (the common case for a new node) needs no side look-up, which
    // walks the node list.
    if (!mNEs.contains(a) && !mNEq.contains(a)) return nullptr;
    const int side = sideForEdgeIn(a, b);
    if (side == 0) return nullptr;
    return edgeBetweenIn(a, b, side);
}

bool DataBinBase::removeEdgeBetween(Node *a, Node *b) {
    const int levelDef = settingInt(EDGE_LEVEL_DEF);
    QMutexLocker lock(&binMutex);
    QMutexLocker dl(&mutex);
    const int side = sideForEdgeIn(a, b);
    if (side == 0) return false;
    Edge *e = edgeBetweenIn(a, b, side);
    if (!e) return false;
    if (int(quint8(e->level)) > levelDef) return false;
    unlinkEdgeIn(e, side);
    freeEdge(e);
    return true;
}

void DataBinBase::nodesOfEdge(Edge *edge, QList<Node *> &out, int side) {
    out.clear();
    if (side != 1 && side != 2) return;
    QMutexLocker dl(&mutex);
    QMultiMap<Node *, Edge *> &map = side == 2 ? mNEq : mNEs;
    const QList<Node *> ends = endNodesIn(map, edge);
    if (ends.size() == 2) {
        out = ends;
        return;
    }
    // Broken edge: unlink it so that it is not met again (not deleted: a caller may hold it).
    for (Node *n : ends)
        map.remove(n, edge);
    (side == 2 ? sEq : sEs).removeAll(edge);
}

QList<Edge *> DataBinBase::edgesOfNodes(const QList<Node *> &nodes, int side) {
    if (side != 1 && side != 2) return {};
    QMutexLocker dl(&mutex);
    const QMultiMap<Node *, Edge *> &map = side == 2 ? mNEq : mNEs;
    QMap<Edge *, bool> set;
    for (Node *n : nodes)
        for (auto it = map.constFind(n); it != map.cend() && it.key() == n; ++it)
            set.insert(it.value(), true);
    return set.keys();
}

QList<Node *> DataBinBase::linkedNodes(Node *node, int side) {
    if (side != 1 && side != 2) return {};
    QMutexLocker dl(&mutex);
    const QMultiMap<Node *, Edge *> &map = side == 2 ? mNEq : mNEs;
    QMap<Node *, bool> set;
    for (auto it = map.constFind(node); it != map.cend() && it.key() == node; ++it)
        for (Node *n : endNodesIn(map, it.value()))
            if (n != node) set.insert(n, true);
    return set.keys();
}

QList<QByteArray> DataBinBase::md5Keys() {
    QMutexLocker lock(&binMutex);
    return mFN.uniqueKeys();
}

bool DataBinBase::holdsNode(Node *node) {
    if (!node) return false;
    QMutexLocker dl(&mutex);
    return mPathNodes.value(node->path) == node || mPathNodeq.value(node->path) == node;
}

void DataBinBase::computeStats(const QList<Edge *> &list, QList<int> &stats) const {
    const QList<QByteArray> prefixes = categoryPrefixes();
    const int n = int(list.size());
    stats = QList<int>(10, 0);
    int start = 0;
    for (int c = 0; c < prefixes.size() && c < 5; ++c) {
        const QByteArray &p = prefixes[c];
        auto match = [&](int i) { return list[i]->simVal.startsWith(p); };
        int end = start;
        if (start < n && match(start)) {
            int lo = start, hi = n - 1;
            while (hi - lo > 1) {
                const int mid = (lo + hi) / 2;
                if (match(mid))
                    lo = mid;
                else
                    hi = mid;
            }
            end = match(hi) ? hi + 1 : lo + 1;
        }
        stats[2 * c] = start;
        stats[2 * c + 1] = end;
        start = end;
    }
}

void DataBinBase::sortEdgesIn(int side) {
    QMutexLocker dl(&mutex);
    if (side == 1) {
        if (bsEsSorted) return;
        sortEdgeList(sEs);
        bsEsSorted = true;
        computeStats(sEs, iCatRangeS);
    } else if (side == 2) {
        if (bsEqSorted) return;
        sortEdgeList(sEq);
        bsEqSorted = true;
        computeStats(sEq, iCatRangeQ);
    } else if (side == 0) {
        if (bsEsSorted && bsEqSorted) return;
        if (!bsEsSorted) sortEdgeList(sEs);
        if (!bsEqSorted) sortEdgeList(sEq);
        bsEsSorted = bsEqSorted = true;
        computeStats(sEs, iCatRangeS);
        computeStats(sEq, iCatRangeQ);
    }
}

void DataBinBase::categoryRange(int category, int side, int *first, int *end) {
    QMutexLocker lock(&binMutex);
    sortEdgesIn(side);
    QMutexLocker dl(&mutex);
    if (first) *first = 0;
    if (side != 1 && side != 2) return;
    const QList<Edge *> &list = side == 1 ? sEs : sEq;
    const QList<int> &stats = side == 1 ? iCatRangeS : iCatRangeQ;
    int f = 0, e = int(list.size());
    const int c = category - firstCategory();
    if (c >= 0 && c < categoryPrefixes().size()) {
        f = stats[2 * c];
        e = stats[2 * c + 1];
    }
    if (first) *first = f;
    if (end) *end = e;
}

void DataBinBase::clear() {
    QMutexLocker lock(&binMutex);
    QMutexLocker dl(&mutex);
    baFileKey.clear();
    bEdit = false;
    strDirBase.clear();
    qDeleteAll(sNs);
    qDeleteAll(sNq);
    for (Edge *e : sEs)
        freeEdge(e);
    for (Edge *e : sEq)
        freeEdge(e);
    sNs.clear();
    sNq.clear();
    sEs.clear();
    sEq.clear();
    mPathNodes.clear();
    mPathNodeq.clear();
    mFN.clear();
    mNEs.clear();
    mNEq.clear();
    uniNID = 0;
    uniEID = 0;
    mCacheBlock.clear();
    lCacheBlock.clear();
    mBlockIds.clear();
    nCacheMem = 0;
    nEdgeMem = 0;
    iCatRangeS = QList<int>(10, 0);
    iCatRangeQ = QList<int>(10, 0);
    bsEsSorted = false;
    bsEqSorted = false;
}

void DataBinBase::clearAndCache() {
    {
        QMutexLocker lock(&binMutex);
        clearCacheAll();
    }
    clear();
}

void DataBinBase::clearQuery() {
    QMutexLocker lock(&binMutex);
    QMutexLocker dl(&mutex);
    const QList<Node *> queries = sNq;
    sNq.clear();
    for (Node *n : queries) {
        if (sNs.contains(n)) continue;
        for (auto it = mFN.begin(); it != mFN.end();) {
            if (it.value() == n)
                it = mFN.erase(it);
            else
                ++it;
        }
    }
    for (Edge *e : sEq) {
        nEdgeMem -= e->memSize();
        freeEdge(e);
    }
    sEq.clear();
    mPathNodeq.clear();
    mNEq.clear();
    bsEqSorted = false;
}
