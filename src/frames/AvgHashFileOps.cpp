/*
 * Binds the general file mode to average-hash graphs: it creates the graph, its jobs and its
 * loader, and passes node operations on to the graph class. Deleted files come back in two steps,
 * a task that computes the hash without touching the graph and a later call that adds the node.
 * Partner searches take candidates from the graph and leave out the node itself; partnerEdges then
 * scores them and keeps those that reach the similarity limit from the settings.
 */
#include "AvgHashFileOps.h"

#include "AppSettings.h"
#include <QtGlobal>
#include "DataAvgHashFile.h"
#include "ModeInfo.h"
#include "ImgFeatureAvgHash.h"
#include "NodeAvgHashFile.h"
#include "ThreadAvgHashFileLoad.h"
#include "ThreadAvgHashFile.h"
#include "ThreadAvgHashFileReNode.h"
#include "ThreadAvgHashReEdge.h"

#include <QMutexLocker>
#include <QVarLengthArray>

#include <utility>

namespace {
// The cast is unchecked: each Data passed to this class must be a DataAvgHashFile, as newData
// makes it.
DataAvgHashFile *avg(Data *d) {
    return static_cast<DataAvgHashFile *>(d);
}
} // namespace

int AvgHashFileOps::modeId() const {
    return ModeId::AVGHASH_FILE;
}

Data *AvgHashFileOps::newData() const {
    auto *d = new DataAvgHashFile;
    // The parameters are set before the graph is handed out, so hashes computed for it later can
    // follow the chosen model.
    d->setImgFeature(ImgFeatureAvgHash::newOfModel(iModel));
    return d;
}

ComputeJob *AvgHashFileOps::newAddTarget(Data *data, const QStringList &targets, bool reTarget) const {
    return new ThreadAvgHashFile(data, targets, reTarget);
}

ComputeJob *AvgHashFileOps::newReEdge(Data *data, const QList<Edge *> &selected, int skip) const {
    return new ThreadAvgHashReEdge(data, selected, skip);
}

ComputeJob *AvgHashFileOps::newReNode(Data *data, const QList<Node *> &nodes, int skip, bool repair) const {
    return new ThreadAvgHashFileReNode(data, nodes, skip, repair);
}

QThread *AvgHashFileOps::newLegacyLoader(Data *data, const QString &path) const {
    return new ThreadAvgHashFileLoad(data, path);
}

bool AvgHashFileOps::renameNode(Data *data, Node *node, QString &newPath) const {
    return avg(data)->renameNode(node, newPath);
}

bool AvgHashFileOps::deleteNode(Data *data, Node *node, QString &dustPath) const {
    return avg(data)->deleteNode(node, dustPath);
}

// The returned task captures only values, neither the graph nor this object, so it can outlive
// both and run without a lock on the graph. It ends with a new node that belongs to no graph yet,
// or with null when no hash came out; the caller has to handle both.
std::function<Node *()> AvgHashFileOps::restoreTask(Data *data, const QString &path) const {
    // A copy of the parameters: the graph may change them while the task runs. Until the
    // window hands the graph its parameters, the defaults apply.
    const ImgFeatureAvgHash params = avg(data)->imgFeature() ? *avg(data)->imgFeature() : ImgFeatureAvgHash();
    // Read here and not in the task, so the node gets the default level that held when the restore
    // was asked for.
    const qint8 level = qint8(AppSettings::instance()->getInt(NODE_LEVEL_DEF));
    return [path, params, level]() -> Node * {
        FeatureAvgHash feature;
        ImgFeatureAvgHash::getFeature(path, &params, &feature);
        // An empty hash is the sign that the file gave no feature. The id 0 is only a placeholder;
        // addRestored replaces it.
        return feature.hash.isEmpty() ? nullptr : new NodeAvgHashFile(0, path, feature, level);
    };
}

// Second step of a restore, for a node that restoreTask made. Null must be sorted out before, as
// the node is dereferenced at once.
bool AvgHashFileOps::addRestored(Data *data, Node *node, Side side) const {
    // The id has to be set before addNode, so that the graph never takes in a node with the
    // placeholder 0.
    node->id = data->newNID();
    return avg(data)->addNode(static_cast<NodeAvgHashFile *>(node), side);
}

QList<Node *> AvgHashFileOps::partners(Data *data, Node *node, int compSide) const {
    QList<Node *> out;
    avg(data)->candidateNodes_lock(node, out, compSide);
    // The node may turn up among its own candidates, and a pair of a node with itself is no
    // result.
    out.removeAll(node);
    return out;
}

