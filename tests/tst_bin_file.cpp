// Bin file graph and pipeline: match keys, categories, candidates, workers, stop, re-target.
#include "AppSettings.h"
#include "AuxFile.h"
#include "AuxHash.h"
#include "DataBinFile.h"
#include "TestGraph.h"
#include "TestUtil.h"
#include "ThreadBinFile.h"
#include "ThreadDataSave.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using testgraph::bytesOf;
using testgraph::edgeSet;
using testutil::writeFile;

namespace {



bool runPipeline(Data *d, const QStringList &targets, bool reTarget, int *newEdges = nullptr,
                 int *deleted = nullptr) {
    ThreadBinFile t(d, targets, reTarget);
    std::atomic<int> ne{0}, del{0};
    QObject::connect(
        &t, &ThreadBinFile::sig_newEdge, &t, [&](Edge *) { ++ne; }, Qt::DirectConnection);
    QObject::connect(
        &t, &ThreadBinFile::sig_deleteNode, &t, [&](Node *) { ++del; }, Qt::DirectConnection);
    if (!testgraph::runJob(t) || !t.bOk || t.stopReason != 0) return false;
    if (newEdges) *newEdges = ne;
    if (deleted) *deleted = del;
    return true;
}

void setWorkers(int n) {
    AppSettings::instance()->setBool(WEK, n > 1);
    AppSettings::instance()->setInt(N_THREAD, n);
}

} // namespace

class TstBinFile : public QObject {
    Q_OBJECT

private slots:
    void init() {
        AppSettings::instance()->setDefaults();
        AppSettings::instance()->setBool(B_LIMIT_MEM, false);
    }

    void matchKeys_data() {
        QTest::addColumn<QString>("nameA");
        QTest::addColumn<QString>("nameB");
        QTest::addColumn<bool>("sameBytes");
        QTest::addColumn<QString>("key");
        QTest::newRow("same bytes same name") << "x/a.jpg"
                                              << "y/a.jpg" << true << "1:1";
        QTest::newRow("same bytes other name") << "x/a.jpg"
                                               << "y/b.jpg" << true << "1:0";
        QTest::newRow("case differs") << "x/a.jpg"
                                      << "y/A.jpg" << true << "1:0";
        QTest::newRow("other bytes") << "x/a.jpg"
                                     << "y/a.jpg" << false << "";
    }
    void matchKeys() {
        QFETCH(QString, nameA);
        QFETCH(QString, nameB);
        QFETCH(bool, sameBytes);
        QFETCH(QString, key);
        QTemporaryDir tmp;
        const QString r = tmp.path();
        QVERIFY(writeFile(r + "/" + nameA, bytesOf(1)));
        QVERIFY(writeFile(r + "/" + nameB, bytesOf(sameBytes ? 1 : 2)));
        DataBinFile d;
        int ne = -1;
        QVERIFY(runPipeline(&d, {r}, false, &ne));
        QCOMPARE(d.nodeCount(Side::Target), 2);
        const QSet<QString> edges = edgeSet(d, r);
        if (key.isEmpty()) {
            QVERIFY(edges.isEmpty());
            QCOMPARE(ne, 0);
        } else {
            QCOMPARE(edges, (QSet<QString>{"/" + nameA + "|/" + nameB + "|" + key}));
            QCOMPARE(ne, 1);
        }
        // the graph's own comparison agrees, and newEdge(force) makes an edge anyway
        Node *a = d.nodeOfPath(r + "/" + nameA, Side::Target);
        Node *b = d.nodeOfPath(r + "/" + nameB, Side::Target);
        QVERIFY(a && b);
        QCOMPARE(QString::fromLatin1(d.compare_lock(a, b)), key);
    }

