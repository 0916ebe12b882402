// Undo stack, frame registries and the edit commands of every mode.
#include "AppSettings.h"
#include "CmdBase.h"
#include "CmdFactory.h"
#include "CmdFrameRegistry.h"
#include "CmdMng.h"

#include "CmdAvgHashGroup.h"
#include "CmdBinFile.h"
#include "CmdBinGroup.h"

#include <QFrame>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "TestUtil.h"

namespace {

// What the test commands did, in order, shared by all of them.
QStringList g_log;

class TestCmd : public CmdBase {
public:
    explicit TestCmd(const QString &name, bool redoOk = true, bool undoOk = true)
        : strName(name), bRedoOk(redoOk), bUndoOk(undoOk) {}
    ~TestCmd() override { g_log << QStringLiteral("delete %1").arg(strName); }
    bool redo() override {
        // What the stack held while the command ran.
        seenUndo = CmdMng::undoTexts();
        seenRedo = CmdMng::redoTexts();
        g_log << QStringLiteral("redo %1").arg(strName);
        if (bRefuse) CmdMng::refuseStep();
        return bRedoOk;
    }
    bool undo() override {
        g_log << QStringLiteral("undo %1").arg(strName);
        if (bRefuse) CmdMng::refuseStep();
        return bUndoOk;
    }
    QString text() const override { return strName; }
    bool changedNothing() const override { return bNothing; }

    QString strName;
    bool bRedoOk;
    bool bUndoOk;
    bool bNothing = false;
    // A failing step was refused by a busy frame (it could run later) rather than failed.
    bool bRefuse = false;
    QStringList seenUndo;
    QStringList seenRedo;
};

// A result frame stand-in: records every call with its arguments, writes into the
// reference arguments what a real frame writes, and answers with bResult.
template <class Iface> class FakeFileFrame : public QFrame, public Iface {
public:
    bool redoNodeRename(QString &oldPath, QString &newPath) override {
        calls << QStringLiteral("redoNodeRename %1 %2").arg(oldPath, newPath);
        newPath = QStringLiteral("/clean") + newPath;
        return bResult;
    }
    bool undoNodeRename(QString &oldPath, QString &newPath) override {
        calls << QStringLiteral("undoNodeRename %1 %2").arg(oldPath, newPath);
        return bResult;
    }
    bool redoNodeDelete(QString &path, QString &dustPath, Side side) override {
        calls << QStringLiteral("redoNodeDelete %1 [%2] %3").arg(path, dustPath).arg(sideNumber(side));
        dustPath = QStringLiteral("/dust/%1").arg(++nDust);
        return bResult;
    }
    bool undoNodeDelete(QString &path, QString &dustPath, Side side) override {
        calls << QStringLiteral("undoNodeDelete %1 [%2] %3").arg(path, dustPath).arg(sideNumber(side));
        path += QStringLiteral("(1)");
        return bResult;
    }
    QStringList calls;
    bool bResult = true;
    int nDust = 0;
};

template <class Iface> class FakeGroupFrame : public QFrame, public Iface {
public:
    bool redoFileRename(QString &g, QString &o, QString &n) override {
        return rec("redoFileRename", {g, o, n});
    }
    bool undoFileRename(QString &g, QString &o, QString &n) override {
        return rec("undoFileRename", {g, o, n});
    }
    bool redoFileListRename(QString &g, QStringList &o, QStringList &n) override {
        return rec("redoFileListRename", {g, o.join('|'), n.join('|')});
    }
    bool undoFileListRename(QString &g, QStringList &o, QStringList &n) override {
        return rec("undoFileListRename", {g, o.join('|'), n.join('|')});
    }
    bool redoFileDelete(QString &g, QString &f, QString &d, Side side) override {
        const bool r = rec("redoFileDelete", {g, f, d, QString::number(sideNumber(side))});
        d = QStringLiteral("/dust/%1").arg(++nDust);
        return r;
    }
    bool undoFileDelete(QString &g, QString &f, QString &d, Side side) override {
        const bool r = rec("undoFileDelete", {g, f, d, QString::number(sideNumber(side))});
        f = QStringLiteral("(1)") + f;
        return r;
    }
    bool redoFileMoveBetweenDir(QString &s, QString &t, QStringList &ns, QStringList &nt) override {
        const bool r = rec("redoFileMoveBetweenDir", {s, t, ns.join('|'), nt.join('|')});
        for (QString &n : nt)
            n = QStringLiteral("t_") + n;
        return r;
    }
    bool undoFileMoveBetweenDir(QString &s, QString &t, QStringList &ns, QStringList &nt) override {
        const bool r = rec("undoFileMoveBetweenDir", {s, t, ns.join('|'), nt.join('|')});
        for (QString &n : ns)
            n = QStringLiteral("s_") + n;
        return r;
    }
    bool redoDirRename(QString &o, QString &n) override { return rec("redoDirRename", {o, n}); }
    bool undoDirRename(QString &o, QString &n) override { return rec("undoDirRename", {o, n}); }
    bool redoDirDelete(QString &p, QString &d, Side side) override {
        const bool r = rec("redoDirDelete", {p, d, QString::number(sideNumber(side))});
        d = QStringLiteral("/dust/%1").arg(++nDust);
        return r;
    }
    bool undoDirDelete(QString &p, QString &d, Side side) override {
        return rec("undoDirDelete", {p, d, QString::number(sideNumber(side))});
    }
    bool redoDirSwap(QString &a, QString &b, QString &na, QString &nb) override {
        return rec("redoDirSwap", {a, b, na, nb});
    }
    bool undoDirSwap(QString &a, QString &b, QString &na, QString &nb) override {
        return rec("undoDirSwap", {a, b, na, nb});
    }

    bool rec(const char *op, const QStringList &args) {
        calls << QString::fromLatin1(op) + QLatin1Char(' ') + args.join(QLatin1Char(' '));
        return bResult;
    }
    QStringList calls;
    bool bResult = true;
    int nDust = 0;
};

// A plain frame of no mode.
class OtherFrame : public QFrame {};

bool isFileMode(int mode) {
    return mode == 1 || mode == 13 || mode == 20;
}

} // namespace

