#pragma once

#include "FeatureOpenCV.h"
#include "Node.h"

#include <QList>
#include <QStringList>

// A folder as a set of image files: the folder-only variant of the group node (the same record
// without the folder flag). No mode creates one; the trees and the group node accept it.
class NodeOpenCVDir : public Node {
public:
    QStringList files;
    QList<FeatureOpenCV> features;

    NodeOpenCVDir();
    NodeOpenCVDir(const NodeOpenCVDir &other);
    NodeOpenCVDir &operator=(const NodeOpenCVDir &other) = default;
    ~NodeOpenCVDir() override;

    void clear() override;
    // From a NodeOpenCVDir all fields; from a group node its base fields, and its lists only when
    // it is a folder (emptied for a zip archive); any other class changes nothing.
    void copyFrom(const Node &other) override;
    void clearFeature() override;
    void copyFeature(const Node &other) override;
    QString imagePath() const override;
    QStringList fileList() const override;
    void setFileList(const QStringList &names) override;
    void read(QDataStream &in) override;
    void write(QDataStream &out) const override;
    bool loadFile(const QString &filePath) override;
    bool saveFile(const QString &filePath) const override;
    int memSize() const override;

    void representativeFeatures(int type, QList<FeatureOpenCV *> *out);
};
