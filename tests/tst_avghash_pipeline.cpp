/*
 * Runs the average-hash jobs end to end: each test writes small images into a temporary folder,
 * runs one or more jobs over them, and checks the nodes, edges, signals and progress counts that
 * come out. Target jobs fill a file graph or a group graph, re-node jobs follow later changes on
 * disk, and re-edge jobs re-score edges and look for missing ones. A graph object outlives the
 * jobs that work on it, so a later job in a test builds on what an earlier one left. The worker
 * settings sit in one shared settings object, so a test that changes them has to put them back for
 * the tests that follow.
 */
#include "AppSettings.h"
#include "DataAvgHashFile.h"
#include "DataAvgHashGroup.h"
#include "ThreadAvgHashFile.h"
#include "ThreadAvgHashGroup.h"
#include "ThreadAvgHashFileReNode.h"
#include "ThreadAvgHashGroupReNode.h"
#include "ThreadAvgHashReEdge.h"
#include "TestGraph.h"
#include "TestUtil.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

using testgraph::cellImage;
using testgraph::edgeSet;

namespace {


// Stretches the image to a square, ignoring its proportions. The result differs from the source in
// size and in its smoothed pixels, so tests can check that a rescaled copy still links to its
// original.
QImage resized(const QImage &img, int side) {
    return img.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

template <class T> bool runSync(T &t) {
    return testgraph::runJob(t);
}

// A null node counts as not linked and never reaches edgeBetween_lock. A negated check therefore
// also passes when a node is missing, so tests that need both nodes to exist verify the pointers
// first.
bool linked(DataAvgHashBase &d, Node *a, Node *b) {
    return a && b && d.edgeBetween_lock(a, b);
}

// A family's 8 x 8 grid with `flips` cells (chosen by variant) turned from dark to bright or back:
// members of a family are a few hash bits apart.
QImage familyImage(quint32 family, quint32 variant, int flips, int side = 32) {
    // The seed depends on the family alone, so each call for one family starts from the same grid;
    // family 2 gives seed 2 * 7919 + 1 = 15839.
    QRandomGenerator rng(family * 7919u + 1u);
    int grid[64];
    for (int &g : grid)
        g = rng.bounded(2) ? 180 : 50;
    // A second generator picks the cells, so the choice of flips does not disturb the base grid.
    // The same family, variant and flips give the same image again, which keeps the tests
    // repeatable.
    QRandomGenerator pick(variant * 104729u + family);
    for (int k = 0; k < flips; ++k) {
        // The same cell can be picked twice and is then turned back, so `flips` is an upper limit:
        // with 4 flips the image differs from its family grid in 4, 2 or 0 cells.
        int &g = grid[pick.bounded(64)];
        // Cells hold only 50 or 180, so any threshold between the two tells dark from bright.
        g = g > 100 ? 50 : 180;
    }
    // A QImage made this way has undefined pixels until painted; the 64 rectangles below have to
    // cover all of it.
    QImage img(side, side, QImage::Format_RGB32);
    QPainter p(&img);
    // Integer division: side 32 gives cells of 4 pixels and full cover. A side that is not a
    // multiple of 8 would leave a strip unpainted at the right and bottom; 30 gives cells of 3 and
    // covers only 24 pixels.
    const int cell = side / 8;
    for (int i = 0; i < 64; ++i)
        p.fillRect((i % 8) * cell, (i / 8) * cell, cell, cell, QColor(grid[i], grid[i], grid[i]));
    // Painting has to finish before the image is handed out, since the painter still refers to it.
    p.end();
    return img;
}


// The graph's node list as paths below root, in list order.
QStringList nodeOrder(Data &d, const QString &root) {
    QStringList out;
    for (int i = 0; i < d.nodeCount(Side::Target); ++i)
        out << d.nodeAt(i, Side::Target)->path.mid(root.size());
    return out;
}

// Keyed by path, so two runs can be compared without regard to list order. Two nodes with one path
// would collapse into a single entry, which is why node counts are checked separately.
QMap<QString, qint32> idsByPath(Data &d, const QString &root) {
    QMap<QString, qint32> m;
    for (int i = 0; i < d.nodeCount(Side::Target); ++i) {
        Node *n = d.nodeAt(i, Side::Target);
        m.insert(n->path.mid(root.size()), n->id);
    }
    return m;
}

// Writes both settings together so that they agree: one worker also turns WEK off, while two or
// more turn it on. Tests call it with 1 after a threaded run.
void setWorkers(int n) {
    AppSettings::instance()->setBool(WEK, n > 1);
    AppSettings::instance()->setInt(N_THREAD, n);
}

} // namespace

// Each test owns its graph and its temporary folder, which is deleted when the test returns. The
// settings object is the state the tests share.
class TestAvgHashPipeline : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test, so the whole run starts from default settings
    // and not from whatever the settings held before.
    void initTestCase() {
        AppSettings::instance()->setDefaults();
        AppSettings::instance()->setBool(B_LIMIT_MEM, false);
        initPopCountTable();
    }