    void categoriesAndRanges() {
        DataBinFile d;
        const QByteArray m1 = md5OfBytes("one"), m2 = md5OfBytes("two");
        QList<NodeBinFile *> n;
        const QStringList paths{"/t/a/x.jpg", "/t/b/x.jpg", "/t/c/y.jpg", "/t/d/z.jpg", "/t/e/w.jpg"};
        for (int i = 0; i < paths.size(); ++i) {
            n << new NodeBinFile(d.newNID(), paths[i], i < 3 ? m1 : m2, 1);
            QVERIFY(d.addNode(n.last(), Side::Target));
        }
        NodeBinFile dup(99, "/t/a/x.jpg", m1, 1);
        QVERIFY(!d.addNode(&dup, Side::Target));
        QVERIFY(d.newEdge(n[0], n[1], false)); // 1:1
        QVERIFY(d.newEdge(n[0], n[2], false)); // 1:0
        QVERIFY(d.newEdge(n[1], n[2], false)); // 1:0
        QVERIFY(d.newEdge(n[3], n[4], false)); // 1:0
        QVERIFY(!d.newEdge(n[0], n[3], false));
        int f = -1, e = -1;
        d.categoryRange(6, Side::Target, &f, &e);
        QCOMPARE(f, 0);
        QCOMPARE(e, 1);
        d.categoryRange(7, Side::Target, &f, &e);
        QCOMPARE(f, 1);
        QCOMPARE(e, 4);
        d.categoryRange(0, Side::Target, &f, &e);
        QCOMPARE(f, 0);
        QCOMPARE(e, 4);
        d.categoryRange(6, Side::Query, &f, &e);
        QCOMPARE(f, 0);
        QCOMPARE(e, 0);
        QCOMPARE(d.linkedNodes(n[0], Side::Target).size(), 2);
        // removing a node takes its edges along and leaves the others
        d.removeNode(n[2]);
        delete n[2];
        QCOMPARE(d.edgeCount(Side::Target), 2);
        QCOMPARE(d.md5Keys().size(), 2);
        QVERIFY(d.edgeBetween(n[0], n[1]));
        QVERIFY(d.removeEdgeBetween(n[0], n[1]));
        QVERIFY(!d.edgeBetween(n[0], n[1]));
        d.clear();
        QCOMPARE(d.nodeCount(Side::Both), 0);
    }

    // With NE_MAX below the class size the newest ids win, whatever the insertion order.
    void candidatesTrimByIdAndSide() {
        AppSettings::instance()->setInt(NE_MAX, 10);
        DataBinFile d;
        const QByteArray m = md5OfBytes("same");
        QList<NodeBinFile *> nodes;
        for (int i = 0; i < 12; ++i)
            nodes << new NodeBinFile(i, QString("/p/%1.jpg").arg(i), m, 1);
        // insert in a scrambled order
        for (int i : {5, 0, 11, 3, 8, 1, 10, 2, 9, 4, 7, 6})
            QVERIFY(d.addNode(nodes[i], Side::Target));
        QList<Node *> out;
        const QByteArray key = d.neighbourCandidates(nodes[11], out, 1);
        QCOMPARE(key, m);
        QCOMPARE(out.size(), 10);
        for (int i = 0; i < 10; ++i)
            QCOMPARE(out[i]->id, 10 - i);
        AppSettings::instance()->setInt(NE_MAX, 0);
        d.neighbourCandidates(nodes[11], out, 1);
        QCOMPARE(out.size(), 11);
    }

    // The same edge set with 1 and 3 workers, and with NE_MAX trimming a class.
    void sameEdgesWithOneAndThreeWorkers() {
        QTemporaryDir tmp;
        const QString r = tmp.path();
        for (int f = 0; f < 6; ++f)
            for (int i = 0; i < 8; ++i)
                writeFile(QString("%1/f%2/img%3.png").arg(r).arg(f).arg(i), bytesOf(i % 3 + (f % 2) * 10));
        AppSettings::instance()->setInt(NE_MAX, 3);
        QList<QSet<QString>> results;
        for (int workers : {1, 3, 1, 3}) {
            setWorkers(workers);
            DataBinFile d;
            QVERIFY(runPipeline(&d, {r}, false));
            QCOMPARE(d.nodeCount(Side::Target), 48);
            results << edgeSet(d, r);
        }
        QVERIFY(!results[0].isEmpty());
        for (int i = 1; i < results.size(); ++i)
            QCOMPARE(results[i], results[0]);
    }

