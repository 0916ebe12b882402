// The viewer's image work without a window: transforms, equalising, difference and block scan.
#include "ViewerRender.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace ViewerRender;

namespace {

// A picture of one value. fill() takes a raw pixel value, so c must suit the format f; for the
// 32-bit formats that is the colour itself.
QImage solid(int w, int h, QRgb c, QImage::Format f = QImage::Format_RGB32) {
    QImage img(w, h, f);
    img.fill(c);
    return img;
}

// Random pixels from a fixed seed: the same seed gives the same picture on each run, so a failure
// can be repeated.
QImage noise(int w, int h, quint32 seed) {
    QRandomGenerator rng(seed);
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(rng.bounded(256), rng.bounded(256), rng.bounded(256)));
    return img;
}

// Converts without dithering. With swapMonoTable set, a two-colour mono picture has its table
// entries exchanged while its bits stay, so code that compares bits without looking at the tables
// gives a wrong result.
QImage inFormat(const QImage &src, QImage::Format f, bool swapMonoTable) {
    QImage out = src.convertToFormat(f, Qt::ThresholdDither | Qt::AvoidDither);
    if (f == QImage::Format_Mono && swapMonoTable && out.colorCount() == 2) {
        // colorTable() returns a copy, so the swapped table has to be set again.
        QList<QRgb> t = out.colorTable();
        std::swap(t[0], t[1]);
        out.setColorTable(t);
    }
    return out;
}

} // namespace

// The tests share no state and may run in any order. buildDiff() is checked in two ways: against
// values worked out by hand, and against diffPerPixel(), the plain path that the results for each
// pair of formats must equal.
class TestViewerRender : public QObject {
    Q_OBJECT
private slots:
    void identicalPairIsBlack();
    void oneDifferingPixelGivesItsBlock();
    void diffModes_data();
    void diffModes();
    void blockListStopsAtTheLimit();
    void equalise_data();
    void equalise();
    void rotate90MirrorLR();
    void everyFormatPairMatchesThePixelPath();
    void monoPairUsesBlackTable();
    void zoomGeometry();
    void cancelledDiffGivesNothing_data();
    void cancelledDiffGivesNothing();
};

void TestViewerRender::identicalPairIsBlack() {
    // 37 x 29 is no multiple of 8, so the right and bottom edges have blocks cut short.
    const QImage a = noise(37, 29, 1);
    const DiffResult d = buildDiff(a, a, 1);
    QCOMPARE(d.diff.size(), a.size());
    QVERIFY(d.blocks.isEmpty());
    for (int y = 0; y < d.diff.height(); ++y)
        for (int x = 0; x < d.diff.width(); ++x)
            QCOMPARE(d.diff.pixel(x, y) & 0xffffffu, 0u);
}

// The smallest possible difference, one bit of red: 10 ^ 11 = 1. Pixel (9, 17) lies in block (9 /
// 8, 17 / 8) = (1, 2).
void TestViewerRender::oneDifferingPixelGivesItsBlock() {
    const QImage a = solid(64, 64, qRgb(10, 20, 30));
    QImage b = a;
    b.setPixel(9, 17, qRgb(11, 20, 30));
    const DiffResult d = buildDiff(a, b, 1);
    QCOMPARE(d.blocks, QList<QPoint>{QPoint(1, 2)});
    QCOMPARE(d.diff.pixel(9, 17) & 0xffffffu, 0x010000u);
}

// The modes 1 to 4 multiply the exclusive or by 1, 2, 4 and 8 and keep the low 8 bits, without
// limiting to 255. So 0x10 ^ 0x90 = 0x80 doubles to 0x100 and becomes 0, while 0x1f times 8 is
// 0xf8.
void TestViewerRender::diffModes_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("out");
    QTest::newRow("xor") << 1 << 0x10 << 0x90 << 0x80;
    QTest::newRow("xor x2 wraps to zero") << 2 << 0x10 << 0x90 << 0x00;
    QTest::newRow("xor x2") << 2 << 0x10 << 0x11 << 0x02;
    QTest::newRow("xor x4") << 3 << 0x00 << 0x21 << 0x84;
    QTest::newRow("xor x8") << 4 << 0x00 << 0x1f << 0xf8;
    QTest::newRow("xor x8 high bits gone") << 4 << 0x00 << 0xe0 << 0x00;
}

