#pragma once

// Grey test pictures for the star detector, made with integer arithmetic only so that they come out
// the same on every machine and OpenCV version: the tests compare keypoints on them with a stored
// list, and the oracle script in bench/ wrote that list from the same pictures.

#include <opencv2/core.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace startest {

class Lcg {
public:
    explicit Lcg(uint32_t seed) : s(seed * 2654435761u + 1u) {}
    uint32_t next() {
        s = s * 1664525u + 1013904223u;
        return s >> 8;
    }
    int below(int n) { return int(next() % uint32_t(n)); }

private:
    uint32_t s;
};

// Discs, upright and tilted squares and thin bars of random grey on a flat ground.
inline cv::Mat shapes(int w, int h, uint32_t seed, int count = 40) {
    Lcg rng(seed);
    cv::Mat m(h, w, CV_8UC1, cv::Scalar(rng.below(256)));
    const int most = std::max(4, std::min(w, h) / 5);
    for (int i = 0; i < count; ++i) {
        const int kind = rng.below(4);
        const int cx = rng.below(w), cy = rng.below(h), r = 1 + rng.below(most);
        const uchar g = uchar(rng.below(256));
        const int len = 2 + rng.below(std::max(w, h) / 2);
        for (int y = std::max(0, cy - len); y <= std::min(h - 1, cy + len); ++y)
            for (int x = std::max(0, cx - len); x <= std::min(w - 1, cx + len); ++x) {
                const int dx = x - cx, dy = y - cy;
                bool in = false;
                switch (kind) {
                case 0: in = dx * dx + dy * dy <= r * r; break;
                case 1: in = std::abs(dx) <= r && std::abs(dy) <= r * 2 / 3; break;
                case 2: in = std::abs(dx) + std::abs(dy) <= r; break;
                default: in = i % 2 ? std::abs(dy) <= 1 && std::abs(dx) <= len : std::abs(dx) <= 1 && std::abs(dy) <= len;
                }
                if (in) m.at<uchar>(y, x) = g;
            }
    }
    return m;
}

// Uniform noise smoothed by `passes` 3 x 3 box filters (edges repeated), stretched to 0..255.
inline cv::Mat smoothNoise(int w, int h, uint32_t seed, int passes) {
    Lcg rng(seed);
    std::vector<int> a(size_t(w) * h), b(a.size());
    for (int &v : a)
        v = rng.below(256) * 16;
    for (int p = 0; p < passes; ++p) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int s = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int xx = std::min(std::max(x + dx, 0), w - 1), yy = std::min(std::max(y + dy, 0), h - 1);
                        s += a[size_t(yy) * w + xx];
                    }
                b[size_t(y) * w + x] = (s + 4) / 9;
            }
        a.swap(b);
    }
    int lo = a[0], hi = a[0];
    for (int v : a) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    cv::Mat m(h, w, CV_8UC1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            m.at<uchar>(y, x) = uchar(hi > lo ? (a[size_t(y) * w + x] - lo) * 255 / (hi - lo) : 0);
    return m;
}

// The pictures whose reference keypoints the tests keep, by the name the stored list uses.
inline std::vector<std::pair<std::string, cv::Mat>> fixtureImages() {
    return {{"shapes-96x80", shapes(96, 80, 1)},
            {"shapes-128x128", shapes(128, 128, 2, 60)},
            {"noise-100x90", smoothNoise(100, 90, 3, 2)},
            {"noise-160x120", smoothNoise(160, 120, 4, 4)},
            {"shapes-256x256", shapes(256, 256, 5, 50)}};
}

} // namespace startest
