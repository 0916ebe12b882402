/*
 * Pairs single files by MD5 digest. A pair's simVal starts with its match kind, and the filter,
 * the cell colours and the tooltips all read that prefix. Re-edging turns the selected edges into
 * a list of distinct digests and gives that to the job. Undoing a delete takes two steps:
 * restoreTask hashes the file away from the graph, then addRestored numbers the node and puts it
 * in.
 */
#include "BinFileOps.h"

#include "AppSettings.h"
#include "DataBinFile.h"
#include "AuxHash.h"
#include "Edge.h"
#include "NodeBinFile.h"
#include "ModeInfo.h"
#include "ThreadBinLoad.h"
#include "ThreadBinFile.h"
#include "ThreadBinReEdge.h"
#include "ThreadBinReNode.h"

#include <QBrush>
#include <QColor>
#include <QCoreApplication>

namespace {
DataBinFile *bin(Data *d) {
    return static_cast<DataBinFile *>(d);
}
} // namespace

int BinFileOps::modeId() const {
    return ModeId::BIN_FILE;
}

Data *BinFileOps::newData() const {
    return new DataBinFile;
}

void BinFileOps::clear(Data *data) const {
    bin(data)->clear();
}

void BinFileOps::clearQuery(Data *data) const {
    bin(data)->clearQuery();
}

void BinFileOps::nodesOfEdge(Data *data, Edge *edge, QList<Node *> &out, Side side) const {
    bin(data)->nodesOfEdge(edge, out, side);
}

// The view's type decides, and the second parameter is ignored. Type 0 shows everything; under
// type 7 a "1:0" key shows and a "1:1" key is hidden. Other keys, "0:0" among them, show under
// every type.
bool BinFileOps::passesValue(const Edge *edge, int) const {
    const int type = AppSettings::instance()->getInt(VIEW_SIM_TYPE);
    if (type == 0) return true;
    if (edge->simVal.startsWith("1:1")) return type == 6;
    if (edge->simVal.startsWith("1:0")) return type == 7;
    return true;
}

// FileFrameBase::reviewRange sorts the side's edges just before this call; keep that order, as the
// range is given as positions.
void BinFileOps::reviewRange(Data *data, Side side, int *first, int *end) const {
    bin(data)->categoryRange(AppSettings::instance()->getInt(VIEW_SIM_TYPE), side, first, end);
}

QVariant BinFileOps::simCellData(const Edge *edge, int role) const {
    // Static, because this runs for cell after cell and parsing the colour names each time would
    // be waste.
    static const QColor same(QStringLiteral("#c0ffc0")), sameFeature(QStringLiteral("#ffffc0")),
        diff(QStringLiteral("#ffc0c0"));
    const QByteArray &k = edge->simVal;
    // Only the start of the key counts: "1:0" with anything after it gives kind 2, the yellow of
    // same feature, different name.
    const int kind = k.startsWith("1:1") ? 1 : k.startsWith("1:0") ? 2 : k.startsWith("0:0") ? 3 : 0;
    if (kind == 0) return {};
    if (role == Qt::BackgroundRole) return QBrush(kind == 1 ? same : kind == 2 ? sameFeature : diff);
    if (role == Qt::ToolTipRole) {
        // Indexed by kind, hence the null at 0; kind 0 has already returned, so it is never
        // translated.
        static const char *const tips[] = {
            nullptr, QT_TRANSLATE_NOOP("FrmBinFileResultBase", "same feature, same fname"),
            QT_TRANSLATE_NOOP("FrmBinFileResultBase", "same feature, diff fname"),
            QT_TRANSLATE_NOOP("FrmBinFileResultBase", "diff feature")};
        // Translated at each call, so a language change takes effect. The context must equal the
        // one in the QT_TRANSLATE_NOOP marks, or the lookup finds nothing.
        return QCoreApplication::translate(trContext(), tips[kind]);
    }
    return {};
}

// Compares the two nodes afresh instead of trusting the edge's stored key; an empty key means no
// match.
bool BinFileOps::pairStillMatches(Data *data, Node *a, Node *b) const {
    return !bin(data)->compare_lock(a, b).isEmpty();
}

void BinFileOps::removePairEdge(Data *data, Node *a, Node *b) const {
    bin(data)->removeEdgeBetween(a, b);
}

