/*
 * Exercises the histogram feature built from OpenCV keypoints, from the histogram value itself up
 * to features of whole folders and zips. Generated pictures and hand-made keypoints go through
 * ImgFeatureOpenCV, which shrinks or grows a picture to a working size, detects keypoints and bins
 * them into a FeatureOpenCV; the results are compared with values worked out by hand or with a
 * second way of getting them. StarDetector is also run directly, against stored reference
 * keypoints and on simple discs. The tests share the AppSettings singleton, which supplies an
 * extractor's starting values, so a test that changes it puts the defaults back before later tests
 * build their extractors.
 */
#include "AppSettings.h"
#include "AuxImage.h"
#include "FeatureOpenCV.h"
#include "ImgFeatureOpenCV.h"
#include "Logger.h"
#include "OpenCVGroupFeatures.h"
#include "StarDetector.h"
#include "StarTestImages.h"
#include "AuxFile.h"
#include "TestBombs.h"
#include "TestFeatures.h"
#include "TestUtil.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QVector3D>
#include <opencv2/imgproc.hpp>
#include <QtTest>

#include <cmath>
#include <thread>

using testutil::hist;

namespace {

// Adds the weights of the histogram's entries. An extracted feature should give 1 within rounding,
// because the weights are divided by their total; a histogram spread over the edge of the grid
// gives less, as spreadingAtCorner shows.
float sumOf(const FeatureOpenCV &f) {
    float s = 0.0f;
    for (float v : f.mHist)
        s += v;
    return s;
}

// A picture with shapes of many sizes and grey levels, so that every detector finds something.
QImage shapesImage(int w, int h, quint32 seed) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(qRgb(40, 40, 40));
    // The generator is seeded by the caller, so the same size and seed draw the same picture on
    // each run. The tests depend on this both ways: one seed gives repeatable features, and
    // different seeds give members that can be told apart by their histograms.
    QRandomGenerator rng(seed);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < 60; ++i) {
        const int g = rng.bounded(256);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(g, 255 - g, (g * 7) % 256));
        // The side s runs from 4 to 3 + w / 6: for a width of 320 that is 4 to 56. The declarators
        // are evaluated from left to right, so the random numbers are drawn in a fixed order;
        // reordering them would change the picture for a given seed.
        const int x = rng.bounded(w), y = rng.bounded(h), s = 4 + rng.bounded(w / 6);
        if (i % 2)
            p.drawEllipse(QPoint(x, y), s / 2, s / 2);
        else
            p.drawRect(x, y, s, s * 2 / 3);
    }
    // Painting has to be finished before the image is handed out, since the painter still works on
    // it until then.
    p.end();
    return img;
}

// Takes the response before the angle, because tests set the response more often, while the
// cv::KeyPoint constructor wants the angle first. Swapping the two in the call would still
// compile. An angle of -1 is OpenCV's mark for a keypoint without orientation.
cv::KeyPoint kp(float x, float y, float size, float response = 1.0f, float angle = -1.0f) {
    return cv::KeyPoint(cv::Point2f(x, y), size, angle, response);
}

// An 8-bit grey image of discs of one level on a flat ground.
cv::Mat discs(int w, int h, const QList<QVector3D> &centreRadius, int level = 255, int ground = 0) {
    // cv::Mat takes rows before columns, hence h before w. In each QVector3D, x and y are the
    // centre and z is the radius.
    cv::Mat m(h, w, CV_8UC1, cv::Scalar(ground));
    for (const QVector3D &c : centreRadius) {
        const int r = int(c.z());
        // The border of a disc is included, so radius 3 covers 7 pixels across, from x - 3 to x +
        // 3, and radius 1 gives a plus of 5 pixels. Parts outside the picture are simply not
        // drawn, because the loops visit picture pixels and not disc pixels.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((x - c.x()) * (x - c.x()) + (y - c.y()) * (y - c.y()) <= r * r)
                    m.at<uchar>(y, x) = uchar(level);
    }
    return m;
}

// Runs a detector made for this one call. The default arguments are the five values the reference
// keypoints were made with, so changing them here would invalidate starMatchesReference and the
// sizes, counts and borders expected in the other star tests.
std::vector<cv::KeyPoint> star(const cv::Mat &m, int maxSize = 16, int response = 30, int lineP = 10,
                               int lineB = 8, int suppress = 5) {
    std::vector<cv::KeyPoint> out;
    StarDetector::create(maxSize, response, lineP, lineB, suppress)->detect(m, out);
    return out;
}

