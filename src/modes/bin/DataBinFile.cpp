#include "DataBinFile.h"

#include "AppSettings.h"
#include "AuxDust.h"
#include "AuxFile.h"
#include "AuxHash.h"

#include <QMutexLocker>

#include <algorithm>
#include <iostream>
#include <limits>

namespace {
QString lastPart(const QString &path) {
    return path.section(QLatin1Char('/'), -1);
}
} // namespace

DataBinFile::DataBinFile() {
    registerDataClass<DataBinFile>(1, false);
}

DataBinFile::~DataBinFile() = default;

QList<QByteArray> DataBinFile::categoryPrefixes() const {
    return {QByteArrayLiteral("1:1"), QByteArrayLiteral("1:0")};
}

NodeBinFile *DataBinFile::nodeOfPath(const QString &path, int side) {
    QMutexLocker lock(&binMutex);
    QMutexLocker dl(&mutex);
    Node *n = nullptr;
    if (side == 1)
        n = mPathNodes.value(path);
    else if (side == 2)
        n = mPathNodeq.value(path);
    else if (side == 0)
        n = mPathNodeq.contains(path) ? mPathNodeq.value(path) : mPathNodes.value(path);
    return dynamic_cast<NodeBinFile *>(n);
}

void DataBinFile::removeNode(Node *node) {
    if (!node) return;
    QMutexLocker lock(&binMutex);
    removeNodeIn(node);
}

void DataBinFile::indexNode(Node *node) {
    NodeBinFile *n = dynamic_cast<NodeBinFile *>(node);
    if (!n) return;
    QMutexLocker lock(&binMutex);
    NodeBinFile copy;
    Data::copyNode(n, &copy);
    for (auto it = mFN.begin(); it != mFN.end();) {
        if (it.value() == node && it.key() != copy.baMd5)
            it = mFN.erase(it);
        else
            ++it;
    }
    if (!mFN.contains(copy.baMd5, node)) mFN.insert(copy.baMd5, node);
}

Node *DataBinFile::newNode() {
    NodeBinFile *n = new NodeBinFile(newNID(), QString(), QByteArray(), qint8(settingInt(NODE_LEVEL_DEF)));
    return n;
}

Node *DataBinFile::newNodeOfPath(const QString &path) {
    if (!isFile(path)) return nullptr;
    const QByteArray md5 = AuxFile::md5(path, -1);
    NodeBinFile *node = new NodeBinFile(newNID(), path, md5, qint8(settingInt(NODE_LEVEL_DEF)));
    addNode(node, 1);
    return node;
}

Edge *DataBinFile::newEdge(Node *a, Node *b, bool force) {
    const QByteArray key = compare_lock(a, b);
    if (key.isEmpty() && !force) return nullptr;
    Edge *e = new Edge(newEID(), key, qint8(settingInt(EDGE_LEVEL_DEF)));
    addEdge(a, b, e, 1);
    return e;
}

QList<Node *> DataBinFile::candidateNodes(Node *node, int compType) {
    QList<Node *> out;
    neighbourCandidates(node, out, compType);
    return out;
}

bool DataBinFile::isSimilar(Node *a, Node *b, QByteArray *key) {
    const QByteArray k = compare_lock(a, b);
    if (key) *key = k;
    return !k.isEmpty();
}

QByteArray DataBinFile::compare_lock(Node *a, Node *b) {
    QMutexLocker lock(&binMutex);
    return compare(a, b);
}

QByteArray DataBinFile::compare(Node *a, Node *b) {
    if (!a || !b) return {};
    NodeBinFile ca, cb;
    Data::copyNode(a, &ca);
    Data::copyNode(b, &cb);
    if (ca.baMd5 != cb.baMd5) return {};
    return lastPart(ca.path) == lastPart(cb.path) ? QByteArrayLiteral("1:1") : QByteArrayLiteral("1:0");
}

QList<Node *> DataBinFile::featureKeys(const QByteArray &key) {
    QMutexLocker lock(&binMutex);
    const QList<Node *> all = mFN.values(key);
    QList<Node *> out;
    // Each node once, kept at its last occurrence.
    for (int i = 0; i < all.size(); ++i)
        if (all.lastIndexOf(all[i]) == i) out.append(all[i]);
    return out;
}

void DataBinFile::sortEdges_lock(int side) {
    QMutexLocker lock(&binMutex);
    sortEdgesIn(side);
}

void DataBinFile::sortEdges(int side) {
    sortEdgesIn(side);
}

