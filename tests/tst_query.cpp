// The query list: adding files and folders, removing, searching, thumbnails and its stored state.
#include "AppSettings.h"
#include "AuxFile.h"
#include "DlgQuery.h"
#include "ScriptedPrompter.h"
#include "Screenshot.h"
#include "TestUtil.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

namespace {

// An upper limit only: the waits end as soon as the signal or condition arrives, so a large value
// costs time just when a test fails.
constexpr int WAIT_MS = 30000;

// Reads the path column as the table holds it, to be compared with queryPaths. A missing cell
// becomes an empty string, so it shows as a mismatch and does not shorten the list. Column numbers
// are logical, so moved headers do not matter.
QStringList pathColumn(QTableWidget *t) {
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r)
        out << (t->item(r, 2) ? t->item(r, 2)->text() : QString());
    return out;
}

} // namespace

// DlgQuery is a single shared instance. init and cleanup run around each test and each data row,
// so every case starts with a new dialog and cleared settings.
class TestQuery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void folderAddsSortedWithoutDuplicates();
    void listingsKeepOrderAndClearDropsThem();
    void removeKeepsTheMapping();
    void searchSendsEachSelectedRowOnce();
    void addAndRemoveThroughThePrompter();
    void thumbnailsSwitch();
    void tableState_data();
    void tableState();
    void stateSurvivesHideAndRestart();
    void dropRefusesLinks();

private:
    QString image(const QString &rel, int w = 24, int h = 16);
    // Lives for the whole run and is not emptied between tests, so the tests keep to subfolders or
    // names of their own.
    QTemporaryDir dir;
    // Not owned here: deleteInstance destroys the dialog, and the pointer is stale until it is
    // fetched again.
    DlgQuery *q = nullptr;
};

// Writes an image below dir and returns its full path, the form in which the list reports it.
QString TestQuery::image(const QString &rel, int w, int h) {
    const QString p = dir.filePath(rel);
    // Saving an image does not create missing folders.
    QDir().mkpath(QFileInfo(p).absolutePath());
    // Hue and pattern number come from the relative name, so they are the same at each call within
    // a run; the remainder keeps the hue within 0 to 359.
    testutil::makeImage(w, h, QColor::fromHsv(qHash(rel) % 360, 200, 220), Qt::black, int(qHash(rel) % 5))
        .save(p);
    return p;
}

void TestQuery::initTestCase() {
    QVERIFY(dir.isValid());
}

void TestQuery::init() {
    AppSettings *s = AppSettings::instance();
    // The settings have to be cleared before getInstance, because a new dialog loads the stored
    // list when it is created.
    s->setStringList(QUERY_PATH_LIST, {});
    s->setString(DLG_QUERY_TABLE_STATE, QString());
    s->setBool(DLG_QUERY_THUMB, false);
    q = DlgQuery::getInstance();
    QVERIFY(DlgQuery::hasInstance());
}

// Goes through the class and not through q, so it also works after a test has replaced the
// instance.
void TestQuery::cleanup() {
    DlgQuery::deleteInstance();
    QVERIFY(!DlgQuery::hasInstance());
}

void TestQuery::folderAddsSortedWithoutDuplicates() {
    const QString folder = dir.filePath("fold");
    const QString a = image("fold/a.png");
    image("fold/z.jpg");
    image("fold/sub/b.png");
    // Not an image, so the folder listing must leave it out.
    testutil::writeFile(dir.filePath("fold/notes.txt"), "x");
    q->addQueryPath(a);
    QCOMPARE(q->queryPaths(), QStringList{a}); // a single file: its row at once
    // The spy has to exist before the folder is added, or it could miss the signal.
    QSignalSpy filled(q, &DlgQuery::sigFilled);
    q->addQueryPath(folder);
    QVERIFY(filled.wait(WAIT_MS));
    // The file added earlier keeps its place at the top; the folder then brings only its other
    // files, in the order of listImageFiles.
    QStringList expected{a};
    for (const QString &f : listImageFiles(folder, true))
        if (f != a) expected << f;
    // Three images: a.png, z.jpg and sub/b.png. Without this check a listing that found nothing
    // new could pass unnoticed.
    QCOMPARE(expected.size(), 3);
    QCOMPARE(q->queryPaths(), expected);
    QCOMPARE(pathColumn(q->tableWidget()), expected);
    // A folder whose files are already listed adds no rows but still reports sigFilled.
    q->addQueryPath(folder);
    QVERIFY(filled.wait(WAIT_MS));
    q->addQueryPath(a);
    QCOMPARE(q->queryPaths(), expected);
    QCOMPARE(q->tableWidget()->rowCount(), 3);
    QCOMPARE(q->tableWidget()->item(1, 1)->text(), fileNameOfPath(expected[1]));
}

