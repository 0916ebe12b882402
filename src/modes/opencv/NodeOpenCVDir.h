#pragma once

#include "FeatureOpenCV.h"
#include "NodeRecord.h"

#include <QList>
#include <QStringList>

// A folder as a set of image files: the folder-only variant of the group node (the same record
// without the folder flag). No mode creates one; the trees and the group node accept it.
class NodeOpenCVDir : public GroupNodeRecord<NodeOpenCVDir, FeatureOpenCV, NoFolderFlag> {
public:
    QStringList files;
    QList<FeatureOpenCV> features;
    static constexpr auto filesField = &NodeOpenCVDir::files;
    static constexpr auto featureField = &NodeOpenCVDir::features;

    // Out of line, so that the class's virtual table is made in its own source file only.
    ~NodeOpenCVDir() override;

    // From a NodeOpenCVDir all fields; from a group node its base fields, and its lists only when
    // it is a folder (emptied for a zip archive); any other class changes nothing.
    void copyFrom(const Node &other) override;

    void representativeFeatures(int type, QList<FeatureOpenCV *> *out) { representatives(type, out); }
};
