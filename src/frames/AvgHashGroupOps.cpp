/*
 * Fits the generic group frame to groups of images compared by average hash: the calls take the
 * generic Data and Node, cast them to DataAvgHashGroup and NodeAvgHashGroup, and pass the work to
 * the graph, a new job or the pair viewer. A group enters in two steps: the task from
 * readGroupTask reads it without touching the graph, then enterGroup adds and links the node. A
 * query goes through addQueryNode, queryCandidates and queryPairValue, in that order. Results live
 * in the Data passed in; the object itself holds just the model number.
 */
#include "AvgHashGroupOps.h"

#include "AppSettings.h"
#include "AuxFile.h"
#include "DataAvgHashGroup.h"
#include "DlgFileViewAvgHash.h"
#include "ImgFeatureAvgHash.h"
#include "ModeInfo.h"
#include "ThreadAvgHashGroupLoad.h"
#include "NodeAvgHashGroup.h"
#include "ThreadAvgHashGroup.h"
#include "ThreadAvgHashGroupReNode.h"
#include "ThreadAvgHashReEdge.h"

namespace {
// The cast is unchecked, so d must be a DataAvgHashGroup, such as newData makes.
DataAvgHashGroup *avg(Data *d) {
    return static_cast<DataAvgHashGroup *>(d);
}
NodeAvgHashGroup *grp(Node *n) {
    return static_cast<NodeAvgHashGroup *>(n);
}
} // namespace

int AvgHashGroupOps::modeId() const {
    return ModeId::AVGHASH_GROUP;
}

// The model's parameters go in before the graph is handed out. Code that reads them here still
// copes with a graph that has none, by falling back to default ones.
Data *AvgHashGroupOps::newData() const {
    auto *d = new DataAvgHashGroup;
    d->setImgFeature(ImgFeatureAvgHash::newOfModel(iModel));
    return d;
}

QThread *AvgHashGroupOps::newLegacyLoader(Data *data, const QString &path) const {
    return new ThreadAvgHashGroupLoad(data, path);
}

ComputeJob *AvgHashGroupOps::newAddTarget(Data *data, const QStringList &targets, bool reTarget) const {
    return new ThreadAvgHashGroup(data, targets, reTarget);
}

ComputeJob *AvgHashGroupOps::newReEdge(Data *data, const QList<Edge *> &selected, int skip) const {
    return new ThreadAvgHashReEdge(data, selected, skip);
}

ComputeJob *AvgHashGroupOps::newReNode(Data *data, const QList<Node *> &nodes, int skip, bool repair) const {
    return new ThreadAvgHashGroupReNode(data, nodes, skip, repair);
}

bool AvgHashGroupOps::pairStillMatches(Data *data, Node *a, Node *b) const {
    return avg(data)->pairStillMatchesWithoutReading(a, b);
}

bool AvgHashGroupOps::renameGroupPath(Data *data, Node *node, QString &newPath) const {
    return avg(data)->renameGroupPath(grp(node), newPath);
}

// Split for threading: the graph and the settings are read now, in the caller's thread, and the
// returned function holds copies only, so it needs neither this object nor the graph. It gives a
// node the caller must take over, or null when the group can't be read or has no hashes.
std::function<Node *()> AvgHashGroupOps::readGroupTask(Data *data, const QString &path) const {
    // A copy of the parameters: the graph may change them while the task runs.
    auto *d = avg(data);
    const ImgFeatureAvgHash params = d->imgFeature() ? *d->imgFeature() : ImgFeatureAvgHash();
    // Narrowed to 8 signed bits: a setting of 200 is kept as -56 and reads as 200 again only
    // through quint8.
    const qint8 level = qint8(AppSettings::instance()->getInt(NODE_LEVEL_DEF));
    return [path, params, level]() -> Node * {
        QStringList files;
        QList<FeatureAvgHash> hashes;
        // Every image's hash, not only the representatives': a comparison would complete the list
        // anyway, and then in the thread that links the group (the window's). One group is read
        // at a time, so its pictures are decoded on every core.
        if (!groupFilesAndHashes(path, &params, 3, &files, &hashes, 0) || hashes.isEmpty()) return nullptr;
        // The id stays 0 because the task has no graph to take a number from.
        return new NodeAvgHashGroup(0, path, files, hashes, level);
    };
}

