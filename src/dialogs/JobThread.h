#pragma once
// One worker thread for a dialog's slow steps (decoding, listing folders, building difference images).
// Jobs run one after another in the worker. post() queues a job; postLatest() replaces every job still
// waiting, so that only the newest request of a kind is worked on. A job hands its result back with
// deliver(), which runs a functor in the receiver's thread and drops it when the receiver is gone.
// The destructor stops taking jobs and waits for the running one to end.
#include <QMetaObject>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <deque>
#include <functional>

class JobThread : public QThread {
public:
    using Job = std::function<void()>;

    explicit JobThread(QObject *parent = nullptr);
    ~JobThread() override;

    void post(Job job);
    // Replaces every job still waiting that came through postLatest (jobs from post() stay).
    void postLatest(Job job);
    // Ends the worker after the running job; jobs still waiting are dropped.
    void stop();
    // Bumped by every postLatest(): a long job may compare it with the value it started under and give
    // up early when a newer request has come.
    quint64 latestSerial() const { return serial.load(); }

    template <typename F> static void deliver(QObject *receiver, F &&fn) {
        QMetaObject::invokeMethod(receiver, std::forward<F>(fn), Qt::QueuedConnection);
    }

protected:
    void run() override;

private:
    QMutex mutex;
    QWaitCondition wake;
    struct Entry {
        Job job;
        bool replaceable;
    };
    std::deque<Entry> jobs;
    bool bStop = false;
    std::atomic<quint64> serial{0};
};
