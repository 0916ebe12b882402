#include "NodeAvgHashFile.h"

#include "AppSettings.h"
#include "DataAvgHashBase.h"
#include "ImgFeatureAvgHash.h"
#include "ModeInfo.h"
#include "NodeAvgHashGroup.h"
#include "NodeUtil.h"

NodeAvgHashFile::NodeAvgHashFile() = default;

NodeAvgHashFile::NodeAvgHashFile(qint32 i, const QString &p, const FeatureAvgHash &h, qint8 l)
    : Node(i, p, l), hash(h) {}

// Copies every field: callers that clone a node and then copy its values get the same result,
// and callers that rely on the copy alone do not get a node without id or path.
NodeAvgHashFile::NodeAvgHashFile(const NodeAvgHashFile &other) : Node(other), hash(other.hash) {}

NodeAvgHashFile::~NodeAvgHashFile() = default;

void NodeAvgHashFile::clear() {}

void NodeAvgHashFile::copyFrom(const Node &) {}

void NodeAvgHashFile::clearFeature() {
    hash.clear();
}

void NodeAvgHashFile::copyFeature(const Node &other) {
    if (const auto *o = dynamic_cast<const NodeAvgHashFile *>(&other)) hash = o->hash;
    bFeature = true;
}

QString NodeAvgHashFile::imagePath() const {
    return path;
}

void NodeAvgHashFile::read(QDataStream &in) {
    in >> id >> path >> hash >> level;
}

void NodeAvgHashFile::write(QDataStream &out) const {
    out << id << path << hash << level;
}

bool NodeAvgHashFile::loadFile(const QString &) {
    return true;
}

bool NodeAvgHashFile::saveFile(const QString &) const {
    return true;
}

int NodeAvgHashFile::memSize() const {
    return 0;
}

void NodeAvgHashFile::representativeHashes(int, QList<FeatureAvgHash *> *out) {
    out->clear();
    if (!hash.isEmpty()) out->append(&hash);
}

QDataStream &operator>>(QDataStream &in, NodeAvgHashFile &node) {
    node.read(in);
    return in;
}

QDataStream &operator<<(QDataStream &out, const NodeAvgHashFile &node) {
    node.write(out);
    return out;
}

namespace {

const ImgFeatureAvgHash *paramsOf(Data *data, ImgFeatureAvgHash *fallback) {
    if (auto *d = dynamic_cast<DataAvgHashBase *>(data))
        if (d->imgFeature()) return d->imgFeature();
    return fallback;
}

} // namespace

void registerAvgHashNodeClasses() {
    NodeClassOps f;
    f.modeId = ModeId::AVGHASH_FILE;
    f.group = false;
    f.make = []() -> Node * { return new NodeAvgHashFile(0, QString(), FeatureAvgHash(), 0); };
    f.clone = [](const Node *n) -> Node * {
        return new NodeAvgHashFile(*static_cast<const NodeAvgHashFile *>(n));
    };
    f.featureSize = [](const Node *n) {
        return int(static_cast<const NodeAvgHashFile *>(n)->hash.hash.size());
    };
    f.computeFeature = [](Node *n, Data *data) {
        ImgFeatureAvgHash def;
        auto *node = static_cast<NodeAvgHashFile *>(n);
        ImgFeatureAvgHash::getFeature(node->path, paramsOf(data, &def), &node->hash);
    };
    registerNodeClass<NodeAvgHashFile>(f);

    NodeClassOps g;
    g.modeId = ModeId::AVGHASH_GROUP;
    g.group = true;
    g.make = []() -> Node * {
        return new NodeAvgHashGroup(0, QString(), QStringList(), QList<FeatureAvgHash>(), 0);
    };
    g.clone = [](const Node *n) -> Node * {
        return new NodeAvgHashGroup(*static_cast<const NodeAvgHashGroup *>(n));
    };
    g.featureSize = [](const Node *n) {
        return int(static_cast<const NodeAvgHashGroup *>(n)->hashes.size());
    };
    g.dirFlag = [](const Node *n) { return static_cast<const NodeAvgHashGroup *>(n)->bDir; };
    g.setDirFlag = [](Node *n, bool dir) { static_cast<NodeAvgHashGroup *>(n)->bDir = dir; };
    g.computeFeature = [](Node *n, Data *data) {
        ImgFeatureAvgHash def;
        auto *node = static_cast<NodeAvgHashGroup *>(n);
        groupFilesAndHashes(node->path, paramsOf(data, &def), settingInt(GRP_SIM_TYPE), &node->files,
                            &node->hashes);
    };
    registerNodeClass<NodeAvgHashGroup>(g);
}

namespace {
// Known to the node factory from the start, as the Bin node classes are.
const bool registeredAtStart = (registerAvgHashNodeClasses(), true);
} // namespace
