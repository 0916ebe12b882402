#pragma once
// The OpenCV file mode's differences: keypoint histograms compared by intersection, candidates
// from the file kd-tree.
#include "SimFileOps.h"

class OpenCVFileOps : public SimFileOps {
public:
    // model: the user detector model the graph's extractor is built from (below 0, or a model
    // that builds no detector: the extractor's defaults).
    explicit OpenCVFileOps(int model = -1) : iModel(model) {}

    int modeId() const override;
    const char *trContext() const override { return "FrmOpenCVFileResultBase"; }
    Data *newData() const override;
    bool renameNode(Data *data, Node *node, QString &newPath) const override;
    bool deleteNode(Data *data, Node *node, QString &dustPath) const override;
    std::function<Node *()> restoreTask(Data *data, const QString &path) const override;
    bool addRestored(Data *data, Node *node, Side side) const override;
    QList<Node *> partners(Data *data, Node *node, int compSide) const override;
    QThread *newLegacyLoader(Data *data, const QString &path) const override;
    bool savesCsv() const override { return true; }
    ComputeJob *newAddTarget(Data *data, const QStringList &targets, bool reTarget) const override;
    QString featureLine(const Node *node) const override;
    ComputeJob *newReEdge(Data *data, const QList<Edge *> &selected, int skip) const override;
    ComputeJob *newReNode(Data *data, const QList<Node *> &nodes, int skip, bool repair) const override;

private:
    int iModel;
};
