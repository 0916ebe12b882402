#include "ResultRestores.h"

#include "CmdMng.h"
#include "Node.h"
#include "ResultFrameBase.h"
#include "RestorePool.h"

#include <QFileInfo>
#include <QTimer>

namespace {
// Arrived nodes join for about this long per event-loop turn.
constexpr int kRestoreSliceMs = CmdMng::SLICE_MS;
// While restores still arrive, their rows go into the table at most this often.
constexpr qint64 kRestoreRowsGapMs = 50;
} // namespace

ResultRestores::ResultRestores(ResultFrameBase &frame) : QObject(&frame), f(frame) {}

ResultRestores::~ResultRestores() {
    stop();
}

void ResultRestores::stop() {
    // A restore reads for the graph: it ends first; nodes that waited are freed.
    restorePool.reset();
    mRestore.clear();
    sRestoreSettled.clear();
    for (const ReadyRestore &r : vRestoreReady) delete r.node;
    vRestoreReady.clear();
    vRestoreRows.clear();
    lRestoreEnded.clear();
}

bool ResultRestores::frameBusy() {
    return f.isBusy() || f.isJobRunning();
}

void ResultRestores::start(const QString &path, Side side, std::function<Node *()> read) {
    if (!restorePool) restorePool = std::make_unique<RestorePool>(f.restoreThreads(), [this] { joinArrived(); });
    const quint64 ticket = ++nRestoreTicket;
    mRestore.insert(path, {ticket, side, read});
    restorePool->post(path, ticket, std::move(read));
}

void ResultRestores::queueJoinArrived() {
    if (bJoinQueued) return;
    bJoinQueued = true;
    QTimer::singleShot(0, this, [this] {
        bJoinQueued = false;
        joinArrived();
    });
}

void ResultRestores::joinArrived() {
    if (restorePool)
        for (RestorePool::Ready &r : restorePool->takeReady())
            vRestoreReady.push_back({r.path, r.ticket, r.node, r.gone, true});
    // A step below that serves events (it should not) must not join the rest meanwhile.
    if (vRestoreReady.empty() || bJoining) return;
    const bool busy = frameBusy();
    bJoining = true;
    pRestoreRows = busy ? nullptr : &vRestoreRows;
    QElapsedTimer slice;
    slice.start();
    std::deque<ReadyRestore> waiting;
    // At least one a turn, however slow each is.
    for (int done = 0; !vRestoreReady.empty(); ++done) {
        if (!busy && done > 0 && slice.elapsed() >= kRestoreSliceMs) break;
        ReadyRestore r = vRestoreReady.front();
        vRestoreReady.pop_front();
        if (!arrived(r, busy)) {
            r.fresh = false;
            waiting.push_back(r);
        }
    }
    for (auto it = waiting.rbegin(); it != waiting.rend(); ++it) vRestoreReady.push_front(*it);
    pRestoreRows = nullptr;
    bJoining = false;
    if (!vRestoreReady.empty()) {
        if (busy) {
            // Rows and graph are not to be touched now: again once the work has ended.
            if (!restoreRetry) {
                restoreRetry = new QTimer(this);
                restoreRetry->setInterval(50);
                connect(restoreRetry, &QTimer::timeout, this, [this] {
                    if (frameBusy()) return;
                    restoreRetry->stop();
                    joinArrived();
                });
            }
            if (!restoreRetry->isActive()) restoreRetry->start();
        } else {
            queueJoinArrived();
        }
    }
    showRows();
}