    // Qt Test runs the test of the same name once for each row; the column name has to match the
    // name given to QFETCH.
    void filePipelineLinksCopies_data() {
        QTest::addColumn<int>("threads");
        QTest::newRow("one worker") << 1;
        QTest::newRow("three workers") << 3;
    }
    void filePipelineLinksCopies() {
        QFETCH(int, threads);
        AppSettings::instance()->setBool(WEK, threads > 1);
        AppSettings::instance()->setInt(N_THREAD, threads);
        QTemporaryDir tmp;
        const QString root = tmp.path();
        QDir().mkpath(root + "/a");
        QDir().mkpath(root + "/b/c");
        QVERIFY(cellImage(1).save(root + "/a/orig.png"));
        // The images made with first argument 1 (orig, bright, big) have to link to one another's
        // original in spite of a changed third argument or size; other.png uses 2 and must stay
        // apart.
        QVERIFY(cellImage(1, 64, 40).save(root + "/b/bright.png"));
        QVERIFY(resized(cellImage(1), 100).save(root + "/b/c/big.png"));
        QVERIFY(cellImage(2).save(root + "/a/other.png"));
        // The name ends like an image but the content cannot be decoded, so the file gets as far
        // as the decoder and fails there.
        QVERIFY(testutil::writeFile(root + "/a/broken.jpg", "no image here"));
        QVERIFY(testutil::writeFile(root + "/a/notes.txt", "text"));

        DataAvgHashFile d;
        d.setImgFeature(new ImgFeatureAvgHash);
        ThreadAvgHashFile t(&d, {root}, false);
        // The spy has to be connected before the run, because it records only signals sent after
        // it was made.
        QSignalSpy newEdges(&t, &ThreadAvgHashFile::sig_newEdge);
        QVERIFY(runSync(t));
        QVERIFY(t.bOk);
        // The undecodable file gets no node; the text file is never looked at.
        QCOMPARE(d.nodeCount(Side::Target), 4);
        QVERIFY(!d.hasPath(root + "/a/broken.jpg", Side::Both));
        Node *orig = d.nodeOfPath(root + "/a/orig.png", Side::Target);
        Node *bright = d.nodeOfPath(root + "/b/bright.png", Side::Target);
        Node *big = d.nodeOfPath(root + "/b/c/big.png", Side::Target);
        Node *other = d.nodeOfPath(root + "/a/other.png", Side::Target);
        QVERIFY(orig && bright && big && other);
        QVERIFY(linked(d, orig, bright));
        QVERIFY(linked(d, orig, big));
        QVERIFY(!linked(d, orig, other));
        QVERIFY(!linked(d, bright, other));
        // One signal for each edge. The comparison is with the graph's own count, so the test does
        // not fix whether bright and big are linked directly.
        QCOMPARE(newEdges.count(), d.edgeCount(Side::Target));
        // The edge pointer can be used without a check because linked() has just confirmed this
        // edge.
        QCOMPARE(d.edgeBetween_lock(orig, bright)->simVal, QByteArray("1.00"));
        // End markers of idle workers count too.
        QVERIFY(t.iprog >= t.iprogMax);

        // A second run over the same targets adds nothing.
        ThreadAvgHashFile again(&d, {root}, false);
        QVERIFY(runSync(again));
        QCOMPARE(d.nodeCount(Side::Target), 4);
        // The spy listens to the first job only, so its count is still the number of edges before
        // the second run.
        QCOMPARE(d.edgeCount(Side::Target), newEdges.count());
        d.clear();
        AppSettings::instance()->setBool(WEK, false);
        AppSettings::instance()->setInt(N_THREAD, 1);
    }

