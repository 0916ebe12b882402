#pragma once
// Finds an item's place in a large list that loses items one at a time (a node or edge list of a
// result graph during a series of deletes) without walking the list for each.
//
// Each item gets a slot in list order when its place is recorded. Since then the list has, as a
// rule, only lost items or gained some at its end, so a recorded item's index is its slot less the
// slots gone before it (counted in a Fenwick tree): no walk at all. Items added at the end get
// the next slots when one of them is first asked for. Every answer is checked against the list
// itself, so a list changed in some other way (sorted, filled anew by a loader) still gives the
// right place, at the cost of one full walk; its places are then recorded again.
//
// An item class with a ListSlot member named listSlot keeps its slot there (no look-up at all);
// the slots of other items are kept in a hash.
#include <QHash>
#include <QList>

#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

// The slot an item holds in the list that recorded it last. A copy of an item is in no list, so
// the slot is not copied.
struct ListSlot {
    qint32 value = -1;
    ListSlot() = default;
    ListSlot(const ListSlot &) {}
    ListSlot &operator=(const ListSlot &) { return *this; }
};

template <class T, class = void> struct HasListSlot : std::false_type {};
template <class T>
struct HasListSlot<T, std::void_t<decltype(std::declval<T &>().listSlot)>>
    : std::is_same<decltype(std::declval<T &>().listSlot), ListSlot> {};

