#pragma once

#include <QImage>

// The image as 8-bit grey values, rows top first, each row padded with zero bytes to a multiple of
// 4 bytes (stride = width rounded up to 4). grey = (R*11 + G*16 + B*5) / 32; alpha is ignored.
// The buffer is new[]-allocated, owned by the caller (delete[]); null when it cannot be allocated.
uchar *imageToGray8(const QImage &image);

// Row length in bytes of the buffer imageToGray8 gives for an image of this width.
inline int gray8Stride(int width) {
    return (width + 3) & ~3;
}
