#include "DataOpenCVBase.h"

#include "AppSettings.h"
#include "AuxDust.h"
#include "AuxFile.h"
#include "ImgFeatureOpenCV.h"
#include "NodeOpenCVFile.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

DataOpenCVBase::DataOpenCVBase() {
    registerOpenCVNodeClasses();
}

DataOpenCVBase::~DataOpenCVBase() = default;

void DataOpenCVBase::setImgFeature(ImgFeatureOpenCV *extractor) {
    if (extractor != featureMaker.get()) featureMaker.reset(extractor);
}

// ---- edges ----------------------------------------------------------------------------------

Side DataOpenCVBase::edgeSideOf(Node *a, Node *b) {
    QMutexLocker dl(&mutex);
    return pairSideIn(a, b) == Side::Target ? Side::Target : Side::Query;
}

void DataOpenCVBase::linkPair(Node *a, Node *b, Edge *edge) {
    QMutexLocker dl(&mutex);
    addEdge(a, b, edge, edgeSideOf(a, b));
}

void DataOpenCVBase::updateNode(Node *node, QList<Node *> *affected) {
    QMutexLocker lock(&modeMutex);
    relinkIn(
        node, [this](Node *n, Node *other) { return !pairHolds(n, other); }, *affected);
}

// ---- removal --------------------------------------------------------------------------------

bool DataOpenCVBase::deleteNodeToDust(Node *node, QString &dustPath) {
    QMutexLocker lock(&modeMutex);
    if (!moveToDustOrGone(pathOfNode(node), dustPath)) return false;
    removeNodeIn(node);
    return true;
}

// ---- header ---------------------------------------------------------------------------------

void DataOpenCVBase::writeHeader(QDataStream &out) {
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

void DataOpenCVBase::readHeaderLimits(QDataStream &in, bool withHigh) {
    if (!featureMaker) featureMaker = std::make_unique<ImgFeatureOpenCV>();
    if (!featureMaker->read(in)) return;
    HeaderLimits limits;
    limits.withHigh = withHigh;
    if (readLimits(in, limits)) storeLimits(limits);
}
