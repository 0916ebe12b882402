#pragma once

#include "Feature.h"

#include <QByteArray>
#include <QDataStream>
#include <QList>
#include <vector>

// Bit counts of every 16-bit value; filled once by initPopCountTable, then only read. The
// similarity itself counts a word's bits with the processor's count, which gives the same sums.
extern std::vector<int> popCount16Table;
void initPopCountTable();

// An average hash: ceil(nbit^2 / 8) bytes, empty when the image has no feature.
class FeatureAvgHash : public Feature {
public:
    FeatureAvgHash() = default;
    explicit FeatureAvgHash(const QByteArray &bytes) : hash(bytes) {}

    float compare(const Feature &other) const override;
    int memSize() const override { return 0; }

    // 1 - differing bits / bits over the shorter hash; 0 when either hash is empty.
    float hammingSimilarity(const FeatureAvgHash &other) const;

    bool operator==(const FeatureAvgHash &o) const { return hash.size() == o.hash.size() && hash == o.hash; }
    bool operator!=(const FeatureAvgHash &o) const { return !(*this == o); }
    void clear() { hash = QByteArray(); }
    bool isEmpty() const { return hash.isEmpty(); }

    QByteArray hash;
};

QDataStream &operator<<(QDataStream &out, const FeatureAvgHash &f);
QDataStream &operator>>(QDataStream &in, FeatureAvgHash &f);

bool hashListsIdentical(const QList<FeatureAvgHash> &a, const QList<FeatureAvgHash> &b);
bool hashListContains(const QList<FeatureAvgHash> &list, const FeatureAvgHash &h);
// Equality of two representative lists under a group similarity type (1 first file,
// 2 first two and last two, 3 all files, anything else always equal).
bool hashListsEqual(const QList<FeatureAvgHash> &a, const QList<FeatureAvgHash> &b, int type);
