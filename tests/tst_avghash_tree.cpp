#include "AppSettings.h"
#include "Data.h"
#include "KDTreeAvgHash.h"
#include "Node.h"
#include "TestFeatures.h"

#include <QRandomGenerator>
#include <QtTest>
#include <functional>
#include <memory>

using testutil::hashOf;

namespace {

// A graph double: nodes carry one hash each; the similarity is the hash similarity.
class HashData : public Data {
public:
    QHash<Node *, FeatureAvgHash> hashes;
    QSet<Node *> members;
    QList<Node *> candidateNodes(Node *, int) override { return {}; }
    bool isSimilar(Node *, Node *, QByteArray *) override { return false; }
    bool hasNode_lock(Node *n, Side) override { return members.contains(n); }
    bool isFilteredOut(Node *, Node *) override { return false; }
    float similarity(Node *a, Node *b) override { return hashes.value(a).hammingSimilarity(hashes.value(b)); }
};

// The tree's split and descent rules written out plainly over byte arrays: buckets of at most
// nLeaf leaves split around two pivots taken from their leaves; a hash descends to the first
// child unless the second pivot is strictly more similar.
class ModelTree {
public:
    explicit ModelTree(int nLeaf) : nLeaf(nLeaf) {}
    void insert(const FeatureAvgHash &h, Node *n) {
        Elem *cur = &root;
        while (cur->div)
            cur = h.hammingSimilarity(cur->pivot[1]) > h.hammingSimilarity(cur->pivot[0]) ? cur->kid[1].get()
                                                                                         : cur->kid[0].get();
        cur->leaves.append({h, n});
        split(cur);
    }
    // Nodes of each bucket, buckets breadth first.
    QList<QList<Node *>> buckets() const {
        QList<QList<Node *>> out;
        QList<const Elem *> queue{&root};
        for (qsizetype i = 0; i < queue.size(); ++i) {
            const Elem *e = queue[i];
            if (e->div) {
                queue << e->kid[0].get() << e->kid[1].get();
                continue;
            }
            QList<Node *> b;
            for (const auto &l : e->leaves) b << l.second;
            out << b;
        }
        return out;
    }

private:
    struct Elem {
        bool div = false, fixed = false;
        QList<std::pair<FeatureAvgHash, Node *>> leaves;
        FeatureAvgHash pivot[2];
        std::unique_ptr<Elem> kid[2];
    };
    void split(Elem *e) {
        if (e->fixed || e->leaves.size() <= nLeaf) return;
        const auto ls = e->leaves;
        FeatureAvgHash r = ls.first().first, q = ls.last().first;
        for (qsizetype i = 1; i < ls.size(); ++i)
            if (ls[i].first != r) {
                q = ls[i].first;
                break;
            }
        for (qsizetype j = 1; j < ls.size(); ++j) {
            const float sr = r.hammingSimilarity(ls[j].first), sq = q.hammingSimilarity(ls[j].first);
            if (sq > sr) q = ls[j].first;
            else if (sq < sr) r = ls[j].first;
        }
        if (r == q) {
            e->fixed = true;
            return;
        }
        e->div = true;
        e->leaves.clear();
        e->pivot[0] = r;
        e->pivot[1] = q;
        for (auto &k : e->kid) k = std::make_unique<Elem>();
        for (const auto &l : ls)
            e->kid[q.hammingSimilarity(l.first) > r.hammingSimilarity(l.first) ? 1 : 0]->leaves.append(l);
    }
    int nLeaf;
    Elem root;
};

// What a search should return, by the plain walk: the nodes met one, two and three levels up,
// each once, in the order met, without the node itself and without those `keep` refuses.
QList<Node *> walkedCandidates(KDTreeAvgHash &t, Node *n, const std::function<bool(Node *)> &keep) {
    QList<Node *> expected;
    KDTreeAvgHash::PairMemo memo;
    for (int levels = 1; levels <= 3; ++levels) {
        QList<Node *> found;
        t.candidates(n, &found, levels, &memo);
        for (Node *m : found)
            if (m != n && !expected.contains(m) && keep(m)) expected << m;
    }
    return expected;
}

} // namespace

