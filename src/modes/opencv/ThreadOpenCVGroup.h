#pragma once
// OpenCV group pipeline: every folder with images and every zip archive in a folder without
// images becomes a group node with the histograms of its representative images; groups that
// the group kd-tree offers as candidates are linked when at least one pair of their histograms
// matches (VIEW_SIM_VAL_VALID).
#include "DataOpenCVGroup.h"
#include "FeatureOpenCV.h"
#include "ImgFeatureOpenCV.h"
#include "NodeOpenCVGroup.h"
#include "ThreadFeatureGroup.h"

// The OpenCV part of the group pipeline.
struct OpenCVGroupPipeOps {
    static constexpr const char *srcName = "src\\ThreadOpenCVGroup";
    using Graph = DataOpenCVGroup;
    using GroupNode = NodeOpenCVGroup;
    using Feature = FeatureOpenCV;
    using Extractor = ImgFeatureOpenCV;
    static constexpr const char *groupNodeName = "NodeOpenCVGroup";
    static constexpr const char *zipNodeName = "NodeOpenCVFile";
    static constexpr const char *extractName = "ImgFeatureOpenCV::getFeature()";
    static void contents(const PipeDirItem &item, bool zip, ImgFeatureOpenCV *extractor, int type,
                         QStringList &names, QList<FeatureOpenCV> &features);
    static QList<FeatureOpenCV> &featuresOf(NodeOpenCVGroup &node) { return node.features; }
    static bool sameFeatures(const QList<FeatureOpenCV> &a, const QList<FeatureOpenCV> &b, int type) {
        return featureListsEqualByType(a, b, type);
    }
    // Groups are targets: a comparison type is not a side. The search takes the edge stage's
    // comparison type as it is.
    static Side side(int) { return Side::Target; }
    static int linkCompType(int, int stageCompType) { return stageCompType; }
    static void refile(DataOpenCVGroup *d, Node *node, QList<Node *> &affected);
    static void candidates(DataOpenCVGroup *d, Node *node, QList<Node *> &out, int compType);
    // Linked when the valid ratio is above 0.
    static bool linkText(DataOpenCVGroup *d, Node *a, Node *b, QByteArray *text);
};

using ThreadOpenCVGroup = ThreadFeatureGroup<OpenCVGroupPipeOps>;
