// The group frame's pair view, with the real dialog of each mode offscreen: opening on a row,
// filling, the answers (level up and down, ignore, close, delete a group) and the walk to the next
// live pair, groups that vanished outside the program, the Bin rule that keeps the walk inside one
// match kind, and the edits the dialog asks for, checked against disk, graph, rows and undo stack.
#include "AppSettings.h"
#include "CmdMng.h"
#include "DFVBTableWidget22.h"
#include "DlgFileViewPairBase.h"
#include "GroupFrameProbe.h"
#include "PairFillJob.h"
#include "PushButtonExt.h"
#include "TsanSync.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QMutex>
#include <QTextEdit>
#include <QWaitCondition>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>

using namespace groupprobe;

namespace {

constexpr int kFillMs = 60000;

AppSettings *S() {
    return AppSettings::instance();
}

// n pairs p<i>-q<i> under root/g, each group a folder of a.png and b.png, with the given Sim texts.
struct Pairs {
    QList<Node *> p, q;
    QList<Edge *> e;
};

Pairs makePairs(Probe &f, const QString &root, const QList<QByteArray> &sims) {
    Pairs out;
    for (int i = 0; i < sims.size(); ++i) {
        const QString pp = QString("%1/g/p%2").arg(root).arg(i), qq = QString("%1/g/q%2").arg(root).arg(i);
        if (!makeGroupDir(pp, {"a.png", "b.png"}, 10 * i) || !makeGroupDir(qq, {"a.png", "b.png"}, 10 * i)) return {};
        out.p << f.node(pp, {"a.png", "b.png"});
        out.q << f.node(qq, {"a.png", "b.png"});
        out.e << f.pair(out.p.last(), out.q.last(), sims[i]);
    }
    return out;
}

// The view shows the two folders and has read them.
bool shows(Probe &f, const QString &a, const QString &b) {
    DlgFileViewPairBase *v = f.pairView();
    return v && v->isVisible() && !v->isFilling() && v->dirOf(0) == a && v->dirOf(1) == b &&
           v->table(0)->rowCount() > 0;
}

void click(QPushButton *b) {
    QVERIFY(b->isEnabled());
    b->click();
}

QStringList modes() {
    return kModes;
}

// Holds every pair-view fill before it reads anything while shut. The keeper opens it and takes
// the hold away when it goes (before the frame, whose view waits for its fill).
struct FillGate {
    QMutex mutex;
    QWaitCondition cond;
    bool open = true;
    int held = 0;
    void shut() {
        QMutexLocker lock(&mutex);
        open = false;
    }
    void letGo() {
        QMutexLocker lock(&mutex);
        open = true;
        cond.wakeAll();
    }
    int heldCount() {
        QMutexLocker lock(&mutex);
        return held;
    }
};

struct FillGateKeeper {
    std::shared_ptr<FillGate> gate = std::make_shared<FillGate>();
    FillGateKeeper() {
        std::shared_ptr<FillGate> g = gate;
        PairFillJob::setTestHold([g] {
            QMutexLocker lock(&g->mutex);
            ++g->held;
            // Hang guard only: the test opens the gate long before.
            QDeadlineTimer guard(300000);
            while (!g->open && !guard.hasExpired()) waitAnnounced(g->cond, &g->mutex, QDeadlineTimer(100));
        });
    }
    ~FillGateKeeper() {
        gate->letGo();
        PairFillJob::setTestHold({});
    }
};

// Every file and folder below root, relative, sorted.
QStringList tree(const QString &root) {
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) out << it.next().mid(root.size());
    out.sort();
    return out;
}

} // namespace

class TestGroupPairView : public QObject {
    Q_OBJECT
private slots:
    void init() {
        AppSettings::release();
        S()->setDefaults();
        S()->setBool(TABLE_SORT, false);
        S()->setInt(VIEW_NODE_COMP, 1);
        CmdMng::clear();
    }
    void cleanup() { CmdMng::clear(); }

