/*
 * Checks the two histogram search trees, KDTreeOpenCV with one leaf for a node and KDTreeOpenCV2
 * with one leaf for each histogram of a group: how buckets split, what removing and updating leave
 * behind, and which neighbours a search offers. The nodes and their histograms live in a small
 * in-memory graph, so the expected split values and similarities can be worked out by hand. A test
 * creates nodes through the fixture, which registers them in that graph, then inserts them into a
 * local tree and inspects its buckets or its neighbour lists. The file tree fetches histograms
 * from the graph through a reader callback, while the group tree is handed them directly or
 * through a callback for representatives. One test compares both trees with a brute force scan,
 * and another inserts and searches from four threads.
 */
#include "AppSettings.h"
#include "Data.h"
#include "KDTreeOpenCV.h"
#include "KDTreeOpenCV2.h"
#include "Node.h"
#include "TestFeatures.h"

#include <QRandomGenerator>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <thread>

using testutil::hist;

namespace {

// A graph double: each node has histograms (one for files, several for groups); similarity is the
// intersection, for groups the best over representative pairs, at most 1.
class HistData : public Data {
public:
    // Tests overwrite entries here to imitate a picture that changed. A tree notices such a change
    // when update is called for the node.
    QHash<Node *, QList<FeatureOpenCV>> feats;
    // Membership is kept apart from feats, so a test can take a node out of the graph while its
    // leaf is still in the tree.
    QSet<Node *> members;
    // A pair is stored in one order only; isFilteredOut looks up both orders, so it doesn't matter
    // which node a search starts from.
    QSet<QPair<Node *, Node *>> hidden;
    QList<Node *> candidateNodes(Node *, int) override { return {}; }
    bool isSimilar(Node *, Node *, QByteArray *) override { return false; }
    bool hasNode_lock(Node *n, Side) override { return members.contains(n); }
    bool isFilteredOut(Node *a, Node *b) override {
        return hidden.contains(qMakePair(a, b)) || hidden.contains(qMakePair(b, a));
    }
    // Returns 0 if either node has no histogram. The cap matters because histograms with an added
    // trace sum to slightly more than 1: two copies with traces 0.001 and 0.002 intersect at about
    // 1.001, which counts as 1.
    float similarity(Node *a, Node *b) override {
        float best = 0.0f;
        for (const FeatureOpenCV &x : feats.value(a))
            for (const FeatureOpenCV &y : feats.value(b))
                best = std::max(best, std::min(1.0f, x.intersection(y)));
        return best;
    }
    FeatureOpenCV first(Node *n) const {
        const QList<FeatureOpenCV> l = feats.value(n);
        return l.isEmpty() ? FeatureOpenCV() : l.first();
    }
};

// Weight v under key 0 beside a fixed weight under key 5.
FeatureOpenCV split05(float v) {
    // Key 5 is the same in all of these, so only key 0 can separate them and the expected split
    // value follows from v alone.
    return hist({{0, v}, {5, 0.5f}});
}

} // namespace

// QtTest calls init before and cleanup after each test function and each data row, so every test
// starts with an empty graph and node ids counting from 0.
class TestOpenCVTree : public QObject {
    Q_OBJECT
    std::vector<std::unique_ptr<Node>> owned;
    HistData graph;

    // Creates a node with a single histogram, as the file tree expects.
    Node *node(const FeatureOpenCV &f) { return groupNode({f}); }
    Node *groupNode(const QList<FeatureOpenCV> &fs) {
        // The id is the position in owned, so expected ids can be read off the order of creation.
        // The unique_ptr keeps the Node address stable when the vector grows, which the raw
        // pointers in graph and in the trees rely on.
        const int id = int(owned.size());
        owned.push_back(std::make_unique<Node>(id, QString("/n%1").arg(id), 1));
        Node *n = owned.back().get();
        graph.feats.insert(n, fs);
        graph.members.insert(n);
        return n;
    }
    void useReader(KDTreeOpenCV &t) {
        // The cast holds because these tests pass &graph wherever the file tree takes a Data
        // pointer. The histogram is read from the graph at call time, so a later change to
        // graph.feats is what update sees.
        t.setFeatureReader([](Node *n, Data *g) { return static_cast<HistData *>(g)->first(n); });
    }
    static QList<int> idsOf(const QList<Node *> &l) {
        QList<int> r;
        for (Node *n : l)
            r << n->id;
        return r;
    }

private slots:
    void init() {
        // With 0 the leaf limit given to the tree's constructor applies; a positive value
        // overrides it, as leafLimitFromSettingsAtReset shows.
        AppSettings::instance()->setInt(KDTREE_NLEAF, 0);
        AppSettings::instance()->setInt(NE_MAX, 10);
    }
    void cleanup() {
        graph.feats.clear();
        graph.members.clear();
        graph.hidden.clear();
        // The nodes go last, after the graph has dropped its pointers to them. The trees are
        // locals of the test functions and are gone by then.
        owned.clear();
    }

