/*
 * Routes histograms through the kd-tree and divides buckets that have grown too large. The derived
 * trees' inserts descend to a bucket, attach the leaf there and then try the split, which turns
 * the bucket into a dividing node or marks it as never splitting. Descent and split both send a
 * weight below fValue to the low child, so a leaf can be found again by its histogram.
 */
#include "KDTreeOpenCVBase.h"

#include <QMap>
#include <algorithm>
#include <vector>

KDTreeOpenCVNode *KDTreeOpenCVBase::descend(const FeatureOpenCV &h) const {
    auto *cur = static_cast<KDTreeOpenCVNode *>(root);
    while (cur->type == SimTreeElem::NODE_DIV) {
        const bool low = h.value(cur->iKey) < cur->fValue;
        KDTreeOpenCVNode *next = nullptr;
        for (SimTreeElem *c : cur->lChildren) {
            auto *child = static_cast<KDTreeOpenCVNode *>(c);
            if (child->bLow == low) {
                next = child;
                break;
            }
        }
        if (!next) break;
        cur = next;
    }
    return cur;
}

bool KDTreeOpenCVBase::splitBucket(KDTreeOpenCVNode *bucket, Data *graph, bool skipEmpty) {
    if (bucket->type != SimTreeElem::NODE_TERM || bucket->lChildren.size() <= nLeaf) return false;
    // The copy keeps leaves[i] paired with hs[i] while the loop at the end gives the leaves new
    // parents.
    const QList<SimTreeElem *> leaves = bucket->lChildren;
    const qsizetype n = leaves.size();
    std::vector<FeatureOpenCV> hs;
    hs.reserve(size_t(n));
    for (SimTreeElem *e : leaves)
        hs.push_back(leafFeature(static_cast<SimTreeLeaf *>(e), graph));

    // Key of largest variance; ties go to the smaller key, a variance of 0 or less never wins.
    QMap<int, double> sum, sumSq;
    for (const FeatureOpenCV &h : hs) {
        for (auto it = h.mHist.cbegin(); it != h.mHist.cend(); ++it) {
            sum[it.key()] += it.value();
            sumSq[it.key()] += double(it.value()) * double(it.value());
        }
    }
    int key = -1;
    double best = 0.0;
    for (auto it = sum.cbegin(); it != sum.cend(); ++it) {
        // Dividing by all n leaves counts a histogram without the key as weight 0: weights 0, 0,
        // 4, 6 give mean 2.5 and variance 52 / 4 - 6.25 = 6.75.
        const double mean = it.value() / double(n);
        const double var = sumSq.value(it.key()) / double(n) - mean * mean;
        if (var > best) {
            best = var;
            key = it.key();
        }
    }
    bucket->iKey = key;
    if (key < 0) {
        bucket->type = SimTreeElem::NODE_TERM_NODIV;
        return false;
    }

    // Split value: the midpoint between neighbouring sorted values that maximises
    // nLow * nHigh * (meanLow - meanHigh)^2; ties go to the smallest midpoint.
    std::vector<float> values;
    values.reserve(hs.size());
    for (const FeatureOpenCV &h : hs)
        if (!skipEmpty || !h.isEmpty()) values.push_back(h.value(key));
    std::sort(values.begin(), values.end());
    const size_t nv = values.size();
    std::vector<double> prefix(nv + 1, 0.0);
    for (size_t i = 0; i < nv; ++i)
        prefix[i + 1] = prefix[i] + double(values[i]);
    float split = -1.0f;
    float bestScore = 0.0f;
    // For sorted values 0, 0, 4, 6 the midpoint 0 is skipped, 2 scores 2 * 2 * 25 = 100 and 5
    // scores about 65, so the split is 2.
    for (size_t i = 1; i < nv; ++i) {
        const float m = (values[i - 1] + values[i]) * 0.5f;
        if (values[i - 1] == m) continue;
        const size_t nLow = size_t(std::lower_bound(values.begin(), values.end(), m) - values.begin());
        const size_t nHigh = nv - nLow;
        if (nLow == 0 || nHigh == 0) continue;
        const float meanLow = float(prefix[nLow] / double(nLow));
        const float meanHigh = float((prefix[nv] - prefix[nLow]) / double(nHigh));
        const float d = meanLow - meanHigh;
        const float score = float(nLow) * float(nHigh) * d * d;
        if (score > bestScore) {
            bestScore = score;
            split = m;
        }
    }
    // With skipEmpty the key may vary only between empty and filled histograms, which leaves a
    // single value or equal ones to search; the bucket then stops splitting.
    if (nv < 2 || split < 0.0f) {
        bucket->fValue = nv > 0 ? (values.front() + values.back()) * 0.5f : 0.0f;
        bucket->type = SimTreeElem::NODE_TERM_NODIV;
        return false;
    }

    bucket->fValue = split;
    bucket->type = SimTreeElem::NODE_DIV;
    auto *low = new KDTreeOpenCVNode(bucket);
    low->bLow = true;
    auto *high = new KDTreeOpenCVNode(bucket);
    high->bLow = false;
    // Leaves skipped in the search are placed too: an empty histogram reads 0 and goes low for a
    // split above 0.
    for (qsizetype i = 0; i < n; ++i)
        leaves[i]->setParent(hs[size_t(i)].value(key) < split ? low : high);
    return true;
}

bool KDTreeOpenCVBase::relocateLeaves(Node *node, Data *graph) {
    bool changed = false;
    for (SimTreeLeaf *leaf : leavesOf(node)) {
        KDTreeOpenCVNode *b = descend(leafFeature(leaf, graph));
        if (b->lChildren.contains(leaf)) continue;
        // A leaf that is left in place is reported as changed again on the next call.
        changed = true;
        // A splittable bucket keeps its shape; only one that never splits takes the leaf.
        if (b->type == SimTreeElem::NODE_TERM_NODIV) leaf->setParent(b);
    }
    return changed;
}
