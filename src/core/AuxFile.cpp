#include "AuxFile.h"

#include "AuxText.h"
#include "Logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

const char *sysPath(const QString &path, int slot, QByteArray &spill) {
    thread_local char buffers[2][PATH_MAX];
    spill = QFile::encodeName(path);
    if (spill.size() >= PATH_MAX || slot < 0 || slot > 1) return spill.constData();
    char *buf = buffers[slot];
    std::memcpy(buf, spill.constData(), size_t(spill.size()) + 1);
    return buf;
}

bool readSmallFile(const QString &path, qint64 maxSize, QByteArray &out) {
    out.clear();
    // Without waiting on a pipe that has no writer; what is no regular file is left unread.
    QByteArray spill;
    const int fd = ::open(sysPath(path, 0, spill), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 && st.st_size <= maxSize;
    if (ok) {
        const qint64 size = st.st_size;
        // A byte more than the size is asked for: a read that stops short of it has met the end,
        // and one that fills it shows a file that grew since the look.
        out.resize(qsizetype(size + 1));
        qint64 got = 0;
        for (;;) {
            const ssize_t n = ::read(fd, out.data() + got, size_t(size + 1 - got));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                ok = false;
                break;
            }
            got += n;
            if (got > size) {
                ok = false;
                break;
            }
            // A regular file reads short only at its end (a file that shrank ends early);
            // otherwise the rest comes with the next read.
            if (n == 0 || got == size) break;
        }
        if (ok) out.resize(qsizetype(got));
    }
    ::close(fd);
    if (!ok) out.clear();
    return ok;
}

QString absCleanPath(const QString &path) {
    return QDir(QDir::cleanPath(path)).absolutePath();
}

bool isDir(const QString &path) {
    return QFileInfo(path).isDir();
}

bool isFile(const QString &path) {
    return QFileInfo(path).isFile();
}

QString lastNameOfPath(const QString &path) {
    const qsizetype i = path.lastIndexOf(QLatin1Char('/'));
    return i < 0 ? path : path.mid(i + 1);
}

QString fileNameOfPath(const QString &path) {
    return lastNameOfPath(path);
}

QString dirNameOfPath(const QString &path) {
    return lastNameOfPath(path);
}

QString baseNameOfPath(const QString &path) {
    return QFileInfo(lastNameOfPath(path)).completeBaseName();
}

QString parentOfPath(const QString &path) {
    const qsizetype i = path.lastIndexOf(QLatin1Char('/'));
    if (i < 0) return QString();
    if (i == 0)
        // Keep the root: the parent of "/a" is "/"; "/" itself has none.
        return path.size() > 1 ? QStringLiteral("/") : QString();
    return path.left(i);
}

QString joinPath(const QString &parent, const QString &name) {
    if (parent.isEmpty()) return name;
    if (parent.endsWith(QLatin1Char('/'))) return parent + name;
    return parent + QLatin1Char('/') + name;
}

QString prefixLastName(const QString &path, const QString &prefix) {
    if (!path.contains(QLatin1Char('/'))) return prefix + path;
    return joinPath(parentOfPath(path), prefix + lastNameOfPath(path));
}

QString appendToBaseName(const QString &path, const QString &text) {
    if (QFileInfo(path).isDir()) return path + text;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot > slash) return path.left(dot) + text + path.mid(dot);
    return path + text;
}

QString replaceLastName(const QString &path, const QString &name) {
    if (!path.contains(QLatin1Char('/'))) return name;
    return joinPath(parentOfPath(path), name);
}

QString lowerSuffix(const QString &path) {
    return QFileInfo(lastNameOfPath(path)).suffix().toLower();
}

bool hasSuffix(const QString &path, const QString &suffix) {
    return lowerSuffix(path) == suffix;
}

