#include "DataAvgHashFile.h"

#include "AppSettings.h"
#include "AuxDust.h"
#include "AuxFile.h"
#include "ModeInfo.h"

#include <QDir>
#include <QFile>
#include <QMutexLocker>

#include <algorithm>

DataAvgHashFile::DataAvgHashFile() {
    registerDataClass<DataAvgHashFile>(ModeId::AVGHASH_FILE, false);
}

DataAvgHashFile::~DataAvgHashFile() = default;

FeatureAvgHash DataAvgHashFile::hashOf(Node *node) {
    QMutexLocker dl(&mutex);
    if (auto *f = dynamic_cast<NodeAvgHashFile *>(node)) return f->hash;
    return FeatureAvgHash();
}

void DataAvgHashFile::setNodeHash(Node *node, const FeatureAvgHash &hash) {
    QMutexLocker dl(&mutex);
    if (auto *f = dynamic_cast<NodeAvgHashFile *>(node)) {
        f->hash = hash;
        f->bFeature = true;
    }
}

QList<FeatureAvgHash> DataAvgHashFile::repHashesOf(Node *node) {
    const FeatureAvgHash h = hashOf(node);
    if (h.isEmpty()) return {};
    return {h};
}

void DataAvgHashFile::enterTree(Node *node) {
    const FeatureAvgHash h = hashOf(node);
    // A node without a feature never enters the tree: it is similar to nothing.
    if (!h.isEmpty()) tree.add(h, node);
}

NodeAvgHashFile *DataAvgHashFile::nodeOfPath(const QString &path, Side side) {
    return dynamic_cast<NodeAvgHashFile *>(DataFeatureBase::nodeOfPath(path, side));
}

Node *DataAvgHashFile::newNode() {
    auto *n = new NodeAvgHashFile(newNID(), QString(), FeatureAvgHash(), qint8(settingInt(NODE_LEVEL_DEF)));
    return n;
}

Node *DataAvgHashFile::newNodeOfPath(const QString &path) {
    if (!QFile::exists(path)) return nullptr;
    FeatureAvgHash h;
    ImgFeatureAvgHash def;
    ImgFeatureAvgHash::getFeature(path, featureParam ? featureParam.get() : &def, &h);
    auto *node = new NodeAvgHashFile(newNID(), path, h, qint8(settingInt(NODE_LEVEL_DEF)));
    addNode(node, Side::Target);
    return node;
}

bool DataAvgHashFile::addNode(NodeAvgHashFile *node, Side side) {
    return addNodeIndexed(node, side, true);
}

bool DataAvgHashFile::addNodeUnindexed(NodeAvgHashFile *node, Side side) {
    return addNodeIndexed(node, side, false);
}

bool DataAvgHashFile::addNodeIndexed(NodeAvgHashFile *node, Side side, bool index) {
    QMutexLocker lock(&modeMutex);
    FeatureAvgHash h;
    {
        // One critical section for the lists and the path map.
        QMutexLocker dl(&mutex);
        const QString path = node->path;
        h = node->hash;
        if (isOneSide(side)) {
            if (!addNodeIn(node, side, path)) return false;
        } else {
            bEdit = true;
        }
    }
    if (index && !h.isEmpty()) tree.add(h, node);
    return true;
}

QByteArray DataAvgHashFile::simValue(Node *a, Node *b, float *sim) {
    float s = similarity(a, b);
    if (s > 1.0f) s = 1.0f;
    if (sim) *sim = s;
    return simText(s);
}

namespace {
const NodeAvgHashFile *fileNode(const Node *n) {
    return n && typeid(*n) == typeid(NodeAvgHashFile) ? static_cast<const NodeAvgHashFile *>(n) : nullptr;
}
} // namespace

float DataAvgHashFile::similarity(Node *a, Node *b) {
    // Compared in place under the Data mutex, the lock under which stored nodes are updated.
    QMutexLocker dl(&mutex);
    const NodeAvgHashFile *fa = fileNode(a), *fb = fileNode(b);
    if (!fa || !fb) return 0.0f;
    // An empty hash is similar to nothing (0, never a value that is not a number).
    return fa->hash.hammingSimilarity(fb->hash);
}

