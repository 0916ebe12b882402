#pragma once

#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>

#include <vector>

// Centre-surround extrema ("star") keypoint detector. At every scale r (1 .. 3 maxSize / 8) a
// bi-level filter compares the mean grey of an inner star (a square of half-size r overlaid with a
// diamond of radius 3r/2) with the mean of the ring out to the star twice as large. Each pixel keeps
// the scale with the strongest response; a keypoint is a pixel whose response is above the threshold
// in magnitude and is the extremum of its suppressNonmaxSize window, unless the response around it is
// line-like: the second-moment matrix of the response gradient (as measured, and binarised to signs)
// over the scale's window must have trace^2 <= threshold * determinant.
// Keypoints: position, size 8r/3 (the diameter of the disc the inner star matches best), response |filter|,
// no angle (-1), octave = scale index, class_id 1 for a bright centre, 0 for a dark one.
class StarDetector : public cv::Feature2D {
public:
    StarDetector(int maxSize, int responseThreshold, int lineThresholdProjected, int lineThresholdBinarized,
                 int suppressNonmaxSize);
    static cv::Ptr<StarDetector> create(int maxSize, int responseThreshold, int lineThresholdProjected,
                                        int lineThresholdBinarized, int suppressNonmaxSize);

    using cv::Feature2D::detect;
    // 8-bit grey image (other 8-bit images are converted); the mask, when given, keeps keypoints
    // on its non-zero pixels only.
    void detect(cv::InputArray image, std::vector<cv::KeyPoint> &keypoints,
                cv::InputArray mask = cv::noArray()) override;
    cv::String getDefaultName() const override { return "Tavo.StarDetector"; }

    int maxSize() const { return nMaxSize; }
    int responseThreshold() const { return nResponseThreshold; }
    int lineThresholdProjected() const { return nLineProjected; }
    int lineThresholdBinarized() const { return nLineBinarized; }
    int suppressNonmaxSize() const { return nSuppress; }

    // Diamond radius that goes with a square of half-size s in one star.
    static int diamondRadius(int s) { return s + s / 2; }
    static float keypointSize(int r) { return 8.0f * float(r) / 3.0f; }

private:
    int nMaxSize;
    int nResponseThreshold;
    int nLineProjected;
    int nLineBinarized;
    int nSuppress;
};
