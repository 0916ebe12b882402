/*
 * Keeps a graph of nodes and scored edges split into a target and a query side, each with a node
 * list, an edge list, a path map and a node-edge map. Adding or removing an edge touches the
 * side's list, its place index, its map and the ends noted in the edge; edgeEndsMapSize holds the
 * map size those notes match, so a difference shows that they need renewing. Public calls mostly
 * lock the recursive mutex and pass on to helpers ending in In, which mostly expect it held.
 * Creating and comparing nodes yields only null, empty or zero results here. The rest filters,
 * swaps and exports the graph and maps data classes to mode ids.
 */
#include "Data.h"

#include "AppSettings.h"
#include "ModeInfo.h"
#include "NodeUtil.h"
#include "TypeRegistry.h"

#include <QFile>
#include <QMutexLocker>
#include <QSet>
#include <QStringConverter>
#include <QTextStream>
#include <QVarLengthArray>

#include <algorithm>
#include <iostream>
#include <set>

// An iCacheId of -1 points at no list entry, so storeLimit changes only the single setting until
// an index is set.
Data::Data()
    : iCacheId(-1), bNoCache(true), bEdit(false), uniNID(0), uniEID(0), nCacheBlock(10), nCacheMem(0),
      nEdgeMem(0), bsEsSorted(false), bsEqSorted(false), bStop(false) {}

Data::~Data() = default;

bool Data::isEdit() {
    QMutexLocker lock(&mutex);
    return bEdit;
}

void Data::setEdit() {
    QMutexLocker lock(&mutex);
    bEdit = true;
}

void Data::setDirBase(const QString &dir) {
    QMutexLocker lock(&mutex);
    strDirBase = dir;
}

QString Data::dirBase() {
    QMutexLocker lock(&mutex);
    return strDirBase;
}

// Gives the value before the increment, so the first id is 0, both after construction and after
// freeGraphIn has reset the counter.
int Data::newNID() {
    QMutexLocker lock(&mutex);
    return int(uniNID++);
}

int Data::newEID() {
    QMutexLocker lock(&mutex);
    return int(uniEID++);
}

// Takes no lock, so the caller must hold the mutex. The place index is searched together with its
// list, and a negative place means the node is not listed. Only the pointer is looked up; the node
// itself is not read.
bool Data::hasNodeIn(Node *node, Side side) const {
    switch (side) {
    case Side::Both:
        return placesNs.find(sNs, node) >= 0 || placesNq.find(sNq, node) >= 0;
    case Side::Target:
        return placesNs.find(sNs, node) >= 0;
    case Side::Query:
        return placesNq.find(sNq, node) >= 0;
    default:
        return false;
    }
}

bool Data::hasEdgeIn(Edge *edge, Side side) const {
    switch (side) {
    case Side::Both:
        return placesEs.find(sEs, edge) >= 0 || placesEq.find(sEq, edge) >= 0;
    case Side::Target:
        return placesEs.find(sEs, edge) >= 0;
    case Side::Query:
        return placesEq.find(sEq, edge) >= 0;
    default:
        return false;
    }
}

// The plain forms lock too: the mutex is recursive, so this costs nothing to callers that hold it
// and keeps callers that do not from reading a list while a job appends to it.
bool Data::hasEdge_lock(Edge *edge, Side side) {
    QMutexLocker lock(&mutex);
    return hasEdgeIn(edge, side);
}

bool Data::hasNode_lock(Node *node, Side side) {
    QMutexLocker lock(&mutex);
    return hasNodeIn(node, side);
}

bool Data::hasPath(const QString &path, Side side) {
    QMutexLocker lock(&mutex);
    switch (side) {
    case Side::Both:
        return mPathNodes.contains(path) || mPathNodeq.contains(path);
    case Side::Target:
        return mPathNodes.contains(path);
    case Side::Query:
        return mPathNodeq.contains(path);
    default:
        return false;
    }
}

namespace {
// The count of a side from the sizes of its two lists (Both: their sum; any other value: 0).
int countOnSide(Side side, qsizetype onTarget, qsizetype onQuery) {
    switch (side) {
    case Side::Both:
        return int(onTarget + onQuery);
    case Side::Target:
        return int(onTarget);
    case Side::Query:
        return int(onQuery);
    default:
        return 0;
    }
}
} // namespace

int Data::nodeCount(Side side) {
    QMutexLocker lock(&mutex);
    return countOnSide(side, sNs.size(), sNq.size());
}

namespace {

// The distinct end nodes an edge has in one node-edge map: the first two met and their count.
struct EdgeEndCount {
    Node *a = nullptr;
    Node *b = nullptr;
    // Counts on past two while a and b keep the first two nodes, so n != 2 marks an edge without a
    // proper pair of ends.
    int n = 0;
    // The two ends by address.
    QPair<Node *, Node *> ordered() const { return std::less<Node *>()(b, a) ? qMakePair(b, a) : qMakePair(a, b); }
};

// Every edge of the map with its distinct ends, from one pass in any node order (a node's entries
// come together, so a node filing an edge twice counts once).
QHash<Edge *, EdgeEndCount> distinctEnds(const NodeEdgeMap &map) {
    QHash<Edge *, EdgeEndCount> seen;
    // An edge with two ends fills two entries of the map, so half the entries is a fair guess at
    // the number of edges.
    seen.reserve(map.size() / 2 + 1);
    map.forEachNodeAnyOrder([&](Node *node, const NodeEdgeMap::Edges &edges) {
        for (Edge *edge : edges) {
            EdgeEndCount &e = seen[edge];
            // From the third node on, a repeated filing is counted again because only two nodes
            // are remembered. That does no harm: n is above 2 by then, and the callers only ask
            // whether it is exactly 2.
            if (e.n > 0 && (e.a == node || e.b == node)) continue;
            if (e.n == 0)
                e.a = node;
            else if (e.n == 1)
                e.b = node;
            ++e.n;
        }
    });
    return seen;
}

// For Both the two lists read as one, target first. With 3 target and 2 query items, index 4
// becomes 1 and gives the second query item, while index 5 becomes 2 and gives null.
template <class T> T *itemAt(const QList<T *> &s, const QList<T *> &q, int index, Side side) {
    if (index < 0) return nullptr;
    switch (side) {
    case Side::Both:
        if (index < s.size()) return s.at(index);
        index -= int(s.size());
        return index < q.size() ? q.at(index) : nullptr;
    case Side::Target:
        return index < s.size() ? s.at(index) : nullptr;
    case Side::Query:
        return index < q.size() ? q.at(index) : nullptr;
    default:
        return nullptr;
    }
}

} // namespace

