#pragma once

#include "Feature.h"

#include <QDataStream>
#include <QList>
#include <QMap>

// Keypoint grid histogram of one image: grid key (x cell, y cell, angle bin) -> weight.
// After extraction the weights are positive and sum to 1 (less when spread weight fell outside
// the grid). Copies share the map until one side changes.
class FeatureOpenCV : public Feature {
public:
    FeatureOpenCV() = default;
    FeatureOpenCV(const FeatureOpenCV &) = default;
    FeatureOpenCV &operator=(const FeatureOpenCV &) = default;
    ~FeatureOpenCV() override = default;

    bool isEmpty() const { return mHist.isEmpty(); }
    void clear() { mHist.clear(); }
    int size() const { return int(mHist.size()); }
    // Weight under a key, 0 when the key is absent.
    float value(int key) const { return mHist.value(key, 0.0f); }

    // Memory estimate in bytes.
    int memSize() const override { return 66 * int(mHist.size()) + 100; }
    // Histogram intersection with another keypoint histogram (not clamped).
    float compare(const Feature &other) const override;
    float intersection(const FeatureOpenCV &other) const;

    // Same entry count and every key of this histogram has exactly the same weight in the other.
    bool operator==(const FeatureOpenCV &o) const;
    bool operator!=(const FeatureOpenCV &o) const { return !(*this == o); }

    // Stream form: quint32 count, then (qint32 key, weight as the stream writes a float) from the
    // largest key down to the smallest. The order is part of the data-file format.
    QDataStream &write(QDataStream &out) const;
    // Replaces the entries. A count larger than the bytes left, a weight that is not a finite
    // number (status ReadCorruptData) or a stream that fails on the way leaves the histogram
    // empty; a stream already in error is left as it was.
    QDataStream &read(QDataStream &in);

    // qint32 count, then each histogram's stream form in list order.
    static QDataStream &writeList(QDataStream &out, const QList<FeatureOpenCV> &list);
    // Reads what writeList wrote; false (list emptied, stream status set) on a negative count,
    // a count larger than the bytes left or a damaged record.
    static bool readList(QDataStream &in, QList<FeatureOpenCV> *list);

    QMap<int, float> mHist;
};

QDataStream &operator<<(QDataStream &out, const FeatureOpenCV &f);
QDataStream &operator>>(QDataStream &in, FeatureOpenCV &f);

// Same length and equal members in order; two empty lists are equal.
bool featureListsEqualAll(const QList<FeatureOpenCV> &a, const QList<FeatureOpenCV> &b);
bool featureListContains(const QList<FeatureOpenCV> &list, const FeatureOpenCV &f);
// Equality of two representative lists under a group similarity type: 1 the first members,
// 2 the first two and the last two, 3 all members; any other type counts as equal.
bool featureListsEqualByType(const QList<FeatureOpenCV> &a, const QList<FeatureOpenCV> &b, int type);