    void reTargetAfterChangeOnDisk() {
        QTemporaryDir tmp;
        const QString root = tmp.path();
        QVERIFY(cellImage(5).save(root + "/x.png"));
        QVERIFY(cellImage(5, 64, 30).save(root + "/y.png"));
        QVERIFY(cellImage(6).save(root + "/z.png"));
        DataAvgHashFile d;
        d.setImgFeature(new ImgFeatureAvgHash);
        {
            ThreadAvgHashFile t(&d, {root}, false);
            QVERIFY(runSync(t));
        }
        // These pointers are used again after the second run, so the test also relies on a file
        // that is read again keeping its Node object.
        Node *x = d.nodeOfPath(root + "/x.png", Side::Target);
        Node *y = d.nodeOfPath(root + "/y.png", Side::Target);
        Node *z = d.nodeOfPath(root + "/z.png", Side::Target);
        QVERIFY(linked(d, x, y));
        QVERIFY(!linked(d, x, z));
        // y now shows what z shows: its old edge goes, a new one to z comes.
        QVERIFY(cellImage(6, 64, 20).save(root + "/y.png"));
        // The last argument is true here, unlike in the first run: files that already have a node
        // are to be read again. With false, a repeated run leaves known nodes as they are.
        ThreadAvgHashFile t(&d, {root}, true);
        QSignalSpy views(&t, &ThreadAvgHashFile::sig_updateEdgeView);
        QVERIFY(runSync(t));
        QVERIFY(!linked(d, x, y));
        QVERIFY(linked(d, y, z));
        // One edge goes and another comes, yet the run is expected to ask for a view update just
        // once.
        QCOMPARE(views.count(), 1);
        d.clear();
    }

    // The second run covers only /two, so it does not come across the missing p.png by listing
    // folders. It meets p's node as a likely partner of the equal image q.png, finds the file
    // gone, and has to drop the node without making an edge to it.
    void vanishedPartnerIsDropped() {
        QTemporaryDir tmp;
        const QString root = tmp.path();
        QDir().mkpath(root + "/one");
        QDir().mkpath(root + "/two");
        QVERIFY(cellImage(9).save(root + "/one/p.png"));
        DataAvgHashFile d;
        d.setImgFeature(new ImgFeatureAvgHash);
        {
            ThreadAvgHashFile t(&d, {root + "/one"}, false);
            QVERIFY(runSync(t));
        }
        QCOMPARE(d.nodeCount(Side::Target), 1);
        QVERIFY(QFile::remove(root + "/one/p.png"));
        QVERIFY(cellImage(9).save(root + "/two/q.png"));
        ThreadAvgHashFile t(&d, {root + "/two"}, false);
        QSignalSpy deleted(&t, &ThreadAvgHashFile::sig_deleteNode);
        QVERIFY(runSync(t));
        QCOMPARE(deleted.count(), 1);
        // The count is 1 as before, but the node is now q's: p left and q came.
        QCOMPARE(d.nodeCount(Side::Target), 1);
        QCOMPARE(d.edgeCount(Side::Both), 0);
        d.clear();
    }

