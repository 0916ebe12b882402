#include "AuxZip.h"

#include "AuxFile.h"
#include "AuxSys.h"
#include "AuxText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStorageInfo>
#include <QThread>
#include <QThreadPool>
#include <QtGlobal>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>
#include <quazipnewinfo.h>
#include <unzip.h>

#include <atomic>
#include <climits>
#include <deque>
#include <future>
#include <memory>

#include <zlib.h>

namespace {

// A deflated or stored member read raw through the archive's handle and inflated here, with one
// inflate state and one input buffer for the whole archive: opening each member through QuaZipFile
// sets up and tears down an inflate window per member, which dominates archives of small members.
// Like the zip reader, it gives at most the declared size; the bytes count as the member's only when
// their CRC-32 is the declared one.
class RawMemberReader {
public:
    explicit RawMemberReader(unzFile uf) : m_uf(uf) {
        m_ready = inflateInit2(&m_zs, -MAX_WBITS) == Z_OK;
    }
    ~RawMemberReader() {
        if (m_ready) inflateEnd(&m_zs);
    }
    RawMemberReader(const RawMemberReader &) = delete;
    RawMemberReader &operator=(const RawMemberReader &) = delete;

    // Members this reader takes: deflated or stored, not encrypted.
    static bool takes(const QuaZipFileInfo64 &info) {
        return (info.method == Z_DEFLATED || info.method == 0) && !(info.flags & 1);
    }

    bool open(const QuaZipFileInfo64 &info) {
        int method = 0, level = 0;
        if (!m_ready || unzOpenCurrentFile2(m_uf, &method, &level, 1) != UNZ_OK) return false;
        if (method != info.method || inflateReset(&m_zs) != Z_OK) {
            unzCloseCurrentFile(m_uf);
            return false;
        }
        m_stored = method == 0;
        m_rest = info.uncompressedSize;
        m_wantCrc = info.crc;
        m_crc = crc32(0L, Z_NULL, 0);
        m_ended = m_failed = false;
        m_zs.avail_in = 0;
        return true;
    }

    // Up to n bytes; 0 at the end, -1 on an error.
    qint64 read(char *dst, qint64 n) {
        if (m_failed) return -1;
        if (m_ended || m_rest == 0) return 0;
        const uInt want = uInt(qMin<quint64>(quint64(qMin<qint64>(n, INT_MAX)), m_rest));
        qint64 got = 0;
        if (m_stored) {
            const int r = unzReadCurrentFile(m_uf, dst, want);
            if (r < 0) return fail();
            if (r == 0) m_ended = true;
            got = r;
        } else {
            m_zs.next_out = reinterpret_cast<Bytef *>(dst);
            m_zs.avail_out = want;
            while (m_zs.avail_out > 0) {
                if (m_zs.avail_in == 0) {
                    const int r = unzReadCurrentFile(m_uf, m_in.get(), IN_SIZE);
                    // The compressed bytes ran out before the stream's end.
                    if (r <= 0) return fail();
                    m_zs.next_in = reinterpret_cast<Bytef *>(m_in.get());
                    m_zs.avail_in = uInt(r);
                }
                const int rc = inflate(&m_zs, Z_NO_FLUSH);
                if (rc == Z_STREAM_END) {
                    m_ended = true;
                    break;
                }
                if (rc != Z_OK) return fail();
            }
            got = qint64(want - m_zs.avail_out);
        }
        m_crc = crc32(m_crc, reinterpret_cast<const Bytef *>(dst), uInt(got));
        m_rest -= quint64(got);
        return got;
    }

    // True when the bytes read are the member's.
    bool close() {
        unzCloseCurrentFile(m_uf);
        return !m_failed && quint32(m_crc) == m_wantCrc;
    }

private:
    qint64 fail() {
        m_failed = true;
        return -1;
    }

