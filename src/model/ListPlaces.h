#pragma once
// Finds an item's place in a large list that loses items one at a time (a node or edge list of a
// result graph during a series of deletes) without walking the whole list for each.
//
// The places are recorded in one walk. Since then the list has, as a rule, only lost items or
// gained some at its end, so an item sits at its recorded place or at most as many places lower
// as items have gone since: only that short stretch is looked at. Every answer is checked against
// the list itself, so a list changed in some other way (sorted, filled anew by a loader) still
// gives the right place, at the cost of one full walk; its places are then recorded again.
#include <QHash>
#include <QList>

#include <algorithm>

template <class T> class ListPlaces {
public:
    // Below this size a plain walk is cheaper than keeping places.
    static constexpr qsizetype MIN_SIZE = 1024;
    // Recorded again after this many removals (the stretch looked at grows with them).
    static constexpr qsizetype MAX_REMOVED = 4096;

    // The index of item in list (its last entry), -1 when the list does not hold it.
    qsizetype find(const QList<T *> &list, T *item) {
        if (list.size() < MIN_SIZE) return list.lastIndexOf(item);
        if (stale || removed > MAX_REMOVED) record(list);
        const auto it = places.constFind(item);
        if (it != places.cend()) {
            const qsizetype top = qMin(*it, list.size() - 1);
            const qsizetype bottom = qMax<qsizetype>(0, *it - removed);
            for (qsizetype i = top; i >= bottom; --i)
                if (list.at(i) == item) return i;
            // Not where it can be after removals only: the list changed otherwise.
            stale = true;
        }
        // Added since the places were recorded (so near the end), or not held at all.
        return list.lastIndexOf(item);
    }
    // Takes the item at `at` out of the list; the other items keep their indexes or move down by
    // one, as with QList::removeAt. The shorter side moves: a list drops its first entry
    // without moving the rest, so an item near the front costs little (a removal at the front
    // of a large list moved the whole list).
    void takeAt(QList<T *> &list, qsizetype at) {
        T *item = list.at(at);
        if (at < list.size() / 2) {
            T **d = list.data();
            std::move_backward(d, d + at, d + at + 1);
            list.removeFirst();
        } else {
            list.removeAt(at);
        }
        if (stale) return;
        places.remove(item);
        ++removed;
    }
    // The list was reordered or emptied: the places are recorded again when next needed.
    void forget() {
        places.clear();
        removed = 0;
        stale = true;
    }

private:
    void record(const QList<T *> &list) {
        places.clear();
        places.reserve(list.size());
        for (qsizetype i = 0; i < list.size(); ++i) places.insert(list.at(i), i);
        removed = 0;
        stale = false;
    }

    QHash<T *, qsizetype> places;
    qsizetype removed = 0;
    bool stale = true;
};
