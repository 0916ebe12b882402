/*
 * Stores each representative histogram in its own leaf, so splitting and relocation work on those
 * copies and pass a null graph. One node may own several leaves; update adds leaves only when the
 * node has none and does not replace histograms already stored.
 */
#include "KDTreeOpenCV2.h"

KDTreeOpenCV2::KDTreeOpenCV2(int n) : KDTreeOpenCVBase(n) {
    reset();
}

FeatureOpenCV KDTreeOpenCV2::leafFeature(SimTreeLeaf *leaf, Data *) {
    // The cast holds because insert attaches only KDTreeOpenCV2Leaf objects.
    return static_cast<KDTreeOpenCV2Leaf *>(leaf)->feature;
}

void KDTreeOpenCV2::insert(const FeatureOpenCV &feature, Node *node) {
    QMutexLocker lock(&mutex);
    KDTreeOpenCVNode *bucket = descend(feature);
    attachLeaf(new KDTreeOpenCV2Leaf(nullptr, feature, node), bucket);
    split(bucket);
}

void KDTreeOpenCV2::insertFeatures(const QList<FeatureOpenCV> &features, Node *node) {
    for (const FeatureOpenCV &f : features)
        insert(f, node);
}

bool KDTreeOpenCV2::update(Node *node) {
    QMutexLocker lock(&mutex);
    if (!mLeaves.contains(node)) {
        // insertFeatures locks once per histogram, so the mutex is released first; without a
        // callback nothing is added, yet the result is still true.
        lock.unlock();
        if (repFeatures) insertFeatures(repFeatures(node), node);
        return true;
    }
    return relocateLeaves(node, nullptr);
}

bool KDTreeOpenCV2::containsFeature(const FeatureOpenCV &feature, Node *node) {
    return containsLeafWhere(node, [&](const SimTreeLeaf *l) {
        return static_cast<const KDTreeOpenCV2Leaf *>(l)->feature == feature;
    });
}

void KDTreeOpenCV2::removeFeature(const FeatureOpenCV &feature, Node *node) {
    removeLeafWhere(node, [&](const SimTreeLeaf *l) {
        return static_cast<const KDTreeOpenCV2Leaf *>(l)->feature == feature;
    });
}

bool KDTreeOpenCV2::split(KDTreeOpenCV2Node *bucket) {
    return splitBucket(bucket, nullptr, true);
}
