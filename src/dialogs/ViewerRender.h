#pragma once
// The image work of the two-image viewer as pure functions, so that a worker thread can run them and
// tests can check them without a window: side transforms, bringing two images to one size, the XOR
// difference image with its list of differing 8 x 8 blocks, and the geometry of zoom, jump marks and
// the overview frame.
#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTransform>

#include <functional>

namespace ViewerRender {

enum ZoomMode { ZoomNormal = 1, ZoomFitWindow = 2, ZoomFitImageA = 3, ZoomFitImageB = 4 };

// Difference blocks are listed up to this many.
constexpr int MAX_DIFF_BLOCKS = 100;
// Side of one difference block in pixels.
constexpr int DIFF_BLOCK = 8;

// The mirror matrix of one side turned by r degrees: the image turns clockwise by r, then is mirrored.
QTransform sideTransform(int rotation, bool mirrorLR, bool mirrorUD);
bool isIdentity(int rotation, bool mirrorLR, bool mirrorUD);
// The transformed image (the same image when the transform is the identity).
QImage transformSide(const QImage &image, int rotation, bool mirrorLR, bool mirrorUD);

// An image painted at (0, 0) on a black 32-bit RGB canvas of the given size; null when the canvas
// cannot be made.
QImage padTo(const QImage &image, const QSize &size);

struct Equalised {
    QImage a, b;
    QSize common;           // size both non-null images have now (the non-null one's alone; 0 x 0 for none)
    QSize failedA, failedB; // size of a canvas that could not be made (then that side is null)
};
// Brings both images to one size by the zoom mode. A null side takes no part; Fit ImageA Size with A
// null (and Fit ImageB Size with B null) works as Normal.
Equalised equalise(const QImage &a, const QImage &b, int zoomMode);

// Size times the zoom factor, each side rounded to the nearest integer.
QSize zoomed(const QSize &size, double zoom);
// Display size of an equalised image: in Fit Window Size fitted into the pane less 2 pixels, in the
// other modes fitted into the common size times the zoom factor.
QSize displaySize(const QSize &imageSize, const QSize &common, int zoomMode, double zoom, const QSize &pane);

// XOR factors of diff modes 1 .. 4 (Xor, Xor x2, Xor x4, Xor x8): channel = ((a ^ b) & mask) << shift.
int diffMask(int diffMode);
int diffShift(int diffMode);

struct DiffResult {
    QImage diff;          // 32-bit RGB at (smaller width, smaller height); null when it cannot be made
    QList<QPoint> blocks; // differing blocks, in the order their first differing pixel comes row by row
    QSize size;           // the size asked for (also when the image could not be made)
};
// The difference of two images with direct loops for the common format pairs. cancelled (optional) is
// asked between rows; a cancelled build returns a null image.
DiffResult buildDiff(const QImage &a, const QImage &b, int diffMode, int maxBlocks = MAX_DIFF_BLOCKS,
                     const std::function<bool()> &cancelled = {});
// The same difference pixel by pixel through QImage::pixel(), for any format pair.
QImage diffPerPixel(const QImage &a, const QImage &b, int diffMode);
// Blocks of a difference image holding a pixel with any non-zero colour channel, row order, at most max.
QList<QPoint> scanBlocks(const QImage &diff, int maxBlocks = MAX_DIFF_BLOCKS);

// Top-left display position of a block at a zoom factor, and the rectangle marking it there.
QPoint blockPos(const QPoint &block, double zoom);
QRect blockMark(const QPoint &block, double zoom);
// Scroll values that bring a block to the middle of a pane: block position less half a page step.
QPoint jumpScroll(const QPoint &block, double zoom, int pageStepH, int pageStepV);
// The inverse (255 - r, 255 - g, 255 - b) of a colour, opaque.
QColor inverse(QRgb rgb);

// Size of the overview of a difference image in pane D (fitted into the target, aspect kept).
QSize overviewSize(const QSize &diffSize, const QSize &target);
// The frame on the overview around the part of pane C that is visible.
QRect overviewFrame(const QSize &overview, const QSize &diff, double zoom, const QPoint &scroll,
                    const QSize &viewport);

} // namespace ViewerRender
