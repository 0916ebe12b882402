#pragma once

#include "AuxFile.h"
#include "AuxSys.h"
#include "DataFile.h"
#include "Feature.h"
#include "GroupFileEdits.h"
#include "GroupMatch.h"
#include "Node.h"
#include "NodeUtil.h"

#include <QByteArray>
#include <QDataStream>
#include <QList>
#include <QStringList>

// The bodies every mode's node classes share. A mode's class derives from FileNodeRecord or
// GroupNodeRecord with itself as Self, keeps its fields under its own names and tells the base
// where they are through static member pointers:
//   file classes:  static constexpr auto featureField = &Self::<feature>;
//   group classes: static constexpr auto featureField = &Self::<list of features>;
//                  static constexpr auto filesField = &Self::<names>;
// and, unless the form says it has none, a `bool bDir` folder flag.

namespace noderecord {

// Memory estimates of one feature and of a feature list, as the node block cache counts them.
inline int featureMemSize(const QByteArray &bytes) {
    return byteArrayMemSize(bytes);
}
inline int featureMemSize(const Feature &feature) {
    return feature.memSize();
}
inline int featureListMemSize(const QList<QByteArray> &list) {
    return byteArrayListMemSize(list);
}
template <class F> int featureListMemSize(const QList<F> &list) {
    int n = 0;
    for (const F &f : list)
        n += f.memSize() + 8;
    return n;
}

// quint32 count, then each element: Qt's list form, written the same whatever the Qt version.
template <class T> void writeCountedList(QDataStream &out, const QList<T> &list) {
    out << quint32(list.size());
    for (const T &e : list)
        out << e;
}

// Reads what writeCountedList wrote, keeping the elements read before the stream ended or failed.
template <class T> void readCountedListKeepingPart(QDataStream &in, QList<T> &out) {
    out.clear();
    quint32 n = 0;
    in >> n;
    for (quint32 i = 0; i < n && !in.atEnd() && in.status() == QDataStream::Ok; ++i) {
        T e;
        in >> e;
        if (in.status() != QDataStream::Ok) break;
        out.append(std::move(e));
    }
}

} // namespace noderecord

// Where a node's values live besides the data file.
enum class NodeStore {
    // Also in a record file of its own (node block cache): clear and copyFrom work on every value
    // and the memory estimate counts it.
    OwnRecord,
    // In the data file only: clear and copyFrom leave the node as it is, its memory estimate is 0
    // and it has no record file (saving and loading one succeed without touching the disk).
    DataFileOnly,
};

// What file and group records share: the copies within one class and the stream operators.
// Value is what Self::featureField names (a feature, or a group's list of features).
template <class Self, class Value> class NodeRecord : public Node {
public:
    using Node::Node;

    // From a node of the same class only; any other class leaves the node as it is.
    void copyFrom(const Node &other) override {
        if (const auto *o = dynamic_cast<const Self *>(&other)) self() = *o;
    }
    void clearFeature() override { feature().clear(); }
    // The feature alone, marked as new; from a node of the same class only.
    void copyFeature(const Node &other) override {
        const auto *o = dynamic_cast<const Self *>(&other);
        if (!o) return;
        feature() = o->*Self::featureField;
        bFeature = true;
    }

    friend QDataStream &operator>>(QDataStream &in, Self &node) {
        node.read(in);
        return in;
    }
    friend QDataStream &operator<<(QDataStream &out, const Self &node) {
        node.write(out);
        return out;
    }

protected:
    // Path, level, new-content mark and feature; the id stays so the node keeps its cache block.
    void clearValues() {
        path.clear();
        level = 0;
        bFeature = false;
        feature().clear();
    }
    Self &self() { return static_cast<Self &>(*this); }
    const Self &self() const { return static_cast<const Self &>(*this); }
    Value &feature() { return self().*Self::featureField; }
    const Value &feature() const { return self().*Self::featureField; }
};

// A file node: one image file and its feature F. Record: id, path, feature, level.
template <class Self, class F, NodeStore store = NodeStore::OwnRecord>
class FileNodeRecord : public NodeRecord<Self, F> {
    using Base = NodeRecord<Self, F>;

public:
    static constexpr bool groupClass = false;
    using Base::Base;
    using Node::bFeature, Node::id, Node::level, Node::path;

    // Drops every value but the id.
    void clear() override {
        if constexpr (store == NodeStore::DataFileOnly) return;
        this->clearValues();
    }
    void copyFrom(const Node &other) override {
        if constexpr (store == NodeStore::DataFileOnly) return;
        Base::copyFrom(other);
    }
    QString imagePath() const override { return path; }
    void read(QDataStream &in) override { in >> id >> path >> this->feature() >> level; }
    void write(QDataStream &out) const override { out << id << path << this->feature() << level; }
    bool loadFile(const QString &filePath) override {
        return store == NodeStore::DataFileOnly || this->readRecordFile(filePath);
    }
    bool saveFile(const QString &filePath) const override {
        return store == NodeStore::DataFileOnly || this->writeRecordFile(filePath);
    }
    int memSize() const override {
        if constexpr (store == NodeStore::DataFileOnly) return 0;
        return stringMemSize(path) + 70 + noderecord::featureMemSize(this->feature());
    }

