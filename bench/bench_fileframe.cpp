// The file-mode pair table at scale: an AvgHash result of 100,000 pairs shown without a row
// limit. Times the re-view (first paint and full table), the live fill of the same edges
// through queued signals, a sort by Sim, and the table's memory above the graph; each beside
// the time of walking the sorted edge list alone.
// Targets: first paint <= 0.5 s, full re-view <= 2 s, sort <= 1 s, table memory <= 40 MB.
#include "AppSettings.h"
#include "AvgHashFileOps.h"
#include "BenchHeartbeat.h"
#include "DataAvgHashFile.h"
#include "Edge.h"
#include "FileFrameBase.h"
#include "NodeAvgHashFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QTableView>

#include <cstdio>

namespace {

constexpr int kPairs = 100000;

class BenchFrame : public FileFrameBase {
public:
    BenchFrame() : FileFrameBase(7, std::make_unique<AvgHashFileOps>()) {}
    Data &graph() { return *data; }
};

// kPairs pairs over 2 * kPairs / 4 nodes: every node in about four pairs.
void buildGraph(BenchFrame &f) {
    auto &d = static_cast<DataAvgHashFile &>(f.graph());
    const int nodes = kPairs / 2;
    QList<Node *> list;
    list.reserve(nodes);
    for (int i = 0; i < nodes; ++i) {
        auto *n = new NodeAvgHashFile(d.newNID(), QString("/bench/dir%1/img%2.jpg").arg(i % 100).arg(i),
                                      FeatureAvgHash(QByteArray(8, char(i))), 1);
        d.addNode(n, 1);
        list << n;
    }
    for (int i = 0; i < kPairs; ++i) {
        Node *a = list[i % nodes];
        Node *b = list[(i * 7 + 1 + i / nodes) % nodes];
        if (a == b) b = list[(i + 1) % nodes];
        const QByteArray sim = QByteArray::number(0.80 + 0.2 * double((i * 37) % 1000) / 1000.0, 'f', 2);
        d.addEdge(a, b, new Edge(d.newEID(), sim, 1), 1);
    }
    d.sortEdges_lock(1);
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    AppSettings::instance()->setDefaults();
    AppSettings::instance()->setInt(VIEW_LIMIT_EDGE, -1);
    AppSettings::instance()->setDouble(VIEW_SIM_VAL_LIMIT_LOW, 0.0);
    AppSettings::instance()->setBool(TABLE_SORT, false);

    BenchFrame f;
    f.resize(1000, 700);
    f.show();
    const double memBase = BenchHeartbeat::residentMb();
    buildGraph(f);
    const double memGraph = BenchHeartbeat::residentMb();
    std::printf("graph: %d edges, %.1f MB\n", f.graph().edgeCount(1), memGraph - memBase);

    // Walking the sorted list alone (what any table has to do at least).
    QElapsedTimer t;
    t.start();
    qint64 sum = 0;
    for (Edge *e : f.graph().edges(1)) {
        QList<Node *> ends;
        f.graph().nodesOfEdge(e, ends, 1);
        sum += ends.size() + e->simVal.size();
    }
    const double walkMs = double(t.nsecsElapsed()) / 1e6;
    std::printf("%-28s %9.1f ms   (%lld)\n", "walk sorted edges", walkMs, static_cast<long long>(sum));

    BenchHeartbeat hb;
    hb.start();
    t.restart();
    f.slotReView();
    const double reviewMs = double(t.nsecsElapsed()) / 1e6;
    QCoreApplication::processEvents();
    f.tableView()->viewport()->repaint();
    const double paintMs = double(t.nsecsElapsed()) / 1e6;
    benchLine("re-view, full table", reviewMs, hb.longestGapMs(), BenchHeartbeat::residentMb() - memGraph, 2000);
    benchLine("re-view, first paint", paintMs, hb.longestGapMs(), BenchHeartbeat::residentMb() - memGraph, 500);
    std::printf("rows %d, table memory %.1f MB above the graph (target 40)\n", f.rowCount(),
                BenchHeartbeat::residentMb() - memGraph);

    hb.reset();
    t.restart();
    f.tableView()->sortByColumn(ResultFrameBase::COL_SIM_VAL, Qt::DescendingOrder);
    f.tableView()->viewport()->repaint();
    benchLine("sort by Sim", double(t.nsecsElapsed()) / 1e6, hb.longestGapMs(), 0, 1000);

    // Live fill: the same edges as a job delivers them, one queued call each.
    f.slotInit();
    buildGraph(f);
    hb.reset();
    t.restart();
    for (Edge *e : f.graph().edges(1))
        QMetaObject::invokeMethod(&f, [&f, e] { f.slotAddNewEdge(e); }, Qt::QueuedConnection);
    if (!BenchHeartbeat::waitFor([&] { return f.rowCount() >= kPairs; }, 120000)) std::printf("live fill did not end\n");
    benchLine("live fill (queued)", double(t.nsecsElapsed()) / 1e6, hb.longestGapMs(), 0, 100);
    hb.stop();
    return 0;
}
