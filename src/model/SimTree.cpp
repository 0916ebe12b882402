#include "SimTree.h"

#include "AppSettings.h"
#include "Data.h"

#include <QQueue>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>

SimTreeElem::SimTreeElem(SimTreeNode *p, int t) : parent(p), type(t) {
    if (parent && !parent->lChildren.contains(this)) parent->lChildren.append(this);
}

void SimTreeElem::setParent(SimTreeNode *newParent) {
    if (parent) parent->lChildren.removeOne(this);
    parent = newParent;
    if (parent && !parent->lChildren.contains(this)) parent->lChildren.append(this);
}

SimTreeNode::SimTreeNode(SimTreeNode *p) : SimTreeElem(p, NODE_TERM) {}

SimTreeNode::~SimTreeNode() {
    const QList<SimTreeElem *> children = lChildren;
    lChildren.clear();
    for (SimTreeElem *c : children)
        delete c;
}

SimTreeLeaf::SimTreeLeaf(SimTreeNode *p, Node *n) : SimTreeElem(p, LEAF), node(n) {
    // The base has appended the leaf to the parent's children, last.
    if (parent) parent->leafNodes.append(node);
}

SimTreeLeaf::~SimTreeLeaf() {
    // A leaf deleted by its parent's destructor has been taken from lChildren already.
    if (parent && parent->lChildren.contains(this)) setParent(nullptr);
}

qsizetype SimTreeLeaf::placeInParent() const {
    qsizetype k = 0;
    for (const SimTreeElem *c : std::as_const(parent->lChildren)) {
        if (c == this) return k;
        if (c->type == LEAF) ++k;
    }
    return -1;
}

void SimTreeLeaf::setParent(SimTreeNode *newParent) {
    if (parent) {
        // A scan of the pointers finds the leaf; in a bucket of leaves only (as many leaf nodes
        // as children) that is its place among the leaf nodes too, without reading every leaf
        // before it.
        QList<SimTreeElem *> &children = parent->lChildren;
        const qsizetype at = children.indexOf(this);
        if (at >= 0) {
            const qsizetype k = parent->leafNodes.size() == children.size() ? at : placeInParent();
            if (k >= 0) parent->leafNodes.removeAt(k);
            children.removeAt(at);
        }
    }
    parent = newParent;
    if (parent && !parent->lChildren.contains(this)) {
        parent->lChildren.append(this);
        parent->leafNodes.append(node);
    }
}

SimTree::SimTree(int n) : nLeaf(n) {}

SimTree::~SimTree() {
    delete root;
}

void SimTree::resetUnlocked() {
    delete root;
    root = newTreeNode(nullptr);
    mLeaves.clear();
    nLeaves = 0;
    const int n = settingInt(KDTREE_NLEAF);
    if (n > 0) nLeaf = n;
}

void SimTree::reset() {
    QMutexLocker lock(&mutex);
    resetUnlocked();
}

void SimTree::swapContents(SimTree &o) {
    if (&o == this) return;
    QMutexLocker a(&mutex);
    QMutexLocker b(&o.mutex);
    std::swap(root, o.root);
    std::swap(nLeaf, o.nLeaf);
    std::swap(mLeaves, o.mLeaves);
    std::swap(nLeaves, o.nLeaves);
}

bool SimTree::contains(Node *node) {
    QMutexLocker lock(&mutex);
    return mLeaves.contains(node);
}

QList<SimTreeLeaf *> SimTree::leavesOf(Node *node) const {
    QList<SimTreeLeaf *> out;
    for (SimTreeLeaf *l = mLeaves.value(node, nullptr); l; l = l->olderOfNode)
        out.append(l);
    return out;
}

void SimTree::attachLeaf(SimTreeLeaf *leaf, SimTreeNode *bucket) {
    SimTreeLeaf *&newest = mLeaves[leaf->node];
    leaf->olderOfNode = newest;
    newest = leaf;
    ++nLeaves;
    leaf->setParent(bucket);
}

void SimTree::deleteLeaf(SimTreeLeaf *leaf) {
    leaf->setParent(nullptr);
    delete leaf;
}

void SimTree::remove(Node *node) {
    QMutexLocker lock(&mutex);
    // One look-up: the node's leaves leave the index together.
    SimTreeLeaf *leaf = mLeaves.take(node);
    while (leaf) {
        SimTreeLeaf *older = leaf->olderOfNode;
        --nLeaves;
        deleteLeaf(leaf);
        leaf = older;
    }
}

