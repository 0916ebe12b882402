#pragma once

#include "FeatureAvgHash.h"
#include "SimTree.h"

#include <QList>
#include <functional>

class Node;
class Data;

using KDTreeAvgHashElem = SimTreeElem;

// Inner node (two children, each with the pivot hash its side gathers around) or bucket.
class KDTreeAvgHashNode : public SimTreeNode {
public:
    explicit KDTreeAvgHashNode(SimTreeNode *parent) : SimTreeNode(parent) {}

    FeatureAvgHash pivot;
};

class KDTreeAvgHashLeaf : public SimTreeLeaf {
public:
    KDTreeAvgHashLeaf(SimTreeNode *parent, const FeatureAvgHash &h, Node *payload)
        : SimTreeLeaf(parent, payload), hash(h) {}

    FeatureAvgHash hash;
};

// Two-pivot similarity tree: each representative hash of a node is one leaf; full buckets split
// around two pivots taken from their leaves, and a search widens up to three levels.
class KDTreeAvgHash : public SimTree {
public:
    using RepHashes = std::function<QList<FeatureAvgHash>(Node *)>;

    explicit KDTreeAvgHash(int nLeaf = 10);

    void insert(const FeatureAvgHash &hash, Node *payload);
    void add(FeatureAvgHash hash, Node *payload) { insert(hash, payload); }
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
    KDTreeAvgHashNode *descend(const FeatureAvgHash &hash) const;
    void split(KDTreeAvgHashNode *bucket);

    RepHashes repHashes;
};
