/*
 * Carries out planned folder moves one after another and, as a separate pass, clears out empty
 * folders below a base. run() hands each move to moveToFree(), which settles the final name at the
 * moment of the move, since the disk may have changed after planning. A failed move is recorded
 * and the next one still runs; its reason is worked out from the disk after the failure. Both
 * passes check the stop flag only between folders.
 */
#include "DirMoveRunner.h"

#include "AuxDust.h"
#include "AuxFile.h"
#include "WorkProgress.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Why a move from -> to failed, from what the disk says now.
QString failureReason(const QString &from, const QString &to) {
    // The order matters: the later tests presume that the source still exists and that the
    // target's parent is a folder.
    if (!pathTaken(from)) return QStringLiteral("the folder is gone");
    const QString parent = parentOfPath(to);
    if (!parent.isEmpty() && !isDir(parent))
        return QStringLiteral("the folder %1 does not exist").arg(parent);
    const QFileInfo src(from);
    const QFileInfo srcParent(parentOfPath(from));
    // A move changes the entries of both parents, so each must be writable.
    if (!srcParent.isWritable()) return QStringLiteral("%1 is read-only").arg(srcParent.filePath());
    if (!QFileInfo(parent).isWritable()) return QStringLiteral("%1 is read-only").arg(parent);
    if (src.isDir() && !src.isWritable()) return QStringLiteral("the folder is read-only");
    return QStringLiteral("the move failed");
}

} // namespace

bool DirMoveRunner::moveToFree(const QString &from, QString &target, QString *error) {
    if (from.isEmpty() || target.isEmpty()) {
        if (error) *error = QStringLiteral("no path");
        return false;
    }
    // The free name is looked up again on each try: another program may take it in between.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString used = freeNumberedName(target);
        if (moveDir(from, used)) {
            // target is changed only on success, so after a failure it still names the path asked
            // for.
            target = used;
            return true;
        }
        if (!pathTaken(from) || !pathTaken(used)) break; // not a race for the name: a real failure
    }
    if (error) *error = failureReason(from, target);
    return false;
}

QList<DirMoveResult> DirMoveRunner::run(const QList<DirMove> &moves) {
    QList<DirMoveResult> results;
    results.reserve(moves.size());
    // Every move gets its result before the first one runs, so after a stop the list still matches
    // moves index by index and the untouched entries keep their initial status.
    for (const DirMove &m : moves) {
        DirMoveResult r;
        r.from = m.from;
        r.plannedTo = m.to;
        results.append(r);
    }
    if (pProgress) {
        pProgress->start(QStringLiteral("Move Dir..."));
        pProgress->range(0, int(moves.size()));
    }
    for (int i = 0; i < results.size(); ++i) {
        if (pProgress) pProgress->value(i);
        if (stopRequested()) break;
        DirMoveResult &r = results[i];
        QString target = r.plannedTo;
        QString error;
        if (moveToFree(r.from, target, &error)) {
            r.status = DirMoveResult::Moved;
            r.to = target;
        } else {
            r.status = DirMoveResult::Failed;
            r.error = error;
        }
    }
    if (pProgress) pProgress->end(QStringLiteral("Move Dir End"));
    return results;
}

bool DirMoveRunner::removeEmptyBelow(const QString &base, QStringList &failures) {
    // An empty base would make the walk below work on the current folder.
    if (base.isEmpty() || !isDir(base)) {
        failures.append(QStringLiteral("FAILED: no base folder"));
        return false;
    }
    // Only subfolders are handed on, so base itself is not a candidate for removal. Links are left
    // out because they may lead outside base.
    const QStringList subDirs =
        QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    if (pProgress) {
        pProgress->start(QStringLiteral("Del Dir..."));
        pProgress->range(0, int(subDirs.size()));
    }
    bool ok = true;
    for (int i = 0; i < subDirs.size(); ++i) {
        if (pProgress) pProgress->value(i);
        if (stopRequested()) break;
        // One failure does not end the pass. After a stop, ok covers just the folders handled so
        // far.
        if (!removeEmptyDirs(joinPath(base, subDirs.at(i)), failures, true)) ok = false;
    }
    if (pProgress) pProgress->end(QStringLiteral("Del Dir End"));
    return ok;
}
