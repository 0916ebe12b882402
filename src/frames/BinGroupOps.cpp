/*
 * Pairs groups of files by the MD5 digests they have in common. Comparison yields a key whose
 * prefix matchKind turns into a number from 1 to 5, and that number drives the filter, the colour
 * and the tooltip. Re-edging gives the job the digests shared by the selected pairs. New groups
 * are read by a task free of the graph and then linked by enterGroup, while a query file becomes a
 * group of one and is compared with its candidates.
 */
#include "BinGroupOps.h"

#include "AppSettings.h"
#include "AuxFile.h"
#include "AuxHash.h"
#include "DataBinGroup.h"
#include "DlgFileViewBin2.h"
#include "Edge.h"
#include "ModeInfo.h"
#include "ThreadBinLoad.h"
#include "NodeBinGroup.h"
#include "ThreadBinGroup.h"
#include "ThreadBinReEdge.h"
#include "ThreadBinReNode.h"

#include <QBrush>
#include <QColor>
#include <QCoreApplication>
#include <QSet>

namespace {
// Unchecked, like grp below: the graph and its nodes must be of this mode's types.
DataBinGroup *bin(Data *d) {
    return static_cast<DataBinGroup *>(d);
}
NodeBinGroup *grp(Node *n) {
    return static_cast<NodeBinGroup *>(n);
}
// The position fixes the kind: index + 1 is compared with the view's type setting and picks the
// colour and the tooltip, so a reorder must be made in all of them. No entry is the start of
// another, so a key fits one at most.
const char *const kPrefix[] = {"1:1:1", "1:1:0", "1:0", "0:1", "0:0"};
} // namespace

// A key starting "1:0" fits index 2 and gives 3. A bare "1:1" gives 0, since both "1:1" kinds need
// their third part.
int BinGroupOps::matchKind(const QByteArray &key) {
    // The 5 must follow the length of kPrefix.
    for (int k = 0; k < 5; ++k)
        if (key.startsWith(kPrefix[k])) return k + 1;
    return 0;
}

int BinGroupOps::modeId() const {
    return ModeId::BIN_GROUP;
}

Data *BinGroupOps::newData() const {
    return new DataBinGroup;
}

void BinGroupOps::clear(Data *data) const {
    bin(data)->clear();
}

void BinGroupOps::clearQuery(Data *data) const {
    bin(data)->clearQuery();
}

bool BinGroupOps::passesValue(const Edge *edge, int) const {
    const int type = AppSettings::instance()->getInt(VIEW_SIM_TYPE);
    // For example, type 2 hides a "1:1:1" key, which is kind 1, and shows a "1:1:0" key.
    const int kind = matchKind(edge->simVal);
    // An unknown key always shows; a known one only under its own type (or all).
    return type == 0 || kind == 0 || kind == type;
}

void BinGroupOps::reviewRange(Data *data, Side side, int *first, int *end) const {
    bin(data)->categoryRange(AppSettings::instance()->getInt(VIEW_SIM_TYPE), side, first, end);
}

// The last parameter is ignored: the cell gets one solid colour, whatever its width.
QVariant BinGroupOps::simCellData(const Edge *edge, int role, int) const {
    // Five entries in the order of kPrefix, read at kind - 1.
    static const QColor colours[] = {QColor(QStringLiteral("#32cd32")), QColor(QStringLiteral("#c0ffc0")),
                                     QColor(QStringLiteral("#ffffc0")), QColor(QStringLiteral("#ffd0a0")),
                                     QColor(QStringLiteral("#ffc0c0"))};
    static const char *const tips[] = {
        QT_TRANSLATE_NOOP("FrmBinGroupResultBase", "same md5, same fname, same dname"),
        QT_TRANSLATE_NOOP("FrmBinGroupResultBase", "same md5, same fname, diff dname"),
        QT_TRANSLATE_NOOP("FrmBinGroupResultBase", "same md5, diff fname"),
        QT_TRANSLATE_NOOP("FrmBinGroupResultBase", "other include another"),
        QT_TRANSLATE_NOOP("FrmBinGroupResultBase", "same part file")};
    const int kind = matchKind(edge->simVal);
    // Must come before the lookups, where kind 0 would read index -1.
    if (kind == 0) return {};
    if (role == Qt::BackgroundRole) return QBrush(colours[kind - 1]);
    if (role == Qt::ToolTipRole) return QCoreApplication::translate(trContext(), tips[kind - 1]);
    return {};
}