// Scores all partners in one call and then builds the edges from the scores. Entry i of sims
// belongs to entry i of ps, so neither list may be reordered or filtered between the two steps.
// Without partners the loop does not run and the result is empty.
QList<FileModeOps::PartnerEdge> AvgHashFileOps::partnerEdges(Data *data, Node *node, int compSide) const {
    const QList<Node *> ps = partners(data, node, compSide);
    // Up to 64 scores fit in the array without a heap allocation. The floats start uninitialised,
    // so the call below has to fill every one.
    QVarLengthArray<float, 64> sims(ps.size());
    {
        // What edgeValue's pair score takes: the mode mutex, then the Data mutex inside.
        QMutexLocker lock(&avg(data)->modeMutex);
        avg(data)->similarities(node, ps, sims.data());
    }
    // The limit is read after the block has released modeMutex, so the settings lookup and the
    // building of texts do not hold up others waiting for it.
    const float limit = float(AppSettings::instance()->getDouble(VIEW_SIM_VAL_LIMIT_EDGE));
    QList<PartnerEdge> out;
    for (qsizetype i = 0; i < ps.size(); ++i) {
        // The hash similarity is symmetric: the ends' order does not change the value.
        PartnerEdge pe = orderedEnds(data, node, ps[i], compSide);
        float s = sims[i];
        // Rounding can carry a score just past 1, and the cap keeps such a value out of the text:
        // 1.0000001 is shown as 1.
        if (s > 1.0f) s = 1.0f;
        // Written as a negated comparison so that a NaN score is dropped too; s < limit would let
        // it through. With a limit of 0.9, a score of 0.9 or more stays and 0.85 goes.
        if (!(s >= limit)) continue;
        pe.value = DataFeatureBase::simText(s);
        out.append(std::move(pe));
    }
    return out;
}

// The shared frame body marks its texts in the Bin frame's context; the window looks them up
// in this mode's own context (trContext), so the translation tools need them listed here too.
namespace {
// Nothing reads this array; it exists for the translation tools, hence maybe_unused. Texts are
// looked up by their exact source string, so an entry must match the frame's text character for
// character, odd spellings and line breaks included. A text changed in the frame has to be changed
// here as well.
[[maybe_unused]] const char *const kAvgHashTexts[] = {
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "%1 [sec]"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "%1 loading..."),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "%1 saveing..."),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "Delete the selected node"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "DlgImageViewer"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "Edge Level +1"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "Edge Level -1"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "Edge Level ..."),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "FileA"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "FileB"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "Level="),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "Lv (FileA)"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "Lv (FileB)"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "Lv (FileQ)"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "Lv (Sim)"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "NewName="),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "No Selected, Update All Node.\nSkip [0 ~ %1] = "),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "Node Level +1"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "Node Level -1"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "Node Level ..."),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "Node delete"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "Node rename"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "Open Explorer"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "Phage 2/2 Update Node..."),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "Phase 1/2 Check Exist end"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "Phase 1/2 Check Exist..."),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "Property"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "Property of node,edge"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "Query"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "ReEdge Skip Index"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "ReEdge stop"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "ReEdge..."),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "ReNode stop"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "ReNode..."),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "Rename"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "Rename the one node"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "Rename(overlap)"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "Select dir base"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "Selected / all edge 's level +1"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "Selected / all edge 's level -1"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "Selected / all edge 's level set value"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "Selected / all node 's level +1"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "Selected / all node 's level -1"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "Selected / all node 's level set value"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "Set edge level"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "Set node level"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "Sim"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "Skip [0 ~ %1] = "),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "Sortable"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "ThumbA"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "ThumbB"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "ThumbQ"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "Update All Node / Skip Index"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "abnormal end"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "add target stop"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "add target..."),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "app max size(%1 MB) end"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "busy: wait for the running work to end"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "search query..."),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "search query stop"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "Node Info"),
    QT_TRANSLATE_NOOP("FrmAvgHashFileResultBase", "Edge Info"),
};
} // namespace

// The candidates are collected first and checked against the graph afterwards, in separate calls,
// so a node can be removed in between. The loop runs from the end because removeAt shifts only the
// entries behind the index, which have been checked already.
QList<Node *> AvgHashFileOps::queryCandidates(Data *data, Node *query) const {
    QList<Node *> out;
    avg(data)->candidateNodesAll_lock(query, out, 2);
    out.removeAll(query);
    // A target that left the graph meanwhile is no partner.
    for (int i = int(out.size()) - 1; i >= 0; --i)
        if (!data->hasNode_lock(out[i], Side::Both)) out.removeAt(i);
    return out;
}

QString AvgHashFileOps::featureLine(const Node *node) const {
    // A checked cast, unlike avg above: a null node or one of another type gives an empty string.
    // The text starts with a line break so that it can be appended to other lines; a hash of size
    // 8 gives 64 bits.
    const auto *n = dynamic_cast<const NodeAvgHashFile *>(node);
    if (!n) return {};
    return QStringLiteral("\nfeature.nBit:%1").arg(n->hash.hash.size() * 8);
}
