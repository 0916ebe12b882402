// Hashing throughput of the Bin file pipeline against a plain sequential MD5 loop (and against a
// loop over the side-by-side digests the pipeline's workers use).
// Usage: bench_bin [files=20000] [bytes=20000]
//        bench_bin tree [files=30000] [folder] [workers=1,2,4,8] [runs=2]
// The second form runs the pipeline with 1, 2, 4 and 8 workers on a tree of real files: the
// folder given, or one made of files copied from /usr/share and /usr/lib (a ".jpg" suffix added,
// every twentieth file planted once more elsewhere; made in the folder given when it does not
// exist yet, and kept there), and prints each run's speed-up over one worker, the cores it kept
// busy and its CPU time, beside the targets: the most workers at least 5 times as fast as one,
// and no slower than jdupes -r on the same tree (timed here when installed). Each worker count
// is run `runs` times; every run's data file must be the same.
#include "AppSettings.h"
#include "AuxFile.h"
#include "AuxHash.h"
#include "DataBinFile.h"
#include "ThreadBinFile.h"
#include "ThreadDataSave.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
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
    QByteArray fileDigest; // of the run's data file: equal results have equal digests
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
    // The whole result as a data file holds it (nodes, edges, links), byte for byte.
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("run.dat"));
    ThreadDataSave save(&d, file, true);
    save.start();
    save.wait();
    QFile f(file);
    if (save.isSucceeded() && f.open(QIODevice::ReadOnly))
        r.fileDigest = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5).toHex().left(12);
    else
        r.fileDigest = "unsaved";
    d.clear();
    return r;
}

double pipeline(const QString &root, int workers, int *edges) {
    const RunResult r = pipelineRun(root, workers);
    *edges = r.edges;
    return r.seconds;
}

QString loadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

// Best wall time of a few warm runs of a peer tool on the folder; 0 when it is not installed.
double peerSeconds(const QString &program, const QStringList &args, int runs) {
    if (QStandardPaths::findExecutable(program).isEmpty()) return 0;
    double best = 0;
    for (int i = 0; i <= runs; ++i) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        QElapsedTimer t;
        t.start();
        p.start(program, args);
        if (!p.waitForFinished(600000)) return 0;
        const double s = t.nsecsElapsed() / 1e9;
        // The first run only warms the caches.
        if (i > 0 && (best == 0 || s < best)) best = s;
    }
    return best;
}

const char *verdict(bool met, const char *otherwise) {
    return met ? "(ok)" : otherwise;
}

int treeRows(int n, QString folder, const QList<int> &counts, int runs) {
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
    const int most = *std::max_element(counts.begin(), counts.end());
    QByteArray digest;
    bool same = true;
    int met = 0;
    for (int run = 1; run <= runs; ++run) {
        std::printf(" run %d of %d (load average %s)\n", run, runs, qPrintable(loadAverage()));
        double one = 0, atMost = 0;
        for (int w : counts) {
            const RunResult r = pipelineRun(folder, w);
            if (w == 1) one = r.seconds;
            if (w == most) atMost = r.seconds;
            if (digest.isEmpty()) digest = r.fileDigest;
            same = same && r.fileDigest == digest;
            std::printf("  %d worker%s : %8.3f s  %9.0f files/s  %8.1f MB/s  x%.2f of one worker  %.2f cores busy"
                        "  %.2f CPU s  edges=%d  data file %s\n",
                        w, w > 1 ? "s" : " ", r.seconds, files / r.seconds, bytes / 1e6 / r.seconds,
                        one > 0 ? one / r.seconds : 0.0, r.cpu / r.seconds, r.cpu, r.edges, r.fileDigest.constData());
        }
        const double jd = peerSeconds(QStringLiteral("jdupes"), {QStringLiteral("-r"), QStringLiteral("-q"), folder}, 3);
        bool runMet = true;
        if (one > 0 && most > 1) {
            const double speedUp = one / atMost;
            runMet = runMet && speedUp >= 5.0;
            std::printf("  %d workers against one: x%.2f, target >= 5 %s\n", most, speedUp,
                        verdict(speedUp >= 5.0, "(UNDER)"));
        }
        if (jd > 0) {
            runMet = runMet && atMost <= jd;
            std::printf("  jdupes -r -q (best of 3, warm): %.3f s; %d workers %.3f s = %.2f of jdupes, target <= 1 %s\n",
                        jd, most, atMost, atMost / jd, verdict(atMost <= jd, "(OVER)"));
        } else {
            std::printf("  jdupes not installed: no comparison\n");
        }
        if (runMet) ++met;
    }
    std::printf("  targets met in %d of %d runs; data files of every run and worker count %s\n", met, runs,
                same ? "identical (ok)" : "DIFFER");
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
        const int runs = argc > 5 ? qMax(1, QString(argv[5]).toInt()) : 2;
        return treeRows(argc > 2 ? QString(argv[2]).toInt() : 30000, argc > 3 ? QString(argv[3]) : QString(), counts,
                        runs);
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