QThread *BinGroupOps::newLegacyLoader(Data *data, const QString &path) const {
    return new ThreadBinGroupLoad(data, path);
}

ComputeJob *BinGroupOps::newAddTarget(Data *data, const QStringList &targets, bool reTarget) const {
    return new ThreadBinGroup(data, targets, reTarget);
}

// With digests x, y, x, z in the first group and z, x in the second, the pair adds x, z: y is not
// shared and the second x is already listed. Later pairs add only what is new.
QList<QByteArray> BinGroupOps::sharedDigests(Data *data, const QList<Edge *> &edges) {
    QList<QByteArray> keys;
    for (Edge *e : edges) {
        QList<Node *> ends;
        bin(data)->nodesOfEdge(e, ends, data->sideOfEdge(e));
        // Both ends are needed here, because two groups can match while their lists differ; an
        // edge short of one is passed over.
        if (ends.size() < 2 || !ends[0] || !ends[1]) continue;
        NodeBinGroup a, b;
        data->copyNode(ends[0], &a);
        data->copyNode(ends[1], &b);
        // A set keeps each lookup quick, so big groups don't cost the product of their sizes.
        const QSet<QByteArray> inB(b.lMd5.cbegin(), b.lMd5.cend());
        // as_const keeps the loop from detaching the list, which would copy it if its data is
        // shared.
        for (const QByteArray &d : std::as_const(a.lMd5))
            if (inB.contains(d) && !keys.contains(d)) keys << d;
    }
    return keys;
}

bool BinGroupOps::canReEdge(Data *data) const {
    return !bin(data)->md5Keys().isEmpty();
}

// Counts the digests in the graph's index, the unit in which a re-edge skips.
int BinGroupOps::reEdgeSkipBound(Data *data, Side) const {
    return int(bin(data)->md5Keys().size());
}

bool BinGroupOps::reEdgeHasWork(Data *data, const QList<Edge *> &selected) const {
    return !sharedDigests(data, selected).isEmpty();
}

// Collects the digests again instead of keeping those of reEdgeHasWork, so the job gets the state
// at this moment.
ComputeJob *BinGroupOps::newReEdge(Data *data, const QList<Edge *> &selected, int skip) const {
    return new ThreadBinReEdge(data, sharedDigests(data, selected), skip);
}

ComputeJob *BinGroupOps::newReNode(Data *data, const QList<Node *> &nodes, int skip, bool repair) const {
    return new ThreadBinGroupReNode(data, nodes, skip, repair);
}

bool BinGroupOps::pairStillMatches(Data *data, Node *a, Node *b) const {
    return !bin(data)->compare_lock(a, b).isEmpty();
}

void BinGroupOps::removePairEdge(Data *data, Node *a, Node *b) const {
    bin(data)->removeEdgeBetween(a, b);
}

bool BinGroupOps::renameGroupPath(Data *data, Node *node, QString &newPath) const {
    return bin(data)->renameGroupPath(grp(node), newPath);
}

