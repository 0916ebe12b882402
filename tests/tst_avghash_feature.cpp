/*
 * Checks the average-hash feature end to end: pixels become packed bits, hashes are compared as a
 * similarity from 0 to 1, and the detector's settings are parsed, listed and streamed. Images are
 * built in memory with few colours, so the expected bytes can be worked out by hand. Table-driven
 * tests take their rows from the matching _data slot, while the word-wise bit count is checked
 * against a plain loop. The list tests at the end cover hash lists, where a number picks the rule
 * for equality.
 */
#include "FeatureAvgHash.h"
#include "ImgFeatureAvgHash.h"
#include "AppSettings.h"
#include "TestUtil.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

class TestAvgHashFeature : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first test, so the table is filled before a hash is
    // compared.
    void initTestCase() { initPopCountTable(); }

    void hashBytesOfGeneratedImage() {
        // 8x8 image: left half white, right half black; one white pixel at (7,7) in the black half.
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::black);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 4; ++x)
                img.setPixel(x, y, qRgb(255, 255, 255));
        img.setPixel(7, 7, qRgb(255, 255, 255));
        FeatureAvgHash f;
        // The image is already 8 by 8, matching the size argument, so the expected bits can be
        // read straight off the pixels.
        ImgFeatureAvgHash::hashImage(img, 8, &f);
        QCOMPARE(f.hash.size(), 8);
        // One byte per row with the leftmost pixel in bit 7: white columns 0 to 3 give 11110000 =
        // 0xF0. Pixel (7,7) adds bit 0 to the last byte, 0xF1.
        QByteArray expect(8, char(0xF0));
        expect[7] = char(0xF1);
        QCOMPARE(f.hash, expect);
    }

    void hashFromFileAndZipBytesAgree() {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.png");
        const QImage img = testutil::makeImage(40, 30, Qt::darkBlue, Qt::yellow, 3);
        QVERIFY(img.save(path));
        ImgFeatureAvgHash p;
        FeatureAvgHash fromFile, fromBytes, fromEmpty;
        ImgFeatureAvgHash::getFeature(path, &p, &fromFile);
        ImgFeatureAvgHash::getFeature(path, testutil::readFile(path), &p, &fromBytes);
        QCOMPARE(fromFile.hash.size(), 8);
        QCOMPARE(fromBytes, fromFile);
        // Empty member bytes never read a disk file of the member's name.
        ImgFeatureAvgHash::getFeature(path, QByteArray(), &p, &fromEmpty);
        // The path names a real image here, so falling back to the disk would yield a hash and
        // fail this check.
        QVERIFY(fromEmpty.isEmpty());
        FeatureAvgHash missing;
        ImgFeatureAvgHash::getFeature(dir.filePath("none.png"), &p, &missing);
        QVERIFY(missing.isEmpty());
    }

    void uniformImagesHashToZero() {
        FeatureAvgHash a, b;
        QImage grey(16, 16, QImage::Format_RGB32);
        grey.fill(qRgb(100, 100, 100));
        QImage red(16, 16, QImage::Format_RGB32);
        red.fill(qRgb(255, 0, 0));
        ImgFeatureAvgHash::hashImage(grey, 8, &a);
        ImgFeatureAvgHash::hashImage(red, 8, &b);
        // No pixel is brighter than the mean, and equal counts as 0; were equal counted as bright,
        // the result would be eight 0xFF bytes. Flat grey and flat red therefore hash alike.
        QCOMPARE(a.hash, QByteArray(8, '\0'));
        QCOMPARE(a, b);
    }

    void oddBitCountPadsLastByte() {
        QImage img(3, 3, QImage::Format_RGB32);
        img.fill(Qt::black);
        img.setPixel(0, 0, qRgb(255, 255, 255));
        img.setPixel(2, 2, qRgb(255, 255, 255));
        FeatureAvgHash f;
        ImgFeatureAvgHash::hashImage(img, 3, &f);
        // Nine bits need two bytes, as rows follow each other without padding: pixel (2,2) has
        // index 2 * 3 + 2 = 8 and so opens the second byte.
        QCOMPARE(f.hash.size(), 2);
        QCOMPARE(uchar(f.hash[0]), uchar(0x80));
        QCOMPARE(uchar(f.hash[1]), uchar(0x80)); // 9th pixel in bit 7, rest 0
    }

    // Expected values follow 1 - differing bits / compared bits; eight bytes are 64 bits, so one
    // differing bit gives 1 - 1/64 = 0.984375.
    void similarity_data() {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<float>("expected");
        QTest::newRow("identical") << QByteArray::fromHex("0123456789abcdef")
                                   << QByteArray::fromHex("0123456789abcdef") << 1.0f;
        QTest::newRow("complement") << QByteArray(8, '\0') << QByteArray(8, char(0xFF)) << 0.0f;
        QTest::newRow("one bit") << QByteArray(8, '\0') << QByteArray::fromHex("0000000000000001")
                                 << 0.984375f;
        QTest::newRow("three bits") << QByteArray(8, '\0') << QByteArray::fromHex("0100010000000100")
                                    << float(1.0 - 3.0 / 64.0);
        // Only the two bytes both hashes have are compared, so the four extra ones do not lower
        // the result.
        QTest::newRow("shorter wins")
            << QByteArray::fromHex("ff00") << QByteArray::fromHex("ff00ffffffff") << 1.0f;
        QTest::newRow("odd length") << QByteArray::fromHex("000000") << QByteArray::fromHex("0000ff")
                                    << float(1.0 - 8.0 / 24.0);
        // Eleven bytes are one eight-byte word plus a tail of three. ff adds 8 bits, 80 ends the
        // word with 1, and 01 ends the tail with 1: 10 of 88 differ.
        QTest::newRow("words and a tail") << QByteArray(11, '\0') << QByteArray::fromHex("ff00000000000080000001")
                                          << float(1.0 - 10.0 / 88.0);
        // With no bytes to compare the formula would divide zero by zero, so empty input has to
        // give a fixed 0.
        QTest::newRow("empty is 0 not NaN") << QByteArray() << QByteArray::fromHex("00") << 0.0f;
        QTest::newRow("both empty") << QByteArray() << QByteArray() << 0.0f;
    }
    void similarity() {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(float, expected);
        const float s = FeatureAvgHash(a).hammingSimilarity(FeatureAvgHash(b));
        QVERIFY(!std::isnan(s));
        QCOMPARE(s, expected);
        // Swapping the operands also checks that the order does not matter, and that compare
        // agrees with hammingSimilarity.
        QCOMPARE(FeatureAvgHash(b).compare(FeatureAvgHash(a)), expected);
    }

    // The bits are counted a word at a time: random pairs of every length up to three words and
    // a tail, dense and sparse, give what a count bit by bit gives.
    void similarityCountsEveryBit() {
        // The fixed seed repeats the same pairs on every run, so a failure can be reproduced.
        QRandomGenerator rng(2024);
        for (int len = 1; len <= 27; ++len)
            for (int round = 0; round < 40; ++round) {
                QByteArray a(len, '\0'), b(len, '\0');
                for (int i = 0; i < len; ++i) {
                    // In dense rounds 7 or 8 bits of each byte differ; in the others exactly one
                    // does, so their expected value is 1 - 1/8 = 0.875 at any length.
                    a[i] = char(rng.bounded(256));
                    // Every fourth pair differs in most bits, the others in few.
                    b[i] = round % 4 == 0 ? char(~a[i] ^ (rng.bounded(8) == 0 ? 1 : 0)) : char(a[i] ^ (1 << rng.bounded(8)));
                }
                int differing = 0;
                for (int i = 0; i < len; ++i)
                    for (int bit = 0; bit < 8; ++bit)
                        differing += ((uchar(a[i]) ^ uchar(b[i])) >> bit) & 1;
                // The ratio is worked out in double and narrowed once at the end.
                const float expected = float(1.0 - double(differing) / (8.0 * len));
                QCOMPARE(FeatureAvgHash(a).hammingSimilarity(FeatureAvgHash(b)), expected);
            }
    }

    // nbit is the value after the call: refused rows keep the 5 set beforehand, while a missing or
    // non-numeric size is accepted and becomes 8. The detector name matches in any letter case.
    void detectorParam_data() {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("nbit");
        QTest::newRow("name only") << QStringList{"AVGHASH"} << true << 8;
        QTest::newRow("not a number") << QStringList{"avghash", "x"} << true << 8;
        QTest::newRow("16") << QStringList{"AvgHash", "16"} << true << 16;
        QTest::newRow("empty") << QStringList{} << false << 5;
        QTest::newRow("other detector") << QStringList{"EIGEN", "8"} << false << 5;
        QTest::newRow("zero bits refused") << QStringList{"avghash", "0"} << false << 5;
        QTest::newRow("too many bits refused") << QStringList{"avghash", "65"} << false << 5;
        QTest::newRow("negative refused") << QStringList{"avghash", "-3"} << false << 5;
    }
    void detectorParam() {
        QFETCH(QStringList, items);
        QFETCH(bool, ok);
        QFETCH(int, nbit);
        ImgFeatureAvgHash p;
        // 5 differs from the default 8, which tells an untouched value from one reset to the
        // default.
        p.nbit = 5;
        QCOMPARE(p.setDetectorParam(items), ok);
        QCOMPARE(p.nbit, nbit);
    }

    void defaultModelNine() {
        ImgFeatureAvgHash p;
        QVERIFY(p.setModel(9));
        QCOMPARE(p.nbit, 8);
        QCOMPARE(p.modelIndex, 9);
        const QStringList lines = p.paramTextList();
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], QString("nbit,8"));
        QCOMPARE(lines[1], QString("modelIndex,9"));
        QVERIFY(lines[2].startsWith("DetectorPara,"));
        QVERIFY(lines[2].contains("8"));
        QVERIFY(!ImgFeatureAvgHash().setModel(0)); // model 0 is a keypoint detector
    }

    void headerStreamRejectsBadBits() {
        QByteArray buf;
        {
            QDataStream out(&buf, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_4_6);
            // The first number is an invalid size, the second a valid one; reading from the start
            // must fail and leave nbit at 8.
            out << qint32(0) << qint32(12);
        }
        QDataStream in(buf);
        in.setVersion(QDataStream::Qt_4_6);
        ImgFeatureAvgHash p;
        in >> p;
        QCOMPARE(in.status(), QDataStream::ReadCorruptData);
        QCOMPARE(p.nbit, 8);
        // Skipping four bytes drops the first qint32, so the read starts at 12. No version is set
        // because qint32 is encoded alike in all of them.
        QDataStream in2(buf.mid(4));
        in2 >> p;
        QCOMPARE(in2.status(), QDataStream::Ok);
        QCOMPARE(p.nbit, 12);
    }

    void listEquality() {
        const FeatureAvgHash h1(QByteArray("a")), h2(QByteArray("b")), h3(QByteArray("c"));
        QList<FeatureAvgHash> one{h1}, oneSame{h1};
        // fourMidDiff has five entries; it shares its first two and last two with four and differs
        // only between them.
        QList<FeatureAvgHash> four{h1, h2, h3, h1}, fourMidDiff{h1, h2, h2, h3, h1};
        // The last argument selects the rule: identical one-entry lists are equal under 1 and 3
        // but not under 2, and two empty lists are equal under 3 but not under 1.
        QVERIFY(hashListsEqual(one, oneSame, 1));
        QVERIFY(!hashListsEqual(one, oneSame, 2));
        QVERIFY(hashListsEqual(one, oneSame, 3));
        QVERIFY(hashListsEqual({}, {}, 3));
        QVERIFY(!hashListsEqual({}, {}, 1));
        QVERIFY(hashListsEqual(four, QList<FeatureAvgHash>{h1, h2, h2, h3, h1}, 2));
        QVERIFY(!hashListsEqual(four, fourMidDiff, 3));
        QVERIFY(hashListsEqual(one, four, 5));
        QVERIFY(hashListContains(four, h3));
        QVERIFY(!hashListContains({}, h3));
    }
};

// The moc include after this line is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestAvgHashFeature)
#include "tst_avghash_feature.moc"
