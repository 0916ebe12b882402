// Query search, the property popup and the base folder of the result frames, file and group,
// Bin, AvgHash and OpenCV, on generated images: the query side and the rows after a search, a second
// search, unreadable queries, Stop in the middle of a search, the property texts, and a query
// image deleted into the dust and brought back.
#include "AppSettings.h"
#include "AuxHash.h"
#include "ImgFeatureAvgHash.h"
#include "AvgHashFileOps.h"
#include "AvgHashGroupOps.h"
#include "BinFileOps.h"
#include "BinGroupOps.h"
#include "CmdMng.h"
#include "DataAvgHashFile.h"
#include "DataAvgHashGroup.h"
#include "DataBinFile.h"
#include "DataBinGroup.h"
#include "DlgQuery.h"
#include "Edge.h"
#include "FileFrameBase.h"
#include "FileFrameOf.h"
#include "GroupFrameBase.h"
#include "NodeAvgHashFile.h"
#include "NodeAvgHashGroup.h"
#include "NodeBinFile.h"
#include "NodeBinGroup.h"
#include "NodeOpenCVFile.h"
#include "NodeOpenCVGroup.h"
#include "DataOpenCVGroup.h"
#include "OpenCVFileOps.h"
#include "OpenCVGroupOps.h"
#include "DataOpenCVFile.h"
#include "TestFeatures.h"
#include "ScriptedPrompter.h"
#include "TestGraph.h"
#include "TestUtil.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>

using testgraph::cellImage;
using testgraph::kRunGuardMs;
using testgraph::kStopGuardMs;

