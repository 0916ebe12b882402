#include "RestorePool.h"

#include "AuxSys.h"
#include "Node.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QMutexLocker>
#include <QObject>
#include <QThread>

namespace {
const QEvent::Type kReadyEvent = QEvent::Type(QEvent::registerEventType());

// Lives in the thread that made the pool and runs the pool's notice there.
class Notifier : public QObject {
public:
    explicit Notifier(std::function<void()> f) : fn(std::move(f)) {}
    bool event(QEvent *e) override {
        if (e->type() != kReadyEvent) return QObject::event(e);
        // The notice may end the pool (and this object): nothing here is used after it.
        const std::function<void()> run = fn;
        run();
        return true;
    }

private:
    std::function<void()> fn;
};
} // namespace

RestorePool::RestorePool(int n, std::function<void()> notify) : notifier(new Notifier(std::move(notify))) {
    maxDrainers = qMax(1, n);
    threads.setMaxThreadCount(maxDrainers);
}

RestorePool::~RestorePool() {
    {
        // Reads not started are dropped; the running ones end with their current read.
        QMutexLocker lock(&mutex);
        jobs.clear();
        jobCount.store(0, std::memory_order_release);
    }
    threads.waitForDone();
    for (const Slot &slot : order) delete slot.ready.node;
    // A notice still queued goes with the notifier.
}

void RestorePool::post(const QString &path, quint64 ticket, std::function<Node *()> read) {
    bool start = false;
    {
        QMutexLocker lock(&mutex);
        Slot &slot = order.emplace_back();
        slot.ready.path = path;
        slot.ready.ticket = ticket;
        jobs.push_back({&slot, path, std::move(read)});
        jobCount.store(jobs.size(), std::memory_order_release);
        if (lingering == 0 && drainers < maxDrainers) {
            ++drainers;
            start = true;
        }
    }
    if (start) threads.start([this] { drain(); });
}

namespace {
// How long a drainer without a job looks for the next one before it ends: longer than the gap
// between two undone deletes of a batch, short enough to cost nothing once the batch has ended.
constexpr qint64 kLingerNs = 200 * 1000;
} // namespace

void RestorePool::drain() {
    // Reading back is background work: the window's thread, where the nodes join and the next
    // undo runs, comes first. A reader on its core had held it up for whole milliseconds.
    lowerThreadPriority();
    for (;;) {
        Job job;
        {
            QMutexLocker lock(&mutex);
            if (jobs.empty()) {
                ++lingering;
                QElapsedTimer idle;
                idle.start();
                lock.unlock();
                while (jobCount.load(std::memory_order_acquire) == 0 && idle.nsecsElapsed() < kLingerNs)
                    QThread::yieldCurrentThread();
                lock.relock();
                --lingering;
                if (jobs.empty()) {
                    --drainers;
                    return;
                }
            }
            job = std::move(jobs.front());
            jobs.pop_front();
            jobCount.store(jobs.size(), std::memory_order_release);
        }
        Node *node = nullptr;
        try {
            node = job.read ? job.read() : nullptr;
        } catch (...) {
            // Out of memory on a huge image: the file stays unread.
            node = nullptr;
        }
        // Whether it is still there is asked here, off the receiver's thread: a file that went
        // while it was read (or just after) does not join.
        bool gone = false;
        if (node && !QFileInfo::exists(job.path)) {
            delete node;
            node = nullptr;
            gone = true;
        }
        finish(job.slot, node, gone);
    }
}

void RestorePool::finish(Slot *slot, Node *node, bool gone) {
    {
        QMutexLocker lock(&mutex);
        slot->ready.node = node;
        slot->ready.gone = gone;
        slot->done = true;
        if (told || order.empty() || !order.front().done) return;
        told = true;
    }
    // Outside the lock, which the window's thread takes for each post: the notice wakes that
    // thread (a system call, where a reader at its lower priority is likely to lose its core,
    // and the poster then slept on the lock until the reader ran again).
    // The pool waits for its threads before the notifier goes, so it is alive here.
    QCoreApplication::postEvent(notifier.get(), new QEvent(kReadyEvent), Qt::LowEventPriority);
}

std::vector<RestorePool::Ready> RestorePool::takeReady() {
    std::vector<Ready> out;
    QMutexLocker lock(&mutex);
    told = false;
    while (!order.empty() && order.front().done) {
        out.push_back(std::move(order.front().ready));
        order.pop_front();
    }
    return out;
}

int RestorePool::pending() {
    QMutexLocker lock(&mutex);
    return int(order.size());
}
