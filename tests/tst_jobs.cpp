// What every compute controller shares through its job base: a stop requested right after
// start() is kept, errors inside stages fail the run and name their stage's line, stops in the
// middle of a run cut it short, and queued receivers may read what a run took out of the graph.
#include "AppSettings.h"
#include "DataAvgHashFile.h"
#include "DataAvgHashGroup.h"
#include "DataBinFile.h"
#include "DataBinGroup.h"
#include "TestGraph.h"
#include "TestUtil.h"
#include "ThreadAvgHashFile.h"
#include "ThreadAvgHashFileReNode.h"
#include "ThreadAvgHashGroup.h"
#include "ThreadAvgHashGroupReNode.h"
#include "ThreadAvgHashReEdge.h"
#include "ThreadBinFile.h"
#include "ThreadBinGroup.h"
#include "ThreadBinReEdge.h"
#include "ThreadBinReNode.h"
#include "ThreadDataTr.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>
#include <stdexcept>

using testgraph::cellImage;
using testgraph::kRunGuardMs;
using testgraph::kStopGuardMs;
using testgraph::runJob;

namespace {

using JobMaker = std::function<std::unique_ptr<ComputeJob>()>;

// A graph, the job to run on it, and the graph whose state the job changes.
struct JobCase {
    std::unique_ptr<Data> data;
    std::unique_ptr<Data> target; // conversion only
    JobMaker make;
    Data *watched() const { return target ? target.get() : data.get(); }
};

QString stateOf(Data *d) {
    return QStringLiteral("%1 nodes, %2 edges").arg(d->nodeCount(Side::Both)).arg(d->edgeCount(Side::Both));
}

bool saveImage(const QImage &img, const QString &path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    return img.save(path);
}

// Two copies of one picture and one other picture (file modes), or two folders with the same
// two pictures (group modes).
bool writeFiles(const QString &root) {
    return saveImage(cellImage(1), root + "/a/x.png") && saveImage(cellImage(1), root + "/b/x.png") &&
           saveImage(cellImage(2), root + "/a/y.png");
}
bool writeGroups(const QString &root) {
    for (const char *g : {"/g1", "/g2"})
        if (!saveImage(cellImage(1), root + g + "/1.png") || !saveImage(cellImage(2), root + g + "/2.png"))
            return false;
    return true;
}

std::unique_ptr<Data> newData(const QString &mode) {
    if (mode == "bin file") return std::make_unique<DataBinFile>();
    if (mode == "bin group") return std::make_unique<DataBinGroup>();
    if (mode == "avghash file") {
        auto d = std::make_unique<DataAvgHashFile>();
        d->setImgFeature(new ImgFeatureAvgHash);
        return d;
    }
    auto d = std::make_unique<DataAvgHashGroup>();
    d->setImgFeature(new ImgFeatureAvgHash);
    return d;
}

std::unique_ptr<ComputeJob> newPipeline(const QString &mode, Data *d, const QString &root) {
    if (mode == "bin file") return std::make_unique<ThreadBinFile>(d, QStringList{root}, false);
    if (mode == "bin group") return std::make_unique<ThreadBinGroup>(d, QStringList{root}, false);
    if (mode == "avghash file") return std::make_unique<ThreadAvgHashFile>(d, QStringList{root}, false);
    return std::make_unique<ThreadAvgHashGroup>(d, QStringList{root}, false);
}

// kind: "<mode> pipeline", "<mode> re-node", "<mode> re-edge" or "conversion". Every job of a
// case changes its watched graph when it runs to its end. Maintenance runs find one file or
// group gone.
bool makeCase(const QString &kind, const QString &root, JobCase *c) {
    const bool groups = kind.contains("group");
    if (!(groups ? writeGroups(root) : writeFiles(root))) return false;
    if (kind == "conversion") {
        c->data = newData("bin file");
        c->target = newData("avghash file");
        Data *src = c->data.get(), *dst = c->target.get();
        std::unique_ptr<ComputeJob> fill = newPipeline("bin file", src, root);
        if (!runJob(*fill) || src->nodeCount(Side::Both) != 3) return false;
        c->make = [src, dst] { return std::make_unique<ThreadDataTr>(src, dst); };
        return true;
    }
    const QString mode = kind.section(' ', 0, 1);
    c->data = newData(mode);
    Data *d = c->data.get();
    if (kind.endsWith("pipeline")) {
        c->make = [mode, d, root] { return newPipeline(mode, d, root); };
        return true;
    }
    std::unique_ptr<ComputeJob> fill = newPipeline(mode, d, root);
    if (!runJob(*fill) || d->edgeCount(Side::Both) != 1) return false;
    const bool gone = groups ? QDir(root + "/g2").removeRecursively() : QFile::remove(root + "/b/x.png");
    if (!gone) return false;
    if (kind == "bin file re-edge" || kind == "bin group re-edge")
        c->make = [d] { return std::make_unique<ThreadBinReEdge>(d, QList<QByteArray>(), 0); };
    if (kind == "bin file re-node")
        c->make = [d] { return std::make_unique<ThreadBinFileReNode>(d, QList<Node *>(), 0, false); };
    if (kind == "bin group re-node")
        c->make = [d] { return std::make_unique<ThreadBinGroupReNode>(d, QList<Node *>(), 0, false); };
    if (kind == "avghash file re-edge" || kind == "avghash group re-edge")
        c->make = [d] { return std::make_unique<ThreadAvgHashReEdge>(d, QList<Edge *>(), 0); };
    if (kind == "avghash file re-node")
        c->make = [d] { return std::make_unique<ThreadAvgHashFileReNode>(d, QList<Node *>(), 0, false); };
    if (kind == "avghash group re-node")
        c->make = [d] { return std::make_unique<ThreadAvgHashGroupReNode>(d, QList<Node *>(), 0, false); };
    return bool(c->make);
}

// An AvgHash file graph that throws from one of its operations once armed.
class ThrowingAvgHashFile : public DataAvgHashFile {
public:
    QString throwIn;

