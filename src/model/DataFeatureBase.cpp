/*
 * Keeps the lookups a mode needs on top of Data's lists and maps: the side each node is on, the
 * path key that leads to it, and whether the edge lists are still in order. Membership sits in a
 * hash and is repeated as a stamped mark on the nodes, and each path map has a reverse hash from
 * node to key. These are copies, so they are compared with the lists and maps by size and rebuilt
 * when the sizes differ. A node is added to the lists and maps first and enters the tree in a
 * separate step; on removal it leaves the tree first. Where both locks are needed, modeMutex is
 * taken before mutex, and tree calls are made without holding mutex.
 */
#include "DataFeatureBase.h"

#include "AppSettings.h"

#include <QMutexLocker>

#include <algorithm>
#include <atomic>

DataFeatureBase::DataFeatureBase() {
    // A graph needs a stamp of its own before its first membership question: memberBitsIn trusts
    // any node mark that carries the graph's stamp.
    renewMarkStamp();
}

DataFeatureBase::~DataFeatureBase() {
    // The graph owns what is still in it when it goes; cache files stay. The mode's tree is
    // gone by now (the mode classes empty theirs first).
    edgeFrees.stop();
    QMutexLocker dl(&mutex);
    freeGraphIn();
}

QByteArray DataFeatureBase::simText(double s) {
    return formatSimValLatin1(s);
}

void DataFeatureBase::setPairText(Edge *edge, const QByteArray &text) {
    QMutexLocker dl(&mutex);
    // Text that stays the same returns before the flags are touched, so rescoring without a change
    // costs no new sort. Otherwise only the list that holds the edge is marked, and the next
    // sortEdges puts it in order again.
    if (edge->simVal == text) return;
    edge->simVal = text;
    if (hasEdgeIn(edge, Side::Target)) bsEsSorted = false;
    if (hasEdgeIn(edge, Side::Query)) bsEqSorted = false;
}

// held must have room for one entry per candidate; an entry is true when that candidate is on
// either side. Both locks are held throughout, so scores and sides describe the same state of the
// graph.
void DataFeatureBase::candidateScoresLocked(Node *node, const QList<Node *> &cands, bool *held, float *sims) {
    QMutexLocker lock(&modeMutex);
    QMutexLocker dl(&mutex);
    // The similarities first: they ask for every candidate's node before reading any, and the
    // sides are read from the same nodes.
    similarities(node, cands, sims);
    for (qsizetype i = 0; i < cands.size(); ++i)
        held[i] = memberBitsIn(cands[i]) != 0;
}

// ---- membership -----------------------------------------------------------------------------

void DataFeatureBase::renewMarkStamp() {
    // 46 bits of stamps, shared by all graphs: no two graphs and no two rebuilds share one.
    static std::atomic<quint64> lastStamp{0};
    // The counter is atomic because graphs on different threads draw from it. Masking to 46 bits
    // leaves room for the two side bits below the stamp, 48 bits in all.
    markStamp = ++lastStamp & ((quint64(1) << 46) - 1);
}

// Bit 1 stands for the target list sNs and bit 2 for the query list sNq, so a node in both lists
// ends with 3.
void DataFeatureBase::rebuildMembers() {
    members.clear();
    for (Node *n : std::as_const(sNs))
        members[n] |= 1;
    for (Node *n : std::as_const(sNq))
        members[n] |= 2;
    // These counts record the list sizes that members was built from. Later calls compare them
    // with the current sizes, and only sizes, so code that changes a list must go through
    // trackAdded or trackRemoved, or call rebuildMembers itself.
    nMemberS = int(sNs.size());
    nMemberQ = int(sNq.size());
    // Nodes that left the lists behind our back keep an old stamp and are read from members.
    renewMarkStamp();
    for (auto it = members.cbegin(); it != members.cend(); ++it)
        markMember(it.key(), it.value());
}

int DataFeatureBase::memberBitsIn(Node *node) {
    if (nMemberS != sNs.size() || nMemberQ != sNq.size()) rebuildMembers();
    const quint64 mark = node->graphMark.value();
    // The stamp sits above the two side bits. With markStamp 5, a mark of 23 gives 23 >> 2 = 5, a
    // match, and 23 & 3 = 3, so the node is on both sides. Any other stamp means the mark belongs
    // to another graph or an earlier rebuild, and the hash decides.
    if (mark >> 2 == markStamp) return int(mark & 3);
    return members.value(node, 0);
}

