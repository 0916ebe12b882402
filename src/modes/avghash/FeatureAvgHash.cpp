#include "FeatureAvgHash.h"

#include "GroupMatch.h"

#include <QtAlgorithms>

#include <cstring>
#include <mutex>

std::vector<int> popCount16Table;

void initPopCountTable() {
    // Guarded so that a second caller (harness and window) never rebuilds it under a reader.
    static std::once_flag once;
    std::call_once(once, [] {
        std::vector<int> t(65536);
        for (int i = 0; i < 65536; ++i)
            t[i] = __builtin_popcount(static_cast<unsigned>(i));
        popCount16Table.swap(t);
    });
}

float FeatureAvgHash::compare(const Feature &other) const {
    return hammingSimilarity(static_cast<const FeatureAvgHash &>(other));
}

float FeatureAvgHash::hammingSimilarity(const FeatureAvgHash &other) const {
    const int d = qMin(hash.size(), other.hash.size());
    if (d <= 0) return 0.0f; // no feature on one side: not similar, never NaN
    const unsigned char *a = reinterpret_cast<const unsigned char *>(hash.constData());
    const unsigned char *b = reinterpret_cast<const unsigned char *>(other.hash.constData());
    // The bits counted a word at a time: a tree search compares many pivots per step, and
    // a table of 16-bit counts is mostly out of cache by then.
    long h = 0;
    int i = 0;
    for (; i + 8 <= d; i += 8) {
        quint64 wa, wb;
        std::memcpy(&wa, a + i, 8);
        std::memcpy(&wb, b + i, 8);
        h += qPopulationCount(wa ^ wb);
    }
    for (; i < d; ++i)
        h += qPopulationCount(quint8(a[i] ^ b[i]));
    float s = static_cast<float>(1.0 - double(h) / (8.0 * d));
    if (s > 1.0f) s = 1.0f;
    if (s < 0.0f) s = 0.0f;
    return s;
}

QDataStream &operator<<(QDataStream &out, const FeatureAvgHash &f) {
    return out << f.hash;
}
QDataStream &operator>>(QDataStream &in, FeatureAvgHash &f) {
    return in >> f.hash;
}

bool hashListsIdentical(const QList<FeatureAvgHash> &a, const QList<FeatureAvgHash> &b) {
    return sameEntries(a, b);
}

bool hashListContains(const QList<FeatureAvgHash> &list, const FeatureAvgHash &h) {
    return list.contains(h);
}

bool hashListsEqual(const QList<FeatureAvgHash> &a, const QList<FeatureAvgHash> &b, int type) {
    return representativesEqual(a, b, type);
}