class TestUndo : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void stackLimit_data();
    void stackLimit();
    void limitReadOnce();
    void pushClearsRedo();
    void undoCounts_data();
    void undoCounts();
    void refusedStepStopsWalk();
    void failedStepLeavesStack_data();
    void failedStepLeavesStack();
    void redoThatChangedNothingNotKept_data();
    void redoThatChangedNothingNotKept();
    void redoTakesLastUndone();
    void failedFirstRedoNotKept();
    void failedFirstRedoAtLimitLosesNothing();
    void clearRunsNothing();

    void seriesMatchesPlainUndoRedo_data();
    void seriesMatchesPlainUndoRedo();
    void seriesRefusesOutsideCalls();
    void seriesOwnPushesKept();
    void seriesStopAndOwnerGone_data();
    void seriesStopAndOwnerGone();
    void seriesFailedStepGoesOn();
    void seriesUndoStopsAtRefusal();
    void seriesUndoPassesFailure();

    void registryGrowth();
    void registerByMode();
    void deletedFrameIsNull();

    void fileCommandsReachFrame_data();
    void fileCommandsReachFrame();
    void groupCommandsReachFrame_data();
    void groupCommandsReachFrame();
    void missingFrame();
    void wrongModeBuildsNothing();
    void commandTexts_data();
    void commandTexts();
    void dirSwapPaths_data();
    void dirSwapPaths();
};

void TestUndo::init() {
    g_log.clear();
    AppSettings::instance()->setInt(CMD_STACK_SIZE, 10);
    releaseCmdAll();
}

void TestUndo::cleanup() {
    releaseCmdAll();
}

void TestUndo::stackLimit_data() {
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("pushes");
    QTest::addColumn<QStringList>("kept");
    QTest::newRow("default 10, 11 pushes")
        << 10 << 11 << QStringList{"c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9", "c10", "c11"};
    QTest::newRow("3, 5 pushes") << 3 << 5 << QStringList{"c3", "c4", "c5"};
    QTest::newRow("3, 2 pushes") << 3 << 2 << QStringList{"c1", "c2"};
    QTest::newRow("0 keeps one") << 0 << 2 << QStringList{"c2"};
    QTest::newRow("negative keeps one") << -4 << 3 << QStringList{"c3"};
}

void TestUndo::stackLimit() {
    QFETCH(int, limit);
    QFETCH(int, pushes);
    QFETCH(QStringList, kept);
    AppSettings::instance()->setInt(CMD_STACK_SIZE, limit);
    releaseCmdAll();
    QCOMPARE(CmdMng::stackSize(), qMax(1, limit));

    TestCmd *last = nullptr;
    for (int i = 1; i <= pushes; ++i) {
        last = new TestCmd(QStringLiteral("c%1").arg(i));
        QVERIFY(CmdMng::push(last));
    }
    QCOMPARE(CmdMng::undoTexts(), kept);
    // The oldest command is dropped before the new one runs, and never run again.
    if (pushes > qMax(1, limit)) {
        QCOMPARE(last->seenUndo.size(), qMax(1, limit));
        QVERIFY(g_log.contains("delete c1"));
        QCOMPARE(g_log.count("redo c1"), 1);
        QVERIFY(!g_log.contains("undo c1"));
    }
    // Undo of everything undoes exactly the kept commands, newest first.
    g_log.clear();
    QVERIFY(CmdMng::undo(-1));
    QStringList undone;
    for (int i = int(kept.size()) - 1; i >= 0; --i)
        undone << "undo " + kept.at(i);
    QCOMPARE(g_log, undone);
    QCOMPARE(CmdMng::redoTexts(), QStringList(kept.crbegin(), kept.crend()));
    // Redo of everything puts them back in their old order.
    QVERIFY(CmdMng::redo(-1));
    QCOMPARE(CmdMng::undoTexts(), kept);
    QVERIFY(!CmdMng::canRedo());
}

void TestUndo::limitReadOnce() {
    AppSettings::instance()->setInt(CMD_STACK_SIZE, 2);
    releaseCmdAll();
    CmdMng::instance();
    AppSettings::instance()->setInt(CMD_STACK_SIZE, 5);
    for (int i = 1; i <= 4; ++i)
        CmdMng::push(new TestCmd(QStringLiteral("c%1").arg(i)));
    QCOMPARE(CmdMng::undoTexts(), (QStringList{"c3", "c4"}));
}

void TestUndo::pushClearsRedo() {
    QSignalSpy spy(CmdMng::instance(), &CmdMng::sig_updateMenuEdit);
    for (int i = 1; i <= 3; ++i)
        CmdMng::push(new TestCmd(QStringLiteral("c%1").arg(i)));
    CmdMng::undo(2);
    QVERIFY(CmdMng::canRedo());
    QCOMPARE(CmdMng::redoTexts(), (QStringList{"c3", "c2"}));
    g_log.clear();
    auto *fresh = new TestCmd("new");
    QVERIFY(CmdMng::push(fresh));
    QVERIFY(!CmdMng::canRedo());
    QCOMPARE(CmdMng::undoTexts(), (QStringList{"c1", "new"}));
    // Undone commands are deleted first to last and none of them runs; the new one saw no redo list.
    QCOMPARE(g_log, (QStringList{"redo new", "delete c3", "delete c2"}));
    QVERIFY(fresh->seenRedo.isEmpty());
    QCOMPARE(spy.count(), 5);
}

void TestUndo::undoCounts_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("undone");
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("-1 all") << -1 << 3;
    QTest::newRow("5 of 3") << 5 << 3;
    QTest::newRow("2") << 2 << 2;
}

void TestUndo::undoCounts() {
    QFETCH(int, n);
    QFETCH(int, undone);
    for (int i = 1; i <= 3; ++i)
        CmdMng::push(new TestCmd(QStringLiteral("c%1").arg(i)));
    QSignalSpy spy(CmdMng::instance(), &CmdMng::sig_updateMenuEdit);
    g_log.clear();
    QVERIFY(CmdMng::undo(n));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(int(g_log.size()), undone);
    QCOMPARE(int(CmdMng::undoTexts().size()), 3 - undone);
    QCOMPARE(int(CmdMng::redoTexts().size()), undone);
    QCOMPARE(CmdMng::canUndo(), undone < 3);
    QCOMPARE(CmdMng::canRedo(), undone > 0);
    // Redo with the same bounds.
    g_log.clear();
    QVERIFY(CmdMng::redo(n));
    QCOMPARE(int(g_log.size()), undone);
    QCOMPARE(spy.count(), 2);
}

