#pragma once
// Result graph of the per-file Bin mode: one NodeBinFile per image file with the MD5 of its
// content; an edge joins two files of equal MD5 and holds the match key "1:1" (same file
// name) or "1:0" (different name).
#include "DataBinBase.h"
#include "NodeBinFile.h"

class DataBinFile : public DataBinBase {
public:
    DataBinFile();
    ~DataBinFile() override;

    // removeNode, newEdge, isSimilar, compare_lock, featureKeys, sortEdges(_lock), indexNodes
    // and copyNode come from DataBinBase.
    NodeBinFile *nodeOfPath(const QString &path, Side side) override;
    void indexNode(Node *node) override;
    Node *newNode() override;
    Node *newNodeOfPath(const QString &path) override;
    QList<Node *> candidateNodes(Node *node, int compType) override;
    // "1:1" same digest and file name, "1:0" same digest, other name; empty otherwise.
    QByteArray compare(Node *a, Node *b) override;
    void printDebug() override;

    // Adds a node on the Target or Query side (false when the side already holds its path); Both only
    // indexes it. The graph owns the node once added.
    bool addNode(NodeBinFile *node, Side side);
    // The digest the node is indexed under; out = its partners under that digest (newest ids
    // first, at most NE_MAX, then filtered by side for compType).
    QByteArray neighbourCandidates(NodeBinFile *node, QList<NodeBinFile *> &out, int compType);
    QByteArray neighbourCandidates(Node *node, QList<Node *> &out, int compType);
    // The same with only partners of an id below belowId (before the trim).
    QByteArray neighbourCandidates(Node *node, QList<Node *> &out, int compType, qint32 belowId);
    // For each node, in one critical section: its candidates as above (partners of an id below its
    // own when belowOwnId), or an empty list when the graph no longer holds it.
    void heldNeighbourCandidates(const QList<Node *> &nodes, int compType, bool belowOwnId,
                                 QList<QList<Node *>> &out);
    // addNode for nodes just made, each on its own digest, in one critical section; added[i]
    // tells whether nodes[i] went in (false: its path was there already; the caller keeps it).
    void addNewNodes(const QList<NodeBinFile *> &nodes, Side side, QList<bool> &added);
    // Re-indexes a node whose MD5 changed and deletes its edges that no longer hold; out lists
    // the nodes whose pairing with it changed.
    void updateNodeEdges(Node *node, QList<NodeBinFile *> &out);
    // Stores a new MD5 in a node of the graph (the index follows through updateNodeEdges).
    void setNodeMd5(Node *node, const QByteArray &md5);

    // Moves the node's file to newPath (a free numbered name when taken); newPath returns the
    // clean path tried or used. False and the graph unchanged when the move failed.
    bool renameNode(NodeBinFile *node, QString &newPath);
    // Moves the node's file into the dust folder and takes the node out of the graph; the
    // caller deletes the node. When the file exists and cannot be moved the graph is left
    // unchanged and the result is false. A file that no longer exists only leaves the graph.
    bool deleteNode(NodeBinFile *node, QString &dustPath);

protected:
    QList<QByteArray> categoryPrefixes() const override;
    int firstCategory() const override { return 6; }
    QList<QByteArray> digestsOf(Node *node, QString *path) override;

private:
    QByteArray indexedDigestIn(Node *node, const QByteArray &hint) const;
    // binMutex held.
    QByteArray neighbourCandidatesIn(Node *node, QList<Node *> &out, int compType, qint32 belowId);
};
