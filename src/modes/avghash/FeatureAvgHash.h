#pragma once

#include "Feature.h"

#include <QByteArray>
#include <QDataStream>
#include <QList>
#include <QtAlgorithms>

#include <cstring>
#include <vector>

// Bit counts of every 16-bit value; filled once by initPopCountTable, then only read. The
// similarity itself counts a word's bits with the processor's count, which gives the same sums.
extern std::vector<int> popCount16Table;
void initPopCountTable();

// Set bits of a word. Without the processor's count instruction in the build's target, the
// compiler's builtin calls a library function for each word; the same count in a few operations.
inline int avgHashBits(quint64 v) {
#if defined(__POPCNT__)
    return __builtin_popcountll(v);
#else
    v = v - ((v >> 1) & 0x5555555555555555ull);
    v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
    v = (v + (v >> 4)) & 0x0f0f0f0f0f0f0f0full;
    return int((v * 0x0101010101010101ull) >> 56);
#endif
}

// 1 - differing bits / bits over the shorter of two hashes; 0 when either is empty. Inline: a
// tree descent compares many pivots, and every copy of a hash is compared by this one rule.
inline float avgHashSimilarity(const unsigned char *a, int na, const unsigned char *b, int nb) {
    const int d = na < nb ? na : nb;
    if (d <= 0) return 0.0f; // no feature on one side: not similar, never NaN
    // The bits counted a word at a time: a table of 16-bit counts is mostly out of cache by the
    // time a search gets to it.
    long h = 0;
    int i = 0;
    for (; i + 8 <= d; i += 8) {
        quint64 wa, wb;
        std::memcpy(&wa, a + i, 8);
        std::memcpy(&wb, b + i, 8);
        h += avgHashBits(wa ^ wb);
    }
    for (; i < d; ++i)
        h += avgHashBits(quint8(a[i] ^ b[i]));
    float s = static_cast<float>(1.0 - double(h) / (8.0 * d));
    if (s > 1.0f) s = 1.0f;
    if (s < 0.0f) s = 0.0f;
    return s;
}

// An average hash: ceil(nbit^2 / 8) bytes, empty when the image has no feature.
class FeatureAvgHash : public Feature {
public:
    FeatureAvgHash() = default;
    explicit FeatureAvgHash(const QByteArray &bytes) : hash(bytes) {}

    float compare(const Feature &other) const override;
    int memSize() const override { return 0; }

    // 1 - differing bits / bits over the shorter hash; 0 when either hash is empty.
    float hammingSimilarity(const FeatureAvgHash &other) const {
        return avgHashSimilarity(bytes(), int(hash.size()), other.bytes(), int(other.hash.size()));
    }

    bool operator==(const FeatureAvgHash &o) const { return hash.size() == o.hash.size() && hash == o.hash; }
    bool operator!=(const FeatureAvgHash &o) const { return !(*this == o); }
    void clear() { hash = QByteArray(); }
    bool isEmpty() const { return hash.isEmpty(); }
    const unsigned char *bytes() const { return reinterpret_cast<const unsigned char *>(hash.constData()); }

    QByteArray hash;
};

QDataStream &operator<<(QDataStream &out, const FeatureAvgHash &f);
QDataStream &operator>>(QDataStream &in, FeatureAvgHash &f);

bool hashListsIdentical(const QList<FeatureAvgHash> &a, const QList<FeatureAvgHash> &b);
bool hashListContains(const QList<FeatureAvgHash> &list, const FeatureAvgHash &h);
// Equality of two representative lists under a group similarity type (1 first file,
// 2 first two and last two, 3 all files, anything else always equal).
bool hashListsEqual(const QList<FeatureAvgHash> &a, const QList<FeatureAvgHash> &b, int type);