    void splitsAtEleventhLeafOnBestKeyAndValue() {
        KDTreeOpenCV t(10);
        useReader(t);
        // Under key 0: 0, 0 and nine of 0.1; key 5 does not vary.
        const QList<float> vs{0.1f, 0.0f, 0.1f, 0.1f, 0.0f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f};
        QList<Node *> ns;
        for (float v : vs) {
            ns << node(split05(v));
            t.insert(ns.last(), &graph);
        }
        QCOMPARE(t.rootNode()->type, int(SimTreeElem::NODE_TERM));
        QCOMPARE(t.bucketCount(), 1);
        // The ten leaves so far just fill the bucket; this one exceeds the limit and triggers the
        // split.
        ns << node(split05(0.1f));
        t.insert(ns.last(), &graph);
        auto *root = static_cast<KDTreeOpenCVNode *>(t.rootNode());
        QCOMPARE(root->type, int(SimTreeElem::NODE_DIV));
        QCOMPARE(root->iKey, 0);
        // Halfway between the two values that occur under key 0: (0 + 0.1) / 2.
        QCOMPARE(root->fValue, 0.05f);
        const QList<SimTreeElem *> bs = t.buckets();
        QCOMPARE(bs.size(), 2);
        QVERIFY(static_cast<KDTreeOpenCVNode *>(bs[0])->bLow);
        QVERIFY(!static_cast<KDTreeOpenCVNode *>(bs[1])->bLow);
        // The zeros are at positions 1 and 4 of vs, and ids equal positions because the graph was
        // empty at the start.
        QCOMPARE(idsOf(KDTreeOpenCV::leafNodes(bs[0])), (QList<int>{1, 4}));
        QCOMPARE(KDTreeOpenCV::leafNodes(bs[1]).size(), 9);
        // A histogram exactly at the split value goes to the high side.
        Node *at = node(split05(0.05f));
        t.insert(at, &graph);
        QVERIFY(KDTreeOpenCV::leafNodes(t.buckets()[1]).contains(at));
    }

    // With eleven equal histograms no key varies, so there is no value to split at and the bucket
    // is marked as one that stays whole. The mark is permanent: a different histogram arriving
    // later joins the same bucket as its twelfth leaf.
    void identicalHistogramsNeverSplit() {
        KDTreeOpenCV t(10);
        useReader(t);
        for (int i = 0; i < 11; ++i)
            t.insert(node(hist({{3, 0.5f}, {4, 0.5f}})), &graph);
        QCOMPARE(t.rootNode()->type, int(SimTreeElem::NODE_TERM_NODIV));
        t.insert(node(hist({{9, 1.0f}})), &graph);
        QCOMPARE(t.rootNode()->type, int(SimTreeElem::NODE_TERM_NODIV));
        QCOMPARE(t.bucketCount(), 1);
        QCOMPARE(KDTreeOpenCV::leafNodes(t.rootNode()).size(), 12);
    }

    // The limit is taken from the settings when the tree is built and again at reset, not at each
    // insert. The setting 5 beats the constructor's 10, so the sixth leaf splits; changing it to 7
    // has no effect until reset, which also empties the tree down to one bucket.
    void leafLimitFromSettingsAtReset() {
        AppSettings::instance()->setInt(KDTREE_NLEAF, 5);
        KDTreeOpenCV t(10);
        useReader(t);
        QCOMPARE(t.leafCapacity(), 5);
        for (int i = 0; i < 5; ++i)
            t.insert(node(split05(0.1f * i)), &graph);
        QCOMPARE(t.bucketCount(), 1);
        t.insert(node(split05(0.9f)), &graph);
        QCOMPARE(t.bucketCount(), 2);
        AppSettings::instance()->setInt(KDTREE_NLEAF, 7);
        QCOMPARE(t.leafCapacity(), 5);
        t.reset();
        QCOMPARE(t.leafCapacity(), 7);
        QCOMPARE(t.leafCount(), 0);
        QCOMPARE(t.bucketCount(), 1);
    }

