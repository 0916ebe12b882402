/*
 * Image arithmetic for comparing two pictures, with no state kept between calls. One group turns,
 * mirrors, scales and pads the sides to a common size; a second XORs them into a difference image
 * and lists the blocks that differ; a third maps blocks and scroll positions to zoomed or overview
 * coordinates. buildDiff() joins the middle steps, choosing a fast row loop by pixel format and
 * falling back to diffPerPixel(), then calling scanBlocks().
 */
#include "ViewerRender.h"

#include <QPainter>

#include <cmath>
#include <vector>

namespace ViewerRender {

QTransform sideTransform(int rotation, bool mirrorLR, bool mirrorUD) {
    QTransform t;
    if (mirrorLR && mirrorUD)
        t = QTransform(-1, 0, 0, -1, 0, 0);
    else if (mirrorLR)
        t = QTransform(-1, 0, 0, 1, 0, 0);
    else if (mirrorUD)
        t = QTransform(1, 0, 0, -1, 0, 0);
    // rotate() is applied to points ahead of the mirror already in t: at 90 degrees with mirrorLR,
    // (0,1) turns to (-1,0) and is then mirrored to (1,0). Swapping the order would give a
    // different picture. Angles other than these three are ignored.
    if (rotation == 90 || rotation == 180 || rotation == 270) t.rotate(rotation);
    return t;
}

// Has to accept the same angles as sideTransform(); an angle known only there would be skipped by
// transformSide().
bool isIdentity(int rotation, bool mirrorLR, bool mirrorUD) {
    return (rotation != 90 && rotation != 180 && rotation != 270) && !mirrorLR && !mirrorUD;
}

QImage transformSide(const QImage &image, int rotation, bool mirrorLR, bool mirrorUD) {
    if (image.isNull() || isIdentity(rotation, mirrorLR, mirrorUD)) return image;
    // QImage shifts the result back to the origin itself, so the matrix needs no translation. The
    // fast mode blends no neighbouring pixels, which would show up as differences.
    return image.transformed(sideTransform(rotation, mirrorLR, mirrorUD), Qt::FastTransformation);
}

// The image sits at the top left, with black to its right and below. An empty size or a failed
// allocation returns a null image, before a painter is opened on it.
QImage padTo(const QImage &image, const QSize &size) {
    QImage canvas(size, QImage::Format_RGB32);
    if (canvas.isNull()) return canvas;
    canvas.fill(Qt::black);
    QPainter p(&canvas);
    p.drawImage(0, 0, image);
    p.end();
    return canvas;
}

namespace {

// Scales (when asked) and pads one side to the common size.
QImage fitSide(const QImage &img, const QSize &common, bool scale, QSize &failed) {
    // A side that already fits is returned as it is and keeps its pixel format, while padding
    // converts to RGB32.
    if (img.isNull() || img.size() == common) return img;
    QImage src = img;
    if (scale) {
        // The aspect ratio is kept, so one direction may fall short: 200x100 into 100x100 gives
        // 100x50, and padTo() blackens the lower 50 rows.
        src = img.scaled(common, Qt::KeepAspectRatio, Qt::FastTransformation);
        if (src.isNull()) {
            // Tells the caller which size could not be made; it is written only on failure.
            failed = common;
            return QImage();
        }
        if (src.size() == common) return src;
    }
    QImage out = padTo(src, common);
    if (out.isNull()) failed = common;
    return out;
}

} // namespace

// Brings both sides to one size. Without a second image, or with equal sizes, both pass through
// untouched; otherwise the mode decides which side is changed.
Equalised equalise(const QImage &a, const QImage &b, int zoomMode) {
    Equalised e;
    e.a = a;
    e.b = b;
    if (a.isNull() && b.isNull()) {
        e.common = QSize(0, 0);
        return e;
    }
    if (a.isNull() || b.isNull()) {
        e.common = a.isNull() ? b.size() : a.size();
        return e;
    }
    if (a.size() == b.size()) {
        e.common = a.size();
        return e;
    }
    // Width and height are taken separately, so the size may match neither image: 300x100 and
    // 200x400 give 300x400.
    const QSize larger(qMax(a.width(), b.width()), qMax(a.height(), b.height()));
    switch (zoomMode) {
    case ZoomFitWindow:
        e.common = larger;
        e.a = fitSide(a, larger, true, e.failedA);
        e.b = fitSide(b, larger, true, e.failedB);
        break;
    case ZoomFitImageA:
        e.common = a.size();
        e.b = fitSide(b, a.size(), true, e.failedB);
        break;
    case ZoomFitImageB:
        e.common = b.size();
        e.a = fitSide(a, b.size(), true, e.failedA);
        break;
    default:
        // Pads without scaling, so pixels stay one to one from the top left corner.
        e.common = larger;
        e.a = fitSide(a, larger, false, e.failedA);
        e.b = fitSide(b, larger, false, e.failedB);
        break;
    }
    return e;
}

QSize zoomed(const QSize &size, double zoom) {
    // Halves round away from zero: 5 at zoom 0.5 gives 3.
    return QSize(int(std::lround(size.width() * zoom)), int(std::lround(size.height() * zoom)));
}

QSize displaySize(const QSize &imageSize, const QSize &common, int zoomMode, double zoom, const QSize &pane) {
    if (imageSize.isEmpty()) return QSize(0, 0);
    // Fitting ignores zoom and common and leaves two pixels each way: in a pane of 402x302 the
    // target is 400x300, and an 800x400 image is shown at 400x200.
    const QSize target =
        zoomMode == ZoomFitWindow ? QSize(pane.width() - 2, pane.height() - 2) : zoomed(common, zoom);
    if (target.width() <= 0 || target.height() <= 0) return QSize(0, 0);
    return imageSize.scaled(target, Qt::KeepAspectRatio);
}

// The bits a channel keeps after the shift: 255, 127, 63, 31.
int diffMask(int diffMode) {
    // Mask and shift belong together: mode 3 keeps 63 and shifts by 2, so an XOR of 5 shows as 20
    // and the largest result, 252, still fits a byte.
    return 255 >> diffShift(diffMode);
}

int diffShift(int diffMode) {
    switch (diffMode) {
    case 2:
        return 1;
    case 3:
        return 2;
    case 4:
        return 3;
    default:
        return 0;
    }
}

namespace {

bool is32(QImage::Format f) {
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32;
}

inline quint32 xorPixel(quint32 a, quint32 b, quint32 mask3, int shift) {
    // Works on three channels at once. The mask clears the top bits of each, so the shift cannot
    // spill into the neighbouring channel; alpha is then set to opaque.
    return (((a ^ b) & mask3) << shift) | 0xff000000u;
}

// Value (0 or 255) of a pixel of a 1-bit image: a set bit is 255 when entry 0 of the colour table is
// opaque black, 0 otherwise; a clear bit the opposite.
inline int monoValue(bool bit, bool entry0Black) {
    return (bit == entry0Black) ? 255 : 0;
}

QRgb colorOf(const QList<QRgb> &table, int index) {
    // An index past the end of the table counts as black.
    return index < table.size() ? table.at(index) : QRgb(0);
}

QRgb monoRgb(int v) {
    return qRgb(v, v, v);
}

} // namespace

// The general form of the difference, for formats without a row loop in buildDiff(); the two must
// give the same pixels. It covers only the area both images share.
QImage diffPerPixel(const QImage &a, const QImage &b, int diffMode) {
    const QSize size(qMin(a.width(), b.width()), qMin(a.height(), b.height()));
    QImage out(size, QImage::Format_RGB32);
    if (out.isNull()) return out;
    const bool mono = a.format() == QImage::Format_Mono && b.format() == QImage::Format_Mono;
    const bool blackA = mono && a.colorCount() > 0 && a.color(0) == 0xff000000u;
    const bool blackB = mono && b.colorCount() > 0 && b.color(0) == 0xff000000u;
    const int mask = diffMask(diffMode);
    const int shift = diffShift(diffMode);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            if (mono) {
                // The values are 0 or 255, so the XOR is too; mask and shift are not applied to
                // 1-bit images.
                const int v =
                    monoValue(a.pixelIndex(x, y) != 0, blackA) ^ monoValue(b.pixelIndex(x, y) != 0, blackB);
                out.setPixel(x, y, monoRgb(v));
                continue;
            }
            const QRgb pa = a.pixel(x, y);
            const QRgb pb = b.pixel(x, y);
            const int r = ((qRed(pa) ^ qRed(pb)) & mask) << shift;
            const int g = ((qGreen(pa) ^ qGreen(pb)) & mask) << shift;
            const int bl = ((qBlue(pa) ^ qBlue(pb)) & mask) << shift;
            out.setPixel(x, y, qRgb(r, g, bl));
        }
    return out;
}

