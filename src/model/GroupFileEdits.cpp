#include "GroupFileEdits.h"

#include "AuxDust.h"
#include "AuxFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

bool isSafeGroupName(const QString &name) {
    if (name.isEmpty() || name.contains(QLatin1Char('\\')) || QDir::isAbsolutePath(name)) return false;
    if (name.size() > 1 && name[1] == QLatin1Char(':')) return false;
    for (const QString &part : name.split(QLatin1Char('/')))
        if (part == QLatin1String("..")) return false;
    const QString clean = QDir::cleanPath(name);
    return !clean.isEmpty() && clean != QLatin1String(".") && !clean.startsWith(QLatin1String("../"));
}

bool areSafeDistinctGroupNames(const QStringList &names) {
    QSet<QString> seen;
    for (const QString &n : names) {
        if (!isSafeGroupName(n)) return false;
        const QString clean = QDir::cleanPath(n);
        if (seen.contains(clean)) return false;
        seen.insert(clean);
    }
    return true;
}

static QString inGroup(const QString &dir, const QString &name) {
    return dir + QLatin1Char('/') + name;
}

static QString relativeTo(const QString &dir, const QString &path) {
    return QDir(dir).relativeFilePath(path);
}

bool renameInGroup(const QString &dir, const QString &from, QString &to) {
    if (dir.isEmpty() || !isSafeGroupName(from) || !isSafeGroupName(to)) return false;
    const QString source = inGroup(dir, from);
    const QString target = inGroup(dir, to);
    if (!pathTaken(source) || pathTaken(target)) return false;
    if (!moveDir(source, target)) return false;
    to = relativeTo(dir, target);
    return true;
}

bool renameListInGroup(const QString &dir, const QStringList &from, QStringList &to) {
    if (dir.isEmpty() || from.size() != to.size() || !areSafeDistinctGroupNames(from)) return false;
    for (const QString &t : std::as_const(to))
        if (!isSafeGroupName(t)) return false;
    const int n = int(from.size());
    // Temporary names collide with no name of the batch and with nothing on disk: an unrelated
    // file that happens to carry one must never be moved.
    QStringList tmp;
    for (int i = 0; i < n; ++i) {
        QString t = to[i];
        do
            t += QLatin1Char('_');
        while (from.contains(t) || to.contains(t) || tmp.contains(t) || pathTaken(inGroup(dir, t)));
        tmp.append(t);
    }
    // Pass 1: every file to its temporary name; a failure takes the batch back.
    for (int i = 0; i < n; ++i) {
        if (!pathTaken(inGroup(dir, from[i])) || !moveDir(inGroup(dir, from[i]), inGroup(dir, tmp[i]))) {
            for (int k = i - 1; k >= 0; --k)
                moveDir(inGroup(dir, tmp[k]), inGroup(dir, from[k]));
            return false;
        }
    }
    // Pass 2: temporary name to the wanted (or a free numbered) name.
    QStringList used = to;
    for (int i = 0; i < n; ++i) {
        QString target = inGroup(dir, to[i]);
        if (!moveToFreeName(inGroup(dir, tmp[i]), target)) {
            for (int k = i - 1; k >= 0; --k)
                moveDir(inGroup(dir, used[k]), inGroup(dir, tmp[k]));
            for (int k = n - 1; k >= 0; --k)
                moveDir(inGroup(dir, tmp[k]), inGroup(dir, from[k]));
            return false;
        }
        used[i] = relativeTo(dir, target);
    }
    to = used;
    return true;
}

bool deleteToDust(const QString &dir, const QString &name, const QString &dustDir, QString &dustPath) {
    if (dir.isEmpty() || dustDir.isEmpty() || !isSafeGroupName(name)) return false;
    const QString source = inGroup(dir, name);
    if (!pathTaken(source)) return false;
    if (!ensureDustDir(dustDir)) return false;
    // Only the last part of the name: a name with folders must not make folders in the dust.
    QString target = joinPath(dustDir, lastNameOfPath(QDir::cleanPath(name)));
    if (!moveToFreeName(source, target)) return false;
    dustPath = target;
    return true;
}

bool restoreFromDust(const QString &dir, const QString &dustPath, QString &name) {
    if (dir.isEmpty() || dustPath.isEmpty() || !isSafeGroupName(name) || !pathTaken(dustPath)) return false;
    QString target = inGroup(dir, name);
    const QString parent = parentOfPath(target);
    if (!QFileInfo(parent).isDir() && !QDir().mkpath(parent)) return false;
    if (!moveToFreeName(dustPath, target)) return false;
    name = relativeTo(dir, target);
    return true;
}

bool moveBetweenGroups(const QString &sourceDir, const QString &targetDir, const QStringList &names,
                       QStringList &targetNames) {
    if (sourceDir.isEmpty() || targetDir.isEmpty() || names.size() != targetNames.size() ||
        !areSafeDistinctGroupNames(names))
        return false;
    for (const QString &t : std::as_const(targetNames))
        if (!isSafeGroupName(t)) return false;
    for (const QString &n : names)
        if (!pathTaken(inGroup(sourceDir, n))) return false;
    // A failed move takes the moves made so far back: nothing is reported moved that was not.
    QStringList used;
    for (int i = 0; i < names.size(); ++i) {
        // No folders are made in the target group: a missing one fails the move.
        QString dest = inGroup(targetDir, targetNames[i]);
        if (!moveToFreeName(inGroup(sourceDir, names[i]), dest)) {
            for (int k = i - 1; k >= 0; --k)
                moveDir(inGroup(targetDir, used[k]), inGroup(sourceDir, names[k]));
            return false;
        }
        used.append(relativeTo(targetDir, dest));
    }
    targetNames = used;
    return true;
}
