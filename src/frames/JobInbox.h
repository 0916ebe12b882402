#pragma once
// What a running job tells its frame (new edges, changed edges, dropped nodes, pairs to look at
// again), in the order the job said it. The job's thread puts each item in under a short lock,
// without an event of its own: a queued signal per edge woke the window's event loop once per
// edge, a system call the job paid for every pair it made. The first item put while the window
// is not looking posts one wake-up call into the window's thread; from then on the window
// looks again on its own (a timer) as long as items keep coming, and the job posts nothing.
#include "Side.h"

#include <QMutex>
#include <QObject>
#include <QVector>

#include <functional>

class Edge;
class Node;

class JobInbox {
public:
    enum Kind : quint8 { NewEdge, UpdateEdge, DeleteNode, UpdateEdgeView };
    // A new edge may come with its two ends as the side named held them when it was put (the
    // job's thread looks them up while it has them at hand); without them, the window looks.
    struct Item {
        Kind kind = NewEdge;
        Side side = Side::Both;
        Edge *edge = nullptr;
        Node *a = nullptr;
        Node *b = nullptr;
    };

    // wake runs in the thread of receiver, which must outlive the inbox's use.
    JobInbox(QObject *receiver, std::function<void()> wake);

    // Any thread.
    void put(const Item &item);
    // The window's thread: appends every item put so far to out, in order. True when there were
    // some: the window then looks again later by itself. False: the next put wakes it.
    bool takeInto(QVector<Item> &out);
    // Forgets the items; the next put wakes the window.
    void clear();
    bool isEmpty() const;
    // New edges among the items not taken yet.
    int edgeCount() const;

private:
    mutable QMutex mutex;
    QVector<Item> items;
    int nEdges = 0;
    // A wake-up is on its way, or the window looks again by itself.
    bool bWatched = false;
    QObject *receiver;
    std::function<void()> wake;
};