    unzFile m_uf;
    z_stream m_zs{};
    bool m_ready = false;
    bool m_stored = false;
    bool m_ended = false;
    bool m_failed = false;
    quint64 m_rest = 0;
    quint32 m_wantCrc = 0;
    uLong m_crc = 0;
    static constexpr uInt IN_SIZE = 1 << 16;
    std::unique_ptr<char[]> m_in{new char[IN_SIZE]};
};

// Reads a member through read (as QIODevice::read) into data, in bounded pieces, stopping just past
// limit. The declared size may lie: the buffer holds the declared size and one byte more, so that a
// member that keeps its word ends with an empty read instead of a bigger buffer; more data grows it as
// it comes. False on a read error; overLimit set when the bytes pass the limit.
template <typename Read>
bool readBounded(Read read, quint64 declared, qint64 limit, QByteArray &data, bool &overLimit) {
    bool readError = false;
    qint64 room = qMin(qint64(declared), limit) + 1;
    qint64 have = 0;
    data.resize(qsizetype(room));
    for (;;) {
        if (have == room) {
            room = qMin(limit + 1, room + qMax<qint64>(room / 2, 65536));
            data.resize(qsizetype(room));
        }
        const qint64 got = read(data.data() + have, qMin(ZIP_PIECE_SIZE, room - have));
        if (got < 0) readError = true;
        if (got <= 0) break;
        have += got;
        if (have > limit) {
            overLimit = true;
            break;
        }
    }
    data.resize(qsizetype(have));
    // A member that declared much more than it held keeps no unused buffer.
    if (data.capacity() - have > 65536) data.squeeze();
    return !readError;
}

} // namespace

namespace {

// Archives whose members declare this much together are read by a few threads at once.
constexpr qint64 ZIP_READ_PARALLEL_BYTES = qint64(16) * 1024 * 1024;
constexpr int ZIP_READ_MAX_THREADS = 4;

struct ListedMember {
    QuaZipFileInfo64 info;
    unz64_file_pos pos{};
};

// Reads the members of one run through its own reader; false when the member could not be opened
// raw (the caller then reads the whole archive the plain way).
bool readListedRun(unzFile uf, const QList<ListedMember> &listed, FileData *out, int from, int to) {
    RawMemberReader raw(uf);
    for (int i = from; i < to; ++i) {
        const ListedMember &m = listed[i];
        if (unzGoToFilePos64(uf, &m.pos) != UNZ_OK || !raw.open(m.info)) return false;
        bool overLimit = false;
        FileData &fd = out[i];
        // Declared sizes were checked against the limits: no member can give more than it declares.
        const qint64 limit = qint64(m.info.uncompressedSize);
        const bool read = readBounded([&](char *to, qint64 n) { return raw.read(to, n); },
                                      m.info.uncompressedSize, limit, fd.data, overLimit);
        if (!raw.close() || !read || overLimit) fd.data.clear();
    }
    return true;
}

// The fast way for an archive whose members all read raw and whose declared sizes keep within the
// limits: then no member can pass them, and the members are read by index, on a few threads when
// there is much to read. False when it does not apply (out untouched).
bool readListedMembers(const QString &zipPath, QuaZip &zip, bool skipDirEntries, qint64 maxMemberBytes,
                       qint64 maxTotalBytes, QList<FileData> &out) {
    QList<ListedMember> listed;
    qint64 declared = 0;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        ListedMember m;
        if (!zip.getCurrentFileInfo(&m.info) || unzGetFilePos64(zip.getUnzFile(), &m.pos) != UNZ_OK)
            return false;
        if (skipDirEntries && m.info.name.endsWith(QLatin1Char('/'))) continue;
        if (!RawMemberReader::takes(m.info) || m.info.uncompressedSize > quint64(maxMemberBytes) ||
            qint64(m.info.uncompressedSize) > maxTotalBytes - declared)
            return false;
        declared += qint64(m.info.uncompressedSize);
        listed.append(m);
    }
    if (zip.getZipError() != UNZ_OK) return false;
    QList<FileData> read(listed.size());
    for (int i = 0; i < listed.size(); ++i) {
        read[i].name = listed[i].info.name;
        read[i].dateTime = listed[i].info.dateTime;
        read[i].size = int(listed[i].info.uncompressedSize);
    }
    const int n = int(listed.size());
    const qint64 most = qMin(n, qMin(QThread::idealThreadCount(), ZIP_READ_MAX_THREADS));
    const int runs = int(qBound<qint64>(1, declared / ZIP_READ_PARALLEL_BYTES, most));
    if (runs == 1) {
        if (!readListedRun(zip.getUnzFile(), listed, read.data(), 0, n)) return false;
    } else {
        // Each thread reads its own run of members through its own handle on the archive.
        FileData *cells = read.data();
        std::atomic<bool> ok{true};
        parallelFor(runs, [&](int run) {
            QuaZip own(zipPath);
            if (!own.open(QuaZip::mdUnzip)) {
                ok = false;
                return;
            }
            if (!readListedRun(own.getUnzFile(), listed, cells, n * run / runs, n * (run + 1) / runs)) ok = false;
            own.close();
        }, runs);
        if (!ok) return false;
    }
    out = std::move(read);
    return true;
}

} // namespace