Node *Data::nodeAt(int index, Side side) {
    QMutexLocker lock(&mutex);
    return itemAt(sNs, sNq, index, side);
}

// With Both, the target map is asked first, so a path known on both sides gives the target node.
Node *Data::nodeOfPath(const QString &path, Side side) {
    QMutexLocker lock(&mutex);
    return pathNodeIn(path, side, Side::Target);
}

// Has no effect in this class. The functions from here to similarity likewise do nothing or answer
// with null, an empty array or 0, so a caller must be ready for such a result.
void Data::removeNode(Node *) {}

void Data::indexNode(Node *) {}

Node *Data::newNode() {
    return nullptr;
}

Node *Data::newNodeOfPath(const QString &) {
    return nullptr;
}

Edge *Data::newEdge(Node *, Node *, bool) {
    return nullptr;
}

QByteArray Data::compareEx_lock(Node *, Node *, int, float *) {
    return QByteArray();
}

QByteArray Data::simValue_lock(Node *, Node *, float *) {
    return QByteArray();
}

QByteArray Data::compare_lock(Node *, Node *) {
    return QByteArray();
}

QByteArray Data::compareEx(Node *, Node *, int, float *) {
    return QByteArray();
}

QByteArray Data::simValue(Node *, Node *, float *) {
    return QByteArray();
}

QByteArray Data::compare(Node *, Node *) {
    return QByteArray();
}

float Data::similarity_lock(Node *, Node *) {
    return 0.0f;
}

float Data::similarity(Node *, Node *) {
    return 0.0f;
}

// The caller provides out with room for others.size() values; out[i] belongs to others[i]. Each
// pair goes through similarity, which gives 0 here.
void Data::similarities(Node *node, const QList<Node *> &others, float *out) {
    for (qsizetype i = 0; i < others.size(); ++i)
        out[i] = similarity(node, others[i]);
}

QList<Node *> Data::featureKeys(const QByteArray &) {
    return QList<Node *>();
}

int Data::edgeCount(Side side) {
    QMutexLocker lock(&mutex);
    return countOnSide(side, sEs.size(), sEq.size());
}

Edge *Data::edgeAt(int index, Side side) {
    QMutexLocker lock(&mutex);
    return itemAt(sEs, sEq, index, side);
}

void Data::addEdge(Node *a, Node *b, Edge *edge, Side side) {
    if (!edge) return;
    QMutexLocker lock(&mutex);
    bEdit = true;
    if (side == Side::Target) {
        sEs.append(edge);
        // The place index is told after the append, when the list already holds the new edge at
        // its end.
        placesEs.appended(sEs);
        mNEs.insert(a, edge);
        mNEs.insert(b, edge);
        bsEsSorted = false;
    } else if (side == Side::Query) {
        sEq.append(edge);
        placesEq.appended(sEq);
        mNEq.insert(a, edge);
        mNEq.insert(b, edge);
        bsEqSorted = false;
    }
    if (isOneSide(side)) {
        noteEnds(edge, a, b);
        // Matches the two inserts above. If this count fell behind the maps, the next edge whose
        // notes do not hold would trigger a needless pass over both maps.
        edgeEndsMapSize += 2;
    }
    nEdgeMem += edge->memSize();
}

// Does the work of addEdge for many edges of one node, choosing list, map and place index once
// under a single lock. The node is the first noted end of each new edge. Null edges are skipped.
void Data::addEdgesOf(Node *node, const QList<QPair<Node *, Edge *>> &others, Side side) {
    QMutexLocker lock(&mutex);
    if (!isOneSide(side)) {
        for (const auto &o : others) addEdge(node, o.first, o.second, side);
        return;
    }
    QList<Edge *> &list = side == Side::Target ? sEs : sEq;
    NodeEdgeMap &map = side == Side::Target ? mNEs : mNEq;
    ListPlaces<Edge> &places = side == Side::Target ? placesEs : placesEq;
    bool added = false;
    for (const auto &o : others) {
        Node *other = o.first;
        Edge *edge = o.second;
        if (!edge) continue;
        added = true;
        list.append(edge);
        places.appended(list);
        map.insert(node, edge);
        map.insert(other, edge);
        noteEnds(edge, node, other);
        edgeEndsMapSize += 2;
        nEdgeMem += edge->memSize();
    }
    // With nothing but null edges the graph is unchanged, so neither the edit mark nor the sorted
    // flag is touched.
    if (!added) return;
    bEdit = true;
    (side == Side::Target ? bsEsSorted : bsEqSorted) = false;
}

// Touches no edge. It only declares the notes to be in step with the maps as they are now, which
// freeGraphIn uses once both maps are empty.
void Data::clearEdgeEnds() {
    edgeEndsMapSize = mNEs.size() + mNEq.size();
}

// Checks the notes against the map, so a stale note is not believed. A null first end means
// nothing is noted, and equal ends (a self-link) are refused. a and b are overwritten even when
// the result is false, so they count only after true. The edge must not be null.
bool Data::notedEndsIn(const NodeEdgeMap &map, const Edge *edge, Node *&a, Node *&b) {
    a = edge->ends.a;
    b = edge->ends.b;
    return a && a != b && map.contains(a, edge) && map.contains(b, edge);
}

// Renews the notes of all filed edges when the combined map size differs from the recorded one.
// With 3 edges noted the record is 6; two entries filed without it make 8, and the pass runs.
// False means that nothing was renewed, so the caller has no reason to check its edge again.
bool Data::noteEndsAgainIn() {
    if (mNEs.size() + mNEq.size() == edgeEndsMapSize) return false;
    // The maps were written behind the notes: one pass over both notes every edge with exactly
    // two distinct ends, ordered by address; any other edge they file has none.
    for (const NodeEdgeMap *m : {&mNEs, &mNEq}) {
        // The pass may meet an edge's two nodes in either order; sorting them by address in
        // ordered() makes the noted order independent of it.
        const QHash<Edge *, EdgeEndCount> seen = distinctEnds(*m);
        for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
            if (it->n == 2) {
                const QPair<Node *, Node *> ends = it->ordered();
                noteEnds(it.key(), ends.first, ends.second);
            } else {
                forgetEnds(it.key());
            }
        }
    }
    edgeEndsMapSize = mNEs.size() + mNEq.size();
    return true;
}