// A redo that finds nothing to change (its file gone meanwhile, or out of the result) leaves both
// lists, whether it succeeded or failed: kept, it could only fail and stop every walk, so the
// older edits stay undoable and newer undone edits stay redoable. The same in a plain redo and in
// a series.
void TestUndo::redoThatChangedNothingNotKept_data() {
    QTest::addColumn<bool>("series");
    QTest::addColumn<bool>("fails");
    QTest::newRow("plain") << false << false;
    QTest::newRow("series") << true << false;
    QTest::newRow("plain, failed") << false << true;
    QTest::newRow("series, failed") << true << true;
}

void TestUndo::redoThatChangedNothingNotKept() {
    QFETCH(bool, series);
    QFETCH(bool, fails);
    CmdMng::push(new TestCmd("c1"));
    auto *c2 = new TestCmd("c2");
    CmdMng::push(c2);
    CmdMng::push(new TestCmd("c3"));
    QVERIFY(CmdMng::undo(2));
    c2->bNothing = true;
    c2->bRedoOk = !fails;
    QSignalSpy failed(CmdMng::instance(), &CmdMng::sig_cmdFailed);
    g_log.clear();
    if (series) {
        QVERIFY(CmdMng::redoRun(1));
        QTRY_VERIFY_WITH_TIMEOUT(!CmdMng::isRunning(), 30000);
    } else {
        QCOMPARE(CmdMng::redo(1), !fails);
    }
    QCOMPARE(failed.count(), fails ? 1 : 0);
    if (fails) {
        // A failed step does not count as the one asked for: the next newer edit is redone.
        QCOMPARE(g_log, (QStringList{"redo c2", "delete c2", "redo c3"}));
        QCOMPARE(CmdMng::undoTexts(), (QStringList{"c1", "c3"}));
        QCOMPARE(CmdMng::redoTexts(), QStringList());
        return;
    }
    QCOMPARE(g_log, (QStringList{"redo c2", "delete c2"}));
    QCOMPARE(CmdMng::undoTexts(), QStringList{"c1"});
    QCOMPARE(CmdMng::redoTexts(), QStringList{"c3"});
    g_log.clear();
    QVERIFY(CmdMng::undo(1));
    QCOMPARE(g_log, QStringList{"undo c1"});
    QVERIFY(CmdMng::redo(2));
    QCOMPARE(CmdMng::undoTexts(), (QStringList{"c1", "c3"}));
}

// A step refused because its frame is busy changed nothing and may run later: it stays where it
// is, and the walk ends there (nothing older is undone past it, nothing runs twice).
void TestUndo::refusedStepStopsWalk() {
    CmdMng::push(new TestCmd("c1"));
    auto *c2 = new TestCmd("c2", true, false);
    c2->bRefuse = true;
    CmdMng::push(c2);
    CmdMng::push(new TestCmd("c3"));
    QSignalSpy failed(CmdMng::instance(), &CmdMng::sig_cmdFailed);
    QSignalSpy menu(CmdMng::instance(), &CmdMng::sig_updateMenuEdit);
    g_log.clear();
    QVERIFY(!CmdMng::undo(3));
    QCOMPARE(g_log, (QStringList{"undo c3", "undo c2"}));
    QCOMPARE(CmdMng::undoTexts(), (QStringList{"c1", "c2"}));
    QCOMPARE(CmdMng::redoTexts(), QStringList{"c3"});
    QCOMPARE(failed.count(), 1);
    QVERIFY(failed.at(0).at(0).toString().contains("c2"));
    QCOMPARE(menu.count(), 1);

    // Once its frame takes it the walk goes on; a refused redo stays undone in the same way.
    c2->bUndoOk = true;
    QVERIFY(CmdMng::undo(-1));
    QCOMPARE(CmdMng::redoTexts(), (QStringList{"c3", "c2", "c1"}));
    c2->bRedoOk = false;
    g_log.clear();
    QVERIFY(!CmdMng::redo(3));
    QCOMPARE(g_log, (QStringList{"redo c1", "redo c2"}));
    QCOMPARE(CmdMng::undoTexts(), QStringList{"c1"});
    QCOMPARE(CmdMng::redoTexts(), (QStringList{"c3", "c2"}));
    QCOMPARE(failed.count(), 2);
    QVERIFY(failed.at(1).at(0).toString().contains("c2"));
}

void TestUndo::failedStepLeavesStack_data() {
    QTest::addColumn<bool>("redoSide");
    QTest::newRow("undo") << false;
    QTest::newRow("redo") << true;
}

// A step that failed on its own (the dust copy of a deleted file has gone, its frame is gone) can
// only fail again: it leaves the stack with a message naming it, and the walk goes on, so one
// Undo still undoes the next older step and every older one stays reachable.
void TestUndo::failedStepLeavesStack() {
    QFETCH(bool, redoSide);
    CmdMng::push(new TestCmd("A"));
    auto *b = new TestCmd("B", true, redoSide);
    CmdMng::push(b);
    CmdMng::push(new TestCmd("C"));
    if (redoSide) {
        QVERIFY(CmdMng::undo(-1));
        b->bRedoOk = false;
    } else {
        QVERIFY(CmdMng::undo(1));
    }
    QSignalSpy failed(CmdMng::instance(), &CmdMng::sig_cmdFailed);
    QSignalSpy menu(CmdMng::instance(), &CmdMng::sig_updateMenuEdit);
    g_log.clear();
    if (redoSide) {
        // Two redos asked: A, then B fails and leaves, then C (the failed one does not count).
        QVERIFY(!CmdMng::redo(2));
        QCOMPARE(g_log, (QStringList{"redo A", "redo B", "delete B", "redo C"}));
        QCOMPARE(CmdMng::undoTexts(), (QStringList{"A", "C"}));
        QCOMPARE(CmdMng::redoTexts(), QStringList());
    } else {
        // One undo asked: B fails and leaves, and A, the next older step, is undone.
        QVERIFY(!CmdMng::undo(1));
        QCOMPARE(g_log, (QStringList{"undo B", "delete B", "undo A"}));
        QCOMPARE(CmdMng::undoTexts(), QStringList());
        QCOMPARE(CmdMng::redoTexts(), (QStringList{"C", "A"}));
    }
    QCOMPARE(menu.count(), 1);
    QCOMPARE(failed.count(), 1);
    const QString message = failed.at(0).at(0).toString();
    QVERIFY2(message.startsWith(redoSide ? "Redo failed" : "Undo failed") && message.endsWith(": B"),
             qPrintable(message));
}

