#pragma once
// One bounded channel between two pipeline stages and the hand-over protocol every stage
// follows. Generic so that every mode's pipeline (and other staged loaders) reuse it.
//
// Soundness rules kept by every function here:
//  - no wait is unbounded: semaphores are tried in short slices and the run's stop flag
//    is read between slices, so a stop ends any wait within one slice;
//  - `used` is released only after the item is in the queue, so a consumer never sees
//    a half-published item;
//  - a consumer ends as soon as its producer(s) are finished and the queue is empty: a
//    producer that ends releases one extra unit of `used` (a wake-up without an item), so
//    the consumer learns of the end at once instead of after a wait slice. `used` thus
//    counts items plus wake-ups; a consumer that acquires a unit and finds the queue empty
//    has met a wake-up.
#include "LockedQueue.h"
#include "StageStatus.h"

#include <QDeadlineTimer>
#include <QList>
#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <functional>

using StopFlag = std::atomic<bool>;

namespace PipeTiming {
// Longest time a wait goes without looking at the stop flag (50 ms). Settable so that a test
// can tell a wake-up from the end of a slice (a long slice makes the two far apart).
inline std::atomic<int> sliceMsValue{50};
inline int sliceMs() { return sliceMsValue.load(std::memory_order_relaxed); }
inline void setSliceMs(int ms) { sliceMsValue.store(ms < 1 ? 1 : ms); }
// How long the fan-out step tries one worker before it passes it over.
constexpr int FANOUT_TRY_MS = 500;
// How long the spreading step waits on one full worker before it looks at the others again.
constexpr int SPREAD_WAIT_MS = 5;
} // namespace PipeTiming

template <typename T> struct PipeChannel {
    // A capacity below 1 could never hand on anything; it is raised to 1.
    explicit PipeChannel(int capacity, int initialStatus = STAGE_IDLE)
        : free(capacity < 1 ? 1 : capacity), status(initialStatus) {}
    PipeChannel(const PipeChannel &) = delete;
    PipeChannel &operator=(const PipeChannel &) = delete;

    QSemaphore free; // slots the producer may still fill
    QSemaphore used; // items the producer has published
    LockedQueue<T> queue;
    StageStatus status;
};