    using DataAvgHashFile::edgeBetween;
    using DataAvgHashFile::nodesOfEdge;
    void nodesOfEdge(Edge *edge, QList<Node *> &out, Side side) override {
        hit("nodesOfEdge");
        DataAvgHashFile::nodesOfEdge(edge, out, side);
    }
    Edge *edgeBetween(Node *a, Node *b, Side side) override {
        hit("edgeBetween");
        return DataAvgHashFile::edgeBetween(a, b, side);
    }
    // The re-edge consumer's look-up of a pair's edge.
    Edge *pairEdgeLocked(Node *a, Node *b) override {
        hit("edgeBetween");
        return DataAvgHashFile::pairEdgeLocked(a, b);
    }
    Node *nodeAt(int index, Side side) override {
        hit("nodeAt");
        return DataAvgHashFile::nodeAt(index, side);
    }
    void copyNode(Node *src, Node *dst) override {
        hit("copyNode");
        DataAvgHashFile::copyNode(src, dst);
    }

private:
    void hit(const char *what) {
        if (throwIn == QLatin1String(what)) throw std::runtime_error(std::string("injected in ") + what);
    }
};

// Stands for a result frame: it keeps the rows of the edges it was told about and reads an
// edge or a node each time a queued signal names it, as a table refresh does.
class EdgeReader : public QObject {
public:
    QHash<Edge *, QByteArray> rows;
    int reads = 0;
    bool finished = false;

    void watch(ComputeJob *job) {
        connect(job, &ComputeJob::sig_newEdge, this, &EdgeReader::readEdge, Qt::QueuedConnection);
        connect(job, &ComputeJob::sig_updateEdge, this, &EdgeReader::readEdge, Qt::QueuedConnection);
        connect(job, &ComputeJob::sig_deleteNode, this, &EdgeReader::dropNode, Qt::QueuedConnection);
        connect(job, &QThread::finished, this, [this] { finished = true; }, Qt::QueuedConnection);
    }
    void readEdge(Edge *e) {
        rows[e] = e->simVal;
        reads += int(e->level != 0) + 1;
    }
    // The node serves as a key only; the rows of every known edge are read again.
    void dropNode(Node *) {
        for (auto it = rows.begin(); it != rows.end(); ++it) {
            it.value() = it.key()->simVal;
            ++reads;
        }
    }
};

// A node that counts its destruction.
struct CountedNode : Node {
    explicit CountedNode(int *deaths) : deaths(deaths) {}
    ~CountedNode() override { ++*deaths; }
    int *deaths;
};

// A job that is never started: only its retired objects are looked at.
class IdleJob : public JobClass<IdleJob, ComputeJob> {
public:
    IdleJob() : JobClass("src\\IdleJob") {}
};

} // namespace

class TstJobs : public QObject {
    Q_OBJECT

private slots:
    void init() {
        AppSettings::instance()->setDefaults();
        AppSettings::instance()->setBool(B_LIMIT_MEM, false);
    }

    // What a run retires is freed with its controller, each object once however often (and in
    // whichever form) it was given; a double free shows under ASan.
    void retiredObjectsFreedOnce() {
        int deaths = 0;
        {
            IdleJob job;
            auto *a = new CountedNode(&deaths);
            auto *b = new CountedNode(&deaths);
            job.retire(a);
            job.retire(b);
            job.retire(a);
            job.retire(static_cast<Node *>(nullptr));
            auto *e = new Edge(1, "0.9", 0);
            auto *f = new Edge(2, "0.8", 0);
            job.retire(e);
            job.retire(QList<Edge *>{e, f, nullptr, f});
            job.retire(f);
            QCOMPARE(deaths, 0);
        }
        QCOMPARE(deaths, 2);
    }

