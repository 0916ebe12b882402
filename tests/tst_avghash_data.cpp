/*
 * Checks the AvgHash graphs of single images and of image groups: how hashes become a similarity
 * value and text, when that value makes an edge, and how edges, path maps and the search tree
 * follow renames, deletions and changed hashes. Most cases build nodes from made-up hashes with a
 * known bit distance, so the expected value can be worked out by hand; others write small images
 * or zip archives to a temporary folder. A test hands its nodes to a graph, acts on them, compares
 * the result and then clears the graph, which frees the nodes it still holds. Settings are one
 * shared object that outlives each test, so limits and filters set in one test reach the next
 * unless they are set again.
 */
#include "AppSettings.h"
#include "AuxZip.h"
#include "AvgHashFileOps.h"
#include "AvgHashGroupOps.h"
#include "DataAvgHashFile.h"
#include "DataAvgHashGroup.h"
#include "NodeAvgHashFile.h"
#include "NodeAvgHashGroup.h"
#include "NodeUtil.h"
#include "TestFeatures.h"
#include "TestUtil.h"
#include "ThreadDataLoad.h"
#include "ThreadDataSave.h"

#include <QMutexLocker>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

using testutil::pngBytes;

using testutil::hashOf;

namespace {

// Row r of the 64-bit Sylvester Hadamard code: any two rows differ in exactly 32 bits.
quint64 hadamard(int r) {
    // Bit i becomes the parity of i & r. For r = 1 that sets the odd bits; row 0 is all zero. The
    // XOR of rows r and s is row r ^ s, which has 32 set bits when r and s differ, and this gives
    // the constant distance. Rows run from 0 to 63, as i has six bits.
    quint64 v = 0;
    for (int i = 0; i < 64; ++i)
        if (__builtin_popcount(unsigned(i & r)) & 1) v |= quint64(1) << i;
    return v;
}

// v with n bits flipped: half where v and other differ, half where they agree, so that the
// distance to other stays the same.
quint64 flipKeeping(quint64 v, quint64 other, int n) {
    // Taken once, before v changes, so the choice of bits rests on the original pair. Flipping a
    // differing bit brings v one closer to other and flipping an agreeing bit takes it one away,
    // so equal numbers of both cancel out.
    const quint64 diff = v ^ other;
    // Each kind is capped at n / 2, so n has to be even: an odd n would flip n - 1 bits. For rows
    // 1 and 2 and n = 8 the differing bits 1, 2, 5, 6 and the agreeing bits 0, 3, 4, 7 are
    // flipped, that is, the lowest eight.
    int inDiff = 0, inSame = 0;
    for (int i = 0; i < 64 && inDiff + inSame < n; ++i) {
        const bool d = (diff >> i) & 1;
        if (d && inDiff < n / 2) {
            v ^= quint64(1) << i;
            ++inDiff;
        } else if (!d && inSame < n / 2) {
            v ^= quint64(1) << i;
            ++inSame;
        }
    }
    return v;
}

// The lowest n bits are inverted, so the result is exactly n bits away from v and two results with
// n = 2 and n = 4 are 2 bits apart. n may be at most 64, as a larger shift is undefined.
quint64 flipFirst(quint64 v, int n) {
    for (int i = 0; i < n; ++i)
        v ^= quint64(1) << i;
    return v;
}

// Packs the name and content pairs into a new archive in list order. False comes back as soon as
// the archive or a member cannot be opened for writing.
bool writeZip(const QString &path, const QList<QPair<QString, QByteArray>> &members) {
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate)) return false;
    for (const auto &m : members) {
        QuaZipFile f(&zip);
        if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(m.first))) return false;
        f.write(m.second);
        // A zip archive takes one member at a time, so this one has to be closed before the next
        // is opened.
        f.close();
    }
    // Closing writes the archive's directory of members, without which a reader could not open the
    // file; it happens before returning so that the caller can read the archive at once.
    zip.close();
    return true;
}

} // namespace