void SimTree::leavesNear(Node *node, QList<Node *> *out, int levels, PairMemo *pairs) {
    leavesNear(node, out, levels, pairs, nullptr);
}

void SimTree::leavesNear(Node *node, QList<Node *> *out, int levels, PairMemo *pairs, const SimTreeElem **walked) {
    out->clear();
    const QList<SimTreeLeaf *> own = leavesOf(node);
    if (own.isEmpty()) return;
    PairMemo local;
    if (!pairs) pairs = &local;
    // Every leaf under the part walked before is the node's own or in the memo: the walk
    // passes over it and finds the others in the same order. (With several own leaves a leaf
    // can be met first from another one, so they walk everything.)
    const SimTreeElem *skip = walked && own.size() == 1 ? *walked : nullptr;
    QSet<const SimTreeElem *> visited;
    for (SimTreeLeaf *o : own)
        visited.insert(o);
    for (SimTreeLeaf *o : own) {
        SimTreeElem *top = o;
        for (int i = 0; i < levels && top->parent; ++i)
            top = top->parent;
        if (walked && own.size() == 1) *walked = top;
        if (top == skip) continue;
        QQueue<SimTreeElem *> queue;
        queue.enqueue(top);
        while (!queue.isEmpty()) {
            SimTreeElem *e = queue.dequeue();
            if (e->type == SimTreeElem::NODE_DIV) {
                const QList<SimTreeElem *> &ch = static_cast<SimTreeNode *>(e)->lChildren;
                for (qsizetype i = ch.size() - 1; i >= 0; --i)
                    if (ch[i] != skip) queue.enqueue(ch[i]);
            } else if (e->isBucket()) {
                for (SimTreeElem *c : static_cast<SimTreeNode *>(e)->lChildren) {
                    if (visited.contains(c)) continue;
                    visited.insert(c);
                    auto *leaf = static_cast<SimTreeLeaf *>(c);
                    const LeafPair pr = o < leaf ? LeafPair(o, leaf) : LeafPair(leaf, o);
                    if (pairs->contains(pr)) continue;
                    pairs->insert(pr);
                    out->append(leaf->node);
                }
            }
        }
    }
}

void SimTree::leavesNearOne(const SimTreeLeaf *own, QList<Node *> *out, int levels, const SimTreeElem **walked) {
    out->clear();
    const SimTreeElem *top = own;
    for (int i = 0; i < levels && top->parent; ++i)
        top = top->parent;
    const SimTreeElem *skip = *walked;
    *walked = top;
    if (top == skip) return;
    // Breadth first as leavesNear walks: a list read from the front serves as the queue.
    QVarLengthArray<const SimTreeElem *, 64> queue;
    queue.append(top);
    for (qsizetype head = 0; head < queue.size(); ++head) {
        const SimTreeElem *e = queue[head];
        if (e->type == SimTreeElem::NODE_DIV) {
            const QList<SimTreeElem *> &ch = static_cast<const SimTreeNode *>(e)->lChildren;
            for (qsizetype i = ch.size() - 1; i >= 0; --i)
                if (ch[i] != skip) {
                    // Asked for now, read when its turn comes: the waits of a level overlap.
                    __builtin_prefetch(ch[i]);
                    __builtin_prefetch(reinterpret_cast<const char *>(ch[i]) + 64);
                    queue.append(ch[i]);
                }
        } else if (e->isBucket()) {
            // The node has one leaf: a leaf of its node is its own.
            for (Node *n : static_cast<const SimTreeNode *>(e)->leafNodes)
                if (n != own->node) out->append(n);
        }
    }
}