// A null diff in the result means there was no common area, memory ran out or the work was
// stopped; size is filled in even then. The block list is built only for a complete difference.
DiffResult buildDiff(const QImage &a, const QImage &b, int diffMode, int maxBlocks,
                     const std::function<bool()> &cancelled) {
    DiffResult res;
    res.size = QSize(qMin(a.width(), b.width()), qMin(a.height(), b.height()));
    QImage out(res.size, QImage::Format_RGB32);
    if (out.isNull()) return res;
    const int w = res.size.width();
    const int h = res.size.height();
    const int mask = diffMask(diffMode);
    const int shift = diffShift(diffMode);
    // Repeats the mask in each colour byte: 63 becomes 0x3f3f3f.
    const quint32 mask3 = quint32(mask) * 0x010101u;
    const QImage::Format fa = a.format();
    const QImage::Format fb = b.format();
    auto stop = [&cancelled] { return cancelled && cancelled(); };
    // Every row's scan lines of a, b and the output, asking for a stop every 64 rows; false when
    // stopped.
    const auto eachRow = [&](auto row) {
        for (int y = 0; y < h; ++y) {
            // The first test falls on row 0, so work already cancelled ends before a pixel is
            // written.
            if ((y & 63) == 0 && stop()) return false;
            row(a.constScanLine(y), b.constScanLine(y), reinterpret_cast<quint32 *>(out.scanLine(y)));
        }
        return true;
    };

    if (is32(fa) && is32(fb)) {
        if (!eachRow([&](const uchar *la, const uchar *lb, quint32 *ro) {
                const auto *ra = reinterpret_cast<const quint32 *>(la);
                const auto *rb = reinterpret_cast<const quint32 *>(lb);
                for (int x = 0; x < w; ++x)
                    ro[x] = xorPixel(ra[x], rb[x], mask3, shift);
            }))
            return res;
    } else if (fa == QImage::Format_Indexed8 && fb == QImage::Format_Indexed8) {
        const QList<QRgb> ta = a.colorTable();
        const QList<QRgb> tb = b.colorTable();
        const int na = int(ta.size());
        const int nb = int(tb.size());
        // Every colour pair once: index b * na + a.
        std::vector<quint32> table(size_t(na) * size_t(nb));
        for (int ib = 0; ib < nb; ++ib)
            for (int ia = 0; ia < na; ++ia)
                table[size_t(ib) * size_t(na) + size_t(ia)] = xorPixel(ta[ia], tb[ib], mask3, shift);
        if (!eachRow([&](const uchar *ra, const uchar *rb, quint32 *ro) {
                for (int x = 0; x < w; ++x) {
                    const int ia = ra[x];
                    const int ib = rb[x];
                    // Pixels may hold indexes beyond the colour table. Those bypass the pair
                    // table, which has no entry for them, and go through colorOf().
                    ro[x] = (ia < na && ib < nb) ? table[size_t(ib) * size_t(na) + size_t(ia)]
                                                 : xorPixel(colorOf(ta, ia), colorOf(tb, ib), mask3, shift);
                }
            }))
            return res;
    } else if ((is32(fa) && fb == QImage::Format_Indexed8) || (fa == QImage::Format_Indexed8 && is32(fb))) {
        const bool aIndexed = fa == QImage::Format_Indexed8;
        const QList<QRgb> t = (aIndexed ? a : b).colorTable();
        if (!eachRow([&](const uchar *la, const uchar *lb, quint32 *ro) {
                // XOR gives the same result either way round, so one loop serves both orders once
                // the indexed side is picked out.
                const uchar *ri = aIndexed ? la : lb;
                const auto *rr = reinterpret_cast<const quint32 *>(aIndexed ? lb : la);
                for (int x = 0; x < w; ++x)
                    ro[x] = xorPixel(colorOf(t, ri[x]), rr[x], mask3, shift);
            }))
            return res;
    } else if (fa == QImage::Format_Mono && fb == QImage::Format_Mono) {
        const bool blackA = a.colorCount() > 0 && a.color(0) == 0xff000000u;
        const bool blackB = b.colorCount() > 0 && b.color(0) == 0xff000000u;
        if (!eachRow([&](const uchar *ra, const uchar *rb, quint32 *ro) {
                for (int x = 0; x < w; ++x) {
                    // The leftmost pixel is the highest bit of its byte: x = 10 reads byte 1, bit
                    // 5.
                    const bool ba = (ra[x >> 3] >> (7 - (x & 7))) & 1;
                    const bool bb = (rb[x >> 3] >> (7 - (x & 7))) & 1;
                    ro[x] = monoRgb(monoValue(ba, blackA) ^ monoValue(bb, blackB));
                }
            }))
            return res;
    } else {
        out = diffPerPixel(a, b, diffMode);
        if (out.isNull()) return res;
    }
    // A stop during the last rows, or during the fallback, which does not ask itself, is caught
    // here before the scan.
    if (stop()) return res;
    res.diff = out;
    res.blocks = scanBlocks(out, maxBlocks);
    return res;
}

