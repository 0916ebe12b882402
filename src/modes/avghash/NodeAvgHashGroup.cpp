#include "NodeAvgHashGroup.h"

#include "AuxFile.h"
#include "AuxSys.h"
#include "AuxZip.h"
#include "GroupFileEdits.h"
#include "ImgFeatureAvgHash.h"

#include <QDir>

NodeAvgHashGroup::NodeAvgHashGroup() = default;

NodeAvgHashGroup::NodeAvgHashGroup(qint32 i, const QString &p, const QStringList &f,
                                   const QList<FeatureAvgHash> &h, qint8 l)
    : Node(i, p, l), files(f), hashes(h), bDir(isDir(p)) {}

NodeAvgHashGroup::NodeAvgHashGroup(const NodeAvgHashGroup &other)
    : Node(other), files(other.files), hashes(other.hashes), bDir(other.bDir) {}

NodeAvgHashGroup::~NodeAvgHashGroup() = default;

void NodeAvgHashGroup::clear() {
    path.clear();
    level = 0;
    bFeature = false;
    files.clear();
    hashes.clear();
}

void NodeAvgHashGroup::copyFrom(const Node &other) {
    if (typeid(other) != typeid(NodeAvgHashGroup)) return;
    const auto &o = static_cast<const NodeAvgHashGroup &>(other);
    id = o.id;
    path = o.path;
    level = o.level;
    bFeature = o.bFeature;
    files = o.files;
    hashes = o.hashes;
    bDir = o.bDir;
}

void NodeAvgHashGroup::clearFeature() {
    hashes.clear();
}

void NodeAvgHashGroup::copyFeature(const Node &other) {
    if (const auto *o = dynamic_cast<const NodeAvgHashGroup *>(&other)) hashes = o->hashes;
    bFeature = true;
}

QString NodeAvgHashGroup::imagePath() const {
    if (files.isEmpty()) return QString();
    return path + QLatin1Char('/') + files.first();
}

QStringList NodeAvgHashGroup::fileList() const {
    return files;
}

void NodeAvgHashGroup::setFileList(const QStringList &names) {
    files = names;
    bFeature = true;
}

void NodeAvgHashGroup::read(QDataStream &in) {
    in >> id >> path;
    // Qt's list form: a count, then elements until the count is reached or the stream ends.
    files.clear();
    quint32 n = 0;
    in >> n;
    for (quint32 i = 0; i < n && !in.atEnd() && in.status() == QDataStream::Ok; ++i) {
        QString s;
        in >> s;
        files.append(s);
    }
    hashes.clear();
    n = 0;
    in >> n;
    for (quint32 i = 0; i < n && !in.atEnd() && in.status() == QDataStream::Ok; ++i) {
        FeatureAvgHash h;
        in >> h;
        hashes.append(h);
    }
    in >> level >> bDir;
    // A damaged or crafted file may name files outside the folder; edits must never reach them.
    if (bDir) dropUnsafeGroupNames(files, hashes);
}

void NodeAvgHashGroup::write(QDataStream &out) const {
    out << id << path;
    out << quint32(files.size());
    for (const QString &s : files)
        out << s;
    out << quint32(hashes.size());
    for (const FeatureAvgHash &h : hashes)
        out << h;
    out << level << bDir;
}

bool NodeAvgHashGroup::loadFile(const QString &) {
    return true;
}

bool NodeAvgHashGroup::saveFile(const QString &) const {
    return true;
}

int NodeAvgHashGroup::memSize() const {
    return stringMemSize(path) + stringListMemSize(files) + 70 + 8 * int(hashes.size());
}

void NodeAvgHashGroup::representativeHashes(int type, QList<FeatureAvgHash *> *out) {
    out->clear();
    for (int i : representativeIndexes(int(hashes.size()), type))
        out->append(&hashes[i]);
}

QDataStream &operator>>(QDataStream &in, NodeAvgHashGroup &node) {
    node.read(in);
    return in;
}

QDataStream &operator<<(QDataStream &out, const NodeAvgHashGroup &node) {
    node.write(out);
    return out;
}

void groupHashesFromFiles(const QStringList &paths, const ImgFeatureAvgHash *params,
                          QList<FeatureAvgHash> *out, int type, int threads) {
    out->clear();
    QList<bool> image;
    image.reserve(paths.size());
    for (const QString &p : paths)
        image.append(isImageFile(p));
    // The pictures are decoded side by side when threads allow; the hashes keep the files' order.
    const QList<int> chosen = representativeIndexes(image, type);
    QList<FeatureAvgHash> hashes(chosen.size());
    parallelFor(
        int(chosen.size()), [&](int k) { ImgFeatureAvgHash::getFeature(paths[chosen[k]], params, &hashes[k]); }, threads);
    *out = hashes;
}

void groupHashesFromDir(const QString &dir, const QStringList &names, const ImgFeatureAvgHash *params,
                        QList<FeatureAvgHash> *out, int type) {
    QStringList paths;
    paths.reserve(names.size());
    for (const QString &n : names)
        paths.append(dir + QLatin1Char('/') + n);
    groupHashesFromFiles(paths, params, out, type);
}

void groupHashesFromZip(const QList<FileData> &members, const ImgFeatureAvgHash *params,
                        QList<FeatureAvgHash> *out, int type, int threads) {
    out->clear();
    QList<bool> image;
    image.reserve(members.size());
    for (const FileData &m : members)
        image.append(isImageFile(m.name));
    // Decoded from the member's bytes only (empty bytes give an empty hash), side by side when threads
    // allow; the hashes keep the members' order.
    const QList<int> chosen = representativeIndexes(image, type);
    QList<FeatureAvgHash> hashes(chosen.size());
    parallelFor(int(chosen.size()), [&](int k) {
        const FileData &m = members[chosen[k]];
        ImgFeatureAvgHash::getFeature(m.name, m.data, params, &hashes[k]);
    }, threads);
    *out = hashes;
}

bool groupFilesAndHashes(const QString &path, const ImgFeatureAvgHash *params, int type, QStringList *files,
                         QList<FeatureAvgHash> *hashes, int threads) {
    files->clear();
    hashes->clear();
    if (isDir(path)) {
        const QStringList abs = listImageFiles(path, true);
        const QDir dir(path);
        for (const QString &f : abs)
            files->append(dir.relativeFilePath(f));
        groupHashesFromFiles(abs, params, hashes, type, threads);
        return true;
    }
    if (hasSuffix(path, QStringLiteral("zip")) && isFile(path)) {
        QList<FileData> members;
        readZipEntries(path, members, true, true);
        for (const FileData &m : members)
            files->append(m.name);
        groupHashesFromZip(members, params, hashes, type, threads);
        return true;
    }
    return false;
}
