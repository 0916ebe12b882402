#pragma once

#include "FeatureOpenCV.h"
#include "Node.h"

#include <QList>

// Node of the OpenCV file mode: one image file and its keypoint grid histogram.
class NodeOpenCVFile : public Node {
public:
    // Empty when the image could not be read or gave no keypoints.
    FeatureOpenCV feature;

    NodeOpenCVFile();
    NodeOpenCVFile(qint32 id, const QString &path, const FeatureOpenCV &feature, qint8 level);
    NodeOpenCVFile(const NodeOpenCVFile &other);
    NodeOpenCVFile &operator=(const NodeOpenCVFile &other) = default;
    ~NodeOpenCVFile() override;

    void clear() override;
    // Only from another NodeOpenCVFile; any other class leaves the node as it is.
    void copyFrom(const Node &other) override;
    void clearFeature() override;
    void copyFeature(const Node &other) override;
    QString imagePath() const override;
    void read(QDataStream &in) override;
    void write(QDataStream &out) const override;
    bool loadFile(const QString &filePath) override;
    bool saveFile(const QString &filePath) const override;
    int memSize() const override;

    // The histogram when it is not empty; the type is not used by a single file.
    void representativeFeatures(int type, QList<FeatureOpenCV *> *out);
};

// Makes the OpenCV node classes known to the node factory (mode ids 13 and 19).
void registerOpenCVNodeClasses();
