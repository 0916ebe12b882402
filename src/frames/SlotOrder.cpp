/*
 * Keeps a sequence as a treap: the index of a node is its slot id, its position follows from
 * subtree sizes, and random priorities keep the tree shallow. Bulk changes go through build(),
 * single ones through split() and merge(), which relink children but leave the parent of the tree
 * they return as it was. The climbs in positionOf() and erase() end at a parent of -1, so the root
 * must carry that after each change.
 */
#include "SlotOrder.h"

void SlotOrder::reset(int n) {
    nodes.assign(size_t(qMax(0, n)), Node());
    freeIds.clear();
    root = -1;
    std::vector<int> ids(nodes.size());
    for (int i = 0; i < n; ++i) {
        ids[size_t(i)] = i;
        nodes[size_t(i)].priority = nextPriority();
        nodes[size_t(i)].size = 1;
    }
    root = build(ids.data(), n);
}

void SlotOrder::reorder(const int *ids, int n) {
    for (int i = 0; i < n; ++i) {
        // Priorities stay and build() works out the sizes anew. A slot missing from ids would
        // still pass holds() though no longer in the tree.
        Node &node = nodes[size_t(ids[i])];
        node.left = node.right = node.parent = -1;
    }
    root = build(ids, n);
}

void SlotOrder::append(int n, int *ids) {
    if (n <= 0) return;
    for (int i = 0; i < n; ++i) ids[i] = newNode();
    // The new slots are joined as one tree, so n of them cost one pass and one merge, not n
    // separate insertions.
    root = merge(root, build(ids, n));
    nodes[size_t(root)].parent = -1;
}

int SlotOrder::insertAt(int pos) {
    const int x = newNode();
    int left = -1, right = -1;
    // The first pos slots go left; a position out of range is moved to the nearest end.
    split(root, qBound(0, pos, size()), &left, &right);
    root = merge(merge(left, x), right);
    // The top may come from a piece that split() cut off, still naming its former parent.
    nodes[size_t(root)].parent = -1;
    return x;
}

void SlotOrder::erase(int slot) {
    if (!holds(slot)) return;
    Node &n = nodes[size_t(slot)];
    const int parent = n.parent;
    // The children, joined in order, take the slot's place; both had no higher priority than the
    // slot, so the order of priorities up to the parent holds.
    const int sub = merge(n.left, n.right);
    if (sub >= 0) nodes[size_t(sub)].parent = parent;
    if (parent < 0) {
        root = sub;
    } else {
        Node &p = nodes[size_t(parent)];
        (p.left == slot ? p.left : p.right) = sub;
        // Each ancestor loses exactly one slot, so its size is lowered without a full update.
        for (int q = parent; q >= 0; q = nodes[size_t(q)].parent) --nodes[size_t(q)].size;
    }
    // Size 0 marks the slot as out, so erasing it again returns early and its id is not freed
    // twice.
    nodes[size_t(slot)] = Node();
    freeIds.push_back(slot);
}

int SlotOrder::positionOf(int slot) const {
    if (!holds(slot)) return -1;
    // Counts the slots before this one: its left subtree, then, at each step up from a right
    // child, the parent and the parent's left subtree. With 2 on its own left and a parent having
    // 3 on the left, the position is 2 + 3 + 1 = 6.
    int pos = sizeOf(nodes[size_t(slot)].left);
    for (int c = slot, p = nodes[size_t(slot)].parent; p >= 0; c = p, p = nodes[size_t(p)].parent)
        if (nodes[size_t(p)].right == c) pos += sizeOf(nodes[size_t(p)].left) + 1;
    return pos;
}

bool SlotOrder::holds(int slot) const {
    return slot >= 0 && size_t(slot) < nodes.size() && nodes[size_t(slot)].size > 0;
}

int SlotOrder::newNode() {
    int x;
    if (!freeIds.empty()) {
        x = freeIds.back();
        freeIds.pop_back();
    } else {
        x = int(nodes.size());
        nodes.emplace_back();
    }
    // Taken only after emplace_back, which may move the nodes.
    Node &n = nodes[size_t(x)];
    n = Node();
    n.size = 1;
    n.priority = nextPriority();
    return x;
}

void SlotOrder::update(int n) {
    Node &node = nodes[size_t(n)];
    // Right only when both children's sizes already are, so callers work from the bottom up.
    node.size = 1 + sizeOf(node.left) + sizeOf(node.right);
    if (node.left >= 0) nodes[size_t(node.left)].parent = n;
    if (node.right >= 0) nodes[size_t(node.right)].parent = n;
}

void SlotOrder::split(int t, int k, int *left, int *right) {
    if (t < 0) {
        *left = *right = -1;
        return;
    }
    const int leftSize = sizeOf(nodes[size_t(t)].left);
    int a = -1, b = -1;
    // With 3 slots on the left and k = 5, the node itself is the fourth and stays left, and 5 - 3
    // - 1 = 1 more is taken from its right subtree. With k at most 3, the node and its right
    // subtree go right.
    if (leftSize >= k) {
        split(nodes[size_t(t)].left, k, &a, &b);
        nodes[size_t(t)].left = b;
        update(t);
        *left = a;
        *right = t;
    } else {
        split(nodes[size_t(t)].right, k - leftSize - 1, &a, &b);
        nodes[size_t(t)].right = a;
        update(t);
        *left = t;
        *right = b;
    }
}

int SlotOrder::merge(int left, int right) {
    if (left < 0) return right;
    if (right < 0) return left;
    // All of left comes before all of right; the higher priority becomes the top, and the seam is
    // merged below it.
    if (nodes[size_t(left)].priority > nodes[size_t(right)].priority) {
        nodes[size_t(left)].right = merge(nodes[size_t(left)].right, right);
        update(left);
        return left;
    }
    nodes[size_t(right)].left = merge(left, nodes[size_t(right)].left);
    update(right);
    return right;
}

int SlotOrder::build(const int *ids, int n) {
    if (n <= 0) return -1;
    // The right spine of the tree so far: a new slot (the last in order) takes the lower
    // priorities below it as its left subtree.
    std::vector<int> spine;
    for (int i = 0; i < n; ++i) {
        const int x = ids[i];
        int last = -1;
        // For priorities 5, 2, 8 the 2 goes right under 5, then 8 removes both and takes 5, the
        // last removed, as its left child. Each slot enters and leaves the spine at most once, so
        // the pass is linear.
        while (!spine.empty() && nodes[size_t(spine.back())].priority < nodes[size_t(x)].priority) {
            last = spine.back();
            spine.pop_back();
        }
        nodes[size_t(x)].left = last;
        nodes[size_t(x)].right = -1;
        if (!spine.empty()) nodes[size_t(spine.back())].right = x;
        spine.push_back(x);
    }
    const int top = spine.front();
    // Sizes and parents from the leaves up: children come after their parent in a walk from the
    // top, so the walk backwards meets every child first.
    std::vector<int> walk;
    walk.reserve(size_t(n));
    walk.push_back(top);
    for (size_t i = 0; i < walk.size(); ++i) {
        const Node &node = nodes[size_t(walk[i])];
        if (node.left >= 0) walk.push_back(node.left);
        if (node.right >= 0) walk.push_back(node.right);
    }
    for (auto it = walk.rbegin(); it != walk.rend(); ++it) update(*it);
    nodes[size_t(top)].parent = -1;
    return top;
}

// The seed must not be 0, which these shifts would never leave; from a nonzero seed they never
// reach it.
quint32 SlotOrder::nextPriority() {
    // xorshift32: the same tree shapes from run to run.
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return seed;
}
