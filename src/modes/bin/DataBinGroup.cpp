/*
 * Links folders and zip archives that share images, judging each group by the MD5 digests of its
 * files. addNode files a group in mFN under its representative digests; lookups try every digest a
 * group holds, and compare completes both lists where needed before it grades the pair. File edits
 * change the disk first, then copied lists, then store the node and refresh its links last. Index
 * work needs binMutex, which is taken before mutex. compare can add index entries and delete the
 * pair's edge, so callers walking edges check that an edge is still listed before they free it.
 */
#include "DataBinGroup.h"

#include "AppSettings.h"
#include "AuxDust.h"
#include "AuxFile.h"
#include "AuxHash.h"
#include "AuxZip.h"
#include "GroupFileEdits.h"
#include "GroupMatch.h"
#include "GroupMd5List.h"
#include "ModeInfo.h"
#include "NodeUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

#include <iostream>

namespace {
// Names and digests of a zip are both built from this filtered list, so they leave out the same
// members. Going backwards, removeAt shifts only entries that have been checked already.
QList<FileData> safeZipEntries(const QString &path) {
    QList<FileData> entries;
    readZipEntries(path, entries, true, true);
    // Member names that would reach outside the group folder are refused.
    for (int i = int(entries.size()) - 1; i >= 0; --i)
        if (!isSafeGroupName(entries[i].name)) entries.removeAt(i);
    return entries;
}
} // namespace

// Both outputs are cleared first, so a path that is neither folder nor zip gives false and two
// empty lists. imagePaths matters for folders only. The folder test comes first: a folder named
// x.zip is read as a folder.
bool groupListsOfPath(const QString &path, const QStringList &imagePaths, int type, QStringList *names,
                      QList<QByteArray> *md5s) {
    names->clear();
    md5s->clear();
    if (isDir(path)) {
        const QDir dir(path);
        for (const QString &f : imagePaths)
            names->append(dir.relativeFilePath(f));
        groupMd5ListOfPaths(imagePaths, md5s, type);
        return true;
    }
    if (hasSuffix(path, QStringLiteral("zip"))) {
        const QList<FileData> entries = safeZipEntries(path);
        for (const FileData &e : entries)
            names->append(e.name);
        groupMd5ListOfZip(entries, md5s, type);
        return true;
    }
    return false;
}

DataBinGroup::DataBinGroup() {
    registerDataClass<DataBinGroup>(ModeId::BIN_GROUP, true);
}

DataBinGroup::~DataBinGroup() = default;

QList<QByteArray> DataBinGroup::categoryPrefixes() const {
    return {QByteArrayLiteral("1:1:1"), QByteArrayLiteral("1:1:0"), QByteArrayLiteral("1:0"),
            QByteArrayLiteral("0:1"), QByteArrayLiteral("0:0")};
}

// An iCacheId outside the list falls back to the default: with the list [1, 2], id 1 gives 2,
// while -1 and 2 give GRP_SIM_TYPE_DEF.
int DataBinGroup::representativeType() {
    const QList<int> list = settingIntList(GRP_SIM_TYPE_LIST);
    if (iCacheId >= 0 && iCacheId < list.size()) return list[iCacheId];
    return settingInt(GRP_SIM_TYPE_DEF);
}

// Type 1 takes the first digest, type 3 all, type 2 the first two and last two: six digests give
// positions 0, 1, 4 and 5. Up to four are returned whole, since three would give positions 0, 1, 1
// and 2. Other types give none, so the group gets no index entry from them.
QList<QByteArray> DataBinGroup::representativeDigests(const QList<QByteArray> &md5s, int type) {
    const int n = int(md5s.size());
    if (type == 1) return n > 0 ? QList<QByteArray>{md5s[0]} : QList<QByteArray>{};
    if (type == 3) return md5s;
    if (type == 2) {
        if (n <= 4) return md5s;
        return {md5s[0], md5s[1], md5s[n - 2], md5s[n - 1]};
    }
    return {};
}

