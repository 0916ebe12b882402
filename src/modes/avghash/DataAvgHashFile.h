#pragma once
// Result graph of the AvgHash file mode: one NodeAvgHashFile per image file; an edge joins two
// files whose hash similarity reaches VIEW_SIM_VAL_LIMIT_EDGE and holds that similarity as text.
#include "DataAvgHashBase.h"
#include "FeatureFileGraph.h"
#include "NodeAvgHashFile.h"

class DataAvgHashFile : public FeatureFileGraphOf<DataAvgHashBase> {
public:
    DataAvgHashFile();
    ~DataAvgHashFile() override;

    NodeAvgHashFile *nodeOfPath(const QString &path, Side side) override;
    Node *newNode() override;
    Node *newNodeOfPath(const QString &path) override;
    QList<Node *> candidateNodes(Node *node, int compType) override;
    QByteArray simValue(Node *a, Node *b, float *sim) override;
    float similarity(Node *a, Node *b) override;
    void similarities(Node *node, const QList<Node *> &others, float *out) override;

    // Adds the node on the Target or Query side (false: the side already holds its path); Both only enters
    // its hash into the tree. The graph owns the node once added.
    bool addNode(NodeAvgHashFile *node, Side side);
    // The same without the tree leaf: the pipeline's edge stage enters it (updateNodeEdges) just
    // before it searches for the node, so the workers never wait for the tree.
    bool addNodeUnindexed(NodeAvgHashFile *node, Side side);
    // Re-files a new or re-hashed node in the tree and deletes its edges that fell below the
    // edge limit; affected lists each partner of a deleted edge once.
    void updateNodeEdges(Node *node, QList<NodeAvgHashFile *> &affected);
    void candidateNodes_lock(NodeAvgHashFile *node, QList<NodeAvgHashFile *> &out, int compType);
    void candidateNodes_lock(Node *node, QList<Node *> &out, int compType);
    void candidateNodesAll_lock(NodeAvgHashFile *node, QList<NodeAvgHashFile *> &out, int compType);
    void candidateNodesAll_lock(Node *node, QList<Node *> &out, int compType);

    // Edit operations of the file frames (undo targets), each under modeMutex.
    // Moves the node's file to newPath (a free numbered name when taken); newPath returns the
    // path used. False and the graph unchanged when the move failed.
    bool renameNode(Node *node, QString &newPath);
    // Moves the node's file into the dust folder (dustPath returns the place used) and takes
    // the node out of the graph; the caller deletes the node. False when the file exists and
    // could not be moved (the graph is then unchanged).
    bool deleteNode(Node *node, QString &dustPath);

    // Stores a new hash in a node of the graph (the tree follows through updateNodeEdges).
    void setNodeHash(Node *node, const FeatureAvgHash &hash);
    // Hash of a node under the Data mutex.
    FeatureAvgHash hashOf(Node *node);

protected:
    const char *debugName() const override { return "DataAvgHashFile"; }
    bool clearEmptiesCache() const override { return true; }
    bool edgeEndsCheckPaths() const override { return true; }
    void enterTree(Node *node) override;
    QList<FeatureAvgHash> repHashesOf(Node *node) override;
    bool isOwnNode(const Node *node) const override { return dynamic_cast<const NodeAvgHashFile *>(node); }

private:
    bool addNodeIndexed(NodeAvgHashFile *node, Side side, bool index);
};
