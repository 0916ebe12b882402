#include "NodeOpenCVGroup.h"

#include "AuxFile.h"
#include "AuxSys.h"
#include "GroupFileEdits.h"
#include "GroupMatch.h"
#include "NodeOpenCVDir.h"

NodeOpenCVGroup::NodeOpenCVGroup() = default;

NodeOpenCVGroup::NodeOpenCVGroup(qint32 i, const QString &p, const QStringList &f, const QList<FeatureOpenCV> &h,
                                 qint8 l)
    : Node(i, p, l), files(f), features(h), bDir(isDir(p)) {}

NodeOpenCVGroup::NodeOpenCVGroup(const NodeOpenCVGroup &other)
    : Node(other), files(other.files), features(other.features), bDir(other.bDir) {}

NodeOpenCVGroup::~NodeOpenCVGroup() = default;

void NodeOpenCVGroup::clear() {
    path.clear();
    level = 0;
    bFeature = false;
    files.clear();
    features.clear();
}

void NodeOpenCVGroup::copyFrom(const Node &other) {
    if (const auto *o = dynamic_cast<const NodeOpenCVGroup *>(&other)) {
        *this = *o;
        return;
    }
    if (const auto *d = dynamic_cast<const NodeOpenCVDir *>(&other)) {
        id = d->id;
        path = d->path;
        level = d->level;
        bFeature = d->bFeature;
        files = d->files;
        features = d->features;
        bDir = true;
    }
}

void NodeOpenCVGroup::clearFeature() {
    features.clear();
}

void NodeOpenCVGroup::copyFeature(const Node &other) {
    if (const auto *o = dynamic_cast<const NodeOpenCVGroup *>(&other)) features = o->features;
    bFeature = true;
}

QString NodeOpenCVGroup::imagePath() const {
    if (files.isEmpty()) return QString();
    return path + QLatin1Char('/') + files.first();
}

QStringList NodeOpenCVGroup::fileList() const {
    return files;
}

void NodeOpenCVGroup::setFileList(const QStringList &names) {
    files = names;
    bFeature = true;
}

void readNameList(QDataStream &in, QStringList &out) {
    out.clear();
    quint32 n = 0;
    in >> n;
    for (quint32 i = 0; i < n && !in.atEnd() && in.status() == QDataStream::Ok; ++i) {
        QString s;
        in >> s;
        if (in.status() != QDataStream::Ok) break;
        out.append(s);
    }
}

void readFeatureList(QDataStream &in, QList<FeatureOpenCV> &out) {
    out.clear();
    quint32 n = 0;
    in >> n;
    for (quint32 i = 0; i < n && !in.atEnd() && in.status() == QDataStream::Ok; ++i) {
        FeatureOpenCV f;
        in >> f;
        if (in.status() != QDataStream::Ok) break;
        out.append(f);
    }
}

void writeFeatureList(QDataStream &out, const QList<FeatureOpenCV> &list) {
    out << quint32(list.size());
    for (const FeatureOpenCV &f : list)
        out << f;
}

void NodeOpenCVGroup::read(QDataStream &in) {
    in >> id >> path;
    readNameList(in, files);
    readFeatureList(in, features);
    in >> level >> bDir;
    // A folder group's names never reach outside the folder, whatever the file said.
    if (bDir) dropUnsafeGroupNames(files, features);
}

void NodeOpenCVGroup::write(QDataStream &out) const {
    out << id << path << quint32(files.size());
    for (const QString &s : files)
        out << s;
    writeFeatureList(out, features);
    out << level << bDir;
}

bool NodeOpenCVGroup::loadFile(const QString &filePath) {
    return readRecordFile(filePath);
}

bool NodeOpenCVGroup::saveFile(const QString &filePath) const {
    return writeRecordFile(filePath);
}

int NodeOpenCVGroup::memSize() const {
    int n = stringMemSize(path) + 70 + stringListMemSize(files);
    for (const FeatureOpenCV &f : features)
        n += f.memSize() + 8;
    return n;
}

void NodeOpenCVGroup::representativeFeatures(int type, QList<FeatureOpenCV *> *out) {
    out->clear();
    for (int i : representativeIndexes(int(features.size()), type))
        out->append(&features[i]);
}

QList<FeatureOpenCV> NodeOpenCVGroup::representativeCopies(int type) const {
    QList<FeatureOpenCV> out;
    for (int i : representativeIndexes(int(features.size()), type))
        out.append(features[i]);
    return out;
}

QDataStream &operator>>(QDataStream &in, NodeOpenCVGroup &node) {
    node.read(in);
    return in;
}

QDataStream &operator<<(QDataStream &out, const NodeOpenCVGroup &node) {
    node.write(out);
    return out;
}
