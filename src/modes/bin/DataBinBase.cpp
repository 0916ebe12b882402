/*
 * Keeps the state that the Bin graphs share: nodes indexed by digest in mFN and by path in one map
 * per side, and edges whose simVal is the key returned by compare. Adding, renaming and removing a
 * node change these structures together, so that look-ups by digest, path and edge agree. Sorting
 * the edges by key brings equal prefixes next to each other, which computeStats relies on to store
 * one range per category for categoryRange. Subclasses supply the category prefixes and the
 * digests of a node.
 */
#include "DataBinBase.h"

#include "AppSettings.h"
#include "AuxDust.h"
#include "AuxFile.h"
#include "NodeBinFile.h"

#include <QMutexLocker>

#include <algorithm>
#include <iostream>

// Ten numbers hold a start and an end for up to five categories; all zeros means that every range
// is empty.
DataBinBase::DataBinBase() : iCatRangeS(10, 0), iCatRangeQ(10, 0) {
    registerBinNodeClasses();
}

DataBinBase::~DataBinBase() {
    // The graph owns what is still in it when it goes.
    edgeFrees.stop();
    clear();
}

void DataBinBase::swapContentsIn(Data &other) {
    // The cast is unchecked, so other must be a DataBinBase as well.
    auto &o = static_cast<DataBinBase &>(other);
    QMutexLocker a(&binMutex);
    QMutexLocker b(&o.binMutex);
    Data::swapContentsIn(o);
    QMutexLocker dl(&mutex);
    QMutexLocker ol(&o.mutex);
    std::swap(mFN, o.mFN);
    std::swap(iCatRangeS, o.iCatRangeS);
    std::swap(iCatRangeQ, o.iCatRangeQ);
}

// The caller holds binMutex, because the digest index changes here; the Data mutex is taken
// inside.
void DataBinBase::removeNodeIn(Node *node) {
    QMutexLocker dl(&mutex);
    bEdit = true;
    // The index is walked by value because a group can sit under many digests, and no entry may
    // keep pointing to the removed node.
    for (auto it = mFN.begin(); it != mFN.end();) {
        if (it.value() == node)
            it = mFN.erase(it);
        else
            ++it;
    }
    dropEdgesOfNodeIn(node);
    for (QMap<QString, Node *> *map : {&mPathNodes, &mPathNodeq}) {
        if (map->value(node->path) == node) {
            map->remove(node->path);
            continue;
        }
        // The entry can still be filed under a path other than the node's current one, so a failed
        // direct look-up falls back to a search by value.
        for (auto it = map->begin(); it != map->end(); ++it) {
            if (it.value() == node) {
                map->erase(it);
                break;
            }
        }
    }
    removeFromNodeList(node);
}

// Moves the node's entry to newPath in each side's map that holds it. The old key is searched for
// by value when the node's path no longer leads to it, as happens in renameNodeWith, where
// updateNode has already stored the new path.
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

// Cuts the candidates to the NE_MAX newest and then removes those on the wrong side, so the result
// can be shorter than the limit. With a limit of 3, ids 2, 9, 5 and 7 become 9, 7, 5; if 7 is a
// query node, compType 1 leaves 9 and 5.
void DataBinBase::trimAndFilter(Node *node, QList<Node *> &out, int compType) {
    out.removeAll(node);
    // A worker's updateNode rewrites a node's id and path under the Data mutex: the sort reads
    // them under it too (binMutex, held by the caller, comes first in the lock order).
    QMutexLocker dl(&mutex);
    // Newest first by id (ids grow), so that the trim keeps the same partners on every run
    // whatever order the index was filled in.
    std::stable_sort(out.begin(), out.end(), [](Node *a, Node *b) {
        if (a->id != b->id) return a->id > b->id;
        return a->path < b->path;
    });
    const int n = settingInt(NE_MAX);
    // A limit of 0 or less keeps all candidates.
    if (n > 0)
        while (out.size() > n)
            out.removeLast();
    // A target run compares targets among themselves, so query nodes are taken out. The loops here
    // run backwards so that removeAt does not shift an index still to be visited.
    if (compType == 1) {
        if (!sNq.isEmpty())
            for (int i = int(out.size()) - 1; i >= 0; --i)
                if (sNq.contains(out[i])) out.removeAt(i);
        return;
    }
    // In other runs a pair must join the two sides: a target node keeps query nodes, and a query
    // node keeps those that are not. A node in both lists is treated as a target.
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
    const Side side = sideForEdgeIn(a, b);
    // An edge look-up needs one definite side, so a pair that yields Both has no edge to return.
    if (side == Side::Both) return nullptr;
    return edgeBetweenIn(a, b, side);
}