// The order matters: the node must be in the graph before it is entered as new, and its edges are
// made last.
bool AvgHashGroupOps::enterGroup(Data *data, Node *node) const {
    auto *d = avg(data);
    // On refusal no edge has been made, and the node is not deleted here, so it stays with the
    // caller.
    if (!d->addNode(grp(node), Side::Target)) return false;
    d->enterNewNode_lock(node);
    QList<NodeAvgHashGroup *> affected;
    d->updateNodeEdges(node, affected);
    return true;
}

bool AvgHashGroupOps::deleteGroup(Data *data, Node *node, QString &dustPath) const {
    return avg(data)->deleteNode(grp(node), dustPath);
}

bool AvgHashGroupOps::moveFiles(Data *data, Node *source, Node *target, const QStringList &names,
                            QStringList &targetNames) const {
    return avg(data)->moveFilesBetweenGroups(grp(source), grp(target), names, targetNames);
}

// The image is hashed before a node id is taken, so an unreadable picture uses up no number. A
// null result means no hash or a node the graph refused.
Node *AvgHashGroupOps::addQueryNode(Data *data, const QString &path) const {
    // Stands in when the graph has no parameters; static, so it is built once and the pointer to
    // it stays valid.
    static const ImgFeatureAvgHash defaults;
    const ImgFeatureAvgHash *params = avg(data)->imgFeature() ? avg(data)->imgFeature() : &defaults;
    FeatureAvgHash feature;
    ImgFeatureAvgHash::getFeature(path, params, &feature);
    if (feature.hash.isEmpty()) return nullptr;
    // A group of one file: the image itself.
    auto *n = new NodeAvgHashGroup(data->newNID(), path, {lastNameOfPath(path)}, {feature},
                                   qint8(AppSettings::instance()->getInt(NODE_LEVEL_DEF)));
    if (avg(data)->addNode(n, Side::Query)) return n;
    // A refused node belongs to nobody else, so it is freed here; an accepted one is left to the
    // graph.
    delete n;
    return nullptr;
}

QList<Node *> AvgHashGroupOps::queryCandidates(Data *data, Node *query) const {
    QList<Node *> out;
    avg(data)->candidateNodes_lock(query, out, 2);
    // The query must not be offered as its own partner.
    out.removeAll(query);
    return out;
}

bool AvgHashGroupOps::queryPairValue(Data *data, Node *query, Node *target, QByteArray *value) const {
    float matched = 0.0f;
    *value = avg(data)->pairSimText_lock(query, target, &matched, nullptr, nullptr);
    // The matched share decides: at the edge limit or above.
    return !(matched < float(AppSettings::instance()->getDouble(VIEW_SIM_VAL_LIMIT_EDGE)));
}

// The checked cast lets a null node or one of another type end in an empty line instead of a bad
// read.
QString AvgHashGroupOps::featureLine(const Node *node) const {
    const auto *n = dynamic_cast<const NodeAvgHashGroup *>(node);
    if (!n || n->hashes.isEmpty()) return {};
    // Bytes to bits, from the first image only: a hash of 8 bytes prints 64.
    return QStringLiteral("\nfeature[0].nBit:%1").arg(n->hashes.first().hash.size() * 8);
}

DlgFileViewPairBase *AvgHashGroupOps::newPairView() const {
    return new DlgFileViewAvgHash(nullptr);
}

// The view must come from newPairView, as its cast is unchecked, and both nodes must be non-null,
// since their lists are read directly.
void AvgHashGroupOps::setPairView(DlgFileViewPairBase *view, Data *data, const QList<void *> &handles, Node *a,
                                  Node *b) const {
    const NodeAvgHashGroup *ga = grp(a), *gb = grp(b);
    static_cast<DlgFileViewAvgHash *>(view)->setDirPair(handles, ga->path, ga->files, ga->hashes, gb->path, gb->files,
                                                        gb->hashes, avg(data)->imgFeature());
}
