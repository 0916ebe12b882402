// The file-mode result frame over each mode's graph: which pairs become rows and in which
// order, the re-view, node views, the real add-target jobs on generated folders and the
// explorer hand-off.
#include "AppSettings.h"
#include "AvgHashFileOps.h"
#include "BinFileOps.h"
#include "DataAvgHashFile.h"
#include "DataBinFile.h"
#include "DataOpenCVFile.h"
#include "NodeOpenCVFile.h"
#include "OpenCVFileOps.h"
#include "TestFeatures.h"
#include "Edge.h"
#include "FileFrameBase.h"
#include "NodeAvgHashFile.h"
#include "NodeBinFile.h"
#include "ScriptedPrompter.h"
#include "Screenshot.h"
#include "TestGraph.h"
#include "DataFileGate.h"
#include "TestUtil.h"
#include "DataFile.h"
#include "FeatureGraph.h"
#include "Logger.h"
#include "ThreadBinReEdge.h"

#include <QTranslator>

#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Fetched anew on each call, because init() releases the settings object before a test starts; a
// pointer kept from an earlier test must not be used after that.
AppSettings *S() {
    return AppSettings::instance();
}

// Any string other than "bin" and "opencv" falls through to the AvgHash ops, so a mistyped mode
// name in a data row would quietly run as avghash instead of failing.
std::unique_ptr<FileModeOps> opsOf(const QString &mode) {
    if (mode == "bin") return std::make_unique<BinFileOps>();
    if (mode == "opencv") return std::make_unique<OpenCVFileOps>(0);
    return std::make_unique<AvgHashFileOps>();
}

// A frame with direct access to its graph.
class Frame : public FileFrameBase {
public:
    // The base class is built before the member mode is set, so the ops have to come from the
    // parameter m and not from mode. node() later reads the stored mode to choose the matching
    // node class; its static casts of the graph rely on the two agreeing.
    explicit Frame(const QString &m) : FileFrameBase(4, opsOf(m)), mode(m) {}
    QString mode;

    // Makes a node of the frame's mode and hands it to the graph. When addNode() refuses it, the
    // node is still owned here, so it is deleted and the caller gets null. The feature comes from
    // the length of the path alone: "/t/a.jpg" and "/t/b.jpg", both 8 characters, get equal
    // digests. The level is squeezed into a qint8, so 200 is stored as -56, and the tests read it
    // back through quint8.
    Node *node(const QString &path, int level = 1, Side side = Side::Target) {
        if (mode == "bin") {
            auto *n = new NodeBinFile(data->newNID(), path, QByteArray(16, char(path.size())), qint8(level));
            if (static_cast<DataBinFile *>(data.get())->addNode(n, side)) return n;
            delete n;
            return nullptr;
        }
        if (mode == "opencv") {
            // The histogram holds a single key, the path length, with weight 1, so paths of equal
            // length share their key and paths of different lengths share none.
            auto *n = new NodeOpenCVFile(data->newNID(), path, testutil::hist({{int(path.size()), 1.0f}}), qint8(level));
            if (static_cast<DataOpenCVFile *>(data.get())->addNode(n, side)) return n;
            delete n;
            return nullptr;
        }
        auto *n = new NodeAvgHashFile(data->newNID(), path, FeatureAvgHash(QByteArray(8, char(path.size()))),
                                      qint8(level));
        if (static_cast<DataAvgHashFile *>(data.get())->addNode(n, side)) return n;
        delete n;
        return nullptr;
    }
    // Enters the edge in the graph and not in the table; a row appears once the edge goes through
    // addEdge_unlock() or slotReView() rebuilds the table. The similarity text is taken as given
    // and never computed from the two nodes' features, which lets a test choose it freely.
    Edge *edge(Node *a, Node *b, const QByteArray &sim, int level = 1, Side side = Side::Target) {
        auto *e = new Edge(data->newEID(), sim, qint8(level));
        data->addEdge(a, b, e, side);
        return e;
    }
    using ResultFrameBase::addEdge_unlock;
    Data &graph() { return *data; }
};

// The similarity text of each mode for a strong, a middle and a weak pair.
QByteArray simOf(const QString &mode, int strength) {
    // Strength 2 is strong, 1 is middle and any other value is weak. Within a mode the texts also
    // fall in plain string order, "1:1:1" before "1:0:1" before "0:0:1" and "0.95" before "0.85"
    // before "0.75". The weak number lies under the low limit of 0.8 that filters() sets.
    if (mode == "bin") return strength == 2 ? "1:1:1" : strength == 1 ? "1:0:1" : "0:0:1";
    return strength == 2 ? "0.95" : strength == 1 ? "0.85" : "0.75";
}