bool DataBinBase::removeEdgeBetween(Node *a, Node *b) {
    QMutexLocker lock(&binMutex);
    QMutexLocker dl(&mutex);
    return deleteEdgeUnlessRaisedIn(a, b, sideForEdgeIn(a, b));
}

void DataBinBase::nodesOfEdge(Edge *edge, QList<Node *> &out, Side side) {
    QMutexLocker dl(&mutex);
    endsOrUnlinkBrokenIn(side, edge, out);
}

QList<QByteArray> DataBinBase::md5Keys() {
    QMutexLocker lock(&binMutex);
    return mFN.uniqueKeys();
}

bool DataBinBase::holdsNode(Node *node) {
    if (!node) return false;
    QMutexLocker dl(&mutex);
    return holdsNodeIn(node);
}

bool DataBinBase::holdsNodeIn(Node *node) const {
    // A path missing from a map yields null, which never equals the node; a different node filed
    // under the same path does not count either.
    return mPathNodes.value(node->path) == node || mPathNodeq.value(node->path) == node;
}

// Finds each category's range by binary search. The list must be sorted so that edges sharing a
// prefix are adjacent and follow the order of the prefixes. For five edges with prefixes A, A, A,
// B, B, category A starts at 0, the search narrows to lo 2 and hi 3, and the range is 0 to 3; B
// then starts at 3 and ends at 5.
void DataBinBase::computeStats(const QList<Edge *> &list, QList<int> &stats) const {
    const QList<QByteArray> prefixes = categoryPrefixes();
    const int n = int(list.size());
    stats = QList<int>(10, 0);
    int start = 0;
    for (int c = 0; c < prefixes.size() && c < 5; ++c) {
        const QByteArray &p = prefixes[c];
        auto match = [&](int i) { return list[i]->simVal.startsWith(p); };
        int end = start;
        // If the first remaining edge lacks the prefix, the category is empty and its start equals
        // its end.
        if (start < n && match(start)) {
            int lo = start, hi = n - 1;
            // Throughout the loop lo matches, while hi is either the last edge or one that does
            // not match.
            while (hi - lo > 1) {
                const int mid = (lo + hi) / 2;
                if (match(mid))
                    lo = mid;
                else
                    hi = mid;
            }
            // The last edge may never have been tested, so hi is checked once more before the end
            // is set just past the final match.
            end = match(hi) ? hi + 1 : lo + 1;
        }
        stats[2 * c] = start;
        stats[2 * c + 1] = end;
        start = end;
    }
}

// The caller holds binMutex, which guards the ranges. A side already flagged as sorted is not
// sorted again, and the ranges are recomputed along with a sort because their positions refer to
// the sorted list.
void DataBinBase::sortEdgesIn(Side side) {
    QMutexLocker dl(&mutex);
    if (side == Side::Target) {
        if (bsEsSorted) return;
        sortEdgesOfSideIn(Side::Target);
        bsEsSorted = true;
        computeStats(sEs, iCatRangeS);
    } else if (side == Side::Query) {
        if (bsEqSorted) return;
        sortEdgesOfSideIn(Side::Query);
        bsEqSorted = true;
        computeStats(sEq, iCatRangeQ);
    } else if (side == Side::Both) {
        // When just one side is unsorted, that side alone is sorted, though the ranges of both are
        // computed again.
        if (bsEsSorted && bsEqSorted) return;
        if (!bsEsSorted) sortEdgesOfSideIn(Side::Target);
        if (!bsEqSorted) sortEdgesOfSideIn(Side::Query);
        bsEsSorted = bsEqSorted = true;
        computeStats(sEs, iCatRangeS);
        computeStats(sEq, iCatRangeQ);
    }
}

