/*
 * Chooses which entries stand for a group and scores two groups by pairing their entries one to
 * one. The overload taking names turns them into image flags and hands these to the overload
 * taking flags, so both choose alike.
 */
#include "GroupMatch.h"

#include "AuxFile.h"

#include <algorithm>

QList<int> representativeIndexes(int n, int type) {
    QList<int> r;
    if (n <= 0) return r;
    switch (type) {
    case 1:
        r << 0;
        break;
    case 2:
        // Up to four entries, first two and last two would overlap: n = 3 would give 0, 1, 1, 2.
        if (n <= 4) {
            for (int i = 0; i < n; ++i)
                r << i;
        } else {
            r << 0 << 1 << n - 2 << n - 1;
        }
        break;
    case 3:
        for (int i = 0; i < n; ++i)
            r << i;
        break;
    default:
        break;
    }
    return r;
}

// One sort and one walk replace a search for the maximum in each pass. With rows 0.9, 0.8 and 0.8,
// 0.1 and valid 0.5, it takes 0.9, then is left with 0.1: count 1, sum 1.0, although the other
// pairing sums to 1.6. similarity must not return NaN, which would break the sort's ordering.
void greedyMatch(int n, int m, const std::function<float(int, int)> &similarity, float valid, int *count,
                 float *sum) {
    struct Pair {
        float s;
        int i;
        int j;
    };
    const int g = qMin(n, m);
    int c = 0;
    float total = 0.0f;
    if (g > 0) {
        QList<Pair> pairs;
        pairs.reserve(qsizetype(n) * m);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < m; ++j)
                pairs.append({similarity(i, j), i, j});
        // Most similar first; among equal values the pair entered last (greatest i, then j).
        std::sort(pairs.begin(), pairs.end(), [](const Pair &x, const Pair &y) {
            if (x.s != y.s) return x.s > y.s;
            if (x.i != y.i) return x.i > y.i;
            return x.j > y.j;
        });
        QList<bool> rowUsed(n, false), colUsed(m, false);
        int taken = 0;
        for (const Pair &p : std::as_const(pairs)) {
            if (taken == g) break;
            if (rowUsed[p.i] || colUsed[p.j]) continue;
            rowUsed[p.i] = true;
            colUsed[p.j] = true;
            ++taken;
            if (p.s >= valid) ++c;
            total += p.s;
        }
    }
    if (count) *count = c;
    if (sum) *sum = total;
}

QList<int> representativeIndexes(const QList<bool> &image, int type) {
    QList<int> out;
    const int n = int(image.size());
    if (type == 1) {
        for (int i = 0; i < n; ++i)
            if (image[i]) return {i};
    } else if (type == 2) {
        for (int i = 0; i < n && out.size() < 2; ++i)
            if (image[i]) out.append(i);
        // Backwards down to just after the second image taken (the whole list when fewer).
        const int stop = out.size() == 2 ? out.last() : n;
        QList<int> tail;
        for (int j = n - 1; j > stop && tail.size() < 2; --j)
            if (image[j]) tail.prepend(j);
        out += tail;
    } else if (type == 3) {
        for (int i = 0; i < n; ++i)
            if (image[i]) out.append(i);
    }
    return out;
}

bool groupFeaturesComplete(const QStringList &names, qsizetype featureCount) {
    // Only counts are compared, so two features for three names, two of them images, pass as
    // complete. Equal counts, also 0 and 0, need no look at the names.
    if (featureCount == names.size()) return true;
    qsizetype images = 0;
    for (const QString &n : names)
        if (isImageFile(n)) ++images;
    return featureCount == images;
}

QList<int> representativeIndexes(const QStringList &names, int type) {
    QList<bool> image;
    image.reserve(names.size());
    for (const QString &n : names)
        image.append(isImageFile(n));
    return representativeIndexes(image, type);
}
