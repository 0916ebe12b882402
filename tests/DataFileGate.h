#pragma once
// Holds for worker threads in tests, so that a test acts (Stop, close) while a thread surely runs.
// TestHold: a thread that passes it waits until the test opens it; one hold of a kind at a time.
// DataFileGate: every data-file load or save of the process is held at its first record.
#include "ThreadDataFile.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>

#include <atomic>

template <class Kind> struct TestHold {
    static inline std::atomic<bool> reached{false};
    static inline std::atomic<bool> open{false};
    static void pass() {
        reached = true;
        // Hang guard only: the test opens the hold long before.
        QDeadlineTimer guard(120000);
        while (!open && !guard.hasExpired()) QThread::msleep(2);
    }
    static void reset() {
        reached = false;
        open = false;
    }
    // Runs act in the GUI thread as soon as a thread waits at the hold, then opens it.
    template <class Act> static void onReached(QObject *context, Act act) {
        auto *poll = new QTimer(context);
        poll->setInterval(2);
        QObject::connect(poll, &QTimer::timeout, context, [poll, act] {
            if (!reached) return;
            poll->stop();
            poll->deleteLater();
            act();
            open = true;
        });
        poll->start();
    }
};

struct DataFileGate : TestHold<DataFileGate> {
    DataFileGate() {
        reset();
        ThreadDataFile::setTestGate([](ThreadDataFile *) { pass(); });
    }
    ~DataFileGate() {
        open = true;
        ThreadDataFile::setTestGate(nullptr);
    }
};
