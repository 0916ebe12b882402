/*
 * Declares what the group frame may ask of the average-hash mode. The methods are const and get
 * the graph with each call, so one object can serve several graphs of the same model. Jobs,
 * loaders, nodes and views come back as raw pointers.
 */
#pragma once
// The AvgHash group mode: groups compared by their images' average hashes.
#include "DataAvgHashGroup.h"
#include "GroupOpsOf.h"
#include "NodeAvgHashGroup.h"
#include "SimGroupOps.h"

class AvgHashGroupOps : public GroupOpsOf<SimGroupOps, DataAvgHashGroup, NodeAvgHashGroup> {
public:
    // model: as for the file mode (AvgHashFileOps).
    explicit AvgHashGroupOps(int model = -1) : iModel(model) {}

    int modeId() const override;
    const char *trContext() const override { return "FrmAvgHashGroupResultBase"; }
    Data *newData() const override;
    QThread *newLegacyLoader(Data *data, const QString &path) const override;
    ComputeJob *newAddTarget(Data *data, const QStringList &targets, bool reTarget) const override;
    ComputeJob *newReEdge(Data *data, const QList<Edge *> &selected, int skip) const override;
    ComputeJob *newReNode(Data *data, const QList<Node *> &nodes, int skip, bool repair) const override;
    // The pair's first similarity number (its share of matched images) is no longer 0.
    bool pairStillMatches(Data *data, Node *a, Node *b) const override;
    // newPath is passed on by reference, so read it again after the call: the graph can set a
    // different one.
    bool renameGroupPath(Data *data, Node *node, QString &newPath) const override;
    std::function<Node *()> readGroupTask(Data *data, const QString &path) const override;
    bool enterGroup(Data *data, Node *node) const override;
    bool deleteGroup(Data *data, Node *node, QString &dustPath) const override;
    // names are files of source; targetNames is filled by the graph's move.
    bool moveFiles(Data *data, Node *source, Node *target, const QStringList &names,
                   QStringList &targetNames) const override;
    Node *addQueryNode(Data *data, const QString &path) const override;
    QList<Node *> queryCandidates(Data *data, Node *query) const override;
    // Two results: value receives the pair's text, the return value says whether the pair counts
    // as a match.
    bool queryPairValue(Data *data, Node *query, Node *target, QByteArray *value) const override;
    QString featureLine(const Node *node) const override;
    DlgFileViewPairBase *newPairView() const override;
    void setPairView(DlgFileViewPairBase *view, Data *data, const QList<void *> &handles, Node *a,
                     Node *b) const override;

private:
    // Read by newData alone and fixed at construction, so a graph keeps the parameters it was made
    // with. The default -1 goes to newOfModel as it is.
    int iModel;
};