void DataAvgHashFile::similarities(Node *node, const QList<Node *> &others, float *out) {
    QMutexLocker dl(&mutex);
    const NodeAvgHashFile *fa = fileNode(node);
    const qsizetype n = others.size();
    if (!fa) {
        std::fill(out, out + n, 0.0f);
        return;
    }
    // Each hash is two reads away (node, then its bytes), scattered over the heap: all of them
    // are asked for before the first is compared, so the waits overlap.
    for (qsizetype i = 0; i < n; ++i) {
        // Type and hash member: the node's first two lines.
        __builtin_prefetch(others[i]);
        __builtin_prefetch(reinterpret_cast<const char *>(others[i]) + 64);
    }
    for (qsizetype i = 0; i < n; ++i)
        if (const NodeAvgHashFile *fb = fileNode(others[i])) __builtin_prefetch(fb->hash.hash.constData());
    for (qsizetype i = 0; i < n; ++i) {
        const NodeAvgHashFile *fb = fileNode(others[i]);
        out[i] = fb ? fa->hash.hammingSimilarity(fb->hash) : 0.0f;
    }
}

// The search needs no mode mutex: the tree guards itself and every call back into the graph
// takes the Data mutex. Leaving modeMutex free keeps the workers' additions from waiting for
// the edge stage's searches.
void DataAvgHashFile::candidateNodes_lock(Node *node, QList<Node *> &out, int compType) {
    candidatesIn(node, out, compType, true);
}

void DataAvgHashFile::candidateNodesAll_lock(Node *node, QList<Node *> &out, int compType) {
    candidatesIn(node, out, compType, false);
}

namespace {
void toFileNodes(const QList<Node *> &in, QList<NodeAvgHashFile *> &out) {
    out.clear();
    for (Node *n : in)
        if (auto *f = dynamic_cast<NodeAvgHashFile *>(n)) out.append(f);
}
} // namespace

void DataAvgHashFile::candidateNodes_lock(NodeAvgHashFile *node, QList<NodeAvgHashFile *> &out,
                                          int compType) {
    QList<Node *> l;
    candidateNodes_lock(static_cast<Node *>(node), l, compType);
    toFileNodes(l, out);
}

void DataAvgHashFile::candidateNodesAll_lock(NodeAvgHashFile *node, QList<NodeAvgHashFile *> &out,
                                             int compType) {
    QList<Node *> l;
    candidateNodesAll_lock(static_cast<Node *>(node), l, compType);
    toFileNodes(l, out);
}

QList<Node *> DataAvgHashFile::candidateNodes(Node *node, int compType) {
    QList<Node *> out;
    candidateNodes_lock(node, out, compType);
    return out;
}

void DataAvgHashFile::updateNodeEdges(Node *node, QList<NodeAvgHashFile *> &affected) {
    QMutexLocker lock(&modeMutex);
    const float limit = float(settingDouble(VIEW_SIM_VAL_LIMIT_EDGE));
    QList<Node *> partners;
    relinkIn(
        node,
        [&](Node *a, Node *b) {
            float s = 0.0f;
            simValue(a, b, &s);
            return s < limit;
        },
        partners);
    toFileNodes(partners, affected);
}

bool DataAvgHashFile::renameNode(Node *node, QString &newPath) {
    QMutexLocker lock(&modeMutex);
    NodeAvgHashFile copy;
    copyNode(node, &copy);
    const QString oldPath = copy.path;
    newPath = absCleanPath(newPath);
    if (newPath == oldPath) return true;
    if (!moveToFreeName(oldPath, newPath)) return false;
    copy.path = newPath;
    updateNode(node, &copy);
    rescoreEdgesIn(node);
    QMutexLocker dl(&mutex);
    rekeyIn(node, newPath);
    return true;
}

bool DataAvgHashFile::deleteNode(Node *node, QString &dustPath) {
    QMutexLocker lock(&modeMutex);
    if (!moveToDustOrGone(pathOfNode(node), dustPath)) return false;
    removeNodeIn(node);
    return true;
}
