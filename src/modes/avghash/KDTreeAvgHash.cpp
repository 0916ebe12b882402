#include "KDTreeAvgHash.h"

#include "AppSettings.h"
#include "Data.h"

#include <QQueue>
#include <algorithm>
#include <cmath>

KDTreeAvgHashElem::KDTreeAvgHashElem(KDTreeAvgHashNode *p, int t) : parent(p), type(t) {
    if (parent && !parent->children.contains(this)) parent->children.append(this);
}

void KDTreeAvgHashElem::setParent(KDTreeAvgHashNode *newParent) {
    if (parent) parent->children.removeOne(this);
    parent = newParent;
    if (parent && !parent->children.contains(this)) parent->children.append(this);
}

KDTreeAvgHashNode::KDTreeAvgHashNode(KDTreeAvgHashNode *p) : KDTreeAvgHashElem(p, Bucket) {}

KDTreeAvgHashNode::~KDTreeAvgHashNode() {
    for (KDTreeAvgHashElem *c : children)
        delete c;
}

KDTreeAvgHashLeaf::KDTreeAvgHashLeaf(KDTreeAvgHashNode *p, const FeatureAvgHash &h, Node *n)
    : KDTreeAvgHashElem(p, Leaf), hash(h), payload(n) {}

KDTreeAvgHash::KDTreeAvgHash(int n) : nLeaf(n) {
    reset();
}

KDTreeAvgHash::~KDTreeAvgHash() {
    delete root;
}

void KDTreeAvgHash::reset() {
    QMutexLocker lock(&mutex);
    delete root;
    root = new KDTreeAvgHashNode(nullptr);
    leaves.clear();
    const int n = settingInt(KDTREE_NLEAF);
    if (n > 0) nLeaf = n;
}

