#include "FeaturePairing.h"

#include "FeatureAvgHash.h"
#include "FeatureOpenCV.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <queue>

namespace {

// Pair order: higher similarity first; among equal ones the larger row of A, then of B.
bool takenBefore(float s1, int i1, int j1, float s2, int i2, int j2) {
    if (s1 != s2) return s1 > s2;
    if (i1 != i2) return i1 > i2;
    return j1 > j2;
}

// A partner of one row of A: higher similarity first, then the larger row of B.
struct Cand {
    float s;
    int j;
};
bool better(const Cand &x, const Cand &y) {
    return x.s != y.s ? x.s > y.s : x.j > y.j;
}

// The k best of the candidates offered.
class BestK {
public:
    explicit BestK(size_t k) : k(k) {}
    bool full() const { return heap.size() == k; }
    // The worst kept (only when full).
    const Cand &worst() const { return heap.front(); }
    void offer(const Cand &c) {
        if (!full()) {
            heap.push_back(c);
            std::push_heap(heap.begin(), heap.end(), better);
        } else if (better(c, heap.front())) {
            std::pop_heap(heap.begin(), heap.end(), better);
            heap.back() = c;
            std::push_heap(heap.begin(), heap.end(), better);
        }
    }
    std::vector<Cand> take() {
        std::sort(heap.begin(), heap.end(), better);
        return std::move(heap);
    }

private:
    size_t k;
    std::vector<Cand> heap; // worst on top
};

// ---- the greedy pairing -----------------------------------------------------------------------------

// Every row of A that has a partner of similarity above 0 keeps a short list of its best free partners
// (asked of the searcher); a heap holds each row's first partner. The top of the heap is the most
// similar free pair whenever its partner is still free: a row's list was the best of the partners free
// when it was made, and partners only ever leave. A row whose list is used up asks again for more.
// What is left pairs at similarity 0, larger rows first.
template <class Searcher>
bool greedyPairing(Searcher &searcher, const std::vector<bool> &usableA, int nB, const std::atomic_bool &stop,
                   std::vector<FeaturePair> *out) {
    struct Row {
        std::vector<Cand> list;
        size_t pos = 0;
        size_t k = 4;
    };
    struct Entry {
        float s;
        int i, j;
    };
    struct Later {
        bool operator()(const Entry &x, const Entry &y) const { return takenBefore(y.s, y.i, y.j, x.s, x.i, x.j); }
    };
    const int nA = int(usableA.size());
    const int n = std::min(nA, nB);
    out->clear();
    out->reserve(size_t(n));
    std::vector<char> takenA(static_cast<size_t>(nA), 0), takenB(static_cast<size_t>(nB), 0);
    std::vector<Row> rows(static_cast<size_t>(nA));
    std::priority_queue<Entry, std::vector<Entry>, Later> heap;
    auto pushHead = [&](int i) {
        const Row &row = rows[size_t(i)];
        if (row.pos < row.list.size()) heap.push({row.list[row.pos].s, i, row.list[row.pos].j});
    };
    auto take = [&](int i, int j, float s) {
        takenA[size_t(i)] = 1;
        takenB[size_t(j)] = 1;
        out->push_back({s, i, j});
        searcher.taken(j);
    };
    for (int i = nA - 1; i >= 0; --i) {
        if (stop) return false;
        if (!usableA[size_t(i)]) continue;
        searcher.search(i, rows[size_t(i)].k, takenB, &rows[size_t(i)].list);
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
                row.k *= 2;
                row.pos = 0;
                searcher.search(e.i, row.k, takenB, &row.list);
                if (stop) return false;
            }
            pushHead(e.i);
            continue;
        }
        take(e.i, e.j, e.s);
        ++pairs;
    }
    if (stop) return false;
    int i = nA - 1, j = nB - 1;
    while (pairs < n) {
        while (i >= 0 && takenA[size_t(i)]) --i;
        while (j >= 0 && takenB[size_t(j)]) --j;
        if (i < 0 || j < 0) break;
        take(i, j, 0.0f);
        ++pairs;
    }
    return true;
}

// ---- keypoint histograms: an inverted index ---------------------------------------------------------

// A histogram as two sorted arrays (the map's own key order).
struct Hist {
    std::vector<int> key;
    std::vector<float> w;
};

