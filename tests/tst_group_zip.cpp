// Zip and unzip of groups in the group frame: a folder group becomes an archive beside it and an
// archive group a folder, in a worker, after one question per kind; the new group keeps id and
// level and is paired afresh. Failed or stopped steps change nothing; archives whose members would
// land outside the folder write nothing there.
#include "AppSettings.h"
#include "AuxZip.h"
#include "CmdMng.h"
#include "GroupFrameProbe.h"
#include "LockedDir.h"
#include "ScriptedPrompter.h"
#include "TestGraph.h"

#include <QDirIterator>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <quazip.h>
#include <quazipfile.h>

using namespace groupprobe;

namespace {

constexpr int kJobMs = 120000;

AppSettings *S() {
    return AppSettings::instance();
}

QByteArray png(int seed) {
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    groupImage(seed).save(&buf, "PNG");
    return bytes;
}

// An archive of the given members; attr: the external attributes of each (0: a plain file).
bool makeZip(const QString &path, const QList<QPair<QString, QByteArray>> &members, const QList<quint32> &attr = {}) {
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate)) return false;
    for (int i = 0; i < members.size(); ++i) {
        QuaZipNewInfo info(members[i].first);
        if (i < attr.size() && attr[i]) info.externalAttr = attr[i];
        QuaZipFile f(&zip);
        if (!f.open(QIODevice::WriteOnly, info)) return false;
        f.write(members[i].second);
        f.close();
    }
    zip.close();
    return zip.getZipError() == UNZ_OK;
}

QStringList zipNames(const QString &path) {
    QList<FileData> members;
    listZipMembers(path, members, true, true);
    QStringList out;
    for (const FileData &m : members) out << m.name;
    return out;
}

// Selects the name cells of these groups (first row of each).
void selectGroups(Probe &f, const QList<Node *> &nodes) {
    QItemSelection sel;
    for (Node *n : nodes) {
        const int row = f.tableModel()->rowsOfNode(n).value(0, -1);
        QVERIFY(row >= 0);
        const int col = f.tableModel()->row(row).a == n ? GroupFrameBase::COL_NAME_A : GroupFrameBase::COL_NAME_B;
        const QModelIndex i = f.tableModel()->index(row, col);
        sel.select(i, i);
    }
    f.tableView()->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
}

// Runs the zip of the selection to its end; false when no job started or it did not end.
bool runZip(Probe &f) {
    QSignalSpy unlock(&f, &Frm::sig_MWMenuUnlock_addTarget);
    f.slotPopupFileZip();
    if (!f.isJobRunning()) return false;
    return unlock.wait(kJobMs) && !f.isJobRunning();
}

// The rows as "A|B", paths relative to root, sorted.
QStringList rowsOf(Probe &f, const QString &root) {
    QStringList out;
    for (int r = 0; r < f.rowCount(); ++r) {
        const PairRow &row = f.tableModel()->row(r);
        out << row.a->path.mid(root.size() + 1) + "|" + row.b->path.mid(root.size() + 1);
    }
    out.sort();
    return out;
}

QByteArray pngOf(const QImage &image) {
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    image.save(&buf, "PNG");
    return bytes;
}

} // namespace

class TestGroupZip : public QObject {
    Q_OBJECT
private:
    ScriptedPrompter prompter;

private slots:
    void initTestCase() { Prompter::setInstance(&prompter); }
    void cleanupTestCase() { Prompter::setInstance(nullptr); }
    void init() {
        AppSettings::release();
        S()->setDefaults();
        S()->setBool(B_LIMIT_MEM, false);
        S()->setBool(TABLE_SORT, false);
        S()->setInt(VIEW_NODE_COMP, 1);
        S()->setDouble(VIEW_SIM_VAL_LIMIT_LOW, 0.0);
        S()->setBool(B_UNION_DUST, true);
        prompter.answers.clear();
        prompter.calls.clear();
        CmdMng::clear();
    }

