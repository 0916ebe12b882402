#include "FeatureAvgHash.h"

#include "GroupMatch.h"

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
    if (popCount16Table.size() != 65536) initPopCountTable();
    const std::vector<int> &table = popCount16Table;
    const unsigned char *a = reinterpret_cast<const unsigned char *>(hash.constData());
    const unsigned char *b = reinterpret_cast<const unsigned char *>(other.hash.constData());
    long h = 0;
    for (int i = 0; i < d; i += 2) {
        unsigned wa = a[i], wb = b[i];
        if (i + 1 < d) {
            wa |= unsigned(a[i + 1]) << 8;
            wb |= unsigned(b[i + 1]) << 8;
        }
        h += table[(wa ^ wb) & 0xFFFF];
    }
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
