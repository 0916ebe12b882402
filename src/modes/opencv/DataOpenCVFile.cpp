/*
 * Ties file nodes, each with a path and a histogram, to the shared graph and to a kd-tree that
 * finds similar ones. addNode files a node in both, while addNodeUnindexed leaves it out of the
 * tree until treeRefile inserts it. Adding, searching and renaming hold modeMutex, and renaming
 * takes the Data mutex inside it, an order that new code has to keep. Both similarity and
 * pairHolds go through simValue, so they see the same clamped number.
 */
#include "DataOpenCVFile.h"

#include "AppSettings.h"
#include "AuxFile.h"
#include "ImgFeatureOpenCV.h"
#include "ModeInfo.h"

#include <QFileInfo>
#include <QMutexLocker>

DataOpenCVFile::DataOpenCVFile() : tree(10) {
    registerDataClass<DataOpenCVFile>(ModeId::OPENCV_FILE, false);
    // The tree reads a node's histogram through the graph, under the Data mutex.
    tree.setFeatureReader([](Node *node, Data *graph) {
        NodeOpenCVFile c;
        graph->copyNode(node, &c);
        return c.feature;
    });
}

DataOpenCVFile::~DataOpenCVFile() = default;

NodeOpenCVFile *DataOpenCVFile::nodeOfPath(const QString &path, Side side) {
    return dynamic_cast<NodeOpenCVFile *>(DataOpenCVBase::nodeOfPath(path, side));
}

Node *DataOpenCVFile::newNode() {
    return new NodeOpenCVFile(newNID(), QString(), FeatureOpenCV(), qint8(settingInt(NODE_LEVEL_DEF)));
}

Node *DataOpenCVFile::newNodeOfPath(const QString &path) {
    if (!isFile(path)) return nullptr;
    ImgFeatureOpenCV def;
    FeatureOpenCV f;
    // The local default extractor serves only this call; the graph does not keep it.
    ImgFeatureOpenCV::getFeature(path, imgFeature() ? imgFeature() : &def, &f);
    auto *n = new NodeOpenCVFile(newNID(), path, f, qint8(settingInt(NODE_LEVEL_DEF)));
    addNode(n, Side::Target);
    return n;
}

QByteArray DataOpenCVFile::simValue(Node *a, Node *b, float *sim) {
    NodeOpenCVFile ca, cb;
    copyNode(a, &ca);
    copyNode(b, &cb);
    float s = ca.feature.compare(cb.feature);
    // Rounding can lift a perfect match slightly above 1, for example to 1.0000001. The clamp
    // comes before both results, so the number and the text agree.
    if (s > 1.0f) s = 1.0f;
    if (sim) *sim = s;
    return simText(double(s));
}

float DataOpenCVFile::similarity(Node *a, Node *b) {
    float s = 0.0f;
    simValue(a, b, &s);
    return s;
}

bool DataOpenCVFile::addNode(Node *node, Side side) {
    if (!isOneSide(side)) return false;
    QMutexLocker lock(&modeMutex);
    NodeOpenCVFile c;
    copyNode(node, &c);
    // The graph decides first: a refused node never reaches the tree.
    if (!addNodeIn(node, side, c.path)) return false;
    if (!tree.contains(node)) tree.insert(node, this);
    return true;
}

bool DataOpenCVFile::addNodeUnindexed(Node *node, Side side) {
    QMutexLocker lock(&modeMutex);
    NodeOpenCVFile c;
    copyNode(node, &c);
    return addNodeIn(node, side, c.path);
}

// Despite the shared name this returns the neighbourNodes result, whose last flag is true, whereas
// the overload with an out list passes false.
QList<Node *> DataOpenCVFile::candidateNodes(Node *node, int compType) {
    QList<Node *> out;
    neighbourNodes(node, &out, compType);
    return out;
}

void DataOpenCVFile::candidateNodes(Node *node, QList<Node *> *out, int compType) {
    QMutexLocker lock(&modeMutex);
    candidatesIn(node, *out, compType, false);
}

void DataOpenCVFile::neighbourNodes(Node *node, QList<Node *> *out, int compType) {
    QMutexLocker lock(&modeMutex);
    candidatesIn(node, *out, compType, true);
}

bool DataOpenCVFile::renameNode(Node *node, QString &newPath) {
    QMutexLocker lock(&modeMutex);
    NodeOpenCVFile c;
    copyNode(node, &c);
    const QString old = c.path;
    QString target = absCleanPath(newPath);
    // The file moves before the node changes, so a failed move leaves graph and caller's path as
    // they were. On success newPath returns the name really used.
    if (!moveToFreeName(old, target)) return false;
    newPath = target;
    c.path = target;
    Data::updateNode(node, &c);
    rescoreEdgesIn(node);
    QMutexLocker dl(&mutex);
    rekeyIn(node, target);
    return true;
}

void DataOpenCVFile::setNodeFeature(Node *node, const FeatureOpenCV &feature) {
    QMutexLocker dl(&mutex);
    if (auto *n = dynamic_cast<NodeOpenCVFile *>(node)) {
        // Changes the node alone. Its tree place and edges still follow the old histogram until
        // the node is re-filed through updateNode.
        n->feature = feature;
        n->bFeature = true;
    }
}

void DataOpenCVFile::treeRefile(Node *node) {
    if (!tree.contains(node))
        tree.insert(node, this);
    else
        tree.update(node, this);
}

bool DataOpenCVFile::pairHolds(Node *node, Node *other) {
    float s = 0.0f;
    simValue(node, other, &s);
    // The limit is narrowed to float so that a value equal to it holds: 0.9 as a float is about
    // 0.89999998 and would fail against the double 0.9.
    return s >= float(settingDouble(VIEW_SIM_VAL_LIMIT_EDGE));
}