// Only finite weights of at least 0 (what extraction makes): then a key that one histogram lacks adds
// +0 to FeatureOpenCV::intersection, which changes no sum, and the sum over the shared keys in key
// order is its result to the bit.
bool histOf(const Feature *f, Hist *out) {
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

// For each key the histograms of B that hold it. A row of A adds up, key by key in key order, its
// overlap with every free histogram of B that shares a key with it; only those can score above 0.
class HistSearcher {
public:
    HistSearcher(std::vector<Hist> a, std::vector<Hist> b, const std::atomic_bool &stop)
        : itemA(std::move(a)), stop(stop) {
        struct Entry {
            int key, j;
            float w;
        };
        std::vector<Entry> all;
        for (int j = 0; j < int(b.size()); ++j)
            for (size_t x = 0; x < b[size_t(j)].key.size(); ++x)
                if (b[size_t(j)].w[x] > 0.0f) all.push_back({b[size_t(j)].key[x], j, b[size_t(j)].w[x]});
        std::sort(all.begin(), all.end(), [](const Entry &x, const Entry &y) {
            return x.key != y.key ? x.key < y.key : x.j < y.j;
        });
        postJ.reserve(all.size());
        postW.reserve(all.size());
        for (size_t x = 0; x < all.size(); ++x) {
            if (x == 0 || all[x].key != all[x - 1].key) {
                keys.push_back(all[x].key);
                start.push_back(int(x));
            }
            postJ.push_back(all[x].j);
            postW.push_back(all[x].w);
        }
        start.push_back(int(all.size()));
        sum.assign(b.size(), 0.0f);
        seen.assign(b.size(), 0);
    }

    void search(int i, size_t k, const std::vector<char> &takenB, std::vector<Cand> *list) {
        const Hist &q = itemA[size_t(i)];
        touched.clear();
        size_t from = 0;
        for (size_t x = 0; x < q.key.size(); ++x) {
            if (!(q.w[x] > 0.0f)) continue;
            from = size_t(std::lower_bound(keys.begin() + long(from), keys.end(), q.key[x]) - keys.begin());
            if (from == keys.size()) break;
            if (keys[from] != q.key[x]) continue;
            const float qw = q.w[x];
            for (int p = start[from]; p < start[from + 1]; ++p) {
                const int j = postJ[size_t(p)];
                if (takenB[size_t(j)]) continue;
                if (!seen[size_t(j)]) {
                    seen[size_t(j)] = 1;
                    touched.push_back(j);
                }
                const float bw = postW[size_t(p)];
                sum[size_t(j)] += qw > bw ? bw : qw;
            }
            if (stop) break;
        }
        BestK best(k);
        for (int j : touched) {
            if (sum[size_t(j)] > 0.0f) best.offer({sum[size_t(j)], j});
            sum[size_t(j)] = 0.0f;
            seen[size_t(j)] = 0;
        }
        *list = best.take();
    }
    void taken(int) {}

private:
    std::vector<Hist> itemA;
    const std::atomic_bool &stop;
    std::vector<int> keys;   // distinct keys of B, ascending
    std::vector<int> start;  // postings of keys[x]: [start[x], start[x + 1])
    std::vector<int> postJ;  // rows of B, ascending within a key
    std::vector<float> postW;
    std::vector<float> sum; // per row of B, zero between searches
    std::vector<char> seen;
    std::vector<int> touched;
};

// ---- average hashes: a tree that bounds the similarity -----------------------------------------------

struct HashSummary {
    QByteArray all; // bits set in every hash of the node
    QByteArray any; // bits set in some hash of the node
};

float hashSimilarity(const QByteArray &a, const QByteArray &b) {
    return avgHashSimilarity(reinterpret_cast<const unsigned char *>(a.constData()), int(a.size()),
                             reinterpret_cast<const unsigned char *>(b.constData()), int(b.size()));
}

// A bit where the node's hashes all agree and q differs is a difference from each of them: the
// similarity of that many differences (the same formula) is the highest any of them reaches.
float hashBound(const QByteArray &q, const HashSummary &s) {
    const int n = int(q.size());
    long differ = 0;
    for (int x = 0; x < n; ++x) {
        const quint8 b = quint8(q[x]);
        differ += qPopulationCount(quint8((~b & quint8(s.all[x])) | (b & ~quint8(s.any[x]))));
    }
    float v = static_cast<float>(1.0 - double(differ) / (8.0 * n));
    if (v > 1.0f) v = 1.0f;
    if (v < 0.0f) v = 0.0f;
    return v;
}

// The hashes of B (all of one length) in a tree split around far-apart pivots; each node knows which
// bits its hashes share and how many of its hashes are still free. A search goes best bound first
// and stops where no bound reaches the k-th best found.
class HashSearcher {
public:
    HashSearcher(std::vector<QByteArray> a, std::vector<QByteArray> b, const std::vector<bool> &usableB,
                 const std::atomic_bool &stop)
        : itemA(std::move(a)), itemB(std::move(b)), stop(stop) {
        leafOf.assign(itemB.size(), -1);
        for (int j = 0; j < int(itemB.size()); ++j)
            if (usableB[size_t(j)]) order.push_back(j);
        if (!order.empty()) build(0, int(order.size()), -1);
    }

    void search(int i, size_t k, const std::vector<char> &takenB, std::vector<Cand> *list) {
        list->clear();
        if (tree.empty() || tree[0].alive == 0) return;
        const QByteArray &q = itemA[size_t(i)];
        BestK best(k);
        using Open = std::pair<float, int>;
        std::priority_queue<Open> open;
        const float rootBound = hashBound(q, tree[0].sum);
        if (rootBound > 0.0f) open.push({rootBound, 0});
        int visits = 0;
        while (!open.empty()) {
            const Open o = open.top();
            open.pop();
            if (best.full() && o.first < best.worst().s) break;
            if ((++visits & 63) == 0 && stop) break;
            const Node &nd = tree[size_t(o.second)];
            if (nd.kid[0] < 0) {
                for (int x = nd.lo; x < nd.hi; ++x) {
                    const int j = order[size_t(x)];
                    if (takenB[size_t(j)]) continue;
                    const float s = hashSimilarity(q, itemB[size_t(j)]);
                    if (s > 0.0f) best.offer({s, j});
                }
                continue;
            }
            for (int kid : nd.kid) {
                if (tree[size_t(kid)].alive == 0) continue;
                const float b = hashBound(q, tree[size_t(kid)].sum);
                if (b <= 0.0f || (best.full() && b < best.worst().s)) continue;
                open.push({b, kid});
            }
        }
        *list = best.take();
    }
    void taken(int j) {
        for (int nd = leafOf[size_t(j)]; nd >= 0; nd = tree[size_t(nd)].parent) --tree[size_t(nd)].alive;
    }

private:
    static constexpr int kLeaf = 8;
    struct Node {
        int lo = 0, hi = 0; // range of order
        int kid[2] = {-1, -1};
        int parent = -1;
        int alive = 0;
        HashSummary sum;
    };

    static void merge(HashSummary *into, const HashSummary &s) {
        char *all = into->all.data();
        char *any = into->any.data();
        for (int x = 0; x < into->all.size(); ++x) {
            all[x] = char(all[x] & s.all[x]);
            any[x] = char(any[x] | s.any[x]);
        }
    }

    int build(int lo, int hi, int parent) {
        const int id = int(tree.size());
        tree.push_back(Node());
        tree[size_t(id)].lo = lo;
        tree[size_t(id)].hi = hi;
        tree[size_t(id)].parent = parent;
        tree[size_t(id)].alive = hi - lo;
        if (hi - lo <= kLeaf) {
            const QByteArray &first = itemB[size_t(order[size_t(lo)])];
            HashSummary s{first, first};
            for (int x = lo; x < hi; ++x) {
                const QByteArray &h = itemB[size_t(order[size_t(x)])];
                merge(&s, {h, h});
                leafOf[size_t(order[size_t(x)])] = id;
            }
            tree[size_t(id)].sum = std::move(s);
            return id;
        }
        auto farthestFrom = [&](int p) {
            int far = order[size_t(lo)];
            float low = 2.0f;
            for (int x = lo; x < hi; ++x) {
                const float v = hashSimilarity(itemB[size_t(p)], itemB[size_t(order[size_t(x)])]);
                if (v < low) {
                    low = v;
                    far = order[size_t(x)];
                }
            }
            return far;
        };
        const int p2 = farthestFrom(order[size_t(lo)]);
        const int p1 = farthestFrom(p2);
        // Halves along the line from p2 to p1, so that the tree stays balanced whatever the hashes.
        std::vector<std::pair<float, int>> lean;
        lean.reserve(size_t(hi - lo));
        for (int x = lo; x < hi; ++x) {
            const QByteArray &h = itemB[size_t(order[size_t(x)])];
            lean.push_back({hashSimilarity(h, itemB[size_t(p1)]) - hashSimilarity(h, itemB[size_t(p2)]),
                            order[size_t(x)]});
        }
        const int mid = lo + (hi - lo) / 2;
        std::nth_element(lean.begin(), lean.begin() + (mid - lo), lean.end(),
                         [](const std::pair<float, int> &x, const std::pair<float, int> &y) { return x > y; });
        for (int x = lo; x < hi; ++x) order[size_t(x)] = lean[size_t(x - lo)].second;
        const int left = build(lo, mid, id);
        const int right = build(mid, hi, id);
        tree[size_t(id)].kid[0] = left;
        tree[size_t(id)].kid[1] = right;
        HashSummary s = tree[size_t(left)].sum;
        merge(&s, tree[size_t(right)].sum);
        tree[size_t(id)].sum = std::move(s);
        return id;
    }

    std::vector<QByteArray> itemA, itemB;
    const std::atomic_bool &stop;
    std::vector<int> order;
    std::vector<int> leafOf;
    std::vector<Node> tree;
};

// ---- the kinds ------------------------------------------------------------------------------------------

// The keys of one kind converted; false when one of them is of another kind or cannot be handled.
template <class Item, class Convert>
bool itemsOf(const FeatureKeys &keys, int n, Convert convert, std::vector<Item> *items, std::vector<bool> *usable) {
    items->assign(size_t(n), Item());
    usable->assign(size_t(n), false);
    for (int x = 0; x < n; ++x) {
        const Feature *f = keys[x].get();
        if (!f) continue;
        if (!convert(f, &(*items)[size_t(x)], (*usable)[size_t(x)])) return false;
    }
    return true;
}

// Histograms; a null key or an empty histogram pairs only at 0. False: not all histograms of weights
// >= 0 (*handled false).
bool pairHistograms(const FeatureKeys &a, int nA, const FeatureKeys &b, int nB, const std::atomic_bool &stop,
                    std::vector<FeaturePair> *out, bool *handled) {
    auto convert = [](const Feature *f, Hist *h, std::vector<bool>::reference usable) {
        if (!histOf(f, h)) return false;
        usable = !h->key.empty();
        return true;
    };
    std::vector<Hist> ha, hb;
    std::vector<bool> ua, ub;
    *handled = false;
    if (!itemsOf(a, nA, convert, &ha, &ua) || !itemsOf(b, nB, convert, &hb, &ub)) return false;
    *handled = true;
    HistSearcher searcher(std::move(ha), std::move(hb), stop);
    return greedyPairing(searcher, ua, nB, stop, out);
}

// Average hashes of one length; an empty hash pairs only at 0.
bool pairHashes(const FeatureKeys &a, int nA, const FeatureKeys &b, int nB, const std::atomic_bool &stop,
                std::vector<FeaturePair> *out, bool *handled) {
    int length = -1;
    bool oneLength = true;
    auto convert = [&](const Feature *f, QByteArray *h, std::vector<bool>::reference usable) {
        const auto *hash = dynamic_cast<const FeatureAvgHash *>(f);
        if (!hash) return false;
        *h = hash->hash;
        usable = !h->isEmpty();
        if (!h->isEmpty()) {
            if (length >= 0 && h->size() != length) oneLength = false;
            length = int(h->size());
        }
        return true;
    };
    std::vector<QByteArray> ha, hb;
    std::vector<bool> ua, ub;
    *handled = false;
    if (!itemsOf(a, nA, convert, &ha, &ua) || !itemsOf(b, nB, convert, &hb, &ub) || !oneLength) return false;
    *handled = true;
    HashSearcher searcher(std::move(ha), std::move(hb), ub, stop);
    return greedyPairing(searcher, ua, nB, stop, out);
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
    // No key at all: every pair has similarity 0, which either way pairs alone.
    if (!kind || dynamic_cast<const FeatureOpenCV *>(kind))
        done = pairHistograms(a, nA, b, nB, cancel, out, &handled);
    else if (dynamic_cast<const FeatureAvgHash *>(kind))
        done = pairHashes(a, nA, b, nB, cancel, out, &handled);
    if (handled) return done;
    return pairFeaturesByScoringAll(a, nA, b, nB, cancel, out);
}
