#pragma once

#include "FeatureOpenCV.h"
#include "SimTree.h"

class Data;
class Node;

// Node of the keypoint kd-trees. A NODE_DIV splits on histogram key iKey at fValue: its child
// with bLow true holds the histograms whose weight under the key is below fValue (a missing key
// reads 0), the other child the rest. A bucket that no split could divide keeps fValue as the
// middle of its values.
class KDTreeOpenCVNode : public SimTreeNode {
public:
    explicit KDTreeOpenCVNode(SimTreeNode *parent) : SimTreeNode(parent) {}

    int iKey = -1;
    float fValue = 0.0f;
    bool bLow = true;
};

using KDTreeOpenCVElem = SimTreeElem;
using KDTreeOpenCV2Elem = SimTreeElem;
using KDTreeOpenCV2Node = KDTreeOpenCVNode;

// What the file and group kd-trees share: descent by a histogram and the bucket split (the key of
// largest variance across the bucket's histograms, at the midpoint that best separates their
// weights under it). The derived tree says which histogram a leaf stands for.
class KDTreeOpenCVBase : public SimTree {
public:
    explicit KDTreeOpenCVBase(int nLeaf) : SimTree(nLeaf) {}

protected:
    SimTreeNode *newTreeNode(SimTreeNode *parent) override { return new KDTreeOpenCVNode(parent); }
    // The histogram of a leaf; the caller holds the lock.
    virtual FeatureOpenCV leafFeature(SimTreeLeaf *leaf, Data *graph) = 0;

    // The bucket a histogram reaches from the root.
    KDTreeOpenCVNode *descend(const FeatureOpenCV &h) const;
    // Splits a NODE_TERM bucket holding more than nLeaf leaves. With skipEmpty, empty histograms
    // count for the key variances but not among the values searched for the split value.
    bool splitBucket(KDTreeOpenCVNode *bucket, Data *graph, bool skipEmpty);
    // Checks that each leaf of the node still hangs where its histogram leads; a leaf that leads
    // elsewhere moves only into a bucket that never splits. True when some leaf leads elsewhere.
    bool relocateLeaves(Node *node, Data *graph);
};
