#include "JobThread.h"

#include <QMutexLocker>

JobThread::JobThread(QObject *parent) : QThread(parent) {}

JobThread::~JobThread() {
    stop();
    wait();
}

void JobThread::post(Job job) {
    QMutexLocker lock(&mutex);
    if (bStop) return;
    jobs.push_back(std::move(job));
    if (!isRunning()) start();
    wake.wakeOne();
}

void JobThread::postLatest(Job job) {
    QMutexLocker lock(&mutex);
    if (bStop) return;
    ++serial;
    jobs.clear();
    jobs.push_back(std::move(job));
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
                wake.wait(&mutex);
            if (bStop) return;
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        try {
            job();
        } catch (...) {
            // A failed job (out of memory on a huge image) leaves its result undelivered.
        }
    }
}
