// Hostile folders: every headless mode finishes on links to endless devices, fifos, link loops, empty
// and truncated images, names with line breaks, links to folders outside the target (the root folder
// among them) and paths longer than the system takes; each says what it skipped, quotes odd names in
// its reports, keeps files outside the target out of its result and leaves the folder as it was.
#include "AuxFile.h"
#include "AuxText.h"
#include "DataAvgHashGroup.h"
#include "DataBinGroup.h"
#include "DataOpenCVGroup.h"
#include "ImgFeatureOpenCV.h"
#include "DataAvgHashFile.h"
#include "DataBinFile.h"
#include "DeferredEdgeFree.h"
#include "ImgFeatureAvgHash.h"
#include "NodeAvgHashFile.h"
#include "NodeBinFile.h"
#include "TestUtil.h"
#include "ThreadDataLoad.h"
#include "ThreadAvgHashGroup.h"
#include "ThreadBinGroup.h"
#include "ThreadDataSave.h"
#include "ThreadOpenCVGroup.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <limits>
#include <memory>

namespace {

// Every entry below a folder (links not followed) with its type, mode, size, time and, for regular
// files, a digest of its bytes: equal snapshots mean the folder was left alone.
QStringList snapshot(const QString &root) {
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        struct stat st;
        if (::lstat(QFile::encodeName(p).constData(), &st) != 0) {
            out << p + QStringLiteral(" gone");
            continue;
        }
        QString line = QStringLiteral("%1 %2 %3 %4.%5")
                           .arg(p)
                           .arg(st.st_mode, 0, 8)
                           .arg(qint64(st.st_size))
                           .arg(qint64(st.st_mtim.tv_sec))
                           .arg(qint64(st.st_mtim.tv_nsec));
        if (S_ISREG(st.st_mode))
            line += QLatin1Char(' ') +
                    QString::fromLatin1(
                        QCryptographicHash::hash(testutil::readFile(p), QCryptographicHash::Md5).toHex());
        out << line;
    }
    out.sort();
    return out;
}

template <class T> bool runThread(T &t) {
    t.start();
    // A hang guard only.
    return t.wait(QDeadlineTimer(120000)) && t.isSucceeded();
}

// A graph of the engine with nodes a, b, c, an edge a-b and a self-link on a (filed twice under a),
// as a damaged data file gives it.
std::unique_ptr<Data> graphWithSelfLink(const QString &engine, const QString &dir) {
    std::unique_ptr<Data> d;
    QList<Node *> ns;
    if (engine == "bin") {
        auto *bin = new DataBinFile;
        d.reset(bin);
        for (const char *n : {"a", "b", "c"})
            ns << new NodeBinFile(d->newNID(), dir + "/" + n + ".jpg", QByteArray(n), 1);
        for (Node *n : ns)
            bin->addNode(static_cast<NodeBinFile *>(n), Side::Target);
    } else {
        auto *ah = new DataAvgHashFile;
        d.reset(ah);
        ah->setImgFeature(new ImgFeatureAvgHash);
        quint64 v = 1;
        for (const char *n : {"a", "b", "c"}) {
            QByteArray h(8, char(v++));
            ns << new NodeAvgHashFile(d->newNID(), dir + "/" + n + ".jpg", FeatureAvgHash(h), 1);
        }
        for (Node *n : ns)
            ah->addNode(static_cast<NodeAvgHashFile *>(n), Side::Target);
    }
    QMutexLocker lock(&d->mutex);
    d->addEdge(ns[0], ns[1], new Edge(d->newEID(), "1", 1), Side::Target);
    d->addEdge(ns[0], ns[0], new Edge(d->newEID(), "1", 1), Side::Target);
    return d;
}

template <class D> QList<Edge *> removeDeferred(D *d, Node *node) {
    d->deferFrees();
    d->removeNode(node);
    return d->endDeferFrees();
}

