#pragma once
// Result graph of the OpenCV group mode: one NodeOpenCVGroup per folder or zip archive. Two groups
// are compared by a greedy one-to-one matching of their histograms; an edge holds three ratios
// of it as "valid/mean/cover". Candidate partners come from the group kd-tree.
#include "DataOpenCVBase.h"
#include "FeatureGroupEdits.h"
#include "KDTreeOpenCV2.h"
#include "NodeOpenCVGroup.h"

class DataOpenCVGroup : public FeatureGroupEditsOf<DataOpenCVBase, NodeOpenCVGroup, FeatureOpenCV> {
public:
    DataOpenCVGroup();
    ~DataOpenCVGroup() override;

    KDTreeOpenCV2 tree;

    NodeOpenCVGroup *nodeOfPath(const QString &path, Side side) override;
    Node *newNode() override;
    // A node for a folder with images or a zip archive, added on the target side; null when no
    // histogram came out. Returned also when the path was already mapped (the caller owns it).
    Node *newNodeOfPath(const QString &path) override;
    QList<Node *> candidateNodes(Node *node, int compType) override;
    bool isSimilar(Node *a, Node *b, QByteArray *text) override;
    // Group text with only the valid ratio asked for; no lock.
    QByteArray simValue(Node *a, Node *b, float *valid) override;
    // Valid ratio of the groups' current histograms (no completion, no tree change).
    float similarity(Node *a, Node *b) override;

    // Completes both groups to one histogram per file, matches them and returns the text; each
    // non-null pointer receives its ratio. No lock of ours (callers hold modeMutex).
    QByteArray matchGroups(Node *a, Node *b, float *valid, float *mean, float *cover);
    virtual QByteArray simValueLocked(Node *a, Node *b, float *valid, float *mean, float *cover);
    // The frames' name for it.
    QByteArray pairSimText_lock(Node *a, Node *b, float *valid, float *mean, float *cover) {
        return simValueLocked(a, b, valid, mean, cover);
    }

    // Adds the node on the Target or Query side and its representative histograms into the tree; false
    // (nothing changed) when that side maps its path already or the side is another value.
    bool addNode(Node *node, Side side);
    // The same without the tree (enterNewNode_lock enters it later).
    bool addNodeUnindexed(Node *node, Side side);
    void neighbourNodes(Node *node, QList<Node *> *out, int compType);
    void candidateNodes(Node *node, QList<Node *> *out, int compType) { neighbourNodes(node, out, compType); }

    // New contents of a group (re-node): its lists are stored and its tree leaves follow; the
    // leaves of representatives that are gone leave, new ones enter, none is entered twice.
    void replaceRepresentatives(Node *node, const QList<FeatureOpenCV> &oldReps, const QStringList &files,
                                const QList<FeatureOpenCV> &features, int type);

    // Representative type of new nodes of this mode-list entry.
    int listGroupType() const;

    // Edits of whole groups (undo targets). Moves the folder or archive to newPath (a free name
    // when taken; newPath returns the path used); false and nothing changed when it failed.
    bool renameDir(Node *node, QString &newPath);
    void deleteNodeToDustAt(Node *node);
    // File edits of folder groups (renameFile, renameFileList, deleteFile, restoreFile,
    // moveFilesBetweenGroups) come from FeatureGroupEditsOf; zip groups are refused (false,
    // nothing changed). The frames' name for the move:
    bool moveFileBetweenDirs(Node *source, Node *target, const QStringList &names, QStringList &targetNames) {
        return moveFilesBetweenGroups(source, target, names, targetNames);
    }
    // modeMutex held: re-places the group in the tree and renews its edges (re-texted when its
    // place did not change, rebuilt from a neighbour search when it did).
    void refreshNodeFeatures(Node *node);

    // Re-edge scores a group pair by its mean ratio.
    QByteArray pairScoreLocked(Node *a, Node *b, float *sim) override {
        return simValueLocked(a, b, nullptr, sim, nullptr);
    }

protected:
    const char *debugName() const override { return "DataOpenCVGroup"; }
    SimTree &kdTree() override { return tree; }
    bool clearEmptiesCache() const override { return false; }
    void enterTree(Node *node) override { enterRepresentatives(node, settingIntGrpSimType()); }
    bool isOwnNode(const Node *node) const override { return dynamic_cast<const NodeOpenCVGroup *>(node); }
    void treeRefile(Node *node) override;
    bool pairHolds(Node *node, Node *other) override;
    QList<FeatureOpenCV> &featuresOf(NodeOpenCVGroup &copy) override { return copy.features; }
    bool filesEditable(const NodeOpenCVGroup &copy) const override { return copy.bDir; }
    // The group's histograms of every file, when its lists do not pair up yet (not stored).
    void fullFeaturesIn(NodeOpenCVGroup &copy) override;
    FeatureOpenCV featureOfFile(const QString &path) override;
    void relinkEdited(Node *node) override { refreshNodeFeatures(node); }

private:
    // The group's histograms of every file, when its lists do not pair up yet.
    void completeIn(Node *stored, NodeOpenCVGroup &copy);
    // modeMutex held: the node's leaves become its current representatives when one of them has
    // no leaf (or the node none at all), or always; true when one was missing.
    bool reindexIn(Node *node, bool always);
    void extraLeavesIn(NodeOpenCVGroup &a, Node *storedB, NodeOpenCVGroup &b);
    void enterRepresentatives(Node *node, int type);
    static int settingIntGrpSimType();
};

// Ratios of the greedy matching of two histogram lists (all 0 when either list is empty).
void matchFeatureLists(const QList<FeatureOpenCV> &a, const QList<FeatureOpenCV> &b, float valid, float *validRatio,
                       float *mean, float *cover);
