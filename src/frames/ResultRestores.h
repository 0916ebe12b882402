#pragma once
// Undo of a delete in a result frame: the file or group is back on disk and a worker reads its
// node (the task is made by the frame and runs in a RestorePool), so the window never decodes
// it. The node joins the graph through the frame's joinRestored when it arrives, unless the
// restore was dropped meanwhile (reset, clear, redo); while the frame is busy or a job runs, it
// waits for them to end. The rows of joined nodes go into the table in batches.
#include "PairTableModel.h"
#include "Side.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVector>

#include <deque>
#include <functional>
#include <memory>

class Node;
class QTimer;
class ResultFrameBase;
class RestorePool;

class ResultRestores : public QObject {
    Q_OBJECT
public:
    explicit ResultRestores(ResultFrameBase &frame);
    ~ResultRestores() override;

    void start(const QString &path, Side side, std::function<Node *()> read);
    bool isPending() const { return !mRestore.isEmpty(); }
    bool isPending(const QString &path) const { return mRestore.contains(path); }
    int deferredCount() const { return int(vRestoreReady.size()); }
    // Drops the restore of one path (its node, when it comes, is freed), or those of a side
    // (Both: all).
    void drop(const QString &path) { mRestore.remove(path); }
    void dropSide(Side side);
    // Reads the node of the restore waiting for path now, in this thread, and joins it (the
    // worker's node is then dropped). False when no restore waits for path or its node did not
    // join.
    bool finish(const QString &path);
    // The rows of a joined node's new edges: now, or with the others of the batch being joined.
    void addRows(const QVector<PairRow> &ends);
    bool isJoining() const { return pRestoreRows != nullptr; }
    // The rows of joined nodes and the ends of their restores: at once, or dropped with the
    // table (the ends still told).
    void flushRows();
    void dropRows();
    // Ends the readers and frees what waits (the frame closes).
    void stop();

private:
    struct ReadyRestore;
    // Joins what has arrived, oldest first, for about one slice of time; the rest waits for
    // the next turn (or, while the frame is busy, for the work to end).
    void joinArrived();
    // One arrival; false when it must wait (the frame is busy).
    bool arrived(const ReadyRestore &r, bool busy);
    void ended(const QString &path, bool joined);
    void queueJoinArrived();
    // The rows of joined nodes: shown now or a little later.
    void showRows();
    bool frameBusy();

    struct PendingRestore {
        quint64 ticket;
        Side side;
        std::function<Node *()> read;
    };
    struct ReadyRestore {
        QString path;
        quint64 ticket;
        Node *node;
        bool gone;
        // The worker saw the file on disk just after reading it; not so once the join was put off.
        bool fresh;
    };

    ResultFrameBase &f;
    QHash<QString, PendingRestore> mRestore;
    // Restores finished early: their worker's node is dropped without a word.
    QSet<quint64> sRestoreSettled;
    quint64 nRestoreTicket = 0;
    std::unique_ptr<RestorePool> restorePool;
    // Nodes that arrived and wait to join (the frame was busy, or the slice ended).
    std::deque<ReadyRestore> vRestoreReady;
    QTimer *restoreRetry = nullptr;
    bool bJoinQueued = false;
    bool bJoining = false;
    // While arrivals join: the rows of their edges, and the restores that ended.
    QVector<PairRow> *pRestoreRows = nullptr;
    QVector<PairRow> vRestoreRows;
    QList<QPair<QString, bool>> lRestoreEnded;
    QElapsedTimer restoreRowsShown;
    bool bRestoreRowsQueued = false;
};
