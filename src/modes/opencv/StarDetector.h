#pragma once

#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>

#include <vector>

// CenSurE "star" keypoint detector (Agrawal, Konolige and Blas, ECCV 2008), as OpenCV's StarDetector
// computes it, so that features agree with those of OpenCV's own detector.
//
// A star of size n is an upright square of half-size n overlaid with a diamond (|dx| + |dy| <= n + n/2);
// its value is the sum over both, pixels inside both counted twice. A pattern is a pair of stars,
// outer size s and inner size s/2, over the outer sizes 2, 4, 6, 8, 12, 16, 22, 32, 46, 64, 90, 128;
// its response is the inner star's mean minus the mean of the ring between the two stars. The patterns
// used run from the smallest to the first whose outer size reaches maxSize, fewer when the image is
// small. Each pixel keeps the pattern with the strongest response (in magnitude), computed only at least
// 1.5 x the largest outer size inside the image. Keypoints come from non-maximum suppression in tiles
// of suppressNonmaxSize/2 + 1 pixels and a window of suppressNonmaxSize around each tile's extremum,
// then a line test (trace^2 against determinant of gradient products of the best-response map and of
// the best-pattern map, on a 9 x 9 grid). The smallest and the largest pattern give no keypoint.
// Keypoints: integral position, size = outer size of the pattern, no angle (-1), octave 0, class_id -1.
class StarDetector : public cv::Feature2D {
public:
    StarDetector(int maxSize, int responseThreshold, int lineThresholdProjected, int lineThresholdBinarized,
                 int suppressNonmaxSize);
    static cv::Ptr<StarDetector> create(int maxSize, int responseThreshold, int lineThresholdProjected,
                                        int lineThresholdBinarized, int suppressNonmaxSize);

    using cv::Feature2D::detect;
    // 8-bit image (colour is converted to grey); the mask, when given, keeps keypoints on its non-zero
    // pixels only. Safe to call from several threads at once.
    void detect(cv::InputArray image, std::vector<cv::KeyPoint> &keypoints,
                cv::InputArray mask = cv::noArray()) override;
    cv::String getDefaultName() const override { return "Tavo.StarDetector"; }

    int maxSize() const { return nMaxSize; }
    int responseThreshold() const { return nResponseThreshold; }
    int lineThresholdProjected() const { return nLineProjected; }
    int lineThresholdBinarized() const { return nLineBinarized; }
    int suppressNonmaxSize() const { return nSuppress; }

    // Outer sizes of the patterns used on an image of the given size, smallest first; empty when none fits.
    static std::vector<int> patternSizes(int maxSize, int width, int height);

private:
    int nMaxSize;
    int nResponseThreshold;
    int nLineProjected;
    int nLineBinarized;
    int nSuppress;
};
