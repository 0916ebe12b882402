#pragma once
// Reads images for the average hash at little more than the cost of decoding them: JPEGs through
// JpegPickDecoder (only the picked rows), plain PNGs through PngDecoder, everything else through
// Qt into an image buffer that is kept for the next file, sampled without converting the whole
// image. The hashes equal those of a plain QImage::load followed by ImgFeatureAvgHash::hashImage.
#include "JpegPickDecoder.h"
#include "PngDecoder.h"

#include <QImage>
#include <QString>

#include <functional>

class FeatureAvgHash;
class QImageReader;

class AvgHashDecoder {
public:
    // How the last image was read.
    enum class Route {
        None,     // not read (bad nbit, empty bytes)
        JpegRows, // only the picked rows of a JPEG
        Png,      // a plain PNG through libpng, without Qt's reader
        Qt,       // Qt's reader (every other format, and JPEGs the row decoder leaves to Qt)
    };

    AvgHashDecoder() = default;
    AvgHashDecoder(const AvgHashDecoder &) = delete;
    AvgHashDecoder &operator=(const AvgHashDecoder &) = delete;

    // Hash of an image file, its format found as QImage::load finds it; empty when unreadable.
    void hashFile(const QString &path, int nbit, FeatureAvgHash *out);
    // Hash of an image held in memory (a zip member called name), its format given by the name's
    // suffix as QImage::load(device, suffix) takes it; empty bytes give an empty hash.
    void hashBytes(const QString &name, const QByteArray &bytes, int nbit, FeatureAvgHash *out);

    Route lastRoute() const { return route; }
    // Lets go of the decoded image kept for the next file.
    void releaseBuffers() { frame = QImage(); }

    // The calling thread's decoder: pipeline workers keep theirs, with its buffers, until they end.
    static AvgHashDecoder &forThisThread();

private:
    // An image whose format the reader has found: JPEGs through pickRows (the row decoder on the
    // same file) when it can; every other format, and a JPEG it declines, through the reader.
    void hashFound(QImageReader &reader, const QByteArray &format, const QString &path, int nbit,
                   FeatureAvgHash *out, const std::function<bool(QImage *)> &pickRows);
    void hashWithQt(QImageReader &reader, bool reuseFrame, int nbit, FeatureAvgHash *out);
    // The picked rows of the JPEG rows() gives; false when the row decoder declines it.
    bool hashRows(const std::function<bool(QImage *)> &rows, int nbit, FeatureAvgHash *out);

    // A plain PNG named .png through PngDecoder; false when it leaves the file to Qt.
    bool hashPng(const QByteArray &bytes, int nbit, FeatureAvgHash *out);

    JpegPickDecoder jpeg;
    PngDecoder png;
    QImage frame;
    Route route = Route::None;
};
