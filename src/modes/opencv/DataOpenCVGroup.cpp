/*
 * Keeps the image groups of the result graph, their histograms and their kd-tree leaves in step,
 * and scores group pairs. A group's representative histograms are its leaves; a tree search yields
 * candidates, and matchGroups decides each pair and writes the edge text. Node records are copied
 * out with copyNode, changed, and stored again with Data::updateNode. Matching is not read-only:
 * it can complete a stored record and add leaves, so it runs under modeMutex. Where both locks are
 * needed, modeMutex is taken before mutex.
 */
#include "DataOpenCVGroup.h"

#include "AppSettings.h"
#include "AuxFile.h"
#include "AuxZip.h"
#include "GroupFileEdits.h"
#include "GroupMatch.h"
#include "ImgFeatureOpenCV.h"
#include "ModeInfo.h"
#include "OpenCVGroupFeatures.h"
#include "OpenCVGroupContents.h"

#include <QMutexLocker>

// The callback reads the stored record and GRP_SIM_TYPE at every call, so it follows a changed
// setting without being registered again. It captures this, so it must not be called after the
// graph is gone.
DataOpenCVGroup::DataOpenCVGroup() : tree(10) {
    registerDataClass<DataOpenCVGroup>(ModeId::OPENCV_GROUP, true);
    tree.setRepresentativeFeatures([this](Node *node) {
        NodeOpenCVGroup c;
        copyNode(node, &c);
        return c.representativeCopies(settingInt(GRP_SIM_TYPE));
    });
}

DataOpenCVGroup::~DataOpenCVGroup() = default;

NodeOpenCVGroup *DataOpenCVGroup::nodeOfPath(const QString &path, Side side) {
    return dynamic_cast<NodeOpenCVGroup *>(DataOpenCVBase::nodeOfPath(path, side));
}

// newNodeOfPath and addNode use this type of the list entry, while enterTree and reindexIn take
// the GRP_SIM_TYPE setting.
int DataOpenCVGroup::listGroupType() const {
    return groupTypeOfEntry(iCacheId);
}

int DataOpenCVGroup::settingIntGrpSimType() {
    return settingInt(GRP_SIM_TYPE);
}

// Adds leaves without first removing those the node may have; reindexIn is the way to replace
// them.
void DataOpenCVGroup::enterRepresentatives(Node *node, int type) {
    NodeOpenCVGroup c;
    copyNode(node, &c);
    tree.insertFeatures(c.representativeCopies(type), node);
}

Node *DataOpenCVGroup::newNode() {
    auto *n = new NodeOpenCVGroup;
    n->id = newNID();
    n->level = qint8(settingInt(NODE_LEVEL_DEF));
    n->bFeature = true;
    return n;
}

Node *DataOpenCVGroup::newNodeOfPath(const QString &path) {
    ImgFeatureOpenCV def;
    QStringList files;
    QList<FeatureOpenCV> features;
    openCVGroupContents(path, imgFeature() ? imgFeature() : &def, listGroupType(), &files, &features);
    if (features.isEmpty()) return nullptr;
    auto *n = new NodeOpenCVGroup(newNID(), path, files, features, qint8(settingInt(NODE_LEVEL_DEF)));
    addNode(n, Side::Target);
    return n;
}

// The path is registered before the tree is touched, so a refused node leaves no leaves behind.
bool DataOpenCVGroup::addNode(Node *node, Side side) {
    if (!isOneSide(side)) return false;
    QMutexLocker lock(&modeMutex);
    NodeOpenCVGroup c;
    copyNode(node, &c);
    if (!addNodeIn(node, side, c.path)) return false;
    // The same node may be added on the second side later; its leaves are then there already and
    // must not be doubled.
    if (!tree.contains(node)) tree.insertFeatures(c.representativeCopies(listGroupType()), node);
    return true;
}

// Until the node is entered into the tree, no neighbour search can return it.
bool DataOpenCVGroup::addNodeUnindexed(Node *node, Side side) {
    QMutexLocker lock(&modeMutex);
    NodeOpenCVGroup c;
    copyNode(node, &c);
    return addNodeIn(node, side, c.path);
}

// ---- matching -------------------------------------------------------------------------------