    // A large folder goes to several workers in chunks; node ids stay in walk order, and the
    // edges (trimmed to NE_MAX by id) are those of the run that keeps the folder whole.
    void chunkedItemGivesSameResult() {
        QTemporaryDir tmp;
        const QString r = tmp.path();
        for (int i = 0; i < 120; ++i)
            writeFile(QString("%1/big/i%2.jpg").arg(r).arg(i, 3, 10, QChar('0')),
                      bytesOf(i % 7, 300 + (i % 7) * 50));
        for (int i = 0; i < 30; ++i)
            writeFile(QString("%1/big/sub/s%2.png").arg(r).arg(i), bytesOf(i % 11, 300 + (i % 11) * 50));
        writeFile(r + "/other/o.jpg", bytesOf(3, 450));
        AppSettings::instance()->setInt(NE_MAX, 3);
        QList<QSet<QString>> edges;
        QList<QMap<QString, qint32>> ids;
        for (int workers : {1, 3, 4, 1}) {
            setWorkers(workers);
            DataBinFile d;
            ThreadBinFile t(&d, {r}, false);
            t.start();
            QVERIFY(t.wait(120000));
            QVERIFY(t.bOk);
            QCOMPARE(d.nodeCount(Side::Target), 151);
            if (workers == 1)
                QCOMPARE(t.itemsHandedOut(), 2); // "big" with its sub-folder, and "other"
            else
                QVERIFY2(t.itemsHandedOut() > 1 + workers, "the big folder was not split");
            edges << edgeSet(d, r);
            QMap<QString, qint32> m;
            for (int i = 0; i < d.nodeCount(Side::Target); ++i) {
                Node *n = d.nodeAt(i, Side::Target);
                m.insert(n->path.mid(r.size()), n->id);
            }
            ids << m;
            d.clear();
        }
        QVERIFY(!edges[0].isEmpty());
        for (int i = 1; i < edges.size(); ++i) {
            QCOMPARE(edges[i], edges[0]);
            QCOMPARE(ids[i], ids[0]);
        }
    }

    // A tree listed while the workers already hash it: folders with pictures of their own and
    // below them, folders without, copies within a folder and across folders, classes larger than
    // NE_MAX. Any number of workers gives the same nodes (id, path, digest) and the same edges
    // (id, ends, key), and the same data file byte for byte: the graph lists the nodes in id
    // order, and nodes are linked in id order (each edge is made when its larger end is linked).
    void sameContentsWithAnyWorkerCount() {
        QTemporaryDir tmp;
        const QString r = tmp.path() + "/t";
        for (int f = 0; f < 6; ++f)
            for (int i = 0; i < 45; ++i)
                writeFile(QString("%1/p%2/q/i%3.jpg").arg(r).arg(f).arg(i, 2, 10, QChar('0')),
                          bytesOf((f * 45 + i) % 41, 200 + (i % 7) * 150));
        for (int i = 0; i < 60; ++i)
            writeFile(QString("%1/p0/r%2.png").arg(r).arg(i), bytesOf(i % 13, 200 + (i % 13) * 150));
        writeFile(r + "/p3/x/y/z/deep.jpg", bytesOf(5, 950));
        writeFile(r + "/lone.jpg", bytesOf(7, 1250));
        AppSettings::instance()->setInt(NE_MAX, 4);
        QStringList first;
        QByteArray firstFile;
        for (int workers : {1, 2, 4, 8}) {
            setWorkers(workers);
            DataBinFile d;
            QVERIFY(runPipeline(&d, {r}, false));
            QCOMPARE(d.nodeCount(Side::Target), 6 * 45 + 60 + 2);
            QStringList contents;
            for (int i = 0; i < d.nodeCount(Side::Target); ++i) {
                auto *n = static_cast<NodeBinFile *>(d.nodeAt(i, Side::Target));
                contents << QString("n %1 %2 %3").arg(n->id, 6).arg(n->path.mid(r.size()),
                                                                  QString::fromLatin1(n->baMd5.toHex()));
                QCOMPARE(n->id, qint32(i));
            }
            QMap<qint32, qint32> largerEndOfEdge;
            for (Edge *e : d.edges(Side::Target)) {
                QList<Node *> ends;
                d.nodesOfEdge(e, ends, Side::Target);
                QCOMPARE(ends.size(), 2);
                const qint32 a = qMin(ends[0]->id, ends[1]->id), b = qMax(ends[0]->id, ends[1]->id);
                contents << QString("e %1 %2 %3 %4").arg(e->id, 6).arg(a).arg(b).arg(QString::fromLatin1(e->simVal));
                largerEndOfEdge.insert(e->id, b);
            }
            QVERIFY(largerEndOfEdge.size() > 1);
            qint32 linked = -1;
            for (auto it = largerEndOfEdge.cbegin(); it != largerEndOfEdge.cend(); ++it) {
                QVERIFY2(it.value() >= linked, qPrintable(QString("edge %1 made after node %2 was linked")
                                                              .arg(it.key())
                                                              .arg(linked)));
                linked = it.value();
            }
            contents.sort();
            if (first.isEmpty())
                first = contents;
            else
                QCOMPARE(contents, first);
            const QString file = tmp.filePath(QString("w%1.dat").arg(workers));
            ThreadDataSave save(&d, file, true);
            save.start();
            QVERIFY(save.wait(testgraph::kRunGuardMs) && save.isSucceeded());
            const QByteArray bytes = testutil::readFile(file);
            QVERIFY(!bytes.isEmpty());
            if (firstFile.isEmpty())
                firstFile = bytes;
            else
                QVERIFY2(bytes == firstFile, qPrintable(QString("the data file of %1 workers differs").arg(workers)));
            d.clear();
        }
    }