    void walk_data() {
        QTest::addColumn<QString>("mode");
        for (const QString &m : modes()) QTest::newRow(qPrintable(m)) << m;
    }
    // Open on no current row (row 0), level up (edited, next pair), level up at 255 (kept, next
    // pair), ignore on the last row (hidden, -1), open again and close.
    void walk() {
        QFETCH(QString, mode);
        QTemporaryDir tmp;
        auto fp = makeFrame(mode);
        Probe &f = *fp;
        const QByteArray sim = plainSim(mode);
        Pairs g = makePairs(f, tmp.path(), {sim, sim, sim});
        QCOMPARE(f.rowCount(), 3);
        g.e[1]->level = qint8(255);
        f.graph().bEdit = false;

        f.slotDlgFileView();
        QCOMPARE(f.fileViewRow(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(shows(f, g.p[0]->path, g.q[0]->path), kFillMs);
        QCOMPARE(f.pairView()->filesOf(0), QStringList({"a.png", "b.png"}));

        click(f.pairView()->form().btnEdgeLvUp);
        QCOMPARE(quint8(g.e[0]->level), quint8(2));
        QCOMPARE(f.tableModel()->index(0, GroupFrameBase::COL_SIM_LV).data().toString(), QString("2"));
        QVERIFY(f.graph().isEdit());
        QCOMPARE(f.fileViewRow(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(shows(f, g.p[1]->path, g.q[1]->path), kFillMs);
        QCOMPARE(f.tableView()->currentIndex().row(), 1);

        click(f.pairView()->form().btnEdgeLvUp);
        QCOMPARE(quint8(g.e[1]->level), quint8(255));
        QCOMPARE(f.fileViewRow(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(shows(f, g.p[2]->path, g.q[2]->path), kFillMs);

        click(f.pairView()->form().btnEdgeLvDown);
        QCOMPARE(quint8(g.e[2]->level), quint8(0));
        QVERIFY(!f.pairView()->isVisible());
        QCOMPARE(f.fileViewRow(), -1);

        // The filled row became current: opening again shows it; close hides it.
        f.slotDlgFileView();
        QCOMPARE(f.fileViewRow(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(shows(f, g.p[2]->path, g.q[2]->path), kFillMs);
        click(f.pairView()->form().btnIgnore);
        QVERIFY(!f.pairView()->isVisible());
        QCOMPARE(f.fileViewRow(), -1);
        f.slotDlgFileView();
        QTRY_VERIFY_WITH_TIMEOUT(shows(f, g.p[2]->path, g.q[2]->path), kFillMs);
        click(f.pairView()->form().btnClose);
        QVERIFY(!f.pairView()->isVisible());
        QCOMPARE(f.fileViewRow(), -1);
        // Nothing of this went on the undo stack.
        QCOMPARE(CmdMng::undoTexts().size(), 0);
    }

    void vanished_data() {
        QTest::addColumn<QString>("mode");
        for (const QString &m : modes()) QTest::newRow(qPrintable(m)) << m;
    }
    // Groups deleted outside the program leave the result when the view meets them, without a
    // question, a dust move or an undo step.
    void vanished() {
        QFETCH(QString, mode);
        QTemporaryDir tmp;
        S()->setString(DUST_PATH, tmp.path() + "/dust");
        auto fp = makeFrame(mode);
        Probe &f = *fp;
        const QByteArray sim = plainSim(mode);
        Pairs g = makePairs(f, tmp.path(), {sim, sim, sim, sim});
        // p2 is in a second pair further down: all its rows go with it.
        f.pair(g.p[2], g.q[3], sim);
        QCOMPARE(f.rowCount(), 5);

        // Opening on a row whose group B vanished: its rows go, nothing is shown.
        const QString q0 = g.q[0]->path;
        QVERIFY(QDir(q0).removeRecursively());
        f.tableView()->setCurrentIndex(f.tableModel()->index(0, GroupFrameBase::COL_NAME_A));
        f.on_table_cellDoubleClicked(0, GroupFrameBase::COL_NAME_A);
        QCOMPARE(f.rowCount(), 4);
        QVERIFY(!f.groupOfPath(q0));
        QVERIFY(!f.pairView() || !f.pairView()->isVisible());

        // Walking over a pair whose group A vanished drops that group and shows the next pair.
        f.tableView()->setCurrentIndex(f.tableModel()->index(0, GroupFrameBase::COL_NAME_A));
        f.slotDlgFileView();
        QTRY_VERIFY_WITH_TIMEOUT(shows(f, g.p[1]->path, g.q[1]->path), kFillMs);
        const QString p2 = g.p[2]->path;
        QVERIFY(QDir(p2).removeRecursively());
        click(f.pairView()->form().btnIgnore);
        QCOMPARE(f.rowCount(), 2);
        QVERIFY(!f.groupOfPath(p2));
        QCOMPARE(f.fileViewRow(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(shows(f, g.p[3]->path, g.q[3]->path), kFillMs);
        QCOMPARE(CmdMng::undoTexts().size(), 0);
        QVERIFY(!QFileInfo::exists(tmp.path() + "/dust") || filesIn(tmp.path() + "/dust").isEmpty());
    }

    void deleteAnswer_data() {
        QTest::addColumn<QString>("mode");
        for (const QString &m : modes()) QTest::newRow(qPrintable(m)) << m;
    }
    // Delete group A of the last pair: it goes to the dust through the undo stack and the view
    // moves to the pair that is last now; with the table empty nothing is shown. The shown row
    // follows rows removed above it.
    void deleteAnswer() {
        QFETCH(QString, mode);
        QTemporaryDir tmp;
        const QString dust = tmp.path() + "/dust";
        QVERIFY(QDir().mkpath(dust));
        S()->setString(DUST_PATH, dust);
        S()->setBool(B_UNION_DUST, true);
        auto fp = makeFrame(mode);
        Probe &f = *fp;
        const QByteArray sim = plainSim(mode);
        Pairs g = makePairs(f, tmp.path(), {sim, sim, sim});

        f.tableView()->setCurrentIndex(f.tableModel()->index(2, GroupFrameBase::COL_NAME_B));
        f.slotDlgFileView();
        QCOMPARE(f.fileViewRow(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(shows(f, g.p[2]->path, g.q[2]->path), kFillMs);
        // A group above goes: the view's row follows its pair.
        QVERIFY(f.slotDeleteGroup(g.p[0]));
        QCOMPARE(f.rowCount(), 2);
        QCOMPARE(f.fileViewRow(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(shows(f, g.p[2]->path, g.q[2]->path), kFillMs);

        const QString p2 = g.p[2]->path;
        click(f.pairView()->form().deleteDirAButton);
        QVERIFY(!QFileInfo::exists(p2));
        QVERIFY(filesIn(dust).isEmpty() && QDir(dust).entryList(QDir::Dirs | QDir::NoDotAndDotDot).contains("p2"));
        QCOMPARE(f.rowCount(), 1);
        QCOMPARE(f.fileViewRow(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(shows(f, g.p[1]->path, g.q[1]->path), kFillMs);
        QVERIFY(f.pairView()->isEnabled());

        // Group B of the only pair: the table is empty, nothing is shown.
        click(f.pairView()->form().deleteDirBButton);
        QCOMPARE(f.rowCount(), 0);
        QCOMPARE(f.fileViewRow(), -1);
        QVERIFY(!f.pairView()->isVisible());
        QCOMPARE(CmdMng::undoTexts().size(), 3);

        // Undo brings the last one back (its folder at once, its node once a worker read it).
        QVERIFY(CmdMng::undo(1));
        QVERIFY(QFileInfo(g.p[1]->path + "/a.png").isFile());
        QTRY_VERIFY_WITH_TIMEOUT(f.groupOfPath(tmp.path() + "/g/q1"), kFillMs);
    }

    void simKind_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<bool>("setting");
        QTest::addColumn<bool>("walksOn");
        QTest::newRow("bin 1:1:1 to 1:1:0") << "bin" << QByteArray("1:1:1") << QByteArray("1:1:0") << true << false;
        QTest::newRow("bin 1:1:1 to 1:0") << "bin" << QByteArray("1:1:1") << QByteArray("1:0..50") << true << false;
        QTest::newRow("bin 1:0 to 1:0") << "bin" << QByteArray("1:0..50") << QByteArray("1:0..20") << true << true;
        QTest::newRow("bin 1:1:1 to 1:1:1") << "bin" << QByteArray("1:1:1") << QByteArray("1:1:1") << true << true;
        QTest::newRow("bin off, 1:1:1 to 1:1:0") << "bin" << QByteArray("1:1:1") << QByteArray("1:1:0") << false
                                                 << true;
        for (const QString &m : kSimModes)
            QTest::newRow(qPrintable(m)) << m << QByteArray("0.90/0.95/0.90") << QByteArray("0.40/0.70/0.20") << true
                                         << true;
    }
    // The Bin view follows one kind of match: it closes at the first pair of another kind.
    void simKind() {
        QFETCH(QString, mode);
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(bool, setting);
        QFETCH(bool, walksOn);
        S()->setBool(HIDE_FILE_VIEW_DIFF_SIM_VAL, setting);
        QTemporaryDir tmp;
        auto fp = makeFrame(mode);
        Probe &f = *fp;
        Pairs g = makePairs(f, tmp.path(), {first, second});
        QCOMPARE(f.rowCount(), 2);
        f.slotDlgFileView();
        QTRY_VERIFY_WITH_TIMEOUT(shows(f, g.p[0]->path, g.q[0]->path), kFillMs);
        click(f.pairView()->form().btnIgnore);
        if (walksOn) {
            QCOMPARE(f.fileViewRow(), 1);
            QTRY_VERIFY_WITH_TIMEOUT(shows(f, g.p[1]->path, g.q[1]->path), kFillMs);
        } else {
            QCOMPARE(f.fileViewRow(), -1);
            QVERIFY(!f.pairView()->isVisible());
        }
    }

    void edits_data() {
        QTest::addColumn<QString>("mode");
        for (const QString &m : modes()) QTest::newRow(qPrintable(m)) << m;
    }
    // The dialog's edit requests reach the frame's undoable edits, which fill the view again;
    // a handle the view was not given (or of a group gone since) is refused.
    void edits() {
        QFETCH(QString, mode);
        QTemporaryDir tmp;
        const QString r = tmp.path();
        QVERIFY(QDir().mkpath(r + "/dust"));
        S()->setString(DUST_PATH, r + "/dust");
        S()->setBool(B_UNION_DUST, true);
        auto fp = makeFrame(mode);
        Probe &f = *fp;
        Pairs g = makePairs(f, r, {plainSim(mode), plainSim(mode)});
        Node *p = g.p[0], *q = g.q[0];
        f.slotDlgFileView();
        QTRY_VERIFY_WITH_TIMEOUT(shows(f, p->path, q->path), kFillMs);
        DlgFileViewPairBase *v = f.pairView();
        QSignalSpy filled(v, &DlgFileViewPairBase::sigFilled);

        emit v->sig_renameFile(p, "a.png", "c.png");
        QCOMPARE(filesIn(r + "/g/p0"), QStringList({"b.png", "c.png"}));
        QCOMPARE(CmdMng::undoTexts().size(), 1);
        QVERIFY(filled.wait(kFillMs));
        QTRY_VERIFY_WITH_TIMEOUT(!v->isFilling() && v->filesOf(0).contains("c.png"), kFillMs);

        emit v->sig_deleteFile(q, "b.png");
        QCOMPARE(filesIn(r + "/g/q0"), QStringList({"a.png"}));
        QCOMPARE(filesIn(r + "/dust"), QStringList({"b.png"}));

        emit v->sig_moveFileList(p, {"b.png"}, q);
        QCOMPARE(filesIn(r + "/g/p0"), QStringList({"c.png"}));
        QCOMPARE(filesIn(r + "/g/q0"), QStringList({"a.png", "b.png"}));

        emit v->sig_renameFileAll(q, {"1.png", "2.png"});
        QCOMPARE(filesIn(r + "/g/q0"), QStringList({"1.png", "2.png"}));

        // The group renamed in its folder; a path into another folder is refused.
        emit v->sig_renameNode(p, r + "/g/p0x");
        QCOMPARE(p->path, r + "/g/p0x");
        QVERIFY(QFileInfo(r + "/g/p0x/c.png").isFile());
        QVERIFY(QDir().mkpath(r + "/other"));
        emit v->sig_renameNode(p, r + "/other/p0x");
        QCOMPARE(p->path, r + "/g/p0x");

        emit v->sig_renameNodeList({p, q}, {});
        QCOMPARE(p->path, r + "/g/q0");
        QCOMPARE(q->path, r + "/g/p0x");
        QVERIFY(QFileInfo(r + "/g/q0/c.png").isFile());
        const int steps = int(CmdMng::undoTexts().size());
        QCOMPARE(steps, 6);

        // A group of the result the view was not given, and a handle of a group gone since.
        Node *other = g.p[1];
        emit v->sig_deleteFile(other, "a.png");
        QCOMPARE(filesIn(r + "/g/p1"), QStringList({"a.png", "b.png"}));
        QVERIFY(f.slotDeleteGroup(q));
        QCOMPARE(CmdMng::undoTexts().size(), steps + 1);
        emit v->sig_renameFile(q, "1.png", "9.png");
        QCOMPARE(CmdMng::undoTexts().size(), steps + 1);

        // Everything back, step by step.
        QVERIFY(CmdMng::undo(-1));
        QCOMPARE(filesIn(r + "/g/p0"), QStringList({"a.png", "b.png"}));
        QCOMPARE(filesIn(r + "/g/q0"), QStringList({"a.png", "b.png"}));
        QCOMPARE(filesIn(r + "/dust"), QStringList());
    }

    void moveBeside_data() {
        QTest::addColumn<QString>("mode");
        for (const QString &m : modes()) QTest::newRow(qPrintable(m)) << m;
    }
    // The view's "move beside the other group": the group goes into the other group's folder
    // (under a free name) through the undo stack, and back on undo.
    void moveBeside() {
        QFETCH(QString, mode);
        QTemporaryDir tmp;
        const QString r = tmp.path();
        QVERIFY(makeGroupDir(r + "/one/p", {"a.png"}, 1));
        QVERIFY(makeGroupDir(r + "/two/q", {"a.png"}, 1));
        QVERIFY(makeGroupDir(r + "/two/p", {"z.png"}, 7));
        auto fp = makeFrame(mode);
        Probe &f = *fp;
        Node *p = f.node(r + "/one/p", {"a.png"});
        Node *q = f.node(r + "/two/q", {"a.png"});
        f.pair(p, q, plainSim(mode));
        f.slotDlgFileView();
        QTRY_VERIFY_WITH_TIMEOUT(shows(f, p->path, q->path), kFillMs);
        click(f.pairView()->form().moveDirRight);
        QCOMPARE(p->path, r + "/two/p(1)");
        QVERIFY(QFileInfo(r + "/two/p(1)/a.png").isFile());
        QVERIFY(!QFileInfo::exists(r + "/one/p"));
        QCOMPARE(filesIn(r + "/two/p"), QStringList({"z.png"}));
        QVERIFY(CmdMng::undo(1));
        QCOMPARE(p->path, r + "/one/p");
        QVERIFY(QFileInfo(r + "/one/p/a.png").isFile());
        QVERIFY(!QFileInfo::exists(r + "/two/p(1)"));
        // Anywhere else is refused.
        emit f.pairView()->sig_renameNode(p, r + "/p");
        QCOMPARE(p->path, r + "/one/p");
        QCOMPARE(CmdMng::undoTexts().size(), 0);
    }

    void editsWaitForRows_data() {
        QTest::addColumn<QString>("mode");
        for (const QString &m : modes()) QTest::newRow(qPrintable(m)) << m;
    }
    // The walk replaces the shown pair while the new pair's fill is held: from then on the view
    // shows the new pair's names and no rows of the old one, and Apply, the file popup's Delete
    // and the group Delete do nothing (however they are reached) until the new rows are in.
    void editsWaitForRows() {
        QFETCH(QString, mode);
        QTemporaryDir tmp;
        const QString r = tmp.path();
        QVERIFY(QDir().mkpath(r + "/dust"));
        S()->setString(DUST_PATH, r + "/dust");
        S()->setBool(B_UNION_DUST, true);
        auto fp = makeFrame(mode);
        Probe &f = *fp;
        // After the frame: it goes first and opens the gate for the view the frame deletes.
        FillGateKeeper keeper;
        Pairs g = makePairs(f, r, {plainSim(mode), plainSim(mode)});
        f.slotDlgFileView();
        QTRY_VERIFY_WITH_TIMEOUT(shows(f, g.p[0]->path, g.q[0]->path), kFillMs);
        DlgFileViewPairBase *v = f.pairView();
        QVERIFY(v->editsAllowed());
        v->table(0)->setCurrentCell(0, DlgFileViewPairBase::COL_NAME);
        const QStringList before = tree(r);

        keeper.gate->shut();
        const int held = keeper.gate->heldCount();
        click(v->form().btnIgnore);
        QCOMPARE(f.fileViewRow(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(keeper.gate->heldCount() > held, kFillMs);
        QVERIFY(v->isFilling());
        // The new pair's names; none of the old rows.
        QCOMPARE(v->dirOf(0), g.p[1]->path);
        QCOMPARE(v->form().teditDpathOrgA->toPlainText(), g.p[1]->path);
        QCOMPARE(v->form().teditDpathOrgB->toPlainText(), g.q[1]->path);
        QCOMPARE(v->form().teditDname2A->toPlainText(), QString("p1"));
        QCOMPARE(v->table(0)->rowCount(), 0);
        QCOMPARE(v->table(1)->rowCount(), 0);
        QVERIFY(!v->editsAllowed());

        // Apply (with a name typed), the file popup's Delete, the group Delete and the viewer's
        // delete request: by their controls, which are off, and by the slots behind them.
        v->form().teditDname2A->setPlainText("p0");
        QVERIFY(!v->form().renameDirA2Button->isEnabled());
        v->form().renameDirA2Button->click();
        QVERIFY(QMetaObject::invokeMethod(v, "on_renameDirA2Button_clicked", Q_ARG(bool, false)));
        QVERIFY(!v->table(0)->actDelete->isEnabled());
        v->table(0)->actDelete->trigger();
        QVERIFY(QMetaObject::invokeMethod(v, "slotPopupDeleteFileA"));
        QVERIFY(!v->form().deleteDirAButton->isEnabled());
        v->form().deleteDirAButton->click();
        QVERIFY(QMetaObject::invokeMethod(v, "on_deleteDirAButton_clicked", Q_ARG(bool, false)));
        QVERIFY(!v->deleteABButton()->isEnabled());
        QVERIFY(QMetaObject::invokeMethod(v, "slotIVDeleteFile", Q_ARG(int, 0)));
        QCoreApplication::processEvents();
        QCOMPARE(tree(r), before);
        QCOMPARE(CmdMng::undoTexts().size(), 0);
        QCOMPARE(f.rowCount(), 2);

        // Once the rows are in, the edits act on them.
        keeper.gate->letGo();
        QTRY_VERIFY_WITH_TIMEOUT(shows(f, g.p[1]->path, g.q[1]->path), kFillMs);
        QVERIFY(v->editsAllowed());
        QVERIFY(v->form().deleteDirAButton->isEnabled());
        QVERIFY(v->table(0)->actDelete->isEnabled());
        v->table(0)->setCurrentCell(1, DlgFileViewPairBase::COL_NAME);
        v->table(0)->actDelete->trigger();
        QCOMPARE(filesIn(g.p[1]->path), QStringList({"a.png"}));
        QCOMPARE(filesIn(r + "/dust"), QStringList({"b.png"}));
    }

    // The frame deletes its pair view with itself; switching frames hides and shows it again.
    void lifecycle() {
        QTemporaryDir tmp;
        auto fp = makeFrame("bin");
        Pairs g = makePairs(*fp, tmp.path(), {"1:1:1"});
        // The popup's "DlgFileView" entry opens the view; "Zip ..." is there too.
        QAction *open = nullptr, *zip = nullptr;
        for (QAction *a : fp->popupMenu()->actions()) {
            if (a->text() == "DlgFileView") open = a;
            if (a->text() == "Zip ...") zip = a;
        }
        QVERIFY(open && zip);
        QVERIFY(!fp->pairView());
        open->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(shows(*fp, g.p[0]->path, g.q[0]->path), kFillMs);
        QPointer<DlgFileViewPairBase> view(fp->pairView());
        fp->deactivateSubWindows();
        QVERIFY(!view->isVisible());
        fp->activateSubWindows();
        QVERIFY(view->isVisible());
        fp.reset();
        QVERIFY(view.isNull());
    }
};

QTEST_MAIN(TestGroupPairView)
#include "tst_group_pairview.moc"