// Only the path and the level are captured. Listing and hashing wait until the task runs, so a
// caller that merely creates it does no disk work.
std::function<Node *()> BinGroupOps::readGroupTask(Data *, const QString &path) const {
    const qint8 level = qint8(AppSettings::instance()->getInt(NODE_LEVEL_DEF));
    return [path, level]() -> Node * {
        // A path that isn't a folder passes an empty list, and groupListsOfPath then has the path
        // alone to go by.
        const QStringList images = isDir(path) ? listImageFiles(path, true) : QStringList();
        QStringList names;
        QList<QByteArray> md5s;
        // Every image's digest, not only the representatives': a comparison would complete the
        // list anyway, and then in the thread that links the group (the window's).
        if (!groupListsOfPath(path, images, 3, &names, &md5s) || md5s.isEmpty()) return nullptr;
        // Id 0, as no graph is at hand to number it; names and digests go in as lists filled
        // together.
        return new NodeBinGroup(0, path, names, md5s, level);
    };
}

// The node must be in the graph before its edges are computed, because they join it to groups
// already there.
bool BinGroupOps::enterGroup(Data *data, Node *node) const {
    auto *d = bin(data);
    // A refused node is neither linked nor freed; the caller still has to deal with it.
    if (!d->addNode(grp(node), Side::Target)) return false;
    QList<Node *> affected;
    d->updateNodeEdges(node, affected);
    return true;
}

bool BinGroupOps::deleteGroup(Data *data, Node *node, QString &dustPath) const {
    return bin(data)->deleteNode(grp(node), dustPath);
}

bool BinGroupOps::moveFiles(Data *data, Node *source, Node *target, const QStringList &names,
                            QStringList &targetNames) const {
    return bin(data)->moveFilesBetweenGroups(grp(source), grp(target), names, targetNames);
}

Node *BinGroupOps::addQueryNode(Data *data, const QString &path) const {
    // An unreadable file has no content to match (an empty digest would pair it with every
    // other unreadable file): it gets no node.
    const QByteArray digest = AuxFile::md5(path);
    if (digest.isEmpty()) return nullptr;
    // One name and one digest, so the lists have equal length. The id is taken only now, after the
    // digest has proved usable.
    auto *n = new NodeBinGroup(data->newNID(), path, {lastNameOfPath(path)}, {digest},
                               qint8(AppSettings::instance()->getInt(NODE_LEVEL_DEF)));
    if (bin(data)->addNode(n, Side::Query)) return n;
    // The graph did not take the node, so this is the last pointer to it.
    delete n;
    return nullptr;
}

QList<Node *> BinGroupOps::queryCandidates(Data *data, Node *query) const {
    QList<Node *> out;
    bin(data)->neighbourCandidates(query, out, 2);
    // Otherwise the query could be matched with itself, and its digest would be equal.
    out.removeAll(query);
    return out;
}

// No limit applies as in the average-hash mode: any key that isn't empty makes a match, even one
// starting "0:0".
bool BinGroupOps::queryPairValue(Data *data, Node *query, Node *target, QByteArray *value) const {
    *value = bin(data)->compare_lock(query, target);
    return !value->isEmpty();
}

// Null, a node of another type and a group without digests all give an empty string; otherwise the
// first digest stands for the group.
QString BinGroupOps::featureLine(const Node *node) const {
    const auto *n = dynamic_cast<const NodeBinGroup *>(node);
    if (!n || n->lMd5.isEmpty()) return {};
    return QStringLiteral("\nfeature[0]:%1").arg(QString::fromLatin1(hexOf(n->lMd5.first())));
}

// Made without a parent, so the caller has to manage its lifetime.
DlgFileViewPairBase *BinGroupOps::newPairView() const {
    return new DlgFileViewBin2(nullptr);
}

// Passes each group's path, names and digests side by side. The view must be the type newPairView
// makes, and neither node may be null.
void BinGroupOps::setPairView(DlgFileViewPairBase *view, Data *, const QList<void *> &handles, Node *a,
                              Node *b) const {
    const NodeBinGroup *ga = grp(a), *gb = grp(b);
    static_cast<DlgFileViewBin2 *>(view)->setDirPair(handles, ga->path, ga->lFileName, ga->lMd5, gb->path,
                                                     gb->lFileName, gb->lMd5);
}
