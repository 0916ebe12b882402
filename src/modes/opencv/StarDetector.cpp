#include "StarDetector.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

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

double squareArea(int s) {
    return double(2 * s + 1) * (2 * s + 1);
}
double diamondArea(int d) {
    return 2.0 * d * d + 2.0 * d + 1.0;
}

// True when the matrix of summed gradient products is too elongated: trace^2 > limit * det.
bool lineLike(double xx, double yy, double xy, double limit) {
    const double trace = xx + yy;
    const double det = xx * yy - xy * xy;
    return trace * trace > limit * det;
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
    const cv::Mat mask = maskArg.getMat();
    const int w = img.cols, h = img.rows;
    // Keypoint sizes (8r/3) stay within maxSize.
    const int nScales = nMaxSize > 0 ? 3 * nMaxSize / 8 : 0;
    if (nScales < 1) return;

    const BoxSums sums(img);
    const size_t np = size_t(w) * h;
    // Filter response per scale; a pixel whose outer star does not fit keeps the margin test below.
    std::vector<std::vector<float>> resp(nScales);
    std::vector<float> best(np, 0.0f);
    std::vector<int> bestScale(np, -1);
    for (int k = 0; k < nScales; ++k) {
        const int r = k + 1, R = 2 * r;
        const int di = diamondRadius(r), dOut = diamondRadius(R);
        const int margin = dOut > R ? dOut : R;
        const double areaIn = squareArea(r) + diamondArea(di);
        const double areaOut = squareArea(R) + diamondArea(dOut) - areaIn;
        std::vector<float> &m = resp[k];
        m.assign(np, 0.0f);
        for (int y = margin; y < h - margin; ++y) {
            for (int x = margin; x < w - margin; ++x) {
                const int64_t in = sums.square(x, y, r) + sums.diamond(x, y, di);
                const int64_t all = sums.square(x, y, R) + sums.diamond(x, y, dOut);
                const float v = float(double(in) / areaIn - double(all - in) / areaOut);
                const size_t i = size_t(y) * w + x;
                m[i] = v;
                if (bestScale[i] < 0 || std::fabs(v) > std::fabs(best[i])) {
                    best[i] = v;
                    bestScale[i] = k;
                }
            }
        }
    }

    const float threshold = float(nResponseThreshold > 0 ? nResponseThreshold : 0);
    const int half = nSuppress > 1 ? nSuppress / 2 : 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * w + x;
            const int k = bestScale[i];
            if (k < 0) continue;
            const float v = best[i];
            if (!(std::fabs(v) > threshold)) continue;
            if (!mask.empty() && mask.at<uchar>(y, x) == 0) continue;
            // Extremum of its window: strictly above the pixels before it in row order, not below
            // those after it, so a flat top gives one keypoint.
            const float sgn = v > 0 ? 1.0f : -1.0f;
            bool peak = true;
            for (int dy = -half; dy <= half && peak; ++dy) {
                const int yy = y + dy;
                if (yy < 0 || yy >= h) continue;
                for (int dx = -half; dx <= half; ++dx) {
                    const int xx = x + dx;
                    if ((dx == 0 && dy == 0) || xx < 0 || xx >= w) continue;
                    const size_t j = size_t(yy) * w + xx;
                    if (bestScale[j] < 0) continue;
                    const float o = sgn * best[j], s = sgn * v;
                    const bool before = dy < 0 || (dy == 0 && dx < 0);
                    if (before ? o >= s : o > s) {
                        peak = false;
                        break;
                    }
                }
            }
            if (!peak) continue;

            // Line test on the response of the keypoint's own scale.
            const int r = k + 1;
            const std::vector<float> &m = resp[k];
            double pxx = 0, pyy = 0, pxy = 0, bxx = 0, byy = 0, bxy = 0;
            for (int dy = -r; dy <= r; ++dy) {
                const int yy = y + dy;
                if (yy < 1 || yy >= h - 1) continue;
                for (int dx = -r; dx <= r; ++dx) {
                    const int xx = x + dx;
                    if (xx < 1 || xx >= w - 1) continue;
                    const size_t j = size_t(yy) * w + xx;
                    const double gx = 0.5 * (double(m[j + 1]) - m[j - 1]);
                    const double gy = 0.5 * (double(m[j + w]) - m[j - w]);
                    pxx += gx * gx;
                    pyy += gy * gy;
                    pxy += gx * gy;
                    const double sx = gx > 0 ? 1 : (gx < 0 ? -1 : 0);
                    const double sy = gy > 0 ? 1 : (gy < 0 ? -1 : 0);
                    bxx += sx * sx;
                    byy += sy * sy;
                    bxy += sx * sy;
                }
            }
            if (lineLike(pxx, pyy, pxy, nLineProjected) || lineLike(bxx, byy, bxy, nLineBinarized)) continue;

            keypoints.emplace_back(cv::Point2f(float(x), float(y)), keypointSize(r), -1.0f, std::fabs(v), k,
                                   v > 0 ? 1 : 0);
        }
    }
}
