#pragma once
// AvgHash group pipeline: every folder with images and every zip archive under the targets gets
// a group node with the hashes of its representative images; groups that the similarity tree
// offers as candidates are linked when at least one pair of their hashes matches.
#include "DataAvgHashGroup.h"
#include "FeatureAvgHash.h"
#include "ImgFeatureAvgHash.h"
#include "NodeAvgHashGroup.h"
#include "ThreadFeatureGroup.h"

// The AvgHash part of the group pipeline.
struct AvgHashGroupPipeOps {
    static constexpr const char *srcName = "src\\ThreadAvgHashGroup";
    using Graph = DataAvgHashGroup;
    using GroupNode = NodeAvgHashGroup;
    using Feature = FeatureAvgHash;
    using Extractor = ImgFeatureAvgHash;
    static constexpr const char *groupNodeName = "NodeAvgHashGroup";
    static constexpr const char *zipNodeName = "NodeAvgHashFile";
    static constexpr const char *extractName = "ImgFeatureAvgHash::getFeature()";
    static void contents(const PipeDirItem &item, bool zip, const ImgFeatureAvgHash *params, int type,
                         QStringList &names, QList<FeatureAvgHash> &hashes);
    static QList<FeatureAvgHash> &featuresOf(NodeAvgHashGroup &node) { return node.hashes; }
    static bool sameFeatures(const QList<FeatureAvgHash> &a, const QList<FeatureAvgHash> &b, int type) {
        return hashListsEqual(a, b, type);
    }
    // Sides other than targets (1) and queries (2) do not exist: anything else is a target run,
    // for the run's groups and for their searches alike.
    static int clampCompType(int compType) { return compType == 2 ? 2 : 1; }
    static Side side(int compType) { return sideOfCompType(clampCompType(compType)); }
    static int linkCompType(int runCompType, int) { return clampCompType(runCompType); }
    static void refile(DataAvgHashGroup *d, Node *node, QList<Node *> &affected);
    static void candidates(DataAvgHashGroup *d, Node *node, QList<Node *> &out, int compType);
    // Linked when the matched fraction is above 0.
    static bool linkText(DataAvgHashGroup *d, Node *a, Node *b, QByteArray *text);
};

using ThreadAvgHashGroup = ThreadFeatureGroup<AvgHashGroupPipeOps>;