namespace {

AppSettings *S() {
    return AppSettings::instance();
}

const QStringList kKinds{"bin file", "avghash file", "opencv file", "bin group", "avghash group", "opencv group"};

bool isGroup(const QString &kind) {
    return kind.endsWith("group");
}

// Holds the search at its second query image until the test opens it.
struct Gate {
    std::atomic<bool> reached{false};
    std::atomic<bool> open{false};
};

template <class Ops> class GatedOps : public Ops {
public:
    template <class... Args> explicit GatedOps(Gate *g, Args... args) : Ops(args...), gate(g) {}
    Node *addQueryNode(Data *data, const QString &path) const override {
        if (++calls == 2) {
            gate->reached = true;
            // Hang guard only: the test opens the gate long before.
            QDeadlineTimer guard(kStopGuardMs);
            while (!gate->open && !guard.hasExpired()) QThread::msleep(2);
        }
        return Ops::addQueryNode(data, path);
    }

private:
    Gate *gate;
    mutable std::atomic<int> calls{0};
};

// (The OpenCV ops take the detector model of the first mode-list slot.)
template <class Ops, class... Args> std::unique_ptr<Ops> opsOf(Gate *gate, Args... args) {
    if (gate) return std::make_unique<GatedOps<Ops>>(gate, args...);
    return std::make_unique<Ops>(args...);
}

// The frame of a kind as the program builds it (registered for its undo commands).
std::unique_ptr<ResultFrameBase> makeFrame(const QString &kind, Gate *gate = nullptr, int id = 6) {
    if (kind == "bin file") return std::make_unique<FileFrameOf<CmdFrameBinFile>>(id, opsOf<BinFileOps>(gate));
    if (kind == "avghash file")
        return std::make_unique<FileFrameOf<CmdFrameAvgHashFile>>(id, opsOf<AvgHashFileOps>(gate));
    if (kind == "opencv file")
        return std::make_unique<FileFrameOf<CmdFrameOpenCVFile>>(id, opsOf<OpenCVFileOps>(gate, 0));
    if (kind == "bin group") return std::make_unique<GroupFrameOf<CmdFrameBinGroup>>(id, opsOf<BinGroupOps>(gate));
    if (kind == "opencv group")
        return std::make_unique<GroupFrameOf<CmdFrameOpenCVGroup>>(id, opsOf<OpenCVGroupOps>(gate, 0));
    return std::make_unique<GroupFrameOf<CmdFrameAvgHashGroup>>(id, opsOf<AvgHashGroupOps>(gate));
}

void savePicture(const QString &path, quint32 seed) {
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QVERIFY(cellImage(seed).save(path, "PNG"));
}

// Targets: files (a and its copy sub/c, b) or groups (g1 holding a copy of the query image,
// g2 holding x). Queries: a copy of a, an unrelated image, a file that is no image, a missing
// file, and one file of the targets itself (b, or g2/x).
struct Fixture {
    QTemporaryDir tmp;
    QString root;
    QStringList queries;
    explicit Fixture(const QString &kind) : root(tmp.path()) {
        if (isGroup(kind)) {
            savePicture(root + "/t/g1/a.png", 1);
            savePicture(root + "/t/g1/b.png", 3);
            savePicture(root + "/t/g2/x.png", 2);
            savePicture(root + "/t/g2/y.png", 4);
        } else {
            savePicture(root + "/t/a.png", 1);
            savePicture(root + "/t/b.png", 2);
            QVERIFY(QFile::copy(root + "/t/a.png", root + "/t/c.png"));
        }
        QVERIFY(QDir().mkpath(root + "/q"));
        QVERIFY(QFile::copy(isGroup(kind) ? root + "/t/g1/a.png" : root + "/t/a.png", root + "/q/dup.png"));
        savePicture(root + "/q/other.png", 5);
        QVERIFY(testutil::writeFile(root + "/q/junk.png", "not an image at all"));
        queries = QStringList{root + "/q/dup.png", root + "/q/other.png", root + "/q/junk.png",
                              root + "/q/missing.png", isGroup(kind) ? root + "/t/g2/x.png" : root + "/t/b.png"};
    }
};

// Runs a job the frame starts and waits for its end (the menus unlocked again).
bool runFrameJob(ResultFrameBase &f, const std::function<void()> &start) {
    QSignalSpy unlock(&f, &Frm::sig_MWMenuUnlock_addTarget);
    start();
    if (!f.isJobRunning() && unlock.isEmpty()) return false;
    QDeadlineTimer guard(kRunGuardMs);
    while ((f.isJobRunning() || unlock.isEmpty()) && !guard.hasExpired()) QTest::qWait(10);
    return !f.isJobRunning() && unlock.count() == 1;
}

// The targets compared among themselves, then the view switched to queries.
bool addTargets(ResultFrameBase &f, const QString &folder) {
    S()->setInt(COMP_TYPE, 1);
    const bool ok = runFrameJob(f, [&] { f.slotAddTarget({folder}); });
    S()->setInt(COMP_TYPE, 2);
    return ok;
}

// The rows as "A|B", paths relative to root, in table order.
QStringList rowsOf(ResultFrameBase &f, const QString &root) {
    QStringList out;
    for (int r = 0; r < f.rowCount(); ++r) {
        const PairRow &row = f.tableModel()->row(r);
        out << row.a->path.mid(root.size() + 1) + "|" + row.b->path.mid(root.size() + 1);
    }
    out.sort();
    return out;
}

// A node of the kind on the target side, with a known feature (MD5 01..10, hash of 64 bits); a
// group holds a.png and b.png unless it is empty.
Node *makeNode(const QString &kind, Data *d, const QString &path, int level, bool emptyGroup = false) {
    QByteArray md5;
    for (int i = 1; i <= 16; ++i) md5.append(char(i));
    const FeatureAvgHash hash(QByteArray(8, '\x5a'));
    const QStringList files = emptyGroup ? QStringList{} : QStringList{"a.png", "b.png"};
    const qint8 lv = qint8(level);
    if (kind == "bin file") {
        auto *n = new NodeBinFile(d->newNID(), path, md5, lv);
        if (static_cast<DataBinFile *>(d)->addNode(n, Side::Target)) return n;
        delete n;
    } else if (kind == "avghash file") {
        auto *n = new NodeAvgHashFile(d->newNID(), path, hash, lv);
        if (static_cast<DataAvgHashFile *>(d)->addNode(n, Side::Target)) return n;
        delete n;
    } else if (kind == "opencv file") {
        auto *n = new NodeOpenCVFile(d->newNID(), path, testutil::hist({{1, 0.5f}, {2, 0.5f}, {3, 0.25f}}), lv);
        if (static_cast<DataOpenCVFile *>(d)->addNode(n, Side::Target)) return n;
        delete n;
    } else if (kind == "bin group") {
        auto *n = new NodeBinGroup(d->newNID(), path, files, emptyGroup ? QList<QByteArray>{} : QList{md5, md5}, lv);
        if (static_cast<DataBinGroup *>(d)->addNode(n, Side::Target)) return n;
        delete n;
    } else if (kind == "opencv group") {
        const FeatureOpenCV f = testutil::hist({{1, 0.5f}, {2, 0.5f}, {3, 0.25f}});
        auto *n = new NodeOpenCVGroup(d->newNID(), path, files, emptyGroup ? QList<FeatureOpenCV>{} : QList{f, f}, lv);
        if (static_cast<DataOpenCVGroup *>(d)->addNode(n, Side::Target)) return n;
        delete n;
    } else {
        auto *n = new NodeAvgHashGroup(d->newNID(), path, files,
                                       emptyGroup ? QList<FeatureAvgHash>{} : QList{hash, hash}, lv);
        if (static_cast<DataAvgHashGroup *>(d)->addNode(n, Side::Target)) return n;
        delete n;
    }
    return nullptr;
}

// A strong pair's value text of the kind.
QByteArray strongSim(const QString &kind) {
    if (kind.startsWith("bin")) return "1:1:1";
    return isGroup(kind) ? "1.00/1.00/1.00" : "0.95";
}

QList<qint32> queryIds(Data *d) {
    QList<qint32> ids;
    for (int i = 0; i < d->nodeCount(Side::Query); ++i) ids << d->nodeAt(i, Side::Query)->id;
    return ids;
}

} // namespace

