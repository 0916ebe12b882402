#include "ImagePicker.h"

#include "AuxFile.h"
#include "CoreLog.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QThread>

namespace {

const QList<QByteArray> &readableFormats() {
    static const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    return formats;
}

// Whether Qt's reader, given these bytes and this format name, decodes them as JPEG: a name Qt
// knows picks its handler whatever the bytes hold; no name or an unknown one lets the bytes decide.
bool qtReadsAsJpeg(const QByteArray &format, const QByteArray &bytes) {
    if (!readableFormats().contains("jpeg")) return false;
    if (bytes.size() < 2 || uchar(bytes[0]) != 0xFF || uchar(bytes[1]) != 0xD8) return false;
    const QByteArray f = format.toLower();
    return f.isEmpty() || f == "jpg" || f == "jpeg" || !readableFormats().contains(f);
}

// Whether Qt's reader, for a file named as this format, would take these first bytes with the
// handler the row reader stands in for.
bool qtReadsAsNamed(const QByteArray &named, const QByteArray &head) {
    if (named == "jpeg") return qtReadsAsJpeg(named, head);
    // The PNG reader checks the signature itself.
    return named == "png";
}

// Handlers known to write every pixel of the image they are given, so that a kept buffer of the
// same size and format cannot leak pixels of the previous file.
bool overwritesWholeImage(const QByteArray &format) {
    return format == "png" || format == "jpeg";
}

// The format a file's suffix names, as Qt's reader calls the format it finds in the bytes; empty
// for suffixes left to the reader on the file itself.
QByteArray formatOfSuffix(const QString &path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png")) return "png";
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) return "jpeg";
    if (suffix == QLatin1String("gif")) return "gif";
    if (suffix == QLatin1String("bmp")) return "bmp";
    if (suffix == QLatin1String("webp")) return "webp";
    if (suffix == QLatin1String("tif") || suffix == QLatin1String("tiff")) return "tiff";
    return {};
}

// Files up to this size are read whole and decoded from memory: in small files the reader's reads
// and seeks weigh most, and a big one (a photo) is decoded in picked rows without its bytes held.
constexpr qint64 kWholeReadMax = 1024 * 1024;

// Whether Qt's reader, at its default allocation limit, would make an image of this size and format.
bool withinDecodeLimit(const QSize &size, QImage::Format format) {
    const qint64 bits = format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    const qint64 stride = (qint64(size.width()) * bits + 31) / 32 * 4;
    return stride * qint64(size.height()) <= (qint64(QT_DEFAULT_DECODE_LIMIT_MB) << 20);
}

} // namespace

ImagePicker &ImagePicker::forThisThread() {
    thread_local ImagePicker picker;
    return picker;
}

void ImagePicker::withPicker(const std::function<void(ImagePicker &)> &f) {
    ImagePicker &picker = forThisThread();
    f(picker);
    const QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) picker.releaseBuffers();
}

template <typename Source> QImage ImagePicker::tryRows(const QByteArray &format, Source source, const PickSize &pickSize) {
    QImage picked;
    QSize full;
    if (format == "jpeg" && jpeg.decode(source, pickSize, &picked, &full)) return finishRows(picked, full, Route::JpegRows);
    if (format == "png" && png.decode(source, pickSize, &picked, &full)) return finishRows(picked, full, Route::PngRows);
    return QImage();
}

QImage ImagePicker::finishRows(const QImage &picked, const QSize &full, Route via) {
    QImage shrunk = fastScaledFromPicked(picked, full);
    if (!shrunk.isNull()) route = via;
    return shrunk;
}

QImage ImagePicker::pickFile(const QString &path, const PickSize &pickSize) {
    clearLast();
    // A reader on the file makes many small reads and seeks; with workers reading side by side
    // they cost more than the decode. So a small file is read in one go and decoded from memory
    // when its bytes hold the format its suffix names (the reader on the file would then pick that
    // format's handler too); anything else goes to the reader on the file, which decides as
    // QImage::load does.
    const QByteArray named = formatOfSuffix(path);
    QByteArray tried; // the row reader already tried on this file
    QByteArray bytes;
    if (!named.isEmpty() && readSmallFile(path, kWholeReadMax, bytes)) {
        // Bytes that Qt's reader would give its JPEG or PNG handler go to the row reader without a
        // reader: making a reader's handler takes a lock all image plug-ins share, on which
        // threads decoding side by side wait for each other.
        if (qtReadsAsNamed(named, bytes)) {
            tried = named;
            const QImage img = tryRows(named, bytes, pickSize);
            if (!img.isNull()) return img;
        }
        QBuffer buffer;
        buffer.setData(bytes);
        if (buffer.open(QIODevice::ReadOnly)) {
            QImageReader inMemory(&buffer);
            if (inMemory.format() == named)
                return pickFound(inMemory, named, path, pickSize, [&](const QByteArray &format) {
                    return format == tried ? QImage() : tryRows(format, bytes, pickSize);
                });
        }
        bytes.clear();
    } else if ((named == "jpeg" || named == "png") && isFile(path)) {
        // A big file (a photo): the row reader on the file itself, without its bytes held.
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && qtReadsAsNamed(named, file.peek(8))) {
            tried = named;
            const QImage img = tryRows(named, static_cast<QIODevice *>(&file), pickSize);
            if (!img.isNull()) return img;
        }
    }
    QImageReader reader(path);
    return pickFound(reader, reader.format(), path, pickSize, [&](const QByteArray &format) {
        if (format == tried) return QImage();
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? tryRows(format, static_cast<QIODevice *>(&file), pickSize) : QImage();
    });
}

QImage ImagePicker::pickBytes(const QString &name, const QByteArray &bytes, const PickSize &pickSize) {
    clearLast();
    if (bytes.isEmpty()) return QImage();
    const QByteArray format = QFileInfo(name).suffix().toLocal8Bit();
    if (qtReadsAsJpeg(format, bytes)) {
        const QImage img = tryRows("jpeg", bytes, pickSize);
        if (!img.isNull()) return img;
    }
    // Qt's reader takes a known suffix's format for member bytes.
    const QByteArray named = format.toLower();
    if (named == "png") {
        const QImage img = tryRows("png", bytes, pickSize);
        if (!img.isNull()) return img;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return QImage();
    QImageReader reader(&buffer, format);
    return pickWithQt(reader, overwritesWholeImage(named == "jpg" ? QByteArray("jpeg") : named), pickSize);
}

QImage ImagePicker::pickFound(QImageReader &reader, const QByteArray &format, const QString &path,
                              const PickSize &pickSize, const RowsAttempt &rows) {
    if (format == "jpeg" || format == "png") {
        const QImage img = rows(format);
        if (!img.isNull()) return img;
        qCDebug(lcCore).noquote() << "row reader declined, full read:" << path;
    }
    return pickWithQt(reader, overwritesWholeImage(format), pickSize);
}

QImage ImagePicker::pickWithQt(QImageReader &reader, bool reuseFrame, const PickSize &pickSize) {
    route = Route::Qt;
    const QSize declared = reader.size();
    if (declared.isValid() && !withinDecodeLimit(declared, reader.imageFormat())) {
        refusal = QStringLiteral("picture too large to decode (%1 x %2 pixels)")
                      .arg(declared.width())
                      .arg(declared.height());
        return QImage();
    }
    QImage fresh;
    QImage &image = reuseFrame ? frame : fresh;
    if (!reader.read(&image)) return QImage();
    const QSize size = pickSize(image.size());
    if (size.isEmpty()) return QImage();
    return fastScaled(image, size.width(), size.height());
}
