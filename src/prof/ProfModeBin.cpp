#include "ProfModeBin.h"

#include "DataBinFile.h"
#include "NodeBinFile.h"
#include "ThreadBinFile.h"

ProfModeBin::ProfModeBin() = default;

ProfModeBin::~ProfModeBin() {
    // The graph's destructor frees only its containers.
    if (bin) bin->clear();
}

bool ProfModeBin::create(int, QStringList *) {
    bin = std::make_unique<DataBinFile>();
    return true;
}

Data *ProfModeBin::data() {
    return bin.get();
}

bool ProfModeBin::runPipeline(const QStringList &targets, QString *problem) {
    return runController<ThreadBinFile>(bin.get(), targets, problem);
}

Node *ProfModeBin::nodeOfPath(const QString &path) {
    return bin->nodeOfPath(path, Side::Target);
}

void ProfModeBin::nodesOfEdge(Edge *edge, Side side, QList<Node *> &out) {
    bin->nodesOfEdge(edge, out, side);
}

void ProfModeBin::sortEdges() {
    bin->sortEdges_lock(Side::Both);
}

ProfPairResult ProfModeBin::edgeResult(Edge *, Node *a, Node *b) {
    // An edge of the Bin file mode joins two files of equal MD5; checked all the same so that a
    // stale edge is never scored as a hit.
    return pairResult(a, b);
}

ProfPairResult ProfModeBin::pairResult(Node *a, Node *b) {
    auto *na = dynamic_cast<NodeBinFile *>(a);
    auto *nb = dynamic_cast<NodeBinFile *>(b);
    ProfPairResult r;
    r.sameContent = na && nb && !na->baMd5.isEmpty() && na->baMd5 == nb->baMd5;
    r.text = r.sameContent ? QStringLiteral("1") : QStringLiteral("0");
    r.sim = r.sameContent ? 1.0f : 0.0f;
    return r;
}

std::unique_ptr<ProfModeAdapter> makeProfModeBin() {
    return std::make_unique<ProfModeBin>();
}
