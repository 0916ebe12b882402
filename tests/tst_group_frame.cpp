// The group-mode result frame over the Bin, AvgHash and OpenCV group graphs: which pairs become rows
// and in which order, the Sim cell look, real add-target jobs on generated folders, the file
// and folder edits through the undo stack (disk, graph, rows and stack), load and save.
#include "AppSettings.h"
#include "AuxZip.h"
#include "AvgHashGroupOps.h"
#include "BinGroupOps.h"
#include "CmdMng.h"
#include "ComputeJob.h"
#include "DataAvgHashGroup.h"
#include "DataBinGroup.h"
#include "DataFile.h"
#include "DataOpenCVGroup.h"
#include "DlgFileViewPairBase.h"
#include "Edge.h"
#include "FeatureGraph.h"
#include "GroupFrameBase.h"
#include "GroupFrameProbe.h"
#include "LockedDir.h"
#include "Logger.h"
#include "ScriptedPrompter.h"
#include "NodeAvgHashGroup.h"
#include "NodeBinGroup.h"
#include "NodeOpenCVGroup.h"
#include "OpenCVGroupOps.h"
#include "Screenshot.h"
#include "SimGroupOps.h"
#include "TestFeatures.h"
#include "TestGraph.h"
#include "TestUtil.h"
#include "ThreadBinReEdge.h"
#include "ThreadBinReNode.h"
#include "ThreadFeatureReEdge.h"
#include "ThreadFeatureReNode.h"

#include <QBrush>
#include <QCryptographicHash>
#include <QDir>
#include <QHeaderView>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <cmath>
#include <tuple>

using testutil::treeOf;
using testutil::writeFile;
using namespace groupprobe;

namespace {

constexpr int kJobGuardMs = 120000;

AppSettings *S() {
    return AppSettings::instance();
}

// Two folders whose images are the same (Bin: same bytes; the others: same pictures).
void fillGroup(const QString &dir, const QString &mode, const QStringList &names, int seed0) {
    QVERIFY(QDir().mkpath(dir));
    int seed = seed0;
    for (const QString &n : names) {
        if (mode == "bin")
            QVERIFY(writeFile(dir + "/" + n, testgraph::bytesOf(seed)));
        else if (mode == "opencv")
            QVERIFY(testutil::photo(quint32(seed)).save(dir + "/" + n, "PNG"));
        else
            QVERIFY(testutil::makeImage(64, 64, Qt::black, Qt::white, seed).save(dir + "/" + n, "JPG"));
        ++seed;
    }
}


// Groups g/<name> of the same two pictures, compared and each pair shown as one row, with the
// dust folder beside them; null when that did not come out.
std::unique_ptr<Probe> likeGroups(const QString &mode, const QString &r, const QStringList &names) {
    AppSettings::instance()->setString(DUST_PATH, r + "/dust");
    if (!QDir().mkpath(r + "/dust")) return nullptr;
    for (const QString &n : names) fillGroup(r + "/g/" + n, mode, {"1.jpg", "2.jpg"}, 1);
    auto fp = makeFrame(mode);
    if (!runAddTarget(*fp, {r + "/g"})) return nullptr;
    fp->slotReView();
    if (fp->rowCount() != int(names.size() * (names.size() - 1) / 2)) return nullptr;
    return fp;
}

std::unique_ptr<Probe> twoLikeGroups(const QString &mode, const QString &r) {
    return likeGroups(mode, r, {"x", "y"});
}

// Selects every cell of the pair's row.
void selectPair(Probe &f, Node *a, Node *b) {
    const int row = f.rowOfPair(a, b);
    QVERIFY(row >= 0);
    f.tableView()->selectionModel()->select(f.tableModel()->index(row, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// What a re-edge or re-node controller was given: its skip index and the length of its work
// list (edges, digests or nodes); -1 for another job.
QPair<int, int> workOf(ComputeJob *job) {
    if (auto *j = qobject_cast<ThreadBinReEdge *>(job)) return {j->skip, int(j->keys.size())};
    if (auto *j = qobject_cast<ThreadFeatureReEdge *>(job)) return {j->skip, int(j->edges.size())};
    if (auto *j = qobject_cast<ThreadBinReNode *>(job)) return {j->skip, int(j->nodes.size())};
    if (auto *j = qobject_cast<ThreadFeatureReNode *>(job)) return {j->skip, int(j->nodes.size())};
    return {-1, -1};
}

// Every row shows a pair of groups the graph holds, through the edge the graph has between them.
void expectRowsConsistent(Probe &f) {
    for (int i = 0; i < f.rowCount(); ++i) {
        const PairRow &row = f.tableModel()->row(i);
        QVERIFY(f.graph().hasNode_lock(row.a, Side::Both));
        QVERIFY(f.graph().hasNode_lock(row.b, Side::Both));
        QVERIFY(f.graph().hasEdge_lock(row.edge, Side::Both));
        QCOMPARE(f.graph().edgeBetween(row.a, row.b, Side::Target), row.edge);
    }
}

// Starts the frame's re-edge or re-node.
void startJob(Probe &f, const QString &job) {
    if (job == "ReEdge")
        f.slotReEdge();
    else
        f.slotReNode();
}

// Every file below root with a digest of its bytes: a rename that exchanges names shows.
QStringList contentsOf(const QString &root) {
    QStringList out;
    for (const QString &rel : treeOf(root)) {
        const QFileInfo fi(root + "/" + rel);
        if (!fi.isFile()) continue;
        out << rel + ":" + QCryptographicHash::hash(testutil::readFile(fi.filePath()), QCryptographicHash::Md5).toHex();
    }
    return out;
}

// One data row per mode, in the column "mode".
void modeRows() {
    QTest::addColumn<QString>("mode");
    for (const QString &m : kModes) QTest::newRow(qPrintable(m)) << m;
}

} // namespace

class TestGroupFrame : public QObject {
    Q_OBJECT
private slots:
    void init() {
        AppSettings::release();
        S()->setDefaults();
        S()->setBool(B_LIMIT_MEM, false);
        S()->setBool(TABLE_SORT, false);
        S()->setInt(VIEW_NODE_COMP, 1);
        S()->setInt(VIEW_NODE_NAME, 2);
        S()->setDouble(VIEW_SIM_VAL_LIMIT_LOW, 0.8);
        S()->setDouble(VIEW_SIM_VAL_LIMIT_HIGH, 1.0);
        CmdMng::clear();
    }
    void cleanup() { CmdMng::clear(); }

    void filters_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("setting"); // setting changed for the case (0: none)
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("setting2");
        QTest::addColumn<int>("value2");
        QTest::addColumn<int>("levelA");
        QTest::addColumn<int>("levelB");
        QTest::addColumn<int>("edgeLevel");
        QTest::addColumn<QByteArray>("sim");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("reviewed"); // -1: as shown
        for (const QString &m : kModes) {
            const QByteArray sim = plainSim(m);
            const auto row = [&](const QString &name) -> QTestData & {
                return QTest::newRow(qPrintable(m + ": " + name)) << m;
            };
            row("no filter") << 0 << 0 << 0 << 0 << 1 << 1 << 1 << sim << true << -1;
            // levels 3 and 5 against v = 3
            static const bool expect[] = {false, true, false, false, true, false, false, true};
            for (int kind = 1; kind <= 7; ++kind)
                row(QString("node kind %1").arg(kind)) << int(VIEW_NODE_FILTER_LEVEL_ENUM) << kind
                                                       << int(VIEW_NODE_FILTER_LEVEL_VAL) << 3 << 3 << 5 << 1 << sim
                                                       << expect[kind] << -1;
            row("level 200 over 100") << int(VIEW_NODE_FILTER_LEVEL_ENUM) << 4 << int(VIEW_NODE_FILTER_LEVEL_VAL) << 100
                                      << 200 << 200 << 1 << sim << true << -1;
            row("level 200 kind 5 at 100") << int(VIEW_NODE_FILTER_LEVEL_ENUM) << 5 << int(VIEW_NODE_FILTER_LEVEL_VAL)
                                           << 100 << 200 << 200 << 1 << sim << false << -1;
            row("edge equal") << int(VIEW_EDGE_FILTER_LEVEL_ENUM) << 2 << int(VIEW_EDGE_FILTER_LEVEL_VAL) << 4 << 1 << 1
                              << 4 << sim << true << -1;
            row("edge differs") << int(VIEW_EDGE_FILTER_LEVEL_ENUM) << 3 << int(VIEW_EDGE_FILTER_LEVEL_VAL) << 4 << 1
                                << 1 << 4 << sim << false << -1;
        }
        const auto bin = [](const char *name) -> QTestData & { return QTest::newRow(name) << QString("bin"); };
        const char *keys[] = {"1:1:1", "1:1:0", "1:0", "0:1", "0:0"};
        for (int t = 1; t <= 5; ++t)
            for (int k = 0; k < 5; ++k)
                bin(qPrintable(QString("bin sim type %1, key %2").arg(t).arg(keys[k])))
                    << int(VIEW_SIM_TYPE) << t << 0 << 0 << 1 << 1 << 1 << QByteArray(keys[k]) << (t == k + 1) << -1;
        bin("bin sim type 3, unknown key") << int(VIEW_SIM_TYPE) << 3 << 0 << 0 << 1 << 1 << 1 << QByteArray("9:9")
                                           << true << 0;
        bin("bin sim type 6, known key") << int(VIEW_SIM_TYPE) << 6 << 0 << 0 << 1 << 1 << 1 << QByteArray("1:0")
                                         << false << 1;
        for (const QString &m : kSimModes) {
            const auto sim = [&](const char *name) -> QTestData & {
                return QTest::newRow(qPrintable(m + ": " + name)) << m;
            };
            sim("p = 0 rejected") << 0 << 0 << 0 << 0 << 1 << 1 << 1 << QByteArray("0.00/0.95/0.90") << false << -1;
            sim("p = 0.85 whatever the window") << int(VIEW_SIM_VAL_LIMIT_LOW) << 95 << 0 << 0 << 1 << 1 << 1
                                                 << QByteArray("0.85/0.10/0.10") << true << 0;
            sim("two numbers inside") << int(VIEW_SIM_VAL_LIMIT_LOW) << 75 << 0 << 0 << 1 << 1 << 1
                                      << QByteArray("0.75/0.99") << true << -1;
            sim("two numbers under") << int(VIEW_SIM_VAL_LIMIT_LOW) << 76 << 0 << 0 << 1 << 1 << 1
                                     << QByteArray("0.75/0.99") << false << -1;
            sim("two numbers over") << int(VIEW_SIM_VAL_LIMIT_HIGH) << 74 << 0 << 0 << 1 << 1 << 1
                                    << QByteArray("0.75/0.99") << false << -1;
        }
    }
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
        QFETCH(int, reviewed);
        // The live filter and the rebuild agree except where the rebuild walks a block of the
        // sorted list (Bin) or tests the window on the first number (AvgHash).
        // The limits are given in hundredths.
        if (setting == VIEW_SIM_VAL_LIMIT_LOW || setting == VIEW_SIM_VAL_LIMIT_HIGH)
            S()->setDouble(setting, value / 100.0);
        else if (setting)
            S()->setInt(setting, value);
        if (setting2) S()->setInt(setting2, value2);
        for (const bool review : {false, true}) {
            auto fp = makeFrame(mode); Probe &f = *fp;
            Node *a = f.node("/t/a", {"a.jpg"}, levelA);
            Node *b = f.node("/t/b", {"a.jpg"}, levelB);
            Edge *e = f.edge(a, b, sim, edgeLevel);
            if (review)
                f.slotReView();
            else
                QCOMPARE(f.addEdge_unlock(e), shown);
            const bool expected = review && reviewed >= 0 ? reviewed == 1 : shown;
            QCOMPARE(f.rowCount(), expected ? 1 : 0);
            if (expected) QCOMPARE(f.tableModel()->index(0, GroupFrameBase::COL_LEVEL_A).data().toString(),
                                QString::number(levelA));
        }
    }

    void limitAndSamePath_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("rows");
        for (const QString &m : kModes) {
            QTest::newRow(qPrintable(m + " limit 3")) << m << 3 << 3;
            QTest::newRow(qPrintable(m + " limit 0")) << m << 0 << 5;
            QTest::newRow(qPrintable(m + " limit -1")) << m << -1 << 5;
        }
    }
    // Five pairs and one pair of two nodes with one path: the limit caps live rows and re-view.
    void limitAndSamePath() {
        QFETCH(QString, mode);
        QFETCH(int, limit);
        QFETCH(int, rows);
        S()->setInt(VIEW_LIMIT_EDGE, limit);
        auto fp = makeFrame(mode); Probe &f = *fp;
        QList<Edge *> edges;
        for (int i = 0; i < 5; ++i)
            edges << f.edge(f.node(QString("/t/a%1").arg(i)), f.node(QString("/t/b%1").arg(i)), plainSim(mode));
        // A pair of one path (a target and a query of one folder) never gets a row.
        Node *twin = f.node("/t/a0", {"a.jpg"}, 1, Side::Query);
        QVERIFY(twin);
        edges << f.edge(f.groupOfPath("/t/a0"), twin, plainSim(mode), 1, Side::Target);
        for (Edge *e : edges) f.addEdge_unlock(e);
        QCOMPARE(f.rowCount(), rows);
        f.slotReView();
        QCOMPARE(f.rowCount(), rows);
        for (int r = 0; r < f.rowCount(); ++r)
            QVERIFY(f.tableModel()->row(r).a->path != f.tableModel()->row(r).b->path);
    }

