/*
 * Carries out the edge, removal and header work that the OpenCV file and group graphs have in
 * common. Graph changes such as re-filing, dusting and swapping hold modeMutex, while choosing an
 * edge's side and filing it hold the Data mutex. That mutex has to be recursive, since linkPair
 * keeps it locked while edgeSideOf locks it again. Headers are read into local values first and
 * taken over only once they are complete.
 */
#include "DataOpenCVBase.h"

#include "AppSettings.h"
#include "AuxDust.h"
#include "AuxFile.h"
#include "ImgFeatureOpenCV.h"
#include "NodeOpenCVFile.h"
#include "OpenCVLog.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

DataOpenCVBase::DataOpenCVBase() {
    registerOpenCVNodeClasses();
}

DataOpenCVBase::~DataOpenCVBase() = default;

void DataOpenCVBase::setImgFeature(ImgFeatureOpenCV *extractor) {
    // Handing in the current extractor must do nothing: reset would delete it and keep the
    // dangling pointer.
    if (extractor != featureMaker.get()) featureMaker.reset(extractor);
}

// ---- edges ----------------------------------------------------------------------------------

Side DataOpenCVBase::edgeSideOf(Node *a, Node *b) {
    QMutexLocker dl(&mutex);
    return pairSideIn(a, b) == Side::Target ? Side::Target : Side::Query;
}

void DataOpenCVBase::linkPair(Node *a, Node *b, Edge *edge) {
    QMutexLocker dl(&mutex);
    // Side and insertion share one lock, so neither end can change sides in between.
    addEdge(a, b, edge, edgeSideOf(a, b));
}

void DataOpenCVBase::updateNode(Node *node, QList<Node *> *affected) {
    QMutexLocker lock(&modeMutex);
    // The predicate answers true for an edge that has to go. The list is dereferenced here, so
    // affected must not be null.
    relinkIn(
        node, [this](Node *n, Node *other) { return !pairHolds(n, other); }, *affected);
}

// ---- removal --------------------------------------------------------------------------------

bool DataOpenCVBase::deleteNodeToDust(Node *node, QString &dustPath) {
    QMutexLocker lock(&modeMutex);
    // The file goes first: if the move fails, the node is still in the graph and matches the disk.
    if (!moveToDustOrGone(pathOfNode(node), dustPath)) return false;
    removeNodeIn(node);
    return true;
}

void DataOpenCVBase::swapContentsIn(Data &other) {
    // The cast is unchecked, so other must be an OpenCV graph too.
    auto &o = static_cast<DataOpenCVBase &>(other);
    QMutexLocker a(&modeMutex);
    QMutexLocker b(&o.modeMutex);
    DataFeatureBase::swapContentsIn(o);
    kdTree().swapContents(o.kdTree());
    std::swap(featureMaker, o.featureMaker);
}

// ---- header ---------------------------------------------------------------------------------

void DataOpenCVBase::writeHeader(QDataStream &out) {
    // Without an extractor a default one is written, because the reader expects the detector lists
    // ahead of the limits.
    ImgFeatureOpenCV def;
    (featureMaker ? featureMaker.get() : &def)->write(out);
    writeLimits(out);
}

void DataOpenCVBase::readHeader(QDataStream &in) {
    readHeaderLimits(in, true);
}

void DataOpenCVBase::readHeaderPrev(QDataStream &in) {
    readHeaderLimits(in, false);
}

// Reads into locals and leaves the graph untouched, but it does advance the stream.
bool DataOpenCVBase::headerReadable(QDataStream &in) {
    QStringList detector, features;
    HeaderLimits limits;
    return ImgFeatureOpenCV::readLists(in, &detector, &features) && readLimits(in, limits);
}

void DataOpenCVBase::readHeaderLimits(QDataStream &in, bool withHigh) {
    // The whole header is read before anything is taken over, whatever the lists hold.
    QStringList detector, features;
    HeaderLimits limits;
    limits.withHigh = withHigh;
    if (!ImgFeatureOpenCV::readLists(in, &detector, &features) || !readLimits(in, limits)) return;
    if (!featureMaker) featureMaker = std::make_unique<ImgFeatureOpenCV>();
    // Lists that build no detector (a name edited in the settings after the graph was built):
    // the graph keeps its own.
    if (!featureMaker->setDetector(detector, features))
        qCDebug(lcOpenCV).noquote() << "data file detector list refused, kept:"
                                    << featureMaker->detectorList().join(QLatin1Char(','));
    // The limits are taken over even when the detector lists were refused.
    storeLimits(limits);
}
