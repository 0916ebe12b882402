/*
 * Fills the shared bit-count table and gives average hashes their generic comparison, their stream
 * form and their list checks.
 */
#include "FeatureAvgHash.h"

#include "GroupMatch.h"

#include <mutex>

std::vector<int> popCount16Table;

void initPopCountTable() {
    // Guarded so that a second caller (harness and window) never rebuilds it under a reader.
    static std::once_flag once;
    std::call_once(once, [] {
        // Built in a local vector and swapped in when complete, so the global never holds a
        // half-filled table. Entry 0x0103, for example, is 3.
        std::vector<int> t(65536);
        for (int i = 0; i < 65536; ++i)
            t[i] = __builtin_popcount(static_cast<unsigned>(i));
        popCount16Table.swap(t);
    });
}

// The cast is unchecked, so other must be a FeatureAvgHash.
float FeatureAvgHash::compare(const Feature &other) const {
    return hammingSimilarity(static_cast<const FeatureAvgHash &>(other));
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