void TestUndo::redoTakesLastUndone() {
    for (int i = 1; i <= 3; ++i)
        CmdMng::push(new TestCmd(QStringLiteral("c%1").arg(i)));
    CmdMng::undo(2);
    g_log.clear();
    QVERIFY(CmdMng::redo(1));
    QCOMPARE(g_log, QStringList{"redo c2"});
    QCOMPARE(CmdMng::undoTexts(), (QStringList{"c1", "c2"}));
    QCOMPARE(CmdMng::redoTexts(), QStringList{"c3"});
}

void TestUndo::failedFirstRedoNotKept() {
    CmdMng::push(new TestCmd("c1"));
    CmdMng::push(new TestCmd("c2"));
    CmdMng::undo(1);
    QSignalSpy menu(CmdMng::instance(), &CmdMng::sig_updateMenuEdit);
    QSignalSpy failed(CmdMng::instance(), &CmdMng::sig_cmdFailed);
    g_log.clear();
    QVERIFY(!CmdMng::push(new TestCmd("bad", false)));
    QCOMPARE(g_log, (QStringList{"redo bad", "delete bad"}));
    // Nothing of the stack was lost: the undone command can still be redone.
    QCOMPARE(CmdMng::undoTexts(), QStringList{"c1"});
    QCOMPARE(CmdMng::redoTexts(), QStringList{"c2"});
    QCOMPARE(menu.count(), 1);
    QCOMPARE(failed.count(), 1);
    QVERIFY(failed.at(0).at(0).toString().contains("bad"));
    QVERIFY(CmdMng::redo(1));
    QCOMPARE(CmdMng::undoTexts(), (QStringList{"c1", "c2"}));
}

void TestUndo::failedFirstRedoAtLimitLosesNothing() {
    AppSettings::instance()->setInt(CMD_STACK_SIZE, 2);
    releaseCmdAll();
    CmdMng::push(new TestCmd("c1"));
    CmdMng::push(new TestCmd("c2"));
    g_log.clear();
    QVERIFY(!CmdMng::push(new TestCmd("bad", false)));
    QCOMPARE(CmdMng::undoTexts(), (QStringList{"c1", "c2"}));
    QVERIFY(!g_log.contains("delete c1"));
    QVERIFY(CmdMng::push(new TestCmd("good")));
    QCOMPARE(CmdMng::undoTexts(), (QStringList{"c2", "good"}));
    QVERIFY(g_log.contains("delete c1"));
}

void TestUndo::clearRunsNothing() {
    for (int i = 1; i <= 3; ++i)
        CmdMng::push(new TestCmd(QStringLiteral("c%1").arg(i)));
    CmdMng::undo(1);
    QSignalSpy spy(CmdMng::instance(), &CmdMng::sig_updateMenuEdit);
    g_log.clear();
    CmdMng::clear();
    QCOMPARE(g_log, (QStringList{"delete c1", "delete c2", "delete c3"}));
    QVERIFY(!CmdMng::canUndo());
    QVERIFY(!CmdMng::canRedo());
    QCOMPARE(spy.count(), 1);
}

void TestUndo::registryGrowth() {
    QCOMPARE(cmdFrameRegistrySize(17), 0);
    FakeGroupFrame<CmdFrameBinGroup> a, b, c;
    registerCmdFrameBinGroup(&a, 0);
    QCOMPARE(cmdFrameRegistrySize(17), 10);
    QCOMPARE(cmdFrameBinGroup(0), &a);
    for (int i = 1; i < 10; ++i)
        QVERIFY(!cmdFrameBinGroup(i));
    registerCmdFrameBinGroup(&b, 12);
    QCOMPARE(cmdFrameRegistrySize(17), 22);
    registerCmdFrameBinGroup(&c, 5);
    QCOMPARE(cmdFrameRegistrySize(17), 22);
    QCOMPARE(cmdFrameBinGroup(5), &c);
    QCOMPARE(cmdFrameBinGroup(12), &b);
    // Ids outside the registry give null instead of reading past its end.
    QVERIFY(!cmdFrameBinGroup(22));
    QVERIFY(!cmdFrameBinGroup(1000));
    QVERIFY(!cmdFrameBinGroup(-1));
    // Release forgets everything.
    releaseCmdFramesBinGroup();
    QCOMPARE(cmdFrameRegistrySize(17), 0);
    QVERIFY(!cmdFrameBinGroup(0));
}

void TestUndo::registerByMode() {
    FakeFileFrame<CmdFrameBinFile> binFile;
    FakeFileFrame<CmdFrameAvgHashFile> avgFile;
    FakeGroupFrame<CmdFrameOpenCVGroup> ocvGroup;
    OtherFrame other;
    registerCmdFrame(1, &binFile, 0);
    registerCmdFrame(20, &avgFile, 1);
    registerCmdFrame(19, &ocvGroup, 2);
    QCOMPARE(cmdFrameBinFile(0), &binFile);
    QCOMPARE(cmdFrameAvgHashFile(1), &avgFile);
    QCOMPARE(cmdFrameOpenCVGroup(2), &ocvGroup);
    // Unique ids over the modes: other entries stay null.
    QVERIFY(!cmdFrameBinFile(1));
    QVERIFY(!cmdFrameOpenCVFile(0));
    // A frame of another mode is stored as null, replacing what was there.
    registerCmdFrame(1, &avgFile, 0);
    QVERIFY(!cmdFrameBinFile(0));
    registerCmdFrame(13, &other, 3);
    QVERIFY(!cmdFrameOpenCVFile(3));
    // The categorizer's mode id stores nothing.
    registerCmdFrame(16, &binFile, 4);
    QCOMPARE(cmdFrameRegistrySize(17), 0);
    QVERIFY(!cmdFrameBinFile(4));
}

void TestUndo::deletedFrameIsNull() {
    auto *frame = new FakeFileFrame<CmdFrameOpenCVFile>();
    registerCmdFrame(13, frame, 2);
    QCOMPARE(cmdFrameOpenCVFile(2), frame);
    delete frame;
    QVERIFY(!cmdFrameOpenCVFile(2));
    QVERIFY(!cmdNodeRename(13, "/a", "/b", 2));
    QVERIFY(!CmdMng::canUndo());
}

