#pragma once
// Responsiveness of the GUI thread during a piece of work: a timer ticks every few milliseconds in
// the event loop, and the longest gap between two ticks is the longest time the loop was blocked.
// Start it, run the work inside the event loop, read longestGapMs().
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class Heartbeat : public QObject {
public:
    explicit Heartbeat(int intervalMs = 5, QObject *parent = nullptr) : QObject(parent) {
        timer.setInterval(intervalMs);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, this, [this] { tick(); });
    }
    void start() {
        nLongest = 0;
        nTicks = 0;
        clock.start();
        nLast = 0;
        timer.start();
    }
    void stop() {
        tick();
        timer.stop();
    }
    qint64 longestGapMs() const { return nLongest; }
    qint64 ticks() const { return nTicks; }

private:
    void tick() {
        const qint64 now = clock.elapsed();
        nLongest = qMax(nLongest, now - nLast);
        nLast = now;
        ++nTicks;
    }
    QTimer timer;
    QElapsedTimer clock;
    qint64 nLast = 0;
    qint64 nLongest = 0;
    qint64 nTicks = 0;
};
