// Rename and delete in the file-mode frames through the undo stack, on real files: disk,
// graph, rows and stack after each step, for each mode.
#include "AppSettings.h"
#include "AvgHashFileOps.h"
#include "BinFileOps.h"
#include "CmdMng.h"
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

Fixture makeFrame(const QString &mode) {
    Fixture f;
    f.mode = mode;
    if (mode == "bin") {
        auto *fr = new EditFrame<CmdFrameBinFile>(5, std::make_unique<BinFileOps>());
        f.frame.reset(fr);
        f.data = &fr->graph();
        f.add = [fr](const QString &p) { return fr->add(p); };
        f.link = [fr](Node *a, Node *b) { return fr->link(a, b); };
    } else {
        auto *fr = new EditFrame<CmdFrameAvgHashFile>(5, std::make_unique<AvgHashFileOps>());
        f.frame.reset(fr);
        f.data = &fr->graph();
        f.add = [fr](const QString &p) { return fr->add(p); };
        f.link = [fr](Node *a, Node *b) { return fr->link(a, b); };
    }
    return f;
}

// Same picture under each name (Bin: same MD5, AvgHash: same hash).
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
        for (const QString &t : {"b.png", "c.png"}) {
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
        for (const QString m : {"bin", "avghash"})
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
        for (const QString m : {"bin", "avghash"}) {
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
};

QTEST_MAIN(TestFileFrameEdit)
#include "tst_file_frame_edit.moc"