void TestViewerRender::diffModes() {
    QFETCH(int, mode);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, out);
    // Green is equal on both sides and must stay 0. A bit shifted out of the top of blue would
    // otherwise turn up in green.
    const DiffResult d = buildDiff(solid(16, 16, qRgb(a, a, a)), solid(16, 16, qRgb(b, a, b)), mode);
    QCOMPARE(qRed(d.diff.pixel(3, 3)), out);
    QCOMPARE(qGreen(d.diff.pixel(3, 3)), 0);
    QCOMPARE(qBlue(d.diff.pixel(3, 3)), out);
    // Blocks are taken from the multiplied picture, so a difference that wraps to zero gives no
    // block either.
    QCOMPARE(d.blocks.isEmpty(), out == 0);
}

void TestViewerRender::blockListStopsAtTheLimit() {
    // Every pixel differs: 25 x 25 blocks, the first 100 are rows 0 to 3.
    const DiffResult d = buildDiff(solid(200, 200, qRgb(0, 0, 0)), solid(200, 200, qRgb(1, 1, 1)), 1);
    QCOMPARE(d.blocks.size(), 100);
    for (int i = 0; i < 100; ++i)
        QCOMPARE(d.blocks[i], QPoint(i % 25, i / 25));
    // Blocks come in the order of their first differing pixel, row by row.
    QImage a = solid(32, 32, 0xff000000);
    QImage b = a;
    b.setPixel(30, 1, qRgb(0, 0, 9)); // block (3, 0), row 1
    b.setPixel(2, 5, qRgb(0, 0, 9));  // block (0, 0), row 5
    b.setPixel(3, 20, qRgb(0, 9, 0)); // block (0, 2)
    // The order follows the pixel rows 1, 5 and 20, not the block numbers: (3, 0) comes before (0,
    // 0) although both are in the first block row.
    QCOMPARE(scanBlocks(buildDiff(a, b, 1).diff), QList<QPoint>({QPoint(3, 0), QPoint(0, 0), QPoint(0, 2)}));
    QCOMPARE(scanBlocks(buildDiff(a, b, 1).diff, 2).size(), 2);
}

void TestViewerRender::equalise_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSize>("sizeA");
    QTest::addColumn<QSize>("sizeB");
    QTest::addColumn<QSize>("common");
    QTest::addColumn<QPoint>("blackInA");
    QTest::addColumn<QPoint>("blackInB");
    QTest::addColumn<QPoint>("paintedInB");
    // Marks a row without padding on that side; the test skips the check when x is negative.
    const QPoint none(-1, -1);
    // Normal takes the larger width and the larger height and puts each picture at the top left:
    // 100 x 50 and 50 x 100 give 100 x 100, with black below A and to the right of B.
    QTest::newRow("normal") << int(ZoomNormal) << QSize(100, 50) << QSize(50, 100) << QSize(100, 100)
                            << QPoint(10, 75) << QPoint(75, 10) << QPoint(10, 75);
    // B is scaled to fit into A's 100 x 50 with its shape kept, so it becomes 25 x 50. Column 30
    // is then padding and column 20 is still picture.
    QTest::newRow("fit image A") << int(ZoomFitImageA) << QSize(100, 50) << QSize(50, 100) << QSize(100, 50)
                                 << none << QPoint(30, 10) << QPoint(20, 40);
    // The mirror case: A shrinks to 50 x 25, so row 40 is black in A.
    QTest::newRow("fit image B") << int(ZoomFitImageB) << QSize(100, 50) << QSize(50, 100) << QSize(50, 100)
                                 << QPoint(10, 40) << none << QPoint(40, 90);
    QTest::newRow("fit window") << int(ZoomFitWindow) << QSize(100, 50) << QSize(50, 100) << QSize(100, 100)
                                << QPoint(50, 75) << QPoint(75, 50) << QPoint(40, 90);
    QTest::newRow("same size") << int(ZoomNormal) << QSize(30, 20) << QSize(30, 20) << QSize(30, 20) << none
                               << none << QPoint(29, 19);
}