// The result lines up with edges: entry i is the pair of edges[i], or two nulls when that edge has
// no two ends in the side's map. A side that is not a single one gives nulls throughout. The edges
// must not be null, since their notes are read.
QVector<QPair<Node *, Node *>> Data::endsOfEdges(const QVector<Edge *> &edges, Side side) {
    QVector<QPair<Node *, Node *>> out(edges.size(), qMakePair(nullptr, nullptr));
    if (!isOneSide(side)) return out;
    QMutexLocker lock(&mutex);
    const NodeEdgeMap &map = side == Side::Query ? mNEq : mNEs;
    bool renoted = false;
    for (qsizetype i = 0; i < edges.size(); ++i) {
        Node *a = nullptr, *b = nullptr;
        if (!notedEndsIn(map, edges[i], a, b)) {
            // Not noted while the maps changed behind the notes: noted again, once for all.
            if (renoted || !noteEndsAgainIn()) continue;
            renoted = true;
            if (!notedEndsIn(map, edges[i], a, b)) continue;
        }
        out[i] = qMakePair(a, b);
    }
    return out;
}

// Relies on the notes, renewed at most once, and does not scan the map for the edge's nodes as
// endNodesIn does. A broken edge therefore gives false, and a and b are set back to null because
// the failed checks may have filled them.
bool Data::endsOfEdge(Edge *edge, Side side, Node *&a, Node *&b) {
    a = b = nullptr;
    if (!edge || !isOneSide(side)) return false;
    QMutexLocker lock(&mutex);
    const NodeEdgeMap &map = side == Side::Query ? mNEq : mNEs;
    if (notedEndsIn(map, edge, a, b) || (noteEndsAgainIn() && notedEndsIn(map, edge, a, b))) return true;
    a = b = nullptr;
    return false;
}

// Any side but Query reads the target map, so the caller must have settled on one side. The mutex
// must be held and the edge must not be null. The result can have fewer or more than two nodes
// when the edge is broken.
QList<Node *> Data::endNodesIn(Side side, Edge *edge) {
    const NodeEdgeMap &map = side == Side::Query ? mNEq : mNEs;
    // The noted ends while both still hold the edge in the side's map (this runs once per row of
    // every listing).
    Node *a = nullptr, *b = nullptr;
    if (notedEndsIn(map, edge, a, b)) return {a, b};
    if (noteEndsAgainIn() && notedEndsIn(map, edge, a, b)) return {a, b};
    // A broken edge (not two ends): scanned alone.
    QList<Node *> ends;
    // A repeat is dropped only when it directly follows its twin, which relies on keys listing the
    // entries of one node together.
    for (Node *n : map.keys(edge))
        if (ends.isEmpty() || ends.last() != n) ends.append(n);
    // Two ends found by the scan are noted, so the next question about this edge is answered
    // without scanning.
    if (ends.size() == 2) noteEnds(edge, ends[0], ends[1]);
    return ends;
}

// Reads the whole side in one pass instead of asking edge by edge. Edges without exactly two
// distinct ends are absent from the result, where endsOfEdges would give a pair of nulls.
QHash<Edge *, QPair<Node *, Node *>> Data::edgeEndsOfSide(Side side) {
    QHash<Edge *, QPair<Node *, Node *>> out;
    if (!isOneSide(side)) return out;
    QMutexLocker lock(&mutex);
    const QHash<Edge *, EdgeEndCount> seen = distinctEnds(side == Side::Query ? mNEq : mNEs);
    out.reserve(seen.size());
    for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
        if (it->n != 2) continue;
        const QPair<Node *, Node *> ends = it->ordered();
        // The noted order is the one nodesOfEdge gives too.
        const EdgeEndsSlot &noted = it.key()->ends;
        if (noted.a == ends.second && noted.b == ends.first)
            out.insert(it.key(), qMakePair(ends.second, ends.first));
        else
            out.insert(it.key(), ends);
    }
    return out;
}

// True with the two ends in out for a sound edge. Otherwise out stays empty and the edge's
// remaining map entries, list entry and notes are removed. The edge object is not freed here, and
// nEdgeMem still counts it. The mutex must be held.
bool Data::endsOrUnlinkBrokenIn(Side side, Edge *edge, QList<Node *> &out) {
    out.clear();
    if (!isOneSide(side)) return false;
    const QList<Node *> ends = endNodesIn(side, edge);
    if (ends.size() == 2) {
        out = ends;
        return true;
    }
    NodeEdgeMap &map = side == Side::Query ? mNEq : mNEs;
    for (Node *n : ends)
        edgeEndsMapSize -= map.remove(n, edge);
    (side == Side::Query ? sEq : sEs).removeAll(edge);
    forgetEnds(edge);
    return false;
}

// Takes the edge out of the side's map and off the memory count, but leaves the edge list to the
// caller. unfiled names a node whose own entries the caller has already removed, as
// dropEdgesOfNodeIn does: for an edge between a and b with unfiled a, only b's entry remains to be
// taken out.
void Data::unfileEdgeIn(Edge *edge, Side side, Node *unfiled) {
    NodeEdgeMap &map = side == Side::Query ? mNEq : mNEs;
    // The noted ends are taken out at once: when the map filed the edge under both, they were
    // its ends, and nothing else is looked up. Otherwise (stale notes, a self-link) the ends
    // still filed are found as any edge's are.
    bool unlinked = false;
    if (edge->ends.a) {
        Node *a = edge->ends.a, *b = edge->ends.b;
        forgetEnds(edge);
        if (a != b && unfiled && (a == unfiled || b == unfiled)) {
            const qsizetype fromOther = map.remove(a == unfiled ? b : a, edge);
            edgeEndsMapSize -= fromOther;
            // The entry of unfiled is already gone, so finding the other end's entry is enough to
            // show that the notes were right.
            unlinked = fromOther > 0;
        } else if (a != b) {
            const qsizetype fromA = map.remove(a, edge);
            const qsizetype fromB = map.remove(b, edge);
            edgeEndsMapSize -= fromA + fromB;
            // Both ends must have held the edge. If only one did, the notes were stale, and the
            // search below looks for whatever is still filed.
            unlinked = fromA > 0 && fromB > 0;
        }
    }
    if (!unlinked) {
        for (Node *n : endNodesIn(side, edge))
            edgeEndsMapSize -= map.remove(n, edge);
        // endNodesIn may have noted the ends afresh during the search, so they are forgotten once
        // more.
        forgetEnds(edge);
    }
    // Reads the edge, so the edge must still exist: callers free it only after this call.
    nEdgeMem -= edge->memSize();
}

