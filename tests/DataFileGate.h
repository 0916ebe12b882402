#pragma once
// Holds every data-file load or save of the process at its first record until the test opens the
// gate, so that a test acts (Stop, close) while the thread surely runs. One gate at a time; it
// opens and goes with its scope.
#include "ThreadDataFile.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>

#include <atomic>

struct DataFileGate {
    static inline std::atomic<bool> reached{false};
    static inline std::atomic<bool> open{false};
    static void pass(ThreadDataFile *) {
        reached = true;
        // Hang guard only: the test opens the gate long before.
        QDeadlineTimer guard(120000);
        while (!open && !guard.hasExpired()) QThread::msleep(2);
    }
    DataFileGate() {
        reached = false;
        open = false;
        ThreadDataFile::setTestGate(&pass);
    }
    ~DataFileGate() {
        open = true;
        ThreadDataFile::setTestGate(nullptr);
    }
    // Runs act in the GUI thread as soon as a thread waits at the gate, then opens it.
    template <class Act> static void onReached(QObject *context, Act act);
};

template <class Act> void DataFileGate::onReached(QObject *context, Act act) {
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
