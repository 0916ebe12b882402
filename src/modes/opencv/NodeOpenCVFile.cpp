#include "NodeOpenCVFile.h"

#include "AppSettings.h"
#include "AuxSys.h"
#include "DataOpenCVFile.h"
#include "ImgFeatureOpenCV.h"
#include "ModeInfo.h"
#include "OpenCVGroupFeatures.h"
#include "NodeOpenCVGroup.h"
#include "NodeUtil.h"
#include "OpenCVGroupContents.h"

NodeOpenCVFile::NodeOpenCVFile() = default;

NodeOpenCVFile::NodeOpenCVFile(qint32 i, const QString &p, const FeatureOpenCV &f, qint8 l)
    : Node(i, p, l), feature(f) {}

NodeOpenCVFile::NodeOpenCVFile(const NodeOpenCVFile &other) : Node(other), feature(other.feature) {}

NodeOpenCVFile::~NodeOpenCVFile() = default;

void NodeOpenCVFile::clear() {
    path.clear();
    level = 0;
    bFeature = false;
    feature.clear();
}

void NodeOpenCVFile::copyFrom(const Node &other) {
    const auto *o = dynamic_cast<const NodeOpenCVFile *>(&other);
    if (!o) return;
    id = o->id;
    path = o->path;
    level = o->level;
    bFeature = o->bFeature;
    feature = o->feature;
}

void NodeOpenCVFile::clearFeature() {
    feature.clear();
}

void NodeOpenCVFile::copyFeature(const Node &other) {
    const auto *o = dynamic_cast<const NodeOpenCVFile *>(&other);
    if (!o) return;
    feature = o->feature;
    bFeature = true;
}

QString NodeOpenCVFile::imagePath() const {
    return path;
}

void NodeOpenCVFile::read(QDataStream &in) {
    in >> id >> path;
    feature.read(in);
    in >> level;
}

void NodeOpenCVFile::write(QDataStream &out) const {
    out << id << path;
    feature.write(out);
    out << level;
}

bool NodeOpenCVFile::loadFile(const QString &filePath) {
    return readRecordFile(filePath);
}

bool NodeOpenCVFile::saveFile(const QString &filePath) const {
    return writeRecordFile(filePath);
}

int NodeOpenCVFile::memSize() const {
    return stringMemSize(path) + 70 + feature.memSize();
}

void NodeOpenCVFile::representativeFeatures(int, QList<FeatureOpenCV *> *out) {
    out->clear();
    if (!feature.isEmpty()) out->append(&feature);
}

namespace {

ImgFeatureOpenCV *extractorOf(Data *data) {
    if (auto *d = dynamic_cast<DataOpenCVBase *>(data)) return d->imgFeature();
    return nullptr;
}

} // namespace

void registerOpenCVNodeClasses() {
    NodeClassOps f;
    f.modeId = ModeId::OPENCV_FILE;
    f.group = false;
    f.make = []() -> Node * { return new NodeOpenCVFile(0, QString(), FeatureOpenCV(), 0); };
    f.clone = [](const Node *n) -> Node * { return new NodeOpenCVFile(*static_cast<const NodeOpenCVFile *>(n)); };
    f.featureSize = [](const Node *n) { return int(static_cast<const NodeOpenCVFile *>(n)->feature.mHist.size()); };
    f.computeFeature = [](Node *n, Data *data) {
        ImgFeatureOpenCV def;
        ImgFeatureOpenCV *e = extractorOf(data);
        auto *node = static_cast<NodeOpenCVFile *>(n);
        ImgFeatureOpenCV::getFeature(node->path, e ? e : &def, &node->feature);
    };
    registerNodeClass<NodeOpenCVFile>(f);

    NodeClassOps g;
    g.modeId = ModeId::OPENCV_GROUP;
    g.group = true;
    g.make = []() -> Node * {
        return new NodeOpenCVGroup(0, QString(), QStringList(), QList<FeatureOpenCV>(), 0);
    };
    g.clone = [](const Node *n) -> Node * { return new NodeOpenCVGroup(*static_cast<const NodeOpenCVGroup *>(n)); };
    g.featureSize = [](const Node *n) { return int(static_cast<const NodeOpenCVGroup *>(n)->features.size()); };
    g.dirFlag = [](const Node *n) { return static_cast<const NodeOpenCVGroup *>(n)->bDir; };
    g.setDirFlag = [](Node *n, bool dir) { static_cast<NodeOpenCVGroup *>(n)->bDir = dir; };
    g.computeFeature = [](Node *n, Data *data) {
        ImgFeatureOpenCV def;
        ImgFeatureOpenCV *e = extractorOf(data);
        auto *node = static_cast<NodeOpenCVGroup *>(n);
        openCVGroupContents(node->path, e ? e : &def, settingInt(GRP_SIM_TYPE), &node->files, &node->features);
    };
    registerNodeClass<NodeOpenCVGroup>(g);
}

namespace {
// Known to the node factory from the start, as the other modes' node classes are.
const bool registeredAtStart = (registerOpenCVNodeClasses(), true);
} // namespace
