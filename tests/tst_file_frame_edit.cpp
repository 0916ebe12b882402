// Rename and delete in the file-mode frames through the undo stack, on real files: disk,
// graph, rows and stack after each step, for each mode.
#include "AppSettings.h"
#include "AvgHashFileOps.h"
#include "BinFileOps.h"
#include "OpenCVFileOps.h"
#include "CmdMng.h"
#include "DlgImageViewer.h"
#include "Screenshot.h"
#include "Data.h"
#include "Edge.h"
#include "FileFrameOf.h"
#include "ScriptedPrompter.h"
#include "TestGraph.h"

#include <QFile>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {

AppSettings *S() {
    return AppSettings::instance();
}

// The frame as the window builds it, with access to its graph.
template <class C> class EditFrame : public FileFrameOf<C> {
public:
    EditFrame(int id, std::unique_ptr<FileModeOps> ops) : FileFrameOf<C>(id, std::move(ops)) {}
    Data &graph() { return *this->data; }
    // A node for an existing file, with its real feature.
    Node *add(const QString &path, int side = 1) { return this->ops->restoreNode(this->data.get(), path, side); }
    Edge *link(Node *a, Node *b) {
        QByteArray v;
        this->ops->edgeValue(this->data.get(), a, b, &v);
        auto *e = new Edge(this->data->newEID(), v.isEmpty() ? QByteArray("0:0:0") : v, 1);
        this->data->addEdge(a, b, e, 1);
        return e;
    }
    using ResultFrameBase::addEdge_unlock;
};

// Both modes through one interface (the template differs per mode).
struct Fixture {
    QString mode;
    std::unique_ptr<FileFrameBase> frame;
    Data *data = nullptr;
    std::function<Node *(const QString &)> add;
    std::function<Edge *(Node *, Node *)> link;
};

template <class C> void fill(Fixture &f, std::unique_ptr<FileModeOps> ops) {
    auto *fr = new EditFrame<C>(5, std::move(ops));
    f.frame.reset(fr);
    f.data = &fr->graph();
    f.add = [fr](const QString &p) { return fr->add(p); };
    f.link = [fr](Node *a, Node *b) { return fr->link(a, b); };
}

Fixture makeFrame(const QString &mode) {
    Fixture f;
    f.mode = mode;
    if (mode == "bin")
        fill<CmdFrameBinFile>(f, std::make_unique<BinFileOps>());
    else if (mode == "opencv")
        fill<CmdFrameOpenCVFile>(f, std::make_unique<OpenCVFileOps>(0));
    else
        fill<CmdFrameAvgHashFile>(f, std::make_unique<AvgHashFileOps>());
    return f;
}

// Same picture under each name (Bin: same MD5, the others: same feature).
void writePictures(const QString &dir, const QStringList &names) {
    const QImage img = testgraph::cellImage(7, 64);
    for (const QString &n : names) QVERIFY(img.save(dir + "/" + n, "PNG"));
}

} // namespace

class TestFileFrameEdit : public QObject {
    Q_OBJECT
private slots:
    void init() {
        AppSettings::release();
        S()->setDefaults();
        S()->setBool(TABLE_SORT, false);
        S()->setDouble(VIEW_SIM_VAL_LIMIT_LOW, 0.0);
        S()->setBool(B_UNION_DUST, true);
        CmdMng::release();
    }
    void cleanup() { CmdMng::release(); }