    void convert_data() {
        QTest::addColumn<QString>("mode");
        for (const QString &m : kModes) QTest::newRow(qPrintable(m)) << m;
    }
    // Zip a folder beside a taken a.zip and unzip an archive beside a taken folder b, in one call:
    // a(1).zip and b(1); the sources in the dust; ids and levels kept; new pairs with fresh levels.
    void convert() {
        QFETCH(QString, mode);
        QTemporaryDir tmp;
        const QString r = tmp.path(), g = r + "/g";
        S()->setString(DUST_PATH, r + "/dust");
        S()->setInt(EDGE_LEVEL_DEF, 3);
        QVERIFY(QDir().mkpath(r + "/dust"));
        QVERIFY(makeGroupDir(g + "/a", {"x.png", "y.png"}, 1));
        QVERIFY(testutil::writeFile(g + "/a/notes.txt", "not an image"));
        QVERIFY(makeGroupDir(g + "/c", {"x.png", "y.png"}, 1));
        QVERIFY(makeZip(g + "/a.zip", {{"z.png", png(40)}}));
        QVERIFY(makeZip(g + "/b.zip", {{"u.png", png(20)}, {"v.png", png(21)}, {"read.txt", "text"}}));
        QVERIFY(makeGroupDir(g + "/d", {"u.png", "v.png"}, 20));
        QVERIFY(makeGroupDir(g + "/b", {"w.png"}, 60));

        auto fp = makeFrame(mode);
        Probe &f = *fp;
        QVERIFY(runAddTarget(f, {g}));
        f.slotReView();
        Node *a = f.groupOfPath(g + "/a");
        Node *bz = f.groupOfPath(g + "/b.zip");
        QVERIFY(a && bz);
        QVERIFY(f.tableModel()->rowOfPair(a, f.groupOfPath(g + "/c")) >= 0);
        QVERIFY(f.tableModel()->rowOfPair(bz, f.groupOfPath(g + "/d")) >= 0);
        a->level = qint8(200);
        bz->level = qint8(9);
        const qint32 idA = a->id, idB = bz->id;

        selectGroups(f, {a, bz});
        prompter.answerButton(QMessageBox::Ok);
        prompter.answerButton(QMessageBox::Ok);
        QVERIFY(runZip(f));
        QCOMPARE(prompter.calls.size(), 2);
        QCOMPARE(prompter.calls[0].title, QString("zip confirm"));
        QCOMPARE(prompter.calls[1].title, QString("unzip confirm"));

        // Disk: the archive beside the taken name holds every file; the folder is in the dust.
        QVERIFY(!QFileInfo::exists(g + "/a"));
        QCOMPARE(zipNames(g + "/a(1).zip"), QStringList({"notes.txt", "x.png", "y.png"}));
        QVERIFY(QFileInfo(r + "/dust/a/x.png").isFile());
        QVERIFY(!QFileInfo::exists(g + "/b.zip"));
        QCOMPARE(filesIn(g + "/b(1)"), QStringList({"read.txt", "u.png", "v.png"}));
        QVERIFY(QFileInfo(r + "/dust/b.zip").isFile());
        QCOMPARE(filesIn(g + "/b"), QStringList({"w.png"}));

        // Graph and rows: the same ids and levels under the new paths, paired again.
        Node *na = f.groupOfPath(g + "/a(1).zip");
        Node *nb = f.groupOfPath(g + "/b(1)");
        QVERIFY(na && nb);
        QVERIFY(!f.groupOfPath(g + "/a") && !f.groupOfPath(g + "/b.zip"));
        QCOMPARE(na->id, idA);
        QCOMPARE(quint8(na->level), quint8(200));
        QCOMPARE(nb->id, idB);
        QCOMPARE(quint8(nb->level), quint8(9));
        QVERIFY(na->fileList().contains("x.png"));
        QVERIFY(!nb->fileList().contains("read.txt"));
        const int rowA = f.tableModel()->rowOfPair(na, f.groupOfPath(g + "/c"));
        const int rowB = f.tableModel()->rowOfPair(nb, f.groupOfPath(g + "/d"));
        QVERIFY(rowA >= 0 && rowB >= 0);
        QCOMPARE(quint8(f.tableModel()->row(rowA).edge->level), quint8(3));
        for (int i = 0; i < f.rowCount(); ++i) {
            QVERIFY(f.graph().hasEdge_lock(f.tableModel()->row(i).edge, Side::Both));
            QVERIFY(f.tableModel()->row(i).a != a && f.tableModel()->row(i).b != bz);
        }
        QVERIFY(f.graph().isEdit());
        // Not an undo step.
        QCOMPARE(CmdMng::undoTexts().size(), 0);
    }

