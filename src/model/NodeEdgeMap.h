#pragma once
// Node -> the edges filed under it, on one side of a result graph: a hash of short lists (a node
// has a handful of edges), so filing or unfiling a pair costs one hash look-up and a scan of that
// node's few entries, where an ordered multimap rebalanced a tree of every entry of the side.
//
// Orders, which rows, data files and listings depend on:
//  - one node's edges read newest first (the last filed leads);
//  - a walk of the whole map (forEach, keys(edge), uniqueKeys, values()) goes by ascending node
//    address and, within a node, newest first (forEachByNodeId: by node id). The keys are sorted
//    for each such walk, so hot paths look up single nodes instead.
// A pair may be filed more than once (a self-link is filed twice under its node); size() counts
// every entry and remove(node, edge) takes every copy of the pair.
#include <QHash>
#include <QList>

#include <algorithm>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

class Node;
class Edge;

class NodeEdgeMap {
    // One node's edges, oldest first (filing appends); a single edge is kept inline.
    class Slots {
    public:
        Slots() = default;
        Slots(const Slots &o);
        Slots(Slots &&o) noexcept : u(o.u), n(o.n), cap(o.cap) {
            o.u.one = nullptr;
            o.n = 0;
            o.cap = 1;
        }
        Slots &operator=(Slots o) noexcept {
            swap(o);
            return *this;
        }
        ~Slots() {
            if (cap > 1) delete[] u.many;
        }
        void swap(Slots &o) noexcept {
            std::swap(n, o.n);
            std::swap(cap, o.cap);
            std::swap(u, o.u);
        }
        Edge *const *data() const { return cap > 1 ? u.many : &u.one; }
        Edge **data() { return cap > 1 ? u.many : &u.one; }
        qsizetype size() const { return n; }
        void append(Edge *e) {
            if (n == cap) grow();
            data()[n++] = e;
        }
        // Every copy of e out, the others keep their order; the number taken.
        qsizetype removeAll(Edge *e);

    private:
        void grow();
        union Store {
            Edge *one;
            Edge **many;
        } u{nullptr};
        quint32 n = 0;
        quint32 cap = 1;
    };

public:
    // The edges of one node, newest first; valid until the map next changes.
    class Edges {
    public:
        using const_iterator = std::reverse_iterator<Edge *const *>;
        Edges() = default;
        const_iterator begin() const { return const_iterator(last); }
        const_iterator end() const { return const_iterator(first); }
        qsizetype size() const { return last - first; }
        bool isEmpty() const { return first == last; }
        bool contains(const Edge *e) const { return std::find(first, last, e) != last; }
        // The i-th newest.
        Edge *operator[](qsizetype i) const { return last[-1 - i]; }
        QList<Edge *> toList() const { return QList<Edge *>(begin(), end()); }

    private:
        friend class NodeEdgeMap;
        Edges(Edge *const *f, Edge *const *l) : first(f), last(l) {}
        Edge *const *first = nullptr;
        Edge *const *last = nullptr;
    };

    // Files edge under node, first among the node's edges.
    void insert(Node *node, Edge *edge);
    // Takes every (node, edge) entry out; the number taken.
    qsizetype remove(Node *node, Edge *edge);
    // Takes every entry of node out; the number taken.
    qsizetype remove(Node *node);
    void clear();
    // Room for this many nodes.
    void reserve(qsizetype nodes) { map.reserve(nodes); }

    bool contains(Node *node) const { return map.contains(node); }
    bool contains(Node *node, const Edge *edge) const { return edgesOf(node).contains(edge); }
    qsizetype count(Node *node) const { return edgesOf(node).size(); }
    // Every entry, each copy of a pair counted.
    qsizetype size() const { return total; }
    bool isEmpty() const { return total == 0; }
    // The number of nodes with an entry.
    qsizetype nodeCount() const { return map.size(); }

    Edges edgesOf(Node *node) const {
        const auto it = map.constFind(node);
        if (it == map.cend()) return Edges();
        return Edges(it->data(), it->data() + it->size());
    }
    QList<Edge *> values(Node *node) const { return edgesOf(node).toList(); }

    // f(node, edges) for each node with an entry, in no set order: for passes whose result does
    // not depend on the order of the nodes.
    template <class F> void forEachNodeAnyOrder(F &&f) const {
        for (auto it = map.cbegin(); it != map.cend(); ++it) f(it.key(), Edges(it->data(), it->data() + it->size()));
    }

    // Whole-map walks, by ascending node address. A callback that returns bool ends the walk by
    // returning false.
    // f(node, edges) for each node with an entry.
    template <class F> void forEachNode(F &&f) const {
        for (const auto &[node, s] : sortedNodes())
            if (!goOn(f, node, Edges(s->data(), s->data() + s->size()))) return;
    }
    // f(node, edge) for each entry.
    template <class F> void forEach(F &&f) const {
        forEachNode([&](Node *node, const Edges &edges) {
            for (Edge *e : edges)
                if (!goOn(f, node, e)) return false;
            return true;
        });
    }
    // f(node, edge) for each entry, by ascending node id (address among equal ids), within a
    // node newest first: an order that is the same in every run that built the same graph.
    template <class F> void forEachByNodeId(F &&f) const {
        for (const auto &[node, s] : nodesById())
            for (Edge *e : Edges(s->data(), s->data() + s->size()))
                if (!goOn(f, node, e)) return;
    }
    QList<Node *> uniqueKeys() const;
    // The nodes filing edge, once per entry.
    QList<Node *> keys(Edge *edge) const;
    // Every entry's edge.
    QList<Edge *> values() const;

private:
    template <class F, class... A> static bool goOn(F &f, A &&...args) {
        if constexpr (std::is_same_v<decltype(f(std::forward<A>(args)...)), bool>)
            return f(std::forward<A>(args)...);
        else {
            f(std::forward<A>(args)...);
            return true;
        }
    }
    std::vector<std::pair<Node *, const Slots *>> sortedNodes() const;
    std::vector<std::pair<Node *, const Slots *>> nodesById() const;

    QHash<Node *, Slots> map;
    qsizetype total = 0;
};
