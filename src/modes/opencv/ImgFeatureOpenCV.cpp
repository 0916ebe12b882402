/*
 * Turns an image into a normalised histogram of its keypoints over a grid of x cells, y cells and
 * angle bins. An extractor is set up from two text lists, one for the detector and one for size,
 * grid and limits; setModel and read both pass them to setDetector, which accepts them only if the
 * detector can be built. After that, computeFeature picks a shrunken image, converts it to grey,
 * detects keypoints and lets histogram weigh them. Detectors are kept per thread under a serial
 * that is renewed with each accepted list. Without a detector no feature is made.
 */
#include "ImgFeatureOpenCV.h"

#include "AppSettings.h"
#include "AuxImage.h"
#include "AuxFile.h"
#include "AuxText.h"
#include "DataFile.h"
#include "ImagePicker.h"
#include "Logger.h"
#include "OpenCVLog.h"
#include "StarDetector.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <climits>
#include <memory>

namespace {

// Model indices run from 0 to 49. Each owns one detector list and one feature list, and its
// setting ids lie two apart, hence the 2 * n in the lookups.
constexpr int kModelCount = 50;

// Shared by all extractors, so a serial never stands for two different detector set-ups. An
// object's address would not do as a cache key, since a later extractor could get the same one.
std::atomic<quint64> nextSerial{1};

int atLeast(int v, int low) {
    return v < low ? low : v;
}

// Reads the constructor values of a detector list, front to back, over defaults.
class ListReader {
public:
    explicit ListReader(const QStringList &items) : l(items) {}
    // An item that does not parse is still consumed, so the values after it keep their places. In
    // "harris,1000,x,2.0" the quality falls back to 0.01 and 2.0 is still the minimum distance.
    int nextInt(int def) {
        if (i >= l.size()) return def;
        bool ok = false;
        const int v = l.at(i++).toInt(&ok, 10);
        return ok ? v : def;
    }
    // Infinity and NaN parse as doubles but are replaced by the default, as they would spoil later
    // arithmetic.
    double nextDouble(double def) {
        if (i >= l.size()) return def;
        bool ok = false;
        const double v = l.at(i++).toDouble(&ok);
        return ok && std::isfinite(v) ? v : def;
    }
    float nextFloat(float def) { return float(nextDouble(def)); }
    bool nextBool(bool def) {
        if (i >= l.size()) return def;
        bool ok = false;
        const bool v = parseBool(l.at(i++), &ok);
        return ok ? v : def;
    }
    bool atEnd() const { return i >= l.size(); }

private:
    // Held by value because buildDetector passes a temporary list.
    const QStringList l;
    int i = 0;
};

// Expects a lower-case name. The result matters only when gf is 3, where it decides whether weight
// is also spread over angle bins.
bool isAngleDetector(const QString &name) {
    return name == QLatin1String("mser") || name == QLatin1String("orb") || name == QLatin1String("brisk");
}

// A double to int, truncated toward zero and held inside the int range.
int truncToInt(double v) {
    // Only NaN differs from itself. Converting NaN or a value beyond the int range is undefined in
    // C++, so those cases leave before the cast.
    if (!(v == v)) return 0;
    if (v >= double(INT_MAX)) return INT_MAX;
    if (v <= double(INT_MIN)) return INT_MIN;
    return int(v);
}

// Size first, then response, both larger first; stable, so ties keep the detector's order.
void orderKeypoints(std::vector<cv::KeyPoint> &kps) {
    // The later sort decides: response is the main key and size only orders equal responses.
    // Size/response pairs 10/1, 5/3, 20/1 end up as 5/3, 20/1, 10/1.
    std::stable_sort(kps.begin(), kps.end(),
                     [](const cv::KeyPoint &a, const cv::KeyPoint &b) { return a.size > b.size; });
    std::stable_sort(kps.begin(), kps.end(),
                     [](const cv::KeyPoint &a, const cv::KeyPoint &b) { return a.response > b.response; });
}

} // namespace

