/*
 * Hands items from a job's thread to the window's, in put order, with items, count and watch flag
 * under one mutex. The first put while unwatched posts the wake-up; later puts only append until a
 * take finds nothing.
 */
#include "JobInbox.h"

#include <QMetaObject>

JobInbox::JobInbox(QObject *r, std::function<void()> w) : receiver(r), wake(std::move(w)) {}

void JobInbox::put(const Item &item) {
    bool post = false;
    {
        QMutexLocker lock(&mutex);
        items.append(item);
        if (item.kind == NewEdge) ++nEdges;
        post = !bWatched;
        bWatched = true;
    }
    if (post) QMetaObject::invokeMethod(receiver, wake, Qt::QueuedConnection);
}

bool JobInbox::takeInto(QVector<Item> &out) {
    QMutexLocker lock(&mutex);
    if (items.isEmpty()) {
        // Lowered under the lock that found nothing, so a put arriving just after sees it and
        // posts.
        bWatched = false;
        return false;
    }
    if (out.isEmpty())
        out.swap(items);
    else
        out += items;
    items.clear();
    nEdges = 0;
    return true;
}

void JobInbox::clear() {
    QMutexLocker lock(&mutex);
    items.clear();
    nEdges = 0;
    bWatched = false;
}

bool JobInbox::isEmpty() const {
    QMutexLocker lock(&mutex);
    return items.isEmpty();
}

int JobInbox::edgeCount() const {
    QMutexLocker lock(&mutex);
    return nEdges;
}
