// Older Bin data files, written here by a test-only writer, load into the graphs.
#include "AppSettings.h"
#include "AuxHash.h"
#include "DataBinFile.h"
#include "DataBinGroup.h"
#include "TestUtil.h"
#include "ThreadBinLoad.h"

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One node record of a data file. The id is local to that file: edges and links refer to it, and
// the loader may give the node another one. The tests store path relative to the base folder.
struct FNode {
    qint32 id;
    QString path;
    QByteArray md5;
};

// Writes a per-file layout: magic, [total], base, nodes, old edges, digest pairs, links.
void writeBinFile(const QString &file, const QString &magic, const QString &base, const QList<FNode> &nodes,
                  const QList<QPair<qint32, QString>> &edges, const QList<QList<qint32>> &links) {
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QDataStream out(&f);
    // The stream version fixes how QString and QByteArray are encoded, so the bytes don't depend
    // on the Qt release that runs the test.
    out.setVersion(QDataStream::Qt_4_6);
    out << magic;
    // These two layouts carry a total before the base. The fields have no tags, so one value too
    // many or too few would shift everything read after it.
    if (magic == "TAVO_BF_4_0" || magic == "TAVO_BF_2_0") out << qint32(100);
    out << base;
    out << qint32(nodes.size());
    for (const FNode &n : nodes)
        out << n.id << n.path << n.md5 << qint8(1);
    out << qint32(edges.size());
    for (const auto &e : edges)
        out << e.first << e.second << qint8(1);
    // The digest pairs repeat the node count and go in node order, with the digest before the id.
    out << qint32(nodes.size());
    for (const FNode &n : nodes)
        out << n.md5 << n.id;
    // The count is the number of lists, not of integers: the single triple {7, 5, 6} is written as
    // 1, 7, 5, 6.
    out << qint32(links.size());
    for (const QList<qint32> &l : links)
        for (qint32 v : l)
            out << v;
}

// Runs a loader to its end and returns its closing message. The direct connection sets msg in the
// emitting thread, so no event loop is needed, and msg is read after wait() has seen the thread
// finish.
QString runLoad(ThreadBinLoad &t) {
    QString msg;
    QObject::connect(
        &t, &ThreadBinLoad::sig_StatusProgressEnd, &t, [&](const QString &m) { msg = m; },
        Qt::DirectConnection);
    t.start();
    // This text equals none of the expected messages, so a stuck loader fails the caller's
    // comparison instead of blocking the test program.
    if (!t.wait(120000)) return QStringLiteral("hung");
    return msg;
}

} // namespace