void DataBinBase::categoryRange(int category, Side side, int *first, int *end) {
    QMutexLocker lock(&binMutex);
    // Sorting comes first because it brings the ranges up to date, and it takes the Data mutex
    // itself.
    sortEdgesIn(side);
    QMutexLocker dl(&mutex);
    if (first) *first = 0;
    // For a side that is not exactly one list, first is set to 0 and end keeps the caller's value.
    if (!isOneSide(side)) return;
    const QList<Edge *> &list = side == Side::Target ? sEs : sEq;
    const QList<int> &stats = side == Side::Target ? iCatRangeS : iCatRangeQ;
    int f = 0, e = int(list.size());
    // A category outside the view's own gives the whole list. With firstCategory 1, category 3
    // becomes c = 2 and reads stats[4] and stats[5], the start and the position just past the end.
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
    // The digest index is emptied in the same critical section as the graph, so nobody holding
    // binMutex can find a node through it that is already gone.
    freeGraphIn();
    mFN.clear();
    iCatRangeS = QList<int>(10, 0);
    iCatRangeQ = QList<int>(10, 0);
}

void DataBinBase::clearAndCache() {
    {
        // This lock ends with the block because clear() locks binMutex itself, and a QMutex locked
        // twice by one thread deadlocks.
        QMutexLocker lock(&binMutex);
        clearCacheAll();
    }
    clear();
}

void DataBinBase::clearQuery() {
    QMutexLocker lock(&binMutex);
    QMutexLocker dl(&mutex);
    // The copy is needed because sNq is emptied before its nodes are examined.
    const QList<Node *> queries = sNq;
    sNq.clear();
    QList<Node *> leaving;
    for (Node *n : queries) {
        // A node that is also a target stays alive and keeps its digest entries; it merely loses
        // its query side.
        if (sNs.contains(n)) continue;
        leaving.append(n);
        for (auto it = mFN.begin(); it != mFN.end();) {
            if (it.value() == n)
                it = mFN.erase(it);
            else
                ++it;
        }
    }
    dropQuerySideIn();
    // The graph owns its query nodes: once out of every list and map they are freed.
    qDeleteAll(leaving);
}

QString DataBinBase::lastPart(const QString &path) {
    // "dir/a.bin" gives "a.bin", while "dir/" gives an empty string.
    return path.section(QLatin1Char('/'), -1);
}

void DataBinBase::removeNode(Node *node) {
    if (!node) return;
    QMutexLocker lock(&binMutex);
    removeNodeIn(node);
}

// An empty key means that the nodes do not match; force creates the edge anyway, with that empty
// key. The new edge goes to the target side and belongs to the graph.
Edge *DataBinBase::newEdge(Node *a, Node *b, bool force) {
    const QByteArray key = compare_lock(a, b);
    if (key.isEmpty() && !force) return nullptr;
    Edge *e = new Edge(newEID(), key, qint8(settingInt(EDGE_LEVEL_DEF)));
    addEdge(a, b, e, Side::Target);
    return e;
}

bool DataBinBase::isSimilar(Node *a, Node *b, QByteArray *key) {
    const QByteArray k = compare_lock(a, b);
    if (key) *key = k;
    return !k.isEmpty();
}

QByteArray DataBinBase::compare_lock(Node *a, Node *b) {
    QMutexLocker lock(&binMutex);
    return compare(a, b);
}

QList<Node *> DataBinBase::featureKeys(const QByteArray &key) {
    QMutexLocker lock(&binMutex);
    // If the values are A, B, A, the first A is skipped because its last index is 2, and the
    // result is B, A.
    const QList<Node *> all = mFN.values(key);
    QList<Node *> out;
    // Each node once, kept at its last occurrence.
    for (int i = 0; i < all.size(); ++i)
        if (all.lastIndexOf(all[i]) == i) out.append(all[i]);
    return out;
}

void DataBinBase::sortEdges_lock(Side side) {
    QMutexLocker lock(&binMutex);
    sortEdgesIn(side);
}

