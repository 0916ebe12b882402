// Re-node and re-edge runs of the Bin graphs.
#include "AppSettings.h"
#include "DataBinFile.h"
#include "DataBinGroup.h"
#include "TestGraph.h"
#include "TestUtil.h"
#include "ThreadBinFile.h"
#include "ThreadBinGroup.h"
#include "ThreadBinReEdge.h"
#include "ThreadBinReNode.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using testgraph::bytesOf;
using testgraph::edgeSet;
using testutil::writeFile;

namespace {



template <class T> bool runThread(T &t, int *deleted = nullptr, int *lastProg = nullptr) {
    std::atomic<int> del{0}, prog{-1};
    QObject::connect(
        &t, &T::sig_deleteNode, &t, [&](Node *) { ++del; }, Qt::DirectConnection);
    QObject::connect(
        &t, &T::sig_progVal, &t, [&](int v) { prog = v; }, Qt::DirectConnection);
    if (!testgraph::runJob(t)) return false;
    if (deleted) *deleted = del;
    if (lastProg) *lastProg = prog;
    return true;
}

} // namespace

class TstBinMaint : public QObject {
    Q_OBJECT

private slots:
    void init() {
        AppSettings::instance()->setDefaults();
        AppSettings::instance()->setBool(B_LIMIT_MEM, false);
    }

    void reNodeFiles() {
        QTemporaryDir tmp;
        const QString r = tmp.path();
        writeFile(r + "/a/1.jpg", bytesOf(1));
        writeFile(r + "/b/1.jpg", bytesOf(1));
        writeFile(r + "/c/2.jpg", bytesOf(2));
        writeFile(r + "/d/3.jpg", bytesOf(3));
        DataBinFile d;
        {
            ThreadBinFile t(&d, {r}, false);
            QVERIFY(runThread(t));
        }
        QCOMPARE(edgeSet(d, r), (QSet<QString>{"/a/1.jpg|/b/1.jpg|1:1"}));
        // repair off and nothing changed: progress only, every node one step
        {
            ThreadBinFileReNode t(&d, {}, 0, false);
            int del = -1, prog = -1;
            QVERIFY(runThread(t, &del, &prog));
            QCOMPARE(del, 0);
            QCOMPARE(prog, 4);
        }
        // files change and vanish on disk: repair relinks, missing ones leave
        writeFile(r + "/c/2.jpg", bytesOf(1));
        QVERIFY(QFile::remove(r + "/d/3.jpg"));
        {
            ThreadBinFileReNode t(&d, {}, 0, true);
            int del = -1;
            QVERIFY(runThread(t, &del));
            QVERIFY(del >= 2); // the vanished node and the changed one (re-entered)
        }
        QCOMPARE(d.nodeCount(Side::Target), 3);
        QVERIFY(!d.nodeOfPath(r + "/d/3.jpg", Side::Target));
        QCOMPARE(edgeSet(d, r),
                 (QSet<QString>{"/a/1.jpg|/b/1.jpg|1:1", "/a/1.jpg|/c/2.jpg|1:0", "/b/1.jpg|/c/2.jpg|1:0"}));
        // skip count at or above the node count: only the end marker
        {
            ThreadBinFileReNode t(&d, {}, 3, false);
            int prog = -1;
            QVERIFY(runThread(t, nullptr, &prog));
            QCOMPARE(prog, 4);
        }
    }

    // Re-node of listed nodes: one that left the graph (and was freed) before the run is only
    // reported; the skip count passes over the head of the list.
    void reNodeListedNodes() {
        QTemporaryDir tmp;
        const QString r = tmp.path();
        writeFile(r + "/a/1.jpg", bytesOf(1));
        writeFile(r + "/b/1.jpg", bytesOf(1));
        writeFile(r + "/c/2.jpg", bytesOf(2));
        AppSettings::instance()->setString(DUST_PATH, r + "/dust");
        QDir().mkpath(r + "/dust");
        DataBinFile d;
        {
            ThreadBinFile t(&d, {r + "/a", r + "/b", r + "/c"}, false);
            QVERIFY(runThread(t));
        }
        NodeBinFile *a = d.nodeOfPath(r + "/a/1.jpg", Side::Target);
        NodeBinFile *c = d.nodeOfPath(r + "/c/2.jpg", Side::Target);
        QVERIFY(a && c);
        QString dust;
        QVERIFY(d.deleteNode(a, dust));
        delete a;
        writeFile(r + "/c/2.jpg", bytesOf(1));
        {
            ThreadBinFileReNode t(&d, {a, c}, 0, true);
            int del = -1, prog = -1;
            QVERIFY(runThread(t, &del, &prog));
            QCOMPARE(del, 2); // the gone node, and c leaving under its old digest
            QCOMPARE(prog, 2);
        }
        QCOMPARE(edgeSet(d, r), (QSet<QString>{"/b/1.jpg|/c/2.jpg|1:0"}));
        {
            ThreadBinFileReNode t(&d, {c}, 5, true);
            int del = -1, prog = -1;
            QVERIFY(runThread(t, &del, &prog));
            QCOMPARE(del, 0);
            QCOMPARE(prog, 6); // the skip count, then the end marker
        }
    }