    void groupPipelineLinksFolders() {
        QTemporaryDir tmp;
        const QString root = tmp.path();
        for (int i = 0; i < 5; ++i) {
            QVERIFY(QDir().mkpath(root + "/A"));
            QVERIFY(cellImage(100 + i).save(QString("%1/A/%2.png").arg(root).arg(i)));
            QVERIFY(QDir().mkpath(root + "/B/sub"));
            // The copies have other file names than those in A (r0.png against 0.png) and another
            // size, so the link between the groups has to come from the image content.
            QVERIFY(resized(cellImage(100 + i), 96).save(QString("%1/B/sub/r%2.png").arg(root).arg(i)));
            QVERIFY(QDir().mkpath(root + "/C"));
            QVERIFY(cellImage(200 + i).save(QString("%1/C/%2.png").arg(root).arg(i)));
        }
        // A zip archive with copies of A's images.
        {
            QVERIFY(QDir().mkpath(root + "/D"));
            QuaZip zip(root + "/D/pack.zip");
            QVERIFY(zip.open(QuaZip::mdCreate));
            for (int i = 0; i < 5; ++i) {
                // Declared inside the loop so that each archive entry starts from an empty buffer
                // and does not carry over bytes of the image before.
                QByteArray bytes;
                QBuffer buf(&bytes);
                buf.open(QIODevice::WriteOnly);
                cellImage(100 + i, 64, 25).save(&buf, "PNG");
                QuaZipFile f(&zip);
                QVERIFY(f.open(QIODevice::WriteOnly, QuaZipNewInfo(QString("m%1.png").arg(i))));
                f.write(bytes);
                // An archive takes one entry at a time, so each has to be closed before the next
                // is opened.
                f.close();
            }
            // Closing writes the archive's directory of entries; without it the job could not list
            // the images.
            zip.close();
        }
        DataAvgHashGroup d;
        d.setImgFeature(new ImgFeatureAvgHash);
        ThreadAvgHashGroup t(&d, {root}, false);
        QVERIFY(runSync(t));
        QVERIFY(t.bOk);
        Node *A = d.nodeOfPath(root + "/A", Side::Target);
        Node *B = d.nodeOfPath(root + "/B/sub", Side::Target);
        Node *C = d.nodeOfPath(root + "/C", Side::Target);
        // The archive is a group of its own, found under the path of the zip file and not under
        // its folder D.
        Node *Z = d.nodeOfPath(root + "/D/pack.zip", Side::Target);
        QVERIFY(A && B && C && Z);
        QVERIFY(linked(d, A, B));
        QVERIFY(linked(d, A, Z));
        QVERIFY(!linked(d, A, C));
        QCOMPARE(d.edgeBetween_lock(A, B)->simVal, QByteArray("1.00/1.00/1.00"));
        QCOMPARE(t.iprog, t.iprogMax);

        // Re-edge of the group graph: a stale text is re-scored, a lost edge found again in
        // the tree's buckets, and no edge is made for the unrelated group.
        const QByteArray az = d.edgeBetween_lock(A, Z)->simVal;
        // The right text was saved in `az` just above; the wrong one written here shows whether
        // the job really scores the edge again.
        d.edgeBetween_lock(A, Z)->simVal = "0.00/0.00/0.00";
        // The edge has to be gone before the job starts, or finding A and B linked afterwards
        // would prove nothing.
        QVERIFY(d.deleteEdgeUnlessRaised_lock(A, B));
        // An empty edge list with skip 0 makes the job go over the whole graph: first the existing
        // edges, then the tree's buckets.
        ThreadAvgHashReEdge re(&d, {}, 0);
        QVERIFY(runSync(re));
        QCOMPARE(d.edgeBetween_lock(A, Z)->simVal, az);
        QVERIFY(linked(d, A, B));
        QCOMPARE(d.edgeBetween_lock(A, B)->simVal, QByteArray("1.00/1.00/1.00"));
        QVERIFY(!linked(d, A, C));
        QCOMPARE(re.iprog, re.iprogMax);
        d.clear();
    }

    // Covers three kinds of change in one graph, first without repair and then with it. The second
    // job works on what the first one left, so the order of the two parts matters.
    void reNodeAfterChangesOnDisk() {
        QTemporaryDir tmp;
        const QString root = tmp.path();
        QVERIFY(cellImage(11).save(root + "/x.png"));
        QVERIFY(cellImage(11, 64, 30).save(root + "/y.png"));
        QVERIFY(cellImage(12).save(root + "/z.png"));
        QVERIFY(cellImage(13).save(root + "/w.png"));
        DataAvgHashFile d;
        d.setImgFeature(new ImgFeatureAvgHash);
        {
            ThreadAvgHashFile t(&d, {root}, false);
            QVERIFY(runSync(t));
        }
        Node *x = d.nodeOfPath(root + "/x.png", Side::Target);
        Node *y = d.nodeOfPath(root + "/y.png", Side::Target);
        Node *z = d.nodeOfPath(root + "/z.png", Side::Target);
        Node *w = d.nodeOfPath(root + "/w.png", Side::Target);
        QVERIFY(linked(d, x, y));
        // x goes, y now shows z, w cannot be read any more.
        QVERIFY(QFile::remove(root + "/x.png"));
        QVERIFY(cellImage(12, 64, 10).save(root + "/y.png"));
        QVERIFY(testutil::writeFile(root + "/w.png", "broken"));
        {
            // Without repair only the vanished file is dropped.
            ThreadAvgHashFileReNode t(&d, {}, 0, false);
            QSignalSpy deleted(&t, &ThreadAvgHashFileReNode::sig_deleteNode);
            QVERIFY(runSync(t));
            QCOMPARE(deleted.count(), 1);
            QCOMPARE(deleted.at(0).at(0).value<Node *>(), x);
            // y.png already shows z's picture, but without repair its node keeps the old hash, so
            // no edge to z may appear yet.
            QVERIFY(!linked(d, y, z));
            QCOMPARE(t.iprog, t.iprogMax);
        }
        ThreadAvgHashFileReNode t(&d, {}, 0, true);
        QSignalSpy deleted(&t, &ThreadAvgHashFileReNode::sig_deleteNode);
        QSignalSpy added(&t, &ThreadAvgHashFileReNode::sig_newEdge);
        QVERIFY(runSync(t));
        // y was re-hashed: reported, re-entered, linked to z; w keeps its old hash.
        QCOMPARE(deleted.count(), 1);
        // The delete signal names y although y is still in the graph when the run ends, as the
        // next check shows. A receiver must not take this signal as proof that the node is gone
        // for good.
        QCOMPARE(deleted.at(0).at(0).value<Node *>(), y);
        QVERIFY(d.hasNode_lock(y, Side::Target));
        QVERIFY(linked(d, y, z));
        QCOMPARE(added.count(), 1);
        QVERIFY(d.hasNode_lock(w, Side::Target));
        // Four nodes at the start less x leaves y, z and w; the unreadable w.png does not cost its
        // node.
        QCOMPARE(d.nodeCount(Side::Target), 3);
        d.clear();
    }

