#pragma once

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Path, file-name, move and listing helpers. Paths use "/" as separator. None of them logs or shows
// anything: failure is reported only by the result (false, an empty text or list).

// Path texts.

// QDir::cleanPath of the path, made absolute against the current folder.
QString absCleanPath(const QString &path);
bool isDir(const QString &path);
bool isFile(const QString &path);
// Text after the last "/" (the whole text without one; empty when the path ends in "/").
QString lastNameOfPath(const QString &path);
QString fileNameOfPath(const QString &path);
QString dirNameOfPath(const QString &path);
// Last part less its last suffix (a.tar.gz gives a.tar).
QString baseNameOfPath(const QString &path);
// Path less its last part; "/" for a part directly below the root, empty for a path without "/".
QString parentOfPath(const QString &path);
// parent + "/" + name, without doubling the "/" after the root; name alone for an empty parent.
QString joinPath(const QString &parent, const QString &name);
QString prefixLastName(const QString &path, const QString &prefix);
// Existing folder: path + text; otherwise text put before the last "." of the last part (or appended).
QString appendToBaseName(const QString &path, const QString &text);
QString replaceLastName(const QString &path, const QString &name);
QString lowerSuffix(const QString &path);
// The suffix is compared as given: pass it in lower case.
bool hasSuffix(const QString &path, const QString &suffix);
bool isImageFile(const QString &path);

// Reads a regular file of at most maxSize bytes whole with one open, one look at the open file
// and, as a rule, one read (Qt's file reads take three looks and two reads). False, with out empty,
// when it cannot be opened or read, is no regular file, or holds (or grew to) more than maxSize.
bool readSmallFile(const QString &path, qint64 maxSize, QByteArray &out);

// True when anything is at the path, a dangling symbolic link included.
bool pathTaken(const QString &path);

// A path as a system call takes it, held in one of two buffers of the calling thread (slot 0 or
// 1) that stay in place; the pointer is good until the next call for that slot in this thread.
// On some virtual machines the kernel's first read of a user page costs microseconds: a fresh
// heap block for each call's path often lands on such a page, the thread's own buffer does not.
// A path too long for the buffer is handed over from spill (the system then refuses it anyway).
const char *sysPath(const QString &path, int slot, QByteArray &spill);

// Mount point that holds the path (or its nearest existing parent); empty when none is found.
QString mountRootOf(const QString &path);
// Test seam: folders that act as mount roots of their own. A path at or below one of them gets the
// innermost such folder as its mount root, so cross-mount moves and per-mount dust folders can be
// driven on one file system. An empty list (the default) restores the real mounts.
void setSimulatedMountRoots(const QStringList &roots);
// Both paths live on the same mount.
bool isSameMount(const QString &a, const QString &b);

// Free numbered names.

// path, else path(1), path(2) ... (the number after the whole path).
QString freeNumberedName(const QString &path);
// path(counter) when counter > 0, else path; then further numbers while taken; counter is left after
// the last number tried so that callers can continue from it.
QString freeNumberedNameFrom(const QString &path, int &counter);
// path, else parent/base(n).suffix (a.tar.gz gives a.tar(1).gz; a name without suffix gives name(1)).
QString freeFileName(const QString &path);

// Moves and trees. A move never replaces an existing target.

// Across mounts a move is a copy and a removal. It fails, leaving the source whole and no copy behind,
// when any entry cannot be copied (unreadable files, fifos, sockets, devices). Copies keep mode bits
// (never more permissive than the source: set-id bits are dropped) and access and modification times.
bool moveFile(const QString &source, const QString &target);
bool moveDir(const QString &source, const QString &target);
// target made free as parent/name-up-to-first-dot(n).rest; then a plain rename.
bool renameFileToFreeName(const QString &source, QString &target);
// target made free as target(n); then moveDir.
bool moveDirToFreeName(const QString &source, QString &target);
// A file goes to a free name as by freeFileName, anything else as by moveDirToFreeName.
bool moveToFreeName(const QString &source, QString &target);
// One rename of source to target that never replaces anything: true when it was the whole move
// (target free, both on one file system); otherwise nothing has changed and the caller moves as
// usual. Spares the looks at both paths a move takes first where the target is usually free.
bool renameIfFree(const QString &source, const QString &target);
// Deletes a tree, hidden entries included; symbolic links are removed, never followed.
// True when nothing was there.
bool removeDirRecursive(const QString &folder);
// Copies a tree into a new folder (its parent must exist); symbolic links are copied as links. Modes
// and times as for moves; false (with a partial copy left) when an entry cannot be copied.
bool copyDirRecursive(const QString &source, const QString &target);
// Sets access and modification times of a file (invalid times are left alone). The creation time cannot
// be set on Linux and is ignored. A missing file is created empty first.
void setFileTimes(const QString &path, const QDateTime &creation, const QDateTime &lastAccess,
                  const QDateTime &lastWrite);