void TestUndo::fileCommandsReachFrame_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("bin") << 1;
    QTest::newRow("opencv") << 13;
    QTest::newRow("avghash") << 20;
}

void TestUndo::fileCommandsReachFrame() {
    QFETCH(int, mode);
    FakeFileFrame<CmdFrameBinFile> bin;
    FakeFileFrame<CmdFrameOpenCVFile> ocv;
    FakeFileFrame<CmdFrameAvgHashFile> avg;
    registerCmdFrame(1, &bin, 0);
    registerCmdFrame(13, &ocv, 1);
    registerCmdFrame(20, &avg, 2);
    const int frmId = mode == 1 ? 0 : mode == 13 ? 1 : 2;
    QStringList &calls = mode == 1 ? bin.calls : mode == 13 ? ocv.calls : avg.calls;

    QVERIFY(cmdNodeRename(mode, "/x/a.jpg", "/x/b.jpg", frmId));
    QVERIFY(CmdMng::undo(1));
    // The frame cleaned the new path during redo; undo gets the cleaned one.
    QCOMPARE(calls,
             (QStringList{"redoNodeRename /x/a.jpg /x/b.jpg", "undoNodeRename /x/a.jpg /clean/x/b.jpg"}));
    calls.clear();

    QVERIFY(cmdNodeDelete(mode, "/x/c.jpg", frmId, Side::Query));
    QVERIFY(CmdMng::undo(1));
    QVERIFY(CmdMng::redo(1));
    QVERIFY(CmdMng::undo(1));
    // Each run uses what the previous run wrote: dust path on redo, the place it went back to on undo.
    QCOMPARE(calls, (QStringList{"redoNodeDelete /x/c.jpg [] 2", "undoNodeDelete /x/c.jpg [/dust/1] 2",
                                 "redoNodeDelete /x/c.jpg(1) [/dust/1] 2",
                                 "undoNodeDelete /x/c.jpg(1) [/dust/2] 2"}));
    // Only the frame of the command's own mode and id was called.
    QCOMPARE(int(bin.calls.size() + ocv.calls.size() + avg.calls.size()), int(calls.size()));

    // A frame's false is handed on: the first run failed, so nothing is kept.
    calls.clear();
    (mode == 1 ? bin.bResult : mode == 13 ? ocv.bResult : avg.bResult) = false;
    const QStringList before = CmdMng::undoTexts();
    QVERIFY(!cmdNodeRename(mode, "/x/gone.jpg", "/x/new.jpg", frmId));
    QCOMPARE(CmdMng::undoTexts(), before);
    QCOMPARE(calls.size(), 1);
}

void TestUndo::groupCommandsReachFrame_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("bin") << 17;
    QTest::newRow("opencv") << 19;
    QTest::newRow("avghash") << 21;
}

void TestUndo::groupCommandsReachFrame() {
    QFETCH(int, mode);
    FakeGroupFrame<CmdFrameBinGroup> bin;
    FakeGroupFrame<CmdFrameOpenCVGroup> ocv;
    FakeGroupFrame<CmdFrameAvgHashGroup> avg;
    registerCmdFrame(17, &bin, 3);
    registerCmdFrame(19, &ocv, 4);
    registerCmdFrame(21, &avg, 5);
    const int frmId = mode == 17 ? 3 : mode == 19 ? 4 : 5;
    QStringList &calls = mode == 17 ? bin.calls : mode == 19 ? ocv.calls : avg.calls;

    QVERIFY(cmdGroupFileRename(mode, "/g", "a.jpg", "b.jpg", frmId));
    QVERIFY(cmdGroupFileListRename(mode, "/g", {"a.jpg", "b.jpg"}, {"1.jpg", "2.jpg"}, frmId));
    QVERIFY(cmdGroupFileDelete(mode, "/g", "c.jpg", frmId, Side::Target));
    QVERIFY(cmdGroupFileMoveBetweenDir(mode, "/g", "/h", {"d.jpg", "e.jpg"}, frmId));
    QVERIFY(cmdGroupDirRename(mode, "/g", "/k", frmId));
    QVERIFY(cmdGroupDirDelete(mode, "/m", frmId, Side::Query));
    QVERIFY(cmdGroupDirSwap(mode, "/p/a", "/q/b", frmId));
    QCOMPARE(calls, (QStringList{
                        "redoFileRename /g a.jpg b.jpg", "redoFileListRename /g a.jpg|b.jpg 1.jpg|2.jpg",
                        "redoFileDelete /g c.jpg  1", "redoFileMoveBetweenDir /g /h d.jpg|e.jpg d.jpg|e.jpg",
                        "redoDirRename /g /k", "redoDirDelete /m  2", "redoDirSwap /p/a /q/b /p/b /q/a"}));
    calls.clear();
    QVERIFY(CmdMng::undo(-1));
    QCOMPARE(calls,
             (QStringList{"undoDirSwap /p/a /q/b /p/b /q/a", "undoDirDelete /m /dust/2 2",
                          "undoDirRename /g /k", "undoFileMoveBetweenDir /g /h d.jpg|e.jpg t_d.jpg|t_e.jpg",
                          "undoFileDelete /g c.jpg /dust/1 1",
                          "undoFileListRename /g a.jpg|b.jpg 1.jpg|2.jpg", "undoFileRename /g a.jpg b.jpg"}));
    calls.clear();
    QVERIFY(CmdMng::redo(4));
    // The second redo uses the names written by the undos.
    QCOMPARE(calls,
             (QStringList{"redoFileRename /g a.jpg b.jpg", "redoFileListRename /g a.jpg|b.jpg 1.jpg|2.jpg",
                          "redoFileDelete /g (1)c.jpg /dust/1 1",
                          "redoFileMoveBetweenDir /g /h s_d.jpg|s_e.jpg t_d.jpg|t_e.jpg"}));
    QCOMPARE(int(bin.calls.size() + ocv.calls.size() + avg.calls.size()), 4);
}