    void cancel_data() {
        QTest::addColumn<QList<int>>("answers"); // buttons, in question order
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("zipped");
        QTest::addColumn<bool>("unzipped");
        QTest::newRow("cancel the first") << QList<int>{QMessageBox::Cancel} << 1 << false << false;
        QTest::newRow("ok, then cancel") << QList<int>{QMessageBox::Ok, QMessageBox::Cancel} << 2 << true << false;
    }
    // A Cancel keeps the group asked about and every later one; earlier ones are converted.
    void cancel() {
        QFETCH(QList<int>, answers);
        QFETCH(int, questions);
        QFETCH(bool, zipped);
        QFETCH(bool, unzipped);
        QTemporaryDir tmp;
        const QString g = tmp.path() + "/g";
        S()->setString(DUST_PATH, tmp.path() + "/dust");
        QVERIFY(makeGroupDir(g + "/p", {"1.png"}, 1));
        QVERIFY(makeGroupDir(g + "/p2", {"1.png"}, 3));
        QVERIFY(makeZip(g + "/q.zip", {{"1.png", png(1)}}));
        auto fp = makeFrame("bin");
        Probe &f = *fp;
        Node *p = f.node(g + "/p", {"1.png"});
        Node *p2 = f.node(g + "/p2", {"1.png"});
        Node *q = f.node(g + "/q.zip", {"1.png"});
        f.pair(p, q, "1:1:1");
        f.pair(p2, q, "1:1:1");
        // A folder, the archive, then another folder: two questions at most.
        selectGroups(f, {p, q, p2});
        for (int b : answers) prompter.answerButton(QMessageBox::StandardButton(b));
        QSignalSpy unlock(&f, &Frm::sig_MWMenuUnlock_addTarget);
        f.slotPopupFileZip();
        if (f.isJobRunning()) QVERIFY(unlock.wait(kJobMs));
        QCOMPARE(prompter.calls.size(), questions);
        QCOMPARE(QFileInfo::exists(g + "/p.zip"), zipped);
        QCOMPARE(QFileInfo(g + "/p").isDir(), !zipped);
        QCOMPARE(QFileInfo::exists(g + "/q"), unzipped);
        QVERIFY(QFileInfo(g + "/q.zip").isFile());
        QVERIFY(QFileInfo(g + "/p2").isDir());
        QVERIFY(!QFileInfo::exists(g + "/p2.zip"));
        QCOMPARE(f.groupOfPath(g + "/q.zip"), q);
    }

    // Nothing convertible selected (edge cells, a vanished archive, a query group): no question,
    // no job.
    void nothingSelected() {
        QTemporaryDir tmp;
        auto fp = makeFrame("bin");
        Probe &f = *fp;
        QVERIFY(makeGroupDir(tmp.path() + "/p", {"1.png"}, 1));
        Node *p = f.node(tmp.path() + "/p");
        Node *gone = f.node(tmp.path() + "/missing.zip");
        f.pair(p, gone, "1:1:1");
        f.tableView()->selectionModel()->select(f.tableModel()->index(0, GroupFrameBase::COL_SIM_VAL),
                                                QItemSelectionModel::ClearAndSelect);
        f.slotPopupFileZip();
        selectGroups(f, {gone});
        f.slotPopupFileZip();
        QVERIFY(!f.isJobRunning());
        QCOMPARE(prompter.calls.size(), 0);

        // A query image (even a folder or an archive on the query side) is never converted.
        S()->setInt(COMP_TYPE, 2);
        auto qp = makeFrame("bin", 4);
        Probe &q = *qp;
        QVERIFY(makeGroupDir(tmp.path() + "/qdir", {"1.png"}, 2));
        Node *query = q.node(tmp.path() + "/qdir", {"1.png"}, 1, Side::Query);
        Node *target = q.node(tmp.path() + "/p");
        q.pair(query, target, "1:1:1", 1, Side::Query);
        QCOMPARE(q.rowCount(), 1);
        selectGroups(q, {query});
        q.slotPopupFileZip();
        QVERIFY(!q.isJobRunning());
        QCOMPARE(prompter.calls.size(), 0);
        QVERIFY(QFileInfo(tmp.path() + "/qdir").isDir());
    }

