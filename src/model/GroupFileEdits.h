#pragma once
// File edits inside group folders, one implementation for every group engine (Bin, AvgHash,
// OpenCV).
//
// A group is a folder (or zip archive) whose files are named relative to it. An engine keeps per
// group a list of those names and a list of per-file values (digests, hashes, features) that is
// either parallel to the names (one value per name, same order) or not (representatives only).
// An edit has two halves that do not depend on the engine:
//
//  - the disk half (the *InGroup functions below): checks every name, moves the files and, when
//    any move fails, puts back what it moved and returns false, so the disk is as it was. On
//    success the names actually used (free numbered names where the wanted ones were taken) are
//    handed back, relative to the group folder.
//  - the list half (GroupFileList<V>): updates the names and, when parallel, the values the same
//    way, and keeps both sorted by name.
//
// An engine's edit is then: take its own lock, copy the node, run the disk half (return false on
// false), apply the list half to the copy, store the copy and relink the group. Callers (the edit
// commands) get the bool and the used names; undo runs the reverse edit with those names.
//
// Names: relative, "/" between parts, never empty, absolute, drive-lettered, with a "\" or a ".."
// part. Every name is checked, also those read from data files (dropUnsafeGroupNames), so an edit
// can never reach outside its group folder or the dust folder.

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <numeric>
#include <vector>

// True when a file name relative to a group stays inside the group folder.
bool isSafeGroupName(const QString &name);
// True when every name is safe and no name is given twice.
bool areSafeDistinctGroupNames(const QStringList &names);

// Disk half of the edits. dir is the group folder.

// Renames one file or sub-folder; an existing target is never replaced (false). to: in the wanted
// name, out the name used.
bool renameInGroup(const QString &dir, const QString &from, QString &to);
// Renames many at once; names may be swapped among them. Every file first goes to a temporary name
// that is free on disk and in the batch, then to its wanted name (or a free numbered one when that
// is taken by a file outside the batch). to: in wanted names, out names used.
bool renameListInGroup(const QString &dir, const QStringList &from, QStringList &to);
// Moves one file of the group into dustDir, under the last part of its name made free there.
// dustPath returns where it went.
bool deleteToDust(const QString &dir, const QString &name, const QString &dustDir, QString &dustPath);
// Moves a file from the dust back into the group as name (its folders made as needed); name out:
// the name used.
bool restoreFromDust(const QString &dir, const QString &dustPath, QString &name);
// Moves files from one group folder into another (into existing folders only). Each name must be
// distinct; targetNames: in the wanted names, out the names used.
bool moveBetweenGroups(const QString &sourceDir, const QString &targetDir, const QStringList &names,
                       QStringList &targetNames);

// List half of the edits, on a group's name list and its value list (held by reference).
template <class V> class GroupFileList {
public:
    GroupFileList(QStringList &names, QList<V> &values) : names_(names), values_(values) {}

    bool parallel() const { return names_.size() == values_.size(); }

    // Renames the entries named in from (the value follows its name); others stay. Sorted after.
    void rename(const QStringList &from, const QStringList &to) {
        for (QString &n : names_) {
            const qsizetype k = from.indexOf(n);
            if (k >= 0 && k < to.size()) n = to.at(k);
        }
        sort();
    }
    // Removes the entry; *value gets its value when the lists are parallel. False when absent.
    bool take(const QString &name, V *value = nullptr) {
        const qsizetype i = names_.indexOf(name);
        if (i < 0) return false;
        const bool par = parallel();
        names_.removeAt(i);
        if (par) {
            if (value) *value = values_.at(i);
            values_.removeAt(i);
        }
        return true;
    }
    // Adds an entry (its value only when the lists are parallel). Sorted after.
    void add(const QString &name, const V &value) {
        const bool par = parallel();
        names_.append(name);
        if (par) values_.append(value);
        sort();
    }
    // Names in order, values following their names when parallel.
    void sort() {
        if (!parallel()) {
            names_.sort();
            return;
        }
        std::vector<qsizetype> order(size_t(names_.size()));
        std::iota(order.begin(), order.end(), qsizetype(0));
        std::stable_sort(order.begin(), order.end(),
                         [this](qsizetype a, qsizetype b) { return names_.at(a) < names_.at(b); });
        QStringList n;
        QList<V> v;
        n.reserve(names_.size());
        v.reserve(values_.size());
        for (qsizetype i : order) {
            n.append(names_.at(i));
            v.append(values_.at(i));
        }
        names_ = n;
        values_ = v;
    }

private:
    QStringList &names_;
    QList<V> &values_;
};

// Drops the names that could reach outside the group (and their values when parallel). Loaders call
// it on every folder group they read. Returns how many were dropped.
template <class V> int dropUnsafeGroupNames(QStringList &names, QList<V> &values) {
    const bool par = names.size() == values.size();
    int dropped = 0;
    for (qsizetype i = names.size() - 1; i >= 0; --i) {
        if (isSafeGroupName(names.at(i))) continue;
        names.removeAt(i);
        if (par) values.removeAt(i);
        ++dropped;
    }
    return dropped;
}