// A failing QVERIFY in a helper returns from the helper alone: the test is marked as failed, but
// the calling test goes on with its next statement. The file is flushed and closed when f goes out
// of scope, so callers can use it at once.
void writeFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// Most tests run once per mode through their _data slot. Rows reach the table in two ways, and the
// tests keep these apart: addEdge_unlock() judges one edge live, while slotReView() rebuilds the
// rows from the graph. Jobs run in the background, so tests that start one set up a signal spy
// first and then wait in the event loop for the progress end signal.
class TestFileFrame : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again before each of its data rows, so a
    // setting changed by one row cannot leak into the next. Table sorting is switched off here
    // because simCellLook() expects row numbers to follow the order in which the edges were added.
    void init() {
        AppSettings::release();
        S()->setDefaults();
        S()->setString(EXPLORER_PATH, QString());
        S()->setBool(TABLE_SORT, false);
        S()->setInt(VIEW_NODE_COMP, 1);
        S()->setInt(VIEW_NODE_NAME, 2);
    }

    void filters_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("setting"); // setting id changed for the case (0: none)
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("setting2");
        QTest::addColumn<int>("value2");
        QTest::addColumn<int>("levelA");
        QTest::addColumn<int>("levelB");
        QTest::addColumn<int>("edgeLevel");
        QTest::addColumn<QByteArray>("sim");
        QTest::addColumn<bool>("shown");
        for (const QString m : {"bin", "avghash", "opencv"}) {
            const QByteArray mid = simOf(m, 1);
            // Starts a data row with its mode already filled in. The nine remaining values must
            // follow in the order of the addColumn() calls above: two pairs of setting and value,
            // two node levels, the edge level, the similarity and the expected result.
            const auto row = [&](const char *name) -> QTestData & { return QTest::newRow(qPrintable(m + ": " + name)) << m; };
            row("no filter") << 0 << 0 << 0 << 0 << 1 << 1 << 1 << mid << true;
            for (int kind = 1; kind <= 7; ++kind) {
                // levels 3 and 5 against x = 3
                static const bool expect[] = {false, true, false, false, true, false, false, true};
                // The loop variable is both the filter kind under test and the index into expect,
                // whose entry 0 is never read because the loop starts at 1. The edge level and the
                // similarity stay the same over these rows, so a difference in the result comes
                // from the filter kind. A row is expected for kinds 1, 4 and 7.
                row(qPrintable(QString("node kind %1").arg(kind)))
                    << int(VIEW_NODE_FILTER_LEVEL_ENUM) << kind << int(VIEW_NODE_FILTER_LEVEL_VAL) << 3 << 3 << 5 << 1
                    << mid << expect[kind];
            }
            // Level 200 sits in a qint8 as -56. Compared as a signed number it would fall below
            // 150 and the pair would vanish; the expected row holds the filter to reading levels
            // as 0 to 255.
            row("level 200 over 150") << int(VIEW_NODE_FILTER_LEVEL_ENUM) << 4 << int(VIEW_NODE_FILTER_LEVEL_VAL) << 150
                                      << 200 << 200 << 1 << mid << true;
            // The next three rows give the edge level 4 and leave the node filter alone. Kind 2
            // with value 4 keeps the edge, kind 3 with value 4 drops it, and kind 5 with value 3
            // drops it because 4 is not under 3.
            row("edge equal") << int(VIEW_EDGE_FILTER_LEVEL_ENUM) << 2 << int(VIEW_EDGE_FILTER_LEVEL_VAL) << 4 << 1 << 1
                              << 4 << mid << true;
            row("edge not equal") << int(VIEW_EDGE_FILTER_LEVEL_ENUM) << 3 << int(VIEW_EDGE_FILTER_LEVEL_VAL) << 4 << 1
                                  << 1 << 4 << mid << false;
            row("edge under") << int(VIEW_EDGE_FILTER_LEVEL_ENUM) << 5 << int(VIEW_EDGE_FILTER_LEVEL_VAL) << 3 << 1 << 1
                              << 4 << mid << false;
        }
        const auto bin = [](const char *name) -> QTestData & { return QTest::newRow(name) << QString("bin"); };
        // Under type 6 the live path drops the 1:0 key but lets 0:0 through, which looks odd
        // beside the 1:1 key it also keeps. A rebuild is stricter; binSimTypeLiveVsReview() pins
        // that difference, and filters() leaves out its rebuild check for these rows.
        bin("bin sim type 6, 1:1") << int(VIEW_SIM_TYPE) << 6 << 0 << 0 << 1 << 1 << 1 << QByteArray("1:1:1") << true;
        bin("bin sim type 6, 1:0") << int(VIEW_SIM_TYPE) << 6 << 0 << 0 << 1 << 1 << 1 << QByteArray("1:0:1") << false;
        bin("bin sim type 6, 0:0") << int(VIEW_SIM_TYPE) << 6 << 0 << 0 << 1 << 1 << 1 << QByteArray("0:0:1") << true;
        bin("bin sim type 7, 1:0") << int(VIEW_SIM_TYPE) << 7 << 0 << 0 << 1 << 1 << 1 << QByteArray("1:0:1") << true;
        for (const QString m : {"avghash", "opencv"}) {
            const auto sim = [&](const char *name) -> QTestData & {
                return QTest::newRow(qPrintable(m + ": " + name)) << m;
            };
            // The setting id is a mere marker here. The limits are fractions and the value column
            // is an int, so filters() recognises the two limit ids and sets the real numbers
            // itself. The low limit is 0.8 and belongs to the range: "0.80" is shown, "0.79" is
            // not.
            sim("0.80 in") << int(VIEW_SIM_VAL_LIMIT_LOW) << 0 << 0 << 0 << 1 << 1 << 1 << QByteArray("0.80") << true;
            sim("0.79 out") << int(VIEW_SIM_VAL_LIMIT_LOW) << 0 << 0 << 0 << 1 << 1 << 1 << QByteArray("0.79") << false;
            // The same 0.79 that was dropped just above is expected in the table once COMP_TYPE is
            // 2, so the low limit of 0.8 must not hide pairs in the query layout.
            sim("0.79 query layout") << int(COMP_TYPE) << 2 << 0 << 0 << 1 << 1 << 1 << QByteArray("0.79") << true;
            // The high limit at 0.85.
            sim("0.85 at high") << int(VIEW_SIM_VAL_LIMIT_HIGH) << 0 << 0 << 0 << 1 << 1 << 1 << QByteArray("0.85") << true;
            // The high limit belongs to the range too: at 0.85 the text "0.85" is shown, while
            // "0.90" is hidden although it lies well above the low limit.
            sim("0.90 above high") << int(VIEW_SIM_VAL_LIMIT_HIGH) << 0 << 0 << 0 << 1 << 1 << 1 << QByteArray("0.90")
                                   << false;
        }
    }
    // Judges one edge under one or two changed settings, first live and then by a rebuild. The
    // settings must be complete before the edge is judged, and the side of the second node is read
    // back from COMP_TYPE after the row's settings have been applied, so that the node and the
    // edge land on the side the layout shows.
    void filters() {
        QFETCH(QString, mode);
        QFETCH(int, setting);
        QFETCH(int, value);
        QFETCH(int, setting2);
        QFETCH(int, value2);
        QFETCH(int, levelA);
        QFETCH(int, levelB);
        QFETCH(int, edgeLevel);
        QFETCH(QByteArray, sim);
        QFETCH(bool, shown);
        S()->setDouble(VIEW_SIM_VAL_LIMIT_LOW, 0.8);
        S()->setDouble(VIEW_SIM_VAL_LIMIT_HIGH, 1.0);
        // A setting of 0 means that nothing is to be changed. Both limit markers are turned into 0
        // once their real values stand, since otherwise the setInt() below would overwrite the
        // fraction with the row's placeholder value 0.
        if (setting == VIEW_SIM_VAL_LIMIT_LOW) setting = 0;
        if (setting == VIEW_SIM_VAL_LIMIT_HIGH) {
            S()->setDouble(VIEW_SIM_VAL_LIMIT_HIGH, 0.85);
            setting = 0;
        }
        if (setting) S()->setInt(setting, value);
        if (setting2) S()->setInt(setting2, value2);
        Frame f(mode);
        const Side side = S()->getInt(COMP_TYPE) == 2 ? Side::Query : Side::Target;
        Node *a = f.node("/t/a.jpg", levelA);
        Node *b = f.node("/t/q.jpg", levelB, side);
        Edge *e = f.edge(a, b, sim, edgeLevel, side);
        QCOMPARE(f.addEdge_unlock(e), shown);
        QCOMPARE(f.rowCount(), shown ? 1 : 0);
        // The re-view agrees with the live rows except for Bin's key runs (own test).
        if (setting != VIEW_SIM_TYPE) {
            f.slotReView();
            QCOMPARE(f.rowCount(), shown ? 1 : 0);
        }
        // The edge was entered with the target node first and the query node second, so finding b
        // as A shows that the layout and not the order of entry decides the ends.
        if (shown && side == Side::Query) QCOMPARE(f.tableModel()->row(0).a, b); // the query is A
    }

    void samePathNeverShown_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("bin") << "bin";
        QTest::newRow("avghash") << "avghash";
        QTest::newRow("opencv") << "opencv";
    }
    // One path may exist once on the target side and once on the query side, so both addNode()
    // calls must succeed and give two nodes. The pair gets the strongest similarity of its mode,
    // which leaves the equal paths as the reason for the refusal.
    void samePathNeverShown() {
        QFETCH(QString, mode);
        Frame f(mode);
        Node *a = f.node("/t/a.jpg");
        Node *q = f.node("/t/a.jpg", 1, Side::Query);
        QVERIFY(a && q);
        S()->setInt(COMP_TYPE, 2);
        QVERIFY(!f.addEdge_unlock(f.edge(a, q, simOf(mode, 2), 1, Side::Query)));
    }

    // The last column has two meanings. With different sizes, firstIsA speaks of the node made
    // first; with equal sizes, it speaks of the end that the graph lists first. Both tie rows
    // expect true, so the inverse setting must not swap two files of equal size.
    void pairOrder_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("sizeFirst");
        QTest::addColumn<int>("sizeSecond");
        QTest::addColumn<bool>("inverse");
        QTest::addColumn<bool>("firstIsA");
        for (const QString m : {"bin", "avghash", "opencv"}) {
            QTest::newRow(qPrintable(m + " smaller first")) << m << 10 << 20 << false << true;
            QTest::newRow(qPrintable(m + " larger first")) << m << 20 << 10 << false << false;
            QTest::newRow(qPrintable(m + " inverse")) << m << 10 << 20 << true << false;
            QTest::newRow(qPrintable(m + " tie")) << m << 10 << 10 << false << true;
            QTest::newRow(qPrintable(m + " tie inverse")) << m << 10 << 10 << true << true;
        }
    }
    // The names are chosen against the sizes: z.jpg is made first but sorts last by path, so an
    // order by path cannot pass for an order by size. With sizes 10 and 20 the smaller z.jpg
    // becomes A, and with the inverse setting a.jpg does. The files are written before the nodes
    // are made, so that there is a size to compare.
    void pairOrder() {
        QFETCH(QString, mode);
        QFETCH(int, sizeFirst);
        QFETCH(int, sizeSecond);
        QFETCH(bool, inverse);
        QFETCH(bool, firstIsA);
        QTemporaryDir dir;
        writeFile(dir.path() + "/z.jpg", QByteArray(sizeFirst, 'x'));
        writeFile(dir.path() + "/a.jpg", QByteArray(sizeSecond, 'y'));
        S()->setInt(VIEW_NODE_COMP, 5);
        S()->setBool(VIEW_NODE_COMP_INV_ORDER, inverse);
        Frame f(mode);
        Node *first = f.node(dir.path() + "/z.jpg");
        Node *second = f.node(dir.path() + "/a.jpg");
        Edge *e = f.edge(first, second, simOf(mode, 2));
        QList<Node *> ends;
        // The graph's own order is read before the row is made, because the tie rows are measured
        // against it and not against the order in which this test made the nodes.
        f.graph().nodesOfEdge(e, ends, Side::Target);
        // The data's own order of the two ends is not tied to the order the nodes were made in.
        QCOMPARE(ends.size(), 2);
        QVERIFY(ends.contains(first) && ends.contains(second));
        Node *dataFirst = ends.value(0), *dataSecond = ends.value(1);
        QVERIFY(f.addEdge_unlock(e));
        // Equal sizes keep the data's order (or its inverse); different sizes decide by size.
        Node *expectedA = sizeFirst != sizeSecond ? (firstIsA ? first : second) : (firstIsA ? dataFirst : dataSecond);
        QCOMPARE(f.tableModel()->row(0).a, expectedA);
        // Swapping by the view's order afterwards: path order puts a.jpg first.
        S()->setInt(VIEW_NODE_COMP, 1);
        S()->setBool(VIEW_NODE_COMP_INV_ORDER, false);
        // Reorders the ends of a row that is already in the table, without adding the edge again.
        // In the "smaller first" case A changes from z.jpg to a.jpg; in the "larger first" case
        // a.jpg is A already and has to stay there.
        f.slotViewNodeComp();
        QCOMPARE(f.tableModel()->row(0).a, second);
    }

    void reviewBestPairsOnce_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("bin") << "bin";
        QTest::newRow("avghash") << "avghash";
        QTest::newRow("opencv") << "opencv";
    }
    // With a limit of three rows, the rebuild has to take the best pairs and not the first ones
    // entered. The weak pair is therefore entered first, where a plain cut after three edges would
    // keep it. The expected rows are the strong pairs 2-3 and 3-4 and one of the two middle pairs;
    // which of those two is left open.
    void reviewBestPairsOnce() {
        QFETCH(QString, mode);
        S()->setInt(VIEW_LIMIT_EDGE, 3);
        Frame f(mode);
        QList<Node *> n;
        for (int i = 0; i < 6; ++i) n << f.node(QString("/t/n%1.jpg").arg(i));
        // Five pairs, two of them strong; one pair twice.
        f.edge(n[0], n[1], simOf(mode, 0));
        f.edge(n[2], n[3], simOf(mode, 2));
        f.edge(n[4], n[5], simOf(mode, 1));
        f.edge(n[1], n[2], simOf(mode, 1));
        f.edge(n[3], n[4], simOf(mode, 2));
        f.edge(n[2], n[3], simOf(mode, 2)); // same pair again
        f.slotReView();
        QCOMPARE(f.rowCount(), 3);
        QSet<QPair<Node *, Node *>> pairs;
        for (const PairRow &r : f.tableModel()->rows()) {
            // Puts the two ends in pointer order, so that a pair counts once whichever end is A.
            // Had the repeated pair 2-3 taken two of the three rows, this set would hold two
            // entries instead of three.
            pairs.insert(r.a < r.b ? qMakePair(r.a, r.b) : qMakePair(r.b, r.a));
            QVERIFY(r.edge->simVal != simOf(mode, 0)); // the weakest never reaches the first three
        }
        QCOMPARE(pairs.size(), 3);
        QVERIFY(f.rowOfPair(n[2], n[3]) >= 0);
        QVERIFY(f.rowOfPair(n[3], n[4]) >= 0);
    }

    // Fixes a difference that a change to either path could easily smooth away: with type 6 the
    // live check refuses the 1:0 key alone, while the rebuild collects nothing but the 1:1 keys.
    // The same two edges therefore give two rows at first and one row after slotReView().
    void binSimTypeLiveVsReview() {
        S()->setInt(VIEW_SIM_TYPE, 6);
        Frame f("bin");
        QList<Node *> n;
        for (int i = 0; i < 4; ++i) n << f.node(QString("/t/n%1.jpg").arg(i));
        Edge *same = f.edge(n[0], n[1], "1:1:1");
        Edge *diff = f.edge(n[2], n[3], "0:0:1");
        QVERIFY(f.addEdge_unlock(same));
        QVERIFY(f.addEdge_unlock(diff)); // live: kinds other than 1:0 pass
        f.slotReView();                  // re-view: only the 1:1 run
        QCOMPARE(f.rowCount(), 1);
        QCOMPARE(f.tableModel()->row(0).edge, same);
    }

    // Bin cells take one of three fixed colours and a tooltip from their key, while the number
    // modes take a colour from a scale and have no tooltip. The low limit is set to 0 so that the
    // 0.70 pair gets a row as well.
    void simCellLook() {
        S()->setDouble(VIEW_SIM_VAL_LIMIT_LOW, 0.0);
        Frame bin("bin");
        bin.graph().setDirBase("/t");  // names as a user sees them: relative to the result's folder
        QList<Node *> n;
        for (int i = 0; i < 8; ++i) n << bin.node(QString("/t/n%1.jpg").arg(i));
        const QList<QByteArray> keys{"1:1:1", "1:0:1", "0:0:1", "x"};
        // Edge i joins nodes 2i and 2i+1, so no node is shared between rows, and with sorting off
        // edge i ends up in row i. The last key, "x", is not a known one: it still gets a row, but
        // no background.
        for (int i = 0; i < keys.size(); ++i) QVERIFY(bin.addEdge_unlock(bin.edge(n[2 * i], n[2 * i + 1], keys[i])));
        const auto cell = [](Frame &f, int r) { return f.tableModel()->index(r, ResultFrameBase::COL_SIM_VAL); };
        QCOMPARE(cell(bin, 0).data(Qt::BackgroundRole).value<QBrush>().color(), QColor("#c0ffc0"));
        QCOMPARE(cell(bin, 1).data(Qt::BackgroundRole).value<QBrush>().color(), QColor("#ffffc0"));
        QCOMPARE(cell(bin, 2).data(Qt::BackgroundRole).value<QBrush>().color(), QColor("#ffc0c0"));
        QVERIFY(cell(bin, 3).data(Qt::BackgroundRole).isNull());
        QCOMPARE(cell(bin, 0).data(Qt::ToolTipRole).toString(), QString("same feature, same fname"));
        QCOMPARE(cell(bin, 2).data(Qt::ToolTipRole).toString(), QString("diff feature"));
        QCOMPARE(cell(bin, 0).data().toString(), QString("1:1:1"));
        bin.resize(500, 200);
        bin.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bin));
        // New rows paint once the frame's short repaint hold has ended.
        QTRY_VERIFY_WITH_TIMEOUT(!bin.isRepaintHeld(), 30000);
        QVERIFY(testutil::saveScreenshot(&bin, "fileframe_bin_keys"));

        for (const QString mode : {"avghash", "opencv"}) {
            Frame avg(mode);
            avg.graph().setDirBase("/t");
            QList<Node *> m;
            for (int i = 0; i < 8; ++i) m << avg.node(QString("/t/m%1.jpg").arg(i));
            const QList<QByteArray> sims{"1.00", "0.90", "0.80", "0.70"};
            for (int i = 0; i < sims.size(); ++i)
                QVERIFY(avg.addEdge_unlock(avg.edge(m[2 * i], m[2 * i + 1], sims[i])));
            QSet<QRgb> colours;
            for (int r = 0; r < 4; ++r) {
                // An empty variant would turn into a default brush, whose style is NoBrush and
                // whose colour is still a valid one. The style is checked first so that a missing
                // background cannot pass as a colour.
                const QBrush b = cell(avg, r).data(Qt::BackgroundRole).value<QBrush>();
                QCOMPARE(b.style(), Qt::SolidPattern);
                colours.insert(b.color().rgb());
                QVERIFY(cell(avg, r).data(Qt::ToolTipRole).isNull());
            }
            // The exact shades are left free; it matters only that 1.00, 0.90, 0.80 and 0.70 can
            // be told apart.
            QCOMPARE(colours.size(), 4);
            avg.resize(500, 200);
            avg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&avg));
            QTRY_VERIFY_WITH_TIMEOUT(!avg.isRepaintHeld(), 30000);
            QVERIFY(testutil::saveScreenshot(&avg, "fileframe_" + mode + "_scale"));
        }
    }

    void openExplorer_data() {
        QTest::addColumn<QString>("program");
        QTest::newRow("program") << "/usr/bin/xdg-open";
        QTest::newRow("url") << "";
    }
    // With a program set, the frame starts it with the folder as its argument; with an empty
    // setting it opens the folder as a file URL. The ScriptedPrompter records both kinds of call,
    // so that they can be compared here. The folder names hold a space and shell characters: each
    // has to arrive as one argument, unsplit and unexpanded.
    void openExplorer() {
        QFETCH(QString, program);
        S()->setString(EXPLORER_PATH, program);
        ScriptedPrompter prompter;
        Frame f("bin");
        Node *a = f.node("/t/one dir/a.jpg");
        Node *b = f.node("/t/$(x)/b.jpg");
        QVERIFY(f.addEdge_unlock(f.edge(a, b, "1:0:1")));
        f.slotSelectAll();
        f.slotPopupOpenExplorer();
        if (program.isEmpty()) {
            QCOMPARE(prompter.openedUrls.size(), 2);
            QVERIFY(prompter.openedUrls.contains(QUrl::fromLocalFile("/t/$(x)")));
        } else {
            QCOMPARE(prompter.started.size(), 2);
            QVERIFY(prompter.started.contains(QStringList{program, "/t/one dir"}));
            QVERIFY(prompter.started.contains(QStringList{program, "/t/$(x)"}));
        }
    }

    void addTargetJob_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("bin") << "bin";
        QTest::newRow("avghash") << "avghash";
        QTest::newRow("opencv") << "opencv";
    }
    // Runs a real scan over four files, p0 to p2 and a copy of p0, which gives the "N:4" in the
    // closing text. The number of edges is left open, since it depends on how alike the generated
    // pictures are in the mode. What is certain is the pair of p0 and its copy, which must be in
    // the table without a rebuild.
    void addTargetJob() {
        QFETCH(QString, mode);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Three pictures, two of them the same file twice.
        for (int i = 0; i < 3; ++i) QVERIFY(testgraph::cellImage(quint32(10 + i), 64).save(dir.path() + QString("/p%1.png").arg(i)));
        QVERIFY(QFile::copy(dir.path() + "/p0.png", dir.path() + "/copy.png"));
        S()->setBool(ALWAYS_VIEW_DATA_INFO, false);
        Frame f(mode);
        QStringList order;
        connect(&f, &Frm::sig_MWMenuLock_addTarget, this, [&] { order << "lock"; });
        connect(&f, &Frm::sig_MWMenuUnlock_addTarget, this, [&] { order << "unlock"; });
        connect(&f, &Frm::sig_StatusProgressStart, this, [&](const QString &t) { order << "start:" + t; });
        connect(&f, &Frm::sig_StatusProgressEnd, this, [&](const QString &t) { order << "end:" + t; });
        QSignalSpy end(&f, &Frm::sig_StatusProgressEnd);
        f.slotAddTarget({dir.path()});
        // The path is set within the slot call itself, before the job has come to its end.
        QCOMPARE(f.slotGetDataPath(), dir.path());
        QVERIFY(end.wait(testgraph::kRunGuardMs));
        QCOMPARE(order.mid(0, 2), (QStringList{"lock", "start:add target..."}));
        QVERIFY(order.contains("unlock"));
        QVERIFY(order.last().endsWith(" [sec]"));
        QVERIFY(order.last().startsWith("end:N:4 / E:"));
        QVERIFY(f.rowOfPair(f.graph().nodeOfPath(dir.path() + "/p0.png", Side::Target),
                            f.graph().nodeOfPath(dir.path() + "/copy.png", Side::Target)) >= 0);
        QVERIFY(!f.isSortLocked());
    }

    // With the log on, an add target writes its start and end lines (the feature modes with
    // the edge limit they link at).
    void addTargetLogLines_data() { modes_data(); }
    // The logger is opened before the frame exists, and the frame is destroyed at the end of the
    // inner block before the log is closed and read, so that the job's lines are in the file by
    // then.
    void addTargetLogLines() {
        QFETCH(QString, mode);
        QTemporaryDir dir;
        QVERIFY(testgraph::cellImage(5, 64).save(dir.path() + "/a.png"));
        QVERIFY(QFile::copy(dir.path() + "/a.png", dir.path() + "/b.png"));
        const QString logFile = dir.path() + "/log.txt";
        Logger::open(logFile);
        S()->setBool(B_LOG, true);
        S()->setDouble(VIEW_SIM_VAL_LIMIT_EDGE, 0.75);
        {
            Frame f(mode);
            QSignalSpy end(&f, &Frm::sig_StatusProgressEnd);
            f.slotAddTarget({dir.path()});
            QVERIFY(end.wait(testgraph::kRunGuardMs));
        }
        Logger::close();
        QFile log(logFile);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QStringList lines;
        // Cuts the prefix off each line by its length and not by its content, so the checks below
        // do not depend on what the prefix says. This works as long as the prefix has the same
        // length on the lines compared here.
        for (const QByteArray &l : log.readAll().split('\n'))
            if (!l.trimmed().isEmpty()) lines << QString::fromUtf8(l).mid(Logger::prefix(Logger::LevelInfo).size());
        const int at = lines.indexOf("AddTarget " + dir.path());
        QVERIFY2(at >= 0, qPrintable(lines.join(" | ")));
        int next = at + 1;
        // The feature modes write one line more than bin, so next moves on only for them and the
        // later checks shift with it. In bin the memory lines are at+1 and at+2, the time at+3 and
        // the counts at+4; in the other modes each comes one line later. QStringList::value()
        // gives an empty string past the end, so a short log fails the check and does not crash.
        if (mode != "bin") QCOMPARE(lines.value(next++), QString("  ViewSimValLimitEdge:0.75"));
        QVERIFY(lines.value(next++).startsWith("  mem:"));
        QVERIFY(lines.value(next).startsWith("  mem:") && lines.value(next).contains(" ("));
        QVERIFY(lines.value(next + 1).startsWith("  time:"));
        // Two identical files give two nodes, one edge between them and one visible row.
        QCOMPARE(lines.value(next + 2), QString("  N:2 / E:1 / V:1"));
    }

    // The result's path becomes the first folder among the targets (files are passed over).
    void dataPathFromFirstFolder() {
        QTemporaryDir dir;
        const QString sub = dir.path() + "/sub";
        QVERIFY(QDir().mkpath(sub));
        QVERIFY(testgraph::cellImage(9, 64).save(dir.path() + "/a.png"));
        QVERIFY(testgraph::cellImage(9, 64).save(sub + "/b.png"));
        Frame f("bin");
        QSignalSpy end(&f, &Frm::sig_StatusProgressEnd);
        f.slotAddTarget({dir.path() + "/a.png", sub});
        QCOMPARE(f.slotGetDataPath(), sub);
        QVERIFY(end.wait(testgraph::kRunGuardMs));
        QCOMPARE(f.graph().nodeCount(Side::Target), 2);
        // A second add keeps the path.
        end.clear();
        f.slotAddTarget({dir.path()});
        QCOMPARE(f.slotGetDataPath(), sub);
        QVERIFY(end.wait(testgraph::kRunGuardMs));
    }

    // The skip dialogs of re-edge and re-node: their bound, and Cancel starts nothing.
    void jobDialogsCancel_data() { modes_data(); }
    // No answer is queued, so both dialogs count as cancelled: the prompter records two calls, no
    // lock signal goes out and no job starts. The prompter has to exist before the slots are
    // called, or a real dialog would open and wait for a user.
    void jobDialogsCancel() {
        QFETCH(QString, mode);
        ScriptedPrompter prompter;
        Frame f(mode);
        QList<Node *> n;
        for (int i = 0; i < 5; ++i) n << f.node(QString("/t/n%1.jpg").arg(i));
        f.edge(n[0], n[1], simOf(mode, 2));
        f.edge(n[2], n[3], simOf(mode, 1));
        QSignalSpy lock(&f, &Frm::sig_MWMenuLock_addTarget);
        f.slotReEdge();
        f.slotReNode();
        QCOMPARE(prompter.calls.size(), 2);
        // Bin: the distinct digests (the hand-made ones follow the path length: all alike here);
        // the others: edges and tree buckets.
        int bound = 1;
        // The five paths are 9 characters long, so bin has one digest and the bound stays 1. The
        // other modes count the two edges made above plus their tree buckets. The cast to a
        // reference throws if the graph is not a FeatureGraph, so it must stay behind this mode
        // check.
        if (mode != "bin") bound = 2 + dynamic_cast<FeatureGraph &>(f.graph()).treeBucketCount();
        QCOMPARE(prompter.calls[0].title, QString("ReEdge Skip Index"));
        QCOMPARE(prompter.calls[0].text, QString("Skip [0 ~ %1] = ").arg(bound));
        QCOMPARE(prompter.calls[1].title, QString("Update All Node / Skip Index"));
        QCOMPARE(prompter.calls[1].text, QString("No Selected, Update All Node.\nSkip [0 ~ 5] = "));
        QCOMPARE(lock.size(), 0);
        QVERIFY(!f.isJobRunning());
        // An empty result asks nothing.
        Frame empty(mode);
        empty.slotReEdge();
        empty.slotReNode();
        QCOMPARE(prompter.calls.size(), 2);
    }

    // Bin re-edge works on the digests of the selected pairs, each digest once.
    void binReEdgeDigestsOnce_data() {
        QTest::addColumn<int>("groups");
        QTest::newRow("three copies, three pairs") << 1;
        QTest::newRow("two digests") << 2;
    }
    // Selected pairs share nodes and digests, and the job must get each digest once. One group
    // gives three rows with six ends but a single digest; two groups give six rows with twelve
    // ends and two digests.
    void binReEdgeDigestsOnce() {
        QFETCH(int, groups);
        QTemporaryDir dir;
        for (int g = 0; g < groups; ++g)
            for (int c = 0; c < 3; ++c) writeFile(dir.path() + QString("/g%1_%2.bin").arg(g).arg(c), QByteArray(100 + g, char('a' + g)));
        Frame f("bin");
        QList<Node *> n;
        for (int g = 0; g < groups; ++g) {
            QList<Node *> copies;
            for (int c = 0; c < 3; ++c) {
                const QString path = dir.path() + QString("/g%1_%2.bin").arg(g).arg(c);
                // Frame::node() cannot be used here: it takes the digest from the path length,
                // which is the same for both groups, so they would fall together into one digest.
                // The letter of the group is used instead.
                auto *node = new NodeBinFile(f.graph().newNID(), path, QByteArray(16, char('a' + g)), 1);
                QVERIFY(static_cast<DataBinFile &>(f.graph()).addNode(node, Side::Target));
                copies << node;
            }
            QVERIFY(f.addEdge_unlock(f.edge(copies[0], copies[1], "1:0:1")));
            QVERIFY(f.addEdge_unlock(f.edge(copies[0], copies[2], "1:0:1")));
            QVERIFY(f.addEdge_unlock(f.edge(copies[1], copies[2], "1:0:1")));
        }
        f.slotSelectAll();
        QSignalSpy end(&f, &Frm::sig_StatusProgressEnd);
        f.slotReEdge();
        // The running job has to be looked at before the event loop gets control again, since its
        // end is handled there. A null result from the cast would mean that no job was started or
        // that it is of another type.
        auto *job = qobject_cast<ThreadBinReEdge *>(f.runningJob());
        QVERIFY(job);
        QCOMPARE(job->keys.size(), groups);
        QCOMPARE(job->skip, 0);
        QVERIFY(end.wait(testgraph::kRunGuardMs));
        QVERIFY(end.last().at(0).toString().endsWith(" [sec]"));
        QVERIFY(!f.isSortLocked());
    }

    // Re-edge and re-node of the whole result on real files run to their end with the usual
    // signals and leave the pairs of identical pictures in the table.
    void reEdgeReNodeJobs_data() { modes_data(); }
    // Both jobs run one after the other on the same frame, so the second also shows that the first
    // left the frame usable. The low limit of 0 keeps the similarity filter from hiding pairs.
    void reEdgeReNodeJobs() {
        QFETCH(QString, mode);
        QTemporaryDir dir;
        for (int i = 0; i < 3; ++i) QVERIFY(testgraph::cellImage(quint32(20 + i), 64).save(dir.path() + QString("/p%1.png").arg(i)));
        QVERIFY(QFile::copy(dir.path() + "/p0.png", dir.path() + "/copy.png"));
        S()->setDouble(VIEW_SIM_VAL_LIMIT_LOW, 0.0);
        Frame f(mode);
        QSignalSpy end(&f, &Frm::sig_StatusProgressEnd);
        f.slotAddTarget({dir.path()});
        QVERIFY(end.wait(testgraph::kRunGuardMs));
        // Looks both nodes up by path on each call instead of keeping pointers, since the jobs run
        // between the calls and may not leave the same node objects behind.
        const auto pairShown = [&] {
            return f.rowOfPair(f.graph().nodeOfPath(dir.path() + "/p0.png", Side::Target),
                               f.graph().nodeOfPath(dir.path() + "/copy.png", Side::Target)) >= 0;
        };
        QVERIFY(pairShown());
        ScriptedPrompter prompter;
        // One answer for each of the two dialogs, re-edge and then re-node. A skip index of 0
        // starts at the beginning, so the whole result is worked through.
        prompter.answerInt(0);
        prompter.answerInt(0);
        for (const QString job : {"ReEdge", "ReNode"}) {
            QStringList order;
            QMetaObject::Connection c1 = connect(&f, &Frm::sig_MWMenuLock_addTarget, this, [&] { order << "lock"; });
            QMetaObject::Connection c2 = connect(&f, &Frm::sig_MWMenuUnlock_addTarget, this, [&] { order << "unlock"; });
            QMetaObject::Connection c3 = connect(&f, &Frm::sig_StatusProgressStart, this, [&](const QString &t) { order << "start:" + t; });
            end.clear();
            if (job == "ReEdge")
                f.slotReEdge();
            else
                f.slotReNode();
            // Checked before the event loop runs again: the lock and the start text have to go out
            // inside the slot call, in this order.
            QCOMPARE(order, (QStringList{"lock", "start:" + job + "..."}));
            QVERIFY(end.wait(testgraph::kRunGuardMs));
            QCOMPARE(order.last(), QString("unlock"));
            QVERIFY(end.last().at(0).toString().endsWith(" [sec]"));
            // The lambdas hold a reference to order, which ends with this pass of the loop.
            // Without the disconnects, the next job's signals would write into a list that no
            // longer exists.
            disconnect(c1);
            disconnect(c2);
            disconnect(c3);
            QVERIFY(pairShown());
            QCOMPARE(f.graph().nodeCount(Side::Target), 4);
        }
        QCOMPARE(prompter.calls.size(), 2);
    }

    // Re-target: the nodes whose file was deleted leave with their rows (checked in a worker),
    // then the base folder, here the program's folder, is scanned again.
    void reTargetDropsDeletedFiles_data() { modes_data(); }
    // Ten files lose c0 and p1, which belong to two different pairs. Eight nodes must be left, and
    // at least the rows p0-c0 and p1-c1 must go. The row check is an upper bound because, with the
    // low limit at 0, other pairs of a deleted picture may have had rows too.
    void reTargetDropsDeletedFiles() {
        QFETCH(QString, mode);
        QTemporaryDir dir;
        // Four pairs of identical pictures and two single ones: ten files.
        for (int i = 0; i < 4; ++i) {
            QVERIFY(testgraph::cellImage(quint32(30 + i), 64).save(dir.path() + QString("/p%1.png").arg(i)));
            QVERIFY(QFile::copy(dir.path() + QString("/p%1.png").arg(i), dir.path() + QString("/c%1.png").arg(i)));
        }
        for (int i = 0; i < 2; ++i) QVERIFY(testgraph::cellImage(quint32(40 + i), 64).save(dir.path() + QString("/s%1.png").arg(i)));
        S()->setDouble(VIEW_SIM_VAL_LIMIT_LOW, 0.0);
        // Stands in for the program's folder. It has to be set because the test empties the
        // result's base folder further down, and the rescan then falls back to this one; the check
        // on dirBase() after the job confirms it.
        S()->setString(BIN_DIR, dir.path());
        Frame f(mode);
        QSignalSpy end(&f, &Frm::sig_StatusProgressEnd);
        f.slotAddTarget({dir.path()});
        QVERIFY(end.wait(testgraph::kRunGuardMs));
        QCOMPARE(f.graph().nodeCount(Side::Target), 10);
        // A result without a base folder rescans the program's folder.
        f.graph().setDirBase(QString());
        const int rowsBefore = f.rowCount();
        QVERIFY(QFile::remove(dir.path() + "/c0.png"));
        QVERIFY(QFile::remove(dir.path() + "/p1.png"));

        QStringList order;
        QList<int> ranges;
        connect(&f, &Frm::sig_StatusProgressStart, this, [&](const QString &t) { order << "start:" + t; });
        connect(&f, &Frm::sig_StatusProgressEnd, this, [&](const QString &t) { order << "end:" + t; });
        // Range signals also come from the second phase, so only those sent while order holds
        // exactly one entry, the first start text, are kept.
        connect(&f, &Frm::sig_StatusProgressRange, this, [&](int, int max) {
            if (order.size() == 1) ranges << max; // between the first start and its end
        });
        end.clear();
        f.slotReTarget();
        // Four entries are the start and the end of both phases. Waiting for a single end signal
        // would stop after the existence check, before the rescan is through.
        QTRY_VERIFY_WITH_TIMEOUT(order.size() >= 4, testgraph::kRunGuardMs);
        QCOMPARE(order.mid(0, 3), (QStringList{"start:Phase 1/2 Check Exist...", "end:Phase 1/2 Check Exist end",
                                               "start:Phage 2/2 Update Node..."}));
        QVERIFY(order[3].endsWith(" [sec]"));
        QCOMPARE(ranges.last(), 8);
        QCOMPARE(f.graph().dirBase(), dir.path());
        QCOMPARE(f.graph().nodeCount(Side::Target), 8);
        QVERIFY(!f.graph().nodeOfPath(dir.path() + "/c0.png", Side::Target));
        QVERIFY(f.rowCount() <= rowsBefore - 2);
        for (const PairRow &r : f.tableModel()->rows()) {
            QVERIFY(QFile::exists(r.a->path));
            QVERIFY(QFile::exists(r.b->path));
        }
        QVERIFY(f.rowOfPair(f.graph().nodeOfPath(dir.path() + "/p2.png", Side::Target), f.graph().nodeOfPath(dir.path() + "/c2.png", Side::Target)) >= 0);
        QVERIFY(!f.isSortLocked());
        QVERIFY(!f.isJobRunning());
    }

    // Stop during the existence check ends the re-target there: no rescan follows.
    void reTargetStopInCheck() {
        QTemporaryDir dir;
        for (int i = 0; i < 3; ++i) QVERIFY(testgraph::cellImage(quint32(50 + i), 64).save(dir.path() + QString("/p%1.png").arg(i)));
        Frame f("avghash");
        QSignalSpy end(&f, &Frm::sig_StatusProgressEnd);
        f.slotAddTarget({dir.path()});
        QVERIFY(end.wait(testgraph::kRunGuardMs));
        QStringList starts;
        connect(&f, &Frm::sig_StatusProgressStart, this, [&](const QString &t) { starts << t; });
        QSignalSpy unlock(&f, &Frm::sig_MWMenuUnlock_addTarget);
        end.clear();
        f.slotReTarget();
        f.slotProgressStop(true);
        QTRY_VERIFY_WITH_TIMEOUT(!end.isEmpty() && end.last().at(0).toString() == "Phase 1/2 Check Exist end",
                                 testgraph::kRunGuardMs);
        QVERIFY(!f.isJobRunning());
        QCOMPARE(starts, QStringList{"Phase 1/2 Check Exist..."});
        QVERIFY(unlock.size() >= 1);
        QVERIFY(!f.isSortLocked());
    }

    // Every text a file frame looks up in its mode's context shows in Japanese: from that context
    // or else from the Bin file frame's, where the shared frame body marks its texts.
    void textsHaveJapanese_data() { modes_data(); }
    // Works in two passes. First a recording translator collects the texts that the frame asks for
    // in its mode's context while many of its slots are run. Then the real Japanese translation is
    // loaded, and each collected text must be found in it and must come back from trText() in just
    // that form.
    void textsHaveJapanese() {
        QFETCH(QString, mode);
        const QByteArray context = opsOf(mode)->trContext();
        QTemporaryDir dir;
        QVERIFY(testgraph::cellImage(3, 64).save(dir.path() + "/a.png"));
        testutil::ContextRecorder rec(context);
        QCoreApplication::installTranslator(&rec);
        {
            ScriptedPrompter prompter;
            S()->setBool(WEK, true);
            Frame f(mode);
            // The header is built for both layouts, so that the header texts of each are asked
            // for.
            for (int type : {1, 2}) {
                S()->setInt(COMP_TYPE, type);
                f.setTableHeader();
            }
            S()->setInt(COMP_TYPE, 1);
            QSignalSpy end(&f, &Frm::sig_StatusProgressEnd);
            f.slotAddTarget({dir.path()});
            f.slotReView(); // refused while the job runs
            f.slotProgressStop(true);
            QVERIFY(end.wait(testgraph::kRunGuardMs));
            // The remaining slots have to wait for the job's end. While it runs they would be
            // refused, and their own texts would never be asked for.
            QTRY_VERIFY_WITH_TIMEOUT(!f.isJobRunning(), testgraph::kRunGuardMs);
            f.slotReEdge();
            f.slotReNode();
            f.slotLoadAdd(dir.path() + "/none.dat");
            f.slotSave(dir.path() + "/r.dat", true);
            f.slotBaseDir();
            f.slotPopupNodeLevelCustom();
            f.slotPopupEdgeLevelCustom();
        }
        QCoreApplication::removeTranslator(&rec);
        // Guards against a hollow pass: if the recorder had caught nothing, the list of missing
        // texts would be empty as well and the test would succeed.
        QVERIFY(rec.asked.size() > 30);
        QTranslator ja;
        QVERIFY(ja.load(":/tavo_ja.qm"));
        QCoreApplication::installTranslator(&ja);
        Frame f(mode);
        QStringList missing;
        for (const QString &t : std::as_const(rec.asked)) {
            const QByteArray src = t.toUtf8();
            QString expected = ja.translate(context.constData(), src.constData());
            // Looks in the mode's own context first and in the shared one after that. A text found
            // in neither counts as missing, and so does one for which trText() gives a different
            // answer.
            if (expected.isEmpty()) expected = ja.translate("FrmBinFileResultBase", src.constData());
            if (expected.isEmpty() || f.trText(src.constData()) != expected) missing << t;
        }
        QCoreApplication::removeTranslator(&ja);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(" | ")));
    }

    // Shared rows for the tests that need nothing but a mode; their own _data slots pass the call
    // on to this one. Qt Test does not run slots whose names end in _data as tests, so this one
    // can stand among the private slots.
    void modes_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("bin") << "bin";
        QTest::newRow("avghash") << "avghash";
        QTest::newRow("opencv") << "opencv";
    }

    void saveLoadRoundTrip_data() { modes_data(); }
    // Takes a result through a save, a load into a new frame, a load of a file that is not there
    // and a load of a damaged one. The edge sets are compared by content, since the loaded graph
    // has node objects of its own.
    void saveLoadRoundTrip() {
        QFETCH(QString, mode);
        QTemporaryDir dir;
        const QString file = dir.path() + "/result.dat";
        QSet<QString> before;
        {
            Frame f(mode);
            // Paths are stored relative to the base folder, the file's own folder here.
            f.graph().setDirBase(dir.path());
            QList<Node *> n;
            for (int i = 0; i < 6; ++i) n << f.node(dir.path() + QString("/n%1.jpg").arg(i));
            // Five edges in a chain over six nodes, with strengths 0, 1, 2, 0, 1, so that each
            // similarity text of the mode is written at least once.
            for (int i = 0; i + 1 < 6; ++i) f.edge(n[i], n[i + 1], simOf(mode, i % 3));
            before = testgraph::edgeSet(f.graph(), dir.path());
            QCOMPARE(before.size(), 5);
            QSignalSpy unlock(&f, &Frm::sig_MWMenuUnlock_addTarget);
            QVERIFY(f.slotSaveAsComp(file));
            QCOMPARE(unlock.size(), 1);
            QCOMPARE(f.slotGetDataPath(), file);
        }
        Frame g(mode);
        QVERIFY(g.slotLoadAdd(file));
        QCOMPARE(g.slotGetDataPath(), file);
        QCOMPARE(testgraph::edgeSet(g.graph(), dir.path()), before);
        // The chain holds weak edges with 0.75; a higher low limit could leave them without a row,
        // and the count would fall short of five.
        S()->setDouble(VIEW_SIM_VAL_LIMIT_LOW, 0.0);
        g.slotReView();
        QCOMPARE(g.rowCount(), 5);
        // A failed load (no such file) returns false and keeps the path.
        QSignalSpy end(&g, &Frm::sig_StatusProgressEnd);
        QSignalSpy unlock(&g, &Frm::sig_MWMenuUnlock_addTarget);
        QVERIFY(!g.slotLoadAdd(dir.path() + "/missing.dat"));
        QCOMPARE(g.slotGetDataPath(), file);
        QCOMPARE(unlock.size(), 1);
        QVERIFY(!end.isEmpty());
        // A full load of a good header over a cut body is read on trial first: the result, its
        // rows and its path stay.
        QFile whole(file);
        QVERIFY(whole.open(QIODevice::ReadOnly));
        const QByteArray bytes = whole.readAll();
        QFile cut(dir.path() + "/cut.dat");
        QVERIFY(cut.open(QIODevice::WriteOnly));
        // Half of the bytes keep the start of the file intact, so the damage shows only while the
        // body is read. slotLoad() replaces the whole result, unlike slotLoadAdd(), so a failure
        // noticed too late would cost the result already shown.
        QCOMPARE(cut.write(bytes.left(bytes.size() / 2)), qint64(bytes.size() / 2));
        cut.close();
        g.slotReView();
        QVERIFY(!g.slotLoad(cut.fileName()));
        QCOMPARE(g.slotGetDataPath(), file);
        QCOMPARE(g.rowCount(), 5);
        QCOMPARE(testgraph::edgeSet(g.graph(), dir.path()), before);
    }

    // A full load reads the file once (one progress range of the file's total, not a trial read
    // and then a second one) and swaps the result in; a file saved with cache keeps the nodes
    // whose contents wait in the cache folder, through the clear of the result shown before.
    void fullLoadReadsOnceAndKeepsCachedNodes_data() { modes_data(); }
    // Frame f writes a file of 80 nodes with the cache in use, and g, which already shows a
    // result, loads it. That older result has to go without taking along the cached contents that
    // the new one needs.
    void fullLoadReadsOnceAndKeepsCachedNodes() {
        QFETCH(QString, mode);
        QTemporaryDir dir;
        S()->setString(CACHE_MEM_PATH, dir.path() + "/cache");
        S()->setInt(N_CACHE_BLOCK, 10);
        S()->setULongLong(CACHE_APP_MAX_SIZE, 1);
        S()->setBool(B_CACHE_MEM, true);
        const QString file = dir.path() + "/cached.dat";
        QStringList paths;
        for (int i = 0; i < 80; ++i)
            paths << dir.path() + QString("/n%1.jpg").arg(i, 2, 10, QChar('0'));
        // Two frames of one frame id share the cache folders, which the clear of a shown result
        // empties: the loading frame shows a result of its own from the start.
        Frame f(mode);
        Frame g(mode);
        QVERIFY(g.node(dir.path() + "/shown.jpg"));
        for (const QString &p : std::as_const(paths))
            QVERIFY(f.node(p));
        // The cache folder has to be there before the cache is switched on, because nodes are
        // moved out to it.
        QVERIFY(f.graph().makeCachePath());
        QVERIFY(f.graph().setUseCache(true));
        // AvgHash file nodes count no memory: nothing of theirs leaves it.
        QCOMPARE(f.graph().mBlockIds.isEmpty(), mode == "avghash");
        QVERIFY(f.slotSaveAsUseCache(file));

        QSignalSpy range(&g, &Frm::sig_StatusProgressRange);
        QVERIFY(g.slotLoad(file));
        // Counts the ranges that run from 0 to 80, the number of nodes in the file. A trial read
        // followed by a second one would announce this range twice.
        int fileRanges = 0;
        for (const QList<QVariant> &r : std::as_const(range))
            if (r.at(0).toInt() == 0 && r.at(1).toInt() == 80) ++fileRanges;
        QCOMPARE(fileRanges, 1);
        QVERIFY(!g.graph().nodeOfPath(dir.path() + "/shown.jpg", Side::Target));
        QCOMPARE(g.graph().nodeCount(Side::Target), 80);
        // Every cached node comes back whole.
        QVERIFY(g.graph().setUseCache(false));
        QCOMPARE(g.graph().nodeCount(Side::Target), 80);
        for (const QString &p : std::as_const(paths))
            QVERIFY2(g.graph().nodeOfPath(p, Side::Target), qPrintable(p));
    }

    void versionDispatch_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("magic");
        QTest::addColumn<bool>("unsupported"); // false: some reader takes it (and fails on the junk body)
        for (const QString m : {"bin", "avghash", "opencv"}) {
            QTest::newRow(qPrintable(m + " 5_5")) << m << "TAVO_X_5_5" << true;
            QTest::newRow(qPrintable(m + " junk 7_0")) << m << "TAVO_X_7_0" << false;
            QTest::newRow(qPrintable(m + " junk 5_0")) << m << "TAVO_X_5_0" << false;
            QTest::newRow(qPrintable(m + " junk 4_0")) << m << "TAVO_X_4_0" << false;
        }
    }
    // Writes a file with a plausible version mark and a junk body, and expects a clean refusal:
    // the load returns false, the path stays empty, the menu is unlocked once and an end text is
    // sent. In the 5_5 rows no reader takes the file, which the end text must say.
    void versionDispatch() {
        QFETCH(QString, mode);
        QFETCH(QString, magic);
        QFETCH(bool, unsupported);
        QTemporaryDir dir;
        const QString file = dir.path() + "/odd.dat";
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QDataStream out(&f);
            // The stream needs the same format as real result files; otherwise the version mark
            // itself could not be read, and the test would never get as far as choosing a reader.
            setDataStreamFormat(out);
            out << magic << qint32(-7) << QString("junk");
        }
        // Everything after the second underscore is the version: "TAVO_X_5_5" gives "5_5", then
        // "5.5" and the number 5.5.
        QCOMPARE(dataFileVersion(file), magic.section('_', 2).replace('_', '.').toFloat());
        Frame f(mode);
        QSignalSpy end(&f, &Frm::sig_StatusProgressEnd);
        QSignalSpy unlock(&f, &Frm::sig_MWMenuUnlock_addTarget);
        QVERIFY(!f.slotLoadAdd(file));
        QVERIFY(f.slotGetDataPath().isEmpty());
        QCOMPARE(unlock.size(), 1);
        QVERIFY(!end.isEmpty());
        if (unsupported) QVERIFY(end.last().at(0).toString().startsWith("ERR UnSupport Format"));
    }

    // The file is a valid result, but of bin mode. The avghash frame must refuse it and must not
    // take over its path.
    void otherModesFileRefused() {
        QTemporaryDir dir;
        const QString file = dir.path() + "/bin.dat";
        {
            Frame f("bin");
            f.edge(f.node("/t/a.jpg"), f.node("/t/b.jpg"), "1:1:1");
            QVERIFY(f.slotSaveAsComp(file));
        }
        Frame g("avghash");
        QVERIFY(!g.slotLoadAdd(file));
        QVERIFY(g.slotGetDataPath().isEmpty());
    }

    // A save stopped while its writer surely runs (held at a gate) leaves the old file as it was.
    void stoppedSaveKeepsOldFile() {
        QTemporaryDir dir;
        const QString file = dir.path() + "/big.dat";
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old contents");
        old.close();
        Frame f("avghash");
        Node *prev = nullptr;
        for (int i = 0; i < 40; ++i) {
            Node *n = f.node(QString("/t/dir%1/n%2.jpg").arg(i % 5).arg(i));
            if (prev) f.edge(prev, n, "0.90");
            prev = n;
        }
        DataFileGate gate;
        DataFileGate::onReached(&f, [&] { f.slotProgressStop(true); });
        QVERIFY(!f.slotSaveAsComp(file));
        // Without this check, a save that failed for some other reason before reaching the gate
        // would look like a stopped one.
        QVERIFY(DataFileGate::reached);
        QCOMPARE(testutil::readFile(file), QByteArray("old contents"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"big.dat"});
        QVERIFY(f.slotGetDataPath().isEmpty());
    }

    void csvWriterPerMode_data() { modes_data(); }
    // The extension is in capitals on purpose: it has to be recognised whatever its case. In the
    // feature modes the file becomes a list of pairs, which is an export and not a saved result,
    // so the frame's path stays empty.
    void csvWriterPerMode() {
        QFETCH(QString, mode);
        QTemporaryDir dir;
        const QString file = dir.path() + "/pairs.CSV";
        Frame f(mode);
        f.edge(f.node("/t/a.jpg"), f.node("/t/b.jpg"), simOf(mode, 2));
        QVERIFY(f.slotSaveAsComp(file));
        // Bin has no CSV export: its writer saves the result itself.
        const float v = dataFileVersion(file);
        if (mode == "bin") {
            QVERIFY(v >= 6);
            QCOMPARE(f.slotGetDataPath(), file);
        } else {
            // A text file carries no version mark, and dataFileVersion() answers 0 for it.
            QCOMPARE(v, 0.0f);
            QFile csv(file);
            QVERIFY(csv.open(QIODevice::ReadOnly));
            QVERIFY(csv.readAll().contains("/t/a.jpg"));
            QVERIFY(f.slotGetDataPath().isEmpty());
        }
    }

    void editsRefusedWhileJobRuns() {
        QTemporaryDir dir;
        for (int i = 0; i < 30; ++i) QVERIFY(testgraph::cellImage(quint32(i), 64).save(dir.path() + QString("/p%1.png").arg(i)));
        Frame f("avghash");
        QSignalSpy end(&f, &Frm::sig_StatusProgressEnd);
        QSignalSpy msg(&f, &Frm::sig_StatusMessage);
        f.slotAddTarget({dir.path()});
        // The refusals can be tested only while the job is going. Each refused call has to send a
        // status message, so the load and the re-view together give at least two.
        if (f.isJobRunning()) {
            QVERIFY(!f.slotLoadAdd(dir.path() + "/x.dat"));
            f.slotReView();
            QVERIFY(msg.size() >= 2);
        }
        QVERIFY(end.wait(testgraph::kRunGuardMs));
        QVERIFY(!f.isJobRunning());
    }

    void levels_data() { modes_data(); }
    // The levels are chosen at the edges of their range, 0 to 255. They are stored in a qint8,
    // where 254 is -2 and 255 is -1, so each check goes through quint8. Going past either end must
    // stop there: 255 plus 1 stays 255 and does not wrap to 0, and 0 minus 1 stays 0.
    void levels() {
        QFETCH(QString, mode);
        S()->setDouble(VIEW_SIM_VAL_LIMIT_LOW, 0.0);
        Frame f(mode);
        Node *x = f.node("/t/x.jpg", 254);
        Node *y = f.node("/t/y.jpg", 0);
        Node *z = f.node("/t/z.jpg", 7);
        Node *w = f.node("/t/w.jpg", 7);
        Edge *xy = f.edge(x, y, simOf(mode, 2), 255);
        Edge *xz = f.edge(x, z, simOf(mode, 2), 0);
        Edge *xw = f.edge(x, w, simOf(mode, 2), 5);
        f.slotReView();
        QCOMPARE(f.rowCount(), 3); // x in three rows
        f.graph().bEdit = false; // as after a save
        QItemSelectionModel *sel = f.tableView()->selectionModel();
        // Replaces the selection with one single cell. The column matters as much as the row: on a
        // name cell the level keys change that node, on a similarity cell they change the edge.
        const auto select = [&](Node *a, Node *b, int column) {
            const int r = f.rowOfPair(a, b);
            sel->select(f.tableModel()->index(r, column), QItemSelectionModel::ClearAndSelect);
            return r;
        };
        // Keys with nothing selected: nothing changes.
        f.slotLevelPlus();
        QCOMPARE(int(quint8(x->level)), 254);
        QVERIFY(!f.slotIsEdit());
        // z on x's name cell: x +1 in every row that shows it; at 255 it stays.
        const int rx = f.rowOfPair(x, y);
        // Which end x takes depends on the view's order, so its column is looked up in the row and
        // not assumed.
        const int colX = f.tableModel()->row(rx).a == x ? ResultFrameBase::COL_NAME_A : ResultFrameBase::COL_NAME_B;
        select(x, y, colX);
        f.slotLevelPlus();
        f.slotLevelPlus();
        QCOMPARE(int(quint8(x->level)), 255);
        QVERIFY(f.slotIsEdit());
        // The level belongs to the node and not to the row, so the change made through one row has
        // to show in the other two as well.
        for (int r = 0; r < 3; ++r) {
            const PairRow &row = f.tableModel()->row(r);
            const int col = row.a == x ? ResultFrameBase::COL_LEVEL_A : ResultFrameBase::COL_LEVEL_B;
            QCOMPARE(f.tableModel()->index(r, col).data().toString(), QString("255"));
        }
        QCOMPARE(int(quint8(xy->level)), 255); // the edge was not touched
        // x on a Sim cell: the edge only; 0 stays 0.
        const int rz = select(x, z, ResultFrameBase::COL_SIM_VAL);
        f.slotLevelMinus();
        QCOMPARE(int(quint8(xz->level)), 0);
        QCOMPARE(int(quint8(x->level)), 255);
        select(x, w, ResultFrameBase::COL_SIM_LV);
        f.slotLevelMinus();
        QCOMPARE(int(quint8(xw->level)), 4);
        QCOMPARE(f.tableModel()->index(f.rowOfPair(x, w), ResultFrameBase::COL_SIM_LV).data().toString(), QString("4"));
        Q_UNUSED(rz);
        // Menu +1 with nothing selected: every target node (255 stays).
        sel->clearSelection();
        f.slotPopupNodeLevelPlus();
        QCOMPARE(int(quint8(y->level)), 1);
        QCOMPARE(int(quint8(z->level)), 8);
        QCOMPARE(int(quint8(x->level)), 255);
        // Menu edge -1 with nothing selected: every edge, then a rebuild.
        f.slotPopupEdgeLevelMinus();
        // From 255 down to 254, while the edge at 0 stays at 0. The rows are built anew after
        // this, and none of the three may get lost.
        QCOMPARE(int(quint8(xy->level)), 254);
        QCOMPARE(int(quint8(xz->level)), 0);
        QCOMPARE(f.rowCount(), 3);
    }

    void setLevelValue_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("expected");
        for (const QString m : {"bin", "avghash", "opencv"}) {
            // 42 is taken over. 300 and -1 lie outside 0 to 255 and must leave the level at 9;
            // pushed into eight bits they would turn into 44 and 255. A cancelled dialog leaves
            // the 9 too, although its answer carries a valid 42.
            QTest::newRow(qPrintable(m + " 42")) << m << true << 42 << 42;
            QTest::newRow(qPrintable(m + " 300 refused")) << m << true << 300 << 9;
            QTest::newRow(qPrintable(m + " -1 refused")) << m << true << -1 << 9;
            QTest::newRow(qPrintable(m + " cancel")) << m << false << 42 << 9;
        }
    }
    void setLevelValue() {
        QFETCH(QString, mode);
        QFETCH(bool, ok);
        QFETCH(int, value);
        QFETCH(int, expected);
        ScriptedPrompter prompter;
        Frame f(mode);
        Node *a = f.node("/t/a.jpg", 9);
        Node *b = f.node("/t/b.jpg", 9);
        Edge *e = f.edge(a, b, simOf(mode, 2), 9);
        f.graph().bEdit = false;
        // Queues one answer for the node dialog and one for the edge dialog. Nothing is selected,
        // so both work on the whole result.
        for (int round = 0; round < 2; ++round) {
            ScriptedPrompter::Answer answer;
            answer.ok = ok;
            answer.intValue = value;
            prompter.answers.enqueue(answer);
        }
        f.slotPopupNodeLevelCustom();
        f.slotPopupEdgeLevelCustom();
        QCOMPARE(int(quint8(a->level)), expected);
        QCOMPARE(int(quint8(b->level)), expected);
        QCOMPARE(int(quint8(e->level)), expected);
        QCOMPARE(prompter.calls.size(), 2);
        QCOMPARE(prompter.calls.first().title, QString("Set node level"));
        // The edit mark was cleared after the nodes were made, so it may be set here only if a
        // level has really changed; a refused or cancelled entry must not mark the result as
        // edited.
        QCOMPARE(f.slotIsEdit(), expected != 9);
    }
};

QTEST_MAIN(TestFileFrame)
#include "tst_file_frame.moc"
