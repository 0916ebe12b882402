// Rename and delete in the file-mode frames through the undo stack, on real files: disk,
// graph, rows and stack after each step, for each mode.
#include "AppSettings.h"
#include "AuxDust.h"
#include "AuxFile.h"
#include "AuxSys.h"
#include "AvgHashFileOps.h"
#include "BinFileOps.h"
#include "OpenCVFileOps.h"
#include "CmdMng.h"
#include "ComputeJob.h"
#include "DlgImageViewer.h"
#include "Screenshot.h"
#include "Data.h"
#include "Edge.h"
#include "FileFrameOf.h"
#include "LockedDir.h"
#include "NodeBinFile.h"
#include "RestorePool.h"
#include "ScriptedPrompter.h"
#include "TestGraph.h"
#include "TestUtil.h"
#include "TsanSync.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QMutex>
#include <QWaitCondition>
#include <QSemaphore>
#include <QShortcut>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>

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
    Node *add(const QString &path, Side side = Side::Target) {
        return this->ops->restoreNode(this->data.get(), path, side);
    }
    Edge *link(Node *a, Node *b) {
        QByteArray v;
        this->ops->edgeValue(this->data.get(), a, b, &v);
        auto *e = new Edge(this->data->newEID(), v.isEmpty() ? QByteArray("0:0:0") : v, 1);
        this->data->addEdge(a, b, e, Side::Target);
        return e;
    }
    using ResultFrameBase::addEdge_unlock;
    using ResultFrameBase::setBusy;
};

// Both modes through one interface (the template differs per mode).
struct Fixture {
    QString mode;
    std::unique_ptr<FileFrameBase> frame;
    Data *data = nullptr;
    std::function<Node *(const QString &)> add;
    std::function<Edge *(Node *, Node *)> link;
    std::function<void(bool)> setBusy;
};