    // Six pairs, a0 with b0 up to a5 with b5, give one edge each. One edge gets a wrong text and
    // another is removed, so the test can tell re-scoring from finding again.
    void reEdgeRescoresAndFindsMissing() {
        QTemporaryDir tmp;
        const QString root = tmp.path();
        for (int i = 0; i < 6; ++i) {
            QVERIFY(cellImage(40 + i).save(QString("%1/a%2.png").arg(root).arg(i)));
            QVERIFY(cellImage(40 + i, 64, 35).save(QString("%1/b%2.png").arg(root).arg(i)));
        }
        DataAvgHashFile d;
        d.setImgFeature(new ImgFeatureAvgHash);
        {
            ThreadAvgHashFile t(&d, {root}, false);
            QVERIFY(runSync(t));
        }
        // Exactly 6 also shows that images of different pairs do not link; the later counts rest
        // on this.
        QCOMPARE(d.edgeCount(Side::Target), 6);
        Node *a0 = d.nodeOfPath(root + "/a0.png", Side::Target);
        Node *b0 = d.nodeOfPath(root + "/b0.png", Side::Target);
        Node *a1 = d.nodeOfPath(root + "/a1.png", Side::Target);
        Node *b1 = d.nodeOfPath(root + "/b1.png", Side::Target);
        d.edgeBetween_lock(a0, b0)->simVal = "0.10";
        QVERIFY(d.deleteEdgeUnlessRaised_lock(a1, b1));
        ThreadAvgHashReEdge t(&d, {}, 0);
        QSignalSpy added(&t, &ThreadAvgHashReEdge::sig_newEdge);
        QVERIFY(runSync(t));
        QCOMPARE(d.edgeBetween_lock(a0, b0)->simVal, QByteArray("1.00"));
        QVERIFY(linked(d, a1, b1));
        // Only the edge found again is announced as new; the re-scored one changes its text
        // without this signal.
        QCOMPARE(added.count(), 1);
        // Six edges, one removed and one found again, make six once more.
        QCOMPARE(d.edgeCount(Side::Target), 6);
        QCOMPARE(t.iprog, t.iprogMax);
        // A skip past the edges and buckets does nothing.
        const int skipAll = d.edgeCount(Side::Both) + d.treeBucketCount();
        ThreadAvgHashReEdge none(&d, {}, skipAll);
        QSignalSpy added2(&none, &ThreadAvgHashReEdge::sig_newEdge);
        QVERIFY(runSync(none));
        QCOMPARE(added2.count(), 0);
        QCOMPARE(none.iprog, skipAll + 1); // the end marker counts

        // A file gone from disk: the selected edge's end node is reported and leaves the graph.
        Node *a2 = d.nodeOfPath(root + "/a2.png", Side::Target);
        Node *b2 = d.nodeOfPath(root + "/b2.png", Side::Target);
        Edge *e2 = d.edgeBetween_lock(a2, b2);
        QVERIFY(e2);
        QVERIFY(QFile::remove(root + "/b2.png"));
        // With a list given, only the selected edge is checked, which keeps the other five pairs
        // out of this run.
        ThreadAvgHashReEdge gone(&d, {e2}, 0);
        QSignalSpy deleted(&gone, &ThreadAvgHashReEdge::sig_deleteNode);
        QVERIFY(runSync(gone));
        QCOMPARE(deleted.count(), 1);
        QCOMPARE(deleted.at(0).at(0).value<Node *>(), b2);
        QVERIFY(!d.hasNode_lock(b2, Side::Both));
        // a2 has lost its only partner but its file is still there, so its node stays, now without
        // an edge.
        QVERIFY(d.hasNode_lock(a2, Side::Target));
        QVERIFY(!d.hasPath(root + "/b2.png", Side::Both));
        QCOMPARE(d.edgeCount(Side::Target), 5);
        QCOMPARE(gone.iprog, 2); // the checked edge and the end marker
        d.clear();
    }

