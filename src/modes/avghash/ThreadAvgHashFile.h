#pragma once
// AvgHash file pipeline: every image file under the targets gets a node with its average hash;
// nodes whose hashes are similar enough (VIEW_SIM_VAL_LIMIT_EDGE) are linked. Candidates come
// from the similarity tree.
#include "DataAvgHashFile.h"
#include "FeatureAvgHash.h"
#include "ImgFeatureAvgHash.h"
#include "NodeAvgHashFile.h"
#include "ThreadFeatureFile.h"

// The AvgHash part of the file pipeline.
struct AvgHashFilePipeOps {
    static constexpr const char *srcName = "src\\ThreadAvgHashFile";
    using Graph = DataAvgHashFile;
    using FileNode = NodeAvgHashFile;
    using Feature = FeatureAvgHash;
    using Extractor = ImgFeatureAvgHash;
    static constexpr const char *nodeName = "NodeAvgHashFile";
    static constexpr const char *extractName = "ImgFeatureAvgHash::getFeature()";
    // A search whose candidates all vanished is followed by another pass (up to the pass count).
    static constexpr bool retryWhenAllVanished = true;
    static void extract(const QString &path, const ImgFeatureAvgHash *params, FeatureAvgHash *out);
    static FeatureAvgHash &featureOf(NodeAvgHashFile &node) { return node.hash; }
    static void storeFeature(DataAvgHashFile *d, Node *node, const FeatureAvgHash &hash);
    static void refile(DataAvgHashFile *d, Node *node, QList<Node *> &affected);
    static void candidates(DataAvgHashFile *d, Node *node, QList<Node *> &out, int compType);
    // The similarity decides; the text is made only for a pair that gets or keeps an edge.
    static constexpr bool linkBySimilarity = true;
    static QByteArray pairText(DataAvgHashFile *d, Node *a, Node *b);
};

using ThreadAvgHashFile = ThreadFeatureFile<AvgHashFilePipeOps>;
