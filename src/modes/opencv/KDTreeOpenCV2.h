#pragma once

#include "KDTreeOpenCVBase.h"

#include <QList>
#include <functional>

class Data;
class Node;

// Leaf of the group kd-tree: its own copy of one representative histogram of a group node.
class KDTreeOpenCV2Leaf : public SimTreeLeaf {
public:
    KDTreeOpenCV2Leaf(SimTreeNode *parent, const FeatureOpenCV &f, Node *node)
        : SimTreeLeaf(parent, node), feature(f) {}

    FeatureOpenCV feature;
};

// Similarity index of the keypoint group graph: one leaf per representative histogram of a group
// (two leaves of one group may hold equal histograms). Inserts and splits use the leaves' own
// copies and never call the graph; only the neighbour search does.
class KDTreeOpenCV2 : public KDTreeOpenCVBase {
public:
    using RepFeatures = std::function<QList<FeatureOpenCV>(Node *)>;

    explicit KDTreeOpenCV2(int nLeaf = 10);

    // The representative histograms of a node for the current group type, for update() of a
    // node without leaves; installed by the graph.
    void setRepresentativeFeatures(RepFeatures fn) { repFeatures = std::move(fn); }

    void insert(const FeatureOpenCV &feature, Node *node);
    // One insert per histogram, in order (the lock is taken per histogram).
    void insertFeatures(const QList<FeatureOpenCV> &features, Node *node);
    // A node without leaves gets its representatives (true); otherwise true when some leaf no
    // longer hangs where its histogram leads.
    bool update(Node *node);
    // Some leaf of the node holds a histogram equal to the feature.
    bool containsFeature(const FeatureOpenCV &feature, Node *node);
    // Removes the newest leaf of the node whose histogram equals the feature.
    void removeFeature(const FeatureOpenCV &feature, Node *node);
    // Splits a full NODE_TERM bucket; the caller holds the lock.
    bool split(KDTreeOpenCV2Node *bucket);

protected:
    FeatureOpenCV leafFeature(SimTreeLeaf *leaf, Data *graph) override;

private:
    RepFeatures repFeatures;
};
