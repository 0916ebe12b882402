#pragma once
// OpenCV file pipeline: every image file under the targets gets a node with its keypoint
// histogram; nodes whose histograms intersect enough (VIEW_SIM_VAL_LIMIT_EDGE) are linked.
// Candidates come from the file kd-tree.
#include "DataOpenCVFile.h"
#include "FeatureOpenCV.h"
#include "ImgFeatureOpenCV.h"
#include "NodeOpenCVFile.h"
#include "ThreadFeatureFile.h"

// The OpenCV part of the file pipeline.
struct OpenCVFilePipeOps {
    static constexpr const char *srcName = "src\\ThreadOpenCVFile";
    using Graph = DataOpenCVFile;
    using FileNode = NodeOpenCVFile;
    using Feature = FeatureOpenCV;
    using Extractor = ImgFeatureOpenCV;
    static constexpr const char *nodeName = "NodeOpenCVFile";
    static constexpr const char *extractName = "ImgFeatureOpenCV::getFeature()";
    // A search whose candidates all vanished ends the node's search.
    static constexpr bool retryWhenAllVanished = false;
    // Unreadable, or no keypoints: an empty histogram.
    static void extract(const QString &path, const ImgFeatureOpenCV *extractor, FeatureOpenCV *out);
    static FeatureOpenCV &featureOf(NodeOpenCVFile &node) { return node.feature; }
    static void storeFeature(DataOpenCVFile *d, Node *node, const FeatureOpenCV &feature);
    static void refile(DataOpenCVFile *d, Node *node, QList<Node *> &affected);
    static void candidates(DataOpenCVFile *d, Node *node, QList<Node *> &out, int compType);
    // The pair's compare gives its text and its similarity at once.
    static constexpr bool linkBySimilarity = false;
    static bool linkText(DataOpenCVFile *d, Node *a, Node *b, float limit, QByteArray *text);
};

using ThreadOpenCVFile = ThreadFeatureFile<OpenCVFilePipeOps>;