// Skipped entries. A listing passes over what cannot be worked on: entries that are not regular files
// once links are resolved (devices, fifos, sockets, dangling links), unreadable files and folders,
// names that are not valid UTF-8 and paths too long to open. Each one gives one warning line: in the log
// and, when turned on (headless runs), on standard error.
void reportSkippedEntry(const QString &path, const QString &reason);
void setSkipReportToStderr(bool on);
// Test hook: while set, each report line is also appended to the list (nullptr stops it).
void setSkipReportSink(QStringList *sink);
// Why a listed path cannot be hashed or decoded as a file; empty when it is a readable regular file
// (a link is resolved first) with a usable name.
QString unusableFileReason(const QString &path);

// Listings (hidden entries are not listed). Paths are folder + "/" + name. Files are regular files only;
// every other entry is skipped and reported. A link to a folder is followed only when the folder it
// names lies inside the folder being listed (a link to "/" must not turn a listing into a walk of the
// whole file system); any other is skipped and reported. Each real folder is listed once, so links
// that loop end.

// A folder entry's name as read from the system (len bytes), as listings show it; false for one
// that is not valid UTF-8, which Qt's listings leave out (name then holds a lossy decoding).
bool decodeEntryName(const char *raw, size_t len, QString &name);
bool listDirs(const QString &folder, QStringList &out, bool recursive);
bool listFiles(const QString &folder, QStringList &out, bool recursive, bool sorted);
QStringList listImageFiles(const QString &folder, bool imagesOnly);
// Whether the folder itself holds a file QDir's Files listing shows (a regular file or a link to
// one; not hidden) whose name passes test. Only the names that pass are looked up, where the
// listing looks up every entry.
bool folderHoldsFile(const QString &folder, const std::function<bool(const QString &name)> &test);

// One walk over the folder trees of a job: links to folders are followed only into one of the roots
// (the folders the user chose), and each real folder is walked once for the whole job, however many
// roots and links lead to it. Skipped entries are reported as by the listings. Not thread-safe.
// A folder is read once for the look, the files and the sub-folders a walk asks of it in a row;
// entries are looked up relative to the open folder, and only where the listing's entry types do
// not tell enough (links, file systems that give no types).
class FolderWalk {
public:
    // sort: by name (QDir::Name, with or without QDir::IgnoreCase) or, as QDir lists with
    // QDir::NoSort, by name ignoring case.
    explicit FolderWalk(const QStringList &roots, QDir::SortFlags sort = QDir::Name);
    ~FolderWalk();
    FolderWalk(const FolderWalk &) = delete;
    FolderWalk &operator=(const FolderWalk &) = delete;

    // Marks a folder as walked; false when it was walked already or cannot be resolved (reported).
    bool enter(const QString &folder);
    // The usable sub-folders of a folder that were not walked yet, in sort order, each marked walked.
    QStringList subDirs(const QString &folder);
    // The regular files directly in a folder, in sort order.
    void appendFiles(const QString &folder, QStringList &out);
    // The files of a folder, then those of its sub-folders, depth first.
    void appendTree(const QString &folder, QStringList &out);
    // The same folder by folder: visit gets the files of each folder as soon as it is listed, and
    // returns false to end the walk.
    void visitTree(const QString &folder, const std::function<bool(const QStringList &)> &visit);
    // folderHoldsFile's answer, from the read that the folder's files and sub-folders then reuse.
    bool holdsFile(const QString &folder, const std::function<bool(const QString &name)> &test);

private:
    struct Listing;
    Listing &listingOf(const QString &folder);
    bool insideRoots(const QString &canonical) const;
    // enter() for a folder whose real path is known (empty: it could not be had, for why).
    bool enterResolved(const QString &folder, const QString &canonical, const QString &why);

    QDir::SortFlags sort;
    QStringList lRoots; // canonical
    QSet<QString> seen;
    QSet<QString> reported;
    // Real paths of entered folders until they are read: a real sub-folder's is its parent's and
    // its name, without asking the system.
    QHash<QString, QString> canonOf;
    std::unique_ptr<Listing> last;
};
