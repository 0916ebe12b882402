/*
 * Declares the file mode in which equal content makes a pair, so digests take the place of a
 * similarity number. FileFrameBase owns such an object and calls it with the graph that newData
 * made.
 */
#pragma once
// The Bin file mode's differences: match-kind keys ("1:1", "1:0", "0:0") with fixed colours.
#include "FileModeOps.h"

class BinFileOps : public FileModeOps {
public:
    int modeId() const override;
    const char *trContext() const override { return "FrmBinFileResultBase"; }
    Data *newData() const override;
    void clear(Data *data) const override;
    void clearQuery(Data *data) const override;
    void nodesOfEdge(Data *data, Edge *edge, QList<Node *> &out, Side side) const override;
    // compType is ignored here; the view's type setting decides.
    bool passesValue(const Edge *edge, int compType) const override;
    void reviewRange(Data *data, Side side, int *first, int *end) const override;
    // With false, FileFrameBase::reviewKeeps accepts every edge, so reviewRange alone narrows a
    // review to the chosen type.
    bool reviewFiltersValue() const override { return false; }
    QVariant simCellData(const Edge *edge, int role) const override;
    bool pairStillMatches(Data *data, Node *a, Node *b) const override;
    void removePairEdge(Data *data, Node *a, Node *b) const override;
    // newPath can come back changed, so callers read the path from the node afterwards, as
    // FileFrameBase::renamePair does.
    bool renameNode(Data *data, Node *node, QString &newPath) const override;
    bool deleteNode(Data *data, Node *node, QString &dustPath) const override;
    std::function<Node *()> restoreTask(Data *data, const QString &path) const override;
    // Takes the node made by restoreTask, and must run where the graph may be edited.
    bool addRestored(Data *data, Node *node, Side side) const override;
    QList<Node *> partners(Data *data, Node *node, int compSide) const override;
    bool edgeValue(Data *data, Node *a, Node *b, QByteArray *value) const override;
    QThread *newLegacyLoader(Data *data, const QString &path) const override;
    // With false, FileFrameBase::newSaver writes the normal result format even to a path ending in
    // csv.
    bool savesCsv() const override { return false; }
    ComputeJob *newAddTarget(Data *data, const QStringList &targets, bool reTarget) const override;
    QString featureLine(const Node *node) const override;
    bool logsEdgeLimit() const override { return false; }
    // Re-edge works digest by digest: the digests of the selected pairs, each once.
    bool canReEdge(Data *data) const override;
    int reEdgeSkipBound(Data *data, Side side) const override;
    bool reEdgeHasWork(Data *data, const QList<Edge *> &selected) const override;
    ComputeJob *newReEdge(Data *data, const QList<Edge *> &selected, int skip) const override;
    ComputeJob *newReNode(Data *data, const QList<Node *> &nodes, int skip, bool repair) const override;
    // Static, as it needs only the graph; reEdgeHasWork and newReEdge share it so that they agree
    // on the work.
    static QList<QByteArray> digestsOfEdges(Data *data, const QList<Edge *> &edges);
};
