#include "PngDecoder.h"

#include <QIODevice>

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

struct PngDecoder::Input {
    const uchar *data = nullptr; // bytes in memory, or
    QIODevice *device = nullptr; // a device read as libpng asks
    size_t size = 0;
    size_t at = 0;
    bool warned = false;
};

namespace {

using Input = PngDecoder::Input;

void readInput(png_structp png, png_bytep out, png_size_t count) {
    auto *in = static_cast<Input *>(png_get_io_ptr(png));
    if (in->device) {
        if (in->device->read(reinterpret_cast<char *>(out), qint64(count)) != qint64(count))
            png_error(png, "read past the end");
        return;
    }
    if (count > in->size - in->at) png_error(png, "read past the end");
    std::memcpy(out, in->data + in->at, count);
    in->at += count;
}

void onError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void onWarning(png_structp png, png_const_charp) {
    // The error pointer is there from the start; the reader's own is set only later.
    static_cast<Input *>(png_get_error_ptr(png))->warned = true;
}

// What the header says, read before any buffer is made.
struct Head {
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    bool declined = false;
    size_t rowBytes = 0;
};

// libpng leaves by longjmp on errors: nothing in these two frames has a destructor to skip.
bool readHead(png_structp png, png_infop info, Head *head) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    png_get_IHDR(png, info, &head->width, &head->height, &head->depth, &head->colour, &head->interlace, nullptr,
                 nullptr);
    // Kinds whose pixels Qt's reader gives in another form (a palette, 16 bits, a mask from a
    // transparency chunk, a turn from Exif data), or might (significant bits), stay with Qt.
    head->declined = head->depth != 8 || head->interlace != PNG_INTERLACE_NONE ||
                     (head->colour != PNG_COLOR_TYPE_GRAY && head->colour != PNG_COLOR_TYPE_GRAY_ALPHA &&
                      head->colour != PNG_COLOR_TYPE_RGB && head->colour != PNG_COLOR_TYPE_RGB_ALPHA) ||
                     png_get_valid(png, info, PNG_INFO_tRNS | PNG_INFO_sBIT | PNG_INFO_eXIf) != 0;
    if (head->declined) return true;
    // The same transforms as Qt's reader: grey with alpha spread to RGB, opaque RGB filled to 32
    // bits, and blue first, which is ARGB32 in memory on a little-endian machine.
    if (head->colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (head->colour == PNG_COLOR_TYPE_RGB)
        png_set_filler(png, 0xff, QSysInfo::ByteOrder == QSysInfo::BigEndian ? PNG_FILLER_BEFORE : PNG_FILLER_AFTER);
    if (head->colour != PNG_COLOR_TYPE_GRAY) {
        if (QSysInfo::ByteOrder == QSysInfo::BigEndian)
            png_set_swap_alpha(png);
        else
            png_set_bgr(png);
    }
    png_read_update_info(png, info);
    head->rowBytes = png_get_rowbytes(png, info);
    return true;
}

// Every row is read (so that damage anywhere fails the file, as it fails Qt's full read); the
// picked ones leave their picked pixels in out. Same longjmp rule as readHead.
bool readRows(png_structp png, png_infop info, png_uint_32 height, png_bytep row, int pixelBytes, const int *px,
              int w, const int *py, int h, uchar *outBits, qsizetype outStride) {
    if (setjmp(png_jmpbuf(png))) return false;
    int j = 0;
    for (png_uint_32 y = 0; y < height; ++y) {
        png_read_row(png, row, nullptr);
        for (; j < h && png_uint_32(py[j]) == y; ++j) {
            uchar *line = outBits + outStride * j;
            if (pixelBytes == 1) {
                for (int i = 0; i < w; ++i)
                    line[i] = row[px[i]];
            } else {
                for (int i = 0; i < w; ++i)
                    std::memcpy(line + 4 * i, row + 4 * size_t(px[i]), 4);
            }
        }
    }
    png_read_end(png, info);
    return true;
}

} // namespace

bool PngDecoder::decode(const QByteArray &bytes, const PickSize &pickSize, QImage *picked, QSize *full) {
    Input in;
    in.data = reinterpret_cast<const uchar *>(bytes.constData());
    in.size = size_t(bytes.size());
    if (bytes.size() < 8 || png_sig_cmp(in.data, 0, 8) != 0) {
        *picked = QImage();
        return false;
    }
    return run(in, pickSize, picked, full);
}

bool PngDecoder::decode(QIODevice *device, const PickSize &pickSize, QImage *picked, QSize *full) {
    Input in;
    in.device = device;
    const QByteArray sig = device ? device->peek(8) : QByteArray();
    if (sig.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(sig.constData()), 0, 8) != 0) {
        *picked = QImage();
        return false;
    }
    return run(in, pickSize, picked, full);
}

bool PngDecoder::run(Input &in, const PickSize &pickSize, QImage *picked, QSize *full) {
    *picked = QImage();
    if (full) *full = QSize();
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &in, onError, onWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    png_set_read_fn(png, &in, readInput);
    Head head;
    const bool headRead = readHead(png, info, &head);
    const QImage::Format format = head.colour == PNG_COLOR_TYPE_GRAY   ? QImage::Format_Grayscale8
                                  : head.colour == PNG_COLOR_TYPE_RGB ? QImage::Format_RGB32
                                                                      : QImage::Format_ARGB32;
    const int pixelBytes = format == QImage::Format_Grayscale8 ? 1 : 4;
    // Only one row is held, so the size is bounded only by what the picks reproduce.
    bool ok = headRead && !head.declined && !in.warned && head.width >= 1 && head.height >= 1 &&
              head.width <= png_uint_32(FAST_SCALE_MAX_SIDE) && head.height <= png_uint_32(FAST_SCALE_MAX_SIDE) &&
              head.rowBytes == size_t(head.width) * size_t(pixelBytes);
    const QSize source(int(head.width), int(head.height));
    const QSize size = ok ? pickSize(source) : QSize();
    // Formats whose shrink Qt paints through another pixel form are finished from picks up to half
    // the longest side only.
    ok = ok && !size.isEmpty() &&
         (fastScaleKeepsValues(format) ||
          (2 * size.width() <= FAST_SCALE_MAX_SIDE && 2 * size.height() <= FAST_SCALE_MAX_SIDE));
    QImage out;
    if (ok) {
        out = QImage(size, format);
        ok = !out.isNull();
    }
    if (ok) {
        std::vector<int> px(size_t(size.width())), py(size_t(size.height()));
        const FastScaler scaler = fastScalerOf(format);
        fastScalePicks(source.width(), size.width(), scaler, px.data());
        fastScalePicks(source.height(), size.height(), scaler, py.data());
        std::vector<png_byte> row(head.rowBytes);
        ok = readRows(png, info, head.height, row.data(), pixelBytes, px.data(), size.width(), py.data(),
                      size.height(), out.bits(), out.bytesPerLine()) &&
             !in.warned;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) return false;
    *picked = out;
    if (full) *full = source;
    return true;
}