    void pairOrder_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("comp");
        QTest::addColumn<bool>("inverse");
        QTest::addColumn<bool>("copyFirst"); // the data delivers the copy as first node
        QTest::addColumn<QString>("expectA");
        for (const QString &m : kModes)
            for (int comp : {1, 2})
                for (bool inv : {false, true})
                    for (bool copyFirst : {false, true})
                        QTest::newRow(qPrintable(QString("%1 comp %2%3%4").arg(m).arg(comp).arg(inv ? " inverse" : "")
                                                     .arg(copyFirst ? " copy first" : "")))
                            << m << comp << inv << copyFirst << (inv ? QString("X(2).zip") : QString("X.zip"));
    }
    // A numbered copy of an archive follows it in normal order and leads in inverse order.
    void pairOrder() {
        QFETCH(QString, mode);
        QFETCH(int, comp);
        QFETCH(bool, inverse);
        QFETCH(bool, copyFirst);
        QFETCH(QString, expectA);
        S()->setInt(VIEW_NODE_COMP, comp);
        S()->setBool(VIEW_NODE_COMP_INV_ORDER, inverse);
        for (const bool review : {false, true}) {
            auto fp = makeFrame(mode); Probe &f = *fp;
            Node *orig = f.node("/d/X.zip");
            Node *copy = f.node(comp == 2 ? "/e/X(2).zip" : "/d/X(2).zip");
            Edge *e = copyFirst ? f.edge(copy, orig, plainSim(mode)) : f.edge(orig, copy, plainSim(mode));
            if (review)
                f.slotReView();
            else
                QVERIFY(f.addEdge_unlock(e));
            QCOMPARE(f.rowCount(), 1);
            QCOMPARE(f.tableModel()->row(0).a->path.section('/', -1), expectA);
        }
        // Plain folders keep the plain order.
        auto gp = makeFrame(mode); Probe &g = *gp;
        g.addEdge_unlock(g.edge(g.node("/d/b"), g.node("/d/a"), plainSim(mode)));
        QCOMPARE(g.tableModel()->row(0).a->path, inverse ? QString("/d/b") : QString("/d/a"));
        // The query layout puts the query group first whatever the order says.
        S()->setInt(COMP_TYPE, 2);
        auto qp = makeFrame(mode); Probe &q = *qp;
        Node *t = q.node("/d/a", {"a.jpg"}, 1, Side::Target);
        Node *query = q.node("/q/z", {"a.jpg"}, 1, Side::Query);
        QVERIFY(q.addEdge_unlock(q.edge(t, query, plainSim(mode), 1, Side::Query)));
        QCOMPARE(q.tableModel()->row(0).a, query);
    }

    // The copy rule's match: "*" and "?" in a path act as wildcards, every other character
    // (regular-expression ones too) stands for itself; "?" is one character even outside the
    // basic plane.
    void numberedCopy_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("original");
        QTest::addColumn<bool>("copy");
        QTest::newRow("numbered") << "/d/X(2).zip" << "/d/X.zip" << true;
        QTest::newRow("any text, none") << "X(copy 1).zip" << "X.zip" << true;
        QTest::newRow("empty parentheses") << "X().zip" << "X.zip" << true;
        QTest::newRow("original is no copy") << "/d/X.zip" << "/d/X(2).zip" << false;
        QTest::newRow("other folder") << "/e/X(2).zip" << "/d/X.zip" << false;
        QTest::newRow("other name") << "Y(2).zip" << "X.zip" << false;
        QTest::newRow("case") << "x(2).zip" << "X.zip" << false;
        QTest::newRow("upper suffix") << "X(2).ZIP" << "X.ZIP" << false;
        QTest::newRow("folders equal") << "/d/a" << "/d/a" << true;
        QTest::newRow("folders differ") << "/d/a" << "/d/b" << false;
        QTest::newRow("two suffixes") << "a(1).zip(2).zip" << "a.zip.zip" << true;
        QTest::newRow("star takes the rest") << "a(1).zip(2).zip" << "a.zip" << true;
        QTest::newRow("star in path") << "/d/any name(3).zip" << "/d/*.zip" << true;
        QTest::newRow("star needs parentheses") << "/d/b.zip" << "/d/*.zip" << false;
        QTest::newRow("question mark") << "ab(1).zip" << "a?.zip" << true;
        QTest::newRow("question mark, one char") << "a(1).zip" << "a?.zip" << false;
        QTest::newRow("brackets literal") << "[x]y(1).zip" << "[x]y.zip" << true;
        QTest::newRow("brackets no class") << "xy(1).zip" << "[x]y.zip" << false;
        QTest::newRow("regex characters") << "a.b+c^$|\\(9).zip" << "a.b+c^$|\\.zip" << true;
        QTest::newRow("dot literal") << "aXb(1).zip" << "a.b.zip" << false;
        QTest::newRow("outside basic plane") << QString::fromUtf8("/d/\U0001F600(2).zip")
                                             << QString::fromUtf8("/d/\U0001F600.zip") << true;
        QTest::newRow("question mark, one code point") << QString::fromUtf8("a\U0001F600(1).zip") << "a?.zip" << true;
        QTest::newRow("folder with a star") << "/d/abc" << "/d/a*" << true;
        QTest::newRow("folder with a question mark") << "/d/ab" << "/d/a?" << true;
        QTest::newRow("folder named zip") << "/d/zip" << "/d/zip" << true;
        QTest::newRow("folder named zip, numbered") << "/d/zip(2)" << "/d/zip" << false;
        QTest::newRow(".zip inside a name") << "/d/a(1).zipper" << "/d/a.zipper" << true;
        QTest::newRow(".zip in a folder") << "/d(1).zip/a" << "/d.zip/a" << true;
        QTest::newRow(".zip in a folder, taken as it is") << "/d.zip/a" << "/d.zip/a" << false;
        QTest::newRow("ends with a dot") << "/d/a." << "/d/a." << true;
    }
    void numberedCopy() {
        QFETCH(QString, key);
        QFETCH(QString, original);
        QFETCH(bool, copy);
        QCOMPARE(GroupFrameBase::isNumberedCopyOf(key, original), copy);
    }

    void binSimCell_data() {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("tip");
        QTest::newRow("1:1:1") << QByteArray("1:1:1") << "#32cd32" << "same md5, same fname, same dname";
        QTest::newRow("1:1:0") << QByteArray("1:1:0") << "#c0ffc0" << "same md5, same fname, diff dname";
        QTest::newRow("1:0") << QByteArray("1:0") << "#ffffc0" << "same md5, diff fname";
        QTest::newRow("0:1") << QByteArray("0:1:0") << "#ffd0a0" << "other include another";
        QTest::newRow("0:0") << QByteArray("0:0") << "#ffc0c0" << "same part file";
        QTest::newRow("unknown") << QByteArray("x") << QString() << QString();
    }
    void binSimCell() {
        QFETCH(QByteArray, key);
        QFETCH(QString, colour);
        QFETCH(QString, tip);
        auto fp = makeFrame("bin"); Probe &f = *fp;
        QVERIFY(f.addEdge_unlock(f.edge(f.node("/t/a"), f.node("/t/b"), key)));
        const QModelIndex cell = f.tableModel()->index(0, GroupFrameBase::COL_SIM_VAL);
        QCOMPARE(cell.data().toString(), QString::fromLatin1(key));
        const QVariant bg = cell.data(Qt::BackgroundRole);
        QCOMPARE(bg.isValid() ? bg.value<QBrush>().color().name() : QString(), colour);
        QCOMPARE(cell.data(Qt::ToolTipRole).toString(), tip);
    }

    // The re-view's value test reads the first number alone, as the whole split reads it.
    void firstSimNumber_data() {
        QTest::addColumn<QByteArray>("sim");
        for (const char *sim : {"0.85/0.90/0.80", "0.85", " 0.85 /0.90", "0.85/", "/0.90", "", "x/0.90", "1e-1/2",
                                "-0.5/1", "0.85x/0.9", "nan/1", "inf", "0,85/0.9", "  /  "})
            QTest::newRow(sim) << QByteArray(sim);
    }
    void firstSimNumber() {
        QFETCH(QByteArray, sim);
        const float whole = SimGroupOps::simNumbers(sim).value(0);
        const float first = SimGroupOps::firstSimNumber(sim);
        QVERIFY2(std::isnan(whole) ? std::isnan(first) : first == whole, qPrintable(QString::number(first)));
    }

    // A re-view that takes many slices (one event-loop turn each) ends with the rows a re-view in
    // one slice gives: the same pairs, each side as the pair order puts it (numbered archive
    // copies after their originals), in the same order; sorted by a column, the stable order of
    // the cells' texts.
    void reviewInSlicesMatchesOneGo_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("column"); // -1: sorting off
        QTest::addColumn<int>("order");
        QTest::addColumn<int>("nameMode");
        for (const QString &m : kModes) {
            const auto row = [&](const QString &name) -> QTestData & {
                return QTest::newRow(qPrintable(m + ": " + name)) << m;
            };
            row("unsorted") << -1 << 0 << 2;
            row("by thumbnail A") << int(GroupFrameBase::COL_THUMB_A) << int(Qt::AscendingOrder) << 2;
            row("by name A, names only") << int(GroupFrameBase::COL_NAME_A) << int(Qt::AscendingOrder) << 3;
            row("by name B, descending") << int(GroupFrameBase::COL_NAME_B) << int(Qt::DescendingOrder) << 1;
            row("by Sim, descending") << int(GroupFrameBase::COL_SIM_VAL) << int(Qt::DescendingOrder) << 2;
            row("by Sim level") << int(GroupFrameBase::COL_SIM_LV) << int(Qt::AscendingOrder) << 2;
        }
    }
    void reviewInSlicesMatchesOneGo() {
        QFETCH(QString, mode);
        QFETCH(int, column);
        QFETCH(int, order);
        QFETCH(int, nameMode);
        S()->setInt(VIEW_NODE_NAME, nameMode);
        S()->setInt(VIEW_LIMIT_EDGE, -1);
        auto fp = makeFrame(mode);
        Probe &f = *fp;
        // 100 groups, two to a folder: an archive and its numbered copy, or two folders whose
        // names other folders have too.
        QList<Node *> nodes;
        for (int i = 0; i < 100; ++i) {
            const QString name = i % 4 < 2 ? (i % 2 ? QString("X(2).zip") : QString("X.zip")) : QString("f%1").arg(i % 5);
            nodes << f.node(QString("/g/d%1/%2").arg(i / 2, 2, 10, QChar('0')).arg(name));
            QVERIFY(nodes.last());
        }
        // Each group with the next 40 (4,000 pairs), the later one first now and then; values
        // repeat, a few the view keeps out.
        static const char *const binKeys[] = {"1:1:1", "1:1:0", "1:0..8", "0:1..5", "0:0..3"};
        int k = 0;
        for (int i = 0; i < 100; ++i)
            for (int d = 1; d <= 40; ++d, ++k) {
                const QByteArray sim = mode == "bin" ? QByteArray(binKeys[k % 5])
                                                     : "0." + QByteArray::number(70 + k * 7 % 30) + "/0.90/0.85";
                Node *a = nodes[i], *b = nodes[(i + d) % 100];
                QVERIFY(k % 3 ? f.edge(a, b, sim, 1 + k % 4) : f.edge(b, a, sim, 1 + k % 4));
            }
        if (column >= 0) {
            f.tableView()->setSortingEnabled(true);
            f.tableView()->sortByColumn(column, Qt::SortOrder(order));
        }
        const auto rowsNow = [&f] {
            QList<std::tuple<Node *, Node *, Edge *>> out;
            for (const PairRow &r : f.tableModel()->rows()) out << std::make_tuple(r.a, r.b, r.edge);
            return out;
        };
        // One slice: the first one walks every edge.
        f.setReviewPace(1 << 20, 1000000);
        f.slotReView();
        QVERIFY(!f.isReviewing());
        const auto oneGo = rowsNow();
        QVERIFY(oneGo.size() > 1000);
        // Many slices: one chunk of edges each, whatever the machine's speed.
        f.setReviewPace(1, 0);
        f.slotReView();
        QVERIFY(f.isReviewing());
        QVERIFY(f.tableModel()->rowCount() < oneGo.size());
        int turns = 0;
        while (f.isReviewing() && turns < 100000) {
            QCoreApplication::processEvents();
            ++turns;
        }
        QVERIFY2(turns >= 3, qPrintable(QString::number(turns)));
        QVERIFY(!f.isReviewing());
        QCOMPARE(rowsNow(), oneGo);
        QCOMPARE(f.tableView()->isSortingEnabled(), column >= 0);
        if (column < 0) return;
        // The sort's order: the stable order of the texts of the unsorted rows.
        QCOMPARE(f.tableView()->horizontalHeader()->sortIndicatorSection(), column);
        f.tableView()->setSortingEnabled(false);
        f.setReviewPace(1 << 20, 1000000);
        f.slotReView();
        QVERIFY(!f.isReviewing());
        const int textColumn = column == GroupFrameBase::COL_THUMB_A ? int(GroupFrameBase::COL_NAME_A) : column;
        QList<std::pair<QVariant, std::tuple<Node *, Node *, Edge *>>> keyed;
        const auto plain = rowsNow();
        for (int r = 0; r < plain.size(); ++r) {
            const QVariant text = f.tableModel()->index(r, textColumn).data();
            keyed << std::make_pair(column == GroupFrameBase::COL_SIM_LV ? QVariant(text.toInt()) : text, plain[r]);
        }
        const auto less = [](const QVariant &x, const QVariant &y) {
            return x.typeId() == QMetaType::Int ? x.toInt() < y.toInt() : x.toString() < y.toString();
        };
        std::stable_sort(keyed.begin(), keyed.end(), [&](const auto &x, const auto &y) {
            return order == Qt::AscendingOrder ? less(x.first, y.first) : less(y.first, x.first);
        });
        QList<std::tuple<Node *, Node *, Edge *>> expected;
        for (const auto &p : keyed) expected << p.second;
        QCOMPARE(oneGo, expected);
    }

    // Three numbers give the six-stop gradient, two the three-stop one, others none.
    void gradientCell_data() {
        QTest::addColumn<QString>("mode");
        for (const QString &m : kSimModes) QTest::newRow(qPrintable(m)) << m;
    }
    void gradientCell() {
        QFETCH(QString, mode);
        auto fp = makeFrame(mode); Probe &f = *fp;
        f.addEdge_unlock(f.edge(f.node("/t/a"), f.node("/t/b"), "0.90/0.95/0.85"));
        S()->setDouble(VIEW_SIM_VAL_LIMIT_LOW, 0.0);
        f.addEdge_unlock(f.edge(f.node("/t/c"), f.node("/t/d"), "0.90/0.95"));
        f.addEdge_unlock(f.edge(f.node("/t/e"), f.node("/t/f"), "0.90/0.95/0.85/0.2"));
        QCOMPARE(f.rowCount(), 3);
        const auto stops = [&](int r) {
            const QVariant v = f.tableModel()->index(r, GroupFrameBase::COL_SIM_VAL).data(Qt::BackgroundRole);
            if (!v.isValid() || !v.value<QBrush>().gradient()) return -1;
            return int(v.value<QBrush>().gradient()->stops().size());
        };
        QCOMPARE(stops(0), 6);
        QCOMPARE(stops(1), 3);
        QCOMPARE(stops(2), -1);
    }

    // Stop ends a running add-target job; the menus unlock once, after the job ended.
    void jobStop_data() { modeRows(); }
    void jobStop() {
        QFETCH(QString, mode);
        QTemporaryDir tmp;
        const QString r = tmp.path();
        for (int g = 0; g < 40; ++g) fillGroup(QString("%1/g%2").arg(r).arg(g), mode, {"a.jpg", "b.jpg"}, g * 2);
        auto fp = makeFrame(mode);
        Probe &f = *fp;
        QSignalSpy unlock(&f, &Frm::sig_MWMenuUnlock_addTarget);
        f.slotAddTarget({r});
        QVERIFY(f.isJobRunning());
        // A second start while one runs is refused and leaves the running job alone.
        f.slotAddTarget({r});
        QCOMPARE(unlock.count(), 0);
        f.slotProgressStop(true);
        QTRY_VERIFY_WITH_TIMEOUT(!f.isJobRunning(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(unlock.count(), 1, 30000);
        // Every row left points at an edge the graph holds.
        f.flushPendingEdges();
        for (int i = 0; i < f.rowCount(); ++i) QVERIFY(f.graph().hasEdge_lock(f.tableModel()->row(i).edge, Side::Both));
    }

    // An add target on one group folder that has ended while its finished() is still queued,
    // then a second add target at once: the second runs to its own end and adds its row.
    void addTargetRightAfterEnd_data() { modeRows(); }
    void addTargetRightAfterEnd() {
        QFETCH(QString, mode);
        QTemporaryDir tmp;
        const QString r = tmp.path();
        fillGroup(r + "/p", mode, {"a.jpg", "b.jpg"}, 1);
        fillGroup(r + "/q", mode, {"a.jpg", "b.jpg"}, 1);
        auto fp = makeFrame(mode);
        Probe &f = *fp;
        QSignalSpy unlock(&f, &Frm::sig_MWMenuUnlock_addTarget);
        f.slotAddTarget({r + "/p"});
        ComputeJob *first = f.runningJob();
        QVERIFY(first && first->wait(kJobGuardMs));
        f.slotAddTarget({r + "/q"});
        ComputeJob *second = f.runningJob();
        QVERIFY(second && second != first);
        QCoreApplication::sendPostedEvents(&f, QEvent::MetaCall);
        QTRY_VERIFY_WITH_TIMEOUT(!f.isJobRunning(), kJobGuardMs);
        QTRY_COMPARE_WITH_TIMEOUT(unlock.count(), 2, 30000);
        f.flushPendingEdges();
        QCOMPARE(f.graph().nodeCount(Side::Target), 2);
        QCOMPARE(f.rowCount(), 1);
    }

    // Thumbnails: a folder group asks for its first file (also in a sub-folder), a zip group for
    // the archive, answered as archive + "/dummy"; one answer serves every row of its group; an
    // answer that leads to no target group is dropped.
    void thumbnails_data() { modeRows(); }
    void thumbnails() {
        QFETCH(QString, mode);
        QTemporaryDir tmp;
        const QString r = tmp.path();
        QVERIFY(QDir().mkpath(r + "/g/sub"));
        QVERIFY(groupImage(1).save(r + "/g/sub/a.png"));
        QVERIFY(groupImage(2).save(r + "/g/b.png"));
        QVERIFY(makeGroupDir(r + "/src", {"m.png"}, 3));
        QString zip = r + "/z.zip";
        QVERIFY(zipDir(r + "/src", zip));
        QVERIFY(makeGroupDir(r + "/h", {"c.png"}, 4));
        // A folder whose name ends in ".zip" is a folder all the same.
        QVERIFY(makeGroupDir(r + "/d.zip", {"e.png"}, 6));
        S()->setBool(VIEW_THUMBNAIL, true);
        auto fp = makeFrame(mode);
        Probe &f = *fp;
        Node *g = f.node(r + "/g", {"sub/a.png", "b.png"});
        Node *z = f.node(zip, {"m.png"});
        Node *h = f.node(r + "/h", {"c.png"});
        Node *dz = f.node(r + "/d.zip", {"e.png"});
        QVERIFY(g && z && h && dz);
        f.pair(z, g, plainSim(mode));
        f.pair(z, h, plainSim(mode));
        f.pair(dz, h, plainSim(mode));
        QCOMPARE(f.rowCount(), 3);
        f.slotViewThumb(true);
        f.resize(900, 300);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.slotTableVScrollValueChanged(0);
        QTRY_VERIFY_WITH_TIMEOUT(f.hasThumb(zip), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(f.hasThumb(r + "/g/sub/a.png"), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(f.hasThumb(r + "/h/c.png"), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(f.hasThumb(r + "/d.zip/e.png"), 30000);
        // Both rows of the archive show its picture.
        for (int row = 0; row < 3; ++row) {
            if (f.tableModel()->row(row).a != z && f.tableModel()->row(row).b != z) continue;
            const int col = f.tableModel()->row(row).a == z ? GroupFrameBase::COL_THUMB_A : GroupFrameBase::COL_THUMB_B;
            QVERIFY(!f.tableModel()->index(row, col).data(Qt::DecorationRole).value<QIcon>().isNull());
        }
        // An answer of no target group adds nothing.
        f.slotTrFrmImageSetImage(r + "/elsewhere/x.png", groupImage(5));
        QVERIFY(!f.hasThumb(r + "/elsewhere/x.png"));
        QVERIFY(!f.hasThumb(r + "/elsewhere"));
    }

    void firstHeaderLabels_data() { modeRows(); }
    // A new frame of the target layout: the Bin frame names its columns after folders until the
    // main window first sets the header; the query layout and the others name files and queries.
    void firstHeaderLabels() {
        QFETCH(QString, mode);
        const auto labels = [](Probe &f) {
            const QStringList all = f.tableModel()->labels();
            return QStringList{all.value(GroupFrameBase::COL_NAME_A), all.value(GroupFrameBase::COL_LEVEL_A),
                               all.value(GroupFrameBase::COL_NAME_B), all.value(GroupFrameBase::COL_LEVEL_B)};
        };
        const QStringList files{"FileA", "Lv (FileA)", "FileB", "Lv (FileB)"};
        auto fp = makeFrame(mode);
        QCOMPARE(labels(*fp), mode == "bin" ? QStringList({"DirA", "Lv (DirA)", "DirB", "Lv (DirB)"}) : files);
        fp->setTableHeader();
        QCOMPARE(labels(*fp), files);
        S()->setInt(COMP_TYPE, 2);
        auto qp = makeFrame(mode, 4);
        QCOMPARE(labels(*qp), QStringList({"Query", "Lv (FileQ)", "FileB", "Lv (FileB)"}));
    }

    // Pictures of the Sim cells: the Bin match colours and the AvgHash gradients.
    void screenshots() {
        const QList<QByteArray> binKeys{"1:1:1", "1:1:0", "1:0", "0:1", "0:0"};
        const QList<QByteArray> avgKeys{"0.95/0.98/0.97", "0.50/0.90/0.60", "0.20/0.75/0.71", "0.85/0.99"};
        for (const QString &m : kModes) {
            S()->setDouble(VIEW_SIM_VAL_LIMIT_LOW, 0.0);
            auto fp = makeFrame(m);
            Probe &f = *fp;
            f.graph().setDirBase("/photos");  // names as a user sees them: relative to the result's folder
            const QList<QByteArray> &keys = m == "bin" ? binKeys : avgKeys;
            for (int i = 0; i < keys.size(); ++i)
                QVERIFY(f.addEdge_unlock(f.edge(f.node(QString("/photos/a%1").arg(i)), f.node(QString("/photos/b%1").arg(i)), keys[i])));
            f.resize(900, 300);
            f.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f));
            // New rows paint once the frame's short repaint hold has ended.
            QTRY_VERIFY_WITH_TIMEOUT(!f.isRepaintHeld(), 30000);
            QVERIFY(testutil::saveScreenshot(&f, "group_frame_" + m));
        }
    }

    // Real add-target jobs: two groups of the same images make one row; the job reports start
    // and end in order; save and load give the same pairs back; a failed load keeps the path.
    void jobSaveLoad_data() { modeRows(); }
    void jobSaveLoad() {
        QFETCH(QString, mode);
        QTemporaryDir tmp;
        const QString r = tmp.path();
        fillGroup(r + "/p", mode, {"a.jpg", "b.jpg", "c.jpg"}, 1);
        fillGroup(r + "/q", mode, {"a.jpg", "b.jpg", "c.jpg"}, 1);
        auto fp = makeFrame(mode); Probe &f = *fp;
        QSignalSpy lock(&f, &Frm::sig_MWMenuLock_addTarget);
        QSignalSpy unlock(&f, &Frm::sig_MWMenuUnlock_addTarget);
        QSignalSpy end(&f, &Frm::sig_StatusProgressEnd);
        QVERIFY(runAddTarget(f, {r}));
        QCOMPARE(lock.count(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(unlock.count(), 1, 30000);
        QVERIFY(end.count() >= 1);
        f.slotReView();
        QCOMPARE(f.rowCount(), 1);
        const QStringList pair{f.tableModel()->row(0).a->path, f.tableModel()->row(0).b->path};
        QCOMPARE(pair, QStringList({r + "/p", r + "/q"}));

        const QString file = r + "/result.tdat";
        QVERIFY(f.slotSave(file));
        QCOMPARE(f.slotGetDataPath(), file);
        {
            // File > Save writes a group result whole (the complete flag after the magic).
            QFile saved(file);
            QVERIFY(saved.open(QIODevice::ReadOnly));
            QDataStream in(&saved);
            setDataStreamFormat(in);
            QString magic;
            bool complete = false;
            in >> magic >> complete;
            QVERIFY(complete);
        }
        auto gp = makeFrame(mode, 4); Probe &g = *gp;
        QVERIFY(g.slotLoad(file));
        g.slotReView();
        QCOMPARE(g.rowCount(), 1);
        QCOMPARE(QStringList({g.tableModel()->row(0).a->path, g.tableModel()->row(0).b->path}), pair);
        QVERIFY(writeFile(r + "/junk.tdat", "not a data file"));
        QVERIFY(!g.slotLoad(r + "/junk.tdat"));
        QCOMPARE(g.slotGetDataPath(), file);
        // A good header over a cut body: the file is read on trial, the shown result and its path stay.
        const QByteArray whole = testutil::readFile(file);
        QVERIFY(writeFile(r + "/cut.tdat", whole.left(whole.size() / 2)));
        QVERIFY(!g.slotLoad(r + "/cut.tdat"));
        QCOMPARE(g.slotGetDataPath(), file);
        QCOMPARE(g.rowCount(), 1);
        QCOMPARE(g.graph().nodeCount(Side::Target), 2);
        // A save into a folder that does not exist fails and keeps the path too.
        QVERIFY(!g.slotSave(r + "/none/x.tdat"));
        QCOMPARE(g.slotGetDataPath(), file);
    }

    // Older group files whose magic reads as version 5 reach the mode's reader of older files,
    // in a full load and in an added one: the OpenCV groups' own layout, and the older Bin and
    // AvgHash layouts, which carry the shared 5.0 magic of their mode.
    void olderGroupFilesLoad_data() { modeRows(); }
    void olderGroupFilesLoad() {
        QFETCH(QString, mode);
        QTemporaryDir tmp;
        const QString r = tmp.path();
        QVERIFY(QDir().mkpath(r + "/g1") && QDir().mkpath(r + "/g2"));
        const QString file = r + "/old.tdat";
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QDataStream s(&out);
            setDataStreamFormat(s);
            const QByteArray md5(16, 'm');
            s << QString(mode == "bin" ? "TAVO_BG_5_0" : mode == "avghash" ? "TAVO_AVGHASHG_5_0" : "TAVO_OPENCVG_5_0")
              << qint32(4) << r << qint32(2);
            for (int id : {1, 2}) {
                const QString name = QString("g%1").arg(id);
                if (mode == "bin") {
                    NodeBinGroup g(id, name, {"x.jpg"}, {md5}, 1);
                    g.bDir = true;
                    g.write(s);
                } else if (mode == "avghash") {
                    NodeAvgHashGroup g(id, name, {"x.jpg"}, {testutil::hashOf(7)}, 1);
                    g.bDir = true;
                    g.write(s);
                } else {
                    NodeOpenCVGroup g(id, name, {"x.jpg"}, {testutil::hist({{3, 1.0f}})}, 1);
                    g.bDir = true;
                    g.write(s);
                }
            }
            s << qint32(1) << qint32(20) << QString(mode == "bin" ? "1:1:1" : "1.00/1.00/1.00") << qint8(1);
            if (mode == "bin") s << qint32(2) << md5 << qint32(1) << md5 << qint32(2);
            s << qint32(1) << qint32(20) << qint32(1) << qint32(2);
        }
        for (bool add : {false, true}) {
            auto gp = makeFrame(mode);
            Probe &g = *gp;
            QVERIFY(add ? g.slotLoadAdd(file) : g.slotLoad(file));
            QCOMPARE(g.graph().nodeCount(Side::Target), 2);
            QCOMPARE(g.graph().edgeCount(Side::Target), 1);
            QVERIFY(g.graph().nodeOfPath(r + "/g1", Side::Target));
            QCOMPARE(g.slotGetDataPath(), file);
        }
    }

    // Before the result has a data file, its base folder stands for the path (a result built
    // from an archive alone, or given a base folder).
    void dataPathFallsBackToBaseFolder_data() { modeRows(); }
    void dataPathFallsBackToBaseFolder() {
        QFETCH(QString, mode);
        auto fp = makeFrame(mode);
        Probe &f = *fp;
        QVERIFY(f.slotGetDataPath().isEmpty());
        f.graph().setDirBase("/photos/base");
        QCOMPARE(f.slotGetDataPath(), QString("/photos/base"));
    }

    // Add target: the first folder among the targets becomes the result's path while it has none
    // (an archive is passed over); with B_LOG the start names the first target only, the
    // similarity modes add their edge limit, and the end logs memory, time and the counts.
    void addTargetPathAndLog_data() { modeRows(); }
    void addTargetPathAndLog() {
        QFETCH(QString, mode);
        QTemporaryDir tmp;
        const QString r = tmp.path();
        QVERIFY(makeGroupDir(r + "/src", {"m.png"}, 3));
        QString zip = r + "/z.zip";
        QVERIFY(zipDir(r + "/src", zip));
        fillGroup(r + "/a", mode, {"1.jpg", "2.jpg"}, 1);
        fillGroup(r + "/b", mode, {"1.jpg", "2.jpg"}, 1);
        const QString logFile = r + "/log.txt";
        Logger::open(logFile);
        S()->setBool(B_LOG, true);
        S()->setDouble(VIEW_SIM_VAL_LIMIT_EDGE, 0.75);
        auto fp = makeFrame(mode);
        Probe &f = *fp;
        QVERIFY(runAddTarget(f, {zip, r + "/a", r + "/b"}));
        const QString counts = QString("  N:%1 / E:%2 / V:%3")
                                   .arg(f.graph().nodeCount(Side::Target))
                                   .arg(f.graph().edgeCount(Side::Target))
                                   .arg(f.rowCount());
        Logger::close();
        S()->setBool(B_LOG, false);
        QCOMPARE(f.slotGetDataPath(), r + "/a");
        QVERIFY(f.rowOfPair(f.groupOfPath(r + "/a"), f.groupOfPath(r + "/b")) >= 0);

        QFile log(logFile);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QStringList lines;
        for (const QByteArray &l : log.readAll().split('\n'))
            if (!l.trimmed().isEmpty()) lines << QString::fromUtf8(l).mid(Logger::prefix(Logger::LevelInfo).size());
        QCOMPARE(lines.filter(QRegularExpression("^AddTarget ")), QStringList{"AddTarget " + zip});
        int next = lines.indexOf("AddTarget " + zip) + 1;
        if (mode != "bin") QCOMPARE(lines.value(next++), QString("  ViewSimValLimitEdge:0.75"));
        QVERIFY2(lines.value(next++).startsWith("  mem:"), qPrintable(lines.join(" | ")));
        const int end = lines.indexOf(QRegularExpression("^  mem:.* \\(.*\\)$"), next);
        QVERIFY2(end >= 0, qPrintable(lines.join(" | ")));
        QVERIFY(lines.value(end + 1).startsWith("  time:"));
        QCOMPARE(lines.value(end + 2), counts);

        // A path once set stays; targets without a folder set none, and the result's base
        // folder stands in for it.
        QVERIFY(runAddTarget(f, {r + "/b"}));
        QCOMPARE(f.slotGetDataPath(), r + "/a");
        auto gp = makeFrame(mode, 4);
        QVERIFY(runAddTarget(*gp, {zip}));
        QCOMPARE(gp->slotGetDataPath(), gp->graph().dirBase());
    }

    // Re-target: a check in a worker drops the groups whose folder has gone, with their rows (the
    // pair view's row follows its pair), then the result's base folder is walked again, which
    // also finds a group added since.
    void reTarget_data() { modeRows(); }
    void reTarget() {
        QFETCH(QString, mode);
        QTemporaryDir tmp;
        const QString r = tmp.path();
        auto fp = likeGroups(mode, r, {"x", "y", "z"});
        QVERIFY(fp);
        Probe &f = *fp;
        QVERIFY(!f.graph().dirBase().isEmpty());
        // The pair view on the last row; the group it does not show goes, and both rows above.
        Node *a = f.tableModel()->row(2).a, *b = f.tableModel()->row(2).b;
        Node *gone = nullptr;
        for (const QString n : {"x", "y", "z"})
            if (Node *g = f.groupOfPath(r + "/g/" + n); g != a && g != b) gone = g;
        QVERIFY(a && b && gone);
        const QString gonePath = gone->path;
        f.tableView()->setCurrentIndex(f.tableModel()->index(2, GroupFrameBase::COL_NAME_A));
        f.slotDlgFileView();
        QCOMPARE(f.fileViewRow(), 2);
        QVERIFY(QDir(gonePath).removeRecursively());
        fillGroup(r + "/g/w", mode, {"1.jpg", "2.jpg"}, 1);

        QStringList order;
        QList<int> checkRanges;
        connect(&f, &Frm::sig_StatusProgressStart, this, [&](const QString &t) { order << "start:" + t; });
        connect(&f, &Frm::sig_StatusProgressEnd, this, [&](const QString &t) { order << "end:" + t; });
        connect(&f, &Frm::sig_StatusProgressRange, this, [&](int, int max) {
            if (order.size() == 1) checkRanges << max;
        });
        QSignalSpy unlock(&f, &Frm::sig_MWMenuUnlock_addTarget);
        f.slotReTarget();
        QTRY_VERIFY_WITH_TIMEOUT(order.size() >= 4 && unlock.size() >= 2, kJobGuardMs);
        QVERIFY(!f.isJobRunning());
        f.flushPendingEdges();
        QCOMPARE(order.mid(0, 3), (QStringList{"start:Phase 1/2 Check Exist...", "end:Phase 1/2 Check Exist end",
                                               "start:Phage 2/2 Update Node..."}));
        QVERIFY2(order.value(3).endsWith(" [sec]"), qPrintable(order.join(" | ")));
        QCOMPARE(checkRanges.value(0), 0);
        QCOMPARE(checkRanges.last(), 2);
        QVERIFY(!f.graph().nodeOfPath(gonePath, Side::Target));
        QCOMPARE(f.fileViewRow(), 0);
        QCOMPARE(f.rowOfPair(a, b), 0);
        Node *w = f.groupOfPath(r + "/g/w");
        QVERIFY(w);
        QCOMPARE(f.graph().nodeCount(Side::Target), 3);
        QVERIFY(f.rowOfPair(a, w) >= 0);
        QVERIFY(f.rowOfPair(b, w) >= 0);
        QCOMPARE(f.rowCount(), 3);
        expectRowsConsistent(f);
        QVERIFY(!f.isSortLocked());
    }

    // Every text a group frame looks up in its mode's context, from building its menus and
    // headers through its jobs (start, stop, end and busy texts, the re-target phases, the skip
    // dialogs), shows in Japanese: from the mode's own context or else from the shared group
    // or file context the frame bodies mark their texts in.
    void textsHaveJapanese_data() { modeRows(); }
    void textsHaveJapanese() {
        QFETCH(QString, mode);
        const QByteArray own = mode == "bin"      ? "FrmBinGroupResultBase"
                               : mode == "opencv" ? "FrmOpenCVGroupResultBase"
                                                  : "FrmAvgHashGroupResultBase";
        QTemporaryDir tmp;
        const QString r = tmp.path();
        fillGroup(r + "/g/x", mode, {"1.jpg", "2.jpg"}, 1);
        fillGroup(r + "/g/y", mode, {"1.jpg", "2.jpg"}, 1);
        S()->setBool(ALWAYS_VIEW_DATA_INFO, false);
        testutil::ContextRecorder rec(own);
        QCoreApplication::installTranslator(&rec);
        auto fp = makeFrame(mode);
        Probe &f = *fp;
        {
            ScriptedPrompter prompter; // every dialog cancelled
            QSignalSpy unlock(&f, &Frm::sig_MWMenuUnlock_addTarget);
            f.slotAddTarget({r + "/g"});
            f.slotReEdge(); // refused while the job runs
            f.slotProgressStop(true);
            QVERIFY(unlock.wait(kJobGuardMs));
            QTRY_VERIFY_WITH_TIMEOUT(!f.isJobRunning(), 30000);
            f.slotReTarget();
            QTRY_VERIFY_WITH_TIMEOUT(!f.isJobRunning() && unlock.size() >= 3, kJobGuardMs);
            f.slotReEdge();
            f.slotReNode();
            QCOMPARE(prompter.calls.size(), 2);
        }
        QCoreApplication::removeTranslator(&rec);
        for (const char *t : {"add target...", "busy: wait for the running work to end", "%1 [sec]", "ReEdge Skip Index",
                              "Phase 1/2 Check Exist...", "Phage 2/2 Update Node...", "Update All Node / Skip Index",
                              "FileA", "Lv (Sim)", "Zip ..."})
            QVERIFY2(rec.asked.contains(t), t);
        QTranslator ja;
        QVERIFY(ja.load(":/tavo_ja.qm"));
        QCoreApplication::installTranslator(&ja);
        QStringList missing;
        for (const QString &t : std::as_const(rec.asked)) {
            const QByteArray src = t.toUtf8();
            QString expected;
            for (const char *ctx : {own.constData(), "FrmBinGroupResultBase", "FrmBinFileResultBase"}) {
                expected = ja.translate(ctx, src.constData());
                if (!expected.isEmpty()) break;
            }
            if (expected.isEmpty() || f.trText(src.constData()) != expected) missing << t;
        }
        QCoreApplication::removeTranslator(&ja);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(" | ")));
    }

    // Re-edge and re-node over the whole result or the selected pair, on three groups of the same
    // pictures whose third folder was deleted on disk: the mode's controller gets the selection
    // (Bin re-edge: the two digests the pair shares) or, without one, the skip index the dialog
    // gave; the job reports lock, start, progress, unlock and its time in that order; the gone
    // group leaves with its rows, and a re-edge puts back the value of a pair it re-scores. A
    // cancelled dialog starts nothing; a skip past every item changes nothing.
    void reEdgeReNode_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("job");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<int>("answer"); // skip index; -1: Cancel; -2: the bound offered
        QTest::addColumn<QString>("controller");
        const QHash<QString, QString> controllers{
            {"bin ReEdge", "ThreadBinReEdge"},          {"bin ReNode", "ThreadBinGroupReNode"},
            {"avghash ReEdge", "ThreadAvgHashReEdge"},  {"avghash ReNode", "ThreadAvgHashGroupReNode"},
            {"opencv ReEdge", "ThreadOpenCVReEdge"},    {"opencv ReNode", "ThreadOpenCVGroupReNode"}};
        for (const QString &m : kModes)
            for (const QString job : {"ReEdge", "ReNode"}) {
                const QString c = controllers.value(m + " " + job);
                const auto row = [&](const char *what) -> QTestData & {
                    return QTest::newRow(qPrintable(m + " " + job + ": " + what)) << m << job;
                };
                row("all") << false << 0 << c;
                row("selected pair") << true << 0 << c;
                row("cancel") << false << -1 << c;
                row("skip everything") << false << -2 << c;
            }
    }
    void reEdgeReNode() {
        QFETCH(QString, mode);
        QFETCH(QString, job);
        QFETCH(bool, selected);
        QFETCH(int, answer);
        QFETCH(QString, controller);
        QTemporaryDir tmp;
        const QString r = tmp.path();
        auto fp = likeGroups(mode, r, {"x", "y", "z"});
        QVERIFY(fp);
        Probe &f = *fp;
        Node *x = f.groupOfPath(r + "/g/x"), *y = f.groupOfPath(r + "/g/y"), *z = f.groupOfPath(r + "/g/z");
        QVERIFY(x && y && z);
        Edge *xy = f.graph().edgeBetween(x, y, Side::Target);
        QVERIFY(xy);
        const QByteArray value = xy->simVal;
        // A wrong value that the re-scoring of the pair corrects.
        if (job == "ReEdge") xy->simVal = mode == "bin" ? QByteArray("0:0") : QByteArray("0.10/0.10/0.10");
        QVERIFY(QDir(r + "/g/z").removeRecursively());

        int bound = f.graph().nodeCount(Side::Target);
        if (job == "ReEdge")
            bound = mode == "bin" ? 2 : 3 + dynamic_cast<FeatureGraph &>(f.graph()).treeBucketCount();
        const int skip = answer == -2 ? bound : qMax(answer, 0);
        ScriptedPrompter prompter;
        prompter.answerInt(skip, answer != -1);
        if (selected) selectPair(f, x, z);

        QStringList order;
        int rangeMax = 0;
        QList<int> values;
        connect(&f, &Frm::sig_MWMenuLock_addTarget, this, [&] { order << "lock"; });
        connect(&f, &Frm::sig_MWMenuUnlock_addTarget, this, [&] { order << "unlock"; });
        connect(&f, &Frm::sig_StatusProgressStart, this, [&](const QString &t) { order << "start:" + t; });
        connect(&f, &Frm::sig_StatusProgressEnd, this, [&](const QString &t) { order << "end:" + t; });
        connect(&f, &Frm::sig_StatusProgressRange, this, [&](int, int max) { rangeMax = qMax(rangeMax, max); });
        connect(&f, &Frm::sig_StatusProgressSetVal, this, [&](int v) { values << v; });
        QString started;
        QPair<int, int> work;
        const bool ran = runFrameJob(f, [&] {
            startJob(f, job);
            if (ComputeJob *j = f.runningJob()) {
                started = j->metaObject()->className();
                work = workOf(j);
            }
        });

        if (selected) {
            QCOMPARE(prompter.calls.size(), 0);
        } else {
            QCOMPARE(prompter.calls.size(), 1);
            QCOMPARE(prompter.calls[0].kind, QString("getInt"));
            if (job == "ReEdge") {
                QCOMPARE(prompter.calls[0].title, QString("ReEdge Skip Index"));
                QCOMPARE(prompter.calls[0].text, QString("Skip [0 ~ %1] = ").arg(bound));
            } else {
                QCOMPARE(prompter.calls[0].title, QString("Update All Node / Skip Index"));
                QCOMPARE(prompter.calls[0].text, QString("No Selected, Update All Node.\nSkip [0 ~ 3] = "));
            }
        }
        if (answer == -1) {
            QVERIFY(!ran);
            QVERIFY(order.isEmpty());
            QVERIFY(started.isEmpty());
            QCOMPARE(f.rowCount(), 3);
            QVERIFY(!f.isSortLocked());
            return;
        }
        QVERIFY(ran);
        QCOMPARE(started, controller);
        // The selected pair: its groups, its edge, or the two digests its groups share.
        const int listed = !selected ? 0 : job == "ReNode" || mode == "bin" ? 2 : 1;
        QCOMPARE(work, qMakePair(skip, listed));
        QVERIFY(order.size() >= 4);
        QCOMPARE(order.mid(0, 2), (QStringList{"lock", "start:" + job + "..."}));
        QCOMPARE(order.mid(order.size() - 2, 1), QStringList{"unlock"});
        QVERIFY2(order.last().startsWith("end:") && order.last().endsWith(" [sec]"), qPrintable(order.last()));
        QVERIFY(rangeMax > 0);
        QVERIFY(!values.isEmpty());
        QCOMPARE(values.first(), skip);
        // The count only grows (the engines also count their channel's end marker, so its last
        // value may pass the range by one).
        for (int i = 1; i < values.size(); ++i) QVERIFY(values[i] >= values[i - 1]);
        QVERIFY(!f.isSortLocked());
        expectRowsConsistent(f);

        if (answer == -2) {
            // Nothing was visited: the gone group and its rows are still there.
            QCOMPARE(f.rowCount(), 3);
            QVERIFY(f.graph().hasNode_lock(z, Side::Both));
            return;
        }
        QCOMPARE(f.graph().nodeCount(Side::Target), 2);
        QVERIFY(!f.graph().nodeOfPath(r + "/g/z", Side::Target));
        QCOMPARE(f.rowCount(), 1);
        QCOMPARE(f.rowOfPair(x, y), 0);
        // Bin relinks every group of the shared digests, so the x-y pair too.
        if (job == "ReEdge" && (!selected || mode == "bin")) {
            QCOMPARE(f.graph().edgeBetween(x, y, Side::Target)->simVal, value);
            QCOMPARE(f.tableModel()->index(0, GroupFrameBase::COL_SIM_VAL).data().toString(), QString::fromLatin1(value));
        }
    }

    // Bin re-edge of a selection takes each digest that the two groups of a selected pair share,
    // once, in the first group's order; a selection whose groups share none asks for the skip
    // index as if nothing were selected.
    void binReEdgeSharedDigests_data() {
        QTest::addColumn<QStringList>("pairs"); // "a-b" of the groups below
        QTest::addColumn<QList<int>>("digests"); // the expected keys (their fill byte); empty: asked
        // The made-up digests of a group follow its path length: aa and bb hold 5 and 6, ccc
        // holds 6 and 7, dddddddd holds 11 and 12.
        QTest::newRow("one pair, two shared") << QStringList{"aa-bb"} << QList<int>{5, 6};
        QTest::newRow("two pairs, one digest in both") << QStringList{"aa-bb", "bb-ccc"} << QList<int>{5, 6};
        QTest::newRow("one shared") << QStringList{"ccc-aa"} << QList<int>{6};
        QTest::newRow("none shared") << QStringList{"aa-dddddddd"} << QList<int>{};
    }
    void binReEdgeSharedDigests() {
        QFETCH(QStringList, pairs);
        QFETCH(QList<int>, digests);
        auto fp = makeFrame("bin");
        Probe &f = *fp;
        QHash<QString, Node *> g;
        for (const QString n : {"aa", "bb", "ccc", "dddddddd"}) g[n] = f.node("/g/" + n, {"1.jpg", "2.jpg"});
        QItemSelection sel;
        for (const QString &p : pairs) {
            Node *a = g.value(p.section('-', 0, 0)), *b = g.value(p.section('-', 1, 1));
            QVERIFY(a && b);
            f.pair(a, b, "1:1:1");
            const int row = f.rowOfPair(a, b);
            QVERIFY(row >= 0);
            sel.select(f.tableModel()->index(row, GroupFrameBase::COL_SIM_VAL), f.tableModel()->index(row, GroupFrameBase::COL_SIM_VAL));
        }
        f.tableView()->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
        ScriptedPrompter prompter; // no answer: Cancel
        QSignalSpy lock(&f, &Frm::sig_MWMenuLock_addTarget);
        QList<QByteArray> keys;
        // The groups exist nowhere on disk: the run drops them, which is of no concern here.
        runFrameJob(f, [&] {
            f.slotReEdge();
            if (auto *j = qobject_cast<ThreadBinReEdge *>(f.runningJob())) keys = j->keys;
        });
        QList<QByteArray> expected;
        for (int d : digests) expected << QByteArray(16, char(d));
        QCOMPARE(keys, expected);
        QCOMPARE(prompter.calls.size(), digests.isEmpty() ? 1 : 0);
        QCOMPARE(lock.size(), digests.isEmpty() ? 0 : 1);
        QVERIFY(!f.isJobRunning());
    }

    // A job's note that a pair may have ended: a pair that still matches keeps its row; one that
    // no longer does loses its row, and its edge unless the edge's level was raised.
    void updateEdgeView_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("raised");
        for (const QString &m : kModes) {
            QTest::newRow(qPrintable(m + ", default level")) << m << false;
            QTest::newRow(qPrintable(m + ", raised level")) << m << true;
        }
    }
    void updateEdgeView() {
        QFETCH(QString, mode);
        QFETCH(bool, raised);
        QTemporaryDir tmp;
        const QString r = tmp.path();
        auto fp = twoLikeGroups(mode, r);
        QVERIFY(fp);
        Probe &f = *fp;
        Node *x = f.groupOfPath(r + "/g/x"), *y = f.groupOfPath(r + "/g/y");
        // A group of other pictures, paired by hand.
        QVERIFY(makeGroupDir(r + "/h/w", {"7.png", "8.png"}, 40));
        QVERIFY(runAddTarget(f, {r + "/h/w"}));
        Node *w = f.groupOfPath(r + "/h/w");
        QVERIFY(w);
        QVERIFY(!f.graph().edgeBetween(x, w, Side::Target));
        QVERIFY(!f.modeOps().pairStillMatches(&f.graph(), x, w));
        QVERIFY(f.modeOps().pairStillMatches(&f.graph(), x, y));
        const int level = S()->getInt(EDGE_LEVEL_DEF) + (raised ? 1 : 0);
        Edge *xw = f.pair(x, w, plainSim(mode), level);
        QCOMPARE(f.rowCount(), 2);

        f.slotUpdateEdgeView(x, y);
        QCOMPARE(f.rowCount(), 2);
        f.slotUpdateEdgeView(w, x);
        QCOMPARE(f.rowCount(), 1);
        QVERIFY(f.rowOfPair(x, y) >= 0);
        QCOMPARE(f.rowOfPair(x, w), -1);
        QCOMPARE(f.graph().hasEdge_lock(xw, Side::Target), raised);
        expectRowsConsistent(f);
        // A pair without a row: nothing to do.
        f.slotUpdateEdgeView(x, w);
        QCOMPARE(f.rowCount(), 1);
    }

    // Stop right after a re-edge or re-node started: the menus unlock only when the job has
    // ended, a stop text comes before the end text, and every row left is a pair of the graph;
    // a run started afterwards goes to its end.
    void reEdgeReNodeStop_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("job");
        for (const QString &m : kModes)
            for (const QString job : {"ReEdge", "ReNode"}) QTest::newRow(qPrintable(m + " " + job)) << m << job;
    }
    void reEdgeReNodeStop() {
        QFETCH(QString, mode);
        QFETCH(QString, job);
        QTemporaryDir tmp;
        const QString r = tmp.path();
        // Eight pairs of alike groups.
        for (int g = 0; g < 16; ++g) fillGroup(QString("%1/g%2").arg(r).arg(g), mode, {"a.jpg", "b.jpg"}, (g / 2) * 2 + 1);
        auto fp = makeFrame(mode);
        Probe &f = *fp;
        QVERIFY(runAddTarget(f, {r}));
        f.slotReView();
        const int rows = f.rowCount();
        QVERIFY(rows >= 1);
        S()->setBool(B_RENODE_REPAIR, true);

        ScriptedPrompter prompter;
        prompter.answerInt(0);
        prompter.answerInt(0);
        QSignalSpy lock(&f, &Frm::sig_MWMenuLock_addTarget);
        QSignalSpy unlock(&f, &Frm::sig_MWMenuUnlock_addTarget);
        QStringList ends;
        connect(&f, &Frm::sig_StatusProgressEnd, this, [&](const QString &t) { ends << t; });
        startJob(f, job);
        QCOMPARE(lock.size(), 1);
        f.slotProgressStop(true);
        QCOMPARE(unlock.size(), 0);
        QVERIFY(unlock.wait(kJobGuardMs));
        QTRY_VERIFY_WITH_TIMEOUT(!f.isJobRunning(), 30000);
        f.flushPendingEdges();
        QCOMPARE(unlock.size(), 1);
        QVERIFY(!ends.isEmpty());
        // The end text keeps the time and says that the job was stopped and where.
        QVERIFY2(QRegularExpression(R"( \[sec\]( \(stopped at \d+ / \d+\))?$)").match(ends.last()).hasMatch(),
                 qPrintable(ends.join(" | ")));
        const int stopAt = ends.indexOf(job + " stop");
        QVERIFY(stopAt < 0 || stopAt < ends.size() - 1);
        QVERIFY(!f.isSortLocked());
        expectRowsConsistent(f);

        // The class's stop does not stay set: the next run goes to its end with every pair.
        ends.clear();
        QVERIFY(runFrameJob(f, [&] { startJob(f, job); }));
        QVERIFY(!ends.contains(job + " stop"));
        QVERIFY(ends.last().endsWith(" [sec]"));
        f.slotReView();
        QCOMPARE(f.rowCount(), rows);
        expectRowsConsistent(f);
        QCOMPARE(prompter.calls.size(), 2);
    }

    // A group holding fewer features than files (only its representatives) has its files read in
    // a worker before its first file edit, the window serving events meanwhile and the frame busy;
    // what was read is kept, and so is what a refused edit read.
    void firstFileEditReadsGroupInWorker_data() { modeRows(); }
    void firstFileEditReadsGroupInWorker() {
        QFETCH(QString, mode);
        QTemporaryDir tmp;
        const QString r = tmp.path();
        S()->setString(DUST_PATH, r + "/dust");
        QVERIFY(QDir().mkpath(r + "/dust"));
        const QStringList names{"1.png", "2.png", "3.png", "4.png", "5.png", "6.png"};
        QVERIFY(makeGroupDir(r + "/g/p", names, 1));
        QVERIFY(makeGroupDir(r + "/g/q", names, 11));
        auto fp = makeFrame(mode);
        Probe &f = *fp;
        Node *p = f.node(r + "/g/p", names, 1, Side::Target, 1);
        Node *q = f.node(r + "/g/q", names, 1, Side::Target, 1);
        QVERIFY(p && q);
        const GroupModeOps &ops = f.modeOps();
        QVERIFY(!ops.filesComplete(&f.graph(), p));
        QSignalSpy locked(&f, &Frm::sig_MWMenuLock_addTarget), unlocked(&f, &Frm::sig_MWMenuUnlock_addTarget);
        bool busyWhileServing = false;
        int locksWhileServing = 0;
        QTimer::singleShot(0, &f, [&] {
            busyWhileServing = f.isBusy();
            locksWhileServing = int(locked.size() - unlocked.size());
        });
        QVERIFY(f.slotRenameFile(p, "1.png", "9.png"));
        // The window served events while the files were read, with the frame busy and the menus
        // locked (a close waits), and both are released after.
        QVERIFY(busyWhileServing);
        QCOMPARE(locksWhileServing, 1);
        QVERIFY(!f.isBusy());
        QCOMPARE(locked.size(), unlocked.size());
        QVERIFY(QFile::exists(r + "/g/p/9.png"));
        QVERIFY(ops.filesComplete(&f.graph(), p));
        // Straight to the graph, as an undo step runs it: refused (a taken name), and kept all the same.
        QString to = "2.png";
        QVERIFY(!ops.renameFile(&f.graph(), q, "1.png", to));
        QVERIFY(ops.filesComplete(&f.graph(), q));
        QVERIFY(QFile::exists(r + "/g/q/1.png"));
    }

    // File edits inside groups through the undo stack.
    void fileEdits_data() { modeRows(); }
    void fileEdits() {
        QFETCH(QString, mode);
        QTemporaryDir tmp;
        const QString r = tmp.path();
        S()->setString(DUST_PATH, r + "/dust");
        QVERIFY(QDir().mkpath(r + "/dust"));
        fillGroup(r + "/g/p", mode, {"1.jpg", "2.jpg", "3.jpg"}, 1);
        fillGroup(r + "/g/q", mode, {"1.jpg", "2.jpg", "3.jpg"}, 1);
        auto fp = makeFrame(mode); Probe &f = *fp;
        QVERIFY(runAddTarget(f, {r + "/g"}));
        f.slotReView();
        QCOMPARE(f.rowCount(), 1);
        Node *p = f.groupOfPath(r + "/g/p");
        Node *q = f.groupOfPath(r + "/g/q");
        QVERIFY(p && q);

        // Rename to a taken name: refused, nothing changes, nothing on the stack.
        QVERIFY(!f.slotRenameFile(p, "1.jpg", "2.jpg"));
        QCOMPARE(filesIn(r + "/g/p"), QStringList({"1.jpg", "2.jpg", "3.jpg"}));
        QCOMPARE(CmdMng::undoTexts().size(), 0);
        // A typed name with a folder part is refused before any command.
        QVERIFY(!f.slotRenameFile(p, "1.jpg", "../1.jpg"));
        QCOMPARE(CmdMng::undoTexts().size(), 0);

        // Renumber 1,2,3 to 2,3,4: no collision; undo gives the names back.
        QVERIFY(f.slotRenameFileAll(p, {"2.jpg", "3.jpg", "4.jpg"}));
        QCOMPARE(filesIn(r + "/g/p"), QStringList({"2.jpg", "3.jpg", "4.jpg"}));
        QCOMPARE(p->fileList(), QStringList({"2.jpg", "3.jpg", "4.jpg"}));
        QCOMPARE(testutil::readFile(r + "/g/p/2.jpg"), testutil::readFile(r + "/g/q/1.jpg"));
        QVERIFY(CmdMng::undo(1));
        QCOMPARE(filesIn(r + "/g/p"), QStringList({"1.jpg", "2.jpg", "3.jpg"}));
        QCOMPARE(p->fileList(), QStringList({"1.jpg", "2.jpg", "3.jpg"}));

        // Delete 1.jpg from both groups: 1.jpg and a numbered twin in the dust; undo both.
        QVERIFY(f.slotDeleteFile(p, "1.jpg"));
        QVERIFY(f.slotDeleteFile(q, "1.jpg"));
        QCOMPARE(filesIn(r + "/dust"), QStringList({"1(1).jpg", "1.jpg"}));
        QVERIFY(!filesIn(r + "/g/p").contains("1.jpg"));
        QCOMPARE(p->fileList(), QStringList({"2.jpg", "3.jpg"}));
        QVERIFY(CmdMng::undo(2));
        QCOMPARE(filesIn(r + "/dust"), QStringList());
        QCOMPARE(filesIn(r + "/g/p"), QStringList({"1.jpg", "2.jpg", "3.jpg"}));
        QCOMPARE(filesIn(r + "/g/q"), QStringList({"1.jpg", "2.jpg", "3.jpg"}));
        QCOMPARE(q->fileList(), QStringList({"1.jpg", "2.jpg", "3.jpg"}));

        // Move 1.jpg from p into q, where the name is taken: it becomes 1(1).jpg; undo moves it home.
        QVERIFY(f.slotMoveFileList(p, {"1.jpg"}, q));
        QCOMPARE(filesIn(r + "/g/p"), QStringList({"2.jpg", "3.jpg"}));
        QVERIFY(filesIn(r + "/g/q").contains("1(1).jpg"));
        QVERIFY(q->fileList().contains("1(1).jpg"));
        QVERIFY(CmdMng::undo(1));
        QCOMPARE(filesIn(r + "/g/p"), QStringList({"1.jpg", "2.jpg", "3.jpg"}));
        QCOMPARE(filesIn(r + "/g/q"), QStringList({"1.jpg", "2.jpg", "3.jpg"}));
        // Every row still points at an edge the graph holds.
        for (int i = 0; i < f.rowCount(); ++i) QVERIFY(f.graph().hasEdge_lock(f.tableModel()->row(i).edge, Side::Both));
    }

    // Folder edits: rename, swap of two folders, delete with a taken name.
    void folderEdits_data() { modeRows(); }
    void folderEdits() {
        QFETCH(QString, mode);
        QTemporaryDir tmp;
        const QString r = tmp.path();
        auto fp = twoLikeGroups(mode, r);
        QVERIFY(fp);
        Probe &f = *fp;
        Node *x = f.groupOfPath(r + "/g/x");
        Node *y = f.groupOfPath(r + "/g/y");
        QVERIFY(x && y);

        // A name with a folder part is refused; a free one done; undo back.
        QVERIFY(!f.slotRenameNode(x, "../x2"));
        QVERIFY(f.slotRenameNode(x, "x2"));
        QCOMPARE(x->path, r + "/g/x2");
        QVERIFY(QFileInfo(r + "/g/x2/1.jpg").isFile());
        QCOMPARE(f.groupOfPath(r + "/g/x2"), x);
        QVERIFY(CmdMng::undo(1));
        QCOMPARE(x->path, r + "/g/x");
        QVERIFY(QFileInfo(r + "/g/x/1.jpg").isFile());

        // Swap: names exchanged, contents follow; undo back.
        QVERIFY(writeFile(r + "/g/x/only-x.jpg", "X"));
        QVERIFY(f.slotSwapNodes(x, y));
        QCOMPARE(x->path, r + "/g/y");
        QCOMPARE(y->path, r + "/g/x");
        QVERIFY(QFileInfo(r + "/g/y/only-x.jpg").isFile());
        QCOMPARE(f.groupOfPath(r + "/g/y"), x);
        QVERIFY(CmdMng::undo(1));
        QCOMPARE(x->path, r + "/g/x");
        QVERIFY(QFileInfo(r + "/g/x/only-x.jpg").isFile());
        QCOMPARE(QDir(r + "/g").entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList({"x", "y"}));

        // Group delete: the folder goes to the dust, its row goes; a new folder takes the name;
        // undo brings it back as x(1) and a redo deletes x(1).
        QVERIFY(f.slotDeleteGroup(x));
        QVERIFY(!QFileInfo::exists(r + "/g/x"));
        QCOMPARE(f.rowCount(), 0);
        QVERIFY(QDir().mkpath(r + "/g/x"));
        QVERIFY(CmdMng::undo(1));
        QVERIFY(QFileInfo(r + "/g/x(1)/1.jpg").isFile());
        QTRY_VERIFY_WITH_TIMEOUT(f.groupOfPath(r + "/g/x(1)"), kJobGuardMs);
        QCOMPARE(f.rowCount(), 1);
        QVERIFY(CmdMng::redo(1));
        QVERIFY(!QFileInfo::exists(r + "/g/x(1)"));
        QVERIFY(QFileInfo(r + "/g/x").isDir());
    }


    // A folder or archive renamed onto a taken name gets a free numbered one (the other stays as
    // it is); its undo, when its old name was taken meanwhile, takes a free one as well, and the
    // redo and undo after it start from where the group really is.
    void renameOntoTakenName_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("zip");
        for (const QString &m : kModes) {
            QTest::newRow(qPrintable(m + " folder")) << m << false;
            QTest::newRow(qPrintable(m + " archive")) << m << true;
        }
    }
    void renameOntoTakenName() {
        QFETCH(QString, mode);
        QFETCH(bool, zip);
        QTemporaryDir tmp;
        const QString g = tmp.path() + "/g";
        const QString sfx = zip ? QStringLiteral(".zip") : QString();
        const auto make = [&](const QString &name, const QByteArray &bytes) {
            return zip ? writeFile(g + "/" + name + sfx, bytes) : writeFile(g + "/" + name + "/a.png", bytes);
        };
        QVERIFY(make("x", "x") && make("y", "y"));
        auto fp = makeFrame(mode);
        Probe &f = *fp;
        Node *x = f.node(g + "/x" + sfx);
        Node *y = f.node(g + "/y" + sfx);
        f.pair(x, y, plainSim(mode));

        QVERIFY(f.slotRenameNode(x, "y" + sfx));
        QCOMPARE(x->path, g + "/y(1)" + sfx);
        QCOMPARE(f.groupOfPath(g + "/y(1)" + sfx), x);
        QCOMPARE(y->path, g + "/y" + sfx);
        QCOMPARE(testutil::readFile(g + "/y" + sfx + (zip ? "" : "/a.png")), QByteArray("y"));

        // The old name taken meanwhile: the undo takes a free one beside it.
        QVERIFY(make("x", "new"));
        QVERIFY(CmdMng::undo(1));
        QCOMPARE(x->path, g + "/x(1)" + sfx);
        QCOMPARE(testutil::readFile(g + "/x" + sfx + (zip ? "" : "/a.png")), QByteArray("new"));
        QVERIFY(CmdMng::redo(1));
        QCOMPARE(x->path, g + "/y(1)" + sfx);
        QVERIFY(CmdMng::undo(1));
        QCOMPARE(x->path, g + "/x(1)" + sfx);
        QCOMPARE(testutil::readFile(g + "/x(1)" + sfx + (zip ? "" : "/a.png")), QByteArray("x"));
        QVERIFY(!QFileInfo::exists(g + "/y(1)" + sfx));
    }

    // An undo refused while the frame is busy leaves the edit done and the stack as it was: a
    // later redo has nothing to redo, and the undo works once the frame is free again.
    void refusedUndoKeepsStack_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("edit");
        for (const QString &m : kModes)
            for (const char *e : {"swap", "list rename exchanging names"})
                QTest::newRow(qPrintable(m + ": " + e)) << m << QString(e);
    }
    void refusedUndoKeepsStack() {
        QFETCH(QString, mode);
        QFETCH(QString, edit);
        QTemporaryDir tmp;
        const QString r = tmp.path();
        QVERIFY(makeGroupDir(r + "/g/x", {"1.png", "2.png"}, 1));
        QVERIFY(makeGroupDir(r + "/g/y", {"1.png", "2.png"}, 5));
        QVERIFY(writeFile(r + "/g/x/marker.txt", "X"));
        auto fp = makeFrame(mode); Probe &f = *fp;
        Node *x = f.node(r + "/g/x", {"1.png", "2.png"});
        Node *y = f.node(r + "/g/y", {"1.png", "2.png"});
        f.pair(x, y, plainSim(mode));
        const QStringList before = contentsOf(r + "/g");
        if (edit == "swap")
            QVERIFY(f.slotSwapNodes(x, y));
        else
            QVERIFY(f.slotRenameFileAll(x, {"2.png", "1.png"}));
        const QStringList done = contentsOf(r + "/g");
        QVERIFY(done != before);

        QSignalSpy status(&f, &Frm::sig_StatusMessage);
        QSignalSpy failed(CmdMng::instance(), &CmdMng::sig_cmdFailed);
        f.setBusy(true);
        QVERIFY(!CmdMng::undo(1));
        f.setBusy(false);
        QVERIFY(!status.isEmpty());
        QCOMPARE(failed.count(), 1);
        QCOMPARE(contentsOf(r + "/g"), done);
        QCOMPARE(CmdMng::undoTexts().size(), 1);
        QVERIFY(!CmdMng::canRedo());
        // Nothing to redo: the edit is not run a second time.
        QVERIFY(CmdMng::redo(1));
        QCOMPARE(contentsOf(r + "/g"), done);
        QVERIFY(CmdMng::undo(1));
        QCOMPARE(contentsOf(r + "/g"), before);
        QCOMPARE(x->path, r + "/g/x");
        QCOMPARE(y->path, r + "/g/y");
    }

    // Swaps: through a temporary name in one folder, an archive with a folder (each keeps its
    // kind), a name held by something else (a free numbered one, undone exactly), and parents
    // that refuse a step (nothing changes, nothing on the stack).
    void swap_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("kind");
        for (const QString &m : kModes)
            for (const char *k : {"same parent", "zip with folder", "taken name", "parent of A locked",
                                  "parent of B locked"})
                QTest::newRow(qPrintable(m + ": " + k)) << m << QString(k);
    }
    void swap() {
        QFETCH(QString, mode);
        QFETCH(QString, kind);
        QTemporaryDir tmp;
        const QString r = tmp.path();
        QString pathA = r + "/a/x", pathB = r + "/b/y", newA = r + "/a/y", newB = r + "/b/x";
        if (kind == "same parent") {
            pathA = r + "/p/x";
            pathB = r + "/p/y";
            newA = pathB;
            newB = pathA;
        }
        QVERIFY(makeGroupDir(pathB, {"1.png", "2.png"}, 1));
        if (kind == "zip with folder") {
            QVERIFY(makeGroupDir(r + "/src", {"1.png", "2.png"}, 1));
            pathA = r + "/a/x.zip";
            newA = r + "/a/y.zip";
            QVERIFY(QDir().mkpath(r + "/a"));
            QString zip = pathA;
            QVERIFY(zipDir(r + "/src", zip));
            QCOMPARE(zip, pathA);
            QVERIFY(QDir(r + "/src").removeRecursively());
        } else {
            QVERIFY(makeGroupDir(pathA, {"1.png", "2.png"}, 1));
            QVERIFY(writeFile(pathA + "/only-a.txt", "A"));
        }
        if (kind == "taken name") {
            // Not a group: it keeps its name and contents; B goes beside it.
            QVERIFY(makeGroupDir(r + "/b/x", {"z.png"}, 9));
            newB = r + "/b/x(1)";
        }
        auto fp = makeFrame(mode); Probe &f = *fp;
        Node *a = f.node(pathA, {"1.png", "2.png"});
        Node *b = f.node(pathB, {"1.png", "2.png"});
        f.pair(a, b, plainSim(mode));
        const QStringList before = contentsOf(r);

        if (kind.startsWith("parent of")) {
            testutil::LockedDir lock(kind == "parent of A locked" ? r + "/a" : r + "/b");
            if (!lock.ok()) QSKIP("no way to lock a folder here");
            QVERIFY(!f.slotSwapNodes(a, b));
            lock.unlock();
            QCOMPARE(contentsOf(r), before);
            QCOMPARE(a->path, pathA);
            QCOMPARE(b->path, pathB);
            QCOMPARE(f.groupOfPath(pathA), a);
            QCOMPARE(f.groupOfPath(pathB), b);
            QCOMPARE(CmdMng::undoTexts().size(), 0);
            QCOMPARE(f.rowCount(), 1);
            return;
        }
        QVERIFY(f.slotSwapNodes(a, b));
        QCOMPARE(a->path, newA);
        QCOMPARE(b->path, newB);
        QCOMPARE(f.groupOfPath(newA), a);
        QCOMPARE(f.groupOfPath(newB), b);
        if (kind == "zip with folder")
            QVERIFY(QFileInfo(newA).isFile());
        else
            QVERIFY(QFileInfo(newA + "/only-a.txt").isFile());
        QVERIFY(QFileInfo(newB + "/1.png").isFile());
        if (kind == "taken name") QCOMPARE(filesIn(r + "/b/x"), QStringList({"z.png"}));
        QCOMPARE(f.rowCount(), 1);

        QVERIFY(CmdMng::undo(1));
        QCOMPARE(a->path, pathA);
        QCOMPARE(b->path, pathB);
        QCOMPARE(contentsOf(r), before);
        // And once more: redo reaches the same names.
        QVERIFY(CmdMng::redo(1));
        QCOMPARE(a->path, newA);
        QCOMPARE(b->path, newB);
        QVERIFY(CmdMng::undo(1));
        QCOMPARE(contentsOf(r), before);
    }

    // Undo of a group delete whose way back is locked fails and changes nothing: the folder stays in
    // the dust, and the command leaves the stack with a message naming it, so that it cannot stand
    // before every older edit; an older edit is still undone.
    void groupDeleteUndoBlocked_data() { modeRows(); }
    void groupDeleteUndoBlocked() {
        QFETCH(QString, mode);
        QTemporaryDir tmp;
        const QString r = tmp.path();
        auto fp = twoLikeGroups(mode, r);
        QVERIFY(fp);
        Probe &f = *fp;
        Node *x = f.groupOfPath(r + "/g/x");
        QVERIFY(x);
        Node *y = f.groupOfPath(r + "/g/y");
        QVERIFY(y);
        // An older edit inside the other group, whose undo does not need the locked folder.
        QVERIFY(f.slotRenameFile(y, "2.jpg", "z.jpg"));
        QVERIFY(f.slotDeleteGroup(x));
        QCOMPARE(filesIn(r + "/dust/x"), QStringList({"1.jpg", "2.jpg"}));
        const int nodes = f.graph().nodeCount(Side::Target);
        QSignalSpy failed(CmdMng::instance(), &CmdMng::sig_cmdFailed);
        {
            testutil::LockedDir lock(r + "/g");
            if (!lock.ok()) QSKIP("no way to lock a folder here");
            QVERIFY(!CmdMng::undo(1));
        }
        QVERIFY(!f.groupOfPath(r + "/g/x"));
        QVERIFY(!QFileInfo::exists(r + "/g/x"));
        QCOMPARE(filesIn(r + "/dust/x"), QStringList({"1.jpg", "2.jpg"}));
        QCOMPARE(f.graph().nodeCount(Side::Target), nodes);
        QCOMPARE(failed.count(), 1);
        QVERIFY(failed.at(0).at(0).toString().contains(r + "/g/x"));
        // The older edit was undone in the same step; only it is left to redo.
        QCOMPARE(filesIn(r + "/g/y"), QStringList({"1.jpg", "2.jpg"}));
        QVERIFY(!CmdMng::canUndo());
        QCOMPARE(CmdMng::redoTexts().size(), 1);
    }

    // A group delete undone, then its group or folder changes behind the command before the redo:
    // - folder gone: the redo finds nothing to move and succeeds;
    // - group left: its folder went and a delete took the group out (keeping no command); the redo
    //   finds nothing and succeeds;
    // - reset: the result went, the folder is still on disk; the redo fails and leaves it there.
    // In each the redo is not kept (it could only fail, or block older edits, at every press), and
    // a later Undo press has nothing to run: it must not take what holds the old dust name by then.
    void redoAfterGroupChanged_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("redone");
        for (const QString &m : kModes) {
            QTest::newRow(qPrintable(m + " folder gone")) << m << "gone" << true;
            QTest::newRow(qPrintable(m + " group left")) << m << "left" << true;
            QTest::newRow(qPrintable(m + " reset")) << m << "reset" << false;
        }
    }
    void redoAfterGroupChanged() {
        QFETCH(QString, mode);
        QFETCH(QString, meanwhile);
        QFETCH(bool, redone);
        QTemporaryDir tmp;
        const QString r = tmp.path();
        const QString x = r + "/g/x";
        auto fp = twoLikeGroups(mode, r);
        QVERIFY(fp);
        Probe &f = *fp;
        QVERIFY(f.groupOfPath(x));
        QVERIFY(f.slotDeleteGroup(f.groupOfPath(x)));
        QVERIFY(CmdMng::undo(1));
        QTRY_VERIFY_WITH_TIMEOUT(f.groupOfPath(x), kJobGuardMs);
        if (meanwhile != "reset") QVERIFY(QDir(x).removeRecursively());
        if (meanwhile == "left") QVERIFY(f.slotDeleteGroup(f.groupOfPath(x)));
        if (meanwhile == "reset") f.slotInit();
        if (meanwhile != "gone") QVERIFY(!f.groupOfPath(x));
        QCOMPARE(CmdMng::redoTexts().size(), 1);

        QCOMPARE(CmdMng::redo(1), redone);
        QVERIFY(!f.groupOfPath(x));
        QVERIFY(!CmdMng::canRedo());
        QVERIFY(!CmdMng::canUndo());
        QVERIFY(!QFileInfo::exists(r + "/dust/x"));
        if (meanwhile == "reset")
            QCOMPARE(filesIn(x), QStringList({"1.jpg", "2.jpg"}));
        else
            QVERIFY(!QFileInfo::exists(x));

        QVERIFY(writeFile(r + "/dust/x/other.jpg", "other"));
        CmdMng::undo(1);
        QCOMPARE(filesIn(r + "/dust/x"), QStringList({"other.jpg"}));
        QVERIFY(!QFileInfo::exists(x + "/other.jpg"));
    }

    // A delete of a group whose folder has gone (a dangling link counts as gone and stays where it
    // is) takes the group and its rows out of the result and keeps no command: nothing went into
    // the dust, so there is no undo to fail and block the older ones. No failure notice, no status
    // text, and an undone edit is still there to redo. The same through the popup.
    void deleteOfGoneGroupKeepsNoCommand_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("disk"); // gone, dangling
        QTest::addColumn<QString>("how");  // slot, popup
        for (const QString &m : kModes)
            for (const char *d : {"gone", "dangling"})
                for (const char *h : {"slot", "popup"})
                    QTest::newRow(qPrintable(m + " " + d + " " + h)) << m << QString(d) << QString(h);
    }
    void deleteOfGoneGroupKeepsNoCommand() {
        QFETCH(QString, mode);
        QFETCH(QString, disk);
        QFETCH(QString, how);
        QTemporaryDir tmp;
        const QString r = tmp.path();
        auto fp = likeGroups(mode, r, {"x", "y", "z"});
        QVERIFY(fp);
        Probe &f = *fp;
        Node *z = f.groupOfPath(r + "/g/z");
        QVERIFY(z);
        // An undone edit in the stack: only a kept command would drop it.
        QVERIFY(f.slotDeleteGroup(z));
        QVERIFY(CmdMng::undo(1));
        QTRY_VERIFY_WITH_TIMEOUT(f.groupOfPath(r + "/g/z") && f.rowCount() == 3, kJobGuardMs);
        QCOMPARE(CmdMng::redoTexts().size(), 1);
        QVERIFY(CmdMng::undoTexts().isEmpty());

        Node *x = f.groupOfPath(r + "/g/x");
        QVERIFY(x);
        QVERIFY(QDir(r + "/g/x").removeRecursively());
        if (disk == "dangling") QVERIFY(QFile::link(r + "/missing", r + "/g/x"));
        const QStringList dustBefore = treeOf(r + "/dust");
        const int nodes = f.graph().nodeCount(Side::Target);
        QSignalSpy status(&f, &Frm::sig_StatusMessage);
        QSignalSpy failed(CmdMng::instance(), &CmdMng::sig_cmdFailed);
        if (how == "slot") {
            QVERIFY(f.slotDeleteGroup(x));
        } else {
            const int row = f.tableModel()->rowsOfNode(x).first();
            const int col = f.tableModel()->row(row).a == x ? ResultFrameBase::COL_NAME_A : ResultFrameBase::COL_NAME_B;
            f.tableView()->selectionModel()->select(f.tableModel()->index(row, col), QItemSelectionModel::ClearAndSelect);
            f.slotPopupNodeDelete();
        }
        QVERIFY(!f.groupOfPath(r + "/g/x"));
        QCOMPARE(f.graph().nodeCount(Side::Target), nodes - 1);
        QCOMPARE(f.rowCount(), 1);
        expectRowsConsistent(f);
        QCOMPARE(QFileInfo(r + "/g/x").isSymLink(), disk == "dangling");
        QCOMPARE(treeOf(r + "/dust"), dustBefore);
        QVERIFY(failed.isEmpty());
        QVERIFY(status.isEmpty());
        QVERIFY(CmdMng::undoTexts().isEmpty());
        QCOMPARE(CmdMng::redoTexts().size(), 1);
        // The undone delete of z is still there to redo, and undoes again.
        QVERIFY(CmdMng::redo(1));
        QVERIFY(!QFileInfo::exists(r + "/g/z"));
        QCOMPARE(filesIn(r + "/dust/z"), QStringList({"1.jpg", "2.jpg"}));
        QCOMPARE(f.rowCount(), 0);
        QVERIFY(CmdMng::undo(1));
        QTRY_VERIFY_WITH_TIMEOUT(f.groupOfPath(r + "/g/z") && f.rowCount() == 1, kJobGuardMs);
    }

    // A group delete or its undo whose move the disk refuses changes nothing and says why in the
    // status bar (naming what did not move), besides the stack's failure notice; the failed undo
    // leaves the stack, so it cannot stand before older edits.
    void groupMoveRefusedTellsWhy_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("step"); // delete, undo
        for (const QString &m : kModes)
            for (const char *s : {"delete", "undo"}) QTest::newRow(qPrintable(m + " " + s)) << m << QString(s);
    }
    void groupMoveRefusedTellsWhy() {
        QFETCH(QString, mode);
        QFETCH(QString, step);
        QTemporaryDir tmp;
        const QString r = tmp.path();
        auto fp = twoLikeGroups(mode, r);
        QVERIFY(fp);
        Probe &f = *fp;
        Node *x = f.groupOfPath(r + "/g/x");
        QVERIFY(x);
        if (step == "undo") QVERIFY(f.slotDeleteGroup(x));
        const QStringList before = contentsOf(r);
        const int rows = f.rowCount();
        QSignalSpy status(&f, &Frm::sig_StatusMessage);
        QSignalSpy failed(CmdMng::instance(), &CmdMng::sig_cmdFailed);
        {
            testutil::LockedDir lock(r + "/g");
            if (!lock.ok()) QSKIP("no way to lock a folder here");
            if (step == "delete")
                QVERIFY(!f.slotDeleteGroup(x));
            else
                QVERIFY(!CmdMng::undo(1));
        }
        QCOMPARE(contentsOf(r), before);
        QCOMPARE(f.rowCount(), rows);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(status.count(), 1);
        const QString unmoved = step == "delete" ? r + "/g/x" : r + "/dust/x";
        QVERIFY2(status.first().first().toString().contains(unmoved), qPrintable(status.first().first().toString()));
        QCOMPARE(CmdMng::undoTexts().size(), 0);
        if (step == "delete") QCOMPARE(f.groupOfPath(r + "/g/x"), x);
    }

    // A group delete while rows of a job are still waiting to be shown: they go into the table
    // before the graph lets the group and its edges go, so no step (a re-sort of the table on the
    // way) reads a row whose edge is freed. The group's rows go, the waiting row stays.
    void groupDeleteWithWaitingRows_data() { modeRows(); }
    void groupDeleteWithWaitingRows() {
        QFETCH(QString, mode);
        QTemporaryDir tmp;
        const QString r = tmp.path();
        S()->setString(DUST_PATH, r + "/dust");
        QVERIFY(QDir().mkpath(r + "/dust"));
        for (const char *g : {"x", "y", "z"}) QVERIFY(makeGroupDir(r + "/g/" + g, {"1.png", "2.png"}, 1));
        auto fp = makeFrame(mode); Probe &f = *fp;
        Node *x = f.node(r + "/g/x", {"1.png", "2.png"});
        Node *y = f.node(r + "/g/y", {"1.png", "2.png"});
        Node *z = f.node(r + "/g/z", {"1.png", "2.png"});
        QVERIFY(x && y && z);
        f.pair(x, y, plainSim(mode), 3);
        f.pair(x, z, plainSim(mode), 5);
        // A job's edge on its way to the table, with the table sorted by the pair level.
        Edge *yz = f.edge(y, z, plainSim(mode), 4);
        f.slotAddNewEdge(yz);
        f.tableView()->setSortingEnabled(true);
        f.tableView()->sortByColumn(ResultFrameBase::COL_SIM_LV, Qt::AscendingOrder);
        QCOMPARE(f.rowCount(), 2);

        QVERIFY(f.slotDeleteGroup(x));
        QCOMPARE(filesIn(r + "/dust/x"), QStringList({"1.png", "2.png"}));
        QVERIFY(!f.groupOfPath(r + "/g/x"));
        QCOMPARE(f.rowCount(), 1);
        QCOMPARE(f.tableModel()->row(0).edge, yz);
        expectRowsConsistent(f);
        QCOMPARE(CmdMng::undoTexts().size(), 1);
    }

    // Moving every matching image out of a group removes the pair's row and hides the pair view
    // (never another pair in its place); undo brings the row back.
    void moveDissolvingPairHidesView_data() {
        QTest::addColumn<QString>("mode");
        for (const QString &m : kModes) QTest::newRow(qPrintable(m)) << m;
    }
    void moveDissolvingPairHidesView() {
        QFETCH(QString, mode);
        QTemporaryDir tmp;
        const QString r = tmp.path();
        S()->setString(DUST_PATH, r + "/dust");
        QVERIFY(QDir().mkpath(r + "/dust"));
        fillGroup(r + "/g/a", mode, {"1.jpg", "2.jpg"}, 1);
        fillGroup(r + "/g/b", mode, {"1.jpg", "2.jpg"}, 1);
        fillGroup(r + "/g/c", mode, {"1.jpg", "2.jpg"}, 50);
        fillGroup(r + "/g/d", mode, {"1.jpg", "2.jpg"}, 50);
        auto fp = makeFrame(mode); Probe &f = *fp;
        QVERIFY(runAddTarget(f, {r + "/g"}));
        f.slotReView();
        QCOMPARE(f.rowCount(), 2);
        Node *a = f.groupOfPath(r + "/g/a"), *b = f.groupOfPath(r + "/g/b");
        QVERIFY(a && b);
        const int row = f.tableModel()->rowOfPair(a, b);
        QVERIFY(row >= 0);
        f.tableView()->setCurrentIndex(f.tableModel()->index(row, ResultFrameBase::COL_SIM_VAL));
        f.slotDlgFileView();
        QTRY_VERIFY_WITH_TIMEOUT(f.pairView() && f.pairView()->isVisible() && !f.pairView()->isFilling(), 60000);
        QCOMPARE(f.fileViewRow(), row);

        emit f.pairView()->sig_moveFileList(a, {"1.jpg", "2.jpg"}, b);
        QCOMPARE(CmdMng::undoTexts().size(), 1);
        QCOMPARE(filesIn(r + "/g/a"), QStringList());
        QVERIFY(f.tableModel()->rowOfPair(a, b) < 0);
        // Another pair is there to be shown by mistake.
        Node *c = f.groupOfPath(r + "/g/c"), *d = f.groupOfPath(r + "/g/d");
        QVERIFY(f.tableModel()->rowOfPair(c, d) >= 0);
        // The refill queued by the edit runs too; the view stays hidden.
        QCoreApplication::processEvents();
        QVERIFY(!f.pairView()->isVisible());
        QCOMPARE(f.fileViewRow(), -1);

        QVERIFY(CmdMng::undo(1));
        QCOMPARE(filesIn(r + "/g/a"), QStringList({"1.jpg", "2.jpg"}));
        QVERIFY(f.tableModel()->rowOfPair(a, b) >= 0);
        QVERIFY(f.tableModel()->rowOfPair(c, d) >= 0);
    }

    // While the frame is busy every edit request is refused before it reads the group: no
    // command, nothing on disk, a status text.
    void editsRefusedWhileBusy_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("edit");
        for (const QString &m : kModes)
            for (const char *e : {"rename file", "renumber", "delete file", "move files", "rename group",
                                  "delete group", "swap", "view: rename file", "view: swap"})
                QTest::newRow(qPrintable(m + ": " + e)) << m << QString(e);
    }
    void editsRefusedWhileBusy() {
        QFETCH(QString, mode);
        QFETCH(QString, edit);
        QTemporaryDir tmp;
        const QString r = tmp.path();
        S()->setString(DUST_PATH, r + "/dust");
        QVERIFY(QDir().mkpath(r + "/dust"));
        QVERIFY(makeGroupDir(r + "/g/x", {"1.png", "2.png"}, 1));
        QVERIFY(makeGroupDir(r + "/g/y", {"1.png", "2.png"}, 1));
        auto fp = makeFrame(mode); Probe &f = *fp;
        Node *x = f.node(r + "/g/x", {"1.png", "2.png"});
        Node *y = f.node(r + "/g/y", {"1.png", "2.png"});
        f.pair(x, y, plainSim(mode));
        f.slotDlgFileView();
        QTRY_VERIFY_WITH_TIMEOUT(f.pairView() && f.pairView()->isVisible() && !f.pairView()->isFilling(), 60000);
        const QStringList before = contentsOf(r);
        QSignalSpy status(&f, &Frm::sig_StatusMessage);
        QSignalSpy failed(CmdMng::instance(), &CmdMng::sig_cmdFailed);
        f.setBusy(true);
        bool ok = true;
        if (edit == "rename file") ok = f.slotRenameFile(x, "1.png", "9.png");
        else if (edit == "renumber") ok = f.slotRenameFileAll(x, {"8.png", "9.png"});
        else if (edit == "delete file") ok = f.slotDeleteFile(x, "1.png");
        else if (edit == "move files") ok = f.slotMoveFileList(x, {"1.png"}, y);
        else if (edit == "rename group") ok = f.slotRenameNode(x, "z");
        else if (edit == "delete group") ok = f.slotDeleteGroup(x);
        else if (edit == "swap") ok = f.slotSwapNodes(x, y);
        else if (edit == "view: rename file") emit f.pairView()->sig_renameFile(x, "1.png", "9.png");
        else if (edit == "view: swap") emit f.pairView()->sig_renameNodeList({x, y}, {});
        f.setBusy(false);
        if (!edit.startsWith("view")) QVERIFY(!ok);
        QVERIFY(!status.isEmpty());
        // Refused by the slot itself: no command was built to fail.
        QCOMPARE(failed.count(), 0);
        QCOMPARE(CmdMng::undoTexts().size(), 0);
        QCOMPARE(contentsOf(r), before);
        QCOMPARE(x->path, r + "/g/x");
        QCOMPARE(x->fileList(), QStringList({"1.png", "2.png"}));
    }

    // The popup's rename asks until the name is one free component (an archive keeps its
    // suffix); the popup delete spares the partner of a selected pair; both undo.
    void popupRenameDelete_data() { modeRows(); }
    void popupRenameDelete() {
        QFETCH(QString, mode);
        QTemporaryDir tmp;
        const QString r = tmp.path();
        auto fp = twoLikeGroups(mode, r);
        QVERIFY(fp);
        Probe &f = *fp;
        Node *x = f.groupOfPath(r + "/g/x");
        QVERIFY(x);
        const int col = f.tableModel()->row(0).a == x ? ResultFrameBase::COL_NAME_A : ResultFrameBase::COL_NAME_B;
        f.tableView()->setCurrentIndex(f.tableModel()->index(0, col));

        ScriptedPrompter prompter;
        prompter.answerText("../up");    // not one component: asked again
        prompter.answerText("y");        // taken: asked again under "Rename(overlap)"
        prompter.answerText(" x2 ");     // trimmed, free
        f.slotPopupNodeRename();
        QCOMPARE(prompter.count("getText"), 3);
        QCOMPARE(prompter.calls.last().title, QString("Rename(overlap)"));
        QCOMPARE(x->path, r + "/g/x2");
        QVERIFY(QFileInfo(r + "/g/x2/1.jpg").isFile());
        QVERIFY(!QFileInfo::exists(r + "/up"));
        QVERIFY(CmdMng::undo(1));
        QCOMPARE(x->path, r + "/g/x");
        // Cancel changes nothing; a Sim cell names no group.
        f.slotPopupNodeRename();
        QCOMPARE(x->path, r + "/g/x");
        f.tableView()->setCurrentIndex(f.tableModel()->index(0, ResultFrameBase::COL_SIM_VAL));
        const int asked = prompter.count("getText");
        f.slotPopupNodeRename();
        QCOMPARE(prompter.count("getText"), asked);

        // Both groups of the pair selected: only the first goes to the dust.
        f.tableView()->selectAll();
        f.slotPopupNodeDelete();
        const bool xGone = !QFileInfo::exists(r + "/g/x"), yGone = !QFileInfo::exists(r + "/g/y");
        QVERIFY(xGone != yGone);
        QCOMPARE(f.rowCount(), 0);
        QVERIFY(CmdMng::undo(1));
        QVERIFY(QFileInfo(r + "/g/x").isDir() && QFileInfo(r + "/g/y").isDir());
        QTRY_COMPARE_WITH_TIMEOUT(f.rowCount(), 1, kJobGuardMs);
    }

    // Undo of a group delete moves the folder back at once and reads the group in a worker; it
    // joins with its pairs when read. A redo, a reset or a finished early read meanwhile drops
    // the worker's node; a busy frame keeps it until it is free.
    void undoGroupDelete_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("meanwhile");
        for (const QString &m : kModes)
            for (const char *w : {"nothing", "redo", "reset", "busy", "edit"})
                QTest::newRow(qPrintable(m + " " + w)) << m << QString(w);
    }
    void undoGroupDelete() {
        QFETCH(QString, mode);
        QFETCH(QString, meanwhile);
        QTemporaryDir tmp;
        const QString r = tmp.path();
        auto fp = twoLikeGroups(mode, r);
        QVERIFY(fp);
        Probe &f = *fp;
        Node *x = f.groupOfPath(r + "/g/x");
        Node *y = f.groupOfPath(r + "/g/y");
        QVERIFY(x && y);
        QString at = r + "/g/x";
        if (meanwhile == "edit") {
            // Renamed first: undoing both needs the group of the first undo at once.
            QVERIFY(f.slotRenameNode(x, "x2"));
            at = r + "/g/x2";
        }
        QVERIFY(f.slotDeleteGroup(x));
        QCOMPARE(f.rowCount(), 0);
        QSignalSpy ended(&f, &ResultFrameBase::sig_restoreEnded);

        if (meanwhile == "edit") {
            QVERIFY(CmdMng::undo(2));
            QCOMPARE(ended.size(), 1);
            QVERIFY(ended.first().at(1).toBool());
            QVERIFY(!f.isRestorePending());
            QVERIFY(f.groupOfPath(r + "/g/x"));
            QVERIFY(QFileInfo(r + "/g/x/1.jpg").isFile());
            QCOMPARE(f.rowCount(), 1);
            // The worker's own node is dropped quietly (the sanitizer build sees a leak).
            return;
        }
        QVERIFY(CmdMng::undo(1));
        // The folder is back before its group.
        QVERIFY(QFileInfo(at + "/1.jpg").isFile());
        QVERIFY(f.isRestorePending());
        QVERIFY(!f.groupOfPath(at));

        bool joins = true;
        if (meanwhile == "redo") {
            QVERIFY(CmdMng::redo(1));
            QVERIFY(!QFileInfo::exists(at));
            QVERIFY(QDir(r + "/dust").entryList(QDir::Dirs | QDir::NoDotAndDotDot).contains("x"));
            QVERIFY(!f.isRestorePending());
            joins = false;
        }
        if (meanwhile == "reset") {
            f.slotInit();
            QVERIFY(!f.isRestorePending());
            joins = false;
        }
        if (meanwhile == "busy") {
            f.setBusy(true);
            QTRY_COMPARE_WITH_TIMEOUT(f.deferredRestoreCount(), 1, kJobGuardMs);
            QVERIFY(!f.groupOfPath(at));
            QCOMPARE(f.rowCount(), 0);
            f.setBusy(false);
        }
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, kJobGuardMs);
        QCOMPARE(ended.first().at(0).toString(), at);
        QCOMPARE(ended.first().at(1).toBool(), joins);
        QVERIFY(!f.isRestorePending());
        QCOMPARE(f.deferredRestoreCount(), 0);
        Node *back = f.groupOfPath(at);
        QCOMPARE(back != nullptr, joins);
        QCOMPARE(f.rowCount(), joins ? 1 : 0);
        if (joins) {
            QVERIFY(f.rowOfPair(back, y) >= 0);
            QCOMPARE(back->fileList(), QStringList({"1.jpg", "2.jpg"}));
        }
        if (meanwhile == "redo") {
            QCOMPARE(f.graph().nodeCount(Side::Target), 1);
            // The stack still works: undone again, the group comes back.
            QVERIFY(CmdMng::undo(1));
            QTRY_VERIFY_WITH_TIMEOUT(f.groupOfPath(at), kJobGuardMs);
            QCOMPARE(f.rowCount(), 1);
        }
        for (int i = 0; i < f.rowCount(); ++i) QVERIFY(f.graph().hasEdge_lock(f.tableModel()->row(i).edge, Side::Both));
    }
};

QTEST_MAIN(TestGroupFrame)
#include "tst_group_frame.moc"
