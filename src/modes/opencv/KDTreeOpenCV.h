#pragma once

#include "KDTreeOpenCVBase.h"

#include <functional>

class Data;
class Node;

// Leaf of the file kd-tree: only the graph node; its histogram is read from the graph.
class KDTreeOpenCVLeaf : public SimTreeLeaf {
public:
    KDTreeOpenCVLeaf(SimTreeNode *parent, Node *node) : SimTreeLeaf(parent, node) {}
};

// Similarity index of the keypoint file graph: one leaf per file node, buckets of at most nLeaf
// leaves split on histogram keys. The tree holds node pointers only and reads a node's histogram
// through the feature reader the graph installs (a copy of the stored node, taken under the
// graph's lock); without a reader every histogram reads empty.
// Lock order: the tree's mutex before the graph's.
class KDTreeOpenCV : public KDTreeOpenCVBase {
public:
    using FeatureReader = std::function<FeatureOpenCV(Node *node, Data *graph)>;

    explicit KDTreeOpenCV(int nLeaf = 10);

    void setFeatureReader(FeatureReader reader) { featureReader = std::move(reader); }

    // Adds a leaf for a node that has none and splits its bucket when full.
    void insert(Node *node, Data *graph);
    // Inserts a node without leaf (true); otherwise true when some leaf no longer hangs where the
    // node's histogram leads (it moves only into a bucket that never splits).
    bool update(Node *node, Data *graph);
    // Splits a full NODE_TERM bucket; the caller holds the lock.
    bool split(KDTreeOpenCVNode *bucket, Data *graph);

protected:
    FeatureOpenCV leafFeature(SimTreeLeaf *leaf, Data *graph) override;

private:
    FeatureReader featureReader;
};
