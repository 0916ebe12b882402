#pragma once
// A sequence of slot ids in which a slot finds its position, and a new slot goes in at any
// position, in time that grows with the logarithm of the length, not with the length: the
// rows of a table that takes a row into its middle (a sorted table) without renumbering the
// others. A tree (a treap on positions) of the slots, each knowing its parent and the size
// of its subtree; ids of slots taken out are given out again.
#include <QtGlobal>

#include <vector>

class SlotOrder {
public:
    int size() const { return root < 0 ? 0 : nodes[size_t(root)].size; }
    // Forgets everything; the order is then the new slots 0 .. n-1 (ids in order).
    void reset(int n);
    // The same slots in a new order: ids[0 .. n-1] lists every slot of the order once.
    void reorder(const int *ids, int n);
    // n new slots after the last, in order; their ids into ids[0 .. n-1].
    void append(int n, int *ids);
    // A new slot at position pos (0 .. size()); its id.
    int insertAt(int pos);
    // Takes a slot out; its id may come back from a later insert.
    void erase(int slot);
    // The position of a slot in the order (0-based).
    int positionOf(int slot) const;
    // Whether the id names a slot in the order.
    bool holds(int slot) const;

private:
    struct Node {
        int left = -1, right = -1, parent = -1;
        int size = 0; // 0: not in the order
        quint32 priority = 0;
    };
    int newNode();
    int sizeOf(int n) const { return n < 0 ? 0 : nodes[size_t(n)].size; }
    void update(int n);
    // Splits the tree t after its first k slots into *left and *right.
    void split(int t, int k, int *left, int *right);
    int merge(int left, int right);
    // The tree of the given new nodes in order (a Cartesian tree by priority), built in one pass.
    int build(const int *ids, int n);
    quint32 nextPriority();

    std::vector<Node> nodes;
    std::vector<int> freeIds;
    int root = -1;
    quint32 seed = 0x9E3779B9u;
};