class TestAvgHashTree : public QObject {
    Q_OBJECT
    std::vector<std::unique_ptr<Node>> owned;
    Node *node(int id) {
        owned.push_back(std::make_unique<Node>(id, QString("/n%1").arg(id), 1));
        return owned.back().get();
    }

private slots:
    void initTestCase() {
        initPopCountTable();
        AppSettings::instance()->setInt(KDTREE_NLEAF, 0);
        AppSettings::instance()->setInt(NE_MAX, 10);
    }
    void cleanup() { owned.clear(); }

    void splitsAtEleventhLeaf() {
        KDTreeAvgHash t(10);
        for (int i = 0; i < 10; ++i)
            t.insert(hashOf(quint64(1) << (i * 6)), node(i));
        QCOMPARE(t.bucketCount(), 1);
        QCOMPARE(t.rootNode()->type, int(KDTreeAvgHashElem::NODE_TERM));
        t.insert(hashOf(~quint64(0)), node(10));
        QCOMPARE(t.rootNode()->type, int(KDTreeAvgHashElem::NODE_DIV));
        QCOMPARE(t.bucketCount(), 2);
        int n = 0;
        for (KDTreeAvgHashNode *b : t.buckets())
            n += KDTreeAvgHash::bucketPayloads(b).size();
        QCOMPARE(n, 11);
    }

    void identicalHashesFixTheBucket() {
        KDTreeAvgHash t(10);
        for (int i = 0; i < 11; ++i)
            t.insert(hashOf(42), node(i));
        QCOMPARE(t.rootNode()->type, int(KDTreeAvgHashElem::NODE_TERM_NODIV));
        for (int i = 0; i < 20; ++i)
            t.insert(hashOf(quint64(i) * 0x0101010101010101ULL), node(100 + i));
        QCOMPARE(t.rootNode()->type, int(KDTreeAvgHashElem::NODE_TERM_NODIV));
        QCOMPARE(t.bucketCount(), 1);
        QCOMPARE(KDTreeAvgHash::bucketPayloads(t.rootNode()).size(), 31);
    }

    void settingChangesCapacityAtReset() {
        KDTreeAvgHash t(10);
        QCOMPARE(t.leafCapacity(), 10);
        AppSettings::instance()->setInt(KDTREE_NLEAF, 5);
        t.reset();
        QCOMPARE(t.leafCapacity(), 5);
        for (int i = 0; i < 6; ++i)
            t.insert(hashOf(quint64(0xFF) << (i * 8) | quint64(i)), node(i));
        QCOMPARE(t.bucketCount(), 2);
        AppSettings::instance()->setInt(KDTREE_NLEAF, 0);
    }

    void removeAndContains() {
        KDTreeAvgHash t(10);
        Node *a = node(1);
        t.insert(hashOf(1), a);
        t.insert(hashOf(2), a);
        t.insert(hashOf(1), a);
        QVERIFY(t.hasPayload(a));
        QVERIFY(t.contains(hashOf(2), a));
        t.removeLeaf(hashOf(1), a); // only one of the two equal leaves goes
        QVERIFY(t.contains(hashOf(1), a));
        QCOMPARE(t.leafCount(), 2);
        t.removePayload(a);
        QVERIFY(!t.hasPayload(a));
        QCOMPARE(t.bucketCount(), 1); // the tree never shrinks
        QCOMPARE(KDTreeAvgHash::bucketPayloads(t.rootNode()).size(), 0);
    }

