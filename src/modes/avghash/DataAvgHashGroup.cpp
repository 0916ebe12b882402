/*
 * Holds the graph of image groups, where a group is a folder or an archive, and scores two groups
 * by matching their hash lists. A new group goes into the node maps and gets tree leaves for its
 * representative hashes; neighbour searches then find it, and groupSimValue decides whether a pair
 * deserves an edge. Operations that change the graph hold modeMutex throughout and take the Data
 * mutex inside it for short stretches. Edits change the disk first, then the node and its links.
 */
#include "DataAvgHashGroup.h"

#include "AppSettings.h"
#include "AuxDust.h"
#include "AuxFile.h"
#include "AuxZip.h"
#include "GroupFileEdits.h"
#include "GroupMatch.h"
#include "ModeInfo.h"

#include <QDir>
#include <QFile>
#include <QMutexLocker>

#include <algorithm>

DataAvgHashGroup::DataAvgHashGroup() {
    registerDataClass<DataAvgHashGroup>(ModeId::AVGHASH_GROUP, true);
}

DataAvgHashGroup::~DataAvgHashGroup() = default;

// With a list of {1, 3}, cache id 1 gives 3, while cache id 2 or -1 is outside the list and gives
// the default.
int DataAvgHashGroup::listGroupType() const {
    const QList<int> list = settingIntList(GRP_SIM_TYPE_LIST);
    if (iCacheId >= 0 && iCacheId < list.size()) return list[iCacheId];
    return settingInt(GRP_SIM_TYPE_DEF);
}

QList<FeatureAvgHash> DataAvgHashGroup::repHashesOf(Node *node) {
    QList<FeatureAvgHash> out;
    QMutexLocker dl(&mutex);
    auto *g = dynamic_cast<NodeAvgHashGroup *>(node);
    if (!g) return out;
    for (int i : representativeIndexes(int(g->hashes.size()), settingInt(GRP_SIM_TYPE)))
        out.append(g->hashes[i]);
    return out;
}

// Each representative becomes a leaf with the same node as payload, so a search can reach the
// group through any one of them. A group without hashes gets no leaf.
void DataAvgHashGroup::enterRepresentatives(Node *node, int type) {
    QList<FeatureAvgHash> reps;
    {
        QMutexLocker dl(&mutex);
        auto *g = dynamic_cast<NodeAvgHashGroup *>(node);
        if (!g) return;
        for (int i : representativeIndexes(int(g->hashes.size()), type))
            reps.append(g->hashes[i]);
    }
    // The hashes were copied so that the Data mutex is already released while the tree is changed.
    for (const FeatureAvgHash &h : std::as_const(reps))
        tree.insert(h, node);
}

void DataAvgHashGroup::enterTree(Node *node) {
    enterRepresentatives(node, settingInt(GRP_SIM_TYPE));
}

NodeAvgHashGroup *DataAvgHashGroup::nodeOfPath(const QString &path, Side side) {
    return dynamic_cast<NodeAvgHashGroup *>(DataFeatureBase::nodeOfPath(path, side));
}

Node *DataAvgHashGroup::newNode() {
    return new NodeAvgHashGroup(newNID(), QString(), QStringList(), QList<FeatureAvgHash>(),
                                qint8(settingInt(NODE_LEVEL_DEF)));
}

// Files and hashes are gathered before a node exists, so an unreadable path or a group without any
// hash returns null and leaves the graph unchanged. Without a featureParam the defaults apply:
// nbit 8, thus 8 bytes per hash.
Node *DataAvgHashGroup::newNodeOfPath(const QString &path) {
    const int type = listGroupType();
    ImgFeatureAvgHash def;
    QStringList files;
    QList<FeatureAvgHash> hashes;
    if (!groupFilesAndHashes(path, featureParam ? featureParam.get() : &def, type, &files, &hashes)) return nullptr;
    if (hashes.isEmpty()) return nullptr;
    auto *node = new NodeAvgHashGroup(newNID(), path, files, hashes, qint8(settingInt(NODE_LEVEL_DEF)));
    addNode(node, Side::Target);
    return node;
}

bool DataAvgHashGroup::addNode(NodeAvgHashGroup *node, Side side) {
    return addNodeIndexed(node, side, true);
}

bool DataAvgHashGroup::addNodeUnindexed(NodeAvgHashGroup *node, Side side) {
    return addNodeIndexed(node, side, false);
}

// The leaf check makes a repeated call harmless: a second set of leaves for the same node would
// otherwise enter the tree.
void DataAvgHashGroup::enterNewNode_lock(Node *node) {
    QMutexLocker lock(&modeMutex);
    if (!tree.hasPayload(node)) enterRepresentatives(node, listGroupType());
}

