/*
 * Links image files whose contents have the same MD5. Nodes are filed in mFN under their digest,
 * so partners are found by looking up one digest, and compare then only grades a pair by file
 * name. binMutex guards the index and is taken before mutex, which guards node fields and edges;
 * that order has to be kept. After setNodeMd5 a node still sits under its former digest until
 * updateNodeEdges files it again, so lookups report the digest they really used.
 */
#include "DataBinFile.h"

#include "AppSettings.h"
#include "AuxDust.h"
#include "AuxFile.h"
#include "AuxHash.h"
#include "ModeInfo.h"

#include <QMutexLocker>

#include <algorithm>
#include <iostream>
#include <limits>

DataBinFile::DataBinFile() {
    registerDataClass<DataBinFile>(ModeId::BIN_FILE, false);
}

DataBinFile::~DataBinFile() = default;

QList<QByteArray> DataBinFile::categoryPrefixes() const {
    return {QByteArrayLiteral("1:1"), QByteArrayLiteral("1:0")};
}

NodeBinFile *DataBinFile::nodeOfPath(const QString &path, Side side) {
    return dynamic_cast<NodeBinFile *>(nodeOfPathIn(path, side));
}

QList<QByteArray> DataBinFile::digestsOf(Node *node, QString *path) {
    NodeBinFile copy;
    Data::copyNode(node, &copy);
    if (path) *path = copy.path;
    return {copy.baMd5};
}

// The index is sorted by digest, so finding the node's other entries takes a walk over all of it.
// A node filed under A whose digest is now B loses the A entry and gains one under B; a second
// call changes nothing.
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
    addNode(node, Side::Target);
    return node;
}

QList<Node *> DataBinFile::candidateNodes(Node *node, int compType) {
    QList<Node *> out;
    neighbourCandidates(node, out, compType);
    return out;
}

QByteArray DataBinFile::compare(Node *a, Node *b) {
    if (!a || !b) return {};
    NodeBinFile ca, cb;
    Data::copyNode(a, &ca);
    Data::copyNode(b, &cb);
    if (ca.baMd5 != cb.baMd5) return {};
    return lastPart(ca.path) == lastPart(cb.path) ? QByteArrayLiteral("1:1") : QByteArrayLiteral("1:0");
}

void DataBinFile::printDebug() {
    printDebugAs("DataBinFile", true);
}

// Only reading the digest needs mutex, because setNodeMd5 may replace it from another thread;
// addNodeIn then works with the copied value.
bool DataBinFile::addNode(NodeBinFile *node, Side side) {
    if (!node) return false;
    QByteArray md5;
    {
        QMutexLocker dl(&mutex);
        md5 = node->baMd5;
    }
    return addNodeIn(node, side, {md5});
}

// Returns the smallest digest the node is filed under, or null when it is not filed; binMutex must
// be held. The hint never changes the result: with entries under aa and cc and the hint cc, the
// scan below cc meets aa, and aa is returned.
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

// The largest qint32 stands for "no id limit"; neighbourCandidatesIn skips its id filter for
// exactly that value.
QByteArray DataBinFile::neighbourCandidates(Node *node, QList<Node *> &out, int compType) {
    return neighbourCandidates(node, out, compType, std::numeric_limits<qint32>::max());
}

QByteArray DataBinFile::neighbourCandidates(Node *node, QList<Node *> &out, int compType, qint32 belowId) {
    QMutexLocker lock(&binMutex);
    return neighbourCandidatesIn(node, out, compType, belowId);
}

// neighbourCandidatesIn locks mutex again while it is held here, so mutex must stay recursive.
// With belowOwnId a pair turns up once: nodes 5 and 9 with the same digest put 5 in the list of 9
// and nothing in the list of 5.
void DataBinFile::heldNeighbourCandidates(const QList<Node *> &nodes, int compType, bool belowOwnId,
                                          QList<QList<Node *>> &out) {
    out.clear();
    QMutexLocker lock(&binMutex);
    QMutexLocker dl(&mutex);
    for (Node *n : nodes) {
        // Appending the empty list before the check keeps out[i] in step with nodes[i].
        // holdsNodeIn has to come before n->id is read, because the pointer may belong to a node
        // that has left the graph.
        out.append(QList<Node *>());
        if (n && holdsNodeIn(n))
            neighbourCandidatesIn(n, out.last(), compType, belowOwnId ? n->id : std::numeric_limits<qint32>::max());
    }
}