void TestViewerRender::equalise() {
    QFETCH(int, mode);
    QFETCH(QSize, sizeA);
    QFETCH(QSize, sizeB);
    QFETCH(QSize, common);
    QFETCH(QPoint, blackInA);
    QFETCH(QPoint, blackInB);
    QFETCH(QPoint, paintedInB);
    // Both pictures are plain white, so any black found in the result must be padding.
    const QRgb white = qRgb(255, 255, 255);
    // The namespace has to be written out, because inside this class the plain name means the test
    // slot.
    const Equalised e = ViewerRender::equalise(solid(sizeA.width(), sizeA.height(), white),
                                               solid(sizeB.width(), sizeB.height(), white), mode);
    QCOMPARE(e.common, common);
    QCOMPARE(e.a.size(), common);
    QCOMPARE(e.b.size(), common);
    if (blackInA.x() >= 0) QCOMPARE(e.a.pixel(blackInA), qRgb(0, 0, 0));
    if (blackInB.x() >= 0) QCOMPARE(e.b.pixel(blackInB), qRgb(0, 0, 0));
    QCOMPARE(e.b.pixel(paintedInB), white);
}

void TestViewerRender::rotate90MirrorLR() {
    const QImage src = noise(7, 4, 3);
    // A quarter turn followed by a left-right mirror exchanges rows and columns, which gives the
    // simple check below. Mirroring first would give a different picture, so this also fixes the
    // order of the two steps.
    const QImage out = transformSide(src, 90, true, false);
    QCOMPARE(out.size(), QSize(4, 7));
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            QCOMPARE(out.pixel(x, y), src.pixel(y, x));
    // constBits() doesn't detach the image, so equal pointers prove that the pixel data is shared.
    QVERIFY(transformSide(src, 0, false, false).constBits() == src.constBits()); // identity: no copy
    QCOMPARE(transformSide(src, 180, false, false).pixel(0, 0), src.pixel(6, 3));
    // A one-sided equalise with the missing side: Fit ImageA Size acts as Normal.
    const Equalised e = ViewerRender::equalise(QImage(), src, ZoomFitImageA);
    QCOMPARE(e.common, src.size());
    QCOMPARE(e.b.size(), src.size());
    QVERIFY(e.a.isNull());
}

// Runs the 8 x 8 format pairs in the four modes, 256 comparisons, because buildDiff() may handle
// different formats in different ways.
void TestViewerRender::everyFormatPairMatchesThePixelPath() {
    const QList<QImage::Format> formats = {QImage::Format_RGB32,    QImage::Format_ARGB32,
                                           QImage::Format_Indexed8, QImage::Format_Mono,
                                           QImage::Format_RGB888,   QImage::Format_Grayscale8,
                                           QImage::Format_RGB16,    QImage::Format_ARGB32_Premultiplied};
    // A width of 21 leaves the last byte of a mono row partly used and adds padding to the RGB888
    // rows, where a walk by bytes could go wrong.
    const QImage baseA = noise(21, 13, 7);
    const QImage baseB = noise(21, 13, 8);
    for (QImage::Format fa : formats)
        for (QImage::Format fb : formats) {
            const QImage a = inFormat(baseA, fa, false);
            const QImage b = inFormat(baseB, fb, true);
            for (int mode = 1; mode <= 4; ++mode) {
                const DiffResult d = buildDiff(a, b, mode);
                const QImage ref = diffPerPixel(a, b, mode);
                QVERIFY2(d.diff == ref,
                         qPrintable(QString("formats %1/%2 mode %3").arg(fa).arg(fb).arg(mode)));
                QCOMPARE(d.blocks, scanBlocks(ref));
            }
        }
}

// For two mono pictures a difference is full white and not a multiplied value: mode 4 on ordinary
// pixels would turn 0xff into 0xf8.
void TestViewerRender::monoPairUsesBlackTable() {
    QImage a(8, 1, QImage::Format_Mono);
    a.setColorTable({0xff000000u, 0xffffffffu});
    a.fill(0);
    QImage b = a;
    b.setColorTable({0xffffffffu, 0xff000000u});
    // Same bits, opposite tables: every pixel differs, whatever the diff mode.
    const DiffResult d = buildDiff(a, b, 4);
    QCOMPARE(d.diff.pixel(0, 0), qRgb(255, 255, 255));
    // Index 1 is white in a, and b's index 0 is white too, so different bits with the same colour
    // must give black.
    a.setPixel(3, 0, 1);
    QCOMPARE(buildDiff(a, b, 1).diff.pixel(3, 0), qRgb(0, 0, 0));
}