bool readZipEntries(const QString &zipPath, QList<FileData> &out, bool skipDirEntries, bool naturalOrder,
                    qint64 maxMemberBytes, qint64 maxTotalBytes) {
    if (!QFileInfo::exists(zipPath)) return false;
    out.clear();
    QuaZip zip(zipPath);
    if (!zip.open(QuaZip::mdUnzip)) return true;

    qint64 total = 0;
    bool overLimit = false;
    if (!readListedMembers(zipPath, zip, skipDirEntries, maxMemberBytes, maxTotalBytes, out)) {
        // Member by member in archive order, each against what is left of the limits.
        QuaZipFile file(&zip);
        RawMemberReader raw(zip.getUnzFile());
        for (bool more = zip.goToFirstFile(); more && !overLimit; more = zip.goToNextFile()) {
            QuaZipFileInfo64 info;
            if (!zip.getCurrentFileInfo(&info)) info = QuaZipFileInfo64();
            if (skipDirEntries && info.name.endsWith(QLatin1Char('/'))) continue;
            if (info.uncompressedSize > quint64(maxMemberBytes) ||
                qint64(info.uncompressedSize) > maxTotalBytes - total) {
                overLimit = true;
                break;
            }
            FileData fd;
            fd.name = info.name;
            fd.dateTime = info.dateTime;
            fd.size = int(info.uncompressedSize);
            const qint64 limit = qMin(maxMemberBytes, maxTotalBytes - total);
            // A read error or a CRC mismatch means the bytes are not the member's.
            if (RawMemberReader::takes(info) && raw.open(info)) {
                const bool read = readBounded([&](char *to, qint64 n) { return raw.read(to, n); },
                                              info.uncompressedSize, limit, fd.data, overLimit);
                if (!raw.close() || !read) fd.data.clear();
            } else if (file.open(QIODevice::ReadOnly)) {
                // Anything else (an encrypted member, another method) goes through QuaZip as it stands.
                const bool read = readBounded([&](char *to, qint64 n) { return file.read(to, n); },
                                              info.uncompressedSize, limit, fd.data, overLimit);
                file.close();
                // A CRC mismatch shows on close.
                if (!read || file.getZipError() != UNZ_OK) fd.data.clear();
            }
            if (overLimit) break;
            total += fd.data.size();
            out.append(fd);
        }
    }
    zip.close();
    if (overLimit) {
        out.clear();
        return false;
    }
    if (naturalOrder)
        stableMergeSort(out,
                        [](const FileData &a, const FileData &b) { return naturalNameLess(a.name, b.name); });
    return true;
}

bool safeMemberPath(const QString &memberName, QString *relative) {
    QString n = memberName;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Archives made from a parent folder carry leading "../": those members go into the folder itself.
    while (n.startsWith(QLatin1String("../")))
        n.remove(0, 3);
    if (n.startsWith(QLatin1Char('/'))) return false;
    if (n.size() >= 2 && n.at(1) == QLatin1Char(':')) return false;
    QStringList parts;
    const QStringList raw = n.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &p : raw) {
        if (p == QLatin1String("..")) return false;
        if (p != QLatin1String(".")) parts.append(p);
    }
    if (parts.isEmpty()) return false;
    if (relative) *relative = parts.join(QLatin1Char('/'));
    return true;
}