// A file added after a folder lands after the folder's files; a clear cancels a listing still under
// way, whose files then never show.
void TestQuery::listingsKeepOrderAndClearDropsThem() {
    const QString first = dir.filePath("flight1"), second = dir.filePath("flight2");
    const QString a = image("flight1/a.png"), b = image("flight1/sub/b.png");
    const QString c = image("flight2/c.png");
    const QString lone = image("lone.png");
    QSignalSpy filled(q, &DlgQuery::sigFilled);
    q->addQueryPath(first);
    q->addQueryPath(lone);
    // The listing comes back through the event loop, so the file waits behind it.
    QVERIFY(q->queryPaths().isEmpty());
    // The waiting file is added together with the finished listing, so one signal is enough for
    // all three paths.
    QVERIFY(filled.wait(WAIT_MS));
    QCOMPARE(q->queryPaths(), QStringList({a, b, lone}));
    QCOMPARE(pathColumn(q->tableWidget()), q->queryPaths());

    // The button and the direct call must both cancel a listing under way.
    for (const char *how : {"All Remove", "clear"}) {
        // Starts each round from an empty list and an empty spy, so that the count below covers
        // this round only.
        q->removeAllQueryPath();
        filled.clear();
        q->addQueryPath(first);
        if (QByteArray(how) == "All Remove")
            q->findChild<QPushButton *>("btnAllRemove")->click();
        else
            q->removeAllQueryPath();
        // The worker lists in order: once the second folder is in, the first one's answer was dropped.
        q->addQueryPath(second);
        QVERIFY(filled.wait(WAIT_MS));
        // One signal for two folders added: the cancelled listing reports nothing.
        QCOMPARE(filled.size(), 1);
        QCOMPARE(q->queryPaths(), QStringList{c});
        QCOMPARE(pathColumn(q->tableWidget()), QStringList{c});
    }
}

void TestQuery::removeKeepsTheMapping() {
    const QString a = image("rm/a.png"), b = image("rm/b.png"), c = image("rm/c.png");
    for (const QString &p : {a, b, c})
        q->addQueryPath(p);
    q->removeQueryPath(b);
    // A path that is not in the list changes nothing.
    q->removeQueryPath(dir.filePath("rm/never.png"));
    QCOMPARE(q->queryPaths(), QStringList({a, c}));
    QCOMPARE(pathColumn(q->tableWidget()), QStringList({a, c}));
    QSignalSpy search(q, &DlgQuery::sig_search);
    // Once b is gone, row 1 must stand for c. A row mapping not updated by the removal would send
    // the wrong path.
    q->tableWidget()->selectRow(1);
    QMetaObject::invokeMethod(q, "on_btnSearch_clicked", Q_ARG(bool, false));
    QCOMPARE(search.last().at(0).toStringList(), QStringList{c});
    // A file gone from disk leaves list and table together.
    QFile::remove(a);
    // Files deleted on disk are not noticed until this call.
    q->removeMissingQueryPath();
    QCOMPARE(q->queryPaths(), QStringList{c});
    QCOMPARE(pathColumn(q->tableWidget()), QStringList{c});
    q->removeAllQueryPath();
    QCOMPARE(q->tableWidget()->rowCount(), 0);
}

void TestQuery::searchSendsEachSelectedRowOnce() {
    QStringList paths;
    for (int i = 0; i < 4; ++i)
        paths << image(QString("se/%1.png").arg(i));
    for (const QString &p : paths)
        q->addQueryPath(p);
    QSignalSpy search(q, &DlgQuery::sig_search);
    // With nothing selected the search covers the whole list.
    QMetaObject::invokeMethod(q, "on_btnSearch_clicked", Q_ARG(bool, false));
    QCOMPARE(search.last().at(0).toStringList(), paths);
    QTableWidget *t = q->tableWidget();
    auto *sel = t->selectionModel();
    // Two cells of row 2 and one of row 0 are selected. The row counts once, and the paths follow
    // the order of selection, so the result is row 2 and then row 0.
    sel->select(t->model()->index(2, 1), QItemSelectionModel::Select);
    sel->select(t->model()->index(2, 2), QItemSelectionModel::Select);
    sel->select(t->model()->index(0, 1), QItemSelectionModel::Select);
    QMetaObject::invokeMethod(q, "on_btnSearch_clicked", Q_ARG(bool, false));
    QCOMPARE(search.last().at(0).toStringList(), QStringList({paths[2], paths[0]}));
}

void TestQuery::addAndRemoveThroughThePrompter() {
    // Takes the place of the real prompter while it lives, so it must exist before a button opens
    // a dialog. Answers are queued ahead of the click that uses them.
    ScriptedPrompter prompter;
    const QString a = image("pr/a.png"), b = image("pr/b.png");
    prompter.answerPaths({a, b});
    QMetaObject::invokeMethod(q, "on_btnAdd_clicked", Q_ARG(bool, false));
    QCOMPARE(prompter.last().kind, QString("getOpenFileNames"));
    QCOMPARE(q->queryPaths(), QStringList({a, b}));
    // No row is selected yet, so the click only warns and both paths stay.
    QMetaObject::invokeMethod(q, "on_btnRemove_clicked", Q_ARG(bool, false));
    QCOMPARE(prompter.last().kind, QString("warning"));
    QCOMPARE(prompter.last().text, QString("No selected table row/cell"));
    QCOMPARE(q->queryPaths().size(), 2);
    q->tableWidget()->selectRow(0);
    QMetaObject::invokeMethod(q, "on_btnRemove_clicked", Q_ARG(bool, false));
    QCOMPARE(q->queryPaths(), QStringList{b});
}