// Every edge of the graph joins two different nodes and is filed once under each.
bool edgesSound(Data &d) {
    QMutexLocker lock(&d.mutex);
    for (Edge *e : std::as_const(d.sEs)) {
        const QList<Node *> ends = d.mNEs.keys(e);
        if (ends.size() != 2 || ends.at(0) == ends.at(1)) return false;
    }
    return d.mNEs.size() == 2 * d.sEs.size();
}

// A chain of folders below parent, each name 200 characters long, whose last folder lies beyond the
// longest path the system takes, with the file bytes at the bottom. Made relative to open folders:
// the path as a whole cannot be handed to the system.
bool makeDeepChain(const QString &parent, const QByteArray &fileBytes) {
    int fd = ::open(QFile::encodeName(parent).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    const QByteArray name(200, 'd');
    for (int depth = 0; depth * (name.size() + 1) < PATH_MAX + 400; ++depth) {
        if (::mkdirat(fd, name.constData(), 0700) != 0) break;
        const int next = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = next;
        if (fd < 0) return false;
    }
    const int f = ::openat(fd, "x.jpg", O_WRONLY | O_CREAT | O_EXCL, 0600);
    const bool ok = f >= 0 && ::write(f, fileBytes.constData(), size_t(fileBytes.size())) == fileBytes.size();
    if (f >= 0) ::close(f);
    ::close(fd);
    return ok;
}

// Removes a tree below an open folder without handing long paths to the system (QDir cannot remove
// what lies beyond the path limit, and the temporary folder would stay behind).
void removeTreeAt(int dirFd) {
    DIR *d = ::fdopendir(dirFd);
    if (!d) return;
    QList<QByteArray> names;
    while (const struct dirent *e = ::readdir(d)) {
        const QByteArray n(e->d_name);
        if (n != "." && n != "..") names << n;
    }
    for (const QByteArray &n : std::as_const(names)) {
        struct stat st;
        if (::fstatat(::dirfd(d), n.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            const int sub = ::openat(::dirfd(d), n.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
            if (sub >= 0) removeTreeAt(sub);
            ::unlinkat(::dirfd(d), n.constData(), AT_REMOVEDIR);
        } else {
            ::unlinkat(::dirfd(d), n.constData(), 0);
        }
    }
    ::closedir(d);
}

void removeDeepTree(const QString &path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (fd < 0) return;
    removeTreeAt(fd);
    ::rmdir(QFile::encodeName(path).constData());
}

// The node paths of a "-bootforce" report: the first two fields of each pair line.
QSet<QString> nodePathsOfReport(const QString &report, const QString &root) {
    QSet<QString> out;
    for (const QString &line : report.split(QLatin1Char('\n'))) {
        if (!line.startsWith(root)) continue;
        const QStringList f = splitCsvLine(line, QLatin1Char(','), true);
        if (f.size() >= 2) out << f.at(0) << f.at(1);
    }
    return out;
}

} // namespace

class TstHostile : public QObject {
    Q_OBJECT

private:
    QString bin;
    QTemporaryDir tmp;
    QString dir;
    // A target without images of its own, holding links to folders inside and outside it and a
    // path longer than the system takes; "outside" is a sibling of it.
    QString contained;
    QString outside;

    // Runs "-prof" with the arguments ($DIR stands for folder); the standard error, or empty with a
    // failure recorded.
    bool runProf(QStringList args, const QString &folder, const QString &report, QString *err);

private slots:
    void selfLinks_data();
    void selfLinks();
    void deferredFreeHoldsEachEdgeOnce();
    void progressTotalCannotOverflow();
    void candidateSortWhilePartnersChange();
    void linksStayInsideTarget_data();
    void linksStayInsideTarget();
    void groupWalksStayInsideTarget_data();
    void groupWalksStayInsideTarget();
    void cleanupTestCase() { removeDeepTree(contained); }

    void initTestCase() {
        bin = qEnvironmentVariable("TAVO_BIN");
        QVERIFY(tmp.isValid());
        dir = tmp.filePath(QStringLiteral("hostile"));
        const QImage img = testutil::makeImage(64, 64, Qt::white, Qt::darkBlue, 3);
        QVERIFY(QDir().mkpath(dir + "/sub"));
        QVERIFY(img.save(dir + "/a.jpg", "JPG", 90));
        QVERIFY(QFile::copy(dir + "/a.jpg", dir + "/sub/b.jpg"));
        QVERIFY(QFile::copy(dir + "/a.jpg", dir + "/new\nline.jpg"));
        const QByteArray jpg = testutil::readFile(dir + "/a.jpg");
        QVERIFY(testutil::writeFile(dir + "/truncated.jpg", jpg.left(jpg.size() / 3)));
        QVERIFY(testutil::writeFile(dir + "/empty.jpg", QByteArray()));
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), dir + "/zero.jpg"));
        QVERIFY(QFile::link(QStringLiteral("/dev/urandom"), dir + "/sub/random.png"));
        QCOMPARE(::mkfifo(QFile::encodeName(dir + "/fifo.jpg").constData(), 0600), 0);
        QVERIFY(QFile::link(dir, dir + "/sub/loop"));
        QVERIFY(QFile::link(dir + "/self.jpg", dir + "/self.jpg"));

        contained = tmp.filePath(QStringLiteral("contained"));
        outside = tmp.filePath(QStringLiteral("outside"));
        QVERIFY(QDir().mkpath(contained + "/sub"));
        QVERIFY(QDir().mkpath(contained + "/.hidden"));
        QVERIFY(QDir().mkpath(outside));
        for (const QString &copy : {contained + "/sub/a1.jpg", contained + "/sub/a2.jpg",
                                    contained + "/.hidden/h.jpg", outside + "/o.jpg"})
            QVERIFY(QFile::copy(dir + "/a.jpg", copy));
        // Followed: it leads into the target (to a folder a listing never shows on its own).
        QVERIFY(QFile::link(contained + "/.hidden", contained + "/sub/inner_link"));
        // Skipped: they lead out of it, one of them to the whole file system.
        QVERIFY(QFile::link(QStringLiteral("/"), contained + "/root_link"));
        QVERIFY(QFile::link(outside, contained + "/out_link"));
        QVERIFY(QFile::link(outside, contained + "/sub/out_link2"));
        QVERIFY(makeDeepChain(contained, jpg));
    }

    void headlessRunsFinish_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("bin") << QStringList{"bf", "$DIR", "-bootforce"};
        QTest::newRow("avghash") << QStringList{"avghash", "9", "$DIR", "-bootforce"};
        QTest::newRow("opencv") << QStringList{"opencv", "0", "$DIR", "-bootforce"};
    }

    void headlessRunsFinish() {
        QFETCH(QStringList, args);
        const QString rep = tmp.filePath(QStringLiteral("rep-%1.txt").arg(QTest::currentDataTag()));
        const QStringList before = snapshot(dir);
        QString err;
        QVERIFY(runProf(args, dir, rep, &err));

        // One line on standard error for each entry passed over.
        for (const QString &name : {QStringLiteral("/zero.jpg"), QStringLiteral("/sub/random.png"),
                                    QStringLiteral("/fifo.jpg"), QStringLiteral("/self.jpg")}) {
            const QStringList lines = err.split(QLatin1Char('\n')).filter(QStringLiteral("skipped ") + dir + name);
            QVERIFY2(lines.size() == 1, qPrintable(name + QStringLiteral(" in:\n") + err));
        }

        // The copies of a.jpg pair up; the name with a line break stays one quoted field.
        const QString report = QString::fromUtf8(testutil::readFile(rep));
        QVERIFY2(report.contains(csvField(dir + "/new\nline.jpg")), qPrintable(report));
        QVERIFY(report.contains(dir + "/a.jpg"));
        // The folder is byte for byte what it was.
        QCOMPARE(snapshot(dir), before);
    }
};

