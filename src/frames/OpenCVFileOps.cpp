/*
 * Ties the shared file frame to the OpenCV file graph: most calls cast the given Data to that
 * graph and pass the work on, or build the job that does it. Restoring a file takes two steps:
 * restoreTask makes a function that computes the feature and builds a node outside the graph, then
 * addRestored gives the node its id and enters it. Both new graphs and restore tasks depend on an
 * extractor, and each has a path for when none is set. The text table at the end serves the
 * translation tools and takes no part in the control flow.
 */
#include "OpenCVFileOps.h"

#include "AppSettings.h"
#include <QtGlobal>
#include "DataOpenCVFile.h"
#include "ImgFeatureOpenCV.h"
#include "ModeInfo.h"
#include "NodeOpenCVFile.h"
#include "ThreadOpenCVFile.h"
#include "ThreadOpenCVFileLoad.h"
#include "ThreadOpenCVFileReNode.h"
#include "ThreadOpenCVReEdge.h"

#include <memory>

namespace {
// The cast is unchecked, so data has to be a graph of this mode, as newData makes it; a graph of
// another mode would be undefined behaviour.
DataOpenCVFile *ocv(Data *d) {
    return static_cast<DataOpenCVFile *>(d);
}
} // namespace

int OpenCVFileOps::modeId() const {
    return ModeId::OPENCV_FILE;
}

Data *OpenCVFileOps::newData() const {
    auto *d = new DataOpenCVFile;
    // With a model below 0 no extractor is set here at all, and the code that needs one must cope
    // with a null imgFeature, as restoreTask does.
    if (iModel >= 0) {
        auto extractor = std::make_unique<ImgFeatureOpenCV>();
        // The unique_ptr gives the extractor up only after setModel has accepted the model. When
        // it returns false, the extractor is freed at the end of this block and the graph stays as
        // it was constructed.
        if (extractor->setModel(iModel)) d->setImgFeature(extractor.release());
    }
    return d;
}

bool OpenCVFileOps::renameNode(Data *data, Node *node, QString &newPath) const {
    return ocv(data)->renameNode(node, newPath);
}

bool OpenCVFileOps::deleteNode(Data *data, Node *node, QString &dustPath) const {
    return ocv(data)->deleteNodeToDust(node, dustPath);
}

// Everything that depends on the graph or the settings is fetched now, in the caller's thread. The
// returned function holds copies of the path and level and its own extractor, with no pointer to
// data, so it does not touch the graph when it runs.
std::function<Node *()> OpenCVFileOps::restoreTask(Data *data, const QString &path) const {
    // An extractor of the task's own, the same as the graph's: the graph's may be set up anew
    // while the task runs. Without one the defaults apply.
    const ImgFeatureOpenCV *own = ocv(data)->imgFeature();
    // Held by shared_ptr because std::function needs a copyable callable: a lambda that captured a
    // unique_ptr could not be stored in it. Copies of the task share this one extractor, and the
    // last copy frees it.
    const std::shared_ptr<ImgFeatureOpenCV> extractor = own ? own->copyOfSettings() : std::make_shared<ImgFeatureOpenCV>();
    // The level is narrowed to qint8, so the setting has to stay within -128 to 127 to arrive
    // unchanged.
    const qint8 level = qint8(AppSettings::instance()->getInt(NODE_LEVEL_DEF));
    return [path, extractor, level]() -> Node * {
        FeatureOpenCV feature;
        // A file whose feature cannot be computed ends the task with null before a node exists, so
        // there is nothing to free.
        if (!ImgFeatureOpenCV::getFeature(path, extractor.get(), &feature)) return nullptr;
        // The id 0 is a placeholder: the task must not ask the graph for an id from another
        // thread, so addRestored sets the real one. Whoever runs the task owns the node.
        return new NodeOpenCVFile(0, path, feature, level);
    };
}

// The id is set before addNode so that the graph never receives the node under the placeholder 0.
// A refusal comes back as false without the node being deleted here, and the id drawn for it is
// not given back.
bool OpenCVFileOps::addRestored(Data *data, Node *node, Side side) const {
    node->id = data->newNID();
    return ocv(data)->addNode(node, side);
}