bool DataAvgHashGroup::addNodeIndexed(NodeAvgHashGroup *node, Side side, bool index) {
    QMutexLocker lock(&modeMutex);
    QString path;
    {
        QMutexLocker dl(&mutex);
        path = node->path;
    }
    if (isOneSide(side)) {
        // A refused node must return before the tree step, or the tree would hold a payload that
        // is not in the graph.
        if (!addNodeIn(node, side, path)) return false;
    } else {
        QMutexLocker dl(&mutex);
        bEdit = true;
    }
    if (index) enterRepresentatives(node, listGroupType());
    return true;
}

// Scores the hash lists as they are stored, without completing them as groupSimValue does. The
// lists are copied under the Data mutex and matched after its release. With 3 and 5 hashes and 2
// matched pairs the result is 2/3.
float DataAvgHashGroup::similarity(Node *a, Node *b) {
    QList<FeatureAvgHash> ha, hb;
    {
        QMutexLocker dl(&mutex);
        auto *ga = dynamic_cast<NodeAvgHashGroup *>(a);
        auto *gb = dynamic_cast<NodeAvgHashGroup *>(b);
        if (!ga || !gb) return 0.0f;
        ha = ga->hashes;
        hb = gb->hashes;
    }
    const int g = int(qMin(ha.size(), hb.size()));
    // No hashes on one side: nothing matched (0, never a value that is not a number).
    if (g == 0) return 0.0f;
    int count = 0;
    matchHashLists(ha, hb, float(settingDouble(VIEW_SIM_VAL_VALID)), &count, nullptr);
    float r = float(count) / float(g);
    return r > 1.0f ? 1.0f : r;
}

// Expects modeMutex held, because it can write completed hash lists back to the nodes and add tree
// leaves. It works on copies of both nodes, and each of the three result pointers may be null.
QByteArray DataAvgHashGroup::groupSimValue(Node *a, Node *b, float *fraction, float *meanOfMatched,
                                           float *meanOfLarger) {
    NodeAvgHashGroup ca, cb;
    copyNode(a, &ca);
    copyNode(b, &cb);
    ImgFeatureAvgHash def;
    const ImgFeatureAvgHash *params = featureParam ? featureParam.get() : &def;
    // A group compared for the first time gets one hash per file.
    auto complete = [&](Node *stored, NodeAvgHashGroup &c) {
        if (groupFeaturesComplete(c.files, c.hashes.size()) || c.path.isEmpty()) return;
        QList<FeatureAvgHash> all;
        if (c.bDir) {
            // Type 3 asks for all files, whatever representative type the group was entered with.
            groupHashesFromDir(c.path, c.files, params, &all, 3);
        } else {
            QList<FileData> members;
            readZipEntries(c.path, members, true, true);
            groupHashesFromZip(members, params, &all, 3);
        }
        c.hashes = all;
        // Storing the completed list spares the next comparison from reading the images again.
        updateNode(stored, &c);
    };
    complete(a, ca);
    complete(b, cb);
    const QList<FeatureAvgHash> &A = ca.hashes;
    const QList<FeatureAvgHash> &B = cb.hashes;
    // Both lists must have entries here, since there is no meeting place with an empty one. The
    // first call files its hashes under b, the second under a.
    if (settingInt(GRP_SIM_TYPE) == 2 && !A.isEmpty() && !B.isEmpty()) {
        // Leaves next to where the two lists meet, so that the partner's neighbours are found;
        // a leaf the node already has is not added again.
        auto addLeaf = [&](const FeatureAvgHash &h, Node *payload) {
            if (!tree.contains(h, payload)) tree.insert(h, payload);
        };
        putNeighboursOfMeeting(A, B, [&](const FeatureAvgHash &h) { addLeaf(h, b); });
        putNeighboursOfMeeting(B, A, [&](const FeatureAvgHash &h) { addLeaf(h, a); });
    }
    const int n = int(A.size()), m = int(B.size());
    const int g = qMin(n, m);
    float f = 0.0f, mm = 0.0f, ml = 0.0f;
    // When either list is empty the three figures stay 0, which also avoids a division by zero.
    if (g > 0) {
        int count = 0;
        float sum = 0.0f;
        matchHashLists(A, B, float(settingDouble(VIEW_SIM_VAL_VALID)), &count, &sum);
        f = qMin(1.0f, float(count) / float(g));
        // The divisor is the length of the shorter list, not the number of matched pairs. With 4
        // and 8 hashes, 3 pairs and a sum of 2.7, the figures are 0.75, 0.675 and 0.3375.
        mm = qMin(1.0f, sum / float(g));
        ml = qMin(1.0f, sum / float(qMax(n, m)));
    }
    if (fraction) *fraction = f;
    if (meanOfMatched) *meanOfMatched = mm;
    if (meanOfLarger) *meanOfLarger = ml;
    return simText(f) + '/' + simText(mm) + '/' + simText(ml);
}