bool TstHostile::runProf(QStringList args, const QString &folder, const QString &report, QString *err) {
    if (bin.isEmpty()) {
        QTest::qFail("TAVO_BIN is not set", __FILE__, __LINE__);
        return false;
    }
    args.replaceInStrings(QStringLiteral("$DIR"), folder);
    args << QStringLiteral("-o") << report;
    QProcess p;
    p.setProgram(bin);
    p.setArguments(QStringList{QStringLiteral("-ini"), tmp.filePath(QStringLiteral("none.ini")),
                               QStringLiteral("-prof")} +
                   args);
    p.setWorkingDirectory(tmp.path());
    p.start();
    // Hang guards only: a run that reads a device to its end, or walks the whole file system, never
    // finishes.
    if (!p.waitForStarted(120000)) {
        QTest::qFail("the run did not start", __FILE__, __LINE__);
        return false;
    }
    if (!p.waitForFinished(180000)) {
        p.kill();
        p.waitForFinished(30000);
        QTest::qFail("the run did not finish", __FILE__, __LINE__);
        return false;
    }
    *err = QString::fromLocal8Bit(p.readAllStandardError());
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        QTest::qFail(qPrintable(QStringLiteral("exit %1:\n").arg(p.exitCode()) + *err), __FILE__, __LINE__);
        return false;
    }
    return true;
}