    void stopRightAfterStart_data() {
        QTest::addColumn<QString>("kind");
        for (const char *k : {"bin file pipeline", "bin group pipeline", "avghash file pipeline",
                              "avghash group pipeline", "bin file re-edge", "bin group re-edge", "bin file re-node", "bin group re-node",
                              "avghash file re-edge", "avghash group re-edge", "avghash file re-node",
                              "avghash group re-node", "conversion"})
            QTest::newRow(k) << QString::fromLatin1(k);
    }
    // The stop arrives after start() and before the first line of run() (QThread::started is
    // emitted in the new thread just before run()): the run must not undo it.
    void stopRightAfterStart() {
        QFETCH(QString, kind);
        QTemporaryDir tmp;
        JobCase c;
        QVERIFY(makeCase(kind, tmp.path(), &c));
        const QString before = stateOf(c.watched());
        {
            std::unique_ptr<ComputeJob> job = c.make();
            ComputeJob *j = job.get();
            connect(j, &QThread::started, j, [j] { j->requestStop(); }, Qt::DirectConnection);
            QVERIFY(runJob(*j, kStopGuardMs));
            QVERIFY(j->bOk); // a stop is a normal end
        }
        QCOMPARE(stateOf(c.watched()), before);
        // The same job left alone changes the graph, so the comparison above can fail.
        std::unique_ptr<ComputeJob> job = c.make();
        QVERIFY(runJob(*job));
        QVERIFY(job->bOk);
        QVERIFY2(stateOf(c.watched()) != before, qPrintable(before));
    }

    void stageErrorFailsRun_data() {
        QTest::addColumn<QString>("job");
        QTest::addColumn<QString>("throwIn");
        QTest::newRow("re-edge producer") << "re-edge" << "nodesOfEdge";
        QTest::newRow("re-edge consumer") << "re-edge" << "edgeBetween";
        QTest::newRow("re-node producer") << "re-node" << "nodeAt";
        QTest::newRow("re-node consumer") << "re-node" << "copyNode";
    }
    // An exception inside a stage ends the run as an error with its text, reported at the
    // stage's own line (the producer's and the consumer's differ).
    void stageErrorFailsRun() {
        QFETCH(QString, job);
        QFETCH(QString, throwIn);
        static QMap<QString, int> producerLines;
        QTemporaryDir tmp;
        QVERIFY(writeFiles(tmp.path()));
        ThrowingAvgHashFile d;
        d.setImgFeature(new ImgFeatureAvgHash);
        {
            ThreadAvgHashFile fill(&d, {tmp.path()}, false);
            QVERIFY(runJob(fill));
        }
        QCOMPARE(d.edgeCount(Side::Both), 1);
        d.throwIn = throwIn;
        std::unique_ptr<ComputeJob> j;
        if (job == "re-edge")
            j = std::make_unique<ThreadAvgHashReEdge>(&d, d.edges(Side::Both), 0);
        else
            j = std::make_unique<ThreadAvgHashFileReNode>(&d, QList<Node *>(), 0, true);
        QVERIFY(runJob(*j, kStopGuardMs));
        d.throwIn.clear();
        QVERIFY(!j->bOk);
        QCOMPARE(j->stopReason, int(ComputeJob::STOP_ABORT));
        QVERIFY2(j->errorText.contains("injected in " + throwIn), qPrintable(j->errorText));
        QVERIFY(j->errorLine > 0);
        if (QString(QTest::currentDataTag()).endsWith("producer"))
            producerLines[job] = j->errorLine;
        else if (producerLines.contains(job))
            QVERIFY(j->errorLine != producerLines[job]);
    }