    void modes_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("bin") << "bin";
        QTest::newRow("avghash") << "avghash";
        QTest::newRow("opencv") << "opencv";
    }

    void renameOverlapUndoRedo_data() { modes_data(); }
    void renameOverlapUndoRedo() {
        QFETCH(QString, mode);
        QTemporaryDir dir;
        writePictures(dir.path(), {"a.png", "b.png"});
        Fixture f = makeFrame(mode);
        Node *a = f.add(dir.path() + "/a.png");
        Node *b = f.add(dir.path() + "/b.png");
        QVERIFY(a && b);
        QVERIFY(f.frame->addEdge_unlock(f.link(a, b)));
        const int col = f.frame->tableModel()->row(0).a == a ? ResultFrameBase::COL_NAME_A : ResultFrameBase::COL_NAME_B;
        f.frame->tableView()->setCurrentIndex(f.frame->tableModel()->index(0, col));
        ScriptedPrompter prompter;
        for (const char *t : {"b.png", "c.png"}) {
            ScriptedPrompter::Answer ans;
            ans.ok = true;
            ans.text = t;
            prompter.answers.enqueue(ans);
        }
        f.frame->slotPopupNodeRename();
        QCOMPARE(prompter.calls.size(), 2);
        QCOMPARE(prompter.calls.at(0).title, QString("Rename"));
        QCOMPARE(prompter.calls.at(1).title, QString("Rename(overlap)"));
        QVERIFY(QFile::exists(dir.path() + "/c.png"));
        QVERIFY(!QFile::exists(dir.path() + "/a.png"));
        QCOMPARE(a->path, dir.path() + "/c.png");
        QCOMPARE(f.frame->tableModel()->index(0, col).data(Qt::ToolTipRole).toString(), dir.path() + "/c.png");
        QCOMPARE(CmdMng::undoTexts().size(), 1);
        QVERIFY(CmdMng::undo(1));
        QVERIFY(QFile::exists(dir.path() + "/a.png"));
        QCOMPARE(a->path, dir.path() + "/a.png");
        QVERIFY(CmdMng::redo(1));
        QCOMPARE(a->path, dir.path() + "/c.png");
        // Another file takes a.png: the undo uses a free name.
        writePictures(dir.path(), {"a.png"});
        QVERIFY(CmdMng::undo(1));
        QCOMPARE(a->path, dir.path() + "/a(1).png");
        QVERIFY(QFile::exists(dir.path() + "/a(1).png"));
        QCOMPARE(f.frame->rowCount(), 1);
    }

    void typedNamesRefused_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("typed");
        for (const QString m : {"bin", "avghash", "opencv"})
            for (const QString t : {"../x.png", "a/b.png", "", "..", "x\\y.png"})
                QTest::newRow(qPrintable(m + " '" + t + "'")) << m << t;
    }
    void typedNamesRefused() {
        QFETCH(QString, mode);
        QFETCH(QString, typed);
        QTemporaryDir dir;
        writePictures(dir.path(), {"a.png", "b.png"});
        Fixture f = makeFrame(mode);
        Node *a = f.add(dir.path() + "/a.png");
        Node *b = f.add(dir.path() + "/b.png");
        QVERIFY(f.frame->addEdge_unlock(f.link(a, b)));
        const int col = f.frame->tableModel()->row(0).a == a ? ResultFrameBase::COL_NAME_A : ResultFrameBase::COL_NAME_B;
        f.frame->tableView()->setCurrentIndex(f.frame->tableModel()->index(0, col));
        ScriptedPrompter prompter;
        ScriptedPrompter::Answer ans;
        ans.ok = true;
        ans.text = typed;
        prompter.answers.enqueue(ans); // then Cancel
        f.frame->slotPopupNodeRename();
        QCOMPARE(prompter.calls.size(), 2); // asked again, then cancelled
        QCOMPARE(a->path, dir.path() + "/a.png");
        QVERIFY(QFile::exists(dir.path() + "/a.png"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
        QCOMPARE(CmdMng::undoTexts().size(), 0);
    }

    void readOnlyFolder_data() { modes_data(); }
    void readOnlyFolder() {
        QFETCH(QString, mode);
        QTemporaryDir dir;
        const QString sub = dir.path() + "/ro";
        QVERIFY(QDir().mkpath(sub));
        writePictures(sub, {"a.png", "b.png"});
        Fixture f = makeFrame(mode);
        Node *a = f.add(sub + "/a.png");
        Node *b = f.add(sub + "/b.png");
        QVERIFY(f.frame->addEdge_unlock(f.link(a, b)));
        QFile::setPermissions(sub, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (QFileInfo(sub).isWritable()) {
            QFile::setPermissions(sub, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QSKIP("running as a user that writes into read-only folders");
        }
        const bool renamed = f.frame->slotRenameNode(a, sub + "/c.png");
        QSignalSpy none(f.frame.get(), &Frm::sig_StatusMessage);
        const bool deleted = f.frame->requestNodeDelete(b);
        QFile::setPermissions(sub, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(!renamed);
        QVERIFY(!deleted);
        QCOMPARE(a->path, sub + "/a.png");
        QVERIFY(f.data->hasNode_lock(b, 1));
        QCOMPARE(f.frame->rowCount(), 1);
        QCOMPARE(CmdMng::undoTexts().size(), 0);
    }

    void deleteIntoDustAndBack_data() { modes_data(); }
    void deleteIntoDustAndBack() {
        QFETCH(QString, mode);
        QTemporaryDir dir, dust;
        S()->setString(DUST_PATH, dust.path());
        writePictures(dir.path(), {"a.png", "b.png"});
        writePictures(dust.path(), {"a.png"}); // the dust already holds that name
        Fixture f = makeFrame(mode);
        Node *a = f.add(dir.path() + "/a.png");
        Node *b = f.add(dir.path() + "/b.png");
        QVERIFY(f.frame->addEdge_unlock(f.link(a, b)));
        QVERIFY(f.frame->requestNodeDelete(a));
        QVERIFY(!QFile::exists(dir.path() + "/a.png"));
        QVERIFY(QFile::exists(dust.path() + "/a(1).png"));
        QCOMPARE(f.frame->rowCount(), 0);
        QVERIFY(!f.data->nodeOfPath(dir.path() + "/a.png", 1));
        QVERIFY(CmdMng::undo(1));
        QVERIFY(QFile::exists(dir.path() + "/a.png"));
        Node *back = f.data->nodeOfPath(dir.path() + "/a.png", 1);
        QVERIFY(back);
        QVERIFY(f.data->edgeBetween(back, b, 1));
        QCOMPARE(f.frame->rowCount(), 1);
        // Redo deletes again; the dust is emptied; undo then fails and leaves no node.
        QVERIFY(CmdMng::redo(1));
        for (const QString &n : QDir(dust.path()).entryList(QDir::Files)) QFile::remove(dust.path() + "/" + n);
        QVERIFY(!CmdMng::undo(1));
        QVERIFY(!f.data->nodeOfPath(dir.path() + "/a.png", 1));
        QCOMPARE(f.data->nodeCount(1), 1);
    }

    void popupDeleteSparesPartners_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("pickZ"); // select x and z (both go) or x and y (only x)
        for (const QString m : {"bin", "avghash", "opencv"}) {
            QTest::newRow(qPrintable(m + " x,z")) << m << true;
            QTest::newRow(qPrintable(m + " x,y")) << m << false;
        }
    }
    void popupDeleteSparesPartners() {
        QFETCH(QString, mode);
        QFETCH(bool, pickZ);
        QTemporaryDir dir, dust;
        S()->setString(DUST_PATH, dust.path());
        writePictures(dir.path(), {"x.png", "y.png", "z.png"});
        Fixture f = makeFrame(mode);
        Node *x = f.add(dir.path() + "/x.png");
        Node *y = f.add(dir.path() + "/y.png");
        Node *z = f.add(dir.path() + "/z.png");
        QVERIFY(f.frame->addEdge_unlock(f.link(x, y)));
        QVERIFY(f.frame->addEdge_unlock(f.link(y, z)));
        QItemSelectionModel *sel = f.frame->tableView()->selectionModel();
        const auto pick = [&](Node *n) {
            for (int r = 0; r < f.frame->rowCount(); ++r)
                for (int c : {int(ResultFrameBase::COL_NAME_A), int(ResultFrameBase::COL_NAME_B)})
                    if (f.frame->nodeOfCell(r, c) == n) {
                        sel->select(f.frame->tableModel()->index(r, c), QItemSelectionModel::Select);
                        return;
                    }
        };
        pick(x);
        pick(pickZ ? z : y);
        f.frame->slotPopupNodeDelete();
        QVERIFY(!QFile::exists(dir.path() + "/x.png"));
        QCOMPARE(QFile::exists(dir.path() + "/z.png"), !pickZ);
        QVERIFY(QFile::exists(dir.path() + "/y.png"));
        QCOMPARE(CmdMng::undoTexts().size(), pickZ ? 2 : 1);
    }

    // Five pairs p0-q0 ... p4-q4 in rows 0..4, the viewer wired to the frame.
    void viewerWalk_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("startRow");
        QTest::addColumn<int>("expectRow");   // iIVRow afterwards
        QTest::addColumn<int>("expectRows");  // rows afterwards
        QTest::addColumn<bool>("visible");
        for (const QString m : {"bin", "avghash", "opencv"}) {
            QTest::newRow(qPrintable(m + " delete row 3")) << m << "deleteA" << 3 << 3 << 4 << true;
            QTest::newRow(qPrintable(m + " delete last row")) << m << "deleteB" << 4 << 3 << 4 << true;
            QTest::newRow(qPrintable(m + " level up at 255")) << m << "up" << 1 << 2 << 5 << true;
            QTest::newRow(qPrintable(m + " ignore at the end")) << m << "ignore" << 4 << -1 << 5 << false;
            QTest::newRow(qPrintable(m + " vanished next pair")) << m << "vanish" << 1 << 2 << 4 << true;
            QTest::newRow(qPrintable(m + " not connected")) << m << "inactive" << 1 << 1 << 5 << true;
        }
    }
    void viewerWalk() {
        QFETCH(QString, mode);
        QFETCH(QString, action);
        QFETCH(int, startRow);
        QFETCH(int, expectRow);
        QFETCH(int, expectRows);
        QFETCH(bool, visible);
        QTemporaryDir dir, dust;
        S()->setString(DUST_PATH, dust.path());
        QStringList names;
        for (int i = 0; i < 5; ++i) names << QString("p%1.png").arg(i) << QString("q%1.png").arg(i);
        writePictures(dir.path(), names);
        Fixture f = makeFrame(mode);
        QList<Edge *> edges;
        for (int i = 0; i < 5; ++i) {
            Node *p = f.add(dir.path() + QString("/p%1.png").arg(i));
            Node *q = f.add(dir.path() + QString("/q%1.png").arg(i));
            edges << f.link(p, q);
            QVERIFY(f.frame->addEdge_unlock(edges.last()));
        }
        edges[startRow]->level = qint8(255);
        f.data->bEdit = false;
        f.frame->resize(500, 300);
        f.frame->show();
        f.frame->activateSubWindows();
        DlgImageViewer *v = DlgImageViewer::getInstance();
        f.frame->on_table_cellDoubleClicked(startRow, 0);
        QVERIFY(v->isVisible());
        QCOMPARE(f.frame->iIVRow, startRow);
        if (startRow == 1 && action == "up") testutil::saveScreenshot(v, "fileframe_viewer_pair");
        if (action == "deleteA") emit v->sigDeleteFile(0);
        if (action == "deleteB") emit v->sigDeleteFile(1);
        if (action == "up") {
            emit v->sigEdgeLvUp();
            QCOMPARE(int(quint8(edges[startRow]->level)), 255);
            QVERIFY(f.data->isEdit());
        }
        if (action == "ignore") emit v->sig_returnIgnore();
        if (action == "vanish") {
            QFile::remove(f.frame->nodeOfCell(startRow + 1, ResultFrameBase::COL_NAME_A)->path);
            emit v->sig_returnIgnore();
        }
        if (action == "inactive") {
            f.frame->deactivateSubWindows();
            QVERIFY(!v->isVisible());
            emit v->sig_returnIgnore();
            f.frame->activateSubWindows(); // it was open: it comes back
        }
        QCOMPARE(f.frame->iIVRow, expectRow);
        QCOMPARE(f.frame->rowCount(), expectRows);
        QCOMPARE(v->isVisible(), visible);
        if (expectRow >= 0 && action != "inactive") { // the shown pair's row is selected
            QCOMPARE(f.frame->tableView()->currentIndex().row(), expectRow);
        }
        // A re-view while the viewer is open empties the viewer's row and keeps working.
        f.frame->slotReView();
        QCOMPARE(f.frame->iIVRow, -1);
        emit v->sig_returnIgnore();
        f.frame->deactivateSubWindows();
        DlgImageViewer::deleteInstance();
    }

    void deleteOnlyPairHidesViewer_data() { modes_data(); }
    void deleteOnlyPairHidesViewer() {
        QFETCH(QString, mode);
        QTemporaryDir dir, dust;
        S()->setString(DUST_PATH, dust.path());
        writePictures(dir.path(), {"a.png", "b.png"});
        Fixture f = makeFrame(mode);
        Node *a = f.add(dir.path() + "/a.png");
        Node *b = f.add(dir.path() + "/b.png");
        QVERIFY(f.frame->addEdge_unlock(f.link(a, b)));
        f.frame->activateSubWindows();
        f.frame->on_table_cellDoubleClicked(0, 0);
        DlgImageViewer *v = DlgImageViewer::getInstance();
        emit v->sigDeleteFile(1);
        QVERIFY(!v->isVisible());
        QCOMPARE(f.frame->iIVRow, -1);
        QCOMPARE(f.frame->rowCount(), 0);
        QVERIFY(!QFile::exists(dir.path() + "/b.png"));
        f.frame->deactivateSubWindows();
        DlgImageViewer::deleteInstance();
    }

    void stackKeepsLastTenDeletes() {
        QTemporaryDir dir, dust;
        S()->setString(DUST_PATH, dust.path());
        S()->setInt(CMD_STACK_SIZE, 10);
        CmdMng::release();
        QStringList names;
        for (int i = 0; i < 12; ++i) names << QString("f%1.png").arg(i, 2, 10, QChar('0'));
        writePictures(dir.path(), names);
        Fixture f = makeFrame("bin");
        QList<Node *> nodes;
        for (const QString &n : names) nodes << f.add(dir.path() + "/" + n);
        for (Node *n : nodes) QVERIFY(f.frame->requestNodeDelete(n));
        QVERIFY(CmdMng::undo(-1));
        for (int i = 0; i < 12; ++i)
            QCOMPARE(QFile::exists(dir.path() + "/" + names[i]), i >= 2); // the first two stay in the dust
        QCOMPARE(QDir(dust.path()).entryList(QDir::Files).size(), 2);
        QCOMPARE(f.data->nodeCount(1), 10);
    }
};

QTEST_MAIN(TestFileFrameEdit)
#include "tst_file_frame_edit.moc"