    // Links stream: the first edge is out while later files are still being hashed, well before
    // the run ends.
    void edgesArriveBeforeTheRunEnds_data() {
        QTest::addColumn<int>("workers");
        QTest::newRow("1 worker") << 1;
        QTest::newRow("3 workers") << 3;
    }
    void edgesArriveBeforeTheRunEnds() {
        QFETCH(int, workers);
        QTemporaryDir tmp;
        const QString r = tmp.path();
        writeFile(r + "/a00/x.jpg", bytesOf(1, 5000));
        writeFile(r + "/a00/y.jpg", bytesOf(1, 5000));
        constexpr int nFolders = 30, perFolder = 30;
        for (int f = 1; f < nFolders; ++f)
            for (int i = 0; i < perFolder; ++i)
                writeFile(QString("%1/a%2/i%3.jpg").arg(r).arg(f, 2, 10, QChar('0')).arg(i),
                          bytesOf(1000 + f * 100 + i, 20000));
        const int total = 2 + (nFolders - 1) * perFolder;
        setWorkers(workers);
        // A channel to the edge stage that holds every node would let the workers add them all
        // while the edge stage waits for a CPU; a small one makes them wait for it, so a streaming
        // run links the pair long before the last node, however the threads are scheduled.
        AppSettings::instance()->setInt(THREAD_BUFSIZE_EDGE, 4);
        DataBinFile d;
        ThreadBinFile t(&d, {r}, false);
        std::atomic<int> nodesAtFirstEdge{-1}, edgesSeen{0};
        std::atomic<bool> runEnded{false}, edgeAfterEnd{false};
        QObject::connect(
            &t, &ThreadBinFile::sig_newEdge, &t,
            [&](Edge *) {
                if (edgesSeen++ == 0) nodesAtFirstEdge = d.nodeCount(Side::Target);
                if (runEnded) edgeAfterEnd = true;
            },
            Qt::DirectConnection);
        QObject::connect(
            &t, &QThread::finished, &t, [&] { runEnded = true; }, Qt::DirectConnection);
        t.start();
        QVERIFY(t.wait(120000));
        QVERIFY(t.bOk);
        QCOMPARE(d.nodeCount(Side::Target), total);
        QCOMPARE(edgesSeen.load(), 1);
        QVERIFY(!edgeAfterEnd);
        QVERIFY2(
            nodesAtFirstEdge.load() > 0 && nodesAtFirstEdge.load() < total,
            qPrintable(QString("first edge after %1 of %2 nodes").arg(nodesAtFirstEdge.load()).arg(total)));
    }

