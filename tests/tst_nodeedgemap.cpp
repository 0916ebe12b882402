// The node -> edge map of a graph side, driven by random sequences of filings and removals and
// checked after every step against an ordered multimap holding the same entries: every order a
// reader sees (one node's edges, whole-map walks) must be the multimap's.
#include "NodeEdgeMap.h"

#include <QMultiMap>
#include <QRandomGenerator>
#include <QtTest>

#include <vector>

namespace {

// Stand-ins for nodes and edges: distinct addresses that are never dereferenced. The nodes are
// handed out in shuffled order, so filing order and address order differ.
struct Pool {
    struct alignas(16) Cell {
        char bytes[16];
    };
    std::vector<Cell> nodeCells, edgeCells;
    QList<Node *> nodes;
    QList<Edge *> edges;
    Pool(int nodeCount, int edgeCount, QRandomGenerator &rng) : nodeCells(size_t(nodeCount)), edgeCells(size_t(edgeCount)) {
        for (Cell &c : nodeCells) nodes << reinterpret_cast<Node *>(&c);
        for (Cell &c : edgeCells) edges << reinterpret_cast<Edge *>(&c);
        for (qsizetype i = nodes.size() - 1; i > 0; --i) nodes.swapItemsAt(i, rng.bounded(int(i + 1)));
    }
};

using Oracle = QMultiMap<Node *, Edge *>;

QList<QPair<Node *, Edge *>> walkOf(const NodeEdgeMap &m) {
    QList<QPair<Node *, Edge *>> out;
    m.forEach([&](Node *n, Edge *e) { out.append({n, e}); });
    return out;
}

QList<QPair<Node *, Edge *>> walkOf(const Oracle &m) {
    QList<QPair<Node *, Edge *>> out;
    for (auto it = m.cbegin(); it != m.cend(); ++it) out.append({it.key(), it.value()});
    return out;
}

// Everything a reader can ask of the map, compared with the oracle.
void compareAll(const NodeEdgeMap &m, const Oracle &o, const Pool &pool) {
    QCOMPARE(m.size(), o.size());
    QCOMPARE(m.isEmpty(), o.isEmpty());
    QCOMPARE(m.nodeCount(), o.uniqueKeys().size());
    for (Node *n : pool.nodes) {
        QCOMPARE(m.contains(n), o.contains(n));
        QCOMPARE(m.count(n), o.count(n));
        QCOMPARE(m.values(n), o.values(n));
        const NodeEdgeMap::Edges view = m.edgesOf(n);
        QCOMPARE(view.toList(), o.values(n));
        for (qsizetype i = 0; i < view.size(); ++i) QCOMPARE(view[i], o.values(n).at(i));
    }
    QCOMPARE(walkOf(m), walkOf(o));
    QCOMPARE(m.uniqueKeys(), o.uniqueKeys());
    QCOMPARE(m.values(), o.values());
    // A large pool: a rotating tenth of the edges (each is a walk of both maps).
    static int turn = 0;
    const int stride = pool.edges.size() > 100 ? 10 : 1;
    ++turn;
    for (qsizetype i = turn % stride; i < pool.edges.size(); i += stride)
        QCOMPARE(m.keys(pool.edges[i]), o.keys(pool.edges[i]));
    QList<Node *> grouped;
    m.forEachNode([&](Node *n, const NodeEdgeMap::Edges &edges) {
        grouped << n;
        QCOMPARE(edges.toList(), o.values(n));
    });
    QCOMPARE(grouped, o.uniqueKeys());
}

} // namespace

class TstNodeEdgeMap : public QObject {
    Q_OBJECT
private slots:
    void randomAgainstMultimap_data();
    void randomAgainstMultimap();
    void selfLinkAndRepeatedPairs();
    void copyIsIndependent();
    void walkStopsEarly();
};

void TstNodeEdgeMap::randomAgainstMultimap_data() {
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("nodes");
    QTest::addColumn<int>("edges");
    QTest::addColumn<int>("steps");
    // Per cent of filings that file a pair already filed / a self-link (both ends one node).
    QTest::addColumn<int>("repeatPct");
    QTest::addColumn<int>("selfPct");
    QTest::newRow("few nodes, many edges each") << 1u << 4 << 40 << 400 << 10 << 5;
    QTest::newRow("many nodes, sparse") << 2u << 60 << 80 << 600 << 0 << 0;
    QTest::newRow("self-links and repeats") << 3u << 8 << 12 << 500 << 30 << 30;
    QTest::newRow("one node") << 4u << 1 << 6 << 200 << 20 << 50;
    QTest::newRow("heavy churn") << 5u << 20 << 30 << 1500 << 15 << 10;
    // Hundreds of nodes: the table grows several times and removals move entries back.
    QTest::newRow("large, growing and shrinking") << 6u << 400 << 200 << 1200 << 5 << 2;
}

