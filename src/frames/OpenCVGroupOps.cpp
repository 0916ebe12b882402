/*
 * Ties the shared group frame to the OpenCV group graph, where a node holds a list of files and a
 * list of features. A group from disk is read by the function readGroupTask returns, then gets its
 * id and goes in through enterGroup on the target side. A query image takes a shorter path: it
 * becomes a group of one file, enters the query side at once, and is then compared with its
 * neighbours pair by pair. Feature reading uses the graph's extractor settings, or the defaults
 * when the graph has none.
 */
#include "OpenCVGroupOps.h"

#include "AppSettings.h"
#include "AuxFile.h"
#include "DataOpenCVGroup.h"
#include "DlgFileViewOpenCV2.h"
#include "ImgFeatureOpenCV.h"
#include "ModeInfo.h"
#include "NodeOpenCVGroup.h"
#include "OpenCVGroupContents.h"
#include "ThreadOpenCVGroup.h"
#include "ThreadOpenCVGroupReNode.h"
#include "ThreadOpenCVReEdge.h"
#include "ThreadOpenCVGroupLoad.h"

namespace {
// Unchecked cast: data must be a graph of this mode.
DataOpenCVGroup *ocv(Data *d) {
    return static_cast<DataOpenCVGroup *>(d);
}
} // namespace

int OpenCVGroupOps::modeId() const {
    return ModeId::OPENCV_GROUP;
}

Data *OpenCVGroupOps::newData() const {
    auto *d = new DataOpenCVGroup;
    auto *extractor = new ImgFeatureOpenCV;
    // The entry's own detector model; a model that builds no detector falls back to the first,
    // so that the frame still computes something rather than nothing at all.
    const int model = settingInt(ACT_MODE_OPENCV0_DETECTOR + 2 * iSlot);
    // The setting ids of the slots lie two apart: slot 0 reads ACT_MODE_OPENCV0_DETECTOR itself,
    // slot 1 the id 2 above it, slot 2 the id 4 above it.
    if (!extractor->setModel(model)) extractor->setModel(0);
    d->setImgFeature(extractor);
    return d;
}

QThread *OpenCVGroupOps::newLegacyLoader(Data *data, const QString &path) const {
    return new ThreadOpenCVGroupLoad(data, path);
}

ComputeJob *OpenCVGroupOps::newAddTarget(Data *data, const QStringList &targets, bool reTarget) const {
    return new ThreadOpenCVGroup(data, targets, reTarget);
}

ComputeJob *OpenCVGroupOps::newReEdge(Data *data, const QList<Edge *> &selected, int skip) const {
    return new ThreadOpenCVReEdge(data, selected, skip);
}

ComputeJob *OpenCVGroupOps::newReNode(Data *data, const QList<Node *> &nodes, int skip, bool repair) const {
    return new ThreadOpenCVGroupReNode(data, nodes, skip, repair);
}

bool OpenCVGroupOps::pairStillMatches(Data *data, Node *a, Node *b) const {
    return ocv(data)->pairStillMatchesWithoutReading(a, b);
}

bool OpenCVGroupOps::renameGroupPath(Data *data, Node *node, QString &newPath) const {
    return ocv(data)->renameDir(node, newPath);
}

std::function<Node *()> OpenCVGroupOps::readGroupTask(Data *data, const QString &path) const {
    // The task's own extractor: the graph's may be set up anew while the task runs.
    DataOpenCVGroup *d = ocv(data);
    const ImgFeatureOpenCV *own = d->imgFeature();
    const std::shared_ptr<ImgFeatureOpenCV> extractor = own ? own->copyOfSettings() : std::make_shared<ImgFeatureOpenCV>();
    // The list type and level are copied now, so the task keeps no pointer to the graph and later
    // changes of these settings do not reach it.
    const int listType = d->listGroupType();
    const qint8 level = qint8(settingInt(NODE_LEVEL_DEF));
    return [path, extractor, listType, level]() -> Node * {
        QStringList files;
        QList<FeatureOpenCV> features;
        // A read that succeeds but yields no feature also counts as nothing read, so a node from
        // this task has at least one feature.
        if (!openCVGroupContents(path, extractor.get(), listType, &files, &features) || features.isEmpty())
            return nullptr;
        // The id stays 0 until the node is about to enter the graph; addGroup sets it just before
        // calling enterGroup.
        return new NodeOpenCVGroup(0, path, files, features, level);
    };
}

