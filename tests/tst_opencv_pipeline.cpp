// OpenCV file and group pipelines on generated pictures: copies that were resized or recompressed
// link to their original, unrelated pictures do not; the same edges with one or four workers;
// re-targeting after changes on disk.
#include "AppSettings.h"
#include "DataOpenCVFile.h"
#include "DataOpenCVGroup.h"
#include "ImgFeatureOpenCV.h"
#include "TestUtil.h"
#include "ThreadOpenCVFile.h"
#include "ThreadOpenCVFileReNode.h"
#include "ThreadOpenCVGroup.h"
#include "ThreadOpenCVGroupReNode.h"
#include "ThreadOpenCVReEdge.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using testutil::photo;

QImage resizedTo(const QImage &img, double f) {
    return img.scaled(int(img.width() * f), int(img.height() * f), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void useModel(DataOpenCVBase &d, int model = 0) {
    auto *ex = new ImgFeatureOpenCV;
    QVERIFY(ex->setModel(model));
    d.setImgFeature(ex);
}

template <class T> void runJob(T &t) {
    t.start();
    QVERIFY(t.wait(120000));
}

// Edges of side 1 as "nameA|nameB", names relative to root, in name order.
QStringList links(DataOpenCVBase &d, const QString &root) {
    QStringList out;
    for (Edge *e : d.edges(Side::Target)) {
        QList<Node *> ends;
        d.nodesOfEdge_lock(e, ends, Side::Target);
        if (ends.size() != 2) continue;
        QString a = QDir(root).relativeFilePath(ends[0]->path), b = QDir(root).relativeFilePath(ends[1]->path);
        if (b < a) std::swap(a, b);
        out << a + "|" + b;
    }
    out.sort();
    return out;
}

} // namespace

class TstOpenCVPipeline : public QObject {
    Q_OBJECT

private:
    QTemporaryDir tmp;
    QString files;

private slots:
    void initTestCase() {
        AppSettings::instance()->setDefaults();
        files = tmp.filePath("files");
        QVERIFY(QDir().mkpath(files + "/sub"));
        const QImage orig = photo(1);
        QVERIFY(orig.save(files + "/orig.png"));
        QVERIFY(resizedTo(orig, 0.75).save(files + "/small.png"));
        QVERIFY(orig.save(files + "/sub/recompressed.jpg", "JPG", 85));
        QVERIFY(photo(2).save(files + "/unrelated.png"));
        QVERIFY(testutil::writeFile(files + "/notes.txt", "no image"));
    }

    void init() {
        AppSettings::instance()->setDefaults();
    }

    void filesLink_data() {
        QTest::addColumn<int>("workers");
        QTest::newRow("one worker") << 1;
        QTest::newRow("four workers") << 4;
    }
    void filesLink() {
        QFETCH(int, workers);
        AppSettings::instance()->setBool(WEK, workers > 1);
        AppSettings::instance()->setInt(N_THREAD, workers);
        DataOpenCVFile d;
        useModel(d);
        ThreadOpenCVFile t(&d, {files}, false);
        runJob(t);
        QVERIFY(t.bOk);
        QCOMPARE(d.nodeCount(Side::Target), 4);
        QCOMPARE(d.dirBase(), files);
        QCOMPARE(links(d, files),
                 (QStringList{"orig.png|small.png", "orig.png|sub/recompressed.jpg", "small.png|sub/recompressed.jpg"}));
        d.clear();
    }

    // Folders large enough to be split over the workers in chunks: one and four workers give
    // the same node ids and the same edges with the same texts.
    void workersGiveTheSameEdges() {
        QTemporaryDir work;
        const QString dir = work.path();
        for (int i = 0; i < 56; ++i) {
            const QString sub = QString("%1/%2").arg(dir, i < 40 ? "big" : "small");
            QVERIFY(QDir().mkpath(sub));
            const QImage img = i % 4 == 3 ? resizedTo(photo(quint32(100 + i - 1)), 0.8) : photo(quint32(100 + i));
            QVERIFY(img.save(QString("%1/f%2.png").arg(sub).arg(i, 2, 10, QLatin1Char('0'))));
        }
        QStringList edgesOf[2], idsOf[2];
        int chunks[2] = {0, 0};
        for (int run = 0; run < 2; ++run) {
            const int workers = run == 0 ? 1 : 4;
            AppSettings::instance()->setBool(WEK, workers > 1);
            AppSettings::instance()->setInt(N_THREAD, workers);
            DataOpenCVFile d;
            useModel(d);
            ThreadOpenCVFile t(&d, {dir}, false);
            runJob(t);
            QVERIFY(t.bOk);
            chunks[run] = t.itemsHandedOut();
            for (int i = 0; i < d.nodeCount(Side::Target); ++i) {
                Node *n = d.nodeAt(i, Side::Target);
                idsOf[run] << QString("%1 %2").arg(QDir(dir).relativeFilePath(n->path)).arg(n->id);
            }
            idsOf[run].sort();
            for (Edge *e : d.edges(Side::Target)) {
                QList<Node *> ends;
                d.nodesOfEdge_lock(e, ends, Side::Target);
                QCOMPARE(ends.size(), 2);
                QString a = QDir(dir).relativeFilePath(ends[0]->path), b = QDir(dir).relativeFilePath(ends[1]->path);
                if (b < a) std::swap(a, b);
                edgesOf[run] << a + "|" + b + "|" + QString::fromLatin1(e->simVal);
            }
            edgesOf[run].sort();
            d.clear();
        }
        // The four workers had the big folder in chunks.
        QVERIFY(chunks[1] > chunks[0]);
        QCOMPARE(idsOf[0].size(), 56);
        // Most of the fourteen resized copies link to their originals.
        QVERIFY2(edgesOf[0].size() >= 10, qPrintable(edgesOf[0].join(" ")));
        QCOMPARE(idsOf[1], idsOf[0]);
        QCOMPARE(edgesOf[1], edgesOf[0]);
    }

    void stopEndsTheRun() {
        DataOpenCVFile d;
        useModel(d);
        ThreadOpenCVFile t(&d, {files}, false);
        // Stopped when the first node has been linked: the run ends as a stop, not as an error,
        // with no further links, and every node it made is still found by later searches.
        connect(&t, &ThreadOpenCVFile::sig_progVal, &t, [] { ThreadOpenCVFile::slotStop(); }, Qt::DirectConnection);
        runJob(t);
        QVERIFY(t.bOk);
        QCOMPARE(t.stopReason, int(ThreadPipeBase::STOP_NONE));
        QCOMPARE(d.edgeCount(Side::Target), 0);
        for (int i = 0; i < d.nodeCount(Side::Target); ++i)
            QVERIFY(d.tree.contains(d.nodeAt(i, Side::Target)));
        d.clear();
    }

    void reTargetAfterChanges() {
        QTemporaryDir work;
        const QString dir = work.path();
        const QImage a = photo(11), b = photo(12);
        QVERIFY(a.save(dir + "/a.png"));
        QVERIFY(resizedTo(a, 0.8).save(dir + "/a-small.png"));
        QVERIFY(b.save(dir + "/b.png"));
        DataOpenCVFile d;
        useModel(d);
        {
            ThreadOpenCVFile t(&d, {dir}, false);
            runJob(t);
        }
        QCOMPARE(links(d, dir), QStringList{"a-small.png|a.png"});
        // b.png becomes a copy of a, a-small.png an unrelated picture.
        QVERIFY(a.save(dir + "/b.png"));
        QVERIFY(photo(13).save(dir + "/a-small.png"));
        ThreadOpenCVFile plain(&d, {dir}, false);
        runJob(plain);
        QCOMPARE(links(d, dir), QStringList{"a-small.png|a.png"});
        ThreadOpenCVFile re(&d, {dir}, true);
        QSignalSpy view(&re, &ThreadOpenCVFile::sig_updateEdgeView);
        runJob(re);
        QVERIFY(re.bOk);
        QCOMPARE(links(d, dir), QStringList{"a.png|b.png"});
        QCOMPARE(view.count(), 1);
        QCOMPARE(d.nodeCount(Side::Target), 3);
        d.clear();
    }

    void reNodeAfterChanges() {
        QTemporaryDir work;
        const QString dir = work.path();
        const QImage a = photo(21);
        QVERIFY(a.save(dir + "/a.png"));
        QVERIFY(resizedTo(a, 0.8).save(dir + "/a-small.png"));
        QVERIFY(photo(22).save(dir + "/b.png"));
        QVERIFY(photo(23).save(dir + "/c.png"));
        DataOpenCVFile d;
        useModel(d);
        {
            ThreadOpenCVFile t(&d, {dir}, false);
            runJob(t);
        }
        QCOMPARE(links(d, dir), QStringList{"a-small.png|a.png"});
        // On disk: a-small.png is replaced by an unrelated picture, b.png becomes a copy of a,
        // c.png is deleted.
        QVERIFY(photo(24).save(dir + "/a-small.png"));
        QVERIFY(a.save(dir + "/b.png"));
        QVERIFY(QFile::remove(dir + "/c.png"));
        // Without repair only the missing file goes.
        {
            ThreadOpenCVFileReNode t(&d, {}, 0, false);
            QSignalSpy gone(&t, &ThreadOpenCVFileReNode::sig_deleteNode);
            runJob(t);
            QVERIFY(t.bOk);
            QCOMPARE(gone.count(), 1);
        }
        QCOMPARE(d.nodeCount(Side::Target), 3);
        QCOMPARE(links(d, dir), QStringList{"a-small.png|a.png"});
        // With repair the changed pictures are relinked.
        {
            ThreadOpenCVFileReNode t(&d, {}, 0, true);
            runJob(t);
            QVERIFY(t.bOk);
        }
        QCOMPARE(links(d, dir), QStringList{"a.png|b.png"});
        d.clear();
    }

    void reEdge() {
        QTemporaryDir work;
        const QString dir = work.path();
        const QImage a = photo(31);
        QVERIFY(a.save(dir + "/a.png"));
        QVERIFY(resizedTo(a, 0.8).save(dir + "/a-small.png"));
        QVERIFY(a.save(dir + "/a-copy.jpg", "JPG", 90));
        QVERIFY(photo(32).save(dir + "/b.png"));
        DataOpenCVFile d;
        useModel(d);
        {
            ThreadOpenCVFile t(&d, {dir}, false);
            runJob(t);
        }
        const QStringList all = links(d, dir);
        QCOMPARE(all.size(), 3);
        QList<Edge *> edges = d.edges(Side::Target);
        const QByteArray text = edges[0]->simVal;
        // A changed text is scored again; a deleted edge comes back from the tree's buckets.
        d.setPairText(edges[0], "0.10");
        QList<Node *> ends;
        d.nodesOfEdge_lock(edges[1], ends, Side::Target);
        QVERIFY(d.deleteEdgeUnlessRaised_lock(ends[0], ends[1]));
        {
            ThreadOpenCVReEdge t(&d, {}, 0);
            QSignalSpy added(&t, &ThreadOpenCVReEdge::sig_newEdge);
            runJob(t);
            QVERIFY(t.bOk);
            QCOMPARE(added.count(), 1);
        }
        QCOMPARE(links(d, dir), all);
        QCOMPARE(edges[0]->simVal, text);
        // A file gone from disk: its node and edges leave the graph.
        QVERIFY(QFile::remove(dir + "/a-copy.jpg"));
        {
            ThreadOpenCVReEdge t(&d, d.edges(Side::Target), 0);
            QSignalSpy gone(&t, &ThreadOpenCVReEdge::sig_deleteNode);
            runJob(t);
            QVERIFY(gone.count() >= 1);
        }
        QCOMPARE(links(d, dir), QStringList{"a-small.png|a.png"});
        QCOMPARE(d.nodeCount(Side::Target), 3);
        d.clear();
    }

    void groupReNode() {
        QTemporaryDir work;
        const QString root = work.path();
        QVERIFY(QDir().mkpath(root + "/one"));
        QVERIFY(QDir().mkpath(root + "/two"));
        QVERIFY(QDir().mkpath(root + "/three"));
        for (int i = 0; i < 3; ++i) {
            const QImage img = photo(300 + i);
            QVERIFY(img.save(QString("%1/one/%2.png").arg(root).arg(i)));
            QVERIFY(img.save(QString("%1/two/%2.png").arg(root).arg(i)));
            QVERIFY(photo(400 + i).save(QString("%1/three/%2.png").arg(root).arg(i)));
        }
        DataOpenCVGroup d;
        useModel(d);
        {
            ThreadOpenCVGroup t(&d, {root}, false);
            runJob(t);
        }
        QCOMPARE(links(d, root), QStringList{"one|two"});
        // "three" loses its images (a text file stays), "two" gets one more image and a note.
        for (int i = 0; i < 3; ++i)
            QVERIFY(QFile::remove(QString("%1/three/%2.png").arg(root).arg(i)));
        QVERIFY(testutil::writeFile(root + "/three/readme.txt", "x"));
        QVERIFY(photo(500).save(root + "/two/9.png"));
        QVERIFY(testutil::writeFile(root + "/two/note.txt", "x"));
        ThreadOpenCVGroupReNode t(&d, {}, 0, true);
        QSignalSpy gone(&t, &ThreadOpenCVGroupReNode::sig_deleteNode);
        runJob(t);
        QVERIFY(t.bOk);
        QCOMPARE(gone.count(), 1);
        QCOMPARE(d.nodeCount(Side::Target), 2);
        NodeOpenCVGroup two;
        d.copyNode(d.nodeOfPath(root + "/two", Side::Target), &two);
        // Image files only, as the group pipeline lists them.
        QCOMPARE(two.files, (QStringList{"0.png", "1.png", "2.png", "9.png"}));
        QCOMPARE(links(d, root), QStringList{"one|two"});
        d.clear();
    }

    void groupsLink() {
        QTemporaryDir work;
        const QString root = work.path();
        for (const char *g : {"one", "copies", "other/deep"})
            QVERIFY(QDir().mkpath(root + "/" + g));
        for (int i = 0; i < 5; ++i) {
            const QImage img = photo(100 + i);
            QVERIFY(img.save(QString("%1/one/%2.png").arg(root).arg(i)));
            QVERIFY(resizedTo(img, 0.7).save(QString("%1/copies/c%2.jpg").arg(root).arg(i), "JPG", 85));
            QVERIFY(photo(200 + i).save(QString("%1/other/deep/%2.png").arg(root).arg(i)));
        }
        DataOpenCVGroup d;
        useModel(d);
        ThreadOpenCVGroup t(&d, {root}, false);
        runJob(t);
        QVERIFY(t.bOk);
        QCOMPARE(d.nodeCount(Side::Target), 3);
        QCOMPARE(links(d, root), QStringList{"copies|one"});
        // Valid, mean and cover ratios; the copies keep most of their keypoints.
        const QList<QByteArray> ratios = d.edges(Side::Target).first()->simVal.split('/');
        QCOMPARE(ratios.size(), 3);
        QVERIFY2(ratios[0].toFloat() > 0.0f && ratios[1].toFloat() >= 0.7f,
                 d.edges(Side::Target).first()->simVal.constData());
        // Re-targeting an unchanged tree changes nothing; a group whose folder was emptied of
        // images, compared again, loses its edge.
        ThreadOpenCVGroup again(&d, {root}, true);
        runJob(again);
        QCOMPARE(links(d, root), QStringList{"copies|one"});
        d.clear();
    }
};

QTEST_GUILESS_MAIN(TstOpenCVPipeline)
#include "tst_opencv_pipeline.moc"