void TstHostile::linksStayInsideTarget_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("bin") << QStringList{"bf", "$DIR", "-bootforce"};
    QTest::newRow("avghash") << QStringList{"avghash", "9", "$DIR", "-bootforce"};
    QTest::newRow("opencv") << QStringList{"opencv", "0", "$DIR", "-bootforce"};
}

// A link to a folder is followed only into the target; links out of it (to "/" as well) and a path
// too long for the system are each reported once, and nothing outside becomes a node.
void TstHostile::linksStayInsideTarget() {
    QFETCH(QStringList, args);
    const QString rep = tmp.filePath(QStringLiteral("contained-%1.txt").arg(QTest::currentDataTag()));
    const QStringList before = snapshot(contained);
    QString err;
    QVERIFY(runProf(args, contained, rep, &err));

    const QStringList lines = err.split(QLatin1Char('\n'));
    for (const QString &link : {QStringLiteral("/root_link"), QStringLiteral("/out_link"),
                                QStringLiteral("/sub/out_link2")}) {
        const QStringList hits = lines.filter(QStringLiteral("skipped ") + contained + link + QLatin1Char(':'));
        QVERIFY2(hits.size() == 1, qPrintable(link + QStringLiteral(" in:\n") + err));
        QVERIFY2(hits.first().contains(QStringLiteral("outside")), qPrintable(hits.first()));
    }
    const QStringList deep = lines.filter(QStringLiteral("skipped ") + contained + QStringLiteral("/ddd"));
    QVERIFY2(deep.size() == 1 && deep.first().contains(QStringLiteral("path too long")), qPrintable(err));

    const QSet<QString> nodes = nodePathsOfReport(QString::fromUtf8(testutil::readFile(rep)), contained);
    const QSet<QString> expected{contained + "/sub/a1.jpg", contained + "/sub/a2.jpg",
                                 contained + "/sub/inner_link/h.jpg"};
    QCOMPARE(nodes, expected);
    QCOMPARE(snapshot(contained), before);
}

void TstHostile::groupWalksStayInsideTarget_data() {
    QTest::addColumn<QString>("engine");
    QTest::newRow("bin") << "bin";
    QTest::newRow("avghash") << "avghash";
    QTest::newRow("opencv") << "opencv";
}

