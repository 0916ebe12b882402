/*
 * Declares an adapter that needs a detector index and owns one graph, built by create() and
 * deleted by the destructor. The fixed texts and flags are answered inline, while whatever touches
 * the graph is defined in the .cpp, so this header gets by with a forward declaration of the graph
 * class.
 */
#pragma once
// Evaluation adapter of the AvgHash file mode: Hamming similarity of average hashes, scored by
// the band table.
#include "ProfModeAdapter.h"

class DataAvgHashFile;

class ProfModeAvgHash : public ProfModeAdapter {
public:
    ProfModeAvgHash();
    ~ProfModeAvgHash() override;

    QString modeWord() const override { return QStringLiteral("avghash"); }
    QString stdoutModeLine() const override { return QStringLiteral("MODE,AvgHash"); }
    // The index is appended after the dot: detector 4 gives "mode,avghashFile.4".
    QString reportModeLine(int detector) const override {
        return QStringLiteral("mode,avghashFile.") + QString::number(detector);
    }
    bool usesDetector() const override { return true; }
    bool banded() const override { return true; }
    QString modelFailureText() const override;
    void prepare() override;
    bool create(int detector, QStringList *paramLines) override;
    Data *data() override;
    bool runPipeline(const QStringList &targets, QString *problem) override;
    Node *nodeOfPath(const QString &path) override;
    void nodesOfEdge(Edge *edge, Side side, QList<Node *> &out) override;
    void sortEdges() override;
    ProfPairResult edgeResult(Edge *edge, Node *a, Node *b) override;
    ProfPairResult pairResult(Node *a, Node *b) override;

private:
    // Owned.
    DataAvgHashFile *avg = nullptr;
};