bool isImageFile(const QString &path) {
    // lowerSuffix's answer without its QFileInfo and copies: the walk asks this of every file.
    // Only ASCII letters lower to the letters of these suffixes, so an ASCII comparison suffices.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot <= slash) return false;
    const QStringView suffix = QStringView(path).mid(dot + 1);
    if (suffix.size() < 3 || suffix.size() > 4) return false;
    char lower[4];
    for (qsizetype i = 0; i < suffix.size(); ++i) {
        const char16_t c = suffix[i].unicode();
        if (c >= u'A' && c <= u'Z')
            lower[i] = char(c - u'A' + 'a');
        else if (c >= u'a' && c <= u'z')
            lower[i] = char(c);
        else
            return false;
    }
    static const char *const kImageSuffixes[] = {"jpg", "png", "jpeg", "gif", "bmp",
                                                 "pbm", "pgm", "tiff", "xbm", "xpm"};
    for (const char *s : kImageSuffixes)
        if (std::strlen(s) == size_t(suffix.size()) && std::memcmp(s, lower, size_t(suffix.size())) == 0)
            return true;
    return false;
}

bool pathTaken(const QString &path) {
    if (path.isEmpty()) return false;
    const QFileInfo fi(path);
    return fi.exists() || fi.isSymLink();
}

namespace {
QMutex gMountMutex;
QStringList gSimulatedRoots;
} // namespace

void setSimulatedMountRoots(const QStringList &roots) {
    QMutexLocker lock(&gMountMutex);
    gSimulatedRoots.clear();
    for (const QString &r : roots)
        gSimulatedRoots.append(absCleanPath(r));
}

QString mountRootOf(const QString &path) {
    QString p = absCleanPath(path);
    {
        QMutexLocker lock(&gMountMutex);
        QString best;
        for (const QString &r : std::as_const(gSimulatedRoots))
            if ((p == r || p.startsWith(r + QLatin1Char('/'))) && r.size() > best.size()) best = r;
        if (!best.isEmpty()) return best;
    }
    while (!QFileInfo::exists(p)) {
        const QString up = parentOfPath(p);
        if (up.isEmpty() || up == p) return QString();
        p = up;
    }
    const QStorageInfo si(p);
    return si.isValid() ? si.rootPath() : QString();
}

bool isSameMount(const QString &a, const QString &b) {
    // A rename works when both containing folders are on one mount.
    const QString ra = mountRootOf(parentOfPath(absCleanPath(a)));
    const QString rb = mountRootOf(parentOfPath(absCleanPath(b)));
    return !ra.isEmpty() && ra == rb;
}

// Free numbered names.

static QString numbered(const QString &text, int n) {
    return text + QLatin1Char('(') + QString::number(n) + QLatin1Char(')');
}

QString freeNumberedName(const QString &path) {
    QString candidate = path;
    for (int n = 1; pathTaken(candidate); ++n)
        candidate = numbered(path, n);
    return candidate;
}

QString freeNumberedNameFrom(const QString &path, int &counter) {
    QString candidate = counter > 0 ? numbered(path, counter) : path;
    while (pathTaken(candidate)) {
        if (counter < 1) counter = 1;
        candidate = numbered(path, counter);
        ++counter;
    }
    return candidate;
}

// parent/head(n).tail, without a bare trailing dot when tail is empty.
static QString numberedInName(const QString &path, const QString &head, const QString &tail, int n) {
    QString name = numbered(head, n);
    if (!tail.isEmpty()) name += QLatin1Char('.') + tail;
    return replaceLastName(path, name);
}

// The first numbered name of path (head(1).tail on) that nothing takes.
static QString firstFreeNumberedInName(const QString &path, const QString &head, const QString &tail) {
    QString candidate;
    int n = 1;
    do {
        candidate = numberedInName(path, head, tail, n++);
    } while (pathTaken(candidate));
    return candidate;
}

QString freeFileName(const QString &path) {
    if (!pathTaken(path)) return path;
    const QFileInfo fi(lastNameOfPath(path));
    return firstFreeNumberedInName(path, fi.completeBaseName(), fi.suffix());
}