namespace {

enum class MakeDirs { Ok, Refused, Failed };

// Makes the folders of rel below root one by one, each new one appended to made; a symbolic link on the
// way could lead outside the root, so it is refused rather than followed.
MakeDirs makeDirsInside(const QString &root, const QString &rel, QStringList &made) {
    QString cur = root;
    const QStringList parts = rel.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        cur = joinPath(cur, part);
        const QFileInfo fi(cur);
        if (fi.isSymLink()) return MakeDirs::Refused;
        if (fi.isDir()) continue;
        if (fi.exists() || !QDir().mkdir(cur)) return MakeDirs::Failed;
        made.append(cur);
    }
    return MakeDirs::Ok;
}

bool isLinkMember(const QuaZipFileInfo64 &info) {
    // Unix file type in the high half of the external attributes: a link's "bytes" are its target,
    // which could point anywhere.
    return ((info.externalAttr >> 16) & 0170000) == 0120000;
}

// The free space of the volume a folder (made or not yet) would be on.
qint64 freeBytesFor(const QString &folder) {
    QString p = absCleanPath(folder);
    while (!p.isEmpty() && !QFileInfo::exists(p) && parentOfPath(p) != p)
        p = parentOfPath(p);
    const QStorageInfo volume(p.isEmpty() ? QDir::rootPath() : p);
    return volume.isValid() ? volume.bytesAvailable() : 0;
}

// Copies the rest of one open device into another, in bounded pieces, while the budget allows.
bool copyBytes(QIODevice &from, QIODevice &to, qint64 *budget = nullptr) {
    // The size is only a hint for the buffer: reading goes on until the device says it is done.
    const qint64 hint = from.size();
    const qint64 piece = hint > 0 ? qMin(hint, ZIP_PIECE_SIZE) : qint64(65536);
    QByteArray buf(qsizetype(piece), Qt::Uninitialized);
    for (;;) {
        const qint64 got = from.read(buf.data(), piece);
        if (got < 0) return false;
        if (got == 0) return true;
        if (budget && (*budget -= got) < 0) return false;
        if (to.write(buf.constData(), got) != got) return false;
    }
}

} // namespace

qint64 unzipBound(qint64 archiveBytes, qint64 freeBytes) {
    const qint64 byRatio =
        archiveBytes > UNZIP_MAX_BYTES / UNZIP_RATIO ? UNZIP_MAX_BYTES : archiveBytes * UNZIP_RATIO;
    const qint64 bound = qMin(qMax(byRatio, UNZIP_FLOOR_BYTES), UNZIP_MAX_BYTES);
    return qMax<qint64>(0, qMin(bound, freeBytes - UNZIP_RESERVE_BYTES));
}

