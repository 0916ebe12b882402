#include "AuxDust.h"

#include "AppSettings.h"
#include "AuxFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDateTime>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QUrl>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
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

bool moveToDustWith(const QString &path, QString &target,
                    const std::function<bool(const QString &, QString &)> &move) {
    const QString place = dustPathOf(path);
    // The dust folder is there as a rule: it is made (and the move tried again) only when missing.
    target = place;
    if (move(path, target)) return true;
    const QString folder = parentOfPath(place);
    if (pathTaken(folder) || !ensureDustDir(folder)) return false;
    target = place;
    return move(path, target);
}

bool moveToDust(const QString &path, QString &target) {
    return moveToDustWith(path, target, [](const QString &from, QString &to) {
        // Mostly the name is free there: one rename, without looking at both paths first.
        const QString wanted = to;
        if (renameIfFree(from, to)) return true;
        to = wanted;
        return moveToFreeName(from, to);
    });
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

// True when no file is in the tree; a file of the root named skipAtRoot does not count.
static bool treeFileless(const QString &folder, const QString &skipAtRoot) {
    QStringList dirs{absCleanPath(folder)};
    for (qsizetype i = 0; i < dirs.size(); ++i) {
        const QFileInfoList entries = QDir(dirs.at(i)).entryInfoList(kAllEntries, QDir::NoSort);
        for (const QFileInfo &e : entries) {
            if (e.isDir() && !e.isSymLink())
                dirs.append(e.filePath());
            else if (i != 0 || e.fileName() != skipAtRoot)
                return false;
        }
    }
    return true;
}

bool isDirTreeFileless(const QString &folder) {
    return treeFileless(folder, QString());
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

bool isDustDirFileless(const QString &dir) {
    return treeFileless(dir, QString::fromLatin1(DUST_MARKER_NAME));
}

bool ensureDustDir(const QString &dir) {
    if (dir.isEmpty()) return false;
    if (!pathTaken(dir)) makeDustDir(dir);
    return QFileInfo(dir).isDir();
}

// ---------------------------------------------------------------- emptying into the trash

static const QString kFailedTrash = QStringLiteral("FAILED: trash=");

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#define TAVO_FREEDESKTOP_TRASH 1

static bool statOf(const QString &path, struct stat &st, bool follow) {
    const QByteArray p = QFile::encodeName(path);
    return (follow ? ::stat(p.constData(), &st) : ::lstat(p.constData(), &st)) == 0;
}

// A trash folder of our own under parent: made private when missing; never a link.
static QString trashFolderIn(const QString &parent, const QString &name) {
    const QString dir = joinPath(parent, name);
    ::mkdir(QFile::encodeName(dir).constData(), S_IRWXU);
    struct stat st;
    if (!statOf(dir, st, false) || !S_ISDIR(st.st_mode)) return QString();
    return dir;
}

// The freedesktop trash folder for a path, made when missing: on a volume other than the home's its
// own $topdir/.Trash/$uid (when $topdir/.Trash is a real folder with the sticky bit) or
// $topdir/.Trash-$uid, else the home trash $XDG_DATA_HOME/Trash; empty when there is none. *top
// gets the volume's root for a volume's own trash, and stays empty for the home trash.
static QString freedesktopTrashOf(const QString &path, QString *top) {
    const QStorageInfo source(path);
    if (source.isValid() && source != QStorageInfo(QDir::home())) {
        const QString root = source.rootPath();
        const QString uid = QString::number(::getuid());
        const QString shared = joinPath(root, QStringLiteral(".Trash"));
        struct stat st;
        QString t;
        if (statOf(shared, st, false) && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX))
            t = trashFolderIn(shared, uid);
        if (t.isEmpty()) t = trashFolderIn(root, QStringLiteral(".Trash-") + uid);
        if (!t.isEmpty()) {
            *top = root;
            return t;
        }
    }
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty()) return QString();
    QDir().mkpath(data);
    return trashFolderIn(data, QStringLiteral("Trash"));
}

static bool sameDevice(const QString &a, const QString &b) {
    struct stat sa, sb;
    return statOf(a, sa, true) && statOf(b, sb, true) && sa.st_dev == sb.st_dev;
}

// The trash record's deletion time (local, to the second), made again only when the second changes:
// turning the clock into local time costs more than the rest of the record.
static const QByteArray &deletionDate() {
    thread_local time_t second = -1;
    thread_local QByteArray text;
    const time_t now = ::time(nullptr);
    if (now != second) {
        second = now;
        text = QDateTime::fromSecsSinceEpoch(qint64(now)).toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toUtf8();
    }
    return text;
}