    void failure_data() {
        QTest::addColumn<bool>("zip");
        QTest::addColumn<QString>("locked"); // "parent" or "dust"
        QTest::newRow("zip, parent read-only") << true << "parent";
        QTest::newRow("zip, dust locked") << true << "dust";
        QTest::newRow("unzip, parent read-only") << false << "parent";
        QTest::newRow("unzip, dust locked") << false << "dust";
    }
    // A step that fails leaves the source, its node and its rows, and no partial archive or folder.
    void failure() {
        QFETCH(bool, zip);
        QFETCH(QString, locked);
        QTemporaryDir tmp;
        const QString g = tmp.path() + "/g";
        const QString dust = tmp.path() + "/dust";
        QVERIFY(QDir().mkpath(dust));
        S()->setString(DUST_PATH, dust);
        QVERIFY(makeGroupDir(g + "/other", {"1.png"}, 1));
        const QString source = zip ? g + "/p" : g + "/p.zip";
        if (zip)
            QVERIFY(makeGroupDir(source, {"1.png", "2.png"}, 1));
        else
            QVERIFY(makeZip(source, {{"1.png", png(1)}, {"2.png", png(2)}}));
        auto fp = makeFrame("bin");
        Probe &f = *fp;
        Node *p = f.node(source, {"1.png", "2.png"});
        f.pair(p, f.node(g + "/other"), "1:1:1");
        const QStringList before = QDir(g).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);

        testutil::LockedDir lock(locked == "parent" ? g : dust);
        if (!lock.ok()) QSKIP("this machine cannot lock a folder");
        selectGroups(f, {p});
        prompter.answerButton(QMessageBox::Ok);
        QSignalSpy end(&f, &Frm::sig_StatusProgressEnd);
        QVERIFY(runZip(f));
        lock.unlock();

