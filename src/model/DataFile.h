#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QFile>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <utility>

class Data;
class Node;

// Common pieces of the result data files and of the node block cache files.

// Current and previous version text of the data file magic ("TAVO_" + short code + "_" + version).
extern const char *const DATA_FILE_VERSION;
extern const char *const DATA_FILE_VERSION_PREV;
extern const char *const DATA_FILE_PRODUCT;

// The encodings the files have always used (those of the old Qt 4 program): stream version 12,
// big-endian, floats written as 8-byte doubles. Every data and cache stream is set up with this.
void setDataStreamFormat(QDataStream &stream);

// "TAVO_" + short code of the mode + "_" + version.
QString dataFileMagic(int modeId, const QString &version);

// The first field of a data file (its magic); empty when the file cannot be opened or read.
QString readDataFileMagic(const QString &path);
// Version number of a data file from its magic ("TAVO_BF_4_0" gives 4.0); 0 when unreadable.
float dataFileVersion(const QString &path);
// Version number of a magic text.
float dataFileVersionOfMagic(const QString &magic);

// Key of a data file's cache folder: hex of the MD5 of its path.
QByteArray cacheKeyOfPath(const QString &path);
// A key that can name a folder below the cache root: hex digits, letters, "_" and "-" only.
bool isSafeCacheKey(const QByteArray &key);

// Block number of a node id in a graph with the given block size (below 1 counts as the default).
int cacheBlockOfId(qint32 id, int blockSize);
int effectiveCacheBlockSize(int blockSize);

// Node-list files (the node block cache's files and saveNodeList / loadNodeList): qint32 count, then
// each node's record as Node::write gives it.

// Writes the records. The write replaces the file atomically, so a failed write never damages a
// file that still holds other contents.
bool writeNodeRecords(const QString &path, const QList<const Node *> &nodes);
// Reads every record into new nodes of the mode (owned by the caller) with bFeature cleared. False
// when the file cannot be opened or is damaged; nodes read before the damage are still returned.
bool readNodeRecords(const QString &path, int modeId, QList<Node *> &out);
// The records serialized exactly as writeNodeRecords stores them.
QByteArray nodeRecordBytes(const QList<const Node *> &nodes);

// Reading side of a node-list file, one record at a time.
class NodeListReader {
public:
    explicit NodeListReader(const QString &path);
    // Opens the file and reads the count; false when the file cannot be opened.
    bool open();
    // The stored count, held within 0 and the number of records the bytes left can hold.
    qint32 count() const { return nCount; }
    // The stored count could not be read, was negative or is more than the bytes left can hold.
    bool isCountDamaged() const { return bCountDamaged; }
    // Reads the next record into node; false when the record is damaged or cut short.
    bool readRecord(Node *node);

private:
    QFile file;
    QDataStream in;
    qint32 nCount = 0;
    bool bCountDamaged = true;
};

// Reads a list as Qt's list stream operators store it (quint32 count, then the elements) into out,
// QList<QString> / QStringList and QList<QByteArray> included. Qt's own operator reserves the
// stored count before reading, so a damaged file could ask for a huge allocation; here a count the
// bytes left on the device cannot hold (each element takes at least minElementBytes) sets the
// stream's status to ReadCorruptData instead. On any failure out is left empty and false returned;
// a stream whose status is already bad is not read from.
template <class T> bool readBoundedList(QDataStream &in, QList<T> &out, qint64 minElementBytes = 4) {
    out.clear();
    if (in.status() != QDataStream::Ok || !in.device()) return false;
    quint32 n = 0;
    in >> n;
    if (in.status() != QDataStream::Ok) return false;
    // A sequential device does not know what is still to come: the elements are only appended as
    // they arrive.
    QIODevice *dev = in.device();
    if (!dev->isSequential()) {
        if (qint64(n) > dev->bytesAvailable() / std::max<qint64>(1, minElementBytes)) {
            in.setStatus(QDataStream::ReadCorruptData);
            return false;
        }
        out.reserve(qsizetype(n));
    }
    for (quint32 i = 0; i < n; ++i) {
        T value;
        in >> value;
        if (in.status() != QDataStream::Ok) {
            out.clear();
            return false;
        }
        out.append(std::move(value));
    }
    return true;
}

// Deletes every file below the folder (hidden files included; sub-folders stay). Symbolic links are
// removed as entries and never followed.
void removeFilesBelow(const QString &folder);
// Deletes the folder tree (hidden files included, links never followed); true when nothing is left.
bool removeTree(const QString &folder);

// Copies the folder tree into a new folder (hidden files included; links are not copied).
bool copyTree(const QString &source, const QString &target);

// ".sig" list of a cache folder: the data file paths bound to it, one a line, system code page.
QStringList readSigLines(const QString &sigPath);
bool writeSigLines(const QString &sigPath, const QStringList &lines);
// The cache folder serves the data file: the last path the list names is the file's, and the list
// is not older than the file.
bool sigBindsFile(const QString &sigPath, const QString &dataFilePath);
