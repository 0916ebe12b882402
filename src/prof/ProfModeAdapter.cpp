/*
 * Builds the evaluation adapters of the Bin, AvgHash and OpenCV file modes from one class
 * template, ProfModeOf, filled in by a small struct per mode that names the graph, controller and
 * extractor types and the texts. A caller gets an adapter from a factory function, calls create()
 * to build the result graph and runPipeline() to fill it, then asks for nodes, edges and pair
 * results. create() has to succeed first, because the later calls work on the graph pointer it
 * sets. The mode structs hold no data; the adapter's state is that one graph.
 */
#include "ProfModeAdapter.h"

#include "DataAvgHashFile.h"
#include "DataBinFile.h"
#include "DataOpenCVFile.h"
#include "FeatureAvgHash.h"
#include "ImgFeatureAvgHash.h"
#include "ImgFeatureOpenCV.h"
#include "ModeInfo.h"
#include "NodeBinFile.h"
#include "ThreadAvgHashFile.h"
#include "ThreadBinFile.h"
#include "ThreadOpenCVFile.h"

#include <type_traits>

// As the first virtual that is neither pure nor inline, it makes compilers with the Itanium ABI
// place the vtable here and not in each including file.
ProfModeAdapter::~ProfModeAdapter() = default;

namespace {

// ---- the per-mode parts ---------------------------------------------------------------------
// Each names its graph, pipeline controller and extractor (void: the mode takes no user model),
// its texts, how it lists an edge's ends and how it judges a pair.

// Modes scored by the band table: an edge's text is its similarity.
struct BandedMode {
    static constexpr bool banded = true;
    static void prepare() {}
    // A template because this struct is shared by modes with different graph classes; Graph is
    // deduced from the call in ProfModeOf.
    template <class Graph> static void nodesOfEdge(Graph &g, Edge *edge, Side side, QList<Node *> &out) {
        g.nodesOfEdge_lock(edge, out, side);
    }

    // Reads the similarity already stored on the edge, so graph and nodes are not needed. The text
    // is passed on as stored while the number is parsed from a trimmed copy: " 0.5" keeps its
    // blank in text and gives sim 0.5.
    static ProfPairResult edgeResult(Data &, Edge *edge, Node *, Node *) {
        ProfPairResult r;
        r.text = QString::fromLatin1(edge->simVal);
        bool ok = false;
        r.sim = edge->simVal.trimmed().toFloat(&ok);
        // toFloat() can give infinity when the value overflows, so sim is set to 0 explicitly for
        // text that does not parse, an empty one included.
        if (!ok) r.sim = 0.0f;
        return r;
    }
    // Asks the graph for the value instead of reading an edge, so it also serves two nodes that no
    // edge joins.
    static ProfPairResult pairResult(Data &graph, Node *a, Node *b) {
        ProfPairResult r;
        float s = 0.0f;
        r.text = QString::fromLatin1(graph.simValue_lock(a, b, &s));
        r.sim = s;
        return r;
    }
};

// MD5 equality, scored by hit counts.
struct BinMode {
    using Graph = DataBinFile;
    using Controller = ThreadBinFile;
    using Extractor = void;
    static constexpr int modeId = ModeId::BIN_FILE;
    static constexpr bool banded = false;
    static QString word() { return QStringLiteral("bf"); }
    static QString stdoutLine() { return QStringLiteral("MODE,BinFile"); }
    static QString reportLine() { return QStringLiteral("mode,binFile"); }
    // Stays empty because create() cannot fail for a mode without an extractor.
    static QString modelFailureText() { return QString(); }
    static void prepare() {}
    static void nodesOfEdge(Graph &g, Edge *edge, Side side, QList<Node *> &out) { g.nodesOfEdge(edge, out, side); }