template <class T> class ListPlaces {
public:
    // Below this size a plain walk is cheaper than keeping places.
    static constexpr qsizetype MIN_SIZE = 1024;
    // The places are recorded again once more slots than this (and than are live) have gone.
    static constexpr qsizetype MAX_REMOVED = 4096;

    // The index of item in list (its last entry), -1 when the list does not hold it.
    qsizetype find(const QList<T *> &list, T *item) {
        if (list.size() < MIN_SIZE) return list.lastIndexOf(item);
        if (stale || (gone > MAX_REMOVED && gone > slotCount() - gone)) record(list);
        qsizetype at = placeOf(list, item);
        if (at >= 0) return at;
        if (at == UNKNOWN) {
            // Perhaps added at the end since: those items get their slots now.
            recordTail(list);
            at = placeOf(list, item);
            if (at >= 0) return at;
        }
        // No slot of this list, or not where its slot says: a walk decides. When the list holds
        // the item after all, it changed behind the places, which are recorded again.
        at = list.lastIndexOf(item);
        if (at >= 0) record(list);
        return at;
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
        // A slot is dropped only when it is the one of this place (an item may hold the slot of
        // another list). A hash entry stays: a dead slot reads as none.
        const qsizetype slot = slotOf(item);
        if (slot >= 0 && slot < slotCount() && !dead[size_t(slot)] && slot - goneUpTo(slot) == at) kill(slot);
    }
    // Takes the items at the places at[0] < at[1] < ... < at[count - 1] out of the list in one
    // pass, as takeAt of each from the last one back would: the items that move, move once.
    void takeAll(QList<T *> &list, const qsizetype *at, qsizetype count) {
        if (count <= 0) return;
        if (count == 1) {
            takeAt(list, at[0]);
            return;
        }
        if (!stale) {
            // From the last place back: a slot that goes leaves the places before it as they are.
            for (qsizetype k = count - 1; k >= 0; --k) {
                const qsizetype slot = slotOf(list.at(at[k]));
                if (slot >= 0 && slot < slotCount() && !dead[size_t(slot)] && slot - goneUpTo(slot) == at[k])
                    kill(slot);
            }
        }
        const qsizetype n = list.size();
        T **d = list.data();
        if (at[count - 1] < n - at[0]) {
            // The items before the last place move towards the end; the list then drops its head.
            qsizetype out = at[count - 1];
            for (qsizetype k = count - 1; k >= 0; --k) {
                const qsizetype begin = k > 0 ? at[k - 1] + 1 : 0;
                std::move_backward(d + begin, d + at[k], d + out + 1);
                out -= at[k] - begin;
            }
            list.remove(0, count);
        } else {
            // The items after the first place move towards the front; the list then drops its tail.
            qsizetype out = at[0];
            for (qsizetype k = 0; k < count; ++k) {
                const qsizetype end = k + 1 < count ? at[k + 1] : n;
                std::move(d + at[k] + 1, d + end, d + out);
                out += end - at[k] - 1;
            }
            list.remove(n - count, count);
        }
    }
    // The list's last item was just appended: while the places cover the items before it, it gets
    // the next slot now, while it is at hand (a later walk would visit every such item again). A
    // list that grows from empty is recorded with its first item.
    void appended(const QList<T *> &list) {
        const qsizetype n = list.size();
        if (stale) {
            if (n == 1) record(list);
            return;
        }
        if (slotCount() - gone == n - 1) setSlot(list.at(n - 1), addSlot());
    }
    // The list was reordered or emptied: the places are recorded again when next needed.
    void forget() {
        places.clear();
        dead.clear();
        tree.clear();
        gone = 0;
        stale = true;
    }

private:
    static constexpr qsizetype UNKNOWN = -1;
    static constexpr qsizetype MOVED = -2;
    static constexpr bool IN_ITEM = HasListSlot<T>::value;

    qsizetype slotCount() const { return qsizetype(dead.size()); }

    qsizetype slotOf(T *item) const {
        if constexpr (IN_ITEM) {
            return item->listSlot.value;
        } else {
            const auto it = places.constFind(item);
            return it == places.cend() ? -1 : *it;
        }
    }
    void setSlot(T *item, qsizetype slot) {
        if constexpr (IN_ITEM)
            item->listSlot.value = qint32(slot);
        else
            places.insert(item, slot);
    }
    // The recorded item's index, UNKNOWN when it has no live slot here, MOVED when the list
    // does not hold it where its slot says.
    qsizetype placeOf(const QList<T *> &list, T *item) const {
        const qsizetype slot = slotOf(item);
        if (slot < 0 || slot >= slotCount() || dead[size_t(slot)]) return UNKNOWN;
        const qsizetype at = slot - goneUpTo(slot);
        return at < list.size() && list.at(at) == item ? at : MOVED;
    }

public:
    // Records the place of every item now, as a find does when it has to; for a list just
    // reordered, while its items are at hand.
    void record(const QList<T *> &list) {
        places.clear();
        const qsizetype n = list.size();
        if constexpr (!IN_ITEM) places.reserve(n);
        for (qsizetype i = 0; i < n; ++i) setSlot(list.at(i), i);
        dead.assign(size_t(n), 0);
        tree.assign(size_t(n) + 1, 0);
        gone = 0;
        stale = false;
    }

private:
    // Slots for the items after the recorded ones (the live slots come first in the list).
    void recordTail(const QList<T *> &list) {
        for (qsizetype i = slotCount() - gone; i < list.size(); ++i) {
            setSlot(list.at(i), addSlot());
        }
    }

    qsizetype addSlot() {
        // Tree entry i sums the gone flags of slots (i - lowbit(i), i]; the new slot is live.
        if (tree.empty()) tree.push_back(0);
        const qsizetype i = qsizetype(tree.size());
        const qsizetype low = i & -i;
        tree.push_back(gone == 0 ? 0 : int(goneUpTo(i - 2) - goneUpTo(i - low - 1)));
        dead.push_back(0);
        return i - 1;
    }

    void kill(qsizetype slot) {
        dead[size_t(slot)] = 1;
        ++gone;
        for (qsizetype i = slot + 1; i < qsizetype(tree.size()); i += i & -i) ++tree[size_t(i)];
    }

    // Gone slots in [0, slot].
    qsizetype goneUpTo(qsizetype slot) const {
        qsizetype sum = 0;
        for (qsizetype i = slot + 1; i > 0; i -= i & -i) sum += tree[size_t(i)];
        return sum;
    }

    QHash<T *, qsizetype> places; // item -> slot, for items without a slot of their own
    std::vector<char> dead;       // per slot: its item has gone
    std::vector<int> tree;        // 1-based Fenwick tree of the dead flags
    qsizetype gone = 0;
    bool stale = true;
};
