/*
 * Sorts hashes into buckets by walking from the root and, at each inner node, taking the child
 * whose pivot is more similar. A new leaf goes into the bucket where the walk ends, and that
 * bucket is split once it holds more than nLeaf leaves. insert and update take the mutex; descend,
 * insertUnlocked and split take none and rely on their caller to hold it.
 */
#include "KDTreeAvgHash.h"

#include <cmath>

KDTreeAvgHash::KDTreeAvgHash(int n) : SimTree(n) {
    // newTreeNode is virtual and resolves to this class's override only once the SimTree part is
    // built. descend casts the root to KDTreeAvgHashNode, so the root has to be of that type.
    reset();
}

// Frees nothing, so an object that already owns a block must go through release() first, as
// operator= does. n also tells which union member is live: 16 bytes sit in small, 17 go to a block
// of their own.
void TreeHash::set(const unsigned char *bytes, int size) {
    n = size > 0 ? size : 0;
    if (n > kInline) {
        u.big = new unsigned char[size_t(n)];
        std::memcpy(u.big, bytes, size_t(n));
    } else if (n > 0) {
        std::memcpy(u.small, bytes, size_t(n));
    }
}

KDTreeAvgHashNode *KDTreeAvgHash::descend(const unsigned char *hash, int size) const {
    auto *cur = static_cast<KDTreeAvgHashNode *>(root);
    // The first child unless the second is strictly more similar.
    while (cur->type == SimTreeElem::NODE_DIV) {
        // Both children are asked for while this level compares: the next level's read has
        // begun by the time the choice is made.
        for (const KDTreeAvgHashNode *k : cur->kid) {
            const char *p = reinterpret_cast<const char *>(k);
            __builtin_prefetch(p);
            __builtin_prefetch(p + 64);
            __builtin_prefetch(p + sizeof(KDTreeAvgHashNode) - 1);
        }
        const float s0 = cur->kidPivot[0].similarity(hash, size);
        const float s1 = cur->kidPivot[1].similarity(hash, size);
        cur = s1 > s0 ? cur->kid[1] : cur->kid[0];
    }
    return cur;
}

void KDTreeAvgHash::insertUnlocked(const FeatureAvgHash &hash, Node *payload) {
    KDTreeAvgHashNode *bucket = descend(hash.bytes(), int(hash.hash.size()));
    // The leaf starts without a parent and gets it from attachLeaf. Splitting comes after, so the
    // new leaf is counted and can serve as a pivot.
    attachLeaf(new KDTreeAvgHashLeaf(nullptr, hash, payload), bucket);
    split(bucket);
}

void KDTreeAvgHash::insert(const FeatureAvgHash &hash, Node *payload) {
    QMutexLocker lock(&mutex);
    insertUnlocked(hash, payload);
}

void KDTreeAvgHash::insertList(const QList<FeatureAvgHash *> &hashes, Node *payload) {
    // The mutex is taken anew for each hash, so other threads may use the tree between two of
    // them.
    for (FeatureAvgHash *h : hashes)
        if (h) insert(*h, payload);
}

void KDTreeAvgHash::split(KDTreeAvgHashNode *bucket) {
    if (bucket->type != SimTreeElem::NODE_TERM || bucket->lChildren.size() <= nLeaf) return;
    // A copy of the list, so that the loops below walk a fixed set while the leaves change
    // parents.
    const QList<SimTreeElem *> ls = bucket->lChildren;
    auto hashAt = [&](qsizetype i) -> const TreeHash & {
        return static_cast<KDTreeAvgHashLeaf *>(ls[i])->hash;
    };
    const qsizetype k = ls.size() - 1;
    TreeHash r = hashAt(0);
    TreeHash q = hashAt(k);
    // Starts q at the first hash that differs from r. If none does, q keeps the last one, which
    // equals r.
    for (qsizetype i = 1; i <= k; ++i) {
        if (hashAt(i) != r) {
            q = hashAt(i);
            break;
        }
    }
    // Each leaf replaces the pivot it is more similar to, so the pivots drift apart and depend on
    // leaf order. With one-byte hashes 00, 01, FF, r is 00 and q is 01; FF differs from q in 7
    // bits and from r in 8, so q becomes FF.
    for (qsizetype j = 1; j <= k; ++j) {
        const TreeHash &h = hashAt(j);
        const float sr = r.similarity(h);
        const float sq = q.similarity(h);
        if (sq > sr)
            q = h;
        else if (sq < sr)
            r = h;
    }
    // Leaves with one and the same hash cannot be parted. The mark makes later calls return at the
    // top, so this bucket may grow past nLeaf.
    if (r == q) {
        bucket->type = SimTreeElem::NODE_TERM_NODIV;
        return;
    }
    bucket->type = SimTreeElem::NODE_DIV;
    auto *a = new KDTreeAvgHashNode(bucket);
    auto *b = new KDTreeAvgHashNode(bucket);
    bucket->kid[0] = a;
    bucket->kid[1] = b;
    bucket->kidPivot[0] = r;
    bucket->kidPivot[1] = q;
    for (SimTreeElem *e : ls) {
        auto *leaf = static_cast<KDTreeAvgHashLeaf *>(e);
        const float sq = q.similarity(leaf->hash);
        const float sr = r.similarity(leaf->hash);
        // A tie goes to a, the same choice descend makes, so a later walk with this hash ends on
        // the same side.
        leaf->setParent((sq > sr || std::isnan(sq) || std::isnan(sr)) ? b : a);
    }
}

bool KDTreeAvgHash::update(Node *payload) {
    QMutexLocker lock(&mutex);
    const QList<SimTreeLeaf *> own = leavesOf(payload);
    if (own.isEmpty()) {
        // insert locks the mutex itself, so it is released first; repHashes also runs without it.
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
        // A leaf is in place when a fresh walk with its own hash ends at the bucket that holds it.
        KDTreeAvgHashNode *target = descend(leaf->hash.data(), leaf->hash.size());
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
