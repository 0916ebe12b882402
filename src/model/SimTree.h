#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QSet>

#include <functional>

class Data;
class Node;
class SimTreeNode;

// Element of a similarity tree (inner node, bucket or leaf). Elements know their parent; a node
// owns its children.
class SimTreeElem {
public:
    enum Type { NON = 0, NODE_DIV = 1, NODE_TERM = 2, NODE_TERM_NODIV = 3, LEAF = 4 };
    SimTreeElem(SimTreeNode *parent, int type);
    virtual ~SimTreeElem() = default;
    SimTreeElem(const SimTreeElem &) = delete;
    SimTreeElem &operator=(const SimTreeElem &) = delete;
    // Leaves the old parent's children and joins the new parent's (once).
    virtual void setParent(SimTreeNode *newParent);
    bool isBucket() const { return type == NODE_TERM || type == NODE_TERM_NODIV; }

    SimTreeNode *parent = nullptr;
    int type = NON;
};

// Inner node (NODE_DIV, two child nodes) or bucket (NODE_TERM / NODE_TERM_NODIV, leaves only).
class SimTreeNode : public SimTreeElem {
public:
    explicit SimTreeNode(SimTreeNode *parent);
    ~SimTreeNode() override;

    QList<SimTreeElem *> lChildren;
    // The graph nodes of the leaves among lChildren, in their order: a search lists a bucket's
    // nodes without visiting each leaf. Kept by the leaves as they come and go.
    QList<Node *> leafNodes;
};

// One entry of a graph node; the graph node is not owned.
class SimTreeLeaf : public SimTreeElem {
public:
    SimTreeLeaf(SimTreeNode *parent, Node *node);
    ~SimTreeLeaf() override;
    // As for any element, and the node moves along in the parents' leafNodes.
    void setParent(SimTreeNode *newParent) override;

    Node *const node = nullptr;
    // The node's next older leaf in the tree's index (SimTree::mLeaves), or null.
    SimTreeLeaf *olderOfNode = nullptr;

private:
    // The leaf's place among its parent's leafNodes (the leaves before it in lChildren).
    qsizetype placeInParent() const;
};

// What every similarity tree of the feature modes shares: the root, the leaves of each graph node
// (several per node, newest first), one non-recursive lock, the bucket walk, the neighbourhood walk
// and the candidate search bounded by NE_MAX. How buckets split and where a feature descends is
// the derived tree's.
class SimTree {
public:
    using LeafPair = QPair<const SimTreeLeaf *, const SimTreeLeaf *>;
    using PairMemo = QSet<LeafPair>;

    explicit SimTree(int nLeaf);
    virtual ~SimTree();
    SimTree(const SimTree &) = delete;
    SimTree &operator=(const SimTree &) = delete;

    // Drops every element; the leaf limit becomes KDTREE_NLEAF when that setting is above 0.
    void reset();
    // Exchanges every element and the leaf limit with another tree of the same class (the
    // graphs' swap of their results); the hooks the graphs installed stay with their trees.
    void swapContents(SimTree &other);
    // True when the node has a leaf.
    bool contains(Node *node);
    // Removes every leaf of the node; emptied buckets stay.
    void remove(Node *node);

    // Candidate partners: the nodes met in the neighbourhood one, two and three levels above the
    // node's leaves, that the graph holds and does not filter out, each once. After each level,
    // a last candidate more than 0.5 similar raises the limit by NE_MAX; when the list passes the
    // limit it is cut to the most similar (ties: later found first) and the search ends.
    void neighbours(Node *node, QList<Node *> *out, Data *graph);
    // Nodes of leaves reachable from the node's leaves within `levels` ancestors, each leaf pair
    // once per memo; the node itself never. The caller holds the lock.
    void leavesNear(Node *node, QList<Node *> *out, int levels, PairMemo *pairs);

private:
    // leavesNear for a search that widens level by level with one memo: for a node of one
    // leaf, the part walked one level lower (*walked) holds no leaf new to the memo and is
    // passed over; *walked becomes the part walked now.
    void leavesNear(Node *node, QList<Node *> *out, int levels, PairMemo *pairs, const SimTreeElem **walked);
    // The same walk for a node whose one leaf is own, without a memo: outside the part walked
    // one level lower each leaf is met once and is new, so no pair needs remembering.
    static void leavesNearOne(const SimTreeLeaf *own, QList<Node *> *out, int levels, const SimTreeElem **walked);

public:

    // Buckets in breadth-first order (children in order); no lock, for times no job changes the tree.
    QList<SimTreeElem *> buckets() const;
    int bucketCount() const;
    // The graph nodes of a bucket's leaves in order; empty for any other element.
    static QList<Node *> leafNodes(SimTreeElem *bucket);
    // leafNodes of each bucket, buckets in the order of buckets(); no lock, as there.
    QList<QList<Node *>> bucketNodes() const;

    int leafCapacity() const { return nLeaf; }
    int leafCount() const { return nLeaves; }
    SimTreeNode *rootNode() const { return root; }

protected:
    // A new node of the derived tree's class, a bucket until split.
    virtual SimTreeNode *newTreeNode(SimTreeNode *parent) = 0;
    // Entries kept beyond the limit when a search is cut.
    virtual int keptBeyondLimit() const { return 0; }

    QList<SimTreeLeaf *> leavesOf(Node *node) const;
    // Records the leaf under its node and hangs it in the bucket.
    void attachLeaf(SimTreeLeaf *leaf, SimTreeNode *bucket);
    // Unhooks the leaf from its parent and deletes it; the caller has taken it out of mLeaves.
    static void deleteLeaf(SimTreeLeaf *leaf);
    // Whether one of the node's leaves matches, and the first such leaf removed; both under the
    // lock. matches tells the derived tree's leaf of the feature sought.
    bool containsLeafWhere(Node *node, const std::function<bool(const SimTreeLeaf *)> &matches);
    void removeLeafWhere(Node *node, const std::function<bool(const SimTreeLeaf *)> &matches);
    void resetUnlocked();

    SimTreeNode *root = nullptr;
    int nLeaf;
    // Each node's newest leaf; the older ones follow through olderOfNode.
    QHash<Node *, SimTreeLeaf *> mLeaves;
    int nLeaves = 0;
    QMutex mutex;

private:
    // neighbours' working lists (under the lock).
    QList<Node *> scratchFound;
    QList<Node *> scratchFresh;
};