    // The two halves show the limit between updating and removing a group: a renamed file changes
    // the group's file list, while a folder without images ends the group.
    void groupReNodeRenamedFile() {
        QTemporaryDir tmp;
        const QString root = tmp.path();
        QVERIFY(QDir().mkpath(root + "/A"));
        QVERIFY(QDir().mkpath(root + "/B"));
        for (int i = 0; i < 3; ++i) {
            QVERIFY(cellImage(300 + i).save(QString("%1/A/%2.png").arg(root).arg(i)));
            QVERIFY(cellImage(300 + i, 64, 20).save(QString("%1/B/%2.png").arg(root).arg(i)));
        }
        DataAvgHashGroup d;
        d.setImgFeature(new ImgFeatureAvgHash);
        {
            ThreadAvgHashGroup t(&d, {root}, false);
            QVERIFY(runSync(t));
        }
        Node *A = d.nodeOfPath(root + "/A", Side::Target);
        Node *B = d.nodeOfPath(root + "/B", Side::Target);
        QVERIFY(linked(d, A, B));
        // The content stays the same and only the name changes, so the group has to keep its node
        // and its edge to B.
        QVERIFY(QFile::rename(root + "/A/1.png", root + "/A/9.png"));
        ThreadAvgHashGroupReNode t(&d, {}, 0, true);
        QSignalSpy deleted(&t, &ThreadAvgHashGroupReNode::sig_deleteNode);
        QVERIFY(runSync(t));
        QCOMPARE(deleted.count(), 0);
        // The file list is read from a copy filled by the graph, not from the live node.
        NodeAvgHashGroup copy;
        d.copyNode(A, &copy);
        QVERIFY(copy.files.contains("9.png"));
        QVERIFY(linked(d, A, B));
        // Emptied folder: the group goes.
        for (const QString &f : QDir(root + "/B").entryList(QDir::Files))
            QVERIFY(QFile::remove(root + "/B/" + f));
        ThreadAvgHashGroupReNode t2(&d, {}, 0, true);
        QSignalSpy deleted2(&t2, &ThreadAvgHashGroupReNode::sig_deleteNode);
        QVERIFY(runSync(t2));
        QCOMPARE(deleted2.count(), 1);
        QVERIFY(!d.hasNode_lock(B, Side::Both));
        QVERIFY(!linked(d, A, B));
        // The removed group is freed with its controller.
        d.clear();
    }