template <class C> void fill(Fixture &f, std::unique_ptr<FileModeOps> ops) {
    auto *fr = new EditFrame<C>(5, std::move(ops));
    f.frame.reset(fr);
    f.data = &fr->graph();
    f.add = [fr](const QString &p) { return fr->add(p); };
    f.link = [fr](Node *a, Node *b) { return fr->link(a, b); };
    f.setBusy = [fr](bool busy) { fr->setBusy(busy); };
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

// A different picture under each name, so that moved files can be told apart by content.
void writeDistinct(const QString &dir, const QStringList &names) {
    static quint32 seed = 11;
    for (const QString &n : names) QVERIFY(testgraph::cellImage(seed++, 64).save(dir + "/" + n, "PNG"));
}

QByteArray bytesOf(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Ops of a decoding mode whose restore task waits for a permit once gated, so a test decides when a
// restored feature arrives.
struct RestoreGate {
    // Until set, tasks run at once (the fixture's own nodes).
    std::atomic<bool> gated{false};
    QSemaphore permits;
    std::atomic<int> done{0};
    // A gated read then takes its file away, as if it went just after the read.
    std::atomic<bool> removeAfterRead{false};
};

template <class Ops> class GatedOps : public Ops {
public:
    template <class... Args>
    explicit GatedOps(std::shared_ptr<RestoreGate> g, Args... args) : Ops(args...), gate(std::move(g)) {}
    std::function<Node *()> restoreTask(Data *data, const QString &path) const override {
        std::function<Node *()> inner = Ops::restoreTask(data, path);
        std::shared_ptr<RestoreGate> g = gate;
        return [inner, g, path]() -> Node * {
            if (!g->gated) return inner();
            g->permits.acquire();
            Node *out = inner();
            if (g->removeAfterRead) QFile::remove(path);
            ++g->done;
            return out;
        };
    }
    std::shared_ptr<RestoreGate> gate;
};

// Restore tasks that each wait until their own path is let through, so a test decides the order in
// which reads end. Whatever is still shut opens when the gate's keeper goes (before the frame, which
// waits for its reads).
struct PathGate {
    QMutex mutex;
    QWaitCondition opened;
    QSet<QString> open;
    bool all = false;
    std::atomic<int> done{0};
    void let(const QString &path) {
        QMutexLocker lock(&mutex);
        open.insert(path);
        opened.wakeAll();
    }
    void letAll() {
        QMutexLocker lock(&mutex);
        all = true;
        opened.wakeAll();
    }
    void shut() {
        QMutexLocker lock(&mutex);
        all = false;
        done = 0;
    }
    void pass(const QString &path) {
        QMutexLocker lock(&mutex);
        while (!all && !open.contains(path)) waitAnnounced(opened, &mutex);
    }
};
struct PathGateKeeper {
    std::shared_ptr<PathGate> gate;
    ~PathGateKeeper() { gate->letAll(); }
};

template <class Ops> class PathGatedOps : public Ops {
public:
    template <class... Args>
    explicit PathGatedOps(std::shared_ptr<PathGate> g, Args... args) : Ops(args...), gate(std::move(g)) {}
    std::function<Node *()> restoreTask(Data *data, const QString &path) const override {
        std::function<Node *()> inner = Ops::restoreTask(data, path);
        std::shared_ptr<PathGate> g = gate;
        return [inner, g, path]() -> Node * {
            g->pass(path);
            Node *out = inner();
            ++g->done;
            return out;
        };
    }
    std::shared_ptr<PathGate> gate;
};

// A decoding frame (AvgHash or OpenCV) with the nodes of the given pictures, whose reads of
// restored files then wait at the gate. The gate opens before the frame goes, which waits for them.
struct GatedFrame {
    std::shared_ptr<PathGate> gate = std::make_shared<PathGate>();
    Fixture f;
    PathGateKeeper keeper{gate};
    QStringList paths;
    QList<Node *> nodes;
    GatedFrame(const QString &mode, const QString &dir, const QStringList &names) {
        writePictures(dir, names);
        for (const QString &n : names) paths << dir + "/" + n;
        if (mode == "opencv")
            fill<CmdFrameOpenCVFile>(f, std::make_unique<PathGatedOps<OpenCVFileOps>>(gate, 0));
        else
            fill<CmdFrameAvgHashFile>(f, std::make_unique<PathGatedOps<AvgHashFileOps>>(gate));
        gate->letAll();
        for (const QString &p : paths) nodes << f.add(p);
        gate->shut();
    }
};

// A node that counts how many of its kind live.
struct Counted : NodeBinFile {
    inline static std::atomic<int> alive{0};
    explicit Counted(int id) : NodeBinFile(id, QString::number(id), QByteArray(), 1) { ++alive; }
    ~Counted() override { --alive; }
};

// Spins (no events served) until pred holds or a generous guard ends; whether it held.
bool spinUntil(const std::function<bool()> &pred) {
    QDeadlineTimer guard(60000);
    while (!pred() && !guard.hasExpired()) QThread::msleep(1);
    return pred();
}

// The graph's pairs among paths (with their values) and the table's rows, each pair's paths in
// name order, sorted: what a restore leaves, whatever order the partner search gave.
QStringList pairsAndRows(const Fixture &f, const QStringList &paths) {
    QStringList pairs, rows;
    for (int i = 0; i < paths.size(); ++i)
        for (int j = i + 1; j < paths.size(); ++j) {
            Node *a = f.data->nodeOfPath(paths[i], Side::Target);
            Node *b = f.data->nodeOfPath(paths[j], Side::Target);
            Edge *e = a && b ? f.data->edgeBetween(a, b, Side::Target) : nullptr;
            if (e) pairs << paths[i] + "|" + paths[j] + "|" + QString::fromLatin1(e->simVal);
        }
    for (int r = 0; r < f.frame->rowCount(); ++r) {
        const PairRow &row = f.frame->tableModel()->row(r);
        const QString x = row.a->path, y = row.b->path;
        rows << "row " + qMin(x, y) + "|" + qMax(x, y) + "|" + QString::fromLatin1(row.edge->simVal);
    }
    rows.sort();
    return pairs + rows;
}

// Answers the level dialog only after the frame, busy meanwhile, has received the restored node:
// that node must wait until the dialog is gone.
class BusyPrompter : public ScriptedPrompter {
public:
    std::function<void()> whileAsked;
    int getInt(QWidget *, const QString &, const QString &, int, int, int, int, bool *ok) override {
        if (whileAsked) whileAsked();
        if (ok) *ok = false;
        return 0;
    }
};


// Pairs p<i>-q<i>, each pair one picture of its own, and p<i> selected in the table (cells in pair
// order): more nodes than one delete does at once, so the key delete runs as a series.
struct SeriesFixture {
    QTemporaryDir dir, dust;
    Fixture f;
    QStringList victims, partners;
    static constexpr int kPairs = FileFrameBase::SYNC_DELETES + 8;

    explicit SeriesFixture(const QString &mode) {
        S()->setString(DUST_PATH, dust.path());
        S()->setInt(CMD_STACK_SIZE, 100);
        CmdMng::release();
        CmdMng::setSliceMs(0); // one step a slice: the series always has a middle
        f = makeFrame(mode);
        for (int i = 0; i < kPairs; ++i) {
            const QImage img = testgraph::cellImage(quint32(200 + i), 64);
            victims << dir.path() + QString("/p%1.png").arg(i, 2, 10, QChar('0'));
            partners << dir.path() + QString("/q%1.png").arg(i, 2, 10, QChar('0'));
            img.save(victims.last(), "PNG");
            img.save(partners.last(), "PNG");
            f.frame->addEdge_unlock(f.link(f.add(victims.last()), f.add(partners.last())));
        }
        QItemSelection sel;
        for (const QString &v : victims) {
            Node *n = f.data->nodeOfPath(v, Side::Target);
            for (int r = 0; r < f.frame->rowCount(); ++r)
                for (int c : {int(ResultFrameBase::COL_NAME_A), int(ResultFrameBase::COL_NAME_B)})
                    if (n && f.frame->nodeOfCell(r, c) == n) {
                        const QModelIndex i = f.frame->tableModel()->index(r, c);
                        sel.select(i, i);
                    }
        }
        f.frame->tableView()->selectionModel()->select(sel, QItemSelectionModel::Select);
    }
    QString dustOf(const QString &path) const { return dust.path() + "/" + QFileInfo(path).fileName(); }
    // The first `deleted` victims are in the dust with one command each (in order), the others
    // and every partner where they were.
    void checkDeleted(int deleted) const {
        const QStringList texts = CmdMng::undoTexts();
        QCOMPARE(texts.size(), deleted);
        for (int i = 0; i < kPairs; ++i) {
            const bool gone = i < deleted;
            QCOMPARE(QFile::exists(victims[i]), !gone);
            QCOMPARE(QFile::exists(dustOf(victims[i])), gone);
            QCOMPARE(f.data->nodeOfPath(victims[i], Side::Target) == nullptr, gone);
            QVERIFY(QFile::exists(partners[i]));
            QVERIFY(f.data->nodeOfPath(partners[i], Side::Target));
            if (gone) QVERIFY2(texts[i].endsWith(victims[i]), qPrintable(texts[i]));
        }
        QCOMPARE(f.frame->rowCount(), kPairs - deleted);
    }
};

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

    // A renamed file's picture shows under its new name, and again after the undo, with no scroll.
    void renamedNodeKeepsPicture_data() { modes_data(); }
    void renamedNodeKeepsPicture() {
        QFETCH(QString, mode);
        QTemporaryDir dir;
        S()->setBool(VIEW_THUMBNAIL, true);
        writeDistinct(dir.path(), {"a.png", "b.png"});
        Fixture f = makeFrame(mode);
        f.frame->resize(500, 300);
        f.frame->show();
        Node *a = f.add(dir.path() + "/a.png");
        Node *b = f.add(dir.path() + "/b.png");
        QVERIFY(f.frame->addEdge_unlock(f.link(a, b)));
        const int thumb = f.frame->tableModel()->row(0).a == a ? ResultFrameBase::COL_THUMB_A : ResultFrameBase::COL_THUMB_B;
        const auto shown = [&] { return !f.frame->tableModel()->index(0, thumb).data(Qt::DecorationRole).isNull(); };
        f.frame->slotTableVScrollValueChanged(0);
        QTRY_VERIFY_WITH_TIMEOUT(shown(), 30000);
        QVERIFY(f.frame->slotRenameNode(a, dir.path() + "/c.png"));
        QCOMPARE(a->path, dir.path() + "/c.png");
        QTRY_VERIFY_WITH_TIMEOUT(f.frame->hasThumb(dir.path() + "/c.png") && shown(), 30000);
        QVERIFY(CmdMng::undo(1));
        QTRY_VERIFY_WITH_TIMEOUT(shown(), 30000);
        QCOMPARE(a->path, dir.path() + "/a.png");
    }

    // The key delete leaves the current cell in its row, where the next pair now stands: that pair
    // shows in the viewer and the frame has the keys again. With nothing selected, only the
    // showing happens.
    void deleteKeyShowsNextPair_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("selected");
        QTest::newRow("bin, one") << "bin" << 1;
        QTest::newRow("avghash, one") << "avghash" << 1;
        QTest::newRow("bin, none") << "bin" << 0;
        QTest::newRow("bin, a series") << "bin" << FileFrameBase::SYNC_DELETES + 2;
    }
    void deleteKeyShowsNextPair() {
        QFETCH(QString, mode);
        QFETCH(int, selected);
        QTemporaryDir dir, dust;
        S()->setString(DUST_PATH, dust.path());
        S()->setInt(CMD_STACK_SIZE, 200);
        CmdMng::release();
        Fixture f = makeFrame(mode);
        FileFrameBase *fr = f.frame.get();
        const int pairs = selected + 4;
        QStringList names;
        for (int i = 0; i < pairs; ++i) names << QString("p%1.png").arg(i, 2, 10, QChar('0')) << QString("q%1.png").arg(i, 2, 10, QChar('0'));
        writeDistinct(dir.path(), names);
        for (int i = 0; i < pairs; ++i)
            QVERIFY(fr->addEdge_unlock(f.link(f.add(dir.path() + "/" + names[2 * i]), f.add(dir.path() + "/" + names[2 * i + 1]))));
        fr->resize(500, 400);
        fr->show();
        // The A cells of the rows from the second on are selected, the current cell in the second.
        const int row = 1;
        QItemSelection sel;
        if (selected > 0)
            sel.select(fr->tableModel()->index(row, ResultFrameBase::COL_NAME_A),
                       fr->tableModel()->index(row + selected - 1, ResultFrameBase::COL_NAME_A));
        fr->tableView()->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
        fr->tableView()->selectionModel()->setCurrentIndex(fr->tableModel()->index(row, ResultFrameBase::COL_NAME_B),
                                                          QItemSelectionModel::NoUpdate);
        QSignalSpy ended(CmdMng::instance(), &CmdMng::sig_runEnded);
        fr->slotDelete();
        if (selected > FileFrameBase::SYNC_DELETES) QVERIFY(ended.wait(60000));
        QCOMPARE(fr->rowCount(), pairs - selected);
        const PairRow &now = fr->tableModel()->row(row);
        // The pair after the deleted ones.
        QCOMPARE(QSet<QString>({now.a->path, now.b->path}),
                 QSet<QString>({dir.path() + "/" + names[2 * (row + selected)], dir.path() + "/" + names[2 * (row + selected) + 1]}));
        QCOMPARE(fr->tableView()->currentIndex().row(), row);
        QCOMPARE(fr->tableView()->currentIndex().column(), int(ResultFrameBase::COL_NAME_B));
        QCOMPARE(fr->iIVRow, row);
        QVERIFY(DlgImageViewer::hasInstance());
        DlgImageViewer *v = DlgImageViewer::getInstance();
        QVERIFY(v->isVisible());
        QCOMPARE(v->shownPath(0), now.a->path);
        QCOMPARE(v->shownPath(1), now.b->path);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), fr->window(), 30000);
        v->hide();
        DlgImageViewer::deleteInstance();
    }

    // Deletes outside a series take their rows out together, once the repaint hold ends or rows are
    // counted: rows scattered over the table go in one reset, not one removal each (each costs a
    // walk of every row in the view); the rows left and the current cell are those of one by one.
    void scatteredDeletesLeaveTogether_data() { modes_data(); }
    void scatteredDeletesLeaveTogether() {
        QFETCH(QString, mode);
        QTemporaryDir dir, dust;
        S()->setString(DUST_PATH, dust.path());
        S()->setInt(CMD_STACK_SIZE, 100);
        CmdMng::release();
        Fixture f = makeFrame(mode);
        FileFrameBase *fr = f.frame.get();
        constexpr int kPairs = 24;
        QStringList names;
        for (int i = 0; i < kPairs; ++i) names << QString("a%1.png").arg(i, 2, 10, QChar('0')) << QString("b%1.png").arg(i, 2, 10, QChar('0'));
        writeDistinct(dir.path(), names);
        for (int i = 0; i < kPairs; ++i)
            QVERIFY(fr->addEdge_unlock(f.link(f.add(dir.path() + "/" + names[2 * i]), f.add(dir.path() + "/" + names[2 * i + 1]))));
        QItemSelection sel;
        for (int i = 0; i < kPairs; i += 2) sel.select(fr->tableModel()->index(i, ResultFrameBase::COL_NAME_A), fr->tableModel()->index(i, ResultFrameBase::COL_NAME_A));
        fr->tableView()->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
        fr->tableView()->selectionModel()->setCurrentIndex(fr->tableModel()->index(kPairs - 1, ResultFrameBase::COL_SIM_VAL),
                                                          QItemSelectionModel::NoUpdate);
        Node *last = fr->tableModel()->row(kPairs - 1).a;
        QSignalSpy removed(fr->tableModel(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy resets(fr->tableModel(), &QAbstractItemModel::modelReset);
        fr->slotDelete();
        QCOMPARE(fr->rowCount(), kPairs / 2);
        QCOMPARE(removed.size(), 0);
        QCOMPARE(resets.size(), 1);
        for (int r = 0; r < kPairs / 2; ++r) {
            const PairRow &row = fr->tableModel()->row(r);
            QCOMPARE(QSet<QString>({row.a->path, row.b->path}),
                     QSet<QString>({dir.path() + "/" + names[4 * r + 2], dir.path() + "/" + names[4 * r + 3]}));
        }
        QCOMPARE(fr->tableView()->currentIndex().row(), kPairs / 2 - 1);
        QCOMPARE(fr->tableModel()->row(kPairs / 2 - 1).a, last);
        QCOMPARE(CmdMng::undoTexts().size(), kPairs / 2);
        DlgImageViewer::deleteInstance();
    }

    // The undo of a delete reads the file back in a worker in every mode (Bin hashes the whole
    // file): the command returns at once and the node joins later, with its row.
    void undoneDeleteReadsInWorker_data() { modes_data(); }
    void undoneDeleteReadsInWorker() {
        QFETCH(QString, mode);
        QTemporaryDir dir, dust;
        S()->setString(DUST_PATH, dust.path());
        CmdMng::release();
        writePictures(dir.path(), {"a.png", "b.png"});
        Fixture f = makeFrame(mode);
        const QString pa = dir.path() + "/a.png", pb = dir.path() + "/b.png";
        Node *a = f.add(pa);
        QVERIFY(f.frame->addEdge_unlock(f.link(a, f.add(pb))));
        QSignalSpy ended(f.frame.get(), &ResultFrameBase::sig_restoreEnded);
        QVERIFY(f.frame->requestNodeDelete(a));
        QVERIFY(!QFile::exists(pa));
        QCOMPARE(f.frame->rowCount(), 0);
        QVERIFY(CmdMng::undo(1));
        QVERIFY(QFile::exists(pa));
        QVERIFY(f.frame->isRestorePending(pa));
        QVERIFY(!f.data->nodeOfPath(pa, Side::Target));
        QVERIFY(ended.wait(60000));
        QCOMPARE(ended.first().at(0).toString(), pa);
        QVERIFY(ended.first().at(1).toBool());
        Node *back = f.data->nodeOfPath(pa, Side::Target);
        QVERIFY(back);
        QVERIFY(f.frame->rowOfPair(back, f.data->nodeOfPath(pb, Side::Target)) >= 0);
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
        testutil::LockedDir lock(sub);
        if (!lock.ok()) QSKIP("this machine can lock a folder neither by mode nor by attribute");
        QSignalSpy why(f.frame.get(), &Frm::sig_StatusMessage);
        const bool renamed = f.frame->slotRenameNode(a, sub + "/c.png");
        QVERIFY(!why.isEmpty());
        QVERIFY2(why.last().at(0).toString().contains("cannot be written"), qPrintable(why.last().at(0).toString()));
        why.clear();
        const bool deleted = f.frame->requestNodeDelete(b);
        QVERIFY(!why.isEmpty());
        QVERIFY2(why.last().at(0).toString().contains("cannot be written"), qPrintable(why.last().at(0).toString()));
        lock.unlock();
        QVERIFY(!renamed);
        QVERIFY(!deleted);
        QCOMPARE(a->path, sub + "/a.png");
        QVERIFY(QFile::exists(sub + "/a.png"));
        QVERIFY(QFile::exists(sub + "/b.png"));
        QVERIFY(!QFile::exists(sub + "/c.png"));
        QVERIFY(f.data->hasNode_lock(b, Side::Target));
        QCOMPARE(f.frame->rowCount(), 1);
        QCOMPARE(CmdMng::undoTexts().size(), 0);
    }

    // Two nodes get two new names as one command, for every mode: an exchange inside one folder
    // (through a free temporary name), names in two folders, a taken name (free variant), and
    // requests that are refused without a command (another folder, a node twice, a locked folder).
    void renameNodeList_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("kind");
        for (const QString m : {"bin", "avghash", "opencv"})
            for (const QString k : {"exchange", "two folders", "taken", "elsewhere", "same node", "locked"})
                QTest::newRow(qPrintable(m + " " + k)) << m << k;
    }
    void renameNodeList() {
        QFETCH(QString, mode);
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString p = dir.path() + "/p", q = dir.path() + "/q";
        QVERIFY(QDir().mkpath(p) && QDir().mkpath(q));
        const bool twoFolders = kind == "two folders";
        const QString pathA = p + "/a.png", pathB = (twoFolders ? q : p) + "/b.png";
        writeDistinct(p, {"a.png"});
        writeDistinct(parentOfPath(pathB), {"b.png"});
        writeDistinct(dir.path(), {"elsewhere.png"});
        const QByteArray bytesA = bytesOf(pathA), bytesB = bytesOf(pathB);
        QVERIFY(bytesA != bytesB);
        Fixture f = makeFrame(mode);
        Node *a = f.add(pathA);
        Node *b = f.add(pathB);
        QVERIFY(a && b);
        QVERIFY(f.frame->addEdge_unlock(f.link(a, b)));

        QStringList paths;
        if (kind == "exchange" || kind == "locked") paths = {pathB, pathA};
        if (twoFolders) paths = {p + "/b.png", q + "/a.png"};
        if (kind == "taken") {
            writeDistinct(p, {"c.png"});
            paths = {p + "/c.png", p + "/d.png"};
        }
        if (kind == "elsewhere") paths = {q + "/a.png", pathA};
        QList<Node *> nodes{a, b};
        if (kind == "same node") nodes = {a, a}, paths = {p + "/x.png", p + "/y.png"};

        std::unique_ptr<testutil::LockedDir> lock;
        if (kind == "locked") {
            lock = std::make_unique<testutil::LockedDir>(p);
            if (!lock->ok()) QSKIP("this machine can lock a folder neither by mode nor by attribute");
        }
        const QStringList before = QDir(p).entryList(QDir::Files);
        const bool ok = f.frame->slotRenameNodeList(nodes, paths);
        if (lock) lock->unlock();
        if (kind == "elsewhere" || kind == "same node" || kind == "locked") {
            QVERIFY(!ok);
            QCOMPARE(CmdMng::undoTexts().size(), 0);
            QCOMPARE(a->path, pathA);
            QCOMPARE(b->path, pathB);
            QCOMPARE(bytesOf(pathA), bytesA);
            QCOMPARE(bytesOf(pathB), bytesB);
            QCOMPARE(QDir(p).entryList(QDir::Files), before);
            return;
        }
        QVERIFY(ok);
        QCOMPARE(CmdMng::undoTexts().size(), 1);
        // Where each file went, with the free variant where the name was taken.
        const QString newA = kind == "taken" ? p + "/c(1).png" : paths[0];
        const QString newB = paths[1];
        const auto checkDone = [&] {
            QCOMPARE(a->path, newA);
            QCOMPARE(b->path, newB);
            QCOMPARE(bytesOf(newA), bytesA);
            QCOMPARE(bytesOf(newB), bytesB);
            QCOMPARE(f.frame->rowCount(), 1);
            QCOMPARE(f.data->nodeOfPath(newA, Side::Target), a);
            // No temporary file is left behind.
            const int files = QDir(p).entryList(QDir::Files).size() + (twoFolders ? QDir(q).entryList(QDir::Files).size() : 0);
            QCOMPARE(files, kind == "taken" ? 3 : 2);
        };
        checkDone();
        const QModelIndex nameA = f.frame->tableModel()->index(
            0, f.frame->tableModel()->row(0).a == a ? ResultFrameBase::COL_NAME_A : ResultFrameBase::COL_NAME_B);
        QCOMPARE(nameA.data(Qt::ToolTipRole).toString(), newA);
        QVERIFY(CmdMng::undo(1));
        QCOMPARE(a->path, pathA);
        QCOMPARE(b->path, pathB);
        QCOMPARE(bytesOf(pathA), bytesA);
        QCOMPARE(bytesOf(pathB), bytesB);
        QCOMPARE(f.data->nodeOfPath(pathA, Side::Target), a);
        QVERIFY(CmdMng::redo(1));
        checkDone();
    }

    // Undo of a delete in a decoding mode: the file is back at once, its node follows from a
    // worker. What happens meanwhile decides whether the node is still wanted; a node nobody
    // wants is freed, and nothing uses it.
    void restoreInWorker_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("joins"); // the restored node is in the graph at the end
        for (const QString m : {"avghash", "opencv"}) {
            QTest::newRow(qPrintable(m + " nothing")) << m << "nothing" << true;
            QTest::newRow(qPrintable(m + " redo")) << m << "redo" << false;
            QTest::newRow(qPrintable(m + " frame reset")) << m << "reset" << false;
            QTest::newRow(qPrintable(m + " query cleared")) << m << "query" << true;
            QTest::newRow(qPrintable(m + " busy at arrival")) << m << "busy" << true;
            QTest::newRow(qPrintable(m + " frame gone")) << m << "gone" << false;
            QTest::newRow(qPrintable(m + " unreadable")) << m << "unreadable" << false;
            QTest::newRow(qPrintable(m + " gone after the read")) << m << "goneAfterRead" << false;
            QTest::newRow(qPrintable(m + " gone while busy")) << m << "goneWhileBusy" << false;
        }
    }
    void restoreInWorker() {
        QFETCH(QString, mode);
        QFETCH(QString, meanwhile);
        QFETCH(bool, joins);
        QTemporaryDir dir, dust;
        S()->setString(DUST_PATH, dust.path());
        writePictures(dir.path(), {"a.png", "b.png"});
        auto gate = std::make_shared<RestoreGate>();
        Fixture f;
        if (mode == "opencv")
            fill<CmdFrameOpenCVFile>(f, std::make_unique<GatedOps<OpenCVFileOps>>(gate, 0));
        else
            fill<CmdFrameAvgHashFile>(f, std::make_unique<GatedOps<AvgHashFileOps>>(gate));
        std::unique_ptr<FileFrameBase> frame = std::move(f.frame);
        Data &data = *f.data;
        const QString pathA = dir.path() + "/a.png";
        Node *a = f.add(pathA);
        Node *b = f.add(dir.path() + "/b.png");
        QVERIFY(a && b);
        QVERIFY(frame->addEdge_unlock(f.link(a, b)));
        gate->gated = true;
        QVERIFY(frame->requestNodeDelete(a));
        QCOMPARE(frame->rowCount(), 0);
        if (meanwhile == "unreadable") {
            const QString inDust = dust.path() + "/a.png";
            QFile junk(inDust);
            QVERIFY(junk.open(QIODevice::WriteOnly | QIODevice::Truncate));
            junk.write("not a picture");
            junk.close();
        }
        QSignalSpy status(frame.get(), &Frm::sig_StatusMessage);
        QSignalSpy ended(frame.get(), &FileFrameBase::sig_restoreEnded);
        QVERIFY(CmdMng::undo(1));
        // The file is back before its node.
        QVERIFY(QFile::exists(pathA));
        QVERIFY(frame->isRestorePending());
        QVERIFY(!data.nodeOfPath(pathA, Side::Target));

        if (meanwhile == "redo") {
            QVERIFY(CmdMng::redo(1));
            QVERIFY(!QFile::exists(pathA));
            QCOMPARE(QDir(dust.path()).entryList(QDir::Files).size(), 1);
        }
        if (meanwhile == "reset") frame->slotInit();
        if (meanwhile == "query") frame->slotDeleteQueryInfo();
        if (meanwhile == "goneAfterRead") gate->removeAfterRead = true;
        if (meanwhile == "busy" || meanwhile == "goneWhileBusy") {
            BusyPrompter prompter;
            bool deferred = false;
            bool joinedWhileBusy = true;
            prompter.whileAsked = [&] {
                gate->permits.release();
                QDeadlineTimer guard(30000);
                while (frame->deferredRestoreCount() == 0 && !guard.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
                deferred = frame->deferredRestoreCount() == 1;
                joinedWhileBusy = data.nodeOfPath(pathA, Side::Target) != nullptr;
                // Read while it was there; it goes before the frame is free again.
                if (meanwhile == "goneWhileBusy") QFile::remove(pathA);
            };
            frame->slotPopupNodeLevelCustom();
            QVERIFY(deferred);
            QVERIFY(!joinedWhileBusy);
        } else {
            gate->permits.release();
        }
        if (meanwhile == "gone") {
            // The node may be on its way to the frame: it must not reach a frame that is gone
            // (and is freed, which the leak check of the sanitizer build sees).
            QTRY_COMPARE_WITH_TIMEOUT(gate->done.load(), 1, 30000);
            frame.reset();
            QCoreApplication::processEvents();
            QVERIFY(QFile::exists(pathA));
            return;
        }

        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 30000);
        QCOMPARE(ended.first().at(0).toString(), pathA);
        QCOMPARE(ended.first().at(1).toBool(), joins);
        QVERIFY(!frame->isRestorePending());
        QCOMPARE(frame->deferredRestoreCount(), 0);
        Node *back = data.nodeOfPath(pathA, Side::Target);
        QCOMPARE(back != nullptr, joins);
        if (joins) {
            QVERIFY(data.edgeBetween(back, b, Side::Target));
            QCOMPARE(frame->rowCount(), 1);
            QVERIFY(data.isEdit());
        } else {
            QCOMPARE(frame->rowCount(), 0);
        }
        if (meanwhile.startsWith("gone")) {
            // Gone is no read failure: nothing is said of it, and nothing is brought back.
            for (const QList<QVariant> &m : std::as_const(status))
                QVERIFY2(!m.at(0).toString().contains("cannot be read"), qPrintable(m.at(0).toString()));
            QVERIFY(!QFile::exists(pathA));
            QVERIFY(QDir(dust.path()).entryList(QDir::Files).isEmpty());
        }
        if (meanwhile == "unreadable") {
            QVERIFY(!status.isEmpty());
            QVERIFY2(status.last().at(0).toString().contains("cannot be read"), qPrintable(status.last().at(0).toString()));
            QVERIFY(QFile::exists(pathA));
        }
        if (meanwhile == "redo") {
            // The command still works: undo brings the file and, later, its node back.
            gate->permits.release();
            QVERIFY(CmdMng::undo(1));
            QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 2, 30000);
            QVERIFY(ended.last().at(1).toBool());
            QVERIFY(data.nodeOfPath(pathA, Side::Target));
            QCOMPARE(frame->rowCount(), 1);
        }
        if (meanwhile == "reset") {
            // The result is gone; the command finds no node and changes nothing. It is not kept
            // either: it could only fail again, at every redo.
            QVERIFY(!CmdMng::redo(1));
            QVERIFY(QFile::exists(pathA));
            QVERIFY(!CmdMng::canRedo());
        }
    }

    // Restored nodes that arrive together join one after another, as they would one at a time:
    // the same edges (a restored file pairs with one restored before it too) and the same rows.
    void restoresArrivingTogether_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("avghash") << "avghash";
        QTest::newRow("opencv") << "opencv";
    }
    void restoresArrivingTogether() {
        QFETCH(QString, mode);
        QTemporaryDir dir, dust;
        S()->setString(DUST_PATH, dust.path());
        const QStringList names = {"a.png", "b.png", "c.png", "d.png", "e.png"};
        writePictures(dir.path(), names);
        QStringList paths;
        for (const QString &n : names) paths << dir.path() + "/" + n;
        auto gate = std::make_shared<RestoreGate>();
        Fixture f;
        if (mode == "opencv")
            fill<CmdFrameOpenCVFile>(f, std::make_unique<GatedOps<OpenCVFileOps>>(gate, 0));
        else
            fill<CmdFrameAvgHashFile>(f, std::make_unique<GatedOps<AvgHashFileOps>>(gate));
        QList<Node *> nodes;
        for (const QString &p : paths) nodes << f.add(p);
        for (int i = 0; i < nodes.size(); ++i)
            for (int j = i + 1; j < nodes.size(); ++j) QVERIFY(f.frame->addEdge_unlock(f.link(nodes[i], nodes[j])));
        const QStringList before = pairsAndRows(f, paths);
        for (int i = 0; i < 3; ++i) QVERIFY(f.frame->requestNodeDelete(nodes[i]));
        QCOMPARE(f.frame->rowCount(), 1);
        QSignalSpy ended(f.frame.get(), &ResultFrameBase::sig_restoreEnded);

        // One at a time.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(CmdMng::undo(1));
            QTRY_COMPARE_WITH_TIMEOUT(ended.size(), i + 1, 30000);
            QVERIFY(ended.last().at(1).toBool());
        }
        const QStringList oneByOne = pairsAndRows(f, paths);
        QCOMPARE(oneByOne, before);
        QVERIFY(CmdMng::redo(3));
        QCOMPARE(f.frame->rowCount(), 1);
        QCOMPARE(f.data->nodeCount(Side::Target), 2);

        // Together: all three are read while the frame is busy and join in one go once it is not.
        ended.clear();
        gate->gated = true;
        for (int i = 0; i < 3; ++i) QVERIFY(CmdMng::undo(1));
        f.setBusy(true);
        gate->permits.release(3);
        QTRY_COMPARE_WITH_TIMEOUT(f.frame->deferredRestoreCount(), 3, 30000);
        QVERIFY(ended.isEmpty());
        QCOMPARE(f.frame->rowCount(), 1);
        f.setBusy(false);
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 3, 30000);
        for (const QList<QVariant> &e : std::as_const(ended)) QVERIFY(e.at(1).toBool());
        QVERIFY(!f.frame->isRestorePending());
        QCOMPARE(f.frame->deferredRestoreCount(), 0);
        QCOMPARE(pairsAndRows(f, paths), oneByOne);
    }

    // The pool hands every read back in the order posted, however many posts come while its
    // tasks run or end; a read whose file is not there afterwards comes back gone, its node
    // freed; going with reads running and waiting frees every node it made.
    void restorePoolOrderAndEnd() {
        std::atomic<int> notices{0};
        std::vector<int> got;
        QTemporaryDir dir;
        const auto pathOf = [&](int id) { return dir.path() + "/" + QString::number(id); };
        // Outlive the pool: its reads still use them while it goes.
        QSemaphore hold;
        std::atomic<bool> closing{false};
#ifdef Q_OS_LINUX
        // The reads run as background work, below the level of the thread that posts them.
        const auto ownNice = [] { return testutil::niceOf(testutil::threadId()); };
        const int posterNice = ownNice();
        std::atomic<int> readNice{-100};
#endif
        {
            RestorePool pool(3, [&] { ++notices; });
            // Held reads end before the pool waits for them, also when a check below fails.
            struct Closer {
                std::atomic<bool> &closing;
                ~Closer() { closing = true; }
            } closer{closing};
            const auto take = [&] {
                for (RestorePool::Ready &r : pool.takeReady()) {
                    QVERIFY(!(r.gone && r.node));
                    got.push_back(r.gone ? -2 : r.node ? int(r.node->id) : -1);
                    QCOMPARE(r.path, pathOf(int(r.ticket)));
                    delete r.node;
                }
            };
            // Bursts of posts, the later ones while the earlier are read (and their tasks end).
            int posted = 0;
            for (int burst = 0; burst < 20; ++burst) {
                for (int i = 0; i < 1 + burst * 3; ++i, ++posted) {
                    const int id = posted;
                    // Some files are not there when the read has ended.
                    if (id % 11 != 5) {
                        QFile file(pathOf(id));
                        QVERIFY(file.open(QIODevice::WriteOnly));
                    }
                    pool.post(pathOf(id), quint64(id), [&, id]() -> Node * {
#ifdef Q_OS_LINUX
                        readNice = ownNice();
#endif
                        if (id % 7 == 3) return nullptr; // an unreadable file
                        return new Counted(id);
                    });
                }
                if (burst % 4 == 0) QTRY_VERIFY_WITH_TIMEOUT((take(), pool.pending() == 0), 30000);
            }
            QTRY_VERIFY_WITH_TIMEOUT((take(), int(got.size()) == posted), 30000);
            QCOMPARE(pool.pending(), 0);
#ifdef Q_OS_LINUX
            QCOMPARE(readNice.load(), qMin(19, posterNice + BACKGROUND_NICE));
#endif
            for (int i = 0; i < posted; ++i) QCOMPARE(got[size_t(i)], i % 7 == 3 ? -1 : i % 11 == 5 ? -2 : i);
            QCOMPARE(Counted::alive.load(), 0);
            // Told at least once (the notice is an event: served while waiting).
            QTRY_VERIFY_WITH_TIMEOUT(notices > 0, 30000);

            // Reads held while more wait: the pool goes meanwhile.
            for (int i = 0; i < 30; ++i)
                pool.post(pathOf(i), quint64(i), [&, i]() -> Node * {
                    while (!closing && !hold.tryAcquire(1, 10)) {
                    }
                    return new Counted(1000 + i);
                });
            hold.release(2);
            QTRY_VERIFY_WITH_TIMEOUT(Counted::alive >= 2, 30000);
            closing = true;
        }
        QCOMPARE(Counted::alive.load(), 0);
    }

    // Reads run side by side, yet restores end in the order they were undone. A reset or the
    // frame going while several are read but not joined leaves no node behind (the sanitizer
    // build sees a leak or a freed node in use).
    void restoresInFlight_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("meanwhile");
        for (const QString m : {"avghash", "opencv"}) {
            QTest::newRow(qPrintable(m + " order")) << m << "order";
            QTest::newRow(qPrintable(m + " reset")) << m << "reset";
            QTest::newRow(qPrintable(m + " gone")) << m << "gone";
            QTest::newRow(qPrintable(m + " gone while busy")) << m << "gone busy";
        }
    }
    void restoresInFlight() {
        QFETCH(QString, mode);
        QFETCH(QString, meanwhile);
        if (meanwhile == "order" && QThread::idealThreadCount() < 2) QSKIP("needs two reads at once");
        QTemporaryDir dir, dust;
        S()->setString(DUST_PATH, dust.path());
        GatedFrame g(mode, dir.path(), {"a.png", "b.png", "c.png", "d.png"});
        Fixture &f = g.f;
        const std::shared_ptr<PathGate> &gate = g.gate;
        const QStringList &paths = g.paths;
        const QList<Node *> &nodes = g.nodes;
        for (int i = 1; i < nodes.size(); ++i) QVERIFY(f.frame->addEdge_unlock(f.link(nodes[0], nodes[i])));
        const int deleted = meanwhile == "order" ? 2 : 3;
        for (int i = 0; i < deleted; ++i) QVERIFY(f.frame->requestNodeDelete(nodes[i]));
        QSignalSpy ended(f.frame.get(), &ResultFrameBase::sig_restoreEnded);
        // Undone newest first: the last deleted is read first.
        for (int i = 0; i < deleted; ++i) QVERIFY(CmdMng::undo(1));
        for (int i = 0; i < deleted; ++i) QVERIFY(QFile::exists(paths[i]));

        if (meanwhile == "order") {
            // a (undone last) is read first; it waits for b, undone before it.
            gate->let(paths[0]);
            QVERIFY(spinUntil([&] { return gate->done == 1; }));
            QCoreApplication::processEvents();
            QVERIFY(ended.isEmpty());
            QVERIFY(!f.data->nodeOfPath(paths[0], Side::Target));
            gate->let(paths[1]);
            QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 2, 30000);
            QCOMPARE(ended[0].at(0).toString(), paths[1]);
            QCOMPARE(ended[1].at(0).toString(), paths[0]);
            QVERIFY(ended[0].at(1).toBool() && ended[1].at(1).toBool());
            Node *a = f.data->nodeOfPath(paths[0], Side::Target);
            Node *b = f.data->nodeOfPath(paths[1], Side::Target);
            QVERIFY(a && b);
            QVERIFY(f.data->edgeBetween(a, b, Side::Target));
            QVERIFY(f.data->edgeBetween(a, f.data->nodeOfPath(paths[3], Side::Target), Side::Target));
            return;
        }
        if (meanwhile == "gone busy") f.setBusy(true);
        gate->letAll();
        QVERIFY(spinUntil([&] { return gate->done == deleted; }));
        if (meanwhile == "gone busy") QTRY_COMPARE_WITH_TIMEOUT(f.frame->deferredRestoreCount(), deleted, 30000);
        if (meanwhile == "reset") {
            f.frame->slotInit();
            QTRY_COMPARE_WITH_TIMEOUT(ended.size(), deleted, 30000);
            for (const QList<QVariant> &e : std::as_const(ended)) QVERIFY(!e.at(1).toBool());
            QCOMPARE(f.data->nodeCount(Side::Target), 0);
            QCOMPARE(f.frame->rowCount(), 0);
            QVERIFY(!f.frame->isRestorePending());
            QCOMPARE(f.frame->deferredRestoreCount(), 0);
        } else {
            f.frame.reset();
            QCoreApplication::processEvents();
            QVERIFY(ended.isEmpty());
        }
        for (int i = 0; i < deleted; ++i) QVERIFY(QFile::exists(paths[i]));
    }

    // While later restores still arrive, the rows of joined nodes may wait a moment; an edit in
    // that moment (a joined node deleted again) takes them into account: the table and the graph
    // agree at the end, and every restore told its end.
    void restoreRowsFollowEdits_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("avghash") << "avghash";
        QTest::newRow("opencv") << "opencv";
    }
    void restoreRowsFollowEdits() {
        QFETCH(QString, mode);
        QTemporaryDir dir, dust;
        S()->setString(DUST_PATH, dust.path());
        GatedFrame g(mode, dir.path(), {"a.png", "b.png", "c.png", "d.png"});
        Fixture &f = g.f;
        const std::shared_ptr<PathGate> &gate = g.gate;
        const QStringList &paths = g.paths;
        const QList<Node *> &nodes = g.nodes;
        for (int i = 0; i < nodes.size(); ++i)
            for (int j = i + 1; j < nodes.size(); ++j) QVERIFY(f.frame->addEdge_unlock(f.link(nodes[i], nodes[j])));
        for (int i = 0; i < 3; ++i) QVERIFY(f.frame->requestNodeDelete(nodes[i]));
        QSignalSpy ended(f.frame.get(), &ResultFrameBase::sig_restoreEnded);
        for (int i = 0; i < 3; ++i) QVERIFY(CmdMng::undo(1)); // c, b, a
        gate->let(paths[2]);
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 30000);
        // b joins right after c's rows went in; its own may still wait when it is deleted again.
        gate->let(paths[1]);
        QDeadlineTimer guard(60000);
        while (!f.data->nodeOfPath(paths[1], Side::Target) && !guard.hasExpired()) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        Node *b = f.data->nodeOfPath(paths[1], Side::Target);
        QVERIFY(b);
        QVERIFY(f.frame->requestNodeDelete(b));
        QVERIFY(!QFile::exists(paths[1]));
        gate->let(paths[0]);
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 3, 30000);
        QCOMPARE(ended[0].at(0).toString(), paths[2]);
        QCOMPARE(ended[1].at(0).toString(), paths[1]);
        QCOMPARE(ended[2].at(0).toString(), paths[0]);
        for (const QList<QVariant> &e : std::as_const(ended)) QVERIFY(e.at(1).toBool());
        QVERIFY(!f.data->nodeOfPath(paths[1], Side::Target));
        // Rows and graph agree: a, c and d pair with each other, each pair one row.
        QStringList rows, pairs;
        for (const QString &line : pairsAndRows(f, paths)) (line.startsWith("row ") ? rows : pairs) << line;
        QCOMPARE(pairs.size(), 3);
        QCOMPARE(rows.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const QStringList p = pairs[i].split('|'), r = rows[i].mid(4).split('|');
            QCOMPARE(QStringList({r[0], r[1]}), QStringList({p[0], p[1]}));
        }
        QCOMPARE(f.frame->rowCount(), 3);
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
        QVERIFY(!f.data->nodeOfPath(dir.path() + "/a.png", Side::Target));
        QVERIFY(CmdMng::undo(1));
        QVERIFY(QFile::exists(dir.path() + "/a.png"));
        // A decoding mode builds the node in a worker: it joins once its feature is there.
        QTRY_VERIFY_WITH_TIMEOUT(!f.frame->isRestorePending(), 30000);
        Node *back = f.data->nodeOfPath(dir.path() + "/a.png", Side::Target);
        QVERIFY(back);
        QVERIFY(f.data->edgeBetween(back, b, Side::Target));
        QCOMPARE(f.frame->rowCount(), 1);
        // Redo deletes again; the dust is emptied; undo then fails and leaves no node, and the
        // command leaves the stack: it could never work again.
        QVERIFY(CmdMng::redo(1));
        for (const QString &n : QDir(dust.path()).entryList(QDir::Files)) QFile::remove(dust.path() + "/" + n);
        QVERIFY(!CmdMng::undo(1));
        QVERIFY(!f.data->nodeOfPath(dir.path() + "/a.png", Side::Target));
        QCOMPARE(f.data->nodeCount(Side::Target), 1);
        QVERIFY(!CmdMng::canUndo());
        QVERIFY(!CmdMng::canRedo());
    }

    // Select All and the delete key on a set of three copies, undo as far as the stack reaches
    // (it keeps fewer commands than there were deletes), then the dust emptied: every copy is back
    // in place or in the desktop's trash with a record of where it was, and none is erased.
    void selectAllDeleteThenEmptyDust_data() { modes_data(); }
    void selectAllDeleteThenEmptyDust() {
        QFETCH(QString, mode);
        QTemporaryDir dir;
        testutil::ScratchDesktop desk(dir.path());
        const QString pics = dir.path() + "/pics";
        const QString dust = dir.path() + "/dust";
        QVERIFY(QDir().mkpath(pics));
        QVERIFY(makeDustDir(dust));
        S()->setString(DUST_PATH, dust);
        S()->setInt(CMD_STACK_SIZE, 2);
        CmdMng::release();
        const QStringList names{"a.png", "b.png", "c.png"};
        writePictures(pics, names);
        QMap<QString, QByteArray> bytes;
        for (const QString &n : names) bytes[n] = bytesOf(pics + "/" + n);
        Fixture f = makeFrame(mode);
        QList<Node *> nodes;
        for (const QString &n : names) nodes << f.add(pics + "/" + n);
        for (int i = 0; i < 3; ++i)
            for (int j = i + 1; j < 3; ++j) QVERIFY(f.frame->addEdge_unlock(f.link(nodes[i], nodes[j])));
        QCOMPARE(f.frame->rowCount(), 3);

        f.frame->slotSelectAll();
        QShortcut *del = nullptr;
        for (QShortcut *sc : f.frame->findChildren<QShortcut *>())
            if (sc->key() == QKeySequence(S()->getString(KB_DELETE))) del = sc;
        QVERIFY(del);
        emit del->activated();
        QTRY_VERIFY_WITH_TIMEOUT(!CmdMng::isRunning(), 60000);
        for (const QString &n : names) QVERIFY2(!QFile::exists(pics + "/" + n), qPrintable(n));
        QCOMPARE(f.frame->rowCount(), 0);
        QCOMPARE(CmdMng::undoTexts().size(), 2);

        CmdMng::undo(-1);
        QTRY_VERIFY_WITH_TIMEOUT(!f.frame->isRestorePending(), 60000);
        QStringList failures;
        QString why;
        QVERIFY2(clearDustDir(dust, failures, &why), qPrintable(why + failures.join('\n')));
        QCOMPARE(testutil::treeOf(dust), QStringList{DUST_MARKER_NAME});
        int inPlace = 0, inTrash = 0;
        for (const QString &n : names) {
            const bool here = QFile::exists(pics + "/" + n);
            const bool trashed = QFile::exists(desk.trashFiles() + "/" + n);
            QVERIFY2(here != trashed, qPrintable(n));
            QCOMPARE(bytesOf(here ? pics + "/" + n : desk.trashFiles() + "/" + n), bytes[n]);
            if (trashed) QCOMPARE(desk.trashedFrom(n), dust + "/" + n);
            (here ? inPlace : inTrash) += 1;
        }
        QCOMPARE(inPlace, 2);
        QCOMPARE(inTrash, 1);
    }

    // A delete in every mode as the disk has it: the file goes into the dust (under a free name
    // when the dust holds its name); a file gone meanwhile takes its node and rows along with no
    // command and no failure notice, and the stack stays as it was (an undone edit stays redoable).
    void deleteAsTheDiskHasIt_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("disk");   // free, taken, gone, dangling
        QTest::addColumn<QString>("dustName"); // where the file goes; empty: nowhere
        for (const QString m : {"bin", "avghash", "opencv"}) {
            QTest::newRow(qPrintable(m + " dust name free")) << m << "free" << "a.png";
            QTest::newRow(qPrintable(m + " dust name taken")) << m << "taken" << "a(1).png";
            QTest::newRow(qPrintable(m + " file gone")) << m << "gone" << QString();
            // The link stays where it is, as a vanished file would: no command.
            QTest::newRow(qPrintable(m + " dangling link")) << m << "dangling" << QString();
        }
    }
    void deleteAsTheDiskHasIt() {
        QFETCH(QString, mode);
        QFETCH(QString, disk);
        QFETCH(QString, dustName);
        QTemporaryDir dir, dust;
        S()->setString(DUST_PATH, dust.path());
        const QString pa = dir.path() + "/a.png", pb = dir.path() + "/b.png", pc = dir.path() + "/c.png";
        writeDistinct(dir.path(), {"a.png", "b.png", "c.png"});
        const QByteArray bytesA = bytesOf(pa);
        Fixture f = makeFrame(mode);
        Node *a = f.add(pa);
        Node *b = f.add(pb);
        Node *c = f.add(pc);
        QVERIFY(f.frame->addEdge_unlock(f.link(a, b)));
        QVERIFY(f.frame->addEdge_unlock(f.link(b, c)));
        // An undone edit in the stack (c's delete): only a kept command would drop it.
        QVERIFY(f.frame->requestNodeDelete(c));
        QVERIFY(CmdMng::undo(1));
        QTRY_VERIFY_WITH_TIMEOUT(!f.frame->isRestorePending(), 30000);
        QCOMPARE(CmdMng::redoTexts().size(), 1);
        if (disk == "taken") writeDistinct(dust.path(), {"a.png"});
        if (disk == "gone" || disk == "dangling") QVERIFY(QFile::remove(pa));
        if (disk == "dangling") QVERIFY(QFile::link(dir.path() + "/missing.png", pa));
        const QStringList dustBefore = QDir(dust.path()).entryList(QDir::Files);
        const int rows = f.frame->rowCount();
        const int rowsOfA = int(f.frame->tableModel()->rowsOfNode(a).size());
        QVERIFY(rowsOfA > 0);
        QSignalSpy failed(CmdMng::instance(), &CmdMng::sig_cmdFailed);
        QSignalSpy status(f.frame.get(), &Frm::sig_StatusMessage);
        QVERIFY(f.frame->requestNodeDelete(a));
        QVERIFY(!QFile::exists(pa));
        QVERIFY(!f.data->nodeOfPath(pa, Side::Target));
        QCOMPARE(f.data->nodeCount(Side::Target), 2);
        QCOMPARE(f.frame->rowCount(), rows - rowsOfA);
        QVERIFY(failed.isEmpty());
        QVERIFY(status.isEmpty());
        QStringList dustAfter = QDir(dust.path()).entryList(QDir::Files);
        QCOMPARE(QFileInfo(pa).isSymLink(), disk == "dangling");
        if (dustName.isEmpty()) {
            QCOMPARE(dustAfter, dustBefore);
            QVERIFY(CmdMng::undoTexts().isEmpty());
            QCOMPARE(CmdMng::redoTexts().size(), 1);
            // The undone edit is still there to redo.
            QVERIFY(CmdMng::redo(1));
            QVERIFY(!QFile::exists(pc));
        } else {
            QCOMPARE(bytesOf(dust.path() + "/" + dustName), bytesA);
            QCOMPARE(dustAfter.size(), dustBefore.size() + 1);
            QCOMPARE(CmdMng::undoTexts().size(), 1);
            QVERIFY(CmdMng::redoTexts().isEmpty());
            QVERIFY(CmdMng::undo(1));
            QCOMPARE(bytesOf(pa), bytesA);
        }
    }

    // A redo that finds the file gone takes its node away and is not kept: the next undo is the
    // older edit's (here a rename), and nothing comes back from the dust, even when another file
    // holds the old dust name by then.
    void redoOfGoneFileKeepsNoDustName_data() { modes_data(); }
    void redoOfGoneFileKeepsNoDustName() {
        QFETCH(QString, mode);
        QTemporaryDir dir, dust;
        S()->setString(DUST_PATH, dust.path());
        const QString pa = dir.path() + "/a.png", pb = dir.path() + "/b.png";
        writeDistinct(dir.path(), {"a.png", "b.png"});
        Fixture f = makeFrame(mode);
        Node *a = f.add(pa);
        Node *b = f.add(pb);
        QVERIFY(f.frame->addEdge_unlock(f.link(a, b)));
        const QString pc = dir.path() + "/c.png";
        QVERIFY(f.frame->slotRenameNode(b, pc));
        QVERIFY(f.frame->requestNodeDelete(a));
        QVERIFY(QFile::exists(dust.path() + "/a.png"));
        QVERIFY(CmdMng::undo(1));
        QTRY_VERIFY_WITH_TIMEOUT(!f.frame->isRestorePending(), 30000);
        QVERIFY(f.data->nodeOfPath(pa, Side::Target));
        QVERIFY(QFile::remove(pa));
        QVERIFY(CmdMng::redo(1));
        QVERIFY(!f.data->nodeOfPath(pa, Side::Target));
        QCOMPARE(f.data->nodeCount(Side::Target), 1);
        QCOMPARE(f.frame->rowCount(), 0);
        QVERIFY(QDir(dust.path()).entryList(QDir::Files).isEmpty());
        QCOMPARE(CmdMng::undoTexts().size(), 1);
        QVERIFY(!CmdMng::canRedo());
        writeDistinct(dust.path(), {"a.png"});
        const QByteArray other = bytesOf(dust.path() + "/a.png");
        QVERIFY(CmdMng::undo(1));
        QVERIFY(QFile::exists(pb));
        QVERIFY(!QFile::exists(pc));
        QVERIFY(f.data->nodeOfPath(pb, Side::Target));
        QVERIFY(!QFile::exists(pa));
        QCOMPARE(bytesOf(dust.path() + "/a.png"), other);
        QVERIFY(!f.frame->isRestorePending());
        QCOMPARE(f.data->nodeCount(Side::Target), 1);
        QCOMPARE(f.frame->rowCount(), 0);
        QVERIFY(!CmdMng::canUndo());
    }

    // The redo of a delete whose node has left the result meanwhile must not get stuck (a failed
    // redo stays on top of the redo list and every later redo fails there):
    // - "deleted again": the file vanished after the undo and a delete took its node away (no
    //   command kept); the redo finds nothing and is not kept either;
    // - "unreadable": the undo brought back a file that could not be read (no node); the redo
    //   fails and leaves the file alone (the result does not show it), and is not kept.
    void redoAfterNodeLeft_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("how");
        for (const char *m : {"bin", "avghash", "opencv"})
            QTest::newRow(qPrintable(QString(m) + " deleted again")) << QString(m) << "deleted again";
        for (const char *m : {"avghash", "opencv"})
            QTest::newRow(qPrintable(QString(m) + " unreadable")) << QString(m) << "unreadable";
    }
    void redoAfterNodeLeft() {
        QFETCH(QString, mode);
        QFETCH(QString, how);
        QTemporaryDir dir, dust;
        S()->setString(DUST_PATH, dust.path());
        const QString pa = dir.path() + "/a.png", pb = dir.path() + "/b.png", pc = dir.path() + "/c.png";
        const QString inDust = dust.path() + "/a.png";
        writeDistinct(dir.path(), {"a.png", "b.png"});
        Fixture f = makeFrame(mode);
        Node *a = f.add(pa);
        Node *b = f.add(pb);
        QVERIFY(f.frame->addEdge_unlock(f.link(a, b)));
        // An older edit that must stay undoable.
        QVERIFY(f.frame->slotRenameNode(b, pc));
        QVERIFY(f.frame->requestNodeDelete(a));
        QVERIFY(QFile::exists(inDust));
        if (how == "unreadable") QVERIFY(testutil::writeFile(inDust, "not a picture"));
        QVERIFY(CmdMng::undo(1));
        QTRY_VERIFY_WITH_TIMEOUT(!f.frame->isRestorePending(), 30000);
        QVERIFY(QFile::exists(pa));
        if (how == "deleted again") {
            Node *back = f.data->nodeOfPath(pa, Side::Target);
            QVERIFY(back);
            QVERIFY(QFile::remove(pa));
            QVERIFY(f.frame->requestNodeDelete(back));
            QVERIFY(!f.data->nodeOfPath(pa, Side::Target));
        } else {
            QVERIFY(!f.data->nodeOfPath(pa, Side::Target));
        }
        QCOMPARE(CmdMng::redoTexts().size(), 1);
        QCOMPARE(CmdMng::redo(1), how == "deleted again");
        QVERIFY(!CmdMng::canRedo());
        QCOMPARE(CmdMng::undoTexts().size(), 1);
        QVERIFY(!QFile::exists(inDust));
        if (how == "deleted again")
            QVERIFY(!QFile::exists(pa));
        else
            QCOMPARE(bytesOf(pa), QByteArray("not a picture"));
        // The rename under it still undoes.
        QVERIFY(CmdMng::undo(1));
        QVERIFY(QFile::exists(pb));
        QVERIFY(!QFile::exists(pc));
    }

    // The undo of a delete whose old name another file has taken meanwhile: the file comes back
    // under a free name, its node and pair with it, and the redo takes that name into the dust.
    // With the dust emptied the undo fails quietly (no status message) and builds no node.
    void undoDeleteIntoTakenName_data() { modes_data(); }
    void undoDeleteIntoTakenName() {
        QFETCH(QString, mode);
        QTemporaryDir dir, dust;
        S()->setString(DUST_PATH, dust.path());
        const QString pa = dir.path() + "/a.png", pa1 = dir.path() + "/a(1).png";
        writePictures(dir.path(), {"a.png", "b.png"});
        const QByteArray bytesA = bytesOf(pa);
        Fixture f = makeFrame(mode);
        Node *a = f.add(pa);
        Node *b = f.add(dir.path() + "/b.png");
        QVERIFY(f.frame->addEdge_unlock(f.link(a, b)));
        QVERIFY(f.frame->requestNodeDelete(a));
        writeDistinct(dir.path(), {"a.png"});
        const QByteArray other = bytesOf(pa);
        QVERIFY(other != bytesA);
        QSignalSpy status(f.frame.get(), &Frm::sig_StatusMessage);
        QVERIFY(CmdMng::undo(1));
        QCOMPARE(bytesOf(pa1), bytesA);
        QCOMPARE(bytesOf(pa), other);
        QTRY_VERIFY_WITH_TIMEOUT(!f.frame->isRestorePending(), 30000);
        Node *back = f.data->nodeOfPath(pa1, Side::Target);
        QVERIFY(back);
        QVERIFY(!f.data->nodeOfPath(pa, Side::Target));
        QVERIFY(f.data->edgeBetween(back, b, Side::Target));
        QCOMPARE(f.frame->rowCount(), 1);
        QVERIFY(status.isEmpty());

        QVERIFY(CmdMng::redo(1));
        QVERIFY(!QFile::exists(pa1));
        QCOMPARE(bytesOf(pa), other);
        QCOMPARE(f.data->nodeCount(Side::Target), 1);
        QCOMPARE(QDir(dust.path()).entryList(QDir::Files).size(), 1);
        for (const QString &n : QDir(dust.path()).entryList(QDir::Files)) QVERIFY(QFile::remove(dust.path() + "/" + n));
        status.clear();
        QVERIFY(!CmdMng::undo(1));
        QVERIFY(!QFile::exists(pa1));
        QCOMPARE(bytesOf(pa), other);
        QCOMPARE(f.data->nodeCount(Side::Target), 1);
        QVERIFY(!f.frame->isRestorePending());
        QCOMPARE(f.frame->rowCount(), 0);
        QVERIFY(status.isEmpty());
    }

    // An undo of several steps: the delete's undo brings the file back while its node is still
    // read in a worker; the rename (or the exchange of two names) before it needs that node at once.
    void undoRenameAfterUndoneDelete_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("exchange");
        for (const QString m : {"bin", "avghash", "opencv"}) {
            QTest::newRow(qPrintable(m + " rename")) << m << false;
            QTest::newRow(qPrintable(m + " exchange")) << m << true;
        }
    }
    void undoRenameAfterUndoneDelete() {
        QFETCH(QString, mode);
        QFETCH(bool, exchange);
        QTemporaryDir dir, dust;
        S()->setString(DUST_PATH, dust.path());
        writeDistinct(dir.path(), {"a.png", "b.png"});
        const QString pa = dir.path() + "/a.png", pb = dir.path() + "/b.png", pc = dir.path() + "/c.png";
        const QByteArray bytesA = bytesOf(pa), bytesB = bytesOf(pb);
        Fixture f = makeFrame(mode);
        Node *a = f.add(pa);
        Node *b = f.add(pb);
        QVERIFY(f.frame->addEdge_unlock(f.link(a, b)));
        // a's file ends up under `renamed`, and is deleted from there.
        const QString renamed = exchange ? pb : pc;
        if (exchange)
            QVERIFY(f.frame->slotRenameNodeList({a, b}, {pb, pa}));
        else
            QVERIFY(f.frame->slotRenameNode(a, pc));
        QVERIFY(f.frame->requestNodeDelete(a));
        QVERIFY(!QFile::exists(renamed));
        QVERIFY(CmdMng::undo(2));
        QCOMPARE(bytesOf(pa), bytesA);
        QCOMPARE(bytesOf(pb), bytesB);
        QVERIFY(!QFile::exists(pc));
        QVERIFY(CmdMng::undoTexts().isEmpty());
        QCOMPARE(CmdMng::redoTexts().size(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(!f.frame->isRestorePending(), 30000);
        // Distinct pictures (so the bytes tell the files apart): the restored node has no partner.
        QVERIFY(f.data->nodeOfPath(pa, Side::Target));
        QVERIFY(f.data->nodeOfPath(pb, Side::Target));
        QCOMPARE(f.data->nodeCount(Side::Target), 2);
        // And forward again: renamed, then deleted; b's file keeps its own bytes.
        QVERIFY(CmdMng::redo(2));
        QVERIFY(!QFile::exists(renamed));
        QCOMPARE(bytesOf(exchange ? pa : pb), bytesB);
        QCOMPARE(f.data->nodeCount(Side::Target), 1);
        QCOMPARE(f.frame->rowCount(), 0);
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

    // Select All, then the popup's delete: the nodes go in the order a walk of every selected cell
    // meets them, each one spared once a node chosen before it is linked to it in the graph; a
    // few at once, many as a series.
    void selectAllDeleteSparesPartners_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("files");
        QTest::newRow("bin, a few") << "bin" << 12;
        QTest::newRow("bin, a series") << "bin" << FileFrameBase::SYNC_DELETES * 2;
        QTest::newRow("avghash, a series") << "avghash" << FileFrameBase::SYNC_DELETES + 8;
    }
    void selectAllDeleteSparesPartners() {
        QFETCH(QString, mode);
        QFETCH(int, files);
        QTemporaryDir dir, dust;
        S()->setString(DUST_PATH, dust.path());
        S()->setInt(CMD_STACK_SIZE, 1000);
        QStringList names;
        for (int i = 0; i < files; ++i) names << QString("s%1.png").arg(i, 3, 10, QChar('0'));
        writePictures(dir.path(), names);
        Fixture f = makeFrame(mode);
        QList<Node *> nodes;
        for (const QString &n : names) nodes << f.add(dir.path() + "/" + n);
        // Each node linked to the next and to the one three on; a few pairs have no row (as when
        // the view keeps them out) and still spare their partners.
        for (int i = 0; i < files; ++i)
            for (int k : {1, 3}) {
                Edge *e = f.link(nodes[i], nodes[(i + k) % files]);
                if (i % 5 != 4 || k != 3) QVERIFY(f.frame->addEdge_unlock(e));
            }
        QHash<Node *, QSet<Node *>> partners;
        for (Edge *e : f.data->edges(Side::Target)) {
            QList<Node *> ends;
            f.data->nodesOfEdge(e, ends, Side::Target);
            QCOMPARE(ends.size(), 2);
            partners[ends[0]].insert(ends[1]);
            partners[ends[1]].insert(ends[0]);
        }
        f.frame->tableView()->selectAll();
        QStringList expected;
        QSet<Node *> seen, spared;
        for (const QModelIndex &i : f.frame->tableView()->selectionModel()->selectedIndexes()) {
            Node *n = f.frame->nodeOfCell(i.row(), i.column());
            if (!n || seen.contains(n)) continue;
            seen.insert(n);
            if (spared.contains(n)) continue;
            spared.unite(partners.value(n));
            expected << n->path;
        }
        f.frame->slotPopupNodeDelete();
        QTRY_VERIFY_WITH_TIMEOUT(!CmdMng::isRunning(), testgraph::kRunGuardMs);
        const QStringList texts = CmdMng::undoTexts();
        QCOMPARE(texts.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) QVERIFY2(texts[i].endsWith(expected[i]), qPrintable(texts[i]));
        for (const QString &n : names) {
            const QString path = dir.path() + "/" + n;
            QCOMPARE(QFile::exists(path), !expected.contains(path));
        }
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
        f.data->setDirBase(dir.path());  // names as a user sees them: relative to the result's folder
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
        QSignalSpy rendered(v, &DlgImageViewer::sigRendered);
        f.frame->on_table_cellDoubleClicked(startRow, 0);
        QVERIFY(v->isVisible());
        QCOMPARE(f.frame->iIVRow, startRow);
        if (startRow == 1 && action == "up" && mode == "avghash") {
            // The pair as the user sees it: the viewer, once drawn, beside the frame.
            QTRY_VERIFY_WITH_TIMEOUT(rendered.count() > 0 && !v->isRendering() && !f.frame->isRepaintHeld(), 30000);
            QVERIFY(testutil::saveSideBySide({f.frame.get(), v}, "fileframe_viewer_pair"));
        }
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

    // A sort (the user's, or the re-sort after new rows) moves the viewer's pair to another row:
    // the viewer's row follows it, so the next Delete or level acts on the pair shown.
    void viewerRowFollowsSort() {
        QTemporaryDir dir;
        QStringList names;
        for (int i = 0; i < 5; ++i) names << QString("p%1.png").arg(i) << QString("q%1.png").arg(i);
        writePictures(dir.path(), names);
        Fixture f = makeFrame("bin");
        QList<Node *> ps;
        for (int i = 0; i < 5; ++i) {
            Node *p = f.add(dir.path() + QString("/p%1.png").arg(i));
            Node *q = f.add(dir.path() + QString("/q%1.png").arg(i));
            ps << p;
            QVERIFY(f.frame->addEdge_unlock(f.link(p, q)));
        }
        f.frame->resize(500, 300);
        f.frame->show();
        f.frame->activateSubWindows();
        f.frame->on_table_cellDoubleClicked(1, 0);
        QCOMPARE(f.frame->iIVRow, 1);
        const PairRow shown = f.frame->tableModel()->row(1);
        // Names p0..p4 in rows 0..4 on one side: a descending sort by that side puts row 1 at 3.
        const int col = f.frame->nodeOfCell(1, ResultFrameBase::COL_NAME_A) == ps[1] ? ResultFrameBase::COL_NAME_A
                                                                                   : ResultFrameBase::COL_NAME_B;
        f.frame->tableModel()->sort(col, Qt::DescendingOrder);
        QCOMPARE(f.frame->iIVRow, 3);
        QCOMPARE(f.frame->tableModel()->row(3).edge, shown.edge);
        f.frame->tableModel()->sort(col, Qt::AscendingOrder);
        QCOMPARE(f.frame->iIVRow, 1);
        QCOMPARE(f.frame->tableModel()->row(1).edge, shown.edge);
        f.frame->deactivateSubWindows();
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

    // A node that leaves the data while the viewer shows it (a job retired it) is
    // forgotten: the viewer's Delete then acts on nothing instead of a freed node.
    void viewerForgetsRetiredNode_data() { modes_data(); }
    void viewerForgetsRetiredNode() {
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
        QVERIFY(v->isVisible());
        // What a re-node or re-target does with a file that has gone.
        QVERIFY(QFile::remove(a->path));
        f.data->removeNode(a);
        f.frame->slotDeleteNode(a);
        delete a;
        QCOMPARE(f.frame->rowCount(), 0);
        emit v->sigDeleteFile(0);
        emit v->sigDeleteFile(1);
        QVERIFY(QFile::exists(dir.path() + "/b.png"));
        QCOMPARE(f.data->nodeOfPath(dir.path() + "/b.png", Side::Target), b);
        f.frame->deactivateSubWindows();
        DlgImageViewer::deleteInstance();
    }

    // A job whose thread has ended counts as running until its queued results and end are
    // taken; asking takes them, so an edit never runs before the rows they name.
    void endedJobIsTakenWhenAsked_data() { modes_data(); }
    void endedJobIsTakenWhenAsked() {
        QFETCH(QString, mode);
        QTemporaryDir dir;
        writePictures(dir.path(), {"a.png", "b.png"});
        Fixture f = makeFrame(mode);
        QSignalSpy unlock(f.frame.get(), &Frm::sig_MWMenuUnlock_addTarget);
        f.frame->slotAddTarget({dir.path()});
        auto *job = const_cast<ComputeJob *>(f.frame->currentJob());
        QVERIFY(job);
        QVERIFY(job->wait(testgraph::kRunGuardMs)); // no event is processed meanwhile
        QCOMPARE(unlock.count(), 0);
        QCOMPARE(f.frame->rowCount(), 0);
        QVERIFY(!f.frame->isJobRunning());
        QCOMPARE(unlock.count(), 1);
        QVERIFY(!f.frame->currentJob());
        QCOMPARE(f.frame->rowCount(), 1);
        Node *a = f.data->nodeOfPath(dir.path() + "/a.png", Side::Target);
        Node *b = f.data->nodeOfPath(dir.path() + "/b.png", Side::Target);
        QVERIFY(f.frame->rowOfPair(a, b) >= 0);
    }

    // A key delete of many nodes runs as a series of slices: the same files in the dust, the same
    // graph and rows, one command per node in selection order; undone and redone as a series too.
    void manyDeletesRunAsSeries_data() { modes_data(); }
    void manyDeletesRunAsSeries() {
        QFETCH(QString, mode);
        SeriesFixture sf(mode);
        const int n = SeriesFixture::kPairs;
        QSignalSpy ended(CmdMng::instance(), &CmdMng::sig_runEnded);
        QSignalSpy progressEnd(sf.f.frame.get(), &Frm::sig_StatusProgressEnd);
        // The current cell is kept (its row, the selection as it is).
        sf.f.frame->tableView()->selectionModel()->setCurrentIndex(
            sf.f.frame->tableModel()->index(n - 3, ResultFrameBase::COL_SIM_VAL), QItemSelectionModel::NoUpdate);
        sf.f.frame->slotDelete();
        QVERIFY(CmdMng::isRunning());
        QVERIFY(ended.wait(60000));
        QCOMPARE(ended.first().at(0).toBool(), true);
        QCOMPARE(progressEnd.size(), 1);
        sf.checkDeleted(n);
        // The rows changed while their repaint was held; the hold ends by itself.
        QTRY_VERIFY_WITH_TIMEOUT(sf.f.frame->tableView()->updatesEnabled(), 30000);

        QVERIFY(CmdMng::undoRun(-1));
        QVERIFY(ended.wait(60000));
        QTRY_VERIFY_WITH_TIMEOUT(!sf.f.frame->isRestorePending(), 60000);
        for (int i = 0; i < n; ++i) {
            QVERIFY(QFile::exists(sf.victims[i]));
            Node *back = sf.f.data->nodeOfPath(sf.victims[i], Side::Target);
            QVERIFY(back);
            QVERIFY(sf.f.frame->rowOfPair(back, sf.f.data->nodeOfPath(sf.partners[i], Side::Target)) >= 0);
        }
        QCOMPARE(CmdMng::redoTexts().size(), n);
        QSignalSpy info(sf.f.frame.get(), &Frm::sig_StatusDataInfo);
        QVERIFY(CmdMng::redoRun(-1));
        QVERIFY(ended.wait(60000));
        QCOMPARE(ended.last().at(0).toBool(), true);
        for (int i = 0; i < n; ++i) QVERIFY(!QFile::exists(sf.victims[i]));
        QCOMPARE(CmdMng::undoTexts().size(), n);
        QCOMPARE(sf.f.frame->rowCount(), 0);
        // The counts shown last are those of the graph and rows left.
        QVERIFY(!info.isEmpty());
        QCOMPARE(info.last().at(0).toString(), sf.f.frame->strViewInfo() + QLatin1Char(' '));
        QVERIFY(info.last().at(0).toString().contains(QLatin1String("V:0")));
    }

    // A series whose steps all run in one slice takes its scattered rows out at once (one reset of
    // the table): the rows left, the disk and the stack are those of the steps one by one, the
    // current cell and the viewer's row keep their places as with one removal at a time, and so
    // does the selection of an undo or redo series.
    void seriesInOneSliceKeepsPlaces_data() {
        // The OpenCV features of these small pictures pair them with one another after an undo,
        // so the rows would not be one a pair; the frame body is the same for every mode.
        QTest::addColumn<QString>("mode");
        QTest::newRow("bin") << "bin";
        QTest::newRow("avghash") << "avghash";
    }
    void seriesInOneSliceKeepsPlaces() {
        QFETCH(QString, mode);
        QTemporaryDir dir, dust;
        S()->setString(DUST_PATH, dust.path());
        S()->setInt(CMD_STACK_SIZE, 200);
        CmdMng::release();
        CmdMng::setSliceMs(600000); // every step in one slice
        Fixture f = makeFrame(mode);
        FileFrameBase *fr = f.frame.get();
        // Pairs a<i>-b<i>, a picture each; the a of every even pair goes, so its rows are scattered.
        const int pairs = 2 * (FileFrameBase::SYNC_DELETES + 4);
        QStringList as, bs;
        for (int i = 0; i < pairs; ++i) {
            const QImage img = testgraph::cellImage(quint32(500 + i), 64);
            as << dir.path() + QString("/f%1_a.png").arg(i, 2, 10, QChar('0'));
            bs << dir.path() + QString("/f%1_b.png").arg(i, 2, 10, QChar('0'));
            QVERIFY(img.save(as.last(), "PNG") && img.save(bs.last(), "PNG"));
            QVERIFY(fr->addEdge_unlock(f.link(f.add(as.last()), f.add(bs.last()))));
        }
        const auto rowOf = [&](int i) {
            return fr->rowOfPair(f.data->nodeOfPath(as[i], Side::Target), f.data->nodeOfPath(bs[i], Side::Target));
        };
        for (int i = 0; i < pairs; ++i) QCOMPARE(rowOf(i), i);
        QItemSelection sel;
        for (int i = 0; i < pairs; i += 2) {
            Node *n = f.data->nodeOfPath(as[i], Side::Target);
            const int col = fr->nodeOfCell(i, ResultFrameBase::COL_NAME_A) == n ? ResultFrameBase::COL_NAME_A
                                                                                : ResultFrameBase::COL_NAME_B;
            sel.select(fr->tableModel()->index(i, col), fr->tableModel()->index(i, col));
        }
        fr->tableView()->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
        fr->tableView()->selectionModel()->setCurrentIndex(fr->tableModel()->index(41, ResultFrameBase::COL_SIM_VAL),
                                                          QItemSelectionModel::NoUpdate);
        fr->iIVRow = 45;
        QSignalSpy resets(fr->tableModel(), &QAbstractItemModel::modelReset);
        QSignalSpy ended(CmdMng::instance(), &CmdMng::sig_runEnded);
        fr->slotDelete();
        QVERIFY(ended.wait(60000));
        QCOMPARE(ended.last().at(0).toBool(), true);
        QVERIFY(resets.size() >= 1);
        const QStringList texts = CmdMng::undoTexts();
        QCOMPARE(texts.size(), pairs / 2);
        for (int i = 0; i < pairs; ++i) {
            const bool gone = i % 2 == 0;
            QCOMPARE(QFile::exists(as[i]), !gone);
            QCOMPARE(f.data->nodeOfPath(as[i], Side::Target) == nullptr, gone);
            if (gone) QVERIFY2(texts[i / 2].endsWith(as[i]), qPrintable(texts[i / 2]));
            else QCOMPARE(rowOf(i), i / 2);
        }
        QCOMPARE(fr->rowCount(), pairs / 2);
        // Past the last row now, so the key delete leaves the current cell where its pair went.
        QCOMPARE(fr->tableView()->currentIndex().row(), rowOf(41));
        QCOMPARE(fr->iIVRow, rowOf(45));

        QVERIFY(CmdMng::undoRun(-1));
        QVERIFY(ended.wait(60000));
        QTRY_VERIFY_WITH_TIMEOUT(!fr->isRestorePending(), 60000);
        QCOMPARE(fr->rowCount(), pairs);
        // Rows in pair order again, the restored among the others.
        fr->tableModel()->sort(ResultFrameBase::COL_NAME_A, Qt::AscendingOrder);
        for (int i = 0; i < pairs; ++i) QCOMPARE(rowOf(i), i);
        QItemSelection keep;
        keep.select(fr->tableModel()->index(3, ResultFrameBase::COL_SIM_VAL),
                    fr->tableModel()->index(7, ResultFrameBase::COL_SIM_LV));
        fr->tableView()->selectionModel()->select(keep, QItemSelectionModel::ClearAndSelect);
        fr->tableView()->selectionModel()->setCurrentIndex(fr->tableModel()->index(51, ResultFrameBase::COL_NAME_B),
                                                          QItemSelectionModel::NoUpdate);
        fr->iIVRow = 61;
        resets.clear();
        QVERIFY(CmdMng::redoRun(-1));
        QVERIFY(ended.wait(60000));
        QCOMPARE(ended.last().at(0).toBool(), true);
        QVERIFY(resets.size() >= 1);
        QCOMPARE(fr->rowCount(), pairs / 2);
        QCOMPARE(CmdMng::undoTexts().size(), pairs / 2);
        QCOMPARE(fr->tableView()->currentIndex().row(), rowOf(51));
        QCOMPARE(fr->tableView()->currentIndex().column(), int(ResultFrameBase::COL_NAME_B));
        QCOMPARE(fr->iIVRow, rowOf(61));
        QSet<QPair<int, int>> selected;
        for (const QModelIndex &i : fr->tableView()->selectionModel()->selectedIndexes()) selected.insert({i.row(), i.column()});
        QSet<QPair<int, int>> expected;
        for (int i : {3, 5, 7})
            for (int c = ResultFrameBase::COL_SIM_VAL; c <= ResultFrameBase::COL_SIM_LV; ++c) expected.insert({rowOf(i), c});
        QCOMPARE(selected, expected);
    }

    // While a delete series runs, every other edit of the frame (and the stack's own calls) is
    // refused with a message and changes nothing; the series then ends as if alone.
    void editsRefusedDuringSeries_data() {
        QTest::addColumn<QString>("attempt");
        for (const char *a : {"key delete", "popup delete", "rename", "reset", "re-view", "level", "viewer", "undo",
                              "re-node"})
            QTest::newRow(a) << QString(a);
    }
    void editsRefusedDuringSeries() {
        QFETCH(QString, attempt);
        SeriesFixture sf("avghash");
        FileFrameBase *fr = sf.f.frame.get();
        ScriptedPrompter prompter;
        QSignalSpy ended(CmdMng::instance(), &CmdMng::sig_runEnded);
        QSignalSpy status(fr, &Frm::sig_StatusMessage);
        QSignalSpy failed(CmdMng::instance(), &CmdMng::sig_cmdFailed);
        bool tried = false;
        int rowsBefore = -1;
        connect(CmdMng::instance(), &CmdMng::sig_runProgress, this, [&](int done, int) {
            if (done != 5 || tried) return;
            tried = true;
            rowsBefore = fr->rowCount();
            // The current (and selected) cell is a partner, which the series keeps.
            const int col = sf.partners.contains(fr->nodeOfCell(0, ResultFrameBase::COL_NAME_A)->path)
                                ? ResultFrameBase::COL_NAME_A
                                : ResultFrameBase::COL_NAME_B;
            fr->tableView()->setCurrentIndex(fr->tableModel()->index(0, col));
            if (attempt == "key delete") fr->slotDelete();
            if (attempt == "popup delete") fr->slotPopupNodeDelete();
            if (attempt == "rename") fr->slotPopupNodeRename();
            if (attempt == "reset") fr->slotInit();
            if (attempt == "re-view") fr->slotReView();
            if (attempt == "level") fr->slotLevelPlus();
            if (attempt == "viewer") fr->on_table_cellDoubleClicked(0, 0);
            if (attempt == "undo") QVERIFY(!CmdMng::undo(1));
            if (attempt == "re-node") fr->slotReNode();
            QCOMPARE(fr->rowCount(), rowsBefore);
        });
        fr->slotDelete();
        QVERIFY(ended.wait(60000));
        QVERIFY(tried);
        QCOMPARE(ended.first().at(0).toBool(), true);
        if (attempt == "undo") {
            QCOMPARE(failed.size(), 1);
        } else {
            QVERIFY(!status.isEmpty());
            QVERIFY2(status.first().at(0).toString().startsWith("busy"), qPrintable(status.first().at(0).toString()));
        }
        QVERIFY(prompter.calls.isEmpty());
        QCOMPARE(fr->runningJob(), nullptr);
        QVERIFY(!DlgImageViewer::hasInstance() || !DlgImageViewer::getInstance()->isVisible());
        sf.checkDeleted(SeriesFixture::kPairs);
        for (const QString &p : sf.partners) QCOMPARE(quint8(sf.f.data->nodeOfPath(p, Side::Target)->level), quint8(1));
    }

    // Stop, or the frame closed, in the middle of a series: what was deleted stays deleted and
    // undoable, nothing else moves, and nothing refers to the frame afterwards.
    void seriesStoppedOrClosed_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("close");
        for (const QString m : {"bin", "avghash", "opencv"}) {
            QTest::newRow(qPrintable(m + " stop")) << m << false;
            QTest::newRow(qPrintable(m + " close")) << m << true;
        }
    }
    void seriesStoppedOrClosed() {
        QFETCH(QString, mode);
        QFETCH(bool, close);
        SeriesFixture sf(mode);
        QSignalSpy ended(CmdMng::instance(), &CmdMng::sig_runEnded);
        connect(CmdMng::instance(), &CmdMng::sig_runProgress, this, [&](int done, int) {
            if (done != 5 || !CmdMng::isRunning()) return;
            if (close)
                sf.f.frame.reset();
            else
                sf.f.frame->slotProgressStop(true);
        });
        sf.f.frame->slotDelete();
        QVERIFY(ended.wait(60000));
        QCOMPARE(ended.first().at(0).toBool(), false);
        QVERIFY(!CmdMng::isRunning());
        if (!close) {
            sf.checkDeleted(5);
            QTRY_VERIFY_WITH_TIMEOUT(sf.f.frame->tableView()->updatesEnabled(), 30000);
            // Undoable as usual.
            QVERIFY(CmdMng::undo(-1));
            QTRY_VERIFY_WITH_TIMEOUT(!sf.f.frame->isRestorePending(), 60000);
            for (const QString &v : sf.victims) QVERIFY(sf.f.data->nodeOfPath(v, Side::Target));
            return;
        }
        QCOMPARE(CmdMng::undoTexts().size(), 5);
        for (int i = 0; i < SeriesFixture::kPairs; ++i) {
            QCOMPARE(QFile::exists(sf.victims[i]), i >= 5);
            QVERIFY(QFile::exists(sf.partners[i]));
        }
        // The commands find no frame: they fail and change nothing.
        QVERIFY(!CmdMng::undo(1));
        QVERIFY(!QFile::exists(sf.victims[4]));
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
        // The files are back at once; their nodes join once read.
        QTRY_VERIFY_WITH_TIMEOUT(!f.frame->isRestorePending(), 60000);
        QCOMPARE(f.data->nodeCount(Side::Target), 10);
    }
};

QTEST_MAIN(TestFileFrameEdit)
#include "tst_file_frame_edit.moc"
