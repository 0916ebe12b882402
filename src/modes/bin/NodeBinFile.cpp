#include "NodeBinFile.h"

#include "AppSettings.h"
#include "AuxFile.h"
#include "AuxHash.h"
#include "AuxSys.h"
#include "GroupMd5List.h"
#include "ModeInfo.h"
#include "NodeBinGroup.h"
#include "NodeUtil.h"

#include <QFile>

NodeBinFile::NodeBinFile() = default;

NodeBinFile::NodeBinFile(qint32 id, const QString &path, const QByteArray &md5, qint8 level)
    : Node(id, path, level), baMd5(md5) {}

NodeBinFile::NodeBinFile(const NodeBinFile &other) = default;

NodeBinFile::~NodeBinFile() = default;

void NodeBinFile::clear() {
    path.clear();
    level = 0;
    bFeature = false;
    baMd5.clear();
}

void NodeBinFile::copyFrom(const Node &other) {
    const NodeBinFile *o = dynamic_cast<const NodeBinFile *>(&other);
    if (!o) return;
    Node::assign(other);
    baMd5 = o->baMd5;
}

void NodeBinFile::clearFeature() {
    baMd5.clear();
}

void NodeBinFile::copyFeature(const Node &other) {
    const NodeBinFile *o = dynamic_cast<const NodeBinFile *>(&other);
    if (!o) return;
    baMd5 = o->baMd5;
    bFeature = true;
}

QString NodeBinFile::imagePath() const {
    return path;
}

void NodeBinFile::read(QDataStream &in) {
    in >> id >> path >> baMd5 >> level;
}

void NodeBinFile::write(QDataStream &out) const {
    out << id << path << baMd5 << level;
}

bool NodeBinFile::loadFile(const QString &filePath) {
    return readRecordFile(filePath);
}

bool NodeBinFile::saveFile(const QString &filePath) const {
    return writeRecordFile(filePath);
}

int NodeBinFile::memSize() const {
    return stringMemSize(path) + 70 + byteArrayMemSize(baMd5);
}

QDataStream &operator>>(QDataStream &in, NodeBinFile &node) {
    node.read(in);
    return in;
}

QDataStream &operator<<(QDataStream &out, const NodeBinFile &node) {
    node.write(out);
    return out;
}

namespace {

// The MD5 of the first representative image of a Bin group. Every comparison type (1 to 3) takes
// the first image entry first, and a converted group keeps one MD5 only, so type 1 gives it
// without reading the other representatives.
void computeBinGroupFeature(Node *node, Data *) {
    NodeBinGroup *g = static_cast<NodeBinGroup *>(node);
    const int type = settingInt(GRP_SIM_TYPE);
    QList<QByteArray> list;
    if (type >= 1 && type <= 3) list = groupMd5ListOfGroup(g->path, g->lFileName, g->bDir, 1);
    g->lMd5 = list.mid(0, 1);
}

// A converted group takes its representative MD5 list afresh by the group comparison type.
void refreshBinGroupAfterConvert(Node *node) {
    NodeBinGroup *g = static_cast<NodeBinGroup *>(node);
    g->lMd5 = groupMd5ListOfGroup(g->path, g->lFileName, g->bDir, settingInt(GRP_SIM_TYPE));
}

} // namespace

void registerBinNodeClasses() {
    NodeClassOps f;
    f.modeId = ModeId::BIN_FILE;
    f.group = false;
    f.make = []() -> Node * { return new NodeBinFile(0, QString(), QByteArray(), 0); };
    f.clone = [](const Node *n) -> Node * { return new NodeBinFile(*static_cast<const NodeBinFile *>(n)); };
    f.featureSize = [](const Node *n) { return int(static_cast<const NodeBinFile *>(n)->baMd5.size()); };
    f.computeFeature = [](Node *n, Data *) {
        NodeBinFile *node = static_cast<NodeBinFile *>(n);
        node->baMd5 = AuxFile::md5(node->path, -1);
    };
    registerNodeClass<NodeBinFile>(f);

    NodeClassOps g;
    g.modeId = ModeId::BIN_GROUP;
    g.group = true;
    g.make = []() -> Node * { return new NodeBinGroup(0, QString(), QStringList(), QList<QByteArray>(), 0); };
    g.clone = [](const Node *n) -> Node * { return new NodeBinGroup(*static_cast<const NodeBinGroup *>(n)); };
    g.featureSize = [](const Node *n) { return int(static_cast<const NodeBinGroup *>(n)->lMd5.size()); };
    g.dirFlag = [](const Node *n) { return static_cast<const NodeBinGroup *>(n)->bDir; };
    g.setDirFlag = [](Node *n, bool dir) { static_cast<NodeBinGroup *>(n)->bDir = dir; };
    g.computeFeature = computeBinGroupFeature;
    g.afterConvert = refreshBinGroupAfterConvert;
    registerNodeClass<NodeBinGroup>(g);
}

namespace {
// Known to the node factory from the start, as the AvgHash node classes are.
const bool registeredAtStart = (registerBinNodeClasses(), true);
} // namespace
