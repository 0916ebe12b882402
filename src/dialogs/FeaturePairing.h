#pragma once
// The one-to-one pairing of two file lists by image feature that the folder-pair views show: the
// most similar pair whose two files are both still free is taken first; among equal similarities the
// pair with the larger row of side A, then the larger row of side B. It goes on until one side has no
// free file left, so the last pairs may have similarity 0.
//
// Scoring every pair costs nA x nB comparisons. Keypoint histograms and average hashes are paired
// instead row by row: each row of side A asks for its few best free partners on side B, and only when
// those have all been taken for more. Histograms find theirs through an index of side B by key (only
// files that share a key can score above 0), hashes through a tree over side B whose nodes bound the
// similarity any of their hashes can reach. The result is the same pairing, float for float.
#include <QList>

#include <atomic>
#include <memory>
#include <vector>

class Feature;

struct FeaturePair {
    float s = 0.0f;
    int i = 0; // row of side A
    int j = 0; // row of side B
};

using FeatureKeys = QList<std::shared_ptr<const Feature>>;

// The pairs of the first nA keys of a and the first nB keys of b, in the order they are taken; a
// null key has similarity 0 with everything. False, with the pairs taken so far, once cancel is set.
bool pairFeatures(const FeatureKeys &a, int nA, const FeatureKeys &b, int nB, const std::atomic_bool &cancel,
                  std::vector<FeaturePair> *out);

// The same pairing by scoring and sorting every pair: for features the tree cannot bound.
bool pairFeaturesByScoringAll(const FeatureKeys &a, int nA, const FeatureKeys &b, int nB,
                              const std::atomic_bool &cancel, std::vector<FeaturePair> *out);
