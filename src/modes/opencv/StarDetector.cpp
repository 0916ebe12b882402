#include "StarDetector.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <memory>

namespace {

// Outer sizes of the star patterns; each pattern's inner star has half the outer size.
constexpr int kOuterSizes[] = {2, 4, 6, 8, 12, 16, 22, 32, 46, 64, 90, 128};
constexpr int kPatterns = int(sizeof(kOuterSizes) / sizeof(kOuterSizes[0]));

int diamondRadius(int n) {
    return n + n / 2;
}

// Star sums over an 8-bit image in constant time: a 2-D integral table for the squares; for the
// diamonds, per-row prefix sums accumulated along both diagonals (down-right and down-left), so that
// each of the four slanted edges of a diamond is the difference of two entries. T is int while the
// image's total fits, else int64_t.
template <typename T>
class StarSums {
public:
    explicit StarSums(const cv::Mat &img)
        : W(img.cols + 1), integral(new T[size_t(W) * (img.rows + 1)]), diagDown(new T[size_t(W) * (img.rows + 1)]),
          diagUp(new T[size_t(W) * (img.rows + 1)]) {
        const int w = img.cols, h = img.rows;
        std::fill(integral.get(), integral.get() + W, T(0));
        std::fill(diagDown.get(), diagDown.get() + W, T(0));
        std::fill(diagUp.get(), diagUp.get() + W, T(0));
        std::vector<T> prefix(W);
        for (int y = 0; y < h; ++y) {
            const uchar *p = img.ptr<uchar>(y);
            T run = 0;
            for (int x = 0; x < w; ++x) {
                prefix[x] = run;
                run += p[x];
            }
            prefix[w] = run;
            // Row y of the image is row y + 1 of the tables; row 0 is all zero.
            const T *upI = integral.get() + size_t(y) * W, *upA = diagDown.get() + size_t(y) * W,
                    *upB = diagUp.get() + size_t(y) * W;
            T *curI = integral.get() + size_t(y + 1) * W, *curA = diagDown.get() + size_t(y + 1) * W,
              *curB = diagUp.get() + size_t(y + 1) * W;
            for (int x = 0; x <= w; ++x) {
                curI[x] = upI[x] + prefix[x];
                curA[x] = prefix[x] + (x > 0 ? upA[x - 1] : 0);
                curB[x] = prefix[x] + (x < w ? upB[x + 1] : 0);
            }
        }
    }

