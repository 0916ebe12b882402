#pragma once
// Helpers on the representative lists of two groups (Bin digests, AvgHash hashes alike).
#include <QList>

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