bool unzipToDir(const QString &zipPath, QString &targetDir, bool makeSubFolder, QStringList *extracted,
                const std::atomic<bool> *stop, UnzipRefusals *refused, qint64 maxBytes) {
    UnzipRefusals own;
    UnzipRefusals &refusals = refused ? *refused : own;
    refusals = UnzipRefusals();
    if (!QFileInfo::exists(zipPath)) return false;
    if (extracted) extracted->clear();

    // The member list first: an archive that cannot be unpacked whole is not begun.
    QList<QuaZipFileInfo64> infos;
    {
        QuaZip zip(zipPath);
        if (zip.open(QuaZip::mdUnzip)) {
            infos = zip.getFileInfoList64();
            zip.close();
        }
    }
    const QString baseDir = targetDir.isEmpty() ? parentOfPath(absCleanPath(zipPath)) : targetDir;
    const qint64 bound =
        maxBytes >= 0 ? maxBytes : unzipBound(QFileInfo(zipPath).size(), freeBytesFor(baseDir));
    qint64 declared = 0;
    for (const QuaZipFileInfo64 &info : std::as_const(infos)) {
        if (isLinkMember(info) || !safeMemberPath(info.name, nullptr)) {
            refusals.unsafe.append(info.name);
            continue;
        }
        if (info.uncompressedSize > quint64(bound) || qint64(info.uncompressedSize) > bound - declared)
            refusals.oversize.append(info.name);
        else
            declared += qint64(info.uncompressedSize);
    }
    if (!refusals.isEmpty()) return false;

    // Folders this call creates, parents first, and files it writes; a failed unzip removes both,
    // and only those: what the user had there before is not ours to remove.
    QStringList madeDirs;
    QStringList written;
    if (targetDir.isEmpty()) {
        QString dir = baseDir;
        if (makeSubFolder) {
            const QString sub = freeNumberedName(joinPath(dir, baseNameOfPath(zipPath)));
            if (!QDir().mkpath(sub)) return false;
            madeDirs.append(sub);
            dir = sub;
        }
        targetDir = dir;
    }

    bool opened = false;
    bool failed = false;
    if (!QFileInfo(targetDir).isDir()) {
        QStringList missing;
        for (QString p = absCleanPath(targetDir); !p.isEmpty() && !pathTaken(p); p = parentOfPath(p))
            missing.prepend(p);
        if (QDir().mkpath(targetDir))
            madeDirs += missing;
        else
            failed = true;
    }

    // The bytes really written count too: a member may hold more than it declares.
    qint64 budget = bound;
    QuaZip zip(zipPath);
    if (!failed && zip.open(QuaZip::mdUnzip)) {
        QuaZipFile file(&zip);
        for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
            if ((stop && stop->load()) || !file.open(QIODevice::ReadOnly)) {
                failed = true;
                break;
            }
            opened = true;
            QuaZipFileInfo64 info;
            file.getFileInfo(&info);
            QString rel;
            // Checked above; a list that changed since is refused all the same.
            if (isLinkMember(info) || !safeMemberPath(info.name, &rel)) {
                file.close();
                refusals.unsafe.append(info.name);
                failed = true;
                break;
            }
            const bool dirEntry =
                info.name.endsWith(QLatin1Char('/')) || info.name.endsWith(QLatin1Char('\\'));
            const MakeDirs made = makeDirsInside(targetDir, dirEntry ? rel : parentOfPath(rel), madeDirs);
            if (made != MakeDirs::Ok) {
                file.close();
                // A link on the way could lead outside the folder: never followed.
                if (made == MakeDirs::Refused) refusals.unsafe.append(info.name);
                failed = true;
                break;
            }
            if (dirEntry) {
                file.close();
                continue;
            }
            const QString target = freeFileName(joinPath(targetDir, rel));
            QFile outFile(target);
            if (!outFile.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                file.close();
                failed = true;
                break;
            }
            written.append(target);
            const bool copied = copyBytes(file, outFile, &budget);
            file.close();
            outFile.close();
            // A CRC mismatch shows up on close: the bytes written are not the member's.
            if (!copied || outFile.error() != QFileDevice::NoError || file.getZipError() != UNZ_OK) {
                if (budget < 0) refusals.oversize.append(info.name);
                failed = true;
                break;
            }
            setFileTimes(target, info.dateTime, QDateTime::currentDateTime(), info.dateTime);
        }
        if (zip.getZipError() != UNZ_OK) failed = true;
        zip.close();
    }

    const bool ok = opened && !failed;
    if (!ok) {
        // The archive stays; nothing it made does.
        for (const QString &f : std::as_const(written))
            QFile::remove(f);
        written.clear();
        // Deepest first; rmdir leaves any folder that holds something.
        for (qsizetype i = madeDirs.size() - 1; i >= 0; --i)
            QDir().rmdir(madeDirs.at(i));
    }
    if (extracted) *extracted = written;
    return ok;
}