class TestFrameQuery : public QObject {
    Q_OBJECT
private slots:
    void init() {
        AppSettings::release();
        S()->setDefaults();
        S()->setBool(B_LIMIT_MEM, false);
        S()->setBool(TABLE_SORT, false);
        S()->setBool(B_UNION_DUST, true);
        S()->setInt(VIEW_NODE_COMP, 1);
        S()->setInt(VIEW_NODE_NAME, 1);
        S()->setInt(COMP_TYPE, 2);
        CmdMng::release();
    }
    void cleanup() {
        CmdMng::release();
        DlgQuery::deleteInstance();
    }

    void kinds_data() {
        QTest::addColumn<QString>("kind");
        for (const QString &k : kKinds) QTest::newRow(qPrintable(k)) << k;
    }

    void searchTwiceAndClear_data() { kinds_data(); }
    void searchTwiceAndClear() {
        QFETCH(QString, kind);
        Fixture fx(kind);
        auto f = makeFrame(kind);
        Data *d = f->getData();
        QVERIFY(addTargets(*f, fx.root + "/t"));
        const int targets = d->nodeCount(Side::Target);
        QCOMPARE(targets, isGroup(kind) ? 2 : 3);
        const int targetEdges = d->edgeCount(Side::Target);

        // The duplicate pairs with each target holding its picture, the query on the A side; a
        // query that is itself a target file pairs with that file (never shown: same path) in
        // the file modes, with its group in the group modes. Unrelated, missing and (for the
        // image modes) undecodable queries make no pair; a missing file gets no node anywhere.
        const QStringList expected = isGroup(kind)
                                         ? QStringList{"q/dup.png|t/g1", "t/g2/x.png|t/g2"}
                                         : QStringList{"q/dup.png|t/a.png", "q/dup.png|t/c.png"};
        const int queryNodes = kind.startsWith("bin") ? 4 : 3;
        QSignalSpy lock(f.get(), &Frm::sig_MWMenuLock_addTarget);
        QSignalSpy range(f.get(), &Frm::sig_StatusProgressRange);
        QVERIFY(runFrameJob(*f, [&] { f->slotSearchQuery(fx.queries); }));
        QCOMPARE(lock.count(), 1);
        QVERIFY(!range.isEmpty());
        QCOMPARE(range.last(), QVariantList({0, int(fx.queries.size())}));
        QCOMPARE(rowsOf(*f, fx.root), expected);
        for (int r = 0; r < f->rowCount(); ++r) QVERIFY(d->hasNode_lock(f->tableModel()->row(r).a, Side::Query));
        QCOMPARE(d->nodeCount(Side::Query), queryNodes);
        QVERIFY(!d->nodeOfPath(fx.root + "/q/missing.png", Side::Query));
        QCOMPARE(d->nodeCount(Side::Target), targets);
        QCOMPARE(d->edgeCount(Side::Target), targetEdges);
        const QList<qint32> firstIds = queryIds(d);
        const int queryEdges = d->edgeCount(Side::Query);

        // Again: the same pairs and as many query nodes and edges (the first search's are gone),
        // with new ids.
        QVERIFY(runFrameJob(*f, [&] { f->slotSearchQuery(fx.queries); }));
        QCOMPARE(rowsOf(*f, fx.root), expected);
        QCOMPARE(d->nodeCount(Side::Query), queryNodes);
        QCOMPARE(d->edgeCount(Side::Query), queryEdges);
        for (qint32 id : queryIds(d)) QVERIFY(!firstIds.contains(id));

        // One path twice: one node.
        QVERIFY(runFrameJob(*f, [&] { f->slotSearchQuery({fx.queries[0], fx.queries[0]}); }));
        QCOMPARE(d->nodeCount(Side::Query), 1);
        QCOMPARE(f->rowCount(), isGroup(kind) ? 1 : 2);

        // An empty list clears the query side and leaves no rows; so does the switch to Self.
        QVERIFY(runFrameJob(*f, [&] { f->slotSearchQuery({}); }));
        QCOMPARE(d->nodeCount(Side::Query), 0);
        QCOMPARE(f->rowCount(), 0);
        QVERIFY(runFrameJob(*f, [&] { f->slotSearchQuery(fx.queries); }));
        f->slotDeleteQueryInfo();
        QCOMPARE(f->rowCount(), 0);
        QCOMPARE(d->nodeCount(Side::Query), 0);
        QCOMPARE(d->edgeCount(Side::Query), 0);
        QCOMPARE(d->nodeCount(Side::Target), targets);
        S()->setInt(COMP_TYPE, 1);
        f->slotReView();
        // The targets' own pair (a and its copy) is back; the groups have none.
        QCOMPARE(rowsOf(*f, fx.root), isGroup(kind) ? QStringList{} : QStringList{"t/a.png|t/c.png"});
    }

