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
#include "DataOpenCVGroup.h"
#include "Edge.h"
#include "GroupFrameBase.h"
#include "GroupFrameProbe.h"
#include "ScriptedPrompter.h"
#include "NodeAvgHashGroup.h"
#include "NodeBinGroup.h"
#include "NodeOpenCVGroup.h"
#include "OpenCVGroupOps.h"
#include "Screenshot.h"
#include "TestFeatures.h"
#include "TestGraph.h"
#include "TestUtil.h"

#include <QBrush>
#include <QDir>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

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


// Two groups g/x and g/y of the same two pictures, compared and shown as one row, with the
// dust folder beside them; null when that did not come out.
std::unique_ptr<Probe> twoLikeGroups(const QString &mode, const QString &r) {
    AppSettings::instance()->setString(DUST_PATH, r + "/dust");
    if (!QDir().mkpath(r + "/dust")) return nullptr;
    fillGroup(r + "/g/x", mode, {"1.jpg", "2.jpg"}, 1);
    fillGroup(r + "/g/y", mode, {"1.jpg", "2.jpg"}, 1);
    auto fp = makeFrame(mode);
    if (!runAddTarget(*fp, {r + "/g"})) return nullptr;
    fp->slotReView();
    if (fp->rowCount() != 1) return nullptr;
    return fp;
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
        S()->setBool(VIEW_THUMBNAIL, true);
        auto fp = makeFrame(mode);
        Probe &f = *fp;
        Node *g = f.node(r + "/g", {"sub/a.png", "b.png"});
        Node *z = f.node(zip, {"m.png"});
        Node *h = f.node(r + "/h", {"c.png"});
        QVERIFY(g && z && h);
        f.pair(z, g, plainSim(mode));
        f.pair(z, h, plainSim(mode));
        QCOMPARE(f.rowCount(), 2);
        f.slotViewThumb(true);
        f.resize(900, 300);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.slotTableVScrollValueChanged(0);
        QTRY_VERIFY_WITH_TIMEOUT(f.hasThumb(zip), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(f.hasThumb(r + "/g/sub/a.png"), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(f.hasThumb(r + "/h/c.png"), 30000);
        // Both rows of the archive show its picture.
        for (int row = 0; row < 2; ++row) {
            const int col = f.tableModel()->row(row).a == z ? GroupFrameBase::COL_THUMB_A : GroupFrameBase::COL_THUMB_B;
            QVERIFY(!f.tableModel()->index(row, col).data(Qt::DecorationRole).value<QIcon>().isNull());
        }
        // An answer of no target group adds nothing.
        f.slotTrFrmImageSetImage(r + "/elsewhere/x.png", groupImage(5));
        QVERIFY(!f.hasThumb(r + "/elsewhere/x.png"));
        QVERIFY(!f.hasThumb(r + "/elsewhere"));
    }

    // Pictures of the Sim cells: the Bin match colours and the AvgHash gradients.
    void screenshots() {
        const QList<QByteArray> binKeys{"1:1:1", "1:1:0", "1:0", "0:1", "0:0"};
        const QList<QByteArray> avgKeys{"0.95/0.98/0.97", "0.50/0.90/0.60", "0.20/0.75/0.71", "0.85/0.99"};
        for (const QString &m : kModes) {
            S()->setDouble(VIEW_SIM_VAL_LIMIT_LOW, 0.0);
            auto fp = makeFrame(m);
            Probe &f = *fp;
            const QList<QByteArray> &keys = m == "bin" ? binKeys : avgKeys;
            for (int i = 0; i < keys.size(); ++i)
                QVERIFY(f.addEdge_unlock(f.edge(f.node(QString("/photos/a%1").arg(i)), f.node(QString("/photos/b%1").arg(i)), keys[i])));
            f.resize(900, 300);
            f.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f));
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
        auto gp = makeFrame(mode, 4); Probe &g = *gp;
        QVERIFY(g.slotLoad(file));
        g.slotReView();
        QCOMPARE(g.rowCount(), 1);
        QCOMPARE(QStringList({g.tableModel()->row(0).a->path, g.tableModel()->row(0).b->path}), pair);
        QVERIFY(writeFile(r + "/junk.tdat", "not a data file"));
        QVERIFY(!g.slotLoad(r + "/junk.tdat"));
        QCOMPARE(g.slotGetDataPath(), file);
        // A save into a folder that does not exist fails and keeps the path too.
        QVERIFY(!g.slotSave(r + "/none/x.tdat"));
        QCOMPARE(g.slotGetDataPath(), file);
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
        QCOMPARE(filesIn(r + "/dust").size(), 2);
        QVERIFY(filesIn(r + "/dust").contains("1.jpg"));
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

    // Folder edits: rename, swap (folders and a zip with a folder), delete with a taken name.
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

        // Rename to a taken name is refused; to a free one done; undo back.
        QVERIFY(!f.slotRenameNode(x, "y"));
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
        QVERIFY(f.groupOfPath(r + "/g/x(1)"));
        QCOMPARE(f.rowCount(), 1);
        QVERIFY(CmdMng::redo(1));
        QVERIFY(!QFileInfo::exists(r + "/g/x(1)"));
        QVERIFY(QFileInfo(r + "/g/x").isDir());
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
        QCOMPARE(f.rowCount(), 1);
    }
};

QTEST_MAIN(TestGroupFrame)
#include "tst_group_frame.moc"
