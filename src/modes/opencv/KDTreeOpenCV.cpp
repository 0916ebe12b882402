/*
 * Keeps one leaf per file node and reads histograms on demand, so a leaf can hang in an outdated
 * bucket once its node's histogram changes, until update checks it.
 */
#include "KDTreeOpenCV.h"

KDTreeOpenCV::KDTreeOpenCV(int n) : KDTreeOpenCVBase(n) {
    reset();
}

FeatureOpenCV KDTreeOpenCV::leafFeature(SimTreeLeaf *leaf, Data *graph) {
    return featureReader ? featureReader(leaf->node, graph) : FeatureOpenCV();
}

void KDTreeOpenCV::insert(Node *node, Data *graph) {
    QMutexLocker lock(&mutex);
    // One leaf per file node, also when two callers test contains() and insert at once.
    if (mLeaves.contains(node)) return;
    auto *leaf = new KDTreeOpenCVLeaf(nullptr, node);
    KDTreeOpenCVNode *bucket = descend(leafFeature(leaf, graph));
    attachLeaf(leaf, bucket);
    split(bucket, graph);
}

bool KDTreeOpenCV::update(Node *node, Data *graph) {
    QMutexLocker lock(&mutex);
    if (!mLeaves.contains(node)) {
        // insert takes the mutex itself and looks for a leaf again, since another thread may add
        // one in between.
        lock.unlock();
        insert(node, graph);
        return true;
    }
    return relocateLeaves(node, graph);
}

bool KDTreeOpenCV::split(KDTreeOpenCVNode *bucket, Data *graph) {
    return splitBucket(bucket, graph, false);
}