void TestUndo::missingFrame() {
    FakeFileFrame<CmdFrameBinFile> bin;
    registerCmdFrame(1, &bin, 0);
    QSignalSpy failed(CmdMng::instance(), &CmdMng::sig_cmdFailed);
    // An id with no frame, an id past the registry, a registry never used.
    QVERIFY(!cmdNodeRename(1, "/a", "/b", 3));
    QVERIFY(!cmdNodeDelete(1, "/a", 500, Side::Target));
    QVERIFY(!cmdGroupDirRename(21, "/a", "/b", 0));
    QVERIFY(!CmdMng::canUndo());
    QCOMPARE(failed.count(), 3);
    QVERIFY(bin.calls.isEmpty());

    // The frame goes away after the push: the undo can never work, so it reports false and the
    // command leaves the stack, named.
    QVERIFY(cmdNodeRename(1, "/a", "/b", 0));
    releaseCmdFramesBinFile();
    QVERIFY(!CmdMng::undo(1));
    QVERIFY(!CmdMng::canUndo());
    QVERIFY(!CmdMng::canRedo());
    QCOMPARE(failed.count(), 4);
    QVERIFY(failed.last().at(0).toString().contains("/b"));
    QCOMPARE(bin.calls.size(), 1);
}

void TestUndo::wrongModeBuildsNothing() {
    FakeFileFrame<CmdFrameBinFile> bin;
    registerCmdFrame(1, &bin, 0);
    QVERIFY(!cmdNodeRename(17, "/a", "/b", 0));
    QVERIFY(!cmdGroupFileRename(1, "/g", "a", "b", 0));
    QVERIFY(!cmdGroupDirSwap(16, "/a", "/b", 0));
    QVERIFY(!CmdMng::canUndo());
    QVERIFY(bin.calls.isEmpty());
}

void TestUndo::commandTexts_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("texts");
    const QStringList bin{"BG File Rename from a.jpg to b.jpg",
                          "BG FileList Rename from a.jpg,b.jpg to 1.jpg,2.jpg",
                          "BG File Delete c.jpg",
                          "BG File Move d.jpg,e.jpg",
                          "BG Dir Rename to /x/k",
                          "BG Dir Delete /x/g",
                          "BG Dir Swap /p/a and /q/b"};
    QStringList other = bin;
    for (QString &t : other)
        t.replace(0, 2, "OpenCVG");
    QTest::newRow("bin file") << 1 << QStringList{"BF Node Rename to /x/n.jpg", "BF Node Delete /x/c.jpg"};
    QTest::newRow("opencv file") << 13
                                 << QStringList{"CF Node Rename to /x/n.jpg", "CF Node Delete /x/c.jpg"};
    QTest::newRow("avghash file") << 20
                                  << QStringList{"CF Node Rename to /x/n.jpg", "CF Node Delete /x/c.jpg"};
    QTest::newRow("bin group") << 17 << bin;
    QTest::newRow("opencv group") << 19 << other;
    QTest::newRow("avghash group") << 21 << other;
}

void TestUndo::commandTexts() {
    QFETCH(int, mode);
    QFETCH(QStringList, texts);
    FakeFileFrame<CmdFrameBinFile> f1;
    FakeFileFrame<CmdFrameOpenCVFile> f13;
    FakeFileFrame<CmdFrameAvgHashFile> f20;
    FakeGroupFrame<CmdFrameBinGroup> f17;
    FakeGroupFrame<CmdFrameOpenCVGroup> f19;
    FakeGroupFrame<CmdFrameAvgHashGroup> f21;
    registerCmdFrame(1, &f1, 7);
    registerCmdFrame(13, &f13, 7);
    registerCmdFrame(20, &f20, 7);
    registerCmdFrame(17, &f17, 7);
    registerCmdFrame(19, &f19, 7);
    registerCmdFrame(21, &f21, 7);
    if (isFileMode(mode)) {
        // The file frames clean the new path during redo; the text shows the cleaned path.
        QVERIFY(cmdNodeRename(mode, "/x/m.jpg", "/x/n.jpg", 7));
        QVERIFY(cmdNodeDelete(mode, "/x/c.jpg", 7, Side::Target));
        QStringList got = CmdMng::undoTexts();
        got[0].replace("/clean", "");
        QCOMPARE(got, texts);
    } else {
        QVERIFY(cmdGroupFileRename(mode, "/g", "a.jpg", "b.jpg", 7));
        QVERIFY(cmdGroupFileListRename(mode, "/g", {"a.jpg", "b.jpg"}, {"1.jpg", "2.jpg"}, 7));
        QVERIFY(cmdGroupFileDelete(mode, "/g", "c.jpg", 7, Side::Target));
        QVERIFY(cmdGroupFileMoveBetweenDir(mode, "/g", "/h", {"d.jpg", "e.jpg"}, 7));
        QVERIFY(cmdGroupDirRename(mode, "/x/g", "/x/k", 7));
        QVERIFY(cmdGroupDirDelete(mode, "/x/g", 7, Side::Target));
        QVERIFY(cmdGroupDirSwap(mode, "/p/a", "/q/b", 7));
        QCOMPARE(CmdMng::undoTexts(), texts);
    }
    // The exact classes of the mode were built.
    CmdBGDirSwap swap("/p/a", "/q/b", 7);
    QCOMPARE(swap.text(), QStringLiteral("BG Dir Swap /p/a and /q/b"));
    CmdAvgHashGroupDirDelete del("/x/g", 7, Side::Target);
    QCOMPARE(del.text(), QStringLiteral("OpenCVG Dir Delete /x/g"));
    QVERIFY(del.strDustPath.isEmpty());
}

void TestUndo::dirSwapPaths_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("newA");
    QTest::addColumn<QString>("newB");
    QTest::newRow("folder, folder") << "p/a"
                                    << "q/b"
                                    << "p/b"
                                    << "q/a";
    QTest::newRow("zip, folder") << "p/x.zip"
                                 << "q/y"
                                 << "p/y.zip"
                                 << "q/x";
    QTest::newRow("folder, zip") << "q/y"
                                 << "p/x.zip"
                                 << "q/x"
                                 << "p/y.zip";
    QTest::newRow("zip, zip") << "p/a.zip"
                              << "q/b.zip"
                              << "p/b.zip"
                              << "q/a.zip";
    QTest::newRow("dotted zip, folder, one parent") << "p/a.b.zip"
                                                    << "p/c"
                                                    << "p/c.zip"
                                                    << "p/a.b";
    QTest::newRow("upper-case ZIP") << "p/x.ZIP"
                                    << "q/y"
                                    << "p/y.zip"
                                    << "q/x";
    QTest::newRow("folder named like a zip") << "p/f.zip"
                                             << "q/y"
                                             << "p/y"
                                             << "q/f.zip";
}

