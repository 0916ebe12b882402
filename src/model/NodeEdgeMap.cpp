/*
 * Stores each node's edges in a small growable array inside a hash and keeps a running total of
 * entries beside it. Every insert or remove must adjust both together, because size() reads the
 * total alone. Whole-map walks first collect pointers to the hash entries and sort those, leaving
 * the hash itself untouched.
 */
#include "NodeEdgeMap.h"

#include "Node.h"

#include <algorithm>
#include <functional>

// The copy's capacity is trimmed to what is held: 3 edges in a block of 8 give a block of 3, and a
// lone edge from a block goes back inline.
NodeEdgeMap::Slots::Slots(const Slots &o) : n(o.n), cap(o.n > 1 ? o.n : 1) {
    if (cap > 1) {
        u.many = new Edge *[cap];
        std::copy(o.data(), o.data() + n, u.many);
    } else {
        u.one = n ? o.data()[0] : nullptr;
    }
}

void NodeEdgeMap::Slots::grow() {
    // Most nodes have a few edges: the first heap block holds four.
    const quint32 wider = cap < 4 ? 4 : cap * 2;
    // The inline edge and the block pointer share a union, so the entries are copied out before
    // u.many is overwritten. Capacity goes 1, 4, 8, 16.
    Edge **more = new Edge *[wider];
    std::copy(data(), data() + n, more);
    if (cap > 1) delete[] u.many;
    u.many = more;
    cap = wider;
}

qsizetype NodeEdgeMap::Slots::removeAll(Edge *e) {
    Edge **d = data();
    Edge **end = d + n;
    Edge **kept = std::remove(d, end, e);
    const qsizetype gone = end - kept;
    // Only the count shrinks; the block stays for later appends, even at one edge.
    n -= quint32(gone);
    return gone;
}

void NodeEdgeMap::insert(Node *node, Edge *edge) {
    map[node].append(edge);
    ++total;
}

qsizetype NodeEdgeMap::remove(Node *node, Edge *edge) {
    const auto it = map.find(node);
    if (it == map.end()) return 0;
    const qsizetype gone = it->removeAll(edge);
    // An emptied node leaves the hash, so contains(node) and nodeCount() see only nodes with
    // entries.
    if (it->size() == 0) map.erase(it);
    total -= gone;
    return gone;
}

qsizetype NodeEdgeMap::remove(Node *node) {
    const auto it = map.find(node);
    if (it == map.end()) return 0;
    const qsizetype gone = it->size();
    map.erase(it);
    total -= gone;
    return gone;
}

void NodeEdgeMap::clear() {
    map.clear();
    total = 0;
}

std::vector<std::pair<Node *, const NodeEdgeMap::Slots *>> NodeEdgeMap::sortedNodes() const {
    std::vector<std::pair<Node *, const Slots *>> out;
    out.reserve(size_t(map.size()));
    // These pointers lead into the hash, so the result must be used before the map changes.
    for (auto it = map.cbegin(); it != map.cend(); ++it) out.emplace_back(it.key(), &it.value());
    // std::less gives pointers a total order (the built-in < need not across objects).
    std::sort(out.begin(), out.end(),
              [](const auto &a, const auto &b) { return std::less<Node *>()(a.first, b.first); });
    return out;
}

std::vector<std::pair<Node *, const NodeEdgeMap::Slots *>> NodeEdgeMap::nodesById() const {
    std::vector<std::pair<Node *, const Slots *>> out = sortedNodes();
    // Stable: nodes of one id stay in address order.
    std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.first->id < b.first->id; });
    return out;
}

QList<Node *> NodeEdgeMap::uniqueKeys() const {
    QList<Node *> out;
    out.reserve(map.size());
    for (const auto &ns : sortedNodes()) out.append(ns.first);
    return out;
}

QList<Node *> NodeEdgeMap::keys(Edge *edge) const {
    // One pass in any order, then only the few nodes found are sorted.
    QList<Node *> out;
    forEachNodeAnyOrder([&](Node *node, const Edges &edges) {
        // No break after a match: a self-link filed twice lists its node twice.
        for (Edge *e : edges)
            if (e == edge) out.append(node);
    });
    std::sort(out.begin(), out.end(), std::less<Node *>());
    return out;
}

QList<Edge *> NodeEdgeMap::values() const {
    QList<Edge *> out;
    out.reserve(total);
    forEach([&](Node *, Edge *e) { out.append(e); });
    return out;
}