// Removes the edge from map, notes and list but does not free it; that remains the caller's task.
// unfiled is handed on to unfileEdgeIn.
void Data::unlinkEdgeIn(Edge *edge, Side side, Node *unfiled) {
    QMutexLocker lock(&mutex);
    unfileEdgeIn(edge, side, unfiled);
    // An edge is listed once; its place is found without a walk of the whole list.
    QList<Edge *> &list = side == Side::Query ? sEq : sEs;
    ListPlaces<Edge> &places = side == Side::Query ? placesEq : placesEs;
    const qsizetype at = places.find(list, edge);
    // An edge that is not listed is tolerated: its map entries are gone all the same, and the list
    // stays as it is.
    if (at >= 0) places.takeAt(list, at);
    if (side == Side::Query)
        bsEqSorted = false;
    else
        bsEsSorted = false;
}

// Both gives the target edges first, then the query edges. The list is the caller's own, but the
// edges in it still belong to the graph and can be freed once the lock is released.
QList<Edge *> Data::edges(Side side) {
    QMutexLocker lock(&mutex);
    switch (side) {
    case Side::Both:
        return sEs + sEq;
    case Side::Target:
        return sEs;
    case Side::Query:
        return sEq;
    default:
        return QList<Edge *>();
    }
}

// A sound edge gives its two ends in noted order. For a broken one the raw keys of the map are
// returned, possibly too few or with repeats, so callers must check the size, as writeSimResultCsv
// does.
void Data::nodesOfEdge(Edge *edge, QList<Node *> &out, Side side) {
    QMutexLocker lock(&mutex);
    out.clear();
    if (isOneSide(side)) {
        const QList<Node *> ends = endNodesIn(side, edge);
        if (ends.size() == 2) {
            out = ends;
            return;
        }
    }
    out = (side == Side::Target ? mNEs : mNEq).keys(edge);
}

// The set lists an edge joining two of the given nodes once. The result is ordered by address, not
// by the order of filing or by similarity.
QList<Edge *> Data::edgesOfNodes(const QList<Node *> &nodes, Side side) {
    QMutexLocker lock(&mutex);
    if (!isOneSide(side) && side != Side::Both) return QList<Edge *>();
    std::set<Edge *> found;
    for (Node *node : nodes) {
        if (coversTarget(side))
            for (Edge *e : mNEs.edgesOf(node)) found.insert(e);
        if (coversQuery(side))
            for (Edge *e : mNEq.edgesOf(node)) found.insert(e);
    }
    return QList<Edge *>(found.begin(), found.end());
}

QList<Node *> Data::linkedNodes(Node *node, Side side) {
    QMutexLocker lock(&mutex);
    if (!isOneSide(side) && side != Side::Both) return QList<Node *>();
    // A node has few partners: they are gathered in a small array, then sorted and made unique
    // (the order a set of them gave). The node's own filing of its edges needs no look-up.
    QVarLengthArray<Node *, 32> found;
    auto collect = [&](Side sideNo) {
        const NodeEdgeMap &map = sideNo == Side::Query ? mNEq : mNEs;
        // Nothing below changes the map (a look-up may note ends again, in the edges only).
        for (Edge *e : map.edgesOf(node)) {
            Node *a = e->ends.a, *b = e->ends.b;
            // The noted ends are used directly when each end other than node itself still files
            // the edge; anything else goes through the slower endNodesIn.
            if (a && a != b && (a == node || map.contains(a, e)) && (b == node || map.contains(b, e))) {
                found.append(a);
                found.append(b);
                continue;
            }
            for (Node *n : endNodesIn(sideNo, e))
                found.append(n);
        }
    };
    if (coversTarget(side)) collect(Side::Target);
    if (coversQuery(side)) collect(Side::Query);
    // Sorting brings repeats together, so comparing with the previous item is enough to drop them.
    // Edges a-b and a-c collect a, b, a, c, which sort to a, a, b, c and leave b and c once a
    // itself is skipped.
    std::sort(found.begin(), found.end(), std::less<Node *>());
    QList<Node *> out;
    out.reserve(found.size());
    for (qsizetype i = 0; i < found.size(); ++i)
        if (found[i] != node && (i == 0 || found[i] != found[i - 1])) out.append(found[i]);
    return out;
}

// Two target nodes are joined on the target side, and a pair with just one target node on the
// query side. With no target node at all, the answer Both stands for no side, and edgeBetweenIn
// then finds nothing.
Side Data::sideForEdgeIn(Node *a, Node *b) const {
    const bool sa = hasNodeIn(a, Side::Target);
    const bool sb = hasNodeIn(b, Side::Target);
    if (sa && sb) return Side::Target;
    if (sa || sb) return Side::Query;
    return Side::Both;
}

// Both is first narrowed to the side the two nodes call for, and only that side's map is searched.
// Null means that the pair has no edge there or fits no side. The mutex must be held while the
// result is used.
Edge *Data::edgeBetweenIn(Node *a, Node *b, Side side) const {
    if (side == Side::Both) side = sideForEdgeIn(a, b);
    const NodeEdgeMap *map = nullptr;
    if (side == Side::Target)
        map = &mNEs;
    else if (side == Side::Query)
        map = &mNEq;
    else
        return nullptr;
    const NodeEdgeMap::Edges ofA = map->edgesOf(a);
    if (ofA.isEmpty()) return nullptr;
    // b's most recently filed edge that a shares. A node has a few edges: a scan of a's is
    // cheaper than a set of them, unless a has many.
    const NodeEdgeMap::Edges ofB = map->edgesOf(b);
    if (ofA.size() <= 16) {
        for (Edge *e : ofB)
            if (ofA.contains(e)) return e;
        return nullptr;
    }
    QSet<Edge *> setA(ofA.begin(), ofA.end());
    for (Edge *e : ofB)
        if (setA.contains(e)) return e;
    return nullptr;
}

