// Hashing throughput of the Bin file pipeline against a plain sequential MD5 loop (and against a
// loop over the side-by-side digests the pipeline's workers use).
// Usage: bench_bin [files=20000] [bytes=20000]
#include "AppSettings.h"
#include "AuxFile.h"
#include "AuxHash.h"
#include "DataBinFile.h"
#include "ThreadBinFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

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

double pipeline(const QString &root, int workers, int *edges) {
    AppSettings::instance()->setBool(WEK, workers > 1);
    AppSettings::instance()->setInt(N_THREAD, workers);
    DataBinFile d;
    ThreadBinFile t(&d, {root}, false);
    QElapsedTimer timer;
    timer.start();
    t.start();
    t.wait();
    const double s = timer.nsecsElapsed() / 1e9;
    *edges = d.edgeCount(Side::Target);
    d.clear();
    return s;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    AppSettings::instance()->setDefaults();
    AppSettings::instance()->setBool(B_LIMIT_MEM, false);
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