// Moves one entry into a freedesktop trash folder: its record first (made exclusively, which also
// claims a name no other trashing takes), then the entry by one rename that never replaces. A name
// already taken in files/ makes that rename fail: the record goes and the next name is tried, so the
// usual case needs no look at the trash beforehand.
static bool moveIntoTrash(const QString &path, const DustDisposal &how) {
    const QString files = how.trashDir + QStringLiteral("/files/");
    const QString info = how.trashDir + QStringLiteral("/info/");
    const QString name = lastNameOfPath(path);
    // The dust's entries come with absolute paths as a rule: no QDir is needed to clean them.
    QString recorded = QDir::isAbsolutePath(path) ? QDir::cleanPath(path) : absCleanPath(path);
    // A volume's own trash records the path below the volume's root.
    if (!how.volumeRoot.isEmpty() && how.volumeRoot != QLatin1String("/"))
        recorded = QDir(how.volumeRoot).relativeFilePath(recorded);
    const QByteArray record = "[Trash Info]\nPath=" + QUrl::toPercentEncoding(recorded, "/") +
                              "\nDeletionDate=" + deletionDate() + "\n";
    const QByteArray from = QFile::encodeName(path);
    // Taken names are numbered before the suffix, as everywhere: x.jpg, x(1).jpg, ...
    QString head, tail;
    for (int n = 0; n < 100000; ++n) {
        if (n == 1) {
            const QFileInfo fi(name);
            const bool split = !fi.completeBaseName().isEmpty() && !fi.suffix().isEmpty();
            head = split ? fi.completeBaseName() : name;
            tail = split ? QLatin1Char('.') + fi.suffix() : QString();
        }
        const QString used = n == 0 ? name : QStringLiteral("%1(%2)%3").arg(head, QString::number(n), tail);
        QByteArray infoSpill, toSpill;
        const char *infoPath = sysPath(info + used + QStringLiteral(".trashinfo"), 0, infoSpill);
        const int fd = ::open(infoPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        const bool written = ::write(fd, record.constData(), size_t(record.size())) == record.size();
        const bool closed = ::close(fd) == 0;
        const char *to = sysPath(files + used, 1, toSpill);
        bool moved = false;
        bool taken = false;
        if (written && closed) {
            if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to, RENAME_NOREPLACE) == 0) {
                moved = true;
            } else if (errno == EEXIST) {
                taken = true;
            } else if (errno == EINVAL || errno == ENOSYS) {
                // A file system without no-replace renames: only a name seen free is renamed onto.
                if (pathTaken(files + used))
                    taken = true;
                else
                    moved = ::rename(from.constData(), to) == 0;
            }
        }
        // No entry in the trash without its record, and no record without its entry.
        if (!moved) ::unlink(infoPath);
        if (taken) continue;
        return moved;
    }
    return false;
}
#endif

DustDisposal dustDisposalOf(const QString &dustDir) {
    DustDisposal how;
#ifdef TAVO_FREEDESKTOP_TRASH
    // Qt's QFile::moveToTrash (Qt 6.4) moves entries into the current folder when it finds no trash
    // and reads the mount table several times per entry: the trash is found here, once per folder.
    const QString dir = absCleanPath(dustDir);
    QString top;
    const QString trash = freedesktopTrashOf(dir, &top);
    // The trash takes an entry by a rename: a trash on another volume is no trash for this folder.
    if (trash.isEmpty() || !sameDevice(trash, dir)) return how;
    if (trashFolderIn(trash, QStringLiteral("files")).isEmpty() || trashFolderIn(trash, QStringLiteral("info")).isEmpty())
        return how;
    how.toTrash = true;
    how.trashDir = trash;
    how.volumeRoot = top;
#else
    // Elsewhere the platform keeps its own trash and decides itself what to do without one.
    Q_UNUSED(dustDir);
    how.toTrash = true;
#endif
    return how;
}

static bool trashEntry(const QString &path, const DustDisposal &how) {
#ifdef TAVO_FREEDESKTOP_TRASH
    if (!how.trashDir.isEmpty()) return moveIntoTrash(path, how);
#endif
    return QFile::moveToTrash(path);
}

namespace {
enum class EntryKind { Gone, Folder, Link, DanglingLink, Other };
}