Edge *Data::edgeBetween(Node *a, Node *b, Side side) {
    QMutexLocker lock(&mutex);
    return edgeBetweenIn(a, b, side);
}

// Look-up and removal happen under one lock: two threads deleting the same pair must never both
// find the edge and delete it twice.
bool Data::deleteEdgeUnlessRaised(Node *a, Node *b, Side side) {
    QMutexLocker lock(&mutex);
    // Settled here because deleteEdgeUnlessRaisedIn refuses anything but a single side. A pair
    // without a target node stays at Both, so nothing is deleted and the result is false.
    if (side == Side::Both) side = sideForEdgeIn(a, b);
    // The base form leaves the edge memory count as it is; the modes' clear resets it.
    const qint64 mem = nEdgeMem;
    const bool deleted = deleteEdgeUnlessRaisedIn(a, b, side);
    nEdgeMem = mem;
    return deleted;
}

bool Data::deleteEdgeUnlessRaisedIn(Node *a, Node *b, Side side) {
    if (!isOneSide(side)) return false;
    Edge *e = edgeBetweenIn(a, b, side);
    // The level is read as an unsigned byte from 0 to 255. An edge at the default level or below
    // may go; one raised above it is kept, and the caller gets false.
    if (!e || int(quint8(e->level)) > settingInt(EDGE_LEVEL_DEF)) return false;
    // Unlinking reads the edge's notes and size, so it has to come before the edge is freed.
    unlinkEdgeIn(e, side);
    freeEdge(e);
    return true;
}

void Data::deferFrees() {
    QMutexLocker lock(&mutex);
    edgeFrees.begin();
}

QList<Edge *> Data::endDeferFrees() {
    QMutexLocker lock(&mutex);
    return edgeFrees.end();
}

// The frees in this file pass through here, so that deferFrees and endDeferFrees can govern them
// in one place. Nothing is unlinked: the caller has to clear the lists and maps that still name
// the edge.
void Data::freeEdge(Edge *edge) {
    QMutexLocker lock(&mutex);
    edgeFrees.free(edge);
}

// first matters only for Both, where it picks the map that wins when both sides know the path. The
// other map is asked only if the path is absent from the first. The mutex must be held.
Node *Data::pathNodeIn(const QString &path, Side side, Side first) const {
    switch (side) {
    case Side::Both: {
        const QMap<QString, Node *> &a = first == Side::Query ? mPathNodeq : mPathNodes;
        const QMap<QString, Node *> &b = first == Side::Query ? mPathNodes : mPathNodeq;
        auto it = a.constFind(path);
        return it != a.cend() ? it.value() : b.value(path, nullptr);
    }
    case Side::Target:
        return mPathNodes.value(path, nullptr);
    case Side::Query:
        return mPathNodeq.value(path, nullptr);
    default:
        return nullptr;
    }
}

void Data::dropEdgesOfNodeIn(Node *node) {
    for (Side side : {Side::Target, Side::Query}) {
        // The node's own entries go in one sweep, then each edge leaves its other end.
        NodeEdgeMap &map = side == Side::Target ? mNEs : mNEq;
        const NodeEdgeMap::Edges filed = map.edgesOf(node);
        if (filed.isEmpty()) continue;
        // Copied out before map.remove(node) drops the entries these edges are read from.
        QVarLengthArray<Edge *, 16> own(filed.begin(), filed.end());
        edgeEndsMapSize -= map.remove(node);
        std::sort(own.begin(), own.end());
        // An edge filed twice under the node must be taken out and freed once only.
        own.erase(std::unique(own.begin(), own.end()), own.end());
        // The edges leave the list together, the items between and around them moving once
        // (a node's edges were mostly made together and lie near each other), as unlinkEdgeIn
        // of one after another would leave it.
        QList<Edge *> &list = side == Side::Query ? sEq : sEs;
        ListPlaces<Edge> &places = side == Side::Query ? placesEq : placesEs;
        QVarLengthArray<qsizetype, 16> at;
        for (Edge *e : std::as_const(own)) {
            unfileEdgeIn(e, side, node);
            const qsizetype i = places.find(list, e);
            // The places are gathered while the list is still unchanged. Taking out the edge at 4
            // straight away would move the one at 9 to 8 and make a place found earlier wrong.
            if (i >= 0) at.append(i);
        }
        // The edges were walked in address order, so their places come out unordered and are
        // sorted before the joint removal.
        std::sort(at.begin(), at.end());
        places.takeAll(list, at.data(), at.size());
        (side == Side::Query ? bsEqSorted : bsEsSorted) = false;
        // Freed last, because unfileEdgeIn still reads each edge and the list named them until
        // just now.
        for (Edge *e : std::as_const(own)) freeEdge(e);
    }
}

