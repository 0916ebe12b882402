#pragma once
// Nearest-neighbour shrinking that gives the very pixels of
// QImage::scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation) while reading only the pixels
// that it picks. Stored hashes were made from Qt's result, so the picks must match it exactly: Qt
// picks with one of three fixed-point rules, depending on the image format.
#include <QImage>

#include <functional>

enum class FastScaler {
    Indexed, // 1- and 8-bit indexed images: Qt's own transform loop, 12 fractional bits
    Blit,    // formats with a scaling blit in the raster engine: 16 fractional bits from the target rect
    Fill,    // every other format: the raster engine's transformed texture fetch
};

// The rule Qt takes for an image of this format.
FastScaler fastScalerOf(QImage::Format format);

// Source positions (columns, or rows) that Qt picks for the dstLen target positions along one axis
// of srcLen pixels; picks must hold dstLen entries. The picks never decrease and lie in
// 0 .. srcLen - 1. Both lengths must be at least 1.
void fastScalePicks(int srcLen, int dstLen, FastScaler scaler, int *picks);

// The size a reader picks for an image of the given full size; an empty size refuses the image.
using PickSize = std::function<QSize(const QSize &full)>;

// Longest side this reproduces; Qt switches to other code paths beyond it.
constexpr int FAST_SCALE_MAX_SIDE = 32767;

// True when fastScaled reproduces Qt by its own picks for this format and size (otherwise it
// hands the work to Qt).
bool fastScaleSupported(QImage::Format format, int width, int height);

// Whether Qt keeps the picked pixels' values as they are (otherwise it paints them through a
// premultiplied or wider pixel form, which fastScaled lets Qt do on the picked pixels only).
bool fastScaleKeepsValues(QImage::Format format);

// The picked pixels of src as an image of w x h pixels in src's format, with src's colour table
// as Qt gives it (Qt adds a transparent colour to indexed tables of fewer than 256 colours). Null
// when the format or size is not supported.
QImage fastScalePickedPixels(const QImage &src, int w, int h);

// What Qt's shrink of an image of the source size gives, from its picked pixels (as
// fastScalePickedPixels gives them, of a supported format): for readers that pick pixels without
// holding the whole image. Null when that needs the whole image (a format Qt paints through a wider
// pixel form, at a target side over half FAST_SCALE_MAX_SIDE).
QImage fastScaledFromPicked(const QImage &picked, const QSize &source);

// Equal, pixel for pixel, to src.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation).
QImage fastScaled(const QImage &src, int w, int h);
