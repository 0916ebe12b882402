/*
 * Runs the OpenCV file mode for an evaluation: create() sets up the extractor for a detector index
 * and passes it to a new graph, the controller started by runPipeline() fills the graph, and the
 * remaining calls query it. The pointer ocv links these steps and is null until create() succeeds,
 * so create() has to come first.
 */
#include "ProfModeOpenCV.h"

#include "DataOpenCVFile.h"
#include "ImgFeatureOpenCV.h"
#include "ThreadOpenCVFile.h"

ProfModeOpenCV::ProfModeOpenCV() = default;

ProfModeOpenCV::~ProfModeOpenCV() {
    // Null when create() was not called or the model was refused.
    if (!ocv) return;
    // The graph's destructor frees only its containers.
    ocv->clearAll();
    delete ocv;
}

QString ProfModeOpenCV::modelFailureText() const {
    return QStringLiteral("OpenCV パラメータ取得に失敗");
}

bool ProfModeOpenCV::create(int detector, QStringList *paramLines) {
    auto extractor = std::make_unique<ImgFeatureOpenCV>();
    // Returns before paramLines or ocv is changed; the unique_ptr frees the extractor.
    if (!extractor->setModel(detector)) return false;
    *paramLines = extractor->paramTextList();
    ocv = new DataOpenCVFile();
    ocv->setImgFeature(extractor.release());
    return true;
}

Data *ProfModeOpenCV::data() {
    return ocv;
}

bool ProfModeOpenCV::runPipeline(const QStringList &targets, QString *problem) {
    return runController<ThreadOpenCVFile>(ocv, targets, problem);
}

Node *ProfModeOpenCV::nodeOfPath(const QString &path) {
    return ocv->nodeOfPath(path, Side::Target);
}

void ProfModeOpenCV::nodesOfEdge(Edge *edge, Side side, QList<Node *> &out) {
    ocv->nodesOfEdgeLocked(edge, out, side);
}

void ProfModeOpenCV::sortEdges() {
    ocv->sortEdges_lock(Side::Both);
}

ProfPairResult ProfModeOpenCV::edgeResult(Edge *edge, Node *, Node *) {
    ProfPairResult r;
    r.text = QString::fromLatin1(edge->simVal);
    bool ok = false;
    r.sim = edge->simVal.trimmed().toFloat(&ok);
    if (!ok) r.sim = 0.0f;
    return r;
}

// Asks the graph for the similarity, so the two nodes need no edge between them. s starts at 0 to
// give sim a defined value.
ProfPairResult ProfModeOpenCV::pairResult(Node *a, Node *b) {
    ProfPairResult r;
    float s = 0.0f;
    r.text = QString::fromLatin1(ocv->simTextLocked(a, b, &s));
    r.sim = s;
    return r;
}

std::unique_ptr<ProfModeAdapter> makeProfModeOpenCV() {
    return std::make_unique<ProfModeOpenCV>();
}
