/*
 * Runs queued functors on a thread that starts with the first accepted job and then sleeps until
 * work or a stop arrives. One mutex guards the queue and the stop flag; the worker releases it
 * before running a job, so posting does not wait for that job. A stop is final, and later posts
 * are ignored.
 */
#include "JobThread.h"

#include "TsanSync.h"

#include <QMutexLocker>

JobThread::JobThread(QObject *parent) : QThread(parent) {}

JobThread::~JobThread() {
    stop();
    wait();
}

void JobThread::post(Job job) {
    QMutexLocker lock(&mutex);
    if (bStop) return;
    jobs.push_back({std::move(job), false});
    if (!isRunning()) start();
    wake.wakeOne();
}

void JobThread::postLatest(Job job) {
    // Declared before the lock so that replaced jobs, with whatever they captured, are destroyed
    // after the mutex is released.
    std::deque<Entry> replaced;
    QMutexLocker lock(&mutex);
    if (bStop) return;
    ++serial;
    std::deque<Entry> kept;
    for (Entry &e : jobs)
        (e.replaceable ? replaced : kept).push_back(std::move(e));
    jobs.swap(kept);
    jobs.push_back({std::move(job), true});
    if (!isRunning()) start();
    wake.wakeOne();
}

void JobThread::stop() {
    QMutexLocker lock(&mutex);
    bStop = true;
    jobs.clear();
    wake.wakeAll();
}

void JobThread::run() {
    for (;;) {
        Job job;
        {
            QMutexLocker lock(&mutex);
            while (jobs.empty() && !bStop)
                waitAnnounced(wake, &mutex);
            if (bStop) return;
            job = std::move(jobs.front().job);
            jobs.pop_front();
        }
        try {
            job();
        } catch (...) {
            // A failed job (out of memory on a huge image) leaves its result undelivered.
        }
    }
}