bool OpenCVGroupOps::enterGroup(Data *data, Node *node) const {
    // The tree takes its representatives with it; the frame links it to its candidates.
    return ocv(data)->addNode(node, Side::Target);
}

bool OpenCVGroupOps::deleteGroup(Data *data, Node *node, QString &dustPath) const {
    return ocv(data)->deleteNodeToDust(node, dustPath);
}

bool OpenCVGroupOps::moveFiles(Data *data, Node *source, Node *target, const QStringList &names,
                               QStringList &targetNames) const {
    return ocv(data)->moveFileBetweenDirs(source, target, names, targetNames);
}

// Runs at once in the caller's thread. The id is drawn only after the feature was computed, so an
// unreadable image uses none up. A node the graph refuses is deleted here, and null leaves the
// caller nothing to free.
Node *OpenCVGroupOps::addQueryNode(Data *data, const QString &path) const {
    DataOpenCVGroup *d = ocv(data);
    const ImgFeatureOpenCV defaults;
    FeatureOpenCV feature;
    if (!ImgFeatureOpenCV::getFeature(path, d->imgFeature() ? d->imgFeature() : &defaults, &feature)) return nullptr;
    // A group of one file: the image itself.
    auto *n = new NodeOpenCVGroup(data->newNID(), path, {lastNameOfPath(path)}, {feature},
                                  qint8(settingInt(NODE_LEVEL_DEF)));
    if (d->addNode(n, Side::Query)) return n;
    delete n;
    return nullptr;
}

QList<Node *> OpenCVGroupOps::queryCandidates(Data *data, Node *query) const {
    QList<Node *> out;
    ocv(data)->neighbourNodes(query, &out, 2);
    // The search may return the query itself, which must not become its own match.
    out.removeAll(query);
    return out;
}

// The text is stored in *value even when the pair fails, so value must not be null and only the
// returned bool says whether the pair counts.
bool OpenCVGroupOps::queryPairValue(Data *data, Node *query, Node *target, QByteArray *value) const {
    float valid = 0.0f;
    *value = ocv(data)->pairSimText_lock(query, target, &valid, nullptr, nullptr);
    // The share of valid matches decides: at the edge limit or above.
    return !(valid < float(settingDouble(VIEW_SIM_VAL_LIMIT_EDGE)));
}

QString OpenCVGroupOps::featureLine(const Node *node) const {
    const auto *n = dynamic_cast<const NodeOpenCVGroup *>(node);
    // The empty test has to come before first(), which requires a non-empty list.
    if (!n || n->features.isEmpty()) return {};
    return QStringLiteral("\nfeature[0].mapSize:%1").arg(n->features.first().size());
}

DlgFileViewPairBase *OpenCVGroupOps::newPairView() const {
    return new DlgFileViewOpenCV2(nullptr);
}

void OpenCVGroupOps::setPairView(DlgFileViewPairBase *view, Data *data, const QList<void *> &handles, Node *a,
                                 Node *b) const {
    // Both nodes are cast and dereferenced without a test, so they must be non-null group nodes of
    // this mode, and view must be a dialog from newPairView.
    const auto *ga = static_cast<const NodeOpenCVGroup *>(a);
    const auto *gb = static_cast<const NodeOpenCVGroup *>(b);
    static_cast<DlgFileViewOpenCV2 *>(view)->setDirPair(handles, ga->path, ga->files, ga->features, gb->path,
                                                        gb->files, gb->features, ocv(data)->imgFeature());
}