    // A node's leaves go one by one in any order: the others stay findable, the count follows,
    // and with the last one the node leaves the tree.
    void removeLeavesInAnyOrder_data() {
        QTest::addColumn<QList<int>>("order");
        QTest::newRow("oldest first") << QList<int>{1, 2, 3};
        QTest::newRow("middle first") << QList<int>{2, 1, 3};
        QTest::newRow("newest first") << QList<int>{3, 2, 1};
        QTest::newRow("middle last") << QList<int>{3, 1, 2};
    }
    void removeLeavesInAnyOrder() {
        QFETCH(QList<int>, order);
        KDTreeAvgHash t(10);
        Node *a = node(1), *b = node(2);
        t.insert(hashOf(5), b);
        for (int h = 1; h <= 3; ++h) t.insert(hashOf(quint64(h)), a);
        QList<int> left{1, 2, 3};
        for (int h : order) {
            t.removeLeaf(hashOf(quint64(h)), a);
            left.removeOne(h);
            QCOMPARE(t.leafCount(), 1 + int(left.size()));
            for (int k = 1; k <= 3; ++k) QCOMPARE(t.contains(hashOf(quint64(k)), a), left.contains(k));
            QCOMPARE(t.hasPayload(a), !left.isEmpty());
            // Each bucket's node list follows its leaves, in their order.
            for (SimTreeElem *bucket : t.buckets()) {
                QList<Node *> ofLeaves;
                for (SimTreeElem *c : static_cast<SimTreeNode *>(bucket)->lChildren)
                    if (c->type == SimTreeElem::LEAF) ofLeaves << static_cast<SimTreeLeaf *>(c)->node;
                QCOMPARE(SimTree::leafNodes(bucket), ofLeaves);
            }
        }
        QVERIFY(t.contains(hashOf(5), b));
        QCOMPARE(KDTreeAvgHash::bucketPayloads(t.rootNode()), QList<Node *>{b});
    }

    void updateInsertsThenReportsNoChange() {
        KDTreeAvgHash t(10);
        Node *a = node(1);
        t.setRepresentativeHashes([](Node *) { return QList<FeatureAvgHash>{hashOf(7), hashOf(9)}; });
        QVERIFY(t.update(a));
        QCOMPARE(t.leafCount(), 2);
        QVERIFY(!t.update(a));
    }

    void searchSkipsSelfForeignAndRepeats() {
        HashData d;
        KDTreeAvgHash t(10);
        Node *self = node(1), *near = node(2), *foreign = node(3);
        for (Node *n : {self, near, foreign})
            d.hashes[n] = hashOf(0xF0F0);
        d.members << self << near;
        t.insert(d.hashes[self], self);
        t.insert(d.hashes[near], near);
        t.insert(hashOf(0xF0F1), near); // a group with two near leaves is listed once
        t.insert(d.hashes[foreign], foreign);
        QList<Node *> out;
        t.searchNeighbours(self, &out, &d);
        QCOMPARE(out, QList<Node *>{near});
    }

    void trimKeepsBestLimitPlusOne() {
        HashData d;
        KDTreeAvgHash t(100);
        Node *self = node(0);
        d.hashes[self] = hashOf(0);
        d.members << self;
        t.insert(d.hashes[self], self);
        for (int i = 1; i <= 25; ++i) {
            Node *n = node(i);
            // node i differs in i bits; the last inserted is the least similar (similarity < 0.5)
            quint64 v = (i == 25) ? ~quint64(0) : ((quint64(1) << i) - 1);
            d.hashes[n] = hashOf(v);
            d.members << n;
            t.insert(d.hashes[n], n);
        }
        QList<Node *> out;
        t.searchNeighbours(self, &out, &d);
        QCOMPARE(out.size(), 11);
        for (int i = 0; i < 11; ++i)
            QCOMPARE(out[i], owned[i + 1].get());
    }

    void noLimitKeepsAll() {
        AppSettings::instance()->setInt(NE_MAX, 0);
        HashData d;
        KDTreeAvgHash t(100);
        Node *self = node(0);
        d.hashes[self] = hashOf(0);
        d.members << self;
        t.insert(d.hashes[self], self);
        for (int i = 1; i <= 25; ++i) {
            Node *n = node(i);
            d.hashes[n] = hashOf(quint64(i));
            d.members << n;
            t.insert(d.hashes[n], n);
        }
        QList<Node *> out;
        t.searchNeighbours(self, &out, &d);
        QCOMPARE(out.size(), 25);
        AppSettings::instance()->setInt(NE_MAX, 10);
    }