// Mode bits a copy may carry: set-user-id and set-group-id are dropped, so a copy never grants more
// than its source.
static mode_t copyMode(mode_t m) {
    return m & (S_IRWXU | S_IRWXG | S_IRWXO | S_ISVTX);
}

static bool writeAll(int fd, const char *p, ssize_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, size_t(n));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= w;
    }
    return true;
}

// Copies a regular file into a new file: created private, then given the source's mode and times.
static bool copyRegularFile(const QString &source, const QString &target) {
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    // O_NONBLOCK: an entry swapped for a fifo since it was listed must not block the copy.
    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (in < 0) return false;
    struct stat st;
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return false;
    }
    const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    std::vector<char> buf(1 << 16);
    for (;;) {
        const ssize_t got = ::read(in, buf.data(), buf.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) ok = false;
        if (got <= 0) break;
        if (!writeAll(out, buf.data(), got)) {
            ok = false;
            break;
        }
    }
    if (ok && ::fchmod(out, copyMode(st.st_mode)) != 0) ok = false;
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (ok && ::futimens(out, times) != 0) ok = false;
    if (::close(out) != 0) ok = false;
    ::close(in);
    if (!ok) ::unlink(to.constData());
    return ok;
}

// Copies one entry: a symbolic link as a link (never its target), a folder as a tree, a regular file by
// content. Anything else (fifos, sockets, devices) cannot be copied: false.
static bool copyEntry(const QFileInfo &entry, const QString &target) {
    const QByteArray from = QFile::encodeName(entry.filePath());
    struct stat st;
    if (::lstat(from.constData(), &st) != 0) return false;
    if (S_ISLNK(st.st_mode)) {
        std::vector<char> buf(4096);
        ssize_t len;
        while ((len = ::readlink(from.constData(), buf.data(), buf.size())) == ssize_t(buf.size()))
            buf.resize(buf.size() * 2);
        if (len < 0) return false;
        const QByteArray linkText(buf.data(), len);
        const QByteArray to = QFile::encodeName(target);
        if (::symlink(linkText.constData(), to.constData()) != 0) return false;
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::utimensat(AT_FDCWD, to.constData(), times, AT_SYMLINK_NOFOLLOW);
        return true;
    }
    if (S_ISDIR(st.st_mode)) return copyDirRecursive(entry.filePath(), target);
    if (S_ISREG(st.st_mode)) return copyRegularFile(entry.filePath(), target);
    return false;
}

static const QDir::Filters kAllEntries =
    QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;

// Puts back into `to` every entry of `from` that is missing there; used to undo a half-done removal.
static bool restoreMissing(const QString &from, const QString &to) {
    if (!pathTaken(to)) return copyDirRecursive(from, to);
    bool ok = true;
    const QFileInfoList entries = QDir(from).entryInfoList(kAllEntries, QDir::NoSort);
    for (const QFileInfo &e : entries) {
        const QString dst = joinPath(to, e.fileName());
        if (e.isDir() && !e.isSymLink()) {
            if (!restoreMissing(e.filePath(), dst)) ok = false;
        } else if (!pathTaken(dst) && !copyEntry(e, dst)) {
            ok = false;
        }
    }
    return ok;
}

namespace {
enum class QuickRename { Done, Failed, NotHere };

// One rename that never replaces the target, tried before anything else: on one file system it is
// the whole move and spares the mount look-up every move would pay otherwise. NotHere: another
// file system, a file system without no-replace renames, or simulated mounts (tests) in force.
QuickRename renameNoReplace(const QString &source, const QString &target) {
    {
        QMutexLocker lock(&gMountMutex);
        if (!gSimulatedRoots.isEmpty()) return QuickRename::NotHere;
    }
    QByteArray s, t;
    if (::renameat2(AT_FDCWD, sysPath(source, 0, s), AT_FDCWD, sysPath(target, 1, t), RENAME_NOREPLACE) == 0)
        return QuickRename::Done;
    if (errno == EXDEV || errno == EINVAL || errno == ENOSYS) return QuickRename::NotHere;
    return QuickRename::Failed;
}

// What a file move and a folder move do first: refuse an empty name, a missing source or a taken
// target, then try the one quick rename. A result when that decided the move; none when the
// move goes on by mount.
std::optional<bool> moveDecidedEarly(const QString &source, const QString &target) {
    if (source.isEmpty() || target.isEmpty()) return false;
    if (!pathTaken(source) || pathTaken(target)) return false;
    switch (renameNoReplace(source, target)) {
    case QuickRename::Done:
        return true;
    case QuickRename::Failed:
        return false;
    case QuickRename::NotHere:
        break;
    }
    return std::nullopt;
}
} // namespace

