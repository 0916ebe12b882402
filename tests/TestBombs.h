#pragma once
// Decompression bombs for the decoder tests and the memory benchmark: PNG files of well under a
// megabyte that declare pictures of hundreds of megapixels, and the process's peak memory.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>

#include <zlib.h>

namespace testutil {

// A side x side PNG (8 bits a sample; colour type 0 grey, 2 RGB or 3 palette of black and white)
// showing a bright square, the middle half of each side, on a dark field. Rows that start a band
// are written with the Sub filter and every other row with the Up filter, so the image data is
// zeros but for a few bytes; runs of identical rows are compressed once and repeated (each run
// ends on a full flush, so it stands on its own), which keeps writing it fast.
inline QByteArray hugeSquarePng(int side, int colourType) {
    const int ch = colourType == 2 ? 3 : 1;
    const qsizetype rowBytes = qsizetype(side) * ch;
    const int q = side / 4;
    const char bright = colourType == 3 ? 1 : char(255); // the dark value is 0
    QByteArray squareStart(rowBytes + 1, '\0'), squareEnd(rowBytes + 1, '\0'), up(rowBytes + 1, '\0');
    squareStart[0] = squareEnd[0] = 1; // Sub: each byte less the one a pixel to its left
    up[0] = 2;                         // Up: each byte less the one above
    for (int c = 0; c < ch; ++c) {
        squareStart[1 + qsizetype(q) * ch + c] = bright;
        squareStart[1 + qsizetype(3 * q) * ch + c] = char(-bright);
    }
    QByteArray idat("\x78\xda", 2);
    uLong adler = adler32(0L, Z_NULL, 0);
    const auto deflated = [](const QByteArray &unit) {
        z_stream zs{};
        deflateInit2(&zs, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
        QByteArray out(qsizetype(deflateBound(&zs, uLong(unit.size()))) + 64, '\0');
        zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(unit.constData()));
        zs.avail_in = uInt(unit.size());
        zs.next_out = reinterpret_cast<Bytef *>(out.data());
        zs.avail_out = uInt(out.size());
        deflate(&zs, Z_FULL_FLUSH);
        out.resize(qsizetype(zs.total_out));
        deflateEnd(&zs);
        return out;
    };
    const auto rows = [&](const QByteArray &row, int count) {
        constexpr int kUnitRows = 256;
        for (int n : {kUnitRows, 1}) {
            if (count < n) continue;
            const QByteArray unit = row.repeated(n);
            const QByteArray packed = deflated(unit);
            const uLong unitAdler = adler32(adler32(0L, Z_NULL, 0), reinterpret_cast<const Bytef *>(unit.constData()),
                                            uInt(unit.size()));
            for (; count >= n; count -= n) {
                idat += packed;
                adler = adler32_combine(adler, unitAdler, z_off_t(unit.size()));
            }
        }
    };
    rows(up, q);
    rows(squareStart, 1);
    rows(up, 2 * q - 1);
    rows(squareEnd, 1);
    rows(up, side - 3 * q - 1);
    idat += QByteArray("\x03\x00", 2); // an empty last block
    const auto u32 = [](quint32 v) {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[i] = char(v >> (24 - 8 * i));
        return b;
    };
    idat += u32(quint32(adler));
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    const auto chunk = [&](const QByteArray &typeAndData) {
        out += u32(quint32(typeAndData.size() - 4)) + typeAndData +
               u32(quint32(crc32(0L, reinterpret_cast<const Bytef *>(typeAndData.constData()), uInt(typeAndData.size()))));
    };
    chunk("IHDR" + u32(quint32(side)) + u32(quint32(side)) + QByteArray(1, char(8)) + char(colourType) +
          QByteArray(3, '\0'));
    if (colourType == 3) chunk(QByteArray("PLTE") + QByteArray(3, '\0') + QByteArray(3, char(255)));
    chunk("IDAT" + idat);
    chunk("IEND");
    return out;
}

// The hash (8 x 8 bits) of hugeSquarePng.
inline QByteArray hugeSquareHash8() {
    return QByteArray::fromHex("00003c3c3c3c0000");
}

// A memory figure of the process from /proc/self/status ("VmRSS:", "VmHWM:"), in bytes; -1 when it
// cannot be read.
inline qint64 statusBytes(const QByteArray &key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}
// Resident memory now, and its peak.
inline qint64 rssBytes() {
    return statusBytes("VmRSS:");
}
inline qint64 peakRssBytes() {
    return statusBytes("VmHWM:");
}

// Starts the peak over from the memory held now; false when the system does not let it.
inline bool resetPeakRss() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

} // namespace testutil