QList<QPoint> scanBlocks(const QImage &diff, int maxBlocks) {
    QList<QPoint> blocks;
    if (diff.isNull() || maxBlocks <= 0) return blocks;
    const QImage img = diff.format() == QImage::Format_RGB32 || diff.format() == QImage::Format_ARGB32
                           ? diff
                           : diff.convertToFormat(QImage::Format_RGB32);
    const int w = img.width();
    const int h = img.height();
    // Rounded up so a partial block at the right edge counts: with blocks of 16, a width of 33
    // gives 3.
    const int blocksW = (w + DIFF_BLOCK - 1) / DIFF_BLOCK;
    std::vector<char> listed(size_t(blocksW), 0);
    int rowOfListed = -1;
    for (int y = 0; y < h; ++y) {
        const int by = y / DIFF_BLOCK;
        if (by != rowOfListed) {
            // Lines run from top to bottom, so one row of flags is enough, cleared whenever a new
            // row of blocks begins.
            std::fill(listed.begin(), listed.end(), 0);
            rowOfListed = by;
        }
        const quint32 *row = reinterpret_cast<const quint32 *>(img.constScanLine(y));
        for (int x = 0; x < w;) {
            const int bx = x / DIFF_BLOCK;
            if (listed[size_t(bx)]) {
                x = (bx + 1) * DIFF_BLOCK;
                continue;
            }
            // Alpha is left out: it is opaque even where the pixels are equal, and would mark
            // everything.
            if (row[x] & 0x00ffffffu) {
                listed[size_t(bx)] = 1;
                blocks.append(QPoint(bx, by));
                // At the limit the rest of the image is not scanned, so a full list may be
                // incomplete.
                if (blocks.size() >= maxBlocks) return blocks;
                x = (bx + 1) * DIFF_BLOCK;
                continue;
            }
            ++x;
        }
    }
    return blocks;
}

