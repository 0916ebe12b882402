#pragma once
// Responsiveness probe shared by the window-side benchmarks: a timer (5 ms unless told) in the GUI event
// loop records the longest gap between its ticks, i.e. the longest time the loop could not serve events.
// Work under test runs inside the loop (waitFor spins it until a condition holds). On Linux it also
// tells how much of the longest gap the GUI thread spent waiting for a CPU (other processes' load),
// as against running its own work.
#include "AuxSys.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>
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
    // Closes the open gap now without stopping, so that the figures of the longest gap (its CPU
    // time and wait too) include a stall that has just ended.
    void closeGap() {
        if (last.isValid()) tick();
    }
    // Starts a new measurement: the longest gap so far is forgotten.
    void reset() {
        longestMs = 0;
        longestWaitMs = -1;
        longestCpuMs = 0;
        nTicks = 0;
        lastWaitNs = cpuWaitNs();
        last.start();
        lastCpuNs = threadCpuNs();
    }
    qint64 longestGapMs() const {
        // A gap still open counts too.
        return qMax(longestMs, last.isValid() ? last.elapsed() : 0);
    }

    qint64 ticks() const { return nTicks; }
    // CPU time the GUI thread spent during the longest closed gap: near the gap itself when the
    // thread was working, far below it when the thread only waited (for a lock, the disk, or a
    // core on a loaded machine).
    qint64 longestGapCpuMs() const { return longestCpuMs; }

    // Of the longest gap closed so far, the time the GUI thread was ready but waited for a CPU
    // (-1 where the system does not say).
    qint64 longestGapCpuWaitMs() const { return longestWaitMs; }

    // Serves events until done() holds or timeoutMs passes; false on timeout. done() is asked each
    // time the loop runs out of work, just before it sleeps, so a step is timed to its end and not to
    // the next poll (a poll every 2 ms added a millisecond on average to every step). The loop
    // sleeps between events (processEvents with a time limit never waits: it would spin a core and
    // slow down the very workers being measured); a slow poll still asks when the loop never runs out.
    static bool waitFor(const std::function<bool()> &done, int timeoutMs = 600000) {
        if (done()) return true;
        QEventLoop loop;
        bool met = false;
        const auto check = [&] {
            if (met || !done()) return;
            met = true;
            loop.quit();
        };
        const QMetaObject::Connection idle =
            QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, check);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, check);
        poll.start(2);
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
        QObject::disconnect(idle);
        return met || done();
    }

    static double residentMb() { return double(updateProcessMemory()) / (1024.0 * 1024.0); }

private:
    static qint64 threadCpuNs() {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    }
    void tick() {
        const qint64 gap = last.restart();
        const qint64 wait = cpuWaitNs();
        const qint64 cpu = threadCpuNs();
        if (gap > longestMs) {
            longestMs = gap;
            longestWaitMs = wait >= 0 && lastWaitNs >= 0 ? (wait - lastWaitNs) / 1000000 : -1;
            longestCpuMs = (cpu - lastCpuNs) / 1000000;
        }
        lastWaitNs = wait;
        lastCpuNs = cpu;
        ++nTicks;
    }

    // Time this thread has spent ready to run but waiting for a CPU (-1: unknown).
    static qint64 cpuWaitNs() {
#ifdef Q_OS_LINUX
        unsigned long long run = 0, wait = 0;
        FILE *f = std::fopen("/proc/thread-self/schedstat", "r");
        if (!f) return -1;
        const int n = std::fscanf(f, "%llu %llu", &run, &wait);
        std::fclose(f);
        return n == 2 ? qint64(wait) : -1;
#else
        return -1;
#endif
    }

    QTimer timer;
    QElapsedTimer last;
    qint64 longestMs = 0;
    qint64 longestWaitMs = -1;
    qint64 lastWaitNs = -1;
    qint64 longestCpuMs = 0;
    qint64 lastCpuNs = 0;
    qint64 nTicks = 0;
};

// With TAVO_BENCH_MARKS set, a timed step prints its start and end on the monotonic clock, the
// clock `perf record -k CLOCK_MONOTONIC` stamps its samples with: a profile can then be cut to one
// step (`perf report --time start,end`).
inline void benchMark(const char *step, const char *at) {
    static const bool on = std::getenv("TAVO_BENCH_MARKS") != nullptr;
    if (!on) return;
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    std::printf("mark %s %s %ld.%06ld\n", step, at, long(ts.tv_sec), long(ts.tv_nsec / 1000));
}

// A time beside its target and the longest stall beside its own.
inline void benchTimeLine(const char *step, double ms, double targetMs, qint64 stallMs, qint64 stallTargetMs) {
    std::printf("%-28s %9.1f ms %s   stall %5lld ms %s\n", step, ms, ms <= targetMs ? "(ok)  " : "(OVER)",
                static_cast<long long>(stallMs), stallMs <= stallTargetMs ? "(ok)" : "(OVER)");
    std::fflush(stdout);
}

// One result line: step, time, longest stall, memory change, and whether the stall target held.
inline void benchLine(const char *step, double ms, qint64 stallMs, double memDeltaMb, qint64 stallTargetMs) {
    std::printf("%-28s %9.1f ms   stall %5lld ms %s   mem %+8.1f MB\n", step, ms,
                static_cast<long long>(stallMs), stallMs <= stallTargetMs ? "(ok)  " : "(OVER)", memDeltaMb);
    std::fflush(stdout);
}