void DataBinFile::indexNodes(const QMap<int, Node *> &nodes) {
    int k = 0;
    QMutexLocker dl(&mutex);
    for (auto it = nodes.cbegin(); it != nodes.cend(); ++it, ++k) {
        if (k % 16 == 0 && bStop.load()) return;
        NodeBinFile copy;
        Data::copyNode(it.value(), &copy);
        mFN.insert(copy.baMd5, it.value());
        mPathNodes.insert(copy.path, it.value());
    }
}

void DataBinFile::copyNode(Node *src, Node *dst) {
    Data::copyNode(src, dst);
}

void DataBinFile::printDebug() {
    QMutexLocker lock(&binMutex);
    QMutexLocker dl(&mutex);
    auto out = [](const QString &s) { std::cout << s.toLocal8Bit().constData() << std::endl; };
    auto mapStats = [&](const char *name, int size, int ukeys, int vals) {
        out(QStringLiteral("  %1:").arg(QLatin1String(name)));
        out(QStringLiteral("    size()=%1").arg(size));
        out(QStringLiteral("    ukey.size()=%1").arg(ukeys));
        out(QStringLiteral("     val.size()=%1").arg(vals));
    };
    out(QStringLiteral("DataBinFile::printDebug()"));
    out(QStringLiteral("  strDirBase=") + strDirBase);
    out(QStringLiteral("  uniNID=%1").arg(uniNID));
    out(QStringLiteral("  uniEID=%1").arg(uniEID));
    out(QStringLiteral("  sNs.size()=%1").arg(sNs.size()));
    out(QStringLiteral("  sEs.size()=%1").arg(sEs.size()));
    out(QStringLiteral("  sEq.size()=%1").arg(sEq.size()));
    out(QStringLiteral("  mPathNodes.size()=%1").arg(mPathNodes.size()));
    out(QStringLiteral("  mPathNodeq.size()=%1").arg(mPathNodeq.size()));
    mapStats("mFN", int(mFN.size()), int(mFN.uniqueKeys().size()), int(mFN.values().size()));
    mapStats("mNEs", int(mNEs.size()), int(mNEs.uniqueKeys().size()), int(mNEs.values().size()));
    mapStats("mNEq", int(mNEq.size()), int(mNEq.uniqueKeys().size()), int(mNEq.values().size()));
    out(QStringLiteral("  bsEsSorted:%1").arg(bsEsSorted ? 1 : 0));
    out(QStringLiteral("  bsEqSorted:%1").arg(bsEqSorted ? 1 : 0));
}

bool DataBinFile::addNode(NodeBinFile *node, int side) {
    if (!node) return false;
    // The path is cleaned outside the locks (it costs more than the rest); the node may
    // be one that was in the graph before, so its fields are read and written under the lock.
    QString raw;
    {
        QMutexLocker dl(&mutex);
        raw = node->path;
    }
    const QString clean = absCleanPath(raw);
    QMutexLocker lock(&binMutex);
    QMutexLocker dl(&mutex);
    node->path = node->path == raw ? clean : absCleanPath(node->path);
    if ((side == 1 && mPathNodes.contains(node->path)) || (side == 2 && mPathNodeq.contains(node->path)))
        return false;
    bEdit = true;
    if (side == 1)
        addNodeS(node);
    else if (side == 2)
        addNodeQ(node);
    mFN.insert(node->baMd5, node);
    if (side == 1)
        mPathNodes.insert(node->path, node);
    else if (side == 2)
        mPathNodeq.insert(node->path, node);
    return true;
}

QByteArray DataBinFile::indexedDigestIn(Node *node, const QByteArray &hint) const {
    // Normally a node has one entry, under its digest: look there first.
    if (mFN.contains(hint, node)) {
        bool earlier = false;
        for (auto it = mFN.cbegin(); it != mFN.cend() && it.key() < hint; ++it)
            if (it.value() == node) {
                earlier = true;
                break;
            }
        if (!earlier) return hint;
    }
    for (auto it = mFN.cbegin(); it != mFN.cend(); ++it)
        if (it.value() == node) return it.key();
    return {};
}

QByteArray DataBinFile::neighbourCandidates(Node *node, QList<Node *> &out, int compType) {
    return neighbourCandidates(node, out, compType, std::numeric_limits<qint32>::max());
}

