#include "NodeUtil.h"

#include "AppSettings.h"
#include "AuxFile.h"
#include "AuxHash.h"
#include "AuxZip.h"
#include "DataFile.h"
#include "GroupMd5List.h"
#include "NodeBinFile.h"
#include "NodeBinGroup.h"

#include <QMutex>
#include <QMutexLocker>

#include <typeindex>
#include <unordered_map>

namespace {

constexpr int kBinFile = 1;
constexpr int kOpenCVGroup = 19;
constexpr int kBinGroup = 17;
constexpr int kAvgHashGroup = 21;

// The MD5 of the first representative image of a Bin group. Every comparison type (1 to 3) takes
// the first image entry first, and a converted group keeps one MD5 only, so type 1 gives it
// without reading the other representatives.
void computeBinGroupFeature(Node *node, Data *) {
    NodeBinGroup *g = static_cast<NodeBinGroup *>(node);
    const int type = settingInt(GRP_SIM_TYPE);
    QList<QByteArray> list;
    if (type >= 1 && type <= 3) {
        if (g->bDir) {
            groupMd5ListOfDir(g->path, g->lFileName, &list, 1);
        } else if (hasSuffix(g->path, "zip")) {
            QList<FileData> members;
            readZipEntries(g->path, members, true, true);
            groupMd5ListOfZip(members, &list, 1);
        }
    }
    g->lMd5 = list.mid(0, 1);
}

NodeClassOps binFileOps() {
    NodeClassOps ops;
    ops.modeId = kBinFile;
    ops.group = false;
    ops.make = []() -> Node * { return new NodeBinFile(0, QString(), QByteArray(), 0); };
    ops.clone = [](const Node *n) -> Node * { return new NodeBinFile(*static_cast<const NodeBinFile *>(n)); };
    ops.featureSize = [](const Node *n) { return int(static_cast<const NodeBinFile *>(n)->baMd5.size()); };
    ops.computeFeature = [](Node *n, Data *) {
        NodeBinFile *f = static_cast<NodeBinFile *>(n);
        f->baMd5 = AuxFile::md5(f->path, -1);
    };
    return ops;
}

NodeClassOps binGroupOps() {
    NodeClassOps ops;
    ops.modeId = kBinGroup;
    ops.group = true;
    ops.make = []() -> Node * {
        return new NodeBinGroup(0, QString(), QStringList(), QList<QByteArray>(), 0);
    };
    ops.clone = [](const Node *n) -> Node * {
        return new NodeBinGroup(*static_cast<const NodeBinGroup *>(n));
    };
    ops.featureSize = [](const Node *n) { return int(static_cast<const NodeBinGroup *>(n)->lMd5.size()); };
    ops.dirFlag = [](const Node *n) { return static_cast<const NodeBinGroup *>(n)->bDir; };
    ops.setDirFlag = [](Node *n, bool dir) { static_cast<NodeBinGroup *>(n)->bDir = dir; };
    ops.computeFeature = computeBinGroupFeature;
    return ops;
}

struct Registry {
    QMutex mutex;
    std::unordered_map<std::type_index, NodeClassOps> byType;

    Registry() {
        byType.emplace(std::type_index(typeid(NodeBinFile)), binFileOps());
        byType.emplace(std::type_index(typeid(NodeBinGroup)), binGroupOps());
    }
};

Registry &registry() {
    static Registry r;
    return r;
}

bool opsOfType(const std::type_info &type, NodeClassOps *out) {
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    auto it = r.byType.find(std::type_index(type));
    if (it == r.byType.end()) return false;
    *out = it->second;
    return true;
}

bool opsOfMode(int modeId, NodeClassOps *out) {
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    for (const auto &entry : r.byType) {
        if (entry.second.modeId == modeId) {
            *out = entry.second;
            return true;
        }
    }
    return false;
}

bool isPlainNode(const Node *node) {
    return typeid(*node) == typeid(Node);
}

void copyBaseFields(const Node *src, Node *dst) {
    dst->Node::assign(*src);
}

} // namespace

void registerNodeClass(const std::type_info &type, const NodeClassOps &ops) {
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    r.byType[std::type_index(type)] = ops;
}

bool nodeClassOps(const Node *node, NodeClassOps *out) {
    if (!node) return false;
    return opsOfType(typeid(*node), out);
}

Node *newNodeOfMode(int modeId) {
    NodeClassOps ops;
    if (!opsOfMode(modeId, &ops) || !ops.make) return nullptr;
    return ops.make();
}

Node *cloneNode(const Node *node) {
    NodeClassOps ops;
    if (!nodeClassOps(node, &ops) || !ops.clone) return nullptr;
    return ops.clone(node);
}

void copyNodeValues(const Node *src, Node *dst) {
    if (!src || !dst || src == dst) return;
    NodeClassOps s;
    if (!nodeClassOps(src, &s)) return;
    const bool sameClass = typeid(*src) == typeid(*dst);
    if (!s.group) {
        if (isPlainNode(dst)) {
            copyBaseFields(src, dst);
            return;
        }
        dst->id = src->id;
        dst->level = src->level;
        dst->bFeature = src->bFeature;
        if (dst->path == src->path) return;
        dst->path = src->path;
        if (sameClass)
            dst->copyFeature(*src);
        else
            dst->clearFeature();
        return;
    }
    if (sameClass) {
        dst->copyFrom(*src);
        return;
    }
    if (isPlainNode(dst)) {
        copyBaseFields(src, dst);
        return;
    }
    NodeClassOps d;
    if (!nodeClassOps(dst, &d) || !d.group) return;
    const bool binToOpenCV = s.modeId == kBinGroup && d.modeId == kOpenCVGroup;
    const bool toBin = d.modeId == kBinGroup && (s.modeId == kAvgHashGroup || s.modeId == kOpenCVGroup);
    if (!binToOpenCV && !toBin) return;
    copyBaseFields(src, dst);
    if (s.dirFlag && d.setDirFlag) d.setDirFlag(dst, s.dirFlag(src));
}

int featureSize(const Node *node) {
    NodeClassOps ops;
    if (!nodeClassOps(node, &ops) || !ops.featureSize) return 0;
    return ops.featureSize(node);
}

void computeNodeFeature(Node *node, Data *data) {
    NodeClassOps ops;
    if (!nodeClassOps(node, &ops) || !ops.computeFeature) return;
    ops.computeFeature(node, data);
}

bool saveNodeList(const QList<Node *> &nodes, const QString &path) {
    // Written aside and put in place whole: the block cache drops nodes from memory once their
    // list is saved, so a list cut short by a full disk must not count as saved.
    return writeNodeRecords(path, QList<const Node *>(nodes.cbegin(), nodes.cend()));
}

bool loadNodeList(QList<Node *> &nodes, const QString &path, int modeId) {
    NodeListReader reader(path);
    if (!reader.open()) return false;
    // A damaged count must not make us allocate without bound: it is held to what the bytes left
    // can hold.
    const qint32 count = reader.count();
    while (nodes.size() < count) {
        Node *node = newNodeOfMode(modeId);
        if (!node) break;
        nodes.append(node);
    }
    while (nodes.size() > count)
        delete nodes.takeLast();
    // Past a damaged record the stream is out of step: the remaining nodes are left blank rather
    // than filled with whatever bytes follow.
    bool damaged = false;
    for (Node *node : std::as_const(nodes)) {
        if (!damaged && reader.readRecord(node)) continue;
        damaged = true;
        node->clear();
    }
    return true;
}
