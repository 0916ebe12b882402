#pragma once
// Result graph of the OpenCV file mode: one NodeOpenCVFile per image file; an edge joins two
// files whose histogram intersection reaches VIEW_SIM_VAL_LIMIT_EDGE and holds it as text.
// Candidate partners come from the file kd-tree.
#include "DataOpenCVBase.h"
#include "FeatureFileGraph.h"
#include "KDTreeOpenCV.h"
#include "NodeOpenCVFile.h"

class DataOpenCVFile : public FeatureFileGraphOf<DataOpenCVBase> {
public:
    DataOpenCVFile();
    ~DataOpenCVFile() override;

    KDTreeOpenCV tree;

    NodeOpenCVFile *nodeOfPath(const QString &path, Side side) override;
    Node *newNode() override;
    // A node for an existing file, added on the target side; null for a missing file. Returned
    // also when the path was already mapped (the caller then owns it).
    Node *newNodeOfPath(const QString &path) override;
    QList<Node *> candidateNodes(Node *node, int compType) override;
    // The intersection of the two histograms, at most 1, as text; *sim receives the value.
    QByteArray simValue(Node *a, Node *b, float *sim) override;
    float similarity(Node *a, Node *b) override;

    // The harness's name for simValue_lock.
    QByteArray simTextLocked(Node *a, Node *b, float *sim) { return simValue_lock(a, b, sim); }

    // Adds the node on the Target or Query side and into the tree; false (nothing changed) when that side
    // already maps its path or the side is another value. The graph owns the node once added.
    bool addNode(Node *node, Side side);
    // The same without the tree (enterNewNode_lock enters it later).
    bool addNodeUnindexed(Node *node, Side side);
    // Candidates of the node for a comparison type (all, or cut to NE_MAX).
    void candidateNodes(Node *node, QList<Node *> *out, int compType);
    void neighbourNodes(Node *node, QList<Node *> *out, int compType);
    // Moves the node's file to newPath (a free numbered name when taken; newPath returns the path
    // used) and re-texts its edges; false and nothing changed when the move failed.
    bool renameNode(Node *node, QString &newPath);
    // Stores a new histogram in a node of the graph (the Data's updateNode keeps the feature when
    // the path is unchanged); the tree follows through updateNode(node, affected).
    void setNodeFeature(Node *node, const FeatureOpenCV &feature);


protected:
    const char *debugName() const override { return "DataOpenCVFile"; }
    SimTree &kdTree() override { return tree; }
    bool clearEmptiesCache() const override { return true; }
    void enterTree(Node *node) override { tree.insert(node, this); }
    bool isOwnNode(const Node *node) const override { return dynamic_cast<const NodeOpenCVFile *>(node); }
    void treeRefile(Node *node) override;
    bool pairHolds(Node *node, Node *other) override;
};
