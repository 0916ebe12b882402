#include "StarDetector.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdint>

namespace {

// Outer sizes of the star patterns; each pattern's inner star has half the outer size.
constexpr int kOuterSizes[] = {2, 4, 6, 8, 12, 16, 22, 32, 46, 64, 90, 128};
constexpr int kPatterns = int(sizeof(kOuterSizes) / sizeof(kOuterSizes[0]));

int diamondRadius(int n) {
    return n + n / 2;
}

// Sums over an 8-bit image in constant time: a 2-D integral table for squares; for diamonds,
// per-row prefix sums accumulated along both diagonals (down-right and down-left), so that each
// of the four slanted edges of a diamond is the difference of two entries.
class BoxSums {
public:
    explicit BoxSums(const cv::Mat &img) : w(img.cols), h(img.rows), W(img.cols + 1) {
        const size_t cells = size_t(W) * (h + 1);
        integral.assign(cells, 0);
        diagDown.assign(cells, 0);
        diagUp.assign(cells, 0);
        std::vector<int64_t> prefix(W);
        for (int y = 0; y < h; ++y) {
            const uchar *p = img.ptr<uchar>(y);
            int64_t run = 0;
            for (int x = 0; x < w; ++x) {
                prefix[x] = run;
                run += p[x];
            }
            prefix[w] = run;
            // Row y of the image is row y + 1 of the tables; row 0 is all zero.
            const int64_t *upI = &integral[size_t(y) * W];
            int64_t *curI = &integral[size_t(y + 1) * W];
            const int64_t *upA = &diagDown[size_t(y) * W];
            int64_t *curA = &diagDown[size_t(y + 1) * W];
            const int64_t *upB = &diagUp[size_t(y) * W];
            int64_t *curB = &diagUp[size_t(y + 1) * W];
            for (int x = 0; x <= w; ++x) {
                curI[x] = upI[x] + prefix[x];
                curA[x] = prefix[x] + (x > 0 ? upA[x - 1] : 0);
                curB[x] = prefix[x] + (x < w ? upB[x + 1] : 0);
            }
        }
    }
    // Pixels with |dx| <= s and |dy| <= s; the square lies inside the image.
    int64_t square(int cx, int cy, int s) const {
        const int x0 = cx - s, x1 = cx + s + 1, y0 = cy - s, y1 = cy + s + 1;
        return integral[size_t(y1) * W + x1] - integral[size_t(y0) * W + x1] - integral[size_t(y1) * W + x0] +
               integral[size_t(y0) * W + x0];
    }
    // Pixels with |dx| + |dy| <= d; the diamond lies inside the image. Row by row it is
    // prefix(right end + 1) - prefix(left end); the right ends run along two diagonals, and so do
    // the left ends.
    int64_t diamond(int cx, int cy, int d) const {
        const int64_t right = A(cy, cx + d + 1) - A(cy - d - 1, cx) + B(cy + d, cx + 1) - B(cy, cx + d + 1);
        const int64_t left = B(cy, cx - d) - B(cy - d - 1, cx + 1) + A(cy + d, cx) - A(cy, cx - d);
        return right - left;
    }
    // Square and diamond of one star, the pixels inside both counted twice.
    int64_t star(int cx, int cy, int n) const { return square(cx, cy, n) + diamond(cx, cy, diamondRadius(n)); }

    const int w, h;

private:
    // Sum of prefix(y - i, x - i) for i >= 0 while inside (image rows from y up, y >= -1).
    int64_t A(int y, int x) const { return diagDown[size_t(y + 1) * W + x]; }
    // Sum of prefix(y - i, x + i) for i >= 0 while inside.
    int64_t B(int y, int x) const { return diagUp[size_t(y + 1) * W + x]; }