    void stopMidRun_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("bin group pipeline") << "bin group pipeline";
        QTest::newRow("avghash file re-node") << "avghash file re-node";
        QTest::newRow("avghash group re-node") << "avghash group re-node";
        QTest::newRow("bin file re-edge") << "bin file re-edge";
    }
    // The stop comes from a direct connection to a progress signal, in the thread that emits
    // it: a pipeline's walker once it has counted five groups, a maintenance run's consumer at
    // its first item. The run ends with work left undone, as a normal end.
    void stopMidRun() {
        QFETCH(QString, kind);
        constexpr int kItems = 40;
        QTemporaryDir tmp;
        const QString root = tmp.path();
        const bool groups = kind.contains("group");
        for (int i = 0; i < kItems; ++i) {
            const QString dir = QStringLiteral("%1/d%2").arg(root).arg(i, 2, 10, QLatin1Char('0'));
            QVERIFY(saveImage(cellImage(quint32(i % 5), 32), dir + "/1.png"));
            if (groups) QVERIFY(saveImage(cellImage(quint32(100 + i), 32), dir + "/2.png"));
        }
        const QString mode = kind.section(' ', 0, 1);
        std::unique_ptr<Data> d = newData(mode);
        std::unique_ptr<ComputeJob> j;
        if (kind.endsWith("pipeline")) {
            j = newPipeline(mode, d.get(), root);
        } else {
            std::unique_ptr<ComputeJob> fill = newPipeline(mode, d.get(), root);
            QVERIFY(runJob(*fill));
            QCOMPARE(d->nodeCount(Side::Both), kItems);
            if (kind == "bin file re-edge")
                j = std::make_unique<ThreadBinReEdge>(d.get(), QList<QByteArray>(), 0);
            else if (kind == "avghash file re-node")
                j = std::make_unique<ThreadAvgHashFileReNode>(d.get(), QList<Node *>(), 0, true);
            else
                j = std::make_unique<ThreadAvgHashGroupReNode>(d.get(), QList<Node *>(), 0, true);
        }
        ComputeJob *job = j.get();
        if (kind.endsWith("pipeline"))
            connect(
                job, &ComputeJob::sig_progRange, job,
                [job](int, int max) {
                    if (max >= 5) job->requestStop();
                },
                Qt::DirectConnection);
        else
            connect(
                job, &ComputeJob::sig_progVal, job,
                [job](int v) {
                    if (v >= 1) job->requestStop();
                },
                Qt::DirectConnection);
        QVERIFY(runJob(*job, kStopGuardMs));
        QVERIFY(job->bOk);
        if (kind.endsWith("pipeline"))
            QVERIFY2(d->nodeCount(Side::Both) <= 5, qPrintable(QString::number(d->nodeCount(Side::Both))));
        else
            QVERIFY2(job->iprog < job->iprogMax,
                     qPrintable(QStringLiteral("%1 of %2").arg(job->iprog).arg(job->iprogMax)));
        // What the run left is whole: every edge has its two ends in the graph.
        for (Edge *e : d->edges(Side::Target)) {
            QList<Node *> ends;
            d->nodesOfEdge(e, ends, Side::Target);
            QCOMPARE(ends.size(), 2);
            for (Node *n : ends)
                QVERIFY(d->hasNode_lock(n, Side::Both));
        }
    }

    void queuedReaderDuringReNode_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("bin file") << "bin file";
        QTest::newRow("avghash file") << "avghash file";
    }
    // A frame in the GUI thread reads the edges it knows each time a queued signal of a
    // re-node arrives, while the re-node takes changed files out of the graph with their edges.
    // What the run frees must stay readable until the controller is deleted (ASan checks).
    void queuedReaderDuringReNode() {
        QFETCH(QString, mode);
        constexpr int kPairs = 30;
        QTemporaryDir tmp;
        const QString root = tmp.path();
        for (int i = 0; i < kPairs; ++i)
            for (const char *side : {"a", "b"})
                QVERIFY(saveImage(cellImage(quint32(i), 32), QStringLiteral("%1/%2/%3.png").arg(root, side).arg(i)));
        std::unique_ptr<Data> d = newData(mode);
        {
            std::unique_ptr<ComputeJob> fill = newPipeline(mode, d.get(), root);
            QVERIFY(runJob(*fill));
        }
        QCOMPARE(d->edgeCount(Side::Both), kPairs);
        // Every copy on side b changes: each pair's edge goes during the re-node.
        for (int i = 0; i < kPairs; ++i)
            QVERIFY(cellImage(quint32(1000 + i), 32).save(QStringLiteral("%1/b/%2.png").arg(root).arg(i)));
        EdgeReader reader;
        const QList<Edge *> before = d->edges(Side::Both);
        for (Edge *e : before)
            reader.rows.insert(e, e->simVal);
        std::unique_ptr<ComputeJob> j;
        if (mode == "bin file")
            j = std::make_unique<ThreadBinFileReNode>(d.get(), QList<Node *>(), 0, true);
        else
            j = std::make_unique<ThreadAvgHashFileReNode>(d.get(), QList<Node *>(), 0, true);
        QSignalSpy deleted(j.get(), &ComputeJob::sig_deleteNode);
        reader.watch(j.get());
        j->start();
        QTRY_VERIFY_WITH_TIMEOUT(reader.finished, kRunGuardMs);
        QVERIFY(j->bOk);
        QVERIFY(deleted.count() >= kPairs);
        QVERIFY(reader.reads > 0);
        // The old pair edges are gone from the graph, but were readable through the run.
        const QList<Edge *> now = d->edges(Side::Both);
        for (Edge *e : before)
            QVERIFY(!now.contains(e));
        j.reset();
    }
};

QTEST_MAIN(TstJobs)
#include "tst_jobs.moc"