QByteArray DataAvgHashGroup::groupSimValue_lock(Node *a, Node *b, float *fraction, float *meanOfMatched,
                                                float *meanOfLarger) {
    QMutexLocker lock(&modeMutex);
    return groupSimValue(a, b, fraction, meanOfMatched, meanOfLarger);
}

QByteArray DataAvgHashGroup::simValue(Node *a, Node *b, float *fraction) {
    return groupSimValue(a, b, fraction, nullptr, nullptr);
}

// One matched pair is enough: 1 of 100 gives 0.01 and counts as similar. The text is filled in
// even when the answer is false.
bool DataAvgHashGroup::isSimilar(Node *a, Node *b, QByteArray *text) {
    float f = 0.0f;
    const QByteArray t = groupSimValue_lock(a, b, &f, nullptr, nullptr);
    if (text) *text = t;
    return f > 0.0f;
}

// As in the file graph, the search holds only the tree mutex and the Data mutex.
void DataAvgHashGroup::candidateNodes_lock(Node *node, QList<Node *> &out, int compType) {
    candidatesIn(node, out, compType, true);
}

void DataAvgHashGroup::candidateNodes_lock(NodeAvgHashGroup *node, QList<NodeAvgHashGroup *> &out,
                                           int compType) {
    QList<Node *> l;
    candidateNodes_lock(static_cast<Node *>(node), l, compType);
    out.clear();
    for (Node *n : l)
        if (auto *g = dynamic_cast<NodeAvgHashGroup *>(n)) out.append(g);
}

QList<Node *> DataAvgHashGroup::candidateNodes(Node *node, int compType) {
    QList<Node *> out;
    candidateNodes_lock(node, out, compType);
    return out;
}

// Scores through the unlocked groupSimValue because modeMutex is already held for the whole
// relinking.
void DataAvgHashGroup::updateNodeEdges(Node *node, QList<NodeAvgHashGroup *> &affected) {
    QMutexLocker lock(&modeMutex);
    QList<Node *> partners;
    // Only a group pair without any matched hash loses its edge.
    relinkIn(
        node,
        [&](Node *a, Node *b) {
            float f = 0.0f;
            groupSimValue(a, b, &f, nullptr, nullptr);
            return f == 0.0f;
        },
        partners);
    affected.clear();
    for (Node *n : std::as_const(partners))
        if (auto *g = dynamic_cast<NodeAvgHashGroup *>(n)) affected.append(g);
}

// Reads the bit count and both limits into locals first, so a truncated stream stores none of
// them. The limits are stored only after takeHeaderBits has accepted the bit count.
void DataAvgHashGroup::readHeaderPrev(QDataStream &in) {
    strHeaderError.clear();
    qint32 nbit = 0;
    double low = 0, edge = 0;
    in >> nbit >> low >> edge;
    if (in.status() != QDataStream::Ok) return;
    if (!takeHeaderBits(nbit, in)) return;
    storeLimit(VIEW_SIM_VAL_LIMIT_LOW, VIEW_SIM_VAL_LIMIT_LOW_LIST, low);
    storeLimit(VIEW_SIM_VAL_LIMIT_EDGE, VIEW_SIM_VAL_LIMIT_EDGE_LIST, edge);
}

// The list is a snapshot: nodes added later are missing from it, and it does not keep its nodes
// alive.
QList<NodeAvgHashGroup *> DataAvgHashGroup::groupNodes() {
    QMutexLocker dl(&mutex);
    QList<NodeAvgHashGroup *> out;
    for (Node *n : std::as_const(sNs))
        if (auto *g = dynamic_cast<NodeAvgHashGroup *>(n)) out.append(g);
    return out;
}

// ---- edit operations ------------------------------------------------------------------------

bool DataAvgHashGroup::renameGroupPath(NodeAvgHashGroup *node, QString &to) {
    QMutexLocker lock(&modeMutex);
    NodeAvgHashGroup copy;
    copyNode(node, &copy);
    const QString from = copy.path;
    // The disk move comes first, so a failure leaves the node untouched. The move may settle on
    // another free name, which is why the node takes its path from "to" afterwards.
    const bool ok = copy.bDir ? moveDirToFreeName(from, to) : renameFileToFreeName(from, to);
    if (!ok) return false;
    copy.path = to;
    updateNode(node, &copy);
    // The similarity of a group does not depend on its path: edges stay as they are. Every
    // path map that holds the group is re-keyed, so no stale path keeps pointing at it.
    QMutexLocker dl(&mutex);
    rekeyIn(node, to);
    return true;
}