void TestViewerRender::zoomGeometry() {
    // 10 x 0.125 is 1.25, which rounds to 1.
    QCOMPARE(zoomed(QSize(10, 10), 0.125), QSize(1, 1));
    QCOMPARE(zoomed(QSize(6000, 4000), 8), QSize(48000, 32000));
    QCOMPARE(displaySize(QSize(100, 50), QSize(100, 50), ZoomNormal, 2.0, QSize()), QSize(200, 100));
    // The zoom of 8.0 is ignored when fitting to the window. The 52 x 52 pane less 2 pixels leaves
    // 50 x 50, and 100 x 50 fits into that as 50 x 25.
    QCOMPARE(displaySize(QSize(100, 50), QSize(100, 50), ZoomFitWindow, 8.0, QSize(52, 52)), QSize(50, 25));
    QCOMPARE(blockPos(QPoint(1, 2), 1.0), QPoint(8, 16));
    // At zoom 2 the block covers (16, 32) to (31, 47), and the mark runs one pixel outside it. A
    // QRect made from two points includes both corners.
    QCOMPARE(blockMark(QPoint(1, 2), 2.0), QRect(QPoint(15, 31), QPoint(32, 48)));
    // Half a page is subtracted in whole numbers, 101 / 2 = 50. The result (-42, -14) is not
    // clamped; that is left to the caller.
    QCOMPARE(jumpScroll(QPoint(1, 2), 1.0, 101, 60), QPoint(8 - 50, 16 - 30));
    // Overview of 600 x 400 at half: frame of a 100 x 50 view scrolled to (200, 100) at zoom 1.
    QCOMPARE(overviewSize(QSize(600, 400), QSize(300, 300)), QSize(300, 200));
    QCOMPARE(overviewFrame(QSize(300, 200), QSize(600, 400), 1.0, QPoint(200, 100), QSize(100, 50)),
             QRect(QPoint(99, 49), QPoint(150, 75)));
    QCOMPARE(inverse(qRgb(255, 0, 16)), QColor(0, 255, 239));
}

// A cancel leaves no image and no blocks, on each path; on the row walks, one asked after the
// first check stops the walk at a later one.
void TestViewerRender::cancelledDiffGivesNothing_data() {
    QTest::addColumn<int>("formatA");
    QTest::addColumn<int>("formatB");
    QTest::addColumn<bool>("rowWalk");
    QTest::newRow("32 bit") << int(QImage::Format_RGB32) << int(QImage::Format_ARGB32) << true;
    QTest::newRow("indexed") << int(QImage::Format_Indexed8) << int(QImage::Format_Indexed8) << true;
    QTest::newRow("indexed and 32 bit") << int(QImage::Format_Indexed8) << int(QImage::Format_RGB32) << true;
    QTest::newRow("32 bit and indexed") << int(QImage::Format_RGB32) << int(QImage::Format_Indexed8) << true;
    QTest::newRow("mono") << int(QImage::Format_Mono) << int(QImage::Format_Mono) << true;
    // This pair takes the path without a row walk, so the test leaves out the later cancel for it.
    QTest::newRow("other") << int(QImage::Format_RGB888) << int(QImage::Format_RGB32) << false;
}

void TestViewerRender::cancelledDiffGivesNothing() {
    QFETCH(int, formatA);
    QFETCH(int, formatB);
    QFETCH(bool, rowWalk);
    // 200 rows are enough for the walk to reach a second cancel check; a picture of 64 rows or
    // fewer would end before it.
    const QImage a = inFormat(noise(40, 200, 3), QImage::Format(formatA), false);
    const QImage b = inFormat(noise(40, 200, 4), QImage::Format(formatB), false);
    const DiffResult now = buildDiff(a, b, 1, 100, [] { return true; });
    QVERIFY(now.diff.isNull());
    QVERIFY(now.blocks.isEmpty());
    if (rowWalk) {
        // Cancelled after the first check (row 0): the walk ends at a later one (row 64).
        int asked = 0;
        // Says no on the first call and yes from the second on. A count of exactly 2 shows that
        // the walk stopped at that check and asked no more.
        const DiffResult later = buildDiff(a, b, 1, 100, [&asked] { return ++asked > 1; });
        QVERIFY(later.diff.isNull());
        QCOMPARE(asked, 2);
    }
    // Not cancelled: the full picture.
    QVERIFY(!buildDiff(a, b, 1, 100, [] { return false; }).diff.isNull());
}

QTEST_MAIN(TestViewerRender)
#include "tst_viewer_render.moc"
