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

// Unpacks an archive into targetDir (in and out). An empty targetDir becomes the archive's folder, with
// makeSubFolder a new free sub-folder named after the archive. Members that could land outside the
// folder, and members stored as symbolic links, are skipped and counted in skipped; taken file names
// give way to free ones; files get their member's time. False when no member was read or one failed;
// the file of the failed member and the folders this call made and left empty are then removed, so
// extracted lists everything the call left behind. A set stop flag ends the call between members as a
// failure.
bool unzipToDir(const QString &zipPath, QString &targetDir, bool makeSubFolder, QStringList *extracted,
                const std::atomic<bool> *stop = nullptr, int *skipped = nullptr);

// Packs the files below a folder into a new archive (deflated, names relative to the folder), hidden
// ones included, and each empty folder as a folder entry. An empty zipPath (in and out) becomes
// folder + ".zip", numbered "(n)" when taken. False, with no archive left, when an entry cannot be
// packed (unreadable file, fifo, socket, device, dangling link, link to a folder) or writing fails, or
// when a set stop flag ends it between entries.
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