namespace {

// What a folder packs into: its files (links to files give their content) and its empty folders, with
// names relative to the folder, hidden entries included. False when an entry cannot be packed (a
// fifo, socket, device, dangling link, unreadable file, a link to a folder, a name that does not
// decode): leaving it out would lose it once the folder is dusted.
bool collectZipEntries(const QString &folder, QStringList &files, QStringList &emptyDirs) {
    static const QDir::Filters all = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    QStringList pending{folder};
    while (!pending.isEmpty()) {
        const QString cur = pending.takeFirst();
        const QStringList names = QDir(cur).entryList(all, QDir::Name);
        if (names.isEmpty() && cur != folder) emptyDirs.append(cur);
        for (const QString &n : names) {
            const QString p = joinPath(cur, n);
            const QFileInfo fi(p);
            if (fi.isDir() && !fi.isSymLink()) {
                if (!fi.isReadable() || !fi.isExecutable()) return false;
                pending.append(p);
                continue;
            }
            if (!unusableFileReason(p).isEmpty()) return false;
            files.append(p);
        }
    }
    return true;
}

// CRC-32 and size of the rest of a device.
bool crcOf(QIODevice &in, quint32 &crc, qint64 &size) {
    uLong c = crc32(0L, Z_NULL, 0);
    size = 0;
    QByteArray buf(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(buf.data(), buf.size());
        if (got < 0) return false;
        if (got == 0) break;
        c = crc32(c, reinterpret_cast<const Bytef *>(buf.constData()), uInt(got));
        size += got;
    }
    crc = quint32(c);
    return true;
}

// Files up to this size are read and deflated whole by the packing threads; bigger ones are streamed
// by the writer in pieces.
constexpr qint64 PACK_WHOLE_MAX = 16 * 1024 * 1024;
// Bytes read ahead of the writer at most.
constexpr qint64 PACK_AHEAD_BYTES = 96 * 1024 * 1024;

// One file deflated the way the archive stores it (raw deflate, default level, window bits -15,
// memory level 8, default strategy), with the CRC and size of its bytes.
struct PackedFile {
    QByteArray deflated;
    quint32 crc = 0;
    qint64 size = 0;
    bool ok = false;
};

PackedFile packWholeFile(const QString &path) {
    PackedFile p;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return p;
    const QByteArray bytes = in.readAll();
    // A file that grew past what one deflate call takes since it was listed fails the pack.
    if (in.error() != QFileDevice::NoError || bytes.size() > qsizetype(UINT_MAX / 2)) return p;
    z_stream zs{};
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return p;
    p.deflated.resize(qsizetype(deflateBound(&zs, uLong(bytes.size()))));
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    zs.avail_in = uInt(bytes.size());
    zs.next_out = reinterpret_cast<Bytef *>(p.deflated.data());
    zs.avail_out = uInt(p.deflated.size());
    const int rc = deflate(&zs, Z_FINISH);
    p.deflated.resize(qsizetype(zs.total_out));
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) return p;
    p.crc = quint32(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size())));
    p.size = bytes.size();
    p.ok = true;
    return p;
}

} // namespace

