#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

// One file or zip member: name ("/" between folder parts), modification time (local), uncompressed size
// and bytes. A default record stands for a plain file.
struct FileData {
    QString name;
    QDateTime dateTime;
    int size = 0;
    QByteArray data;
};

// Members and files of this size or more are moved in pieces of this size.
constexpr qint64 ZIP_PIECE_SIZE = 52428800;
// Reading members into memory stops at these sizes so that a crafted archive cannot exhaust memory.
constexpr qint64 ZIP_READ_MAX_MEMBER = qint64(512) * 1024 * 1024;
constexpr qint64 ZIP_READ_MAX_TOTAL = qint64(1024) * 1024 * 1024;

// Reads every member of an archive into out (archive order, or natural name order). False with out
// untouched when no file is at zipPath; true with out empty when the archive cannot be opened. When a
// member (by its declared or its actual size) or all of them together pass the limits, out is emptied
// and the result is false. A member that cannot be opened still gives a record, with empty bytes.
bool readZipEntries(const QString &zipPath, QList<FileData> &out, bool skipDirEntries, bool naturalOrder,
                    qint64 maxMemberBytes = ZIP_READ_MAX_MEMBER, qint64 maxTotalBytes = ZIP_READ_MAX_TOTAL);

// Member name as a path relative to the unzip folder ("\" read as "/", leading "../" dropped); false for
// a name that could land outside it (absolute, drive-lettered, or still with a ".." part) or that is empty.
bool safeMemberPath(const QString &memberName, QString *relative);

// Unpacking to disk stops a crafted archive from filling the disk: the members together may take at
// most UNZIP_RATIO times the archive's size (never less than UNZIP_FLOOR_BYTES), at most
// UNZIP_MAX_BYTES, and no more than the free space of the target less UNZIP_RESERVE_BYTES.
constexpr qint64 UNZIP_RATIO = 100;
constexpr qint64 UNZIP_FLOOR_BYTES = qint64(64) * 1024 * 1024;
constexpr qint64 UNZIP_MAX_BYTES = qint64(4) * 1024 * 1024 * 1024;
constexpr qint64 UNZIP_RESERVE_BYTES = qint64(64) * 1024 * 1024;
// The bound on the bytes an archive of archiveBytes may unpack into a volume with freeBytes free.
qint64 unzipBound(qint64 archiveBytes, qint64 freeBytes);

// Members an unzip refused to write; any of them fails the whole unzip.
struct UnzipRefusals {
    // Links, names that would land outside the folder, paths through a link found in the folder.
    QStringList unsafe;
    // Members whose declared size passes the bound, alone or added to those before them.
    QStringList oversize;
    bool isEmpty() const { return unsafe.isEmpty() && oversize.isEmpty(); }
};

// Unpacks an archive into targetDir (in and out). An empty targetDir becomes the archive's folder, with
// makeSubFolder a new free sub-folder named after the archive. Taken file names give way to free ones;
// files get their member's time. The member list is checked first: members that could land outside
// the folder, members stored as symbolic links and sizes over the bound (unzipBound, or maxBytes when
// not negative) fail the call before anything is written, named in refused. False as well when no
// member was read, one failed, or a set stop flag ended the call between members: then every file the
// call wrote and every folder it made goes again, so a failed unzip leaves nothing behind (extracted
// then empty).
bool unzipToDir(const QString &zipPath, QString &targetDir, bool makeSubFolder, QStringList *extracted,
                const std::atomic<bool> *stop = nullptr, UnzipRefusals *refused = nullptr,
                qint64 maxBytes = -1);

// Packs the files below a folder into a new archive (deflated, names relative to the folder), hidden
// ones included, and each empty folder as a folder entry. An empty zipPath (in and out) becomes
// folder + ".zip", numbered "(n)" when taken. False, with no archive left, when the folder holds
// nothing (an archive without members cannot be read back), when an entry cannot be packed
// (unreadable file, fifo, socket, device, dangling link, link to a folder) or writing fails, or when a
// set stop flag ends it between entries.
bool zipDir(const QString &folder, QString &zipPath, const std::atomic<bool> *stop = nullptr);
// True when the archive holds every file below the folder with its size and CRC-32 (its bytes are
// decompressed and checked) and every empty folder. A caller must have this before it dusts the folder.
bool zipHoldsDir(const QString &zipPath, const QString &folder);

// The members of an archive without their bytes (name, time, declared size), in archive order or natural
// name order. False with out untouched when no file is at zipPath; true with out empty when the archive
// cannot be opened.
bool listZipMembers(const QString &zipPath, QList<FileData> &out, bool skipDirEntries, bool naturalOrder);

// The bytes of the one member named exactly memberName. False (out emptied) when the archive or the
// member cannot be read, the bytes fail their check, or the member holds more than maxBytes.
bool readZipMember(const QString &zipPath, const QString &memberName, QByteArray &out,
                   qint64 maxBytes = ZIP_READ_MAX_MEMBER);
