#pragma once
// Reads the nodes of restored files or groups on a pool of threads and hands them back in the
// order they were asked for. The reads run side by side; the receiver is told once whenever
// reads at the front of that order are done, and takes every such node at once, so a burst of
// undone deletes joins the graph in a few batches rather than one delivery per file.
#include <QMutex>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class Node;
class QObject;

class RestorePool {
public:
    struct Ready {
        QString path;
        quint64 ticket = 0;
        Node *node = nullptr; // the taker's; null when the read failed or the file went
        // Read, then not on disk any more when the worker looked just after the read.
        bool gone = false;
    };

    // notify runs in the thread that made the pool (posted at low priority, so that what the
    // user does next comes first) whenever reads at the front are done and nobody was told yet.
    RestorePool(int threads, std::function<void()> notify);
    // Reads not started are dropped, running ones waited for; nodes not taken are freed.
    ~RestorePool();
    RestorePool(const RestorePool &) = delete;
    RestorePool &operator=(const RestorePool &) = delete;

    void post(const QString &path, quint64 ticket, std::function<Node *()> read);
    // The finished reads at the front of the order, oldest first; ownership passes.
    std::vector<Ready> takeReady();
    // Reads posted and not taken yet (running, waiting or finished).
    int pending();

private:
    struct Slot {
        Ready ready;
        bool done = false;
    };
    struct Job {
        // In order, which keeps it in place until taken, and takeReady takes it only once done.
        Slot *slot = nullptr;
        QString path;
        std::function<Node *()> read;
    };
    // A pool task: reads the waiting jobs one after another until none is left.
    void drain();
    void finish(Slot *slot, Node *node, bool gone);

    std::unique_ptr<QObject> notifier;
    QMutex mutex;
    // A deque keeps its elements in place as others come and go at either end.
    std::deque<Slot> order;
    // Reads not started yet, oldest first, and the pool tasks running: a burst of posts starts
    // only as many tasks as the pool has threads, not one each.
    std::deque<Job> jobs;
    int drainers = 0;
    // Drainers that found no job and look again for a moment before they end: a post in a burst
    // then needs no new task (and no sleeping thread woken) when one of them is there.
    int lingering = 0;
    // The size of jobs, read by a lingering drainer without the lock.
    std::atomic<size_t> jobCount{0};
    int maxDrainers = 1;
    bool told = false;
    QThreadPool threads;
};