    // Table offsets of one star size, relative to the cell of the star's centre.
    struct Star {
        ptrdiff_t sq[4];
        ptrdiff_t dia[8];
    };
    // Square: pixels with |dx| <= n and |dy| <= n. Diamond: |dx| + |dy| <= d with d = n + n/2; row by
    // row it is prefix(right end + 1) - prefix(left end); the right ends run along two diagonals,
    // and so do the left ends (diagDown entries 0, 1, 6, 7; diagUp entries 2, 3, 4, 5).
    Star star(int n) const {
        const ptrdiff_t s = n, d = diamondRadius(n), w = W;
        // The diagonal tables are one row down from the image: their offsets include + w.
        return {{(s + 1) * w + s + 1, -s * w + s + 1, (s + 1) * w - s, -s * w - s},
                {w + d + 1, -d * w, (d + 1) * w + 1, w + d + 1, w - d, -d * w + 1, (d + 1) * w, w - d}};
    }
    // Sums of one star centred on the image pixels (x0 .. x0 + n - 1, y); the stars lie inside the image.
    void row(const Star &st, int x0, int y, int n, T *out) const {
        const size_t c = size_t(y) * W + x0;
        const T *I = integral.get() + c, *A = diagDown.get() + c, *B = diagUp.get() + c;
        for (int x = 0; x < n; ++x) {
            const T square = I[x + st.sq[0]] - I[x + st.sq[1]] - I[x + st.sq[2]] + I[x + st.sq[3]];
            const T right = A[x + st.dia[0]] - A[x + st.dia[1]] + B[x + st.dia[2]] - B[x + st.dia[3]];
            const T left = B[x + st.dia[4]] - B[x + st.dia[5]] + A[x + st.dia[6]] - A[x + st.dia[7]];
            out[x] = square + (right - left);
        }
    }

private:
    const int W;
    std::unique_ptr<T[]> integral;
    std::unique_ptr<T[]> diagDown;
    std::unique_ptr<T[]> diagUp;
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

// Fills the map inside the border with each pixel's strongest pattern response.
template <typename T>
void computeResponses(const cv::Mat &img, const std::vector<int> &outer, int border, ResponseMap &map) {
    // Star sums of every size a pattern uses, once per pixel: inner sizes are half the outer ones,
    // and the inner size of one pattern is often the outer size of another.
    const StarSums<T> sums(img);
    const int nPatterns = int(outer.size());
    std::vector<typename StarSums<T>::Star> stars;
    std::vector<int> starSizes, innerIdx(nPatterns), outerIdx(nPatterns);
    auto indexOf = [&](int n) {
        for (size_t i = 0; i < starSizes.size(); ++i)
            if (starSizes[i] == n) return int(i);
        starSizes.push_back(n);
        stars.push_back(sums.star(n));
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
    // Row by row, each loop over x with fixed offsets, so that the compiler can vectorise them.
    const int w = map.w, h = map.h, x0 = border, n = w - 2 * border;
    if (n <= 0) return;
    std::vector<T> rowSums(stars.size() * size_t(n));
    std::vector<float> best(n);
    std::vector<int32_t> bestPattern(n); // as wide as a float: the loop below vectorises
    for (int y = border; y < h - border; ++y) {
        for (size_t i = 0; i < stars.size(); ++i)
            sums.row(stars[i], x0, y, n, rowSums.data() + i * n);
        std::fill(best.begin(), best.end(), 0.0f);
        std::fill(bestPattern.begin(), bestPattern.end(), -1);
        for (int p = 0; p < nPatterns; ++p) {
            const T *in = rowSums.data() + size_t(innerIdx[p]) * n, *all = rowSums.data() + size_t(outerIdx[p]) * n;
            const float a = invInner[p], b = invRing[p];
            for (int x = 0; x < n; ++x) {
                // Single precision as OpenCV's detector, so that near ties pick the same pattern.
                const float r = float(in[x]) * a - float(all[x] - in[x]) * b;
                const bool stronger = std::fabs(r) > std::fabs(best[x]);
                best[x] = stronger ? r : best[x];
                bestPattern[x] = stronger ? p : bestPattern[x];
            }
        }
        std::copy(best.begin(), best.end(), map.value.begin() + size_t(y) * w + x0);
        std::transform(bestPattern.begin(), bestPattern.end(), map.pattern.begin() + size_t(y) * w + x0,
                       [](int32_t p) { return static_cast<signed char>(p); });
    }
}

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

    ResponseMap map;
    map.w = w;
    map.h = h;
    map.value.assign(size_t(w) * h, 0.0f);
    map.pattern.assign(size_t(w) * h, -1);
    // 32-bit sums while the whole image's sum fits.
    if (double(w) * h * 255.0 < 2147483647.0)
        computeResponses<int32_t>(img, outer, border, map);
    else
        computeResponses<int64_t>(img, outer, border, map);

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
            // A dark keypoint carries the tile's bright level (its strongest response above the
            // threshold, else the threshold), not its own, as in OpenCV's detector: the histogram
            // ranks keypoints by response, so features agree only this way.
            if (loX >= 0 && isExtremum(loX, loY, lo, false)) keep(loX, loY, hi);
        }
    }

    const cv::Mat mask = maskArg.getMat();
    if (!mask.empty()) {
        CV_Assert(mask.type() == CV_8UC1 && mask.size() == img.size());
        std::vector<cv::KeyPoint> inside;
        for (const cv::KeyPoint &k : keypoints)
            if (mask.at<uchar>(int(k.pt.y), int(k.pt.x)) != 0) inside.push_back(k);
        keypoints.swap(inside);
    }
}
