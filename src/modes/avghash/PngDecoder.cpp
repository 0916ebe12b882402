#include "PngDecoder.h"

#include "QtReaderLimits.h"

#include <QColorSpace>

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <utility>

namespace {

struct Source {
    const uchar *data;
    size_t size;
    size_t at;
    bool warned;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto *src = static_cast<Source *>(png_get_io_ptr(png));
    if (count > src->size - src->at) png_error(png, "read past the end");
    std::memcpy(out, src->data + src->at, count);
    src->at += count;
}

void onError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void onWarning(png_structp png, png_const_charp) {
    // The error pointer is there from the start; the reader's own is set only later.
    static_cast<Source *>(png_get_error_ptr(png))->warned = true;
}

// What the header says, read before any buffer is made.
struct Head {
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    bool declined = false;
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
    return true;
}

bool readRows(png_structp png, png_infop info, uchar *bits, qsizetype stride, png_uint_32 height) {
    if (setjmp(png_jmpbuf(png))) return false;
    for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, bits + qsizetype(y) * stride, nullptr);
    png_read_end(png, info);
    return true;
}

} // namespace

bool PngDecoder::decode(const QByteArray &bytes, QImage *image) {
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.constData()), 0, 8) != 0)
        return false;
    Source src{reinterpret_cast<const uchar *>(bytes.constData()), size_t(bytes.size()), 0, false};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &src, onError, onWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    png_set_read_fn(png, &src, readFromMemory);
    Head head;
    const bool headRead = readHead(png, info, &head);
    const QImage::Format format = head.colour == PNG_COLOR_TYPE_GRAY   ? QImage::Format_Grayscale8
                                  : head.colour == PNG_COLOR_TYPE_RGB ? QImage::Format_RGB32
                                                                      : QImage::Format_ARGB32;
    bool ok = headRead && !head.declined && !src.warned && withinQtReaderLimits(head.width, head.height, format);
    QImage out;
    if (ok) {
        const QSize size(int(head.width), int(head.height));
        // The kept buffer is taken over when it fits; every pixel of it is written below.
        out = image->size() == size && image->format() == format ? std::move(*image) : QImage(size, format);
        // No colour space is read: the kept one of an earlier file must not stay.
        out.setColorSpace(QColorSpace());
        ok = !out.isNull() && readRows(png, info, out.bits(), out.bytesPerLine(), head.height) && !src.warned;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) return false;
    *image = out;
    return true;
}