    void stopMidSearch_data() { kinds_data(); }
    void stopMidSearch() {
        QFETCH(QString, kind);
        Fixture fx(kind);
        Gate gate;
        auto f = makeFrame(kind, &gate);
        Data *d = f->getData();
        QVERIFY(addTargets(*f, fx.root + "/t"));
        const QStringList readable{fx.queries[0], fx.queries[1], fx.queries[4]};

        // A rename on the undo stack, to undo while the search runs.
        const QString renamedFrom = isGroup(kind) ? fx.root + "/t/g2/y.png" : fx.root + "/t/b.png";
        const QString renamedTo = isGroup(kind) ? fx.root + "/t/g2/y2.png" : fx.root + "/t/b2.png";
        if (isGroup(kind)) {
            auto *g = static_cast<GroupFrameBase *>(f.get());
            QVERIFY(g->slotRenameFile(d->nodeOfPath(fx.root + "/t/g2", Side::Target), "y.png", "y2.png"));
        } else {
            auto *file = static_cast<FileFrameBase *>(f.get());
            QVERIFY(file->slotRenameNode(d->nodeOfPath(renamedFrom, Side::Target), renamedTo));
        }
        QVERIFY(QFile::exists(renamedTo));

        QSignalSpy unlock(f.get(), &Frm::sig_MWMenuUnlock_addTarget);
        QSignalSpy end(f.get(), &Frm::sig_StatusProgressEnd);
        QSignalSpy message(f.get(), &Frm::sig_StatusMessage);
        f->slotSearchQuery(readable);
        QVERIFY(f->isJobRunning());
        QTRY_VERIFY_WITH_TIMEOUT(gate.reached.load(), kStopGuardMs);
        // While it runs: a second search, a clear, the property popup and the undo of the rename
        // are refused, each with its status text.
        f->slotSearchQuery(readable);
        f->slotDeleteQueryInfo();
        f->slotPopupProperty();
        CmdMng::undo(1);
        QCOMPARE(message.count(), 4);
        QVERIFY(QFile::exists(renamedTo));
        QVERIFY(!QFile::exists(renamedFrom));
        QVERIFY(f->isJobRunning());
        // A frame with nothing running leaves the menu lock alone when Stop is pressed.
        auto idle = makeFrame(kind, nullptr, 7);
        QSignalSpy idleUnlock(idle.get(), &Frm::sig_MWMenuUnlock_addTarget);
        idle->slotProgressStop(true);
        QCOMPARE(idleUnlock.count(), 0);
        f->slotProgressStop(true);
        QCOMPARE(end.count(), 1);
        QCOMPARE(end.last().first().toString(), QString("search query stop"));
        QCOMPARE(unlock.count(), 0); // not before the worker has ended
        gate.open = true;
        QTRY_VERIFY_WITH_TIMEOUT(!f->isJobRunning() && unlock.count() == 1, kStopGuardMs);
        // The end text keeps the time and says how far the stopped search came.
        const QString endText = end.last().first().toString();
        QVERIFY2(QRegularExpression(R"(\[sec\] \(stopped at [12] / 3\)$)").match(endText).hasMatch(),
                 qPrintable(endText));
        QCOMPARE(f->lastJobEnd(), Frm::JobEnd::Stopped);
        // Now the undo runs.
        QVERIFY(CmdMng::undo(1));
        QVERIFY(QFile::exists(renamedFrom));
        // The image being read when Stop came is finished; the third is never read.
        QCOMPARE(d->nodeCount(Side::Query), 2);
        QVERIFY(!d->nodeOfPath(readable[2], Side::Query));
        QCOMPARE(rowsOf(*f, fx.root).size(), isGroup(kind) ? 1 : 2);

        // The next search runs to its end.
        QVERIFY(runFrameJob(*f, [&] { f->slotSearchQuery(readable); }));
        QCOMPARE(d->nodeCount(Side::Query), 3);
        QCOMPARE(rowsOf(*f, fx.root).size(), 2);
        QCOMPARE(f->lastJobEnd(), Frm::JobEnd::Done);
        QVERIFY(!end.last().first().toString().contains("stopped"));
    }