NodeBinGroup *DataBinGroup::nodeOfPath(const QString &path, Side side) {
    return dynamic_cast<NodeBinGroup *>(nodeOfPathIn(path, side));
}

QList<QByteArray> DataBinGroup::digestsOf(Node *node, QString *path) {
    NodeBinGroup copy;
    Data::copyNode(node, &copy);
    if (path) *path = copy.path;
    return copy.lMd5;
}

// Brings the index back to the representatives alone: entries that compare or insertMd5 added
// under other digests go as well.
void DataBinGroup::indexNode(Node *node) {
    NodeBinGroup copy;
    Data::copyNode(node, &copy);
    const QList<QByteArray> reps = representativeDigests(copy.lMd5, representativeType());
    QMutexLocker lock(&binMutex);
    for (auto it = mFN.begin(); it != mFN.end();) {
        if (it.value() == node && !reps.contains(it.key()))
            it = mFN.erase(it);
        else
            ++it;
    }
    for (const QByteArray &d : reps)
        if (!mFN.contains(d, node)) mFN.insert(d, node);
}

Node *DataBinGroup::newNode() {
    return new NodeBinGroup(newNID(), QString(), QStringList(), QList<QByteArray>(),
                            qint8(settingInt(NODE_LEVEL_DEF)));
}

// A group without digests becomes no node, as compare would match it with nothing.
Node *DataBinGroup::newNodeOfPath(const QString &path) {
    const int t = representativeType();
    QStringList names;
    QList<QByteArray> md5s;
    QStringList images;
    if (isDir(path)) images = listImageFiles(path, true);
    if (!groupListsOfPath(path, images, t, &names, &md5s) || md5s.isEmpty()) return nullptr;
    NodeBinGroup *node = new NodeBinGroup(newNID(), path, names, md5s, qint8(settingInt(NODE_LEVEL_DEF)));
    addNode(node, Side::Target);
    return node;
}

QList<Node *> DataBinGroup::candidateNodes(Node *node, int compType) {
    QList<Node *> out;
    neighbourCandidates(node, out, compType);
    return out;
}

namespace {
// The names the digests stand for: a zip also lists members that are not images, which have no
// digest, so its digests pair with its image names.
QStringList digestNames(const NodeBinGroup &g) {
    // Example: a.jpg, b.jpg and notes.txt with two digests give the two image names. When neither
    // count fits, all names come back, and the differing size tells completeDigestsIn that the
    // digest list is incomplete.
    if (g.lFileName.size() == g.lMd5.size()) return g.lFileName;
    QStringList images;
    for (const QString &n : g.lFileName)
        if (isImageFile(n)) images.append(n);
    return images.size() == g.lMd5.size() ? images : g.lFileName;
}
} // namespace

void DataBinGroup::completeDigestsIn(Node *node, NodeBinGroup &copy) {
    // One digest per image name: the list is complete (for up to four images the
    // representatives already are every image).
    if (digestNames(copy).size() == copy.lMd5.size()) return;
    // The full list goes into copy for the running compare and into the node, so that later
    // compares need not read the files again. If nothing could be read the list is empty, which
    // compare handles.
    QList<QByteArray> full;
    if (copy.bDir)
        groupMd5ListOfDir(copy.path, copy.lFileName, &full, 3);
    else
        groupMd5ListOfZip(safeZipEntries(copy.path), &full, 3);
    copy.lMd5 = full;
    updateNode(node, &copy);
}