void matchFeatureLists(const QList<FeatureOpenCV> &a, const QList<FeatureOpenCV> &b, float valid, float *validRatio,
                       float *mean, float *cover) {
    // With lists of 3 and 5 histograms, a match count of 2 and a sum of 1.6, the valid ratio is
    // 2/3 = 0.67, the mean 1.6/3 = 0.53 and the cover 1.6/5 = 0.32. Only the cover drops when a
    // small group lies inside a large one.
    const int n = int(a.size()), m = int(b.size());
    float v = 0.0f, me = 0.0f, co = 0.0f;
    if (n > 0 && m > 0) {
        int count = 0;
        float sum = 0.0f;
        greedyMatch(
            n, m, [&](int i, int j) { return a[i].compare(b[j]); }, valid, &count, &sum);
        // Both lists are non-empty here, so neither divisor is zero. The ratios are capped because
        // intersections are not clamped and can round to slightly above 1.
        const int k = qMin(n, m);
        v = qMin(1.0f, float(count) / float(k));
        me = qMin(1.0f, sum / float(k));
        co = qMin(1.0f, sum / float(qMax(n, m)));
    }
    if (validRatio) *validRatio = v;
    if (mean) *mean = me;
    if (cover) *cover = co;
}

// Works on the stored lists as they are, so a group that holds only its representatives can score
// differently here than in matchGroups.
float DataOpenCVGroup::similarity(Node *a, Node *b) {
    NodeOpenCVGroup ca, cb;
    copyNode(a, &ca);
    copyNode(b, &cb);
    float v = 0.0f;
    matchFeatureLists(ca.features, cb.features, float(settingDouble(VIEW_SIM_VAL_VALID)), &v, nullptr, nullptr);
    return v;
}

// Fills the caller's copy and the stored record alike, so the histograms just made serve this
// match and need not be extracted again for the next one.
void DataOpenCVGroup::completeIn(Node *stored, NodeOpenCVGroup &c) {
    if (groupFeaturesComplete(c.files, c.features.size())) return;
    ImgFeatureOpenCV def;
    ImgFeatureOpenCV *e = imgFeature() ? imgFeature() : &def;
    QList<FeatureOpenCV> list;
    if (c.bDir) {
        // A folder's files are read by name from disk; an archive's members have to be unpacked
        // first. Type 3 asks for every file, not just representatives.
        openCVFeaturesOfFileList(c.path, c.files, e, &list, 3);
    } else {
        QList<FileData> members;
        readZipEntries(c.path, members, true, true);
        openCVFeaturesOfZip(members, e, &list, 3);
    }
    c.features = list;
    // The qualified call bypasses any override, and the leaves are not touched here.
    Data::updateNode(stored, &c);
}

// With representatives "first two and last two", the files next to a shared first or last image
// become extra leaves of the other group, so that overlapping groups find each other. A leaf that
// is there already is not entered again.
void DataOpenCVGroup::extraLeavesIn(NodeOpenCVGroup &a, Node *storedB, NodeOpenCVGroup &b) {
    // Both lists must be non-empty, since first() and last() are taken below; matchGroups checks
    // this.
    const int nb = int(b.features.size());
    auto enter = [&](int i) {
        if (i < 0 || i >= nb) return;
        if (!tree.containsFeature(b.features[i], storedB)) tree.insert(b.features[i], storedB);
    };
    // indexOf gives -1 when the image is not shared, and then nothing is entered. With k = 3,
    // files 2 and 1 of b become leaves.
    const int k = int(b.features.indexOf(a.features.first()));
    if (k >= 1) enter(k - 1);
    if (k >= 2) enter(k - 2);
    // The last file of b is left out because type 2 already makes it a representative. With nb = 6
    // and l = 3, file 4 is entered but not file 5.
    const int l = int(b.features.indexOf(a.features.last()));
    if (l >= 0) {
        if (l + 1 < nb - 1) enter(l + 1);
        if (l + 2 < nb - 1) enter(l + 2);
    }
}