    // The feature when it is not empty; the group similarity type plays no part for one file.
    void representatives(int, QList<F *> *out) {
        out->clear();
        if (!this->feature().isEmpty()) out->append(&this->feature());
    }

    // A blank node as the node factory makes it (id 0, null path, level 0, marked as new).
    static Node *makeBlank() { return new Self(0, QString(), F(), 0); }
};

// How a group class's record differs from the common one (id, path, names, features, level,
// folder flag; lists read keeping what came before a cut).
enum GroupRecordForm : unsigned {
    // id, path, level, names, features, folder flag.
    LevelBeforeLists = 1,
    // A list is read whole or not at all, and a count the bytes left cannot hold is refused.
    ListsWholeOrNothing = 2,
    // A folder only: no folder flag, neither in the class nor in the record.
    NoFolderFlag = 4,
    // Lives in the data file only: loading or saving a record file of its own does nothing.
    NoRecordFile = 8,
};

// A group node: a folder or zip archive, its image files (relative to the folder, or the
// archive's member names) and the features F of its representative files (of every file once
// compared in detail).
template <class Self, class F, unsigned form = 0> class GroupNodeRecord : public NodeRecord<Self, QList<F>> {
    using Base = NodeRecord<Self, QList<F>>;

public:
    static constexpr bool groupClass = true;
    using Base::Base;
    using Node::bFeature, Node::id, Node::level, Node::path;

    // Drops every value but the id and the folder flag.
    void clear() override {
        this->clearValues();
        files().clear();
    }
    // The first file, the one a thumbnail is made of.
    QString imagePath() const override {
        if (files().isEmpty()) return QString();
        return path + QLatin1Char('/') + files().first();
    }
    QStringList fileList() const override { return files(); }
    void setFileList(const QStringList &names) override {
        files() = names;
        bFeature = true;
    }
    void read(QDataStream &in) override {
        in >> id >> path;
        if (form & LevelBeforeLists) in >> level;
        if (form & ListsWholeOrNothing) {
            // Bounded: a damaged count marks the stream corrupt instead of reserving a huge list.
            readBoundedList(in, files());
            readBoundedList(in, this->feature());
        } else {
            noderecord::readCountedListKeepingPart(in, files());
            noderecord::readCountedListKeepingPart(in, this->feature());
        }
        if (!(form & LevelBeforeLists)) in >> level;
        readFolderFlag(in);
        // A damaged or crafted file may name files outside the folder; edits must never reach them.
        if (isFolder()) dropUnsafeGroupNames(files(), this->feature());
    }
    void write(QDataStream &out) const override {
        out << id << path;
        if (form & LevelBeforeLists) out << level;
        noderecord::writeCountedList(out, files());
        noderecord::writeCountedList(out, this->feature());
        if (!(form & LevelBeforeLists)) out << level;
        writeFolderFlag(out);
    }
    bool loadFile(const QString &filePath) override {
        return (form & NoRecordFile) || this->readRecordFile(filePath);
    }
    bool saveFile(const QString &filePath) const override {
        return (form & NoRecordFile) || this->writeRecordFile(filePath);
    }
    int memSize() const override {
        return stringMemSize(path) + 70 + stringListMemSize(files()) + noderecord::featureListMemSize(this->feature());
    }

    // Pointers into the features chosen by a group similarity type (1 first, 2 first two and last
    // two, 3 all, else none); valid while the list is unchanged.
    void representatives(int type, QList<F *> *out) {
        out->clear();
        QList<F> &all = this->feature();
        for (int i : representativeIndexes(int(all.size()), type))
            out->append(&all[i]);
    }

    // A blank node as the node factory makes it (id 0, null path, level 0, marked as new).
    static Node *makeBlank() { return new Self(0, QString(), QStringList(), QList<F>(), 0); }

protected:
    // The folder flag a path gives: true for an existing folder, false for anything else.
    static bool folderAt(const QString &p) { return !p.isEmpty() && isDir(p); }

private:
    QStringList &files() { return this->self().*Self::filesField; }
    const QStringList &files() const { return this->self().*Self::filesField; }

    bool isFolder() const {
        if constexpr (form & NoFolderFlag)
            return true;
        else
            return this->self().bDir;
    }
    void readFolderFlag(QDataStream &in) {
        if constexpr (!(form & NoFolderFlag)) in >> this->self().bDir;
    }
    void writeFolderFlag(QDataStream &out) const {
        if constexpr (!(form & NoFolderFlag)) out << this->self().bDir;
    }
};

// The registry entry (NodeUtil.h) of a record class: its mode, blank node and copy, and for a
// group class with a folder flag that flag. The mode adds its feature size and computation.
template <class T> NodeClassOps recordClassOps(int modeId) {
    NodeClassOps ops;
    ops.modeId = modeId;
    ops.group = T::groupClass;
    ops.make = &T::makeBlank;
    ops.clone = [](const Node *n) -> Node * { return new T(*static_cast<const T *>(n)); };
    if constexpr (T::groupClass) {
        ops.dirFlag = [](const Node *n) { return static_cast<const T *>(n)->bDir; };
        ops.setDirFlag = [](Node *n, bool dir) { static_cast<T *>(n)->bDir = dir; };
    }
    return ops;
}