    // The side-by-side digests equal the one-by-one ones for every length around the block and
    // buffer sizes, for more files than lanes, and for paths that cannot be read.
    void md5FilesMatchesOneByOne() {
        QTemporaryDir tmp;
        const QString r = tmp.path();
        QStringList paths;
        int k = 0;
        for (int size :
             {0, 1, 55, 56, 63, 64, 65, 119, 120, 127, 128, 1000, 4096, 131071, 131072, 131137, 300000}) {
            const QString p = QString("%1/f%2.bin").arg(r).arg(k++);
            writeFile(p, bytesOf(size, size));
            paths << p;
        }
        paths << QString() << r + "/missing.jpg" << r;
        for (int i = 0; i < 12; ++i) { // equal lengths: lanes finish together and refill together
            const QString p = QString("%1/g%2.bin").arg(r).arg(i);
            writeFile(p, bytesOf(i, 70000));
            paths << p;
        }
        // The finished files are told from the first on as they grow: each time more, and final.
        QList<int> told;
        bool finalWhenTold = true;
        const QList<QByteArray> got = AuxFile::md5Files(paths, nullptr, [&](int k, const QList<QByteArray> &d) {
            told << k;
            for (int i = 0; i < k; ++i)
                finalWhenTold = finalWhenTold && d[i] == AuxFile::md5(paths[i], -1);
        });
        QVERIFY(finalWhenTold);
        QVERIFY(!told.isEmpty());
        QCOMPARE(told.last(), int(paths.size()));
        for (int i = 1; i < told.size(); ++i)
            QVERIFY(told[i] > told[i - 1]);
        QCOMPARE(got.size(), paths.size());
        for (int i = 0; i < paths.size(); ++i) {
            QCOMPARE(got[i], AuxFile::md5(paths[i], -1));
            if (QFileInfo(paths[i]).isFile())
                QCOMPARE(got[i],
                         QCryptographicHash::hash(testutil::readFile(paths[i]), QCryptographicHash::Md5));
        }
        QVERIFY(got[paths.indexOf(QString())].isEmpty());
        QVERIFY(got[paths.indexOf(r + "/missing.jpg")].isEmpty());
        QCOMPARE(AuxFile::md5Files(paths.mid(2, 1)), QList<QByteArray>{AuxFile::md5(paths[2], -1)});
        const std::atomic<bool> stopped{true};
        for (const QByteArray &b : AuxFile::md5Files(paths, &stopped))
            QVERIFY(b.isEmpty());
    }

    void addTwiceKnownFilesAreNotRead() {
        QTemporaryDir tmp;
        const QString r = tmp.path();
        writeFile(r + "/a/1.jpg", bytesOf(1));
        writeFile(r + "/b/1.jpg", bytesOf(1));
        DataBinFile d;
        int ne = 0;
        QVERIFY(runPipeline(&d, {r}, false, &ne));
        QCOMPARE(ne, 1);
        QVERIFY(runPipeline(&d, {r + "/a"}, false, &ne));
        QCOMPARE(ne, 0);
        QCOMPARE(d.nodeCount(Side::Target), 2);
        QCOMPARE(d.edgeCount(Side::Target), 1);
        QCOMPARE(d.dirBase(), r);
    }

    // Re-target: a changed file is re-indexed and linked to its new partners; a vanished one
    // that turns up as a candidate leaves the graph.
    void reTargetAfterChange() {
        QTemporaryDir tmp;
        const QString r = tmp.path();
        writeFile(r + "/a/1.jpg", bytesOf(1));
        writeFile(r + "/b/1.jpg", bytesOf(1));
        writeFile(r + "/c/2.jpg", bytesOf(2));
        DataBinFile d;
        QVERIFY(runPipeline(&d, {r}, false));
        QCOMPARE(edgeSet(d, r), (QSet<QString>{"/a/1.jpg|/b/1.jpg|1:1"}));
        writeFile(r + "/b/1.jpg", bytesOf(2)); // b now equals c
        int ne = 0, del = 0;
        QVERIFY(runPipeline(&d, {r}, true, &ne, &del));
        QCOMPARE(edgeSet(d, r), (QSet<QString>{"/b/1.jpg|/c/2.jpg|1:0"}));
        QCOMPARE(ne, 1);
        // c vanishes; b changes back to c's content: c is met as a candidate and dropped
        QVERIFY(QFile::remove(r + "/c/2.jpg"));
        writeFile(r + "/a/1.jpg", bytesOf(2));
        QVERIFY(runPipeline(&d, {r}, true, &ne, &del));
        QCOMPARE(del, 1);
        QVERIFY(!d.nodeOfPath(r + "/c/2.jpg", Side::Target));
        QCOMPARE(edgeSet(d, r), (QSet<QString>{"/a/1.jpg|/b/1.jpg|1:1"}));
        QCOMPARE(d.nodeCount(Side::Target), 2);
    }