class TstBinLegacy : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function and data row, so settings changed by one don't reach the
    // next. Cached data goes to a temporary folder.
    void init() {
        AppSettings::instance()->setDefaults();
        AppSettings::instance()->setString(CACHE_MEM_PATH, tmpCache.path());
    }

    void fileLayouts_data() {
        QTest::addColumn<QString>("magic");
        QTest::addColumn<bool>("triples");
        QTest::newRow("4.0 triples") << "TAVO_BF_4_0" << true;
        QTest::newRow("2.0 pairs") << "TAVO_BF_2_0" << false;
        QTest::newRow("1.1 pairs") << "TAVO_BF_1_1" << false;
        QTest::newRow("1.0 pairs") << "TAVO_BF_1_0" << false;
        QTest::newRow("dir 1.0") << "TAVO_BDF_1_0" << false;
    }
    void fileLayouts() {
        QFETCH(QString, magic);
        QFETCH(bool, triples);
        QTemporaryDir tmp;
        const QString r = tmp.path();
        testutil::writeFile(r + "/a/x.jpg", "1");
        testutil::writeFile(r + "/b/x.jpg", "1");
        const QByteArray m = md5OfBytes("1");
        QList<QList<qint32>> links;
        // Both forms describe one edge, 7, between nodes 5 and 6. A triple is edge, node, node; a
        // pair is node, edge, so the edge needs two pairs.
        if (triples)
            links << QList<qint32>{7, 5, 6};
        else
            links << QList<qint32>{5, 7} << QList<qint32>{6, 7};
        writeBinFile(r + "/old.bf", magic, r, {{5, "a/x.jpg", m}, {6, "b/x.jpg", m}}, {{7, "1:1"}}, links);
        DataBinFile d;
        // a node with id 5 is already there: the file's node 5 gets a fresh id
        QVERIFY(d.addNode(new NodeBinFile(5, r + "/z.jpg", md5OfBytes("z"), 1), Side::Target));
        // Node 5 was made without newNID(), so the id counter is moved past it by hand.
        d.uniNID = 6;
        ThreadBinFileLoad t(&d, r + "/old.bf");
        QCOMPARE(runLoad(t), QString("old.bf load end"));
        // The node z.jpg from before the load plus the two from the file.
        QCOMPARE(d.nodeCount(Side::Target), 3);
        NodeBinFile *a = d.nodeOfPath(r + "/a/x.jpg", Side::Target);
        NodeBinFile *b = d.nodeOfPath(r + "/b/x.jpg", Side::Target);
        QVERIFY(a && b);
        QVERIFY(a->id != 5);
        QCOMPARE(a->baMd5, m);
        // The file links edge 7 to id 5, which now belongs to z.jpg. Finding the edge between a
        // and b shows that links are translated to the fresh ids.
        Edge *e = d.edgeBetween(a, b);
        QVERIFY(e);
        QCOMPARE(e->simVal, QByteArray("1:1"));
        QList<Node *> cands;
        // b shares both the digest and an edge with a, while z.jpg shares neither, so b must be
        // the sole candidate.
        d.neighbourCandidates(a, cands, 1);
        QCOMPARE(cands, QList<Node *>{b});
        d.clear();
    }

    // A record whose path the graph holds already is dropped with its edges; no edge is left
    // with a single node. The oldest layouts make no such test.
    void droppedNodeTakesItsEdges_data() {
        QTest::addColumn<QString>("magic");
        QTest::addColumn<bool>("triples");
        QTest::addColumn<int>("nodes");
        QTest::addColumn<int>("edges");
        // The graph starts with a/x.jpg. Record 5 has the same path and is dropped with edge 8,
        // which leaves 1 + 2 nodes and edge 9. In the 1.0 row the record is kept, giving 1 + 3
        // nodes and both edges.
        QTest::newRow("4.0") << "TAVO_BF_4_0" << true << 3 << 1;
        QTest::newRow("2.0") << "TAVO_BF_2_0" << false << 3 << 1;
        QTest::newRow("1.1") << "TAVO_BF_1_1" << false << 3 << 1;
        QTest::newRow("1.0") << "TAVO_BF_1_0" << false << 4 << 2;
    }
    void droppedNodeTakesItsEdges() {
        QFETCH(QString, magic);
        QFETCH(bool, triples);
        QFETCH(int, nodes);
        QFETCH(int, edges);
        QTemporaryDir tmp;
        const QString r = tmp.path();
        const QByteArray m = md5OfBytes("1");
        QList<QList<qint32>> links;
        // A chain in either form: edge 8 joins 5 and 6, edge 9 joins 6 and 7. Node 6 is on both
        // edges, so losing edge 8 must not cost it edge 9.
        if (triples)
            links << QList<qint32>{8, 5, 6} << QList<qint32>{9, 6, 7};
        else
            links << QList<qint32>{5, 8} << QList<qint32>{6, 8} << QList<qint32>{6, 9} << QList<qint32>{7, 9};
        writeBinFile(r + "/old.bf", magic, r, {{5, "a/x.jpg", m}, {6, "b/x.jpg", m}, {7, "c/x.jpg", m}},
                     {{8, "1:1"}, {9, "1:1"}}, links);
        DataBinFile d;
        QVERIFY(d.addNode(new NodeBinFile(d.newNID(), r + "/a/x.jpg", m, 1), Side::Target));
        ThreadBinFileLoad t(&d, r + "/old.bf");
        QCOMPARE(runLoad(t), QString("old.bf load end"));
        QCOMPARE(d.nodeCount(Side::Target), nodes);
        QCOMPARE(d.edgeCount(Side::Target), edges);
        for (Edge *e : d.edges(Side::Target)) {
            QList<Node *> ends;
            d.nodesOfEdge(e, ends, Side::Target);
            QCOMPARE(ends.size(), 2);
        }
        Edge *bc = d.edgeBetween(d.nodeOfPath(r + "/b/x.jpg", Side::Target),
                                 d.nodeOfPath(r + "/c/x.jpg", Side::Target));
        QVERIFY(bc);
        d.clear();
    }

    // A stored base folder that no longer exists is found again next to the data file.
    void missingBaseIsRebased() {
        QTemporaryDir tmp;
        const QString r = tmp.path();
        // The stored base ends in photo/trip and the data file lies in a folder named photo. That
        // shared name is the anchor: trip is appended to the real photo folder. Neither trip nor
        // x.jpg exists on disk.
        QDir().mkpath(r + "/backup/photo");
        const QByteArray m = md5OfBytes("1");
        writeBinFile(r + "/backup/photo/old.bf", "TAVO_BF_4_0", "/no_such_tavo_root/photo/trip",
                     {{1, "x.jpg", m}}, {}, {});
        DataBinFile d;
        ThreadBinFileLoad t(&d, r + "/backup/photo/old.bf");
        QCOMPARE(runLoad(t), QString("old.bf load end"));
        QCOMPARE(d.strDirBase, r + "/backup/photo/trip");
        QVERIFY(d.nodeOfPath(r + "/backup/photo/trip/x.jpg", Side::Target));
        d.clear();
    }

    void unsupportedAndMissing() {
        QTemporaryDir tmp;
        writeBinFile(tmp.path() + "/x.bf", "TAVO_XX_9_0", "", {}, {}, {});
        DataBinFile d;
        ThreadBinFileLoad t(&d, tmp.path() + "/x.bf");
        QCOMPARE(runLoad(t), QString("ERR UnSupport Format x.bf"));
        ThreadBinFileLoad t2(&d, tmp.path() + "/none.bf");
        QCOMPARE(runLoad(t2), QString("ERR Failed Open File none.bf"));
        // a group reader takes no file layout
        writeBinFile(tmp.path() + "/f.bf", "TAVO_BF_4_0", "", {}, {}, {});
        DataBinGroup g;
        ThreadBinGroupLoad t3(&g, tmp.path() + "/f.bf");
        QCOMPARE(runLoad(t3), QString("ERR UnSupport Format f.bf"));
    }

    // The group layout is written by hand here, since its node records differ from those of
    // writeBinFile.
    void groupLayoutDropsUnsafeNames() {
        QTemporaryDir tmp;
        const QString r = tmp.path();
        QDir().mkpath(r + "/g1");
        QDir().mkpath(r + "/g2");
        const QByteArray m = md5OfBytes("1");
        QFile f(r + "/old.bg");
        QVERIFY(f.open(QIODevice::WriteOnly));
        QDataStream out(&f);
        out.setVersion(QDataStream::Qt_4_6);
        out << QString("TAVO_BG_5_0") << qint32(10) << r;
        out << qint32(2);
        // Names and digests are parallel lists. Dropping the name that climbs out of the group
        // folder must also drop the digest at its index, hence one digest is expected below.
        out << qint32(1) << QString("g1") << qint8(1) << QStringList{"a.jpg", "../../evil.jpg"}
            << QList<QByteArray>{m, m} << true;
        out << qint32(2) << QString("g2") << qint8(1) << QStringList{"a.jpg"} << QList<QByteArray>{m} << true;
        out << qint32(1) << qint32(3) << QString("1:1:0") << qint8(1);
        out << qint32(2) << m << qint32(1) << m << qint32(2);
        // One triple: edge 3 joins groups 1 and 2.
        out << qint32(1) << qint32(3) << qint32(1) << qint32(2);
        // Closing flushes buffered bytes, so the loader, which opens the file by name, sees it
        // whole.
        f.close();
        DataBinGroup d;
        ThreadBinGroupLoad t(&d, r + "/old.bg");
        QCOMPARE(runLoad(t), QString("old.bg load end"));
        NodeBinGroup *g1 = d.nodeOfPath(r + "/g1", Side::Target);
        NodeBinGroup *g2 = d.nodeOfPath(r + "/g2", Side::Target);
        QVERIFY(g1 && g2);
        QCOMPARE(g1->lFileName, QStringList{"a.jpg"});
        QCOMPARE(g1->lMd5.size(), 1);
        QVERIFY(d.edgeBetween(g1, g2));
        d.clear();
    }

private:
    QTemporaryDir tmpCache;
};

QTEST_MAIN(TstBinLegacy)
#include "tst_bin_legacy.moc"
