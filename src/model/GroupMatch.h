#pragma once
// What the group modes share when they compare two groups.
#include <QList>
#include <QStringList>

#include <algorithm>
#include <functional>

// Indexes of the representative entries among n entries for a group similarity type, in order:
// 1 the first, 2 the first two and the last two (all of them up to 4), 3 all, anything else none.
QList<int> representativeIndexes(int n, int type);
// The same choice among the entries flagged as images (1 the first image, 2 the first two and the
// last two images, none twice, 3 every image), as positions in the whole list.
QList<int> representativeIndexes(const QList<bool> &isImage, int type);
// Among names; an entry is an image when its name is (isImageFile).
QList<int> representativeIndexes(const QStringList &names, int type);
// Whether a group's feature list is already the complete one (what a comparison in detail makes
// of it: one feature per image entry, in order) rather than its representatives: as many
// features as entries, or as image entries. A complete group is never read again for a
// comparison, also when some of its entries are no images.
bool groupFeaturesComplete(const QStringList &names, qsizetype featureCount);

// Entry by entry equal (each pair compared, even for lists that share their data).
template <class T> bool sameEntries(const QList<T> &a, const QList<T> &b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// Whether two feature lists hold the same representatives for a group similarity type: 1 the
// first entries (both lists non-empty), 2 the first two and the last two (both lists of at
// least two), 3 every entry, anything else always.
template <class T> bool representativesEqual(const QList<T> &a, const QList<T> &b, int type) {
    const qsizetype na = a.size(), nb = b.size();
    switch (type) {
    case 1:
        return na >= 1 && nb >= 1 && a[0] == b[0];
    case 2:
        return na >= 2 && nb >= 2 && a[0] == b[0] && a[1] == b[1] && a[na - 2] == b[nb - 2] &&
               a[na - 1] == b[nb - 1];
    case 3:
        return sameEntries(a, b);
    default:
        return true;
    }
}

// Greedy one-to-one matching of n entries against m entries: each pass takes the most similar
// remaining pair (ties: the pair with the greatest first index, then the greatest second index)
// and removes its row and column; min(n, m) passes. count = matched pairs at or above valid,
// sum = single-precision sum of the similarities of all matched pairs.
void greedyMatch(int n, int m, const std::function<float(int, int)> &similarity, float valid, int *count,
                 float *sum);

// Where group X meets group Y: y gets, besides its representatives, the entries of Y just
// before the first occurrence of X's first entry (up to two) and just after the first
// occurrence of X's last entry (up to two, never Y's last entry). An absent last entry counts
// as found before Y's start, so Y's first two entries are given. put(entry) adds one; it
// skips what is already there. A later candidate search that looks up every entry of a group
// then also reaches groups indexed under the neighbouring entries.
template <class T, class Put> void putNeighboursOfMeeting(const QList<T> &X, const QList<T> &Y, Put put) {
    if (X.isEmpty() || Y.isEmpty()) return;
    const int l = int(Y.indexOf(X.first()));
    if (l > 0) put(Y[l - 1]);
    if (l > 1) put(Y[l - 2]);
    const int last = int(Y.size()) - 1;
    const int w = int(Y.indexOf(X.last()));
    if (w + 1 < last) put(Y[w + 1]);
    if (w + 2 < last) put(Y[w + 2]);
}
