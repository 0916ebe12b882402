/*
 * Converts a QImage into one freshly allocated block of 8-bit grey rows. The pixel format picks
 * the loop: one-bit and indexed images go through their colour table, 32-bit images are read
 * directly, and other formats go through QImage's own pixel lookup. Each loop writes the same
 * padded row layout, so a caller need not know the source format.
 */
#include "AuxImage.h"

#include <cstring>
#include <new>

namespace {

// The weights add up to 32, so the shift by 5 divides them out and white stays 255. Pure red gives
// 255 * 11 = 2805, and 2805 >> 5 = 87.
inline uchar grayOf(int r, int g, int b) {
    return static_cast<uchar>((r * 11 + g * 16 + b * 5) >> 5);
}

inline uchar grayOf(QRgb c) {
    return grayOf(qRed(c), qGreen(c), qBlue(c));
}

} // namespace

uchar *imageToGray8(const QImage &image) {
    const int width = qMax(0, image.width());
    const int height = qMax(0, image.height());
    const size_t stride = static_cast<size_t>(gray8Stride(width));
    // The nothrow form reports failure as null instead of throwing. With a width or height of 0 it
    // still yields a non-null pointer, which the caller has to delete[] as well.
    uchar *buffer = new (std::nothrow) uchar[stride * static_cast<size_t>(height)];
    if (!buffer) return nullptr;
    if (width == 0 || height == 0) return buffer;

    // A width of 5 has a stride of 8, so 3 bytes follow each row. new[] leaves them uninitialised,
    // hence the memset per row.
    const size_t pad = stride - static_cast<size_t>(width);
    switch (image.format()) {
    case QImage::Format_Mono: {
        // Colour 0 black: a set bit is the light colour; otherwise the other way round.
        const QList<QRgb> colors = image.colorTable();
        const bool zeroIsBlack = !colors.isEmpty() && colors.at(0) == 0xff000000u;
        const uchar setGray = zeroIsBlack ? 255 : 0;
        const uchar clearGray = zeroIsBlack ? 0 : 255;
        for (int y = 0; y < height; ++y) {
            const uchar *src = image.constScanLine(y);
            uchar *dst = buffer + stride * static_cast<size_t>(y);
            // Pixels are packed highest bit first: x = 10 is in byte 1 under mask 0x80 >> 2 =
            // 0x20.
            for (int x = 0; x < width; ++x)
                dst[x] = (src[x >> 3] & (0x80 >> (x & 7))) ? setGray : clearGray;
            std::memset(dst + width, 0, pad);
        }
        break;
    }
    case QImage::Format_Indexed8: {
        // Indexes beyond the colour table read as black.
        uchar table[256] = {};
        const QList<QRgb> colors = image.colorTable();
        for (qsizetype i = 0; i < colors.size() && i < 256; ++i)
            table[i] = grayOf(colors.at(i));
        for (int y = 0; y < height; ++y) {
            const uchar *src = image.constScanLine(y);
            uchar *dst = buffer + stride * static_cast<size_t>(y);
            for (int x = 0; x < width; ++x)
                dst[x] = table[src[x]];
            std::memset(dst + width, 0, pad);
        }
        break;
    }
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32: {
        for (int y = 0; y < height; ++y) {
            const QRgb *src = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            uchar *dst = buffer + stride * static_cast<size_t>(y);
            for (int x = 0; x < width; ++x)
                dst[x] = grayOf(src[x]);
            std::memset(dst + width, 0, pad);
        }
        break;
    }
    default: {
        for (int y = 0; y < height; ++y) {
            uchar *dst = buffer + stride * static_cast<size_t>(y);
            for (int x = 0; x < width; ++x)
                dst[x] = grayOf(image.pixel(x, y));
            std::memset(dst + width, 0, pad);
        }
        break;
    }
    }
    return buffer;
}