QByteArray DataOpenCVGroup::matchGroups(Node *a, Node *b, float *valid, float *mean, float *cover) {
    NodeOpenCVGroup ca, cb;
    copyNode(a, &ca);
    copyNode(b, &cb);
    // Completion comes first: the extra leaves are picked by position in the list, which needs a
    // histogram for each file.
    completeIn(a, ca);
    completeIn(b, cb);
    if (settingInt(GRP_SIM_TYPE) == 2 && !ca.features.isEmpty() && !cb.features.isEmpty()) {
        extraLeavesIn(ca, b, cb);
        extraLeavesIn(cb, a, ca);
    }
    float v = 0.0f, me = 0.0f, co = 0.0f;
    matchFeatureLists(ca.features, cb.features, float(settingDouble(VIEW_SIM_VAL_VALID)), &v, &me, &co);
    if (valid) *valid = v;
    if (mean) *mean = me;
    if (cover) *cover = co;
    return simText(double(v)) + '/' + simText(double(me)) + '/' + simText(double(co));
}

QByteArray DataOpenCVGroup::simValueLocked(Node *a, Node *b, float *valid, float *mean, float *cover) {
    QMutexLocker lock(&modeMutex);
    return matchGroups(a, b, valid, mean, cover);
}

QByteArray DataOpenCVGroup::simValue(Node *a, Node *b, float *valid) {
    return matchGroups(a, b, valid, nullptr, nullptr);
}

// One valid pair of images is enough. The text is handed out even when the answer is false.
bool DataOpenCVGroup::isSimilar(Node *a, Node *b, QByteArray *text) {
    float v = 0.0f;
    const QByteArray t = simValueLocked(a, b, &v, nullptr, nullptr);
    if (text) *text = t;
    return v > 0.0f;
}

// ---- candidates and re-filing ---------------------------------------------------------------

QList<Node *> DataOpenCVGroup::candidateNodes(Node *node, int compType) {
    QList<Node *> out;
    neighbourNodes(node, &out, compType);
    return out;
}

void DataOpenCVGroup::neighbourNodes(Node *node, QList<Node *> *out, int compType) {
    QMutexLocker lock(&modeMutex);
    candidatesIn(node, *out, compType, true);
}

// ---- group edits ----------------------------------------------------------------------------

bool DataOpenCVGroup::renameDir(Node *node, QString &newPath) {
    QMutexLocker lock(&modeMutex);
    NodeOpenCVGroup c;
    copyNode(node, &c);
    QString target = absCleanPath(newPath);
    // The disk move comes before any change to the records, so a failure leaves the graph as it
    // was. The move may alter target to a free name, and from here on only that name counts.
    const bool ok = isDir(c.path) ? moveDirToFreeName(c.path, target) : renameFileToFreeName(c.path, target);
    if (!ok) return false;
    newPath = target;
    c.path = target;
    Data::updateNode(node, &c);
    // The stored path is already new; the path map has to follow, or lookups would still find the
    // node under the old one.
    QMutexLocker dl(&mutex);
    rekeyIn(node, target);
    return true;
}

void DataOpenCVGroup::deleteNodeToDustAt(Node *node) {
    QString dust;
    deleteNodeToDust(node, dust);
}

// Only a missing representative counts as a change. Surplus leaves, such as those from
// extraLeavesIn, do not; they stay unless always is set or a rebuild is due anyway.
bool DataOpenCVGroup::reindexIn(Node *node, bool always) {
    NodeOpenCVGroup c;
    copyNode(node, &c);
    const QList<FeatureOpenCV> reps = c.representativeCopies(settingInt(GRP_SIM_TYPE));
    bool changed = !tree.contains(node);
    for (const FeatureOpenCV &f : reps)
        if (!changed && !tree.containsFeature(f, node)) changed = true;
    if (!changed && !always) return false;
    // The leaves follow the node's current representatives (no stale or repeated leaf stays).
    tree.remove(node);
    tree.insertFeatures(reps, node);
    return changed;
}

