#include "FeaturePairing.h"

#include "FeatureAvgHash.h"
#include "FeatureOpenCV.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <queue>
#include <type_traits>

namespace {

// Pair order: higher similarity first; among equal ones the larger row of A, then of B.
bool takenBefore(float s1, int i1, int j1, float s2, int i2, int j2) {
    if (s1 != s2) return s1 > s2;
    if (i1 != i2) return i1 > i2;
    return j1 > j2;
}

// ---- keypoint histograms -------------------------------------------------------------------------

// A histogram as two sorted arrays (the map's own key order).
struct Hist {
    std::vector<int> key;
    std::vector<float> w;
};

struct HistTraits {
    using Item = Hist;
    using Summary = Hist; // per key the largest weight of the node's histograms

    // Bounds hold only for finite weights of at least 0 (the histograms extraction makes).
    static bool take(const Feature *f, Hist *out) {
        const auto *h = dynamic_cast<const FeatureOpenCV *>(f);
        if (!h) return false;
        out->key.reserve(size_t(h->mHist.size()));
        out->w.reserve(size_t(h->mHist.size()));
        for (auto it = h->mHist.constBegin(); it != h->mHist.constEnd(); ++it) {
            if (!std::isfinite(it.value()) || it.value() < 0.0f) return false;
            out->key.push_back(it.key());
            out->w.push_back(it.value());
        }
        return true;
    }
    static bool empty(const Hist &h) { return h.key.empty(); }
    // FeatureOpenCV::intersection to the bit: it sums min() over the smaller map's keys in key
    // order, and a key the other map lacks adds +0, which changes no sum of weights >= 0.
    static float score(const Hist &a, const Hist &b) {
        float sum = 0.0f;
        size_t x = 0, y = 0;
        while (x < a.key.size() && y < b.key.size()) {
            if (a.key[x] < b.key[y]) {
                ++x;
            } else if (b.key[y] < a.key[x]) {
                ++y;
            } else {
                const float p = a.w[x], q = b.w[y];
                sum += p > q ? q : p;
                ++x;
                ++y;
            }
        }
        return sum;
    }
    static Summary summary(const Hist &h) { return h; }
    static void merge(Summary *into, const Summary &s) {
        Hist out;
        out.key.reserve(into->key.size() + s.key.size());
        out.w.reserve(into->key.size() + s.key.size());
        size_t x = 0, y = 0;
        while (x < into->key.size() || y < s.key.size()) {
            if (y == s.key.size() || (x < into->key.size() && into->key[x] < s.key[y])) {
                out.key.push_back(into->key[x]);
                out.w.push_back(into->w[x++]);
            } else if (x == into->key.size() || s.key[y] < into->key[x]) {
                out.key.push_back(s.key[y]);
                out.w.push_back(s.w[y++]);
            } else {
                out.key.push_back(s.key[y]);
                out.w.push_back(std::max(into->w[x++], s.w[y++]));
            }
        }
        *into = std::move(out);
    }
    // At least the score of q with any histogram of the node: sum over q's keys of min(q, node's
    // largest weight), widened by the rounding a float sum of that many terms can gather. 0 when no
    // score above 0 is possible.
    static double bound(const Hist &q, const Summary &s) {
        double sum = 0.0;
        auto from = s.key.begin();
        for (size_t x = 0; x < q.key.size() && from != s.key.end(); ++x) {
            from = std::lower_bound(from, s.key.end(), q.key[x]);
            if (from == s.key.end()) break;
            if (*from == q.key[x]) sum += std::min(double(q.w[x]), double(s.w[size_t(from - s.key.begin())]));
        }
        if (sum <= 0.0) return 0.0;
        return sum * (1.0 + double(q.key.size() + 4) * 1.2e-7) + 1e-30;
    }
};

// ---- average hashes --------------------------------------------------------------------------------

struct HashItem {
    QByteArray bytes; // all hashes of one pairing have one length (checked before)
};

struct HashSummary {
    QByteArray all;  // bits set in every hash of the node
    QByteArray any;  // bits set in some hash of the node
};

struct HashTraits {
    using Item = HashItem;
    using Summary = HashSummary;