    void removeAndContains() {
        KDTreeOpenCV t(2);
        useReader(t);
        QList<Node *> ns;
        for (int i = 0; i < 6; ++i) {
            ns << node(split05(0.15f * i));
            t.insert(ns.last(), &graph);
        }
        const int buckets = t.bucketCount();
        QVERIFY(buckets > 1);
        QVERIFY(t.contains(ns[2]));
        t.remove(ns[2]);
        QVERIFY(!t.contains(ns[2]));
        // Removing a leaf doesn't merge buckets, so the count stays as it was before.
        QCOMPARE(t.bucketCount(), buckets);
        QCOMPARE(t.leafCount(), 5);
        for (SimTreeElem *b : t.buckets())
            QVERIFY(!KDTreeOpenCV::leafNodes(b).contains(ns[2]));
        // Removing a node without leaves does nothing.
        t.remove(ns[2]);
        QCOMPARE(t.leafCount(), 5);
        // A file node never gets a second leaf.
        t.insert(ns[3], &graph);
        // The first of these inserts finds the node already present too, so both must leave the
        // count at 5. The loop below counts over all buckets, in case a second leaf landed in a
        // different one.
        t.insert(ns[3], &graph);
        QCOMPARE(t.leafCount(), 5);
        int seen = 0;
        for (SimTreeElem *b : t.buckets())
            seen += int(KDTreeOpenCV::leafNodes(b).count(ns[3]));
        QCOMPARE(seen, 1);
    }

    // The return value of update says whether the node's histogram now leads to another bucket,
    // not whether its leaf was moved. Here the histogram goes from 0 to 1 under key 0: update
    // returns true, yet the leaf stays in the low bucket.
    void updateReportsMovesButKeepsSplittableBuckets() {
        KDTreeOpenCV t(10);
        useReader(t);
        QList<Node *> ns;
        for (int i = 0; i < 11; ++i) {
            ns << node(split05(i < 5 ? 0.0f : 1.0f));
            t.insert(ns.last(), &graph);
        }
        QCOMPARE(t.bucketCount(), 2);
        Node *n = ns[0];
        QVERIFY(!t.update(n, &graph));
        graph.feats[n] = {split05(1.0f)};
        QVERIFY(t.update(n, &graph));
        // The other bucket can still split, so the leaf stays where it was.
        QVERIFY(KDTreeOpenCV::leafNodes(t.buckets()[0]).contains(n));
        // A node without leaf is inserted.
        Node *fresh = node(split05(0.0f));
        QVERIFY(t.update(fresh, &graph));
        QVERIFY(t.contains(fresh));
    }

    // Counterpart of the previous test: the target bucket has stopped splitting, so update really
    // moves the leaf. After the move, histogram and bucket agree again and a second update returns
    // false.
    void updateMovesIntoBucketThatNeverSplits() {
        KDTreeOpenCV t(10);
        useReader(t);
        QList<Node *> ns;
        // Low side: 10 identical histograms, high side 1.
        for (int i = 0; i < 10; ++i) {
            ns << node(split05(0.0f));
            t.insert(ns.last(), &graph);
        }
        Node *h = node(split05(1.0f));
        // The eleventh leaf splits the root into ten low leaves and this single high one.
        t.insert(h, &graph);
        QCOMPARE(t.bucketCount(), 2);
        // The low bucket fills up with an eleventh identical histogram and stops splitting.
        t.insert(node(split05(0.0f)), &graph);
        auto *low = static_cast<KDTreeOpenCVNode *>(t.buckets()[0]);
        QCOMPARE(low->type, int(SimTreeElem::NODE_TERM_NODIV));
        graph.feats[h] = {split05(0.0f)};
        QVERIFY(t.update(h, &graph));
        QVERIFY(KDTreeOpenCV::leafNodes(low).contains(h));
        QVERIFY(!t.update(h, &graph));
    }