// Edges are handled in two ways. With unchanged representatives each edge is matched again and
// gets new text or goes; with changed ones all edges go and a neighbour search makes new ones.
void DataOpenCVGroup::refreshNodeFeatures(Node *node) {
    const bool changed = reindexIn(node, true);
    for (Side side : {Side::Target, Side::Query}) {
        QList<Edge *> list;
        {
            QMutexLocker dl(&mutex);
            // A copy of the edge list is needed, as the loop unlinks edges from the very map it
            // comes from.
            list = (side == Side::Target ? mNEs : mNEq).values(node);
        }
        for (Edge *e : std::as_const(list)) {
            QList<Node *> ends;
            {
                // mutex is held only for the lookup, because matchGroups below may have to extract
                // histograms.
                QMutexLocker dl(&mutex);
                ends = endNodesIn(side, e);
            }
            if (!changed && ends.size() == 2) {
                // Kept only while it is still a match (a group whose files left shares nothing).
                float valid = 0.0f;
                const QByteArray t = matchGroups(ends[0], ends[1], &valid, nullptr, nullptr);
                if (valid > 0.0f) {
                    setPairText(e, t);
                    continue;
                }
            }
            QMutexLocker dl(&mutex);
            // The edge leaves the maps before it is freed, so no map keeps a dangling pointer.
            unlinkEdgeIn(e, side);
            freeEdge(e);
        }
    }
    if (!changed) return;
    // Rebuilt from a neighbour search: one edge per neighbour that shares a valid pair.
    QList<Node *> near;
    tree.neighbours(node, &near, this);
    // A group has several leaves, so the search may name it more than once; a second pass would
    // link a second edge.
    QList<Node *> seen;
    for (Node *m : std::as_const(near)) {
        if (m == node || seen.contains(m)) continue;
        seen.append(m);
        float valid = 0.0f;
        const QByteArray t = matchGroups(node, m, &valid, nullptr, nullptr);
        if (!(valid > 0.0f)) continue;
        QMutexLocker dl(&mutex);
        // Pairs that do not belong to exactly one side get no edge. The test shares the lock with
        // linkPair, so the answer still holds when the edge is linked.
        if (!isOneSide(sideForEdgeIn(node, m))) continue;
        linkPair(node, m, new Edge(newEID(), t, qint8(settingInt(EDGE_LEVEL_DEF))));
    }
}

// Unlike completeIn this changes only the copy, and it reads files from a folder; filesEditable
// admits folder groups only.
void DataOpenCVGroup::fullFeaturesIn(NodeOpenCVGroup &c) {
    if (c.files.size() == c.features.size()) return;
    ImgFeatureOpenCV def;
    openCVFeaturesOfFileList(c.path, c.files, imgFeature() ? imgFeature() : &def, &c.features, 3);
}

// A file that is no image, or whose extraction fails, gives an empty histogram instead of an
// error.
FeatureOpenCV DataOpenCVGroup::featureOfFile(const QString &path) {
    ImgFeatureOpenCV def;
    FeatureOpenCV f;
    if (isImageFile(path)) ImgFeatureOpenCV::getFeature(path, imgFeature() ? imgFeature() : &def, &f);
    return f;
}

// With old representatives A, B and new ones B, C, leaf A is removed, C is inserted and B stays
// untouched.
void DataOpenCVGroup::replaceRepresentatives(Node *node, const QList<FeatureOpenCV> &oldReps,
                                             const QStringList &files, const QList<FeatureOpenCV> &features,
                                             int type) {
    QMutexLocker lock(&modeMutex);
    NodeOpenCVGroup c;
    copyNode(node, &c);
    c.files = files;
    c.features = features;
    const QList<FeatureOpenCV> reps = c.representativeCopies(type);
    for (const FeatureOpenCV &f : oldReps)
        if (!featureListContains(reps, f)) tree.removeFeature(f, node);
    for (const FeatureOpenCV &f : reps)
        if (!tree.containsFeature(f, node)) tree.insert(f, node);
    Data::updateNode(node, &c);
}

void DataOpenCVGroup::treeRefile(Node *node) {
    // Leaves are copies of the histograms they were made from: a group whose representatives
    // changed (a re-targeted folder) is indexed anew, else its new partners are searched with
    // the old ones.
    if (!reindexIn(node, false)) tree.update(node);
}

// Runs matchGroups without locking, so modeMutex must be held by the caller.
bool DataOpenCVGroup::pairHolds(Node *node, Node *other) {
    float valid = 0.0f;
    matchGroups(node, other, &valid, nullptr, nullptr);
    return valid != 0.0f;
}
