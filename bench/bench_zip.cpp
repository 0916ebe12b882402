// Reading every member of a large archive into memory (readZipEntries) beside `unzip -p` of the
// same archive to /dev/null.
// Usage: bench_zip [members=20000] [average member bytes=8000]
// Each figure is the best of three runs.
#include "AuxZip.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <cstdio>

namespace {

// Reading into memory at most as long as unzip takes to write the same bytes nowhere.
constexpr double RATIO_TARGET = 1.0;

// Members of varied sizes around the average, half random (as compressed image data is) and half
// repeated, so that deflate has some work on both sides.
bool makeArchive(const QString &path, int members, int average) {
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate)) return false;
    quint32 x = 12345;
    for (int i = 0; i < members; ++i) {
        const int size = average / 4 + int((quint64(i) * 2654435761u) % quint64(average * 3 / 2));
        QByteArray data(size, Qt::Uninitialized);
        for (int k = 0; k < size; ++k) {
            x = x * 1103515245u + 12345u;
            data[k] = k % 64 < 32 ? char(x >> 24) : char(k & 7);
        }
        QuaZipFile f(&zip);
        if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(QString("d%1/img%2.jpg").arg(i / 500).arg(i))))
            return false;
        f.write(data);
        f.close();
        if (f.getZipError() != UNZ_OK) return false;
    }
    zip.close();
    return zip.getZipError() == UNZ_OK;
}

double readAll(const QString &path, qint64 *bytes, int *count) {
    QElapsedTimer t;
    t.start();
    QList<FileData> out;
    readZipEntries(path, out, true, false);
    const double s = t.nsecsElapsed() / 1e9;
    *bytes = 0;
    for (const FileData &fd : out)
        *bytes += fd.data.size();
    *count = int(out.size());
    return s;
}

double unzipToNull(const QString &unzip, const QString &path) {
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(unzip, {"-p", path});
    if (!p.waitForFinished(600000) || p.exitCode() != 0) return -1;
    return t.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int members = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20000;
    const int average = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 8000;
    const QString unzip = QStandardPaths::findExecutable("unzip");
    if (unzip.isEmpty()) {
        std::fprintf(stderr, "unzip not found (scripts/install-deps.sh installs it)\n");
        return 2;
    }
    QTemporaryDir tmp;
    const QString path = tmp.filePath("many.zip");
    QElapsedTimer g;
    g.start();
    if (!makeArchive(path, members, average)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return 1;
    }
    std::printf("%d members, %.1f MB archive, written in %.1f s\n", members, QFileInfo(path).size() / 1e6,
                g.nsecsElapsed() / 1e9);
    qint64 bytes = 0;
    int count = 0;
    readAll(path, &bytes, &count); // warms the file cache
    double ours = 1e30, theirs = 1e30;
    for (int r = 0; r < 3; ++r) {
        ours = qMin(ours, readAll(path, &bytes, &count));
        const double u = unzipToNull(unzip, path);
        if (u < 0) {
            std::fprintf(stderr, "unzip -p failed\n");
            return 1;
        }
        theirs = qMin(theirs, u);
    }
    std::printf("  readZipEntries : %.3f s (%d members, %.1f MB)\n", ours, count, bytes / 1e6);
    std::printf("  unzip -p       : %.3f s\n", theirs);
    const double ratio = ours / theirs;
    std::printf("  ratio          : %.2f (target <= %.1f) %s\n", ratio, RATIO_TARGET,
                ratio <= RATIO_TARGET ? "(ok)" : "(OVER)");
    return count == members ? 0 : 1;
}