bool zipDir(const QString &folder, QString &zipPath, const std::atomic<bool> *stop) {
    const QFileInfo fi(folder);
    if (!fi.exists() || !fi.isDir()) return false;
    QStringList files, emptyDirs;
    if (!collectZipEntries(QDir::cleanPath(folder), files, emptyDirs)) return false;
    // An archive without members cannot be opened again (the zip reader refuses it), so it could
    // never be checked nor unpacked: a folder with nothing in it is not packed.
    if (files.isEmpty() && emptyDirs.isEmpty()) return false;

    // folder.zip, else folder(1).zip ...; a trailing "/" must not put the archive inside the folder.
    if (zipPath.isEmpty()) zipPath = freeFileName(QDir::cleanPath(folder) + QStringLiteral(".zip"));
    if (pathTaken(zipPath)) return false;

    QuaZip zip(zipPath);
    zip.setUtf8Enabled(true);
    if (!zip.open(QuaZip::mdCreate)) return false;
    // A failed pack leaves no partial archive that could pass for the folder.
    auto fail = [&]() {
        zip.close();
        QFile::remove(zipPath);
        return false;
    };
    const QDir base(folder);
    for (const QString &dir : std::as_const(emptyDirs)) {
        QuaZipFile out(&zip);
        if (!out.open(QIODevice::WriteOnly, QuaZipNewInfo(base.relativeFilePath(dir) + QLatin1Char('/'), dir)))
            return fail();
        out.close();
        if (out.getZipError() != UNZ_OK) return fail();
    }
    // Files are read and deflated by a few threads at once, ahead of the writer, which stores them in
    // order as they are ready; a big file is streamed by the writer itself.
    QThreadPool pool;
    pool.setMaxThreadCount(qBound(1, QThread::idealThreadCount(), 8));
    struct Ahead {
        int index;
        qint64 bytes;
        std::future<PackedFile> packed;
    };
    std::deque<Ahead> ahead;
    qint64 aheadBytes = 0;
    int next = 0; // the next file to hand to the pool
    const auto wholeSize = [](const QString &path) {
        const qint64 size = QFileInfo(path).size();
        return size <= PACK_WHOLE_MAX ? size : -1;
    };
    const auto handOut = [&]() {
        while (next < files.size() && ahead.size() < size_t(2 * pool.maxThreadCount()) &&
               (ahead.empty() || aheadBytes < PACK_AHEAD_BYTES)) {
            const QString path = files[next];
            const qint64 size = wholeSize(path);
            if (size < 0) break; // streamed when its turn comes
            auto task = std::make_shared<std::packaged_task<PackedFile()>>([path] { return packWholeFile(path); });
            ahead.push_back({next, size, task->get_future()});
            aheadBytes += size;
            pool.start([task] { (*task)(); });
            ++next;
        }
    };
    // Ends with the pool drained, so no thread reads a file after the archive is gone.
    const auto failPacking = [&]() {
        pool.waitForDone();
        return fail();
    };
    for (int i = 0; i < files.size(); ++i) {
        if (stop && stop->load()) return failPacking();
        const QString &path = files[i];
        const QString name = base.relativeFilePath(path);
        if (ahead.empty() && next == i && wholeSize(path) < 0) {
            // A big file: streamed in pieces, deflate (8) at the default level (-1), not raw, window
            // bits -15, memory level 8, default strategy.
            ++next;
            QFile in(path);
            if (!in.open(QIODevice::ReadOnly)) return failPacking();
            QuaZipFile out(&zip);
            if (!out.open(QIODevice::WriteOnly, QuaZipNewInfo(name, path), nullptr, 0, 8, -1, false, -15, 8, 0))
                return failPacking();
            const bool copied = copyBytes(in, out);
            in.close();
            if (!copied || out.getZipError() != UNZ_OK) {
                out.close();
                return failPacking();
            }
            out.close();
            if (out.getZipError() != UNZ_OK) return failPacking();
            handOut();
            continue;
        }
        handOut();
        if (ahead.empty() || ahead.front().index != i) return failPacking();
        Ahead front = std::move(ahead.front());
        ahead.pop_front();
        aheadBytes -= front.bytes;
        handOut();
        const PackedFile packed = front.packed.get();
        if (!packed.ok) return failPacking();
        // Stored as it was deflated: the member's CRC and size are those of the file's bytes.
        QuaZipNewInfo info(name, path);
        info.uncompressedSize = ulong(packed.size);
        QuaZipFile out(&zip);
        if (!out.open(QIODevice::WriteOnly, info, nullptr, packed.crc, 8, -1, true, -15, 8, 0)) return failPacking();
        const bool written = out.write(packed.deflated) == packed.deflated.size();
        if (!written || out.getZipError() != UNZ_OK) {
            out.close();
            return failPacking();
        }
        out.close();
        if (out.getZipError() != UNZ_OK) return failPacking();
    }
    zip.close();
    if (zip.getZipError() != UNZ_OK) {
        QFile::remove(zipPath);
        return false;
    }
    return true;
}