// Digests and names are compared as two separate sets: groups holding the same two images under
// swapped names count as equal in both. Equal names without a common digest are no match.
QByteArray DataBinGroup::compare(Node *a, Node *b) {
    if (!a || !b) return {};
    NodeBinGroup ca, cb;
    Data::copyNode(a, &ca);
    Data::copyNode(b, &cb);
    completeDigestsIn(a, ca);
    completeDigestsIn(b, cb);
    if (ca.lMd5.isEmpty() || cb.lMd5.isEmpty()) {
        QMutexLocker dl(&mutex);
        deleteEdgeUnlessRaisedIn(a, b, sideForEdgeIn(a, b));
        return {};
    }
    const QList<QByteArray> &A = ca.lMd5, &B = cb.lMd5;
    // Type 2 representatives are only the ends of a list. The digests handed out by
    // putNeighboursOfMeeting are filed too, for b in the first call and for a in the second, so
    // later lookups can find the groups by them.
    if (settingInt(GRP_SIM_TYPE) == 2) {
        putNeighboursOfMeeting(A, B, [&](const QByteArray &d) {
            if (!mFN.contains(d, b)) mFN.insert(d, b);
        });
        putNeighboursOfMeeting(B, A, [&](const QByteArray &d) {
            if (!mFN.contains(d, a)) mFN.insert(d, a);
        });
    }
    // Bit 1 marks the first group and bit 2 the second, so 3 means both. One map entry per digest
    // makes repeated images count once.
    QMap<QByteArray, int> dFlags;
    QMap<QString, int> nFlags;
    const QStringList namesOfA = digestNames(ca), namesOfB = digestNames(cb);
    for (int i = 0; i < A.size() && i < namesOfA.size(); ++i) {
        dFlags[A[i]] |= 1;
        nFlags[namesOfA[i]] |= 1;
    }
    for (int i = 0; i < B.size() && i < namesOfB.size(); ++i) {
        dFlags[B[i]] |= 2;
        nFlags[namesOfB[i]] |= 2;
    }
    int common = 0, onlyA = 0, onlyB = 0, namesA = 0, namesB = 0;
    for (int f : dFlags) {
        if (f == 3)
            ++common;
        else if (f == 1)
            ++onlyA;
        else
            ++onlyB;
    }
    for (int f : nFlags) {
        if (f == 1) ++namesA;
        if (f == 2) ++namesB;
    }
    if (common == 0) return {};
    QByteArray key;
    if (onlyA > 0 && onlyB > 0)
        key = "0:0";
    else if (onlyA > 0 || onlyB > 0)
        key = "0:1";
    else if (namesA > 0 || namesB > 0)
        key = "1:0";
    else
        return lastPart(ca.path) == lastPart(cb.path) ? QByteArrayLiteral("1:1:1")
                                                      : QByteArrayLiteral("1:1:0");
    // minSize is at least 1, as empty lists returned earlier, and the share rounds down. [p, q, r]
    // against [q, r, s] has two in common and one extra on each side: 0:0..66. [p, q] against [p,
    // q, r] gives 0:1..100, as the share refers to the smaller group.
    const int minSize = int(qMin(A.size(), B.size()));
    return key + ".." + QByteArray::number(common * 100 / minSize);
}

void DataBinGroup::printDebug() {
    printDebugAs("DataBinGroup", false);
}

bool DataBinGroup::addNode(NodeBinGroup *node, Side side) {
    if (!node) return false;
    QList<QByteArray> md5s;
    {
        QMutexLocker dl(&mutex);
        md5s = node->lMd5;
    }
    return addNodeIn(node, side, representativeDigests(md5s, representativeType()));
}

void DataBinGroup::neighbourCandidates(Node *node, QList<Node *> &out, int compType) {
    QMutexLocker lock(&binMutex);
    out.clear();
    NodeBinGroup copy;
    Data::copyNode(node, &copy);
    // The map serves as a set: a group sharing several digests is listed once. Since every digest
    // of the node is tried, a group filed under few digests is found when one of those occurs
    // here.
    QMap<Node *, bool> set;
    for (const QByteArray &d : copy.lMd5)
        for (auto it = mFN.constFind(d); it != mFN.cend() && it.key() == d; ++it)
            set.insert(it.value(), true);
    out = set.keys();
    trimAndFilter(node, out, compType);
}

void DataBinGroup::insertMd5(const QByteArray &digest, Node *node) {
    QMutexLocker lock(&binMutex);
    if (!mFN.contains(digest, node)) mFN.insert(digest, node);
}

bool DataBinGroup::containsMd5(const QByteArray &digest, Node *node) {
    QMutexLocker lock(&binMutex);
    return mFN.contains(digest, node);
}

