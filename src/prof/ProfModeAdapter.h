#pragma once
// What an evaluation run needs of one file mode: its texts, its result graph, its pipeline and
// how it judges a pair. One adapter body serves every mode through a small per-mode part
// (ProfModeAdapter.cpp); the run, the options, the report and the scoring are shared.
#include "Data.h"
#include "Edge.h"
#include "Node.h"

#include <QString>
#include <QStringList>

#include <memory>

// The mode's result for one scored pair.
struct ProfPairResult {
    // Written after "A,B," in pair lines: "1"/"0" (Bin) or the similarity text.
    QString text;
    // Similarity of the pair (banded modes).
    float sim = 0.0f;
    // The two files have the same content (Bin): only such pairs can be hits.
    bool sameContent = true;
};

class ProfModeAdapter {
public:
    virtual ~ProfModeAdapter();

    virtual QString modeWord() const = 0;
    // First standard-output line ("MODE,BinFile").
    virtual QString stdoutModeLine() const = 0;
    // First report line ("mode,binFile", "mode,avghashFile.9").
    virtual QString reportModeLine(int detector) const = 0;
    // The mode takes a detector index (user model) before the target path, has a feature
    // extractor and reads "-sleepStart".
    virtual bool usesDetector() const = 0;
    // Scored by the 21-band similarity table (else by hit counts).
    virtual bool banded() const = 0;
    // Message start when the extractor cannot use the model.
    virtual QString modelFailureText() const { return QString(); }
    // Process-wide preparation, done just before "-sleepStart" is read.
    virtual void prepare() {}
    // Creates the result graph (and the extractor for the model); paramLines receives the
    // extractor's parameter lines. False when the model is not usable.
    virtual bool create(int detector, QStringList *paramLines) = 0;
    virtual Data *data() = 0;
    // Runs the mode's pipeline on the targets to its end. False when it ended early (an error or
    // the memory guard); problem then says why.
    virtual bool runPipeline(const QStringList &targets, QString *problem) = 0;
    // Target-side node of the path, or null.
    virtual Node *nodeOfPath(const QString &path) = 0;
    // The two end nodes of an edge of the side.
    virtual void nodesOfEdge(Edge *edge, Side side, QList<Node *> &out) = 0;
    virtual void sortEdges() = 0;
    // Result of an edge of the graph, and of any pair of nodes.
    virtual ProfPairResult edgeResult(Edge *edge, Node *a, Node *b) = 0;
    virtual ProfPairResult pairResult(Node *a, Node *b) = 0;
};

// The Bin file mode ("bf").
std::unique_ptr<ProfModeAdapter> makeProfModeBin();
// The AvgHash file mode ("avghash").
std::unique_ptr<ProfModeAdapter> makeProfModeAvgHash();
// The OpenCV file mode ("opencv").
std::unique_ptr<ProfModeAdapter> makeProfModeOpenCV();
