#include "AuxDust.h"

#include "AppSettings.h"
#include "AuxFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/stat.h>
#endif

static const QDir::Filters kAllEntries =
    QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;

static const QString kFailedFile = QStringLiteral("FAILED: remove file=");
static const QString kFailedDir = QStringLiteral("FAILED: remove dir=");

static QString stripLeadingSlashes(QString s) {
    while (s.startsWith(QLatin1Char('/')))
        s.remove(0, 1);
    return s;
}

QString driveDustDirOf(const QString &path, const QString &driveDustPath) {
    const QString name = stripLeadingSlashes(driveDustPath);
    if (name.isEmpty()) return QString();
    const QString root = mountRootOf(path);
    if (root.isEmpty()) return QString();
    return joinPath(root, name);
}

QStringList driveDustDirs(const QString &driveDustPath) {
    const QString name = stripLeadingSlashes(driveDustPath);
    QStringList out;
    if (name.isEmpty()) return out;
    const QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    for (const QStorageInfo &v : volumes) {
        if (!v.isValid() || !v.isReady()) continue;
        const QString dir = joinPath(v.rootPath(), name);
        if (QFileInfo(dir).isDir() && !out.contains(dir)) out.append(dir);
    }
    return out;
}

QString dustPathOf(const QString &path, bool unionDust, const QString &dustPath,
                   const QString &driveDustPath) {
    // A trailing "/" must not turn the target into the dust folder itself.
    const QString name = lastNameOfPath(QDir::cleanPath(path));
    if (!unionDust) {
        const QString dir = driveDustDirOf(path, driveDustPath);
        if (!dir.isEmpty()) {
            if (!QFileInfo::exists(dir)) makeDustDir(dir);
            const QFileInfo di(dir);
            if (di.isDir() && di.isWritable()) return joinPath(dir, name);
        }
    }
    return joinPath(dustPath, name);
}

QString dustPathOf(const QString &path) {
    return dustPathOf(path, settingBool(B_UNION_DUST), settingString(DUST_PATH),
                      settingString(DRIVE_DUST_PATH));
}

bool moveToDust(const QString &path, QString &target) {
    const QString place = dustPathOf(path);
    // The dust folder is there as a rule: it is made (and the move tried again) only when missing.
    target = place;
    // Mostly the name is free there: one rename, without looking at both paths first.
    if (renameIfFree(path, target) || moveToFreeName(path, target)) return true;
    const QString folder = parentOfPath(place);
    if (QFileInfo::exists(folder) || !QDir().mkpath(folder)) return false;
    target = place;
    return moveToFreeName(path, target);
}

// Only a path the system says is not there counts as gone: a look that fails for another reason
// (no search right on a folder, a name too long, an I/O error) leaves the move to try and to fail
// with its own message, instead of a file still on disk taken for deleted.
static bool isGone(const QString &path) {
#ifdef Q_OS_UNIX
    struct stat st;
    QByteArray spill;
    if (::stat(sysPath(path, 0, spill), &st) == 0) return false;
    // A link that names nothing, or only links in a loop, reads as nothing.
    return errno == ENOENT || errno == ENOTDIR || errno == ELOOP;
#else
    return !QFileInfo::exists(path);
#endif
}

bool moveToDustOrGone(const QString &path, QString &target) {
    return moveToDustOrGone(path, target, [](const QString &from, QString &to) { return moveToDust(from, to); });
}

bool moveToDustOrGone(const QString &path, QString &target,
                      const std::function<bool(const QString &, QString &)> &move) {
    // What is not there any more leaves without a dust name. A dangling link counts as gone, as
    // the file it named is: moved into the dust, its undo would bring back nothing readable.
    if (isGone(path)) {
        target.clear();
        return true;
    }
    QString used;
    if (!move(path, used)) return false;
    target = used;
    return true;
}

// The folders of a tree breadth first, the root first; symbolic links to folders are not entered.
// With failures given, every other entry met on the way is removed.
static QStringList collectDirs(const QString &root, QStringList *failures) {
    QStringList dirs{root};
    for (qsizetype i = 0; i < dirs.size(); ++i) {
        const QString folder = dirs.at(i);
        QDir d(folder);
        const QFileInfoList entries = d.entryInfoList(kAllEntries, QDir::NoSort);
        for (const QFileInfo &e : entries) {
            const QString p = folder + QDir::separator() + e.fileName();
            if (e.isDir() && !e.isSymLink())
                dirs.append(p);
            else if (failures && !d.remove(e.fileName()))
                failures->append(kFailedFile + p);
        }
    }
    return dirs;
}

