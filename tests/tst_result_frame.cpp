// The shared pair-table frame: header, saved layout, toggles, sorting lock, rows and their
// index, selection, count text, thumbnails and the job plumbing, on a minimal frame over a
// Bin graph (the mode frames add only their rows' filters and looks).
#include "AppSettings.h"
#include "ComputeJob.h"
#include "DataBinFile.h"
#include "Edge.h"
#include "NodeBinFile.h"
#include "PairTableModel.h"
#include "ResultFrameBase.h"
#include "ResultRows.h"
#include "ResultScrollBar.h"
#include "SlotOrder.h"
#include "Screenshot.h"
#include "TestGraph.h"
#include "TestUtil.h"
#include "ThreadFrmImage.h"

#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPointer>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <random>
#include <set>
#include <thread>
#include <tuple>

namespace {

AppSettings *S() {
    return AppSettings::instance();
}

// Every edge of the graph becomes a row, A the end that was made first (the graph's own order of
// an edge's ends follows their addresses, which a test cannot foresee).
class PlainFrame : public ResultFrameBase {
public:
    explicit PlainFrame(int id = 3) : ResultFrameBase(id) { initFrame(); }
    DataBinFile data;
    Data *getData() override { return &data; }
    void slotDeleteQueryInfo() override {}

    // Adds a node and returns it.
    NodeBinFile *node(const QString &path, int level = 1) {
        auto *n = new NodeBinFile(data.newNID(), path, QByteArray(16, char(path.size())), qint8(level));
        if (!data.addNode(n, Side::Target)) {
            delete n;
            return nullptr;
        }
        return n;
    }
    Edge *edge(Node *a, Node *b, const QByteArray &sim = "0:0:0", int level = 1) {
        Edge *e = data.newEdge(a, b, true);
        if (e) {
            e->simVal = sim;
            e->level = qint8(level);
        }
        return e;
    }
    using ResultFrameBase::addEdge_unlock;
    using ResultFrameBase::compareNodes;
    using ResultFrameBase::nodeCompKey;
    using ResultFrameBase::startJob;

protected:
    const char *trContext() const override { return "FrmBinFileResultBase"; }
    bool buildRow(Edge *e, PairRow *row) override {
        QList<Node *> ends;
        data.nodesOfEdge(e, ends, Side::Target);
        if (ends.size() != 2 || ends[0]->path == ends[1]->path) return false;
        if (ends[1]->id < ends[0]->id) std::swap(ends[0], ends[1]);
        *row = {ends[0], ends[1], e};
        return true;
    }
    void clearData() override { data.clear(); }
};

// Records which popup slot ran, in place of doing it.
class PopupFrame : public PlainFrame {
public:
    QStringList calls;

protected:
    void slotPopupProperty() override { calls << "property"; }
    void slotPopupNodeRename() override { calls << "nodeRename"; }
    void slotPopupNodeDelete() override { calls << "nodeDelete"; }
    void slotPopupNodeLevelPlus() override { calls << "nodeLevelPlus"; }
    void slotPopupNodeLevelMinus() override { calls << "nodeLevelMinus"; }
    void slotPopupNodeLevelCustom() override { calls << "nodeLevelCustom"; }
    void slotPopupEdgeLevelPlus() override { calls << "edgeLevelPlus"; }
    void slotPopupEdgeLevelMinus() override { calls << "edgeLevelMinus"; }
    void slotPopupEdgeLevelCustom() override { calls << "edgeLevelCustom"; }
    void slotPopupTableSortable(bool on) override { calls << (on ? "sortable on" : "sortable off"); }
    void slotPopupDlgImageViewer() override { calls << "imageViewer"; }
    void slotPopupOpenExplorer() override { calls << "openExplorer"; }
};

// A job that emits the given edges, then waits until stopped (when asked to) and ends.
class FakeJob : public ComputeJob {
public:
    FakeJob(QList<Edge *> edges, bool waitForStop) : ComputeJob("src\\FakeJob"), lEdge(edges), bWait(waitForStop) {}
    // The thread stops before this class's members go: the base destructor waits too, but by then
    // a run() still going would read a half-destroyed object.
    ~FakeJob() override {
        requestStop();
        wait();
    }
    std::atomic<bool> started{false};

protected:
    void run() override {
        started = true;
        progressSet(0, int(lEdge.size()));
        for (Edge *e : lEdge) emit sig_newEdge(e);
        while (bWait && !isStopping()) QThread::msleep(2);
    }

private:
    QList<Edge *> lEdge;
    bool bWait;
};

// A job that runs the given steps in its thread (emitting what they say), then ends.
class ScriptJob : public ComputeJob {
public:
    explicit ScriptJob(std::function<void(ScriptJob &)> body) : ComputeJob("src\\ScriptJob"), fn(std::move(body)) {}
    ~ScriptJob() override {
        requestStop();
        wait();
    }
    void newEdge(Edge *e) { emit sig_newEdge(e); }
    void deleteNode(Node *n) { emit sig_deleteNode(n); }

protected:
    void run() override { fn(*this); }

private:
    std::function<void(ScriptJob &)> fn;
};

// The rows of a table as (A, B, edge).
QList<std::tuple<Node *, Node *, Edge *>> rowsOf(const PairTableModel &m) {
    QList<std::tuple<Node *, Node *, Edge *>> out;
    for (const PairRow &r : m.rows()) out.append({r.a, r.b, r.edge});
    return out;
}

// The model's node index against a plain scan of its rows: every node's rows, and the top row of
// some pairs.
bool indexMatchesScan(const PairTableModel &m, const std::vector<std::unique_ptr<NodeBinFile>> &nodes,
                      QRandomGenerator &rng) {
    for (const auto &n : nodes) {
        QVector<int> scan;
        for (int r = 0; r < m.rowCount(); ++r)
            if (m.row(r).a == n.get() || m.row(r).b == n.get()) scan << r;
        if (m.rowsOfNode(n.get()) != scan || m.hasNode(n.get()) == scan.isEmpty()) return false;
    }
    for (int k = 0; k < 30; ++k) {
        const int ia = int(rng.bounded(quint32(nodes.size())));
        Node *a = nodes[size_t(ia)].get();
        Node *b = nodes[size_t(ia + 1 + int(rng.bounded(quint32(nodes.size() - 1)))) % nodes.size()].get();
        int scan = -1;
        for (int r = 0; r < m.rowCount() && scan < 0; ++r)
            if ((m.row(r).a == a && m.row(r).b == b) || (m.row(r).a == b && m.row(r).b == a)) scan = r;
        if (m.rowOfPair(a, b) != scan) return false;
    }
    return true;
}

QStringList labelsOf(ResultFrameBase &f) {
    QStringList out;
    for (int c = 0; c < PairTableModel::COLUMNS; ++c)
        out << f.tableModel()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return out;
}

bool isPermutation(QHeaderView *h) {
    QSet<int> seen;
    for (int c = 0; c < PairTableModel::COLUMNS; ++c) {
        const int v = h->visualIndex(c);
        if (v < 0 || v >= PairTableModel::COLUMNS) return false;
        seen.insert(v);
    }
    return seen.size() == PairTableModel::COLUMNS;
}

QString writeImage(const QString &dir, const QString &name, int seed) {
    const QString path = dir + "/" + name;
    testgraph::cellImage(quint32(seed)).save(path);
    return path;
}

// A shown frame with thumbnails on, unsorted, and 60 rows of image pairs; the images' paths.
QStringList showSixtyPairs(PlainFrame &f, const QString &dir, const QString &prefix) {
    S()->setBool(VIEW_THUMBNAIL, true);
    S()->setBool(TABLE_SORT, false);
    f.resize(400, 300);
    f.show();
    f.setTableHeader();
    QStringList paths;
    QList<Edge *> edges;
    for (int i = 0; i < 120; ++i)
        paths << writeImage(dir, QString("%1%2.png").arg(prefix).arg(i, 3, 10, QChar('0')), i);
    for (int i = 0; i + 1 < paths.size(); i += 2) edges << f.edge(f.node(paths[i]), f.node(paths[i + 1]));
    f.addEdgeRows(edges);
    return paths;
}

} // namespace

class TestResultFrame : public QObject {
    Q_OBJECT
private slots:
    void init() {
        AppSettings::release();
        S()->setDefaults();
        S()->setString(EXPLORER_PATH, QString());
    }