void TestUndo::dirSwapPaths() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, newA);
    QFETCH(QString, newB);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString root = tmp.path() + "/";
    // Zips are files on disk; everything else is a folder.
    for (const QString &p : {a, b}) {
        if (p.endsWith(".zip", Qt::CaseInsensitive) && !p.startsWith("p/f.zip"))
            QVERIFY(testutil::writeFile(root + p, "PK"));
        else
            QVERIFY(QDir().mkpath(root + p));
    }
    FakeGroupFrame<CmdFrameBinGroup> frame;
    registerCmdFrame(17, &frame, 0);
    QVERIFY(cmdGroupDirSwap(17, root + a, root + b, 0));
    QCOMPARE(frame.calls.size(), 1);
    QCOMPARE(frame.calls.at(0),
             QStringLiteral("redoDirSwap %1 %2 %3 %4").arg(root + a, root + b, root + newA, root + newB));
}

// ---------------------------------------------------------------- edit series

// The same commands undone and redone by the plain calls and as a series (one step a slice, and
// whole slices): the same calls in the same order and the same lists afterwards.
void TestUndo::seriesMatchesPlainUndoRedo_data() {
    QTest::addColumn<int>("sliceMs");
    QTest::addColumn<int>("n");
    QTest::newRow("one a slice, all") << 0 << -1;
    QTest::newRow("one a slice, 4") << 0 << 4;
    QTest::newRow("long slices, all") << 1000 << -1;
    QTest::newRow("more than held") << 0 << 99;
}

void TestUndo::seriesMatchesPlainUndoRedo() {
    QFETCH(int, sliceMs);
    QFETCH(int, n);
    const auto pushAll = [] {
        for (int i = 1; i <= 7; ++i) QVERIFY(CmdMng::push(new TestCmd(QStringLiteral("c%1").arg(i))));
    };
    pushAll();
    g_log.clear();
    QVERIFY(CmdMng::undo(n));
    const QStringList plainUndoLog = g_log, plainUndo = CmdMng::undoTexts(), plainRedo = CmdMng::redoTexts();
    g_log.clear();
    QVERIFY(CmdMng::redo(n));
    const QStringList plainRedoLog = g_log, plainAfter = CmdMng::undoTexts();

    releaseCmdAll();
    pushAll();
    CmdMng::setSliceMs(sliceMs);
    QSignalSpy ended(CmdMng::instance(), &CmdMng::sig_runEnded);
    QSignalSpy progress(CmdMng::instance(), &CmdMng::sig_runProgress);
    g_log.clear();
    QVERIFY(CmdMng::undoRun(n));
    QVERIFY(CmdMng::isRunning());
    QVERIFY(g_log.isEmpty()); // the first slice runs in the next turn
    QVERIFY(ended.wait(30000));
    QVERIFY(!CmdMng::isRunning());
    QCOMPARE(ended.takeFirst().at(0).toBool(), true);
    QCOMPARE(g_log, plainUndoLog);
    QCOMPARE(CmdMng::undoTexts(), plainUndo);
    QCOMPARE(CmdMng::redoTexts(), plainRedo);
    // Progress counts up to the steps run; one step a slice reports every step.
    const int steps = int(plainUndoLog.size());
    QCOMPARE(progress.last().at(0).toInt(), steps);
    QCOMPARE(progress.last().at(1).toInt(), steps);
    if (sliceMs == 0) QCOMPARE(progress.size(), steps + 1); // the start, then one a step
    g_log.clear();
    QVERIFY(CmdMng::redoRun(n));
    QVERIFY(ended.wait(30000));
    QCOMPARE(g_log, plainRedoLog);
    QCOMPARE(CmdMng::undoTexts(), plainAfter);
    QVERIFY(!CmdMng::canRedo());
    // Nothing to do: no series.
    QVERIFY(!CmdMng::redoRun(-1));
    QVERIFY(!CmdMng::isRunning());
}

// Between two slices nothing but the series touches the stack: pushes, undos, redos and a second
// series are refused with a message and change nothing.
void TestUndo::seriesRefusesOutsideCalls() {
    for (int i = 1; i <= 4; ++i) QVERIFY(CmdMng::push(new TestCmd(QStringLiteral("c%1").arg(i))));
    CmdMng::setSliceMs(0);
    QSignalSpy failed(CmdMng::instance(), &CmdMng::sig_cmdFailed);
    QSignalSpy ended(CmdMng::instance(), &CmdMng::sig_runEnded);
    QStringList tried;
    bool triedMidway = false;
    connect(CmdMng::instance(), &CmdMng::sig_runProgress, this, [&](int done, int count) {
        if (done != 2 || count != 4 || triedMidway) return;
        triedMidway = true;
        const QStringList undoBefore = CmdMng::undoTexts(), redoBefore = CmdMng::redoTexts();
        auto *extra = new TestCmd("extra");
        if (!CmdMng::push(extra)) tried << "push";
        if (!CmdMng::undo(1)) tried << "undo";
        if (!CmdMng::redo(1)) tried << "redo";
        if (!CmdMng::undoRun(1)) tried << "undoRun";
        if (!CmdMng::startRun(1, [](int) { return true; }, nullptr)) tried << "startRun";
        QCOMPARE(CmdMng::undoTexts(), undoBefore);
        QCOMPARE(CmdMng::redoTexts(), redoBefore);
    });
    QVERIFY(CmdMng::undoRun(-1));
    QVERIFY(ended.wait(30000));
    QVERIFY(triedMidway);
    QCOMPARE(tried, (QStringList{"push", "undo", "redo", "undoRun", "startRun"}));
    QCOMPARE(failed.size(), 5);
    // The refused command was deleted unrun; the series itself undid all four.
    QVERIFY(!g_log.contains("redo extra"));
    QVERIFY(g_log.contains("delete extra"));
    QCOMPARE(CmdMng::redoTexts(), (QStringList{"c4", "c3", "c2", "c1"}));
    // Afterwards the stack takes calls again.
    QVERIFY(CmdMng::redo(1));
    QCOMPARE(CmdMng::undoTexts(), QStringList{"c1"});
}

