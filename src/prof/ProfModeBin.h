/*
 * Declares an adapter without detector or extractor, whose graph is held by a unique_ptr and built
 * in create(). Being unbanded, its pairs are judged by sameContent and not by a similarity value.
 */
#pragma once
// Evaluation adapter of the Bin file mode: MD5 equality, scored by hit counts.
#include "ProfModeAdapter.h"

class DataBinFile;

class ProfModeBin : public ProfModeAdapter {
public:
    ProfModeBin();
    // Defined in the .cpp, where DataBinFile is complete: the unique_ptr cannot delete an
    // incomplete type.
    ~ProfModeBin() override;

    QString modeWord() const override { return QStringLiteral("bf"); }
    QString stdoutModeLine() const override { return QStringLiteral("MODE,BinFile"); }
    QString reportModeLine(int) const override { return QStringLiteral("mode,binFile"); }
    bool usesDetector() const override { return false; }
    bool banded() const override { return false; }
    bool create(int detector, QStringList *paramLines) override;
    Data *data() override;
    bool runPipeline(const QStringList &targets, QString *problem) override;
    Node *nodeOfPath(const QString &path) override;
    void nodesOfEdge(Edge *edge, Side side, QList<Node *> &out) override;
    void sortEdges() override;
    ProfPairResult edgeResult(Edge *edge, Node *a, Node *b) override;
    ProfPairResult pairResult(Node *a, Node *b) override;

private:
    std::unique_ptr<DataBinFile> bin;
};