QByteArray DataBinFile::neighbourCandidates(Node *node, QList<Node *> &out, int compType, qint32 belowId) {
    QMutexLocker lock(&binMutex);
    out.clear();
    NodeBinFile copy;
    Data::copyNode(node, &copy);
    // The digest index is looked at under the node's own digest first: the node is nearly
    // always there, and a full walk of the index per node would make runs quadratic.
    QByteArray key;
    if (mFN.contains(copy.baMd5, node))
        key = copy.baMd5;
    else
        key = indexedDigestIn(node, copy.baMd5);
    if (!key.isNull() || mFN.contains(key, node)) out = mFN.values(key);
    if (belowId != std::numeric_limits<qint32>::max())
        out.erase(std::remove_if(out.begin(), out.end(), [belowId](Node *c) { return c->id >= belowId; }),
                  out.end());
    trimAndFilter(node, out, compType);
    return key;
}

QByteArray DataBinFile::neighbourCandidates(NodeBinFile *node, QList<NodeBinFile *> &out, int compType) {
    QList<Node *> list;
    const QByteArray key = neighbourCandidates(static_cast<Node *>(node), list, compType);
    out.clear();
    for (Node *n : list)
        out.append(static_cast<NodeBinFile *>(n));
    return key;
}

void DataBinFile::setNodeMd5(Node *node, const QByteArray &md5) {
    NodeBinFile *n = dynamic_cast<NodeBinFile *>(node);
    if (!n) return;
    QMutexLocker dl(&mutex);
    n->baMd5 = md5;
    n->bFeature = true;
}

void DataBinFile::updateNodeEdges(Node *node, QList<NodeBinFile *> &out) {
    QMutexLocker lock(&binMutex);
    NodeBinFile copy;
    Data::copyNode(node, &copy);
    out.clear();
    QMutexLocker dl(&mutex);
    const QByteArray old = indexedDigestIn(node, copy.baMd5);
    const bool indexed = mFN.contains(old, node);
    if (!indexed) {
        mFN.insert(copy.baMd5, node);
    } else if (old != copy.baMd5) {
        const QList<Node *> partners = mFN.values(old);
        for (int i = 0; i < partners.size(); ++i)
            if (partners.lastIndexOf(partners[i]) == i && partners[i] != node)
                out.append(static_cast<NodeBinFile *>(partners[i]));
        mFN.remove(old, node);
        mFN.insert(copy.baMd5, node);
    }
    for (int side = 1; side <= 2; ++side) {
        QMultiMap<Node *, Edge *> &map = side == 1 ? mNEs : mNEq;
        const QList<Edge *> edges = map.values(node); // a copy: edges go while we walk it
        for (Edge *e : edges) {
            const QList<Node *> ends = endNodesIn(map, e);
            Node *partner = nullptr;
            for (Node *n : ends)
                if (n != node) partner = n;
            NodeBinFile ca, cb;
            if (ends.size() >= 2) {
                Data::copyNode(ends[0], &ca);
                Data::copyNode(ends[1], &cb);
                if (ca.baMd5 == cb.baMd5) continue;
            }
            if (partner && !out.contains(static_cast<NodeBinFile *>(partner)))
                out.append(static_cast<NodeBinFile *>(partner));
            unlinkEdgeIn(e, side);
            freeEdge(e);
        }
    }
    rekeyPathIn(node, copy.path);
}

bool DataBinFile::renameNode(NodeBinFile *node, QString &newPath) {
    if (!node) return false;
    QMutexLocker lock(&binMutex);
    NodeBinFile copy;
    Data::copyNode(node, &copy);
    newPath = absCleanPath(newPath);
    if (newPath == copy.path) return true;
    if (!moveToFreeName(copy.path, newPath)) return false;
    copy.path = newPath;
    updateNode(node, &copy);
    QMutexLocker dl(&mutex);
    for (int side = 1; side <= 2; ++side) {
        QMultiMap<Node *, Edge *> &map = side == 1 ? mNEs : mNEq;
        for (Edge *e : map.values(node)) {
            const QList<Node *> ends = endNodesIn(map, e);
            if (ends.size() == 2) e->simVal = compare(ends[0], ends[1]);
        }
    }
    // re-key the old path
    for (QMap<QString, Node *> *map : {&mPathNodes, &mPathNodeq}) {
        for (auto it = map->begin(); it != map->end(); ++it)
            if (it.value() == node) {
                map->erase(it);
                map->insert(newPath, node);
                break;
            }
    }
    return true;
}

bool DataBinFile::deleteNode(NodeBinFile *node, QString &dustPath) {
    if (!node) return false;
    QMutexLocker lock(&binMutex);
    NodeBinFile copy;
    Data::copyNode(node, &copy);
    if (isFile(copy.path) || pathTaken(copy.path)) {
        QString target = dustPathOf(copy.path);
        if (!moveToFreeName(copy.path, target)) {
            dustPath = target;
            return false; // the file stays, so does its node
        }
        dustPath = target;
    }
    removeNodeIn(node);
    return true;
}
