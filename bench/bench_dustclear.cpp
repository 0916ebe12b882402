// Clearing a large dust folder through the window's clear job, beside "rm -rf" of a copy.
// Usage: bench_dustclear [folders=1000] [filesPerFolder=50]
// Prints both times and the longest gap between GUI timer ticks during the clear
// (targets: at most 1.2 times rm -rf, gap under 100 ms).
#include "AppSettings.h"
#include "AuxDust.h"
#include "BenchHeartbeat.h"
#include "MWTavoBase.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

void makeTree(const QString &root, int folders, int files) {
    for (int d = 0; d < folders; ++d) {
        const QString dir = QStringLiteral("%1/g%2").arg(root).arg(d);
        QDir().mkpath(dir);
        for (int f = 0; f < files; ++f) {
            QFile out(QStringLiteral("%1/f%2.jpg").arg(dir).arg(f));
            if (out.open(QIODevice::WriteOnly)) out.write("0123456789abcdef");
        }
    }
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int folders = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000;
    const int files = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 50;
    QTemporaryDir tmp;
    const QString dust = tmp.filePath(QStringLiteral("dust"));
    const QString copy = tmp.filePath(QStringLiteral("copy"));
    makeDustDir(dust);
    makeTree(dust, folders, files);
    makeTree(copy, folders, files);

    QElapsedTimer t;
    t.start();
    QProcess rm;
    rm.start(QStringLiteral("rm"), {QStringLiteral("-rf"), copy});
    rm.waitForFinished(-1);
    const qint64 rmMs = t.elapsed();

    AppSettings *st = AppSettings::instance();
    st->setBool(B_UNION_DUST, true);
    st->setString(DUST_PATH, dust);
    qint64 clearMs = 0;
    BenchHeartbeat beat(5);
    {
        MWTavoBase w;
        w.show();
        beat.start();
        t.restart();
        w.slotOptClearDust(false);
        clearMs = t.elapsed();
        beat.stop();
    }
    const int left = int(QDir(dust).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size());
    std::printf("entries: %d folders x %d files\n", folders, files);
    std::printf("rm -rf:        %lld ms\n", static_cast<long long>(rmMs));
    std::printf("clear job:     %lld ms (%.2f x rm -rf)\n", static_cast<long long>(clearMs),
                rmMs > 0 ? double(clearMs) / double(rmMs) : 0.0);
    std::printf("longest GUI gap: %lld ms (%lld ticks)\n", static_cast<long long>(beat.longestGapMs()),
                static_cast<long long>(beat.ticks()));
    std::printf("left in dust:  %d (the marker)\n", left);
    return 0;
}