ComputeJob *BinFileOps::newAddTarget(Data *data, const QStringList &targets, bool reTarget) const {
    return new ThreadBinFile(data, targets, reTarget);
}

QThread *BinFileOps::newLegacyLoader(Data *data, const QString &path) const {
    return new ThreadBinFileLoad(data, path);
}

bool BinFileOps::renameNode(Data *data, Node *node, QString &newPath) const {
    return bin(data)->renameNode(static_cast<NodeBinFile *>(node), newPath);
}

// The node object must outlive a successful call: FileFrameBase::redoNodeDelete still removes its
// rows and then deletes it.
bool BinFileOps::deleteNode(Data *data, Node *node, QString &dustPath) const {
    return bin(data)->deleteNode(static_cast<NodeBinFile *>(node), dustPath);
}

// The level is read now and the file is hashed when the task runs, so the slow part can go to a
// worker. The graph is not used at all.
std::function<Node *()> BinFileOps::restoreTask(Data *, const QString &path) const {
    const qint8 level = qint8(AppSettings::instance()->getInt(NODE_LEVEL_DEF));
    return [path, level]() -> Node * {
        const QByteArray digest = AuxFile::md5(path);
        // No digest means the file gave nothing to compare, so no node is made.
        return digest.isEmpty() ? nullptr : new NodeBinFile(0, path, digest, level);
    };
}

// The task left the id at 0; the real one must be set before the node enters the graph. If the
// graph refuses, the node is not freed here.
bool BinFileOps::addRestored(Data *data, Node *node, Side side) const {
    node->id = data->newNID();
    return bin(data)->addNode(static_cast<NodeBinFile *>(node), side);
}

QList<Node *> BinFileOps::partners(Data *data, Node *node, int compSide) const {
    QList<Node *> out;
    bin(data)->neighbourCandidates(node, out, compSide);
    out.removeAll(node);
    return out;
}

// True whatever the comparison gives; value alone tells whether there is a match key.
bool BinFileOps::edgeValue(Data *data, Node *a, Node *b, QByteArray *value) const {
    *value = bin(data)->compare_lock(a, b);
    return true;
}

bool BinFileOps::canReEdge(Data *data) const {
    return !bin(data)->md5Keys().isEmpty();
}

// The bound counts distinct digests, not nodes or edges, because the job steps through digests.
// The side plays no part.
int BinFileOps::reEdgeSkipBound(Data *data, Side) const {
    return int(bin(data)->md5Keys().size());
}

// Keeps the order of first sight: edges with digests A, B, A give A, B. The duplicate check scans
// the list built so far, so its cost grows with the number of distinct digests.
QList<QByteArray> BinFileOps::digestsOfEdges(Data *data, const QList<Edge *> &edges) {
    QList<QByteArray> digests;
    for (Edge *e : edges) {
        QList<Node *> ends;
        bin(data)->nodesOfEdge(e, ends, data->sideOfEdge(e));
        // An edge whose first end can't be found adds nothing.
        if (ends.isEmpty() || !ends[0]) continue;
        // Both ends share the digest that made the pair: the first one says it.
        NodeBinFile copy;
        data->copyNode(ends[0], &copy);
        if (!digests.contains(copy.baMd5)) digests << copy.baMd5;
    }
    return digests;
}

// Uses the same collection as newReEdge, so a true answer means the job would get at least one
// digest. An empty selection gives false.
bool BinFileOps::reEdgeHasWork(Data *data, const QList<Edge *> &selected) const {
    return !digestsOfEdges(data, selected).isEmpty();
}

// The digests are gathered before the job exists, so it holds no edge pointers that could go stale
// while it waits or runs.
ComputeJob *BinFileOps::newReEdge(Data *data, const QList<Edge *> &selected, int skip) const {
    return new ThreadBinReEdge(data, digestsOfEdges(data, selected), skip);
}

ComputeJob *BinFileOps::newReNode(Data *data, const QList<Node *> &nodes, int skip, bool repair) const {
    return new ThreadBinFileReNode(data, nodes, skip, repair);
}

QString BinFileOps::featureLine(const Node *node) const {
    const auto *n = dynamic_cast<const NodeBinFile *>(node);
    if (!n) return {};
    return QStringLiteral("\nfeature:%1").arg(QString::fromLatin1(hexOf(n->baMd5)));
}