// Empties the graph, deletes its nodes and hands its edges to freeEdge, then resets ids, counters
// and flags. Pointers to nodes taken earlier are dangling afterwards. The mutex must be held by
// the caller.
void Data::freeGraphIn() {
    baFileKey.clear();
    bEdit = false;
    strDirBase.clear();
    QList<Node *> nodes = sNs + sNq;
    std::sort(nodes.begin(), nodes.end());
    // A node listed on both sides appears twice in the joined list; without this it would be
    // deleted twice. The edges below get the same treatment.
    nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
    qDeleteAll(nodes);
    QList<Edge *> all = sEs + sEq;
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    for (Edge *e : std::as_const(all))
        freeEdge(e);
    sNs.clear();
    sNq.clear();
    sEs.clear();
    sEq.clear();
    for (ListPlaces<Node> *p : {&placesNs, &placesNq}) p->forget();
    for (ListPlaces<Edge> *p : {&placesEs, &placesEq}) p->forget();
    mPathNodes.clear();
    mPathNodeq.clear();
    mNEs.clear();
    mNEq.clear();
    // Must follow the clearing of both maps, so that the recorded size becomes 0 like theirs.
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

// Frees the query edges, but only takes the query nodes out of the list and the path map: the node
// objects still exist afterwards. The target side keeps its contents. The mutex must be held.
void Data::dropQuerySideIn() {
    QList<Edge *> all = sEq;
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    for (Edge *e : std::as_const(all)) {
        // The size is read and the notes are dropped while the edge still exists, before freeEdge.
        nEdgeMem -= e->memSize();
        forgetEnds(e);
        freeEdge(e);
    }
    sEq.clear();
    sNq.clear();
    mPathNodeq.clear();
    mNEq.clear();
    bsEqSorted = false;
}

void Data::sortEdges_lock(Side) {}

void Data::sortEdges(Side) {}

// True when the pair is to be hidden; a and b are the two node levels. Kind 2 shows only pairs
// with both levels at x, and kind 3 hides a pair as soon as one level is x. With kind 4 and x 3,
// levels 2 and 5 are hidden because 2 is below 3. Kinds 6 and 7 compare the levels with each other
// and ignore x; any other kind hides nothing.
bool Data::hiddenByNodeLevel(int kind, int x, int a, int b) {
    switch (kind) {
    case 2:
        return a != x || b != x;
    case 3:
        return a == x || b == x;
    case 4:
        return a < x || b < x;
    case 5:
        return a > x || b > x;
    case 6:
        return a != b;
    case 7:
        return a == b;
    default:
        return false;
    }
}

// Uses the numbers of hiddenByNodeLevel for kinds 2 to 5, applied to one level. Kinds 6 and 7 need
// two levels and so hide nothing here.
bool Data::hiddenByEdgeLevel(int kind, int x, int e) {
    switch (kind) {
    case 2:
        return e != x;
    case 3:
        return e == x;
    case 4:
        return e < x;
    case 5:
        return e > x;
    default:
        return false;
    }
}

// Fills f with a private copy of the filter settings, reading them again only when the settings
// serial has moved on. If the serial is 7 at the start and a write makes it 8 during the reading,
// 7 is recorded, and the next call sees the difference.
void Data::readViewFilters(ViewFilters &f) {
    // The serial is read first: a change meanwhile makes the next call read again.
    const quint64 serial = AppSettings::writeSerial();
    QMutexLocker fl(&filterMutex);
    if (filterSerial != serial) {
        filters.nodeKind = settingInt(VIEW_NODE_FILTER_LEVEL_ENUM);
        filters.nodeX = settingInt(VIEW_NODE_FILTER_LEVEL_VAL);
        filters.edgeKind = settingInt(VIEW_EDGE_FILTER_LEVEL_ENUM);
        filters.edgeX = settingInt(VIEW_EDGE_FILTER_LEVEL_VAL);
        filters.low = float(settingDouble(VIEW_SIM_VAL_LIMIT_LOW));
        filters.high = float(settingDouble(VIEW_SIM_VAL_LIMIT_HIGH));
        filterSerial = serial;
    }
    f = filters;
}

bool Data::hiddenByNodes(const ViewFilters &f, Node *a, Node *b) {
    return hiddenByNodeLevel(f.nodeKind, f.nodeX, quint8(a->level), quint8(b->level));
}

// A pair without an edge is not hidden here; only its node levels decide.
bool Data::hiddenByEdge(const ViewFilters &f, Edge *e) {
    if (!e) return false;
    if (hiddenByEdgeLevel(f.edgeKind, f.edgeX, quint8(e->level))) return true;
    const float x = e->simNumber();
    // Both limits belong to the shown range: with 0.5 and 0.9, a value of 0.5 is shown and 0.95 is
    // hidden.
    return x < f.low || x > f.high;
}

bool Data::isFilteredOut(Node *a, Node *b) {
    ViewFilters f;
    readViewFilters(f);
    // Held across the edge look-up and the reading of the edge, which a delete could free.
    QMutexLocker lock(&mutex);
    // Two query nodes are hidden whatever the filters say. This fits sideForEdgeIn, which offers
    // no side for a pair without a target node.
    if (hasNodeIn(a, Side::Query) && hasNodeIn(b, Side::Query)) return true;
    if (hiddenByNodes(f, a, b)) return true;
    return hiddenByEdge(f, edgeBetweenIn(a, b, Side::Both));
}

void Data::keepShownCandidates(Node *node, QList<Node *> &cands) {
    // Membership is tested first, because isFilteredOut reads the candidate's level, which must
    // not happen for a node that has left the graph.
    cands.removeIf([&](Node *c) { return !hasNode(c, Side::Both) || isFilteredOut(node, c); });
}

void Data::indexNodes(const QMap<int, Node *> &) {}

void Data::copyNode(Node *src, Node *dst) {
    QMutexLocker lock(&mutex);
    copyNodeValues(src, dst);
}

QString Data::pathOfNode(Node *node) {
    QMutexLocker lock(&mutex);
    return node->path;
}

void Data::readHeader(QDataStream &) {}

void Data::readHeaderPrev(QDataStream &) {}

void Data::writeHeader(QDataStream &) {}

// Swaps only between objects of exactly the same class; otherwise false is returned and both stay
// as they were. Swapping with itself counts as done.
bool Data::swapContents(Data &o) {
    if (&o == this) return true;
    if (typeid(*this) != typeid(o)) return false;
    swapContentsIn(o);
    return true;
}

// Exchanges the graph itself, while iCacheId, bNoCache, bStop and the cached filters stay with
// their objects. A new field that describes the graph has to be added here, or it would end up
// beside the wrong lists.
void Data::swapContentsIn(Data &o) {
    QMutexLocker a(&mutex);
    QMutexLocker b(&o.mutex);
    std::swap(baFileKey, o.baFileKey);
    std::swap(bEdit, o.bEdit);
    std::swap(strDirBase, o.strDirBase);
    std::swap(uniNID, o.uniNID);
    std::swap(uniEID, o.uniEID);
    std::swap(sNs, o.sNs);
    std::swap(sNq, o.sNq);
    std::swap(nCacheBlock, o.nCacheBlock);
    std::swap(mCacheBlock, o.mCacheBlock);
    std::swap(lCacheBlock, o.lCacheBlock);
    std::swap(sEs, o.sEs);
    std::swap(sEq, o.sEq);
    std::swap(mPathNodes, o.mPathNodes);
    std::swap(mPathNodeq, o.mPathNodeq);
    std::swap(nCacheMem, o.nCacheMem);
    std::swap(nEdgeMem, o.nEdgeMem);
    std::swap(mNEs, o.mNEs);
    std::swap(mNEq, o.mNEq);
    std::swap(bsEsSorted, o.bsEsSorted);
    std::swap(bsEqSorted, o.bsEqSorted);
    std::swap(mBlockIds, o.mBlockIds);
    // The recorded map size and the place indexes describe particular maps and lists, so they must
    // move along with them.
    std::swap(edgeEndsMapSize, o.edgeEndsMapSize);
    std::swap(placesNs, o.placesNs);
    std::swap(placesNq, o.placesNq);
    std::swap(placesEs, o.placesEs);
    std::swap(placesEq, o.placesEq);
}

bool Data::headerReadable(QDataStream &in) {
    return in.status() == QDataStream::Ok;
}

void Data::printDebug() {
    printDebugLines("Data", true);
}

// name heads the listing, and pathMaps set to false leaves out the two path map sizes. The lock is
// held throughout, so the numbers belong to one state of the graph.
void Data::printDebugLines(const char *name, bool pathMaps) {
    QMutexLocker lock(&mutex);
    // The dump is the program's standard-output listing, not a diagnostic: it stays there.
    auto line = [](const std::string &text) { std::cout << text << std::endl; };
    auto num = [](qint64 n) { return std::to_string(n); };
    line(std::string(name) + "::printDebug()");
    line("  strDirBase=" + std::string(strDirBase.toLocal8Bit().constData()));
    line("  uniNID=" + std::to_string(uniNID));
    line("  uniEID=" + std::to_string(uniEID));
    line("  sNs.size()=" + num(sNs.size()));
    line("  sNq.size()=" + num(sNq.size()));
    line("  sEs.size()=" + num(sEs.size()));
    line("  sEq.size()=" + num(sEq.size()));
    if (pathMaps) {
        line("  mPathNodes.size()=" + num(mPathNodes.size()));
        line("  mPathNodeq.size()=" + num(mPathNodeq.size()));
    }
    line("  mNEs:");
    line("    size()=" + num(mNEs.size()));
    line("    ukey.size()=" + num(mNEs.nodeCount()));
    line("     val.size()=" + num(mNEs.size()));
    line("  mNEq:");
    line("    size()=" + num(mNEq.size()));
    line("    ukey.size()=" + num(mNEq.nodeCount()));
    line("     val.size()=" + num(mNEq.size()));
    line("  bsEsSorted:" + num(bsEsSorted ? 1 : 0));
    line("  bsEqSorted:" + num(bsEqSorted ? 1 : 0));
}

// Only lists the node: the path map and the edit mark are not touched, so the caller sees to them.
void Data::addNodeS(Node *node) {
    QMutexLocker lock(&mutex);
    sNs.append(node);
    placesNs.appended(sNs);
}

// Reorders only the nodes with an id of at least firstId, among the slots they already occupy; the
// others keep their index. With ids 1, 7, 2, 5 and firstId 5, the slots of 7 and 5 are refilled in
// order and the list becomes 1, 5, 2, 7.
void Data::sortNodesFromId(qint32 firstId) {
    QMutexLocker lock(&mutex);
    std::vector<qsizetype> at;
    QList<Node *> nodes;
    for (qsizetype i = 0; i < sNs.size(); ++i)
        if (sNs.at(i)->id >= firstId) {
            at.push_back(i);
            nodes.append(sNs.at(i));
        }
    const auto byId = [](const Node *a, const Node *b) { return a->id < b->id; };
    // Already in order: returning here also keeps the recorded places, which are still right.
    if (std::is_sorted(nodes.begin(), nodes.end(), byId)) return;
    std::stable_sort(nodes.begin(), nodes.end(), byId);
    for (size_t k = 0; k < at.size(); ++k)
        sNs[at[k]] = nodes.at(qsizetype(k));
    // The places recorded no longer hold.
    placesNs.forget();
}

void Data::addNodeQ(Node *node) {
    QMutexLocker lock(&mutex);
    sNq.append(node);
    placesNq.appended(sNq);
}

// The query list is tried first, and one call removes one entry at most. The node is not deleted,
// and its edges and path entry remain for the caller to remove.
void Data::removeFromNodeList(Node *node) {
    QMutexLocker lock(&mutex);
    // A node is listed once, as an edge is.
    const qsizetype iq = placesNq.find(sNq, node);
    if (iq >= 0) {
        placesNq.takeAt(sNq, iq);
        return;
    }
    const qsizetype is = placesNs.find(sNs, node);
    if (is >= 0) placesNs.takeAt(sNs, is);
}

// Takes the destination first, the reverse of copyNode, and also sets bFeature on it.
void Data::updateNode(Node *dst, Node *src) {
    QMutexLocker lock(&mutex);
    copyNodeValues(src, dst);
    dst->bFeature = true;
}

// Both is the answer for a node in neither list, not for one in both: there the query side wins.
Side Data::sideOfNode(Node *node) {
    QMutexLocker lock(&mutex);
    if (placesNq.find(sNq, node) >= 0) return Side::Query;
    if (placesNs.find(sNs, node) >= 0) return Side::Target;
    return Side::Both;
}

QList<Side> Data::sidesOfNodes(const QList<Node *> &nodes) {
    QMutexLocker lock(&mutex);
    if (sNq.size() < ListPlaces<Node>::MIN_SIZE) {
        // Node by node: a short query list is walked, the target list's places are kept.
        QList<Side> out;
        out.reserve(nodes.size());
        for (Node *n : nodes)
            out << (sNq.lastIndexOf(n) >= 0 ? Side::Query : placesNs.find(sNs, n) >= 0 ? Side::Target : Side::Both);
        return out;
    }
    // A long query list: one walk of each list instead of a walk per node that it does not hold.
    QHash<Node *, Side> side;
    side.reserve(nodes.size());
    for (Node *n : nodes) side.insert(n, Side::Both);
    // The query list last: a node in both lists is on the query side, as sideOfNode says.
    for (const QList<Node *> *list : {&sNs, &sNq}) {
        const Side s = list == &sNq ? Side::Query : Side::Target;
        for (Node *n : *list) {
            const auto it = side.find(n);
            if (it != side.end()) *it = s;
        }
    }
    QList<Side> out;
    out.reserve(nodes.size());
    // Reading back through nodes keeps the order and the repeats of the request. A node found in
    // neither list still has the Both it was entered with.
    for (Node *n : nodes) out << side.value(n);
    return out;
}

Side Data::sideOfEdge(Edge *edge) {
    QMutexLocker lock(&mutex);
    if (hasEdgeIn(edge, Side::Query)) return Side::Query;
    if (hasEdgeIn(edge, Side::Target)) return Side::Target;
    return Side::Both;
}

Side Data::sideForEdge(Node *a, Node *b) {
    QMutexLocker lock(&mutex);
    return sideForEdgeIn(a, b);
}

// Writes the limit to its own setting and, if iCacheId fits, to that entry of the list setting as
// well. With iCacheId 2, a list of three gets its last value replaced, while a list of two stays
// unchanged.
void Data::storeLimit(int id, int listId, double v) {
    AppSettings::instance()->setDouble(id, v);
    QList<double> list = settingDoubleList(listId);
    if (iCacheId >= 0 && iCacheId < list.size()) {
        list[iCacheId] = v;
        AppSettings::instance()->setDoubleList(listId, list);
    }
}

// Takes no lock, unlike setEdit, so the request gets through while another thread holds the mutex.
void Data::setStop(bool stop) {
    bStop = stop;
}

// Highest simVal first. Equal edges keep their former order: 3, 9, 3 becomes 9 followed by the two
// 3s as they stood.
void Data::sortEdgeList(QList<Edge *> &list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const Edge *x, const Edge *y) { return x->simVal > y->simVal; });
}

