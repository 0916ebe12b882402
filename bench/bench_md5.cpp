// MD5 of a large file: our helper against md5sum on the same, page-cached file.
// Usage: bench_md5 [size in MiB, default 1024] [folder for the temporary file]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "AuxHash.h"

#include <cstdio>

namespace {

// Fills the file with pseudo-random bytes from a fixed start value, so a given size yields the
// same content, and thus the same digest, on every run. Returns false on a failed open or a short
// write.
bool writeTestFile(const QString &path, qint64 size) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    QByteArray chunk(8 * 1024 * 1024, Qt::Uninitialized);
    quint32 x = 0x9e3779b9u;
    for (qint64 written = 0; written < size;) {
        for (qsizetype i = 0; i < chunk.size(); ++i) {
            // Unsigned overflow wraps modulo 2^32, and the top byte is taken because the low bits
            // of such a generator repeat after short periods.
            x = x * 1664525u + 1013904223u;
            chunk[i] = char(x >> 24);
        }
        // The last chunk is cut to what remains: 10 MiB is written as 8 and then 2.
        const qint64 n = qMin<qint64>(chunk.size(), size - written);
        if (f.write(chunk.constData(), n) != n) return false;
        written += n;
    }
    return true;
}

// Reads the file once so both hashers find it in the page cache.
void warmUp(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return;
    QByteArray buf(4 * 1024 * 1024, Qt::Uninitialized);
    // The bytes are dropped; the loop ends on 0 at the end of the file or on -1 after a read
    // error.
    while (f.read(buf.data(), buf.size()) > 0) {
    }
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool ok = true;
    const qint64 mib = args.size() > 1 ? args.at(1).toLongLong(&ok) : 1024;
    if (!ok || mib <= 0) {
        std::fprintf(stderr, "usage: bench_md5 [size in MiB] [folder]\n");
        return 2;
    }
    QTemporaryDir dir(args.size() > 2 ? args.at(2) + QStringLiteral("/bench_md5-XXXXXX") : QString());
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot create a temporary folder\n");
        return 1;
    }
    const QString path = dir.filePath(QStringLiteral("big.bin"));
    const qint64 size = mib * 1024 * 1024;
    if (!writeTestFile(path, size)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    warmUp(path);

    const int rounds = 3;
    double bestOurs = 1e30, bestTool = 1e30;
    QByteArray ours, tool;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        ours = hexOf(AuxFile::md5(path, -1));
        bestOurs = qMin(bestOurs, t.nsecsElapsed() / 1e9);

        QProcess p;
        // Restarted before the launch, so the tool's time includes starting the process and
        // waiting for its exit.
        t.start();
        p.start(QStringLiteral("md5sum"), {path});
        if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            std::fprintf(stderr, "md5sum failed: %s\n", qPrintable(p.errorString()));
            return 1;
        }
        bestTool = qMin(bestTool, t.nsecsElapsed() / 1e9);
        // md5sum prints 32 hex digits before the file name, so the cut leaves just the digest for
        // the comparison below.
        tool = p.readAllStandardOutput().left(32);
    }

    const double mb = size / 1e6;
    std::printf("file      : %lld MiB\n", static_cast<long long>(mib));
    std::printf("ours      : %s  %.1f MB/s (best of %d, %.3f s)\n", ours.constData(), mb / bestOurs, rounds,
                bestOurs);
    std::printf("md5sum    : %s  %.1f MB/s (best of %d, %.3f s)\n", tool.constData(), mb / bestTool, rounds,
                bestTool);
    // Throughput is the inverse of time, so the quotient is turned round: 1 s for ours against 2 s
    // for md5sum gives 2.000.
    std::printf("ratio     : %.3f (ours / md5sum)\n", bestTool / bestOurs);
    if (ours != tool) {
        std::printf("DIGESTS DIFFER\n");
        return 1;
    }
    return 0;
}