bool moveFile(const QString &source, const QString &target) {
    if (const std::optional<bool> early = moveDecidedEarly(source, target)) return *early;
    if (isSameMount(source, target)) return QFile::rename(source, target);
    const QFileInfo si(source);
    // A folder cannot be removed like a file: moved as a tree, or two copies would remain.
    if (si.isDir() && !si.isSymLink()) return moveDir(source, target);
    if (!copyEntry(si, target)) return false;
    if (QFile::remove(source)) return true;
    // Never leave two copies behind: the move did not happen.
    QFile::remove(target);
    return false;
}

bool moveDir(const QString &source, const QString &target) {
    if (const std::optional<bool> early = moveDecidedEarly(source, target)) return *early;
    if (isSameMount(source, target)) return QDir().rename(source, target);
    const QFileInfo si(source);
    if (!si.isDir() || si.isSymLink()) return moveFile(source, target);
    if (!copyDirRecursive(source, target)) {
        // The target did not exist before: drop the partial copy, the source is whole.
        removeDirRecursive(target);
        return false;
    }
    if (removeDirRecursive(source)) return true;
    // Part of the source is gone already: bring it back from the copy, then drop the copy.
    if (restoreMissing(target, source)) removeDirRecursive(target);
    return false;
}

bool renameFileToFreeName(const QString &source, QString &target) {
    if (pathTaken(target)) {
        // The number goes before the first dot here: "a.tar.gz" becomes "a(1).tar.gz".
        const QFileInfo fi(lastNameOfPath(target));
        target = firstFreeNumberedInName(target, fi.baseName(), fi.completeSuffix());
    }
    return QFile::rename(source, target);
}

bool moveDirToFreeName(const QString &source, QString &target) {
    target = freeNumberedName(target);
    return moveDir(source, target);
}

bool moveToFreeName(const QString &source, QString &target) {
    if (QFileInfo(source).isFile()) {
        target = freeFileName(target);
        return moveFile(source, target);
    }
    return moveDirToFreeName(source, target);
}

bool renameIfFree(const QString &source, const QString &target) {
    if (source.isEmpty() || target.isEmpty()) return false;
    return renameNoReplace(source, target) == QuickRename::Done;
}

bool removeDirRecursive(const QString &folder) {
    if (!pathTaken(folder)) return true;
    const QFileInfo fi(folder);
    if (fi.isSymLink()) return QFile::remove(folder);
    if (!fi.isDir()) return false;
    QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(kAllEntries, QDir::NoSort);
    for (const QFileInfo &e : entries) {
        if (e.isDir() && !e.isSymLink()) {
            if (!removeDirRecursive(e.filePath())) return false;
        } else if (!dir.remove(e.fileName())) {
            return false;
        }
    }
    return QDir().rmdir(fi.absoluteFilePath());
}

