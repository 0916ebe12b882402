/*
 * Runs the AvgHash file mode for an evaluation: create() sets up the extractor for a detector
 * index and hands it to a new graph, runPipeline() lets the controller fill that graph, and the
 * other calls read nodes, edges and similarities from it. They share the pointer avg, which is
 * null until create() succeeds, so create() has to come first.
 */
#include "ProfModeAvgHash.h"

#include "DataAvgHashFile.h"
#include "FeatureAvgHash.h"
#include "ImgFeatureAvgHash.h"
#include "ThreadAvgHashFile.h"

ProfModeAvgHash::ProfModeAvgHash() = default;

ProfModeAvgHash::~ProfModeAvgHash() {
    if (!avg) return;
    // The graph's destructor frees only its containers.
    avg->clear();
    delete avg;
}

QString ProfModeAvgHash::modelFailureText() const {
    return QStringLiteral("AvgHash パラメータ取得に失敗");
}

void ProfModeAvgHash::prepare() {
    initPopCountTable();
}

bool ProfModeAvgHash::create(int detector, QStringList *paramLines) {
    auto param = std::make_unique<ImgFeatureAvgHash>();
    // A refused model returns before paramLines or avg is touched, and the unique_ptr frees the
    // extractor.
    if (!param->setModel(detector)) return false;
    *paramLines = param->paramTextList();
    avg = new DataAvgHashFile();
    avg->setImgFeature(param.release());
    return true;
}

Data *ProfModeAvgHash::data() {
    return avg;
}

bool ProfModeAvgHash::runPipeline(const QStringList &targets, QString *problem) {
    return runController<ThreadAvgHashFile>(avg, targets, problem);
}

Node *ProfModeAvgHash::nodeOfPath(const QString &path) {
    return avg->nodeOfPath(path, Side::Target);
}

void ProfModeAvgHash::nodesOfEdge(Edge *edge, Side side, QList<Node *> &out) {
    avg->nodesOfEdge_lock(edge, out, side);
}

void ProfModeAvgHash::sortEdges() {
    avg->sortEdges_lock(Side::Both);
}

// Uses the similarity text stored on the edge; the nodes are not needed.
ProfPairResult ProfModeAvgHash::edgeResult(Edge *edge, Node *, Node *) {
    ProfPairResult r;
    r.text = QString::fromLatin1(edge->simVal);
    bool ok = false;
    r.sim = edge->simVal.trimmed().toFloat(&ok);
    // Text that does not parse scores as 0, also where toFloat() gave infinity.
    if (!ok) r.sim = 0.0f;
    return r;
}

ProfPairResult ProfModeAvgHash::pairResult(Node *a, Node *b) {
    ProfPairResult r;
    float s = 0.0f;
    r.text = QString::fromLatin1(avg->simValue_lock(a, b, &s));
    r.sim = s;
    return r;
}

std::unique_ptr<ProfModeAdapter> makeProfModeAvgHash() {
    return std::make_unique<ProfModeAvgHash>();
}