    const int W;
    std::vector<int64_t> integral;
    std::vector<int64_t> diagDown;
    std::vector<int64_t> diagUp;
};

int starArea(int n) {
    const int t = diamondRadius(n);
    return (2 * n + 1) * (2 * n + 1) + t * t + (t + 1) * (t + 1);
}

// Best response per pixel and the pattern that gave it (-1: none, or outside the computed area).
struct ResponseMap {
    int w = 0, h = 0;
    std::vector<float> value;
    std::vector<signed char> pattern;
    float at(int x, int y) const { return value[size_t(y) * w + x]; }
    int patternAt(int x, int y) const { return pattern[size_t(y) * w + x]; }
};

// True when the neighbourhood of (x, y) looks like an edge or a ridge rather than a blob: with the
// gradients of the response map (as measured, then of "has the keypoint's pattern" as 0/1) summed
// into a 2 x 2 second-moment matrix over a 9 x 9 grid of step size/4, trace^2 reaches the threshold
// times the determinant. Single precision and the row-major sum order keep the borderline decisions
// those of OpenCV's detector.
bool lineLike(const ResponseMap &map, int x, int y, int size, int projected, int binarized) {
    const int step = size / 4, radius = 4 * step;
    const int p = map.patternAt(x, y);
    float xx = 0, yy = 0, xy = 0;
    for (int v = y - radius; v <= y + radius; v += step)
        for (int u = x - radius; u <= x + radius; u += step) {
            const float gx = map.at(u + 1, v) - map.at(u - 1, v);
            const float gy = map.at(u, v + 1) - map.at(u, v - 1);
            xx += gx * gx;
            yy += gy * gy;
            xy += gx * gy;
        }
    if ((xx + yy) * (xx + yy) >= float(projected) * (xx * yy - xy * xy)) return true;
    int bxx = 0, byy = 0, bxy = 0;
    for (int v = y - radius; v <= y + radius; v += step)
        for (int u = x - radius; u <= x + radius; u += step) {
            const int gx = int(map.patternAt(u + 1, v) == p) - int(map.patternAt(u - 1, v) == p);
            const int gy = int(map.patternAt(u, v + 1) == p) - int(map.patternAt(u, v - 1) == p);
            bxx += gx * gx;
            byy += gy * gy;
            bxy += gx * gy;
        }
    return (bxx + byy) * (bxx + byy) >= binarized * (bxx * byy - bxy * bxy);
}

} // namespace

StarDetector::StarDetector(int maxSize, int responseThreshold, int lineThresholdProjected,
                           int lineThresholdBinarized, int suppressNonmaxSize)
    : nMaxSize(maxSize), nResponseThreshold(responseThreshold), nLineProjected(lineThresholdProjected),
      nLineBinarized(lineThresholdBinarized), nSuppress(suppressNonmaxSize) {}

cv::Ptr<StarDetector> StarDetector::create(int maxSize, int responseThreshold, int lineThresholdProjected,
                                           int lineThresholdBinarized, int suppressNonmaxSize) {
    return cv::makePtr<StarDetector>(maxSize, responseThreshold, lineThresholdProjected,
                                     lineThresholdBinarized, suppressNonmaxSize);
}

std::vector<int> StarDetector::patternSizes(int maxSize, int width, int height) {
    // Up to the first pattern that reaches maxSize, and no pattern whose star, 1.5 x its outer size
    // from the centre, reaches the shorter side. Stopping at the very first pattern has no defined
    // result in OpenCV's detector; here it means no pattern.
    const int shorter = std::min(width, height);
    std::vector<int> sizes;
    for (int k = 0; k < kPatterns; ++k) {
        const bool last = kOuterSizes[k] >= maxSize ||
                          (k + 1 < kPatterns && diamondRadius(kOuterSizes[k + 1]) >= shorter);
        if (last && k == 0) return {};
        sizes.push_back(kOuterSizes[k]);
        if (last) break;
    }
    return sizes;
}

