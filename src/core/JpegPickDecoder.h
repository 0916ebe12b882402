#pragma once
// Reads from a JPEG only what a nearest-neighbour shrink needs: the picked rows are decoded, every
// other row is only entropy-decoded and skipped, and the picked pixels come out as Qt's
// QImage::scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation) gives them from the image that
// Qt's JPEG reader decodes. The decoder runs with the settings of Qt's reader (default quality:
// accurate integer transform, smooth chroma upsampling).
#include "AuxFastScale.h"

#include <QByteArray>
#include <QImage>

#include <memory>

class QIODevice;

class JpegPickDecoder {
public:
    JpegPickDecoder();
    ~JpegPickDecoder();
    JpegPickDecoder(const JpegPickDecoder &) = delete;
    JpegPickDecoder &operator=(const JpegPickDecoder &) = delete;

    // The picked pixels (of the size pickSize gives for the image's size; RGB32 or Grayscale8 as
    // Qt reads the file) of the JPEG read from device (from its current position) or held in
    // bytes, as fastScalePickedPixels picks them from the image Qt decodes; full gets the image's
    // size. Only one row of the image is held at a time. False, with picked null, for anything
    // whose pixels this does not reproduce bit for bit, so that Qt reads it: progressive and other
    // multi-scan files, colour spaces other than grey, YCbCr and RGB, a side over
    // FAST_SCALE_MAX_SIDE, an empty picked size, any decoder warning (damaged or cut data) or error.
    bool decode(QIODevice *device, const PickSize &pickSize, QImage *picked, QSize *full = nullptr);
    bool decode(const QByteArray &bytes, const PickSize &pickSize, QImage *picked, QSize *full = nullptr);
    // The same with a fixed picked size w x h.
    bool decode(QIODevice *device, int w, int h, QImage *picked);
    bool decode(const QByteArray &bytes, int w, int h, QImage *picked);

private:
    struct State;
    bool run(const PickSize &pickSize, QImage *picked, QSize *full);
    std::unique_ptr<State> d;
};
