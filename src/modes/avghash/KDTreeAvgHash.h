#pragma once

#include "FeatureAvgHash.h"
#include "SimTree.h"

#include <QByteArray>
#include <QList>

#include <cstring>
#include <functional>

class Node;
class Data;

using KDTreeAvgHashElem = SimTreeElem;

// The tree's own copy of a hash. Up to 16 bytes (average hashes of up to 11 x 11 bits) are held
// in place, so comparing a pivot or leaf follows no pointer; longer ones in a block of their own.
// 24 bytes either way: a leaf stays as small as one holding a byte array.
class TreeHash {
public:
    static constexpr int kInline = 16;
    TreeHash() { u.big = nullptr; }
    explicit TreeHash(const QByteArray &bytes) { set(reinterpret_cast<const unsigned char *>(bytes.constData()), int(bytes.size())); }
    TreeHash(const TreeHash &o) { set(o.data(), o.n); }
    TreeHash &operator=(const TreeHash &o) {
        if (this != &o) {
            release();
            set(o.data(), o.n);
        }
        return *this;
    }
    ~TreeHash() { release(); }

    int size() const { return n; }
    const unsigned char *data() const { return n <= kInline ? u.small : u.big; }
    // FeatureAvgHash::hammingSimilarity of the two hashes.
    float similarity(const unsigned char *other, int otherSize) const {
        return avgHashSimilarity(data(), n, other, otherSize);
    }
    float similarity(const TreeHash &o) const { return similarity(o.data(), o.n); }
    bool equals(const unsigned char *other, int otherSize) const {
        return n == otherSize && (n == 0 || std::memcmp(data(), other, size_t(n)) == 0);
    }
    bool operator==(const TreeHash &o) const { return equals(o.data(), o.n); }
    bool operator!=(const TreeHash &o) const { return !(*this == o); }
    bool operator==(const FeatureAvgHash &h) const { return equals(h.bytes(), int(h.hash.size())); }

private:
    void set(const unsigned char *bytes, int size);
    void release() {
        if (n > kInline) delete[] u.big;
        n = 0;
        u.big = nullptr;
    }

    union {
        unsigned char small[kInline];
        unsigned char *big;
    } u;
    int n = 0;
};

// Inner node or bucket. An inner node holds its two children and the pivot hash each side
// gathers around, so a descent reads one element per level.
class KDTreeAvgHashNode : public SimTreeNode {
public:
    explicit KDTreeAvgHashNode(SimTreeNode *parent) : SimTreeNode(parent) {}

    KDTreeAvgHashNode *kid[2] = {nullptr, nullptr};
    TreeHash kidPivot[2];
};

class KDTreeAvgHashLeaf : public SimTreeLeaf {
public:
    KDTreeAvgHashLeaf(SimTreeNode *parent, const FeatureAvgHash &h, Node *payload)
        : SimTreeLeaf(parent, payload), hash(h.hash) {}

    TreeHash hash;
};

// Two-pivot similarity tree: each representative hash of a node is one leaf; full buckets split
// around two pivots taken from their leaves, and a search widens up to three levels.
class KDTreeAvgHash : public SimTree {
public:
    using RepHashes = std::function<QList<FeatureAvgHash>(Node *)>;

    explicit KDTreeAvgHash(int nLeaf = 10);

    void insert(const FeatureAvgHash &hash, Node *payload);
    void add(const FeatureAvgHash &hash, Node *payload) { insert(hash, payload); }
    void insertList(const QList<FeatureAvgHash *> &hashes, Node *payload);
    // Re-checks where a node's leaves hang; inserts a node that has none (its hashes come from
    // the representative-hash function). True when something was inserted or found misplaced.
    bool update(Node *payload);
    using SimTree::contains;
    bool hasPayload(Node *payload) { return contains(payload); }
    bool contains(const FeatureAvgHash &hash, Node *payload);
    void removePayload(Node *payload) { remove(payload); }
    void removeLeaf(const FeatureAvgHash &hash, Node *payload);

    void candidates(Node *payload, QList<Node *> *out, int levels, PairMemo *seen) {
        leavesNear(payload, out, levels, seen);
    }
    void searchNeighbours(Node *payload, QList<Node *> *out, Data *data) { neighbours(payload, out, data); }
    void findNeighbours(Node *payload, QList<Node *> *out, Data *data) { neighbours(payload, out, data); }

    QList<KDTreeAvgHashNode *> buckets() const;
    static QList<Node *> bucketPayloads(SimTreeElem *bucket) { return leafNodes(bucket); }

    // Gives the representative hashes of a node for update(); set by the owning data class.
    void setRepresentativeHashes(RepHashes fn) { repHashes = std::move(fn); }

protected:
    SimTreeNode *newTreeNode(SimTreeNode *parent) override { return new KDTreeAvgHashNode(parent); }
    // A cut search keeps one candidate beyond the limit.
    int keptBeyondLimit() const override { return 1; }

private:
    void insertUnlocked(const FeatureAvgHash &hash, Node *payload);
    KDTreeAvgHashNode *descend(const unsigned char *hash, int size) const;
    void split(KDTreeAvgHashNode *bucket);

    RepHashes repHashes;
};
