#pragma once
// What the two OpenCV result graphs (files and groups) share beyond the feature graphs' common
// base (DataFeatureBase.h, with its locking rules): the histogram extractor, the mode header of
// the data files, where a new edge goes, the re-filing of a changed node and the move of a node
// into the dust folder.
//
// An edge always lives on the side its two ends give (both targets: Target, else Query) and is
// looked up there, so the pipelines, the frames and the edits agree on where a pair's edge is.
#include "DataFeatureBase.h"
#include "SimTree.h"

#include <QList>

#include <memory>

class ImgFeatureOpenCV;

class DataOpenCVBase : public DataFeatureBase {
public:
    DataOpenCVBase();
    ~DataOpenCVBase() override;

    // Takes ownership (a previous extractor is deleted).
    void setImgFeature(ImgFeatureOpenCV *extractor);
    ImgFeatureOpenCV *imgFeature() const { return featureMaker.get(); }

    void writeHeader(QDataStream &out) override;
    void readHeader(QDataStream &in) override;
    void readHeaderPrev(QDataStream &in) override;
    bool headerReadable(QDataStream &in) override;

    // The side an edge of a and b lives on: Target when both are targets, otherwise Query.
    Side edgeSideOf(Node *a, Node *b);
    // Files a new edge of the pair on its side.
    void linkPair(Node *a, Node *b, Edge *edge);
    // Re-files a node whose feature or path changed: its tree place, the path maps that hold it,
    // and its edges; an edge whose pair no longer holds (file: below the edge limit; group: no
    // valid pair left) is deleted and its partner listed in affected (each once).
    void updateNode(Node *node, QList<Node *> *affected);
    using Data::updateNode;
    // Moves the node's path into the dust folder (dustPath: where it went) and takes the node out
    // of the graph; the caller owns the node. False, and nothing changed, when the path exists
    // and could not be moved.
    bool deleteNodeToDust(Node *node, QString &dustPath);

    int treeBucketCount() override { return kdTree().bucketCount(); }
    QList<QList<Node *>> treeBucketNodes() override { return kdTree().bucketNodes(); }

    // The shared pipelines' view (FeatureGraph).
    void linkNewPair(Node *a, Node *b, Edge *edge) override { linkPair(a, b, edge); }

protected:
    // modeMutex held: the pair still deserves its edge.
    virtual bool pairHolds(Node *node, Node *other) = 0;
    // The graph's kd-tree (of files or of groups), which the tree hooks below act on.
    virtual SimTree &kdTree() = 0;
    void treeRemove(Node *node) override { kdTree().remove(node); }
    bool treeContains(Node *node) override { return kdTree().contains(node); }
    void treeReset() override { kdTree().reset(); }
    void treeNeighbours(Node *node, QList<Node *> *out) override { kdTree().neighbours(node, out, this); }
    // The tree and the extractor (a loaded file's detector lists) go with the result.
    void swapContentsIn(Data &other) override;

private:
    void readHeaderLimits(QDataStream &in, bool withHigh);

    std::unique_ptr<ImgFeatureOpenCV> featureMaker;
};
