/*
 * Gives result data files and node caches their shared disk format and file handling. Every binary
 * stream passes through setDataStreamFormat before its first read or write, so both directions
 * agree on the bytes. Node lists are a count followed by records: writing goes through one shared
 * helper, reading through NodeListReader, which must be opened before records are taken and checks
 * the count against the file size. Folder helpers walk a tree without following links, and the sig
 * helpers decide from a text list whether a cache folder belongs to a data file.
 */
#include "DataFile.h"

#include "AuxHash.h"
#include "ModeInfo.h"
#include "Node.h"
#include "NodeUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringConverter>
#include <QTextStream>

#include <algorithm>
#include <new>

const char *const DATA_FILE_VERSION = "7_0";
const char *const DATA_FILE_VERSION_PREV = "6_0";
const char *const DATA_FILE_PRODUCT = "TAVO";

void setDataStreamFormat(QDataStream &stream) {
    stream.setVersion(QDataStream::Qt_4_6);
    stream.setByteOrder(QDataStream::BigEndian);
    stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
}

QString dataFileMagic(int modeId, const QString &version) {
    return QString::fromLatin1(DATA_FILE_PRODUCT) + "_" + modeShortCode(modeId) + "_" + version;
}

QString readDataFileMagic(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    QDataStream in(&file);
    setDataStreamFormat(in);
    QString magic;
    in >> magic;
    if (in.status() != QDataStream::Ok) return QString();
    return magic;
}

// The first two parts are dropped and the rest joined with dots, so "TAVO_BF_7_0" becomes "7.0"
// and yields 7. Fewer than three parts, or a rest that is not a number, yields 0.
float dataFileVersionOfMagic(const QString &magic) {
    if (magic.isEmpty()) return 0;
    QStringList parts = magic.split('_', Qt::SkipEmptyParts);
    if (parts.size() < 3) return 0;
    parts = parts.mid(2);
    bool ok = false;
    const float v = parts.join('.').toFloat(&ok);
    return ok ? v : 0;
}

float dataFileVersion(const QString &path) {
    return dataFileVersionOfMagic(readDataFileMagic(path));
}

QByteArray cacheKeyOfPath(const QString &path) {
    return hexOf(md5OfString(path));
}

// Dots and slashes are refused, so a key is one plain folder name and cannot lead to a parent or a
// deeper path.
bool isSafeCacheKey(const QByteArray &key) {
    if (key.isEmpty() || key.size() > 128) return false;
    for (char c : key) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

int effectiveCacheBlockSize(int blockSize) {
    return blockSize >= 1 ? blockSize : 10;
}

// With block size 10, ids 0 to 9 share block 0 and id 25 falls in block 2. The division is
// unsigned, so id -1 lands in block 429496729 instead of sharing block 0 with the small ids.
int cacheBlockOfId(qint32 id, int blockSize) {
    return int(quint32(id) / quint32(effectiveCacheBlockSize(blockSize)));
}

namespace {

void writeRecords(QDataStream &out, const QList<const Node *> &nodes) {
    out << qint32(nodes.size());
    for (const Node *node : nodes)
        node->write(out);
}

} // namespace

QByteArray nodeRecordBytes(const QList<const Node *> &nodes) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    setDataStreamFormat(out);
    writeRecords(out, nodes);
    return bytes;
}

bool writeNodeRecords(const QString &path, const QList<const Node *> &nodes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    QDataStream out(&file);
    setDataStreamFormat(out);
    writeRecords(out, nodes);
    // Only commit() puts the new contents in place, so a stream error has to be caught before it.
    if (out.status() != QDataStream::Ok) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

NodeListReader::NodeListReader(const QString &path) : file(path) {}

// True means only that the file opened; callers must also ask isCountDamaged(). With 40 bytes
// after the count, at most 10 records fit: a stored 12 is flagged as damaged and held to 10, a
// stored -3 to 0.
bool NodeListReader::open() {
    nCount = 0;
    bCountDamaged = true;
    if (!file.open(QIODevice::ReadOnly)) return false;
    in.setDevice(&file);
    setDataStreamFormat(in);
    qint32 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok) return true;
    // Every record holds at least its id: a count beyond the bytes left is damage.
    const qint64 fits = file.bytesAvailable() / 4;
    bCountDamaged = count < 0 || count > fits;
    nCount = qint32(std::clamp<qint64>(count, 0, fits));
    return true;
}

