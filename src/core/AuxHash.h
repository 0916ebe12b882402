#pragma once

#include <QByteArray>
#include <QString>

namespace AuxFile {

// Size of one read when a large file is hashed; keeps memory bounded.
constexpr qint64 kMd5Piece = 20000000;

// Raw 16-byte MD5 digest of a file. A negative limit hashes the whole file, a limit of 0 or more
// only its first limit bytes. Empty when the file cannot be opened or read.
QByteArray md5(const QString &path, qint64 limit = -1);

} // namespace AuxFile

// Raw 16-byte MD5 digest of the bytes.
QByteArray md5OfBytes(const QByteArray &bytes);
// Raw 16-byte MD5 digest of the text's local 8-bit encoding.
QByteArray md5OfString(const QString &text);
// Lower-case hexadecimal text of the bytes.
QByteArray hexOf(const QByteArray &bytes);
