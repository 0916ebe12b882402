#pragma once
// Reads the plain kinds of PNG (8 bits a sample: grey, grey and alpha, RGB, RGBA; not interlaced)
// straight through libpng, row by row, keeping only the rows a shrink picks: a small file that
// declares a huge picture costs its decoding time, never its decoded size. The picked pixels are
// those of the image Qt's PNG reader gives (same format and values; its colour space and texts
// are not read). Qt's reader is not used for these because making one takes a lock that all image
// plug-ins share: decoders on several threads queued on it, and decoded little faster than one.
#include "AuxFastScale.h"

#include <QByteArray>
#include <QImage>

class QIODevice;

class PngDecoder {
public:
    // The picked pixels (of the size pickSize gives for the image's size; Grayscale8, RGB32 or
    // ARGB32, as Qt reads the file), as fastScalePickedPixels picks them from Qt's image; full gets
    // the image's size. From bytes, or from a device at its current position. False for anything
    // else, so that Qt reads it: other bit depths and palettes, interlacing, transparency chunks,
    // Exif data or significant-bit chunks, a side over FAST_SCALE_MAX_SIDE, a picked size that
    // fastScaledFromPicked cannot finish, any libpng warning or error.
    bool decode(const QByteArray &bytes, const PickSize &pickSize, QImage *picked, QSize *full = nullptr);
    bool decode(QIODevice *device, const PickSize &pickSize, QImage *picked, QSize *full = nullptr);

    // Where libpng's reads come from.
    struct Input;

private:
    bool run(Input &in, const PickSize &pickSize, QImage *picked, QSize *full);
};
