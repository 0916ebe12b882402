#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QList>
#include <QString>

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

// Node records of a cache block file: qint32 count, then each record. The write replaces the file
// atomically, so a failed write never damages a block file that still holds other contents.
bool writeNodeRecords(const QString &path, const QList<const Node *> &nodes);
// Reads every record into new nodes of the mode (owned by the caller). False when the file cannot be
// opened or is damaged; nodes read before the damage are still returned.
bool readNodeRecords(const QString &path, int modeId, QList<Node *> &out);
// The records serialized exactly as writeNodeRecords stores them.
QByteArray nodeRecordBytes(const QList<const Node *> &nodes);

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
