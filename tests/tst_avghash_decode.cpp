// The average hash through its fast readers against the plain Qt way (QImage::load, then
// QImage::scaled(..., Qt::FastTransformation)) for generated files of every common kind.
#include "AuxFastScale.h"
#include "AuxFile.h"
#include "AvgHashDecoder.h"
#include "FeatureAvgHash.h"
#include "ImgFeatureAvgHash.h"
#include "JpegPickDecoder.h"
#include "PngDecoder.h"
#include "TestBombs.h"
#include "TestUtil.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QImageWriter>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <functional>

extern "C" {
#include <jpeglib.h>
}

// Makes Route usable as a Qt Test data column, so that addColumn<Route> and QFETCH(Route, ...)
// below can store and read it. The macro specialises a Qt template, so it has to stay at global
// scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(AvgHashDecoder::Route)

namespace {

// A picture with detail down to single pixels: two gradients, a few blocks and noise, so that a
// pixel picked one off gives another grey. With alpha, every value from 0 to 255 occurs.
QImage noisyImage(int w, int h, quint32 seed, bool alpha = false) {
    // The picture depends on size, seed and alpha alone, so a failing case gives the same pixels
    // again on the next run.
    QRandomGenerator rng(seed);
    QImage img(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        // Both formats chosen above hold 32 bits per pixel, which is what lets a scan line be
        // written as QRgb values.
        QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Five columns and three rows of blocks take the levels 0, 60 and 120. In a 300 x 200
            // picture, x = 100, y = 0 gives 500 / 300 = 1, so 60; the last pixel gives (4 + 2) % 3
            // = 0, so 0.
            const int block = ((x * 5 / qMax(1, w)) + (y * 3 / qMax(1, h))) % 3 * 60;
            const int n = int(rng.bounded(70));
            // The gradient reaches 127, a block 120 and the noise 69, together 316, hence the
            // clamp to 255. qMax(1, w - 1) keeps a picture one pixel wide from dividing by zero.
            const int r = qBound(0, x * 255 / qMax(1, w - 1) / 2 + block + n, 255);
            const int g = qBound(0, y * 255 / qMax(1, h - 1) / 2 + n, 255);
            const int b = qBound(0, 200 - block + n, 255);
            // The extra random draw happens only with alpha, so the same seed gives different
            // noise with and without it.
            const int a = alpha ? int(rng.bounded(256)) : 255;
            line[x] = qRgba(r, g, b, a);
        }
    }
    return img;
}

// The defaults describe a sequential 4:2:0 YCbCr file without restart markers. Test rows usually
// change one field and leave the others, so a new default here changes nearly every JPEG the tests
// write.
struct JpegOptions {
    enum Colour { YCbCr, Grey, Rgb, Cmyk, Ycck } colour = YCbCr;
    // writeJpeg applies these for YCbCr alone; with the other colours they have no effect on the
    // file.
    int lumaH = 2, lumaV = 2; // chroma is always 1x1, so 2x2 is 4:2:0, 2x1 4:2:2, 1x1 4:4:4
    bool progressive = false;
    bool separateScans = false; // sequential, one scan per component
    bool arithmetic = false;
    // Counted in rows of MCUs, with 0 for none. When it is positive, libjpeg works out the
    // interval from it and restartMcus no longer counts.
    int restartRows = 0;
    int restartMcus = 0;
    int quality = 90;
    bool exifRotated = false; // an Exif orientation of 6 (rotate 90), which Qt's reader does not apply
};