        QCOMPARE(QDir(g).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name), before);
        QCOMPARE(QDir(dust).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QCOMPARE(f.groupOfPath(source), p);
        QCOMPARE(f.rowCount(), 1);
        QCOMPARE(f.tableModel()->row(0).a == p || f.tableModel()->row(0).b == p, true);
        QVERIFY(!end.isEmpty());
        QVERIFY(end.last().at(0).toString().contains("1 failed"));
    }

    // An archive with members named to land outside the folder ("a/../../x", "/abs") or stored as
    // links is not unzipped at all: its members would live on only in the dust otherwise.
    void zipSlip() {
        QTemporaryDir tmp;
        const QString g = tmp.path() + "/in/g";
        S()->setString(DUST_PATH, tmp.path() + "/dust");
        QVERIFY(QDir().mkpath(g));
        const quint32 link = quint32(0120777) << 16;
        QVERIFY(makeZip(g + "/evil.zip",
                        {{"ok.png", png(1)},
                         {"a/../../y.png", png(2)},
                         {"../../../../z.png", png(3)},
                         {"/tmp/abs-tavo-test.png", png(4)},
                         {"ln.png", QByteArray("/etc/hostname")}},
                        {0, 0, 0, 0, link}));
        auto fp = makeFrame("bin");
        Probe &f = *fp;
        QVERIFY(makeGroupDir(g + "/other", {"1.png"}, 1));
        Node *e = f.node(g + "/evil.zip", {"ok.png"});
        f.pair(e, f.node(g + "/other"), "1:1:1");
        selectGroups(f, {e});
        prompter.answerButton(QMessageBox::Ok);
        QSignalSpy end(&f, &Frm::sig_StatusProgressEnd);
        QVERIFY(runZip(f));

        // The unzip failed whole: the archive is where it was, nothing new is on disk, the group
        // is still the archive, and the end text names the members that could not be written.
        QStringList files;
        QDirIterator it(tmp.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) files << QDir(tmp.path()).relativeFilePath(it.next());
        files.sort();
        QCOMPARE(files, QStringList({"in", "in/g", "in/g/evil.zip", "in/g/other", "in/g/other/1.png"}));
        QVERIFY(!QFileInfo::exists("/tmp/abs-tavo-test.png"));
        QVERIFY(f.groupOfPath(g + "/evil.zip"));
        QVERIFY(!f.groupOfPath(g + "/evil"));
        const QString text = end.last().at(0).toString();
        for (const char *name : {"a/../../y.png", "/tmp/abs-tavo-test.png", "ln.png"})
            QVERIFY2(text.contains(QLatin1String(name)), qPrintable(text));
        QVERIFY2(!text.contains(QLatin1String("z.png")), qPrintable(text));
    }

    // A zip started after the last one's thread ended but before its end arrived: the last one is
    // ended first (its groups converted in the result), then the new one runs; one unlock each.
    void backToBack() {
        QTemporaryDir tmp;
        const QString g = tmp.path() + "/g";
        S()->setString(DUST_PATH, tmp.path() + "/dust");
        QVERIFY(makeGroupDir(g + "/p", {"1.png"}, 1));
        QVERIFY(makeGroupDir(g + "/q", {"1.png"}, 2));
        QVERIFY(makeGroupDir(g + "/other", {"1.png"}, 3));
        auto fp = makeFrame("bin");
        Probe &f = *fp;
        Node *p = f.node(g + "/p", {"1.png"});
        Node *q = f.node(g + "/q", {"1.png"});
        Node *other = f.node(g + "/other", {"1.png"});
        f.pair(p, other, "1:1:1");
        f.pair(q, other, "1:1:1");
        QSignalSpy unlock(&f, &Frm::sig_MWMenuUnlock_addTarget);
        selectGroups(f, {p});
        prompter.answerButton(QMessageBox::Ok);
        f.slotPopupFileZip();
        QVERIFY(f.runningJob());
        f.runningJob()->wait();
        selectGroups(f, {q});
        prompter.answerButton(QMessageBox::Ok);
        f.slotPopupFileZip();
        QTRY_COMPARE_WITH_TIMEOUT(unlock.count(), 2, kJobMs);
        QVERIFY(!f.isJobRunning());
        QVERIFY(f.groupOfPath(g + "/p.zip"));
        QVERIFY(f.groupOfPath(g + "/q.zip"));
        QVERIFY(!f.groupOfPath(g + "/p") && !f.groupOfPath(g + "/q"));
    }

    // Stop while a big folder is zipped: either the step was done whole or nothing changed; the
    // menus unlock once, after the job ended; a second start meanwhile is refused.
    void stop() {
        QTemporaryDir tmp;
        const QString g = tmp.path() + "/g";
        S()->setString(DUST_PATH, tmp.path() + "/dust");
        QVERIFY(QDir().mkpath(g + "/big"));
        for (int i = 0; i < 300; ++i)
            QVERIFY(testutil::writeFile(QString("%1/big/%2.png").arg(g).arg(i, 3, 10, QChar('0')),
                                        testgraph::bytesOf(i, 65536)));
        QVERIFY(makeGroupDir(g + "/other", {"1.png"}, 1));
        auto fp = makeFrame("bin");
        Probe &f = *fp;
        Node *big = f.node(g + "/big", {"000.png"});
        f.pair(big, f.node(g + "/other"), "1:1:1");
        selectGroups(f, {big});
        prompter.answerButton(QMessageBox::Ok);
        QSignalSpy unlock(&f, &Frm::sig_MWMenuUnlock_addTarget);
        QSignalSpy end(&f, &Frm::sig_StatusProgressEnd);
        f.slotPopupFileZip();
        QVERIFY(f.isJobRunning());
        f.slotPopupFileZip();
        f.slotProgressStop(true);
        QCOMPARE(end.size(), 1);
        QCOMPARE(end[0].at(0).toString(), QString("zip stop"));
        QCOMPARE(unlock.count(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!f.isJobRunning(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(unlock.count(), 1, 30000);
        QCOMPARE(prompter.calls.size(), 1);
        QVERIFY(end.size() >= 2);
        const QString last = end.last().at(0).toString();
        QVERIFY2(last.contains("1 done") || last.contains("1 stopped"), qPrintable(last));
        QVERIFY(last.contains("0 failed"));
        if (QFileInfo::exists(g + "/big")) {
            QVERIFY(last.contains("1 stopped"));
            QCOMPARE(filesIn(g + "/big").size(), 300);
            QVERIFY(!QFileInfo::exists(g + "/big.zip"));
            QCOMPARE(f.groupOfPath(g + "/big"), big);
        } else {
            QCOMPARE(zipNames(g + "/big.zip").size(), 300);
            QVERIFY(f.groupOfPath(g + "/big.zip"));
        }
    }
    void queryLayout_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("step");
        for (const QString &m : kModes)
            for (const QString &step : QStringList{"zip", "unzip", "undo delete"})
                QTest::newRow(qPrintable(m + ", " + step)) << m << step;
    }
    // In the query layout a converted group, and a deleted group brought back by undo, pair
    // again with the query images (on the query side), also after a re-view.
    void queryLayout() {
        QFETCH(QString, mode);
        QFETCH(QString, step);
        QTemporaryDir tmp;
        const QString r = tmp.path();
        S()->setString(DUST_PATH, r + "/dust");
        QVERIFY(QDir().mkpath(r + "/dust"));
        QVERIFY(QDir().mkpath(r + "/t/g1"));
        QVERIFY(QDir().mkpath(r + "/q"));
        QVERIFY(testgraph::cellImage(1).save(r + "/t/g1/a.png", "PNG"));
        QVERIFY(testgraph::cellImage(3).save(r + "/t/g1/b.png", "PNG"));
        QVERIFY(makeZip(r + "/t/g2.zip", {{"x.png", pngOf(testgraph::cellImage(2))},
                                          {"y.png", pngOf(testgraph::cellImage(4))}}));
        QVERIFY(QFile::copy(r + "/t/g1/a.png", r + "/q/dup1.png"));
        QVERIFY(testgraph::cellImage(2).save(r + "/q/dup2.png", "PNG"));
        const QStringList queries{r + "/q/dup1.png", r + "/q/dup2.png"};

        auto fp = makeFrame(mode);
        Probe &f = *fp;
        QVERIFY(runAddTarget(f, {r + "/t"}));
        S()->setInt(COMP_TYPE, 2);
        S()->setStringList(QUERY_PATH_LIST, queries);
        QVERIFY(runFrameJob(f, [&] { f.slotSearchQuery(queries); }));
        QCOMPARE(rowsOf(f, r), QStringList({"q/dup1.png|t/g1", "q/dup2.png|t/g2.zip"}));

        QStringList expected;
        if (step == "zip") {
            selectGroups(f, {f.groupOfPath(r + "/t/g1")});
            prompter.answerButton(QMessageBox::Ok);
            QVERIFY(runZip(f));
            expected = QStringList{"q/dup1.png|t/g1.zip", "q/dup2.png|t/g2.zip"};
        } else if (step == "unzip") {
            selectGroups(f, {f.groupOfPath(r + "/t/g2.zip")});
            prompter.answerButton(QMessageBox::Ok);
            QVERIFY(runZip(f));
            expected = QStringList{"q/dup1.png|t/g1", "q/dup2.png|t/g2"};
        } else {
            QVERIFY(f.slotDeleteGroup(f.groupOfPath(r + "/t/g1")));
            QCOMPARE(rowsOf(f, r), QStringList({"q/dup2.png|t/g2.zip"}));
            QVERIFY(CmdMng::undo(1));
            QTRY_VERIFY_WITH_TIMEOUT(!f.isJobRunning() && f.groupOfPath(r + "/t/g1"), kJobMs);
            expected = QStringList{"q/dup1.png|t/g1", "q/dup2.png|t/g2.zip"};
        }
        QCOMPARE(rowsOf(f, r), expected);
        // Each pair is a query pair, the query image first.
        for (int i = 0; i < f.rowCount(); ++i) {
            QVERIFY(f.graph().hasEdge_lock(f.tableModel()->row(i).edge, Side::Query));
            QVERIFY(f.graph().hasNode_lock(f.tableModel()->row(i).a, Side::Query));
        }
        f.slotReView();
        QCOMPARE(rowsOf(f, r), expected);
    }
};

QTEST_MAIN(TestGroupZip)
#include "tst_group_zip.moc"