void TestQuery::thumbnailsSwitch() {
    QStringList paths;
    for (int i = 0; i < 5; ++i)
        paths << image(QString("th/pic%1.png").arg(i), 40 + 10 * i, 30);
    for (const QString &p : paths)
        q->addQueryPath(p);
    QTableWidget *t = q->tableWidget();
    // With the setting off, the thumbnail cells are not even created, which the next check shows.
    QVERIFY(t->isColumnHidden(0));
    QVERIFY(!t->item(0, 0));
    q->findChild<QCheckBox *>("chkThumbnail")->setChecked(true);
    QVERIFY(settingBool(DLG_QUERY_THUMB));
    QVERIFY(!t->isColumnHidden(0));
    // True only when each row has a cell with a real icon. It reads the table afresh at each call,
    // so it can be polled.
    auto allIcons = [&] {
        for (int r = 0; r < t->rowCount(); ++r)
            if (!t->item(r, 0) || t->item(r, 0)->icon().isNull()) return false;
        return true;
    };
    // Icons arrive after the switch returns; polling keeps the event loop running meanwhile.
    QTRY_VERIFY_WITH_TIMEOUT(allIcons(), WAIT_MS);
    q->resize(520, 300);
    q->show();
    QVERIFY(QTest::qWaitForWindowExposed(q));
    QVERIFY(testutil::saveScreenshot(q, "query_thumbnails"));
    // Off: the column hides, the icons stay.
    q->findChild<QCheckBox *>("chkThumbnail")->setChecked(false);
    QVERIFY(t->isColumnHidden(0));
    QVERIFY(allIcons());
    // On again: rows of files gone missing go.
    QFile::remove(paths[1]);
    q->findChild<QCheckBox *>("chkThumbnail")->setChecked(true);
    paths.removeAt(1);
    // The deleted file leaves list and table when thumbnails are switched on, so the remaining
    // rows still match.
    QCOMPARE(q->queryPaths(), paths);
    QCOMPARE(pathColumn(t), paths);
    q->hide();
}

void TestQuery::tableState_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<QList<int>>("visual");
    QTest::addColumn<int>("width1");
    // Before "//" stands the visual position of each column, after it the widths. "2,0,1" puts
    // column 0 last, column 1 first and column 2 in the middle; 77 is the width of column 1.
    QTest::newRow("moved") << "2,0,1//40,77,300" << QList<int>{2, 0, 1} << 77;
    // Malformed text is ignored as a whole: the columns keep their order, and -1 stands for an
    // unchanged width.
    QTest::newRow("no separator ignored") << "2,0,1,40,77,300" << QList<int>{0, 1, 2} << -1;
    QTest::newRow("not numbers") << "x,1,2//40,y,300" << QList<int>{0, 1, 2} << -1;
}

void TestQuery::tableState() {
    QFETCH(QString, state);
    QFETCH(QList<int>, visual);
    QFETCH(int, width1);
    q->findChild<QCheckBox *>("chkThumbnail")->setChecked(true);
    QHeaderView *h = q->tableWidget()->horizontalHeader();
    // Read before the state is applied, since the rejected rows are compared with it.
    const int before = h->sectionSize(1);
    q->applyTableState(state);
    for (int c = 0; c < 3; ++c)
        QCOMPARE(h->visualIndex(c), visual[c]);
    QCOMPARE(h->sectionSize(1), width1 < 0 ? before : width1);
    // The dialog must write the order back in the form it reads.
    if (width1 > 0) QCOMPARE(q->tableState().section("//", 0, 0), QString("2,0,1"));
}

void TestQuery::stateSurvivesHideAndRestart() {
    const QString a = image("st/a.png"), b = image("st/b.png");
    q->addQueryPath(a);
    q->addQueryPath(b);
    q->show();
    // By the time the dialog is hidden, list and table state are in the settings.
    q->hide();
    QCOMPARE(settingStringList(QUERY_PATH_LIST), QStringList({a, b}));
    QVERIFY(settingString(DLG_QUERY_TABLE_STATE).contains("//"));
    // Deleted after the list was stored, so the new instance finds a stored path without a file
    // and has to drop it.
    QFile::remove(a);
    DlgQuery::deleteInstance();
    q = DlgQuery::getInstance();
    QCOMPARE(q->queryPaths(), QStringList{b});
}

void TestQuery::dropRefusesLinks() {
    const QString a = image("drop/a.png");
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(a)});
    // Both drops carry the same data and differ only in the proposed action, so the refusal can
    // only come from the link action.
    testutil::ProposedDrop link(&mime, Qt::LinkAction);
    QVERIFY(!link.deliverTo(q));
    QVERIFY(q->queryPaths().isEmpty());
    testutil::ProposedDrop copy(&mime, Qt::CopyAction);
    QVERIFY(copy.deliverTo(q));
    QCOMPARE(q->queryPaths(), QStringList{a});
}

// The dialog is a widget, so the tests need a full application object.
QTEST_MAIN(TestQuery)
#include "tst_query.moc"
