#pragma once
// The AvgHash file mode's differences.
#include "SimFileOps.h"

class AvgHashFileOps : public SimFileOps {
public:
    // model: the user detector model the graph's hash parameters come from (below 0, or a
    // model that is no AvgHash model: the defaults).
    explicit AvgHashFileOps(int model = -1) : iModel(model) {}

    int modeId() const override;
    const char *trContext() const override { return "FrmAvgHashFileResultBase"; }
    Data *newData() const override;
    bool renameNode(Data *data, Node *node, QString &newPath) const override;
    bool deleteNode(Data *data, Node *node, QString &dustPath) const override;
    std::function<Node *()> restoreTask(Data *data, const QString &path) const override;
    bool addRestored(Data *data, Node *node, Side side) const override;
    QList<Node *> partners(Data *data, Node *node, int compSide) const override;
    // The partners' similarities in one go (one lock, their hashes read together).
    QList<PartnerEdge> partnerEdges(Data *data, Node *node, int compSide) const override;
    QThread *newLegacyLoader(Data *data, const QString &path) const override;
    bool savesCsv() const override { return true; }
    ComputeJob *newAddTarget(Data *data, const QStringList &targets, bool reTarget) const override;
    // Every tree neighbour still in the graph, without the NE_MAX cut of the partner search.
    QList<Node *> queryCandidates(Data *data, Node *query) const override;
    QString featureLine(const Node *node) const override;
    ComputeJob *newReEdge(Data *data, const QList<Edge *> &selected, int skip) const override;
    ComputeJob *newReNode(Data *data, const QList<Node *> &nodes, int skip, bool repair) const override;

private:
    int iModel;
};
