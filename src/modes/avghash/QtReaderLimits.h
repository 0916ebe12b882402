#pragma once
// What Qt's image reader refuses to make, for the decoders that stand in for it: they leave such
// images to Qt, so that the answer stays Qt's.
#include "AuxFastScale.h"

#include <QImage>
#include <QImageReader>

// True when an image of this size and format (Grayscale8, or 32 bits a pixel) is well within what
// Qt's reader makes: no side over FAST_SCALE_MAX_SIDE, and a megabyte to spare below its
// allocation limit.
inline bool withinQtReaderLimits(qint64 width, qint64 height, QImage::Format format) {
    if (width < 1 || height < 1 || width > FAST_SCALE_MAX_SIDE || height > FAST_SCALE_MAX_SIDE) return false;
    const qint64 limitMb = QImageReader::allocationLimit();
    const qint64 stride = format == QImage::Format_Grayscale8 ? (width + 3) / 4 * 4 : width * 4;
    return limitMb <= 0 || stride * height <= (limitMb << 20) - (qint64(1) << 20);
}
