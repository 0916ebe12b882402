/*
 * Turns files, bytes in memory and zip members into QImages, optionally fitted to a box. The entry
 * points differ only in how they obtain a device and a format hint; all of them end in
 * decodeImage, which sets the allocation limit before its first read. Failure at any stage comes
 * back as a null image.
 */
#include "ImageDecode.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <mutex>

namespace {

void setDecodeLimitOnce() {
    static std::once_flag once;
    // The limit is global to the process, so one call serves all readers; call_once makes threads
    // that decode at the same time wait until it is set.
    std::call_once(once, [] {
        if (QImageReader::allocationLimit() < IMAGE_DECODE_LIMIT_MB)
            QImageReader::setAllocationLimit(IMAGE_DECODE_LIMIT_MB);
    });
}

} // namespace

QSize boxedSize(const QSize &imageSize, const QSize &box) {
    return imageSize.scaled(box, Qt::KeepAspectRatio);
}

QImage decodeImage(QIODevice *device, const QByteArray &format, const QSize &box) {
    setDecodeLimitOnce();
    if (!device) return QImage();
    const bool boxed = box.isValid();
    // A default QSize is -1 x -1, hence invalid, and means full size; a side of 0 is still valid
    // and must be caught here.
    if (boxed && box.isEmpty()) return QImage();
    QImageReader reader(device, format);
    reader.setAutoTransform(false);
    if (boxed) {
        const QSize full = reader.size();
        if (full.isValid() && !full.isEmpty()) {
            const QSize target = boxedSize(full, box);
            // Integer scaling can round a side to 0: 10000x10 in a 100x100 box gives 100x0.
            if (target.isEmpty()) return QImage();
            if (target != full) reader.setScaledSize(target);
            QImage img = reader.read();
            // A handler that ignores the scaled size still gives the image: scale it the usual way.
            if (!img.isNull() && img.size() != target)
                img = img.scaled(target, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            return img;
        }
    }
    // Reached without a box, or when the size is unknown before decoding; scaling then has to
    // follow a full decode.
    QImage img = reader.read();
    if (boxed && !img.isNull()) img = img.scaled(box, Qt::KeepAspectRatio, Qt::FastTransformation);
    return img;
}

QImage decodeImageFile(const QString &path, const QSize &box) {
    if (path.isEmpty()) return QImage();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QImage();
    return decodeImage(&f, QByteArray(), box);
}

QImage decodeImageBytes(const QByteArray &bytes, const QString &name, const QSize &box) {
    QByteArray copy = bytes; // shares the bytes; QBuffer wants a non-const array
    QBuffer buf(&copy);
    if (!buf.open(QIODevice::ReadOnly)) return QImage();
    const QByteArray format = QFileInfo(name).suffix().toLatin1();
    QImage img = decodeImage(&buf, format, box);
    if (img.isNull() && !format.isEmpty()) {
        // A member whose suffix does not match its content: let the content decide.
        buf.seek(0);
        img = decodeImage(&buf, QByteArray(), box);
    }
    return img;
}

QImage decodeImageSource(const QString &path, const FileData &member, const QSize &box) {
    // The name alone decides: a named member with undecodable data gives null and does not fall
    // back to path.
    if (!member.name.isEmpty()) return decodeImageBytes(member.data, member.name, box);
    return decodeImageFile(path, box);
}

QImage decodeZipMember(const QString &zipPath, const QString &memberName, const QSize &box) {
    QByteArray bytes;
    if (!readZipMember(zipPath, memberName, bytes)) return QImage();
    return decodeImageBytes(bytes, memberName, box);
}