KDTreeAvgHashNode *KDTreeAvgHash::descend(const FeatureAvgHash &hash) const {
    KDTreeAvgHashNode *cur = root;
    while (cur->type == KDTreeAvgHashElem::Inner) {
        KDTreeAvgHashNode *best = nullptr;
        float bestSim = 0.0f;
        for (KDTreeAvgHashElem *c : cur->children) {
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
    auto *leaf = new KDTreeAvgHashLeaf(nullptr, hash, payload);
    leaves.insert(payload, leaf);
    leaf->setParent(bucket);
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
    if (bucket->type != KDTreeAvgHashElem::Bucket || bucket->children.size() <= nLeaf) return;
    const QList<KDTreeAvgHashElem *> ls = bucket->children;
    auto hashAt = [&](int i) -> const FeatureAvgHash & {
        return static_cast<KDTreeAvgHashLeaf *>(ls[i])->hash;
    };
    const int k = ls.size() - 1;
    FeatureAvgHash r = hashAt(0);
    FeatureAvgHash q = hashAt(k);
    for (int i = 1; i <= k; ++i) {
        if (hashAt(i) != r) {
            q = hashAt(i);
            break;
        }
    }
    for (int j = 1; j <= k; ++j) {
        const FeatureAvgHash &h = hashAt(j);
        const float sr = r.hammingSimilarity(h);
        const float sq = q.hammingSimilarity(h);
        if (sq > sr)
            q = h;
        else if (sq < sr)
            r = h;
    }
    if (r == q) {
        bucket->type = KDTreeAvgHashElem::FixedBucket;
        return;
    }
    bucket->type = KDTreeAvgHashElem::Inner;
    auto *a = new KDTreeAvgHashNode(bucket);
    a->pivot = r;
    auto *b = new KDTreeAvgHashNode(bucket);
    b->pivot = q;
    for (KDTreeAvgHashElem *e : ls) {
        auto *leaf = static_cast<KDTreeAvgHashLeaf *>(e);
        const float sq = q.hammingSimilarity(leaf->hash);
        const float sr = r.hammingSimilarity(leaf->hash);
        leaf->setParent((sq > sr || std::isnan(sq) || std::isnan(sr)) ? b : a);
    }
}

QList<KDTreeAvgHashLeaf *> KDTreeAvgHash::leavesOf(Node *payload) const {
    return leaves.values(payload);
}

bool KDTreeAvgHash::update(Node *payload) {
    QMutexLocker lock(&mutex);
    const QList<KDTreeAvgHashLeaf *> own = leavesOf(payload);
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
    for (KDTreeAvgHashLeaf *leaf : own) {
        KDTreeAvgHashNode *target = descend(leaf->hash);
        if (target->children.contains(leaf)) continue;
        changed = true;
        // A bucket that never splits again can take the leaf as it is; a splittable one keeps its shape.
        if (target->type == KDTreeAvgHashElem::FixedBucket) leaf->setParent(target);
    }
    return changed;
}

bool KDTreeAvgHash::hasPayload(Node *payload) {
    QMutexLocker lock(&mutex);
    return leaves.contains(payload);
}

bool KDTreeAvgHash::contains(const FeatureAvgHash &hash, Node *payload) {
    QMutexLocker lock(&mutex);
    for (KDTreeAvgHashLeaf *l : leavesOf(payload))
        if (l->hash == hash) return true;
    return false;
}

void KDTreeAvgHash::detachLeaf(KDTreeAvgHashLeaf *leaf) {
    if (leaf->parent) leaf->parent->children.removeOne(leaf);
    leaf->parent = nullptr;
    delete leaf;
}

void KDTreeAvgHash::removePayload(Node *payload) {
    QMutexLocker lock(&mutex);
    const QList<KDTreeAvgHashLeaf *> own = leaves.values(payload);
    leaves.remove(payload);
    for (KDTreeAvgHashLeaf *l : own)
        detachLeaf(l);
}

void KDTreeAvgHash::removeLeaf(const FeatureAvgHash &hash, Node *payload) {
    QMutexLocker lock(&mutex);
    for (auto it = leaves.find(payload); it != leaves.end() && it.key() == payload; ++it) {
        if (it.value()->hash == hash) {
            KDTreeAvgHashLeaf *l = it.value();
            leaves.erase(it);
            detachLeaf(l);
            return;
        }
    }
}

void KDTreeAvgHash::candidates(Node *payload, QList<Node *> *out, int levels, QSet<LeafPair> *seen) {
    out->clear();
    const QList<KDTreeAvgHashLeaf *> own = leavesOf(payload);
    if (own.isEmpty()) return;
    QSet<LeafPair> local;
    if (!seen) seen = &local;
    QSet<const KDTreeAvgHashElem *> visited;
    for (KDTreeAvgHashLeaf *o : own)
        visited.insert(o);
    for (KDTreeAvgHashLeaf *o : own) {
        KDTreeAvgHashElem *top = o;
        for (int i = 0; i < levels && top->parent; ++i)
            top = top->parent;
        QQueue<KDTreeAvgHashElem *> queue;
        queue.enqueue(top);
        while (!queue.isEmpty()) {
            KDTreeAvgHashElem *e = queue.dequeue();
            if (e->type == KDTreeAvgHashElem::Inner) {
                const auto &ch = static_cast<KDTreeAvgHashNode *>(e)->children;
                for (int i = ch.size() - 1; i >= 0; --i)
                    queue.enqueue(ch[i]);
            } else if (e->isBucket()) {
                for (KDTreeAvgHashElem *c : static_cast<KDTreeAvgHashNode *>(e)->children) {
                    if (visited.contains(c)) continue;
                    visited.insert(c);
                    auto *leaf = static_cast<KDTreeAvgHashLeaf *>(c);
                    const LeafPair pr = o < leaf ? LeafPair(o, leaf) : LeafPair(leaf, o);
                    if (seen->contains(pr)) continue;
                    seen->insert(pr);
                    out->append(leaf->payload);
                }
            }
        }
    }
}

void KDTreeAvgHash::searchNeighbours(Node *payload, QList<Node *> *out, Data *data) {
    QMutexLocker lock(&mutex);
    out->clear();
    QSet<LeafPair> seen;
    QSet<Node *> inOut;
    int limit = settingInt(NE_MAX);
    for (int levels = 1; levels <= 3; ++levels) {
        QList<Node *> cand;
        candidates(payload, &cand, levels, &seen);
        for (Node *c : cand) {
            if (c == payload || inOut.contains(c)) continue;
            if (!data->hasNode(c, 0)) continue;
            if (data->isFilteredOut(payload, c)) continue;
            out->append(c);
            inOut.insert(c);
        }
        if (!out->isEmpty() && data->similarity(payload, out->last()) > 0.5f) limit += settingInt(NE_MAX);
        if (limit > 0 && out->size() > limit) {
            struct Scored {
                Node *n;
                float s;
                int pos;
            };
            QList<Scored> sc;
            sc.reserve(out->size());
            for (int i = 0; i < out->size(); ++i) {
                float s = data->similarity(payload, out->at(i));
                if (std::isnan(s)) s = 0.0f;
                sc.append({out->at(i), s, i});
            }
            // Highest first; ties keep the later entry first.
            std::sort(sc.begin(), sc.end(), [](const Scored &a, const Scored &b) {
                if (a.s != b.s) return a.s > b.s;
                return a.pos > b.pos;
            });
            out->clear();
            for (int i = 0; i < sc.size() && i < limit + 1; ++i)
                out->append(sc[i].n);
            return;
        }
    }
}

int KDTreeAvgHash::bucketCount() const {
    return buckets().size();
}

QList<KDTreeAvgHashNode *> KDTreeAvgHash::buckets() const {
    QList<KDTreeAvgHashNode *> res;
    QQueue<KDTreeAvgHashElem *> queue;
    queue.enqueue(root);
    while (!queue.isEmpty()) {
        KDTreeAvgHashElem *e = queue.dequeue();
        if (e->type == KDTreeAvgHashElem::Inner) {
            for (KDTreeAvgHashElem *c : static_cast<KDTreeAvgHashNode *>(e)->children)
                queue.enqueue(c);
        } else if (e->isBucket()) {
            res.append(static_cast<KDTreeAvgHashNode *>(e));
        }
    }
    return res;
}

QList<Node *> KDTreeAvgHash::bucketPayloads(KDTreeAvgHashElem *bucket) {
    QList<Node *> res;
    if (!bucket || !bucket->isBucket()) return res;
    for (KDTreeAvgHashElem *c : static_cast<KDTreeAvgHashNode *>(bucket)->children)
        res.append(static_cast<KDTreeAvgHashLeaf *>(c)->payload);
    return res;
}
