// The nearest-neighbour picks and fastScaled against Qt's own QImage::scaled(..., FastTransformation).
#include "AuxFastScale.h"

#include <QRandomGenerator>
#include <QtTest>

#include <vector>

// QTest::addColumn and QFETCH below use this type, and a test data column needs a declared
// metatype.
Q_DECLARE_METATYPE(QImage::Format)

namespace {

// A len x 3 (along x) or 3 x len (along y) image, white where bit `bit` of the position along the
// axis is set, black elsewhere: black and white survive every format unchanged.
QImage bitPlane(QImage::Format format, int len, bool alongX, int bit) {
    // The other axis is 3 pixels thick, so qtPicks can read the middle line, at index 1.
    const int w = alongX ? len : 3, h = alongX ? 3 : len;
    // For example, position 6 is binary 110, so it is black for bit 0 and white for bits 1 and 2.
    const auto on = [&](int x, int y) { return (((alongX ? x : y) >> bit) & 1) != 0; };
    if (format == QImage::Format_Mono || format == QImage::Format_MonoLSB ||
        format == QImage::Format_Indexed8) {
        // In these formats setPixel takes an index into the colour table, not a colour, so the
        // table is set first: 0 is black and 1 is white.
        QImage img(w, h, format);
        img.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img.setPixel(x, y, on(x, y) ? 1 : 0);
        return img;
    }
    // RGB32 stores one QRgb per pixel, which lets the loop write whole scan lines. The conversion
    // to the wanted format comes last.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = on(x, y) ? 0xffffffffu : 0xff000000u;
    }
    return img.convertToFormat(format);
}

// The positions Qt's scaled() picks along one axis, read back bit by bit.
std::vector<int> qtPicks(QImage::Format format, int len, int dst, bool alongX) {
    // A source of length 1 needs no bits, so the loop is skipped and the zeros stand: position 0
    // is the only one there is.
    std::vector<int> picks(static_cast<size_t>(dst), 0);
    // Runs once for each bit needed to write len - 1. For len 5 that is bits 0, 1 and 2, since 4 <
    // 5 but 8 is not, and the highest position, 4, is 100.
    for (int bit = 0; (1 << bit) < len; ++bit) {
        const QImage small =
            bitPlane(format, len, alongX, bit)
                .scaled(alongX ? dst : 3, alongX ? 3 : dst, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        // White at target i means that the picked source position has this bit set. With len 8,
        // white for bits 0 and 2 and black for bit 1 gives 1 + 4 = 5.
        for (int i = 0; i < dst; ++i)
            if (qGray(alongX ? small.pixel(i, 1) : small.pixel(1, i)) > 127) picks[size_t(i)] |= 1 << bit;
    }
    return picks;
}

QString formatName(QImage::Format f) {
    return QString::fromLatin1(QMetaEnum::fromType<QImage::Format>().valueToKey(f));
}

// Random pixels in any format: alpha 0, 255 and values between; 16 bits per channel for the wide
// formats, so that their low bits count too.
QImage randomImage(QImage::Format format, int w, int h, quint32 seed) {
    // The seed fixes the whole sequence, so the same arguments give the same image and a failing
    // row can be repeated.
    QRandomGenerator rng(seed);
    if (format == QImage::Format_Mono || format == QImage::Format_MonoLSB ||
        format == QImage::Format_Indexed8) {
        QImage img(w, h, format);
        // Mono formats hold only indexes 0 and 1. The same number bounds the random indexes below,
        // so no pixel points past the table.
        const int colours = format == QImage::Format_Indexed8 ? 7 : 2;
        QList<QRgb> table;
        // Entry 3 keeps its random alpha while the others are forced opaque. Only Indexed8 has an
        // entry 3, so mono tables are fully opaque.
        for (int i = 0; i < colours; ++i)
            table.append(rng.generate() | (i == 3 ? 0u : 0xff000000u));
        img.setColorTable(table);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img.setPixel(x, y, uint(rng.bounded(colours)));
        return img;
    }
    QImage img(w, h, QImage::Format_RGBA64);
    for (int y = 0; y < h; ++y) {
        QRgba64 *line = reinterpret_cast<QRgba64 *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // About a quarter of the pixels are fully transparent, a quarter fully opaque, and the
            // rest get a random alpha.
            const quint32 pick = rng.bounded(4);
            const quint16 a = pick == 0 ? 0 : pick == 1 ? 65535 : quint16(rng.bounded(65536));
            line[x] = QRgba64::fromRgba64(quint16(rng.bounded(65536)), quint16(rng.bounded(65536)),
                                          quint16(rng.bounded(65536)), a);
        }
    }
    return img.convertToFormat(format);
}

