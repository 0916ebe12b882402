#pragma once

#include "FeatureOpenCV.h"
#include "NodeRecord.h"

#include <QList>

// Node of the OpenCV file mode: one image file and its keypoint grid histogram.
class NodeOpenCVFile : public FileNodeRecord<NodeOpenCVFile, FeatureOpenCV> {
public:
    // Empty when the image could not be read or gave no keypoints.
    FeatureOpenCV feature;
    static constexpr auto featureField = &NodeOpenCVFile::feature;

    NodeOpenCVFile() = default;
    NodeOpenCVFile(qint32 id, const QString &path, const FeatureOpenCV &f, qint8 level)
        : FileNodeRecord(id, path, level), feature(f) {}
    // Out of line: the source file that holds it also registers the class at start, and a
    // class whose members were all inline would not link that file in.
    ~NodeOpenCVFile() override;

    // The histogram when it is not empty; the type is not used by a single file.
    void representativeFeatures(int type, QList<FeatureOpenCV *> *out) { representatives(type, out); }
};

// Makes the OpenCV node classes known to the node factory (mode ids 13 and 19).
void registerOpenCVNodeClasses();