// The group modes walk the same way: the group's files come through the inner link only.
void TstHostile::groupWalksStayInsideTarget() {
    QFETCH(QString, engine);
    QStringList reports;
    setSkipReportSink(&reports);
    struct Unset {
        ~Unset() { setSkipReportSink(nullptr); }
    } unset;
    std::unique_ptr<Data> d;
    std::unique_ptr<ComputeJob> job;
    if (engine == "bin") {
        auto *g = new DataBinGroup;
        d.reset(g);
        job.reset(new ThreadBinGroup(g, {contained}, false));
    } else if (engine == "avghash") {
        auto *g = new DataAvgHashGroup;
        d.reset(g);
        g->setImgFeature(new ImgFeatureAvgHash);
        job.reset(new ThreadAvgHashGroup(g, {contained}, false));
    } else {
        auto *g = new DataOpenCVGroup;
        d.reset(g);
        auto *ex = new ImgFeatureOpenCV;
        QVERIFY(ex->setModel(0));
        g->setImgFeature(ex);
        job.reset(new ThreadOpenCVGroup(g, {contained}, false));
    }
    job->start();
    QVERIFY2(job->wait(QDeadlineTimer(180000)), "the walk did not finish");

    QStringList paths;
    for (Node *n : std::as_const(d->sNs))
        paths << n->path;
    QCOMPARE(paths, QStringList{contained + "/sub"});
    QStringList files = d->sNs.first()->fileList();
    files.sort();
    QCOMPARE(files, QStringList({"a1.jpg", "a2.jpg", "inner_link/h.jpg"}));
    for (const QString &link : {QStringLiteral("/root_link:"), QStringLiteral("/out_link:"),
                                QStringLiteral("/sub/out_link2:")})
        QVERIFY2(reports.filter(contained + link).size() == 1, qPrintable(reports.join(QLatin1Char('\n'))));
    QVERIFY2(reports.filter(QStringLiteral("path too long")).size() == 1, qPrintable(reports.join(QLatin1Char('\n'))));
}

void TstHostile::selfLinks_data() {
    QTest::addColumn<QString>("engine");
    QTest::newRow("bin") << "bin";
    QTest::newRow("avghash") << "avghash";
}

// A self-link read from a data file is dropped; a node that still has one (filed twice) is removed
// without freeing its edge twice (ASan reports a double free otherwise).
void TstHostile::selfLinks() {
    QFETCH(QString, engine);
    QTemporaryDir t;
    const QString file = t.filePath("self.dat");
    {
        std::unique_ptr<Data> d = graphWithSelfLink(engine, t.path());
        ThreadDataSave save(d.get(), file, true);
        QVERIFY(runThread(save));
        // Removing the node while a pipeline defers frees, and then for good.
        Node *a = d->nodeOfPath(t.path() + "/a.jpg", Side::Target);
        QVERIFY(a);
        const QList<Edge *> retired = engine == "bin" ? removeDeferred(static_cast<DataBinFile *>(d.get()), a)
                                                      : removeDeferred(static_cast<DataAvgHashFile *>(d.get()), a);
        QCOMPARE(retired.size(), 2);
        qDeleteAll(retired);
        delete a; // a removed node is the caller's
        QVERIFY(edgesSound(*d));
    }
    std::unique_ptr<Data> loaded(engine == "bin" ? static_cast<Data *>(new DataBinFile)
                                                 : static_cast<Data *>(new DataAvgHashFile));
    ThreadDataLoad load(loaded.get(), file);
    QVERIFY(runThread(load));
    QCOMPARE(loaded->sNs.size(), 3);
    QCOMPARE(loaded->sEs.size(), 1);
    QVERIFY(edgesSound(*loaded));
    Node *a = loaded->nodeOfPath(t.path() + "/a.jpg", Side::Target);
    QVERIFY(a);
    loaded->removeNode(a);
    delete a;
    QVERIFY(loaded->sEs.isEmpty());
    QVERIFY(edgesSound(*loaded));
}