// Reference keypoints per picture name, as bench/star_oracle.sh wrote them.
QHash<QString, std::vector<cv::KeyPoint>> starReference() {
    // The included file supplies the string literal itself, which is why the declaration is split
    // around the #include and its semicolon stands on a line of its own.
    static const char text[] =
#include "star_reference_keypoints.inc"
        ;
    QHash<QString, std::vector<cv::KeyPoint>> out;
    QString current;
    for (const QString &line : QString::fromLatin1(text).split('\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("= "))) {
            current = line.mid(2);
            // Subscripting creates an empty entry at the header line. A picture listed without
            // keypoints is then still found by contains(), and differs from a name that the text
            // does not mention.
            out[current];
            continue;
        }
        // A keypoint line holds x, y, size and response separated by single spaces: "40 60 6 210"
        // becomes a keypoint at (40, 60) of size 6 and response 210. Lines with another number of
        // fields are skipped.
        const QStringList f = line.split(' ');
        if (f.size() == 4)
            out[current].emplace_back(cv::Point2f(f[0].toFloat(), f[1].toFloat()), f[2].toFloat(), -1.0f,
                                      f[3].toFloat());
    }
    return out;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase first. A slot
// that has a twin ending in _data runs once for each row the twin adds, and reads its values with
// QFETCH under the column names. A failed QVERIFY or QCOMPARE returns from the current function at
// once, so the statements after it do not run.
class TestOpenCVFeature : public QObject {
    Q_OBJECT
private slots:
    // Expected numbers further down, such as a working size of 256 x 256, a 10 x 10 grid, 8 angle
    // bins and at most 40 keypoints, are these defaults. Settings left over from elsewhere would
    // break them.
    void initTestCase() { AppSettings::instance()->setDefaults(); }

    // ---- histogram -------------------------------------------------------------------------

    void intersection_data() {
        QTest::addColumn<FeatureOpenCV>("a");
        QTest::addColumn<FeatureOpenCV>("b");
        QTest::addColumn<float>("expected");
        QTest::newRow("both empty") << FeatureOpenCV() << FeatureOpenCV() << 0.0f;
        QTest::newRow("one empty") << hist({{1, 1.0f}}) << FeatureOpenCV() << 0.0f;
        // The intersection is the sum of the smaller weight for each key found in both histograms.
        // Key 5 is the one shared key here, giving min(0.5, 0.25) = 0.25; keys 7 and 9 add
        // nothing.
        QTest::newRow("partial overlap")
            << hist({{5, 0.5f}, {7, 0.5f}}) << hist({{5, 0.25f}, {9, 0.75f}}) << 0.25f;
        QTest::newRow("disjoint") << hist({{1, 0.5f}, {2, 0.5f}}) << hist({{3, 1.0f}}) << 0.0f;
        QTest::newRow("itself") << hist({{1, 0.2f}, {4, 0.3f}, {8, 0.5f}})
                                << hist({{1, 0.2f}, {4, 0.3f}, {8, 0.5f}}) << 1.0f;
        QTest::newRow("smaller walks larger")
            << hist({{2, 0.6f}}) << hist({{1, 0.1f}, {2, 0.4f}, {3, 0.5f}}) << 0.4f;
        // min(0.9, 1.0) twice makes 1.8. The result stays within 1 just because normal features
        // sum to 1; the function itself sets no upper limit.
        QTest::newRow("not clamped") << hist({{1, 0.9f}, {2, 0.9f}}) << hist({{1, 1.0f}, {2, 1.0f}}) << 1.8f;
    }
    void intersection() {
        QFETCH(FeatureOpenCV, a);
        QFETCH(FeatureOpenCV, b);
        QFETCH(float, expected);
        // The measure must not depend on which side is the argument, and compare() must agree with
        // intersection(). The last check calls through a Feature reference, as code that knows
        // just the base type would.
        QVERIFY(std::fabs(a.intersection(b) - expected) < 1e-6f);
        QVERIFY(std::fabs(b.compare(a) - expected) < 1e-6f);
        const Feature &base = a;
        QVERIFY(std::fabs(base.compare(b) - expected) < 1e-6f);
    }

    void equality_data() {
        QTest::addColumn<FeatureOpenCV>("a");
        QTest::addColumn<FeatureOpenCV>("b");
        QTest::addColumn<bool>("equal");
        QTest::newRow("empty") << FeatureOpenCV() << FeatureOpenCV() << true;
        QTest::newRow("same") << hist({{5, 0.5f}}) << hist({{5, 0.5f}}) << true;
        QTest::newRow("other key") << hist({{5, 0.5f}}) << hist({{6, 0.5f}}) << false;
        QTest::newRow("other value") << hist({{5, 0.5f}}) << hist({{5, 0.25f}}) << false;
        // One histogram is contained in the other here. Looking up the keys of the smaller one
        // alone would call them equal, so the sizes have to count too, and the test compares in
        // both directions.
        QTest::newRow("other size") << hist({{5, 0.5f}}) << hist({{5, 0.5f}, {6, 0.5f}}) << false;
    }
    void equality() {
        QFETCH(FeatureOpenCV, a);
        QFETCH(FeatureOpenCV, b);
        QFETCH(bool, equal);
        QCOMPARE(a == b, equal);
        QCOMPARE(b == a, equal);
    }

    // Changing a copy must leave the source as it was. The memory figures are fixed by the test as
    // well: 100 for an empty histogram and 66 more for one entry.
    void copiesAreIndependent() {
        FeatureOpenCV a = hist({{1, 1.0f}});
        FeatureOpenCV b = a;
        b.mHist[1] = 0.5f;
        QCOMPARE(a.value(1), 1.0f);
        QCOMPARE(a.memSize(), 166);
        QCOMPARE(FeatureOpenCV().memSize(), 100);
    }

    // Pins the stored byte layout, so that data written earlier stays readable: a 4-byte
    // big-endian count, then for each entry a 4-byte key and the weight as an 8-byte double,
    // highest key first. Two entries take 4 + 2 * (4 + 8) = 28 bytes.
    void streamFormKeysDescending() {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        hist({{3, 0.25f}, {10, 0.75f}}).write(out);
        QByteArray expected;
        QDataStream e(&expected, QIODevice::WriteOnly);
        e.writeRawData("\x00\x00\x00\x02", 4);
        e.writeRawData("\x00\x00\x00\x0a", 4);
        e.writeRawData("\x3f\xe8\x00\x00\x00\x00\x00\x00", 8); // 0.75 as a double
        e.writeRawData("\x00\x00\x00\x03", 4);
        e.writeRawData("\x3f\xd0\x00\x00\x00\x00\x00\x00", 8); // 0.25
        QCOMPARE(bytes.size(), 28);
        QCOMPARE(bytes.toHex(), expected.toHex());

        QDataStream in(bytes);
        // The target already holds key 99, so the comparison below also proves that read()
        // replaces the old content and does not add to it.
        FeatureOpenCV back = hist({{99, 1.0f}});
        back.read(in);
        QCOMPARE(in.status(), QDataStream::Ok);
        QCOMPARE(back, hist({{3, 0.25f}, {10, 0.75f}}));
    }

    void damagedStreamsLeaveEmpty_data() {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray full;
        {
            QDataStream out(&full, QIODevice::WriteOnly);
            hist({{3, 0.25f}, {10, 0.75f}}).write(out);
        }
        // The full form has 28 bytes. Cutting at 20 leaves the count, the first entry and the key
        // of the second, but not its weight. An entry read in part must not leave the first one
        // behind as a plausible but incomplete feature.
        QTest::newRow("truncated entry") << full.left(20);
        QTest::newRow("truncated count") << full.left(2);
        // The count claims 2147483647 entries while one entry follows. Reading has to end in an
        // error and an empty histogram when the data runs out, whatever the count says.
        QTest::newRow("count beyond data") << QByteArray::fromHex("7fffffff0000000a3fe8000000000000");
    }
    void damagedStreamsLeaveEmpty() {
        QFETCH(QByteArray, bytes);
        QDataStream in(bytes);
        FeatureOpenCV f = hist({{1, 1.0f}});
        f.read(in);
        QVERIFY(f.isEmpty());
        QVERIFY(in.status() != QDataStream::Ok);
    }

    void streamAlreadyFailedIsKept() {
        // The bytes are a complete histogram with one entry, key 1 and weight 1.0. The failure can
        // therefore come from nothing but the status set beforehand, which must survive the call
        // so that the caller still sees the first error.
        QByteArray bytes = QByteArray::fromHex("00000001000000013ff0000000000000");
        QDataStream in(bytes);
        in.setStatus(QDataStream::ReadCorruptData);
        FeatureOpenCV f = hist({{1, 1.0f}});
        f.read(in);
        QVERIFY(f.isEmpty());
        QCOMPARE(in.status(), QDataStream::ReadCorruptData);
    }

    void listRoundTripAndBounds() {
        // The empty histogram in the middle must keep its place, because lists are compared by
        // position.
        const QList<FeatureOpenCV> list{hist({{1, 0.5f}, {2, 0.5f}}), FeatureOpenCV(), hist({{7, 1.0f}})};
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            FeatureOpenCV::writeList(out, list);
        }
        QList<FeatureOpenCV> back;
        {
            QDataStream in(bytes);
            QVERIFY(FeatureOpenCV::readList(in, &back));
        }
        QVERIFY(featureListsEqualAll(list, back));
        // The cuts fall within the first few bytes, a little later, and one byte before the end.
        // Each time the list starts out non-empty, so the check shows that a failed read clears it
        // and does not return the members read so far.
        for (int cut : {3, 10, int(bytes.size()) - 1}) {
            QDataStream in(bytes.left(cut));
            QList<FeatureOpenCV> part{hist({{1, 1.0f}})};
            QVERIFY(!FeatureOpenCV::readList(in, &part));
            QVERIFY(part.isEmpty());
        }
        // A list count far beyond the data must be refused. At this point back still holds the
        // three histograms of the round trip, so its being empty afterwards is the work of the
        // failed call.
        QDataStream huge(QByteArray::fromHex("7fffffff00000000"));
        QVERIFY(!FeatureOpenCV::readList(huge, &back));
        QVERIFY(back.isEmpty());
    }

    // The type says which members decide. Type 1 looks at the first one and is false for an empty
    // list. Type 2 notices a change in the last two members but not at index 3 of 6, and is false
    // for lists of one member. Type 3 compares whole lists, including their length. Types 0 and 4
    // compare nothing and give true.
    void listsEqualByType_data() {
        QTest::addColumn<int>("na");
        QTest::addColumn<int>("nb");
        QTest::addColumn<int>("differAt"); // index of b changed, -1 none
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("equal");
        QTest::newRow("type 1 empty") << 0 << 1 << -1 << 1 << false;
        QTest::newRow("type 1 first same") << 3 << 5 << 2 << 1 << true;
        QTest::newRow("type 1 first differs") << 3 << 3 << 0 << 1 << false;
        QTest::newRow("type 2 one member each") << 1 << 1 << -1 << 2 << false;
        QTest::newRow("type 2 middle differs") << 6 << 6 << 3 << 2 << true;
        QTest::newRow("type 2 second last differs") << 6 << 6 << 4 << 2 << false;
        QTest::newRow("type 2 last differs") << 5 << 5 << 4 << 2 << false;
        QTest::newRow("type 2 three members") << 3 << 3 << -1 << 2 << true;
        QTest::newRow("type 3 other length") << 3 << 4 << -1 << 3 << false;
        QTest::newRow("type 3 middle differs") << 5 << 5 << 2 << 3 << false;
        QTest::newRow("type 3 both empty") << 0 << 0 << -1 << 3 << true;
        QTest::newRow("type 0") << 0 << 3 << 0 << 0 << true;
        QTest::newRow("type 4") << 2 << 3 << 0 << 4 << true;
    }
    void listsEqualByType() {
        QFETCH(int, na);
        QFETCH(int, nb);
        QFETCH(int, differAt);
        QFETCH(int, type);
        QFETCH(bool, equal);
        QList<FeatureOpenCV> a, b;
        for (int i = 0; i < na; ++i)
            a << hist({{i, 1.0f}});
        for (int i = 0; i < nb; ++i)
            b << hist({{i, 1.0f}});
        // Lists of different lengths share their tails: b's last members mirror a's.
        if (na >= 2 && nb > na) {
            // For 3 and 5 members, b holds the keys 0, 1, 2, 1, 2 after this, so its last two
            // equal those of a. The change at differAt comes afterwards, or it could be
            // overwritten here.
            b[nb - 2] = a[na - 2];
            b[nb - 1] = a[na - 1];
        }
        // Key 1000 does not occur in a, whose keys run from 0 to na - 1, so the changed member is
        // sure to differ.
        if (differAt >= 0 && differAt < b.size()) b[differAt] = hist({{1000, 1.0f}});
        QCOMPARE(featureListsEqualByType(a, b, type), equal);
        // The first member of a has key 0 whenever a has members, so the expected answer depends
        // on na alone.
        QCOMPARE(featureListContains(a, hist({{0, 1.0f}})), na > 0);
    }

    // ---- extractor set-up ------------------------------------------------------------------

    void defaultCatalogue_data() {
        QTest::addColumn<int>("model");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("angle");
        QTest::newRow("eigen") << 0 << true << false;
        QTest::newRow("harris") << 1 << true << false;
        QTest::newRow("fast") << 2 << true << false;
        QTest::newRow("star") << 3 << true << false;
        QTest::newRow("empty model") << 4 << false << false;
        QTest::newRow("surf") << 5 << false << false;
        QTest::newRow("mser") << 6 << true << true;
        QTest::newRow("orb") << 7 << true << true;
        QTest::newRow("brisk") << 8 << true << true;
        QTest::newRow("avghash") << 9 << false << false;
        QTest::newRow("out of range") << 50 << false << false;
    }
    void defaultCatalogue() {
        QFETCH(int, model);
        QFETCH(bool, accepted);
        QFETCH(bool, angle);
        QTemporaryDir dir;
        const QString path = dir.filePath("shapes.png");
        QVERIFY(shapesImage(320, 240, 7).save(path));
        ImgFeatureOpenCV ex;
        QCOMPARE(ex.setModel(model), accepted);
        // The index is stored even when the model is refused, so modelIndex alone does not tell
        // whether the extractor can be used; hasDetector() does.
        QCOMPARE(ex.modelIndex, model);
        QCOMPARE(ex.hasDetector(), accepted);
        if (!accepted) return;
        QCOMPARE(ex.bAngle, angle);
        FeatureOpenCV f;
        QVERIFY(ImgFeatureOpenCV::getFeature(path, &ex, &f));
        QVERIFY(!f.isEmpty());
        QVERIFY2(std::fabs(sumOf(f) - 1.0f) < 1e-4f, qPrintable(QString::number(sumOf(f))));
        for (auto it = f.mHist.cbegin(); it != f.mHist.cend(); ++it) {
            QVERIFY(it.value() > 0.0f);
            // A key combines angle bin, row and column, so it lies below the product of the three
            // divisors: 10 * 10 * 8 = 800 with the defaults. Detectors without angle use the keys
            // below 100.
            QVERIFY(it.key() >= 0 && it.key() < ex.imgfDivW * ex.imgfDivH * ex.imgfDivA);
        }
        // With the default gf of 0 a keypoint falls into one cell, so there cannot be more entries
        // than the nMax keypoints used. Spreading would break this bound.
        QVERIFY(f.size() <= ex.nMax);
        // Same image, same histogram; and the bytes of the file give it too.
        FeatureOpenCV again, fromBytes;
        ImgFeatureOpenCV::getFeature(path, &ex, &again);
        ImgFeatureOpenCV::getFeatureFromBytes(path, testutil::readFile(path), &ex, &fromBytes);
        QCOMPARE(again, f);
        QCOMPARE(fromBytes, f);
    }

    void badListsRefused_data() {
        QTest::addColumn<QStringList>("list");
        QTest::newRow("empty") << QStringList();
        QTest::newRow("unknown") << QStringList{"SURF", "400"};
        QTest::newRow("avghash") << QStringList{"AVGHASH", "8"};
        QTest::newRow("blank name") << QStringList{""};
    }
    void badListsRefused() {
        QFETCH(QStringList, list);
        ImgFeatureOpenCV ex;
        QVERIFY(ex.setDetector({"FAST", "5"}, {"128", "64"}));
        // The second list would change every parameter if it were applied, for instance the width
        // to 32 and gf to 3. A refused detector list must be noticed before anything is stored, or
        // the extractor would keep its old detector with new parameters.
        QVERIFY(!ex.setDetector(list, {"32", "32", "2", "2", "2", "3", "0.5", "3"}));
        // Nothing changed: the old detector and parameters stay.
        QCOMPARE(ex.detectorList(), QStringList({"FAST", "5"}));
        QCOMPARE(ex.maxSizeW, 128);
        QCOMPARE(ex.maxSizeH, 64);
        QCOMPARE(ex.imgfDivW, 10);
        QCOMPARE(ex.gf, 0);
        QVERIFY(ex.newDetector());
    }

    void detectorValuesParsed() {
        // ORB: the eighth value sets the first level again; patch size is fixed.
        auto orb = ImgFeatureOpenCV::buildDetector({"ORB", "100", "2.0", "4", "1", "0", "2", "1", "4"})
                       .dynamicCast<cv::ORB>();
        // The dynamicCast gives a null pointer for a detector of another class, so this check
        // proves the name chose the right one before the getters are used.
        QVERIFY(orb);
        QCOMPARE(orb->getMaxFeatures(), 100);
        QCOMPARE(orb->getScaleFactor(), 2.0);
        QCOMPARE(orb->getNLevels(), 4);
        QCOMPARE(orb->getEdgeThreshold(), 1);
        // The fifth value after the name, 0, is a first level too, but the eighth, 4, comes later
        // and wins. The getter must therefore show 4.
        QCOMPARE(orb->getFirstLevel(), 4);
        QCOMPARE(orb->getWTA_K(), 2);
        QCOMPARE(orb->getScoreType(), cv::ORB::FAST_SCORE);
        QCOMPARE(orb->getPatchSize(), 31);
        QCOMPARE(orb->getFastThreshold(), 20);

        // FAST: words parseBool does not know and non-numbers keep the defaults.
        auto fast =
            ImgFeatureOpenCV::buildDetector({"fast", "x", "yes"}).dynamicCast<cv::FastFeatureDetector>();
        QVERIFY(fast);
        // "x" is not a number and leaves the threshold at its default of 1, while "yes" leaves
        // suppression at true. The next call writes the name in another case and uses "f", which
        // is understood as false.
        QCOMPARE(fast->getThreshold(), 1);
        QCOMPARE(fast->getNonmaxSuppression(), true);
        fast = ImgFeatureOpenCV::buildDetector({"Fast", "12", "f"}).dynamicCast<cv::FastFeatureDetector>();
        QCOMPARE(fast->getThreshold(), 12);
        QCOMPARE(fast->getNonmaxSuppression(), false);
        QCOMPARE(fast->getType(), cv::FastFeatureDetector::TYPE_9_16);

        auto harris =
            ImgFeatureOpenCV::buildDetector({"HARRIS", "50", "0.02"}).dynamicCast<cv::GFTTDetector>();
        QVERIFY(harris);
        QCOMPARE(harris->getMaxFeatures(), 50);
        QCOMPARE(harris->getQualityLevel(), 0.02);
        // The list ends after the quality level. Minimum distance, block size and k take their
        // defaults, which means a short list is valid and values are matched by position.
        QCOMPARE(harris->getMinDistance(), 1.0);
        QCOMPARE(harris->getBlockSize(), 3);
        QCOMPARE(harris->getHarrisDetector(), true);
        QCOMPARE(harris->getK(), 0.04);
        // HARRIS and EIGEN are made from the same OpenCV class and differ in the Harris flag, so
        // the cast alone could not tell them apart.
        auto eigen = ImgFeatureOpenCV::buildDetector({"eigen"}).dynamicCast<cv::GFTTDetector>();
        QCOMPARE(eigen->getHarrisDetector(), false);
        QCOMPARE(eigen->getMaxFeatures(), 1000);

        auto starDet = ImgFeatureOpenCV::buildDetector({"STAR", "20", "x", "11"}).dynamicCast<StarDetector>();
        QVERIFY(starDet);
        QCOMPARE(starDet->maxSize(), 20);
        // An unreadable value keeps its default of 30 but still uses up its position, so the 11
        // after it goes to the projected line threshold and not to the response.
        QCOMPARE(starDet->responseThreshold(), 30);
        QCOMPARE(starDet->lineThresholdProjected(), 11);
        QCOMPARE(starDet->lineThresholdBinarized(), 8);
        QCOMPARE(starDet->suppressNonmaxSize(), 5);

        auto mser = ImgFeatureOpenCV::buildDetector({"MSER", "4", "5", "100"}).dynamicCast<cv::MSER>();
        QVERIFY(mser);
        QCOMPARE(mser->getDelta(), 4);
        QCOMPARE(mser->getMinArea(), 5);
        QCOMPARE(mser->getMaxArea(), 100);
        QVERIFY(ImgFeatureOpenCV::buildDetector({"brisk", "20", "2", "1.5"}).dynamicCast<cv::BRISK>());
    }

    void featureListApplied_data() {
        QTest::addColumn<QStringList>("features");
        QTest::addColumn<QList<int>>("ints"); // maxSizeW, maxSizeH, divW, divH, divA, nMax, gf
        QTest::addColumn<double>("rate");
        QTest::newRow("empty keeps all") << QStringList() << QList<int>{256, 256, 10, 10, 8, 40, 0} << 0.9;
        QTest::newRow("only width") << QStringList{"128"} << QList<int>{128, 256, 10, 10, 8, 40, 0} << 0.9;
        // The texts are read by position: two size limits, three divisors, nMax, nSizeMaxRate and
        // gf. The rate is the seventh text and gf the eighth, though the expected integers list gf
        // seventh because the rate has its own column. A ninth text is ignored.
        QTest::newRow("all") << QStringList{"64", "32", "4", "5", "6", "7", "0.5", "3", "extra"}
                             << QList<int>{64, 32, 4, 5, 6, 7, 3} << 0.5;
        QTest::newRow("unparsable kept")
            << QStringList{"a", "100", "b", "3"} << QList<int>{256, 100, 10, 3, 8, 40, 0} << 0.9;
        // The picture size is divided by the divisors to get the cell size, so a value of 0 or
        // less is raised to 1. Size limits may be 0; they then lead to no feature, as
        // zeroLimitGivesNoFeature checks.
        QTest::newRow("divisors at least 1")
            << QStringList{"256", "256", "0", "-4", "0"} << QList<int>{256, 256, 1, 1, 1, 40, 0} << 0.9;
        QTest::newRow("negative limits as 0")
            << QStringList{"-5", "-1"} << QList<int>{0, 0, 10, 10, 8, 40, 0} << 0.9;
    }
    void featureListApplied() {
        QFETCH(QStringList, features);
        QFETCH(QList<int>, ints);
        QFETCH(double, rate);
        ImgFeatureOpenCV ex;
        QVERIFY(ex.setDetector({"eigen"}, features));
        QCOMPARE(
            (QList<int>{ex.maxSizeW, ex.maxSizeH, ex.imgfDivW, ex.imgfDivH, ex.imgfDivA, ex.nMax, ex.gf}),
            ints);
        QCOMPARE(ex.nSizeMaxRate, rate);
    }

    void settingsClampedAtConstruction() {
        AppSettings *s = AppSettings::instance();
        s->setInt(IMGF_W_DIV_DEF, 0);
        s->setInt(IMGF_H_DIV_DEF, -3);
        s->setInt(IMGF_A_DIV_DEF, 0);
        s->setInt(IMGF_MAX_SIZE_W_DEF, -10);
        // The constructor copies the settings, so they must be changed before this line. Putting
        // the defaults back right afterwards does not touch the values already taken into ex.
        ImgFeatureOpenCV ex;
        s->setDefaults();
        QCOMPARE(ex.imgfDivW, 1);
        QCOMPARE(ex.imgfDivH, 1);
        QCOMPARE(ex.imgfDivA, 1);
        QCOMPARE(ex.maxSizeW, 0);
        QCOMPARE(ex.maxSizeH, 256);
        QVERIFY(!ex.hasDetector());
        // A new extractor has no detector until setModel, setDetector or read gives it one.
        // Extraction then fails and also clears the caller's old feature, so a stale result cannot
        // be taken for a new one.
        FeatureOpenCV f = hist({{1, 1.0f}});
        QVERIFY(!ImgFeatureOpenCV::getFeature(QStringLiteral("/nonexistent.png"), &ex, &f));
        QVERIFY(f.isEmpty());
    }

    void workingSize_data() {
        QTest::addColumn<QList<int>>("limits");
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QSize>("target");
        // The target is given by the limits and not by the shape of the picture: 1000 x 500
        // becomes 256 x 256, so proportions are lost on purpose and the grid covers the same share
        // of each picture.
        QTest::newRow("larger") << QList<int>{256, 256} << QSize(1000, 500) << QSize(256, 256);
        QTest::newRow("smaller scaled up") << QList<int>{256, 256} << QSize(100, 60) << QSize(256, 256);
        QTest::newRow("exact") << QList<int>{256, 256} << QSize(256, 256) << QSize(256, 256);
        QTest::newRow("odd limit when larger") << QList<int>{255, 130} << QSize(300, 100) << QSize(255, 130);
        // When the picture is smaller than both limits, the expected size is each limit rounded
        // down to a multiple of 4: 255 gives 252 and 130 gives 128. In the row above one side
        // exceeds its limit, and the limits are used as they are.
        QTest::newRow("odd limit when smaller") << QList<int>{255, 130} << QSize(100, 100) << QSize(252, 128);
        QTest::newRow("zero width") << QList<int>{0, 256} << QSize(1000, 1000) << QSize(0, 256);
    }
    void workingSize() {
        QFETCH(QList<int>, limits);
        QFETCH(QSize, image);
        QFETCH(QSize, target);
        ImgFeatureOpenCV ex;
        QVERIFY(ex.setDetector({"fast"}, {QString::number(limits[0]), QString::number(limits[1])}));
        QCOMPARE(ex.workingSize(image.width(), image.height()), target);
    }

    void zeroLimitGivesNoFeature() {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.png");
        QVERIFY(shapesImage(200, 200, 3).save(path));
        ImgFeatureOpenCV ex;
        QVERIFY(ex.setDetector({"fast", "10"}, {"0", "256"}));
        FeatureOpenCV f;
        QVERIFY(!ImgFeatureOpenCV::getFeature(path, &ex, &f));
        QVERIFY(f.isEmpty());
    }

    void undecodableAndEmptyInputs() {
        QTemporaryDir dir;
        const QString bad = dir.filePath("bad.jpg");
        QVERIFY(testutil::writeFile(bad, "not an image"));
        const QString good = dir.filePath("good.png");
        QVERIFY(shapesImage(200, 150, 4).save(good));
        ImgFeatureOpenCV ex;
        QVERIFY(ex.setModel(2));
        // The feature is filled before the call so that the check for emptiness proves the failed
        // extraction cleared it.
        FeatureOpenCV f = hist({{1, 1.0f}});
        QVERIFY(!ImgFeatureOpenCV::getFeature(bad, &ex, &f));
        QVERIFY(f.isEmpty());
        f = hist({{1, 1.0f}});
        QVERIFY(!ImgFeatureOpenCV::getFeatureFromBytes(bad, "junk", &ex, &f));
        QVERIFY(f.isEmpty());
        // Empty member bytes never read the disk file the member's name points at.
        QVERIFY(!ImgFeatureOpenCV::getFeatureFromBytes(good, QByteArray(), &ex, &f));
        QVERIFY(f.isEmpty());
        // A flat image has no keypoints: no feature.
        const QString flat = dir.filePath("flat.png");
        QImage img(100, 100, QImage::Format_RGB32);
        img.fill(Qt::gray);
        QVERIFY(img.save(flat));
        QVERIFY(!ImgFeatureOpenCV::getFeature(flat, &ex, &f));
        QVERIFY(f.isEmpty());
    }

    // Only the working size's pixels are read from a file, yet the feature is the one of the
    // whole picture loaded and shrunk by Qt, for the row readers (JPEG, plain PNG) and for Qt's
    // reader alike, shrinking and growing, from a file and from bytes.
    void featureOfPickedPixelsAsOfWholeImage_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        // Encodes in memory so that the file and the byte variant of a row hold identical data.
        // The loss in JPEG does not matter, since both sides of the comparison decode the same
        // bytes.
        const auto encoded = [](const QImage &img, const char *format) {
            QByteArray bytes;
            QBuffer buf(&bytes);
            buf.open(QIODevice::WriteOnly);
            img.save(&buf, format, 90);
            return bytes;
        };
        // With limits of 256 x 192, the first picture exceeds both and has to shrink, while the
        // second is below both and has to grow.
        const QImage big = shapesImage(700, 530, 11), small = shapesImage(150, 97, 12);
        for (const auto &[label, img] : {std::pair<const char *, QImage>{"shrunk", big}, {"grown", small}}) {
            QTest::addRow("%s JPEG", label) << "a.jpg" << encoded(img, "jpg");
            QTest::addRow("%s grey JPEG", label)
                << "a.jpg" << encoded(img.convertToFormat(QImage::Format_Grayscale8), "jpg");
            QTest::addRow("%s PNG", label) << "a.png" << encoded(img, "png");
            QTest::addRow("%s grey PNG", label)
                << "a.png" << encoded(img.convertToFormat(QImage::Format_Grayscale8), "png");
            QTest::addRow("%s RGBA PNG", label)
                << "a.png" << encoded(img.convertToFormat(QImage::Format_ARGB32), "png");
            QTest::addRow("%s palette PNG", label)
                << "a.png" << encoded(img.convertToFormat(QImage::Format_Indexed8), "png");
            QTest::addRow("%s BMP", label) << "a.bmp" << encoded(img, "bmp");
        }
    }
    void featureOfPickedPixelsAsOfWholeImage() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QVERIFY(testutil::writeFile(path, bytes));
        ImgFeatureOpenCV ex;
        // Up to 1000 keypoints are counted, and gf is 1. With so many keypoints in the histogram,
        // a wrongly picked row or column of pixels has more chance to show than with the default
        // of 40.
        QVERIFY(ex.setDetector({"fast", "10"}, {"256", "192", "4", "4", "1", "1000", "0.9", "1"}));
        // The whole image the way Qt loads and shrinks it.
        QImage whole;
        QVERIFY(whole.load(path));
        const QSize target = ex.workingSize(whole.width(), whole.height());
        // The fast transformation takes existing pixels without blending neighbours. That is what
        // makes it possible to read just the needed pixels and still get the same picture; a
        // smooth scaling here would give other grey levels and other keypoints.
        const QImage shrunk = whole.scaled(target, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        std::unique_ptr<uchar[]> grey(imageToGray8(shrunk));
        // The matrix uses the grey buffer without copying it, so grey has to outlive mat. The
        // stride is passed because a row may take more bytes than the picture is wide.
        const cv::Mat mat(shrunk.height(), shrunk.width(), CV_8UC1, grey.get(), size_t(gray8Stride(shrunk.width())));
        std::vector<cv::KeyPoint> keypoints;
        ex.newDetector()->detect(mat, keypoints, cv::noArray());
        FeatureOpenCV expected;
        ex.histogram(keypoints, shrunk.width(), shrunk.height(), &expected);
        QVERIFY(!expected.isEmpty());
        FeatureOpenCV f;
        QVERIFY(ImgFeatureOpenCV::getFeature(path, &ex, &f));
        // The comparison is exact, without a tolerance: picking pixels must give the same grey
        // bytes, hence the same keypoints in the same order and the same weights.
        QVERIFY(f == expected);
        QVERIFY(ImgFeatureOpenCV::getFeatureFromBytes(name, bytes, &ex, &f));
        QVERIFY(f == expected);
    }

    // A small PNG that declares a huge picture gives its feature holding one row at a time; one
    // that Qt would have to decode whole is refused with its reason.
    void hugePictures() {
        QTemporaryDir dir;
        const QString plain = dir.filePath("plain.png");
        QVERIFY(testutil::writeFile(plain, testutil::hugeSquarePng(20000, 0)));
        const QString palette = dir.filePath("palette.png");
        QVERIFY(testutil::writeFile(palette, testutil::hugeSquarePng(20000, 3)));
        ImgFeatureOpenCV ex;
        QVERIFY(ex.setDetector({"eigen"}, {"256", "256", "4", "4", "1", "1000", "0.9", "1"}));
        // The peak memory of the process covers everything that ran before, so it is reset first.
        // Where that is not possible, the memory check at the end is left out, as the old peak
        // could hide a new one.
        const bool peakKnown = testutil::resetPeakRss();
        const qint64 before = testutil::peakRssBytes();
        QStringList skipped;
        // The sink points at a list local to this test, so it has to be taken away again before
        // the test ends; later reports would otherwise write to a destroyed list.
        setSkipReportSink(&skipped);
        FeatureOpenCV f;
        // The square's corners.
        QVERIFY(ImgFeatureOpenCV::getFeature(plain, &ex, &f));
        QVERIFY(!ImgFeatureOpenCV::getFeature(palette, &ex, &f));
        setSkipReportSink(nullptr);
        QCOMPARE(skipped.size(), 1);
        QVERIFY2(skipped[0].startsWith("skipped " + palette) && skipped[0].contains("too large to decode"),
                 qPrintable(skipped[0]));
        // The limit is 100 * 2^20 = 104857600 bytes. The picture has 20000 * 20000 = 400 million
        // pixels, so even one byte for each would take about four times that; passing means the
        // picture was not held whole.
        if (peakKnown) QVERIFY(testutil::peakRssBytes() - before < qint64(100) << 20);
    }

    void failuresAreLogged() {
        QTemporaryDir dir;
        const QString flat = dir.filePath("flat.png");
        QImage img(64, 64, QImage::Format_RGB32);
        img.fill(Qt::gray);
        QVERIFY(img.save(flat));
        const QString busy = dir.filePath("busy.png");
        QVERIFY(shapesImage(64, 64, 5).save(busy));
        const QString log = dir.filePath("log.txt");
        // Logging needs both the setting and an open file. The log is closed before its text is
        // read back, and the setting is switched off again for the tests that follow.
        AppSettings::instance()->setBool(B_LOG, true);
        Logger::open(log);
        ImgFeatureOpenCV fast, broken;
        QVERIFY(fast.setDetector({"fast", "10"}, {}));
        // A block size of 0 is accepted when the detector is made and refused when it runs.
        QVERIFY(broken.setDetector({"eigen", "100", "0.01", "1", "0"}, {}));
        FeatureOpenCV f;
        QVERIFY(!ImgFeatureOpenCV::getFeature(flat, &fast, &f));
        QVERIFY(!ImgFeatureOpenCV::getFeature(busy, &broken, &f));
        QVERIFY(f.isEmpty());
        Logger::close();
        AppSettings::instance()->setBool(B_LOG, false);
        const QStringList lines = QString::fromUtf8(testutil::readFile(log)).split('\n', Qt::SkipEmptyParts);
        // A picture without keypoints is a warning, a detector that fails while running is an
        // error. Message and path take a line each, and the level is padded to nine characters so
        // that the texts line up.
        QCOMPARE(lines, QStringList({"WARNING  Ignore", "WARNING  " + flat, "ERROR    Failed detect",
                                     "ERROR    " + busy}));
    }

    void valuesOpenCVCannotUseAreRefusedOrFail() {
        // Whatever the list holds, set-up and extraction end without a crash.
        QTemporaryDir dir;
        const QString busy = dir.filePath("busy.png");
        QVERIFY(shapesImage(96, 96, 6).save(busy));
        const QList<QStringList> lists{{"brisk", "30", "-1"},
                                       {"orb", "500", "0.5"},
                                       {"eigen", "10", "0.01", "1", "-3"},
                                       {"mser", "0", "60", "14400"},
                                       {"star", "0"},
                                       {"star", "16", "-5", "0", "0", "-1"},
                                       {"fast", "-4"}};
        for (const QStringList &l : lists) {
            ImgFeatureOpenCV ex;
            // A list may be refused here, when the detector is made, or fail later when it runs;
            // both are accepted. What must hold is that the return value agrees with the feature,
            // and that a feature that does come out is normalised.
            if (!ex.setDetector(l, {})) continue;
            FeatureOpenCV f;
            const bool ok = ImgFeatureOpenCV::getFeature(busy, &ex, &f);
            QCOMPARE(ok, !f.isEmpty());
            if (ok) QVERIFY(std::fabs(sumOf(f) - 1.0f) < 1e-4f);
        }
    }

    void threadsGetTheSameHistograms() {
        QTemporaryDir dir;
        QStringList paths;
        for (int i = 0; i < 6; ++i) {
            paths << dir.filePath(QStringLiteral("%1.png").arg(i));
            QVERIFY(shapesImage(300, 200, 100 + i).save(paths.last()));
        }
        // One star model and one ORB model, each through a single extractor shared by four
        // threads. Any state kept between pictures inside the extractor would show up as a
        // histogram that differs from the serial run.
        for (int model : {3, 7}) {
            ImgFeatureOpenCV ex;
            QVERIFY(ex.setModel(model));
            QList<FeatureOpenCV> serial;
            for (const QString &p : paths) {
                FeatureOpenCV f;
                ImgFeatureOpenCV::getFeature(p, &ex, &f);
                QVERIFY(!f.isEmpty());
                serial << f;
            }
            // Each thread appends to its own list, so the lists need no lock. They are read after
            // the threads have been joined.
            QList<FeatureOpenCV> parallel[4];
            std::vector<std::thread> threads;
            for (int t = 0; t < 4; ++t) {
                // The lambda captures t by value because the loop changes it while the threads
                // run; everything else is captured by reference and stays alive until the join.
                // The three rounds make overlaps likelier, but the first alone is kept, so each
                // list has one entry for each path, as the serial one has. The checks stay
                // outside, since a failed QVERIFY would just leave the lambda.
                threads.emplace_back([&, t] {
                    for (int round = 0; round < 3; ++round)
                        for (const QString &p : paths) {
                            FeatureOpenCV f;
                            ImgFeatureOpenCV::getFeature(p, &ex, &f);
                            if (round == 0) parallel[t] << f;
                        }
                });
            }
            for (auto &th : threads)
                th.join();
            for (int t = 0; t < 4; ++t)
                QVERIFY(featureListsEqualAll(parallel[t], serial));
        }
    }

    void streamOfParameters() {
        AppSettings *s = AppSettings::instance();
        // The settings of a model stand two apart, so model 12 finds its detector list at
        // USER0_DETECTOR + 24 and its feature list at the same distance from USER0_FS.
        s->setStringList(USER0_DETECTOR + 2 * 12, {"BRISK", "25"});
        s->setStringList(USER0_FS + 2 * 12, {"128", "128", "4", "4"});
        ImgFeatureOpenCV ex;
        QVERIFY(ex.setModel(12));
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            ex.write(out);
        }
        QByteArray expected;
        {
            QDataStream out(&expected, QIODevice::WriteOnly);
            // The stream holds the two text lists as they were given, detector first. The feature
            // list has four of its eight values and is not filled up with the defaults.
            out << QStringList{"BRISK", "25"} << QStringList{"128", "128", "4", "4"};
        }
        QCOMPARE(bytes, expected);

        ImgFeatureOpenCV loaded;
        QVERIFY(loaded.setModel(2));
        {
            QDataStream in(bytes);
            QVERIFY(loaded.read(in));
        }
        QCOMPARE(loaded.detectorList(), QStringList({"BRISK", "25"}));
        QCOMPARE(loaded.imgfDivW, 4);
        QCOMPARE(loaded.maxSizeW, 128);
        QVERIFY(loaded.bAngle);
        QCOMPARE(loaded.modelIndex, 2); // read keeps the model index
        // A damaged stream or an unknown detector changes nothing.
        {
            // Three missing bytes damage the second list while the first still reads completely.
            // Nothing may be applied until both lists have been read and the detector accepted, or
            // the extractor would end up half changed.
            QDataStream in(bytes.left(bytes.size() - 3));
            QVERIFY(!loaded.read(in));
        }
        QByteArray unknown;
        {
            QDataStream out(&unknown, QIODevice::WriteOnly);
            out << QStringList{"SURF"} << QStringList{"16"};
        }
        {
            QDataStream in(unknown);
            QVERIFY(!loaded.read(in));
        }
        QCOMPARE(loaded.detectorList(), QStringList({"BRISK", "25"}));
        QCOMPARE(loaded.maxSizeW, 128);
        s->setDefaults();
    }

    void paramText() {
        ImgFeatureOpenCV ex;
        QVERIFY(ex.setModel(0));
        // The single fields are printed from the parsed numbers, so the rate appears as 0.9. The
        // last two lines join the stored texts, which is why the same rate appears there as 0.90.
        QCOMPARE(ex.paramTextList(),
                 QStringList({"maxSizeW,256", "maxSizeH,256", "imgfDivW,10", "imgfDivH,10", "imgfDivA,8",
                              "nMax,40", "nSizeMaxRate,0.9", "gf,0", "modelIndex,0",
                              "DetectorPara,EIGEN,1000,0.01,1.0,3,0.04",
                              "FeaturePara,256,256,10,10,8,40,0.90,0"}));
    }

    // ---- binning ---------------------------------------------------------------------------

    void binning_data() {
        QTest::addColumn<bool>("angleAware");
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        QTest::addColumn<float>("angle");
        QTest::addColumn<int>("key");
        // 256 x 256, 10 x 10 cells: cw = 25, hw = 12.
        QTest::newRow("x 0") << false << 0.0f << 100.0f << -1.0f << 3 * 10 + 0;
        QTest::newRow("x 36.9") << false << 36.9f << 100.0f << -1.0f << 3 * 10 + 0;
        QTest::newRow("x 37") << false << 37.0f << 100.0f << -1.0f << 3 * 10 + 1;
        QTest::newRow("x 255") << false << 255.0f << 100.0f << -1.0f << 3 * 10 + 9;
        QTest::newRow("y 255") << false << 50.0f << 255.0f << -1.0f << 9 * 10 + 1;
        QTest::newRow("angle ignored without bAngle") << false << 0.0f << 0.0f << 3.0f << 300;
        // Eight bins over a full turn of 2 pi fit the expected keys: 3.0 * 8 / 6.283 = 3.8 gives
        // bin 3, and 6.0 gives 7.6 and so bin 7. A bin is worth 100 keys. The values 90 and -1 lie
        // outside one turn and go to bin 0.
        QTest::newRow("angle 3.0") << true << 0.0f << 0.0f << 3.0f << 300;
        QTest::newRow("angle 90") << true << 0.0f << 0.0f << 90.0f << 0;
        QTest::newRow("angle -1") << true << 0.0f << 0.0f << -1.0f << 0;
        QTest::newRow("angle 6.0") << true << 37.0f << 0.0f << 6.0f << 7 * 100 + 1;
    }
    void binning() {
        QFETCH(bool, angleAware);
        QFETCH(float, x);
        QFETCH(float, y);
        QFETCH(float, angle);
        QFETCH(int, key);
        ImgFeatureOpenCV ex;
        QVERIFY(ex.setDetector({"fast"}, {}));
        // Set by hand after setDetector, which decides the flag from the detector's name and would
        // overwrite it.
        ex.bAngle = angleAware;
        FeatureOpenCV f;
        ex.histogram({kp(x, y, 7.0f, 1.0f, angle)}, 256, 256, &f);
        // Without spreading the angle part is in the key whatever the detector.
        QCOMPARE(f.mHist.keys(), QList<int>{key});
        QCOMPARE(f.value(key), 1.0f);
    }

    void cellSizeZero() {
        ImgFeatureOpenCV ex;
        // A width of 256 over 300 columns gives a cell width of 0 in whole numbers, which must not
        // be divided by; the column becomes 0. The row still works: cells are 128 high, and (200 -
        // 64) / 128 = 1.06 gives row 1, which starts at key 300.
        QVERIFY(ex.setDetector({"fast"}, {"256", "256", "300", "2"}));
        FeatureOpenCV f;
        ex.histogram({kp(200.0f, 200.0f, 5.0f)}, 256, 256, &f);
        QCOMPARE(f.mHist.keys(), QList<int>{300 + 0});
    }

    void spreadingAtCorner() {
        ImgFeatureOpenCV ex;
        // The last value, gf = 3, spreads a keypoint over 3 x 3 cells with weights 1, 2, 1 in each
        // direction. The centre gets 2 * 2 / 16, a side neighbour 2 / 16 and a diagonal one 1 /
        // 16.
        QVERIFY(ex.setDetector({"fast"}, {"256", "256", "10", "10", "8", "40", "0.9", "3"}));
        FeatureOpenCV f;
        ex.histogram({kp(0.0f, 0.0f, 4.0f)}, 256, 256, &f);
        // Five of the nine cells lie outside the grid and are dropped. Their share is not given to
        // the others, so the sum here is 9 / 16 and not 1; rows and columns do not wrap round.
        QCOMPARE(f.mHist.keys(), (QList<int>{0, 1, 10, 11}));
        QCOMPARE(f.value(0), 4.0f / 16);
        QCOMPARE(f.value(1), 2.0f / 16);
        QCOMPARE(f.value(10), 2.0f / 16);
        QCOMPARE(f.value(11), 1.0f / 16);
        // Inside the grid the whole kernel stays: the weights sum to 1.
        ex.histogram({kp(128.0f, 128.0f, 4.0f)}, 256, 256, &f);
        QCOMPARE(f.size(), 9);
        QVERIFY(std::fabs(sumOf(f) - 1.0f) < 1e-6f);
    }

    void spreadingOverAngles() {
        ImgFeatureOpenCV ex;
        QVERIFY(ex.setDetector({"orb"}, {"256", "256", "10", "10", "8", "40", "0.9", "3"}));
        QVERIFY(ex.bAngle);
        FeatureOpenCV f;
        ex.histogram({kp(128.0f, 128.0f, 4.0f, 1.0f, 0.0f)}, 256, 256, &f);
        // Bin 0 feeds its wrapped neighbour 7 and bin 1; centre cell (5, 4) since (128 - 12) / 25 = 4.6.
        const int cell = 4 * 10 + 4;
        // With angles the kernel has 3 x 3 x 3 cells and a total of 64: the centre gets 2 * 2 * 2
        // = 8 and the same cell in a neighbouring angle bin 1 * 2 * 2 = 4. Key 44 is row 4, column
        // 4. Angles wrap round, unlike rows and columns, so no share is lost and all 27 cells are
        // filled.
        QCOMPARE(f.value(0 * 100 + cell), 8.0f / 64);
        QCOMPARE(f.value(7 * 100 + cell), 4.0f / 64);
        QCOMPARE(f.value(1 * 100 + cell), 4.0f / 64);
        QCOMPARE(f.value(2 * 100 + cell), 0.0f);
        QCOMPARE(f.size(), 27);
        QVERIFY(std::fabs(sumOf(f) - 1.0f) < 1e-5f);
    }

    void keypointOrderAndLimits() {
        ImgFeatureOpenCV ex;
        QVERIFY(ex.setDetector({"fast"}, {"256", "256", "10", "10", "8", "2"}));
        FeatureOpenCV f;
        // Two keypoints are used: the highest response, then among equal responses the larger one.
        ex.histogram({kp(12, 12, 1, 0.1f), kp(37, 12, 2, 0.5f), kp(62, 12, 3, 0.5f), kp(87, 12, 9, 0.2f)},
                     256, 256, &f);
        // The two keypoints with response 0.5 are taken, although the one at x = 87 is by far the
        // largest: size decides among equal responses only. The weight is the size over the total,
        // 3 / 5 and 2 / 5.
        QCOMPARE(f.mHist.keys(), (QList<int>{1, 2}));
        QCOMPARE(f.value(2), 3.0f / 5);
        QCOMPARE(f.value(1), 2.0f / 5);

        // Area budget 256 * 256 * 0.9 = 58982: keypoints of size 100 stop after the sixth.
        QVERIFY(ex.setDetector({"fast"}, {"256", "256", "10", "10", "8", "40", "0.9"}));
        // Each keypoint uses 100 * 100 = 10000 of the budget. Five make 50000, still below 58982,
        // so a sixth is taken; with 60000 the limit is passed and counting stops. The falling
        // responses fix the order, and the spacing of 25 puts keypoint i in column i of row 0, so
        // the last key is 5.
        std::vector<cv::KeyPoint> big;
        for (int i = 0; i < 10; ++i)
            big.push_back(kp(12.0f + 25 * i, 12.0f, 100.0f, 10.0f - i));
        ex.histogram(big, 256, 256, &f);
        QCOMPARE(f.size(), 6);
        QCOMPARE(f.mHist.lastKey(), 5);

        // Keypoints without size carry no weight: no feature rather than NaN weights.
        ex.histogram({kp(10, 10, 0.0f)}, 256, 256, &f);
        QVERIFY(f.isEmpty());
    }

    // ---- group features --------------------------------------------------------------------

    void groupSelection_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("type");
        // The two columns differ for type 3 alone. A folder's file list and a zip leave out names
        // that are not images, while a path list keeps one place for every path and leaves it
        // empty for b.txt.
        QTest::addColumn<QStringList>("chosen");      // for a folder's file list and a zip
        QTest::addColumn<QStringList>("chosenPaths"); // for a path list
        const QStringList six{"a.jpg", "b.txt", "c.png", "d.jpg", "e.gif", "f.bmp"};
        // The six names hold five images, and type 2 takes the first two and the last two of them,
        // leaving out d.jpg. With three images or fewer those ranges overlap, and the rows below
        // require that no image is then taken twice.
        QTest::newRow("type 2 of six") << six << 2 << QStringList{"a.jpg", "c.png", "e.gif", "f.bmp"}
                                       << QStringList{"a.jpg", "c.png", "e.gif", "f.bmp"};
        QTest::newRow("type 1 of six") << six << 1 << QStringList{"a.jpg"} << QStringList{"a.jpg"};
        QTest::newRow("type 3 of six")
            << six << 3 << QStringList{"a.jpg", "c.png", "d.jpg", "e.gif", "f.bmp"} << six;
        QTest::newRow("type 2 of three")
            << QStringList{"a.jpg", "b.jpg", "c.jpg"} << 2 << QStringList{"a.jpg", "b.jpg", "c.jpg"}
            << QStringList{"a.jpg", "b.jpg", "c.jpg"};
        QTest::newRow("type 2 of two") << QStringList{"a.jpg", "b.jpg"} << 2 << QStringList{"a.jpg", "b.jpg"}
                                       << QStringList{"a.jpg", "b.jpg"};
        QTest::newRow("type 2 of one")
            << QStringList{"a.jpg"} << 2 << QStringList{"a.jpg"} << QStringList{"a.jpg"};
        QTest::newRow("type 1 after text")
            << QStringList{"x.txt", "a.jpg"} << 1 << QStringList{"a.jpg"} << QStringList{"a.jpg"};
        QTest::newRow("type 0") << six << 0 << QStringList() << QStringList();
        QTest::newRow("type 4") << six << 4 << QStringList() << QStringList();
        QTest::newRow("no images") << QStringList{"x.txt", "y.doc"} << 2 << QStringList() << QStringList();
    }
    void groupSelection() {
        QFETCH(QStringList, names);
        QFETCH(int, type);
        QFETCH(QStringList, chosen);
        QFETCH(QStringList, chosenPaths);
        QTemporaryDir dir;
        ImgFeatureOpenCV ex;
        QVERIFY(ex.setModel(2));
        // Every image differs, so a histogram tells which file it came from.
        QHash<QString, FeatureOpenCV> single;
        QList<FileData> members;
        for (int i = 0; i < names.size(); ++i) {
            const QString path = dir.filePath(names[i]);
            QByteArray bytes;
            if (isImageName(names[i])) {
                QBuffer buf(&bytes);
                buf.open(QIODevice::WriteOnly);
                // PNG content under every image name, so that each name's reader can be asked
                // for the file; members are decoded by their suffix, so they get their own format.
                QVERIFY(shapesImage(160, 120, 500 + i).save(&buf, "PNG"));
            } else {
                bytes = "plain text";
            }
            QVERIFY(testutil::writeFile(path, bytes));
            FeatureOpenCV f;
            ImgFeatureOpenCV::getFeature(path, &ex, &f);
            single.insert(names[i], f);
            FileData m;
            m.name = names[i];
            m.data = bytes;
            members << m;
        }
        auto expectList = [&](const QStringList &which) {
            QList<FeatureOpenCV> l;
            for (const QString &n : which)
                l << single.value(n);
            return l;
        };
        // The list starts with one member, so the rows that choose nothing also prove that the old
        // content is removed.
        QList<FeatureOpenCV> out{FeatureOpenCV()};
        openCVFeaturesOfFileList(dir.path(), names, &ex, &out, type);
        QVERIFY(featureListsEqualAll(out, expectList(chosen)));
        QStringList paths;
        for (const QString &n : names)
            paths << dir.filePath(n);
        openCVFeaturesOfDir(paths, &ex, &out, type);
        QVERIFY(featureListsEqualAll(out, expectList(chosenPaths)));
        if (type == 3 && names.contains("b.txt")) QVERIFY(out[names.indexOf("b.txt")].isEmpty());
        openCVFeaturesOfZip(members, &ex, &out, type);
        // The number of results is checked for all members, but contents for .png names alone:
        // under the other suffixes the bytes are still PNG, and a zip member is read by the format
        // its suffix names.
        QCOMPARE(out.size(), chosen.size());
        for (int i = 0; i < out.size(); ++i)
            if (chosen[i].endsWith(".png")) QCOMPARE(out[i], single.value(chosen[i]));
    }

    void groupPlacesOfUnreadableImages() {
        QTemporaryDir dir;
        ImgFeatureOpenCV ex;
        QVERIFY(ex.setModel(2));
        QVERIFY(shapesImage(160, 120, 1).save(dir.filePath("a.png")));
        QVERIFY(testutil::writeFile(dir.filePath("b.jpg"), "broken"));
        QVERIFY(shapesImage(160, 120, 2).save(dir.filePath("c.png")));
        QList<FeatureOpenCV> out;
        // Type 3 covers all three files. The broken one in the middle must stay as an empty
        // feature, because leaving it out would move c.png to the second place and spoil
        // comparison by position.
        openCVFeaturesOfFileList(dir.path(), {"a.png", "b.jpg", "c.png"}, &ex, &out, 3);
        QCOMPARE(out.size(), 3);
        QVERIFY(!out[0].isEmpty());
        QVERIFY(out[1].isEmpty());
        QVERIFY(!out[2].isEmpty());
    }

    void zipMemberSuffixCase() {
        ImgFeatureOpenCV ex;
        QVERIFY(ex.setModel(2));
        QByteArray jpeg;
        {
            QBuffer buf(&jpeg);
            buf.open(QIODevice::WriteOnly);
            QVERIFY(shapesImage(200, 150, 9).save(&buf, "JPG", 95));
        }
        FileData m;
        // The upper-case suffix must count as an image and choose the JPEG reader, also below a
        // folder name. The text member stands first and yet must take no place in the result.
        m.name = "sub/pic.JPG";
        m.data = jpeg;
        FileData text;
        text.name = "sub/readme.txt";
        text.data = "hello";
        QList<FeatureOpenCV> out;
        openCVFeaturesOfZip({text, m}, &ex, &out, 3);
        QCOMPARE(out.size(), 1);
        QVERIFY(!out[0].isEmpty());
        // A member without bytes keeps its place, empty, and never reads a disk file.
        m.data.clear();
        openCVFeaturesOfZip({m}, &ex, &out, 1);
        QCOMPARE(out.size(), 1);
        QVERIFY(out[0].isEmpty());
    }

    // ---- star detector ---------------------------------------------------------------------

    // Keypoints of OpenCV's own StarDetector(16, 30, 10, 8, 5) on generated pictures: ours must give
    // the same ones (position within 0.5 px, same size, response within 1 %), in the same order.
    void starMatchesReference_data() {
        QTest::addColumn<QString>("name");
        for (const auto &fixture : startest::fixtureImages())
            QTest::newRow(fixture.first.c_str()) << QString::fromStdString(fixture.first);
    }
    void starMatchesReference() {
        QFETCH(QString, name);
        const QHash<QString, std::vector<cv::KeyPoint>> reference = starReference();
        QVERIFY(reference.contains(name));
        // Subscripting a const QHash returns a copy, not a reference into the hash. Binding it to
        // a const reference keeps that copy alive until the end of the function.
        const std::vector<cv::KeyPoint> &ref = reference[name];
        QVERIFY(!ref.empty());
        cv::Mat img;
        for (const auto &fixture : startest::fixtureImages())
            if (fixture.first == name.toStdString()) img = fixture.second;
        const std::vector<cv::KeyPoint> got = star(img);
        // Comparing the counts first also keeps got[i] within bounds in the loop, which runs over
        // the reference.
        QCOMPARE(int(got.size()), int(ref.size()));
        for (size_t i = 0; i < ref.size(); ++i) {
            const cv::KeyPoint &r = ref[i], &g = got[i];
            QVERIFY2(std::fabs(g.pt.x - r.pt.x) <= 0.5f && std::fabs(g.pt.y - r.pt.y) <= 0.5f && g.size == r.size &&
                         std::fabs(g.response - r.response) <= 0.01f * std::fabs(r.response),
                     qPrintable(QStringLiteral("#%1: ours %2,%3 size %4 response %5, reference %6,%7 size %8 response %9")
                                    .arg(i)
                                    .arg(g.pt.x)
                                    .arg(g.pt.y)
                                    .arg(g.size)
                                    .arg(g.response)
                                    .arg(r.pt.x)
                                    .arg(r.pt.y)
                                    .arg(r.size)
                                    .arg(r.response)));
            QCOMPARE(g.angle, -1.0f);
        }
    }

    void starPatternSizes_data() {
        QTest::addColumn<int>("maxSize");
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<QList<int>>("sizes");
        QTest::newRow("defaults") << 16 << 256 << 256 << QList<int>{2, 4, 6, 8, 12, 16};
        // The list runs up to the first size that reaches maxSize, so 13 still includes 16, and 45
        // includes 46. With 1000 all twelve sizes are used.
        QTest::newRow("first reaching maxSize") << 13 << 256 << 256 << QList<int>{2, 4, 6, 8, 12, 16};
        QTest::newRow("45") << 45 << 256 << 256 << QList<int>{2, 4, 6, 8, 12, 16, 22, 32, 46};
        QTest::newRow("all") << 1000 << 500 << 500 << QList<int>{2, 4, 6, 8, 12, 16, 22, 32, 46, 64, 90, 128};
        // The next star, 1.5 x its size from the centre, would reach the shorter side.
        QTest::newRow("narrow image") << 45 << 300 << 40 << QList<int>{2, 4, 6, 8, 12, 16, 22};
        QTest::newRow("tiny image") << 16 << 100 << 6 << QList<int>{};
        QTest::newRow("maxSize 2") << 2 << 256 << 256 << QList<int>{};
    }
    void starPatternSizes() {
        QFETCH(int, maxSize);
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(QList<int>, sizes);
        const std::vector<int> got = StarDetector::patternSizes(maxSize, w, h);
        QCOMPARE(QList<int>(got.begin(), got.end()), sizes);
    }

    void starBlobSizesAndBorder() {
        // Each disc is found at its centre with the outer size of the pattern that fits it best; the
        // smallest pattern (size 2) reports nothing, so a disc of radius 1 or 2 is not found.
        const QList<QVector3D> blobs{{40, 60, 1}, {80, 60, 2}, {120, 60, 3}, {160, 60, 4}, {200, 60, 5}, {250, 60, 7}};
        std::vector<cv::KeyPoint> found = star(discs(300, 120, blobs));
        QCOMPARE(int(found.size()), 4);
        const float sizes[] = {4, 6, 8, 12};
        // The first two discs are not found, so result i belongs to disc i + 2: radii 3, 4, 5 and
        // 7 give sizes 4, 6, 8 and 12.
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(found[i].pt.x, blobs[i + 2].x());
            QCOMPARE(found[i].pt.y, 60.0f);
            QCOMPARE(found[i].size, sizes[i]);
            QVERIFY(found[i].response > 200.0f);
        }
        // Nothing is computed within 1.5 x the largest pattern (24 px) of the edges.
        found = star(discs(100, 100, {{8, 50, 3}, {50, 8, 3}, {91, 50, 3}, {50, 91, 3}}));
        QVERIFY(found.empty());
        // Responses exist from 24 to 100 - 1 - 24 = 75. A disc centred at 22 has its middle
        // outside that range, but its radius of 3 reaches 25, so a keypoint is still found on the
        // part inside. The same goes for 77 and 78, which reach down to 74 and 75.
        found = star(discs(100, 100, {{22, 50, 3}, {50, 22, 3}, {50, 50, 3}, {77, 50, 3}, {50, 78, 3}}));
        QCOMPARE(int(found.size()), 5);
        for (const cv::KeyPoint &k : found)
            QVERIFY(k.pt.x >= 24 && k.pt.x <= 75 && k.pt.y >= 24 && k.pt.y <= 75);
        // Only the first and the last pattern fit a maxSize of 4: nothing is reported.
        QVERIFY(star(discs(100, 100, {{50, 50, 3}}), 4).empty());
        // A maxSize of 8 gives the patterns 2, 4, 6 and 8. Size 4 now lies between the first and
        // the last, so the disc of radius 3 can be reported.
        QCOMPARE(int(star(discs(100, 100, {{50, 50, 3}}), 8).size()), 1);
    }

    void starNothingOnFlatImages() {
        for (int level : {0, 128, 255}) {
            cv::Mat m(100, 120, CV_8UC1, cv::Scalar(level));
            QVERIFY(star(m).empty());
            // A response threshold of 0, line limits of 1000 and no suppression window leave
            // hardly any filter in place. A flat picture must still give nothing, so a response of
            // zero may not count as a keypoint.
            QVERIFY(star(m, 16, 0, 1000, 1000, 0).empty());
        }
        QVERIFY(star(cv::Mat()).empty());
        QVERIFY(star(discs(80, 80, {{40, 40, 4}}), 1).empty());
        // Too small for any response inside the border.
        QVERIFY(star(discs(48, 48, {{24, 24, 3}})).empty());
    }

    void starThresholdAndDarkResponse() {
        // A disc 40 grey levels above its ground: found under threshold 20, not under 50.
        const cv::Mat faint = discs(100, 100, {{50, 50, 3}}, 40);
        QCOMPARE(int(star(faint, 16, 20).size()), 1);
        QVERIFY(star(faint, 16, 50).empty());
        // A dark disc is found too; it carries its tile's bright level, which is the threshold when
        // nothing in the tile is brighter than it (OpenCV's detector does the same).
        const cv::Mat dark = discs(100, 100, {{50, 50, 3}}, 60, 128);
        // Two thresholds are tried to show that the reported response follows the threshold and
        // says nothing about how dark the disc is.
        for (int threshold : {20, 30}) {
            const std::vector<cv::KeyPoint> kps = star(dark, 16, threshold);
            QCOMPARE(int(kps.size()), 1);
            QCOMPARE(kps[0].pt, cv::Point2f(50, 50));
            QCOMPARE(kps[0].response, float(threshold));
        }
    }

    void starSuppression_data() {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("radius2");
        QTest::addColumn<int>("expected");
        // Two discs 12 px apart: both survive a window that does not reach from one to the other;
        // in one that does, the stronger (radius 3) survives, and equal ones (a flat top) give nothing.
        QTest::newRow("narrow, unequal") << 11 << 4 << 2;
        QTest::newRow("narrow, equal") << 11 << 3 << 2;
        QTest::newRow("wide, unequal") << 25 << 4 << 1;
        QTest::newRow("wide, equal") << 25 << 3 << 0;
    }
    void starSuppression() {
        QFETCH(int, window);
        QFETCH(int, radius2);
        QFETCH(int, expected);
        const auto kps = star(discs(120, 100, {{44, 50, 3}, {56, 50, float(radius2)}}), 16, 30, 10, 8, window);
        QCOMPARE(int(kps.size()), expected);
        if (expected == 1) QCOMPARE(kps[0].pt, cv::Point2f(44, 50));
    }

    void starLineSuppressionAndMask() {
        // A long bright bar: only its ends are blob-like, and even they lie on a line.
        cv::Mat m(100, 160, CV_8UC1, cv::Scalar(0));
        cv::rectangle(m, cv::Point(20, 48), cv::Point(140, 52), cv::Scalar(255), cv::FILLED);
        // Limits of 100000 switch the line tests off in practice, so what remains shows the plain
        // response and the suppression. The default limits further down then have to remove even
        // those keypoints at the ends of the bar.
        const auto loose = star(m, 16, 30, 100000, 100000, 5);
        QVERIFY(!loose.empty());
        for (const cv::KeyPoint &k : loose)
            QVERIFY2(k.pt.x < 35 || k.pt.x > 125, qPrintable(QString::number(k.pt.x)));
        QVERIFY(star(m).empty());
        // A mask keeps the keypoints on its non-zero pixels only.
        const cv::Mat two = discs(100, 100, {{35, 50, 3}, {65, 50, 3}});
        cv::Mat mask(100, 100, CV_8UC1, cv::Scalar(0));
        // The mask opens the left half, x from 0 to 49. The disc at 35 stays and the one at 65
        // goes; the last check confirms that both are found without a mask.
        mask(cv::Rect(0, 0, 50, 100)).setTo(255);
        std::vector<cv::KeyPoint> kps;
        StarDetector::create(16, 30, 10, 8, 5)->detect(two, kps, mask);
        QCOMPARE(int(kps.size()), 1);
        QCOMPARE(kps[0].pt, cv::Point2f(35, 50));
        QCOMPARE(int(star(two).size()), 2);
    }

private:
    // Tells the images from the text files among the names groupSelection uses. It knows two text
    // suffixes, so a row with another kind of non-image name needs that suffix added here.
    static bool isImageName(const QString &n) { return !n.endsWith(".txt") && !n.endsWith(".doc"); }
};

// Starts the tests without a GUI application, so they run where there is no display. Loading,
// painting and saving a QImage work without one. The moc output is included below because a class
// with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestOpenCVFeature)
#include "tst_opencv_feature.moc"