// Each step files an edge under two nodes (as a graph links a pair), takes one pair out, takes a
// node out, or empties the map; the removals' counts and then every reading must match.
void TstNodeEdgeMap::randomAgainstMultimap() {
    QFETCH(quint32, seed);
    QFETCH(int, nodes);
    QFETCH(int, edges);
    QFETCH(int, steps);
    QFETCH(int, repeatPct);
    QFETCH(int, selfPct);
    QRandomGenerator rng(seed);
    const Pool pool(nodes, edges, rng);
    NodeEdgeMap m;
    Oracle o;
    QList<QPair<Node *, Edge *>> filed;
    const auto anyNode = [&] { return pool.nodes.at(rng.bounded(int(pool.nodes.size()))); };
    const auto anyEdge = [&] { return pool.edges.at(rng.bounded(int(pool.edges.size()))); };
    for (int step = 0; step < steps; ++step) {
        const int op = rng.bounded(100);
        if (op < 55) {
            Node *a = anyNode();
            Edge *e = anyEdge();
            if (!filed.isEmpty() && rng.bounded(100) < repeatPct) {
                const auto &p = filed.at(rng.bounded(int(filed.size())));
                a = p.first;
                e = p.second;
            }
            Node *b = rng.bounded(100) < selfPct ? a : anyNode();
            m.insert(a, e);
            m.insert(b, e);
            o.insert(a, e);
            o.insert(b, e);
            filed << qMakePair(a, e) << qMakePair(b, e);
        } else if (op < 85) {
            // A filed pair mostly, sometimes one never filed.
            Node *n = anyNode();
            Edge *e = anyEdge();
            if (!filed.isEmpty() && rng.bounded(4) != 0) {
                const auto &p = filed.at(rng.bounded(int(filed.size())));
                n = p.first;
                e = p.second;
            }
            QCOMPARE(m.remove(n, e), o.remove(n, e));
        } else if (op < 99) {
            Node *n = anyNode();
            QCOMPARE(m.remove(n), o.remove(n));
        } else {
            m.clear();
            o.clear();
        }
        compareAll(m, o, pool);
        if (QTest::currentTestFailed()) {
            qWarning("failed at step %d", step);
            return;
        }
    }
}

// A self-link is filed twice under its node and leaves with both entries; so does a pair filed
// twice. Removing an entry that is not there changes nothing.
void TstNodeEdgeMap::selfLinkAndRepeatedPairs() {
    QRandomGenerator rng(7);
    const Pool pool(3, 3, rng);
    Node *a = pool.nodes[0], *b = pool.nodes[1];
    Edge *self = pool.edges[0], *e = pool.edges[1], *never = pool.edges[2];
    NodeEdgeMap m;
    m.insert(a, e);
    m.insert(a, self);
    m.insert(a, self);
    m.insert(b, e);
    m.insert(a, e);
    QCOMPARE(m.size(), 5);
    QCOMPARE(m.values(a), (QList<Edge *>{e, self, self, e}));
    QCOMPARE(m.remove(a, never), 0);
    QCOMPARE(m.remove(b, self), 0);
    QCOMPARE(m.size(), 5);
    QCOMPARE(m.remove(a, self), 2);
    QCOMPARE(m.values(a), (QList<Edge *>{e, e}));
    QCOMPARE(m.remove(a, e), 2);
    QVERIFY(!m.contains(a));
    QCOMPARE(m.nodeCount(), 1);
    QCOMPARE(m.remove(a), 0);
    QCOMPARE(m.remove(b), 1);
    QVERIFY(m.isEmpty());
    QCOMPARE(m.nodeCount(), 0);
}

// A copy shares nothing that a later change of either side shows in the other (a node with one
// edge and one with many, whose lists are kept in different ways).
void TstNodeEdgeMap::copyIsIndependent() {
    QRandomGenerator rng(11);
    const Pool pool(2, 9, rng);
    Node *one = pool.nodes[0], *many = pool.nodes[1];
    NodeEdgeMap m;
    Oracle o;
    m.insert(one, pool.edges[0]);
    o.insert(one, pool.edges[0]);
    for (int i = 1; i < 9; ++i) {
        m.insert(many, pool.edges[i]);
        o.insert(many, pool.edges[i]);
    }
    NodeEdgeMap copy = m;
    m.remove(many, pool.edges[3]);
    m.insert(one, pool.edges[5]);
    compareAll(copy, o, pool);
    NodeEdgeMap assigned;
    assigned = copy;
    copy.clear();
    compareAll(assigned, o, pool);
    QCOMPARE(m.values(one), (QList<Edge *>{pool.edges[5], pool.edges[0]}));
    QVERIFY(!m.contains(many, pool.edges[3]));
}

// A walk whose callback answers false ends there, in node order.
void TstNodeEdgeMap::walkStopsEarly() {
    QRandomGenerator rng(13);
    const Pool pool(5, 5, rng);
    NodeEdgeMap m;
    Oracle o;
    for (int i = 0; i < 5; ++i) {
        m.insert(pool.nodes[i], pool.edges[i]);
        m.insert(pool.nodes[i], pool.edges[(i + 1) % 5]);
        o.insert(pool.nodes[i], pool.edges[i]);
        o.insert(pool.nodes[i], pool.edges[(i + 1) % 5]);
    }
    QList<QPair<Node *, Edge *>> seen;
    m.forEach([&](Node *n, Edge *e) {
        seen.append({n, e});
        return seen.size() < 3;
    });
    QCOMPARE(seen, walkOf(o).mid(0, 3));
    QList<Node *> nodesSeen;
    m.forEachNode([&](Node *n, const NodeEdgeMap::Edges &) {
        nodesSeen << n;
        return nodesSeen.size() < 2;
    });
    QCOMPARE(nodesSeen, o.uniqueKeys().mid(0, 2));
}

QTEST_GUILESS_MAIN(TstNodeEdgeMap)
#include "tst_nodeedgemap.moc"