    // Which stored targets a query pairs with: Bin cuts its candidates to NE_MAX, AvgHash takes
    // every tree neighbour; AvgHash makes an edge at the edge limit, not below it.
    void candidatesAndEdgeLimit_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("targets");
        QTest::addColumn<int>("bitsOff"); // AvgHash: differing bits of each target's hash
        QTest::addColumn<double>("edgeLimit");
        QTest::addColumn<int>("edges");
        QTest::newRow("bin, 12 same digests, NE_MAX 10") << "bin file" << 12 << 0 << 0.7 << 10;
        QTest::newRow("avghash, 12 same hashes, no cut") << "avghash file" << 12 << 0 << 0.7 << 12;
        QTest::newRow("avghash, 0.75 at limit 0.75") << "avghash file" << 1 << 16 << 0.75 << 1;
        QTest::newRow("avghash, 0.75 under limit 0.76") << "avghash file" << 1 << 16 << 0.76 << 0;
    }
    void candidatesAndEdgeLimit() {
        QFETCH(QString, kind);
        QFETCH(int, targets);
        QFETCH(int, bitsOff);
        QFETCH(double, edgeLimit);
        QFETCH(int, edges);
        QTemporaryDir tmp;
        const QString query = tmp.path() + "/q.png";
        savePicture(query, 9);
        S()->setInt(NE_MAX, 10);
        S()->setDouble(VIEW_SIM_VAL_LIMIT_EDGE, edgeLimit);
        auto f = makeFrame(kind);
        Data *d = f->getData();
        const QByteArray md5 = AuxFile::md5(query);
        const ImgFeatureAvgHash params;
        FeatureAvgHash hash;
        ImgFeatureAvgHash::getFeature(query, &params, &hash);
        QCOMPARE(hash.hash.size(), 8);
        for (int i = 0; i < bitsOff; ++i) hash.hash[i / 8] = char(hash.hash[i / 8] ^ (1 << (i % 8)));
        for (int i = 0; i < targets; ++i) {
            const QString path = QString("/t/n%1.png").arg(i);
            if (kind == "bin file") {
                auto *n = new NodeBinFile(d->newNID(), path, md5, 1);
                QVERIFY(static_cast<DataBinFile *>(d)->addNode(n, Side::Target));
            } else {
                auto *n = new NodeAvgHashFile(d->newNID(), path, hash, 1);
                QVERIFY(static_cast<DataAvgHashFile *>(d)->addNode(n, Side::Target));
            }
        }
        QVERIFY(runFrameJob(*f, [&] { f->slotSearchQuery({query}); }));
        QCOMPARE(d->nodeCount(Side::Query), 1);
        QCOMPARE(d->edgeCount(Side::Query), edges);
    }

    // Property texts: a node cell gives its stored values and the mode's feature line, a Sim
    // cell the row's edge; levels read as unsigned numbers.
    void property_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("tail"); // after the level line of node A (edge: whole text)
        const QString md5Hex = "0102030405060708090a0b0c0d0e0f10";
        for (const QString &k : kKinds) {
            QString tail;
            if (k == "bin file") tail = "\nfeature:" + md5Hex;
            if (k == "avghash file") tail = "\nfeature.nBit:64";
            if (k == "opencv file") tail = "\nfeature.mapSize:3";
            if (k == "bin group") tail = "\nfile.size:2\nfname[0]:a.png\nfeature[0]:" + md5Hex;
            if (k == "avghash group") tail = "\nfile.size:2\nfname[0]:a.png\nfeature[0].nBit:64";
            if (k == "opencv group") tail = "\nfile.size:2\nfname[0]:a.png\nfeature[0].mapSize:3";
            QTest::newRow(qPrintable(k + " name A")) << k << int(ResultFrameBase::COL_NAME_A) << "Node Info" << tail;
            QTest::newRow(qPrintable(k + " level A")) << k << int(ResultFrameBase::COL_LEVEL_A) << "Node Info"
                                                      << tail;
            QTest::newRow(qPrintable(k + " sim")) << k << int(ResultFrameBase::COL_SIM_VAL) << "Edge Info"
                                                  << "level:250";
            QTest::newRow(qPrintable(k + " sim level")) << k << int(ResultFrameBase::COL_SIM_LV) << "Edge Info"
                                                        << "level:250";
        }
        QTest::newRow("bin group, no files") << "bin group empty" << int(ResultFrameBase::COL_NAME_A)
                                             << "Node Info" << "\nfile.size:0";
        QTest::newRow("no current cell") << "bin file" << -1 << QString() << QString();
    }
    void property() {
        QFETCH(QString, kind);
        QFETCH(int, column);
        QFETCH(QString, title);
        QFETCH(QString, tail);
        const bool emptyGroup = kind.endsWith(" empty");
        if (emptyGroup) kind.chop(6);
        auto f = makeFrame(kind);
        Data *d = f->getData();
        S()->setInt(COMP_TYPE, 1);
        S()->setDouble(VIEW_SIM_VAL_LIMIT_LOW, 0.0);
        Node *a = makeNode(kind, d, "/p/a", 200, emptyGroup);
        Node *b = makeNode(kind, d, "/p/b", 1);
        QVERIFY(a && b);
        const QByteArray sim = strongSim(kind);
        auto *e = new Edge(d->newEID(), sim, qint8(250));
        d->addEdge(a, b, e, Side::Target);
        QVERIFY(f->addEdge_unlock(e));
        QCOMPARE(f->tableModel()->row(0).a, a);

        ScriptedPrompter prompter;
        if (column >= 0) {
            const QModelIndex cell = f->tableModel()->index(0, column);
            f->tableView()->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
        }
        f->slotPopupProperty();
        if (title.isEmpty()) {
            QCOMPARE(prompter.calls.size(), 0);
            return;
        }
        QCOMPARE(prompter.count("information"), 1);
        QCOMPARE(prompter.last().title, title);
        if (title == "Edge Info")
            QCOMPARE(prompter.last().text,
                     QString("id:%1\nsimVal:%2\n%3").arg(e->id).arg(QString::fromLatin1(sim), tail));
        else
            QCOMPARE(prompter.last().text, QString("id:%1\npath:/p/a\nlevel:200").arg(a->id) + tail);
    }

    // The base folder of relative names, for both frame kinds.
    void baseFolder_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("nameForm");
        QTest::addColumn<QString>("answer"); // "sub": the temporary folder's "sub"
        QTest::addColumn<QString>("nameAfter");
        for (const QString &k : kKinds) {
            QTest::newRow(qPrintable(k + " relative")) << k << 2 << "sub" << "x/a";
            QTest::newRow(qPrintable(k + " cancelled")) << k << 2 << "" << "sub/x/a";
            QTest::newRow(qPrintable(k + " missing folder")) << k << 2 << "nowhere" << "sub/x/a";
        }
        QTest::newRow("absolute names") << "bin group" << 1 << "sub" << "/sub/x/a";
    }
    void baseFolder() {
        QFETCH(QString, kind);
        QFETCH(int, nameForm);
        QFETCH(QString, answer);
        QFETCH(QString, nameAfter);
        QTemporaryDir tmp;
        const QString root = tmp.path();
        QVERIFY(QDir().mkpath(root + "/sub/x"));
        S()->setInt(COMP_TYPE, 1);
        S()->setInt(VIEW_NODE_NAME, nameForm);
        S()->setDouble(VIEW_SIM_VAL_LIMIT_LOW, 0.0);
        auto f = makeFrame(kind);
        Data *d = f->getData();
        d->setDirBase(root);
        Node *a = makeNode(kind, d, root + "/sub/x/a", 1);
        Node *b = makeNode(kind, d, root + "/sub/x/b", 1);
        QVERIFY(a && b);
        auto *e = new Edge(d->newEID(), strongSim(kind), 1);
        d->addEdge(a, b, e, Side::Target);
        QVERIFY(f->addEdge_unlock(e));
        const auto nameA = [&] { return f->tableModel()->index(0, ResultFrameBase::COL_NAME_A).data().toString(); };
        if (nameForm == 2) QCOMPARE(nameA(), QString("sub/x/a"));

        ScriptedPrompter prompter;
        prompter.answerPath(answer.isEmpty() ? QString() : root + "/" + answer);
        f->slotBaseDir();
        QCOMPARE(prompter.count("getExistingDirectory"), 1);
        QCOMPARE(d->dirBase(), answer == "sub" ? root + "/sub" : root);
        QCOMPARE(nameA(), nameForm == 1 ? root + nameAfter : nameAfter);
        QCOMPARE(f->rowCount(), 1);
    }

    // A query image deleted into the dust leaves the query list; undo brings it back, listed
    // and paired again.
    void queryImageDeleteAndUndo_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("bin file") << "bin file";
        QTest::newRow("avghash file") << "avghash file";
        QTest::newRow("opencv file") << "opencv file";
        QTest::newRow("bin group") << "bin group";
        QTest::newRow("avghash group") << "avghash group";
    }
    void queryImageDeleteAndUndo() {
        QFETCH(QString, kind);
        Fixture fx(kind);
        QTemporaryDir dust;
        S()->setString(DUST_PATH, dust.path());
        auto fp = makeFrame(kind);
        ResultFrameBase *f = fp.get();
        Data *d = f->getData();
        // Through the undo stack, as the popup entry does.
        const auto deleteNode = [&](Node *n) {
            if (isGroup(kind)) return static_cast<GroupFrameBase *>(f)->slotDeleteGroup(n);
            return static_cast<FileFrameBase *>(f)->requestNodeDelete(n);
        };
        QVERIFY(addTargets(*f, fx.root + "/t"));
        const QString dup = fx.root + "/q/dup.png";
        DlgQuery *list = DlgQuery::getInstance();
        list->addQueryPath(dup);
        list->addQueryPath(fx.root + "/q/other.png");
        QVERIFY(runFrameJob(*f, [&] { f->slotSearchQuery(list->queryPaths()); }));
        const QStringList searched = rowsOf(*f, fx.root);
        QCOMPARE(searched, isGroup(kind) ? QStringList{"q/dup.png|t/g1"}
                                         : QStringList({"q/dup.png|t/a.png", "q/dup.png|t/c.png"}));
        Node *q = d->nodeOfPath(dup, Side::Query);
        QVERIFY(q);

        QVERIFY(deleteNode(q));
        QVERIFY(!QFile::exists(dup));
        QCOMPARE(QDir(dust.path()).entryList(QDir::Files), QStringList{"dup.png"});
        QCOMPARE(list->queryPaths(), QStringList{fx.root + "/q/other.png"});
        QVERIFY(!d->nodeOfPath(dup, Side::Query));
        QCOMPARE(f->rowCount(), 0);

        QVERIFY(CmdMng::undo(1));
        QVERIFY(QFile::exists(dup));
        // The image is read again in a worker (the decoding file modes, the group modes): the
        // node joins when it has ended.
        if (!isGroup(kind))
            QTRY_VERIFY_WITH_TIMEOUT(!static_cast<FileFrameBase *>(f)->isRestorePending(), kRunGuardMs);
        QTRY_VERIFY_WITH_TIMEOUT(!f->isJobRunning(), kRunGuardMs);
        QVERIFY(list->queryPaths().contains(dup));
        Node *back = d->nodeOfPath(dup, Side::Query);
        QVERIFY(back);
        // Paired again (live rows of the query layout take every edge; the re-view only those
        // at the view's low limit, as after the search).
        const QStringList live = rowsOf(*f, fx.root);
        for (const QString &row : searched) QVERIFY2(live.contains(row), qPrintable(row));
        f->slotReView();
        QCOMPARE(rowsOf(*f, fx.root), searched);
        QVERIFY(CmdMng::redo(1));
        QVERIFY(!list->queryPaths().contains(dup));
        QCOMPARE(f->rowCount(), 0);
    }

    // A query image gone from disk before the popup delete: its node and rows leave, so does its
    // entry in the query list, nothing goes into the dust and no command is kept.
    void queryImageGoneLeavesList_data() { queryImageDeleteAndUndo_data(); }
    void queryImageGoneLeavesList() {
        QFETCH(QString, kind);
        Fixture fx(kind);
        QTemporaryDir dust;
        S()->setString(DUST_PATH, dust.path());
        auto fp = makeFrame(kind);
        ResultFrameBase *f = fp.get();
        Data *d = f->getData();
        QVERIFY(addTargets(*f, fx.root + "/t"));
        const QString dup = fx.root + "/q/dup.png", other = fx.root + "/q/other.png";
        DlgQuery *list = DlgQuery::getInstance();
        list->addQueryPath(dup);
        list->addQueryPath(other);
        QVERIFY(runFrameJob(*f, [&] { f->slotSearchQuery(list->queryPaths()); }));
        Node *q = d->nodeOfPath(dup, Side::Query);
        QVERIFY(q);
        const QVector<int> rows = f->tableModel()->rowsOfNode(q);
        QVERIFY(!rows.isEmpty());
        const int col = f->tableModel()->row(rows.first()).a == q ? ResultFrameBase::COL_NAME_A
                                                                   : ResultFrameBase::COL_NAME_B;
        f->tableView()->selectionModel()->select(f->tableModel()->index(rows.first(), col),
                                                 QItemSelectionModel::ClearAndSelect);
        QVERIFY(QFile::remove(dup));
        QSignalSpy failed(CmdMng::instance(), &CmdMng::sig_cmdFailed);
        f->slotPopupNodeDelete();
        QTRY_VERIFY_WITH_TIMEOUT(!f->isJobRunning() && !d->nodeOfPath(dup, Side::Query), kRunGuardMs);
        QCOMPARE(list->queryPaths(), QStringList{other});
        QCOMPARE(f->rowCount(), 0);
        QVERIFY(QDir(dust.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
        QVERIFY(CmdMng::undoTexts().isEmpty());
        QVERIFY(failed.isEmpty());
    }
};

QTEST_MAIN(TestFrameQuery)
#include "tst_frame_query.moc"