// Sorting moves the edges, so recorded places no longer hold: a long list gets them recorded anew,
// a short one has them forgotten. The sorted flags are left to the caller.
void Data::sortEdgesOfSideIn(Side side) {
    if (!isOneSide(side)) return;
    QList<Edge *> &list = side == Side::Query ? sEq : sEs;
    sortEdgeList(list);
    ListPlaces<Edge> &places = side == Side::Query ? placesEq : placesEs;
    if (list.size() >= ListPlaces<Edge>::MIN_SIZE)
        places.record(list);
    else
        places.forget();
}

// Writes a row per edge with both paths, the similarity and the level. False means that the file
// could not be opened. An existing file is overwritten.
bool Data::writeSimResultCsv(const QString &path, int limit, Side side) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return false;
    QTextStream out(&file);
    out.setEncoding(QStringConverter::System);
    const int mode = modeIdOfData(this);
    // In these three modes the similarity column is a constant 1 instead of the edge's own number.
    const bool valueOne = mode == ModeId::BIN_FILE || mode == ModeId::BIN_DIR_PLAIN || mode == ModeId::BIN_DIR_FULL;

    QMutexLocker lock(&mutex);
    int written = 0;
    auto writeSide = [&](const QList<Edge *> &list, Side sideNo) {
        QList<Node *> nodes;
        for (Edge *e : list) {
            // The count runs on across both sides: with a limit of 5 and 4 target rows, one query
            // row follows. A limit of 0 or less means no limit, and edges skipped for lack of two
            // ends do not count.
            if (limit > 0 && written >= limit) return;
            nodesOfEdge(e, nodes, sideNo);
            if (nodes.size() < 2) continue;
            Node *a = nodes.at(0);
            Node *b = nodes.at(1);
            // The smaller path comes first, so a row does not depend on the order of the noted
            // ends. Only the local pointers are exchanged.
            if (b->path < a->path) std::swap(a, b);
            out << '"' << a->path << "\",\"" << b->path << "\",";
            if (valueOne)
                out << 1;
            else
                out << e->simNumber();
            // Converted to uint so that the level is written as a number and not as a character.
            out << ',' << uint(quint8(e->level)) << '\n';
            ++written;
        }
    };
    if (coversTarget(side)) writeSide(sEs, Side::Target);
    if (coversQuery(side)) writeSide(sEq, Side::Query);
    // The edges are no longer needed, so other threads need not wait for the final flush and
    // close.
    lock.unlock();
    out.flush();
    file.close();
    return true;
}

