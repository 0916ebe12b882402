#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

namespace AuxFile {

// Size of one read when a large file is hashed; keeps memory bounded.
constexpr qint64 kMd5Piece = 20000000;

// Raw 16-byte MD5 digest of a file. A negative limit hashes the whole file, a limit of 0 or more
// only its first limit bytes. Empty when the file cannot be opened or read.
QByteArray md5(const QString &path, qint64 limit = -1);

// Whole-file digests of several files, in order: for each path the same digest as md5(path, -1)
// (empty for an empty path and for a file that cannot be opened or read). Where the processor
// allows, eight files are hashed side by side in vector registers, several times faster than
// one after the other. When `stop` becomes true the call returns early and the digests not
// finished by then are empty. finishedUpTo(k, digests), when given, is called on the calling
// thread each time the files finished from the first on grow to k; digests is the result being
// filled, whose first k entries are final: a long list can be worked on as it is hashed.
QList<QByteArray> md5Files(
    const QStringList &paths, const std::atomic<bool> *stop = nullptr,
    const std::function<void(int finished, const QList<QByteArray> &digests)> &finishedUpTo = {});

} // namespace AuxFile

// Raw 16-byte MD5 digest of the bytes.
QByteArray md5OfBytes(const QByteArray &bytes);
// Raw 16-byte MD5 digest of the text's local 8-bit encoding.
QByteArray md5OfString(const QString &text);
// Lower-case hexadecimal text of the bytes.
QByteArray hexOf(const QByteArray &bytes);