bool NodeListReader::readRecord(Node *node) {
    if (in.status() != QDataStream::Ok || !file.isOpen()) return false;
    try {
        node->read(in);
    } catch (const std::bad_alloc &) {
        // After an aborted read the stream stands somewhere inside a record. The bad status makes
        // every later call return false instead of reading from there.
        in.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    return in.status() == QDataStream::Ok;
}

bool readNodeRecords(const QString &path, int modeId, QList<Node *> &out) {
    NodeListReader reader(path);
    // A damaged count ends the call before any node is created. Later failures leave the earlier
    // nodes in out, which is appended to and not cleared, so the caller must free them even on
    // false.
    if (!reader.open() || reader.isCountDamaged()) return false;
    for (qint32 i = 0; i < reader.count(); ++i) {
        Node *node = newNodeOfMode(modeId);
        if (!node) return false;
        if (!reader.readRecord(node)) {
            delete node;
            return false;
        }
        node->bFeature = false;
        out.append(node);
    }
    return true;
}

namespace {

// Entries of one folder level, hidden ones included, links reported as links (never followed).
QFileInfoList entriesOf(const QString &folder) {
    QDir dir(folder);
    return dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDir::Name);
}

} // namespace

void removeFilesBelow(const QString &folder) {
    const QFileInfo top(folder);
    if (!top.isDir() || top.isSymLink()) return;
    QStringList stack{folder};
    while (!stack.isEmpty()) {
        const QString dir = stack.takeFirst();
        QStringList subDirs;
        for (const QFileInfo &fi : entriesOf(dir)) {
            // isDir() is also true for a link to a folder, hence the link test first.
            if (fi.isSymLink() || !fi.isDir())
                QFile::remove(fi.absoluteFilePath());
            else
                subDirs.append(fi.absoluteFilePath());
        }
        // Sub-folders go to the front, giving depth-first order without recursion: with A and B
        // waiting and A holding A1, the stack becomes A1, B.
        stack = subDirs + stack;
    }
}

bool removeTree(const QString &folder) {
    const QFileInfo top(folder);
    // Tested before exists(), which is false for a link whose target is gone; such a link would
    // otherwise be reported as removed.
    if (top.isSymLink()) return QFile::remove(folder);
    if (!top.exists()) return true;
    if (!top.isDir()) return QFile::remove(folder);
    for (const QFileInfo &fi : entriesOf(folder)) {
        if (fi.isSymLink() || !fi.isDir()) {
            if (!QFile::remove(fi.absoluteFilePath())) return false;
        } else if (!removeTree(fi.absoluteFilePath())) {
            return false;
        }
    }
    return QDir().rmdir(folder);
}

bool copyTree(const QString &source, const QString &target) {
    // mkdir fails when the target exists or its parent does not, so a copy never merges into an
    // existing folder. A later failure leaves the part already copied for the caller to remove.
    if (!QDir().mkdir(target)) return false;
    for (const QFileInfo &fi : entriesOf(source)) {
        if (fi.isSymLink()) continue;
        const QString to = target + "/" + fi.fileName();
        const bool ok =
            fi.isDir() ? copyTree(fi.absoluteFilePath(), to) : QFile::copy(fi.absoluteFilePath(), to);
        if (!ok) return false;
    }
    return true;
}

QStringList readSigLines(const QString &sigPath) {
    QStringList lines;
    QFile file(sigPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return lines;
    // A list is a few paths; a huge file is not ours.
    if (file.size() > 16 * 1024 * 1024) return lines;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::System);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (!line.isEmpty()) lines.append(line);
    }
    return lines;
}

bool writeSigLines(const QString &sigPath, const QStringList &lines) {
    QSaveFile file(sigPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
    QTextStream out(&file);
    out.setEncoding(QStringConverter::System);
    for (const QString &line : lines)
        out << line << "\n";
    // The text stream buffers its output; without the flush, the status check and commit() would
    // run before the last lines reach the file.
    out.flush();
    if (out.status() != QTextStream::Ok) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool sigBindsFile(const QString &sigPath, const QString &dataFilePath) {
    const QFileInfo sig(sigPath);
    if (!sig.isFile()) return false;
    const QFileInfo data(dataFilePath);
    // Equal times still bind, but a data file saved after its list does not, so the list has to be
    // written last.
    if (sig.lastModified() < data.lastModified()) return false;
    const QStringList lines = readSigLines(sigPath);
    return !lines.isEmpty() && lines.last() == dataFilePath;
}