namespace {

struct DataClassInfo {
    int modeId;
    bool group;
};

// Built on first use, so a class may register during static initialisation, whatever order the
// source files are initialised in.
TypeRegistry<DataClassInfo> &dataRegistry() {
    static TypeRegistry<DataClassInfo> r;
    return r;
}

// Looks up the object's own class, not its base. Null is tested first because typeid on a
// dereferenced null pointer throws.
bool dataClassInfo(const Data *data, DataClassInfo *out) {
    return data && dataRegistry().find(typeid(*data), out);
}

} // namespace

// A class has to be registered before its objects are asked about; until then they count as mode 0
// and not as group data.
void registerDataClass(const std::type_info &type, int modeId, bool group) {
    dataRegistry().put(type, DataClassInfo{modeId, group});
}

// 0 stands for a null pointer or an unregistered class.
int modeIdOfData(const Data *data) {
    DataClassInfo info;
    return dataClassInfo(data, &info) ? info.modeId : 0;
}

bool isGroupData(const Data *data) {
    DataClassInfo info;
    return dataClassInfo(data, &info) && info.group;
}

// Carries an old base directory over to where the data file lies now. It looks for the deepest
// folder of dataFileDir that also occurs in oldBase, keeps the path up to it and appends what
// followed it in oldBase. "/mnt/photos/data" with "/home/u/photos/set" share "photos", which gives
// "/mnt/photos/set". Names are compared with regard to case.
QString rebasedDirBase(const QString &dataFileDir, const QString &oldBase) {
    const QStringList f = dataFileDir.split('/', Qt::SkipEmptyParts);
    const QStringList b = oldBase.split('/', Qt::SkipEmptyParts);
    // Splitting drops the root of an absolute path ("/home/..." or "//server/..."); put it back.
    int lead = 0;
    while (lead < dataFileDir.size() && dataFileDir.at(lead) == '/')
        ++lead;
    const QString root = dataFileDir.left(lead);
    for (int i = int(f.size()) - 1; i >= 0; --i) {
        // Searched from the end, so a name that occurs twice in oldBase is matched at its last
        // place and the shortest remainder is appended.
        for (int j = int(b.size()) - 1; j >= 0; --j) {
            if (f.at(i) != b.at(j)) continue;
            QStringList parts = f.mid(0, i + 1);
            parts += b.mid(j + 1);
            return root + parts.join('/');
        }
    }
    // With no folder name in common nothing can be carried over, and the data file's own directory
    // becomes the base.
    return dataFileDir;
}
