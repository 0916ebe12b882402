#pragma once
// Responsiveness probe shared by the window-side benchmarks: a timer (5 ms unless told) in the GUI event
// loop records the longest gap between its ticks, i.e. the longest time the loop could not serve events.
// Work under test runs inside the loop (waitFor spins it until a condition holds).
#include "AuxSys.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <cstdio>
#include <functional>

class BenchHeartbeat : public QObject {
public:
    static constexpr int TICK_MS = 5;

    explicit BenchHeartbeat(int intervalMs = TICK_MS) {
        timer.setInterval(intervalMs);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, this, [this] { tick(); });
    }
    void start() {
        reset();
        timer.start();
    }
    // Closes the open gap, so a stall at the very end still counts.
    void stop() {
        if (last.isValid()) tick();
        timer.stop();
        last.invalidate();
    }
    // Starts a new measurement: the longest gap so far is forgotten.
    void reset() {
        longestMs = 0;
        nTicks = 0;
        last.start();
    }
    qint64 longestGapMs() const {
        // A gap still open counts too.
        return qMax(longestMs, last.isValid() ? last.elapsed() : 0);
    }

    qint64 ticks() const { return nTicks; }

    // Serves events until done() holds or timeoutMs passes; false on timeout. It sleeps in the event
    // loop between checks (processEvents with a time limit never waits: it would spin a core and slow
    // down the very workers being measured).
    static bool waitFor(const std::function<bool()> &done, int timeoutMs = 600000) {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > timeoutMs) return false;
            QEventLoop loop;
            QTimer::singleShot(2, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return true;
    }

    static double residentMb() { return double(updateProcessMemory()) / (1024.0 * 1024.0); }

private:
    void tick() {
        longestMs = qMax(longestMs, last.restart());
        ++nTicks;
    }

    QTimer timer;
    QElapsedTimer last;
    qint64 longestMs = 0;
    qint64 nTicks = 0;
};

// One result line: step, time, longest stall, memory change, and whether the stall target held.
inline void benchLine(const char *step, double ms, qint64 stallMs, double memDeltaMb, qint64 stallTargetMs) {
    std::printf("%-28s %9.1f ms   stall %5lld ms %s   mem %+8.1f MB\n", step, ms,
                static_cast<long long>(stallMs), stallMs <= stallTargetMs ? "(ok)  " : "(OVER)", memDeltaMb);
    std::fflush(stdout);
}