    // The search widens level by level; its result is, in order, the leaves met one, two and
    // three levels up with one memo that the graph holds (no limit), for nodes of one leaf and
    // of two, on a tree several levels deep.
    void searchEqualsLevelByLevelWalk() {
        AppSettings::instance()->setInt(NE_MAX, 0);
        HashData d;
        KDTreeAvgHash t(4);
        QRandomGenerator rng(99);
        QList<Node *> all;
        for (int c = 0; c < 150; ++c) {
            const quint64 centre = rng.generate64();
            for (int k = 0; k < 4; ++k) {
                quint64 v = centre;
                for (int f = 0; f < k; ++f) v ^= quint64(1) << rng.bounded(64);
                Node *n = node(int(all.size()));
                d.hashes[n] = hashOf(v);
                // Some leaves' nodes have left the graph: the search passes over them.
                if (k != 1 || c % 3 != 0) d.members << n;
                all << n;
                t.insert(d.hashes[n], n);
                if (k == 3) t.insert(hashOf(rng.generate64()), n); // a second leaf elsewhere
            }
        }
        for (Node *n : all) {
            const QList<Node *> expected = walkedCandidates(t, n, [&](Node *m) { return d.members.contains(m); });
            QList<Node *> out;
            t.searchNeighbours(n, &out, &d);
            QCOMPARE(out, expected);
        }
        AppSettings::instance()->setInt(NE_MAX, 10);
    }

    // The tree keeps its own copies of the hashes (short ones in place); whatever their length,
    // and with lengths mixed (compared over the shorter), the buckets are those of the plain rules.
    void shapeMatchesPlainRules_data() {
        QTest::addColumn<QList<int>>("lengths");
        QTest::newRow("1 byte") << QList<int>{1};
        QTest::newRow("8 bytes") << QList<int>{8};
        QTest::newRow("15 bytes") << QList<int>{15};
        QTest::newRow("16 bytes") << QList<int>{16};
        QTest::newRow("17 bytes") << QList<int>{17};
        QTest::newRow("512 bytes") << QList<int>{512};
        QTest::newRow("mixed") << QList<int>{3, 8, 16, 17, 40};
    }
    void shapeMatchesPlainRules() {
        QFETCH(QList<int>, lengths);
        KDTreeAvgHash t(6);
        ModelTree m(6);
        QRandomGenerator rng(7);
        QList<QByteArray> centres;
        for (int c = 0; c < 40; ++c) {
            QByteArray b(512, '\0');
            for (char &ch : b) ch = char(rng.bounded(256));
            centres << b;
        }
        for (int i = 0; i < 600; ++i) {
            // Clusters with a few bits flipped, and exact repeats that fix buckets.
            QByteArray b = centres[rng.bounded(int(centres.size()))].left(lengths[i % lengths.size()]);
            const int flips = i % 7 == 0 ? 0 : int(rng.bounded(4));
            for (int f = 0; f < flips; ++f) {
                const int bit = int(rng.bounded(int(b.size()) * 8));
                b[bit / 8] = char(b[bit / 8] ^ (1 << (bit % 8)));
            }
            Node *n = node(i);
            t.insert(FeatureAvgHash(b), n);
            m.insert(FeatureAvgHash(b), n);
            if (i % 50 == 49) QCOMPARE(t.bucketNodes(), m.buckets());
        }
        QVERIFY(t.bucketCount() > 20);
        QCOMPARE(t.bucketNodes(), m.buckets());
        // Each leaf is found again by its own bytes, whatever their length.
        for (int i = 0; i < 600; i += 37) QVERIFY(t.hasPayload(owned[size_t(i)].get()));
    }