// The steps of a series push their own commands, in step order, one per step.
void TestUndo::seriesOwnPushesKept() {
    AppSettings::instance()->setInt(CMD_STACK_SIZE, 100);
    releaseCmdAll();
    CmdMng::setSliceMs(0);
    QObject owner;
    QList<int> endedWith;
    QVERIFY(CmdMng::startRun(
        5, [](int i) { return CmdMng::push(new TestCmd(QStringLiteral("s%1").arg(i))); }, &owner,
        [&](bool ok) { endedWith << int(ok); }));
    QCOMPARE(CmdMng::runOwner(), &owner);
    QTRY_VERIFY_WITH_TIMEOUT(!CmdMng::isRunning(), 30000);
    QCOMPARE(endedWith, QList<int>{1});
    QCOMPARE(CmdMng::undoTexts(), (QStringList{"s0", "s1", "s2", "s3", "s4"}));
    QCOMPARE(g_log, (QStringList{"redo s0", "redo s1", "redo s2", "redo s3", "redo s4"}));
    QVERIFY(!CmdMng::runOwner());
}

// A series stopped, or whose owner went, after two of five steps: those two stay done, the rest
// never runs; the owner hears of a stop (not ok), a gone owner is not called.
void TestUndo::seriesStopAndOwnerGone_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("stop") << "stop";
    QTest::newRow("owner deleted") << "owner";
    QTest::newRow("owner abandons") << "abandon";
    QTest::newRow("stop inside a step") << "stepStop";
}

void TestUndo::seriesStopAndOwnerGone() {
    QFETCH(QString, how);
    CmdMng::setSliceMs(0);
    auto *owner = new QObject;
    QList<int> endedWith;
    QSignalSpy ended(CmdMng::instance(), &CmdMng::sig_runEnded);
    QVERIFY(CmdMng::startRun(
        5,
        [&](int i) {
            const bool ok = CmdMng::push(new TestCmd(QStringLiteral("s%1").arg(i)));
            if (i == 1 && how == "stepStop") CmdMng::stopRun();
            return ok;
        },
        owner, [&](bool ok) { endedWith << int(ok); }));
    connect(CmdMng::instance(), &CmdMng::sig_runProgress, this, [&](int done, int) {
        if (done != 2 || !CmdMng::isRunning()) return;
        if (how == "stop") CmdMng::stopRun();
        if (how == "owner") delete owner;
        if (how == "abandon") CmdMng::abandonRun(owner);
    });
    QVERIFY(ended.wait(30000));
    QCOMPARE(ended.first().at(0).toBool(), false);
    QVERIFY(!CmdMng::isRunning());
    QCOMPARE(CmdMng::undoTexts(), (QStringList{"s0", "s1"}));
    QCOMPARE(endedWith, (how == "stop" || how == "stepStop") ? QList<int>{0} : QList<int>{});
    if (how != "owner") delete owner;
}

// A failed step makes the series not ok, but the steps after it still run.
void TestUndo::seriesFailedStepGoesOn() {
    QSignalSpy ended(CmdMng::instance(), &CmdMng::sig_runEnded);
    QList<int> ran;
    QVERIFY(CmdMng::startRun(
        3,
        [&ran](int i) {
            ran << i;
            return i != 1;
        },
        nullptr));
    QVERIFY(ended.wait(30000));
    QCOMPARE(ended.first().at(0).toBool(), false);
    QCOMPARE(ran, (QList<int>{0, 1, 2}));
}

// An undo series stops at a command its frame refuses: it stays done, nothing older is undone
// past it; a redo series likewise.
void TestUndo::seriesUndoStopsAtRefusal() {
    for (int i = 1; i <= 3; ++i) {
        auto *c = new TestCmd(QStringLiteral("c%1").arg(i), true, i != 2);
        c->bRefuse = i == 2;
        QVERIFY(CmdMng::push(c));
    }
    QSignalSpy ended(CmdMng::instance(), &CmdMng::sig_runEnded);
    QSignalSpy failed(CmdMng::instance(), &CmdMng::sig_cmdFailed);
    g_log.clear();
    QVERIFY(CmdMng::undoRun(-1));
    QVERIFY(ended.wait(30000));
    QCOMPARE(ended.first().at(0).toBool(), false);
    QCOMPARE(g_log, (QStringList{"undo c3", "undo c2"}));
    QCOMPARE(CmdMng::undoTexts(), (QStringList{"c1", "c2"}));
    QCOMPARE(CmdMng::redoTexts(), QStringList{"c3"});
    QCOMPARE(failed.size(), 1);

    CmdMng::push(new TestCmd("c4", true));
    auto *bad = new TestCmd("c5");
    CmdMng::push(bad);
    QVERIFY(CmdMng::undo(2));
    bad->bRedoOk = false;
    bad->bRefuse = true;
    g_log.clear();
    ended.clear();
    QVERIFY(CmdMng::redoRun(-1));
    QVERIFY(ended.wait(30000));
    QCOMPARE(ended.first().at(0).toBool(), false);
    QCOMPARE(g_log, (QStringList{"redo c4", "redo c5"}));
    QCOMPARE(CmdMng::redoTexts(), QStringList{"c5"});
}

// A command that fails on its own leaves the stack in a series too, and the series goes on.
void TestUndo::seriesUndoPassesFailure() {
    for (int i = 1; i <= 3; ++i) QVERIFY(CmdMng::push(new TestCmd(QStringLiteral("c%1").arg(i), true, i != 2)));
    QSignalSpy ended(CmdMng::instance(), &CmdMng::sig_runEnded);
    QSignalSpy failed(CmdMng::instance(), &CmdMng::sig_cmdFailed);
    g_log.clear();
    QVERIFY(CmdMng::undoRun(-1));
    QVERIFY(ended.wait(30000));
    QCOMPARE(ended.first().at(0).toBool(), false);
    QCOMPARE(g_log, (QStringList{"undo c3", "undo c2", "delete c2", "undo c1"}));
    QCOMPARE(CmdMng::undoTexts(), QStringList());
    QCOMPARE(CmdMng::redoTexts(), (QStringList{"c3", "c1"}));
    QCOMPARE(failed.size(), 1);
}

QTEST_MAIN(TestUndo)
#include "tst_undo.moc"
