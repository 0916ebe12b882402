#pragma once
// Decodes the plain kinds of PNG (8 bits a sample: grey, grey and alpha, RGB, RGBA; not
// interlaced) straight through libpng, into an image of the format and pixels Qt's PNG reader
// gives for them (its colour space and texts are not read). Qt's reader is not used for these because making one takes a lock that all image
// plug-ins share: decoders on several threads queued on it, and decoded little faster than one.
#include <QByteArray>
#include <QImage>

class PngDecoder {
public:
    // The image (Grayscale8, RGB32 or ARGB32, as Qt reads the file) into `image`, whose buffer is
    // reused when size and format fit. False for anything else (image may then have been let go),
    // so that Qt reads it: other bit depths and palettes, interlacing, transparency chunks, Exif data or
    // significant-bit chunks, an image over Qt's allocation limit, any libpng warning or error.
    bool decode(const QByteArray &bytes, QImage *image);
};
