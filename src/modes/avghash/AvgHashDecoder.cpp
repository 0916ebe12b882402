#include "AvgHashDecoder.h"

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

} // namespace

AvgHashDecoder &AvgHashDecoder::forThisThread() {
    thread_local AvgHashDecoder decoder;
    return decoder;
}

void AvgHashDecoder::hashFile(const QString &path, int nbit, FeatureAvgHash *out) {
    out->clear();
    route = Route::None;
    if (!ImgFeatureAvgHash::isValidBits(nbit)) return;
    QImageReader reader(path);
    const QByteArray format = reader.format();
    if (format == "jpeg") {
        QFile file(path);
        QImage picked;
        if (file.open(QIODevice::ReadOnly) && jpeg.decode(&file, nbit, nbit, &picked)) {
            route = Route::JpegRows;
            ImgFeatureAvgHash::hashScaled(picked, nbit, out);
            return;
        }
        qCDebug(lcAvgHash).noquote() << "row decoder declined, full read:" << path;
    }
    hashWithQt(reader, overwritesWholeImage(format), nbit, out);
}

void AvgHashDecoder::hashBytes(const QString &name, const QByteArray &bytes, int nbit, FeatureAvgHash *out) {
    out->clear();
    route = Route::None;
    if (bytes.isEmpty() || !ImgFeatureAvgHash::isValidBits(nbit)) return;
    const QByteArray format = QFileInfo(name).suffix().toLocal8Bit();
    if (qtReadsAsJpeg(format, bytes)) {
        QImage picked;
        if (jpeg.decode(bytes, nbit, nbit, &picked)) {
            route = Route::JpegRows;
            ImgFeatureAvgHash::hashScaled(picked, nbit, out);
            return;
        }
    }
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return;
    QImageReader reader(&buffer, format);
    const QByteArray named = format.toLower();
    hashWithQt(reader, overwritesWholeImage(named == "jpg" ? QByteArray("jpeg") : named), nbit, out);
}

void AvgHashDecoder::hashWithQt(QImageReader &reader, bool reuseFrame, int nbit, FeatureAvgHash *out) {
    route = Route::Qt;
    QImage fresh;
    QImage &image = reuseFrame ? frame : fresh;
    if (!reader.read(&image)) return;
    ImgFeatureAvgHash::hashImage(image, nbit, out);
}