// Starts from the default settings. A maximum size may be 0, but the grid divisions are divisors
// and are held at 1 or more.
ImgFeatureOpenCV::ImgFeatureOpenCV()
    : maxSizeW(atLeast(settingInt(IMGF_MAX_SIZE_W_DEF), 0)),
      maxSizeH(atLeast(settingInt(IMGF_MAX_SIZE_H_DEF), 0)), imgfDivW(atLeast(settingInt(IMGF_W_DIV_DEF), 1)),
      imgfDivH(atLeast(settingInt(IMGF_H_DIV_DEF), 1)), imgfDivA(atLeast(settingInt(IMGF_A_DIV_DEF), 1)),
      nMax(settingInt(IMGF_N_LIMIT)), nSizeMaxRate(settingDouble(IMGF_SIZE_LIMIT_RATE)),
      gf(settingInt(IMGF_GAUSSIAN_DEF)) {
    if (!std::isfinite(nSizeMaxRate)) nSizeMaxRate = 0.9;
}

ImgFeatureOpenCV::~ImgFeatureOpenCV() = default;

// setDetector must run first, because it overwrites featureParams and bAngle, which are then
// copied. The copy gets a serial of its own and so does not share cached detectors with the
// source.
std::shared_ptr<ImgFeatureOpenCV> ImgFeatureOpenCV::copyOfSettings() const {
    auto copy = std::make_shared<ImgFeatureOpenCV>();
    if (hasDetector()) copy->setDetector(detectorList(), {});
    copy->featureParams = featureParams;
    copy->bAngle = bAngle;
    copy->maxSizeW = maxSizeW;
    copy->maxSizeH = maxSizeH;
    copy->imgfDivW = imgfDivW;
    copy->imgfDivH = imgfDivH;
    copy->imgfDivA = imgfDivA;
    copy->nMax = nMax;
    copy->nSizeMaxRate = nSizeMaxRate;
    copy->gf = gf;
    copy->modelIndex = modelIndex;
    return copy;
}

// The index is kept even when the call fails, while the earlier detector stays in use. That is why
// write and paramTextList check the range again.
bool ImgFeatureOpenCV::setModel(int n) {
    modelIndex = n;
    if (n < 0 || n >= kModelCount) return false;
    return setDetector(settingStringList(USER0_DETECTOR + 2 * n), settingStringList(USER0_FS + 2 * n));
}