void DataBinGroup::removeMd5(const QByteArray &digest, Node *node) {
    QMutexLocker lock(&binMutex);
    mFN.remove(digest, node);
}

// Expects the node's new list to be stored already. old ends up with the entries the new list does
// not use: going from [p, q] to [q, r], q is crossed off, r inserted and p removed. New edges are
// not made here; refreshNodeLinks does that.
void DataBinGroup::updateNodeEdges(Node *node, QList<Node *> &out) {
    QMutexLocker lock(&binMutex);
    NodeBinGroup copy;
    Data::copyNode(node, &copy);
    out.clear();
    QList<QByteArray> old;
    for (auto it = mFN.cbegin(); it != mFN.cend(); ++it)
        if (it.value() == node) old.append(it.key());
    if (old.isEmpty()) {
        for (const QByteArray &d : copy.lMd5)
            mFN.insert(d, node);
    } else {
        for (const QByteArray &d : copy.lMd5) {
            if (old.contains(d))
                old.removeOne(d);
            else
                mFN.insert(d, node);
        }
        for (const QByteArray &k : old) {
            // keep the pair when the new list still holds the digest
            if (copy.lMd5.contains(k)) continue;
            mFN.remove(k, node);
            for (Node *n : mFN.values(k))
                if (!out.contains(n)) out.append(n);
        }
    }
    QMutexLocker dl(&mutex);
    for (Side side : {Side::Target, Side::Query}) {
        // This has to be a reference, because contains below must see what compare has deleted
        // meanwhile; edges is a copy and still lists it.
        const NodeEdgeMap &map = side == Side::Target ? mNEs : mNEq;
        const QList<Edge *> edges = map.values(node);
        for (Edge *e : edges) {
            // A compare of an earlier pair may have freed this edge: only its pointer is read then.
            if (!map.contains(node, e)) continue;
            const QList<Node *> ends = endNodesIn(side, e);
            Node *partner = nullptr;
            for (Node *n : ends)
                if (n != node) partner = n;
            if (!partner) continue;
            const QByteArray key = compare(node, partner);
            if (!key.isEmpty()) {
                e->simVal = key;
                continue;
            }
            if (!out.contains(partner)) out.append(partner);
            // compare may have deleted the edge itself when a group has no digests, so it is freed
            // here only if still listed.
            if (edgeListedIn(side, e)) {
                unlinkEdgeIn(e, side);
                freeEdge(e);
            }
        }
    }
    rekeyPathIn(node, copy.path);
}

// Files the node under its stored digests, regrades its edges and links new partners. A folder
// filed under 4 representatives of 10 different images gains the 6 missing entries and a partner
// search; a rename after that changes no digest, so only edge keys are refreshed.
void DataBinGroup::refreshNodeLinks(NodeBinGroup *node) {
    NodeBinGroup copy;
    Data::copyNode(node, &copy);
    const QList<QByteArray> &D = copy.lMd5;
    QList<QByteArray> K;
    for (auto it = mFN.cbegin(); it != mFN.cend(); ++it)
        if (it.value() == node) K.append(it.key());
    bool unchanged = true;
    if (K.isEmpty()) {
        for (const QByteArray &d : D)
            mFN.insert(d, node);
        unchanged = false;
    } else {
        for (const QByteArray &d : D) {
            if (K.contains(d))
                K.removeOne(d);
            else {
                mFN.insert(d, node);
                unchanged = false;
            }
        }
        if (!K.isEmpty()) {
            unchanged = false;
            for (const QByteArray &k : K) {
                // one pair stays while the new list still needs the digest
                mFN.remove(k, node);
                if (D.contains(k)) mFN.insert(k, node);
            }
        }
    }
    QMutexLocker dl(&mutex);
    // Collects nodes that already have an edge to this one, so that the search below adds no
    // second edge.
    QSet<Node *> linked;
    forEachEdgeOfNodeIn(node, [&](Side side, Edge *e, Node *a, Node *b) {
        const QByteArray key = compare(a, b);
        if (unchanged || !key.isEmpty()) {
            if (edgeListedIn(side, e)) e->simVal = key;
            linked.insert(a);
            linked.insert(b);
            return;
        }
        if (edgeListedIn(side, e)) {
            unlinkEdgeIn(e, side);
            freeEdge(e);
        }
    });
    if (unchanged) return;
    QMap<Node *, bool> cands;
    for (const QByteArray &d : D)
        for (auto it = mFN.constFind(d); it != mFN.cend() && it.key() == d; ++it)
            cands.insert(it.value(), true);
    cands.remove(node);
    const qint8 level = qint8(settingInt(EDGE_LEVEL_DEF));
    for (Node *c : cands.keys()) {
        if (linked.contains(c)) continue;
        const QByteArray key = compare(node, c);
        const Side side = sideForEdgeIn(node, c);
        // A shared digest alone makes no edge: a group without digests (or an empty digest
        // list after completion) matches nothing.
        if (side == Side::Both || key.isEmpty()) continue;
        addEdge(node, c, new Edge(newEID(), key, level), side);
    }
}