void ResultRestores::showRows() {
    if (vRestoreRows.isEmpty() && lRestoreEnded.isEmpty()) return;
    // The last restore has joined, or rows went in long enough ago: now. Otherwise once that is
    // so, each insert then taking the rows of many (the view lays out every row after each).
    const qint64 since = restoreRowsShown.isValid() ? restoreRowsShown.elapsed() : kRestoreRowsGapMs;
    const bool busy = frameBusy();
    if (!busy && ((mRestore.isEmpty() && vRestoreReady.empty()) || since >= kRestoreRowsGapMs)) {
        flushRows();
        return;
    }
    if (bRestoreRowsQueued) return;
    bRestoreRowsQueued = true;
    QTimer::singleShot(int(qMax<qint64>(1, kRestoreRowsGapMs - since)), this, [this] {
        bRestoreRowsQueued = false;
        if (frameBusy()) {
            // Not while the frame is busy; an edit or the next arrival after it shows them.
            restoreRowsShown.start();
            showRows();
            return;
        }
        flushRows();
    });
}

void ResultRestores::flushRows() {
    // Not in the middle of a join (a step below may flush rows): its end shows them.
    if (bJoining || (vRestoreRows.isEmpty() && lRestoreEnded.isEmpty())) return;
    const QVector<PairRow> rows = std::exchange(vRestoreRows, {});
    const QList<QPair<QString, bool>> done = std::exchange(lRestoreEnded, {});
    restoreRowsShown.start();
    // One insert for all: the view walks every row at each insert.
    if (!rows.isEmpty()) f.addRowsOfEnds(rows);
    if (!done.isEmpty()) f.updateAlwaysDataInfo();
    for (const auto &e : done) emit f.sig_restoreEnded(e.first, e.second);
}

void ResultRestores::dropRows() {
    // The rows' edges are about to go with the graph or the table: the ends are still told.
    vRestoreRows.clear();
    flushRows();
}

void ResultRestores::ended(const QString &path, bool joined) {
    lRestoreEnded.append({path, joined});
}

bool ResultRestores::arrived(const ReadyRestore &r, bool busy) {
    const QString &path = r.path;
    std::unique_ptr<Node> owned(r.node);
    if (sRestoreSettled.remove(r.ticket)) return true;
    const auto it = mRestore.constFind(path);
    // Reset, cleared or deleted again meanwhile: the node is not wanted any more.
    if (it == mRestore.cend() || it->ticket != r.ticket) {
        ended(path, false);
        return true;
    }
    if (busy) {
        owned.release();
        return false;
    }
    const Side side = it->side;
    mRestore.erase(it);
    // Read, then gone again (the worker looked): no node, no word, as for one gone before now.
    if (r.gone) {
        ended(path, false);
        return true;
    }
    if (!owned) {
        emit f.sig_StatusMessage(
            f.trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "%1 is back but cannot be read: it is not in the result"))
                .arg(path));
        ended(path, false);
        return true;
    }
    // One that waited for the frame may have gone meanwhile; and a node may hold its path by now
    // (a job added it).
    if ((!r.fresh && !QFileInfo::exists(path)) || !f.joinRestored(owned.get(), side)) {
        ended(path, false);
        return true;
    }
    owned.release();
    ended(path, true);
    return true;
}

void ResultRestores::addRows(const QVector<PairRow> &ends) {
    if (pRestoreRows) {
        *pRestoreRows += ends;
        return;
    }
    // Behind the rows still waiting, as one after another.
    flushRows();
    f.addRowsOfEnds(ends);
}

void ResultRestores::dropSide(Side side) {
    for (auto it = mRestore.begin(); it != mRestore.end();) {
        if (side == Side::Both || it->side == side)
            it = mRestore.erase(it);
        else
            ++it;
    }
    // A ready node whose restore was dropped is freed when it is looked at again.
}

bool ResultRestores::finish(const QString &path) {
    const auto it = mRestore.constFind(path);
    if (it == mRestore.cend()) return false;
    // Restores that joined before it are told first, their rows in before its own.
    flushRows();
    const PendingRestore pending = *it;
    mRestore.erase(it);
    sRestoreSettled.insert(pending.ticket);
    std::unique_ptr<Node> node(pending.read ? pending.read() : nullptr);
    const bool joined = node && QFileInfo::exists(path) && f.joinRestored(node.get(), pending.side);
    if (joined) node.release();
    emit f.sig_restoreEnded(path, joined);
    return joined;
}