    static ProfPairResult pairResult(Data &, Node *a, Node *b) {
        auto *na = dynamic_cast<NodeBinFile *>(a);
        auto *nb = dynamic_cast<NodeBinFile *>(b);
        ProfPairResult r;
        // The casts give null for a null node or one of another class. The test for an empty MD5
        // keeps two files without a hash from counting as equal.
        r.sameContent = na && nb && !na->baMd5.isEmpty() && na->baMd5 == nb->baMd5;
        r.text = r.sameContent ? QStringLiteral("1") : QStringLiteral("0");
        r.sim = r.sameContent ? 1.0f : 0.0f;
        return r;
    }
    // An edge joins two files of equal MD5; checked all the same so that a stale edge is never
    // scored as a hit.
    static ProfPairResult edgeResult(Data &g, Edge *, Node *a, Node *b) { return pairResult(g, a, b); }
};

// Hamming similarity of average hashes.
struct AvgHashMode : BandedMode {
    using Graph = DataAvgHashFile;
    using Controller = ThreadAvgHashFile;
    using Extractor = ImgFeatureAvgHash;
    static constexpr int modeId = ModeId::AVGHASH_FILE;
    static QString word() { return QStringLiteral("avghash"); }
    static QString stdoutLine() { return QStringLiteral("MODE,AvgHash"); }
    static QString reportLine() { return QStringLiteral("mode,avghashFile"); }
    static QString modelFailureText() { return QStringLiteral("AvgHash パラメータ取得に失敗"); }
    // Hides the empty prepare() of BandedMode; ProfModeOf calls Mode::prepare(), which is resolved
    // at compile time.
    static void prepare() { initPopCountTable(); }
};

// Histogram intersection of keypoint grid histograms.
struct OpenCVMode : BandedMode {
    using Graph = DataOpenCVFile;
    using Controller = ThreadOpenCVFile;
    using Extractor = ImgFeatureOpenCV;
    static constexpr int modeId = ModeId::OPENCV_FILE;
    static QString word() { return QStringLiteral("opencv"); }
    static QString stdoutLine() { return QStringLiteral("MODE,OpenCVFile"); }
    static QString reportLine() { return QStringLiteral("mode,opencvFile"); }
    static QString modelFailureText() { return QStringLiteral("OpenCV パラメータ取得に失敗"); }
};

// ---- the one adapter body ---------------------------------------------------------------------

template <class Mode> class ProfModeOf final : public ProfModeAdapter {
    using Graph = typename Mode::Graph;
    using Extractor = typename Mode::Extractor;
    // Taken from the extractor type, so a mode states the fact once and usesDetector(), the report
    // line and create() follow it.
    static constexpr bool kTakesModel = !std::is_void_v<Extractor>;

public:
    // The body runs before the members are destroyed, so clear() works on a live graph and the
    // unique_ptr deletes it afterwards. graph is null when create() was not called or refused the
    // model.
    ~ProfModeOf() override {
        // The graph's destructor frees only its containers.
        if (graph) graph->clear();
    }

    QString modeWord() const override { return Mode::word(); }
    QString stdoutModeLine() const override { return Mode::stdoutLine(); }
    // Detector 3 in the OpenCV mode gives "mode,opencvFile.3"; the Bin mode ignores the index.
    QString reportModeLine(int detector) const override {
        return kTakesModel ? Mode::reportLine() + QLatin1Char('.') + QString::number(detector) : Mode::reportLine();
    }
    bool usesDetector() const override { return kTakesModel; }
    bool banded() const override { return Mode::banded; }
    QString modelFailureText() const override { return Mode::modelFailureText(); }
    void prepare() override { Mode::prepare(); }

    // The branch is chosen at compile time, since the extractor code cannot be compiled for void.
    // When the model is refused, neither paramLines nor graph has been changed. Call it once per
    // adapter: a second graph would replace the first without the clear() done in the destructor.
    bool create(int detector, QStringList *paramLines) override {
        if constexpr (kTakesModel) {
            auto extractor = std::make_unique<Extractor>();
            if (!extractor->setModel(detector)) return false;
            *paramLines = extractor->paramTextList();
            graph = std::make_unique<Graph>();
            // release() gives up ownership, so nothing in this class deletes the extractor from
            // here on.
            graph->setImgFeature(extractor.release());
        } else {
            Q_UNUSED(detector);
            Q_UNUSED(paramLines);
            graph = std::make_unique<Graph>();
        }
        // The run reads the graph through the mode-independent entry points of Data; the graph
        // must be the mode's own class for them.
        Q_ASSERT(modeIdOfData(graph.get()) == Mode::modeId);
        return true;
    }

    // Null until create() has succeeded; the adapter keeps ownership.
    Data *data() override { return graph.get(); }

    // Runs the controller (re-target off) to its end.
    bool runPipeline(const QStringList &targets, QString *problem) override {
        using Controller = typename Mode::Controller;
        Controller c(graph.get(), targets, false);
        c.start(QThread::InheritPriority);
        // The controller lives on this stack frame and must have finished before it is destroyed.
        // Its result fields are read only after this wait.
        c.wait();
        // Tested before bOk so that a memory stop gets its own message and not the general one.
        if (c.stopReason == Controller::STOP_MEMORY) {
            *problem = QStringLiteral("the memory limit (APP_MAX_SIZE) ended the comparison early");
            return false;
        }
        // A controller that stopped without an error text is reported as aborted. On success
        // problem is left as it was.
        if (!c.bOk) {
            *problem = c.errorText.isEmpty() ? QStringLiteral("the comparison was aborted") : c.errorText;
            return false;
        }
        return true;
    }

    // Searches the Target side only; a path known just on the Query side is not found.
    Node *nodeOfPath(const QString &path) override { return graph->nodeOfPath(path, Side::Target); }
    void nodesOfEdge(Edge *edge, Side side, QList<Node *> &out) override { Mode::nodesOfEdge(*graph, edge, side, out); }
    void sortEdges() override { graph->sortEdges_lock(Side::Both); }
    ProfPairResult edgeResult(Edge *edge, Node *a, Node *b) override { return Mode::edgeResult(*graph, edge, a, b); }
    ProfPairResult pairResult(Node *a, Node *b) override { return Mode::pairResult(*graph, a, b); }

private:
    std::unique_ptr<Graph> graph;
};

} // namespace

// ProfModeOf is in the unnamed namespace, so other files can obtain one only through these factory
// functions, as a pointer to the base class.
std::unique_ptr<ProfModeAdapter> makeProfModeBin() {
    return std::make_unique<ProfModeOf<BinMode>>();
}

std::unique_ptr<ProfModeAdapter> makeProfModeAvgHash() {
    return std::make_unique<ProfModeOf<AvgHashMode>>();
}

std::unique_ptr<ProfModeAdapter> makeProfModeOpenCV() {
    return std::make_unique<ProfModeOf<OpenCVMode>>();
}