// QtTest runs the private slots as test functions, and a slot named like another with _data added
// supplies the rows for it. Nodes are created with new and given to a graph. Once a graph has
// accepted a node it frees it in clear(), while a node that was refused or removed has to be
// deleted by the test.
class TestAvgHashData : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this once before the first test. fileSimilarity sets no edge limit of its own
    // and so relies on the defaults put in place here.
    void initTestCase() {
        AppSettings::instance()->setDefaults();
        initPopCountTable();
    }

    void fileSimilarity_data() {
        QTest::addColumn<int>("bits");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("edge");
        QTest::newRow("identical") << 0 << QByteArray("1.00") << true;
        QTest::newRow("16 bits") << 16 << QByteArray("0.75") << true;
        // One bit is worth 1/64, so the limit can only be approached in steps of about 0.016. 19
        // bits give 45/64 = 0.703125, shown as 0.70 and still enough for an edge.
        QTest::newRow("19 bits, limit just met") << 19 << QByteArray("0.70") << true;
        // 44/64 = 0.6875 is rounded up to the text 0.69 and falls under the limit. With the row
        // above, this pins the limit between two neighbouring bit counts.
        QTest::newRow("20 bits, limit just missed") << 20 << QByteArray("0.69") << false;
    }
    void fileSimilarity() {
        QFETCH(int, bits);
        QFETCH(QByteArray, text);
        QFETCH(bool, edge);
        DataAvgHashFile d;
        auto *a = new NodeAvgHashFile(d.newNID(), "/x/a.jpg", hashOf(hadamard(5)), 1);
        auto *b = new NodeAvgHashFile(d.newNID(), "/x/b.jpg", hashOf(flipFirst(hadamard(5), bits)), 1);
        QVERIFY(d.addNode(a, Side::Target));
        QVERIFY(d.addNode(b, Side::Target));
        // Starts outside the range of a similarity, so a call that leaves the output untouched
        // cannot pass the comparison.
        float s = -1;
        QCOMPARE(d.simValue_lock(a, b, &s), text);
        QCOMPARE(s, 1.0f - bits / 64.0f);
        QByteArray t;
        QCOMPARE(d.isSimilar(a, b, &t), edge);
        // Without forcing, newEdge returns null for a pair below the limit, in step with
        // isSimilar. Passing true as the last argument creates the edge regardless.
        Edge *e = d.newEdge(a, b, false);
        QCOMPARE(e != nullptr, edge);
        if (!e) {
            // Forced: an edge with the low similarity's text.
            e = d.newEdge(a, b, true);
            QVERIFY(e);
            QCOMPARE(e->simVal, text);
        }
        // Compares pointers: the edge returned by newEdge is the object the graph holds for the
        // pair, not a copy.
        QCOMPARE(d.edgeBetween_lock(a, b), e);
        d.clear();
    }

    // Two empty hashes are equal to each other, yet they have to score 0.00 and not 1.00;
    // otherwise images without a usable hash would all be linked together.
    void emptyHashNeverLinks() {
        DataAvgHashFile d;
        auto *a = new NodeAvgHashFile(d.newNID(), "/x/a.jpg", FeatureAvgHash(), 1);
        auto *b = new NodeAvgHashFile(d.newNID(), "/x/b.jpg", FeatureAvgHash(), 1);
        QVERIFY(d.addNode(a, Side::Target));
        QVERIFY(d.addNode(b, Side::Target));
        float s = -1;
        QCOMPARE(d.simValue_lock(a, b, &s), QByteArray("0.00"));
        QCOMPARE(s, 0.0f);
        QVERIFY(!d.newEdge(a, b, false));
        // A node without a feature has no leaf.
        QVERIFY(!d.tree.hasPayload(a));
        // A refused node stays the caller's.
        std::unique_ptr<NodeAvgHashFile> dup(
            new NodeAvgHashFile(d.newNID(), "/x/a.jpg", FeatureAvgHash(), 1));
        // Refused because the path is already held on this side, even though the id is a new one.
        // The unique_ptr therefore remains the owner and frees the node.
        QCOMPARE(d.addNode(dup.get(), Side::Target), false);
        QVERIFY(!d.hasNode(dup.get(), Side::Both));
        d.clear();
    }

    void pathMapsTakeNodesInAnyOrder() {
        // Paths come before, after and between those held, on both sides; a path taken on its
        // side is refused, a removed node's path is free again, and a node renamed afterwards is
        // found under its new path only (its key in the path index is its own).
        DataAvgHashFile d;
        // The order matters: 5 is first, 1 goes before it, 9 after it, 3 and 7 between held paths,
        // 0 before everything and 6 between again.
        const QStringList paths = {"/m/5.jpg", "/m/1.jpg", "/m/9.jpg", "/m/3.jpg", "/m/7.jpg", "/m/0.jpg", "/m/6.jpg"};
        // Indices 1 and 4 go to the query side, that is /m/1.jpg and /m/7.jpg; the other five go
        // to the target side.
        const auto sideOf = [](int i) { return i % 3 == 1 ? Side::Query : Side::Target; };
        const auto otherSide = [](Side s) { return s == Side::Query ? Side::Target : Side::Query; };
        QList<NodeAvgHashFile *> nodes;
        for (int i = 0; i < paths.size(); ++i) {
            auto *n = new NodeAvgHashFile(d.newNID(), paths[i], hashOf(i + 1), 1);
            QVERIFY(d.addNode(n, sideOf(i)));
            nodes << n;
        }
        // A path is found on the side its node was added to and gives null on the opposite one, so
        // the two sides do not leak into each other.
        for (int i = 0; i < paths.size(); ++i) {
            QCOMPARE(d.nodeOfPath(paths[i], sideOf(i)), nodes[i]);
            QVERIFY(!d.nodeOfPath(paths[i], otherSide(sideOf(i))));
        }
        // The duplicate has its own id and its own hash, which leaves the path as the reason for
        // the refusal. The lookup afterwards must still give the first node, so a refused add may
        // not replace the entry.
        std::unique_ptr<NodeAvgHashFile> dup(new NodeAvgHashFile(d.newNID(), paths[3], hashOf(40), 1));
        QVERIFY(!d.addNode(dup.get(), sideOf(3)));
        QCOMPARE(d.nodeOfPath(paths[3], sideOf(3)), nodes[3]);

        // removeNode takes the node out of the graph without freeing it, so the delete is the
        // test's job. The path must be gone from the map by then, or the map would lead to a freed
        // node.
        d.removeNode(nodes[2]);
        delete nodes[2];
        QVERIFY(!d.nodeOfPath(paths[2], sideOf(2)));
        auto *again = new NodeAvgHashFile(d.newNID(), paths[2], hashOf(50), 1);
        QVERIFY(d.addNode(again, sideOf(2)));
        // Puts the new node in the list in place of the deleted one, as the loops below go through
        // every entry again.
        nodes[2] = again;

        // A rename in memory takes three steps: copy the node, change the path in the copy and
        // write the copy back with updateNode. The relink then follows for the same node, before
        // the next one is changed.
        for (int i = 0; i < paths.size(); ++i) {
            NodeAvgHashFile copy;
            d.copyNode(nodes[i], &copy);
            copy.path = paths[i] + ".moved";
            d.updateNode(nodes[i], &copy);
            // The relink moves the path maps' keys along.
            QList<NodeAvgHashFile *> affected;
            d.updateNodeEdges(nodes[i], affected);
        }
        // Run after the last rename, so an entry disturbed by a later node's move would show here
        // as well. The old path may not be found on either side.
        for (int i = 0; i < paths.size(); ++i) {
            QVERIFY(!d.nodeOfPath(paths[i], Side::Both));
            QCOMPARE(d.nodeOfPath(paths[i] + ".moved", sideOf(i)), nodes[i]);
        }
        d.clear();
    }

    // From a to p are 2 bits, from a to q 4 bits and from p to q 2 bits, which gives 0.97, 0.94
    // and 0.97, so all three edges exist at first.
    void updateNodeEdgesDropsFallenEdges() {
        DataAvgHashFile d;
        auto *a = new NodeAvgHashFile(d.newNID(), "/x/a.jpg", hashOf(hadamard(3)), 1);
        auto *p = new NodeAvgHashFile(d.newNID(), "/x/p.jpg", hashOf(flipFirst(hadamard(3), 2)), 1);
        auto *q = new NodeAvgHashFile(d.newNID(), "/x/q.jpg", hashOf(flipFirst(hadamard(3), 4)), 1);
        for (auto *n : {a, p, q})
            QVERIFY(d.addNode(n, Side::Target));
        Edge *ap = d.newEdge(a, p, false);
        Edge *aq = d.newEdge(a, q, false);
        Edge *pq = d.newEdge(p, q, false);
        QVERIFY(ap && aq && pq);
        // a changes so much that both of its edges fall below the limit.
        NodeAvgHashFile copy;
        d.copyNode(a, &copy);
        // Rows 3 and 12 are 32 bits apart, and the few flipped bits of p and q happen to cancel
        // out, so a now has 0.5 to both of them.
        copy.hash = hashOf(hadamard(12));
        copy.path = "/x/a2.jpg";
        d.updateNode(a, &copy);
        QList<NodeAvgHashFile *> affected;
        d.updateNodeEdges(a, affected);
        // The relink reports the nodes at the other ends of the dropped edges, so that a caller
        // can refresh them. The edge between p and q does not touch a and must remain the same
        // object.
        QCOMPARE(affected.size(), 2);
        QVERIFY(affected.contains(p) && affected.contains(q));
        QVERIFY(!d.edgeBetween_lock(a, p));
        QCOMPARE(d.edgeBetween_lock(p, q), pq);
        QCOMPARE(d.edgeCount(Side::Target), 1);
        // Both path maps now key the node by its new path.
        QCOMPARE(d.nodeOfPath("/x/a2.jpg", Side::Target), a);
        QCOMPARE(d.nodeOfPath("/x/a2.jpg", Side::Both), a);
        QVERIFY(!d.nodeOfPath("/x/a.jpg", Side::Target));
        QVERIFY(!d.nodeOfPath("/x/a2.jpg", sideOfNumber(3)));
        d.clear();
    }

    void countEdgesAtLeast() {
        DataAvgHashFile d;
        auto *a = new NodeAvgHashFile(d.newNID(), "/a", hashOf(1), 1);
        QVERIFY(d.addNode(a, Side::Target));
        // Deliberately unsorted, so that neither the count nor the first edge comes out right
        // merely because of the order of insertion.
        const QList<QByteArray> texts{"0.80", "0.95", "0.75", "0.90"};
        for (const QByteArray &t : texts) {
            auto *n = new NodeAvgHashFile(d.newNID(), "/n" + t, hashOf(2), 1);
            QVERIFY(d.addNode(n, Side::Target));
            // The edge gets its text directly. The hashes differ in two bits, which would give
            // 0.97, so the counts below can only come from the edge texts.
            d.addEdge(a, n, new Edge(d.newEID(), t, 1), Side::Target);
        }
        // The limit itself counts: 0.80, 0.95 and 0.90 pass and 0.75 does not. An edge whose value
        // equals the limit must not be lost to rounding between its text and the float.
        QCOMPARE(d.countEdgesAtLeast(0.8f, Side::Target), 3);
        QCOMPARE(d.countEdgesAtLeast(0.96f, Side::Target), 0);
        QCOMPARE(d.countEdgesAtLeast(0.1f, Side::Target), 4);
        QCOMPARE(d.countEdgesAtLeast(0.8f, Side::Query), 0);
        // The edges of a side are held with the highest value first, although 0.95 was added
        // second.
        QCOMPARE(d.edges(Side::Target).first()->simVal, QByteArray("0.95"));
        d.clear();
    }

    // A neighbour search filters its candidates as a list: the result is, in order, the
    // candidates the one-by-one rules keep (in the graph on a side; not two queries; a pair
    // edge inside the value limits), for nodes on each side, with and without a level filter.
    void shownCandidatesAsOneByOne_data() {
        QTest::addColumn<int>("nodeFilter");
        QTest::newRow("no level filter") << 0;
        QTest::newRow("level filter") << 2;
    }
    void shownCandidatesAsOneByOne() {
        QFETCH(int, nodeFilter);
        AppSettings *s = AppSettings::instance();
        s->setInt(VIEW_NODE_FILTER_LEVEL_ENUM, nodeFilter);
        s->setInt(VIEW_NODE_FILTER_LEVEL_VAL, 1); // every node's level: only the other rules hide
        s->setInt(VIEW_EDGE_FILTER_LEVEL_ENUM, 0);
        // The window for pair edges in this test is 0.8 to 1.0; the edge values chosen below lie
        // on either side of its lower end.
        s->setDouble(VIEW_SIM_VAL_LIMIT_LOW, 0.8);
        s->setDouble(VIEW_SIM_VAL_LIMIT_HIGH, 1.0);
        DataAvgHashFile d;
        // The same node object can be entered on both sides. With neither flag set it stays out of
        // the graph, and then the test has to free it.
        const auto add = [&](const QString &path, bool target, bool query) {
            auto *n = new NodeAvgHashFile(d.newNID(), path, hashOf(7), 1);
            if (target) d.addNode(n, Side::Target);
            if (query) d.addNode(n, Side::Query);
            return n;
        };
        Node *t = add("/t", true, false), *q = add("/q", false, true), *tq = add("/tq", true, true);
        // The three searching nodes take places 0 to 2, so /c0 is all[3] and /c followed by i is
        // all[i + 3].
        QList<Node *> all{t, q, tq};
        QList<Node *> outside;
        for (int i = 0; i < 12; ++i) {
            const int kind = i % 4; // target, query, both, none
            Node *n = add(QString("/c%1").arg(i), kind == 0 || kind == 2, kind == 1 || kind == 2);
            // Nodes in neither side are kept apart: a search must drop them, and no graph frees
            // them.
            if (kind == 3) outside << n;
            all << n;
        }
        // Edges from the searching nodes, inside and outside the limits, on both sides.
        const auto link = [&](Node *a, Node *b, const QByteArray &v, Side side) {
            d.addEdge(a, b, new Edge(d.newEID(), v, 1), side);
        };
        // all[3] is a target, all[5] on both sides, all[7] a target and all[4] a query. The values
        // 0.95 and 0.90 lie inside the limits and 0.50, 0.70, 0.60 and 0.40 outside. Some edges
        // are put on the query side although they join two targets, so a search that read only one
        // side's edges would differ from the rules.
        link(t, all[3], "0.95", Side::Target);
        link(t, all[5], "0.50", Side::Target);
        link(t, all[7], "0.70", Side::Query);
        link(t, all[4], "0.90", Side::Query);
        link(tq, all[9], "0.60", Side::Target);
        link(q, all[3], "0.40", Side::Query);
        // A node without edges of its own, among candidates whose edges between each other lie
        // outside the limits: those edges hide nothing of its pairs.
        Node *lone = add("/lone", true, false);
        link(all[4], all[6], "0.30", Side::Target);
        link(all[6], all[8], "0.20", Side::Query);
        all << lone;
        int kept = 0;
        for (Node *a : {t, q, tq, lone}) {
            // Both lists are filled in the same pass over the nodes, so the comparison further
            // down also checks that the filter keeps the candidates' order.
            QList<Node *> expected, cands;
            for (Node *c : all) {
                if (c == a) continue;
                cands << c;
                // These are the reference rules, asked for one pair at a time. Membership is
                // tested first, so isFilteredOut is not asked about a node outside the graph.
                if (d.hasNode(c, Side::Both) && !d.isFilteredOut(a, c)) expected << c;
            }
            // Filters the list in place: on return cands holds the survivors alone.
            d.keepShownCandidates(a, cands);
            QCOMPARE(cands, expected);
            for (Node *o : outside) QVERIFY(!cands.contains(o));
            // With 16 nodes in the list and four of them searching, there are 4 * 15 = 60
            // candidates in total, which is the upper bound checked after the loop.
            kept += int(cands.size());
        }
        // Some are kept and some dropped, else the rules above were not exercised.
        QVERIFY(kept > 0 && kept < 4 * (int(all.size()) - 1));
        // Two fixed results, 0.95 shown and 0.50 hidden, so that the reference rules themselves
        // are tied to known values and not just compared with the list filter.
        QVERIFY(!d.isFilteredOut(t, all[3]));
        QVERIFY(d.isFilteredOut(t, all[5]));
        s->setInt(VIEW_NODE_FILTER_LEVEL_ENUM, 0);
        qDeleteAll(outside);
        d.clear();
    }

    // A search follows the value limits as they are now: a change right after a search (no
    // time passes in between) decides the next one.
    void shownCandidatesFollowLimitChanges_data() {
        // The column holds the settings key of the limit to change, so that one test body serves
        // both the low and the high limit.
        QTest::addColumn<int>("limit");
        QTest::addColumn<double>("before");
        QTest::addColumn<double>("after");
        QTest::addColumn<bool>("keptBefore");
        // The pair's edge is 0.50 in each row. A low limit of 0.8 hides it and 0.4 shows it; in
        // the last row a high limit of 1.0 shows it and 0.3 hides it.
        QTest::newRow("low limit lowered") << int(VIEW_SIM_VAL_LIMIT_LOW) << 0.8 << 0.4 << false;
        QTest::newRow("low limit raised") << int(VIEW_SIM_VAL_LIMIT_LOW) << 0.4 << 0.8 << true;
        QTest::newRow("high limit lowered") << int(VIEW_SIM_VAL_LIMIT_HIGH) << 1.0 << 0.3 << true;
    }
    void shownCandidatesFollowLimitChanges() {
        QFETCH(int, limit);
        QFETCH(double, before);
        QFETCH(double, after);
        QFETCH(bool, keptBefore);
        AppSettings *s = AppSettings::instance();
        s->setInt(VIEW_NODE_FILTER_LEVEL_ENUM, 0);
        s->setInt(VIEW_EDGE_FILTER_LEVEL_ENUM, 0);
        // Both limits are opened fully before the one under test is set, so the other limit cannot
        // decide the result.
        s->setDouble(VIEW_SIM_VAL_LIMIT_LOW, 0.0);
        s->setDouble(VIEW_SIM_VAL_LIMIT_HIGH, 1.0);
        s->setDouble(limit, before);
        DataAvgHashFile d;
        auto *a = new NodeAvgHashFile(d.newNID(), "/a", hashOf(7), 1);
        auto *b = new NodeAvgHashFile(d.newNID(), "/b", hashOf(7), 1);
        d.addNode(a, Side::Target);
        d.addNode(b, Side::Target);
        d.addEdge(a, b, new Edge(d.newEID(), "0.50", 1), Side::Target);
        // Builds a new list on each call, because the filter removes entries from the list it is
        // given.
        const auto kept = [&] {
            QList<Node *> cands{b};
            d.keepShownCandidates(a, cands);
            return cands.contains(b);
        };
        QCOMPARE(kept(), keptBefore);
        // The limit changes directly between two searches. If the search held on to limits it had
        // read earlier, even for a moment, the second result would equal the first.
        s->setDouble(limit, after);
        QCOMPARE(kept(), !keptBefore);
        // The rule for a single pair must agree with the search: after the change the pair is
        // hidden exactly when it was shown before.
        QCOMPARE(d.isFilteredOut(a, b), keptBefore);
        s->setDouble(VIEW_SIM_VAL_LIMIT_LOW, 0.0);
        s->setDouble(VIEW_SIM_VAL_LIMIT_HIGH, 1.0);
        d.clear();
    }

    // The sides a search reads for its candidates follow every way a node's membership changes:
    // after each step the candidates kept are those of the one-by-one rules.
    void shownCandidatesFollowMembership_data() {
        QTest::addColumn<QString>("step");
        for (const char *step : {"removed", "removed and added again", "moved to the query side",
                                 "query side cleared", "moved to another graph", "added behind the graph",
                                 "removed behind the graph", "graph cleared and filled again"})
            QTest::newRow(step) << QString(step);
    }
    void shownCandidatesFollowMembership() {
        QFETCH(QString, step);
        AppSettings *s = AppSettings::instance();
        s->setInt(VIEW_NODE_FILTER_LEVEL_ENUM, 0);
        s->setInt(VIEW_EDGE_FILTER_LEVEL_ENUM, 0);
        s->setDouble(VIEW_SIM_VAL_LIMIT_LOW, 0.8);
        s->setDouble(VIEW_SIM_VAL_LIMIT_HIGH, 1.0);
        DataAvgHashFile d, other;
        int made = 0;
        // The counter is not reset when the graph is filled again, so paths stay unique over the
        // whole test and no add is refused because of a name.
        const auto fresh = [&] { return new NodeAvgHashFile(d.newNID(), QString("/n%1").arg(made++), hashOf(7), 1); };
        const auto fill = [&](QList<Node *> &all) {
            all.clear();
            for (int i = 0; i < 12; ++i) {
                auto *n = fresh();
                // Gives four nodes of each kind: places 0, 3, 6 and 9 are targets, 1, 4, 7 and 10
                // queries, and 2, 5, 8 and 11 on both sides. The steps below pick their nodes by
                // these places.
                const int kind = i % 3; // target, query, both
                if (kind != 1) d.addNode(n, Side::Target);
                if (kind != 0) d.addNode(n, Side::Query);
                all << n;
            }
        };
        QList<Node *> all;
        fill(all);
        Node *searching = all[0];
        QList<Node *> loose; // nodes no graph owns at the end
        // The check compares the list search with the pair rules for the current state. QVERIFY2
        // returns from the lambda alone, so after a mismatch the test is marked as failed but
        // still goes on to its cleanup. Pointers in the list must be alive, since the nodes are
        // asked about.
        const auto check = [&](const char *when) {
            QList<Node *> expected, cands;
            for (Node *c : std::as_const(all)) {
                if (c == searching) continue;
                cands << c;
                if (d.hasNode(c, Side::Both) && !d.isFilteredOut(searching, c)) expected << c;
            }
            d.keepShownCandidates(searching, cands);
            QVERIFY2(cands == expected, when);
        };
        // A search before the step gives the graph the chance to hold on to the sides it read, so
        // that the search after the step would expose anything outdated.
        check("before");
        if (step == "removed") {
            d.removeNode(all[3]);
            d.removeNode(all[5]); // a node of both sides leaves the query side first
            // Just all[3] is handed over for deletion. all[5] is still on the target side after
            // one removal and is freed by the graph.
            loose << all[3];
        } else if (step == "removed and added again") {
            d.removeNode(all[3]);
            // A search while the node is out, so that adding it again has to be noticed as a
            // change of its own.
            check("in between");
            d.addNode(static_cast<NodeAvgHashFile *>(all[3]), Side::Target);
        } else if (step == "moved to the query side") {
            d.removeNode(all[3]);
            d.addNode(static_cast<NodeAvgHashFile *>(all[3]), Side::Query);
        } else if (step == "query side cleared") {
            // The query-only nodes are freed: no longer asked for.
            all.removeIf([&](Node *n) { return !d.hasNode(n, Side::Target); });
            // The list had to be thinned before this call, while the query-only nodes were still
            // alive to be asked about. Eight of the twelve nodes remain.
            d.clearQuery();
        } else if (step == "moved to another graph") {
            d.removeNode(all[6]);
            // The node now belongs to a different graph. A search in d must drop it, although it
            // is a live node with a side.
            other.addNode(static_cast<NodeAvgHashFile *>(all[6]), Side::Target);
            check("after the move");
            // Taken out of the second graph as well, so that it has one owner, the loose list, and
            // is not freed twice.
            other.removeNode(all[6]);
            loose << all[6];
        } else if (step == "added behind the graph") {
            Node *n = fresh();
            // This call names no side. The check afterwards does not assume one either; it asks
            // that the search and the pair rules agree.
            d.addNodeS(n);
            all << n;
        } else if (step == "removed behind the graph") {
            d.removeFromNodeList(all[3]);
            // Ownership passes to the test here too, since the node is no longer in the list the
            // graph clears.
            loose << all[3];
        } else if (step == "graph cleared and filled again") {
            // Clearing frees the nodes, so the list and the searching pointer are renewed before
            // the next check. New nodes may be given the addresses of freed ones, and sides
            // remembered by address would then be wrong.
            d.clear();
            fill(all);
            searching = all[0];
        }
        check("after");
        d.clear();
        other.clear();
        // Done after both graphs are cleared; these nodes are in neither of them by now.
        qDeleteAll(loose);
    }

    // A restored file's edges are scored with its partners in one go: the same pairs, in the same
    // order and with the same values as partners and then edgeValue of each pair, for a target
    // search and a query comparison (query image first), hashes of one and of mixed lengths.
    void partnerEdgesAsPairByPair_data() {
        QTest::addColumn<int>("compSide");
        QTest::addColumn<QList<int>>("lengths");
        QTest::addColumn<double>("edgeLimit");
        QTest::newRow("targets, 8 bytes") << 1 << QList<int>{8} << 0.9;
        QTest::newRow("targets, mixed") << 1 << QList<int>{8, 18, 3} << 0.9;
        // A limit of 0 lets every pair through, which shows the scoring without any refusals; the
        // demand for refused pairs is skipped for this row.
        QTest::newRow("targets, every pair") << 1 << QList<int>{8} << 0.0;
        QTest::newRow("query, 8 bytes") << 2 << QList<int>{8} << 0.9;
        QTest::newRow("query, mixed") << 2 << QList<int>{8, 18} << 0.85;
    }
    void partnerEdgesAsPairByPair() {
        QFETCH(int, compSide);
        QFETCH(QList<int>, lengths);
        QFETCH(double, edgeLimit);
        AppSettings *s = AppSettings::instance();
        s->setInt(VIEW_NODE_FILTER_LEVEL_ENUM, 0);
        s->setInt(VIEW_EDGE_FILTER_LEVEL_ENUM, 0);
        s->setInt(NE_MAX, 10);
        s->setDouble(VIEW_SIM_VAL_LIMIT_EDGE, edgeLimit);
        DataAvgHashFile d;
        AvgHashFileOps ops;
        // A fixed seed gives the same hashes in each run, so a failure can be repeated.
        QRandomGenerator rng(11);
        // Long enough for the longest prefix used in the rows, 18 bytes.
        QByteArray centre(32, '\0');
        for (char &c : centre) c = char(rng.bounded(256));
        // Takes the first bytes of the common centre and flips up to 11 random bits; a bit drawn
        // twice flips back. Lengths are used in turn, so {8, 18, 3} gives node 0 eight bytes, node
        // 1 eighteen and node 2 three. Two 8-byte hashes differ in at most 22 bits, while a limit
        // of 0.9 allows 6 (58/64 = 0.906), so pairs land on both sides of it.
        const auto hashNear = [&](int i) {
            QByteArray b = centre.left(lengths[i % lengths.size()]);
            for (int f = int(rng.bounded(12)); f > 0; --f) {
                const int bit = int(rng.bounded(int(b.size()) * 8));
                b[bit / 8] = char(b[bit / 8] ^ (1 << (bit % 8)));
            }
            return FeatureAvgHash(b);
        };
        QList<Node *> targets;
        QStringList queries;
        for (int i = 0; i < 60; ++i) {
            auto *n = new NodeAvgHashFile(d.newNID(), QString("/t%1").arg(i), hashNear(i), 1);
            d.addNode(n, Side::Target);
            targets << n;
        }
        for (int i = 0; i < 8; ++i) {
            auto *q = new NodeAvgHashFile(d.newNID(), QString("/q%1").arg(i), hashNear(i), 1);
            d.addNode(q, Side::Query);
            queries << q->path;
        }
        s->setStringList(QUERY_PATH_LIST, queries);
        int made = 0, refused = 0;
        for (Node *n : std::as_const(targets)) {
            // The qualified name calls the general version in the base class, bypassing the one in
            // AvgHashFileOps. It serves as the reference for the faster path in the next line.
            const auto expected = ops.FileModeOps::partnerEdges(&d, n, compSide);
            const auto got = ops.partnerEdges(&d, n, compSide);
            // The sizes are compared first, since the loop reads both lists with the same index.
            QCOMPARE(got.size(), expected.size());
            for (qsizetype i = 0; i < got.size(); ++i) {
                QCOMPARE(got[i].a, expected[i].a);
                QCOMPARE(got[i].b, expected[i].b);
                QCOMPARE(got[i].value, expected[i].value);
                // In a query comparison the first node of a pair has to come from the query side,
                // so swapped ends would fail here even if both versions swapped them.
                if (compSide == 2) QVERIFY(d.hasNode(got[i].a, Side::Query));
            }
            made += int(got.size());
            // Partners that did not become an edge are the pairs refused by the limit. Both totals
            // have to be above zero, else the test would hold for empty lists or for a limit that
            // is not applied.
            refused += int(ops.partners(&d, n, compSide).size() - got.size());
        }
        QVERIFY(made > 0);
        if (edgeLimit > 0) QVERIFY(refused > 0);
        // Empties the shared list of query paths, so that later tests do not start with these
        // queries.
        s->setStringList(QUERY_PATH_LIST, {});
        d.clear();
    }

    // The graph owns its parameter object: a replaced one is freed (the leak check of ASan
    // sees it otherwise), the one it holds given again stays alive (ASan sees a use after
    // free otherwise), and the header is written from the one held last.
    void imgFeatureOwnedByTheGraph() {
        DataAvgHashFile d;
        d.setImgFeature(new ImgFeatureAvgHash);
        auto *held = new ImgFeatureAvgHash;
        // A recognisable value: finding 12 again in the header shows that it was written from this
        // object and not from the first one.
        held->nbit = 12;
        d.setImgFeature(held);
        QCOMPARE(d.imgFeature(), held);
        d.setImgFeature(held);
        QCOMPARE(d.imgFeature(), held);
        QCOMPARE(d.imgFeature()->nbit, 12);
        QByteArray bytes;
        {
            // The stream lives in a block of its own, so it is finished before the bytes are read.
            QDataStream out(&bytes, QIODevice::WriteOnly);
            d.writeHeader(out);
        }
        DataAvgHashFile r;
        {
            QDataStream in(bytes);
            r.readHeader(in);
            QCOMPARE(in.status(), QDataStream::Ok);
        }
        // The reading graph was given no parameter object, so readHeader has to create one.
        QVERIFY(r.imgFeature());
        QCOMPARE(r.imgFeature()->nbit, 12);
        // Reading a header also changes settings such as the edge limit, so they are put back for
        // the next test.
        AppSettings::instance()->setDefaults();
    }

    void headerRoundTripAndBadNbit() {
        DataAvgHashFile d;
        d.iCacheId = 1;
        d.setImgFeature(new ImgFeatureAvgHash);
        d.imgFeature()->nbit = 16;
        // The edge limit travels in the header. It is changed to 0.7 after writing, so finding
        // 0.66 again proves that reading set it.
        AppSettings::instance()->setDouble(VIEW_SIM_VAL_LIMIT_EDGE, 0.66);
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            d.writeHeader(out);
        }
        AppSettings::instance()->setDouble(VIEW_SIM_VAL_LIMIT_EDGE, 0.7);
        DataAvgHashFile r;
        r.iCacheId = 1;
        {
            QDataStream in(bytes);
            r.readHeader(in);
            QCOMPARE(in.status(), QDataStream::Ok);
        }
        QVERIFY(r.imgFeature());
        QCOMPARE(r.imgFeature()->nbit, 16);
        QCOMPARE(settingDouble(VIEW_SIM_VAL_LIMIT_EDGE), 0.66);
        const QList<double> list = settingDoubleList(VIEW_SIM_VAL_LIMIT_EDGE_LIST);
        // The value also has to arrive in entry 1 of the list of limits, if the list is long
        // enough to have one.
        if (list.size() > 1) QCOMPARE(list[1], 0.66);
        // Back to 0.7, the value that the loop below expects to find untouched after each refused
        // header.
        AppSettings::instance()->setDouble(VIEW_SIM_VAL_LIMIT_EDGE, 0.7);

        // A side outside 1..64 is refused and nothing of the header is taken over.
        for (qint32 bad : {0, -3, 65, 100000}) {
            QByteArray b;
            {
                QDataStream out(&b, QIODevice::WriteOnly);
                // A header written by hand, with the side first and three numbers after it. 0 and
                // 65 lie directly outside the two ends of the range. Had the reader stored the
                // numbers before checking the side, the limit would no longer be 0.7.
                out << bad << 1.0 << 0.2 << 0.3;
            }
            // The group graph is used here, so its header reading is covered along with that of
            // the file graph above.
            DataAvgHashGroup g;
            QDataStream in(b);
            g.readHeader(in);
            QVERIFY(in.status() != QDataStream::Ok);
            QVERIFY(!g.headerError().isEmpty());
            QCOMPARE(settingDouble(VIEW_SIM_VAL_LIMIT_EDGE), 0.7);
        }
    }

    // A save never writes a file its own loader refuses: a header the reader would reject fails
    // the save and the file already at the path stays as it was.
    void saveChecksItsHeader() {
        QTemporaryDir tmp;
        const QString file = tmp.filePath("r.avh_f.tavo");
        // Known content at the target path makes it visible if a failed save has truncated or
        // replaced the file.
        QVERIFY(testutil::writeFile(file, "old"));
        DataAvgHashFile d;
        d.setImgFeature(new ImgFeatureAvgHash);
        // 0 lies outside the accepted 1 to 64, so the header could not be read back.
        d.imgFeature()->nbit = 0;
        QVERIFY(d.addNode(new NodeAvgHashFile(d.newNID(), tmp.filePath("a.png"), hashOf(5), 1), Side::Target));
        {
            // Saving runs in its own thread; the result is asked for after wait has returned. The
            // message names the file without its folder.
            ThreadDataSave save(&d, file, true);
            save.start();
            QVERIFY(save.wait(120000));
            QVERIFY(!save.isSucceeded());
            QCOMPARE(save.resultMessage(), QString("ERR Failed Write File r.avh_f.tavo"));
            QCOMPARE(testutil::readFile(file), QByteArray("old"));
        }
        // Nothing else changes between the two saves, so the failure of the first one can be put
        // down to this value.
        d.imgFeature()->nbit = 16;
        ThreadDataSave save(&d, file, true);
        save.start();
        QVERIFY(save.wait(120000));
        QVERIFY(save.isSucceeded());
        // Loading into a fresh graph shows that the saved file is accepted by the reader and
        // brings back the node and the parameter.
        DataAvgHashFile r;
        ThreadDataLoad load(&r, file);
        load.start();
        QVERIFY(load.wait(120000));
        QVERIFY(load.isSucceeded());
        QCOMPARE(r.nodeCount(Side::Target), 1);
        QCOMPARE(r.imgFeature()->nbit, 16);
        d.clear();
        r.clear();
    }

    // Writes one group and one file node to bytes and reads them into nodes made from a mode
    // number, 21 for the group and 20 for the file. The folder does not exist, so what is compared
    // must come from the record itself.
    void nodeRecords() {
        NodeAvgHashGroup g(7, "/no/such/folder", {"a.jpg", "b.jpg"}, {hashOf(1), FeatureAvgHash()}, 2);
        g.bDir = true;
        QByteArray b;
        {
            QDataStream out(&b, QIODevice::WriteOnly);
            g.write(out);
        }
        std::unique_ptr<Node> r(newNodeOfMode(21));
        QVERIFY(r);
        {
            QDataStream in(b);
            r->read(in);
        }
        auto *rg = dynamic_cast<NodeAvgHashGroup *>(r.get());
        QVERIFY(rg);
        QCOMPARE(rg->id, 7);
        QCOMPARE(rg->files, g.files);
        QCOMPARE(rg->hashes.size(), 2);
        // An empty hash keeps its place in the list; dropping it would shift later hashes to the
        // wrong files.
        QVERIFY(rg->hashes[1].isEmpty());
        QVERIFY(rg->bDir);
        // The image path of a group is its folder joined with its first file.
        QCOMPARE(rg->imagePath(), QString("/no/such/folder/a.jpg"));

        NodeAvgHashFile f(3, "/x/y.png", hashOf(0x1234), 1);
        QByteArray fb;
        {
            QDataStream out(&fb, QIODevice::WriteOnly);
            f.write(out);
        }
        std::unique_ptr<Node> rf(newNodeOfMode(20));
        QDataStream in(fb);
        rf->read(in);
        auto *rff = dynamic_cast<NodeAvgHashFile *>(rf.get());
        // The cast is tested first, so a node of the wrong type fails the check and is not
        // dereferenced.
        QVERIFY(rff && rff->hash == f.hash && rff->path == f.path && rff->id == 3);
    }

    void representatives_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("type 2 of 3") << 3 << 2 << QList<int>{0, 1, 2};
        // Type 2 takes the first two and the last two hashes. With three hashes these overlap, and
        // the row above expects each index once; with five, the middle one is left out.
        QTest::newRow("type 2 of 5") << 5 << 2 << QList<int>{0, 1, 3, 4};
        QTest::newRow("type 1 of 5") << 5 << 1 << QList<int>{0};
        QTest::newRow("type 3 of 2") << 2 << 3 << QList<int>{0, 1};
        // Types outside 1 to 3 select nothing, and neither 0 nor 4 falls back to another type.
        QTest::newRow("type 0") << 5 << 0 << QList<int>{};
        QTest::newRow("type 4") << 5 << 4 << QList<int>{};
    }
    void representatives() {
        QFETCH(int, n);
        QFETCH(int, type);
        QFETCH(QList<int>, expected);
        NodeAvgHashGroup g;
        for (int i = 0; i < n; ++i)
            g.hashes.append(hashOf(quint64(i + 1)));
        // Receives pointers into the group's own list, which the loop checks by address. They hold
        // only as long as that list is not changed, since growing it may move the hashes.
        QList<FeatureAvgHash *> out;
        g.representativeHashes(type, &out);
        QCOMPARE(out.size(), expected.size());
        for (int i = 0; i < out.size(); ++i)
            QCOMPARE(out[i], &g.hashes[expected[i]]);
    }

    void groupHashLists() {
        QTemporaryDir tmp;
        const QString dir = tmp.path();
        QVERIFY(testutil::writeFile(dir + "/a.txt", "text"));
        QVERIFY(testutil::makeImage(32, 32, Qt::black, Qt::white, 1).save(dir + "/b.png"));
        QList<FeatureAvgHash> out;
        ImgFeatureAvgHash p;
        groupHashesFromDir(dir, {"a.txt", "b.png"}, &p, &out, 1);
        // For a folder, a file that is no image takes up no place in the result: two names give
        // one hash. The zip variant below behaves differently and keeps the place.
        QCOMPARE(out.size(), 1);
        // Computed straight from the image, this is the reference for both the folder and the zip
        // route.
        FeatureAvgHash direct;
        ImgFeatureAvgHash::getFeature(dir + "/b.png", &p, &direct);
        QVERIFY(!direct.isEmpty());
        QCOMPARE(out[0], direct);

        // Corrupt and empty members give empty hashes in their places; no disk file is read.
        QVERIFY(testutil::makeImage(16, 16, Qt::white, Qt::black, 2).save(dir + "/x.jpg"));
        const QString zp = dir + "/z.zip";
        QVERIFY(writeZip(zp, {{"x.jpg", "not an image"},
                              {"y.png", pngBytes(testutil::makeImage(32, 32, Qt::black, Qt::white, 1))}}));
        QList<FileData> members;
        QVERIFY(readZipEntries(zp, members, true, true));
        QCOMPARE(members.size(), 2);
        groupHashesFromZip(members, &p, &out, 3);
        QCOMPARE(out.size(), 2);
        QVERIFY(out[0].isEmpty());
        // The same picture packed into the archive gives the same hash as the file on disk, and at
        // its own place after the corrupt member.
        QCOMPARE(out[1], direct);
        // The member loses its data while its name now points to a real image on disk. An empty
        // hash shows that the name is not opened as a path; it also shows that the output list is
        // filled anew, as place 1 held a hash before.
        members[1].data.clear();
        members[1].name = dir + "/x.jpg";
        groupHashesFromZip(members, &p, &out, 3);
        QVERIFY(out[1].isEmpty());
    }

    // Two groups whose first and second hashes match (8 bits apart), all other pairs 0.5.
    void groupExampleText() {
        // An image pair counts as matching from 0.8 on. Pairs 8 bits apart have 1 - 8/64 = 0.875
        // and count; pairs 32 bits apart have 0.5 and do not.
        AppSettings::instance()->setDouble(VIEW_SIM_VAL_VALID, 0.8);
        const quint64 h1 = hadamard(1), h2 = hadamard(2), h4 = hadamard(4);
        // A plain flip could also change the distance to the other row. Here b1 is 8 bits from h1
        // and still 32 from h2, and b2 the other way round.
        const quint64 b1 = flipKeeping(h1, h2, 8);
        const quint64 b2 = flipKeeping(h2, h1, 8);
        DataAvgHashGroup d;
        auto *A =
            new NodeAvgHashGroup(d.newNID(), "/none/A", {"a1.jpg", "a2.jpg"}, {hashOf(h1), hashOf(h2)}, 1);
        auto *B = new NodeAvgHashGroup(d.newNID(), "/none/B", {"b1.jpg", "b2.jpg", "b3.jpg"},
                                       {hashOf(b1), hashOf(b2), hashOf(h4)}, 1);
        QCOMPARE(hashOf(h1).hammingSimilarity(hashOf(b1)), 0.875f);
        QCOMPARE(hashOf(h1).hammingSimilarity(hashOf(b2)), 0.5f);
        QCOMPARE(hashOf(h2).hammingSimilarity(hashOf(b1)), 0.5f);
        QVERIFY(d.addNode(A, Side::Target));
        QVERIFY(d.addNode(B, Side::Target));
        float f = -1, mm = -1, ml = -1;
        // Two pairs match, h1 with b1 and h2 with b2, which covers both images of the smaller
        // group: 2/2 = 1.00. Their sum of 1.75 divided by the 2 images of A is 0.875, shown as
        // 0.88, and divided by the 3 images of B it is 0.5833, shown as 0.58.
        QCOMPARE(d.groupSimValue_lock(A, B, &f, &mm, &ml), QByteArray("1.00/0.88/0.58"));
        QCOMPARE(f, 1.0f);
        QCOMPARE(mm, 0.875f);
        QVERIFY(qAbs(ml - 0.58333f) < 1e-4f);
        // The similarity of two groups is the first of the three values.
        QCOMPARE(d.similarity_lock(A, B), 1.0f);
        Edge *e = d.newEdge(A, B, false);
        QVERIFY(e);
        // Comparing the same pair again adds no further leaves to the tree.
        const int leaves = d.tree.leafCount();
        // The output pointers may be null when just the text or the side effects are wanted. The
        // pair is compared in both orders, since either group could be the one that adds leaves.
        d.groupSimValue_lock(A, B, nullptr, nullptr, nullptr);
        d.groupSimValue_lock(B, A, nullptr, nullptr, nullptr);
        QCOMPARE(d.tree.leafCount(), leaves);

        // With no pair matching, no edge, and a relink deletes the existing one.
        NodeAvgHashGroup copy;
        d.copyNode(B, &copy);
        // Three further rows, each 32 bits from h1 and h2, so every pair is at 0.5 and none
        // reaches 0.8.
        copy.hashes = {hashOf(hadamard(8)), hashOf(hadamard(16)), hashOf(hadamard(32))};
        d.updateNode(B, &copy);
        QCOMPARE(d.groupSimValue_lock(A, B, &f, nullptr, nullptr).left(5), QByteArray("0.00/"));
        QCOMPARE(f, 0.0f);
        QVERIFY(!d.newEdge(A, B, false));
        QList<NodeAvgHashGroup *> affected;
        // B has changed but A is relinked: the edge is dropped from either end, and the report
        // names B as the node at the other end.
        d.updateNodeEdges(A, affected);
        QCOMPARE(affected, QList<NodeAvgHashGroup *>{B});
        QVERIFY(!d.edgeBetween_lock(A, B));
        d.clear();
    }

    // As in the OpenCV group graph: a zip group with a member that is no image is read once, and
    // the window's pair test of a group holding only representatives reads nothing.
    void completedZipGroupNotReadAgain() {
        QTemporaryDir tmp;
        for (const char *g : {"a", "b"}) {
            QList<QPair<QString, QByteArray>> members;
            for (int i = 1; i <= 3; ++i)
                members.append(qMakePair(QString("%1.png").arg(i), pngBytes(testutil::photo(quint32(i)))));
            // The fourth member makes the number of files and the number of hashes differ for
            // good: 4 files, 3 hashes.
            members.append(qMakePair(QString("readme.txt"), QByteArray("not an image")));
            QVERIFY(writeZip(tmp.filePath(QString(g) + ".zip"), members));
        }
        DataAvgHashGroup d;
        d.setImgFeature(new ImgFeatureAvgHash);
        auto *a = static_cast<NodeAvgHashGroup *>(d.newNodeOfPath(tmp.filePath("a.zip")));
        auto *b = static_cast<NodeAvgHashGroup *>(d.newNodeOfPath(tmp.filePath("b.zip")));
        QVERIFY(a && b);
        QCOMPARE(a->files.size(), 4);
        float first = 0.0f;
        // The first detailed comparison fills in the missing hashes from the archives. Both hold
        // the same three pictures, so the first value is 1.
        const QByteArray text = d.groupSimValue_lock(a, b, &first, nullptr, nullptr);
        QCOMPARE(first, 1.0f);
        const QList<FeatureAvgHash> completed = a->hashes;
        // The text member leaves no hash behind, so a full list is still shorter than the file
        // list. Comparing the two sizes is therefore no test of whether the archive has to be read
        // again.
        QCOMPARE(completed.size(), 3);
        // With both archives gone, a second reading could not succeed; the same text and hashes
        // afterwards must come from memory.
        QVERIFY(QFile::remove(tmp.filePath("a.zip")) && QFile::remove(tmp.filePath("b.zip")));
        QCOMPARE(d.groupSimValue_lock(a, b, nullptr, nullptr, nullptr), text);
        QCOMPARE(a->hashes, completed);

        // A group with one hash for three names, whose archive does not exist. An attempt to
        // complete it would have nothing to read.
        auto *c = new NodeAvgHashGroup(d.newNID(), tmp.filePath("c.zip"), {"1.png", "2.png", "t.txt"},
                                       {completed.first()}, 1);
        QVERIFY(d.addNode(c, Side::Target));
        auto *e = new Edge(d.newEID(), "0.50/0.50/0.50", 1);
        d.addEdge(c, a, e, Side::Target);
        AvgHashGroupOps ops;
        // For a group with representatives alone, the answer follows the text of the existing
        // edge: 0.50 matches, and after the text is set to zeros the pair no longer does.
        QVERIFY(ops.pairStillMatches(&d, c, a));
        d.setPairText(e, "0.00/0.00/0.00");
        QVERIFY(!ops.pairStillMatches(&d, c, a));
        // The test of the pair must not have tried to complete the list.
        QCOMPARE(c->hashes.size(), 1);
        QVERIFY(ops.pairStillMatches(&d, a, b));
        d.clear();
    }

    // One group has neither files nor hashes, so a ratio over its size would divide by zero. The
    // comparison has to give plain zeros and no edge.
    void groupWithoutHashes() {
        DataAvgHashGroup d;
        auto *A = new NodeAvgHashGroup(d.newNID(), "/none/A", {}, {}, 1);
        auto *B = new NodeAvgHashGroup(d.newNID(), "/none/B", {"b.jpg"}, {hashOf(1)}, 1);
        QVERIFY(d.addNode(A, Side::Target));
        QVERIFY(d.addNode(B, Side::Target));
        float f = -1;
        QCOMPARE(d.groupSimValue_lock(A, B, &f, nullptr, nullptr), QByteArray("0.00/0.00/0.00"));
        QCOMPARE(f, 0.0f);
        QCOMPARE(d.similarity_lock(A, B), 0.0f);
        QVERIFY(!d.newEdge(A, B, false));
        // For groups, simValue_lock gives an empty text here, unlike groupSimValue_lock with its
        // three zeros.
        QVERIFY(d.simValue_lock(A, B, nullptr).isEmpty());
        d.clear();
    }

    void groupNodeOfPath() {
        QTemporaryDir tmp;
        const QString dir = tmp.path() + "/g";
        QVERIFY(QDir().mkpath(dir));
        // The numbers are padded to two digits, 00.png to 09.png, so sorting by name gives the
        // numeric order.
        for (int i = 0; i < 10; ++i)
            QVERIFY(testutil::makeImage(24, 24, Qt::black, Qt::white, i)
                        .save(QString("%1/%2.png").arg(dir).arg(i, 2, 10, QChar('0'))));
        QDir().mkpath(tmp.path() + "/empty");
        QVERIFY(testutil::writeFile(tmp.path() + "/t.txt", "x"));
        DataAvgHashGroup d;
        AppSettings::instance()->setInt(GRP_SIM_TYPE_DEF, 2);
        // Null is returned for a plain text file and, in the next line, for a folder without
        // files; neither becomes a node.
        QVERIFY(!d.newNodeOfPath(tmp.path() + "/t.txt"));
        QVERIFY(!d.newNodeOfPath(tmp.path() + "/empty"));
        auto *g = dynamic_cast<NodeAvgHashGroup *>(d.newNodeOfPath(dir));
        QVERIFY(g);
        QCOMPARE(g->files.size(), 10);
        // Type 2 was set as the default, so ten files start with four representative hashes, not
        // ten.
        QCOMPARE(g->hashes.size(), 4);
        QVERIFY(g->bDir);
        // The first detailed comparison completes the list to one hash per file.
        auto *other = new NodeAvgHashGroup(d.newNID(), "/none/o", {"o.jpg"}, {hashOf(5)}, 1);
        QVERIFY(d.addNode(other, Side::Target));
        d.groupSimValue_lock(g, other, nullptr, nullptr, nullptr);
        QCOMPARE(g->hashes.size(), 10);

        // Renaming the folder re-keys every path map holding the group.
        QList<NodeAvgHashGroup *> affected;
        d.updateNodeEdges(g, affected); // also enters the group in the query map
        QString to = tmp.path() + "/renamed";
        // The path is passed as a variable that the call may change when the name is taken. It is
        // free here, so it has to come back unchanged.
        QVERIFY(d.renameGroupPath(g, to));
        QCOMPARE(to, tmp.path() + "/renamed");
        QCOMPARE(d.nodeOfPath(to, Side::Target), g);
        QCOMPARE(d.nodeOfPath(to, Side::Query), g);
        QVERIFY(!d.hasPath(dir, Side::Both));
        QCOMPARE(g->path, to);
        d.clear();
    }

    void fileEditsWithTheirInverse() {
        QTemporaryDir tmp;
        const QString root = tmp.path();
        AppSettings::instance()->setBool(B_UNION_DUST, true);
        // Deleted files are moved to this folder instead of being erased, which is what makes the
        // inverse of a deletion possible.
        AppSettings::instance()->setString(DUST_PATH, root + "/dust");
        QDir().mkpath(root + "/dust");
        // Both images are made with the same arguments and so are identical, hence the edge text
        // 1.00. c.png merely occupies a name.
        QVERIFY(testutil::makeImage(32, 32, Qt::black, Qt::white, 3).save(root + "/a.png"));
        QVERIFY(testutil::makeImage(32, 32, Qt::black, Qt::white, 3).save(root + "/b.png"));
        QVERIFY(testutil::writeFile(root + "/c.png", "taken name"));
        DataAvgHashFile d;
        d.setImgFeature(new ImgFeatureAvgHash);
        Node *a = d.newNodeOfPath(root + "/a.png");
        Node *b = d.newNodeOfPath(root + "/b.png");
        QVERIFY(a && b);
        Edge *e = d.newEdge(a, b, false);
        QVERIFY(e);
        QList<NodeAvgHashFile *> affected;
        d.updateNodeEdges(a, affected); // a is now in both path maps
        // Rename onto a taken name: a free numbered name is used and reported.
        QString to = root + "/c.png";
        QVERIFY(d.renameNode(a, to));
        // The variable reports the name really used, so the caller must go on with it and not with
        // the name asked for. The file, both path maps and the edge have to agree with it.
        QCOMPARE(to, root + "/c(1).png");
        QVERIFY(QFile::exists(to));
        QCOMPARE(d.nodeOfPath(to, Side::Target), a);
        QCOMPARE(d.nodeOfPath(to, Side::Query), a);
        QVERIFY(!d.hasPath(root + "/a.png", Side::Both));
        QCOMPARE(e->simVal, QByteArray("1.00"));
        // The inverse rename restores the old name.
        QString back = root + "/a.png";
        // The first rename has freed the old name, so it is given back without a number.
        QVERIFY(d.renameNode(a, back));
        QCOMPARE(back, root + "/a.png");
        QCOMPARE(d.nodeOfPath(back, Side::Target), a);

        // Delete: the file goes to the dust folder, the node leaves graph and tree.
        QString dust;
        QVERIFY(d.deleteNode(a, dust));
        QCOMPARE(dust, root + "/dust/a.png");
        QVERIFY(QFile::exists(dust) && !QFile::exists(root + "/a.png"));
        // The pointer is still valid here: deleteNode takes the node out of graph, tree and edges
        // but leaves the object to the caller, who deletes it after these checks.
        QVERIFY(!d.hasNode_lock(a, Side::Both));
        QVERIFY(!d.tree.hasPayload(a));
        QCOMPARE(d.edgeCount(Side::Both), 0);
        QList<Node *> cands;
        // A candidate search from the remaining image must not return the removed one, which would
        // then be a pointer to a freed node.
        d.candidateNodesAll_lock(b, cands, 1);
        QVERIFY(!cands.contains(a));
        delete a;
        // Its inverse: the file comes back and a fresh node links again.
        QVERIFY(QFile::rename(dust, root + "/a.png"));
        Node *a2 = d.newNodeOfPath(root + "/a.png");
        // The hash is computed again from the restored file, so the new node is similar to b just
        // as the first one was.
        QVERIFY(d.newEdge(a2, b, false));
        d.clear();
    }

    void groupEditsWithTheirInverse() {
        QTemporaryDir tmp;
        const QString root = tmp.path();
        AppSettings::instance()->setString(DUST_PATH, root + "/dust");
        QDir().mkpath(root + "/dust");
        QDir().mkpath(root + "/G");
        QDir().mkpath(root + "/H");
        // Pictures with the same number are made alike in G and H, so the two groups match file by
        // file.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(testutil::makeImage(40, 40, Qt::black, Qt::white, i)
                        .save(QString("%1/G/%2.png").arg(root).arg(i)));
            QVERIFY(testutil::makeImage(40, 40, Qt::black, Qt::white, i)
                        .save(QString("%1/H/%2.png").arg(root).arg(i)));
        }
        DataAvgHashGroup d;
        d.setImgFeature(new ImgFeatureAvgHash);
        auto *g = dynamic_cast<NodeAvgHashGroup *>(d.newNodeOfPath(root + "/G"));
        auto *h = dynamic_cast<NodeAvgHashGroup *>(d.newNodeOfPath(root + "/H"));
        QVERIFY(g && h);
        QVERIFY(d.newEdge(g, h, false));
        QString dust;
        QVERIFY(d.deleteFile(g, "1.png", dust));
        QVERIFY(QFile::exists(dust));
        // Files and hashes are parallel lists, so removing a file has to remove the hash at the
        // same place. Two matching images are left, which keeps the edge.
        QCOMPARE(g->files, QStringList({"0.png", "2.png"}));
        QCOMPARE(g->hashes.size(), 2);
        QVERIFY(d.edgeBetween_lock(g, h));
        QString name = "1.png";
        // The inverse of deleteFile: it takes the path in the dust folder and the wanted name, and
        // reports the name used, which is the old one since it is free again.
        QVERIFY(d.restoreFile(g, dust, name));
        QCOMPARE(name, QString("1.png"));
        QCOMPARE(g->files.size(), 3);
        QString newName = "x.png";
        QVERIFY(d.renameFile(g, "0.png", newName));
        QVERIFY(g->files.contains("x.png"));
        QVERIFY(d.isEdit());

        // Swapping two names keeps each hash with its file; the inverse swaps back.
        const FeatureAvgHash h1 = g->hashes[g->files.indexOf("1.png")];
        const FeatureAvgHash h2 = g->hashes[g->files.indexOf("2.png")];
        // If the two hashes were equal, a swap that forgot to move them would go unnoticed.
        QVERIFY(h1 != h2);
        QStringList toNames{"2.png", "1.png"};
        // Each new name is still held by the other file, so renaming one after the other would run
        // into a taken name. The reported names must nevertheless be the wanted ones, without
        // numbers.
        d.renameFileList(g, {"1.png", "2.png"}, toNames);
        QCOMPARE(toNames, QStringList({"2.png", "1.png"}));
        QCOMPARE(g->hashes[g->files.indexOf("2.png")], h1);
        QCOMPARE(g->hashes[g->files.indexOf("1.png")], h2);
        FeatureAvgHash onDisk;
        ImgFeatureAvgHash p;
        // Reads the renamed file from disk: the files themselves have to be swapped, not just the
        // lists in memory.
        ImgFeatureAvgHash::getFeature(root + "/G/2.png", &p, &onDisk);
        QCOMPARE(onDisk, h1);
        QStringList back{"1.png", "2.png"};
        d.renameFileList(g, {"2.png", "1.png"}, back);
        QCOMPARE(g->hashes[g->files.indexOf("1.png")], h1);

        // Moving a file to the other group and back.
        QStringList targetNames{"x.png"};
        // The last list is both wish and result: it comes back with the names used in the
        // receiving group, and the way back takes those as its source names.
        d.moveFilesBetweenGroups(g, h, {"x.png"}, targetNames);
        QCOMPARE(targetNames, QStringList{"x.png"});
        QVERIFY(!g->files.contains("x.png") && h->files.contains("x.png"));
        // The receiving group gains a file and a hash together, so its two lists stay equally
        // long.
        QCOMPARE(h->files.size(), h->hashes.size());
        QStringList returnNames{"x.png"};
        d.moveFilesBetweenGroups(h, g, targetNames, returnNames);
        QVERIFY(g->files.contains("x.png") && !h->files.contains("x.png"));
        QVERIFY(QFile::exists(root + "/G/x.png"));

        // A relink of a group that left the tree rebuilds its edges from a search, and only
        // for a real match.
        auto *far =
            new NodeAvgHashGroup(d.newNID(), "/none/far", {"f.jpg"}, {hashOf(0x0F0F0F0F0F0F0F0FULL)}, 1);
        QVERIFY(d.addNode(far, Side::Target));
        // Takes the group out of the search tree while it stays in the graph, which forces the
        // relink to enter it again and search for its partners.
        d.tree.removePayload(g);
        {
            // refreshNodeLinks is called with modeMutex held by the caller. The block releases it
            // before the checks, which are made without holding it.
            QMutexLocker lock(&d.modeMutex);
            d.refreshNodeLinks(g);
        }
        QVERIFY(d.tree.hasPayload(g));
        QVERIFY(d.edgeBetween_lock(g, h));
        // The far group is in the tree as well and may turn up in a search, but being found there
        // is not enough for an edge.
        QVERIFY(!d.edgeBetween_lock(g, far));

        QString to = root + "/G2";
        QVERIFY(d.renameGroupPath(g, to));
        QCOMPARE(d.nodeOfPath(to, Side::Target), g);
        QString dustG;
        QVERIFY(d.deleteNode(g, dustG));
        // Deleting a group moves its whole folder to the dust folder, so the reported path is a
        // directory.
        QVERIFY(QFileInfo(dustG).isDir());
        QVERIFY(!d.tree.hasPayload(g));
        QVERIFY(!d.edgeBetween_lock(g, h));
        // Comes after the checks that still use the pointer; deleteNode has left the object to the
        // test.
        delete g;
        d.clear();
    }
};

// Starts the tests with a core application and no windowing system. The moc include after it is
// needed because the class with Q_OBJECT is declared in a source file.
QTEST_GUILESS_MAIN(TestAvgHashData)
#include "tst_avghash_data.moc"
