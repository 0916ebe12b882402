#include "AuxHash.h"

#include <QCryptographicHash>
#include <QFile>

namespace AuxFile {

QByteArray md5(const QString &path, qint64 limit) {
    if (path.isEmpty()) return QByteArray();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray();

    // How many bytes to hash at most; negative means up to the end of the file.
    qint64 remaining = limit;
    if (limit < 0) remaining = -1;

    // One buffer for the whole call: the file's size when it is small, else one piece.
    // Files that report no size (e.g. under /proc) still get read until their end.
    qint64 wanted = file.size();
    if (remaining >= 0 && (wanted <= 0 || remaining < wanted)) wanted = remaining;
    qint64 bufSize = wanted > 0 ? qMin(wanted, kMd5Piece) : (remaining == 0 ? 0 : qint64(64 * 1024));
    QByteArray buffer(static_cast<qsizetype>(bufSize), Qt::Uninitialized);

    QCryptographicHash hash(QCryptographicHash::Md5);
    while (remaining != 0 && bufSize > 0) {
        qint64 want = remaining < 0 ? bufSize : qMin(remaining, bufSize);
        qint64 got = file.read(buffer.data(), want);
        if (got < 0) return QByteArray(); // a read error must not pass as a digest
        if (got == 0) break;
        hash.addData(QByteArrayView(buffer.constData(), static_cast<qsizetype>(got)));
        if (remaining > 0) remaining -= got;
    }
    return hash.result();
}

} // namespace AuxFile

QByteArray md5OfBytes(const QByteArray &bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

QByteArray md5OfString(const QString &text) {
    return md5OfBytes(text.toLocal8Bit());
}

QByteArray hexOf(const QByteArray &bytes) {
    return bytes.toHex();
}