bool DataBinGroup::renameGroupPath(NodeBinGroup *node, QString &newPath) {
    NodeBinGroup copy;
    return renameNodeWith(node, copy, newPath, [](const QString &from, QString &to) {
        return isDir(from) ? moveDirToFreeName(from, to) : renameFileToFreeName(from, to);
    });
}

bool DataBinGroup::deleteNode(NodeBinGroup *node, QString &dustPath) {
    if (!node) return false;
    bool dir;
    {
        QMutexLocker dl(&mutex);
        dir = node->bDir;
    }
    return deleteNodeWith(node, dustPath, [dir](const QString &from, QString &to) {
        if (dir) return moveDirToFreeName(from, to);
        // The first attempt may change the name, so the second one starts from the name first
        // wanted.
        const QString wanted = to;
        if (renameFileToFreeName(from, to)) return true;
        to = wanted;
        return moveToFreeName(from, to); // across mounts
    });
}

bool DataBinGroup::deleteNodeQuiet(NodeBinGroup *node) {
    QString dust;
    return deleteNode(node, dust);
}

// Does the reading of makeParallelIn ahead of the edits; binMutex is held meanwhile, so other
// users of the index wait.
void DataBinGroup::completeFileFeatures(NodeBinGroup *node) {
    if (!node) return;
    QMutexLocker lock(&binMutex);
    makeParallelIn(node);
}

bool DataBinGroup::fileFeaturesComplete(NodeBinGroup *node) {
    if (!node) return true;
    QMutexLocker lock(&binMutex);
    NodeBinGroup copy;
    Data::copyNode(node, &copy);
    // A zip counts as complete whatever its counts, because makeParallelIn does nothing for it.
    return copy.lFileName.size() == copy.lMd5.size() || !copy.bDir;
}

// Ten names with four digests lead to all ten digests being built again. The result is stored only
// when there is one digest per name; otherwise the node keeps its former list. binMutex must be
// held.
void DataBinGroup::makeParallelIn(NodeBinGroup *node) {
    NodeBinGroup copy;
    Data::copyNode(node, &copy);
    if (copy.lFileName.size() == copy.lMd5.size() || !copy.bDir) return;
    groupMd5ListOfDir(copy.path, copy.lFileName, &copy.lMd5, 3);
    if (copy.lMd5.size() == copy.lFileName.size()) updateNode(node, &copy);
}

void DataBinGroup::storeSortedIn(Node *node, NodeBinGroup &copy) {
    // GroupFileList works on the lists inside copy, so the temporary leaves them sorted. The node
    // must be stored before refreshNodeLinks, which reads the lists from the node again.
    GroupFileList<QByteArray>(copy.lFileName, copy.lMd5).sort();
    updateNode(node, &copy);
    refreshNodeLinks(static_cast<NodeBinGroup *>(node));
}

