#pragma once
// The Bin group mode: match kinds by digest, solid Sim colours with tooltips.
#include "DataBinGroup.h"
#include "GroupOpsOf.h"
#include "NodeBinGroup.h"

class BinGroupOps : public GroupOpsOf<GroupModeOps, DataBinGroup, NodeBinGroup> {
public:
    // Index 1..5 of the key's match kind (the order of the view's sim types), 0 for none.
    static int matchKind(const QByteArray &key);

    int modeId() const override;
    const char *trContext() const override { return "FrmBinGroupResultBase"; }
    Data *newData() const override;
    void clear(Data *data) const override;
    void clearQuery(Data *data) const override;
    bool passesValue(const Edge *edge, int compType) const override;
    void reviewRange(Data *data, Side side, int *first, int *end) const override;
    bool reviewPassesValue(const Edge *) const override { return true; }
    QVariant simCellData(const Edge *edge, int role, int width) const override;
    QThread *newLegacyLoader(Data *data, const QString &path) const override;
    ComputeJob *newAddTarget(Data *data, const QStringList &targets, bool reTarget) const override;
    bool logsEdgeLimit() const override { return false; }
    // Re-edge works on digests: the index of the result, and for a selection the digests that
    // the two groups of each selected pair share, each once (in the first group's order).
    static QList<QByteArray> sharedDigests(Data *data, const QList<Edge *> &edges);
    bool canReEdge(Data *data) const override;
    int reEdgeSkipBound(Data *data, Side side) const override;
    bool reEdgeHasWork(Data *data, const QList<Edge *> &selected) const override;
    ComputeJob *newReEdge(Data *data, const QList<Edge *> &selected, int skip) const override;
    ComputeJob *newReNode(Data *data, const QList<Node *> &nodes, int skip, bool repair) const override;
    // A pair matches while the groups' match key is not empty.
    bool pairStillMatches(Data *data, Node *a, Node *b) const override;
    void removePairEdge(Data *data, Node *a, Node *b) const override;
    bool renameGroupPath(Data *data, Node *node, QString &newPath) const override;
    std::function<Node *()> readGroupTask(Data *data, const QString &path) const override;
    bool enterGroup(Data *data, Node *node) const override;
    bool deleteGroup(Data *data, Node *node, QString &dustPath) const override;
    bool moveFiles(Data *data, Node *source, Node *target, const QStringList &names,
                   QStringList &targetNames) const override;
    Node *addQueryNode(Data *data, const QString &path) const override;
    QList<Node *> queryCandidates(Data *data, Node *query) const override;
    bool queryPairValue(Data *data, Node *query, Node *target, QByteArray *value) const override;
    QString featureLine(const Node *node) const override;
    DlgFileViewPairBase *newPairView() const override;
    void setPairView(DlgFileViewPairBase *view, Data *data, const QList<void *> &handles, Node *a,
                     Node *b) const override;
    bool pairViewKeepsSimKind() const override { return true; }
    bool foldersInFirstHeader() const override { return true; }
};
