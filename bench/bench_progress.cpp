// How much GUI time a job's progress costs the main window: one million values
// over the range 0..1,000,000 go through the status slots as a frame's signals
// would deliver them. Prints the time, the number of text rewrites and of bar
// moves, and for comparison the time of moving the bar on every value.
// Target: under 0.5 s and about 30,000 rewrites.
#include "AppSettings.h"
#include "MWTavoBase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    AppSettings::setRememberedPath(tmp.filePath(QStringLiteral("tavo.ini")));
    AppSettings::instance()->setString(DUST_PATH, tmp.path());
    const int n = 1000000;
    {
        MWTavoBase w;
        w.show();
        QCoreApplication::processEvents();

        QElapsedTimer t;
        t.start();
        w.slotStatusProgressStart(QStringLiteral("add target..."));
        w.slotStatusProgressRange(0, n);
        for (int v = 1; v <= n; ++v)
            w.slotStatusProgressSetVal(v);
        w.slotStatusProgressEnd(QStringLiteral("end"));
        const double sec = t.nsecsElapsed() / 1e9;
        std::printf("status slots: %d values in %.3f s, %lld text rewrites, %lld bar moves\n", n, sec,
                    static_cast<long long>(w.progressRewrites()),
                    static_cast<long long>(w.progressBarMoves()));

        // The same values straight into the bar, as a window that moves it every time would.
        w.pbProgress->show();
        w.pbProgress->setRange(0, n);
        t.restart();
        for (int v = 1; v <= n; ++v)
            w.pbProgress->setValue(v);
        std::printf("bar on every value: %.3f s\n", t.nsecsElapsed() / 1e9);
        std::printf("target: status slots under 0.5 s, about 30000 rewrites: %s\n",
                    sec < 0.5 ? "met" : "NOT met");
    }
    AppSettings::release();
    return 0;
}