    // The same after leaves have gone and come back (removed nodes, a second leaf removed, nodes
    // entered again): each bucket's list of nodes follows its leaves, and the search finds what
    // the walk over the leaves finds.
    void searchAfterRemovalsEqualsLevelWalk() {
        AppSettings::instance()->setInt(NE_MAX, 0);
        HashData d;
        KDTreeAvgHash t(4);
        QRandomGenerator rng(5);
        QList<Node *> all;
        for (int i = 0; i < 400; ++i) {
            Node *n = node(i);
            d.hashes[n] = hashOf(rng.generate64() & 0xFFFF0000FFFFull);
            d.members << n;
            all << n;
            t.insert(d.hashes[n], n);
            if (i % 9 == 0) t.insert(hashOf(rng.generate64()), n);
        }
        for (int i = 0; i < 400; i += 3) t.removePayload(all[i]);
        for (int i = 0; i < 400; i += 9) t.removeLeaf(d.hashes[all[i]], all[i]);
        for (int i = 0; i < 400; i += 6) t.insert(d.hashes[all[i]], all[i]);
        for (SimTreeElem *b : t.SimTree::buckets()) {
            QList<Node *> ofLeaves;
            for (SimTreeElem *c : static_cast<SimTreeNode *>(b)->lChildren)
                ofLeaves << static_cast<SimTreeLeaf *>(c)->node;
            QCOMPARE(static_cast<SimTreeNode *>(b)->leafNodes, ofLeaves);
        }
        int searched = 0;
        for (Node *n : all) {
            if (!t.hasPayload(n)) continue;
            const QList<Node *> expected = walkedCandidates(t, n, [](Node *) { return true; });
            QList<Node *> out;
            t.searchNeighbours(n, &out, &d);
            QCOMPARE(out, expected);
            ++searched;
        }
        QVERIFY(searched > 250);
        AppSettings::instance()->setInt(NE_MAX, 10);
    }

    // Against a brute-force scan on clustered random hashes: everything returned is a real node with the
    // brute-force similarity, every exact duplicate is found, and most near partners (1-2 bits off) are.
    // Uniform random hashes are the hardest case for two-pivot splits, so recall of near partners is
    // partial by design.
    void matchesBruteForceOnClusters() {
        HashData d;
        KDTreeAvgHash t(10);
        QRandomGenerator rng(1234);
        const int nClusters = 400, perCluster = 5;
        QList<Node *> all;
        for (int c = 0; c < nClusters; ++c) {
            const quint64 centre = rng.generate64();
            for (int k = 0; k < perCluster; ++k) {
                quint64 v = centre;
                for (int f = 0; f < k % 3; ++f)
                    v ^= quint64(1) << rng.bounded(64);
                Node *n = node(int(all.size()));
                d.hashes[n] = hashOf(v);
                d.members << n;
                all << n;
                t.insert(d.hashes[n], n);
            }
        }
        const float limit = 0.9f;
        int checked = 0;
        int nBrute = 0, nFound = 0, nExact = 0, nExactFound = 0;
        for (Node *n : all) {
            QSet<Node *> brute;
            for (Node *m : all)
                if (m != n && d.similarity(n, m) >= limit) brute << m;
            QList<Node *> out;
            t.searchNeighbours(n, &out, &d);
            QSet<Node *> found;
            for (Node *m : out) {
                QVERIFY(m != n && d.members.contains(m));
                if (d.similarity(n, m) >= limit) found << m;
            }
            QVERIFY(found.size() <= brute.size());
            nBrute += brute.size();
            nFound += found.size();
            for (Node *m : brute)
                if (d.hashes[m] == d.hashes[n]) {
                    ++nExact;
                    if (found.contains(m)) ++nExactFound;
                }
            ++checked;
        }
        QCOMPARE(checked, nClusters * perCluster);
        QVERIFY(nExact >= nClusters * 2);
        QCOMPARE(nExactFound, nExact);
        QVERIFY2(nFound * 2 >= nBrute, qPrintable(QString("near recall %1 / %2").arg(nFound).arg(nBrute)));
    }
};

QTEST_MAIN(TestAvgHashTree)
#include "tst_avghash_tree.moc"