    static bool take(const Feature *f, HashItem *out) {
        const auto *h = dynamic_cast<const FeatureAvgHash *>(f);
        if (!h) return false;
        out->bytes = h->hash;
        return true;
    }
    static bool empty(const HashItem &h) { return h.bytes.isEmpty(); }
    static float score(const HashItem &a, const HashItem &b) {
        return avgHashSimilarity(reinterpret_cast<const unsigned char *>(a.bytes.constData()), int(a.bytes.size()),
                                 reinterpret_cast<const unsigned char *>(b.bytes.constData()), int(b.bytes.size()));
    }
    static Summary summary(const HashItem &h) { return {h.bytes, h.bytes}; }
    static void merge(Summary *into, const Summary &s) {
        char *all = into->all.data();
        char *any = into->any.data();
        for (int k = 0; k < into->all.size(); ++k) {
            all[k] = char(all[k] & s.all[k]);
            any[k] = char(any[k] | s.any[k]);
        }
    }
    // A bit where the node's hashes all agree and q differs is a difference from each of them: the
    // similarity of that many differences is the highest any of them reaches (the same formula).
    static double bound(const HashItem &q, const Summary &s) {
        const int n = int(q.bytes.size());
        long differ = 0;
        for (int k = 0; k < n; ++k) {
            const quint8 b = quint8(q.bytes[k]);
            differ += qPopulationCount(quint8((~b & quint8(s.all[k])) | (b & ~quint8(s.any[k]))));
        }
        float v = static_cast<float>(1.0 - double(differ) / (8.0 * n));
        if (v > 1.0f) v = 1.0f;
        if (v < 0.0f) v = 0.0f;
        return v;
    }
};

// ---- the bounded pairing ----------------------------------------------------------------------------

template <class T> class BoundedPairing {
public:
    using Item = typename T::Item;
    using Summary = typename T::Summary;

    BoundedPairing(std::vector<Item> a, std::vector<bool> liveA, std::vector<Item> b, std::vector<bool> liveB,
                   const std::atomic_bool &cancel)
        : itemA(std::move(a)), usableA(std::move(liveA)), itemB(std::move(b)), usableB(std::move(liveB)),
          stop(cancel) {}

    bool run(std::vector<FeaturePair> *out) {
        const int nA = int(itemA.size()), nB = int(itemB.size());
        const int n = std::min(nA, nB);
        out->clear();
        out->reserve(size_t(n));
        takenA.assign(size_t(nA), 0);
        takenB.assign(size_t(nB), 0);
        buildTree();
        rows.resize(size_t(nA));
        for (int i = nA - 1; i >= 0; --i) {
            if (stop) return false;
            if (!usableA[size_t(i)]) continue;
            rows[size_t(i)].k = kFirst;
            search(i);
            pushHead(i);
        }
        int pairs = 0;
        int steps = 0;
        while (!heap.empty() && pairs < n) {
            if ((++steps & 255) == 0 && stop) return false;
            const Entry e = heap.top();
            heap.pop();
            if (takenB[size_t(e.j)]) {
                Row &row = rows[size_t(e.i)];
                ++row.pos;
                while (row.pos < row.list.size() && takenB[size_t(row.list[row.pos].j)]) ++row.pos;
                if (row.pos == row.list.size()) {
                    // All it knew are taken: its next partners are the best of those still free.
                    row.k *= 2;
                    search(e.i);
                    if (stop) return false;
                }
                pushHead(e.i);
                continue;
            }
            take(e.i, e.j, e.s, out);
            ++pairs;
        }
        if (stop) return false;
        // What is left pairs at similarity 0, larger rows first.
        int i = nA - 1, j = nB - 1;
        while (pairs < n) {
            while (i >= 0 && takenA[size_t(i)]) --i;
            while (j >= 0 && takenB[size_t(j)]) --j;
            if (i < 0 || j < 0) break;
            take(i, j, 0.0f, out);
            ++pairs;
        }
        return true;
    }

private:
    static constexpr int kLeaf = 8;
    static constexpr int kFirst = 4;

    struct TreeNode {
        int lo = 0, hi = 0; // range of order
        int kid[2] = {-1, -1};
        int parent = -1;
        int alive = 0;
        Summary sum;
    };
    struct Cand {
        float s;
        int j;
    };
    struct Row {
        std::vector<Cand> list; // best first
        size_t pos = 0;
        int k = 0;
    };
    struct Entry {
        float s;
        int i, j;
    };
    struct Later {
        bool operator()(const Entry &x, const Entry &y) const { return takenBefore(y.s, y.i, y.j, x.s, x.i, x.j); }
    };

    void take(int i, int j, float s, std::vector<FeaturePair> *out) {
        takenA[size_t(i)] = 1;
        takenB[size_t(j)] = 1;
        out->push_back({s, i, j});
        for (int nd = leafOf.empty() ? -1 : leafOf[size_t(j)]; nd >= 0; nd = tree[size_t(nd)].parent)
            --tree[size_t(nd)].alive;
    }

    void pushHead(int i) {
        const Row &row = rows[size_t(i)];
        if (row.pos < row.list.size()) heap.push({row.list[row.pos].s, i, row.list[row.pos].j});
    }

    // Splits order[lo, hi) around two features far apart (each goes to the more similar one).
    int build(int lo, int hi, int parent) {
        const int id = int(tree.size());
        tree.push_back(TreeNode());
        tree[size_t(id)].lo = lo;
        tree[size_t(id)].hi = hi;
        tree[size_t(id)].parent = parent;
        tree[size_t(id)].alive = hi - lo;
        if (hi - lo <= kLeaf) {
            Summary s = T::summary(itemB[size_t(order[size_t(lo)])]);
            for (int x = lo + 1; x < hi; ++x) T::merge(&s, T::summary(itemB[size_t(order[size_t(x)])]));
            for (int x = lo; x < hi; ++x) leafOf[size_t(order[size_t(x)])] = id;
            tree[size_t(id)].sum = std::move(s);
            return id;
        }
        auto farthestFrom = [&](int p) {
            int best = order[size_t(lo)];
            float low = 2.0f;
            for (int x = lo; x < hi; ++x) {
                const float v = T::score(itemB[size_t(p)], itemB[size_t(order[size_t(x)])]);
                if (v < low) {
                    low = v;
                    best = order[size_t(x)];
                }
            }
            return best;
        };
        const int p2 = farthestFrom(order[size_t(lo)]);
        const int p1 = farthestFrom(p2);
        // Halves along the line from p2 to p1, so the tree stays balanced whatever the features.
        std::vector<std::pair<float, int>> lean;
        lean.reserve(size_t(hi - lo));
        for (int x = lo; x < hi; ++x) {
            const Item &it = itemB[size_t(order[size_t(x)])];
            lean.push_back({T::score(it, itemB[size_t(p1)]) - T::score(it, itemB[size_t(p2)]), order[size_t(x)]});
        }
        const int mid = lo + (hi - lo) / 2;
        std::nth_element(lean.begin(), lean.begin() + (mid - lo), lean.end(),
                         [](const std::pair<float, int> &x, const std::pair<float, int> &y) { return x > y; });
        for (int x = lo; x < hi; ++x) order[size_t(x)] = lean[size_t(x - lo)].second;
        const int left = build(lo, mid, id);
        const int right = build(mid, hi, id);
        tree[size_t(id)].kid[0] = left;
        tree[size_t(id)].kid[1] = right;
        Summary s = tree[size_t(left)].sum;
        T::merge(&s, tree[size_t(right)].sum);
        tree[size_t(id)].sum = std::move(s);
        return id;
    }

    void buildTree() {
        leafOf.assign(itemB.size(), -1);
        for (int j = 0; j < int(itemB.size()); ++j)
            if (usableB[size_t(j)]) order.push_back(j);
        if (!order.empty()) build(0, int(order.size()), -1);
    }

    // The row's k best free partners of a similarity above 0, best first.
    void search(int i) {
        Row &row = rows[size_t(i)];
        row.list.clear();
        row.pos = 0;
        if (tree.empty() || tree[0].alive == 0) return;
        const Item &q = itemA[size_t(i)];
        const size_t k = size_t(row.k);
        // A heap ordered by better: the worst of the best so far on top.
        auto better = [](const Cand &x, const Cand &y) { return x.s != y.s ? x.s > y.s : x.j > y.j; };
        std::vector<Cand> best;
        auto full = [&] { return best.size() == k; };
        using Open = std::pair<double, int>;
        std::priority_queue<Open> open;
        const double rootBound = T::bound(q, tree[0].sum);
        if (rootBound > 0.0) open.push({rootBound, 0});
        int visits = 0;
        while (!open.empty()) {
            const Open o = open.top();
            open.pop();
            if (full() && o.first < double(best.front().s)) break;
            if ((++visits & 63) == 0 && stop) return;
            const TreeNode &nd = tree[size_t(o.second)];
            if (nd.kid[0] < 0) {
                for (int x = nd.lo; x < nd.hi; ++x) {
                    const int j = order[size_t(x)];
                    if (takenB[size_t(j)]) continue;
                    const float s = T::score(q, itemB[size_t(j)]);
                    if (!(s > 0.0f)) continue;
                    const Cand c{s, j};
                    if (!full()) {
                        best.push_back(c);
                        std::push_heap(best.begin(), best.end(), better);
                    } else if (better(c, best.front())) {
                        std::pop_heap(best.begin(), best.end(), better);
                        best.back() = c;
                        std::push_heap(best.begin(), best.end(), better);
                    }
                }
                continue;
            }
            for (int kid : nd.kid) {
                if (tree[size_t(kid)].alive == 0) continue;
                const double b = T::bound(q, tree[size_t(kid)].sum);
                if (b <= 0.0 || (full() && b < double(best.front().s))) continue;
                open.push({b, kid});
            }
        }
        std::sort(best.begin(), best.end(), better);
        row.list = std::move(best);
    }

    std::vector<Item> itemA;
    std::vector<bool> usableA;
    std::vector<Item> itemB;
    std::vector<bool> usableB;
    const std::atomic_bool &stop;
    std::vector<char> takenA, takenB;
    std::vector<int> order;
    std::vector<int> leafOf;
    std::vector<TreeNode> tree;
    std::vector<Row> rows;
    std::priority_queue<Entry, std::vector<Entry>, Later> heap;
};

// The keys in the trait's form; false when one of them is of another kind or cannot be bounded.
template <class T>
bool itemsOf(const FeatureKeys &keys, int n, std::vector<typename T::Item> *items, std::vector<bool> *usable) {
    items->resize(size_t(n));
    usable->assign(size_t(n), false);
    for (int x = 0; x < n; ++x) {
        const Feature *f = keys[x].get();
        if (!f) continue;
        if (!T::take(f, &(*items)[size_t(x)])) return false;
        (*usable)[size_t(x)] = !T::empty((*items)[size_t(x)]);
    }
    return true;
}

template <class T>
bool tryBounded(const FeatureKeys &a, int nA, const FeatureKeys &b, int nB, const std::atomic_bool &cancel,
                std::vector<FeaturePair> *out, bool *handled) {
    std::vector<typename T::Item> ia, ib;
    std::vector<bool> ua, ub;
    *handled = false;
    if (!itemsOf<T>(a, nA, &ia, &ua) || !itemsOf<T>(b, nB, &ib, &ub)) return false;
    if constexpr (std::is_same_v<T, HashTraits>) {
        // One length for all: the summaries compare bit by bit.
        int len = -1;
        for (auto *side : {&ia, &ib})
            for (const HashItem &h : *side) {
                if (h.bytes.isEmpty()) continue;
                if (len >= 0 && h.bytes.size() != len) return false;
                len = int(h.bytes.size());
            }
    }
    *handled = true;
    BoundedPairing<T> pairing(std::move(ia), std::move(ua), std::move(ib), std::move(ub), cancel);
    return pairing.run(out);
}

const Feature *firstKey(const FeatureKeys &keys, int n) {
    for (int x = 0; x < n; ++x)
        if (keys[x]) return keys[x].get();
    return nullptr;
}

} // namespace