// The group's files go first and the node second: when the move fails, the node stays in the graph
// with its edges.
bool DataAvgHashGroup::deleteNode(NodeAvgHashGroup *node, QString &dustPath) {
    QMutexLocker lock(&modeMutex);
    NodeAvgHashGroup copy;
    copyNode(node, &copy);
    // A folder already gone leaves no dust name behind: a later undo would take whatever holds
    // that name in the dust by then.
    const bool moved = moveToDustOrGone(copy.path, dustPath, [&copy](const QString &from, QString &to) {
        return moveToDustWith(from, to, [&copy](const QString &f, QString &t) {
            return copy.bDir ? moveDirToFreeName(f, t) : renameFileToFreeName(f, t);
        });
    });
    if (!moved) return false;
    removeNodeIn(node);
    return true;
}

// The group still goes to the dust; only the place is not reported, so the caller cannot use it
// for an undo.
bool DataAvgHashGroup::deleteNodeNoDust(NodeAvgHashGroup *node) {
    QString dust;
    return deleteNode(node, dust);
}

void DataAvgHashGroup::refreshNodeLinks(NodeAvgHashGroup *node) {
    bool changed;
    // A node without leaves has nothing to update, so it is entered afresh and treated as changed.
    if (tree.hasPayload(node)) {
        changed = tree.update(node);
    } else {
        enterRepresentatives(node, settingInt(GRP_SIM_TYPE));
        changed = true;
    }
    if (!changed) {
        // Its pairs keep their edges (and levels) while they still match; a partner it matches
        // again (its files back after a move) is linked below.
        rescoreOrDropEdgesIn(node);
    } else {
        QMutexLocker dl(&mutex);
        for (Side side : {Side::Target, Side::Query}) {
            // values() returns a copy, so unlinking edges does not disturb the loop. Each edge
            // leaves the maps before it is freed.
            const QList<Edge *> own = (side == Side::Target ? mNEs : mNEq).values(node);
            for (Edge *e : own) {
                unlinkEdgeIn(e, side);
                freeEdge(e);
            }
        }
    }
    QList<Node *> cands;
    tree.findNeighbours(node, &cands, this);
    // Rebuilt edges start at the default level; the level of an edge dropped above is not carried
    // over.
    const qint8 level = qint8(settingInt(EDGE_LEVEL_DEF));
    for (Node *c : std::as_const(cands)) {
        // Ordering the ends by address gives a pair the same p and q whichever of its two groups
        // was refreshed.
        Node *p = node < c ? static_cast<Node *>(node) : c;
        Node *q = node < c ? c : static_cast<Node *>(node);
        float f = 0.0f;
        const QByteArray t = groupSimValue(p, q, &f, nullptr, nullptr);
        // Only a real match makes an edge, as in the pipeline and newEdge.
        if (t.isEmpty() || !(f > 0.0f)) continue;
        const Side side = sideForEdge(p, q);
        if (side == Side::Both) continue;
        {
            QMutexLocker dl(&mutex);
            // Edges kept by the re-scoring turn up again among the neighbours and must not be
            // doubled.
            if (edgeBetweenIn(p, q, side)) continue;
        }
        addEdge(p, q, new Edge(newEID(), t, level), side);
    }
}

// The score is computed before the Data mutex is taken, since it may have to read image files. A
// surviving edge only gets a new text.
void DataAvgHashGroup::rescoreOrDropEdgesIn(Node *node) {
    visitEdgesOfNodeIn(node, [this](Side side, Edge *e, Node *a, Node *b) {
        float f = 0.0f;
        const QByteArray t = groupSimValue(a, b, &f, nullptr, nullptr);
        // As when edges are made: only a real match stays a pair.
        if (!t.isEmpty() && f > 0.0f) {
            setPairText(e, t);
            return;
        }
        QMutexLocker dl(&mutex);
        unlinkEdgeIn(e, side);
        freeEdge(e);
    });
}

// Fills only the copy; the stored node is not written here. For example, 6 files with 4
// representative hashes are hashed again in full, while 6 with 6 return at once.
void DataAvgHashGroup::fullFeaturesIn(NodeAvgHashGroup &copy) {
    // The file edits keep files and hashes parallel; a group still holding only its
    // representatives gets one hash per file first.
    if (copy.files.size() == copy.hashes.size()) return;
    ImgFeatureAvgHash def;
    groupHashesFromDir(copy.path, copy.files, featureParam ? featureParam.get() : &def, &copy.hashes, 3);
}

// A file that cannot be read gives an empty hash, which has similarity 0 to every other hash.
FeatureAvgHash DataAvgHashGroup::featureOfFile(const QString &path) {
    ImgFeatureAvgHash def;
    FeatureAvgHash h;
    ImgFeatureAvgHash::getFeature(path, featureParam ? featureParam.get() : &def, &h);
    return h;
}

