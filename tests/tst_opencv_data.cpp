// OpenCV nodes, file and group result graphs, their edits and the older OpenCV data-file readers.
#include "AppSettings.h"
#include "AuxFile.h"
#include "AuxZip.h"
#include "DataFile.h"
#include "DataOpenCVFile.h"
#include "DataOpenCVGroup.h"
#include "GroupMatch.h"
#include "ImgFeatureOpenCV.h"
#include "NodeOpenCVDir.h"
#include "NodeOpenCVFile.h"
#include "NodeOpenCVGroup.h"
#include "NodeUtil.h"
#include "SimTree.h"
#include "OpenCVGroupOps.h"
#include "TestUtil.h"
#include "ThreadOpenCVFileLoad.h"
#include "ThreadOpenCVGroup.h"
#include "ThreadOpenCVGroupLoad.h"
#include "ThreadDataLoad.h"
#include "ThreadDataSave.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>
#include <numeric>

namespace {

// Fills mHist directly instead of running an extractor, so a test knows each key and weight
// beforehand and can work out the expected intersection by hand.
FeatureOpenCV feat(std::initializer_list<std::pair<const int, float>> entries) {
    FeatureOpenCV f;
    f.mHist = QMap<int, float>(entries);
    return f;
}

// Histogram of one cell: two such histograms intersect in 1 when equal and 0 otherwise.
FeatureOpenCV cell(int key) {
    return feat({{key, 1.0f}});
}

// Writes with the stream's default version and format. A reader of these bytes must leave its
// stream at the defaults too, or the fields no longer line up.
QByteArray recordOf(const Node &n) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    n.write(out);
    return bytes;
}

// Every edge of the graph's side as "pathA|pathB|text", ends in path order, sorted.
QStringList edgeSet(DataOpenCVBase &d, Side side) {
    QStringList out;
    for (Edge *e : d.edges(side)) {
        QList<Node *> ends;
        d.nodesOfEdge_lock(e, ends, side);
        // An edge without exactly two ends on this side gives no line, so a half-linked edge shows
        // up in a comparison as a missing entry and not as a crash on ends[1].
        if (ends.size() != 2) continue;
        QString a = ends[0]->path, b = ends[1]->path;
        // The graph may hand out the ends in either order, and that order can differ after a load.
        // Putting the smaller path first makes the link a-b and the link b-a give the same text.
        if (b < a) std::swap(a, b);
        out << a + "|" + b + "|" + QString::fromLatin1(e->simVal);
    }
    out.sort();
    return out;
}

// Runs a loader thread to its end and returns the text of its end signal, or an empty string if
// none was sent. The spy has to exist before start(), because a short load can finish at once, and
// wait() has to come before the spy is read, because the signal is sent while the thread runs.
template <class T> QString runLoad(T &t) {
    QSignalSpy end(&t, &T::sig_StatusProgressEnd);
    t.start();
    t.wait();
    return end.isEmpty() ? QString() : end.first().first().toString();
}

// Writer of the older layouts.
struct OldFile {
    // Opens the file for writing and fixes the stream version at Qt 4.6, so that what the tests
    // write by hand does not change with the Qt release they are built against.
    explicit OldFile(const QString &path) : file(path) {
        file.open(QIODevice::WriteOnly);
        out.setDevice(&file);
        out.setVersion(QDataStream::Qt_4_6);
    }
    // Declared before the stream that writes to it, so it is destroyed after it. The tests keep an
    // OldFile in an inner block: leaving the block closes the file, and only then does a loader
    // open it.
    QFile file;
    QDataStream out;
};

} // namespace

// Tests of the OpenCV graphs, run by QtTest as private slots; a slot ending in _data supplies the
// rows for the slot of the same name. Graphs and temporary folders are local to a test. What the
// tests share is the settings singleton and cacheDir, so a test that changes settings relies on
// init() to put them back for the next one.
class TstOpenCVData : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object and is removed with it, so cached data goes neither into
    // the user's own cache nor stays on disk after the run.
    QTemporaryDir cacheDir;

