#pragma once
// The hand-over list of one pipeline channel. It holds items only; the capacity of a
// channel is the business of its `free` semaphore (see PipeChannel.h).
#include <QList>
#include <QMutex>
#include <QMutexLocker>

template <typename T> class LockedQueue {
public:
    LockedQueue() = default;
    LockedQueue(const LockedQueue &) = delete;
    LockedQueue &operator=(const LockedQueue &) = delete;

    // A QStringList is appended as one item, not element by element.
    void enqueue(const T &item) {
        QMutexLocker lock(&mutex);
        list.append(item);
    }
    // Several items in one critical section, in list order.
    void enqueueList(const QList<T> &items) {
        QMutexLocker lock(&mutex);
        list.append(items);
    }
    // The caller makes sure the queue is not empty (one consumer per queue, and it takes
    // an item only after acquiring `used`).
    T takeFirst() {
        QMutexLocker lock(&mutex);
        return list.takeFirst();
    }
    // Same as takeFirst but safe on an empty queue: false when nothing was there.
    bool tryTakeFirst(T &out) {
        QMutexLocker lock(&mutex);
        if (list.isEmpty()) return false;
        out = list.takeFirst();
        return true;
    }
    T at(int i) const {
        QMutexLocker lock(&mutex);
        return list.at(i);
    }
    int size() const {
        QMutexLocker lock(&mutex);
        return int(list.size());
    }
    bool isEmpty() const { return size() == 0; }
    void clear() {
        QMutexLocker lock(&mutex);
        list.clear();
    }

private:
    QList<T> list;
    mutable QMutex mutex;
};
