#pragma once

#include "FeatureOpenCV.h"
#include "NodeRecord.h"

#include <QList>
#include <QStringList>

// Node of the OpenCV group mode: a folder or zip archive, its image files and the keypoint
// histograms of its representative files (of every file once the group was compared in detail;
// from then on the i-th histogram belongs to the i-th file).
class NodeOpenCVGroup : public GroupNodeRecord<NodeOpenCVGroup, FeatureOpenCV> {
public:
    // Image files relative to the folder, or the member names of the archive.
    QStringList files;
    QList<FeatureOpenCV> features;
    // True for a folder, false for a zip archive (taken from the path when built).
    bool bDir = false;
    static constexpr auto filesField = &NodeOpenCVGroup::files;
    static constexpr auto featureField = &NodeOpenCVGroup::features;

    NodeOpenCVGroup() = default;
    NodeOpenCVGroup(qint32 id, const QString &path, const QStringList &f, const QList<FeatureOpenCV> &h,
                    qint8 level)
        : GroupNodeRecord(id, path, level), files(f), features(h), bDir(folderAt(path)) {}
    // Out of line, so that the class's virtual table is made in its own source file only.
    ~NodeOpenCVGroup() override;

    // From a group node every field; from a NodeOpenCVDir its lists, as a folder.
    void copyFrom(const Node &other) override;

    // Pointers into features chosen by a group similarity type (1 first, 2 first two and last
    // two, 3 all, else none); valid while the list is unchanged.
    void representativeFeatures(int type, QList<FeatureOpenCV *> *out) { representatives(type, out); }
    // Copies of the same.
    QList<FeatureOpenCV> representativeCopies(int type) const;
};
