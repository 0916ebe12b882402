// Hashing throughput of the Bin file pipeline against a plain sequential MD5 loop (and against a
// loop over the side-by-side digests the pipeline's workers use).
// Usage: bench_bin [files=20000] [bytes=20000]
//        bench_bin tree [files=30000] [folder] [workers=1,2,4,8]
// The second form runs the pipeline with 1, 2, 4 and 8 workers on a tree of real files: the
// folder given, or one made of files copied from /usr/share and /usr/lib (a ".jpg" suffix added,
// every twentieth file planted once more elsewhere; made in the folder given when it does not
// exist yet, and kept there), and prints each run's speed-up over one worker and the cores it
// kept busy.
#include "AppSettings.h"
#include "AuxFile.h"
#include "AuxHash.h"
#include "DataBinFile.h"
#include "ThreadBinFile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

namespace {

QStringList makeTree(const QString &root, int nFiles, int bytes) {
    QStringList files;
    QByteArray buf(bytes, '\0');
    for (int i = 0; i < nFiles; ++i) {
        const QString dir = QString("%1/d%2").arg(root).arg(i / 200);
        if (i % 200 == 0) QDir().mkpath(dir);
        // every tenth file repeats the content of an earlier one
        const int seed = (i % 10 == 9) ? i - 9 : i;
        quint32 x = quint32(seed) * 2654435761u + 7;
        for (int k = 0; k < bytes; k += 4) {
            x = x * 1103515245u + 12345u;
            buf[k] = char(x >> 24);
        }
        const QString path = QString("%1/f%2.jpg").arg(dir).arg(i);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write(buf);
        files << path;
    }
    return files;
}

double plainLoop(const QStringList &files) {
    QElapsedTimer t;
    t.start();
    int n = 0;
    for (const QString &f : files)
        n += AuxFile::md5(f, -1).size() > 0;
    if (n != files.size()) std::fprintf(stderr, "plain loop: %d unreadable\n", int(files.size()) - n);
    return t.nsecsElapsed() / 1e9;
}

// Copies real files into root: n in all, every twentieth of them a second copy of an earlier one.
// Returns the bytes copied.
qint64 makeRealTree(const QString &root, int n) {
    QStringList found;
    for (const char *top : {"/usr/share", "/usr/lib"}) {
        QDirIterator it(QString::fromLatin1(top), QDir::Files | QDir::NoSymLinks | QDir::Readable, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo fi(it.nextFileInfo());
            if (fi.isFile() && fi.size() > 0 && fi.size() < (qint64(256) << 20)) found << fi.filePath();
        }
    }
    found.sort();
    const int originals = n - n / 20;
    const double stride = qMax(1.0, double(found.size()) / originals);
    qint64 bytes = 0;
    QStringList made;
    for (int i = 0; i < originals && int(i * stride) < found.size(); ++i) {
        const QString src = found[int(i * stride)];
        const QString dst = root + src + QStringLiteral(".jpg");
        QDir().mkpath(QFileInfo(dst).path());
        if (!QFile::copy(src, dst)) continue;
        made << dst;
        bytes += QFileInfo(dst).size();
    }
    QDir().mkpath(root + QStringLiteral("/planted"));
    for (int i = 0; i + 19 < made.size(); i += 20) {
        const QString dst = QStringLiteral("%1/planted/p%2.jpg").arg(root).arg(i);
        if (QFile::copy(made[i + 19], dst)) bytes += QFileInfo(dst).size();
    }
    return bytes;
}

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct RunResult {
    double seconds = 0;
    double cpu = 0;
    int edges = 0;
    QByteArray pairsDigest; // of the sorted path pairs: equal results have equal digests
};

RunResult pipelineRun(const QString &root, int workers) {
    AppSettings::instance()->setBool(WEK, workers > 1);
    AppSettings::instance()->setInt(N_THREAD, workers);
    DataBinFile d;
    ThreadBinFile t(&d, {root}, false);
    RunResult r;
    const double cpu0 = cpuSeconds();
    QElapsedTimer timer;
    timer.start();
    t.start();
    t.wait();
    r.seconds = timer.nsecsElapsed() / 1e9;
    r.cpu = cpuSeconds() - cpu0;
    r.edges = d.edgeCount(Side::Target);
    QStringList pairs;
    for (Edge *e : d.edges(Side::Target)) {
        QList<Node *> ends;
        d.nodesOfEdge(e, ends, Side::Target);
        if (ends.size() == 2) pairs << qMin(ends[0]->path, ends[1]->path) + '\n' + qMax(ends[0]->path, ends[1]->path);
    }
    pairs.sort();
    r.pairsDigest = QCryptographicHash::hash(pairs.join('\n').toUtf8(), QCryptographicHash::Md5).toHex().left(12);
    d.clear();
    return r;
}

double pipeline(const QString &root, int workers, int *edges) {
    const RunResult r = pipelineRun(root, workers);
    *edges = r.edges;
    return r.seconds;
}

int treeRows(int n, QString folder, const QList<int> &counts) {
    QTemporaryDir tmp;
    qint64 bytes = 0;
    int files = 0;
    if (folder.isEmpty() || !QFileInfo::exists(folder)) {
        if (folder.isEmpty()) folder = tmp.path();
        QElapsedTimer t;
        t.start();
        bytes = makeRealTree(folder, n);
        std::printf("made a tree of real files in %.1f s\n", t.nsecsElapsed() / 1e9);
    }
    QStringList all;
    QElapsedTimer walk;
    walk.start();
    listFiles(folder, all, true, true);
    const double walkSeconds = walk.nsecsElapsed() / 1e9;
    files = int(all.size());
    if (bytes == 0)
        for (const QString &f : all)
            bytes += QFileInfo(f).size();
    // Warm the page cache, as the peers' runs are timed warm.
    (void)AuxFile::md5Files(all);
    std::printf("tree %s: %d files, %.1f MB; listed (sorted, recursive) in %.3f s\n", qPrintable(folder), files,
                bytes / 1e6, walkSeconds);
    double one = 0;
    QByteArray digest;
    bool same = true;
    for (int w : counts) {
        const RunResult r = pipelineRun(folder, w);
        if (one == 0) {
            one = r.seconds;
            digest = r.pairsDigest;
        }
        same = same && r.pairsDigest == digest;
        std::printf("  %d worker%s : %8.3f s  %9.0f files/s  %8.1f MB/s  x%.2f of one worker  %.2f cores busy"
                    "  edges=%d (%s)\n",
                    w, w > 1 ? "s" : " ", r.seconds, files / r.seconds, bytes / 1e6 / r.seconds, one / r.seconds,
                    r.cpu / r.seconds, r.edges, r.pairsDigest.constData());
    }
    std::printf("  8 workers against one: target >= 5x; results %s\n", same ? "identical" : "DIFFER");
    return same ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    AppSettings::instance()->setDefaults();
    AppSettings::instance()->setBool(B_LIMIT_MEM, false);
    if (argc > 1 && QString(argv[1]) == QLatin1String("tree"))
    {
        QList<int> counts;
        for (const QString &c : QString(argc > 4 ? argv[4] : "1,2,4,8").split(','))
            counts << qMax(1, c.toInt());
        return treeRows(argc > 2 ? QString(argv[2]).toInt() : 30000, argc > 3 ? QString(argv[3]) : QString(), counts);
    }
    const int nFiles = argc > 1 ? QString(argv[1]).toInt() : 20000;
    const int bytes = argc > 2 ? QString(argv[2]).toInt() : 20000;
    for (int n : {qMin(5000, nFiles), nFiles}) {
        QTemporaryDir tmp;
        const QStringList files = makeTree(tmp.path(), n, bytes);
        const double mb = double(n) * bytes / 1e6;
        plainLoop(files); // warm the page cache
        const double plain = plainLoop(files);
        std::printf("files=%d size=%d bytes (%.1f MB)\n", n, bytes, mb);
        std::printf("  plain md5 loop      : %8.3f s  %9.0f files/s  %8.1f MB/s\n", plain, n / plain,
                    mb / plain);
        // The same loop with the side-by-side digests the workers use (16 files per call).
        QElapsedTimer tm;
        tm.start();
        for (int i = 0; i < files.size(); i += 16)
            (void)AuxFile::md5Files(files.mid(i, 16));
        const double multi = tm.nsecsElapsed() / 1e9;
        std::printf("  plain md5Files loop : %8.3f s  %9.0f files/s  %8.1f MB/s\n", multi, n / multi,
                    mb / multi);
        for (int w : {1, 4}) {
            int edges = 0;
            const double s = pipeline(tmp.path(), w, &edges);
            std::printf(
                "  pipeline %d worker%s  : %8.3f s  %9.0f files/s  %8.1f MB/s  ratio %.2f  edges=%d\n", w,
                w > 1 ? "s" : " ", s, n / s, mb / s, plain / s, edges);
        }
        // Time outside hashing: the same run with files of 16 bytes each.
        QTemporaryDir tiny;
        makeTree(tiny.path(), n, 16);
        int edges = 0;
        const double s = pipeline(tiny.path(), 1, &edges);
        std::printf("  outside hashing (16-byte files, 1 worker): %.3f s, %.1f us/file\n", s, s * 1e6 / n);
        if (n == nFiles) break;
    }
    return 0;
}