// A JPEG written with libjpeg directly, for the layouts Qt's writer cannot make.
QByteArray writeJpeg(const QImage &src, const JpegOptions &opts) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // The error manager has to be in place before jpeg_create_compress, which already reports
    // through it. The standard one prints the message and ends the process on a fatal error, so no
    // error code needs checking below.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char *mem = nullptr;
    unsigned long memSize = 0;
    // A null buffer of size 0 tells libjpeg to allocate the output itself and enlarge it as
    // needed. The buffer then belongs to this function, which frees it at the end.
    jpeg_mem_dest(&cinfo, &mem, &memSize);
    cinfo.image_width = JDIMENSION(src.width());
    cinfo.image_height = JDIMENSION(src.height());
    // CMYK and YCCK take the same four input samples per pixel; they differ in the colour space
    // stored in the file, set further down.
    const bool cmyk = opts.colour == JpegOptions::Cmyk || opts.colour == JpegOptions::Ycck;
    const bool grey = opts.colour == JpegOptions::Grey;
    cinfo.input_components = grey ? 1 : cmyk ? 4 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
    // Reads in_color_space, so that must be set first, and overwrites the other parameters, so
    // each choice of our own has to follow. RGB input becomes YCbCr by default, which is why that
    // colour needs no jpeg_set_colorspace call.
    jpeg_set_defaults(&cinfo);
    if (opts.colour == JpegOptions::Rgb) jpeg_set_colorspace(&cinfo, JCS_RGB);
    if (opts.colour == JpegOptions::Ycck) jpeg_set_colorspace(&cinfo, JCS_YCCK);
    // TRUE keeps the quantisation values within the 8 bits that baseline JPEG allows, also at low
    // quality.
    jpeg_set_quality(&cinfo, opts.quality, TRUE);
    if (opts.colour == JpegOptions::YCbCr) {
        // With luma 2x2 an MCU covers 16 x 16 pixels, so a 301 x 203 picture has 19 columns and 13
        // rows of them, the last ones padded. Setting the factors after the colour space matters,
        // because jpeg_set_colorspace resets them.
        cinfo.comp_info[0].h_samp_factor = opts.lumaH;
        cinfo.comp_info[0].v_samp_factor = opts.lumaV;
        cinfo.comp_info[1].h_samp_factor = cinfo.comp_info[1].v_samp_factor = 1;
        cinfo.comp_info[2].h_samp_factor = cinfo.comp_info[2].v_samp_factor = 1;
    }
    cinfo.arith_code = opts.arithmetic ? TRUE : FALSE;
    cinfo.restart_in_rows = opts.restartRows;
    cinfo.restart_interval = JDIMENSION(opts.restartMcus);
    // Builds its scan script from the number of components and the colour space, so both must be
    // final by now.
    if (opts.progressive) jpeg_simple_progression(&cinfo);
    // cinfo keeps a pointer to this array until compression ends, so it is declared outside the
    // block that fills it. Four entries are enough for the largest case, the four components of
    // CMYK or YCCK.
    jpeg_scan_info scans[4];
    if (opts.separateScans) {
        for (int c = 0; c < cinfo.num_components; ++c) {
            scans[c].comps_in_scan = 1;
            scans[c].component_index[0] = c;
            // Each scan carries the coefficients 0 to 63 of its component at full precision, which
            // keeps the file sequential although it has several scans.
            scans[c].Ss = 0;
            scans[c].Se = 63;
            scans[c].Ah = scans[c].Al = 0;
        }
        cinfo.scan_info = scans;
        cinfo.num_scans = cinfo.num_components;
    }
    // TRUE writes the quantisation and Huffman tables into the stream, so the file can be read on
    // its own.
    jpeg_start_compress(&cinfo, TRUE);
    // libjpeg accepts extra markers only between jpeg_start_compress and the first scan line.
    if (opts.exifRotated) {
        const unsigned char exif[] = {'E',  'x',  'i', 'f', 0, 0, 'M', 'M', 0, 0x2a, 0, 0, 0, 8, 0, 1,
                                      0x01, 0x12, 0,   3,   0, 0, 0,   1,   0, 6,    0, 0, 0, 0, 0, 0};
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, exif, sizeof(exif));
    }
    std::vector<JSAMPLE> row(size_t(src.width()) * size_t(cinfo.input_components));
    // jpeg_write_scanlines moves next_scanline on, so the loop has no counter of its own. The
    // source must be a 32-bit image, since its lines are read as QRgb.
    while (cinfo.next_scanline < cinfo.image_height) {
        const QRgb *in = reinterpret_cast<const QRgb *>(src.constScanLine(int(cinfo.next_scanline)));
        JSAMPLE *out = row.data();
        for (int x = 0; x < src.width(); ++x) {
            // For four components, red, green and blue go in unchanged as the first three samples
            // and the fourth is made from red and blue: 200 and 100 give 255 - 300 / 4 = 180. It
            // stays between 128 and 255.
            const QRgb c = in[x];
            if (grey) {
                *out++ = JSAMPLE(qGray(c));
            } else if (cmyk) {
                *out++ = JSAMPLE(qRed(c));
                *out++ = JSAMPLE(qGreen(c));
                *out++ = JSAMPLE(qBlue(c));
                *out++ = JSAMPLE(255 - (qRed(c) + qBlue(c)) / 4);
            } else {
                *out++ = JSAMPLE(qRed(c));
                *out++ = JSAMPLE(qGreen(c));
                *out++ = JSAMPLE(qBlue(c));
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    // Writes out what is still buffered and sets mem and memSize to the final buffer and length,
    // so the bytes can be copied only after this call.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray bytes(reinterpret_cast<const char *>(mem), qsizetype(memSize));
    // jpeg_destroy_compress does not release the output buffer, and bytes holds its own copy, so
    // it is freed here.
    std::free(mem);
    return bytes;
}

// A negative quality or compression leaves Qt's own default in place. If Qt cannot write the
// image, the result is empty; jpegPicks and hashesMatchQt check for that first, so a format that
// cannot be written does not pass as a file that cannot be read.
QByteArray writeWithQt(const QImage &img, const char *format, int quality = -1, bool progressive = false,
                       int compression = -1) {
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    QImageWriter w(&buf, format);
    if (quality >= 0) w.setQuality(quality);
    if (compression >= 0) w.setCompression(compression);
    w.setProgressiveScanWrite(progressive);
    if (!w.write(img)) return QByteArray();
    return bytes;
}

// A GIF89a without compression worth the name: every pixel its own code, the code table cleared
// before it would need wider codes. transparent < 0: no transparent colour.
// A PNG written sample by sample (8 bits, no interlacing) in a colour type Qt's writer does not
// choose, with extra chunks put before the image data.
QByteArray writeRawPng(const QImage &img, int colourType, const QList<QByteArray> &extraChunks = {}) {
    // Computes the CRC-32 that ends each PNG chunk, bit by bit. 0u - (c & 1u) is all ones when the
    // bit about to be shifted out is 1 and zero otherwise, so the polynomial is mixed in without a
    // branch.
    const auto crc = [](const QByteArray &bytes) {
        quint32 c = 0xFFFFFFFFu;
        for (char ch : bytes) {
            c ^= uchar(ch);
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
        return c ^ 0xFFFFFFFFu;
    };
    // PNG stores numbers with the high byte first: 301 is 0x0000012D and becomes 00 00 01 2D.
    const auto u32 = [](quint32 v) {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i) b[i] = char(v >> (24 - 8 * i));
        return b;
    };
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    // A chunk is its type and data; length and check are put around it here.
    const auto chunk = [&](const QByteArray &typeAndData) {
        // The length leaves out the four type bytes while the check covers them. A bare "IEND" has
        // size 4, so it is written with length 0 and the check of its name.
        out += u32(quint32(typeAndData.size() - 4)) + typeAndData + u32(crc(typeAndData));
    };
    // The header is two 4-byte sizes, the bit depth, the colour type and three zero bytes for
    // compression, filter and interlace method: 17 bytes with the type, so a length of 13.
    chunk("IHDR" + u32(quint32(img.width())) + u32(quint32(img.height())) +
          QByteArray::fromRawData("\x08", 1) + char(colourType) + QByteArray(3, '\0'));
    // Extra chunks go in as given, type first, and get a valid length and check. They stand before
    // IDAT, where chunks that affect how pixels are read have to be.
    for (const QByteArray &c : extraChunks) chunk(c);
    QByteArray raw;
    // ARGB32 holds colours not multiplied by alpha, which is how PNG stores them.
    const QImage argb = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        // Every PNG row starts with the number of its filter; 0 means that the samples follow
        // unfiltered.
        raw.append('\0');
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb c = argb.pixel(x, y);
            // Types 0 and 4 store one grey sample, the others three colours, and 4 and 6 add
            // alpha, so a pixel takes 1, 3, 2 or 4 bytes for types 0, 2, 4 and 6. A palette type
            // would need index samples and a PLTE chunk, which are not made here.
            if (colourType == 0 || colourType == 4) raw.append(char(qGray(c)));
            else raw.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
            if (colourType == 4 || colourType == 6) raw.append(char(qAlpha(c)));
        }
    }
    // qCompress puts the length before a zlib stream.
    chunk("IDAT" + qCompress(raw).mid(4));
    chunk("IEND");
    return out;
}