// Unlike sortEdges_lock, this takes no binMutex, so the caller must already hold it.
void DataBinBase::sortEdges(Side side) {
    sortEdgesIn(side);
}

// Files every loaded node under its digests and, by path, on the target side. A stop request is
// checked every 16 nodes and leaves the rest unindexed.
void DataBinBase::indexNodes(const QMap<int, Node *> &nodes) {
    int k = 0;
    QMutexLocker dl(&mutex);
    for (auto it = nodes.cbegin(); it != nodes.cend(); ++it, ++k) {
        if (k % 16 == 0 && bStop.load()) return;
        QString path;
        for (const QByteArray &d : digestsOf(it.value(), &path))
            mFN.insert(d, it.value());
        mPathNodes.insert(path, it.value());
    }
}

void DataBinBase::copyNode(Node *src, Node *dst) {
    Data::copyNode(src, dst);
}

Node *DataBinBase::nodeOfPathIn(const QString &path, Side side) {
    QMutexLocker lock(&binMutex);
    QMutexLocker dl(&mutex);
    return pathNodeIn(path, side, Side::Query);
}

bool DataBinBase::addNodeIn(Node *node, Side side, const QList<QByteArray> &digests) {
    if (!node) return false;
    // The path is cleaned outside the locks (it costs more than the rest); the node may be one
    // that was in the graph before, so its fields are read and written under the lock.
    QString raw;
    {
        QMutexLocker dl(&mutex);
        raw = node->path;
    }
    const QString clean = absCleanPath(raw);
    QMutexLocker lock(&binMutex);
    QMutexLocker dl(&mutex);
    // The path may have changed while no lock was held. The result cleaned in advance is used only
    // if it still belongs to the current path; otherwise the path is cleaned again here.
    node->path = node->path == raw ? clean : absCleanPath(node->path);
    return addCleanNodeIn(node, side, digests);
}

void DataBinBase::addNewNodesIn(const QList<Node *> &nodes, Side side, const QList<QByteArray> &digests,
                                QList<bool> &added) {
    added.clear();
    // Nobody else sees these nodes yet: their paths are cleaned without a lock.
    for (Node *n : nodes)
        n->path = absCleanPath(n->path);
    QMutexLocker lock(&binMutex);
    QMutexLocker dl(&mutex);
    // digests must hold an entry for each node, as both lists are read with the same index; added
    // ends up with one answer per node.
    for (int i = 0; i < nodes.size(); ++i)
        added.append(addCleanNodeIn(nodes[i], side, {digests[i]}));
}

bool DataBinBase::addCleanNodeIn(Node *node, Side side, const QList<QByteArray> &digests) {
    // A path may occur once per side, so the same path can be both a target and a query. The test
    // precedes every change, so a refused node enters no list, map or index.
    if ((side == Side::Target && mPathNodes.contains(node->path)) ||
        (side == Side::Query && mPathNodeq.contains(node->path)))
        return false;
    bEdit = true;
    if (side == Side::Target)
        addNodeS(node);
    else if (side == Side::Query)
        addNodeQ(node);
    // One node may be entered under several digests, which is how a group is found through any of
    // its members.
    for (const QByteArray &d : digests)
        mFN.insert(d, node);
    if (side == Side::Target)
        mPathNodes.insert(node->path, node);
    else if (side == Side::Query)
        mPathNodeq.insert(node->path, node);
    return true;
}

void DataBinBase::rekeyEdgesIn(Node *node) {
    QMutexLocker dl(&mutex);
    // compare may unlink and delete an edge of the pair (a group without digests); such an edge
    // has no end nodes left and is only compared as a pointer.
    forEachEdgeOfNodeIn(node, [this](Side side, Edge *e, Node *a, Node *b) {
        const QByteArray key = compare(a, b);
        // Only an edge still listed may be written to, since compare can have deleted it.
        if (edgeListedIn(side, e)) e->simVal = key;
    });
}