    // The pair order by path (1) or file name (2) agrees with the order of nodeCompKey's texts.
    void nodeOrderByPathAndName_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::newRow("names against folders") << "/a/z.jpg" << "/b/a.jpg";
        QTest::newRow("same name") << "/a/x.jpg" << "/b/x.jpg";
        QTest::newRow("same path") << "/a/x.jpg" << "/a/x.jpg";
        QTest::newRow("prefix") << "/a/x" << "/a/x.jpg";
        QTest::newRow("no folder") << "x.jpg" << "/a/w.jpg";
        QTest::newRow("trailing slash") << "/a/b/" << "/a/a";
        QTest::newRow("case") << "/a/B.jpg" << "/a/a.jpg";
        QTest::newRow("non-latin") << QString::fromUtf8("/a/\u00e9.jpg") << "/b/e.jpg";
    }
    void nodeOrderByPathAndName() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        NodeBinFile na(1, a, QByteArray(), 1), nb(2, b, QByteArray(), 1);
        for (int key : {1, 2}) {
            const QString ka = PlainFrame::nodeCompKey(key, &na), kb = PlainFrame::nodeCompKey(key, &nb);
            const int expected = ka < kb ? -1 : (kb < ka ? 1 : 0);
            QCOMPARE(PlainFrame::compareNodes(key, &na, &nb), expected);
            QCOMPARE(PlainFrame::compareNodes(key, &nb, &na), -expected);
        }
        // The two keys differ where the names and the folders disagree.
        if (a == "/a/z.jpg") {
            QCOMPARE(PlainFrame::compareNodes(1, &na, &nb), -1);
            QCOMPARE(PlainFrame::compareNodes(2, &na, &nb), 1);
        }
    }

    void headerLabels_data() {
        QTest::addColumn<int>("compType");
        QTest::addColumn<QStringList>("labels");
        const QStringList one{"ThumbA", "FileA", "Lv (FileA)", "ThumbB", "FileB", "Lv (FileB)", "Sim", "Lv (Sim)"};
        QTest::newRow("targets") << 1 << one;
        QTest::newRow("query") << 2
                               << QStringList{"ThumbQ", "Query", "Lv (FileQ)", "ThumbB", "FileB", "Lv (FileB)", "Sim",
                                              "Lv (Sim)"};
        // Another value keeps the labels the frame had (those of type 1 here).
        QTest::newRow("other") << 5 << one;
    }
    void headerLabels() {
        QFETCH(int, compType);
        QFETCH(QStringList, labels);
        PlainFrame f;
        S()->setInt(COMP_TYPE, compType);
        f.setTableHeader();
        QCOMPARE(labelsOf(f), labels);
        S()->setInt(COMP_TYPE, 1);
        f.setTableHeader();
        QCOMPARE(labelsOf(f).mid(0, 3), (QStringList{"ThumbA", "FileA", "Lv (FileA)"}));
    }

    void defaultColumnsAndPopup() {
        PlainFrame f;
        f.setTableHeader();
        QList<int> shown;
        for (int c = 0; c < 8; ++c)
            if (!f.tableView()->isColumnHidden(c)) shown << c;
        QCOMPARE(shown, (QList<int>{ResultFrameBase::COL_NAME_A, ResultFrameBase::COL_NAME_B,
                                    ResultFrameBase::COL_SIM_VAL}));
        QCOMPARE(f.popupMenu()->actions().first()->text(), QString("Node rename"));
        QVERIFY(f.sortableAction()->isChecked());
        QVERIFY(qobject_cast<ResultScrollBar *>(f.tableView()->verticalScrollBar()));
        QCOMPARE(f.tableView()->editTriggers(), QAbstractItemView::NoEditTriggers);
    }

    // Each popup action reaches its own slot, a subclass's override included.
    void popupActionsReachTheirSlots_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("call");
        QTest::newRow("property") << "Property" << "property";
        QTest::newRow("rename") << "Node rename" << "nodeRename";
        QTest::newRow("delete") << "Node delete" << "nodeDelete";
        QTest::newRow("node +1") << "Node Level +1" << "nodeLevelPlus";
        QTest::newRow("node -1") << "Node Level -1" << "nodeLevelMinus";
        QTest::newRow("node custom") << "Node Level ..." << "nodeLevelCustom";
        QTest::newRow("edge +1") << "Edge Level +1" << "edgeLevelPlus";
        QTest::newRow("edge -1") << "Edge Level -1" << "edgeLevelMinus";
        QTest::newRow("edge custom") << "Edge Level ..." << "edgeLevelCustom";
        QTest::newRow("sortable") << "Sortable" << "sortable off";
        QTest::newRow("viewer") << "DlgImageViewer" << "imageViewer";
        QTest::newRow("explorer") << "Open Explorer" << "openExplorer";
    }
    void popupActionsReachTheirSlots() {
        QFETCH(QString, text);
        QFETCH(QString, call);
        PopupFrame f;
        QAction *found = nullptr;
        for (QAction *a : f.findChildren<QAction *>())
            if (a->text() == text) {
                QVERIFY2(!found, qPrintable("two actions named " + text));
                found = a;
            }
        QVERIFY2(found, qPrintable("no action named " + text));
        found->trigger();
        QCOMPARE(f.calls, QStringList{call});
    }

    void tableStateRoundTrip() {
        {
            PlainFrame f;
            f.setTableHeader();
            QHeaderView *h = f.tableView()->horizontalHeader();
            h->moveSection(h->visualIndex(ResultFrameBase::COL_SIM_VAL), 0);
            f.slotPopupViewColumnNameNB(false);
            f.saveTableState();
            const QString state = S()->getString(TABLE_STATE);
            QCOMPARE(state.section("//", 0, 0), QString("1,2,3,4,5,6,0,7"));
            QCOMPARE(state.section("//", 1, 1).split(',').at(ResultFrameBase::COL_NAME_B), QString("0"));
        }
        PlainFrame g;
        g.setTableHeader();
        QHeaderView *h = g.tableView()->horizontalHeader();
        QCOMPARE(h->logicalIndex(0), int(ResultFrameBase::COL_SIM_VAL));
        // The column hidden before comes back with 100 px from its toggle.
        g.slotPopupViewColumnNameNB(true);
        QVERIFY(!g.tableView()->isColumnHidden(ResultFrameBase::COL_NAME_B));
        QCOMPARE(h->sectionSize(ResultFrameBase::COL_NAME_B), 100);
    }

    void tableStateJunk_data() {
        QTest::addColumn<QString>("state");
        QTest::newRow("no separator") << "7,6,5,4,3,2,1,0";
        QTest::newRow("junk") << "a,b,c//x,y";
        QTest::newRow("out of range") << "99,-4,3,3,3,1000000,2,1//-5,99999999,0,1,2,3,4,5,6,7,8";
        QTest::newRow("short") << "3//40";
        QTest::newRow("only separator") << "//";
    }
    void tableStateJunk() {
        QFETCH(QString, state);
        S()->setString(TABLE_STATE, state);
        PlainFrame f;
        f.setTableHeader();
        QHeaderView *h = f.tableView()->horizontalHeader();
        QVERIFY(isPermutation(h));
        for (int c = 0; c < 8; ++c) {
            QVERIFY2(h->sectionSize(c) >= 0 && h->sectionSize(c) <= 100000, qPrintable(QString::number(c)));
        }
        f.saveTableState();
        QVERIFY(S()->getString(TABLE_STATE).contains("//"));
    }

    void thumbnailToggles() {
        PlainFrame f;
        f.setTableHeader();
        QVERIFY(!f.isViewThumb());
        // One thumbnail column shown, the other hidden: nothing switches.
        f.slotPopupViewColumnThumbNB(false);
        f.slotPopupViewColumnThumbNA(true);
        QVERIFY(!S()->getBool(VIEW_THUMBNAIL));
        QVERIFY(!f.isViewThumb());
        // Both shown: thumbnails on.
        f.slotPopupViewColumnThumbNB(true);
        QVERIFY(S()->getBool(VIEW_THUMBNAIL));
        QVERIFY(f.isViewThumb());
        QVERIFY(!f.tableView()->isColumnHidden(ResultFrameBase::COL_THUMB_A));
        // Both hidden: off again.
        f.slotPopupViewColumnThumbNA(false);
        f.slotPopupViewColumnThumbNB(false);
        QVERIFY(!S()->getBool(VIEW_THUMBNAIL));
        QVERIFY(!f.isViewThumb());
        QVERIFY(!S()->getBool(VIEW_COL_THUMB_A));
    }

    void sortingLock() {
        PlainFrame f;
        f.lockTableSortForThread();
        QVERIFY(!f.sortableAction()->isEnabled());
        f.slotPopupTableSortable(false);
        QVERIFY(S()->getBool(TABLE_SORT));
        QVERIFY(f.tableView()->isSortingEnabled());
        f.setTableSortingDisable();
        QVERIFY(!f.tableView()->isSortingEnabled());
        f.unlockTableSortForThread();
        f.setTableSortingEnable();
        QVERIFY(f.tableView()->isSortingEnabled());
        QVERIFY(!f.isSortLocked());
        QVERIFY(f.sortableAction()->isEnabled());
        f.slotPopupTableSortable(false);
        QVERIFY(!S()->getBool(TABLE_SORT));
        QVERIFY(!f.tableView()->isSortingEnabled());
    }

    void rowsIndexAndRemoval() {
        S()->setBool(TABLE_SORT, false);
        PlainFrame f;
        f.setTableHeader();
        Node *x = f.node("/t/x.jpg");
        QList<Node *> others;
        for (int i = 0; i < 9; ++i) others << f.node(QString("/t/o%1.jpg").arg(i));
        // Rows: 0 o0-o1, 1 x-o2, 2 o3-o4, 3 x-o5, 4 o6-o7, 5 o1-o2, 6 o2-o3, 7 o4-o5, 8 x-o8
        const QList<QPair<Node *, Node *>> pairs{{others[0], others[1]}, {x, others[2]},        {others[3], others[4]},
                                                 {x, others[5]},         {others[6], others[7]}, {others[1], others[2]},
                                                 {others[2], others[3]}, {others[4], others[5]}, {x, others[8]}};
        for (const auto &p : pairs) QVERIFY(f.addEdge_unlock(f.edge(p.first, p.second)));
        QCOMPARE(f.rowCount(), 9);
        QCOMPARE(f.rowOfPair(x, others[5]), 3);
        QCOMPARE(f.rowOfPair(others[5], x), 3);
        QCOMPARE(f.rowOfPair(others[0], others[5]), -1);
        // Same path on both ends: no row.
        Node *twin = new NodeBinFile(f.data.newNID(), "/t/x.jpg", QByteArray(16, 'a'), 1);
        f.data.addNode(static_cast<NodeBinFile *>(twin), Side::Query);
        Edge *same = f.data.newEdge(x, twin, true);
        if (same) QVERIFY(!f.addEdge_unlock(same));

        // The viewer's row 7 (o4-o5) keeps its pair when x's rows 1 and 3 above it go.
        f.iIVRow = 7;
        f.removeNodeRows(x);
        QCOMPARE(f.rowCount(), 6);
        QCOMPARE(f.iIVRow, 5);
        const PairRow &r = f.tableModel()->row(f.iIVRow);
        QCOMPARE(r.a, others[4]);
        QCOMPARE(r.b, others[5]);
        QVERIFY(!f.tableModel()->hasNode(x));
        QCOMPARE(f.rowOfPair(others[2], others[3]), 4);
    }

    // The row-number header is as wide as the stock one would be, for every count of digits;
    // a removal of rows holds the table's repaint for a moment and the hold ends by itself.
    void rowHeaderAndRepaintHold_data() {
        QTest::addColumn<int>("rows");
        for (int n : {1, 9, 10, 99, 100, 1000}) QTest::newRow(qPrintable(QString::number(n))) << n;
    }
    void rowHeaderAndRepaintHold() {
        QFETCH(int, rows);
        S()->setBool(TABLE_SORT, false);
        PlainFrame f;
        f.resize(600, 400);
        f.show();
        Node *hub = f.node("/t/hub.jpg");
        QList<Edge *> edges;
        for (int i = 0; i < rows; ++i) edges << f.edge(hub, f.node(QString("/t/n%1.jpg").arg(i)));
        f.flushPendingEdges();
        for (Edge *e : edges) f.slotAddNewEdge(e);
        f.flushPendingEdges();
        QCOMPARE(f.rowCount(), rows);
        QHeaderView stock(Qt::Vertical);
        stock.setModel(f.tableModel());
        QCOMPARE(f.tableView()->verticalHeader()->sizeHint().width(), stock.sizeHint().width());
        f.removeNodeRows(hub);
        QCOMPARE(f.rowCount(), 0);
        QVERIFY(f.isRepaintHeld());
        QVERIFY(!f.tableView()->updatesEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!f.isRepaintHeld(), 30000);
        QVERIFY(f.tableView()->updatesEnabled());
        QVERIFY(f.tableView()->viewport()->updatesEnabled());
        QVERIFY(f.tableView()->verticalHeader()->updatesEnabled());
    }

    // The model's node index against a plain scan of the rows, through appends, removals in
    // runs and scattered, sorts, swaps and a clear; enough removals to drop dead entries.
    void pairModelIndexMatchesScan() {
        struct Keys : PairTableModel::CellSource {
            QVariant cellData(const PairRow &, int, int) const override { return {}; }
            QVariant sortKey(const PairRow &row, int) const override { return row.edge ? quintptr(row.edge) % 97 : 0; }
        } keys;
        PairTableModel m(&keys);
        std::vector<std::unique_ptr<NodeBinFile>> nodes;
        for (int i = 0; i < 40; ++i) nodes.push_back(std::make_unique<NodeBinFile>(i, QString::number(i), QByteArray(), 1));
        QRandomGenerator rng(7);
        quintptr fakeEdge = 1;
        const auto check = [&](const char *step) {
            for (const auto &n : nodes) {
                QVector<int> scan;
                for (int r = 0; r < m.rowCount(); ++r)
                    if (m.row(r).a == n.get() || m.row(r).b == n.get()) scan << r;
                QVERIFY2(m.rowsOfNode(n.get()) == scan, step);
                QCOMPARE(m.hasNode(n.get()), !scan.isEmpty());
            }
            for (int k = 0; k < 20; ++k) {
                const int ia = rng.bounded(40);
                Node *a = nodes[ia].get(), *b = nodes[(ia + 1 + rng.bounded(39)) % 40].get();
                int scan = -1;
                for (int r = 0; r < m.rowCount() && scan < 0; ++r)
                    if ((m.row(r).a == a && m.row(r).b == b) || (m.row(r).a == b && m.row(r).b == a)) scan = r;
                QVERIFY2(m.rowOfPair(a, b) == scan, step);
            }
        };
        for (int round = 0; round < 12; ++round) {
            QVector<PairRow> add;
            for (int i = 0; i < 300; ++i) {
                PairRow r;
                r.a = nodes[rng.bounded(40)].get();
                r.b = nodes[rng.bounded(40)].get();
                r.edge = reinterpret_cast<Edge *>(fakeEdge++ * 8);
                add << r;
            }
            m.appendRows(add);
            check("append");
            QVector<int> gone;
            const int first = rng.bounded(qMax(1, m.rowCount() - 50));
            for (int r = first; r < first + 40; ++r) gone << r;
            for (int i = 0; i < 260; ++i) gone << rng.bounded(m.rowCount());
            m.removeRowList(gone);
            check("remove");
            m.swapRow(rng.bounded(m.rowCount()));
            if (round == 9) {
                m.sort(0, Qt::AscendingOrder);
                check("sort");
            }
        }
        // Every row of one node goes.
        m.removeRowList(m.rowsOfNode(nodes[3].get()));
        QVERIFY(!m.hasNode(nodes[3].get()));
        check("node gone");
        m.clear();
        QCOMPARE(m.rowCount(), 0);
        check("clear");
        m.appendRows({PairRow{nodes[0].get(), nodes[1].get(), nullptr}});
        QCOMPARE(m.rowOfPair(nodes[1].get(), nodes[0].get()), 0);
    }

    // The order of row slots against a plain list through inserts anywhere, appends, removals
    // (their ids given out again) and a new order.
    void slotOrderMatchesList() {
        SlotOrder order;
        std::vector<int> list;
        QRandomGenerator rng(11);
        const auto check = [&](const char *step) {
            QCOMPARE(order.size(), int(list.size()));
            for (size_t i = 0; i < list.size(); ++i) QVERIFY2(order.positionOf(list[i]) == int(i), step);
        };
        order.reset(50);
        for (int i = 0; i < 50; ++i) list.push_back(i);
        check("reset");
        for (int round = 0; round < 40; ++round) {
            for (int k = 0; k < 30; ++k) {
                const int pos = int(rng.bounded(quint32(list.size() + 1)));
                const int id = order.insertAt(pos);
                QVERIFY(std::find(list.begin(), list.end(), id) == list.end());
                list.insert(list.begin() + pos, id);
            }
            check("insert");
            int ids[7];
            order.append(7, ids);
            list.insert(list.end(), ids, ids + 7);
            check("append");
            for (int k = 0; k < 25 && !list.empty(); ++k) {
                const size_t at = rng.bounded(quint32(list.size()));
                order.erase(list[at]);
                QVERIFY(!order.holds(list[at]));
                list.erase(list.begin() + long(at));
            }
            check("erase");
            if (round % 10 == 9) {
                std::shuffle(list.begin(), list.end(), std::mt19937(unsigned(round)));
                order.reorder(list.data(), int(list.size()));
                check("reorder");
            }
        }
        while (!list.empty()) {
            order.erase(list.back());
            list.pop_back();
        }
        QCOMPARE(order.size(), 0);
        QCOMPARE(order.insertAt(0) >= 0, true);
        QCOMPARE(order.size(), 1);
    }

    // Rows put one by one (or a few at a time) into a sorted table stand where a stable sort of
    // the table with them appended puts them, after the rows of an equal key, through removals and
    // removal batches between the inserts; the node index keeps up with every step.
    void sortedInsertsMatchFullSort_data() {
        QTest::addColumn<int>("order");
        QTest::newRow("ascending") << int(Qt::AscendingOrder);
        QTest::newRow("descending") << int(Qt::DescendingOrder);
    }
    void sortedInsertsMatchFullSort() {
        QFETCH(int, order);
        // Few keys, many rows of each.
        struct Keys : PairTableModel::CellSource {
            QVariant cellData(const PairRow &, int, int) const override { return {}; }
            QVariant sortKey(const PairRow &row, int) const override { return int(quintptr(row.edge) / 8 % 5); }
        } keys;
        const auto keyOf = [](const PairRow &r) { return int(quintptr(r.edge) / 8 % 5); };
        const auto sortRef = [&](QVector<PairRow> &ref) {
            std::stable_sort(ref.begin(), ref.end(), [&](const PairRow &x, const PairRow &y) {
                return order == Qt::AscendingOrder ? keyOf(x) < keyOf(y) : keyOf(y) < keyOf(x);
            });
        };
        PairTableModel m(&keys);
        std::vector<std::unique_ptr<NodeBinFile>> nodes;
        for (int i = 0; i < 30; ++i) nodes.push_back(std::make_unique<NodeBinFile>(i, QString::number(i), QByteArray(), 1));
        QRandomGenerator rng(5);
        quintptr fakeEdge = 1;
        const auto newRow = [&] {
            PairRow r;
            r.a = nodes[rng.bounded(30)].get();
            r.b = nodes[rng.bounded(30)].get();
            r.edge = reinterpret_cast<Edge *>(fakeEdge++ * 8);
            return r;
        };
        QVector<PairRow> ref;
        for (int i = 0; i < 120; ++i) ref << newRow();
        m.appendRows(ref);
        m.sort(0, Qt::SortOrder(order));
        sortRef(ref);
        const auto same = [&] {
            if (m.rowCount() != ref.size()) return false;
            for (int r = 0; r < ref.size(); ++r)
                if (m.row(r).a != ref[r].a || m.row(r).b != ref[r].b || m.row(r).edge != ref[r].edge) return false;
            return true;
        };
        QVERIFY(same());
        for (int step = 0; step < 200; ++step) {
            QVector<PairRow> add;
            for (int k = 1 + int(rng.bounded(3)); k > 0; --k) add << newRow();
            const QVector<int> at = m.insertRowsSorted(add, 0, Qt::SortOrder(order));
            ref += add;
            sortRef(ref);
            QVERIFY2(same(), qPrintable(QString("insert at step %1").arg(step)));
            // The places returned are those the rows have once all are in.
            for (int i = 0; i < add.size(); ++i) QCOMPARE(m.row(at[i]).edge, add[i].edge);
            if (step % 3 == 0) {
                QVector<int> gone;
                for (int k = 0; k < 2; ++k) gone << int(rng.bounded(quint32(m.rowCount())));
                m.removeRowList(gone);
                std::sort(gone.begin(), gone.end());
                gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
                for (int i = int(gone.size()) - 1; i >= 0; --i) ref.remove(gone[i]);
            } else if (step % 7 == 0) {
                Node *n = nodes[rng.bounded(30)].get();
                m.beginRemovalBatch();
                m.emptyRowsOfNode(n);
                m.endRemovalBatch();
                ref.erase(std::remove_if(ref.begin(), ref.end(), [n](const PairRow &r) { return r.a == n || r.b == n; }),
                          ref.end());
            }
            QVERIFY2(same(), qPrintable(QString("removal at step %1").arg(step)));
            QVERIFY2(indexMatchesScan(m, nodes, rng), qPrintable(QString("index at step %1").arg(step)));
        }
    }

    // A removal batch: rows only empty while it is open (row numbers, row count and the other rows'
    // index stay), and its end takes them out as the same removals one by one would. A few runs are
    // told run by run, many in one reset; an empty batch tells nothing.
    void removalBatchMatchesOneByOne_data() {
        QTest::addColumn<QVector<int>>("rows");
        QTest::addColumn<int>("runs");
        QTest::addColumn<bool>("reset");
        QTest::newRow("nothing") << QVector<int>{} << 0 << false;
        QTest::newRow("one run") << QVector<int>{10, 11, 12, 13} << 1 << false;
        QTest::newRow("last row") << QVector<int>{59} << 1 << false;
        QTest::newRow("eight runs") << QVector<int>{0, 2, 4, 6, 8, 10, 12, 14, 15} << 8 << false;
        QTest::newRow("nine runs") << QVector<int>{0, 2, 4, 6, 8, 10, 12, 14, 16} << 9 << true;
        QTest::newRow("every other, twice") << QVector<int>{1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 3, 9} << 10 << true;
        // The side with fewer rows to move closes up: the head above, or the tail below.
        QTest::newRow("nine runs near the end") << QVector<int>{59, 57, 55, 53, 51, 49, 47, 45, 43} << 9 << true;
        QTest::newRow("nine runs spread") << QVector<int>{2, 9, 17, 25, 31, 41, 49, 55, 58} << 9 << true;
        QTest::newRow("nine runs mid, head first") << QVector<int>{0, 1, 20, 22, 24, 26, 28, 30, 32, 34} << 9 << true;
        QTest::newRow("all") << [] {
            QVector<int> all;
            for (int r = 59; r >= 0; --r) all << r;
            return all;
        }() << 1 << false;
    }
    void removalBatchMatchesOneByOne() {
        QFETCH(QVector<int>, rows);
        QFETCH(int, runs);
        QFETCH(bool, reset);
        struct NoCells : PairTableModel::CellSource {
            QVariant cellData(const PairRow &, int, int) const override { return {}; }
            QVariant sortKey(const PairRow &, int) const override { return {}; }
        } cells;
        std::vector<std::unique_ptr<NodeBinFile>> nodes;
        for (int i = 0; i < 12; ++i) nodes.push_back(std::make_unique<NodeBinFile>(i, QString::number(i), QByteArray(), 1));
        QVector<PairRow> all;
        for (int r = 0; r < 60; ++r)
            all << PairRow{nodes[size_t(r % 12)].get(), nodes[size_t((r * 5 + 1) % 12)].get(),
                           reinterpret_cast<Edge *>(quintptr(r + 1) * 8)};
        PairTableModel batch(&cells), plain(&cells);
        batch.appendRows(all);
        plain.appendRows(all);
        // The index against a scan of the rows that still hold something.
        const auto indexMatches = [&nodes](const PairTableModel &m) {
            for (const auto &n : nodes) {
                QVector<int> scan;
                for (int r = 0; r < m.rowCount(); ++r)
                    if (m.row(r).a == n.get() || m.row(r).b == n.get()) scan << r;
                if (m.rowsOfNode(n.get()) != scan) return false;
                for (const auto &o : nodes) {
                    if (o == n) continue;
                    int pair = -1;
                    for (int r = 0; r < m.rowCount() && pair < 0; ++r)
                        if ((m.row(r).a == n.get() && m.row(r).b == o.get()) ||
                            (m.row(r).a == o.get() && m.row(r).b == n.get()))
                            pair = r;
                    if (m.rowOfPair(n.get(), o.get()) != pair) return false;
                }
            }
            return true;
        };
        QSignalSpy removed(&batch, &QAbstractItemModel::rowsRemoved);
        QSignalSpy resets(&batch, &QAbstractItemModel::modelReset);
        batch.beginRemovalBatch();
        QVERIFY(batch.inRemovalBatch());
        // Removed a few at a time, as the steps of a series do.
        for (int i = 0; i < rows.size(); i += 3) {
            batch.removeRowList(rows.mid(i, 3));
            QCOMPARE(batch.rowCount(), 60);
            for (int r : rows.mid(0, i + 3)) {
                QCOMPARE(batch.row(r).a, nullptr);
                QCOMPARE(batch.row(r).edge, nullptr);
            }
            QVERIFY(indexMatches(batch));
        }
        QCOMPARE(removed.size(), 0);
        QCOMPARE(resets.size(), 0);
        bool wasReset = !reset;
        const QVector<int> gone = batch.endRemovalBatch(&wasReset);
        QVERIFY(!batch.inRemovalBatch());
        QVector<int> expected = rows;
        std::sort(expected.begin(), expected.end());
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        QCOMPARE(gone, expected);
        QCOMPARE(wasReset, reset);
        QCOMPARE(int(removed.size()), reset ? 0 : runs);
        QCOMPARE(int(resets.size()), reset ? 1 : 0);
        plain.removeRowList(rows);
        QCOMPARE(batch.rowCount(), plain.rowCount());
        for (int r = 0; r < plain.rowCount(); ++r) {
            QCOMPARE(batch.row(r).a, plain.row(r).a);
            QCOMPARE(batch.row(r).b, plain.row(r).b);
            QCOMPARE(batch.row(r).edge, plain.row(r).edge);
        }
        QVERIFY(indexMatches(batch));
        // Later changes work on the compacted rows as usual.
        batch.appendRows({all[0]});
        batch.removeRowList({0});
        plain.appendRows({all[0]});
        plain.removeRowList({0});
        QCOMPARE(batch.rowCount(), plain.rowCount());
        QVERIFY(indexMatches(batch));
    }

    // Emptying a node's rows inside a batch does what removing the rows the index gives for it
    // does: same rows emptied, same rows after the batch, the same index throughout; nodes
    // paired with themselves, nodes whose rows went with a partner and nodes with no rows.
    // Outside a batch it changes nothing.
    void emptyRowsOfNodeMatchesRowRemoval_data() {
        QTest::addColumn<QVector<int>>("order"); // nodes emptied, in turn
        QTest::newRow("one") << QVector<int>{4};
        QTest::newRow("partners in turn") << QVector<int>{0, 1, 5, 6};
        QTest::newRow("self pair") << QVector<int>{3};
        QTest::newRow("twice, and one without rows") << QVector<int>{2, 2, 11};
        QTest::newRow("every node") << QVector<int>{11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    }
    void emptyRowsOfNodeMatchesRowRemoval() {
        QFETCH(QVector<int>, order);
        struct NoCells : PairTableModel::CellSource {
            QVariant cellData(const PairRow &, int, int) const override { return {}; }
            QVariant sortKey(const PairRow &, int) const override { return {}; }
        } cells;
        std::vector<std::unique_ptr<NodeBinFile>> nodes;
        for (int i = 0; i < 12; ++i) nodes.push_back(std::make_unique<NodeBinFile>(i, QString::number(i), QByteArray(), 1));
        QVector<PairRow> all;
        for (int r = 0; r < 50; ++r) {
            // Node 11 has no row; node 3 is also paired with itself.
            Node *a = nodes[size_t(r % 11)].get();
            Node *b = r % 7 == 3 ? nodes[3].get() : nodes[size_t((r * 5 + 1) % 11)].get();
            if (r == 17) a = nodes[3].get();
            all << PairRow{a, b, reinterpret_cast<Edge *>(quintptr(r + 1) * 8)};
        }
        PairTableModel batch(&cells), plain(&cells);
        batch.appendRows(all);
        plain.appendRows(all);
        const auto sameRows = [](const PairTableModel &x, const PairTableModel &y) {
            if (x.rowCount() != y.rowCount()) return false;
            for (int r = 0; r < x.rowCount(); ++r)
                if (x.row(r).a != y.row(r).a || x.row(r).b != y.row(r).b || x.row(r).edge != y.row(r).edge)
                    return false;
            return true;
        };
        const auto sameIndex = [&nodes](const PairTableModel &x, const PairTableModel &y) {
            for (const auto &n : nodes) {
                if (x.rowsOfNode(n.get()) != y.rowsOfNode(n.get()) || x.hasNode(n.get()) != y.hasNode(n.get()))
                    return false;
                for (const auto &o : nodes)
                    if (x.rowOfPair(n.get(), o.get()) != y.rowOfPair(n.get(), o.get())) return false;
            }
            return true;
        };
        batch.emptyRowsOfNode(nodes[0].get());
        QVERIFY(sameRows(batch, plain));
        QVERIFY(sameIndex(batch, plain));
        batch.beginRemovalBatch();
        plain.beginRemovalBatch();
        for (int i : order) {
            Node *n = nodes[size_t(i)].get();
            plain.removeRowList(plain.rowsOfNode(n));
            batch.emptyRowsOfNode(n);
            QVERIFY(!batch.hasNode(n));
            QVERIFY2(sameRows(batch, plain), qPrintable(QString::number(i)));
            QVERIFY2(sameIndex(batch, plain), qPrintable(QString::number(i)));
        }
        QCOMPARE(batch.endRemovalBatch(), plain.endRemovalBatch());
        QVERIFY(sameRows(batch, plain));
        QVERIFY(sameIndex(batch, plain));
        if (order.size() == 12) QCOMPARE(batch.rowCount(), 0);
    }

    // A sort while a removal batch is open lets the owner end the batch first, so that what the
    // owner keeps by row number (viewer row, selection) learns which rows went before the sort.
    void sortEndsRemovalBatchThroughItsOwner() {
        struct Owner : PairTableModel::CellSource {
            PairTableModel *m = nullptr;
            QVector<int> removed;
            int calls = 0;
            QVariant cellData(const PairRow &, int, int) const override { return {}; }
            QVariant sortKey(const PairRow &row, int) const override { return row.a ? row.a->id : -1; }
            void endRemovalBatchBeforeSort() override {
                ++calls;
                removed = m->endRemovalBatch();
            }
        } owner;
        PairTableModel m(&owner);
        owner.m = &m;
        std::vector<std::unique_ptr<NodeBinFile>> nodes;
        for (int i = 0; i < 6; ++i) nodes.push_back(std::make_unique<NodeBinFile>(5 - i, QString::number(i), QByteArray(), 1));
        for (int i = 0; i + 1 < 6; ++i) m.appendRows({PairRow{nodes[size_t(i)].get(), nodes[size_t(i + 1)].get(), nullptr}});
        m.beginRemovalBatch();
        m.removeRowList({1, 3});
        m.sort(0, Qt::AscendingOrder);
        QCOMPARE(owner.calls, 1);
        QCOMPARE(owner.removed, (QVector<int>{1, 3}));
        QVERIFY(!m.inRemovalBatch());
        QCOMPARE(m.rowCount(), 3);
        // Ids 1, 3, 5 remain (rows 4, 2, 0 before), now in ascending order.
        for (int r = 0; r < 3; ++r) QCOMPARE(m.row(r).a->id, 2 * r + 1);
        // No batch open: the owner is not asked.
        m.sort(0, Qt::DescendingOrder);
        QCOMPARE(owner.calls, 1);
    }

    void limitAndCoalescedEdges_data() {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("rows");
        QTest::newRow("3") << 3 << 3;
        QTest::newRow("0") << 0 << 5;
        QTest::newRow("-1") << -1 << 5;
    }
    void limitAndCoalescedEdges() {
        QFETCH(int, limit);
        QFETCH(int, rows);
        S()->setInt(VIEW_LIMIT_EDGE, limit);
        // As while a job runs: a sorted table takes a few rows one by one where they belong.
        S()->setBool(TABLE_SORT, false);
        PlainFrame f;
        QSignalSpy inserts(f.tableModel(), &QAbstractItemModel::rowsInserted);
        Node *a = f.node("/t/a.jpg");
        for (int i = 0; i < 5; ++i) f.slotAddNewEdge(f.edge(a, f.node(QString("/t/b%1.jpg").arg(i))));
        QCOMPARE(f.rowCount(), 0); // not yet: one insert per event-loop turn
        QTRY_COMPARE_WITH_TIMEOUT(f.rowCount(), rows, 30000);
        QCOMPARE(inserts.size(), 1);
    }

    // A thread's last edges arrive before its end but wait for the next turn of the event loop.
    // The end (sorting handed back) takes them in first: every row is there at once, and none
    // comes after the table is sorted again.
    void threadEndTakesWaitingEdgesFirst() {
        S()->setBool(TABLE_SORT, true);
        PlainFrame f;
        Node *a = f.node("/t/a.jpg");
        f.lockTableSortForThread();
        for (int i = 0; i < 5; ++i) f.slotAddNewEdge(f.edge(a, f.node(QString("/t/b%1.jpg").arg(i))));
        QCOMPARE(f.rowCount(), 0);
        f.unlockTableSortForThread();
        QCOMPARE(f.rowCount(), 5);
        // Nothing is left to come in later.
        QCoreApplication::processEvents();
        QCOMPARE(f.rowCount(), 5);
    }

    // Live edges become rows in the order they came, whatever a turn brings; an edge the graph
    // dropped before the turn ended gets none, nor one the graph never held.
    void liveEdgesInArrivalOrder_data() {
        QTest::addColumn<int>("count");
        for (int n : {1, 64, 65, 500}) QTest::newRow(qPrintable(QString::number(n))) << n;
    }
    void liveEdgesInArrivalOrder() {
        QFETCH(int, count);
        S()->setInt(VIEW_LIMIT_EDGE, -1);
        PlainFrame f;
        Node *a = f.node("/t/a.jpg");
        QList<Edge *> edges;
        for (int i = 0; i < count; ++i) edges << f.edge(a, f.node(QString("/t/b%1.jpg").arg(i)));
        Node *gone = f.node("/t/gone.jpg");
        Edge *dropped = f.edge(a, gone);
        Edge stranger(f.data.newEID(), "0:0:0", 1);
        f.data.deferFrees();
        for (int i = 0; i < count; ++i) {
            f.slotAddNewEdge(edges[i]);
            if (i == count / 2) {
                f.slotAddNewEdge(dropped);
                f.slotAddNewEdge(&stranger);
            }
        }
        QVERIFY(f.data.deleteEdgeUnlessRaised(a, gone, Side::Target));
        QTRY_COMPARE_WITH_TIMEOUT(f.rowCount(), count, 30000);
        for (Edge *e : f.data.endDeferFrees()) delete e;
        for (int r = 0; r < count; ++r) QCOMPARE(f.tableModel()->row(r).edge, edges[r]);
    }

    // Many live edges, from the window's thread or from a job's, are taken in a slice a turn and
    // a chunk an insert: the rows they leave are those a re-view of the same graph builds.
    void liveFillMatchesReView_data() {
        QTest::addColumn<bool>("job");
        QTest::newRow("queued in the window") << false;
        QTest::newRow("from a job") << true;
    }
    void liveFillMatchesReView() {
        QFETCH(bool, job);
        S()->setInt(VIEW_LIMIT_EDGE, -1);
        S()->setBool(TABLE_SORT, false);
        PlainFrame f;
        // Each node paired with the next three (every pair once), the edges not in node order.
        const int count = ResultRows::LIVE_CHUNK_EDGES + 40;
        QList<Node *> nodes;
        for (int i = 0; i < count; ++i) nodes << f.node(QString("/t/f%1.jpg").arg(i));
        QList<Edge *> edges;
        for (int k = 1; k <= 3; ++k)
            for (int i = 0; i < count; ++i) edges << f.edge(nodes[(i * 37) % count], nodes[(i * 37 + k) % count]);
        QSignalSpy inserts(f.tableModel(), &QAbstractItemModel::rowsInserted);
        if (job) {
            QVERIFY(f.startJob(ResultFrameBase::JOB_ADD_TARGET, new FakeJob(edges, false), "job"));
            QTRY_VERIFY_WITH_TIMEOUT(!f.isJobRunning(), testgraph::kRunGuardMs);
        } else {
            for (Edge *e : edges) f.slotAddNewEdge(e);
            QTRY_COMPARE_WITH_TIMEOUT(f.rowCount(), int(edges.size()), testgraph::kRunGuardMs);
        }
        QCOMPARE(f.rowCount(), int(edges.size()));
        // Taken in turn by turn, a chunk an insert at most (the end of a job takes in what is left
        // at once).
        if (!job) QVERIFY(inserts.size() >= int(edges.size()) / ResultRows::LIVE_CHUNK_EDGES);
        const auto live = rowsOf(*f.tableModel());
        f.slotReView();
        QTRY_VERIFY_WITH_TIMEOUT(!f.isReviewing(), testgraph::kRunGuardMs);
        QCOMPARE(rowsOf(*f.tableModel()), live);
    }

    // What a job tells comes in its order: rows of its new edges, a node it dropped (its rows go,
    // those of edges made before included) and new edges of that node once it is back, as a re-node
    // does; an edge dropped between comes in as the rows it had then. A queued edge the window
    // dropped before its turn gets no row.
    void jobItemsKeepTheirOrder() {
        S()->setInt(VIEW_LIMIT_EDGE, -1);
        S()->setBool(TABLE_SORT, false);
        PlainFrame f;
        NodeBinFile *hub = f.node("/t/hub.jpg");
        QList<Node *> before, after;
        for (int i = 0; i < 40; ++i) before << f.node(QString("/t/x%1.jpg").arg(i));
        for (int i = 0; i < 40; ++i) after << f.node(QString("/t/y%1.jpg").arg(i));
        Node *other = f.node("/t/other.jpg");
        QList<Edge *> made;
        const auto body = [&](ScriptJob &j) {
            f.data.deferFrees();
            for (Node *x : before) {
                Edge *e = f.edge(hub, x);
                made << e;
                j.newEdge(e);
            }
            Edge *kept = f.edge(other, before[0]);
            made << kept;
            j.newEdge(kept);
            // Dropped with its edges, then back with new ones.
            j.deleteNode(hub);
            f.data.removeNode(hub);
            f.data.addNode(hub, Side::Target);
            for (Node *y : after) {
                Edge *e = f.edge(hub, y);
                made << e;
                j.newEdge(e);
            }
            j.retire(f.data.endDeferFrees());
        };
        QVERIFY(f.startJob(ResultFrameBase::JOB_ADD_TARGET, new ScriptJob(body), "job"));
        QTRY_VERIFY_WITH_TIMEOUT(!f.isJobRunning(), testgraph::kRunGuardMs);
        QList<Edge *> expected{made[before.size()]};
        expected += made.mid(before.size() + 1);
        QList<Edge *> got;
        for (const PairRow &r : f.tableModel()->rows()) got << r.edge;
        QCOMPARE(got, expected);
        QCOMPARE(f.tableModel()->rowsOfNode(hub).size(), after.size());
    }

    // A re-view of a large result shows its first rows at once and builds the rest a slice an
    // event-loop turn, in the graph's order. Counting the rows, an edit or a job has the rest
    // built first; a reset drops it.
    void reviewInSlices() {
        S()->setInt(VIEW_LIMIT_EDGE, -1);
        S()->setBool(TABLE_SORT, false);
        PlainFrame f;
        const int n = 3 * int(ResultRows::FIRST_REVIEW_EDGES);
        QList<Node *> nodes;
        for (int i = 0; i <= n; ++i) nodes << f.node(QString("/t/r%1.jpg").arg(i));
        QList<Edge *> edges;
        for (int i = 0; i < n; ++i) edges << f.edge(nodes[i], nodes[i + 1]);
        QSignalSpy info(&f, &Frm::sig_StatusMessage);
        f.slotReView();
        QVERIFY(f.isReviewing());
        QVERIFY(f.tableModel()->rowCount() >= ResultRows::FIRST_REVIEW_EDGES);
        QVERIFY(f.tableModel()->rowCount() < n);
        QVERIFY(info.isEmpty()); // the count text comes at the end
        QTRY_VERIFY_WITH_TIMEOUT(!f.isReviewing(), 60000);
        QCOMPARE(f.tableModel()->rowCount(), n);
        for (int r = 0; r < n; ++r) QCOMPARE(f.tableModel()->row(r).edge, f.data.edges(Side::Target).at(r));
        QCOMPARE(info.size(), 1);

        f.slotReView();
        QVERIFY(f.isReviewing());
        f.flushPendingEdges();
        QVERIFY(!f.isReviewing());
        QCOMPARE(f.tableModel()->rowCount(), n);

        f.slotReView();
        QCOMPARE(f.rowCount(), n);
        QVERIFY(!f.isReviewing());

        f.slotReView();
        QVERIFY(f.startJob(ResultFrameBase::JOB_ADD_TARGET, new FakeJob({}, false), "job"));
        QVERIFY(!f.isReviewing());
        QCOMPARE(f.tableModel()->rowCount(), n);
        QTRY_VERIFY_WITH_TIMEOUT(!f.isJobRunning(), testgraph::kRunGuardMs);

        f.slotReView();
        f.slotInit();
        QVERIFY(!f.isReviewing());
        QCOMPARE(f.rowCount(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(f.tableModel()->rowCount(), 0);
    }

    // A few rows added to a sorted table go where the sort puts them (after the rows of the same
    // key), without a sort of the whole table; the viewer's row keeps its pair.
    void singleRowsGoWhereTheSortPutsThem_data() {
        QTest::addColumn<int>("order");
        QTest::newRow("ascending") << int(Qt::AscendingOrder);
        QTest::newRow("descending") << int(Qt::DescendingOrder);
    }
    void singleRowsGoWhereTheSortPutsThem() {
        QFETCH(int, order);
        S()->setBool(TABLE_SORT, true);
        S()->setInt(VIEW_NODE_NAME, 1);
        PlainFrame f;
        // A row's A is its first made node.
        const auto pairOf = [&f](const QString &name) {
            Node *k = f.node("/t/" + name);
            return f.edge(k, f.node("/t/z" + name));
        };
        for (int i = 0; i < 20; i += 2) QVERIFY(f.addEdge_unlock(pairOf(QString("k%1.jpg").arg(i, 2, 10, QChar('0')))));
        f.tableView()->sortByColumn(ResultFrameBase::COL_NAME_A, Qt::SortOrder(order));
        const auto names = [&f] {
            QStringList out;
            for (int r = 0; r < f.rowCount(); ++r) out << f.tableModel()->row(r).a->path;
            return out;
        };
        f.iIVRow = order == Qt::AscendingOrder ? 9 : 0; // the row of k18
        Node *viewed = f.tableModel()->row(f.iIVRow).a;
        QSignalSpy layouts(f.tableModel(), &QAbstractItemModel::layoutChanged);
        QSignalSpy inserts(f.tableModel(), &QAbstractItemModel::rowsInserted);
        // k05 and k11 between others, k00 again: after the row of the same name in either order.
        Node *k00 = f.tableModel()->row(order == Qt::AscendingOrder ? 0 : 9).a;
        QList<Edge *> added;
        added << pairOf("k05.jpg") << pairOf("k11.jpg") << f.edge(k00, f.node("/t/zy.jpg"));
        for (Edge *e : added) QVERIFY(f.addEdge_unlock(e));
        QCOMPARE(layouts.size(), 0);
        QCOMPARE(inserts.size(), 3);
        QStringList sorted = names();
        std::stable_sort(sorted.begin(), sorted.end(), [order](const QString &x, const QString &y) {
            return order == Qt::AscendingOrder ? x < y : y < x;
        });
        QCOMPARE(names(), sorted);
        const int k00Rows = order == Qt::AscendingOrder ? 0 : f.rowCount() - 2;
        QCOMPARE(f.tableModel()->row(k00Rows).a, k00);
        QCOMPARE(f.tableModel()->row(k00Rows + 1).edge, added[2]);
        QCOMPARE(f.tableModel()->row(f.iIVRow).a, viewed);
        // The index follows: every row is found by its pair.
        for (int r = 0; r < f.rowCount(); ++r)
            QCOMPARE(f.rowOfPair(f.tableModel()->row(r).a, f.tableModel()->row(r).b), r);
    }

    void sortByLevelIsNumericAndStable() {
        // With sorting on, every added row re-sorts by the header's column; off, the rows stay in
        // the order they were added, which the stable sort keeps for equal levels.
        S()->setBool(TABLE_SORT, false);
        PlainFrame f;
        Node *a = f.node("/t/a.jpg");
        const QList<int> levels{9, 10, 200, 10, 2};
        QList<Edge *> edges;
        for (int i = 0; i < levels.size(); ++i) {
            edges << f.edge(a, f.node(QString("/t/n%1.jpg").arg(i)), "0:0:0", levels[i]);
            QVERIFY(f.addEdge_unlock(edges.last()));
        }
        f.tableView()->sortByColumn(ResultFrameBase::COL_SIM_LV, Qt::AscendingOrder);
        QList<Edge *> got;
        for (int r = 0; r < f.rowCount(); ++r) got << f.tableModel()->row(r).edge;
        QCOMPARE(got, (QList<Edge *>{edges[4], edges[0], edges[1], edges[3], edges[2]}));
        QCOMPARE(f.tableModel()->index(4, ResultFrameBase::COL_SIM_LV).data().toString(), QString("200"));
        // The index follows the sort.
        QCOMPARE(f.rowOfPair(a, f.data.nodeOfPath("/t/n2.jpg", Side::Target)), 4);
    }

    // A sort by a name or the Sim column gives the stable order of the cells' texts (names a
    // node shows in many rows, several nodes with one name, values that repeat, an empty one
    // and bytes above 127), whatever the base folder and the name mode.
    void sortMatchesCellTexts_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("order");
        QTest::addColumn<int>("nameMode");
        QTest::addColumn<QString>("base");
        for (const int order : {int(Qt::AscendingOrder), int(Qt::DescendingOrder)}) {
            const QString dir = order == Qt::AscendingOrder ? "" : " descending";
            QTest::newRow(qPrintable("thumbnail A" + dir)) << int(ResultFrameBase::COL_THUMB_A) << order << 2 << "/p";
            QTest::newRow(qPrintable("name A, whole path" + dir)) << int(ResultFrameBase::COL_NAME_A) << order << 1 << "";
            QTest::newRow(qPrintable("name A, no base" + dir)) << int(ResultFrameBase::COL_NAME_A) << order << 2 << "";
            QTest::newRow(qPrintable("name A, relative base" + dir)) << int(ResultFrameBase::COL_NAME_A) << order << 2
                                                                     << "p/q";
            QTest::newRow(qPrintable("thumbnail B, names only" + dir)) << int(ResultFrameBase::COL_THUMB_B) << order << 3
                                                                       << "/p";
            QTest::newRow(qPrintable("name B" + dir)) << int(ResultFrameBase::COL_NAME_B) << order << 2 << "/p/q";
            QTest::newRow(qPrintable("Sim" + dir)) << int(ResultFrameBase::COL_SIM_VAL) << order << 2 << "/p";
        }
    }
    void sortMatchesCellTexts() {
        QFETCH(int, column);
        QFETCH(int, order);
        QFETCH(int, nameMode);
        QFETCH(QString, base);
        S()->setBool(TABLE_SORT, false);
        S()->setInt(VIEW_NODE_NAME, nameMode);
        PlainFrame f;
        f.data.setDirBase(base);
        QList<Node *> nodes;
        // Two folders with the same 20 file names.
        for (int i = 0; i < 40; ++i)
            nodes << f.node(QString("/p/%1/%2%3.jpg").arg(i % 2 ? "q" : "r").arg(QChar('a' + i / 2 % 7)).arg(QString(i / 2 % 3, 'x')));
        QVERIFY(!nodes.contains(nullptr));
        static const char *const sims[] = {"1:1:0", "", "0:0:0", "1:1:0", "\xe9:1", "0:0:0", "z", "\x7f", "1:1:0"};
        QList<Edge *> edges;
        for (int i = 0; i < 40; ++i)
            for (int d = 1; d <= 6; ++d) edges << f.edge(nodes[i], nodes[(i + d * 7) % 40], sims[(i + d) % 9]);
        QCOMPARE(f.addEdgeRows(edges), int(edges.size()));
        const int textColumn = column == ResultFrameBase::COL_THUMB_A   ? int(ResultFrameBase::COL_NAME_A)
                               : column == ResultFrameBase::COL_THUMB_B ? int(ResultFrameBase::COL_NAME_B)
                                                                        : column;
        QList<std::pair<QString, Edge *>> keyed;
        for (int r = 0; r < f.rowCount(); ++r)
            keyed << std::make_pair(f.tableModel()->index(r, textColumn).data().toString(), f.tableModel()->row(r).edge);
        std::stable_sort(keyed.begin(), keyed.end(), [order](const auto &x, const auto &y) {
            return order == Qt::AscendingOrder ? x.first < y.first : y.first < x.first;
        });
        f.tableView()->sortByColumn(column, Qt::SortOrder(order));
        QList<Edge *> got, expected;
        for (int r = 0; r < f.rowCount(); ++r) got << f.tableModel()->row(r).edge;
        for (const auto &k : keyed) expected << k.second;
        QCOMPARE(got, expected);
        // The index follows the sort.
        for (int r = 0; r < f.rowCount(); ++r)
            QCOMPARE(f.rowOfPair(f.tableModel()->row(r).a, f.tableModel()->row(r).b), r);
    }

    // Ranks a source gives for a sort order rows as a stable sort by them does: small ones,
    // negative ones and ones far above the row count alike.
    void sortByRanks_data() {
        QTest::addColumn<QVector<int>>("ranks");
        QTest::addColumn<int>("order");
        const QVector<int> small{3, 0, 2, 2, 0, 1, 3, 3, 0, 2, 1, 0};
        const QVector<int> negative{3, -1, 2, -7, 0, 1, -1, 3, 0, 2, -7, 0};
        const QVector<int> far{300000, 5, 2, 1000000, 5, 1, 300000, 3, 0, 2, 1000000, 0};
        for (const int order : {int(Qt::AscendingOrder), int(Qt::DescendingOrder)}) {
            const QString dir = order == Qt::AscendingOrder ? "" : ", descending";
            QTest::newRow(qPrintable("small" + dir)) << small << order;
            QTest::newRow(qPrintable("negative" + dir)) << negative << order;
            QTest::newRow(qPrintable("far apart" + dir)) << far << order;
            QTest::newRow(qPrintable("all equal" + dir)) << QVector<int>(12, 4) << order;
        }
    }
    void sortByRanks() {
        QFETCH(QVector<int>, ranks);
        QFETCH(int, order);
        // The rank of a row is its edge's number; the row's key would say otherwise.
        struct Ranks : PairTableModel::CellSource {
            QVector<int> ranks;
            QVariant cellData(const PairRow &, int, int) const override { return {}; }
            QVariant sortKey(const PairRow &row, int) const override { return -int(quintptr(row.edge)); }
            bool sortRanks(const QVector<PairRow> &rows, int, QVector<int> *out) const override {
                out->clear();
                for (const PairRow &r : rows) *out << ranks[int(quintptr(r.edge)) - 1];
                return true;
            }
        } source;
        source.ranks = ranks;
        PairTableModel m(&source);
        NodeBinFile a(1, "a", QByteArray(), 1), b(2, "b", QByteArray(), 1);
        QVector<PairRow> rows;
        for (int i = 0; i < ranks.size(); ++i) rows << PairRow{&a, &b, reinterpret_cast<Edge *>(quintptr(i + 1))};
        m.appendRows(rows);
        QVector<int> expected(ranks.size());
        for (int i = 0; i < expected.size(); ++i) expected[i] = i;
        std::stable_sort(expected.begin(), expected.end(), [&](int x, int y) {
            return order == Qt::AscendingOrder ? ranks[x] < ranks[y] : ranks[y] < ranks[x];
        });
        m.sort(0, Qt::SortOrder(order));
        QVector<int> got;
        for (int r = 0; r < m.rowCount(); ++r) got << int(quintptr(m.row(r).edge)) - 1;
        QCOMPARE(got, expected);
    }

    // Columns and rows sized to their contents a slice a turn get the sizes the table's own
    // calls give them at once, rows removed, added and sorted meanwhile included.
    void rowsSizedInSlicesAsAtOnce_data() {
        QTest::addColumn<QString>("meanwhile");
        for (const char *c : {"nothing", "removed above", "removed below", "added", "sorted", "re-view"})
            QTest::newRow(c) << QString(c);
    }
    void rowsSizedInSlicesAsAtOnce() {
        QFETCH(QString, meanwhile);
        S()->setBool(TABLE_SORT, false);
        S()->setInt(VIEW_NODE_NAME, 1);
        S()->setInt(VIEW_LIMIT_EDGE, -1);
        PlainFrame f;
        f.resize(600, 400);
        f.show();
        // Names of one to five lines.
        QList<Node *> nodes;
        for (int i = 0; i < 301; ++i) nodes << f.node(QString("/t/%1").arg(i) + QString("\nline").repeated(i % 5) + ".jpg");
        QList<Edge *> edges;
        for (int i = 0; i < 300; ++i) edges << f.edge(nodes[i], nodes[i + 1], QByteArray::number(i % 7));
        QCOMPARE(f.addEdgeRows(edges), 300);
        QHeaderView *rowsHeader = f.tableView()->verticalHeader();
        const auto heights = [&] {
            QVector<int> out;
            for (int r = 0; r < f.rowCount(); ++r) out << rowsHeader->sectionSize(r);
            return out;
        };
        const QVector<int> before = heights();
        f.setReviewPace(ResultRows::FIRST_REVIEW_EDGES, 0);
        f.slotViewResizeRC(true);
        QVERIFY(f.isResizing());
        // The columns, a turn each, and some rows.
        for (int turn = 0; turn < PairTableModel::COLUMNS + 20; ++turn) QCoreApplication::processEvents();
        QVERIFY(f.isResizing());
        if (meanwhile == "removed above") f.tableModel()->removeRowList({0, 1, 2, 5});
        if (meanwhile == "removed below") f.tableModel()->removeRowList({250, 251, 299});
        if (meanwhile == "added") {
            Node *extra = f.node("/t/x" + QString("\nline").repeated(7) + ".jpg");
            QCOMPARE(f.addEdgeRows({f.edge(nodes[7], extra, "9")}), 1);
        }
        if (meanwhile == "sorted") f.tableView()->sortByColumn(ResultFrameBase::COL_SIM_VAL, Qt::AscendingOrder);
        if (meanwhile == "re-view") {
            f.slotReView();
            QVERIFY(!f.isResizing());
            QCOMPARE(heights(), QVector<int>(f.rowCount(), rowsHeader->defaultSectionSize()));
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!f.isResizing(), 60000);
        QHeaderView *columnsHeader = f.tableView()->horizontalHeader();
        const auto widths = [&] {
            QVector<int> out;
            for (int c = 0; c < PairTableModel::COLUMNS; ++c) out << columnsHeader->sectionSize(c);
            return out;
        };
        const QVector<int> sliced = heights();
        const QVector<int> slicedWidths = widths();
        QVERIFY(sliced != before);
        // The table's own sizing of the same columns and rows.
        for (int c = 0; c < PairTableModel::COLUMNS; ++c) columnsHeader->resizeSection(c, 20);
        for (int r = 0; r < f.rowCount(); ++r) rowsHeader->resizeSection(r, rowsHeader->defaultSectionSize());
        f.tableView()->resizeColumnsToContents();
        f.tableView()->resizeRowsToContents();
        QCOMPARE(slicedWidths, widths());
        QCOMPARE(sliced, heights());
        QVERIFY(std::set<int>(sliced.begin(), sliced.end()).size() > 2);
    }

    void nameModes_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tip");
        QTest::newRow("abs") << 1 << "/pics/a/b.jpg" << "";
        QTest::newRow("rel") << 2 << "a/b.jpg" << "/pics/a/b.jpg";
        QTest::newRow("name") << 3 << "b.jpg" << "a/b.jpg";
    }
    void nameModes() {
        QFETCH(int, mode);
        QFETCH(QString, text);
        QFETCH(QString, tip);
        S()->setInt(VIEW_NODE_NAME, mode);
        PlainFrame f;
        f.data.setDirBase("/pics");
        Node *b = f.node("/pics/a/b.jpg");
        QVERIFY(f.addEdge_unlock(f.edge(b, f.node("/pics/c.jpg"))));
        const int column = f.tableModel()->row(0).a == b ? ResultFrameBase::COL_NAME_A : ResultFrameBase::COL_NAME_B;
        const QModelIndex cell = f.tableModel()->index(0, column);
        QCOMPARE(cell.data().toString(), text);
        QCOMPARE(cell.data(Qt::ToolTipRole).toString(), tip);
    }

    // Names relative to the base folder are those QDir gives, the base relative, empty (the
    // working folder) or absolute.
    void relativeNamesAsQDirGivesThem() {
        S()->setInt(VIEW_NODE_NAME, 2);
        for (const QString &base : {QString(), QString("pics"), QString("../x/"), QString("/pics/"), QString("/")}) {
            PlainFrame f;
            f.data.setDirBase(base);
            QList<Node *> nodes;
            for (const char *path : {"/pics/a/b.jpg", "/other/c d.jpg", "/pics/e.jpg"}) nodes << f.node(path);
            QVERIFY(f.addEdge_unlock(f.edge(nodes[0], nodes[1])));
            QVERIFY(f.addEdge_unlock(f.edge(nodes[1], nodes[2])));
            for (int r = 0; r < f.rowCount(); ++r)
                for (const int column : {int(ResultFrameBase::COL_NAME_A), int(ResultFrameBase::COL_NAME_B)}) {
                    const PairRow &row = f.tableModel()->row(r);
                    const Node *n = column == ResultFrameBase::COL_NAME_A ? row.a : row.b;
                    QCOMPARE(f.tableModel()->index(r, column).data().toString(),
                             QDir(f.data.dirBase()).relativeFilePath(n->path));
                }
        }
    }

    void selectionHelpers() {
        S()->setBool(TABLE_SORT, false);
        PlainFrame f;
        Node *x = f.node("/t/x.jpg"), *y = f.node("/t/y.jpg"), *z = f.node("/t/z.jpg");
        Edge *xy = f.edge(x, y), *yz = f.edge(y, z);
        QVERIFY(f.addEdge_unlock(xy));
        QVERIFY(f.addEdge_unlock(yz));
        QItemSelectionModel *sel = f.tableView()->selectionModel();
        auto pick = [&](int r, int c) { sel->select(f.tableModel()->index(r, c), QItemSelectionModel::Select); };
        pick(0, ResultFrameBase::COL_NAME_B);  // y
        pick(1, ResultFrameBase::COL_LEVEL_A); // y again
        pick(1, ResultFrameBase::COL_THUMB_B); // z
        pick(1, ResultFrameBase::COL_SIM_VAL); // edge y-z
        QCOMPARE(f.selectedNodes(), (QList<Node *>{y, z}));
        QList<Edge *> edges;
        QList<int> rows;
        f.selectedEdges(edges, rows);
        QCOMPARE(rows, (QList<int>{0, 1}));
        QCOMPARE(edges, (QList<Edge *>{xy, yz}));
        QList<Node *> nodes;
        QList<Edge *> e2;
        QList<int> r2;
        f.selectedNodesAndEdges(nodes, e2, r2);
        QCOMPARE(nodes, (QList<Node *>{y, z}));
        QCOMPARE(e2, (QList<Edge *>{yz}));
        QCOMPARE(r2, (QList<int>{1}));
    }

    // The selection helpers walk a row's selected span at a time: they give what a walk of every
    // selected index gives, in the same order, whatever the ranges (overlapping, partial, whole).
    void selectionHelpersMatchIndexWalk_data() {
        QTest::addColumn<QList<QRect>>("ranges"); // x: first column, y: first row
        QTest::newRow("all") << QList<QRect>{QRect(0, 0, 8, 30)};
        QTest::newRow("names only") << QList<QRect>{QRect(1, 0, 1, 30), QRect(4, 0, 1, 30)};
        QTest::newRow("B and edge") << QList<QRect>{QRect(3, 2, 5, 20)};
        QTest::newRow("edge cells") << QList<QRect>{QRect(6, 0, 2, 30), QRect(7, 5, 1, 3)};
        QTest::newRow("overlapping, bottom first")
            << QList<QRect>{QRect(2, 20, 4, 10), QRect(0, 0, 8, 12), QRect(1, 8, 6, 15)};
        QTest::newRow("cells") << QList<QRect>{QRect(5, 29, 1, 1), QRect(0, 3, 1, 1), QRect(3, 3, 1, 1), QRect(6, 3, 1, 1)};
    }
    void selectionHelpersMatchIndexWalk() {
        QFETCH(QList<QRect>, ranges);
        S()->setBool(TABLE_SORT, false);
        PlainFrame f;
        QList<Node *> nodes;
        for (int i = 0; i < 10; ++i) nodes << f.node(QString("/t/s%1.jpg").arg(i));
        // Each node in six rows: paired with the next one, two and three on.
        for (int i = 0; i < 30; ++i) QVERIFY(f.addEdge_unlock(f.edge(nodes[i % 10], nodes[(i % 10 + 1 + i / 10) % 10])));
        QCOMPARE(f.rowCount(), 30);
        QItemSelectionModel *sel = f.tableView()->selectionModel();
        for (const QRect &r : ranges)
            sel->select(QItemSelection(f.tableModel()->index(r.top(), r.left()), f.tableModel()->index(r.bottom(), r.right())),
                        QItemSelectionModel::Select);
        // What the helpers gave when they walked every selected index.
        QList<Node *> walkNodes, walkBoth;
        QList<Edge *> walkEdges, walkBothEdges;
        QList<int> walkRows, walkBothRows;
        QSet<int> seenRow, seenEdgeRow;
        for (const QModelIndex &i : sel->selectedIndexes()) {
            const int r = i.row();
            Node *n = f.nodeOfCell(r, i.column());
            if (n && !walkNodes.contains(n)) walkNodes << n;
            if (!seenRow.contains(r)) {
                seenRow.insert(r);
                walkRows << r;
                Edge *e = f.tableModel()->row(r).edge;
                if (e && !walkEdges.contains(e)) walkEdges << e;
            }
            if (i.column() == ResultFrameBase::COL_SIM_VAL || i.column() == ResultFrameBase::COL_SIM_LV) {
                if (seenEdgeRow.contains(r)) continue;
                seenEdgeRow.insert(r);
                Edge *e = f.tableModel()->row(r).edge;
                if (e && !walkBothEdges.contains(e)) {
                    walkBothEdges << e;
                    walkBothRows << r;
                }
            } else if (n && !walkBoth.contains(n)) {
                walkBoth << n;
            }
        }
        QCOMPARE(f.selectedNodes(), walkNodes);
        QList<Edge *> edges;
        QList<int> rows;
        f.selectedEdges(edges, rows);
        QCOMPARE(rows, walkRows);
        QCOMPARE(edges, walkEdges);
        QList<Node *> bothNodes;
        QList<Edge *> bothEdges;
        QList<int> bothRows;
        f.selectedNodesAndEdges(bothNodes, bothEdges, bothRows);
        QCOMPARE(bothNodes, walkBoth);
        QCOMPARE(bothEdges, walkBothEdges);
        QCOMPARE(bothRows, walkBothRows);
    }

    void countText_data() {
        QTest::addColumn<int>("compType");
        QTest::addColumn<bool>("japanese");
        QTest::addColumn<QString>("text");
        QTest::newRow("targets") << 1 << false << "N:3 / E:2 / V:1";
        QTest::newRow("query") << 2 << false << "N(trg):3 / N(qry):0 / E:0 / V:1";
        QTest::newRow("other") << 4 << false << "";
        // The count text goes through the translations like the frame's other texts.
        QTest::newRow("targets, Japanese") << 1 << true << QString::fromUtf8("ノード:3 / エッジ:2 / 表示:1");
        QTest::newRow("query, Japanese")
            << 2 << true << QString::fromUtf8("ノード(対象):3 / ノード(クエリ):0 / エッジ:0 / 表示:1");
    }
    void countText() {
        QFETCH(int, compType);
        QFETCH(bool, japanese);
        QFETCH(QString, text);
        const testutil::JapaneseTranslation ja(japanese);
        QCOMPARE(ja.loaded, japanese);
        PlainFrame f;
        Node *a = f.node("/t/a.jpg"), *b = f.node("/t/b.jpg"), *c = f.node("/t/c.jpg");
        QVERIFY(f.addEdge_unlock(f.edge(a, b)));
        f.edge(b, c);
        S()->setInt(COMP_TYPE, compType);
        QSignalSpy info(&f, &Frm::sig_StatusDataInfo);
        QCOMPARE(f.strViewInfo(), text);
        f.updateAlwaysDataInfo();
        QCOMPARE(info.takeFirst().at(0).toString(), text + " ");
    }

    // Large counts are grouped by threes.
    void countTextGroupsDigits() {
        PlainFrame f;
        Node *a = f.node("/t/a.jpg");
        QVERIFY(a);
        // Only the list's length is read: one node stands for the 1,234,567 entries.
        QList<Node *> held;
        held.swap(f.data.sNs);
        f.data.sNs = QList<Node *>(1234567, a);
        const QString text = f.strViewInfo();
        f.data.sNs.swap(held);
        QCOMPARE(text, QString("N:1,234,567 / E:0 / V:0"));
    }

    void initEmptiesEverything() {
        S()->setBool(VIEW_THUMBNAIL, true);
        PlainFrame f;
        QVERIFY(f.addEdge_unlock(f.edge(f.node("/t/a.jpg"), f.node("/t/b.jpg"))));
        QSignalSpy info(&f, &Frm::sig_StatusDataInfo);
        f.slotInit();
        QCOMPARE(f.rowCount(), 0);
        QCOMPARE(f.data.nodeCount(Side::Target), 0);
        QVERIFY(f.slotGetDataPath().isEmpty());
        QVERIFY(S()->getBool(VIEW_THUMBNAIL));
        QCOMPARE(info.size(), 1);
    }

    void thumbnailsOfVisibleRowsOnly() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        S()->setBool(VIEW_THUMBNAIL, true);
        S()->setBool(TABLE_SORT, false);
        PlainFrame f;
        f.resize(400, 300);
        f.show();
        f.setTableHeader();
        QStringList paths;
        for (int i = 0; i < 60; ++i) paths << writeImage(dir.path(), QString("i%1.png").arg(i, 2, 10, QChar('0')), i);
        QList<Node *> nodes;
        for (const QString &p : paths) nodes << f.node(p);
        for (int i = 0; i + 1 < nodes.size(); i += 2) f.slotAddNewEdge(f.edge(nodes[i], nodes[i + 1]));
        QTRY_COMPARE_WITH_TIMEOUT(f.rowCount(), 30, 30000);
        f.slotTableVScrollValueChanged(0);
        QTRY_VERIFY_WITH_TIMEOUT(f.hasThumb(paths[0]) && f.hasThumb(paths[1]), 30000);
        QVERIFY(!f.tableModel()->index(0, ResultFrameBase::COL_THUMB_A).data(Qt::DecorationRole).isNull());
        // The last row is far below the view: never asked for.
        const int last = f.tableView()->rowAt(f.tableView()->viewport()->height() - 1);
        QVERIFY(last >= 0 && last < 29);
        QVERIFY(!f.hasThumb(paths[59]));
        QVERIFY(!f.thumbLoader()->isQueued(paths[59]));
        // A smaller size keeps the icons already loaded.
        f.slotViewThumbSize(16, 16);
        QVERIFY(f.hasThumb(paths[0]));
        QCOMPARE(f.tableView()->iconSize(), QSize(16, 16));
    }

    // A larger size loads every picture again at that size, and the thumbnail columns and rows
    // grow to fit; a smaller one keeps the pictures held; a reload takes the size of the moment.
    void thumbnailsFollowSize() {
        QTemporaryDir dir;
        S()->setBool(VIEW_THUMBNAIL, true);
        S()->setBool(TABLE_SORT, false);
        PlainFrame f;
        f.resize(700, 600);
        f.show();
        f.setTableHeader();
        f.slotViewThumbSize(32, 32);
        QStringList paths;
        for (int i = 0; i < 4; ++i) paths << writeImage(dir.path(), QString("s%1.png").arg(i), 60 + i);
        for (int i = 0; i + 1 < paths.size(); i += 2)
            QVERIFY(f.addEdge_unlock(f.edge(f.node(paths[i]), f.node(paths[i + 1]))));
        f.slotTableVScrollValueChanged(0);
        // The side of the picture a thumbnail cell holds (0: none).
        const auto side = [&f](int row, int column) {
            const QIcon icon = f.tableModel()->index(row, column).data(Qt::DecorationRole).value<QIcon>();
            const QList<QSize> sizes = icon.availableSizes();
            return sizes.isEmpty() ? 0 : qMax(sizes.first().width(), sizes.first().height());
        };
        const auto allAre = [&](int px) {
            for (int r = 0; r < 2; ++r)
                for (int c : {int(ResultFrameBase::COL_THUMB_A), int(ResultFrameBase::COL_THUMB_B)})
                    if (side(r, c) != px) return false;
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(allAre(32), 30000);
        f.slotViewThumbSize(128, 128);
        QTRY_VERIFY_WITH_TIMEOUT(allAre(128), 30000);
        QHeaderView *h = f.tableView()->horizontalHeader();
        for (int c : {int(ResultFrameBase::COL_THUMB_A), int(ResultFrameBase::COL_THUMB_B)})
            QVERIFY2(h->sectionSize(c) >= 128, qPrintable(QString::number(h->sectionSize(c))));
        QVERIFY(f.tableView()->rowHeight(0) >= 128);
        f.slotViewThumbSize(64, 64);
        QVERIFY(allAre(128));
        QCOMPARE(f.tableView()->iconSize(), QSize(64, 64));
        f.slotReThumb();
        QTRY_VERIFY_WITH_TIMEOUT(allAre(64), 30000);
        QVERIFY(h->sectionSize(ResultFrameBase::COL_THUMB_A) >= 64);
    }

    // Rows sized to their contents shrink and let more rows into view: those get their pictures
    // as rows scrolled into view do.
    void rowsShrunkIntoViewGetPictures() {
        QTemporaryDir dir;
        PlainFrame f;
        const QStringList paths = showSixtyPairs(f, dir.path(), "s");
        QCOMPARE(f.tableModel()->rowCount(), 60);
        QTableView *t = f.tableView();
        for (int r = 0; r < 60; ++r) t->verticalHeader()->resizeSection(r, 120);
        f.slotTableVScrollValueChanged(0);
        const auto lastInView = [t] { return t->rowAt(t->viewport()->height() - 1); };
        const int before = lastInView();
        QTRY_VERIFY_WITH_TIMEOUT(f.hasThumb(f.tableModel()->row(before).a->path), 30000);
        f.slotViewResizeRC(true);
        QTRY_VERIFY_WITH_TIMEOUT(!f.isResizing(), 30000);
        const int after = lastInView() < 0 ? 59 : lastInView();
        QVERIFY2(after > before + 2, qPrintable(QString("%1 -> %2").arg(before).arg(after)));
        const auto inViewHavePictures = [&] {
            for (int r = qMax(0, t->rowAt(0)); r <= after; ++r)
                if (!f.hasThumb(f.tableModel()->row(r).a->path) || !f.hasThumb(f.tableModel()->row(r).b->path))
                    return false;
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(inViewHavePictures(), 30000);
    }

    // However the view scrolls, the rows it brings in get their pictures.
    void scrolledRowsGetPictures_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("wheel") << "wheel";
        QTest::newRow("page down key") << "key";
        QTest::newRow("scroll to a row") << "scrollTo";
    }
    void scrolledRowsGetPictures() {
        QFETCH(QString, how);
        QTemporaryDir dir;
        PlainFrame f;
        const QStringList paths = showSixtyPairs(f, dir.path(), "w");
        QCOMPARE(f.tableModel()->rowCount(), 60);
        QTableView *t = f.tableView();
        t->setCurrentIndex(f.tableModel()->index(0, ResultFrameBase::COL_NAME_A));
        f.slotTableVScrollValueChanged(0);
        QTRY_VERIFY_WITH_TIMEOUT(f.hasThumb(paths[0]) && f.hasThumb(paths[1]), 30000);
        const int before = t->rowAt(0);
        if (how == "wheel") {
            const QPointF at(t->viewport()->width() / 2.0, t->viewport()->height() / 2.0);
            // A turn scrolls a page at most: several, well past the rows asked for at the start.
            for (int i = 0; i < 6; ++i) {
                QWheelEvent wheel(at, t->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120 * 8), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(t->viewport(), &wheel);
            }
        } else if (how == "key") {
            for (int i = 0; i < 6; ++i) QTest::keyClick(t, Qt::Key_PageDown);
        } else {
            t->scrollTo(f.tableModel()->index(45, ResultFrameBase::COL_NAME_A), QAbstractItemView::PositionAtTop);
        }
        const int top = t->rowAt(0);
        QVERIFY2(top > before + 25, qPrintable(QString("%1 -> %2").arg(before).arg(top)));
        const PairRow &row = f.tableModel()->row(top);
        QTRY_VERIFY_WITH_TIMEOUT(f.hasThumb(row.a->path) && f.hasThumb(row.b->path), 30000);
        QVERIFY(!t->model()->index(top, ResultFrameBase::COL_THUMB_A).data(Qt::DecorationRole).isNull());
    }

    // A scroll through a long table keeps the pictures near the view and a bounded number of others.
    void thumbnailCacheStaysBounded() {
        QTemporaryDir dir;
        S()->setInt(VIEW_LIMIT_EDGE, -1);
        S()->setBool(VIEW_THUMBNAIL, true);
        S()->setBool(TABLE_SORT, false);
        PlainFrame f;
        f.resize(500, 800);
        f.show();
        f.setTableHeader();
        // 2,000 rows, each file in two of them (the first and the last in one).
        constexpr int kRows = 2000;
        const QImage img = testgraph::cellImage(3, 16);
        QStringList paths;
        QList<Node *> nodes;
        for (int i = 0; i <= kRows; ++i) {
            paths << dir.path() + QString("/c%1.png").arg(i, 4, 10, QChar('0'));
            QVERIFY(img.save(paths.last()));
            nodes << f.node(paths.last());
        }
        QList<Edge *> edges;
        for (int i = 0; i < kRows; ++i) edges << f.edge(nodes[i], nodes[i + 1]);
        QCOMPARE(f.addEdgeRows(edges), kRows);
        QScrollBar *bar = f.tableView()->verticalScrollBar();
        QTableView *t = f.tableView();
        int most = 0;
        const auto shownHavePictures = [&] {
            const int first = t->rowAt(0);
            int last = t->rowAt(t->viewport()->height() - 1);
            if (last < 0) last = kRows - 1;
            for (int r = first; r <= last; ++r)
                if (!f.hasThumb(f.tableModel()->row(r).a->path) || !f.hasThumb(f.tableModel()->row(r).b->path))
                    return false;
            return true;
        };
        for (int v = 0;; v = qMin(bar->maximum(), v + bar->pageStep())) {
            bar->setValue(v);
            QTRY_VERIFY_WITH_TIMEOUT(shownHavePictures(), 30000);
            most = qMax(most, f.thumbCount());
            if (v == bar->maximum()) break;
        }
        // Every one of the 2,001 pictures was held at some point; far fewer at any one time.
        QVERIFY2(most < 1000, qPrintable(QString::number(most)));
        QVERIFY(!f.hasThumb(paths.first()));
        QVERIFY(f.hasThumb(paths.last()));
    }

    void thumbnails64Screenshot() {
        QTemporaryDir dir;
        S()->setBool(VIEW_THUMBNAIL, true);
        S()->setBool(TABLE_SORT, false);
        S()->setBool(VIEW_COL_THUMB_A, true);
        S()->setBool(VIEW_COL_THUMB_B, true);
        PlainFrame f;
        f.data.setDirBase(dir.path());  // names as a user sees them: relative to the result's folder
        f.resize(600, 400);
        f.show();
        f.setTableHeader();
        f.slotViewThumbSize(64, 64);
        QStringList paths;
        for (int i = 0; i < 6; ++i) paths << writeImage(dir.path(), QString("t%1.png").arg(i), 40 + i);
        for (int i = 0; i + 1 < paths.size(); i += 2) QVERIFY(f.addEdge_unlock(f.edge(f.node(paths[i]), f.node(paths[i + 1]))));
        f.slotTableVScrollValueChanged(0);
        QTRY_VERIFY_WITH_TIMEOUT(f.hasThumb(paths[0]) && f.hasThumb(paths[5]), 30000);
        QCOMPARE(f.tableView()->iconSize(), QSize(64, 64));
        const QIcon icon = f.tableModel()->index(0, ResultFrameBase::COL_THUMB_A).data(Qt::DecorationRole).value<QIcon>();
        QVERIFY(!icon.isNull());
        f.slotViewResizeRC(true);
        QVERIFY(f.tableView()->rowHeight(0) >= 64);
        // New rows paint once the frame's short repaint hold has ended.
        QTRY_VERIFY_WITH_TIMEOUT(!f.isRepaintHeld(), 30000);
        QVERIFY(testutil::saveScreenshot(&f, "resultframe_thumbs_64"));
    }

    void noThumbnailsWhileOff() {
        QTemporaryDir dir;
        S()->setBool(VIEW_THUMBNAIL, false);
        PlainFrame f;
        f.resize(400, 300);
        f.show();
        Node *a = f.node(writeImage(dir.path(), "a.png", 1));
        QVERIFY(f.addEdge_unlock(f.edge(a, f.node(writeImage(dir.path(), "b.png", 2)))));
        f.slotTableVScrollValueChanged(0);
        f.slotTableHeaderSortIndicatorChanged(1, Qt::AscendingOrder);
        QVERIFY(!f.thumbLoader());
    }

    void jobSignalOrderAndEnd() {
        S()->setBool(ALWAYS_VIEW_DATA_INFO, true);
        PlainFrame f;
        Node *a = f.node("/t/a.jpg");
        QList<Edge *> edges;
        for (int i = 0; i < 4; ++i) edges << f.edge(a, f.node(QString("/t/b%1.jpg").arg(i)));
        QStringList order;
        connect(&f, &Frm::sig_MWMenuLock_addTarget, this, [&] { order << "lock"; });
        connect(&f, &Frm::sig_MWMenuUnlock_addTarget, this, [&] { order << "unlock"; });
        connect(&f, &Frm::sig_StatusProgressStart, this, [&](const QString &t) { order << "start:" + t; });
        connect(&f, &Frm::sig_StatusProgressRange, this,
                [&](int a_, int b_) { order << QString("range:%1,%2").arg(a_).arg(b_); });
        connect(&f, &Frm::sig_StatusProgressEnd, this, [&](const QString &t) { order << "end:" + t; });
        auto *job = new FakeJob(edges, false);
        QVERIFY(f.startJob(ResultFrameBase::JOB_ADD_TARGET, job, "add target..."));
        QVERIFY(f.isSortLocked());
        QVERIFY(!f.sortableAction()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(order.contains("unlock"), testgraph::kRunGuardMs);
        QCOMPARE(order.mid(0, 3), (QStringList{"lock", "start:add target...", "range:0,0"}));
        QCOMPARE(order.at(3), QString("range:0,4"));
        QCOMPARE(order.mid(order.size() - 2, 1), QStringList{"unlock"});
        QVERIFY(QRegularExpression("^end:[0-9.e+-]+ \\[sec\\]$").match(order.last()).hasMatch());
        QCOMPARE(f.rowCount(), 4);
        QVERIFY(!f.isSortLocked());
        QVERIFY(f.sortableAction()->isEnabled());
    }

    // A stop says at once which kind of job it stopped (the check of existing files says nothing).
    void stopTextOfEachJobKind_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("add target") << int(ResultFrameBase::JOB_ADD_TARGET) << QStringList{"add target stop"};
        QTest::newRow("re-edge") << int(ResultFrameBase::JOB_RE_EDGE) << QStringList{"ReEdge stop"};
        QTest::newRow("re-node") << int(ResultFrameBase::JOB_RE_NODE) << QStringList{"ReNode stop"};
        QTest::newRow("query") << int(ResultFrameBase::JOB_QUERY) << QStringList{"search query stop"};
        QTest::newRow("zip") << int(ResultFrameBase::JOB_ZIP) << QStringList{"zip stop"};
        QTest::newRow("check exist") << int(ResultFrameBase::JOB_CHECK_EXIST) << QStringList{};
    }
    void stopTextOfEachJobKind() {
        QFETCH(int, kind);
        QFETCH(QStringList, texts);
        PlainFrame f;
        auto *job = new FakeJob({}, true);
        QVERIFY(f.startJob(ResultFrameBase::JobKind(kind), job, "start"));
        QTRY_VERIFY_WITH_TIMEOUT(job->started.load(), testgraph::kStopGuardMs);
        QStringList ends;
        connect(&f, &Frm::sig_StatusProgressEnd, this, [&](const QString &t) { ends << t; });
        QSignalSpy unlock(&f, &Frm::sig_MWMenuUnlock_addTarget);
        f.slotProgressStop(true);
        QCOMPARE(ends, texts);
        QVERIFY(unlock.wait(testgraph::kStopGuardMs));
    }

    void stopAndNoRestartWhileRunning() {
        PlainFrame f;
        auto *job = new FakeJob({}, true);
        QVERIFY(f.startJob(ResultFrameBase::JOB_RE_EDGE, job, "ReEdge..."));
        QTRY_VERIFY_WITH_TIMEOUT(job->started.load(), testgraph::kStopGuardMs);
        // A second start is refused and the running one survives.
        auto *second = new FakeJob({}, false);
        QSignalSpy msg(&f, &Frm::sig_StatusMessage);
        QVERIFY(!f.startJob(ResultFrameBase::JOB_RE_EDGE, second, "ReEdge..."));
        QCOMPARE(msg.size(), 1);
        QCOMPARE(f.runningJob(), job);
        QVERIFY(job->isRunning());
        QStringList ends;
        connect(&f, &Frm::sig_StatusProgressEnd, this, [&](const QString &t) { ends << t; });
        QSignalSpy unlock(&f, &Frm::sig_MWMenuUnlock_addTarget);
        QSignalSpy stop(&f, &Frm::sig_ProgressStop);
        f.slotProgressStop(true);
        QCOMPARE(stop.size(), 1);
        QCOMPARE(ends, QStringList{"ReEdge stop"});
        QCOMPARE(unlock.size(), 0); // only once the job has really ended
        QVERIFY(unlock.wait(testgraph::kStopGuardMs));
        QCOMPARE(ends.size(), 2);
        // The time, and that the job was stopped.
        QVERIFY2(ends.last().contains("[sec] (stopped at "), qPrintable(ends.last()));
        QCOMPARE(f.lastJobEnd(), Frm::JobEnd::Stopped);
        QVERIFY(!f.runningJob());
        // Stop with nothing running leaves the menu lock alone (another job may hold it).
        f.slotProgressStop(true);
        QCOMPARE(unlock.size(), 1);
    }

    void memoryEndText() {
        S()->setULongLong(APP_MAX_SIZE, 1536ull << 20);
        PlainFrame f;
        struct MemJob : FakeJob {
            MemJob() : FakeJob({}, false) {}
            void run() override { failMemory(); }
        };
        QSignalSpy end(&f, &Frm::sig_StatusProgressEnd);
        QVERIFY(f.startJob(ResultFrameBase::JOB_ADD_TARGET, new MemJob, "add target..."));
        QVERIFY(end.wait(testgraph::kRunGuardMs));
        QCOMPARE(end.last().at(0).toString(), QString("app max size(1536 MB) end"));
    }

    // A job that has finished while its queued finished() is still on the way, and a new job
    // started in that gap: the late finished() ends the old job only. The new one keeps running
    // until stopped and ends once, with its own end text.
    void lateFinishedEndsOnlyItsJob() {
        PlainFrame f;
        QStringList ends;
        connect(&f, &Frm::sig_StatusProgressEnd, this, [&](const QString &t) { ends << t; });
        QSignalSpy unlock(&f, &Frm::sig_MWMenuUnlock_addTarget);
        auto *first = new FakeJob({}, false);
        QVERIFY(f.startJob(ResultFrameBase::JOB_ADD_TARGET, first, "add target..."));
        // Ended, but no event delivered yet: its finished() is still queued.
        QVERIFY(first->wait(testgraph::kRunGuardMs));
        auto *second = new FakeJob({}, true);
        QVERIFY(f.startJob(ResultFrameBase::JOB_RE_EDGE, second, "ReEdge..."));
        // The first job's end was handled by the start.
        QCOMPARE(unlock.size(), 1);
        QCOMPARE(ends.size(), 1);
        QPointer<FakeJob> alive(second);
        // Delivers the first job's late finished() (and nothing that deletes objects).
        QCoreApplication::sendPostedEvents(&f, QEvent::MetaCall);
        QCOMPARE(f.runningJob(), second);
        QVERIFY(!alive.isNull());
        QCOMPARE(unlock.size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(second->started.load(), testgraph::kStopGuardMs);
        QVERIFY(second->isRunning());
        f.slotProgressStop(true);
        QTRY_COMPARE_WITH_TIMEOUT(unlock.size(), 2, testgraph::kStopGuardMs);
        QVERIFY(!f.runningJob());
        QVERIFY2(ends.last().contains("[sec] (stopped at "), qPrintable(ends.last()));
        QTRY_VERIFY_WITH_TIMEOUT(alive.isNull(), testgraph::kStopGuardMs);
    }

    // A controller destroyed right after start(), whether or not its thread reached run() yet:
    // its destructor still returns (guarded: a helper thread does the deleting, the test waits
    // for it at most the stop guard).
    void deleteRightAfterStartReturns() {
        for (int i = 0; i < 50; ++i) {
            std::promise<void> done;
            std::future<void> ended = done.get_future();
            std::thread t([&done] {
                auto *job = new FakeJob({}, true);
                job->start();
                delete job;
                done.set_value();
            });
            if (ended.wait_for(std::chrono::milliseconds(testgraph::kStopGuardMs)) != std::future_status::ready) {
                t.detach();
                QFAIL("a controller deleted right after its start never returned from its destructor");
            }
            t.join();
        }
    }

    void destructorStopsRunningJob() {
        auto *f = new PlainFrame;
        auto *job = new FakeJob({}, true);
        QVERIFY(f->startJob(ResultFrameBase::JOB_RE_NODE, job, "ReNode..."));
        QTRY_VERIFY_WITH_TIMEOUT(job->started.load(), testgraph::kStopGuardMs);
        QPointer<FakeJob> alive(job);
        delete f; // stops the job and waits for it before the graph goes
        QVERIFY(alive.isNull());
    }
};

QTEST_MAIN(TestResultFrame)
#include "tst_result_frame.moc"