bool pairFeaturesByScoringAll(const FeatureKeys &a, int nA, const FeatureKeys &b, int nB,
                              const std::atomic_bool &cancel, std::vector<FeaturePair> *out) {
    out->clear();
    std::vector<FeaturePair> cand;
    cand.reserve(size_t(nA) * size_t(nB));
    for (int i = 0; i < nA; ++i) {
        if (cancel) return false;
        for (int j = 0; j < nB; ++j) cand.push_back({a[i] && b[j] ? a[i]->compare(*b[j]) : 0.0f, i, j});
    }
    std::sort(cand.begin(), cand.end(),
              [](const FeaturePair &x, const FeaturePair &y) { return takenBefore(x.s, x.i, x.j, y.s, y.i, y.j); });
    std::vector<char> usedA(size_t(nA), 0), usedB(size_t(nB), 0);
    int left = std::min(nA, nB);
    size_t steps = 0;
    for (const FeaturePair &c : cand) {
        if (left == 0) break;
        if ((++steps & 0xffff) == 0 && cancel) return false;
        if (usedA[size_t(c.i)] || usedB[size_t(c.j)]) continue;
        usedA[size_t(c.i)] = usedB[size_t(c.j)] = 1;
        --left;
        out->push_back(c);
    }
    return true;
}

bool pairFeatures(const FeatureKeys &a, int nA, const FeatureKeys &b, int nB, const std::atomic_bool &cancel,
                  std::vector<FeaturePair> *out) {
    nA = std::clamp(nA, 0, int(a.size()));
    nB = std::clamp(nB, 0, int(b.size()));
    const Feature *kind = firstKey(a, nA);
    if (!kind) kind = firstKey(b, nB);
    bool handled = false;
    bool done = false;
    // No key at all: every pair has similarity 0, which the bounded pairing handles alone.
    if (!kind || dynamic_cast<const FeatureOpenCV *>(kind))
        done = tryBounded<HistTraits>(a, nA, b, nB, cancel, out, &handled);
    else if (dynamic_cast<const FeatureAvgHash *>(kind))
        done = tryBounded<HashTraits>(a, nA, b, nB, cancel, out, &handled);
    if (handled) return done;
    return pairFeaturesByScoringAll(a, nA, b, nB, cancel, out);
}
