#include "AuxFastScale.h"

#include <QtMath>
#include <cstring>
#include <vector>

FastScaler fastScalerOf(QImage::Format format) {
    switch (format) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
        return FastScaler::Indexed;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGB16:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888_Premultiplied:
        return FastScaler::Blit;
    default:
        return FastScaler::Fill;
    }
}

namespace {

// 16.16 fixed-point walk from the middle of the first target pixel; scale is source pixels per
// target pixel.
void walk16(double scale, int srcLen, int dstLen, int *picks) {
    const quint32 step = quint32(int(65536 * scale));
    quint32 pos = quint32(qCeil(0.5 * scale * 65536) - 1);
    for (int i = 0; i < dstLen; ++i, pos += step)
        picks[i] = qBound(0, int(pos >> 16), srcLen - 1);
}

} // namespace

void fastScalePicks(int srcLen, int dstLen, FastScaler scaler, int *picks) {
    // Qt builds its matrix from the target/source ratio; the floating-point steps below follow
    // its own, since a pick that sits exactly on a pixel border goes either way with them.
    const double ratio = double(dstLen) / srcLen;
    switch (scaler) {
    case FastScaler::Indexed: {
        const int step = int((1.0 / ratio) * 4096.0);
        quint32 pos = quint32(step / 2);
        for (int i = 0; i < dstLen; ++i, pos += quint32(step))
            picks[i] = qBound(0, int(pos >> 12), srcLen - 1);
        break;
    }
    case FastScaler::Blit:
        // The scale comes from the mapped target rect, whose side is not rounded.
        walk16(srcLen / (ratio * srcLen), srcLen, dstLen, picks);
        break;
    case FastScaler::Fill:
        walk16(double(srcLen) / dstLen, srcLen, dstLen, picks);
        break;
    }
}

bool fastScaleSupported(QImage::Format format, int width, int height) {
    if (width < 1 || height < 1 || width > FAST_SCALE_MAX_SIDE || height > FAST_SCALE_MAX_SIDE) return false;
    switch (format) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGB16:
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
        return true;
    default:
        return false;
    }
}

bool fastScaleKeepsValues(QImage::Format format) {
    switch (format) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_Grayscale8:
        return true;
    default:
        return false;
    }
}

QImage fastScalePickedPixels(const QImage &src, int w, int h) {
    const QImage::Format format = src.format();
    if (w < 1 || h < 1 || !fastScaleSupported(format, src.width(), src.height())) return QImage();
    const FastScaler scaler = fastScalerOf(format);
    std::vector<int> px(static_cast<size_t>(w)), py(static_cast<size_t>(h));
    fastScalePicks(src.width(), w, scaler, px.data());
    fastScalePicks(src.height(), h, scaler, py.data());

    QImage out(w, h, format);
    if (out.isNull()) return QImage();
    if (scaler == FastScaler::Indexed) {
        QList<QRgb> table = src.colorTable();
        if (format == QImage::Format_Indexed8 && table.size() < 256) table.append(0);
        out.setColorTable(table);
    }
    const int depth = src.depth();
    for (int j = 0; j < h; ++j) {
        const uchar *from = src.constScanLine(py[size_t(j)]);
        uchar *to = out.scanLine(j);
        if (depth == 1) {
            const bool lsb = format == QImage::Format_MonoLSB;
            std::memset(to, 0, size_t(out.bytesPerLine()));
            for (int i = 0; i < w; ++i) {
                const int x = px[size_t(i)];
                const int bit = lsb ? (from[x >> 3] >> (x & 7)) & 1 : (from[x >> 3] >> (7 - (x & 7))) & 1;
                if (bit) to[i >> 3] |= lsb ? uchar(1u << (i & 7)) : uchar(0x80u >> (i & 7));
            }
        } else {
            const int bytes = depth / 8;
            for (int i = 0; i < w; ++i)
                std::memcpy(to + size_t(i) * size_t(bytes), from + size_t(px[size_t(i)]) * size_t(bytes),
                            size_t(bytes));
        }
    }
    return out;
}

QImage fastScaledFromPicked(const QImage &picked, const QSize &source) {
    if (picked.isNull() || source.isEmpty()) return QImage();
    const int w = picked.width(), h = picked.height();
    if (source == picked.size()) return picked;
    // A one-pixel image is painted as a solid colour, which rounds wide formats its own way.
    if (source.width() == 1 && source.height() == 1)
        return picked.copy(0, 0, 1, 1).scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (fastScaleKeepsValues(picked.format())) return picked;
    if (2 * w > FAST_SCALE_MAX_SIDE || 2 * h > FAST_SCALE_MAX_SIDE) return QImage();

    // Qt paints these formats through another pixel form, which can change a value (alpha
    // premultiplied and back, for one). Each picked pixel doubled both ways: Qt's own halving picks
    // one copy of each and paints it as it would have painted it from the full image.
    const int bytes = picked.depth() / 8;
    QImage twice(2 * w, 2 * h, picked.format());
    if (twice.isNull()) return QImage();
    for (int j = 0; j < 2 * h; ++j) {
        const uchar *from = picked.constScanLine(j / 2);
        uchar *to = twice.scanLine(j);
        for (int i = 0; i < 2 * w; ++i)
            std::memcpy(to + size_t(i) * size_t(bytes), from + size_t(i / 2) * size_t(bytes), size_t(bytes));
    }
    return twice.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QImage fastScaled(const QImage &src, int w, int h) {
    if (src.isNull() || w < 1 || h < 1 || (src.width() == w && src.height() == h) ||
        (src.width() == 1 && src.height() == 1))
        return src.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const QImage scaled = fastScaledFromPicked(fastScalePickedPixels(src, w, h), src.size());
    return scaled.isNull() ? src.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation) : scaled;
}
