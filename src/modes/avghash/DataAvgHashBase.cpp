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
    out = endNodesIn(side == Side::Target ? Side::Target : Side::Query, edge);
}

void DataAvgHashBase::readViewFilters(ViewFilters &f) {
    // A search asks for every candidate; the four settings are read again only once a setting
    // may have changed (the serial is read first: a change meanwhile makes the next call read).
    const quint64 serial = AppSettings::writeSerial();
    QMutexLocker fl(&filterMutex);
    if (filterSerial != serial) {
        filters.nodeKind = settingInt(VIEW_NODE_FILTER_LEVEL_ENUM);
        filters.edgeKind = settingInt(VIEW_EDGE_FILTER_LEVEL_ENUM);
        filters.low = float(settingDouble(VIEW_SIM_VAL_LIMIT_LOW));
        filters.high = float(settingDouble(VIEW_SIM_VAL_LIMIT_HIGH));
        filterSerial = serial;
    }
    f = filters;
}

bool DataAvgHashBase::isFilteredOut(Node *a, Node *b) {
    ViewFilters f;
    readViewFilters(f);
    // With a level filter on, the base rules apply as they are.
    if ((f.nodeKind >= 2 && f.nodeKind <= 7) || (f.edgeKind >= 2 && f.edgeKind <= 5))
        return Data::isFilteredOut(a, b);
    const float low = f.low, high = f.high;
    // The same rules without level filters, with the side look-ups from the indexes.
    QMutexLocker dl(&mutex);
    if (memberIn(a, Side::Query) && memberIn(b, Side::Query)) return true;
    const Side side = pairSideIn(a, b);
    if (!isOneSide(side)) return false;
    const NodeEdgeMap &map = side == Side::Target ? mNEs : mNEq;
    Edge *e = nullptr;
    const NodeEdgeMap::Edges ofA = map.edgesOf(a);
    const NodeEdgeMap::Edges ofB = ofA.isEmpty() ? NodeEdgeMap::Edges() : map.edgesOf(b);
    for (Edge *own : ofA)
        if (ofB.contains(own)) {
            e = own;
            break;
        }
    if (!e) return false;
    const float x = e->simNumber();
    return x < low || x > high;
}

void DataAvgHashBase::keepShownCandidates(Node *node, QList<Node *> &cands) {
    ViewFilters f;
    readViewFilters(f);
    if ((f.nodeKind >= 2 && f.nodeKind <= 7) || (f.edgeKind >= 2 && f.edgeKind <= 5)) {
        Data::keepShownCandidates(node, cands);
        return;
    }
    // The rules of isFilteredOut with what depends on the node alone looked up once, and each
    // candidate's sides from one look-up (a search meets a hundred or more candidates).
    QMutexLocker dl(&mutex);
    // The sides are read from the candidates themselves, scattered over the heap: all are asked
    // for first, so the waits overlap. Their first two lines: the similarity read next (type and
    // feature) finds them there too.
    for (Node *b : std::as_const(cands)) {
        __builtin_prefetch(b);
        __builtin_prefetch(reinterpret_cast<const char *>(b) + 64);
    }
    const int bitsA = memberBitsIn(node);
    QList<Edge *> ownEdges[2];
    bool ownRead[2] = {false, false};
    cands.removeIf([&](Node *b) {
        const int bitsB = memberBitsIn(b);
        if (bitsB == 0) return true;
        if ((bitsA & 2) && (bitsB & 2)) return true;
        const bool sa = bitsA & 1, sb = bitsB & 1;
        if (!sa && !sb) return false;
        const int k = sa && sb ? 0 : 1;
        const NodeEdgeMap &map = k == 0 ? mNEs : mNEq;
        if (!ownRead[k]) {
            ownEdges[k] = map.values(node);
            ownRead[k] = true;
        }
        // A node without edges on that side (a file just back) needs no look-up of b.
        if (ownEdges[k].isEmpty()) return false;
        Edge *e = nullptr;
        const NodeEdgeMap::Edges ofB = map.edgesOf(b);
        for (Edge *own : std::as_const(ownEdges[k]))
            if (ofB.contains(own)) {
                e = own;
                break;
            }
        if (!e) return false;
        const float x = e->simNumber();
        return x < f.low || x > f.high;
    });
}

void DataAvgHashBase::writeHeader(QDataStream &out) {
    ImgFeatureAvgHash def;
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
    if (!readLimits(in, limits)) return;
    if (!takeHeaderBits(nbit, in)) return;
    storeLimits(limits);
}

bool DataAvgHashBase::headerReadable(QDataStream &in) {
    qint32 nbit = 0;
    in >> nbit;
    HeaderLimits limits;
    return readLimits(in, limits) && ImgFeatureAvgHash::isValidBits(nbit);
}

// ---- matching -------------------------------------------------------------------------------

void matchHashLists(const QList<FeatureAvgHash> &a, const QList<FeatureAvgHash> &b, float valid, int *count,
                    float *sum) {
    greedyMatch(
        int(a.size()), int(b.size()), [&](int i, int j) { return a[i].hammingSimilarity(b[j]); }, valid, count,
        sum);
}