// Gives null for an empty list, an unknown name or values OpenCV refuses. Missing values at the
// end take the defaults below: "ORB,300" means 300 features and the standard rest. The case of the
// name does not matter.
cv::Ptr<cv::Feature2D> ImgFeatureOpenCV::buildDetector(const QStringList &list) {
    if (list.isEmpty()) return {};
    const QString name = list.first().toLower();
    ListReader r(list.mid(1));
    // Every constructor value is passed: several OpenCV defaults differ from those the lists assume.
    try {
        // Both names make the same corner detector; only the Harris flag differs, and k has an
        // effect only with it.
        if (name == QLatin1String("eigen") || name == QLatin1String("harris")) {
            const int maxCorners = r.nextInt(1000);
            const double quality = r.nextDouble(0.01);
            const double minDistance = r.nextDouble(1.0);
            const int blockSize = r.nextInt(3);
            const double k = r.nextDouble(0.04);
            const int gradientSize = 3;
            return cv::GFTTDetector::create(maxCorners, quality, minDistance, blockSize, gradientSize,
                                            name == QLatin1String("harris"), k);
        }
        if (name == QLatin1String("fast")) {
            const int threshold = r.nextInt(1);
            const bool nonmax = r.nextBool(true);
            return cv::FastFeatureDetector::create(threshold, nonmax, cv::FastFeatureDetector::TYPE_9_16);
        }
        if (name == QLatin1String("star")) {
            const int maxSize = r.nextInt(16);
            const int response = r.nextInt(30);
            const int lineProjected = r.nextInt(10);
            const int lineBinarized = r.nextInt(8);
            const int suppress = r.nextInt(5);
            return StarDetector::create(maxSize, response, lineProjected, lineBinarized, suppress);
        }
        if (name == QLatin1String("mser")) {
            const int delta = r.nextInt(5);
            const int minArea = r.nextInt(60);
            const int maxArea = r.nextInt(14400);
            const double maxVariation = r.nextDouble(0.25);
            const double minDiversity = r.nextDouble(0.2);
            const int maxEvolution = r.nextInt(200);
            const double areaThreshold = r.nextDouble(1.01);
            const double minMargin = r.nextDouble(0.003);
            const int edgeBlur = r.nextInt(5);
            return cv::MSER::create(delta, minArea, maxArea, maxVariation, minDiversity, maxEvolution,
                                    areaThreshold, minMargin, edgeBlur);
        }
        if (name == QLatin1String("orb")) {
            const int nfeatures = r.nextInt(500);
            const float scaleFactor = r.nextFloat(1.2f);
            const int nlevels = r.nextInt(8);
            const int edgeThreshold = r.nextInt(31);
            int firstLevel = r.nextInt(0);
            const int wtaK = r.nextInt(2);
            const int scoreType = r.nextInt(0);
            // An eighth value sets the first level again.
            if (!r.atEnd()) firstLevel = r.nextInt(firstLevel);
            // Patch size and FAST threshold cannot be set from the list. Any score type other than
            // 1 means the Harris score.
            const int patchSize = 31;
            const int fastThreshold = 20;
            return cv::ORB::create(nfeatures, scaleFactor, nlevels, edgeThreshold, firstLevel, wtaK,
                                   scoreType == 1 ? cv::ORB::FAST_SCORE : cv::ORB::HARRIS_SCORE, patchSize,
                                   fastThreshold);
        }
        if (name == QLatin1String("brisk")) {
            const int thresh = r.nextInt(30);
            const int octaves = r.nextInt(3);
            const float patternScale = r.nextFloat(1.0f);
            return cv::BRISK::create(thresh, octaves, patternScale);
        }
    } catch (const std::exception &e) {
        // Values OpenCV refuses (cv::Exception) or cannot size (std::length_error, bad_alloc).
        qCDebug(lcOpenCV).noquote() << "detector" << list.join(QLatin1Char(',')) << "refused:" << e.what();
        return {};
    } catch (...) {
        qCDebug(lcOpenCV).noquote() << "detector" << list.join(QLatin1Char(',')) << "refused";
        return {};
    }
    return {};
}

// The trial build comes before any assignment, so a refused list leaves the extractor as it was.
// Feature values that are missing or unreadable keep their present value: "100,100,4" changes both
// maximum sizes and the x division, nothing else. The fields are not locked here, so this must not
// run while another thread extracts with the same object.
bool ImgFeatureOpenCV::setDetector(QStringList detector, QStringList features) {
    if (detector.isEmpty()) return false;
    if (!buildDetector(detector)) return false;
    detectorParams = detector;
    featureParams = features;
    // A new serial makes each thread build the new detector instead of reusing the one cached for
    // the old list.
    serial = nextSerial.fetch_add(1);
    bAngle = isAngleDetector(detector.first().toLower());

    ListReader r(features);
    maxSizeW = atLeast(r.nextInt(maxSizeW), 0);
    maxSizeH = atLeast(r.nextInt(maxSizeH), 0);
    imgfDivW = atLeast(r.nextInt(imgfDivW), 1);
    imgfDivH = atLeast(r.nextInt(imgfDivH), 1);
    imgfDivA = atLeast(r.nextInt(imgfDivA), 1);
    nMax = r.nextInt(nMax);
    nSizeMaxRate = r.nextDouble(nSizeMaxRate);
    gf = r.nextInt(gf);
    return true;
}

