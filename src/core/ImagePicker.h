#pragma once
// Reads an image as QImage::scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation) gives it
// from the image QImage::load decodes, at little more than the cost of decoding: JPEGs through
// JpegPickDecoder (only the picked rows are decoded), plain PNGs through PngDecoder (row by row,
// only the picked rows kept), everything else through Qt's reader into an image buffer that is
// kept for the next file, then shrunk without converting the whole image.
//
// Memory: the row readers hold one row of the image. Qt's reader is refused images whose decoded
// form would pass Qt's default allocation limit (QT_DEFAULT_DECODE_LIMIT_MB), whatever limit the
// process has set for its viewers, so that a small file declaring a huge picture cannot make a
// worker allocate it; such a picture gives nothing and lastRefusal() says why.
#include "AuxFastScale.h"
#include "JpegPickDecoder.h"
#include "PngDecoder.h"

#include <QImage>
#include <QString>

#include <functional>

class QImageReader;

// Qt's own default allocation limit of its image reader, in megabytes.
constexpr int QT_DEFAULT_DECODE_LIMIT_MB = 256;

class ImagePicker {
public:
    // How the last image was read.
    enum class Route {
        None,     // not read (no bytes, refused before reading)
        JpegRows, // only the picked rows of a JPEG
        PngRows,  // a plain PNG row by row through libpng
        Qt,       // Qt's reader (every other format, and the files the row readers leave to Qt)
    };

    ImagePicker() = default;
    ImagePicker(const ImagePicker &) = delete;
    ImagePicker &operator=(const ImagePicker &) = delete;

    // The shrunk image of a file, its format found as QImage::load finds it, at the size
    // pickSize gives for its full size; null when unreadable or pickSize gives an empty size.
    QImage pickFile(const QString &path, const PickSize &pickSize);
    // The same for an image held in memory (a zip member called name), its format given by the
    // name's suffix as QImage::load(device, suffix) takes it; empty bytes give a null image.
    QImage pickBytes(const QString &name, const QByteArray &bytes, const PickSize &pickSize);

    Route lastRoute() const { return route; }
    // Forgets the last route and refusal (as before a read).
    void clearLast() {
        route = Route::None;
        refusal.clear();
    }
    // Why the last image gave nothing when it was refused for its size; empty otherwise.
    const QString &lastRefusal() const { return refusal; }
    // Lets go of the decoded image kept for the next file.
    void releaseBuffers() { frame = QImage(); }

    // The calling thread's picker: pipeline workers keep theirs, with its buffers, until they end.
    static ImagePicker &forThisThread();
    // Runs f with the calling thread's picker; the main thread then lets go of its buffers (it
    // lives on, and decodes rarely).
    static void withPicker(const std::function<void(ImagePicker &)> &f);

private:
    // A row reader's attempt on the image in the given format; null when it leaves it to Qt.
    using RowsAttempt = std::function<QImage(const QByteArray &format)>;

    // An image whose format the reader has found: the row readers first, then the reader.
    QImage pickFound(QImageReader &reader, const QByteArray &format, const QString &path, const PickSize &pickSize,
                     const RowsAttempt &rows);
    // The row reader of the format (jpeg or png) on bytes or a device.
    template <typename Source> QImage tryRows(const QByteArray &format, Source source, const PickSize &pickSize);
    QImage pickWithQt(QImageReader &reader, bool reuseFrame, const PickSize &pickSize);
    // The picked pixels a row reader gave, finished as Qt's shrink; null leaves the file to Qt.
    QImage finishRows(const QImage &picked, const QSize &full, Route via);

    JpegPickDecoder jpeg;
    PngDecoder png;
    QImage frame;
    Route route = Route::None;
    QString refusal;
};
