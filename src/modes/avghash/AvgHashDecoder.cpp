#include "AvgHashDecoder.h"

#include "AuxFile.h"
#include "AvgHashLog.h"
#include "FeatureAvgHash.h"
#include "ImgFeatureAvgHash.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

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

} // namespace

AvgHashDecoder &AvgHashDecoder::forThisThread() {
    thread_local AvgHashDecoder decoder;
    return decoder;
}

void AvgHashDecoder::hashFile(const QString &path, int nbit, FeatureAvgHash *out) {
    out->clear();
    route = Route::None;
    if (!ImgFeatureAvgHash::isValidBits(nbit)) return;
    // A reader on the file makes many small reads and seeks; with workers reading side by side
    // they cost more than the decode. So the file is read in one go and decoded from memory when
    // its bytes hold the format its suffix names (the reader on the file would then pick that
    // format's handler too); anything else goes to the reader on the file, which decides as
    // QImage::load does.
    const QByteArray named = formatOfSuffix(path);
    QByteArray bytes;
    if (!named.isEmpty() && readSmallFile(path, kWholeReadMax, bytes)) {
        // JPEG bytes that Qt's reader would give its JPEG handler go to the row decoder without
        // a reader: making a reader's handler takes a lock all image plug-ins share, on which
        // threads decoding side by side wait for each other.
        bool rowsTried = false;
        if (named == "jpeg" && qtReadsAsJpeg(named, bytes)) {
            rowsTried = true;
            if (hashRows([&](QImage *picked) { return jpeg.decode(bytes, nbit, nbit, picked); }, nbit, out)) return;
        }
        if (named == "png" && hashPng(bytes, nbit, out)) return;
        QBuffer buffer;
        buffer.setData(bytes);
        if (buffer.open(QIODevice::ReadOnly)) {
            QImageReader inMemory(&buffer);
            if (inMemory.format() == named) {
                hashFound(inMemory, named, path, nbit, out,
                          [&](QImage *picked) { return !rowsTried && jpeg.decode(bytes, nbit, nbit, picked); });
                return;
            }
        }
    }
    QImageReader reader(path);
    hashFound(reader, reader.format(), path, nbit, out, [&](QImage *picked) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) && jpeg.decode(&file, nbit, nbit, picked);
    });
}

void AvgHashDecoder::hashBytes(const QString &name, const QByteArray &bytes, int nbit, FeatureAvgHash *out) {
    out->clear();
    route = Route::None;
    if (bytes.isEmpty() || !ImgFeatureAvgHash::isValidBits(nbit)) return;
    const QByteArray format = QFileInfo(name).suffix().toLocal8Bit();
    if (qtReadsAsJpeg(format, bytes) &&
        hashRows([&](QImage *picked) { return jpeg.decode(bytes, nbit, nbit, picked); }, nbit, out))
        return;
    // Qt's reader takes a known suffix's format for member bytes.
    if (format.toLower() == "png" && hashPng(bytes, nbit, out)) return;
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return;
    QImageReader reader(&buffer, format);
    const QByteArray named = format.toLower();
    hashWithQt(reader, overwritesWholeImage(named == "jpg" ? QByteArray("jpeg") : named), nbit, out);
}

void AvgHashDecoder::hashFound(QImageReader &reader, const QByteArray &format, const QString &path, int nbit,
                               FeatureAvgHash *out, const std::function<bool(QImage *)> &pickRows) {
    if (format == "jpeg") {
        if (hashRows(pickRows, nbit, out)) return;
        qCDebug(lcAvgHash).noquote() << "row decoder declined, full read:" << path;
    }
    hashWithQt(reader, overwritesWholeImage(format), nbit, out);
}

bool AvgHashDecoder::hashRows(const std::function<bool(QImage *)> &rows, int nbit, FeatureAvgHash *out) {
    QImage picked;
    if (!rows(&picked)) return false;
    route = Route::JpegRows;
    ImgFeatureAvgHash::hashScaled(picked, nbit, out);
    return true;
}

bool AvgHashDecoder::hashPng(const QByteArray &bytes, int nbit, FeatureAvgHash *out) {
    if (!png.decode(bytes, &frame)) return false;
    route = Route::Png;
    ImgFeatureAvgHash::hashImage(frame, nbit, out);
    return true;
}

void AvgHashDecoder::hashWithQt(QImageReader &reader, bool reuseFrame, int nbit, FeatureAvgHash *out) {
    route = Route::Qt;
    QImage fresh;
    QImage &image = reuseFrame ? frame : fresh;
    if (!reader.read(&image)) return;
    ImgFeatureAvgHash::hashImage(image, nbit, out);
}
