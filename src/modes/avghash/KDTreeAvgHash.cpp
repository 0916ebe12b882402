#include "KDTreeAvgHash.h"

#include <cmath>

KDTreeAvgHash::KDTreeAvgHash(int n) : SimTree(n) {
    reset();
}

KDTreeAvgHashNode *KDTreeAvgHash::descend(const FeatureAvgHash &hash) const {
    auto *cur = static_cast<KDTreeAvgHashNode *>(root);
    while (cur->type == SimTreeElem::NODE_DIV) {
        KDTreeAvgHashNode *best = nullptr;
        float bestSim = 0.0f;
        for (SimTreeElem *c : cur->lChildren) {
            auto *child = static_cast<KDTreeAvgHashNode *>(c);
            const float s = hash.hammingSimilarity(child->pivot);
            if (!best || s > bestSim) {
                best = child;
                bestSim = s;
            }
        }
        if (!best) break;
        cur = best;
    }
    return cur;
}

void KDTreeAvgHash::insertUnlocked(const FeatureAvgHash &hash, Node *payload) {
    KDTreeAvgHashNode *bucket = descend(hash);
    attachLeaf(new KDTreeAvgHashLeaf(nullptr, hash, payload), bucket);
    split(bucket);
}

void KDTreeAvgHash::insert(const FeatureAvgHash &hash, Node *payload) {
    QMutexLocker lock(&mutex);
    insertUnlocked(hash, payload);
}

void KDTreeAvgHash::insertList(const QList<FeatureAvgHash *> &hashes, Node *payload) {
    for (FeatureAvgHash *h : hashes)
        if (h) insert(*h, payload);
}

void KDTreeAvgHash::split(KDTreeAvgHashNode *bucket) {
    if (bucket->type != SimTreeElem::NODE_TERM || bucket->lChildren.size() <= nLeaf) return;
    const QList<SimTreeElem *> ls = bucket->lChildren;
    auto hashAt = [&](qsizetype i) -> const FeatureAvgHash & {
        return static_cast<KDTreeAvgHashLeaf *>(ls[i])->hash;
    };
    const qsizetype k = ls.size() - 1;
    FeatureAvgHash r = hashAt(0);
    FeatureAvgHash q = hashAt(k);
    for (qsizetype i = 1; i <= k; ++i) {
        if (hashAt(i) != r) {
            q = hashAt(i);
            break;
        }
    }
    for (qsizetype j = 1; j <= k; ++j) {
        const FeatureAvgHash &h = hashAt(j);
        const float sr = r.hammingSimilarity(h);
        const float sq = q.hammingSimilarity(h);
        if (sq > sr)
            q = h;
        else if (sq < sr)
            r = h;
    }
    if (r == q) {
        bucket->type = SimTreeElem::NODE_TERM_NODIV;
        return;
    }
    bucket->type = SimTreeElem::NODE_DIV;
    auto *a = new KDTreeAvgHashNode(bucket);
    a->pivot = r;
    auto *b = new KDTreeAvgHashNode(bucket);
    b->pivot = q;
    for (SimTreeElem *e : ls) {
        auto *leaf = static_cast<KDTreeAvgHashLeaf *>(e);
        const float sq = q.hammingSimilarity(leaf->hash);
        const float sr = r.hammingSimilarity(leaf->hash);
        leaf->setParent((sq > sr || std::isnan(sq) || std::isnan(sr)) ? b : a);
    }
}

bool KDTreeAvgHash::update(Node *payload) {
    QMutexLocker lock(&mutex);
    const QList<SimTreeLeaf *> own = leavesOf(payload);
    if (own.isEmpty()) {
        lock.unlock();
        if (repHashes) {
            const QList<FeatureAvgHash> hs = repHashes(payload);
            for (const FeatureAvgHash &h : hs)
                insert(h, payload);
        }
        return true;
    }
    bool changed = false;
    for (SimTreeLeaf *l : own) {
        auto *leaf = static_cast<KDTreeAvgHashLeaf *>(l);
        KDTreeAvgHashNode *target = descend(leaf->hash);
        if (target->lChildren.contains(leaf)) continue;
        changed = true;
        // A bucket that never splits again can take the leaf as it is; a splittable one keeps its shape.
        if (target->type == SimTreeElem::NODE_TERM_NODIV) leaf->setParent(target);
    }
    return changed;
}

bool KDTreeAvgHash::contains(const FeatureAvgHash &hash, Node *payload) {
    return containsLeafWhere(payload, [&](const SimTreeLeaf *l) {
        return static_cast<const KDTreeAvgHashLeaf *>(l)->hash == hash;
    });
}

void KDTreeAvgHash::removeLeaf(const FeatureAvgHash &hash, Node *payload) {
    removeLeafWhere(payload, [&](const SimTreeLeaf *l) {
        return static_cast<const KDTreeAvgHashLeaf *>(l)->hash == hash;
    });
}

QList<KDTreeAvgHashNode *> KDTreeAvgHash::buckets() const {
    QList<KDTreeAvgHashNode *> res;
    for (SimTreeElem *e : SimTree::buckets())
        res.append(static_cast<KDTreeAvgHashNode *>(e));
    return res;
}