bool zipHoldsDir(const QString &zipPath, const QString &folder) {
    if (!QFileInfo(folder).isDir() || !QFileInfo(zipPath).isFile()) return false;
    QStringList files, emptyDirs;
    if (!collectZipEntries(QDir::cleanPath(folder), files, emptyDirs)) return false;
    const QDir base(folder);
    QHash<QString, QString> want; // member name -> path ("" for a folder entry)
    for (const QString &f : std::as_const(files))
        want.insert(base.relativeFilePath(f), f);
    for (const QString &d : std::as_const(emptyDirs))
        want.insert(base.relativeFilePath(d) + QLatin1Char('/'), QString());

    // The members as the archive lists them; the first member of each wanted name is compared with
    // its file.
    QList<QuaZipFileInfo64> infos;
    {
        QuaZip zip(zipPath);
        if (!zip.open(QuaZip::mdUnzip)) return false;
        bool listed = true;
        for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
            QuaZipFileInfo64 info;
            if (!zip.getCurrentFileInfo(&info)) {
                listed = false;
                break;
            }
            infos.append(info);
        }
        if (zip.getZipError() != UNZ_OK) listed = false;
        zip.close();
        if (!listed) return false;
    }
    QList<QPair<int, QString>> compare; // member index, file
    for (int i = 0; i < infos.size(); ++i) {
        const auto it = want.find(infos[i].name);
        if (it == want.end()) continue;
        if (!it.value().isEmpty()) compare.append({i, it.value()});
        want.erase(it);
    }
    if (!want.isEmpty()) return false;

    // Each thread reads its own run of members through its own handle on the archive.
    std::atomic<bool> ok{true};
    const int n = int(compare.size());
    const int runs = qBound(1, qMin(QThread::idealThreadCount(), n), 8);
    parallelFor(runs, [&](int run) {
        int k = n * run / runs;
        const int end = n * (run + 1) / runs;
        if (k >= end) return;
        QuaZip zip(zipPath);
        if (!zip.open(QuaZip::mdUnzip)) {
            ok = false;
            return;
        }
        QuaZipFile member(&zip);
        int index = 0;
        for (bool more = zip.goToFirstFile(); more && k < end && ok; more = zip.goToNextFile(), ++index) {
            if (index != compare[k].first) continue;
            const QuaZipFileInfo64 &info = infos[index];
            QFile disk(compare[k].second);
            ++k;
            quint32 diskCrc = 0, zipCrc = 0;
            qint64 diskSize = 0, zipSize = 0;
            if (!disk.open(QIODevice::ReadOnly) || !crcOf(disk, diskCrc, diskSize) ||
                !member.open(QIODevice::ReadOnly)) {
                ok = false;
                break;
            }
            const bool read = crcOf(member, zipCrc, zipSize);
            member.close();
            if (!(read && member.getZipError() == UNZ_OK && zipSize == diskSize && zipCrc == diskCrc &&
                  quint64(diskSize) == info.uncompressedSize && diskCrc == info.crc))
                ok = false;
        }
        if (k < end || zip.getZipError() != UNZ_OK) ok = false;
        zip.close();
    });
    return ok;
}

bool listZipMembers(const QString &zipPath, QList<FileData> &out, bool skipDirEntries, bool naturalOrder) {
    if (!QFileInfo::exists(zipPath)) return false;
    out.clear();
    QuaZip zip(zipPath);
    if (!zip.open(QuaZip::mdUnzip)) return true;
    const QList<QuaZipFileInfo64> infos = zip.getFileInfoList64();
    zip.close();
    for (const QuaZipFileInfo64 &info : infos) {
        if (skipDirEntries && info.name.endsWith(QLatin1Char('/'))) continue;
        FileData fd;
        fd.name = info.name;
        fd.dateTime = info.dateTime;
        fd.size = info.uncompressedSize > quint64(INT_MAX) ? INT_MAX : int(info.uncompressedSize);
        out.append(fd);
    }
    if (naturalOrder)
        stableMergeSort(out,
                        [](const FileData &a, const FileData &b) { return naturalNameLess(a.name, b.name); });
    return true;
}

bool readZipMember(const QString &zipPath, const QString &memberName, QByteArray &out, qint64 maxBytes) {
    out.clear();
    if (memberName.isEmpty() || !QFileInfo::exists(zipPath)) return false;
    QuaZip zip(zipPath);
    if (!zip.open(QuaZip::mdUnzip)) return false;
    if (!zip.setCurrentFile(memberName, QuaZip::csSensitive)) {
        zip.close();
        return false;
    }
    QuaZipFileInfo64 info;
    if (!zip.getCurrentFileInfo(&info) || info.uncompressedSize > quint64(maxBytes)) {
        zip.close();
        return false;
    }
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly)) {
        zip.close();
        return false;
    }
    // The declared size may lie: read in bounded pieces and give up just past the cap.
    bool ok = true;
    out.reserve(qsizetype(info.uncompressedSize));
    for (;;) {
        const qint64 have = out.size();
        const qint64 want = qMin(ZIP_PIECE_SIZE, maxBytes - have + 1);
        out.resize(qsizetype(have + want));
        const qint64 got = file.read(out.data() + have, want);
        out.resize(qsizetype(have + qMax<qint64>(got, 0)));
        if (got < 0) ok = false;
        if (got <= 0) break;
        if (out.size() > maxBytes) {
            ok = false;
            break;
        }
    }
    file.close();
    if (file.getZipError() != UNZ_OK) ok = false;
    zip.close();
    if (!ok) out.clear();
    return ok;
}
