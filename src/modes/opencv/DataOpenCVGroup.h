#pragma once
// Result graph of the OpenCV group mode: one NodeOpenCVGroup per folder or zip archive. Two groups
// are compared by a greedy one-to-one matching of their histograms; an edge holds three ratios
// of it as "valid/mean/cover". Candidate partners come from the group kd-tree.
#include "DataOpenCVBase.h"
#include "KDTreeOpenCV2.h"
#include "NodeOpenCVGroup.h"

class DataOpenCVGroup : public DataOpenCVBase {
public:
    DataOpenCVGroup();
    ~DataOpenCVGroup() override;

    KDTreeOpenCV2 tree;

    NodeOpenCVGroup *nodeOfPath(const QString &path, Side side) override;
    Node *newNode() override;
    // A node for a folder with images or a zip archive, added on the target side; null when no
    // histogram came out. Returned also when the path was already mapped (the caller owns it).
    Node *newNodeOfPath(const QString &path) override;
    // An edge when force is set or at least one matched pair reached VIEW_SIM_VAL_VALID.
    Edge *newEdge(Node *a, Node *b, bool force) override;
    QList<Node *> candidateNodes(Node *node, int compType) override;
    bool isSimilar(Node *a, Node *b, QByteArray *text) override;
    // Group text with only the valid ratio asked for; no lock.
    QByteArray simValue(Node *a, Node *b, float *valid) override;
    float similarity_lock(Node *a, Node *b) override;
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
    // File edits of folder groups (zip groups are refused: false, nothing changed). Files and
    // histograms stay paired and sorted by name, and the changed groups are relinked. Each checks
    // every name and move and leaves disk and graph as they were when refused (false).
    // Renames one file; toName in: wanted, out: the name used.
    bool renameFile(Node *node, const QString &fromName, QString &toName);
    // Renames many files at once (names may be swapped among them); toNames returns the names used.
    bool renameFileList(Node *node, const QStringList &fromNames, QStringList &toNames);
    // Moves one file of the group to the dust folder; dustPath returns where it went.
    bool deleteFile(Node *node, const QString &name, QString &dustPath);
    // Moves a file from the dust folder back into the group as name (out: the name used).
    bool restoreFile(Node *node, const QString &dustPath, QString &name);
    // Moves files into another group folder; targetNames in: wanted, out: used.
    bool moveFileBetweenDirs(Node *source, Node *target, const QStringList &names, QStringList &targetNames);
    // modeMutex held: re-places the group in the tree and renews its edges (re-texted when its
    // place did not change, rebuilt from a neighbour search when it did).
    void refreshNodeFeatures(Node *node);

    QList<QList<Node *>> treeBucketNodes() override;
    // Re-edge scores a group pair by its mean ratio.
    QByteArray pairScoreLocked(Node *a, Node *b, float *sim) override {
        return simValueLocked(a, b, nullptr, sim, nullptr);
    }
    int treeBucketCount() override { return tree.bucketCount(); }

protected:
    const char *debugName() const override { return "DataOpenCVGroup"; }
    bool clearEmptiesCache() const override { return false; }
    void treeRemove(Node *node) override { tree.remove(node); }
    bool treeContains(Node *node) override { return tree.contains(node); }
    void treeReset() override { tree.reset(); }
    void treeNeighbours(Node *node, QList<Node *> *out) override { tree.neighbours(node, out, this); }
    void enterTree(Node *node) override { enterRepresentatives(node, settingIntGrpSimType()); }
    bool isOwnNode(const Node *node) const override { return dynamic_cast<const NodeOpenCVGroup *>(node); }
    void treeRefile(Node *node) override;
    bool pairHolds(Node *node, Node *other) override;

private:
    // The group's histograms of every file, when its lists do not pair up yet.
    void completeIn(Node *stored, NodeOpenCVGroup &copy);
    void extraLeavesIn(NodeOpenCVGroup &a, Node *storedB, NodeOpenCVGroup &b);
    void enterRepresentatives(Node *node, int type);
    // Histograms of every file of a copy whose lists do not pair up yet (not stored).
    void fullFeaturesIn(NodeOpenCVGroup &copy);
    FeatureOpenCV featureOfFile(const QString &path);
    // modeMutex held: stores an edited copy and relinks the group.
    void storeEditedIn(Node *node, NodeOpenCVGroup &copy);
    // One file edit of a folder group, on a copy holding one feature per file: edit runs the disk
    // half and the list half (false when the disk half fails); the copy is stored only on success.
    template <class Edit> bool editFilesIn(Node *node, Edit edit);
    static int settingIntGrpSimType();
};

// Ratios of the greedy matching of two histogram lists (all 0 when either list is empty).
void matchFeatureLists(const QList<FeatureOpenCV> &a, const QList<FeatureOpenCV> &b, float valid, float *validRatio,
                       float *mean, float *cover);