    void reEdgeAfterEdgesRemoved() {
        QTemporaryDir tmp;
        const QString r = tmp.path();
        for (int i = 0; i < 4; ++i)
            writeFile(QString("%1/f%2/x.jpg").arg(r).arg(i), bytesOf(i % 2));
        writeFile(r + "/g/y.jpg", bytesOf(7));
        DataBinFile d;
        {
            ThreadBinFile t(&d, {r}, false);
            QVERIFY(runThread(t));
        }
        const QSet<QString> full = edgeSet(d, r);
        QCOMPARE(full.size(), 2);
        // remove every edge, and one file on disk
        for (Edge *e : d.edges(Side::Target)) {
            QList<Node *> ends;
            d.nodesOfEdge(e, ends, Side::Target);
            QVERIFY(d.removeEdgeBetween(ends[0], ends[1]));
        }
        QCOMPARE(d.edgeCount(Side::Target), 0);
        {
            ThreadBinReEdge t(&d, {}, 0);
            int prog = -1;
            QVERIFY(runThread(t, nullptr, &prog));
            QCOMPARE(prog, 3); // one step per digest
        }
        QCOMPARE(edgeSet(d, r), full);
        QVERIFY(QFile::remove(r + "/f0/x.jpg"));
        {
            ThreadBinReEdge t(&d, {}, 0);
            int del = -1;
            QVERIFY(runThread(t, &del));
            QCOMPARE(del, 1);
        }
        QCOMPARE(d.nodeCount(Side::Target), 4);
        QCOMPARE(edgeSet(d, r).size(), 1);
    }

    void reEdgeAndReNodeGroups() {
        QTemporaryDir tmp;
        const QString r = tmp.path();
        writeFile(r + "/a/1.jpg", bytesOf(1));
        writeFile(r + "/b/1.jpg", bytesOf(1));
        writeFile(r + "/c/5.jpg", bytesOf(5));
        DataBinGroup d;
        {
            ThreadBinGroup t(&d, {r}, false);
            QVERIFY(runThread(t));
        }
        QCOMPARE(edgeSet(d, r), (QSet<QString>{"/a|/b|1:1:0"}));
        for (Edge *e : d.edges(Side::Target)) {
            QList<Node *> ends;
            d.nodesOfEdge(e, ends, Side::Target);
            d.removeEdgeBetween(ends[0], ends[1]);
        }
        {
            ThreadBinReEdge t(&d, {}, 0);
            QVERIFY(runThread(t));
        }
        QCOMPARE(edgeSet(d, r), (QSet<QString>{"/a|/b|1:1:0"}));
        // group c gets a's content; group b is emptied on disk
        writeFile(r + "/c/5.jpg", bytesOf(1));
        QVERIFY(QFile::remove(r + "/b/1.jpg"));
        {
            ThreadBinGroupReNode t(&d, {}, 0, true);
            int del = -1;
            QVERIFY(runThread(t, &del));
            QCOMPARE(del, 1);
        }
        QVERIFY(!d.nodeOfPath(r + "/b", Side::Target));
        QCOMPARE(edgeSet(d, r), (QSet<QString>{"/a|/c|1:0..100"}));
    }

    // The stop comes from the consumer's first progress tick (a direct connection runs in the
    // consumer's thread): the run ends there, with nearly every dead node left for later.
    void stopEndsReEdgeEarly() {
        DataBinFile d;
        // many digests that lead nowhere: nodes without files are dropped one by one
        QTemporaryDir tmp;
        constexpr int kNodes = 3000;
        for (int i = 0; i < kNodes; ++i)
            d.addNode(new NodeBinFile(d.newNID(), QString("%1/n%2.jpg").arg(tmp.path()).arg(i),
                                      bytesOf(i).left(16), 1),
                      Side::Target);
        ThreadBinReEdge t(&d, {}, 0);
        connect(
            &t, &ThreadBinReEdge::sig_progVal, &t,
            [&t](int v) {
                if (v >= 1) t.requestStop();
            },
            Qt::DirectConnection);
        t.start();
        QVERIFY(t.wait(30000));
        QVERIFY(t.bOk);
        QVERIFY(t.iprog < t.iprogMax);
        // One digest (one node) per item: the items taken after the stop are at most a few.
        QVERIFY2(d.nodeCount(Side::Target) > kNodes - 10,
                 qPrintable(QString::number(d.nodeCount(Side::Target))));
        for (int i = 0; i < d.nodeCount(Side::Target); ++i)
            QVERIFY(d.holdsNode(d.nodeAt(i, Side::Target)));
    }
};

QTEST_MAIN(TstBinMaint)
#include "tst_bin_maint.moc"
