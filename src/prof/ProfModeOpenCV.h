/*
 * Declares an adapter that needs a detector index and owns one graph from create() until the
 * destructor. Its mode word, output lines and flags are constants given inline; the methods that
 * use the graph are defined in the .cpp, where the graph class is complete.
 */
#pragma once
// Evaluation adapter of the OpenCV file mode: histogram intersection of keypoint grid
// histograms, scored by the band table.
#include "ProfModeAdapter.h"

class DataOpenCVFile;

class ProfModeOpenCV : public ProfModeAdapter {
public:
    ProfModeOpenCV();
    ~ProfModeOpenCV() override;

    QString modeWord() const override { return QStringLiteral("opencv"); }
    QString stdoutModeLine() const override { return QStringLiteral("MODE,OpenCVFile"); }
    // The index follows the dot: detector 7 gives "mode,opencvFile.7".
    QString reportModeLine(int detector) const override {
        return QStringLiteral("mode,opencvFile.") + QString::number(detector);
    }
    bool usesDetector() const override { return true; }
    bool banded() const override { return true; }
    QString modelFailureText() const override;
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
    DataOpenCVFile *ocv = nullptr;
};
