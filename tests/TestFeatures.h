#pragma once
// Features built by hand for the tree, data and decoder tests.
#include "FeatureAvgHash.h"
#include "FeatureOpenCV.h"

#include <QByteArray>

#include <initializer_list>
#include <utility>

namespace testutil {

// The 64-bit average hash v, most significant byte first.
inline FeatureAvgHash hashOf(quint64 v) {
    QByteArray b(8, '\0');
    for (int i = 0; i < 8; ++i)
        b[i] = char((v >> (56 - 8 * i)) & 0xFF);
    return FeatureAvgHash(b);
}

// A histogram feature with the given (key, weight) entries.
inline FeatureOpenCV hist(std::initializer_list<std::pair<int, float>> entries) {
    FeatureOpenCV f;
    for (const auto &e : entries)
        f.mHist.insert(e.first, e.second);
    return f;
}

} // namespace testutil
