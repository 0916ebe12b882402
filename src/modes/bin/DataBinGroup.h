#pragma once
// Result graph of the Bin group mode: one NodeBinGroup per folder or zip archive; two groups
// are linked when they share digests, the edge holding the group match key ("1:1:1",
// "1:1:0", or "1:0" / "0:1" / "0:0" with ".." and the share of common digests in percent).
#include "DataBinBase.h"
#include "NodeBinGroup.h"

class DataBinGroup : public DataBinBase {
public:
    DataBinGroup();
    ~DataBinGroup() override;

    // removeNode, newEdge, isSimilar, compare_lock, featureKeys, sortEdges(_lock), indexNodes
    // and copyNode come from DataBinBase.
    NodeBinGroup *nodeOfPath(const QString &path, Side side) override;
    void indexNode(Node *node) override;
    Node *newNode() override;
    Node *newNodeOfPath(const QString &path) override;
    QList<Node *> candidateNodes(Node *node, int compType) override;
    // Caller holds binMutex. May complete the two groups' digest lists, grow the index and
    // delete the pair's edge when a group has no digest left.
    QByteArray compare(Node *a, Node *b) override;
    void printDebug() override;

    // Representative type of this data (GRP_SIM_TYPE_LIST at iCacheId, else GRP_SIM_TYPE_DEF).
    int representativeType();
    static QList<QByteArray> representativeDigests(const QList<QByteArray> &md5s, int type);

    bool addNode(NodeBinGroup *node, Side side);
    void neighbourCandidates(Node *node, QList<Node *> &out, int compType);
    void neighbourCandidates(Node *node, QList<Node *> *out, int compType) {
        neighbourCandidates(node, *out, compType);
    }
    void updateNodeEdges(Node *node, QList<Node *> &out);
    void insertMd5(const QByteArray &digest, Node *node);
    bool containsMd5(const QByteArray &digest, Node *node);
    void removeMd5(const QByteArray &digest, Node *node);

    // Group edits (disk and list halves in GroupFileEdits.h). Each returns false (and leaves disk
    // and graph as they were) when it could not be done; names are relative to the group folder
    // and must stay inside it.
    bool renameGroupPath(NodeBinGroup *node, QString &newPath);
    bool deleteNode(NodeBinGroup *node, QString &dustPath);
    bool deleteNodeQuiet(NodeBinGroup *node);
    // Caller holds binMutex and has stored the node's new lists.
    void refreshNodeLinks(NodeBinGroup *node);
    bool renameFile(NodeBinGroup *node, const QString &oldName, QString &newName);
    bool renameFileList(NodeBinGroup *node, const QStringList &fromNames, QStringList &toNames);
    bool deleteFile(NodeBinGroup *node, const QString &name, QString &dustPath);
    bool restoreFile(NodeBinGroup *node, const QString &dustPath, QString &name);
    bool moveFilesBetweenGroups(NodeBinGroup *source, NodeBinGroup *target, const QStringList &names,
                                QStringList &targetNames);
    // Reads and keeps one digest per file of a group, so that its file edits read no file; for a
    // worker thread.
    void completeFileFeatures(NodeBinGroup *node);
    bool fileFeaturesComplete(NodeBinGroup *node);

protected:
    QList<QByteArray> categoryPrefixes() const override;
    int firstCategory() const override { return 1; }
    QList<QByteArray> digestsOf(Node *node, QString *path) override;

private:
    void completeDigestsIn(Node *node, NodeBinGroup &copy);
    // Lists of a group made parallel (one digest per name) before a file edit.
    void makeParallelIn(NodeBinGroup *node);
    // Stores a file edit's lists sorted by name (digests following their names when the lists
    // are parallel) and relinks the group. binMutex held.
    void storeSortedIn(Node *node, NodeBinGroup &copy);
};

// The digest list and relative names of a group path as the pipelines build them.
bool groupListsOfPath(const QString &path, const QStringList &imagePaths, int type, QStringList *names,
                      QList<QByteArray> *md5s);