// Unlike memberBitsIn, this looks the pointer up in members and does not read the node's own mark.
// With no query nodes, a query question is answered without a lookup.
bool DataFeatureBase::memberIn(Node *node, Side side) {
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

void DataFeatureBase::trackAdded(Node *node, Side side) {
    // Must be called after the node is in its list, so the count is expected to be exactly one
    // behind: with 10 targets tracked, sNs must now hold 11. Any other difference means the lists
    // changed elsewhere, and the rebuild then already includes the new node.
    if (nMemberS + (side == Side::Target) != sNs.size() || nMemberQ + (side == Side::Query) != sNq.size()) {
        rebuildMembers();
        return;
    }
    // A node not seen before starts at 0 here, while a target that is now also a query goes from 1
    // to 3.
    int &bits = members[node];
    bits |= side == Side::Target ? 1 : 2;
    markMember(node, bits);
    if (side == Side::Target) ++nMemberS;
    if (side == Side::Query) ++nMemberQ;
}

// After Data::removeFromNodeList, which takes the node from sNq when it is there, else from sNs.
void DataFeatureBase::trackRemoved(Node *node) {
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
    // The mark is renewed even when no bits are left, so memberBitsIn reads 0 from the node at
    // once. It has to come before the erase, which ends the iterator whose value is read here.
    markMember(node, it.value());
    if (it.value() == 0) members.erase(it);
    if (nMemberS != sNs.size() || nMemberQ != sNq.size()) rebuildMembers();
}

bool DataFeatureBase::hasNode_lock(Node *node, Side side) {
    QMutexLocker dl(&mutex);
    return memberIn(node, side);
}

// ---- view filters ---------------------------------------------------------------------------

bool DataFeatureBase::filteredOutIn(const ViewFilters &f, Node *a, int bitsA, Node *b, int bitsB, bool aHasEdges) {
    // Two query nodes are never shown as a pair, whatever the filters say. Past this test at most
    // one of the two is a query.
    if ((bitsA & 2) && (bitsB & 2)) return true;
    if (hiddenByNodes(f, a, b)) return true;
    const bool sa = bitsA & 1, sb = bitsB & 1;
    // Without a target in the pair there is no edge list to look in, so only the node filters
    // above count. Two targets are looked up among the target edges, a single target among the
    // query edges.
    if (!sa && !sb) return false;
    // A node without edges shares none (edgeBetweenIn starts from a's edges).
    if (!aHasEdges) return false;
    return hiddenByEdge(f, edgeBetweenIn(a, b, sa && sb ? Side::Target : Side::Query));
}

bool DataFeatureBase::isFilteredOut(Node *a, Node *b) {
    // The settings are read before the mutex is taken. Passing true for aHasEdges at the end makes
    // the edge lookup happen whenever a target is involved.
    ViewFilters f;
    readViewFilters(f);
    QMutexLocker dl(&mutex);
    return filteredOutIn(f, a, memberBitsIn(a), b, memberBitsIn(b), true);
}

void DataFeatureBase::keepShownCandidates(Node *node, QList<Node *> &cands) {
    ViewFilters f;
    readViewFilters(f);
    QMutexLocker dl(&mutex);
    // The sides are read from the candidates themselves, scattered over the heap: all are asked
    // for first, so the waits overlap. Their first two lines: the similarity read next (type and
    // feature) finds them there too.
    for (Node *b : std::as_const(cands)) {
        __builtin_prefetch(b);
        __builtin_prefetch(reinterpret_cast<const char *>(b) + 64);
    }
    const int bitsA = memberBitsIn(node);
    // A new node searched for the first time has no edge yet: no candidate's edge is looked up.
    const bool hasEdges = !mNEs.edgesOf(node).isEmpty() || !mNEq.edgesOf(node).isEmpty();
    cands.removeIf([&](Node *b) {
        const int bitsB = memberBitsIn(b);
        // Candidates on neither side are dropped before any filter is asked, for instance nodes
        // that left the graph after the search found them.
        return bitsB == 0 || filteredOutIn(f, node, bitsA, b, bitsB, hasEdges);
    });
}

// Tells which edge list can hold the pair's edge. Both is the answer when neither node is a
// target; edgeBetween rejects it and reports no edge.
Side DataFeatureBase::pairSideIn(Node *a, Node *b) {
    const bool sa = memberIn(a, Side::Target), sb = memberIn(b, Side::Target);
    if (sa && sb) return Side::Target;
    if (sa || sb) return Side::Query;
    return Side::Both;
}

// ---- path maps ------------------------------------------------------------------------------

namespace {
// The map's lower bound of key. A run files its paths in walk order, mostly ascending: a key past
// the last one goes to the end, found with one comparison instead of a walk down the map.
QMap<QString, Node *>::iterator placeOfKey(QMap<QString, Node *> &map, const QString &key) {
    if (!map.isEmpty() && map.lastKey() < key) return map.end();
    return map.lowerBound(key);
}
} // namespace

void DataFeatureBase::rebuildPathIndex(Side side) {
    QHash<Node *, QString> &idx = side == Side::Query ? pathKeyQ : pathKeyS;
    const QMap<QString, Node *> &map = side == Side::Query ? mPathNodeq : mPathNodes;
    // A node filed under two keys gets one entry here, so the hash stays smaller than the map. For
    // example, keys a and b leading to the same node leave one entry, for a, against two in the
    // map, and pathKeyOf then rebuilds on each call for that node.
    idx.clear();
    // The first key in map order wins, as a scan from the front would find it.
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        if (!idx.contains(it.value())) idx.insert(it.value(), it.key());
}

QString DataFeatureBase::pathKeyOf(Side side, Node *node) {
    QHash<Node *, QString> &idx = side == Side::Query ? pathKeyQ : pathKeyS;
    const QMap<QString, Node *> &map = side == Side::Query ? mPathNodeq : mPathNodes;
    auto it = idx.constFind(node);
    if (it != idx.cend() && map.value(it.value()) == node) {
        // Still valid; another key earlier in map order would be a duplicate entry, which only
        // outside changes make: the size check below catches those.
        if (idx.size() == map.size()) return it.value();
    }
    // A stale entry or differing sizes lead to a rebuild. A node with no entry while the sizes
    // agree is simply not in the map, so the empty key is returned without a scan.
    if (idx.size() != map.size() || it != idx.cend()) rebuildPathIndex(side);
    return idx.value(node);
}

// One routine for three changes: an empty oldKey only files the node, an empty newKey only takes
// it out, and two keys move it. oldKey must be the node's own, since its entry is removed without
// checking whom it leads to.
void DataFeatureBase::setPathKey(Side side, const QString &oldKey, const QString &newKey, Node *node) {
    QMap<QString, Node *> &map = side == Side::Query ? mPathNodeq : mPathNodes;
    QHash<Node *, QString> &idx = side == Side::Query ? pathKeyQ : pathKeyS;
    if (!oldKey.isEmpty()) map.remove(oldKey);
    if (!newKey.isEmpty()) {
        // One walk down the map finds the key's entry or the place for it.
        const auto at = placeOfKey(map, newKey);
        if (at != map.end() && at.key() == newKey) {
            Node *prev = at.value();
            at.value() = node;
            // The node pushed out of the key loses its reverse entry, or the hash would outgrow
            // the map. If p led to A and is now given to B, the map still has one entry for p and
            // the hash names only B.
            if (prev && prev != node) idx.remove(prev);
        } else {
            map.insert(at, newKey, node);
        }
    }
    idx.remove(node);
    if (!newKey.isEmpty()) idx.insert(node, newKey);
    if (idx.size() != map.size()) rebuildPathIndex(side);
}

void DataFeatureBase::dropPathKey(Side side, Node *node) {
    QHash<Node *, QString> &idx = side == Side::Query ? pathKeyQ : pathKeyS;
    QMap<QString, Node *> &map = side == Side::Query ? mPathNodeq : mPathNodes;
    // The indexed key is checked by the same map look-up that takes it out.
    const auto it = idx.find(node);
    if (it != idx.end() && idx.size() == map.size()) {
        const auto m = map.find(it.value());
        if (m != map.end() && m.value() == node) {
            map.erase(m);
            idx.erase(it);
            return;
        }
    }
    // The quick way needs a matching entry and equal sizes. Otherwise pathKeyOf repairs the index
    // first, and the key it finds, if any, is taken out.
    const QString key = pathKeyOf(side, node);
    if (!key.isEmpty()) setPathKey(side, key, QString(), node);
}

void DataFeatureBase::rekeyIn(Node *node, const QString &path) {
    for (Side side : {Side::Target, Side::Query}) {
        const QString key = pathKeyOf(side, node);
        // Only a map that holds the node: a target never becomes a query by a new path.
        if (!key.isEmpty() && key != path) setPathKey(side, key, path, node);
    }
}

Node *DataFeatureBase::nodeOfPath(const QString &path, Side side) {
    QMutexLocker lock(&modeMutex);
    QMutexLocker dl(&mutex);
    return pathNodeIn(path, side, Side::Query);
}

bool DataFeatureBase::addNodeIn(Node *node, Side side, const QString &path) {
    // Returns false with nothing changed when the side is not a single one or the path is taken on
    // that side. The tree is not touched here: the caller enters the node separately.
    if (!isOneSide(side)) return false;
    QMutexLocker dl(&mutex);
    QMap<QString, Node *> &map = side == Side::Target ? mPathNodes : mPathNodeq;
    // One walk down the path map finds whether the path is taken and where it goes in.
    const auto at = placeOfKey(map, path);
    if (at != map.end() && at.key() == path) return false;
    bEdit = true;
    if (side == Side::Target)
        addNodeS(node);
    else
        addNodeQ(node);
    trackAdded(node, side);
    // What setPathKey does for a free path, with the place found above.
    QHash<Node *, QString> &idx = side == Side::Query ? pathKeyQ : pathKeyS;
    // The place found above is still used as the hint, so nothing between the search and this line
    // may change the map. An empty path is not filed, and the node is then in the lists without a
    // key.
    if (!path.isEmpty()) map.insert(at, path, node);
    idx.remove(node);
    if (!path.isEmpty()) idx.insert(node, path);
    if (idx.size() != map.size()) rebuildPathIndex(side);
    return true;
}

QList<bool> DataFeatureBase::addNewNodes_lock(const QList<Node *> &nodes, Side side) {
    QList<bool> added;
    added.reserve(nodes.size());
    QMutexLocker lock(&modeMutex);
    // The whole batch is added under one hold of the locks, and addNodeIn takes mutex again, so
    // that mutex has to be recursive. Results follow the order of nodes: if two share a path that
    // was free, the first gives true and the second false.
    QMutexLocker dl(&mutex);
    for (Node *n : nodes)
        added.append(addNodeIn(n, side, n->path));
    return added;
}

// ---- tree -----------------------------------------------------------------------------------

void DataFeatureBase::indexNode(Node *node) {
    if (!treeContains(node)) enterTree(node);
}

void DataFeatureBase::enterNewNode_lock(Node *node) {
    QMutexLocker lock(&modeMutex);
    if (!treeContains(node)) enterTree(node);
}

void DataFeatureBase::enterUnindexedNodes_lock() {
    QList<Node *> all;
    {
        QMutexLocker dl(&mutex);
        // The lists are copied so that mutex is free again before enterNewNode_lock takes
        // modeMutex. Holding it across the loop would turn the lock order round.
        all = sNs + sNq;
    }
    for (Node *n : std::as_const(all))
        if (isOwnNode(n)) enterNewNode_lock(n);
}

void DataFeatureBase::indexLoadedNode(Node *node) {
    if (!treeContains(node)) enterTree(node);
    QMutexLocker dl(&mutex);
    const QString old = pathKeyOf(Side::Target, node);
    // When the node is already filed under its path, an empty old key is passed, so setPathKey
    // rewrites the entry in place instead of removing and inserting it. Another node found under
    // that path is displaced.
    setPathKey(Side::Target, old == node->path ? QString() : old, node->path, node);
}

void DataFeatureBase::indexNodes(const QMap<int, Node *> &nodes) {
    {
        QMutexLocker dl(&mutex);
        if (sNs.isEmpty()) return;
    }
    int k = 0;
    for (auto it = nodes.cbegin(); it != nodes.cend(); ++it, ++k) {
        // The stop flag is read at nodes 0, 16, 32 and so on. After a stop the remaining nodes are
        // not indexed by this call.
        if (k % 16 == 0 && bStop.load()) return;
        if (isOwnNode(it.value())) indexLoadedNode(it.value());
    }
}

void DataFeatureBase::relinkIn(Node *node, const std::function<bool(Node *, Node *)> &fellOff,
                               QList<Node *> &affected) {
    affected.clear();
    QString path;
    {
        QMutexLocker dl(&mutex);
        path = node->path;
    }
    // The node is moved in the tree before its edges are tested and its key is changed. mutex is
    // released by then, as it is for the fellOff calls below.
    treeRefile(node);
    for (Side side : {Side::Target, Side::Query}) {
        QList<Edge *> own;
        {
            QMutexLocker dl(&mutex);
            // A copy is walked because unlinkEdgeIn changes the graph's edges during the loop.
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
            // A partner linked on both sides may lose two edges but is listed once.
            if (!affected.contains(partner)) affected.append(partner);
            QMutexLocker dl(&mutex);
            unlinkEdgeIn(e, side);
            freeEdge(e);
        }
    }
    QMutexLocker dl(&mutex);
    // With one map per side, rekeyIn changes only maps that already hold the node. Otherwise the
    // path is filed in both maps, also in one where the node had no key, since the empty old key
    // then makes setPathKey a plain insert.
    if (!relinkKeysBothMaps()) {
        rekeyIn(node, path);
        return;
    }
    for (Side side : {Side::Target, Side::Query}) {
        const QString p = pathKeyOf(side, node);
        if (p != path) setPathKey(side, p, path, node);
    }
}

void DataFeatureBase::rescoreEdgesIn(Node *node, const std::function<QByteArray(Node *, Node *)> &score) {
    visitEdgesOfNodeIn(node, [&](Side, Edge *e, Node *a, Node *b) {
        // Without a score function the pair is scored by simValue. Going through setPairText keeps
        // the sort flags right for changed texts.
        setPairText(e, score ? score(a, b) : simValue(a, b, nullptr));
    });
}

void DataFeatureBase::visitEdgesOfNodeIn(Node *node,
                                         const std::function<void(Side, Edge *, Node *, Node *)> &visit) {
    for (Side side : {Side::Target, Side::Query}) {
        QList<Edge *> own;
        {
            QMutexLocker dl(&mutex);
            // visit is called on a copied list and without mutex, so it may take locks itself.
            // Edges that do not have exactly two ends are passed over.
            own = (side == Side::Target ? mNEs : mNEq).values(node);
        }
        for (Edge *e : std::as_const(own)) {
            QList<Node *> ends;
            {
                QMutexLocker dl(&mutex);
                ends = endNodesIn(side, e);
            }
            if (ends.size() != 2) continue;
            visit(side, e, ends[0], ends[1]);
        }
    }
}

void DataFeatureBase::candidatesIn(Node *node, QList<Node *> &out, int compType, bool trim) {
    out.clear();
    bool inS, inQ;
    {
        QMutexLocker dl(&mutex);
        inS = memberIn(node, Side::Target);
        inQ = memberIn(node, Side::Query);
    }
    // A target in mode 2 is compared with the query nodes named by the stored path list, skipping
    // paths no longer in the map. Mode 1 and query nodes search the tree. For anything else the
    // result stays empty.
    if (compType == 2 && inS) {
        const QStringList paths = settingStringList(QUERY_PATH_LIST);
        QMutexLocker dl(&mutex);
        for (const QString &p : paths)
            if (Node *q = mPathNodeq.value(p, nullptr)) out.append(q);
    } else if (compType == 1 || inQ) {
        treeNeighbours(node, &out);
        const int n = settingInt(NE_MAX);
        // Trimming comes before the side test below, so fewer than n can remain: with n 50 and 80
        // neighbours, 50 are kept, and if 10 of them are on the wrong side, 40 are returned. A
        // limit of 0 or less means no trimming.
        if (trim && n > 0)
            while (out.size() > n)
                out.removeLast();
    } else {
        return;
    }
    QMutexLocker dl(&mutex);
    // Going backwards keeps the positions still to be visited unchanged when an entry is removed.
    for (int i = int(out.size()) - 1; i >= 0; --i) {
        Node *c = out[i];
        bool drop = false;
        // Mode 1 drops queries. Otherwise a target keeps only queries and a query keeps only nodes
        // that are not queries; a node on both sides is treated as a target.
        if (compType == 1)
            drop = memberIn(c, Side::Query);
        else if (inS)
            drop = !memberIn(c, Side::Query);
        else if (inQ)
            drop = memberIn(c, Side::Query);
        if (drop) out.removeAt(i);
    }
}

// ---- edges ----------------------------------------------------------------------------------

int DataFeatureBase::edgeCount(Side side) {
    QMutexLocker lock(&modeMutex);
    return Data::edgeCount(side);
}

Edge *DataFeatureBase::edgeBetween(Node *a, Node *b) {
    QMutexLocker dl(&mutex);
    const Side side = pairSideIn(a, b);
    if (!isOneSide(side)) return nullptr;
    return edgeBetweenIn(a, b, side);
}

Edge *DataFeatureBase::edgeBetween_lock(Node *a, Node *b) {
    QMutexLocker lock(&modeMutex);
    return edgeBetween(a, b);
}

bool DataFeatureBase::deleteEdgeUnlessRaised_lock(Node *a, Node *b) {
    QMutexLocker lock(&modeMutex);
    QMutexLocker dl(&mutex);
    return deleteEdgeUnlessRaisedIn(a, b, pairSideIn(a, b));
}

void DataFeatureBase::nodesOfEdge_lock(Edge *edge, QList<Node *> &out, Side side) {
    out.clear();
    if (!isOneSide(side)) return;
    QMutexLocker lock(&modeMutex);
    QList<Node *> ends;
    {
        QMutexLocker dl(&mutex);
        if (!endsOrUnlinkBrokenIn(side, edge, ends)) return;
    }
    out = ends;
    if (side != Side::Target || !edgeEndsCheckPaths()) return;
    // The loop does not stop at the first end without a path, so both can be removed in one call.
    // The caller then gets an empty list, never one end alone.
    bool removed = false;
    for (Node *n : ends) {
        if (hasPath(n->path, Side::Target)) continue;
        removeNodeIn(n);
        removed = true;
    }
    if (removed) out.clear();
}

QList<Edge *> DataFeatureBase::edgesOfNodes_lock(const QList<Node *> &nodes, Side side) {
    if (!isOneSide(side)) return {};
    QMutexLocker lock(&modeMutex);
    return edgesOfNodes(nodes, side);
}

QList<Node *> DataFeatureBase::linkedNodes_lock(Node *node, Side side) {
    if (!isOneSide(side)) return {};
    QMutexLocker lock(&modeMutex);
    return linkedNodes(node, side);
}

void DataFeatureBase::sortEdges(Side side) {
    QMutexLocker dl(&mutex);
    if ((side == Side::Target || side == Side::Both) && !bsEsSorted) {
        sortEdgesOfSideIn(Side::Target);
        bsEsSorted = true;
    }
    if ((side == Side::Query || side == Side::Both) && !bsEqSorted) {
        sortEdgesOfSideIn(Side::Query);
        bsEqSorted = true;
    }
}

void DataFeatureBase::sortEdges_lock(Side side) {
    QMutexLocker lock(&modeMutex);
    sortEdges(side);
}

int DataFeatureBase::countEdgesAtLeast(float sim, Side side) {
    if (!isOneSide(side)) return 0;
    QMutexLocker lock(&modeMutex);
    sortEdges(side);
    QMutexLocker dl(&mutex);
    const QList<Edge *> &list = side == Side::Target ? sEs : sEq;
    // The limit is turned into text the same way as the scores, because the list is ordered by
    // text. With 0.90, 0.80, 0.70 in the list and a limit text of 0.80, the count is 2: equal
    // texts are included.
    const QByteArray t = simText(double(sim));
    // The list is sorted by text, greatest first: the count of leading texts not below t.
    const auto it = std::partition_point(list.cbegin(), list.cend(), [&](const Edge *e) { return !(e->simVal < t); });
    return int(it - list.cbegin());
}

// ---- removal and clearing -------------------------------------------------------------------

void DataFeatureBase::removeNode(Node *node) {
    QMutexLocker lock(&modeMutex);
    removeNodeIn(node);
}

void DataFeatureBase::removeNodeIn(Node *node) {
    // The tree comes first, before mutex is taken. trackRemoved comes last because it compares its
    // counts with the lists after the removal. The node itself is not freed; that is left to the
    // caller, as setUseCache does.
    treeRemove(node);
    QMutexLocker dl(&mutex);
    bEdit = true;
    dropEdgesOfNodeIn(node);
    for (Side side : {Side::Target, Side::Query}) dropPathKey(side, node);
    removeFromNodeList(node);
    trackRemoved(node);
}

void DataFeatureBase::freeContentsIn() {
    treeReset();
    QMutexLocker dl(&mutex);
    freeGraphIn();
    // The hash and the path indexes hold pointers to nodes just freed, so they are emptied under
    // the same lock. Counts of 0 then agree with the empty lists.
    members.clear();
    renewMarkStamp();
    nMemberS = nMemberQ = 0;
    pathKeyS.clear();
    pathKeyQ.clear();
}

void DataFeatureBase::swapContentsIn(Data &other) {
    auto &o = static_cast<DataFeatureBase &>(other);
    Data::swapContentsIn(o);
    QMutexLocker a(&mutex);
    QMutexLocker b(&o.mutex);
    std::swap(members, o.members);
    // The stamp has to travel with the nodes, whose marks carry it. Left behind, it would make
    // each graph fail to recognise the marks of the nodes it received.
    std::swap(markStamp, o.markStamp);
    std::swap(nMemberS, o.nMemberS);
    std::swap(nMemberQ, o.nMemberQ);
    std::swap(pathKeyS, o.pathKeyS);
    std::swap(pathKeyQ, o.pathKeyQ);
}

void DataFeatureBase::clear() {
    QMutexLocker lock(&modeMutex);
    if (clearEmptiesCache() && settingBool(B_CACHE_MEM)) clearCacheAll();
    freeContentsIn();
}

void DataFeatureBase::clearWithCache() {
    {
        QMutexLocker lock(&modeMutex);
        // The cache is emptied here whatever the settings say. The lock is released before clear,
        // which takes modeMutex itself.
        clearCacheAll();
    }
    clear();
}

void DataFeatureBase::clearQuery() {
    QMutexLocker lock(&modeMutex);
    QList<Node *> leaving;
    {
        QMutexLocker dl(&mutex);
        // Only nodes that are not targets as well are collected: a node on both sides stays in the
        // graph and must not be freed.
        for (Node *n : std::as_const(sNq))
            if (!memberIn(n, Side::Target)) leaving.append(n);
    }
    // Tree first, without the Data mutex: a tree's search takes the Data mutex inside.
    for (Node *n : std::as_const(leaving))
        treeRemove(n);
    QMutexLocker dl(&mutex);
    dropQuerySideIn();
    pathKeyQ.clear();
    // Done before the nodes are freed, so that members keeps no pointer to them.
    rebuildMembers();
    // The graph owns its query nodes: once out of every list, map and the tree they are freed.
    qDeleteAll(leaving);
}

// ---- header and debug -----------------------------------------------------------------------

void DataFeatureBase::writeLimits(QDataStream &out) {
    out << settingDouble(VIEW_SIM_VAL_LIMIT_HIGH) << settingDouble(VIEW_SIM_VAL_LIMIT_LOW)
        << settingDouble(VIEW_SIM_VAL_LIMIT_EDGE);
}

// Reads in the order writeLimits uses, with the high limit only when withHigh is set. The values
// go into l alone, so a failed read can be dropped before storeLimits changes any setting.
bool DataFeatureBase::readLimits(QDataStream &in, HeaderLimits &l) {
    if (l.withHigh) in >> l.high;
    in >> l.low >> l.edge;
    return in.status() == QDataStream::Ok;
}

void DataFeatureBase::storeLimits(const HeaderLimits &l) {
    if (l.withHigh) storeLimit(VIEW_SIM_VAL_LIMIT_HIGH, VIEW_SIM_VAL_LIMIT_HIGH_LIST, l.high);
    storeLimit(VIEW_SIM_VAL_LIMIT_LOW, VIEW_SIM_VAL_LIMIT_LOW_LIST, l.low);
    storeLimit(VIEW_SIM_VAL_LIMIT_EDGE, VIEW_SIM_VAL_LIMIT_EDGE_LIST, l.edge);
}

void DataFeatureBase::printDebug() {
    printDebugLines(debugName(), false);
}

Edge *DataFeatureBase::newEdge(Node *a, Node *b, bool force) {
    QByteArray text;
    // The similarity is worked out even when force is set, because it supplies the edge's text.
    // Without force a pair that is not similar returns null before an edge id is used up.
    if (!isSimilar(a, b, &text) && !force) return nullptr;
    auto *e = new Edge(newEID(), text, qint8(settingInt(EDGE_LEVEL_DEF)));
    linkNewPair(a, b, e);
    return e;
}

float DataFeatureBase::similarity_lock(Node *a, Node *b) {
    QMutexLocker lock(&modeMutex);
    return similarity(a, b);
}