    void neighboursInBucketOrderAndFiltered() {
        KDTreeOpenCV t(10);
        useReader(t);
        Node *only = node(split05(0.2f));
        t.insert(only, &graph);
        // The list starts with a stale entry to show that neighbours clears it, even when there is
        // nothing to offer.
        QList<Node *> out{only};
        t.neighbours(only, &out, &graph);
        QVERIFY(out.isEmpty());
        QList<Node *> others;
        for (int i = 0; i < 4; ++i) {
            others << node(split05(0.3f + 0.1f * i));
            t.insert(others.last(), &graph);
        }
        t.neighbours(only, &out, &graph);
        // Four candidates are below the limit of 10, so they come in the order of insertion and
        // not by similarity: others[3] is the most similar to the query but comes last.
        QCOMPARE(out, others);
        // Hidden pairs and nodes the graph no longer holds are not offered.
        graph.hidden.insert(qMakePair(only, others[1]));
        graph.members.remove(others[2]);
        t.neighbours(only, &out, &graph);
        QCOMPARE(out, (QList<Node *>{others[0], others[3]}));
        // A node without leaves has no neighbours.
        Node *outside = node(split05(0.2f));
        t.neighbours(outside, &out, &graph);
        QVERIFY(out.isEmpty());
    }

    void neighbourLimit_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<float>("lastSim");
        QTest::addColumn<int>("kept");
        QTest::newRow("similar last raises the limit") << 25 << 0.6f << 20;
        QTest::newRow("dissimilar last keeps it") << 12 << 0.3f << 10;
        QTest::newRow("under the limit") << 9 << 0.3f << 9;
    }
    // With NE_MAX at 10, 25 candidates ending in one at 0.6 keep 20, 12 ending in one at 0.3 keep
    // 10, and 9 are all kept.
    void neighbourLimit() {
        QFETCH(int, count);
        QFETCH(float, lastSim);
        QFETCH(int, kept);
        // Room for 100 leaves keeps everything in one bucket, so the result depends on the limit
        // alone and not on splits.
        KDTreeOpenCV t(100);
        useReader(t);
        Node *q = node(hist({{0, 1.0f}}));
        t.insert(q, &graph);
        QList<QPair<float, Node *>> expected;
        for (int i = 0; i < count; ++i) {
            // Similarities 0.05 .. 0.95 in a scrambled order; the last one as asked.
            const float s = i == count - 1 ? lastSim : 0.05f + 0.9f * float((i * 7) % count) / float(count);
            // The query has its whole weight under key 0, so the intersection is min(1, s) = s and
            // each candidate's similarity is known in advance.
            Node *c = node(hist({{0, s}, {1, 1.0f - s}}));
            t.insert(c, &graph);
            expected << qMakePair(s, c);
        }
        QList<Node *> out;
        t.neighbours(q, &out, &graph);
        QCOMPARE(out.size(), kept);
        // Below the limit the candidates aren't ranked, so there is no order by similarity to
        // compare with.
        if (count <= 10) return;
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto &a, const auto &b) { return a.first > b.first; });
        for (int i = 0; i < kept; ++i)
            QCOMPARE(out[i], expected[i].second);
    }

    // Ties are resolved in favour of the candidate found later, both in the order and in who gets
    // the last place. So the ninth node at 0.4 leads the list, and the last of the three at 0.2
    // takes the tenth place.
    void equalSimilaritiesKeepTheLaterFound() {
        KDTreeOpenCV t(100);
        useReader(t);
        Node *q = node(hist({{0, 1.0f}}));
        t.insert(q, &graph);
        QList<Node *> cs;
        for (int i = 0; i < 12; ++i) {
            cs << node(i < 9 ? hist({{0, 0.4f}, {1, 0.6f}}) : hist({{0, 0.2f}, {1, 0.8f}}));
            t.insert(cs.last(), &graph);
        }
        QList<Node *> out;
        t.neighbours(q, &out, &graph);
        // Nine at 0.4 and one place left for the three at 0.2: the last found of them.
        QCOMPARE(out.size(), 10);
        QCOMPARE(out.last(), cs[11]);
        QCOMPARE(out.first(), cs[8]);
    }

    void bothTreesFindWhatABruteForceScanFinds() {
        // Clusters of near-identical histograms among many different ones: every partner at least
        // 0.9 similar must be among the candidates.
        AppSettings::instance()->setInt(NE_MAX, 0);
        // The fixed seed gives the same histograms in every run, so a failure can be repeated.
        QRandomGenerator rng(42);
        QList<QList<FeatureOpenCV>> groups;
        for (int c = 0; c < 60; ++c) {
            FeatureOpenCV base;
            for (int k = 0; k < 6; ++k)
                base.mHist[rng.bounded(200)] += float(1 + rng.bounded(10));
            float total = 0;
            for (float v : base.mHist)
                total += v;
            // Scales the weights to a sum of 1. A key drawn twice has accumulated its weights, so
            // a base may have fewer than six keys.
            for (auto it = base.mHist.begin(); it != base.mHist.end(); ++it)
                it.value() /= total;
            const int copies = 1 + rng.bounded(3);
            for (int i = 0; i < copies; ++i) {
                FeatureOpenCV f = base;
                // Keys from 1000 up can't collide with the random ones below 200, and each cluster
                // has its own, so the trace sets copies apart without making clusters alike.
                f.mHist[1000 + c] = 0.001f * float(i); // a trace of difference
                QList<FeatureOpenCV> g{f};
                if (i % 2) g << base; // groups: a second representative
                groups << g;
            }
        }
        KDTreeOpenCV files(10);
        useReader(files);
        KDTreeOpenCV2 grouped(10);
        QList<Node *> ns;
        for (const QList<FeatureOpenCV> &g : groups) {
            ns << groupNode(g);
            files.insert(ns.last(), &graph);
            grouped.insertFeatures(g, ns.last());
        }
        // Without several buckets a search would look through everything anyway, and the
        // comparison with the scan would prove nothing.
        QVERIFY(files.bucketCount() > 5);
        QVERIFY(grouped.bucketCount() > 5);
        for (Node *n : ns) {
            QSet<Node *> brute, bruteGroups;
            for (Node *m : ns) {
                if (m == n) continue;
                // The file tree holds just the first histogram of a node, so its scan compares
                // those; the group scan takes the best pair of representatives.
                if (graph.first(n).intersection(graph.first(m)) >= 0.9f) brute.insert(m);
                if (graph.similarity(n, m) >= 0.9f) bruteGroups.insert(m);
            }
            QList<Node *> out;
            files.neighbours(n, &out, &graph);
            const QSet<Node *> found(out.begin(), out.end());
            QVERIFY2(found.contains(brute), qPrintable(QStringLiteral("file node %1").arg(n->id)));
            // Equal sizes mean that the list had no duplicates. Extra candidates below 0.9 are
            // allowed; missing ones are not.
            QCOMPARE(found.size(), out.size());
            grouped.neighbours(n, &out, &graph);
            const QSet<Node *> foundGroups(out.begin(), out.end());
            QVERIFY2(foundGroups.contains(bruteGroups),
                     qPrintable(QStringLiteral("group node %1").arg(n->id)));
            QCOMPARE(foundGroups.size(), out.size());
            QVERIFY(!foundGroups.contains(n));
        }
    }

    // All nodes are created before the threads start, since node() changes owned and graph; the
    // threads then only read the graph. Each thread takes every fourth node, inserts it twice and
    // searches while the others may be splitting buckets. In the end each of the 200 nodes must
    // have exactly one leaf.
    void concurrentInsertsAndSearches() {
        KDTreeOpenCV t(10);
        useReader(t);
        QRandomGenerator rng(7);
        QList<Node *> ns;
        for (int i = 0; i < 200; ++i)
            ns << node(hist({{int(rng.bounded(30)), 0.5f}, {int(30 + rng.bounded(30)), 0.5f}}));
        std::vector<std::thread> threads;
        for (int w = 0; w < 4; ++w) {
            threads.emplace_back([&, w] {
                QList<Node *> out;
                for (int i = w; i < ns.size(); i += 4) {
                    t.insert(ns[i], &graph);
                    t.insert(ns[i], &graph);
                    t.neighbours(ns[i], &out, &graph);
                }
            });
        }
        for (auto &th : threads)
            th.join();
        QCOMPARE(t.leafCount(), 200);
        QList<Node *> all;
        for (SimTreeElem *b : t.buckets())
            all += KDTreeOpenCV::leafNodes(b);
        QCOMPARE(all.size(), 200);
        QCOMPARE(QSet<Node *>(all.begin(), all.end()).size(), 200);
    }

    // ---- group tree ------------------------------------------------------------------------

    void groupLeavesPerHistogram() {
        KDTreeOpenCV2 t(10);
        const FeatureOpenCV a = hist({{1, 1.0f}}), b = hist({{2, 1.0f}});
        // Four histograms give four leaves although a occurs twice: unlike the file tree, this one
        // accepts repeated leaves for a node.
        Node *g = groupNode({a, b, a, hist({{3, 1.0f}})});
        t.insertFeatures(graph.feats[g], g);
        QCOMPARE(t.leafCount(), 4);
        QVERIFY(t.contains(g));
        // The shared histogram: only the newest leaf goes, the other still matches.
        t.removeFeature(a, g);
        QCOMPARE(t.leafCount(), 3);
        QVERIFY(t.containsFeature(a, g));
        t.removeFeature(a, g);
        QVERIFY(!t.containsFeature(a, g));
        QVERIFY(t.containsFeature(b, g));
        t.remove(g);
        QVERIFY(!t.contains(g));
        QCOMPARE(t.leafCount(), 0);
        // A node without leaves: nothing to remove, nothing contained.
        t.removeFeature(b, g);
        QVERIFY(!t.containsFeature(b, g));
    }

    // For the group tree, histograms without the key don't count when a split value is sought. The
    // six that have key 4 all hold 0.5, so nothing separates them and the bucket stays whole,
    // although key and value are still recorded.
    void groupSplitIgnoresEmptyHistogramsInValues() {
        KDTreeOpenCV2 t(10);
        for (int i = 0; i < 5; ++i)
            t.insert(FeatureOpenCV(), groupNode({FeatureOpenCV()}));
        for (int i = 0; i < 6; ++i)
            t.insert(hist({{4, 0.5f}, {6, 0.5f}}), groupNode({}));
        auto *root = static_cast<KDTreeOpenCVNode *>(t.rootNode());
        QCOMPARE(root->type, int(SimTreeElem::NODE_TERM_NODIV));
        QCOMPARE(root->iKey, 4);
        QCOMPARE(root->fValue, 0.5f);

        // The file tree splits the same histograms at half the common value.
        KDTreeOpenCV f(10);
        useReader(f);
        for (int i = 0; i < 5; ++i)
            f.insert(node(FeatureOpenCV()), &graph);
        for (int i = 0; i < 6; ++i)
            f.insert(node(hist({{4, 0.5f}, {6, 0.5f}})), &graph);
        auto *froot = static_cast<KDTreeOpenCVNode *>(f.rootNode());
        QCOMPARE(froot->type, int(SimTreeElem::NODE_DIV));
        // In the file tree a missing key counts as 0, so the values are 0 and 0.5 and the split
        // falls at their middle.
        QCOMPARE(froot->fValue, 0.25f);
    }

    void groupUpdate() {
        KDTreeOpenCV2 t(10);
        // Only the first histogram is a representative here, so the group with two histograms gets
        // a single leaf from update.
        t.setRepresentativeFeatures([this](Node *n) { return graph.feats.value(n).mid(0, 1); });
        Node *g = groupNode({hist({{1, 1.0f}}), hist({{2, 1.0f}})});
        QVERIFY(t.update(g));
        QCOMPARE(t.leafCount(), 1);
        // With leaves and nothing moved: false, whatever happened to the group's images.
        graph.feats[g] = {hist({{7, 1.0f}})};
        // A group that already has leaves keeps them: the leaf under key 1 stays although the
        // graph now gives key 7.
        QVERIFY(!t.update(g));
        QVERIFY(t.containsFeature(hist({{1, 1.0f}}), g));
        // No representative: no leaf, still true.
        Node *empty = groupNode({});
        QVERIFY(t.update(empty));
        QVERIFY(!t.contains(empty));
    }

    void groupNeighboursEachOnce() {
        // The small limit forces splits among the eleven leaves, so the search from q has to start
        // from more than one place in the tree.
        KDTreeOpenCV2 t(3);
        // Group q has two leaves far apart; partners sit next to each of them.
        const FeatureOpenCV left = hist({{0, 1.0f}}), right = hist({{9, 1.0f}});
        Node *q = groupNode({left, right});
        // Both leaves of this group match q's left histogram, so it would be listed twice if the
        // search collected leaves instead of nodes.
        Node *a = groupNode({left, left});
        Node *b = groupNode({right});
        t.insertFeatures(graph.feats[q], q);
        t.insertFeatures(graph.feats[a], a);
        t.insertFeatures(graph.feats[b], b);
        for (int i = 0; i < 6; ++i) {
            Node *o = groupNode({hist({{20 + i, 1.0f}})});
            t.insertFeatures(graph.feats[o], o);
        }
        QList<Node *> out;
        t.neighbours(q, &out, &graph);
        QVERIFY(out.contains(a));
        QVERIFY(out.contains(b));
        QCOMPARE(out.count(a), 1);
        QVERIFY(!out.contains(q));
    }
};

QTEST_GUILESS_MAIN(TestOpenCVTree)
#include "tst_opencv_tree.moc"
