/*
 * Writes small data files in older layouts, reads them back through the loader threads and checks
 * the resulting graph. LegacyWriter puts down header, records, edges and links in the order the
 * tests use for each format, load() runs a thread to its end and returns its closing message, and
 * the test then looks up nodes by path and edges by their two nodes. Each writer sits in its own
 * block so that the file is flushed and closed before a loader opens it. Settings are shared by
 * the whole process, so initTestCase prepares them first.
 */
#include "AppSettings.h"
#include "DataAvgHashFile.h"
#include "DataAvgHashGroup.h"
#include "DataFile.h"
#include "ThreadAvgHashFileLoad.h"
#include "ThreadAvgHashGroupLoad.h"
#include "TestFeatures.h"
#include "TestUtil.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using testutil::hashOf;

namespace {

struct FileRec {
    qint32 id;
    QString path;
    quint64 hash;
};
// Files and hashes are counted separately in the stream, so the two lists need not be equally
// long.
struct GroupRec {
    qint32 id;
    QString path;
    QStringList files;
    QList<quint64> hashes;
    bool dir;
};
// An edge record holds no end nodes; those follow in a later section, as triples or pairs that
// refer to the edge's id.
struct OldEdge {
    qint32 id;
    QString value;
};

// Test-only writer of the older layouts.
class LegacyWriter {
public:
    explicit LegacyWriter(const QString &path) : file(path) {
        file.open(QIODevice::WriteOnly);
        out.setDevice(&file);
        setDataStreamFormat(out);
    }
    // The total sits between magic and base, so a wrong flag shifts everything after it. Of the
    // layouts written here, only TAVO_CF_1_0 goes without it.
    void header(const QString &magic, bool total, const QString &base) {
        out << magic;
        if (total) out << qint32(100);
        out << base;
    }
    void files(const QList<FileRec> &recs) {
        out << qint32(recs.size());
        for (const FileRec &r : recs)
            out << r.id << r.path << hashOf(r.hash).hash << qint8(1);
    }
    void groups(const QList<GroupRec> &recs) {
        out << qint32(recs.size());
        for (const GroupRec &r : recs) {
            out << r.id << r.path << quint32(r.files.size());
            for (const QString &f : r.files)
                out << f;
            out << quint32(r.hashes.size());
            for (quint64 h : r.hashes)
                out << hashOf(h).hash;
            out << qint8(1) << r.dir;
        }
    }
    void edges(const QList<OldEdge> &es) {
        out << qint32(es.size());
        for (const OldEdge &e : es)
            out << e.id << e.value << qint8(1);
    }
    // Each entry is edge id, then the two node ids, and must hold three numbers because it is read
    // by index.
    void triples(const QList<QList<qint32>> &ts) {
        out << qint32(ts.size());
        for (const auto &t : ts)
            out << t[0] << t[1] << t[2];
    }
    // Each entry is node id, then edge id, so an edge is complete only when two nodes list it: {0,
    // 20} and {1, 20} join nodes 0 and 1.
    void pairs(const QList<QPair<qint32, qint32>> &ps) {
        out << qint32(ps.size());
        for (const auto &p : ps)
            out << p.first << p.second;
    }
    // Declared before the stream so that it is destroyed after it; the stream never outlives its
    // device, and the file's destructor flushes and closes.
    QFile file;
    QDataStream out;
};

// The spy is attached before start() so no signal is missed, and it records on the emitting
// thread, so no event loop is needed. Its list is read only after wait(). An empty result means
// the end signal never came.
template <class T> QString load(T &t) {
    QSignalSpy end(&t, &T::sig_StatusProgressEnd);
    t.start();
    t.wait();
    return end.isEmpty() ? QString() : end.first().first().toString();
}

} // namespace

