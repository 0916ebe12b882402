#pragma once

#include "FeatureOpenCV.h"

#include <QByteArray>
#include <QDataStream>
#include <QSize>
#include <QString>
#include <QStringList>

#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>

#include <vector>

#include <memory>

class QImage;

// Keypoint histogram extractor of one user model: the detector named by the model's detector
// list and the grid parameters of its feature list. Detectors keep scratch state, so every thread
// that computes features gets its own detector object, built from the same list.
// setModel, setDetector and read run only while no thread computes with the extractor.
class ImgFeatureOpenCV {
public:
    ImgFeatureOpenCV();
    ~ImgFeatureOpenCV();
    ImgFeatureOpenCV(const ImgFeatureOpenCV &) = delete;
    ImgFeatureOpenCV &operator=(const ImgFeatureOpenCV &) = delete;
    // A new extractor with this one's detector list and grid parameters, for a thread that must
    // not depend on this one (which may be set up anew meanwhile).
    std::shared_ptr<ImgFeatureOpenCV> copyOfSettings() const;

    // Sets modelIndex (also on failure) and builds from the model's detector and feature lists.
    bool setModel(int n);
    // Detector list: a name (eigen, harris, fast, star, mser, orb, brisk; any case) followed by
    // constructor values; feature list: maxSizeW, maxSizeH, divW, divH, divA, nMax, nSizeMaxRate, gf.
    // Values that do not parse keep their defaults (detector) or current values (features).
    // False, with nothing changed, for an empty list or an unknown name.
    bool setDetector(QStringList detectorList, QStringList featureList);
    bool hasDetector() const { return !detectorParams.isEmpty(); }
    // The accepted detector list, name first (empty before a successful set-up).
    QStringList detectorList() const { return detectorParams; }

    // The settings lists of modelIndex, as the data-file header holds them. When the settings'
    // detector list builds no detector (edited since this extractor was set up), the lists this
    // extractor was built from are written instead, so the file names a detector again.
    void write(QDataStream &out) const;
    // Reads the two lists and builds from them; false (nothing changed) on a damaged stream or a
    // list that builds no detector. modelIndex and the settings stay as they are.
    bool read(QDataStream &in);
    // The two lists of the stream form, each count held to what the bytes left can hold; false
    // (lists empty, stream status set) on a damaged stream.
    static bool readLists(QDataStream &in, QStringList *detector, QStringList *features);

    QStringList paramTextList() const;

    // Histogram of an image file (empty bytes) or of encoded bytes whose format the path's suffix
    // names. out is cleared first and stays empty when the image cannot be decoded, the detector
    // fails or finds nothing. True when out is not empty.
    static bool computeFeature(const QString &path, const QByteArray &bytes,
                               const ImgFeatureOpenCV *extractor, FeatureOpenCV *out);
    static bool getFeature(const QString &path, const ImgFeatureOpenCV *extractor, FeatureOpenCV *out);
    static bool getFeatureFromBytes(const QString &path, const QByteArray &bytes,
                                    const ImgFeatureOpenCV *extractor, FeatureOpenCV *out);

    // The image size detection runs on for a loaded image of w x h.
    QSize workingSize(int w, int h) const;
    // Histogram of keypoints found on a w x h image (the keypoint order and binning of extraction).
    void histogram(const std::vector<cv::KeyPoint> &keypoints, int w, int h, FeatureOpenCV *out) const;
    // A new detector of the current list; null without one.
    cv::Ptr<cv::Feature2D> newDetector() const;
    // A new detector of a list (name first); null for an unknown name or values OpenCV refuses.
    static cv::Ptr<cv::Feature2D> buildDetector(const QStringList &detectorList);

    bool bAngle = false;
    int maxSizeW;
    int maxSizeH;
    int imgfDivW;
    int imgfDivH;
    int imgfDivA;
    int nMax;
    double nSizeMaxRate;
    int gf;
    int modelIndex = 0;

private:
    // The calling thread's detector for the current list.
    cv::Ptr<cv::Feature2D> threadDetector() const;

    QStringList detectorParams;
    // The feature list given with the accepted detector list.
    QStringList featureParams;
    // Changes with every accepted list, so per-thread detectors of an older list are not reused.
    quint64 serial = 0;
};