private slots:
    // QtTest calls this before each test function and again before each data row. The defaults
    // undo what the previous test set, such as the view filters of searchMatchesReference. The
    // cache path is set after them, since the reset would otherwise replace it.
    void init() {
        AppSettings::instance()->setDefaults();
        AppSettings::instance()->setString(CACHE_MEM_PATH, cacheDir.path());
    }

    // ---- nodes ------------------------------------------------------------------------------

    void nodeRecords() {
        // Writes each node class to bytes and reads them into an empty node, then compares the
        // fields. The record layout is what data files are made of, so a change in write() needs
        // the same change in read().
        NodeOpenCVFile f(7, "/p/a.jpg", feat({{3, 0.25f}, {9, 0.75f}}), 2);
        NodeOpenCVFile rf;
        {
            QByteArray bytes = recordOf(f);
            QDataStream in(bytes);
            rf.read(in);
            // The two checks catch opposite mistakes: a reader that takes more than was written
            // leaves a status other than Ok, one that takes less leaves bytes behind and atEnd()
            // is false.
            QCOMPARE(in.status(), QDataStream::Ok);
            QVERIFY(in.atEnd());
        }
        QCOMPARE(rf.id, 7);
        QCOMPARE(rf.path, QString("/p/a.jpg"));
        QCOMPARE(rf.level, qint8(2));
        QVERIFY(rf.feature == f.feature);

        QTemporaryDir tmp;
        NodeOpenCVGroup g(3, tmp.path(), {"a.jpg", "s/b.png"}, {cell(1), cell(2)}, 4);
        // The constructor gets no folder flag, so it works this out from the path; tmp.path() is a
        // folder that exists. The flag is part of the group's record and is checked again after
        // reading.
        QVERIFY(g.bDir);
        const QByteArray gb = recordOf(g);
        NodeOpenCVGroup rg;
        {
            QDataStream in(gb);
            rg.read(in);
            QVERIFY(in.atEnd());
        }
        QCOMPARE(rg.files, g.files);
        QVERIFY(featureListsEqualAll(rg.features, g.features));
        QCOMPARE(rg.level, qint8(4));
        QVERIFY(rg.bDir);
        // The folder node's record is the group record without the final folder flag.
        NodeOpenCVDir dir;
        // Copying into the folder class and writing that must give the group's bytes less the last
        // one. This pins the order of the shared fields: a new field has to go into both classes
        // at the same place.
        dir.copyFrom(g);
        QCOMPARE(recordOf(dir), gb.left(gb.size() - 1));

        // A file record whose stream ends inside the name list keeps the names read so far.
        QByteArray cut = recordOf(dir);
        // Cuts right behind the first name: 4 bytes before the path, 4 for the path's length, 2
        // for each of its UTF-16 characters, 4 for the number of names, 4 for the first name's
        // length and 10 for the five characters of a.jpg. The length of s/b.png is already gone.
        cut.truncate(4 + 4 + g.path.size() * 2 + 4 + 4 + 10);
        NodeOpenCVDir partial;
        QDataStream in(cut);
        partial.read(in);
        QCOMPARE(partial.files, QStringList{"a.jpg"});
    }

    void nodeCopiesAndPaths() {
        NodeOpenCVFile f(1, "/x/a.jpg", cell(1), 1);
        // clear() empties the histogram and takes back the flag that says there is one, but the id
        // stays, so the node can still be identified in the graph.
        f.clear();
        QCOMPARE(f.id, 1);
        QVERIFY(f.feature.isEmpty());
        QVERIFY(!f.bFeature);

        NodeOpenCVDir empty;
        empty.path = "/x";
        // With no files there is no first image to name, so the result is empty and not the bare
        // folder path.
        QCOMPARE(empty.imagePath(), QString());

        // A zip group copied into a folder node leaves it without lists.
        NodeOpenCVGroup zip(5, "/x/a.zip", {"m.jpg"}, {cell(1)}, 1);
        QVERIFY(!zip.bDir);
        // The image path of a group is its own path, a slash and the first file name, for an
        // archive just as for a folder.
        QCOMPARE(zip.imagePath(), QString("/x/a.zip/m.jpg"));
        NodeOpenCVDir d;
        // A leftover name is put in first. Without it the test could not tell a copy that empties
        // the lists from one that merely leaves them alone.
        d.files = {"old.jpg"};
        d.copyFrom(zip);
        QCOMPARE(d.id, 5);
        QVERIFY(d.files.isEmpty() && d.features.isEmpty());
        // A folder node copied into a group node makes it a folder, whatever its path.
        NodeOpenCVDir src;
        // The path does not exist, so looking at the disk would say "no folder". The flag must
        // therefore come from the class of the source node.
        src.path = "/not/there";
        src.files = {"a.jpg"};
        src.features = {cell(1)};
        NodeOpenCVGroup g;
        g.copyFrom(src);
        QVERIFY(g.bDir);
        QCOMPARE(g.files, src.files);

        // The factory knows both classes by mode id.
        std::unique_ptr<Node> made13(newNodeOfMode(13)), made19(newNodeOfMode(19));
        // A dynamic_cast of a null pointer is null, so this fails both when the factory does not
        // know the id and when it builds another class. The unique_ptrs own the nodes, which
        // belong to no graph.
        QVERIFY(dynamic_cast<NodeOpenCVFile *>(made13.get()));
        QVERIFY(dynamic_cast<NodeOpenCVGroup *>(made19.get()));
    }

    void representatives_data() {
        // Type 1 picks the first histogram and type 3 takes all of them. Type 2 takes all up to
        // four and above that the first two and the last two: with seven, 0, 1, 5 and 6. Types
        // outside 1 to 3 pick nothing. The rows with four and five histograms stand on both sides
        // of the point where type 2 starts to leave some out.
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<int>>("chosen");
        QTest::newRow("type 2, none") << 0 << 2 << QList<int>{};
        QTest::newRow("type 2, one") << 1 << 2 << QList<int>{0};
        QTest::newRow("type 2, three") << 3 << 2 << QList<int>{0, 1, 2};
        QTest::newRow("type 2, four") << 4 << 2 << QList<int>{0, 1, 2, 3};
        QTest::newRow("type 2, five") << 5 << 2 << QList<int>{0, 1, 3, 4};
        QTest::newRow("type 2, six") << 6 << 2 << QList<int>{0, 1, 4, 5};
        QTest::newRow("type 2, seven") << 7 << 2 << QList<int>{0, 1, 5, 6};
        QTest::newRow("type 1") << 4 << 1 << QList<int>{0};
        QTest::newRow("type 1, none") << 0 << 1 << QList<int>{};
        QTest::newRow("type 3") << 3 << 3 << QList<int>{0, 1, 2};
        QTest::newRow("type 0") << 3 << 0 << QList<int>{};
        QTest::newRow("type 4") << 3 << 4 << QList<int>{};
    }
    void representatives() {
        // Histogram i has the single key i, so the key read back from a chosen histogram is its
        // index in the list. The result can then be compared with the expected indexes directly,
        // order included.
        QFETCH(int, n);
        QFETCH(int, type);
        QFETCH(QList<int>, chosen);
        NodeOpenCVGroup g;
        NodeOpenCVDir d;
        for (int i = 0; i < n; ++i) {
            g.features.append(cell(i));
            d.features.append(cell(i));
        }
        // The group and the folder class each have their own representativeFeatures, and both must
        // choose alike. The call is made on the concrete type, hence the casts.
        for (Node *node : {static_cast<Node *>(&g), static_cast<Node *>(&d)}) {
            QList<FeatureOpenCV *> out;
            if (auto *gg = dynamic_cast<NodeOpenCVGroup *>(node))
                gg->representativeFeatures(type, &out);
            else
                static_cast<NodeOpenCVDir *>(node)->representativeFeatures(type, &out);
            QList<int> got;
            for (FeatureOpenCV *f : out)
                got.append(f->mHist.firstKey());
            QCOMPARE(got, chosen);
        }
        NodeOpenCVFile empty;
        // The list starts with a null entry to show that the call empties it before adding. A file
        // node without a histogram then offers nothing, whatever the type.
        QList<FeatureOpenCV *> none{nullptr};
        empty.representativeFeatures(type, &none);
        QVERIFY(none.isEmpty());
    }

    // ---- matching ---------------------------------------------------------------------------

    void groupRatios_data() {
        // valid is the number of valid pairs over the size of the shorter list, mean is the sum of
        // the scores over that same size, and cover is the number of valid pairs over the size of
        // the longer list. For {5, 7} against {1, 5, 7, 9} two pairs score 1, which gives 2/2, 2/2
        // and 2/4. For {1, 2} against {1, 8} one pair scores 1 and the other 0, so all three are
        // 1/2.
        QTest::addColumn<QList<int>>("a");
        QTest::addColumn<QList<int>>("b");
        QTest::addColumn<float>("valid");
        QTest::addColumn<float>("mean");
        QTest::addColumn<float>("cover");
        QTest::newRow("same cells") << QList<int>{1, 2, 3} << QList<int>{3, 1, 2} << 1.0f << 1.0f << 1.0f;
        QTest::newRow("2 of 4") << QList<int>{5, 7} << QList<int>{1, 5, 7, 9} << 1.0f << 1.0f << 0.5f;
        QTest::newRow("half match") << QList<int>{1, 2} << QList<int>{1, 8} << 0.5f << 0.5f << 0.5f;
        QTest::newRow("nothing shared") << QList<int>{1} << QList<int>{2} << 0.0f << 0.0f << 0.0f;
        QTest::newRow("one side empty") << QList<int>{} << QList<int>{2} << 0.0f << 0.0f << 0.0f;
    }
    void groupRatios() {
        QFETCH(QList<int>, a);
        QFETCH(QList<int>, b);
        QFETCH(float, valid);
        QFETCH(float, mean);
        QFETCH(float, cover);
        QList<FeatureOpenCV> fa, fb;
        for (int k : a)
            fa.append(cell(k));
        for (int k : b)
            fb.append(cell(k));
        // No ratio can be -1, so an output the function forgot to set shows up, above all when one
        // list is empty and there is nothing to match.
        float v = -1, m = -1, c = -1;
        matchFeatureLists(fa, fb, 0.8f, &v, &m, &c);
        QCOMPARE(v, valid);
        QCOMPARE(m, mean);
        QCOMPARE(c, cover);
    }

    void greedyMatchRules() {
        // A pair at exactly the valid limit counts, one just below does not.
        int count = 0;
        greedyMatch(
            1, 1, [](int, int) { return 0.8f; }, 0.8f, &count, nullptr);
        QCOMPARE(count, 1);
        // nextafter gives the largest float below 0.8f, so the two calls together fix the
        // comparison as "at least the limit" to the last bit. The sum is not asked for here, and
        // null is accepted for it.
        greedyMatch(
            1, 1, [](int, int) { return std::nextafter(0.8f, 0.0f); }, 0.8f, &count, nullptr);
        QCOMPARE(count, 0);
        // Ties: s(0,0) = s(1,0) = 0.9 share a column; (1,0) goes first, which leaves row 0 only
        // s(0,1) = 0.2 (taking (0,0) first would have matched (1,1) = 0.6 too).
        const float s[2][2] = {{0.9f, 0.2f}, {0.9f, 0.6f}};
        // Count and sum follow different rules. The pairs taken are (1,0) with 0.9 and (0,1) with
        // 0.2; only the first reaches 0.5, so the count is 1, yet the sum takes both and is 1.1.
        float sum = 0;
        greedyMatch(
            2, 2, [&](int i, int j) { return s[i][j]; }, 0.5f, &count, &sum);
        QCOMPARE(count, 1);
        QCOMPARE(sum, 0.9f + 0.2f);
    }

    // ---- file graph -------------------------------------------------------------------------

    void fileGraphNodes() {
        DataOpenCVFile d;
        auto *a = new NodeOpenCVFile(d.newNID(), "/g/a.jpg", cell(1), 1);
        QVERIFY(d.addNode(a, Side::Target));
        // The same path again on the target side is refused; on the query side it is taken.
        auto *dup = new NodeOpenCVFile(d.newNID(), "/g/a.jpg", cell(1), 1);
        // A refused node is not taken over: it remains the caller's, which is why dup can be
        // offered again below. It must not be left in the tree either, where a search would find a
        // node the graph does not list.
        QVERIFY(!d.addNode(dup, Side::Target));
        QVERIFY(!d.tree.contains(dup));
        // A comparison type is no side: side 0 adds nothing anywhere.
        QVERIFY(!d.addNode(dup, Side::Both));
        QVERIFY(!d.tree.contains(dup));
        QVERIFY(d.addNode(dup, Side::Query));
        QCOMPARE(d.nodeCount(Side::Target), 1);
        QCOMPARE(d.nodeCount(Side::Query), 1);
        // One path can stand on both sides at once. Asked for both, the look-up answers with the
        // query node; asked for one side, it answers with that side's own.
        QCOMPARE(d.nodeOfPath("/g/a.jpg", Side::Both), dup);
        QCOMPARE(d.nodeOfPath("/g/a.jpg", Side::Target), a);
        // Missing files give no node.
        QVERIFY(!d.newNodeOfPath("/no/such/file.jpg"));
        d.clear();
        QCOMPARE(d.nodeCount(Side::Both), 0);
        // clear() also starts the id counters again, so the first node and the first edge of a
        // refilled graph get id 0. Ids taken before a clear() must not be used after it.
        QCOMPARE(d.newNID(), 0);
        QCOMPARE(d.newEID(), 0);
    }

    void fileGraphEdges() {
        DataOpenCVFile d;
        // a, b and q have equal histograms and intersect in 0.5 + 0.5 = 1. c shares only key 1
        // with them, which gives 0.5 and lies below the limit for an edge.
        auto *a = new NodeOpenCVFile(d.newNID(), "/g/a.jpg", feat({{1, 0.5f}, {2, 0.5f}}), 1);
        auto *b = new NodeOpenCVFile(d.newNID(), "/g/b.jpg", feat({{1, 0.5f}, {2, 0.5f}}), 1);
        auto *c = new NodeOpenCVFile(d.newNID(), "/g/c.jpg", feat({{1, 0.5f}, {3, 0.5f}}), 1);
        auto *q = new NodeOpenCVFile(d.newNID(), "/q/q.jpg", feat({{1, 0.5f}, {2, 0.5f}}), 1);
        QVERIFY(d.addNode(a, Side::Target) && d.addNode(b, Side::Target) && d.addNode(c, Side::Target) &&
                d.addNode(q, Side::Query));
        float s = 0;
        QCOMPARE(d.simValue_lock(a, b, &s), QByteArray("1.00"));
        QCOMPARE(s, 1.0f);
        QByteArray text;
        QVERIFY(!d.isSimilar(a, c, &text));
        QCOMPARE(text, QByteArray("0.50"));
        // The last argument decides about pairs below the limit: with false no edge is made and
        // null comes back, with true the edge is made whatever the similarity.
        QVERIFY(!d.newEdge(a, c, false));
        Edge *ab = d.newEdge(a, b, false);
        QVERIFY(ab);
        QCOMPARE(d.edgeBetween_lock(b, a), ab);
        // A target-query edge lives on the query side and is found there.
        Edge *aq = d.newEdge(a, q, false);
        QVERIFY(aq);
        QVERIFY(d.edges(Side::Query).contains(aq));
        QCOMPARE(d.edgeBetween_lock(q, a), aq);
        // The edge counts are kept per side. The edge a-q must not appear among the target edges
        // although one of its ends is a target.
        QCOMPARE(d.edgeCount(Side::Target), 1);
        QCOMPARE(d.edgeCount(Side::Query), 1);
        // A raised edge stays.
        ab->level = 2;
        QVERIFY(!d.deleteEdgeUnlessRaised_lock(a, b));
        ab->level = 1;
        QVERIFY(d.deleteEdgeUnlessRaised_lock(a, b));
        QVERIFY(!d.edgeBetween_lock(a, b));
        // Deleting the target edge a-b leaves the other links of a alone. Its query link is held
        // separately and has to survive.
        QCOMPARE(d.linkedNodes_lock(a, Side::Query), QList<Node *>{q});
        // Dropping the queries leaves the targets in the tree.
        d.clearQuery();
        QCOMPARE(d.edgeCount(Side::Query), 0);
        QCOMPARE(d.nodeCount(Side::Query), 0);
        QVERIFY(d.tree.contains(a));
        // The graph freed the query node with its side (the leak check sees it otherwise).
        d.clear();
    }

    void countEdgesAtLeast_data() {
        QTest::addColumn<QList<float>>("sims");
        QTest::addColumn<int>("expected");
        // The edge at 0.80 counts, since the limit belongs to the range: 0.95, 0.85 and 0.80 make
        // three. The similarity goes through its text form on the way, so the values here have no
        // more than two decimals.
        QTest::newRow("mixed") << QList<float>{0.95f, 0.75f, 0.85f, 0.80f} << 3;
        QTest::newRow("all below") << QList<float>{0.5f, 0.79f} << 0;
        QTest::newRow("all above") << QList<float>{0.8f, 1.0f, 0.9f} << 3;
        QTest::newRow("none") << QList<float>{} << 0;
    }
    void countEdgesAtLeast() {
        QFETCH(QList<float>, sims);
        QFETCH(int, expected);
        DataOpenCVFile d;
        QList<Node *> nodes;
        // One node more than there are similarities, since the nodes are linked in a chain: edge i
        // joins node i and node i + 1, and no pair is linked twice.
        for (int i = 0; i <= sims.size(); ++i) {
            auto *n = new NodeOpenCVFile(d.newNID(), QString("/g/%1.jpg").arg(i), cell(i), 1);
            QVERIFY(d.addNode(n, Side::Target));
            nodes << n;
        }
        // linkPair stores the edge as given and compares nothing. The cells differ from node to
        // node, so a computed similarity would be 0; the wanted value is written straight into the
        // edge.
        for (int i = 0; i < sims.size(); ++i)
            d.linkPair(nodes[i], nodes[i + 1], new Edge(d.newEID(), DataOpenCVBase::simText(sims[i]), 1));
        QCOMPARE(d.countEdgesAtLeast(0.8f, Side::Target), expected);
        // Changing a text through the graph makes the next count sort again.
        if (!sims.isEmpty()) {
            // The counting call above may have reordered the list, so "last" is whichever edge
            // stands there now. The expected number is therefore counted anew by a plain loop and
            // not taken from the row.
            Edge *e = d.edges(Side::Target).last();
            d.setPairText(e, "0.10");
            // The count relies on sorted edges, and this flag says whether they still are. A
            // change of text has to clear it, or the next count would search a list that is out of
            // order.
            QVERIFY(!d.bsEsSorted);
            int n = 0;
            for (Edge *x : d.edges(Side::Target))
                n += x->simNumber() >= 0.8f ? 1 : 0;
            QCOMPARE(d.countEdgesAtLeast(0.8f, Side::Target), n);
        }
        d.clear();
    }

    void fileGraphDiskEdits() {
        QTemporaryDir tmp;
        const QString dir = tmp.path();
        // The dust folder lies inside the temporary folder, so deleted files never reach a real
        // one, and they vanish with the test.
        AppSettings::instance()->setString(DUST_PATH, dir + "/dust");
        AppSettings::instance()->setBool(B_UNION_DUST, true);
        QVERIFY(testutil::writeFile(dir + "/g/a.jpg", "A"));
        QVERIFY(testutil::writeFile(dir + "/g/b.jpg", "B"));
        DataOpenCVFile d;
        auto *a = new NodeOpenCVFile(d.newNID(), dir + "/g/a.jpg", cell(1), 1);
        auto *b = new NodeOpenCVFile(d.newNID(), dir + "/g/b.jpg", cell(1), 1);
        QVERIFY(d.addNode(a, Side::Target) && d.addNode(b, Side::Target));
        Edge *e = d.newEdge(a, b, true);
        // A text no comparison could produce. Finding 1.00 in its place after the rename shows
        // that the similarity was computed again.
        d.setPairText(e, "old");
        // Renaming onto a taken name picks a free one, keeps the edge and re-texts it.
        QString to = dir + "/g/b.jpg";
        // The path goes in as a wish and comes back as the name really used. b.jpg is taken, so it
        // returns as b(1).jpg; a caller has to go on with the returned value, as an undo needs it.
        QVERIFY(d.renameNode(a, to));
        QCOMPARE(to, dir + "/g/b(1).jpg");
        QVERIFY(isFile(to));
        QCOMPARE(d.nodeOfPath(to, Side::Target), a);
        QVERIFY(!d.nodeOfPath(dir + "/g/a.jpg", Side::Target));
        QCOMPARE(d.edgeBetween_lock(a, b), e);
        QCOMPARE(e->simVal, QByteArray("1.00"));
        // Undo of the rename.
        QString back = dir + "/g/a.jpg";
        QVERIFY(d.renameNode(a, back));
        QCOMPARE(back, dir + "/g/a.jpg");
        // A rename that cannot move changes nothing.
        QString bad = dir + "/missing-dir/x.jpg";
        // A plain file stands where the folder would have to be, so the folder cannot be made and
        // the move must fail. The node then has to be found under its old path still: map and disk
        // may change only together.
        QVERIFY(testutil::writeFile(dir + "/missing-dir", "a file in the way"));
        QVERIFY(!d.renameNode(a, bad));
        QCOMPARE(d.nodeOfPath(dir + "/g/a.jpg", Side::Target), a);

        // Delete to dust: the node and its edges leave; a taken dust name gets a free one.
        QString dustPath;
        // dustPath is an output: it receives the place the file was moved to, which is needed to
        // bring it back.
        QVERIFY(d.deleteNodeToDust(b, dustPath));
        QVERIFY(!isFile(dir + "/g/b.jpg"));
        QVERIFY(isFile(dustPath));
        QVERIFY(!d.hasNode_lock(b, Side::Both));
        QCOMPARE(d.edgeCount(Side::Both), 0);
        // A second file of the same name is deleted while the first still lies in the dust folder.
        // The two dust paths must differ, and the content B2 shows that the second path leads to
        // the second file.
        QVERIFY(testutil::writeFile(dir + "/g/b.jpg", "B2"));
        auto *b2 = new NodeOpenCVFile(d.newNID(), dir + "/g/b.jpg", cell(1), 1);
        QVERIFY(d.addNode(b2, Side::Target));
        QString dust2;
        QVERIFY(d.deleteNodeToDust(b2, dust2));
        QVERIFY(dust2 != dustPath);
        QCOMPARE(testutil::readFile(dust2), QByteArray("B2"));
        // A node deleted to dust leaves the graph but is not freed, so it now belongs to the
        // caller. clear() frees only what is still in the graph and would miss these two.
        delete b;
        delete b2;
        d.clear();
    }

    void updateNodeDropsFallenEdges() {
        DataOpenCVFile d;
        auto *a = new NodeOpenCVFile(d.newNID(), "/g/a.jpg", cell(1), 1);
        auto *b = new NodeOpenCVFile(d.newNID(), "/g/b.jpg", cell(1), 1);
        auto *c = new NodeOpenCVFile(d.newNID(), "/g/c.jpg", cell(1), 1);
        QVERIFY(d.addNode(a, Side::Target) && d.addNode(b, Side::Target) && d.addNode(c, Side::Target));
        Edge *ab = d.newEdge(a, b, false);
        Edge *ac = d.newEdge(a, c, false);
        // The marker text shows whether updateNode touches edges that still hold. The pair a-c is
        // as similar as before, so the edge must stay and so must its text.
        d.setPairText(ac, "keep");
        QList<Node *> affected;
        d.updateNode(a, &affected);
        QVERIFY(affected.isEmpty());
        QCOMPARE(ac->simVal, QByteArray("keep"));
        // b's histogram changes: its edge falls below the limit and b's partner is reported.
        d.setNodeFeature(b, cell(2));
        // From here on the graph collects the edges it drops instead of freeing them at once, and
        // endDeferFrees() hands them over to be deleted. Without that second call they would leak.
        d.deferFrees();
        d.updateNode(b, &affected);
        QCOMPARE(affected, QList<Node *>{a});
        QVERIFY(!d.edgeBetween_lock(a, b));
        QVERIFY(d.edgeBetween_lock(a, c));
        qDeleteAll(d.endDeferFrees());
        Q_UNUSED(ab);
        d.clear();
    }

    // The tree's neighbour search through the graph's view filters, on a graph of more than a
    // thousand targets (the size at which the graph's look-ups stop walking its lists) with
    // queries, edges of several levels and texts and nodes taken out: the same candidates in the
    // same order as a plain reference that walks the tree as the search is defined and scans the
    // graph's lists for sides and edges.
    void searchMatchesReference_data() {
        // The kinds are the values of the two filter settings, and the lambdas at the start of the
        // test spell out what the search must do for them. Node kind 4 hides a pair if either
        // level is below 1, node kind 6 hides it if the levels differ, edge kind 2 hides edges
        // whose level is not 2, and 0 hides nothing.
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<int>("nodeKind");
        QTest::addColumn<int>("edgeKind");
        QTest::newRow("no filter") << 0.0 << 1.0 << 0 << 0;
        QTest::newRow("similarity range") << 0.45 << 0.8 << 0 << 0;
        QTest::newRow("node levels at least 1") << 0.0 << 1.0 << 4 << 0;
        QTest::newRow("equal node levels") << 0.0 << 1.0 << 6 << 0;
        QTest::newRow("edge level 2 only") << 0.0 << 1.0 << 0 << 2;
    }
    void searchMatchesReference() {
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(int, nodeKind);
        QFETCH(int, edgeKind);
        const auto nodeLevelsHidden = [&](int a, int b) {
            if (nodeKind == 4) return a < 1 || b < 1;
            if (nodeKind == 6) return a != b;
            return false;
        };
        const auto edgeLevelHidden = [&](int e) { return edgeKind == 2 && e != 2; };

        // Sparse histograms, every third a near copy of an earlier one.
        QRandomGenerator rng(7);
        // The generator has a fixed seed, so each run and each row gets the same graph and a
        // failure can be repeated. The order of the random draws is part of that: an added draw
        // changes all that follows.
        QList<FeatureOpenCV> fs;
        for (int i = 0; i < 1140; ++i) {
            FeatureOpenCV f;
            if (i % 3 == 2) {
                f = fs[int(rng.bounded(i))];
                const int key = f.mHist.firstKey();
                // Moves the weight of the first key to a random one, which makes a histogram that
                // differs from its model in a single step but has the same total. The right side
                // is evaluated before the left in C++17, so the removal comes first; if the random
                // key is the removed one, it is simply created again.
                f.mHist[int(rng.bounded(300))] += f.mHist.take(key);
            } else {
                for (int k = 0; k < 12; ++k)
                    f.mHist[int(rng.bounded(300))] += 1.0f / 12;
            }
            fs << f;
        }
        DataOpenCVFile d;
        QList<Node *> targets, queries, gone;
        for (int i = 0; i < fs.size(); ++i) {
            // Every thirtieth node is a query: 38 of the 1140, which leaves 1102 targets. Since 29
            // leaves 2 when divided by 3, each query is one of the near copies, so its search has
            // a close partner to find. The node levels run through 0 to 3.
            const bool query = i % 30 == 29;
            auto *n = new NodeOpenCVFile(d.newNID(), QString("/%1/%2.jpg").arg(query ? "q" : "t").arg(i), fs[i],
                                         qint8(i % 4));
            QVERIFY(d.addNode(n, query ? Side::Query : Side::Target));
            (query ? queries : targets) << n;
        }
        QVERIFY(targets.size() > 1024);
        // Edges from nodes to partners their search finds, of several levels and texts; a
        // query's edge goes to a target.
        for (int i = 0; i < targets.size() + queries.size(); i += 4) {
            // The index runs over the targets first and the queries after them. Every fourth node
            // starts at most two edges.
            Node *n = i < targets.size() ? targets[i] : queries[i - targets.size()];
            QList<Node *> near;
            d.tree.neighbours(n, &near, &d);
            int made = 0;
            for (Node *m : std::as_const(near)) {
                // Two queries are never linked, and a pair that already has an edge is left alone.
                // This can happen easily, as the partner may have made the edge when its own turn
                // came.
                if (made == 2 || d.edgeBetween_lock(n, m) || (d.sNq.contains(n) && d.sNq.contains(m))) continue;
                Edge *e = d.newEdge(n, m, true);
                QVERIFY(e);
                e->level = qint8((i / 4 + made) % 4);
                // Overwrites the computed text with values from 0.30 to 0.85 in steps of 0.05. The
                // range filter must go by the edge's text, so the texts are made independent of
                // the histograms; for the range 0.45 to 0.8 some lie outside and two exactly on
                // its ends.
                d.setPairText(e, DataFeatureBase::simText(0.3 + 0.05 * ((i / 4 + made) % 12)));
                ++made;
            }
        }
        QVERIFY(d.edgeCount(Side::Target) > 300);
        QVERIFY(d.edgeCount(Side::Query) > 10);
        // removeNode takes the node out of the graph without freeing it. The nodes are kept in
        // gone so that the test can leave them out when it asks and delete them at the end.
        for (int i = 40; i < targets.size(); i += 97) {
            d.removeNode(targets[i]);
            gone << targets[i];
        }
        // Set only now, because the edges above were chosen by the same search, which reads these
        // settings. Set earlier, they would change the graph from row to row.
        AppSettings *set = AppSettings::instance();
        set->setDouble(VIEW_SIM_VAL_LIMIT_LOW, low);
        set->setDouble(VIEW_SIM_VAL_LIMIT_HIGH, high);
        set->setInt(VIEW_NODE_FILTER_LEVEL_ENUM, nodeKind);
        set->setInt(VIEW_NODE_FILTER_LEVEL_VAL, 1);
        set->setInt(VIEW_EDGE_FILTER_LEVEL_ENUM, edgeKind);
        set->setInt(VIEW_EDGE_FILTER_LEVEL_VAL, 2);

        const auto listedS = [&](Node *n) { return d.sNs.contains(n); };
        const auto listedQ = [&](Node *n) { return d.sNq.contains(n); };
        // The edges of each side by their two ends, read from the side's list.
        QHash<QPair<Node *, Node *>, Edge *> edgesOn[2];
        // Index 0 holds the edges between targets, index 1 those of the query side. Each edge is
        // entered under both orders of its ends, so a look-up need not know which came first.
        for (int k = 0; k < 2; ++k) {
            const Side side = k == 0 ? Side::Target : Side::Query;
            for (Edge *e : d.edges(side)) {
                QList<Node *> ends;
                d.nodesOfEdge_lock(e, ends, side);
                QCOMPARE(ends.size(), 2);
                edgesOn[k].insert(qMakePair(ends[0], ends[1]), e);
                edgesOn[k].insert(qMakePair(ends[1], ends[0]), e);
            }
        }
        // The side follows from the ends: two targets have their edge on the target side, a target
        // and a query on the query side. Two nodes that are both no targets have none.
        const auto edgeOf = [&](Node *a, Node *b) -> Edge * {
            if (!listedS(a) && !listedS(b)) return nullptr;
            return edgesOn[listedS(a) && listedS(b) ? 0 : 1].value(qMakePair(a, b), nullptr);
        };
        // Says whether b may be offered to a. b must still be in the graph, two queries never
        // meet, and the node levels must pass. Without an edge the pair is then shown, so the
        // similarity range and the edge level apply to linked pairs only. A text equal to one end
        // of the range passes.
        const auto shown = [&](Node *a, Node *b) {
            if (!listedS(b) && !listedQ(b)) return false;
            if (listedQ(a) && listedQ(b)) return false;
            if (nodeLevelsHidden(a->level, b->level)) return false;
            Edge *e = edgeOf(a, b);
            if (!e) return true;
            if (edgeLevelHidden(e->level)) return false;
            const float x = e->simNumber();
            return !(x < float(low) || x > float(high));
        };
        // The weights are sums of rounded floats, so the intersection of two equal histograms can
        // come out a little above 1. The cap keeps such pairs level with each other in the
        // ordering below.
        const auto sim = [](Node *a, Node *b) {
            return std::min(1.0f, static_cast<NodeOpenCVFile *>(a)->feature.intersection(
                                      static_cast<NodeOpenCVFile *>(b)->feature));
        };
        // Every node has one leaf.
        QHash<Node *, const SimTreeLeaf *> leafOf;
        // Walks the whole tree with a list used as a stack. The order does not matter here, since
        // the leaves are only entered by their node. A file node has one histogram, so a second
        // leaf for it is an error.
        QList<const SimTreeElem *> walk{d.tree.rootNode()};
        while (!walk.isEmpty()) {
            const SimTreeElem *e = walk.takeLast();
            if (e->type == SimTreeElem::LEAF) {
                auto *l = static_cast<const SimTreeLeaf *>(e);
                QVERIFY(!leafOf.contains(l->node));
                leafOf.insert(l->node, l);
            } else {
                for (const SimTreeElem *c : static_cast<const SimTreeNode *>(e)->lChildren)
                    walk << c;
            }
        }
        // Removed nodes must have lost their leaves, and every remaining node must have one.
        // Otherwise the search and the reference would not start from the same tree.
        QCOMPARE(leafOf.size(), targets.size() + queries.size() - gone.size());
        int hidden = 0;
        // The search written out plainly. In up to three passes it climbs one, two, then three
        // levels from the node's own leaf and collects the leaves below that point in the order
        // they are met. After a pass it may raise the limit, and if there are more candidates than
        // the limit allows it returns the best of them and stops.
        const auto reference = [&](Node *n) {
            QList<Node *> out;
            const SimTreeLeaf *own = leafOf.value(n);
            if (!own) return out;
            const int step = settingInt(NE_MAX);
            int limit = step;
            QSet<const SimTreeLeaf *> met; // the pair memo: own is always one of the pair
            for (int levels = 1; levels <= 3; ++levels) {
                // Starts from the own leaf in each pass and stops at the root if the tree is lower
                // than the pass asks. The wider passes go over the narrower part again, and met
                // keeps its leaves from being judged twice.
                const SimTreeElem *top = own;
                for (int i = 0; i < levels && top->parent; ++i)
                    top = top->parent;
                QList<const SimTreeElem *> queue{top};
                while (!queue.isEmpty()) {
                    const SimTreeElem *e = queue.takeFirst();
                    const auto &ch = static_cast<const SimTreeNode *>(e)->lChildren;
                    // The children of a dividing node are queued from last to first, while the
                    // leaves of a bucket are read from first to last. The search must return the
                    // same order, so neither direction may be changed on its own.
                    if (e->type == SimTreeElem::NODE_DIV) {
                        for (qsizetype i = ch.size() - 1; i >= 0; --i)
                            queue << ch[i];
                    } else if (e->isBucket()) {
                        for (const SimTreeElem *c : ch) {
                            auto *m = static_cast<const SimTreeLeaf *>(c);
                            if (m == own || met.contains(m)) continue;
                            met.insert(m);
                            if (!shown(n, m->node))
                                ++hidden;
                            else if (!out.contains(m->node))
                                out << m->node;
                        }
                    }
                }
                // If the candidate found last is still more than half similar, better ones may lie
                // further out, so the limit grows by one step. With NE_MAX = 10 it would be 20
                // after the first such pass and 40 at the most after the third.
                if (!out.isEmpty() && sim(n, out.last()) > 0.5f) limit += step;
                if (limit > 0 && out.size() > limit) {
                    QList<qsizetype> order(out.size());
                    std::iota(order.begin(), order.end(), 0);
                    // Sorts by falling similarity, and among equals the candidate found later goes
                    // first. Two indexes are never equal, so the order is fully determined and can
                    // be compared entry by entry with the tree's answer.
                    std::stable_sort(order.begin(), order.end(), [&](qsizetype x, qsizetype y) {
                        const float sx = sim(n, out[x]), sy = sim(n, out[y]);
                        return sx != sy ? sx > sy : x > y;
                    });
                    QList<Node *> kept;
                    for (int i = 0; i < limit; ++i)
                        kept << out[order[i]];
                    return kept;
                }
            }
            // Reached if no pass found more than the limit. The candidates then come back in the
            // order they were found, not sorted by similarity.
            return out;
        };
        int compared = 0, cut = 0;
        QList<Node *> asked = queries;
        // Every third target is asked besides all queries, as the reference is slow. Of the 1102
        // targets that makes 368 less the removed ones among them, which with the 38 queries stays
        // well above the 300 demanded at the end.
        for (int i = 0; i < targets.size(); i += 3)
            if (!gone.contains(targets[i])) asked << targets[i];
        for (Node *n : std::as_const(asked)) {
            QList<Node *> out;
            d.tree.neighbours(n, &out, &d);
            const QList<Node *> want = reference(n);
            QVERIFY2(out == want, qPrintable(QString("node %1").arg(n->path)));
            ++compared;
            if (out.size() >= settingInt(NE_MAX)) ++cut;
        }
        // Searches were cut at the limit, and the filters hid candidates.
        QVERIFY(cut > 0);
        // Makes sure the comparison had something to compare. This holds in the row without
        // filters too, since pairs of two queries are counted as hidden.
        QVERIFY(hidden > 0);
        QVERIFY(compared > 300);
        d.clear();
        // The graph no longer knows the removed nodes, so clear() did not free them.
        qDeleteAll(gone);
    }

    void candidatesBySide() {
        DataOpenCVFile d;
        auto *t1 = new NodeOpenCVFile(d.newNID(), "/t/1.jpg", cell(1), 1);
        auto *t2 = new NodeOpenCVFile(d.newNID(), "/t/2.jpg", cell(1), 1);
        auto *q1 = new NodeOpenCVFile(d.newNID(), "/q/1.jpg", cell(1), 1);
        auto *q2 = new NodeOpenCVFile(d.newNID(), "/q/2.jpg", cell(1), 1);
        QVERIFY(d.addNode(t1, Side::Target) && d.addNode(t2, Side::Target) && d.addNode(q1, Side::Query) &&
                d.addNode(q2, Side::Query));
        // The list decides the order in which a target gets its queries: q2 before q1, although q1
        // was added first. A path that is in the list but not in the graph is passed over.
        AppSettings::instance()->setStringList(QUERY_PATH_LIST, {"/q/2.jpg", "/q/none.jpg", "/q/1.jpg"});
        QList<Node *> out;
        d.candidateNodes(t1, &out, 1);
        QCOMPARE(out, QList<Node *>{t2});
        d.candidateNodes(t1, &out, 2);
        QCOMPARE(out, (QList<Node *>{q2, q1}));
        // Seen from a query, type 2 means the targets. Their order is not laid down here, so both
        // lists are sorted by address before they are compared.
        d.candidateNodes(q1, &out, 2);
        std::sort(out.begin(), out.end());
        QList<Node *> targets{t1, t2};
        std::sort(targets.begin(), targets.end());
        QCOMPARE(out, targets);
        // out still holds the two targets from the call before. A type that asks for nothing must
        // empty the list and not leave old candidates in it.
        d.candidateNodes(t1, &out, 0);
        QVERIFY(out.isEmpty());
        d.clear();
    }

    // The extractor the graph holds, given to it again, stays alive (ASan sees a use after
    // free otherwise); a new one replaces it.
    void imgFeatureGivenAgain() {
        // The graph owns the extractor it is given and deletes it when another takes its place, so
        // the test deletes none itself. Giving the same one again must therefore be recognised, or
        // the graph would go on with a deleted object.
        DataOpenCVFile d;
        auto *ex = new ImgFeatureOpenCV;
        QVERIFY(ex->setModel(0));
        d.setImgFeature(ex);
        d.setImgFeature(ex);
        QCOMPARE(d.imgFeature(), ex);
        QVERIFY(!d.imgFeature()->paramTextList().isEmpty());
        auto *other = new ImgFeatureOpenCV;
        d.setImgFeature(other);
        QCOMPARE(d.imgFeature(), other);
    }

    void headerRoundTrip() {
        AppSettings::instance()->setDouble(VIEW_SIM_VAL_LIMIT_HIGH, 0.99);
        AppSettings::instance()->setDouble(VIEW_SIM_VAL_LIMIT_LOW, 0.85);
        AppSettings::instance()->setDouble(VIEW_SIM_VAL_LIMIT_EDGE, 0.75);
        DataOpenCVFile w;
        auto *ex = new ImgFeatureOpenCV;
        QVERIFY(ex->setModel(0));
        w.setImgFeature(ex);
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            w.writeHeader(out);
        }
        // The writer's limits are wiped from the settings, so the values found after readHeader
        // can only have come from the bytes.
        AppSettings::instance()->setDefaults();
        const QList<double> lowList = settingDoubleList(VIEW_SIM_VAL_LIMIT_LOW_LIST);
        DataOpenCVGroup r; // the group graph reads the same header
        QDataStream in(bytes);
        r.readHeader(in);
        QCOMPARE(in.status(), QDataStream::Ok);
        QVERIFY(in.atEnd());
        QCOMPARE(settingDouble(VIEW_SIM_VAL_LIMIT_HIGH), 0.99);
        QCOMPARE(settingDouble(VIEW_SIM_VAL_LIMIT_LOW), 0.85);
        QCOMPARE(settingDouble(VIEW_SIM_VAL_LIMIT_EDGE), 0.75);
        // iCacheId -1: the per-entry lists stay.
        QCOMPARE(settingDoubleList(VIEW_SIM_VAL_LIMIT_LOW_LIST), lowList);
        QVERIFY(r.imgFeature());
        QCOMPARE(r.imgFeature()->detectorList(), ex->detectorList());
        // A truncated header changes no setting.
        AppSettings::instance()->setDefaults();
        // The header ends with three doubles of eight bytes each, so this cut goes through the
        // last one. The high limit has arrived complete and still must not be applied: the header
        // counts as a whole or not at all.
        QDataStream cut(bytes.left(bytes.size() - 4));
        DataOpenCVFile r2;
        r2.readHeader(cut);
        QCOMPARE(settingDouble(VIEW_SIM_VAL_LIMIT_HIGH), 1.0);
    }

    // A header's detector list that builds nothing (a typo, an unknown name, an empty list)
    // leaves the graph's own detector and feature parameters; the limits after it are still read.
    void refusedHeaderListsStillRead_data() {
        QTest::addColumn<QStringList>("detector");
        QTest::newRow("typo") << QStringList{"fsat", "5"};
        QTest::newRow("unknown") << QStringList{"SURF"};
        QTest::newRow("empty") << QStringList{};
    }
    void refusedHeaderListsStillRead() {
        QFETCH(QStringList, detector);
        QByteArray bytes;
        {
            // The header by hand: the detector list, the feature parameters, then the high, low
            // and edge limits. A change of the header's layout has to be made here as well.
            QDataStream out(&bytes, QIODevice::WriteOnly);
            setDataStreamFormat(out);
            out << detector << QStringList{"128"} << 0.99 << 0.85 << 0.75;
        }
        DataOpenCVFile r;
        auto *ex = new ImgFeatureOpenCV;
        QVERIFY(ex->setModel(0));
        r.setImgFeature(ex);
        const QStringList own = ex->detectorList();
        const int ownWidth = ex->maxSizeW;
        // Guards the test itself. If the extractor had a width of 128 anyway, the check below
        // could not tell whether the header's value was taken over.
        QVERIFY(ownWidth != 128);
        {
            // The check reads from the stream, so it gets one of its own and the real reading
            // below starts at the beginning. A detector that cannot be built does not make the
            // header unreadable.
            QDataStream check(bytes);
            setDataStreamFormat(check);
            QVERIFY(r.headerReadable(check));
        }
        QDataStream in(bytes);
        setDataStreamFormat(in);
        r.readHeader(in);
        QCOMPARE(in.status(), QDataStream::Ok);
        QVERIFY(in.atEnd());
        QCOMPARE(r.imgFeature()->detectorList(), own);
        QCOMPARE(r.imgFeature()->maxSizeW, ownWidth);
        QCOMPARE(settingDouble(VIEW_SIM_VAL_LIMIT_HIGH), 0.99);
        QCOMPARE(settingDouble(VIEW_SIM_VAL_LIMIT_LOW), 0.85);
        QCOMPARE(settingDouble(VIEW_SIM_VAL_LIMIT_EDGE), 0.75);
    }

    // A list count the rest of the header cannot hold is damage, found before anything is
    // reserved or read, and nothing of the header is taken over.
    void headerListCountBeyondFile() {
        // The first round damages the count of the detector list, the second that of the feature
        // parameters behind an intact detector list. In the second a usable detector has been read
        // before the damage is met, and it must not be kept either.
        for (int which = 0; which < 2; ++which) {
            QByteArray bytes;
            {
                QDataStream out(&bytes, QIODevice::WriteOnly);
                setDataStreamFormat(out);
                if (which == 1) out << QStringList{"FAST", "5"};
                // Announces a million strings and supplies one. Each string takes at least the
                // four bytes of its length, so four million bytes would have to follow where there
                // are only a few dozen.
                out << quint32(1000000) << QString("x");
                out << 0.5 << 0.5 << 0.5;
            }
            // Differs from the 0.5 in the bytes, so a limit taken over in spite of the damage
            // would be noticed.
            AppSettings::instance()->setDouble(VIEW_SIM_VAL_LIMIT_LOW, 0.8);
            DataOpenCVFile r;
            QDataStream in(bytes);
            setDataStreamFormat(in);
            r.readHeader(in);
            // The status tells how the damage was found: a reader that trusted the count and ran
            // out of bytes would end with ReadPastEnd.
            QCOMPARE(in.status(), QDataStream::ReadCorruptData);
            QCOMPARE(settingDouble(VIEW_SIM_VAL_LIMIT_LOW), 0.8);
            QVERIFY(!r.imgFeature() || !r.imgFeature()->hasDetector());
        }
    }

    // A model's detector list edited into one that builds nothing after the graph was built:
    // the save still writes a file that loads again, naming the detector the graph used.
    void saveAfterDetectorListEdited() {
        QTemporaryDir tmp;
        const QString file = tmp.filePath("r.ocv0.tavo");
        DataOpenCVFile d;
        auto *ex = new ImgFeatureOpenCV;
        QVERIFY(ex->setModel(0));
        d.setImgFeature(ex);
        QVERIFY(d.addNode(new NodeOpenCVFile(d.newNID(), tmp.filePath("a.jpg"), cell(1), 1), Side::Target));
        // The extractor built its detector in setModel(0), before this change, and keeps it. The
        // save has to take the list from the extractor; taken from the settings, it would be one
        // that builds nothing.
        AppSettings::instance()->setStringList(USER0_DETECTOR, {"fsat", "5"});
        ThreadDataSave save(&d, file, true);
        save.start();
        // The time limit of two minutes turns a thread that hangs into a failed test. Without it
        // the whole run would stand still.
        QVERIFY(save.wait(120000));
        QVERIFY(save.isSucceeded());
        DataOpenCVFile r;
        ThreadDataLoad load(&r, file);
        load.start();
        QVERIFY(load.wait(120000));
        QVERIFY2(load.isSucceeded(), qPrintable(load.resultMessage()));
        QCOMPARE(r.nodeCount(Side::Target), 1);
        QVERIFY(r.imgFeature());
        QCOMPARE(r.imgFeature()->detectorList(), ex->detectorList());
        d.clear();
        r.clear();
    }

    // A weight that is not a finite number comes from no extractor: the record is damage, and a
    // data file holding one is refused whole, the graph staying as it was.
    void nonFiniteWeightsRefused_data() {
        QTest::addColumn<float>("bad");
        QTest::newRow("NaN") << std::numeric_limits<float>::quiet_NaN();
        QTest::newRow("+inf") << std::numeric_limits<float>::infinity();
        QTest::newRow("-inf") << -std::numeric_limits<float>::infinity();
    }
    void nonFiniteWeightsRefused() {
        QFETCH(float, bad);
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            setDataStreamFormat(out);
            // A histogram record is the number of entries, then a key and a weight for each. The
            // bad weight comes second, so a good entry has been read by then and has to be dropped
            // with it.
            out << quint32(2) << qint32(5) << 0.5f << qint32(3) << bad;
        }
        // Starts with content, because a refused read must leave the histogram empty, with neither
        // the old entries nor half of the new ones.
        FeatureOpenCV f = cell(1);
        QDataStream in(bytes);
        setDataStreamFormat(in);
        f.read(in);
        QVERIFY(f.isEmpty());
        QCOMPARE(in.status(), QDataStream::ReadCorruptData);

        QTemporaryDir tmp;
        const QString file = tmp.filePath("r.og.tavo");
        {
            DataOpenCVGroup d;
            // The bad weight sits in the second histogram of the group, behind sound data. The
            // writer does not test weights, so the save succeeds and gives the damaged file that
            // the loader then meets.
            QVERIFY(d.addNode(new NodeOpenCVGroup(d.newNID(), tmp.filePath("g"), {"x.jpg", "y.jpg"},
                                                  {cell(1), feat({{2, 0.5f}, {4, bad}})}, 1),
                              Side::Target));
            ThreadDataSave save(&d, file, true);
            save.start();
            QVERIFY(save.wait(120000));
            QVERIFY(save.isSucceeded());
            d.clear();
        }
        DataOpenCVGroup r;
        // The graph that loads is not empty. Finding exactly this node afterwards shows that the
        // refused file neither added anything nor cleared what was there.
        QVERIFY(r.addNode(new NodeOpenCVGroup(r.newNID(), tmp.filePath("kept"), {"k.jpg"}, {cell(7)}, 1),
                          Side::Target));
        ThreadDataLoad load(&r, file);
        load.start();
        QVERIFY(load.wait(120000));
        QVERIFY(!load.isSucceeded());
        QCOMPARE(load.resultMessage(), QString("ERR UnSupport Format r.og.tavo"));
        QCOMPARE(r.nodeCount(Side::Target), 1);
        QVERIFY(r.nodeOfPath(tmp.filePath("kept"), Side::Target));
        r.clear();
    }

    // ---- group graph ------------------------------------------------------------------------

    void groupGraphBasics() {
        DataOpenCVGroup d;
        auto *a = new NodeOpenCVGroup(d.newNID(), "/g/a", {"1.jpg", "2.jpg"}, {cell(1), cell(2)}, 1);
        auto *b = new NodeOpenCVGroup(d.newNID(), "/g/b", {"1.jpg", "2.jpg"}, {cell(2), cell(9)}, 1);
        auto *c = new NodeOpenCVGroup(d.newNID(), "/g/c", {"1.jpg"}, {cell(7)}, 1);
        QVERIFY(d.addNode(a, Side::Target) && d.addNode(b, Side::Target) && d.addNode(c, Side::Target));
        // The same path as a. The target side refuses it, as does Side::Both, and the node stays
        // with the test until the query side accepts it.
        auto *again = new NodeOpenCVGroup(d.newNID(), "/g/a", {"1.jpg"}, {cell(1)}, 1);
        QVERIFY(!d.addNode(again, Side::Target));
        QVERIFY(!d.addNode(again, Side::Both));
        QVERIFY(d.addNode(again, Side::Query));
        QCOMPARE(d.nodeOfPath("/g/a", Side::Both), again);
        QVERIFY(!d.newEdge(a, c, false));
        // a and c share no cell, so the edge exists only because it was forced. It is the one that
        // updateNode has to drop further down.
        Edge *forced = d.newEdge(a, c, true);
        QVERIFY(forced && forced->simVal.startsWith("0.00/"));
        Edge *ab = d.newEdge(a, b, false);
        QVERIFY(ab);
        // a holds the cells 1 and 2, b the cells 2 and 9. Cell 2 makes one valid pair out of two,
        // so the share of valid pairs, the mean score and the cover are all 0.50.
        QCOMPARE(ab->simVal, QByteArray("0.50/0.50/0.50"));
        QByteArray text;
        QVERIFY(!d.isSimilar(b, c, &text));
        QCOMPARE(text, QByteArray("0.00/0.00/0.00"));
        QCOMPARE(d.similarity_lock(a, b), 0.5f);
        // updateNode drops the forced edge without a valid pair and reports its partner; it keys
        // a target only in the target map.
        QList<Node *> changed;
        d.deferFrees();
        d.updateNode(a, &changed);
        QCOMPARE(changed, QList<Node *>{c});
        QVERIFY(!d.edgeBetween_lock(a, c));
        QCOMPARE(d.edgeBetween_lock(a, b), ab);
        qDeleteAll(d.endDeferFrees());
        // Two nodes share the path /g/a, one on each side. Had updateNode entered a in the query
        // map too, this look-up would now answer with a.
        QCOMPARE(d.nodeOfPath("/g/a", Side::Query), again);
        QCOMPARE(d.nodeOfPath("/g/a", Side::Target), a);
        d.clear();
    }

    void groupCompletionAndExtraLeaves() {
        // Real files: the groups complete to one histogram per file at their first comparison,
        // and repeated comparisons enter no leaf twice.
        QTemporaryDir tmp;
        for (const char *g : {"a", "b"}) {
            // Both folders get the same six pictures, since the arguments depend on i only.
            // Complete groups must therefore match fully, in all three numbers.
            QVERIFY(QDir().mkpath(tmp.filePath(g)));
            for (int i = 0; i < 6; ++i)
                QVERIFY(testutil::makeImage(64, 64, Qt::white, Qt::black, i + 1)
                            .save(tmp.filePath(QString("%1/%2.png").arg(g).arg(i))));
        }
        DataOpenCVGroup d;
        auto *ex = new ImgFeatureOpenCV;
        QVERIFY(ex->setModel(0));
        d.setImgFeature(ex);
        // newNodeOfPath reads the folder and also files the new group in the graph, so there is no
        // addNode here and clear() frees both.
        auto *a = static_cast<NodeOpenCVGroup *>(d.newNodeOfPath(tmp.filePath("a")));
        auto *b = static_cast<NodeOpenCVGroup *>(d.newNodeOfPath(tmp.filePath("b")));
        QVERIFY(a && b);
        QCOMPARE(a->files.size(), 6);
        // A new group has only its representatives: the first two and the last two of its six
        // pictures. The other two histograms are read when the group is first compared.
        QCOMPARE(a->features.size(), 4);
        float v = 0, m = 0, c = 0;
        const QByteArray t1 = d.simValueLocked(a, b, &v, &m, &c);
        QCOMPARE(a->features.size(), 6);
        QCOMPARE(b->features.size(), 6);
        QCOMPARE(t1, QByteArray("1.00/1.00/1.00"));
        const int leaves = d.tree.leafCount();
        // At least the four representatives of each group must be in the tree. The exact number is
        // left open and only has to be the same after the second comparison.
        QVERIFY(leaves >= 8);
        const QByteArray t2 = d.simValueLocked(a, b, nullptr, nullptr, nullptr);
        QCOMPARE(t2, t1);
        // Comparing again enters no leaf twice.
        QCOMPARE(d.tree.leafCount(), leaves);
        d.clear();
    }

    void groupFileEdits() {
        QTemporaryDir tmp;
        const QString root = tmp.path();
        AppSettings::instance()->setString(DUST_PATH, root + "/dust");
        QDir().mkpath(root + "/dust");
        for (int i = 0; i < 3; ++i) {
            QDir().mkpath(root + "/g");
            QVERIFY(testutil::makeImage(48, 48, Qt::white, Qt::black, i + 1).save(QString("%1/g/%2.png").arg(root).arg(i)));
        }
        QDir().mkpath(root + "/h");
        QVERIFY(testutil::makeImage(48, 48, Qt::black, Qt::white, 9).save(root + "/h/x.png"));
        QVERIFY(testutil::writeFile(root + "/outside.txt", "keep"));
        DataOpenCVGroup d;
        auto *ex = new ImgFeatureOpenCV;
        QVERIFY(ex->setModel(0));
        d.setImgFeature(ex);
        auto *g = static_cast<NodeOpenCVGroup *>(d.newNodeOfPath(root + "/g"));
        auto *h = static_cast<NodeOpenCVGroup *>(d.newNodeOfPath(root + "/h"));
        QVERIFY(g && h);
        // Taken when nothing has been edited yet. The edits below are undone by their inverse and
        // the folder is compared with this list, so a file left behind by one step is noticed
        // there and not steps later.
        const QStringList before = testutil::treeOf(root);

        // Rename and its inverse; the histogram follows its file.
        NodeOpenCVGroup c0;
        // The node's lists are read through copies taken by copyNode and not from the node itself.
        d.copyNode(g, &c0);
        QString to = "z.png";
        QVERIFY(d.renameFile(g, "0.png", to));
        NodeOpenCVGroup c1;
        d.copyNode(g, &c1);
        // The names stay sorted, so the renamed file moves from the first place to the last. Its
        // histogram has to move along, which is checked against one computed afresh from the file:
        // names and histograms belong together by index.
        QCOMPARE(c1.files, (QStringList{"1.png", "2.png", "z.png"}));
        QCOMPARE(c1.features.size(), 3);
        FeatureOpenCV f0;
        ImgFeatureOpenCV::getFeature(root + "/g/z.png", ex, &f0);
        QVERIFY(c1.features[2] == f0);
        QString back = "0.png";
        QVERIFY(d.renameFile(g, "z.png", back));
        QCOMPARE(testutil::treeOf(root), before);

        // Swap through the list rename, then back.
        QStringList swapTo{"1.png", "0.png"};
        // Each new name is still in use by the other file when the call begins. The list has to be
        // judged as a whole, for one rename after the other would find the name taken and pick a
        // free one instead.
        QVERIFY(d.renameFileList(g, {"0.png", "1.png"}, swapTo));
        QStringList swapBack{"1.png", "0.png"};
        QVERIFY(d.renameFileList(g, {"0.png", "1.png"}, swapBack));
        QCOMPARE(testutil::treeOf(root), before);

        // Names that leave the group are refused and change nothing.
        QString evil = "../outside.txt";
        // The file exists, it was written above, so the refusal comes from the name and not from a
        // missing file. The same holds for the deletion that follows.
        QVERIFY(!d.renameFile(g, "0.png", evil));
        QString dust;
        QVERIFY(!d.deleteFile(g, "../outside.txt", dust));
        QCOMPARE(testutil::treeOf(root), before);

        // Delete and restore.
        QVERIFY(d.deleteFile(g, "2.png", dust));
        QVERIFY(isFile(dust));
        NodeOpenCVGroup c2;
        d.copyNode(g, &c2);
        // Name and histogram leave together. If only one list got shorter, each later index would
        // pair a file with the wrong histogram.
        QCOMPARE(c2.files.size(), 2);
        QCOMPARE(c2.features.size(), 2);
        QString name = "2.png";
        QVERIFY(d.restoreFile(g, dust, name));
        // Compares only the entries of the group's own folder, and here just how many there are.
        QCOMPARE(testutil::treeOf(root).filter("/g/").size(), before.filter("/g/").size());

        // Move into another group and back, under the names actually used.
        QStringList targets{"x.png"};
        // The group h already has an x.png, so the file arrives as x(1).png and the list is
        // rewritten to say so. The way back uses that list as its source; with the name first
        // wished for it would move the wrong file.
        QVERIFY(d.moveFileBetweenDirs(g, h, {"1.png"}, targets));
        QCOMPARE(targets, QStringList{"x(1).png"});
        QStringList home{"1.png"};
        QVERIFY(d.moveFileBetweenDirs(h, g, targets, home));
        QCOMPARE(testutil::treeOf(root).filter("/g/"), before.filter("/g/"));

        // Group rename with a free name, then back.
        QString newDir = root + "/h";
        // The folder h exists, so the group becomes h(1) and the path comes back changed. The
        // graph must then know the group by the new path only.
        QVERIFY(d.renameDir(g, newDir));
        QCOMPARE(newDir, root + "/h(1)");
        QCOMPARE(d.nodeOfPath(newDir, Side::Target), g);
        QVERIFY(!d.nodeOfPath(root + "/g", Side::Target));
        QString oldDir = root + "/g";
        QVERIFY(d.renameDir(g, oldDir));
        d.clear();
    }

    // A re-targeted group whose histograms changed is searched for, and searches, under its new
    // histograms: its old leaves go when the pipeline files it again.
    void retargetedGroupIndexedAnew() {
        DataOpenCVGroup d;
        QList<Node *> all;
        // Enough groups for the tree to split on its keys.
        for (int k = 0; k < 40; ++k) {
            // Each group has a cell of its own, so before the change no two groups resemble each
            // other and being found means having the same key.
            auto *g = new NodeOpenCVGroup(d.newNID(), QString("/x/g%1").arg(k), {"1.jpg"}, {cell(k)}, 1);
            QVERIFY(d.addNode(g, Side::Target));
            all << g;
        }
        Node *a = all[1];
        Node *b = all[30];
        QVERIFY(d.tree.containsFeature(cell(1), a));
        NodeOpenCVGroup copy;
        d.copyNode(a, &copy);
        // Gives a the same histogram as b, group 30. After refiling, a search from b has to come
        // upon a, which it had no reason to do before.
        copy.features = {cell(30)};
        // Calls the base class version by name, which takes over the content of the copy. Bringing
        // the tree up to date is left to refile, which is why the old key is checked only after
        // it.
        d.Data::updateNode(a, &copy);
        QList<Node *> affected;
        OpenCVGroupPipeOps::refile(&d, a, affected);
        QVERIFY(!d.tree.containsFeature(cell(1), a));
        QVERIFY(d.tree.containsFeature(cell(30), a));
        QList<Node *> near;
        d.neighbourNodes(b, &near, 1);
        QVERIFY(near.contains(a));
        d.clear();
    }

    void zipGroupEditsRefused() {
        QTemporaryDir tmp;
        DataOpenCVGroup d;
        auto *z = new NodeOpenCVGroup(d.newNID(), tmp.filePath("a.zip"), {"m.jpg"}, {cell(1)}, 1);
        auto *g = new NodeOpenCVGroup(d.newNID(), tmp.path(), {"m.jpg"}, {cell(1)}, 1);
        QVERIFY(d.addNode(z, Side::Target) && d.addNode(g, Side::Target));
        QString to = "n.jpg", dust;
        QStringList names{"n.jpg"};
        QVERIFY(!d.renameFile(z, "m.jpg", to));
        QVERIFY(!d.deleteFile(z, "m.jpg", dust));
        QVERIFY(!d.moveFileBetweenDirs(z, g, {"m.jpg"}, names));
        // Moving is refused in both directions, out of the archive and into it, since either would
        // mean rewriting the archive. The list of names in the group must be as it was.
        QVERIFY(!d.moveFileBetweenDirs(g, z, {"m.jpg"}, names));
        QCOMPARE(z->files, QStringList{"m.jpg"});
        d.clear();
    }

    // A zip group holding a member that is no image is complete once compared: later comparisons
    // read nothing (the archive may even be gone). The window's pair test never reads: a group
    // holding only its representatives is judged by the pair's stored edge text.
    void completedZipGroupNotReadAgain() {
        QTemporaryDir tmp;
        for (const char *g : {"a", "b"}) {
            const QString dir = tmp.filePath(g);
            // Three pictures and a text file make four names but only three histograms. A complete
            // group can thus have fewer histograms than files, so completeness cannot be judged by
            // comparing the two numbers.
            for (int i = 1; i <= 3; ++i)
                QVERIFY(testutil::writeFile(dir + QString("/%1.png").arg(i), testutil::pngBytes(testutil::photo(quint32(i)))));
            QVERIFY(testutil::writeFile(dir + "/readme.txt", "not an image"));
            QString zip = tmp.filePath(QString(g) + ".zip");
            QVERIFY(zipDir(dir, zip));
        }
        DataOpenCVGroup d;
        auto *ex = new ImgFeatureOpenCV;
        QVERIFY(ex->setModel(0));
        d.setImgFeature(ex);
        Node *a = d.newNodeOfPath(tmp.filePath("a.zip"));
        Node *b = d.newNodeOfPath(tmp.filePath("b.zip"));
        QVERIFY(a && b);
        QCOMPARE(static_cast<NodeOpenCVGroup *>(a)->files.size(), 4);
        float first = 0.0f;
        // The first comparison reads the rest of both archives and completes the groups. The text
        // and the histograms are kept to be compared with the second one.
        const QByteArray text = d.pairSimText_lock(a, b, &first, nullptr, nullptr);
        QVERIFY(first > 0.0f);
        const QList<FeatureOpenCV> completed = static_cast<NodeOpenCVGroup *>(a)->features;
        QCOMPARE(completed.size(), 3);
        // With the archives gone, any attempt to read them again would fail. An unchanged text and
        // unchanged histograms then show that the second comparison worked from memory.
        QVERIFY(QFile::remove(tmp.filePath("a.zip")) && QFile::remove(tmp.filePath("b.zip")));
        float again = 0.0f;
        QCOMPARE(d.pairSimText_lock(a, b, &again, nullptr, nullptr), text);
        QVERIFY(featureListsEqualAll(static_cast<NodeOpenCVGroup *>(a)->features, completed));

        // Representatives only (two images, one histogram), the archive gone.
        auto *c = new NodeOpenCVGroup(d.newNID(), tmp.filePath("c.zip"), {"1.png", "2.png", "t.txt"},
                                      {completed.first()}, 1);
        QVERIFY(d.addNode(c, Side::Target));
        OpenCVGroupOps ops;
        auto *e = new Edge(d.newEID(), "0.500/0.500/0.500", 1);
        d.linkPair(c, a, e);
        // c carries the first histogram of a, so judged by histograms the pair would match both
        // times. The answer follows the stored text instead, yes at 0.500 and no at 0.000, which
        // shows where it comes from.
        QVERIFY(ops.pairStillMatches(&d, c, a));
        d.setPairText(e, "0.000/0.000/0.000");
        QVERIFY(!ops.pairStillMatches(&d, c, a));
        // Still one histogram: the test of the pair did not try to complete the group.
        QCOMPARE(c->features.size(), 1);
        // Two complete groups are matched as they stand.
        QVERIFY(ops.pairStillMatches(&d, a, b));
        d.clear();
    }

    // ---- current data files ------------------------------------------------------------------

    void currentFormatRoundTrip_data() {
        // Both graph classes go through the same steps. The lambdas below hide which one is in
        // use, so a new check applies to files and groups alike.
        QTest::addColumn<bool>("group");
        QTest::newRow("files") << false;
        QTest::newRow("groups") << true;
    }
    void currentFormatRoundTrip() {
        QFETCH(bool, group);
        QTemporaryDir tmp;
        const QString file = tmp.filePath("r.tavo");
        auto makeGraph = [&]() -> std::unique_ptr<DataOpenCVBase> {
            if (group) return std::make_unique<DataOpenCVGroup>();
            return std::make_unique<DataOpenCVFile>();
        };
        auto makeNode = [&](DataOpenCVBase &d, const QString &path, const FeatureOpenCV &f) -> Node * {
            if (group) return new NodeOpenCVGroup(d.newNID(), path, {"x.jpg", "y.jpg"}, {f, cell(9)}, 1);
            return new NodeOpenCVFile(d.newNID(), path, f, 1);
        };
        QStringList before;
        {
            std::unique_ptr<DataOpenCVBase> d = makeGraph();
            auto *ex = new ImgFeatureOpenCV;
            QVERIFY(ex->setModel(0));
            d->setImgFeature(ex);
            Node *a = makeNode(*d, tmp.filePath("a"), feat({{1, 0.5f}, {2, 0.5f}}));
            Node *b = makeNode(*d, tmp.filePath("b"), feat({{1, 0.5f}, {3, 0.5f}}));
            // addNode is called on the concrete class, since that is the one that also enters the
            // node in its tree.
            auto add = [&](Node *n) {
                return group ? static_cast<DataOpenCVGroup *>(d.get())->addNode(n, Side::Target)
                             : static_cast<DataOpenCVFile *>(d.get())->addNode(n, Side::Target);
            };
            QVERIFY(add(a) && add(b));
            // Forced, because the file nodes share only key 1 and reach 0.5, which would not be
            // enough for an edge of its own accord.
            QVERIFY(d->newEdge(a, b, true));
            // Paths and texts are compared, not pointers or ids, because the loaded graph consists
            // of new objects. The first graph is destroyed at the end of this block, so the second
            // cannot lean on anything but the file.
            before = edgeSet(*d, Side::Target);
            ThreadDataSave save(d.get(), file, true);
            save.start();
            QVERIFY(save.wait(120000));
        }
        std::unique_ptr<DataOpenCVBase> r = makeGraph();
        ThreadDataLoad load(r.get(), file);
        load.start();
        QVERIFY(load.wait(120000));
        QCOMPARE(r->nodeCount(Side::Target), 2);
        QCOMPARE(edgeSet(*r, Side::Target), before);
        QVERIFY(r->imgFeature());
        Node *a = r->nodeOfPath(tmp.filePath("a"), Side::Target);
        QVERIFY(a);
        // Loaded nodes are in the tree.
        for (int i = 0; i < r->nodeCount(Side::Target); ++i) {
            Node *n = r->nodeAt(i, Side::Target);
            QVERIFY(group ? static_cast<DataOpenCVGroup *>(r.get())->tree.contains(n)
                          : static_cast<DataOpenCVFile *>(r.get())->tree.contains(n));
        }
    }

    // ---- older data files -------------------------------------------------------------------

    void olderFileFormats_data() {
        // The three layouts differ in two points. The first two give a total for the progress
        // display and the colour 1.0 layout does not; the 4.0 layout lists links as edge, node,
        // node, while the colour layouts list single ends as node, edge.
        QTest::addColumn<QString>("magic");
        QTest::newRow("4.0") << "TAVO_OPENCVF_4_0";
        QTest::newRow("colour 2.0") << "TAVO_CF_2_0";
        QTest::newRow("colour 1.0") << "TAVO_CF_1_0";
    }
    void olderFileFormats() {
        QFETCH(QString, magic);
        QTemporaryDir tmp;
        const QString base = tmp.filePath("photos");
        for (const char *n : {"a.jpg", "b.jpg", "c.jpg"})
            QVERIFY(testutil::writeFile(base + "/" + n, "x"));
        const bool full = magic == "TAVO_OPENCVF_4_0";
        const QString file = tmp.filePath("old.tavo");
        {
            OldFile w(file);
            w.out << magic;
            if (magic != "TAVO_CF_1_0") w.out << qint32(10);
            w.out << base;
            w.out << qint32(4);
            // The names are relative to the base folder written above. The ids have gaps and one
            // will clash with a node already in the graph, so the links below can only be followed
            // by way of the file's ids.
            NodeOpenCVFile(0, "a.jpg", cell(1), 1).write(w.out);
            NodeOpenCVFile(3, "b.jpg", cell(1), 2).write(w.out);
            NodeOpenCVFile(4, "c.jpg", cell(2), 1).write(w.out);
            // Leaves its folder: refused.
            NodeOpenCVFile(5, "../../etc/passwd", cell(3), 1).write(w.out);
            w.out << qint32(3);
            // Three edges with the ids 10, 11 and 12, each an id, a text and a level. Whether an
            // edge is kept is decided only by the links that follow.
            for (qint32 id : {10, 11, 12})
                w.out << id << QString("0.9%1").arg(id - 10) << qint8(1);
            if (full) {
                // Only edge 10 has two different ends that are both known. The others must be
                // dropped: edge 11 joins a node to itself, edge 12 leads to the refused node, and
                // the last entry names an edge that is not in the file.
                w.out << qint32(4) << qint32(10) << qint32(0) << qint32(3) // a - b
                      << qint32(11) << qint32(3) << qint32(3)               // self-link
                      << qint32(12) << qint32(4) << qint32(5)               // to the refused node
                      << qint32(10) << qint32(99) << qint32(0);             // unknown id
            } else {
                // Here an edge has to be put together from two entries. Edge 10 gets its ends 0
                // and 3, edge 11 finds only one, and one of the two ends of edge 12 was refused,
                // so again a single edge is left.
                w.out << qint32(5) << qint32(0) << qint32(10) << qint32(3) << qint32(10) // a - b
                      << qint32(3) << qint32(11)                                         // one end only
                      << qint32(4) << qint32(12) << qint32(5) << qint32(12);             // refused end
            }
        }
        DataOpenCVFile d;
        // A node with id 3 is there already: the loaded one is renumbered, links still reach it.
        auto *pre = new NodeOpenCVFile(3, tmp.filePath("pre.jpg"), cell(5), 1);
        QVERIFY(d.addNode(pre, Side::Target));
        // The id 3 was given by hand and the counter does not know of it. Set to 4, it will not
        // hand out that id a second time.
        d.uniNID = 4;
        ThreadOpenCVFileLoad t(&d, file);
        QSignalSpy range(&t, &ThreadOpenCVFileLoad::sig_progRange);
        QSignalSpy values(&t, &ThreadOpenCVFileLoad::sig_progVal);
        QCOMPARE(runLoad(t), QString("old.tavo load end"));
        QCOMPARE(range.isEmpty(), magic == "TAVO_CF_1_0");
        // Without a total no range is sent, but the counts still are.
        QVERIFY(!values.isEmpty());
        // Three nodes from the file and the one that was there before; the fourth node of the file
        // lies outside its folder.
        QCOMPARE(d.nodeCount(Side::Target), 4);
        Node *a = d.nodeOfPath(base + "/a.jpg", Side::Target);
        Node *b = d.nodeOfPath(base + "/b.jpg", Side::Target);
        QVERIFY(a && b && d.nodeOfPath(base + "/c.jpg", Side::Target));
        QVERIFY(b->id != 3);
        QCOMPARE(d.edgeCount(Side::Target), 1);
        // The file names the ends as 0 and 3. Since 3 was taken, b has another id by now, and the
        // edge must have been led to b and not to the older node with id 3.
        QVERIFY(d.edgeBetween_lock(a, b));
        QVERIFY(d.tree.contains(a) && d.tree.contains(b));
        d.clear();
    }

    // A base folder that no longer exists follows the data file: below the last folder name
    // both paths share, else the data file's own folder (never the old base again).
    void olderLoadersRebase_data() {
        QTest::addColumn<bool>("group");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        // The file lies in the folder b of the temporary folder. /gone/b/photos has b in common
        // with that path, so what follows b is set below it and gives b/photos, even though that
        // folder does not exist. /gone/elsewhere has no name in common, so the folder of the file
        // is used.
        QTest::newRow("files, shared name") << false << "/gone/b/photos" << "b/photos";
        QTest::newRow("files, nothing shared") << false << "/gone/elsewhere" << "b";
        QTest::newRow("groups, nothing shared") << true << "/gone/elsewhere" << "b";
    }
    void olderLoadersRebase() {
        QFETCH(bool, group);
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        QTemporaryDir tmp;
        QVERIFY(QDir().mkpath(tmp.filePath("b")));
        const QString file = tmp.filePath("b/old.tavo");
        {
            OldFile w(file);
            // After the base folder come three zeros for no nodes, no edges and no links: an
            // otherwise empty file that must still load to its end.
            w.out << QString(group ? "TAVO_OPENCVG_5_0" : "TAVO_OPENCVF_4_0") << qint32(0) << stored << qint32(0)
                  << qint32(0) << qint32(0);
        }
        std::unique_ptr<Data> d;
        // Declared after the graph and so destroyed before it, because the loader holds a pointer
        // to the graph.
        std::unique_ptr<QThread> t;
        if (group) {
            d = std::make_unique<DataOpenCVGroup>();
            t = std::make_unique<ThreadOpenCVGroupLoad>(d.get(), file);
        } else {
            d = std::make_unique<DataOpenCVFile>();
            t = std::make_unique<ThreadOpenCVFileLoad>(d.get(), file);
        }
        t->start();
        QVERIFY(t->wait(120000));
        // runLoad needs the concrete thread type for its signal, and here only a QThread is at
        // hand. The closing message is read from the loaders' common base class instead.
        QCOMPARE(static_cast<ThreadLegacyLoad *>(t.get())->strResult, QString("old.tavo load end"));
        QCOMPARE(d->dirBase(), tmp.filePath(expected));
    }

    void olderFileFailures_data() {
        // Where the file ends, in percent of its length.
        QTest::addColumn<int>("cut");
        QTest::addColumn<QString>("end");
        // If the magic cannot be read in full, the file is refused. From the 25 percent row on the
        // magic is there, and the load ends normally with whatever could be read before the cut.
        QTest::newRow("empty") << 0 << "ERR UnSupport Format old.tavo";
        QTest::newRow("inside magic") << 5 << "ERR UnSupport Format old.tavo";
        for (int cut : {25, 40, 55, 70, 85, 95, 99})
            QTest::newRow(qPrintable(QString("cut %1%").arg(cut))) << cut << "old.tavo load end";
    }
    void olderFileFailures() {
        QFETCH(int, cut);
        QFETCH(QString, end);
        QTemporaryDir tmp;
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_4_6);
            out << QString("TAVO_OPENCVF_4_0") << qint32(5) << QString() << qint32(2);
            NodeOpenCVFile(0, "/x/a.jpg", feat({{1, 0.5f}, {2, 0.5f}}), 1).write(out);
            NodeOpenCVFile(1, "/x/b.jpg", feat({{1, 0.5f}, {2, 0.5f}}), 1).write(out);
            out << qint32(1) << qint32(7) << QString("0.99") << qint8(1);
            out << qint32(1) << qint32(7) << qint32(0) << qint32(1);
        }
        // The cut is a share of the length, rounded down, so the rows fall at different places of
        // the nodes, the edge and the link, in the middle of a field as well.
        QVERIFY(testutil::writeFile(tmp.filePath("old.tavo"), bytes.left(bytes.size() * cut / 100)));
        DataOpenCVFile d;
        ThreadOpenCVFileLoad t(&d, tmp.filePath("old.tavo"));
        QCOMPARE(runLoad(t), end);
        // Whatever was read is consistent: every edge has two ends in the graph.
        for (Edge *e : d.edges(Side::Both)) {
            // An edge whose link was cut off must not remain in the graph, where it would hang
            // without ends.
            QList<Node *> ends;
            d.nodesOfEdge_lock(e, ends, Side::Target);
            QCOMPARE(ends.size(), 2);
        }
        QVERIFY(d.nodeCount(Side::Target) <= 2);
        d.clear();
        // A file that does not open.
        DataOpenCVFile e;
        ThreadOpenCVFileLoad none(&e, tmp.filePath("none.tavo"));
        QCOMPARE(runLoad(none), QString("ERR Failed Open File none.tavo"));
    }

    void stoppedOlderLoadSaysSo() {
        QTemporaryDir tmp;
        const QString file = tmp.filePath("old.tavo");
        {
            OldFile w(file);
            w.out << QString("TAVO_OPENCVF_4_0") << qint32(40) << QString() << qint32(40);
            for (int i = 0; i < 40; ++i)
                NodeOpenCVFile(i, QString("/x/%1.jpg").arg(i), cell(i), 1).write(w.out);
            w.out << qint32(0) << qint32(0);
        }
        DataOpenCVFile d;
        ThreadOpenCVFileLoad t(&d, file);
        // Stopped at the first progress report: nodes read so far stay, the end says abort.
        connect(&t, &ThreadOpenCVFileLoad::sig_progVal, &t, &ThreadOpenCVFileLoad::slotStop, Qt::DirectConnection);
        // The direct connection runs slotStop inside the loading thread, at the very moment the
        // progress is reported. A queued call would wait for the event loop of the main thread,
        // which is blocked in wait() until the load is over.
        QCOMPARE(runLoad(t), QString("old.tavo load abort"));
        QVERIFY(!t.isSucceeded());
        QVERIFY(d.nodeCount(Side::Target) < 40);
        d.clear();
        // The same file without the stop has to give all 40 nodes, which shows that the smaller
        // number above was due to the stop and not to the file.
        DataOpenCVFile whole;
        ThreadOpenCVFileLoad u(&whole, file);
        QCOMPARE(runLoad(u), QString("old.tavo load end"));
        QVERIFY(u.isSucceeded());
        QCOMPARE(whole.nodeCount(Side::Target), 40);
    }

    void olderGroupFile() {
        QTemporaryDir tmp;
        // The base folder moved with the data file: C:/a/b/photos -> <tmp>/b/photos.
        const QString moved = tmp.filePath("b/photos");
        // Folders are made for g1 and g2 but not for g3, so the third group of the file has
        // nothing on disk that it could stand for.
        QVERIFY(QDir().mkpath(moved + "/g1"));
        QVERIFY(QDir().mkpath(moved + "/g2"));
        const QString file = tmp.filePath("b/old.og.tavo");
        {
            OldFile w(file);
            w.out << QString("TAVO_OPENCVG_5_0") << qint32(3) << QString("/a/b/photos") << qint32(3);
            NodeOpenCVGroup g1(1, "", {}, {}, 1);
            // The path is set after construction, as the file holds paths relative to its base.
            // The constructor saw no such folder, so bDir is set by hand further down.
            g1.path = "g1";
            // Two names with two histograms, the second name leading out of the base folder. Each
            // has its own cell, so the lists can be shortened together.
            g1.files = {"x.jpg", "../../escape.jpg"};
            g1.features = {cell(1), cell(2)};
            g1.bDir = true;
            g1.write(w.out);
            NodeOpenCVGroup g2(2, "", {}, {}, 1);
            g2.path = "g2";
            g2.files = {"x.jpg"};
            g2.features = {cell(1)};
            g2.bDir = true;
            g2.write(w.out);
            NodeOpenCVGroup gone(3, "", {}, {}, 1);
            gone.path = "g3";
            gone.features = {cell(1)};
            gone.bDir = true;
            gone.write(w.out);
            w.out << qint32(2) << qint32(20) << QString("1.00/1.00/1.00") << qint8(1) << qint32(21)
                  << QString("0.50/0.50/0.50") << qint8(1);
            // Edge 20 joins groups 1 and 2, edge 21 joins 1 and 3. Group 3 is not taken in, so its
            // edge has to go as well and one edge remains.
            w.out << qint32(2) << qint32(20) << qint32(1) << qint32(2) << qint32(21) << qint32(1) << qint32(3);
        }
        // Switched on for this load, which leaves out the group g3 that has no folder: two of the
        // three groups remain.
        AppSettings::instance()->setBool(LOAD_SAFE, true);
        DataOpenCVGroup d;
        ThreadOpenCVGroupLoad t(&d, file);
        QCOMPARE(runLoad(t), QString("old.og.tavo load end"));
        QCOMPARE(d.dirBase(), moved);
        QCOMPARE(d.nodeCount(Side::Target), 2);
        auto *g1 = d.nodeOfPath(moved + "/g1", Side::Target);
        QVERIFY(g1);
        // The name leaving its folder was dropped with its histogram.
        QCOMPARE(g1->files, QStringList{"x.jpg"});
        QCOMPARE(g1->features.size(), 1);
        QCOMPARE(d.edgeCount(Side::Target), 1);
        // The file graph's reader refuses the group magic, and the other way round.
        DataOpenCVFile f;
        // Both kinds of older file have the same ending and begin alike, so only the magic tells a
        // reader that the file is not for it. It must refuse before it reads any node record.
        ThreadOpenCVFileLoad wrong(&f, file);
        QCOMPARE(runLoad(wrong), QString("ERR UnSupport Format old.og.tavo"));
        d.clear();
    }
};

// Runs the tests with a QCoreApplication and so needs no display. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstOpenCVData)
#include "tst_opencv_data.moc"
