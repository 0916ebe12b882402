#pragma once
// Result graph of the AvgHash group mode: one NodeAvgHashGroup per folder or zip archive; two
// groups are compared by a greedy one-to-one matching of their hashes and an edge holds three
// figures of it: "fraction/meanOfMatched/meanOfLarger".
#include "DataAvgHashBase.h"
#include "FeatureGroupEdits.h"
#include "NodeAvgHashGroup.h"

class DataAvgHashGroup : public FeatureGroupEditsOf<DataAvgHashBase, NodeAvgHashGroup, FeatureAvgHash> {
public:
    DataAvgHashGroup();
    ~DataAvgHashGroup() override;

    NodeAvgHashGroup *nodeOfPath(const QString &path, Side side) override;
    Node *newNode() override;
    Node *newNodeOfPath(const QString &path) override;
    QList<Node *> candidateNodes(Node *node, int compType) override;
    bool isSimilar(Node *a, Node *b, QByteArray *text) override;
    // Group text and matched fraction, unlocked (may complete hash lists).
    QByteArray simValue(Node *a, Node *b, float *fraction) override;
    float similarity(Node *a, Node *b) override;
    void readHeaderPrev(QDataStream &in) override;

    // Text of the pair and its three figures; a group without hashes gives 0 for all three.
    // Completes a group's hash list (one hash per file) the first time it is compared.
    QByteArray groupSimValue(Node *a, Node *b, float *fraction, float *meanOfMatched, float *meanOfLarger);
    virtual QByteArray groupSimValue_lock(Node *a, Node *b, float *fraction, float *meanOfMatched,
                                          float *meanOfLarger);
    // Re-edge scores a group pair by its matched fraction.
    QByteArray pairScoreLocked(Node *a, Node *b, float *sim) override {
        return groupSimValue_lock(a, b, sim, nullptr, nullptr);
    }
    // The frames' name for groupSimValue_lock.
    QByteArray pairSimText_lock(Node *a, Node *b, float *fraction, float *meanOfMatched,
                                float *meanOfLarger) {
        return groupSimValue_lock(a, b, fraction, meanOfMatched, meanOfLarger);
    }

    bool addNode(NodeAvgHashGroup *node, Side side);
    // The same without the tree leaves: the pipeline enters them (enterNewNode_lock) in node id
    // order, since the tree's shape depends on the order of its insertions.
    bool addNodeUnindexed(NodeAvgHashGroup *node, Side side);
    // Enters the representatives of a node added unindexed (nothing when it has leaves).
    void enterNewNode_lock(Node *node) override;
    void updateNodeEdges(Node *node, QList<NodeAvgHashGroup *> &affected);
    void candidateNodes_lock(Node *node, QList<Node *> &out, int compType);
    void candidateNodes_lock(NodeAvgHashGroup *node, QList<NodeAvgHashGroup *> &out, int compType);
    void candidateNodes_lock(NodeAvgHashGroup *node, QList<Node *> *out, int compType) {
        candidateNodes_lock(static_cast<Node *>(node), *out, compType);
    }

    // Representative type of new nodes: this entry's GRP_SIM_TYPE_LIST value, else GRP_SIM_TYPE_DEF.
    int listGroupType() const;

    // Edit operations of the group frames (undo targets). Each takes modeMutex except
    // refreshNodeLinks, which expects it held.
    bool renameGroupPath(NodeAvgHashGroup *node, QString &to);
    bool deleteNode(NodeAvgHashGroup *node, QString &dustPath);
    bool deleteNodeNoDust(NodeAvgHashGroup *node);
    // Re-files the group in the tree; when its place changed its edges are rebuilt from a
    // neighbour search (only pairs with a matched fraction above 0), else re-scored (a pair whose
    // fraction fell to 0 goes) and a neighbour it matches without an edge yet is linked.
    void refreshNodeLinks(NodeAvgHashGroup *node);
    // File edits of the groups (renameFile, renameFileList, deleteFile, restoreFile,
    // moveFilesBetweenGroups) come from FeatureGroupEditsOf.

    QList<NodeAvgHashGroup *> groupNodes();

protected:
    const char *debugName() const override { return "DataAvgHashGroup"; }
    QList<FeatureAvgHash> &featuresOf(NodeAvgHashGroup &copy) override { return copy.hashes; }
    bool filesEditable(const NodeAvgHashGroup &) const override { return true; }
    void fullFeaturesIn(NodeAvgHashGroup &copy) override;
    FeatureAvgHash featureOfFile(const QString &path) override;
    void relinkEdited(Node *node) override { refreshNodeLinks(static_cast<NodeAvgHashGroup *>(node)); }
    bool clearEmptiesCache() const override { return false; }
    bool edgeEndsCheckPaths() const override { return false; }
    void enterTree(Node *node) override;
    QList<FeatureAvgHash> repHashesOf(Node *node) override;
    bool isOwnNode(const Node *node) const override { return dynamic_cast<const NodeAvgHashGroup *>(node); }

private:
    void enterRepresentatives(Node *node, int type);
    bool addNodeIndexed(NodeAvgHashGroup *node, Side side, bool index);
    // The group's edges re-scored; one that is no match any more is freed.
    void rescoreOrDropEdgesIn(Node *node);
};
