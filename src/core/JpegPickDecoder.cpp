#include "JpegPickDecoder.h"

#include "AuxFastScale.h"

#include <QIODevice>

#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE
#include <vector>

extern "C" {
#include <jpeglib.h>
}

namespace {

constexpr size_t kInputChunk = 65536;

struct ErrorMgr : jpeg_error_mgr {
    std::jmp_buf jump;
    int warnings = 0;
};

struct SourceMgr : jpeg_source_mgr {
    QIODevice *device = nullptr; // null: the whole input is in memory
    JOCTET buffer[kInputChunk];
    JOCTET eoi[2] = {0xFF, JPEG_EOI};
};

extern "C" {

void onError(j_common_ptr cinfo) {
    std::longjmp(static_cast<ErrorMgr *>(cinfo->err)->jump, 1);
}

// Level -1 is a warning: the data is damaged, and the decoder guesses from here on.
void onMessage(j_common_ptr cinfo, int level) {
    if (level < 0) ++static_cast<ErrorMgr *>(cinfo->err)->warnings;
}

void onOutput(j_common_ptr) {}

void initSource(j_decompress_ptr) {}

boolean fillInput(j_decompress_ptr cinfo) {
    SourceMgr *src = static_cast<SourceMgr *>(cinfo->src);
    const qint64 got =
        src->device ? src->device->read(reinterpret_cast<char *>(src->buffer), kInputChunk) : 0;
    if (got <= 0) {
        // Cut data: the library's own answer (a warning, then an end marker).
        ++static_cast<ErrorMgr *>(cinfo->err)->warnings;
        src->next_input_byte = src->eoi;
        src->bytes_in_buffer = 2;
    } else {
        src->next_input_byte = src->buffer;
        src->bytes_in_buffer = size_t(got);
    }
    return TRUE;
}

void skipInput(j_decompress_ptr cinfo, long count) {
    if (count <= 0) return;
    jpeg_source_mgr *src = cinfo->src;
    while (count > long(src->bytes_in_buffer)) {
        count -= long(src->bytes_in_buffer);
        fillInput(cinfo);
    }
    src->next_input_byte += count;
    src->bytes_in_buffer -= size_t(count);
}

void termSource(j_decompress_ptr) {}

} // extern "C"

} // namespace

struct JpegPickDecoder::State {
    jpeg_decompress_struct cinfo;
    ErrorMgr err;
    SourceMgr src;
    std::vector<int> px, py;
};

JpegPickDecoder::JpegPickDecoder() : d(new State) {
    d->cinfo.err = jpeg_std_error(&d->err);
    d->err.error_exit = onError;
    d->err.emit_message = onMessage;
    d->err.output_message = onOutput;
    jpeg_create_decompress(&d->cinfo);
    d->src.init_source = initSource;
    d->src.fill_input_buffer = fillInput;
    d->src.skip_input_data = skipInput;
    d->src.resync_to_restart = jpeg_resync_to_restart;
    d->src.term_source = termSource;
    d->cinfo.src = &d->src;
}

JpegPickDecoder::~JpegPickDecoder() {
    jpeg_destroy_decompress(&d->cinfo);
}

bool JpegPickDecoder::decode(QIODevice *device, const PickSize &pickSize, QImage *picked, QSize *full) {
    d->src.device = device;
    d->src.next_input_byte = nullptr;
    d->src.bytes_in_buffer = 0;
    return run(pickSize, picked, full);
}

bool JpegPickDecoder::decode(const QByteArray &bytes, const PickSize &pickSize, QImage *picked, QSize *full) {
    d->src.device = nullptr;
    d->src.next_input_byte = reinterpret_cast<const JOCTET *>(bytes.constData());
    d->src.bytes_in_buffer = size_t(bytes.size());
    return run(pickSize, picked, full);
}

bool JpegPickDecoder::decode(QIODevice *device, int w, int h, QImage *picked) {
    return decode(device, [w, h](const QSize &) { return QSize(w, h); }, picked);
}

bool JpegPickDecoder::decode(const QByteArray &bytes, int w, int h, QImage *picked) {
    return decode(bytes, [w, h](const QSize &) { return QSize(w, h); }, picked);
}