// What a dust entry is, by one look that does not follow a link (and a second one for a link only).
// Only what the system says is not there counts as gone; an entry that cannot be looked at is
// handed on, so that the trash or the erase fails with its message.
static EntryKind kindOfEntry(const QString &path) {
#ifdef Q_OS_UNIX
    struct stat st;
    QByteArray spill;
    const char *sys = sysPath(path, 0, spill);
    if (::lstat(sys, &st) != 0) return errno == ENOENT || errno == ENOTDIR ? EntryKind::Gone : EntryKind::Other;
    if (S_ISDIR(st.st_mode)) return EntryKind::Folder;
    if (!S_ISLNK(st.st_mode)) return EntryKind::Other;
    if (::stat(sys, &st) == 0) return EntryKind::Link;
    return errno == ENOENT || errno == ENOTDIR || errno == ELOOP ? EntryKind::DanglingLink : EntryKind::Link;
#else
    const QFileInfo fi(path);
    if (fi.isSymLink()) return fi.exists() ? EntryKind::Link : EntryKind::DanglingLink;
    if (!fi.exists()) return EntryKind::Gone;
    return fi.isDir() ? EntryKind::Folder : EntryKind::Other;
#endif
}

bool disposeDustEntry(const DustEntry &entry, const DustDisposal &how, QStringList &failures) {
    const QString &path = entry.path;
    if (entry.undecodable) {
        // Its decoded path names another entry or none: nothing is done to it, and it stays.
        failures.append(QStringLiteral("FAILED: name is not valid UTF-8, left in place=") +
                        QDir::toNativeSeparators(path));
        return false;
    }
    if (how.toTrash && !entry.link) {
        // The rename is the look: only when it fails is the entry looked at, and one that has
        // gone meanwhile has left the dust all the same.
        if (trashEntry(path, how) || kindOfEntry(path) == EntryKind::Gone) return true;
        failures.append(kFailedTrash + QDir::toNativeSeparators(path));
        return false;
    }
    const EntryKind kind = kindOfEntry(path);
    if (kind == EntryKind::Gone) return true;
    // A link that names nothing holds nothing to restore.
    if (how.toTrash && kind != EntryKind::DanglingLink) {
        if (trashEntry(path, how)) return true;
        failures.append(kFailedTrash + QDir::toNativeSeparators(path));
        return false;
    }
    if (kind == EntryKind::Folder) return clearDirContents(path, failures, true);
    if (QFile::remove(path)) return true;
    failures.append(kFailedFile + QDir::toNativeSeparators(path));
    return false;
}

QList<DustEntry> listDustEntries(const QString &dir) {
    // The names and their types straight from the folder: no look at each entry, no file info.
    QList<DustEntry> folders, others;
#ifdef Q_OS_UNIX
    QByteArray spill;
    DIR *d = ::opendir(sysPath(dir, 0, spill));
    if (!d) return {};
    while (const dirent *e = ::readdir(d)) {
        const char *n = e->d_name;
        if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'))) continue;
        if (std::strcmp(n, DUST_MARKER_NAME) == 0) continue;
        unsigned char type = e->d_type;
        if (type == DT_UNKNOWN) {
            struct stat st;
            if (::fstatat(::dirfd(d), n, &st, AT_SYMLINK_NOFOLLOW) == 0)
                type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_REG;
        }
        DustEntry entry;
        entry.undecodable = !decodeEntryName(n, std::strlen(n), entry.path);
        entry.folder = type == DT_DIR;
        entry.link = type == DT_LNK || type == DT_UNKNOWN;
        (entry.folder ? folders : others).append(std::move(entry));
    }
    ::closedir(d);
#else
    for (const QFileInfo &e : QDir(dir).entryInfoList(kAllEntries, QDir::NoSort)) {
        if (e.fileName() == QLatin1String(DUST_MARKER_NAME)) continue;
        DustEntry entry;
        entry.path = e.fileName();
        entry.folder = e.isDir() && !e.isSymLink();
        entry.link = e.isSymLink();
        (entry.folder ? folders : others).append(std::move(entry));
    }
#endif
    // By name as QDir sorts them (code point order); the name becomes the path afterwards.
    const auto byName = [](const DustEntry &a, const DustEntry &b) { return a.path.compare(b.path) < 0; };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(others.begin(), others.end(), byName);
    folders.append(std::move(others));
    for (DustEntry &e : folders)
        e.path = joinPath(dir, e.path);
    return folders;
}

bool clearDustDir(const QString &dir, QStringList &failures, QString *why) {
    if (!isMarkedDustDir(dir)) {
        if (why)
            *why = QStringLiteral("not cleared: %1 was not made by tavo as its dust folder and was not "
                                  "empty when chosen")
                       .arg(dir);
        return false;
    }
    const DustDisposal how = dustDisposalOf(dir);
    bool ok = true;
    for (const DustEntry &e : listDustEntries(dir))
        if (!disposeDustEntry(e, how, failures)) ok = false;
    if (!writeMarker(dir)) ok = false;
    return ok;
}