void DataBinBase::forEachEdgeOfNodeIn(Node *node, const std::function<void(Side, Edge *, Node *, Node *)> &visit) {
    for (Side side : {Side::Target, Side::Query}) {
        const NodeEdgeMap &map = side == Side::Target ? mNEs : mNEq;
        const QList<Edge *> edges = map.values(node);
        for (Edge *e : edges) {
            // An edge freed by an earlier visit or compare is only compared as a pointer.
            if (!map.contains(node, e)) continue;
            const QList<Node *> ends = endNodesIn(side, e);
            // An edge without exactly two end nodes is not visited, so visit can rely on both
            // nodes.
            if (ends.size() == 2) visit(side, e, ends[0], ends[1]);
        }
    }
}

// Moves the file or folder first and touches the graph only if that worked, so a failed move
// leaves the node as it was. The caller's newPath is cleaned and may be changed by move; its final
// value is the one stored.
bool DataBinBase::renameNodeWith(Node *node, Node &copy, QString &newPath,
                                 const std::function<bool(const QString &, QString &)> &move) {
    if (!node) return false;
    QMutexLocker lock(&binMutex);
    Data::copyNode(node, &copy);
    newPath = absCleanPath(newPath);
    // An unchanged path counts as success without calling move.
    if (newPath == copy.path) return true;
    if (!move(copy.path, newPath)) return false;
    copy.path = newPath;
    updateNode(node, &copy);
    // Keys are compared again after updateNode because they depend on the name in the stored path.
    rekeyEdgesIn(node);
    rekeyPathIn(node, newPath);
    return true;
}

bool DataBinBase::deleteNodeWith(Node *node, QString &dustPath,
                                 const std::function<bool(const QString &, QString &)> &move) {
    if (!node) return false;
    // The lock covers both the move and the removal, so no other holder of binMutex sees the node
    // after its file has gone.
    QMutexLocker lock(&binMutex);
    // A file or folder that did not move stays where it was, so does its node.
    const bool moved = moveToDustOrGone(pathOfNode(node), dustPath, [&move](const QString &from, QString &to) {
        return moveToDustWith(from, to, move);
    });
    if (!moved) return false;
    removeNodeIn(node);
    return true;
}

void DataBinBase::printDebugAs(const char *name, bool pathMaps) {
    // Both locks are held for the whole listing, so the sizes printed describe one state of the
    // graph.
    QMutexLocker lock(&binMutex);
    QMutexLocker dl(&mutex);
    // The dump is the program's standard-output listing, not a diagnostic: it stays there.
    auto out = [](const QString &s) { std::cout << s.toLocal8Bit().constData() << std::endl; };
    auto mapStats = [&](const char *map, int size, int ukeys, int vals) {
        out(QStringLiteral("  %1:").arg(QLatin1String(map)));
        out(QStringLiteral("    size()=%1").arg(size));
        out(QStringLiteral("    ukey.size()=%1").arg(ukeys));
        out(QStringLiteral("     val.size()=%1").arg(vals));
    };
    out(QStringLiteral("%1::printDebug()").arg(QLatin1String(name)));
    out(QStringLiteral("  strDirBase=") + strDirBase);
    out(QStringLiteral("  uniNID=%1").arg(uniNID));
    out(QStringLiteral("  uniEID=%1").arg(uniEID));
    out(QStringLiteral("  sNs.size()=%1").arg(sNs.size()));
    out(QStringLiteral("  sEs.size()=%1").arg(sEs.size()));
    out(QStringLiteral("  sEq.size()=%1").arg(sEq.size()));
    if (pathMaps) {
        out(QStringLiteral("  mPathNodes.size()=%1").arg(mPathNodes.size()));
        out(QStringLiteral("  mPathNodeq.size()=%1").arg(mPathNodeq.size()));
    }
    mapStats("mFN", int(mFN.size()), int(mFN.uniqueKeys().size()), int(mFN.values().size()));
    mapStats("mNEs", int(mNEs.size()), int(mNEs.nodeCount()), int(mNEs.size()));
    mapStats("mNEq", int(mNEq.size()), int(mNEq.nodeCount()), int(mNEq.size()));
    out(QStringLiteral("  bsEsSorted:%1").arg(bsEsSorted ? 1 : 0));
    out(QStringLiteral("  bsEqSorted:%1").arg(bsEqSorted ? 1 : 0));
}