cv::Ptr<cv::Feature2D> ImgFeatureOpenCV::newDetector() const {
    return buildDetector(detectorParams);
}

// Each thread gets its own detector instance, so detect() never runs on one cached object from two
// threads at once.
cv::Ptr<cv::Feature2D> ImgFeatureOpenCV::threadDetector() const {
    struct Entry {
        quint64 serial;
        cv::Ptr<cv::Feature2D> detector;
    };
    // A few extractors per thread at most (one per mode entry); older entries make room.
    thread_local std::vector<Entry> cache;
    for (const Entry &e : cache)
        if (e.serial == serial) return e.detector;
    // A failed build is not cached, so the next call tries again.
    cv::Ptr<cv::Feature2D> d = newDetector();
    if (!d) return d;
    // The entry added first goes, however recently it was used. cv::Ptr counts references, so a
    // detector still held by a caller survives its removal.
    if (cache.size() >= 8) cache.erase(cache.begin());
    cache.push_back({serial, d});
    return d;
}

// Stores the model's lists as the settings hold them now, not those the detector was built from.
// Only if they no longer build, or the index is out of range, are the extractor's own lists
// written.
void ImgFeatureOpenCV::write(QDataStream &out) const {
    const bool known = modelIndex >= 0 && modelIndex < kModelCount;
    QStringList detector = known ? settingStringList(USER0_DETECTOR + 2 * modelIndex) : QStringList();
    QStringList features = known ? settingStringList(USER0_FS + 2 * modelIndex) : QStringList();
    if (hasDetector() && !buildDetector(detector)) {
        detector = detectorParams;
        features = featureParams;
    }
    out << detector << features;
}

// On failure both lists are emptied, so no caller sees a detector list without its feature list.
bool ImgFeatureOpenCV::readLists(QDataStream &in, QStringList *detector, QStringList *features) {
    if (!readBoundedList(in, *detector) || !readBoundedList(in, *features)) {
        detector->clear();
        features->clear();
        return false;
    }
    return true;
}

// False leaves the extractor unchanged, but the stream has moved on. modelIndex is not part of the
// record and keeps its value.
bool ImgFeatureOpenCV::read(QDataStream &in) {
    QStringList detector, features;
    if (!readLists(in, &detector, &features)) return false;
    return setDetector(detector, features);
}

// The numbers are the values in use, whereas the last two lines come from the model's settings and
// may differ from the lists the detector was built from. They are empty when the index is out of
// range.
QStringList ImgFeatureOpenCV::paramTextList() const {
    const bool known = modelIndex >= 0 && modelIndex < kModelCount;
    QStringList l;
    l << QStringLiteral("maxSizeW,%1").arg(maxSizeW);
    l << QStringLiteral("maxSizeH,%1").arg(maxSizeH);
    l << QStringLiteral("imgfDivW,%1").arg(imgfDivW);
    l << QStringLiteral("imgfDivH,%1").arg(imgfDivH);
    l << QStringLiteral("imgfDivA,%1").arg(imgfDivA);
    l << QStringLiteral("nMax,%1").arg(nMax);
    l << QStringLiteral("nSizeMaxRate,") + QString::number(nSizeMaxRate, 'g', 6);
    l << QStringLiteral("gf,%1").arg(gf);
    l << QStringLiteral("modelIndex,%1").arg(modelIndex);
    l << QStringLiteral("DetectorPara,") +
             (known ? settingStringList(USER0_DETECTOR + 2 * modelIndex).join(',') : QString());
    l << QStringLiteral("FeaturePara,") +
             (known ? settingStringList(USER0_FS + 2 * modelIndex).join(',') : QString());
    return l;
}

// The result depends on the limits, not on the image's proportions. With both limits at 130, a
// 200x90 image gives 130x130, while a 100x90 image gives 128x128, because 130 / 4 * 4 drops the
// remainder.
QSize ImgFeatureOpenCV::workingSize(int w, int h) const {
    if (maxSizeW > 0 && maxSizeH > 0 && (w > maxSizeW || h > maxSizeH)) return QSize(maxSizeW, maxSizeH);
    return QSize(maxSizeW / 4 * 4, maxSizeH / 4 * 4);
}