// fastScaledMatchesQt requires fastScaleSupported to accept every format listed here, at each of
// its sizes.
const QList<QImage::Format> kSupported{QImage::Format_Mono,
                                       QImage::Format_MonoLSB,
                                       QImage::Format_Indexed8,
                                       QImage::Format_RGB32,
                                       QImage::Format_ARGB32,
                                       QImage::Format_ARGB32_Premultiplied,
                                       QImage::Format_RGB16,
                                       QImage::Format_RGB888,
                                       QImage::Format_BGR888,
                                       QImage::Format_RGBX8888,
                                       QImage::Format_RGBA8888,
                                       QImage::Format_RGBA8888_Premultiplied,
                                       QImage::Format_Grayscale8,
                                       QImage::Format_Grayscale16,
                                       QImage::Format_RGBX64,
                                       QImage::Format_RGBA64,
                                       QImage::Format_RGBA64_Premultiplied};

} // namespace

class TestFastScale : public QObject {
    Q_OBJECT
private slots:
    // The picks of every rule against what Qt picks, along both axes.
    void picksMatchQt_data() {
        QTest::addColumn<QImage::Format>("format");
        QTest::addColumn<int>("len");
        const QList<QImage::Format> oneEach{QImage::Format_Indexed8, QImage::Format_Mono,
                                            QImage::Format_RGB32, QImage::Format_Grayscale8,
                                            QImage::Format_ARGB32};
        // Many lengths sit on or beside a power of two, such as 255, 256 and 257, where rounding
        // in a scale step is likely to shift a pick. The longest, 32767, takes 15 bit planes per
        // target size and axis.
        const QList<int> lens{1,    2,    3,    5,    7,    8,    9,    13,   16,   17,    31,
                              63,   64,   65,   97,   98,   99,   100,  127,  255,  256,   257,
                              1000, 1001, 2999, 3000, 4000, 4031, 4032, 6000, 8191, 12345, 32767};
        for (QImage::Format f : oneEach)
            for (int len : lens)
                QTest::addRow("%s %d", qPrintable(formatName(f)), len) << f << len;
    }
    void picksMatchQt() {
        QFETCH(QImage::Format, format);
        QFETCH(int, len);
        // Targets can exceed the source length, so the rows with short lengths test enlarging too:
        // length 1 to 64 must pick position 0 every time.
        for (int dst : {1, 2, 3, 7, 8, 13, 16, 64}) {
            for (bool alongX : {true, false}) {
                // fastScalePicks writes through a bare pointer, so the vector must already have
                // room for one pick per target position.
                std::vector<int> ours(static_cast<size_t>(dst));
                fastScalePicks(len, dst, fastScalerOf(format), ours.data());
                const std::vector<int> qt = qtPicks(format, len, dst, alongX);
                // All differing picks of this size and axis go into one message. QFAIL then leaves
                // the function, so later sizes of the row are not tried.
                if (ours != qt) {
                    QString diff;
                    for (int i = 0; i < dst; ++i)
                        if (ours[size_t(i)] != qt[size_t(i)])
                            diff += QString(" [%1] %2 not %3").arg(i).arg(ours[size_t(i)]).arg(qt[size_t(i)]);
                    QFAIL(qPrintable(
                        QString("%1 -> %2 along %3:%4").arg(len).arg(dst).arg(alongX ? "x" : "y", diff)));
                }
            }
        }
    }