// makeParallelIn comes before the disk rename, because it works from the listed names and oldName
// is gone afterwards. A failed rename returns before any name changes in the graph. renameInGroup
// may alter newName, and the list gets the altered name.
bool DataBinGroup::renameFile(NodeBinGroup *node, const QString &oldName, QString &newName) {
    if (!node) return false;
    QMutexLocker lock(&binMutex);
    makeParallelIn(node);
    NodeBinGroup copy;
    Data::copyNode(node, &copy);
    if (!renameInGroup(copy.path, oldName, newName)) return false;
    GroupFileList<QByteArray>(copy.lFileName, copy.lMd5).rename({oldName}, {newName});
    storeSortedIn(node, copy);
    return true;
}

bool DataBinGroup::renameFileList(NodeBinGroup *node, const QStringList &fromNames, QStringList &toNames) {
    if (!node) return false;
    QMutexLocker lock(&binMutex);
    makeParallelIn(node);
    NodeBinGroup copy;
    Data::copyNode(node, &copy);
    if (!renameListInGroup(copy.path, fromNames, toNames)) return false;
    GroupFileList<QByteArray>(copy.lFileName, copy.lMd5).rename(fromNames, toNames);
    storeSortedIn(node, copy);
    return true;
}

// No sorting is needed, as taking a name out keeps the others in order. Deleting the last file
// leaves no digests, so refreshNodeLinks removes the group's index entries and edges.
bool DataBinGroup::deleteFile(NodeBinGroup *node, const QString &name, QString &dustPath) {
    if (!node) return false;
    QMutexLocker lock(&binMutex);
    makeParallelIn(node);
    NodeBinGroup copy;
    Data::copyNode(node, &copy);
    if (!copy.lFileName.contains(name)) return false;
    if (!deleteToDust(copy.path, name, settingString(DUST_PATH), dustPath)) return false;
    GroupFileList<QByteArray>(copy.lFileName, copy.lMd5).take(name);
    updateNode(node, &copy);
    refreshNodeLinks(node);
    return true;
}

bool DataBinGroup::restoreFile(NodeBinGroup *node, const QString &dustPath, QString &name) {
    if (!node) return false;
    QMutexLocker lock(&binMutex);
    NodeBinGroup copy;
    Data::copyNode(node, &copy);
    if (!restoreFromDust(copy.path, dustPath, name)) return false;
    // The digest is read only now, when the file is back in the folder under the name that
    // restoreFromDust left in name.
    GroupFileList<QByteArray>(copy.lFileName, copy.lMd5).add(name, AuxFile::md5(copy.path + "/" + name, -1));
    storeSortedIn(node, copy);
    return true;
}

bool DataBinGroup::moveFilesBetweenGroups(NodeBinGroup *source, NodeBinGroup *target,
                                          const QStringList &names, QStringList &targetNames) {
    // Source and target must differ: with one node, S and T would be two copies of it, and the
    // second updateNode would overwrite the first.
    if (!source || !target || source == target) return false;
    QMutexLocker lock(&binMutex);
    makeParallelIn(source);
    makeParallelIn(target);
    NodeBinGroup S, T;
    Data::copyNode(source, &S);
    Data::copyNode(target, &T);
    // Every name must be a file of the source group: the undo moves the reported names back, so
    // a name that was not moved must not be reported.
    for (const QString &n : names)
        if (!S.lFileName.contains(n)) return false;
    if (!moveBetweenGroups(S.path, T.path, names, targetNames)) return false;
    GroupFileList<QByteArray> from(S.lFileName, S.lMd5), to(T.lFileName, T.lMd5);
    for (int i = 0; i < names.size(); ++i) {
        QByteArray digest;
        // take removes the name and hands over its digest; if none was known, the file is read at
        // its new place.
        if (!from.take(names[i], &digest) || digest.isEmpty())
            digest = AuxFile::md5(T.path + "/" + targetNames[i], -1);
        to.add(targetNames[i], digest);
    }
    // Both nodes are stored before either is refreshed, since refreshing the source can compare it
    // with the target, which must show its new list by then.
    updateNode(source, &S);
    updateNode(target, &T);
    refreshNodeLinks(source);
    refreshNodeLinks(target);
    return true;
}
