#pragma once
// Shared part of the two AvgHash result graphs (files and groups): the similarity tree, the hash
// parameters, the mode header and the view filters' fast path; the rest of the graph is the
// feature graphs' common base (DataFeatureBase.h, with its locking rules).
#include "DataFeatureBase.h"
#include "FeatureAvgHash.h"
#include "ImgFeatureAvgHash.h"
#include "KDTreeAvgHash.h"

#include <QList>
#include <QMutex>

#include <memory>

class DataAvgHashBase : public DataFeatureBase {
public:
    DataAvgHashBase();
    ~DataAvgHashBase() override;

    KDTreeAvgHash tree;

    // Takes ownership (a previous parameter object is deleted).
    void setImgFeature(ImgFeatureAvgHash *param);
    ImgFeatureAvgHash *imgFeature() const { return featureParam.get(); }

    void nodesOfEdge(Edge *edge, QList<Node *> &out, Side side) override;
    void readHeader(QDataStream &in) override;
    void writeHeader(QDataStream &out) override;
    bool headerReadable(QDataStream &in) override;

    using DataFeatureBase::edgesOfNodes_lock;
    using DataFeatureBase::linkedNodes_lock;
    using DataFeatureBase::nodesOfEdge_lock;
    // The same with the argument order some frames use.
    void nodesOfEdge_lock(Edge *edge, Side side, QList<Node *> *out) { nodesOfEdge_lock(edge, *out, side); }
    void edgesOfNodes_lock(QList<Edge *> &out, const QList<Node *> &nodes, Side side) {
        out = edgesOfNodes_lock(nodes, side);
    }
    void linkedNodes_lock(QList<Node *> &out, Node *node, Side side) { out = linkedNodes_lock(node, side); }

    int treeBucketCount() override { return tree.bucketCount(); }
    QList<KDTreeAvgHashNode *> treeBuckets() { return tree.buckets(); }
    QList<Node *> treeBucketPayloads(KDTreeAvgHashElem *bucket) {
        return KDTreeAvgHash::bucketPayloads(bucket);
    }

    // Text of the last rejected mode header (empty when the last one was read).
    QString headerError() const { return strHeaderError; }

    // New edges of the AvgHash graphs go to the target side.
    void linkNewPair(Node *a, Node *b, Edge *edge) override { addEdge(a, b, edge, Side::Target); }
    QList<QList<Node *>> treeBucketNodes() override { return tree.bucketNodes(); }

protected:
    // The extractor parameters (hash side); null until set or read from a data file header.
    std::unique_ptr<ImgFeatureAvgHash> featureParam;

    // Representative hashes of a node of this graph (copies), for the tree's update.
    virtual QList<FeatureAvgHash> repHashesOf(Node *node) = 0;

    bool relinkKeysBothMaps() const override { return true; }
    bool treeContains(Node *node) override { return tree.hasPayload(node); }
    void treeRemove(Node *node) override { tree.removePayload(node); }
    void treeReset() override { tree.reset(); }
    void treeNeighbours(Node *node, QList<Node *> *out) override;
    void treeRefile(Node *node) override;
    // The tree and the hash parameters (a loaded file's side) go with the result.
    void swapContentsIn(Data &other) override;

    // A header's hash side: taken when it is 1..64; otherwise the header is refused (logged,
    // kept in headerError, stream marked corrupt) and false.
    bool takeHeaderBits(qint32 nbit, QDataStream &in);

    QString strHeaderError;
};

// Greedy one-to-one matching of two hash lists: each pass takes the most similar remaining pair
// (ties: the greatest first index, then the greatest second index) and removes its row and
// column. count = matched pairs at or above valid; sum = similarity sum of all matched pairs.
void matchHashLists(const QList<FeatureAvgHash> &a, const QList<FeatureAvgHash> &b, float valid, int *count,
                    float *sum);