    // fastScaled gives Qt's pixels (and colour table) in every format it samples itself.
    void fastScaledMatchesQt_data() {
        QTest::addColumn<QImage::Format>("format");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("target");
        // The pairs cover shrinking, enlarging, an unchanged size and a single target pixel. Some
        // treat the axes differently: 300 x 2 to 64 x 64 shrinks the width but enlarges the
        // height, and 8 x 40 to 8 x 8 leaves the width alone.
        const QList<QPair<QSize, QSize>> cases{
            {{37, 23}, {8, 8}}, {{640, 480}, {8, 8}}, {{1001, 667}, {13, 13}}, {{98, 98}, {1, 1}},
            {{5, 3}, {8, 8}},   {{1, 1}, {8, 8}},     {{300, 2}, {64, 64}},    {{8, 8}, {8, 8}},
            {{8, 40}, {8, 8}},  {{4000, 3}, {16, 16}}};
        for (QImage::Format f : kSupported)
            for (const auto &c : cases)
                QTest::addRow("%s %dx%d to %dx%d", qPrintable(formatName(f)), c.first.width(),
                              c.first.height(), c.second.width(), c.second.height())
                    << f << c.first << c.second;
    }
    void fastScaledMatchesQt() {
        QFETCH(QImage::Format, format);
        QFETCH(QSize, size);
        QFETCH(QSize, target);
        // Format values are far below 7919, so two rows share a seed only if both format and width
        // agree. For width 37 the seed is 293003 plus the format's value.
        const QImage src =
            randomImage(format, size.width(), size.height(), quint32(size.width() * 7919 + format));
        QCOMPARE(src.format(), format);
        // Without this check the test could pass for nothing, because fastScaled hands unsupported
        // input to Qt and would then be compared with Qt's own result.
        QVERIFY(fastScaleSupported(format, size.width(), size.height()));
        const QImage qt = src.scaled(target, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        const QImage ours = fastScaled(src, target.width(), target.height());
        QCOMPARE(ours.format(), qt.format());
        QCOMPARE(ours.size(), qt.size());
        QCOMPARE(ours.colorTable(), qt.colorTable());
        // This loop is here to name the first wrong pixel. pixel() returns 8 bits per channel, so
        // it can miss a difference in the low bits of the 16-bit formats.
        for (int y = 0; y < qt.height(); ++y)
            for (int x = 0; x < qt.width(); ++x)
                if (ours.pixel(x, y) != qt.pixel(x, y))
                    QFAIL(qPrintable(QString("pixel %1,%2: %3 not %4")
                                         .arg(x)
                                         .arg(y)
                                         .arg(ours.pixel(x, y), 8, 16)
                                         .arg(qt.pixel(x, y), 8, 16)));
        // Compares the stored pixels at full depth, which catches what the loop above cannot see.
        QVERIFY(ours == qt);
    }

    // Formats and sizes outside the reproduced set are left to Qt, with Qt's result.
    void unsupportedGoesToQt_data() {
        QTest::addColumn<QImage::Format>("format");
        QTest::addColumn<QSize>("size");
        QTest::newRow("ARGB4444") << QImage::Format_ARGB4444_Premultiplied << QSize(50, 40);
        QTest::newRow("RGBA32FPx4") << QImage::Format_RGBA32FPx4 << QSize(50, 40);
        // RGB32 is a supported format, so only the width, one past the limit, can cause the
        // refusal here.
        QTest::newRow("too wide") << QImage::Format_RGB32 << QSize(FAST_SCALE_MAX_SIDE + 1, 2);
    }
    void unsupportedGoesToQt() {
        QFETCH(QImage::Format, format);
        QFETCH(QSize, size);
        const QImage src = randomImage(format, size.width(), size.height(), 5);
        QVERIFY(!fastScaleSupported(format, size.width(), size.height()));
        // The sampler signals a refusal with a null image. fastScaled must still return a usable
        // result for the same input, equal to Qt's.
        QVERIFY(fastScalePickedPixels(src, 8, 8).isNull());
        QVERIFY(fastScaled(src, 8, 8) == src.scaled(8, 8, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }
};

QTEST_MAIN(TestFastScale)
#include "tst_fastscale.moc"