// Writes the header, a colour table of 256 entries, an optional transparency block and one image
// covering the whole screen. The image must be an indexed one, since its colour table and
// pixelIndex are used.
QByteArray writeGif(const QImage &indexed, int transparent) {
    QByteArray out("GIF89a");
    // GIF stores numbers with the low byte first, the reverse of PNG: 301 becomes 2D 01.
    const auto u16 = [&out](int v) {
        out.append(char(v & 0xff));
        out.append(char((v >> 8) & 0xff));
    };
    u16(indexed.width());
    u16(indexed.height());
    out.append(char(0xF7)).append(char(0)).append(char(0));
    const QList<QRgb> table = indexed.colorTable();
    // The header announces 256 colours, so a shorter table is filled up with black; otherwise a
    // reader would take the following blocks for colours.
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < table.size() ? table[i] : 0;
        out.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
    }
    // The block that names the transparent index applies to the image after it, so it has to come
    // before the image descriptor.
    if (transparent >= 0) {
        out.append(char(0x21)).append(char(0xF9)).append(char(4)).append(char(1));
        u16(0);
        out.append(char(transparent)).append(char(0));
    }
    out.append(char(0x2C));
    u16(0);
    u16(0);
    u16(indexed.width());
    u16(indexed.height());
    // No local colour table follows, and the code size of 8 makes 256 the clear code, 257 the end
    // code and 9 bits the starting width, the values used below.
    out.append(char(0)).append(char(8));
    QByteArray codes;
    quint32 acc = 0;
    int bits = 0;
    // Packs 9-bit codes from the low bit up. The first code, 256, gives the byte 00 and leaves one
    // bit, 1. A pixel of 5 then makes 1 | 5 << 1 = 11, so the byte 0B goes out and two bits stay.
    // At most 7 bits are left over between calls, so acc cannot overflow.
    const auto put = [&](int code) {
        acc |= quint32(code) << bits;
        bits += 9;
        while (bits >= 8) {
            codes.append(char(acc & 0xff));
            acc >>= 8;
            bits -= 8;
        }
    };
    int sinceClear = 0;
    put(256);
    for (int y = 0; y < indexed.height(); ++y) {
        for (int x = 0; x < indexed.width(); ++x) {
            // A reader adds a table entry for each code after the first one following a clear. 250
            // pixels add 249 entries, 258 to 506, which stays below 512, where codes would grow to
            // 10 bits. A much larger number here would put writer and reader out of step.
            if (sinceClear == 250) {
                put(256);
                sinceClear = 0;
            }
            put(indexed.pixelIndex(x, y));
            ++sinceClear;
        }
    }
    put(257);
    // The last code rarely ends on a byte boundary; the remaining bits go out in a final byte
    // padded with zeros.
    if (bits > 0) codes.append(char(acc & 0xff));
    // A data block states its length in one byte, so it holds at most 255 bytes: 600 bytes of
    // codes become blocks of 255, 255 and 90.
    for (qsizetype i = 0; i < codes.size(); i += 255) {
        const qsizetype n = qMin<qsizetype>(255, codes.size() - i);
        out.append(char(n)).append(codes.mid(i, n));
    }
    // A block of length 0 ends the image data, and the last byte ends the file.
    out.append(char(0)).append(char(0x3B));
    return out;
}

// The hash the plain Qt way: QImage::load as the file or member reader, then Qt's own shrink.
FeatureAvgHash plainHash(const QImage &loaded, int nbit) {
    // A null image leaves h as constructed. The tests compare this with the fast readers' result
    // for unreadable input, so both ways must agree on failure too.
    FeatureAvgHash h;
    if (!loaded.isNull())
        ImgFeatureAvgHash::hashScaled(
            loaded.scaled(nbit, nbit, Qt::IgnoreAspectRatio, Qt::FastTransformation), nbit, &h);
    return h;
}

QImage loadBytes(const QByteArray &bytes, const QString &name) {
    // QBuffer needs a byte array it may change, so it gets a copy of the const input.
    QByteArray copy = bytes;
    QBuffer buf(&copy);
    buf.open(QIODevice::ReadOnly);
    // Member bytes have no path, so the suffix of the name is handed to Qt as the format. "a" has
    // none and passes null, which makes Qt look at the content. The array must outlive load, which
    // uses its pointer.
    const QByteArray format = QFileInfo(name).suffix().toLocal8Bit();
    QImage img;
    img.load(&buf, format.isEmpty() ? nullptr : format.constData());
    return img;
}