// Takes keypoints from the strongest down until nMax of them are used or their squared sizes have
// spent the area budget. Each adds its size as weight, and the sum is divided out at the end. An
// nMax of 0 or less leaves the histogram empty.
void ImgFeatureOpenCV::histogram(const std::vector<cv::KeyPoint> &keypoints, int w, int h,
                                 FeatureOpenCV *out) const {
    out->clear();
    std::vector<cv::KeyPoint> kps = keypoints;
    orderKeypoints(kps);
    const int divW = atLeast(imgfDivW, 1), divH = atLeast(imgfDivH, 1), divA = atLeast(imgfDivA, 1);
    const int cw = w / divW, ch = h / divH;
    // Positions are moved back by half a cell before dividing. With w = 128 and 4 divisions, cw is
    // 32 and hw 16, so x = 40 gives 0.75 and cell 0, and x = 48 gives cell 1. Cell 0 thus covers x
    // below 48 and the last cell begins at 112.
    const int hw = cw / 2, hh = ch / 2;
    const float aw = float(2.0 * std::acos(-1.0) / divA);
    const float ha = float(aw * 0.5);
    // For 128x128 and a rate of 0.9 the budget is 14745; a keypoint of size 31 takes 961 and
    // leaves 13784. The loop tests the budget before each keypoint, so the last one may overdraw
    // it and still counts in full.
    double budget = std::trunc(double(w) * double(h) * nSizeMaxRate);
    int remaining = nMax;
    float total = 0.0f;
    static const float kernel[3] = {1.0f, 2.0f, 1.0f};
    QMap<int, float> &hist = out->mHist;
    for (size_t n = 0; n < kps.size() && remaining > 0 && budget > 0; ++n) {
        const cv::KeyPoint &kp = kps[n];
        const float size = kp.size;
        --remaining;
        budget = std::trunc(budget - double(size) * double(size));
        // A zero cell size (grid finer than the image) sends every keypoint of that axis to cell 0.
        int ix = cw > 0 ? truncToInt((kp.pt.x - hw) / float(cw)) : 0;
        // Clamping is needed because integer cell sizes can leave a strip at the far edge that
        // would give an index past the grid.
        ix = std::clamp(ix, 0, divW - 1);
        int iy = ch > 0 ? truncToInt((kp.pt.y - hh) / float(ch)) : 0;
        iy = std::clamp(iy, 0, divH - 1);
        int ia = truncToInt((kp.angle - ha) / aw);
        // An angle bin out of range goes to 0, not to the nearest end as the cells do. OpenCV's -1
        // for a keypoint without angle ends there too.
        if (ia < 0 || ia >= divA) ia = 0;
        if (gf != 3) {
            // The key counts x fastest, then y, then angle. On a 4x4 grid, angle bin 1, row 2 and
            // column 3 give 16 + 8 + 3 = 27.
            hist[ia * divW * divH + iy * divW + ix] += size;
            total += size;
        } else if (!bAngle) {
            // Without angles the weight spreads over the neighbouring cells only, and all of it
            // lies in angle bin 0.
            for (int dy = -1; dy <= 1; ++dy) {
                const int y = iy + dy;
                if (y < 0 || y >= divH) continue;
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = ix + dx;
                    if (x < 0 || x >= divW) continue;
                    hist[y * divW + x] += size * kernel[dx + 1] * kernel[dy + 1];
                }
            }
            // The full kernel sum of 4 * 4 is counted even if part of it fell off the grid. A
            // keypoint in a corner cell keeps 9 of 16 parts, so such a histogram sums to less than
            // 1.
            total += 16.0f * size;
        } else {
            for (int dy = -1; dy <= 1; ++dy) {
                const int y = iy + dy;
                if (y < 0 || y >= divH) continue;
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = ix + dx;
                    if (x < 0 || x >= divW) continue;
                    for (int da = -1; da <= 1; ++da) {
                        // Angles wrap round, unlike x and y. The second modulo is needed as % can
                        // be negative in C++: with 8 bins, bin 0 and da = -1 give 7. With fewer
                        // than three bins several steps hit the same bin and add up.
                        const int a = ((ia + da) % divA + divA) % divA;
                        hist[a * divW * divH + y * divW + x] +=
                            size * kernel[dx + 1] * kernel[dy + 1] * kernel[da + 1];
                    }
                }
            }
            // 4 * 4 * 4 is the kernel sum over x, y and angle.
            total += 64.0f * size;
        }
    }
    // Keypoints without size carry no weight; a histogram without weight is no feature.
    if (!(total > 0.0f)) {
        out->clear();
        return;
    }
    // Normalising makes images with different numbers of keypoints comparable and keeps an
    // intersection at about 1 or below.
    for (auto it = hist.begin(); it != hist.end(); ++it)
        it.value() /= total;
}