namespace {

struct Header {
    int width = 0;
    int height = 0;
    bool grey = false;
};

// Reads and checks the header. Nothing with a destructor may live in here: errors leave by longjmp.
bool readHeader(jpeg_decompress_struct *cinfo, ErrorMgr *err, Header *h) {
    if (setjmp(err->jump)) {
        jpeg_abort_decompress(cinfo);
        return false;
    }
    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK || jpeg_has_multiple_scans(cinfo) ||
        cinfo->progressive_mode || cinfo->data_precision != 8) {
        jpeg_abort_decompress(cinfo);
        return false;
    }
    if (cinfo->num_components == 1 && cinfo->jpeg_color_space == JCS_GRAYSCALE &&
        cinfo->out_color_space == JCS_GRAYSCALE) {
        h->grey = true;
    } else if (cinfo->num_components == 3 &&
               (cinfo->jpeg_color_space == JCS_YCbCr || cinfo->jpeg_color_space == JCS_RGB) &&
               cinfo->out_color_space == JCS_RGB) {
        h->grey = false;
    } else {
        jpeg_abort_decompress(cinfo);
        return false;
    }
    jpeg_calc_output_dimensions(cinfo);
    h->width = int(cinfo->output_width);
    h->height = int(cinfo->output_height);
    return true;
}

// Decodes the picked rows into out, then runs through the rest as Qt's full read does, so that a
// fault anywhere in the file shows up here too. Same longjmp rule as readHeader.
bool readRows(jpeg_decompress_struct *cinfo, ErrorMgr *err, const int *px, int w, const int *py, int h,
              uchar *outBits, qsizetype outStride, bool grey) {
    if (setjmp(err->jump)) {
        jpeg_abort_decompress(cinfo);
        return false;
    }
    const int comps = grey ? 1 : 3;
    JSAMPARRAY row = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                                 cinfo->output_width * JDIMENSION(comps), 1);
    jpeg_start_decompress(cinfo);
    // Skips go to the first row of an iMCU row only: a skip that ends inside one can give other
    // pixels than a full decode where chroma rows are shared (seen with vertical subsampling).
    const JDIMENSION rowsPerImcu = JDIMENSION(cinfo->max_v_samp_factor * cinfo->min_DCT_scaled_size);
    const auto seek = [cinfo, row, rowsPerImcu](JDIMENSION y) {
        const JDIMENSION start = y / rowsPerImcu * rowsPerImcu;
        if (start > cinfo->output_scanline) jpeg_skip_scanlines(cinfo, start - cinfo->output_scanline);
        while (cinfo->output_scanline < y)
            jpeg_read_scanlines(cinfo, row, 1);
        jpeg_read_scanlines(cinfo, row, 1);
    };
    for (int j = 0; j < h;) {
        const JDIMENSION y = JDIMENSION(py[j]);
        seek(y);
        const JSAMPLE *in = row[0];
        for (; j < h && JDIMENSION(py[j]) == y; ++j) {
            uchar *line = outBits + outStride * j;
            if (grey) {
                for (int i = 0; i < w; ++i)
                    line[i] = in[px[i]];
            } else {
                QRgb *rgb = reinterpret_cast<QRgb *>(line);
                for (int i = 0; i < w; ++i) {
                    const JSAMPLE *p = in + 3 * px[i];
                    rgb[i] = qRgb(p[0], p[1], p[2]);
                }
            }
        }
    }
    // Up to the last row, which is decoded so that the end markers are read as after a full read.
    if (cinfo->output_scanline < cinfo->output_height) seek(cinfo->output_height - 1);
    jpeg_finish_decompress(cinfo);
    return err->warnings == 0;
}

} // namespace

bool JpegPickDecoder::run(const PickSize &pickSize, QImage *picked, QSize *full) {
    *picked = QImage();
    if (full) *full = QSize();
    d->err.warnings = 0;
    Header head;
    if (!readHeader(&d->cinfo, &d->err, &head)) return false;
    const QImage::Format format = head.grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32;
    // No image buffer is made, so the size is bounded only by what the picks reproduce.
    bool ok = d->err.warnings == 0 && head.width >= 1 && head.height >= 1 && head.width <= FAST_SCALE_MAX_SIDE &&
              head.height <= FAST_SCALE_MAX_SIDE;
    const QSize size = ok ? pickSize(QSize(head.width, head.height)) : QSize();
    const int w = size.width(), h = size.height();
    QImage out;
    if (ok && !size.isEmpty()) {
        out = QImage(w, h, format);
        ok = !out.isNull();
    } else {
        ok = false;
    }
    if (!ok) {
        jpeg_abort_decompress(&d->cinfo);
        return false;
    }
    d->px.resize(size_t(w));
    d->py.resize(size_t(h));
    const FastScaler scaler = fastScalerOf(format);
    fastScalePicks(head.width, w, scaler, d->px.data());
    fastScalePicks(head.height, h, scaler, d->py.data());
    if (!readRows(&d->cinfo, &d->err, d->px.data(), w, d->py.data(), h, out.bits(), out.bytesPerLine(),
                  head.grey))
        return false;
    *picked = out;
    if (full) *full = QSize(head.width, head.height);
    return true;
}