using Route = AvgHashDecoder::Route;

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the
// slot named before it. The two decoders are first compared with Qt pixel by pixel, then
// AvgHashDecoder and getFeature by hash and route; the last slots cover reused buffers, memory
// limits and empty input.
class TestAvgHashDecode : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before the other slots and runs none of them if it fails.
    void initTestCase() {
        initPopCountTable();
        // The damaged files make Qt's JPEG reader complain at length.
        QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio.jpeg.warning=false"));
        // The tables need a plugin for each of these formats. Checking here names the missing one,
        // instead of leaving many rows to fail later for a less obvious reason.
        const QList<QByteArray> formats = QImageReader::supportedImageFormats();
        for (const char *f : {"jpeg", "png", "gif", "bmp", "tiff", "webp"})
            QVERIFY2(formats.contains(f), f);
    }

    // The picked rows of JPEGs of every layout give exactly Qt's shrunk image, or are left to Qt.
    void jpegPicks_data() {
        // The column rows tells whether JpegPickDecoder must take the file (true) or decline it
        // (false).
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("rows");
        const QImage img = noisyImage(301, 203, 1);
        // Starts from the default options and lets the caller change what its row is about.
        const auto opts = [](std::function<void(JpegOptions &)> f) {
            JpegOptions s;
            f(s);
            return s;
        };
        QTest::newRow("4:2:0") << writeJpeg(img, {}) << true;
        QTest::newRow("4:2:2") << writeJpeg(img, opts([](JpegOptions &s) { s.lumaV = 1; })) << true;
        QTest::newRow("4:4:4") << writeJpeg(img, opts([](JpegOptions &s) { s.lumaH = s.lumaV = 1; })) << true;
        QTest::newRow("4:4:0") << writeJpeg(img, opts([](JpegOptions &s) { s.lumaH = 1; })) << true;
        QTest::newRow("4:1:1") << writeJpeg(img, opts([](JpegOptions &s) { s.lumaH = 4, s.lumaV = 1; }))
                               << true;
        QTest::newRow("grey") << writeJpeg(img, opts([](JpegOptions &s) { s.colour = JpegOptions::Grey; }))
                              << true;
        QTest::newRow("RGB coded") << writeJpeg(img,
                                                opts([](JpegOptions &s) { s.colour = JpegOptions::Rgb; }))
                                   << true;
        QTest::newRow("restart every row")
            << writeJpeg(img, opts([](JpegOptions &s) { s.restartRows = 1; })) << true;
        QTest::newRow("restart every 3 blocks")
            << writeJpeg(img, opts([](JpegOptions &s) { s.restartMcus = 3; })) << true;
        QTest::newRow("arithmetic") << writeJpeg(img, opts([](JpegOptions &s) { s.arithmetic = true; }))
                                    << true;
        QTest::newRow("Exif rotated")
            << writeJpeg(img, opts([](JpegOptions &s) { s.exifRotated = true; })) << true;
        QTest::newRow("low quality") << writeJpeg(img, opts([](JpegOptions &s) { s.quality = 20; })) << true;
        QTest::newRow("Qt writer") << writeWithQt(img, "jpg", 85) << true;
        QTest::newRow("odd 1001x667") << writeJpeg(noisyImage(1001, 667, 2), {}) << true;
        QTest::newRow("odd 17x9 4:2:2")
            << writeJpeg(noisyImage(17, 9, 3), opts([](JpegOptions &s) { s.lumaV = 1; })) << true;
        // Smaller than most of the sizes asked for, so source pixels are repeated instead of
        // skipped.
        QTest::newRow("5x3 below nbit") << writeJpeg(noisyImage(5, 3, 4), {}) << true;
        QTest::newRow("1x1") << writeJpeg(noisyImage(1, 1, 5), {}) << true;
        // Skips that end inside an iMCU row gave other rows than a full decode in these.
        QTest::newRow("1x300") << writeJpeg(noisyImage(1, 300, 6), {}) << true;
        // Luma 1x4 makes an iMCU row 32 lines high, so the 106 lines are three full rows and 10
        // lines of a fourth.
        QTest::newRow("472x106 1x4") << writeJpeg(noisyImage(472, 106, 16),
                                                  opts([](JpegOptions &s) { s.lumaH = 1, s.lumaV = 4; }))
                                     << true;
        // Here an iMCU row has 16 lines, and 196 lines leave a last row of 4.
        QTest::newRow("38x196 4x2") << writeJpeg(noisyImage(38, 196, 17),
                                                 opts([](JpegOptions &s) { s.lumaH = 4, s.lumaV = 2; }))
                                    << true;
        QTest::newRow("300x1 grey") << writeJpeg(noisyImage(300, 1, 7),
                                                 opts([](JpegOptions &s) { s.colour = JpegOptions::Grey; }))
                                    << true;
        QTest::newRow("8x8") << writeJpeg(noisyImage(8, 8, 8), {}) << true;
        QTest::newRow("2000x1500") << writeJpeg(noisyImage(2000, 1500, 9), {}) << true;
        // Progressive files, and those with one scan per component, spread a row's data over
        // several scans, so no row is complete until the last scan has been read. The decoder is
        // expected to decline them.
        QTest::newRow("progressive") << writeJpeg(img, opts([](JpegOptions &s) { s.progressive = true; }))
                                     << false;
        QTest::newRow("Qt progressive") << writeWithQt(img, "jpg", 90, true) << false;
        QTest::newRow("one scan per component")
            << writeJpeg(img, opts([](JpegOptions &s) { s.separateScans = true; })) << false;
        QTest::newRow("CMYK") << writeJpeg(img, opts([](JpegOptions &s) { s.colour = JpegOptions::Cmyk; }))
                              << false;
        QTest::newRow("YCCK") << writeJpeg(img, opts([](JpegOptions &s) { s.colour = JpegOptions::Ycck; }))
                              << false;
        const QByteArray whole = writeJpeg(img, {});
        // Must be declined for every size jpegPicks tries, even n = 1, which needs a single row.
        QTest::newRow("cut in the middle") << whole.left(whole.size() / 2) << false;
        QByteArray damaged = whole;
        // Overwrites 40 bytes from one third of the file on. The length and the end of the file
        // stay as they were, so unlike in the cut file, reaching the end does not reveal the
        // damage.
        for (qsizetype i = damaged.size() / 3; i < damaged.size() / 3 + 40; ++i)
            damaged[i] = char(0xA5);
        QTest::newRow("damaged data") << damaged << false;
        QTest::newRow("not a JPEG") << QByteArray("\xff\xd8\xff garbage", 12) << false;
    }
    void jpegPicks() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, rows);
        QVERIFY(!bytes.isEmpty());
        const QImage qt = QImage::fromData(bytes);
        // One decoder serves all sizes, from bytes and from a device in turn, so state left over
        // from one call would spoil the next.
        JpegPickDecoder decoder;
        for (int n : {1, 3, 8, 13, 64}) {
            QImage picked;
            // The return value must match the table for every size: a layout is taken or declined
            // whatever the target size.
            QCOMPARE(decoder.decode(bytes, n, n, &picked), rows);
            QBuffer device(&bytes);
            device.open(QIODevice::ReadOnly);
            QImage fromDevice;
            QCOMPARE(decoder.decode(&device, n, n, &fromDevice), rows);
            // A declined file must leave the output null, so that a caller never takes part of a
            // picture for a result.
            if (!rows) {
                QVERIFY(picked.isNull());
                continue;
            }
            QVERIFY(!qt.isNull());
            const QImage expected = qt.scaled(n, n, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            // Checked apart from the pixels, so that a wrong format is reported as such and not as
            // a list of pixels.
            QCOMPARE(picked.format(), expected.format());
            if (picked != expected) {
                // Lists the differing pixels by position and value in hex. At n = 64 there can be
                // 4096 of them, so the message is cut to 600 characters.
                QString diff;
                for (int y = 0; y < n; ++y)
                    for (int x = 0; x < n; ++x)
                        if (picked.pixel(x, y) != expected.pixel(x, y))
                            diff += QString(" (%1,%2) %3 not %4")
                                        .arg(x)
                                        .arg(y)
                                        .arg(picked.pixel(x, y), 0, 16)
                                        .arg(expected.pixel(x, y), 0, 16);
                QFAIL(qPrintable(QString("nbit %1:%2").arg(n).arg(diff.left(600))));
            }
            QVERIFY(fromDevice == expected);
        }
    }

    // Seeded random sizes and layouts (picked rows land anywhere in the iMCU rows).
    void jpegPicksSweep() {
        // The fixed seed makes each run try the same 80 files. Width, height and restart interval
        // are drawn in this order, so one more draw inside the loop changes the cases after it.
        QRandomGenerator rng(2024);
        JpegPickDecoder decoder;
        const QList<QPair<int, int>> lumas{{2, 2}, {2, 1}, {1, 1}, {1, 2}, {4, 1}, {1, 4}, {4, 2}, {2, 4}};
        for (int it = 0; it < 80; ++it) {
            // One file in three is 1 to 9 pixels wide and another 1 to 9 high; the other side, and
            // both sides of the remaining third, go up to 300. Thin pictures often end inside
            // their first MCU.
            const int w = 1 + int(rng.bounded(it % 3 == 0 ? 9 : 300));
            const int h = 1 + int(rng.bounded(it % 3 == 1 ? 9 : 300));
            JpegOptions opts;
            opts.lumaH = lumas[it % lumas.size()].first;
            opts.lumaV = lumas[it % lumas.size()].second;
            // Every seventh file is grey, and writeJpeg then ignores the luma factors, though the
            // failure message still prints them.
            opts.colour = it % 7 == 0 ? JpegOptions::Grey : JpegOptions::YCbCr;
            opts.restartMcus = it % 4 == 0 ? 1 + int(rng.bounded(5)) : 0;
            const QByteArray bytes = writeJpeg(noisyImage(w, h, quint32(100 + it)), opts);
            const QImage qt = QImage::fromData(bytes);
            for (int n : {3, 8, 16, 31, 64}) {
                QImage picked;
                QVERIFY(decoder.decode(bytes, n, n, &picked));
                QVERIFY2(picked == qt.scaled(n, n, Qt::IgnoreAspectRatio, Qt::FastTransformation),
                         qPrintable(QString("%1x%2 luma %3x%4 restart %5 nbit %6")
                                        .arg(w)
                                        .arg(h)
                                        .arg(opts.lumaH)
                                        .arg(opts.lumaV)
                                        .arg(opts.restartMcus)
                                        .arg(n)));
            }
        }
    }

    // Hashes of files and of zip member bytes equal the plain Qt hashes, through the route given.
    void hashesMatchQt_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        // There is a route for the file and one for the bytes, because the two can differ for the
        // same content when the name has a misleading suffix.
        QTest::addColumn<Route>("fileRoute");
        QTest::addColumn<Route>("bytesRoute");
        const QImage img = noisyImage(257, 171, 11);
        const QImage alpha = noisyImage(257, 171, 12, true);
        JpegOptions s422;
        s422.lumaV = 1;
        JpegOptions s444;
        s444.lumaH = s444.lumaV = 1;
        JpegOptions grey;
        grey.colour = JpegOptions::Grey;
        JpegOptions restart;
        restart.restartMcus = 2;
        JpegOptions cmyk;
        cmyk.colour = JpegOptions::Cmyk;
        const QByteArray jpg = writeJpeg(img, {});
        const Route rows = Route::JpegRows, qt = Route::Qt, png = Route::PngRows;
        QTest::newRow("JPEG 4:2:0") << "a.jpg" << jpg << rows << rows;
        QTest::newRow("JPEG 4:2:2") << "a.jpg" << writeJpeg(img, s422) << rows << rows;
        QTest::newRow("JPEG 4:4:4") << "a.jpeg" << writeJpeg(img, s444) << rows << rows;
        QTest::newRow("JPEG grey") << "a.JPG" << writeJpeg(img, grey) << rows << rows;
        QTest::newRow("JPEG restart markers") << "a.jpg" << writeJpeg(img, restart) << rows << rows;
        QTest::newRow("JPEG odd 333x77") << "a.jpg" << writeJpeg(noisyImage(333, 77, 13), {}) << rows << rows;
        QTest::newRow("JPEG 6x4 below nbit")
            << "a.jpg" << writeJpeg(noisyImage(6, 4, 14), {}) << rows << rows;
        JpegOptions rotated;
        rotated.exifRotated = true;
        QTest::newRow("JPEG Exif rotated") << "a.jpg" << writeJpeg(img, rotated) << rows << rows;
        QTest::newRow("JPEG progressive") << "a.jpg" << writeWithQt(img, "jpg", 90, true) << qt << qt;
        QTest::newRow("JPEG CMYK") << "a.jpg" << writeJpeg(img, cmyk) << qt << qt;
        // Still starts as a valid JPEG, but the route has to end up at Qt, and the hash must be
        // the one Qt's own reading of the shortened file gives.
        QTest::newRow("JPEG cut") << "a.jpg" << jpg.left(jpg.size() * 2 / 3) << qt << qt;
        // Qt reads files by their content; member bytes by a suffix it knows, else by content.
        QTest::newRow("JPEG named .png") << "a.png" << jpg << rows << qt;
        QTest::newRow("JPEG named .jfif") << "a.jfif" << jpg << rows << rows;
        QTest::newRow("JPEG without suffix") << "a" << jpg << rows << rows;
        QTest::newRow("PNG named .jpg") << "a.jpg" << writeWithQt(img, "png") << png << qt;
        QTest::newRow("not an image") << "a.jpg" << QByteArray("\xff\xd8\xff\xe0 nothing", 13) << qt << qt;
        QTest::newRow("PNG") << "a.png" << writeWithQt(img, "png") << png << png;
        QTest::newRow("PNG alpha") << "a.png" << writeWithQt(alpha, "png") << png << png;
        // At nbit 8 the picture already has the target size, so QImage::scaled returns it
        // unchanged and the fast reader has to match the unscaled picture, alpha included.
        QTest::newRow("PNG alpha at nbit size")
            << "a.png" << writeWithQt(noisyImage(8, 8, 15, true), "png") << png << png;
        QTest::newRow("PNG grey and alpha") << "a.png" << writeRawPng(alpha, 4) << png << png;
        // The explicit lengths in these rows matter: chunk data holds zero bytes, and a QByteArray
        // made from the literal alone would stop at the first one.
        QTest::newRow("PNG RGB with gamma 1.0")
            << "a.png" << writeRawPng(img, 2, {QByteArray("gAMA\0\x01\x86\xa0", 8)}) << png << png;
        QTest::newRow("PNG grey written raw") << "a.png" << writeRawPng(img, 0) << png << png;
        QTest::newRow("PNG with transparency chunk")
            << "a.png" << writeRawPng(img, 2, {QByteArray("tRNS\0\0\0\x10\0\x20", 10)}) << qt << qt;
        QTest::newRow("PNG with significant bits")
            << "a.png" << writeRawPng(img, 2, {QByteArray("sBIT\x05\x06\x05", 7)}) << qt << qt;
        QTest::newRow("PNG with Exif") << "a.png"
                                       << writeRawPng(img, 6, {QByteArray("eXIfMM\0*\0\0\0\x08\0\0", 14)})
                                       << qt << qt;
        const QByteArray plainPng = writeWithQt(img, "png");
        QTest::newRow("PNG cut") << "a.png" << plainPng.left(plainPng.size() * 2 / 3) << qt << qt;
        QTest::newRow("PNG 16-bit alpha")
            << "a.png" << writeWithQt(alpha.convertToFormat(QImage::Format_RGBA64), "png") << qt << qt;
        QTest::newRow("PNG 16-bit") << "a.png"
                                    << writeWithQt(img.convertToFormat(QImage::Format_RGBX64), "png") << qt
                                    << qt;
        QTest::newRow("PNG 16-bit grey")
            << "a.png" << writeWithQt(img.convertToFormat(QImage::Format_Grayscale16), "png") << qt << qt;
        QTest::newRow("PNG grey") << "a.png"
                                  << writeWithQt(img.convertToFormat(QImage::Format_Grayscale8), "png") << png
                                  << png;
        QTest::newRow("PNG palette") << "a.png"
                                     << writeWithQt(img.convertToFormat(QImage::Format_Indexed8), "png") << qt
                                     << qt;
        QTest::newRow("PNG 1-bit") << "a.png" << writeWithQt(img.convertToFormat(QImage::Format_Mono), "png")
                                   << qt << qt;
        const QImage indexed = img.convertToFormat(QImage::Format_Indexed8);
        QTest::newRow("GIF") << "a.gif" << writeGif(indexed, -1) << qt << qt;
        QTest::newRow("GIF transparent") << "a.gif" << writeGif(indexed, 5) << qt << qt;
        QTest::newRow("BMP 24-bit") << "a.bmp" << writeWithQt(img, "bmp") << qt << qt;
        QTest::newRow("BMP palette") << "a.bmp" << writeWithQt(indexed, "bmp") << qt << qt;
        QTest::newRow("BMP 1-bit") << "a.bmp" << writeWithQt(img.convertToFormat(QImage::Format_Mono), "bmp")
                                   << qt << qt;
        QTest::newRow("TIFF") << "a.tif" << writeWithQt(img, "tiff") << qt << qt;
        QTest::newRow("TIFF alpha LZW") << "a.tiff" << writeWithQt(alpha, "tiff", -1, false, 1) << qt << qt;
        QTest::newRow("TIFF 16-bit") << "a.tif"
                                     << writeWithQt(alpha.convertToFormat(QImage::Format_RGBA64), "tiff")
                                     << qt << qt;
        QTest::newRow("WebP lossy") << "a.webp" << writeWithQt(img, "webp", 80) << qt << qt;
        QTest::newRow("WebP lossless alpha") << "a.webp" << writeWithQt(alpha, "webp", 100) << qt << qt;
    }
    void hashesMatchQt() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(Route, fileRoute);
        QFETCH(Route, bytesRoute);
        QVERIFY(!bytes.isEmpty());
        // The file gets the name from the table, suffix included, so the file readers see the same
        // misleading names as the byte readers.
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QVERIFY(testutil::writeFile(path, bytes));
        QImage fromFile;
        fromFile.load(path);
        const QImage fromBytes = loadBytes(bytes, name);
        // Kept for all sizes and for both file and bytes, as in a longer run over many files.
        AvgHashDecoder decoder;
        for (int n : {1, 5, 8, 13, 64}) {
            const QString at = QString("nbit %1").arg(n);
            FeatureAvgHash h;
            decoder.hashFile(path, n, &h);
            QVERIFY2(h == plainHash(fromFile, n), qPrintable(at));
            // lastRoute describes the latest call, so it is checked before hashBytes runs. Without
            // this check a fast reader that always fell back to Qt would still pass, since the
            // hashes would be equal.
            QVERIFY2(decoder.lastRoute() == fileRoute, qPrintable(at));
            decoder.hashBytes(name, bytes, n, &h);
            QVERIFY2(h == plainHash(fromBytes, n), qPrintable(at));
            QVERIFY2(decoder.lastRoute() == bytesRoute, qPrintable(at));

            // The same hashes are asked for through getFeature, with nbit passed as text in the
            // detector parameters, so the outer entry points are held to the same result as the
            // decoder.
            ImgFeatureAvgHash params;
            QVERIFY(params.setDetectorParam({"AvgHash", QString::number(n)}));
            FeatureAvgHash viaFeature;
            ImgFeatureAvgHash::getFeature(path, &params, &viaFeature);
            QVERIFY2(viaFeature == plainHash(fromFile, n), qPrintable(at));
            ImgFeatureAvgHash::getFeature(name, bytes, &params, &viaFeature);
            QVERIFY2(viaFeature == plainHash(fromBytes, n), qPrintable(at));
        }
    }

    // What the PNG decoder takes it gives as Qt's reader does (format and pixels); the rest it
    // declines. The hash table above would not see a format that differs with equal pixels.
    void pngDecoderGivesQtsImage_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("taken");
        const QImage img = noisyImage(37, 23, 50);
        const QImage alpha = noisyImage(37, 23, 51, true);
        QTest::newRow("RGB") << writeWithQt(img, "png") << true;
        QTest::newRow("RGBA") << writeWithQt(alpha, "png") << true;
        // 37 grey pixels fill 37 bytes of a scan line that QImage pads to 40, so row length and
        // line stride differ.
        QTest::newRow("grey, odd width") << writeWithQt(img.convertToFormat(QImage::Format_Grayscale8), "png")
                                         << true;
        QTest::newRow("grey and alpha") << writeRawPng(alpha, 4) << true;
        QTest::newRow("RGBA with gamma 0.45455")
            << writeRawPng(alpha, 6, {QByteArray("gAMA\0\0\xb1\x8f", 8)}) << true;
        QTest::newRow("RGB with sRGB chunk") << writeRawPng(img, 2, {QByteArray("sRGB\0", 5)}) << true;
        QTest::newRow("bytes after the end") << writeRawPng(img, 2) + QByteArray("trailing junk") << true;
        QByteArray badCrc = writeRawPng(img, 2, {QByteArray("tEXtKey\0value", 13)});
        // Changes the chunk after its check was computed. The data "Key", a zero and "value" are 9
        // bytes, so the offset 4 + 9 - 1 = 12 from the type is the final e, which becomes V.
        badCrc[badCrc.indexOf("tEXt") + 4 + 9 - 1] = 'V';
        QTest::newRow("text chunk with a bad check") << badCrc << false;
        QTest::newRow("transparency chunk") << writeRawPng(img, 2, {QByteArray("tRNS\0\0\0\x10\0\x20", 10)})
                                            << false;
        QTest::newRow("16-bit") << writeWithQt(img.convertToFormat(QImage::Format_RGBX64), "png") << false;
        QTest::newRow("palette") << writeWithQt(img.convertToFormat(QImage::Format_Indexed8), "png") << false;
        QTest::newRow("1-bit") << writeWithQt(img.convertToFormat(QImage::Format_Mono), "png") << false;
        QTest::newRow("JPEG") << writeJpeg(img, {}) << false;
    }
    void pngDecoderGivesQtsImage() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, taken);
        PngDecoder decoder;
        // The decoder calls this with the picture's full size to learn the size wanted. Returning
        // it unchanged asks for the whole picture, so each pixel can be compared with Qt's.
        const auto whole = [](const QSize &full) { return full; };
        // Starts as a non-null image, so that a declined file must be seen to clear it.
        QImage picked(3, 3, QImage::Format_RGB32);
        QSize full;
        QCOMPARE(decoder.decode(bytes, whole, &picked, &full), taken);
        if (!taken) {
            QVERIFY(picked.isNull());
            return;
        }
        QImage qt = QImage::fromData(bytes, "png");
        QVERIFY(!qt.isNull());
        QCOMPARE(full, qt.size());
        QCOMPARE(picked.format(), qt.format());
        QVERIFY(!picked.colorSpace().isValid());
        // Qt's reader may attach a colour space from chunks such as gAMA or sRGB, while the
        // decoder must give none. Removing it here leaves format and pixels to be compared.
        qt.setColorSpace(QColorSpace());
        QVERIFY(picked == qt);
        // Other sizes keep the pixels Qt's shrink picks, from a device as from bytes.
        for (const QSize size : {QSize(5, 3), QSize(37, 1), QSize(80, 50), QSize(1, 23)}) {
            QBuffer buffer;
            buffer.setData(bytes);
            QVERIFY(buffer.open(QIODevice::ReadOnly));
            QVERIFY(decoder.decode(&buffer, [size](const QSize &) { return size; }, &picked));
            QVERIFY2(picked == fastScalePickedPixels(qt, size.width(), size.height()),
                     qPrintable(QString("%1 x %2").arg(size.width()).arg(size.height())));
        }
    }

    // The image kept between files never lends pixels to the next one, whatever the order of sizes.
    void keptImageStartsClean() {
        // Files in a row that share size and format (the kept buffer is written over), then others.
        QTemporaryDir dir;
        // Qt's reader and the PNG decoder both write into the kept image.
        QList<std::pair<QString, Route>> files;
        int k = 0;
        // Writes the file under a running number, so names do not clash, and records the route it
        // must take along with its path.
        const auto add = [&](const QByteArray &bytes, const char *suffix, Route route) {
            const QString p = dir.filePath(QString("%1.%2").arg(k++).arg(suffix));
            QVERIFY(testutil::writeFile(p, bytes));
            files.append({p, route});
        };
        for (quint32 seed : {20u, 21u})
            add(writeWithQt(noisyImage(120, 80, seed), "png"), "png", Route::PngRows);
        for (quint32 seed : {22u, 23u})
            add(writeWithQt(noisyImage(120, 80, seed, true), "png"), "png", Route::PngRows);
        for (quint32 seed : {24u, 25u})
            add(writeWithQt(noisyImage(120, 80, seed).convertToFormat(QImage::Format_Indexed8), "png"),
                "png", Route::Qt);
        for (quint32 seed : {26u, 27u})
            add(writeWithQt(noisyImage(120, 80, seed).convertToFormat(QImage::Format_Grayscale8), "png"),
                "png", Route::PngRows);
        // Progressive, so that the JPEG goes through Qt's reader and thereby into the kept image,
        // not through the row reader.
        for (quint32 seed : {28u, 29u})
            add(writeWithQt(noisyImage(120, 80, seed), "jpg", 90, true), "jpg", Route::Qt);
        for (quint32 seed : {32u, 33u})
            add(writeWithQt(noisyImage(120, 80, seed, true), "webp", 100), "webp", Route::Qt);
        // Back to the first size and format after others have used the buffer, then a narrower and
        // taller picture, then one a single pixel wider than 120. The first file follows once more
        // at the end.
        add(writeWithQt(noisyImage(120, 80, 34), "png"), "png", Route::PngRows);
        add(writeWithQt(noisyImage(60, 200, 30), "png"), "png", Route::PngRows);
        add(writeWithQt(noisyImage(121, 80, 31), "png"), "png", Route::PngRows);
        files.append(files[0]);
        // A single decoder for the whole list is the point of this test; a new one for each file
        // would have no kept image to carry over.
        AvgHashDecoder decoder;
        for (const auto &[p, route] : files) {
            FeatureAvgHash h;
            decoder.hashFile(p, 16, &h);
            // Two empty hashes would compare equal, so the comparison below needs this check to
            // mean anything.
            QVERIFY(!h.isEmpty());
            QVERIFY2(decoder.lastRoute() == route, qPrintable(p));
            QVERIFY2(h == plainHash(QImage(p), 16), qPrintable(p));
        }
    }

    // The row readers hold one row, so Qt's allocation limit does not bind them: however small it
    // is set, they give Qt's hash.
    void rowReadersOutgrowQtsLimit_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Route>("own");
        // Decoded whole at 4 bytes a pixel, 800 x 600 takes 1,920,000 bytes, more than the 1 MB
        // limit set in the test.
        QTest::newRow("JPEG") << "big.jpg" << writeJpeg(noisyImage(800, 600, 40), {}) << Route::JpegRows;
        QTest::newRow("PNG") << "big.png" << writeWithQt(noisyImage(800, 600, 41), "png") << Route::PngRows;
    }
    void rowReadersOutgrowQtsLimit() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(Route, own);
        // Computed before the limit is lowered, since the plain way has to hold the whole picture.
        const FeatureAvgHash expected = plainHash(QImage::fromData(bytes), 8);
        QVERIFY(!expected.isEmpty());
        // The limit applies to the whole process. It is put back before the checks, because a
        // failing check leaves the function at once and later tests would then run with the small
        // limit.
        const int old = QImageReader::allocationLimit();
        QImageReader::setAllocationLimit(1);
        AvgHashDecoder decoder;
        FeatureAvgHash h;
        decoder.hashBytes(name, bytes, 8, &h);
        QImageReader::setAllocationLimit(old);
        QCOMPARE(decoder.lastRoute(), own);
        QVERIFY(h == expected);
    }

    // Small files that declare huge pictures. A plain PNG is hashed row by row without its
    // picture ever being held, from memory (a file under a megabyte) or from the file; the kinds
    // Qt decodes are refused above Qt's default limit, with the reason, even when the process has
    // raised that limit (as the viewers do).
    void hugePictures_data() {
        // Pictures are square, side by side pixels. Held whole, the grey one takes 400,000,000
        // bytes at one byte a pixel, and so does the palette one.
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("colourType");
        QTest::addColumn<bool>("hashed");
        QTest::newRow("grey 20000 x 20000") << 20000 << 0 << true;
        QTest::newRow("RGB 9000 x 9000") << 9000 << 2 << true;
        QTest::newRow("palette 20000 x 20000") << 20000 << 3 << false;
    }
    void hugePictures() {
        QFETCH(int, side);
        QFETCH(int, colourType);
        QFETCH(bool, hashed);
        QTemporaryDir dir;
        const QString path = dir.filePath("bomb.png");
        const QByteArray bytes = testutil::hugeSquarePng(side, colourType);
        QVERIFY(testutil::writeFile(path, bytes));
        // The padding is 1100 * 1024 = 1,126,400 bytes, just over the 1,048,576 of a megabyte, so
        // the size of the picture data itself does not matter.
        const QString big = dir.filePath("bomb-padded.png");
        // Past the whole-read size: read from the file. Bytes after the end chunk are ignored.
        QVERIFY(testutil::writeFile(big, bytes + QByteArray(1100 * 1024, '\0')));
        const int old = QImageReader::allocationLimit();
        // Raised far above what these pictures need, so a refusal must come from the decoder's own
        // limit and not from Qt's.
        QImageReader::setAllocationLimit(4096);
        // The peak is reset before the starting value is read, so the growth checked at the end
        // covers the calls below. Where it cannot be reset, the memory check is left out.
        const bool peakKnown = testutil::resetPeakRss();
        const qint64 before = testutil::peakRssBytes();
        AvgHashDecoder decoder;
        QStringList skipped;
        // The sink holds a pointer to this local list, so it has to be removed before the list
        // goes out of scope.
        setSkipReportSink(&skipped);
        for (const QString &p : {path, big}) {
            FeatureAvgHash h;
            decoder.hashFile(p, 8, &h);
            if (hashed) {
                QCOMPARE(decoder.lastRoute(), Route::PngRows);
                // Compared with a known hash, because the plain Qt way would need the whole
                // picture in memory.
                QCOMPARE(h.hash, testutil::hugeSquareHash8());
            } else {
                QVERIFY(h.isEmpty());
                QCOMPARE(decoder.lastRoute(), Route::Qt);
                QVERIFY(decoder.lastRefusal().contains("too large"));
            }
        }
        FeatureAvgHash h;
        decoder.hashBytes("m.png", bytes, 8, &h);
        QCOMPARE(h.isEmpty(), !hashed);
        // Keeps the default parameters, so the checks ask only whether there is a hash, not which
        // one.
        ImgFeatureAvgHash params;
        ImgFeatureAvgHash::getFeature(path, &params, &h);
        QCOMPARE(h.isEmpty(), !hashed);
        setSkipReportSink(nullptr);
        QImageReader::setAllocationLimit(old);
        // Only the refused picture is reported, by getFeature.
        QCOMPARE(skipped.size(), hashed ? 0 : 1);
        for (const QString &line : skipped)
            QVERIFY2(line.startsWith("skipped " + dir.path()) && line.contains("too large to decode"),
                     qPrintable(line));
        // Decoded whole, the smallest of these pictures would take 310 MB.
        if (peakKnown) QVERIFY(testutil::peakRssBytes() - before < qint64(100) << 20);
    }

    void nothingToRead() {
        AvgHashDecoder decoder;
        FeatureAvgHash h;
        // Starts with a hash already set, to show that a call with nothing to read clears the old
        // result and does not leave it to be taken for the new one.
        h.hash = "x";
        decoder.hashBytes("a.jpg", QByteArray(), 8, &h);
        QVERIFY(h.isEmpty());
        QCOMPARE(decoder.lastRoute(), Route::None);
        decoder.hashFile("/nonexistent/a.jpg", 8, &h);
        QVERIFY(h.isEmpty());
        // A valid picture with nbit 0: there is no size to shrink to, so the hash stays empty and
        // no reader is recorded as used.
        decoder.hashBytes("a.jpg", writeJpeg(noisyImage(20, 20, 1), {}), 0, &h);
        QVERIFY(h.isEmpty());
        QCOMPARE(decoder.lastRoute(), Route::None);
    }
};

// Supplies main and runs the class. The .moc include after it is needed because a class with
// Q_OBJECT is declared in a .cpp file, so its generated code has to be compiled here.
QTEST_MAIN(TestAvgHashDecode)
#include "tst_avghash_decode.moc"