    // Eight small folders and one large one (split over the workers when there are several), all
    // holding members of the same image families: the nodes, their ids and every edge with its
    // text are the same with 1, 3 and 4 workers, for files and for groups. A small NE_MAX makes
    // the candidate lists depend on the tree's shape, so an arrival-order tree would show.
    void sameEdgesWithOneOrManyWorkers() {
        QTemporaryDir tmp;
        const QString root = tmp.path();
        int nImages = 0;
        // Writes one image and counts it. The variant mixes in the length of the folder name: "g0"
        // to "g7" add 262 and "big" adds 393. As k % 5 is the number of flips, k = 0 and k = 5
        // give the bare family grid.
        auto put = [&](const QString &dir, int k, quint32 family) {
            const QString path = QString("%1/%2/i%3.png").arg(root, dir).arg(k, 3, 10, QChar('0'));
            QDir().mkpath(QFileInfo(path).path());
            ++nImages;
            return familyImage(family, quint32(k + dir.size() * 131), k % 5).save(path);
        };
        // Shifting the family by 3 for each folder spreads equal pictures over folders: g0 with k
        // = 0 and g5 with k = 5, where (15 + 5) % 10 = 0, both hold the unchanged grid of family
        // 0.
        for (int f = 0; f < 8; ++f)
            for (int k = 0; k < 6; ++k)
                QVERIFY(put(QString("g%1").arg(f), k, quint32((f * 3 + k) % 10)));
        for (int k = 0; k < 64; ++k)
            QVERIFY(put("big", k, quint32(k % 10)));
        AppSettings::instance()->setInt(NE_MAX, 3);

        QList<QSet<QString>> fileEdges, groupEdges;
        QList<QMap<QString, qint32>> fileIds;
        QList<QStringList> fileOrder;
        // The closing 1 repeats the first setting, so the test also catches results that differ
        // between two runs with the same number of workers.
        const QList<int> runs{1, 3, 4, 1};
        for (int workers : runs) {
            setWorkers(workers);
            DataAvgHashFile d;
            d.setImgFeature(new ImgFeatureAvgHash);
            ThreadAvgHashFile t(&d, {root}, false);
            QVERIFY(runSync(t));
            QVERIFY(t.bOk);
            // Eight folders of 6 images and one of 64 make 112 nodes, however the work was shared
            // out.
            QCOMPARE(d.nodeCount(Side::Target), nImages);
            // A single worker gets one item for each of the nine folders. With several, the large
            // folder is cut up, so more than 9 + workers items are expected: over 12 for 3
            // workers, over 13 for 4.
            if (workers == 1)
                QCOMPARE(t.itemsHandedOut(), 9);
            else
                QVERIFY2(t.itemsHandedOut() > 9 + workers, "the large folder was not split");
            fileEdges << edgeSet(d, root);
            fileIds << idsByPath(d, root);
            fileOrder << nodeOrder(d, root);
            d.clear();

            DataAvgHashGroup g;
            g.setImgFeature(new ImgFeatureAvgHash);
            ThreadAvgHashGroup tg(&g, {root}, false);
            QVERIFY(runSync(tg));
            QVERIFY(tg.bOk);
            // Still nine with several workers: a large folder that was split has to come out as a
            // single group.
            QCOMPARE(g.nodeCount(Side::Target), 9);
            groupEdges << edgeSet(g, root);
            g.clear();
        }
        // Undoes the small NE_MAX and the worker settings. The defaults are loaded as a whole, so
        // B_LIMIT_MEM has to be turned off again as in initTestCase.
        AppSettings::instance()->setDefaults();
        AppSettings::instance()->setBool(B_LIMIT_MEM, false);
        // Families span folders: many file edges, some below 1.00, and linked groups.
        QVERIFY(fileEdges[0].size() > 100);
        // At least one edge has to score below 1.00; with exact copies alone, the comparison
        // between runs would say little about the scores.
        bool partial = false;
        for (const QString &e : std::as_const(fileEdges[0]))
            if (!e.endsWith("|1.00")) partial = true;
        QVERIFY(partial);
        QVERIFY(!groupEdges[0].isEmpty());
        for (int i = 1; i < runs.size(); ++i) {
            QCOMPARE(fileIds[i], fileIds[0]);
            // The edge stage files the new nodes in id order, whichever worker made them.
            QCOMPARE(fileOrder[i], fileOrder[0]);
            QCOMPARE(fileEdges[i], fileEdges[0]);
            QCOMPARE(groupEdges[i], groupEdges[0]);
        }
    }

    // An add-target group run over groups the graph holds already: each group is one tick and
    // the workers' end markers count nothing, so progress ends exactly at its range.
    void groupProgressEndsAtRange_data() {
        QTest::addColumn<int>("workers");
        QTest::newRow("one worker") << 1;
        QTest::newRow("three workers") << 3;
    }
    void groupProgressEndsAtRange() {
        QFETCH(int, workers);
        QTemporaryDir tmp;
        const QString root = tmp.path();
        for (int f = 0; f < 4; ++f)
            for (int k = 0; k < 2; ++k) {
                QVERIFY(QDir().mkpath(QString("%1/g%2").arg(root).arg(f)));
                QVERIFY(familyImage(quint32(f), quint32(k), k)
                            .save(QString("%1/g%2/%3.png").arg(root).arg(f).arg(k)));
            }
        setWorkers(workers);
        DataAvgHashGroup d;
        d.setImgFeature(new ImgFeatureAvgHash);
        {
            ThreadAvgHashGroup first(&d, {root}, false);
            QVERIFY(runSync(first));
            // The range counts groups, not images: 4 folders give 4, although they hold 8 files.
            QCOMPARE(first.iprogMax, 4);
            QCOMPARE(first.iprog, first.iprogMax);
        }
        ThreadAvgHashGroup again(&d, {root}, false);
        QSignalSpy values(&again, &ThreadAvgHashGroup::sig_progVal);
        QVERIFY(runSync(again));
        // Set back before the checks, because a failing check leaves the test at once and would
        // pass three workers on to the next one.
        setWorkers(1);
        QVERIFY(again.bOk);
        QCOMPARE(d.nodeCount(Side::Target), 4);
        QCOMPARE(again.iprogMax, 4);
        QCOMPARE(again.iprog, again.iprogMax);
        // One progress signal for each group, the last carrying the full range; an extra signal
        // from a worker's end marker would show up here.
        QCOMPARE(values.count(), 4);
        QCOMPARE(values.last().at(0).toInt(), 4);
        d.clear();
    }
    // A run stopped at its first edge: nodes added but never linked still enter the tree, so
    // that a later search finds them.
    void stoppedRunLeavesNodesInTree() {
        QTemporaryDir tmp;
        const QString root = tmp.path();
        QVERIFY(QDir().mkpath(root + "/s0") && QDir().mkpath(root + "/s1"));
        for (int k = 0; k < 80; ++k)
            QVERIFY(familyImage(quint32(k % 4), quint32(k), k % 3)
                        .save(QString("%1/s%2/%3.png").arg(root).arg(k % 2).arg(k)));
        setWorkers(3);
        DataAvgHashFile d;
        d.setImgFeature(new ImgFeatureAvgHash);
        ThreadAvgHashFile t(&d, {root}, false);
        // The direct connection runs the lambda in the thread that sends the signal, at the moment
        // of the first edge. A queued call would wait for an event loop and could come after the
        // run had ended. slotStop is static, so the lambda needs no job pointer.
        QObject::connect(
            &t, &ThreadAvgHashFile::sig_newEdge, &t, [](Edge *) { ThreadAvgHashFile::slotStop(); },
            Qt::DirectConnection);
        QVERIFY(runSync(t));
        setWorkers(1);
        // Where the stop takes hold depends on thread timing, so only lower limits are checked:
        // one edge, and hence at least its two nodes.
        QVERIFY(d.nodeCount(Side::Target) > 1);
        QVERIFY(d.edgeCount(Side::Target) >= 1);
        for (int i = 0; i < d.nodeCount(Side::Target); ++i)
            QVERIFY(d.tree.hasPayload(d.nodeAt(i, Side::Target)));
        d.clear();
    }