QList<Node *> OpenCVFileOps::partners(Data *data, Node *node, int compSide) const {
    QList<Node *> out;
    ocv(data)->candidateNodes(node, &out, compSide);
    // A node must not be paired with itself, so every occurrence of it is taken out of the
    // candidates.
    out.removeAll(node);
    return out;
}

QThread *OpenCVFileOps::newLegacyLoader(Data *data, const QString &path) const {
    return new ThreadOpenCVFileLoad(data, path);
}

ComputeJob *OpenCVFileOps::newAddTarget(Data *data, const QStringList &targets, bool reTarget) const {
    return new ThreadOpenCVFile(data, targets, reTarget);
}

// The group mode starts the same controller class, so a change to that class affects both modes.
ComputeJob *OpenCVFileOps::newReEdge(Data *data, const QList<Edge *> &selected, int skip) const {
    return new ThreadOpenCVReEdge(data, selected, skip);
}

ComputeJob *OpenCVFileOps::newReNode(Data *data, const QList<Node *> &nodes, int skip, bool repair) const {
    return new ThreadOpenCVFileReNode(data, nodes, skip, repair);
}

// The shared frame body marks its texts in the Bin frame's context; the window looks them up
// in this mode's own context (trContext), so the translation tools need them listed here too.
namespace {
// QT_TRANSLATE_NOOP only marks a text for extraction and leaves it untranslated; maybe_unused is
// there because no code reads the array. Qt finds a translation by context and exact source text,
// so an entry has to match the frame's text character for character, including spelling, line
// breaks and %1. A text that is changed or added in the frame body needs the same change here, or
// this mode shows it untranslated.
[[maybe_unused]] const char *const kOpenCVTexts[] = {
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "%1 [sec]"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "%1 loading..."),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "%1 saveing..."),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "Delete the selected node"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "DlgImageViewer"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "Edge Level +1"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "Edge Level -1"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "Edge Level ..."),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "FileA"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "FileB"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "Level="),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "Lv (FileA)"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "Lv (FileB)"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "Lv (FileQ)"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "Lv (Sim)"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "NewName="),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "No Selected, Update All Node.\nSkip [0 ~ %1] = "),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "Node Level +1"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "Node Level -1"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "Node Level ..."),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "Node delete"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "Node rename"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "Open Explorer"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "Phage 2/2 Update Node..."),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "Phase 1/2 Check Exist end"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "Phase 1/2 Check Exist..."),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "Property"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "Property of node,edge"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "Query"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "ReEdge Skip Index"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "ReEdge stop"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "ReEdge..."),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "ReNode stop"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "ReNode..."),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "Rename"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "Rename the one node"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "Rename(overlap)"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "Select dir base"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "Selected / all edge 's level +1"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "Selected / all edge 's level -1"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "Selected / all edge 's level set value"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "Selected / all node 's level +1"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "Selected / all node 's level -1"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "Selected / all node 's level set value"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "Set edge level"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "Set node level"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "Sim"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "Skip [0 ~ %1] = "),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "Sortable"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "ThumbA"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "ThumbB"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "ThumbQ"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "Update All Node / Skip Index"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "abnormal end"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "add target stop"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "add target..."),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "app max size(%1 MB) end"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "busy: wait for the running work to end"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "search query..."),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "search query stop"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "Node Info"),
    QT_TRANSLATE_NOOP("FrmOpenCVFileResultBase", "Edge Info"),
};
} // namespace

// Null and nodes of another type both fail the dynamic_cast and give an empty string, so the
// caller can append the result without a test. The leading line break puts it on a line of its
// own: a feature of size 42 gives "feature.mapSize:42".
QString OpenCVFileOps::featureLine(const Node *node) const {
    const auto *n = dynamic_cast<const NodeOpenCVFile *>(node);
    if (!n) return {};
    return QStringLiteral("\nfeature.mapSize:%1").arg(n->feature.size());
}