class TestAvgHashLegacy : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        AppSettings::instance()->setDefaults();
        // Set after setDefaults(), which could otherwise replace the path.
        AppSettings::instance()->setString(CACHE_MEM_PATH, tmpCache.path());
        initPopCountTable();
    }

    void avgHashFile40() {
        QTemporaryDir tmp;
        const QString base = tmp.path();
        // Creating one file is enough to make the base folder real; b.jpg and c.jpg do not exist,
        // yet their records must load too.
        QVERIFY(testutil::writeFile(base + "/a.jpg", "x"));
        const QString file = base + "/r.tavo";
        {
            LegacyWriter w(file);
            w.header("TAVO_AVGHASHF_4_0", true, base);
            // One path is relative and gets the base put in front, the others are absolute and
            // stay as they are. The gap between ids 1 and 5 matters for the next free id checked
            // below.
            w.files({{0, "a.jpg", 0x1111}, {1, base + "/b.jpg", 0x1113}, {5, base + "/c.jpg", 0xFFFF0000}});
            w.edges({{10, "0.98"}, {11, "0.50"}});
            // Edge 11 points to node 9, which has no record, so it has to be dropped and one edge
            // remains.
            w.triples({{10, 0, 1}, {11, 1, 9}});
        }
        DataAvgHashFile d;
        ThreadAvgHashFileLoad t(&d, file);
        QSignalSpy range(&t, &ThreadAvgHashFileLoad::sig_progRange);
        QCOMPARE(load(t), QString("r.tavo load end"));
        QVERIFY(range.count() >= 1);
        QCOMPARE(d.nodeCount(Side::Target), 3);
        // The next free id lies one past the highest id loaded, 5 + 1.
        QCOMPARE(d.uniNID, 6u);
        Node *a = d.nodeOfPath(base + "/a.jpg", Side::Target);
        Node *b = d.nodeOfPath(base + "/b.jpg", Side::Target);
        Node *c = d.nodeOfPath(base + "/c.jpg", Side::Target);
        QVERIFY(a && b && c);
        QCOMPARE(c->id, 5);
        QVERIFY(d.tree.hasPayload(a) && d.tree.hasPayload(b) && d.tree.hasPayload(c));
        QCOMPARE(d.edgeCount(Side::Target), 1);
        QCOMPARE(d.edgeBetween_lock(a, b)->simVal, QByteArray("0.98"));
        QCOMPARE(d.hashOf(c), hashOf(0xFFFF0000));

        // Loading the same file again: every path is already there, nothing is added.
        ThreadAvgHashFileLoad again(&d, file);
        load(again);
        QCOMPARE(d.nodeCount(Side::Target), 3);
        d.clear();

        // A graph that already holds id 5 gives the file's node 5 a fresh id.
        auto *own = new NodeAvgHashFile(5, "/elsewhere/z.jpg", hashOf(1), 1);
        // The node above got its id by hand, so the counter is moved past it by hand as well.
        d.uniNID = 6;
        QVERIFY(d.addNode(own, Side::Target));
        ThreadAvgHashFileLoad third(&d, file);
        load(third);
        // The one node already there plus three from the file; the clash over id 5 must not cost a
        // node.
        QCOMPARE(d.nodeCount(Side::Target), 4);
        Node *c2 = d.nodeOfPath(base + "/c.jpg", Side::Target);
        QVERIFY(c2 && c2->id != 5);
        d.clear();
    }

    void colourFiles_data() {
        QTest::addColumn<QString>("magic");
        QTest::newRow("2.0") << "TAVO_CF_2_0";
        QTest::newRow("1.0") << "TAVO_CF_1_0";
    }
    void colourFiles() {
        QFETCH(QString, magic);
        QTemporaryDir tmp;
        const QString file = tmp.path() + "/c.tavo";
        {
            LegacyWriter w(file);
            w.header(magic, magic == "TAVO_CF_2_0", "/pics");
            w.files({{0, "p.jpg", 1}, {1, "q.jpg", 3}, {2, "r.jpg", 7}});
            w.edges({{20, "0.90"}, {21, "0.80"}});
            // Edge 20 joins p and q; edge 21 is listed by r only.
            w.pairs({{0, 20}, {1, 20}, {2, 21}});
        }
        DataAvgHashFile d;
        // A start value well above the stored ids 0 to 2 shows that nodes of these layouts get new
        // ids from the counter, so the links must be translated as well.
        d.uniNID = 40;
        ThreadAvgHashFileLoad t(&d, file);
        QSignalSpy val(&t, &ThreadAvgHashFileLoad::sig_progVal);
        QCOMPARE(load(t), QString("c.tavo load end"));
        QCOMPARE(d.nodeCount(Side::Target), 3);
        // The base folder is gone and shares no name with the data file's folder, which stands in.
        QCOMPARE(d.dirBase(), tmp.path());
        Node *p = d.nodeOfPath(tmp.path() + "/p.jpg", Side::Target);
        Node *q = d.nodeOfPath(tmp.path() + "/q.jpg", Side::Target);
        QVERIFY(p && q);
        QVERIFY(p->id >= 40 && q->id >= 40);
        QCOMPARE(d.edgeCount(Side::Target), 1);
        QCOMPARE(d.edgeBetween_lock(p, q)->simVal, QByteArray("0.90"));
        QCOMPARE(d.hashOf(q), hashOf(3));
        // The 1.0 header has no total to measure progress against, so no progress value may be
        // sent.
        if (magic == "TAVO_CF_1_0") QCOMPARE(val.count(), 0);
        d.clear();
    }

    void avgHashGroup50() {
        QTemporaryDir tmp;
        const QString file = tmp.path() + "/g.tavo";
        {
            LegacyWriter w(file);
            w.header("TAVO_AVGHASHG_5_0", true, "/base");
            w.groups({{3, "A", {"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg"}, {1, 2, 3, 4, 5}, true},
                      {4, "z.zip", {"m.jpg"}, {1}, false}});
            w.edges({{1, "1.00/1.00/0.20"}});
            w.triples({{1, 3, 4}});
        }
        // Must be set before loading, because the choice of hashes that become leaves depends on
        // it.
        AppSettings::instance()->setInt(GRP_SIM_TYPE, 2);
        DataAvgHashGroup d;
        ThreadAvgHashGroupLoad t(&d, file);
        QCOMPARE(load(t), QString("g.tavo load end"));
        // The missing base folder gives way to the data file's folder.
        Node *A = d.nodeOfPath(tmp.path() + "/A", Side::Target);
        Node *Z = d.nodeOfPath(tmp.path() + "/z.zip", Side::Target);
        QVERIFY(A && Z);
        QCOMPARE(A->id, 3);
        QVERIFY(!static_cast<NodeAvgHashGroup *>(Z)->bDir);
        QCOMPARE(d.edgeBetween_lock(A, Z)->simVal, QByteArray("1.00/1.00/0.20"));
        // Representatives of type 2: four of the five hashes are leaves.
        QCOMPARE(d.tree.leafCount(), 4 + 1);

        // The group reader takes nothing else; the file reader no group file.
        DataAvgHashGroup other;
        ThreadAvgHashGroupLoad wrong(&other, tmp.path() + "/none.tavo");
        QVERIFY(load(wrong).startsWith("ERR Failed Open File"));
        const QString f4 = tmp.path() + "/f.tavo";
        {
            LegacyWriter w(f4);
            // Well formed but empty, so the refusal below can only come from the magic.
            w.header("TAVO_AVGHASHF_4_0", true, "");
            w.files({});
            w.edges({});
            w.triples({});
        }
        ThreadAvgHashGroupLoad notGroup(&other, f4);
        QCOMPARE(load(notGroup), QString("ERR UnSupport Format f.tavo"));
        // Neither failed load may leave nodes behind.
        QCOMPARE(other.nodeCount(Side::Both), 0);
        DataAvgHashFile fileData;
        ThreadAvgHashFileLoad notFile(&fileData, file);
        QCOMPARE(load(notFile), QString("ERR UnSupport Format g.tavo"));
        d.clear();
    }

    void damagedCountsEndTheRead() {
        QTemporaryDir tmp;
        const QString file = tmp.path() + "/bad.tavo";
        {
            LegacyWriter w(file);
            w.header("TAVO_AVGHASHF_4_0", true, "/p");
            // Written straight to the stream because files() always stores the true count.
            w.out << qint32(1000000); // far more records than the file holds
            w.out << qint32(1) << QString("x.jpg") << hashOf(9).hash << qint8(1);
        }
        DataAvgHashFile d;
        ThreadAvgHashFileLoad t(&d, file);
        // Running out of data still ends with the normal message, and the one complete record is
        // kept.
        QCOMPARE(load(t), QString("bad.tavo load end"));
        QCOMPARE(d.nodeCount(Side::Target), 1);
        d.clear();
    }

private:
    // A member, so the cache folder lasts as long as the test object and is removed with it.
    QTemporaryDir tmpCache;
};

// Runs on QCoreApplication alone, so tests added here cannot use widgets or pixmaps.
QTEST_GUILESS_MAIN(TestAvgHashLegacy)
#include "tst_avghash_legacy.moc"