// Empty bytes mean that the image is read from path; otherwise path serves as its name. Each
// failure returns false with out empty, so no old histogram is left in it.
bool ImgFeatureOpenCV::computeFeature(const QString &path, const QByteArray &bytes,
                                      const ImgFeatureOpenCV *extractor, FeatureOpenCV *out) {
    out->clear();
    if (!extractor || !extractor->hasDetector()) return false;
    // The working size is all the detector sees: only its pixels are picked from the image (the
    // shrink Qt's fast transformation gives), so a huge picture is never held whole.
    const auto pickSize = [extractor](const QSize &full) { return extractor->workingSize(full.width(), full.height()); };
    QImage img;
    ImagePicker::withPicker([&](ImagePicker &picker) {
        img = bytes.isEmpty() ? picker.pickFile(path, pickSize) : picker.pickBytes(path, bytes, pickSize);
        if (!picker.lastRefusal().isEmpty()) reportSkippedEntry(path, picker.lastRefusal());
    });
    if (img.isNull()) return false;
    const int w = img.width(), h = img.height();
    std::unique_ptr<uchar[]> grey(imageToGray8(img));
    if (!grey) return false;
    // The detector reads the grey buffer in place; the Mat does not own it.
    const cv::Mat mat(h, w, CV_8UC1, grey.get(), size_t(gray8Stride(w)));
    std::vector<cv::KeyPoint> keypoints;
    // A detector can throw on a particular image. That is logged and costs only this image its
    // feature, not the whole run.
    try {
        const cv::Ptr<cv::Feature2D> detector = extractor->threadDetector();
        if (!detector) return false;
        detector->detect(mat, keypoints, cv::noArray());
    } catch (...) {
        Logger::error(QStringLiteral("Failed detect"));
        Logger::error(path);
        return false;
    }
    // An image without keypoints, such as a plain area, gets a warning and no feature.
    if (keypoints.empty()) {
        Logger::warning(QStringLiteral("Ignore"));
        Logger::warning(path);
        return false;
    }
    extractor->histogram(keypoints, w, h, out);
    return !out->isEmpty();
}

bool ImgFeatureOpenCV::getFeature(const QString &path, const ImgFeatureOpenCV *extractor,
                                  FeatureOpenCV *out) {
    return computeFeature(path, QByteArray(), extractor, out);
}

bool ImgFeatureOpenCV::getFeatureFromBytes(const QString &path, const QByteArray &bytes,
                                           const ImgFeatureOpenCV *extractor, FeatureOpenCV *out) {
    // Empty member bytes never lead to a disk file of the member's name.
    out->clear();
    // computeFeature would take empty bytes as a request to open path.
    if (bytes.isEmpty()) return false;
    return computeFeature(path, bytes, extractor, out);
}
