#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

class WorkProgress;

// One folder to move.
struct DirMove {
    QString from;
    QString to;
};

// What became of one folder.
struct DirMoveResult {
    enum Status { Moved, Failed, NotRun };
    QString from;
    QString plannedTo;
    QString to; // the path used (plannedTo or plannedTo(n)); empty when nothing moved
    Status status = NotRun;
    QString error;
};

// Moves folders to their targets, one after the other; stops between folders when asked, so every
// folder is either moved or still in place. A move never replaces anything: a target that appeared
// since it was planned gives way to target(1), target(2) ... Across file systems a folder is copied,
// checked and only then removed (the core's moveDir). Runs in any thread.
class DirMoveRunner {
public:
    void setStopFlag(const std::atomic_bool *stop) { pStop = stop; }
    void setProgress(WorkProgress *progress) { pProgress = progress; }

    // One result per move, in the order given; those after a stop are NotRun.
    QList<DirMoveResult> run(const QList<DirMove> &moves);

    // Moves one folder to target or the first free target(n); target is set to the path used.
    // On failure target is left as planned and error (when given) says why.
    static bool moveToFree(const QString &from, QString &target, QString *error = nullptr);

    // Removes the empty folders below base (each subfolder of base, itself included when it ends up
    // empty); base itself stays. Refuses an empty or missing base. Failures are appended as lines.
    bool removeEmptyBelow(const QString &base, QStringList &failures);

private:
    bool stopRequested() const { return pStop && pStop->load(); }

    const std::atomic_bool *pStop = nullptr;
    WorkProgress *pProgress = nullptr;
};