// A data file whose progress total is near the largest int loads; the progress range stays sound.
void TstHostile::progressTotalCannotOverflow() {
    QTemporaryDir t;
    const QString file = t.filePath("big.dat");
    {
        std::unique_ptr<Data> d = graphWithSelfLink("bin", t.path());
        Node *a = d->nodeOfPath(t.path() + "/a.jpg", Side::Target);
        qDeleteAll(removeDeferred(static_cast<DataBinFile *>(d.get()), a));
        delete a;
        ThreadDataSave save(d.get(), file, true);
        QVERIFY(runThread(save));
    }
    // Two nodes, no edge: total 2, then the (null) base folder, then the node count 2.
    QByteArray bytes = testutil::readFile(file);
    const QByteArray pattern = QByteArray::fromHex("00000002ffffffff00000002");
    const qsizetype at = bytes.indexOf(pattern);
    QVERIFY(at > 0);
    bytes.replace(at, 4, QByteArray::fromHex("7ffffffe"));
    QVERIFY(testutil::writeFile(file, bytes));

    DataBinFile loaded;
    ThreadDataLoad load(&loaded, file);
    QSignalSpy ranges(&load, &ThreadDataLoad::sig_progRange);
    QVERIFY(runThread(load));
    QCOMPARE(loaded.sNs.size(), 2);
    QVERIFY(!ranges.isEmpty());
    for (const QList<QVariant> &r : std::as_const(ranges))
        QVERIFY2(r.at(0).toInt() <= r.at(1).toInt() || r.at(1).toInt() == 0,
                 qPrintable(QString("%1..%2").arg(r.at(0).toInt()).arg(r.at(1).toInt())));
}

// Candidate lookups sort partners by id and path while workers rewrite partner nodes: both sides
// hold the graph mutex (a ThreadSanitizer build reports a race otherwise).
void TstHostile::candidateSortWhilePartnersChange() {
    DataBinFile d;
    QList<NodeBinFile *> ns;
    for (int i = 0; i < 8; ++i) {
        ns << new NodeBinFile(d.newNID(), QStringLiteral("/p/f%1.jpg").arg(i), "same", 1);
        QVERIFY(d.addNode(ns.last(), Side::Target));
        d.indexNode(ns.last());
    }
    std::atomic<bool> done{false};
    // Ends the writer on every exit path, a failed check included.
    struct Stopper {
        std::atomic<bool> &flag;
        std::unique_ptr<QThread> &thread;
        ~Stopper() {
            flag.store(true);
            if (thread) thread->wait(QDeadlineTimer(30000));
        }
    };
    std::unique_ptr<QThread> writer;
    Stopper stopper{done, writer};
    writer.reset(QThread::create([&] {
        for (int k = 0; !done.load(); ++k) {
            NodeBinFile copy;
            d.copyNode(ns[1 + k % 7], &copy);
            copy.path = QStringLiteral("/p/r%1.jpg").arg(k % 64);
            d.updateNode(ns[1 + k % 7], &copy);
        }
    }));
    writer->start();
    for (int k = 0; k < 300; ++k) {
        QList<Node *> out;
        d.neighbourCandidates(ns[0], out, 1, std::numeric_limits<qint32>::max() - 1);
        QCOMPARE(out.size(), 7);
        QVERIFY(!out.contains(ns[0]));
    }
}

// The deferred-free list keeps an edge handed in twice once.
void TstHostile::deferredFreeHoldsEachEdgeOnce() {
    DeferredEdgeFree f;
    Edge *e = new Edge(1, "1", 1);
    Edge *g = new Edge(2, "1", 1);
    f.begin();
    f.free(e);
    f.free(g);
    f.free(e);
    QList<Edge *> out = f.end();
    QCOMPARE(out.size(), 2);
    QVERIFY(out.contains(e) && out.contains(g));
    qDeleteAll(out);
    f.begin();
    Edge *h = new Edge(3, "1", 1);
    f.free(h);
    // Held again after a fresh start: the list was emptied, not remembered.
    out = f.end();
    QCOMPARE(out, QList<Edge *>{h});
    qDeleteAll(out);
}

QTEST_GUILESS_MAIN(TstHostile)
#include "tst_hostile.moc"
