/*
 * Ties the similarity tree, the hash parameters and the mode header to the common feature graph.
 * The tree fetches a node's hashes through a callback into the graph, so the file and group graphs
 * differ only in what repHashesOf returns to it. A header is parsed completely before any of its
 * values is stored.
 */
#include "DataAvgHashBase.h"

#include "AppSettings.h"
#include "GroupMatch.h"
#include "Logger.h"
#include "NodeAvgHashFile.h"

#include <QMutexLocker>


DataAvgHashBase::DataAvgHashBase() : tree(10) {
    registerAvgHashNodeClasses();
    tree.setRepresentativeHashes([this](Node *n) { return repHashesOf(n); });
}

DataAvgHashBase::~DataAvgHashBase() {
    // The nodes and edges go with the base graph, after the tree is emptied.
    QMutexLocker lock(&modeMutex);
    tree.reset();
}

void DataAvgHashBase::setImgFeature(ImgFeatureAvgHash *param) {
    // Setting the object already held must do nothing, since reset() would delete it and keep the
    // dangling pointer.
    if (param != featureParam.get()) featureParam.reset(param);
}

void DataAvgHashBase::treeRefile(Node *node) {
    // Both sides would give the same tree step; it is done once.
    if (!tree.hasPayload(node))
        enterTree(node);
    else
        tree.update(node);
}

void DataAvgHashBase::swapContentsIn(Data &other) {
    // The cast is unchecked: the caller must pass another AvgHash graph.
    auto &o = static_cast<DataAvgHashBase &>(other);
    QMutexLocker a(&modeMutex);
    QMutexLocker b(&o.modeMutex);
    DataFeatureBase::swapContentsIn(o);
    tree.swapContents(o.tree);
    std::swap(featureParam, o.featureParam);
    std::swap(strHeaderError, o.strHeaderError);
}

void DataAvgHashBase::treeNeighbours(Node *node, QList<Node *> *out) {
    tree.findNeighbours(node, out, this);
}

void DataAvgHashBase::nodesOfEdge(Edge *edge, QList<Node *> &out, Side side) {
    QMutexLocker dl(&mutex);
    // Any side other than Target, Both included, is answered from the query side.
    out = endNodesIn(side == Side::Target ? Side::Target : Side::Query, edge);
}

void DataAvgHashBase::writeHeader(QDataStream &out) {
    ImgFeatureAvgHash def;
    // Without parameters the defaults are written, so the header has a hash side in every case.
    out << (featureParam ? *featureParam : def);
    writeLimits(out);
}

bool DataAvgHashBase::takeHeaderBits(qint32 nbit, QDataStream &in) {
    if (!ImgFeatureAvgHash::isValidBits(nbit)) {
        // A hash side outside 1..64 cannot come from this program: the header is refused and
        // nothing of it is taken over.
        strHeaderError =
            QStringLiteral("AvgHash data file header rejected: nbit %1 is outside 1 to 64").arg(nbit);
        Logger::error(strHeaderError);
        in.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    if (!featureParam) featureParam = std::make_unique<ImgFeatureAvgHash>();
    featureParam->nbit = nbit;
    return true;
}

void DataAvgHashBase::readHeader(QDataStream &in) {
    strHeaderError.clear();
    qint32 nbit = 0;
    in >> nbit;
    HeaderLimits limits;
    // The limits are read before the hash side is judged, but stored only after it is accepted, so
    // a refused header leaves the old limits in force.
    if (!readLimits(in, limits)) return;
    if (!takeHeaderBits(nbit, in)) return;
    storeLimits(limits);
}

bool DataAvgHashBase::headerReadable(QDataStream &in) {
    qint32 nbit = 0;
    in >> nbit;
    HeaderLimits limits;
    // Reads the same fields as readHeader and moves the stream past them, but changes nothing in
    // the graph.
    return readLimits(in, limits) && ImgFeatureAvgHash::isValidBits(nbit);
}

// ---- matching -------------------------------------------------------------------------------

void matchHashLists(const QList<FeatureAvgHash> &a, const QList<FeatureAvgHash> &b, float valid, int *count,
                    float *sum) {
    // Greedy does not mean the greatest sum. With similarities 0.9 and 0.8 in the first row, 0.85
    // and 0.1 in the second, and valid 0.5, it takes 0.9 and is left with 0.1: count 1, sum 1.0,
    // although the other pairing adds up to 1.65.
    greedyMatch(
        int(a.size()), int(b.size()), [&](int i, int j) { return a[i].hammingSimilarity(b[j]); }, valid, count,
        sum);
}
