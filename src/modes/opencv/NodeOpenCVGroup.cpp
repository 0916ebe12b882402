/*
 * Fills a group node from another group node or from a NodeOpenCVDir, and copies out the
 * histograms a similarity type selects.
 */
#include "NodeOpenCVGroup.h"

#include "GroupMatch.h"
#include "NodeOpenCVDir.h"

NodeOpenCVGroup::~NodeOpenCVGroup() = default;

void NodeOpenCVGroup::copyFrom(const Node &other) {
    if (const auto *d = dynamic_cast<const NodeOpenCVDir *>(&other)) {
        Node::assign(*d);
        files = d->files;
        features = d->features;
        bDir = true;
        return;
    }
    GroupNodeRecord::copyFrom(other);
}

QList<FeatureOpenCV> NodeOpenCVGroup::representativeCopies(int type) const {
    QList<FeatureOpenCV> out;
    // Indexes count over features, not files, because features can be the shorter list.
    for (int i : representativeIndexes(int(features.size()), type))
        out.append(features[i]);
    return out;
}