bool copyDirRecursive(const QString &source, const QString &target) {
    const QByteArray from = QFile::encodeName(source);
    struct stat st;
    if (::stat(from.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if (pathTaken(target)) return false;
    const QByteArray to = QFile::encodeName(target);
    // Private while it fills; the source's mode and times once it is full.
    if (::mkdir(to.constData(), S_IRWXU) != 0) return false;
    const QFileInfoList entries = QDir(source).entryInfoList(kAllEntries, QDir::NoSort);
    for (const QFileInfo &e : entries) {
        if (!copyEntry(e, joinPath(target, e.fileName()))) return false;
    }
    if (::chmod(to.constData(), copyMode(st.st_mode)) != 0) return false;
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    return ::utimensat(AT_FDCWD, to.constData(), times, 0) == 0;
}

void setFileTimes(const QString &path, const QDateTime &creation, const QDateTime &lastAccess,
                  const QDateTime &lastWrite) {
    Q_UNUSED(creation); // Linux keeps no settable birth time.
    if (QFileInfo(path).isDir()) return;
    if (!lastAccess.isValid() && !lastWrite.isValid()) return;
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) return;
    if (lastAccess.isValid()) f.setFileTime(lastAccess, QFileDevice::FileAccessTime);
    if (lastWrite.isValid()) f.setFileTime(lastWrite, QFileDevice::FileModificationTime);
    f.close();
}

// Skipped entries.

namespace {
QMutex gSkipMutex;
bool gSkipToStderr = false;
QStringList *gSkipSink = nullptr;
} // namespace

void reportSkippedEntry(const QString &path, const QString &reason) {
    // The path is quoted when needed so that a newline in a name cannot split the line.
    const QString line = QStringLiteral("skipped %1: %2").arg(csvField(path), reason);
    Logger::warning(line);
    QMutexLocker lock(&gSkipMutex);
    if (gSkipToStderr) {
        // Headless runs must name every entry they passed over on standard error.
        std::fprintf(stderr, "tavo: %s\n", line.toLocal8Bit().constData());
        std::fflush(stderr);
    }
    if (gSkipSink) gSkipSink->append(line);
}

void setSkipReportToStderr(bool on) {
    QMutexLocker lock(&gSkipMutex);
    gSkipToStderr = on;
}

void setSkipReportSink(QStringList *sink) {
    QMutexLocker lock(&gSkipMutex);
    gSkipSink = sink;
}

// Common to files and folders: a name that did not decode, or a path the system cannot take.
static QString unusablePathReason(const QString &path) {
    if (QFile::encodeName(path).size() >= PATH_MAX) return QStringLiteral("path too long");
    if (!pathTaken(path) && path.contains(QChar(QChar::ReplacementCharacter)))
        return QStringLiteral("name is not valid UTF-8");
    return QString();
}

QString unusableFileReason(const QString &path) {
    // The usual case, a readable regular file, in one look and one permission check: the walk
    // asks this of every file, and the QFileInfo tests below take about five system calls.
    if (!path.isEmpty()) {
        QByteArray spill;
        const char *sys = sysPath(path, 0, spill);
        struct stat st;
        if (spill.size() < PATH_MAX && !spill.contains('\0') && ::stat(sys, &st) == 0 && S_ISREG(st.st_mode) && ::access(sys, R_OK) == 0)
            return QString();
    }
    QString why = unusablePathReason(path);
    if (!why.isEmpty()) return why;
    const QFileInfo fi(path);
    if (fi.isSymLink() && !fi.exists()) return QStringLiteral("dangling or looping symbolic link");
    if (!fi.exists()) return QStringLiteral("vanished");
    if (!fi.isFile()) return QStringLiteral("not a regular file");
    if (!fi.isReadable()) return QStringLiteral("unreadable");
    return QString();
}

static QString unusableDirReason(const QString &path) {
    QString why = unusablePathReason(path);
    if (!why.isEmpty()) return why;
    const QFileInfo fi(path);
    if (!fi.isReadable() || !fi.isExecutable()) return QStringLiteral("unreadable folder");
    return QString();
}

// Listings.

namespace {

// The real path of a folder, links resolved; empty with the reason when the system cannot give it
// (a path that grows past the system's limit once resolved, a folder gone meanwhile).
QString resolvedFolder(const QString &folder, QString *why) {
    QByteArray spill;
    char *real = ::realpath(sysPath(folder, 0, spill), nullptr);
    if (!real) {
        if (why) *why = QStringLiteral("path cannot be resolved: ") + QString::fromLocal8Bit(std::strerror(errno));
        return QString();
    }
    const QString out = QFile::decodeName(QByteArray(real));
    std::free(real);
    return out;
}

// Puts the items at the front of the stack, keeping their order.
void pushFront(QStringList &stack, const QStringList &items) {
    for (qsizetype i = items.size() - 1; i >= 0; --i)
        stack.prepend(items.at(i));
}

} // namespace

bool decodeEntryName(const char *raw, size_t len, QString &name) {
    bool ascii = true;
    for (size_t i = 0; i < len && ascii; ++i)
        ascii = static_cast<unsigned char>(raw[i]) < 0x80;
    if (ascii) {
        name = QString::fromLatin1(raw, qsizetype(len));
        return true;
    }
    const QByteArray bytes(raw, qsizetype(len));
    name = QFile::decodeName(bytes);
    return QFile::encodeName(name) == bytes;
}

// One read of a folder: the entries QDir lists as files (Files | System: everything but folders and
// links to folders) and as folders (Dirs, links to folders included), each in sort order, with
// what the walk asks of each (readable, a link's real path), and the names that do not decode.
// Everything that takes the system is done here, relative to the open folder; what to make of it
// (reports, folders walked) is the walk's.
struct FolderWalk::Listing {
    struct Entry {
        QString name;
        bool tooLong = false; // the path is longer than the system takes
        bool regular = false; // files: a regular file, once links are resolved
        bool link = false;    // folders: a link to one
        bool usable = false;  // files: readable; folders: readable and searchable
        QString canon;        // usable links to folders: the real path, or empty for why
        QString why;
    };
    QString folder;
    std::vector<Entry> files;
    std::vector<Entry> dirs;
    QStringList undecodable; // paths, in read order
    QString canon;           // the folder's real path, once asked for
    bool canonKnown = false;

    void read(const QString &path, QDir::SortFlags sort) {
        folder = path;
        const QByteArray enc = QFile::encodeName(path);
        DIR *dir = ::opendir(enc.constData());
        if (!dir) return;
        // joinPath puts no "/" after a folder that ends in one.
        const qsizetype prefix = enc.size() + (enc.endsWith('/') || enc.isEmpty() ? 0 : 1);
        const int dfd = ::dirfd(dir);
        while (const struct dirent *e = ::readdir(dir)) {
            const size_t len = std::strlen(e->d_name);
            // Hidden entries (".", ".." too) are not listed.
            if (len == 0 || e->d_name[0] == '.') continue;
            Entry en;
            if (!decodeEntryName(e->d_name, len, en.name)) {
                undecodable.append(joinPath(path, en.name));
                continue;
            }
            // As a path the system refuses, the entry is what its type says, or else nothing
            // (QDir's look at it fails too).
            en.tooLong = prefix + qsizetype(len) >= PATH_MAX;
            unsigned char type = e->d_type;
            struct stat st;
            if (type == DT_UNKNOWN && !en.tooLong &&
                ::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
                if (S_ISLNK(st.st_mode))
                    type = DT_LNK;
                else if (S_ISDIR(st.st_mode))
                    type = DT_DIR;
                else if (S_ISREG(st.st_mode))
                    type = DT_REG;
                else
                    type = DT_FIFO; // some other kind, no regular file
            }
            if (type == DT_LNK && !en.tooLong && ::fstatat(dfd, e->d_name, &st, 0) == 0) {
                if (S_ISDIR(st.st_mode)) {
                    en.link = true;
                    type = DT_DIR;
                } else {
                    en.regular = S_ISREG(st.st_mode);
                }
            }
            if (type == DT_DIR) {
                if (!en.tooLong) en.usable = ::faccessat(dfd, e->d_name, R_OK | X_OK, 0) == 0;
                if (en.usable && en.link) en.canon = resolvedFolder(joinPath(path, en.name), &en.why);
                dirs.push_back(std::move(en));
                continue;
            }
            if (type == DT_REG) en.regular = true;
            en.usable = en.regular && !en.tooLong && ::faccessat(dfd, e->d_name, R_OK, 0) == 0;
            files.push_back(std::move(en));
        }
        ::closedir(dir);
        // As QDir sorts by name: std::sort over the entries as read, so that even names equal but
        // for case come in its order.
        if ((sort & QDir::SortByMask) != QDir::Unsorted) {
            const Qt::CaseSensitivity cs = sort.testFlag(QDir::IgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
            const auto byName = [cs](const Entry &a, const Entry &b) { return a.name.compare(b.name, cs) < 0; };
            std::sort(files.begin(), files.end(), byName);
            std::sort(dirs.begin(), dirs.end(), byName);
        }
    }
};

FolderWalk::FolderWalk(const QStringList &roots, QDir::SortFlags s)
    // QDir::entryList takes NoSort for the folder's own order, by name ignoring case.
    : sort(s == QDir::NoSort ? QDir::SortFlags(QDir::Name | QDir::IgnoreCase) : s) {
    for (const QString &r : roots) {
        const QString canon = resolvedFolder(r, nullptr);
        if (!canon.isEmpty()) lRoots.append(canon);
    }
}

FolderWalk::~FolderWalk() = default;

bool FolderWalk::insideRoots(const QString &canon) const {
    for (const QString &r : lRoots) {
        if (canon == r) return true;
        if (canon.startsWith(r) && (r.endsWith(QLatin1Char('/')) || canon.at(r.size()) == QLatin1Char('/')))
            return true;
    }
    return false;
}

FolderWalk::Listing &FolderWalk::listingOf(const QString &folder) {
    if (last && last->folder == folder) return *last;
    last.reset();
    auto l = std::make_unique<Listing>();
    l->read(folder, sort);
    const auto known = canonOf.constFind(folder);
    if (known != canonOf.cend()) {
        l->canon = known.value();
        l->canonKnown = true;
        canonOf.erase(known);
    }
    last = std::move(l);
    return *last;
}

bool FolderWalk::enterResolved(const QString &folder, const QString &canon, const QString &why) {
    if (canon.isEmpty()) {
        // Whatever lies below it would be left out without a word otherwise.
        if (!reported.contains(folder)) reportSkippedEntry(folder, why);
        reported.insert(folder);
        return false;
    }
    if (seen.contains(canon)) return false;
    seen.insert(canon);
    canonOf.insert(folder, canon);
    return true;
}

bool FolderWalk::enter(const QString &folder) {
    QString why;
    const QString canon = resolvedFolder(folder, &why);
    return enterResolved(folder, canon, why);
}

QStringList FolderWalk::subDirs(const QString &folder) {
    QStringList out;
    Listing &l = listingOf(folder);
    for (const Listing::Entry &e : l.dirs) {
        const QString p = joinPath(folder, e.name);
        // A path the system cannot take does not even look like a folder: say so before that test.
        if (e.tooLong) {
            if (!reported.contains(p)) reportSkippedEntry(p, QStringLiteral("path too long"));
            reported.insert(p);
            continue;
        }
        QString why;
        if (!e.usable) why = unusableDirReason(p);
        QString canon, enterWhy;
        if (why.isEmpty() && e.link) {
            canon = e.usable ? e.canon : resolvedFolder(p, &why);
            if (e.usable && canon.isEmpty()) why = e.why;
            if (!canon.isEmpty() && !insideRoots(canon))
                why = QStringLiteral("link to a folder outside the chosen folders");
        } else if (why.isEmpty()) {
            if (!l.canonKnown) {
                l.canon = resolvedFolder(folder, nullptr);
                l.canonKnown = true;
            }
            if (l.canon.isEmpty()) {
                canon = resolvedFolder(p, &enterWhy);
            } else {
                canon = joinPath(l.canon, e.name);
                // The system's resolution would fail the same way.
                if (QFile::encodeName(canon).size() >= PATH_MAX) {
                    canon.clear();
                    enterWhy = QStringLiteral("path cannot be resolved: ") +
                               QString::fromLocal8Bit(std::strerror(ENAMETOOLONG));
                }
            }
        }
        if (!why.isEmpty()) {
            // Reported once even when reached again through a link.
            if (!reported.contains(p)) reportSkippedEntry(p, why);
            reported.insert(p);
            continue;
        }
        if (enterResolved(p, canon, enterWhy)) out.append(p);
    }
    return out;
}

// Regular files only; devices, fifos, sockets and dangling links are reported instead of vanishing.
void FolderWalk::appendFiles(const QString &folder, QStringList &out) {
    const Listing &l = listingOf(folder);
    for (const QString &p : std::as_const(l.undecodable))
        reportSkippedEntry(p, QStringLiteral("name is not valid UTF-8"));
    for (const Listing::Entry &e : l.files) {
        const QString p = joinPath(folder, e.name);
        if (!e.usable) {
            const QString why = unusableFileReason(p);
            if (!why.isEmpty()) {
                reportSkippedEntry(p, why);
                continue;
            }
        }
        out.append(p);
    }
}

bool FolderWalk::holdsFile(const QString &folder, const std::function<bool(const QString &name)> &test) {
    const Listing &l = listingOf(folder);
    for (const Listing::Entry &e : l.files)
        if (e.regular && test(e.name)) return true;
    return false;
}

void FolderWalk::appendTree(const QString &folder, QStringList &out) {
    visitTree(folder, [&out](const QStringList &files) {
        out += files;
        return true;
    });
}

void FolderWalk::visitTree(const QString &folder, const std::function<bool(const QStringList &)> &visit) {
    QStringList files;
    QStringList stack{folder};
    while (!stack.isEmpty()) {
        const QString d = stack.takeFirst();
        files.clear();
        appendFiles(d, files);
        if (!visit(files)) return;
        pushFront(stack, subDirs(d));
    }
}

bool listDirs(const QString &folder, QStringList &out, bool recursive) {
    if (!QFileInfo::exists(folder)) return false;
    out.clear();
    FolderWalk walk({folder}, QDir::Name);
    walk.enter(folder);
    QStringList stack = walk.subDirs(folder);
    if (!recursive) {
        out = stack;
        return true;
    }
    while (!stack.isEmpty()) {
        const QString d = stack.takeFirst();
        out.append(d);
        pushFront(stack, walk.subDirs(d));
    }
    return true;
}

bool listFiles(const QString &folder, QStringList &out, bool recursive, bool sorted) {
    if (!QFileInfo::exists(folder)) return false;
    out.clear();
    FolderWalk walk({folder}, sorted ? QDir::SortFlags(QDir::Name) : QDir::SortFlags(QDir::NoSort));
    if (!recursive) {
        walk.appendFiles(folder, out);
        return true;
    }
    walk.enter(folder);
    walk.appendTree(folder, out);
    return true;
}

bool folderHoldsFile(const QString &folder, const std::function<bool(const QString &name)> &test) {
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) return false;
    bool found = false;
    while (!found) {
        const struct dirent *e = ::readdir(dir);
        if (!e) break;
        // Hidden entries and names that are not valid UTF-8 are not in the listing.
        QString name;
        if (e->d_name[0] == '.' || !decodeEntryName(e->d_name, std::strlen(e->d_name), name) || !test(name))
            continue;
        if (e->d_type == DT_REG)
            found = true;
        else if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN)
            found = QFileInfo(joinPath(folder, name)).isFile();
    }
    ::closedir(dir);
    return found;
}

QStringList listImageFiles(const QString &folder, bool imagesOnly) {
    QStringList files;
    if (!listFiles(folder, files, true, true)) return QStringList();
    if (imagesOnly)
        files.erase(
            std::remove_if(files.begin(), files.end(), [](const QString &p) { return !isImageFile(p); }),
            files.end());
    return files;
}
