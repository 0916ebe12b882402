#include "NodeOpenCVDir.h"

#include "AuxSys.h"
#include "GroupFileEdits.h"
#include "GroupMatch.h"
#include "NodeOpenCVGroup.h"

NodeOpenCVDir::NodeOpenCVDir() = default;

NodeOpenCVDir::NodeOpenCVDir(const NodeOpenCVDir &other)
    : Node(other), files(other.files), features(other.features) {}

NodeOpenCVDir::~NodeOpenCVDir() = default;

void NodeOpenCVDir::clear() {
    path.clear();
    level = 0;
    bFeature = false;
    files.clear();
    features.clear();
}

void NodeOpenCVDir::copyFrom(const Node &other) {
    if (const auto *o = dynamic_cast<const NodeOpenCVDir *>(&other)) {
        *this = *o;
        return;
    }
    if (const auto *g = dynamic_cast<const NodeOpenCVGroup *>(&other)) {
        id = g->id;
        path = g->path;
        level = g->level;
        bFeature = g->bFeature;
        files = g->bDir ? g->files : QStringList();
        features = g->bDir ? g->features : QList<FeatureOpenCV>();
    }
}

void NodeOpenCVDir::clearFeature() {
    features.clear();
}

void NodeOpenCVDir::copyFeature(const Node &other) {
    const auto *o = dynamic_cast<const NodeOpenCVDir *>(&other);
    if (!o) return;
    features = o->features;
    bFeature = true;
}

QString NodeOpenCVDir::imagePath() const {
    if (files.isEmpty()) return QString();
    return path + QLatin1Char('/') + files.first();
}

QStringList NodeOpenCVDir::fileList() const {
    return files;
}

void NodeOpenCVDir::setFileList(const QStringList &names) {
    files = names;
    bFeature = true;
}

void NodeOpenCVDir::read(QDataStream &in) {
    in >> id >> path;
    readNameList(in, files);
    readFeatureList(in, features);
    in >> level;
    dropUnsafeGroupNames(files, features);
}

void NodeOpenCVDir::write(QDataStream &out) const {
    out << id << path << quint32(files.size());
    for (const QString &s : files)
        out << s;
    writeFeatureList(out, features);
    out << level;
}

bool NodeOpenCVDir::loadFile(const QString &filePath) {
    return readRecordFile(filePath);
}

bool NodeOpenCVDir::saveFile(const QString &filePath) const {
    return writeRecordFile(filePath);
}

int NodeOpenCVDir::memSize() const {
    int n = stringMemSize(path) + 70 + stringListMemSize(files);
    for (const FeatureOpenCV &f : features)
        n += f.memSize() + 8;
    return n;
}

void NodeOpenCVDir::representativeFeatures(int type, QList<FeatureOpenCV *> *out) {
    out->clear();
    for (int i : representativeIndexes(int(features.size()), type))
        out->append(&features[i]);
}