namespace Pipe {

// Acquire one unit, giving up when the stop flag is set. True when acquired.
inline bool acquireWatching(QSemaphore &sem, const StopFlag &stop) {
    while (!sem.tryAcquire(1, PipeTiming::sliceMs())) {
        if (stop.load()) return false;
    }
    return true;
}

// Producer step on a channel whose parts are given separately (a fan-in channel shares
// free/used/queue between producers, each with its own status word). False when the
// stop flag ended the wait for a free slot; the item is then dropped.
template <typename T>
bool handOn(QSemaphore &free, QSemaphore &used, LockedQueue<T> &queue, StageStatus &status, const T &item,
            const StopFlag &stop) {
    if (!acquireWatching(free, stop)) return false;
    queue.enqueue(item);
    used.release();
    status.set(STAGE_HANDING_ON);
    return true;
}

template <typename T> bool handOn(PipeChannel<T> &ch, const T &item, const StopFlag &stop) {
    return handOn(ch.free, ch.used, ch.queue, ch.status, item, stop);
}

// Publishes items whose free slots the producer already holds (one per item), in one
// critical section and with one wake-up of the consumer.
template <typename T>
void publishHeld(QSemaphore &used, LockedQueue<T> &queue, StageStatus &status, const QList<T> &items) {
    if (items.isEmpty()) return;
    queue.enqueueList(items);
    used.release(int(items.size()));
    status.set(STAGE_HANDING_ON);
}

// Fan-out step: hand the item to one of several workers. The first worker tried follows
// `counter` (kept by the caller across items and runs); a worker whose channel stays full
// for FANOUT_TRY_MS is passed over without moving the counter. Returns the worker index,
// or -1 when the stop flag ended the wait.
template <typename T>
int handOnFanOut(const QList<PipeChannel<T> *> &workers, std::atomic<int> &counter, const T &item,
                 const StopFlag &stop) {
    const int n = int(workers.size());
    if (n == 0) return -1;
    int i = (counter.load() + 1) % n;
    if (i < 0) i = 0;
    counter.store(i);
    QDeadlineTimer deadline(PipeTiming::FANOUT_TRY_MS);
    for (;;) {
        if (stop.load()) return -1;
        if (workers[i]->free.tryAcquire(1, PipeTiming::sliceMs())) break;
        if (deadline.hasExpired()) {
            i = (i + 1) % n;
            deadline.setRemainingTime(PipeTiming::FANOUT_TRY_MS);
        }
    }
    PipeChannel<T> &ch = *workers[i];
    ch.queue.enqueue(item);
    ch.used.release();
    ch.status.set(STAGE_HANDING_ON);
    return i;
}

// Spreading step for the chunks of one large work item: the worker with the most free slots
// takes the item (its queue plus the item it works on is the shortest), the worker after
// `counter` first among equals (round robin); only when every worker is full does the step
// wait, in short slices, on the round-robin one. The counter moves to the worker that took the
// item. Returns the worker index, or -1 when the stop flag ended the wait.
template <typename T>
int handOnSpread(const QList<PipeChannel<T> *> &workers, std::atomic<int> &counter, const T &item,
                 const StopFlag &stop) {
    const int n = int(workers.size());
    if (n == 0) return -1;
    int next = (counter.load() + 1) % n;
    if (next < 0) next = 0;
    for (;;) {
        if (stop.load()) return -1;
        int taken = -1;
        int best = next, bestFree = -1;
        for (int k = 0; k < n; ++k) {
            const int i = (next + k) % n;
            const int f = workers[i]->free.available();
            if (f > bestFree) {
                bestFree = f;
                best = i;
            }
        }
        if (bestFree > 0 && workers[best]->free.tryAcquire(1)) taken = best;
        for (int k = 0; k < n && taken < 0; ++k) {
            const int i = (next + k) % n;
            if (workers[i]->free.tryAcquire(1)) taken = i;
        }
        if (taken < 0 && workers[next]->free.tryAcquire(1, PipeTiming::SPREAD_WAIT_MS)) taken = next;
        if (taken < 0) continue;
        PipeChannel<T> &ch = *workers[taken];
        ch.queue.enqueue(item);
        ch.used.release();
        ch.status.set(STAGE_HANDING_ON);
        counter.store(taken);
        return taken;
    }
}

// End of a producer, run on every exit path of a stage for each channel it feeds: an end
// marker (the empty item T()) when nothing was handed on, then the final status. With the
// stop flag set a full channel gets no marker; the consumer ends on the flag anyway.
template <typename T>
void endProducer(QSemaphore &free, QSemaphore &used, LockedQueue<T> &queue, StageStatus &status,
                 const StopFlag &stop) {
    if (status.get() == STAGE_IDLE) handOn(free, used, queue, status, T(), stop);
    status.set(STAGE_FINISHED);
    used.release(); // wake-up: the consumer sees the end now, not after its wait slice
}

template <typename T> void endProducer(PipeChannel<T> &ch, const StopFlag &stop) {
    endProducer(ch.free, ch.used, ch.queue, ch.status, stop);
}

// Consumer loop over one queue. `upstreamDone` tells whether no producer will enqueue
// again (every status is STAGE_FINISHED); it is read before the queue size, and producers
// write their final status after their last enqueue, so an empty queue then stays empty.
// `process` receives every item, end markers included (the stage decides what a marker
// means); `free` is released only after processing, so the capacity bounds the items
// queued plus the one being worked on. Returns false when the stop flag ended the loop.
template <typename T, typename Done, typename Process>
bool consume(QSemaphore &free, QSemaphore &used, LockedQueue<T> &queue, const StopFlag &stop,
             Done upstreamDone, Process process) {
    for (;;) {
        if (stop.load()) return false;
        if (used.tryAcquire(1, PipeTiming::sliceMs())) {
            T item;
            if (!queue.tryTakeFirst(item)) {
                // A producer's end wake-up (its items, if any, were taken already).
                if (upstreamDone() && queue.size() == 0) return true;
                continue;
            }
            process(item);
            free.release();
            continue;
        }
        if (upstreamDone() && queue.size() == 0) return true;
    }
}

// Single-input consumer loop.
template <typename T, typename Process>
bool consumeSingle(PipeChannel<T> &ch, const StopFlag &stop, Process process) {
    return consume(
        ch.free, ch.used, ch.queue, stop, [&ch] { return ch.status.get() == STAGE_FINISHED; }, process);
}

// Consumer loop of one of several consumers that each have a channel of their own (one
// producer feeding them all): its own items first; when it has none at hand, the next item of
// the channel with the most waiting, so that no consumer idles while another still has a
// backlog (and items are still worked about in the order they were handed out). Units of `used`
// stand for items or wake-ups alike: a consumer that takes a unit and finds no item gives a
// helper's unit back. Ends once every channel's producer has finished and no channel holds an
// item; false when the stop flag ended the loop.
template <typename T, typename Process>
bool consumeShared(PipeChannel<T> &own, const QList<PipeChannel<T> *> &all, const StopFlag &stop,
                   Process process) {
    const auto helpOne = [&] {
        PipeChannel<T> *busiest = nullptr;
        int most = 0;
        for (PipeChannel<T> *ch : all) {
            if (ch == &own) continue;
            const int n = ch->queue.size();
            if (n > most) {
                most = n;
                busiest = ch;
            }
        }
        if (!busiest || !busiest->used.tryAcquire(1)) return false;
        T item;
        if (!busiest->queue.tryTakeFirst(item)) {
            busiest->used.release();
            return false;
        }
        process(item);
        busiest->free.release();
        return true;
    };
    const auto allDone = [&] {
        for (PipeChannel<T> *ch : all)
            if (ch->status.get() != STAGE_FINISHED || ch->queue.size() != 0) return false;
        return true;
    };
    // A unit of its own (waiting up to waitMs), and the item it stands for when there is one.
    const auto takeOwn = [&](int waitMs) {
        if (!own.used.tryAcquire(1, waitMs)) return false;
        T item;
        if (own.queue.tryTakeFirst(item)) {
            process(item);
            own.free.release();
        }
        return true;
    };
    // How long a consumer with nothing to do waits for an item of its own before it looks at
    // the others again.
    constexpr int IDLE_WAIT_MS = 2;
    for (;;) {
        if (stop.load()) return false;
        if (takeOwn(0) || helpOne()) continue;
        if (allDone()) return true;
        takeOwn(IDLE_WAIT_MS);
    }
}

// Fan-in consumer loop: several producers share free/used/queue, each with its own status.
template <typename T, typename Process>
bool consumeFanIn(QSemaphore &free, QSemaphore &used, LockedQueue<T> &queue,
                  const QList<StageStatus *> &producers, const StopFlag &stop, Process process) {
    auto allDone = [&producers] {
        for (StageStatus *s : producers)
            if (s->get() != STAGE_FINISHED) return false;
        return true;
    };
    return consume(free, used, queue, stop, allDone, process);
}

// Sleep up to ms, returning early (false) when the stop flag is set.
inline bool sleepWatching(int ms, const StopFlag &stop) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (stop.load()) return false;
        QThread::msleep(
            quint64(qMin<qint64>(PipeTiming::sliceMs(), qMax<qint64>(1, deadline.remainingTime()))));
    }
    return !stop.load();
}

} // namespace Pipe