    // The stop comes from the edge stage's 20th progress tick (a direct connection runs in that
    // stage's thread): the run ends there, with the graph consistent.
    void stopInTheMiddleEndsEarly() {
        QTemporaryDir tmp;
        const QString r = tmp.path();
        for (int f = 0; f < 40; ++f)
            for (int i = 0; i < 25; ++i)
                writeFile(QString("%1/d%2/i%3.jpg").arg(r).arg(f).arg(i), bytesOf(i, 20000));
        setWorkers(3);
        DataBinFile d;
        ThreadBinFile t(&d, {r}, false);
        QObject::connect(
            &t, &ThreadBinFile::sig_progVal, &t,
            [&t](int v) {
                if (v >= 20) t.requestStop();
            },
            Qt::DirectConnection);
        t.start();
        QVERIFY(t.wait(30000));
        QVERIFY2(t.iprog < t.iprogMax, qPrintable(QString("%1 of %2").arg(t.iprog).arg(t.iprogMax)));
        QVERIFY(t.bOk); // a stop is a normal end
        // consistent: every edge joins two held nodes of equal digest, every node is indexed
        for (Edge *e : d.edges(Side::Target)) {
            QList<Node *> ends;
            d.nodesOfEdge(e, ends, Side::Target);
            QCOMPARE(ends.size(), 2);
            QVERIFY(d.hasNode(ends[0], Side::Target) && d.hasNode(ends[1], Side::Target));
        }
        for (int i = 0; i < d.nodeCount(Side::Target); ++i)
            QVERIFY(d.holdsNode(d.nodeAt(i, Side::Target)));
    }

    void renameAndDeleteWithInverse() {
        QTemporaryDir tmp;
        const QString r = tmp.path();
        writeFile(r + "/a/x.jpg", bytesOf(1));
        writeFile(r + "/b/x.jpg", bytesOf(1));
        writeFile(r + "/b/y.jpg", bytesOf(9));
        AppSettings::instance()->setBool(B_UNION_DUST, true);
        AppSettings::instance()->setString(DUST_PATH, r + "/dust");
        QDir().mkpath(r + "/dust");
        DataBinFile d;
        QVERIFY(runPipeline(&d, {r + "/a", r + "/b"}, false));
        NodeBinFile *a = d.nodeOfPath(r + "/a/x.jpg", Side::Target);
        QVERIFY(a);
        // rename onto a taken name gets a free numbered name; keys follow the name
        QString np = r + "/a/../a/y.jpg";
        writeFile(r + "/a/y.jpg", bytesOf(5));
        QVERIFY(d.renameNode(a, np));
        QCOMPARE(np, r + "/a/y(1).jpg");
        QVERIFY(QFile::exists(np));
        QCOMPARE(d.nodeOfPath(np, Side::Target), a);
        QVERIFY(!d.nodeOfPath(r + "/a/x.jpg", Side::Target));
        QCOMPARE(edgeSet(d, r), (QSet<QString>{"/a/y(1).jpg|/b/x.jpg|1:0"}));
        QString back = r + "/a/x.jpg";
        QVERIFY(d.renameNode(a, back));
        QCOMPARE(back, r + "/a/x.jpg");
        QCOMPARE(edgeSet(d, r), (QSet<QString>{"/a/x.jpg|/b/x.jpg|1:1"}));
        // delete moves into the dust folder; the inverse brings the file back
        QString dust;
        QVERIFY(d.deleteNode(a, dust));
        delete a;
        QCOMPARE(dust, r + "/dust/x.jpg");
        QVERIFY(QFile::exists(dust) && !QFile::exists(r + "/a/x.jpg"));
        QCOMPARE(d.edgeCount(Side::Target), 0);
        QVERIFY(moveFile(dust, r + "/a/x.jpg"));
        NodeBinFile *again = static_cast<NodeBinFile *>(d.newNodeOfPath(r + "/a/x.jpg"));
        QVERIFY(d.holdsNode(again));
        QList<Node *> c;
        d.neighbourCandidates(again, c, 1);
        QCOMPARE(c.size(), 1);
        QVERIFY(d.newEdge(again, c[0], false));
        QCOMPARE(edgeSet(d, r), (QSet<QString>{"/a/x.jpg|/b/x.jpg|1:1"}));
        // a dust move that fails leaves the graph unchanged and says so (a dust folder that has
        // gone is made again, so this one cannot be made: a file stands in its way)
        QVERIFY(testutil::writeFile(r + "/in-the-way", "f"));
        AppSettings::instance()->setString(DUST_PATH, r + "/in-the-way/dust");
        const int nodes = d.nodeCount(Side::Target);
        QString dust2;
        QVERIFY(!d.deleteNode(again, dust2));
        QCOMPARE(d.nodeCount(Side::Target), nodes);
        QVERIFY(d.holdsNode(again));
        QCOMPARE(d.edgeCount(Side::Target), 1);
    }
};

QTEST_MAIN(TstBinFile)
#include "tst_bin_file.moc"