    // Stopped while the workers still deliver: every file counted as done (all are images, each
    // read once) has its node in the graph and in the tree, those the edge stage had taken but
    // not linked yet included; a second run then adds the rest, each path once.
    void stoppedRunKeepsEveryNodeItCounted() {
        QTemporaryDir tmp;
        const QString root = tmp.path();
        int nImages = 0;
        for (int f = 0; f < 4; ++f) {
            QVERIFY(QDir().mkpath(QString("%1/s%2").arg(root).arg(f)));
            for (int k = 0; k < 60; ++k, ++nImages)
                QVERIFY(familyImage(quint32(k % 6), quint32(k + f * 60), k % 3)
                            .save(QString("%1/s%2/%3.png").arg(root).arg(f).arg(k, 2, 10, QChar('0'))));
        }
        // 4 folders of 60 images give 240 files for four workers, enough that some are still
        // unread when the first edge stops the run.
        setWorkers(4);
        DataAvgHashFile d;
        d.setImgFeature(new ImgFeatureAvgHash);
        {
            ThreadAvgHashFile t(&d, {root}, false);
            QObject::connect(
                &t, &ThreadAvgHashFile::sig_newEdge, &t, [](Edge *) { ThreadAvgHashFile::slotStop(); },
                Qt::DirectConnection);
            QVERIFY(runSync(t));
            QVERIFY(d.edgeCount(Side::Target) >= 1);
            // Makes sure that the stop came before the end; after a full run the checks below
            // would prove nothing about stopping.
            QVERIFY(t.iprog < nImages);
            // More nodes than counted files are fine, since a file may have its node before it is
            // counted. Fewer would mean that a file was counted and its node lost.
            QVERIFY2(d.nodeCount(Side::Target) >= t.iprog,
                     qPrintable(QString("%1 nodes, %2 counted").arg(d.nodeCount(Side::Target)).arg(t.iprog)));
            for (int i = 0; i < d.nodeCount(Side::Target); ++i)
                QVERIFY(d.tree.hasPayload(d.nodeAt(i, Side::Target)));
        }
        // slotStop belongs to the class and not to one job, so this also checks that the earlier
        // stop does not carry over: the new job has to run to its end.
        ThreadAvgHashFile again(&d, {root}, false);
        QVERIFY(runSync(again));
        setWorkers(1);
        QVERIFY(again.bOk);
        QCOMPARE(d.nodeCount(Side::Target), nImages);
        const QStringList paths = nodeOrder(d, root);
        // The set drops repeated paths, so equal sizes here and in the node count mean that no
        // file was entered twice.
        QCOMPARE(QSet<QString>(paths.cbegin(), paths.cend()).size(), nImages);
        d.clear();
    }
};

// The guiless main creates a core application without a window system. That is enough here,
// because the tests paint only filled rectangles into QImage objects.
QTEST_GUILESS_MAIN(TestAvgHashPipeline)
#include "tst_avghash_pipeline.moc"