void SimTree::neighbours(Node *node, QList<Node *> *out, Data *graph) {
    QMutexLocker lock(&mutex);
    out->clear();
    PairMemo pairs;
    QSet<Node *> taken;
    // Read once: each level that meets close candidates raises the limit by the same step.
    const int step = settingInt(NE_MAX);
    int limit = step;
    const SimTreeElem *walked = nullptr;
    // The tree does not change under the lock: the node's leaves are read once (a node of one
    // leaf, the common case, without making a list of them).
    SimTreeLeaf *const newest = mLeaves.value(node, nullptr);
    const bool oneLeaf = newest && !newest->olderOfNode;
    const QList<SimTreeLeaf *> own = oneLeaf ? QList<SimTreeLeaf *>() : leavesOf(node);
    // When every node of the tree has one leaf, the walk meets each other node at most once:
    // nothing needs remembering.
    const bool oneLeafEach = oneLeaf && nLeaves == mLeaves.size();
    // The lists live with the tree (the lock is held): their room stays from one search to the
    // next.
    QList<Node *> &found = scratchFound;
    QList<Node *> &fresh = scratchFresh;
    found.clear();
    fresh.clear();
    for (int levels = 1; levels <= 3; ++levels) {
        if (oneLeaf)
            leavesNearOne(newest, &found, levels, &walked);
        else
            leavesNear(node, &found, levels, &pairs, &walked);
        // Each candidate is judged once: the graph's verdict on it does not change during the
        // search, so one met again (another of its leaves) is passed over whatever it was.
        if (oneLeafEach) {
            fresh.swap(found);
        } else {
            fresh.clear();
            for (Node *c : std::as_const(found)) {
                if (c == node || taken.contains(c)) continue;
                taken.insert(c);
                fresh.append(c);
            }
        }
        graph->keepShownCandidates(node, fresh);
        // Room for a few levels at once, taken only for a search that finds something (an
        // empty answer stays without storage).
        if (out->isEmpty() && !fresh.isEmpty()) out->reserve(64);
        out->append(fresh);
        if (!out->isEmpty() && graph->similarity(node, out->last()) > 0.5f) limit += step;
        if (limit > 0 && out->size() > limit) {
            struct Scored {
                Node *n;
                float s;
                qsizetype pos;
            };
            QVarLengthArray<float, 128> sims(out->size());
            graph->similarities(node, *out, sims.data());
            QVarLengthArray<Scored, 128> sc;
            sc.reserve(out->size());
            for (qsizetype i = 0; i < out->size(); ++i) {
                float s = sims[i];
                if (std::isnan(s)) s = 0.0f;
                sc.append({out->at(i), s, i});
            }
            // Highest first; among equals the later entry first.
            std::sort(sc.begin(), sc.end(), [](const Scored &a, const Scored &b) {
                if (a.s != b.s) return a.s > b.s;
                return a.pos > b.pos;
            });
            const qsizetype keep = qsizetype(limit) + keptBeyondLimit();
            out->clear();
            for (qsizetype i = 0; i < sc.size() && i < keep; ++i)
                out->append(sc[i].n);
            return;
        }
    }
}

QList<SimTreeElem *> SimTree::buckets() const {
    QList<SimTreeElem *> res;
    QQueue<SimTreeElem *> queue;
    queue.enqueue(root);
    while (!queue.isEmpty()) {
        SimTreeElem *e = queue.dequeue();
        if (e->type == SimTreeElem::NODE_DIV) {
            for (SimTreeElem *c : static_cast<SimTreeNode *>(e)->lChildren)
                queue.enqueue(c);
        } else if (e->isBucket()) {
            res.append(e);
        }
    }
    return res;
}

int SimTree::bucketCount() const {
    return int(buckets().size());
}

QList<Node *> SimTree::leafNodes(SimTreeElem *bucket) {
    QList<Node *> res;
    if (!bucket || !bucket->isBucket()) return res;
    for (SimTreeElem *c : static_cast<SimTreeNode *>(bucket)->lChildren)
        res.append(static_cast<SimTreeLeaf *>(c)->node);
    return res;
}

bool SimTree::containsLeafWhere(Node *node, const std::function<bool(const SimTreeLeaf *)> &matches) {
    QMutexLocker lock(&mutex);
    for (SimTreeLeaf *l : leavesOf(node))
        if (matches(l)) return true;
    return false;
}

void SimTree::removeLeafWhere(Node *node, const std::function<bool(const SimTreeLeaf *)> &matches) {
    QMutexLocker lock(&mutex);
    const auto it = mLeaves.find(node);
    if (it == mLeaves.end()) return;
    // Newest first: the first match is unlinked from the node's chain.
    for (SimTreeLeaf **link = &it.value(); *link; link = &(*link)->olderOfNode) {
        SimTreeLeaf *l = *link;
        if (!matches(l)) continue;
        *link = l->olderOfNode;
        if (!it.value()) mLeaves.erase(it);
        --nLeaves;
        deleteLeaf(l);
        return;
    }
}

QList<QList<Node *>> SimTree::bucketNodes() const {
    QList<QList<Node *>> out;
    for (SimTreeElem *b : buckets())
        out.append(leafNodes(b));
    return out;
}