static bool isEmptyDir(const QString &folder) {
    return QDir(folder).entryList(kAllEntries).isEmpty();
}

// Removes the empty folders of the list from the last back to the second.
static bool removeEmptyFromList(const QStringList &dirs, QStringList &failures) {
    bool ok = true;
    for (qsizetype i = dirs.size() - 1; i >= 1; --i) {
        const QString p = QDir::toNativeSeparators(QDir::cleanPath(dirs.at(i)));
        if (!isEmptyDir(p)) continue;
        if (!QDir().rmdir(p)) {
            failures.append(kFailedDir + p);
            ok = false;
        }
    }
    return ok;
}

bool clearDirContents(const QString &folder, QStringList &failures, bool removeRoot) {
    const QString root = absCleanPath(folder);
    if (removeRoot && QFileInfo(root).isSymLink()) {
        // Only the link goes; what it points at is not ours to clear.
        if (QFile::remove(root)) return true;
        failures.append(kFailedDir + root);
        return false;
    }
    const QStringList dirs = collectDirs(root, &failures);
    removeEmptyFromList(dirs, failures);
    if (removeRoot) {
        const bool ok = QDir().rmdir(root);
        if (!ok) failures.append(kFailedDir + root);
        return ok;
    }
    return isEmptyDir(root);
}

bool removeEmptyDirs(const QString &folder, QStringList &failures, bool removeRoot) {
    const QString root = absCleanPath(folder);
    const QStringList dirs = collectDirs(root, nullptr);
    bool ok = removeEmptyFromList(dirs, failures);
    if (removeRoot && QFileInfo(root).isDir() && !QFileInfo(root).isSymLink() && isEmptyDir(root)) {
        if (!QDir().rmdir(root)) {
            failures.append(kFailedDir + root);
            ok = false;
        }
    }
    return ok;
}

bool isDirTreeFileless(const QString &folder) {
    QStringList dirs{absCleanPath(folder)};
    for (qsizetype i = 0; i < dirs.size(); ++i) {
        const QFileInfoList entries = QDir(dirs.at(i)).entryInfoList(kAllEntries, QDir::NoSort);
        for (const QFileInfo &e : entries) {
            if (e.isDir() && !e.isSymLink())
                dirs.append(e.filePath());
            else
                return false;
        }
    }
    return true;
}

const char *const DUST_MARKER_NAME = ".tavo-dust";

static QString markerOf(const QString &dir) {
    return joinPath(absCleanPath(dir), QString::fromLatin1(DUST_MARKER_NAME));
}

static bool writeMarker(const QString &dir) {
    QFile f(markerOf(dir));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray text("Dust folder of tavo: its contents are removed when the dust is cleared.\n");
    const bool ok = f.write(text) == text.size();
    f.close();
    return ok && f.error() == QFileDevice::NoError;
}

bool isMarkedDustDir(const QString &dir) {
    const QFileInfo di(dir);
    if (!di.isDir() || di.isSymLink()) return false;
    const QFileInfo mi(markerOf(dir));
    return mi.isFile() && !mi.isSymLink();
}

bool adoptDustDir(const QString &dir) {
    if (isMarkedDustDir(dir)) return true;
    const QFileInfo di(dir);
    if (!di.isDir() || di.isSymLink() || !isEmptyDir(dir)) return false;
    return writeMarker(dir);
}

bool makeDustDir(const QString &dir) {
    if (!pathTaken(dir) && !QDir().mkpath(dir)) return false;
    return adoptDustDir(dir);
}

bool clearDustDir(const QString &dir, QStringList &failures, QString *why) {
    if (!isMarkedDustDir(dir)) {
        if (why)
            *why = QStringLiteral("not cleared: %1 was not made by tavo as its dust folder and was not "
                                  "empty when chosen")
                       .arg(dir);
        return false;
    }
    bool ok = clearDirContents(dir, failures, false);
    if (!writeMarker(dir)) ok = false;
    return ok;
}
