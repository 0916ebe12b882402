#pragma once

#include "FeatureOpenCV.h"
#include "Node.h"

#include <QList>
#include <QStringList>

// Node of the OpenCV group mode: a folder or zip archive, its image files and the keypoint
// histograms of its representative files (of every file once the group was compared in detail;
// from then on the i-th histogram belongs to the i-th file).
class NodeOpenCVGroup : public Node {
public:
    // Image files relative to the folder, or the member names of the archive.
    QStringList files;
    QList<FeatureOpenCV> features;
    // True for a folder, false for a zip archive (taken from the path when built).
    bool bDir = false;

    NodeOpenCVGroup();
    NodeOpenCVGroup(qint32 id, const QString &path, const QStringList &files, const QList<FeatureOpenCV> &features,
                    qint8 level);
    NodeOpenCVGroup(const NodeOpenCVGroup &other);
    NodeOpenCVGroup &operator=(const NodeOpenCVGroup &other) = default;
    ~NodeOpenCVGroup() override;

    void clear() override;
    // From a group node every field; from a NodeOpenCVDir its lists, as a folder.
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

    // Pointers into features chosen by a group similarity type (1 first, 2 first two and last
    // two, 3 all, else none); valid while the list is unchanged.
    void representativeFeatures(int type, QList<FeatureOpenCV *> *out);
    // Copies of the same.
    QList<FeatureOpenCV> representativeCopies(int type) const;
};

QDataStream &operator>>(QDataStream &in, NodeOpenCVGroup &node);
QDataStream &operator<<(QDataStream &out, const NodeOpenCVGroup &node);

// Reads a counted list of names / histograms: items until the count is reached, the stream ends
// or fails (what was read is kept).
void readNameList(QDataStream &in, QStringList &out);
void readFeatureList(QDataStream &in, QList<FeatureOpenCV> &out);
void writeFeatureList(QDataStream &out, const QList<FeatureOpenCV> &list);