QByteArray DataBinFile::neighbourCandidatesIn(Node *node, QList<Node *> &out, int compType, qint32 belowId) {
    out.clear();
    NodeBinFile copy;
    Data::copyNode(node, &copy);
    // The digest index is looked at under the node's own digest first: the node is nearly
    // always there, and a full walk of the index per node would make runs quadratic.
    // One pass over the digest's entries finds the node among them and collects its partners.
    QByteArray key;
    bool underOwn = false;
    const auto range = std::as_const(mFN).equal_range(copy.baMd5);
    for (auto it = range.first; it != range.second; ++it) {
        out.append(it.value());
        underOwn = underOwn || it.value() == node;
    }
    if (underOwn) {
        key = copy.baMd5;
    } else {
        // The node is still filed elsewhere, so the entries gathered so far are not its partners.
        // If its digest went from A to B and updateNodeEdges has not run, the partners under A are
        // returned, with A as the key.
        out.clear();
        key = indexedDigestIn(node, copy.baMd5);
        // A null key means either "not filed" or "filed under a null digest"; contains tells the
        // two apart.
        if (!key.isNull() || mFN.contains(key, node)) out = mFN.values(key);
    }
    if (belowId != std::numeric_limits<qint32>::max()) {
        // Partner ids are rewritten by workers under the Data mutex.
        QMutexLocker dl(&mutex);
        // Ids equal to belowId go too, so a node asked with its own id as the limit drops out of
        // its own list.
        out.erase(std::remove_if(out.begin(), out.end(), [belowId](Node *c) { return c->id >= belowId; }),
                  out.end());
    }
    trimAndFilter(node, out, compType);
    return key;
}

void DataBinFile::addNewNodes(const QList<NodeBinFile *> &nodes, Side side, QList<bool> &added) {
    QList<Node *> plain;
    QList<QByteArray> digests;
    // The digests are read without mutex, which relies on no other thread knowing these nodes yet.
    // Null entries are not allowed.
    for (NodeBinFile *n : nodes) {
        plain.append(n);
        digests.append(n->baMd5);
    }
    addNewNodesIn(plain, side, digests, added);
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

// Expects the node to hold its new digest already. It files the node again, then drops edges whose
// ends no longer agree; it makes no new edges. out gets the other holders of the former digest and
// the far ends of deleted edges, each once.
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
        // lastIndexOf keeps one of several equal entries: from [p, q, p] only q and the second p
        // go out.
        for (int i = 0; i < partners.size(); ++i)
            if (partners.lastIndexOf(partners[i]) == i && partners[i] != node)
                out.append(static_cast<NodeBinFile *>(partners[i]));
        mFN.remove(old, node);
        mFN.insert(copy.baMd5, node);
    }
    for (Side side : {Side::Target, Side::Query}) {
        // a copy: edges go while we walk it
        const QList<Edge *> edges = (side == Side::Target ? mNEs : mNEq).values(node);
        for (Edge *e : edges) {
            const QList<Node *> ends = endNodesIn(side, e);
            Node *partner = nullptr;
            for (Node *n : ends)
                if (n != node) partner = n;
            NodeBinFile ca, cb;
            // An edge without two known ends cannot be checked and is removed; one with equal
            // digests stays, its key untouched.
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
    NodeBinFile copy;
    return renameNodeWith(node, copy, newPath,
                          [](const QString &from, QString &to) { return moveToFreeName(from, to); });
}

bool DataBinFile::deleteNode(NodeBinFile *node, QString &dustPath) {
    // The dust name is usually free: one rename, as in the other file modes.
    return deleteNodeWith(node, dustPath, [](const QString &from, QString &to) {
        // renameIfFree gets the name by reference and may change it, so the second attempt starts
        // again from the name first wanted.
        const QString wanted = to;
        if (renameIfFree(from, to)) return true;
        to = wanted;
        return moveToFreeName(from, to);
    });
}