QPoint blockPos(const QPoint &block, double zoom) {
    // The whole product is rounded, not the block size, so errors do not add up: with blocks of 16
    // at zoom 0.3, block 10 lies at 48, not at 10 times 5.
    return QPoint(int(std::lround(block.x() * DIFF_BLOCK * zoom)),
                  int(std::lround(block.y() * DIFF_BLOCK * zoom)));
}

QRect blockMark(const QPoint &block, double zoom) {
    const QPoint p = blockPos(block, zoom);
    const int s = int(std::lround(DIFF_BLOCK * zoom));
    // Both corners are inclusive, so the mark is s + 2 wide and its outline runs one pixel outside
    // the block.
    return QRect(QPoint(p.x() - 1, p.y() - 1), QPoint(p.x() + s, p.y() + s));
}

QPoint jumpScroll(const QPoint &block, double zoom, int pageStepH, int pageStepV) {
    const QPoint p = blockPos(block, zoom);
    // Puts the block's top left corner mid-page: at 500 with a page of 400 the scroll value is
    // 300. Near the top or left edge the result is negative.
    return QPoint(p.x() - pageStepH / 2, p.y() - pageStepV / 2);
}

QColor inverse(QRgb rgb) {
    return QColor(255 - qRed(rgb), 255 - qGreen(rgb), 255 - qBlue(rgb), 255);
}

QSize overviewSize(const QSize &diffSize, const QSize &target) {
    if (diffSize.isEmpty() || target.isEmpty()) return QSize(0, 0);
    return diffSize.scaled(target, Qt::KeepAspectRatio);
}

QRect overviewFrame(const QSize &overview, const QSize &diff, double zoom, const QPoint &scroll,
                    const QSize &viewport) {
    if (diff.width() <= 0 || zoom <= 0) return QRect();
    // Overview pixels per zoomed pixel: 200 over 1000 at zoom 2 gives 0.1, so scroll 300 and
    // viewport 800 span 30 to 110. The width ratio serves both directions because overviewSize()
    // keeps the aspect ratio.
    const double f = double(overview.width()) / diff.width() / zoom;
    const int x = int(std::lround(scroll.x() * f));
    const int y = int(std::lround(scroll.y() * f));
    const int w = int(std::lround(viewport.width() * f));
    const int h = int(std::lround(viewport.height() * f));
    // One pixel further out at the top left, like blockMark(), so the outline surrounds the
    // visible part.
    return QRect(QPoint(x - 1, y - 1), QPoint(x + w, y + h));
}

} // namespace ViewerRender
