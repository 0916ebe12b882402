#pragma once

#include "FeatureAvgHash.h"

#include <QList>
#include <QMultiMap>
#include <QMutex>
#include <QSet>
#include <QPair>
#include <functional>

class Node;
class Data;
class KDTreeAvgHashNode;

class KDTreeAvgHashElem {
public:
    enum Type { Inner = 1, Bucket = 2, FixedBucket = 3, Leaf = 4 };
    explicit KDTreeAvgHashElem(KDTreeAvgHashNode *parent, int type);
    virtual ~KDTreeAvgHashElem() = default;
    virtual void setParent(KDTreeAvgHashNode *newParent);
    bool isBucket() const { return type == Bucket || type == FixedBucket; }

    KDTreeAvgHashNode *parent = nullptr;
    int type = Bucket;
};

// Inner node (two children) or bucket (leaves only).
class KDTreeAvgHashNode : public KDTreeAvgHashElem {
public:
    explicit KDTreeAvgHashNode(KDTreeAvgHashNode *parent);
    ~KDTreeAvgHashNode() override;

    FeatureAvgHash pivot;
    QList<KDTreeAvgHashElem *> children;
};

class KDTreeAvgHashLeaf : public KDTreeAvgHashElem {
public:
    KDTreeAvgHashLeaf(KDTreeAvgHashNode *parent, const FeatureAvgHash &hash, Node *payload);

    FeatureAvgHash hash;
    Node *payload = nullptr;
};

// Two-pivot similarity tree: each representative hash of a node is one leaf; full buckets split
// around two pivots taken from their leaves, and a search widens up to three levels.
class KDTreeAvgHash {
public:
    using LeafPair = QPair<const KDTreeAvgHashLeaf *, const KDTreeAvgHashLeaf *>;
    using RepHashes = std::function<QList<FeatureAvgHash>(Node *)>;

    explicit KDTreeAvgHash(int nLeaf = 10);
    ~KDTreeAvgHash();
    KDTreeAvgHash(const KDTreeAvgHash &) = delete;
    KDTreeAvgHash &operator=(const KDTreeAvgHash &) = delete;

    void reset();
    void insert(const FeatureAvgHash &hash, Node *payload);
    void add(FeatureAvgHash hash, Node *payload) { insert(hash, payload); }
    void insertList(const QList<FeatureAvgHash *> &hashes, Node *payload);
    // Re-checks where a node's leaves hang; inserts a node that has none (its hashes come from
    // the representative-hash function). True when something was inserted or found misplaced.
    bool update(Node *payload);
    bool hasPayload(Node *payload);
    bool contains(const FeatureAvgHash &hash, Node *payload);
    void removePayload(Node *payload);
    void removeLeaf(const FeatureAvgHash &hash, Node *payload);

    void candidates(Node *payload, QList<Node *> *out, int levels, QSet<LeafPair> *seen);
    void searchNeighbours(Node *payload, QList<Node *> *out, Data *data);
    void findNeighbours(Node *payload, QList<Node *> *out, Data *data) {
        searchNeighbours(payload, out, data);
    }

    int bucketCount() const;
    QList<KDTreeAvgHashNode *> buckets() const;
    static QList<Node *> bucketPayloads(KDTreeAvgHashElem *bucket);

    int leafCapacity() const { return nLeaf; }
    int leafCount() const { return leaves.size(); }
    KDTreeAvgHashNode *rootNode() const { return root; }

    // Gives the representative hashes of a node for update(); set by the owning data class.
    void setRepresentativeHashes(RepHashes fn) { repHashes = std::move(fn); }

private:
    void insertUnlocked(const FeatureAvgHash &hash, Node *payload);
    KDTreeAvgHashNode *descend(const FeatureAvgHash &hash) const;
    void split(KDTreeAvgHashNode *bucket);
    QList<KDTreeAvgHashLeaf *> leavesOf(Node *payload) const;
    void detachLeaf(KDTreeAvgHashLeaf *leaf);

    KDTreeAvgHashNode *root = nullptr;
    int nLeaf = 10;
    // Payload -> leaves; values() of one key come most recently inserted first.
    QMultiMap<Node *, KDTreeAvgHashLeaf *> leaves;
    QMutex mutex;
    RepHashes repHashes;
};
