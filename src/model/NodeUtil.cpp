#include "NodeUtil.h"

#include "AppSettings.h"
#include "AuxFile.h"
#include "AuxHash.h"
#include "AuxZip.h"
#include "DataFile.h"
#include "ModeInfo.h"
#include "Node.h"
#include "TypeRegistry.h"


namespace {

TypeRegistry<NodeClassOps> &registry() {
    static TypeRegistry<NodeClassOps> r;
    return r;
}

bool opsOfMode(int modeId, NodeClassOps *out) {
    return registry().findIf([modeId](const NodeClassOps &ops) { return ops.modeId == modeId; }, out);
}

bool isPlainNode(const Node *node) {
    return typeid(*node) == typeid(Node);
}

void copyBaseFields(const Node *src, Node *dst) {
    dst->Node::assign(*src);
}

} // namespace

void registerNodeClass(const std::type_info &type, const NodeClassOps &ops) {
    registry().put(type, ops);
}

bool nodeClassOps(const Node *node, NodeClassOps *out) {
    return node && registry().find(typeid(*node), out);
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
    const bool binToOpenCV = s.modeId == ModeId::BIN_GROUP && d.modeId == ModeId::OPENCV_GROUP;
    const bool toBin = d.modeId == ModeId::BIN_GROUP &&
                       (s.modeId == ModeId::AVGHASH_GROUP || s.modeId == ModeId::OPENCV_GROUP);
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