void StarDetector::detect(cv::InputArray image, std::vector<cv::KeyPoint> &keypoints,
                          cv::InputArray maskArg) {
    keypoints.clear();
    cv::Mat img = image.getMat();
    if (img.empty()) return;
    CV_Assert(img.depth() == CV_8U);
    if (img.channels() == 3)
        cv::cvtColor(img, img, cv::COLOR_BGR2GRAY);
    else if (img.channels() == 4)
        cv::cvtColor(img, img, cv::COLOR_BGRA2GRAY);
    CV_Assert(img.channels() == 1);
    const int w = img.cols, h = img.rows;

    const std::vector<int> outer = patternSizes(nMaxSize, w, h);
    const int nPatterns = int(outer.size());
    // The first and the last pattern give no keypoint, so fewer than three give nothing.
    if (nPatterns < 3) return;
    const int border = diamondRadius(outer.back());

    // Star sums of every size a pattern uses, once per pixel: inner sizes are half the outer ones,
    // and the inner size of one pattern is often the outer size of another.
    std::vector<int> starSizes;
    std::vector<int> innerIdx(nPatterns), outerIdx(nPatterns);
    auto indexOf = [&](int n) {
        for (size_t i = 0; i < starSizes.size(); ++i)
            if (starSizes[i] == n) return int(i);
        starSizes.push_back(n);
        return int(starSizes.size()) - 1;
    };
    std::vector<float> invInner(nPatterns), invRing(nPatterns);
    for (int p = 0; p < nPatterns; ++p) {
        innerIdx[p] = indexOf(outer[p] / 2);
        outerIdx[p] = indexOf(outer[p]);
        const int innerArea = starArea(outer[p] / 2);
        invInner[p] = 1.0f / float(innerArea);
        invRing[p] = 1.0f / float(starArea(outer[p]) - innerArea);
    }

    const BoxSums sums(img);
    ResponseMap map;
    map.w = w;
    map.h = h;
    map.value.assign(size_t(w) * h, 0.0f);
    map.pattern.assign(size_t(w) * h, -1);
    std::vector<int64_t> star(starSizes.size());
    for (int y = border; y < h - border; ++y) {
        for (int x = border; x < w - border; ++x) {
            for (size_t i = 0; i < starSizes.size(); ++i)
                star[i] = sums.star(x, y, starSizes[i]);
            float best = 0.0f;
            int bestPattern = -1;
            for (int p = 0; p < nPatterns; ++p) {
                const int64_t in = star[innerIdx[p]];
                const int64_t ring = star[outerIdx[p]] - in;
                // Single precision as OpenCV's detector, so that near ties pick the same pattern.
                const float r = float(in) * invInner[p] - float(ring) * invRing[p];
                if (std::fabs(r) > std::fabs(best)) {
                    best = r;
                    bestPattern = p;
                }
            }
            const size_t i = size_t(y) * w + x;
            map.value[i] = best;
            map.pattern[i] = static_cast<signed char>(bestPattern);
        }
    }

    // Non-maximum suppression: the strongest bright and dark pixel of each tile beyond the threshold,
    // kept when no other pixel of the window around it is as strong (so a flat top gives nothing).
    const int half = std::max(nSuppress / 2, 0);
    const float threshold = float(nResponseThreshold);
    auto isExtremum = [&](int px, int py, float level, bool bright) {
        for (int v = std::max(py - half, 0); v <= std::min(py + half, h - 1); ++v)
            for (int u = std::max(px - half, 0); u <= std::min(px + half, w - 1); ++u) {
                if (u == px && v == py) continue;
                const float o = map.at(u, v);
                if (bright ? o >= level : o <= level) return false;
            }
        return true;
    };
    auto keep = [&](int px, int py, float response) {
        const int p = map.patternAt(px, py);
        if (p <= 0 || p >= nPatterns - 1) return;
        if (lineLike(map, px, py, outer[p], nLineProjected, nLineBinarized)) return;
        keypoints.emplace_back(cv::Point2f(float(px), float(py)), float(outer[p]), -1.0f, response);
    };
    for (int y = border; y < h - border; y += half + 1) {
        const int yEnd = std::min(y + half, h - border - 1);
        for (int x = border; x < w - border; x += half + 1) {
            const int xEnd = std::min(x + half, w - border - 1);
            float hi = threshold, lo = -threshold;
            int hiX = -1, hiY = -1, loX = -1, loY = -1;
            for (int v = y; v <= yEnd; ++v)
                for (int u = x; u <= xEnd; ++u) {
                    const float r = map.at(u, v);
                    if (r > hi) {
                        hi = r;
                        hiX = u;
                        hiY = v;
                    } else if (r < lo) {
                        lo = r;
                        loX = u;
                        loY = v;
                    }
                }
            if (hiX >= 0 && isExtremum(hiX, hiY, hi, true)) keep(hiX, hiY, hi);
            // OpenCV's detector gives a dark keypoint the tile's bright level (its strongest
            // response above the threshold, else the threshold), not its own; features match its.
            if (loX >= 0 && isExtremum(loX, loY, lo, false)) keep(loX, loY, hi);
        }
    }

    const cv::Mat mask = maskArg.getMat();
    if (!mask.empty()) {
        std::vector<cv::KeyPoint> inside;
        for (const cv::KeyPoint &k : keypoints)
            if (mask.at<uchar>(int(k.pt.y), int(k.pt.x)) != 0) inside.push_back(k);
        keypoints.swap(inside);
    }
}
