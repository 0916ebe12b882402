// The folder categorizer's frame and folder edit dialog, offscreen: plan tree, checks, renames,
// group and target edits, moves with their summary, stop, and the dialog's name proposals.
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStatusBar>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include "AppSettings.h"
#include "AuxFile.h"
#include "DlgDirEdit.h"
#include "DlgImageList.h"
#include "FrmDirCategory.h"
#include "FrmFactory.h"
#include "LockedDir.h"
#include "MWTavoBase.h"
#include "DlgGroupSelect.h"
#include "ScriptedPrompter.h"
#include "Screenshot.h"
#include "TestUtil.h"

using testutil::LockedDir;
using testutil::treeOf;
using testutil::writeFile;

namespace {

// Limit in milliseconds, one minute, for a job to end and for the image list to fill. The waits
// return as soon as their condition holds, so the large value costs time only in a run that fails.
const int kWait = 60000;

// Callers pass folders that do not exist yet and rely on writeFile to make them. The content is
// the three letters "jpg", not a picture, so a test that needs images to load saves real ones
// instead. The return type must stay void, because a failing QVERIFY leaves the function with a
// plain return.
void makeLeaf(const QString &dir, const QString &file = QStringLiteral("1.jpg")) {
    QVERIFY(writeFile(dir + QLatin1Char('/') + file, QByteArray("jpg")));
}

// Runs act and waits until the frame reports the end of the job it started.
bool runJob(FrmDirCategory &frm, const std::function<void()> &act) {
    // The spy has to be connected before act runs, since a short job may report its end while act
    // is still on the stack.
    QSignalSpy spy(&frm, &FrmDirCategory::sigJobEnded);
    act();
    // The count is looked at first because wait only notices signals emitted after it is called;
    // an end that came during act would otherwise cost the whole timeout and be reported as a
    // failure.
    return spy.count() > 0 || spy.wait(kWait);
}

// Lists the direct children only, in row order, so a comparison checks the sorting as well as the
// names.
QStringList childTexts(QTreeWidgetItem *item) {
    QStringList out;
    for (int i = 0; i < item->childCount(); ++i)
        out.append(item->child(i)->text(0));
    return out;
}

// The summary dialog's text, read when the prompter shows it.
std::function<int(QDialog *)> readSummary(QString *out) {
    // The returned function keeps the pointer and runs later, when the job shows its summary, so
    // the string must outlive that run. If the dialog has no child named "summaryText", the string
    // stays as it was. Accepted is handed back as the result of the dialog.
    return [out](QDialog *dlg) {
        if (auto *t = dlg->findChild<QPlainTextEdit *>(QStringLiteral("summaryText")))
            *out = t->toPlainText();
        return int(QDialog::Accepted);
    };
}

} // namespace

// Each test builds its folders below root and drives a frame or dialog through its slots, with a
// ScriptedPrompter giving the queued answers and recording each question. The prompter is declared
// before the frame, so it is destroyed after it and is there for anything the frame still asks.
// Settings, the shared DlgDirEdit and the preview hook outlive a single test, which is why init
// and cleanup reset them.
class TestCategorizerFrame : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void planTreeWithRules();
    void refusedCategoryFileChangesNothing_data();
    void refusedCategoryFileChangesNothing();
    void flattenTreeAndInfo();
    void checkPropagation();
    void doubleClickModeFromSettings_data();
    void doubleClickModeFromSettings();
    void previewOpensImageList();
    void onlyCheckedLeavesMove();
    void targetTakenAfterPlanningGetsNumber();
    void failedMoveKeepsRowAndPlan();
    void stopLeavesEachFolderMovedOrInPlace();
    void middleRenameFollowsPrefixOnly();
    void dialogRenameReplansWithRule();
    void walkAndStaleRequestsDoNothing();
    void changeGroupAndEditTo();
    void deleteEmptyDirNeedsBase();
    void editCategoryFileOpensEditor();
    void moveToFieldAndMissingFolder();
    void dropsAndMenu();

    void mainWindowShowsProgressAndStops();

    void dirEditProposals_data();
    void dirEditProposals();
    void dirEditScreenshot();

private:
    // Owned here: made in init and deleted in cleanup, which also removes the folder with
    // everything in it. It is a pointer because the folder is created by the constructor and each
    // run needs a new one.
    QTemporaryDir *tmp = nullptr;
    // Path of tmp without a trailing slash; the tests append "/name" to it.
    QString root;
};

// Qt Test calls this before each test function and again for each data row, so rows of one test do
// not see each other's folders.
void TestCategorizerFrame::init() {
    AppSettings::release();
    tmp = new QTemporaryDir;
    QVERIFY(tmp->isValid());
    root = tmp->path();
    // The hook is static. doubleClickModeFromSettings installs one that captures a local string by
    // reference, so it must be gone before another test previews a folder.
    FrmDirCategory::setPreviewHook({});
}

void TestCategorizerFrame::cleanup() {
    // Runs after a failed test too. The dialog is one shared instance, and one left open would
    // spoil the visibility checks of the next test.
    DlgDirEdit::getInstance()->hide();
    delete tmp;
    tmp = nullptr;
}

void TestCategorizerFrame::refusedCategoryFileChangesNothing_data() {
    QTest::addColumn<QByteArray>("bytes"); // empty: a file too large to be a category file
    QTest::addColumn<QString>("why");
    // A picture picked through "All (*.*)": its first "line" would have become the move-to folder.
    QTest::newRow("picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << "not a text file";
    // The empty byte array selects the branch that creates an oversized file; the second value is
    // the part of the message that must appear.
    QTest::newRow("unreadable") << QByteArray() << "larger than";
}

// A category file that is no text or cannot be read is refused with a message that says so: no folder
// is created, the earlier rules and move-to folder stay, and the setting keeps the earlier file.
void TestCategorizerFrame::refusedCategoryFileChangesNothing() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, why);
    const QString to = root + QStringLiteral("/sorted");
    const QString good = root + QStringLiteral("/good.ctg");
    // The first line of a category file is the move-to folder and the following ones are rules of
    // the form "word, group".
    QVERIFY(writeFile(good, (to + QStringLiteral("\nbeach, Travel\n")).toUtf8()));
    const QString bad = root + QStringLiteral("/bad.ctg");
    if (bytes.isEmpty()) {
        QFile f(bad);
        // The QFile is local to this branch, so it is closed before the frame reads the path.
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Extends the file to 67108864 bytes without writing any content.
        QVERIFY(f.resize(64 * 1024 * 1024)); // sparse
    } else {
        QVERIFY(writeFile(bad, bytes));
    }
    // Relative move-to folders would be made in the current folder: make it an empty one to watch.
    const QString cwd = QDir::currentPath();
    const QString work = root + QStringLiteral("/cwd");
    QVERIFY(QDir().mkpath(work));
    QVERIFY(QDir::setCurrent(work));
    // The current folder belongs to the whole process, and a failing check returns early, so a
    // destructor puts it back. As back is declared before the prompter and the frame, it runs
    // after both are gone and before cleanup deletes the temporary folder.
    struct Back {
        QString dir;
        ~Back() { QDir::setCurrent(dir); }
    } back{cwd};

    ScriptedPrompter prompter;
    FrmDirCategory frm;
    prompter.answerPath(good);
    frm.slotLoadCategoryFile();
    // Taken after the good file is loaded, so the folders that load created belong to the baseline
    // and a difference can only come from the bad file.
    const QStringList before = treeOf(root);
    const int messages = prompter.count(QStringLiteral("information"));
    prompter.answerPath(bad);
    frm.slotLoadCategoryFile();
    // Compared with the earlier count, so exactly one message may come from the refused file,
    // whatever the good one reported.
    QCOMPARE(prompter.count(QStringLiteral("information")), messages + 1);
    QVERIFY2(prompter.last().text.contains(why), qPrintable(prompter.last().text));
    QVERIFY(!prompter.last().title.contains(QStringLiteral("Make Dir")));
    QCOMPARE(treeOf(root), before);
    QVERIFY(QDir(work).isEmpty());
    QCOMPARE(frm.moveToDir(), to);
    // A new frame takes its category file from this setting, as editCategoryFileOpensEditor shows,
    // so a refused path stored here would return with the next frame.
    QCOMPARE(settingString(FRM_DIRCATE_CTFILE), good);
}

void TestCategorizerFrame::planTreeWithRules() {
    const QString p = root + QStringLiteral("/photo");
    // Upper case on purpose: the rule says "beach" and must match without regard to case. For the
    // two folders below 2012 the word is in the parent's name, not their own, so rules look
    // further than the last folder name. Nothing matches misc/cats.
    makeLeaf(p + QStringLiteral("/BEACH 2011"));
    makeLeaf(p + QStringLiteral("/2012/trip"));
    makeLeaf(p + QStringLiteral("/2012/home"));
    makeLeaf(p + QStringLiteral("/misc/cats"));
    const QString to = root + QStringLiteral("/sorted");
    const QString ctg = root + QStringLiteral("/rules.ctg");
    QVERIFY(writeFile(ctg, (QStringLiteral("# sorting\n") + to +
                            QStringLiteral("\nbeach, Travel\n2012, Y2012\nup, ../Bad\n"))
                               .toUtf8()));

    ScriptedPrompter prompter;
    FrmDirCategory frm;
    prompter.answerPath(ctg);
    frm.slotLoadCategoryFile();
    // The refused line is reported once; the folders of the groups exist.
    QCOMPARE(prompter.count(QStringLiteral("information")), 1);
    QVERIFY(prompter.last().text.contains(QStringLiteral("line 5")));
    QVERIFY(isDir(to + QStringLiteral("/Travel")));
    QVERIFY(isDir(to + QStringLiteral("/Y2012")));
    QCOMPARE(frm.moveToDir(), to);
    QCOMPARE(settingString(FRM_DIRCATE_CTFILE), ctg);

    // Both spies are connected after the category file is loaded, so they record the status texts
    // of the planning run alone.
    QSignalSpy info(&frm, &Frm::sig_StatusDataInfo);
    QSignalSpy starts(&frm, &Frm::sig_StatusProgressStart);
    QVERIFY(runJob(frm, [&] { frm.slotAddTarget(QStringList{p}); }));
    QCOMPARE(frm.baseDir(), p);
    // Leaves count whether or not a rule matches: 4 here, while the plan checked below holds 3
    // because misc/cats has no target.
    QCOMPARE(frm.leafCount(), 4);

    QTreeWidget *tree = frm.tree();
    QCOMPARE(tree->topLevelItemCount(), 1);
    QTreeWidgetItem *top = tree->topLevelItem(0);
    QCOMPARE(top->text(0), QStringLiteral("photo"));
    // Case-sensitive order: 2012, BEACH 2011, misc.
    QCOMPARE(childTexts(top), QStringList({"2012", "BEACH 2011", "misc"}));
    QTreeWidgetItem *beach = frm.itemOfPath(p + QStringLiteral("/BEACH 2011"));
    QVERIFY(beach);
    QCOMPARE(beach->text(1), QStringLiteral("Travel"));
    // Column 2 shows the target relative to the move-to folder, while plan() holds full paths. A
    // target outside that folder is shown in full, as changeGroupAndEditTo checks.
    QCOMPARE(beach->text(2), QStringLiteral("Travel/BEACH 2011"));
    QTreeWidgetItem *cats = frm.itemOfPath(p + QStringLiteral("/misc/cats"));
    // "--" stands for no group. With rules in use, such a leaf gets no target and no entry in the
    // plan.
    QCOMPARE(cats->text(1), QStringLiteral("--"));
    QCOMPARE(cats->text(2), QString());
    QCOMPARE(frm.itemOfPath(p + QStringLiteral("/2012/trip"))->text(2), QStringLiteral("Y2012/trip"));
    QCOMPARE(frm.plan().size(), 3);
    QVERIFY(!frm.plan().contains(p + QStringLiteral("/misc/cats")));
    // itemBelow steps through visible rows, so this loop covers the whole tree only while the rows
    // are expanded. The isExpanded check keeps that true: a collapsed row fails the test instead
    // of hiding its children from it.
    for (QTreeWidgetItem *it = top; it; it = tree->itemBelow(it)) {
        QCOMPARE(it->checkState(0), Qt::Checked);
        QVERIFY(it->childCount() == 0 || it->isExpanded());
    }
    // The two groups are Travel and Y2012, the refused line not being counted; then 4 leaves and 3
    // planned moves. The space at the end is part of the text.
    QCOMPARE(frm.dataInfoText(), QStringLiteral("Category:2, TargetDir:4, MoveDir:3 "));
    QVERIFY(!info.isEmpty());
    QCOMPARE(info.last().first().toString(), frm.dataInfoText());
    QStringList startTexts;
    for (const auto &args : starts)
        startTexts.append(args.first().toString());
    QCOMPARE(startTexts, QStringList({"1/3; Search Dir...", "2/3; Categorize...", "3/3; View..."}));

    frm.resize(640, 360);
    for (int c = 0; c < 3; ++c)
        tree->resizeColumnToContents(c);
    QVERIFY(testutil::saveScreenshot(&frm, QStringLiteral("categorizer_plan_tree")));
}

void TestCategorizerFrame::flattenTreeAndInfo() {
    const QString p = root + QStringLiteral("/p");
    // Two leaves share the name x, so flattening them into one folder has to produce a number.
    makeLeaf(p + QStringLiteral("/a/x"));
    makeLeaf(p + QStringLiteral("/b/x"));
    makeLeaf(p + QStringLiteral("/top"));
    ScriptedPrompter prompter;
    FrmDirCategory frm;
    QVERIFY(runJob(frm, [&] {
        // Given out of order on purpose: the targets come back sorted. With several targets the
        // base is their common parent p, while a single target is its own base, as in
        // planTreeWithRules.
        frm.slotAddTarget({p + QStringLiteral("/b"), p + QStringLiteral("/a"), p + QStringLiteral("/top")});
    }));
    QCOMPARE(frm.targetDirs(), QStringList({p + "/a", p + "/b", p + "/top"}));
    QCOMPARE(frm.baseDir(), p);
    // Without rules or move-to folder: flattened into the base; p/top is in place and not shown.
    QCOMPARE(frm.moveToDir(), p);
    QCOMPARE(frm.itemOfPath(p + "/a/x")->text(2), QStringLiteral("x"));
    // Targets are given out in path order. a/x comes first and takes p/x; b/x then finds that name
    // planned, although no such folder is on disk yet, and becomes x(1).
    QCOMPARE(frm.itemOfPath(p + "/b/x")->text(2), QStringLiteral("x(1)"));
    // No group, and yet a target: without rules the leaves are planned straight into the move-to
    // folder.
    QCOMPARE(frm.itemOfPath(p + "/a/x")->text(1), QStringLiteral("--"));
    QVERIFY(!frm.itemOfPath(p + "/top"));

    // A file or a known target adds nothing, but the run is made again.
    QVERIFY(runJob(frm, [&] { frm.slotAddTarget({p + "/a", p + "/a/x/1.jpg"}); }));
    QCOMPARE(frm.targetDirs().size(), 3);

    // Without the check box the info text has two numbers; the rules are then not used.
    frm.findChild<QCheckBox *>(QStringLiteral("chkCategoryFile"))->click();
    // The click takes effect at once, without a job to wait for. The three leaves are a/x, b/x and
    // top, and two of them move because top is already in place.
    QCOMPARE(frm.dataInfoText(), QStringLiteral("TargetDir:3, MoveDir:2 "));
    QVERIFY(!settingBool(FRM_DIRCATE_CTFILE_USE));
}

void TestCategorizerFrame::checkPropagation() {
    const QString p = root + QStringLiteral("/p");
    // Two leaves in g1 and one in g2 allow g1 to be complete while the top row is still mixed.
    makeLeaf(p + QStringLiteral("/g1/a"));
    makeLeaf(p + QStringLiteral("/g1/b"));
    makeLeaf(p + QStringLiteral("/g2/c"));
    ScriptedPrompter prompter;
    FrmDirCategory frm;
    QVERIFY(runJob(frm, [&] { frm.slotAddTarget({p}); }));
    QTreeWidget *tree = frm.tree();
    QTreeWidgetItem *top = tree->topLevelItem(0);

    // Setting the state from code emits itemChanged just as a click on the box does, so the
    // frame's handling runs without mouse events.
    top->setCheckState(0, Qt::Unchecked);
    for (QTreeWidgetItem *it = top; it; it = tree->itemBelow(it))
        QCOMPARE(it->checkState(0), Qt::Unchecked);

    QTreeWidgetItem *a = frm.itemOfPath(p + QStringLiteral("/g1/a"));
    a->setCheckState(0, Qt::Checked);
    // One of g1's two leaves is checked, so g1 is partial, and a partial child makes the top row
    // partial as well.
    QCOMPARE(a->parent()->checkState(0), Qt::PartiallyChecked);
    QCOMPARE(top->checkState(0), Qt::PartiallyChecked);
    frm.itemOfPath(p + QStringLiteral("/g1/b"))->setCheckState(0, Qt::Checked);
    QCOMPARE(a->parent()->checkState(0), Qt::Checked);
    // g1 is complete now, but g2/c is still unchecked, so the change must not travel further up as
    // a full check.
    QCOMPARE(top->checkState(0), Qt::PartiallyChecked);
    frm.itemOfPath(p + QStringLiteral("/g2/c"))->setCheckState(0, Qt::Checked);
    QCOMPARE(top->checkState(0), Qt::Checked);

    // Collapsing a row collapses everything below it; expanding expands it again.
    top->setExpanded(false);
    // isExpanded is the row's own flag, not whether it can be seen, so this shows that the row
    // itself was collapsed along with the top.
    QVERIFY(!a->parent()->isExpanded());
    top->setExpanded(true);
    QVERIFY(a->parent()->isExpanded());
}

void TestCategorizerFrame::doubleClickModeFromSettings_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("mode");
    // Mode 1 opens the edit dialog and mode 2 previews the folder; a stored 5 is neither and falls
    // back to 1.
    QTest::newRow("dialog") << 1 << 1;
    QTest::newRow("image list") << 2 << 2;
    QTest::newRow("out of range") << 5 << 1;
}

void TestCategorizerFrame::doubleClickModeFromSettings() {
    QFETCH(int, stored);
    QFETCH(int, mode);
    // Must be stored before the frame is built, because the mode is checked right after
    // construction.
    AppSettings::instance()->setInt(FRM_DIRCATE_DC_ACT_MODE, stored);
    const QString p = root + QStringLiteral("/p");
    makeLeaf(p + QStringLiteral("/a/x"));
    makeLeaf(p + QStringLiteral("/a/y"));
    ScriptedPrompter prompter;
    FrmDirCategory frm;
    QCOMPARE(frm.dblClickActMode(), mode);
    QString previewed;
    // With a hook set, the preview hands over the folder's path, which lets the test tell the two
    // modes apart by looking at one string.
    FrmDirCategory::setPreviewHook([&](const QString &dir) { previewed = dir; });
    QVERIFY(runJob(frm, [&] { frm.slotAddTarget({p}); }));
    QTreeWidgetItem *x = frm.itemOfPath(p + QStringLiteral("/a/x"));
    frm.on_tree_itemDoubleClicked(x, 0);
    if (mode == 2) {
        QCOMPARE(previewed, p + QStringLiteral("/a/x"));
        QVERIFY(!DlgDirEdit::getInstance()->isVisible());
    } else {
        QVERIFY(previewed.isEmpty());
        QVERIFY(DlgDirEdit::getInstance()->isVisible());
        QCOMPARE(DlgDirEdit::getInstance()->path(), p + QStringLiteral("/a/x"));
    }
    // Column 2 of a leaf edits its target; column 2 of another row does nothing.
    prompter.answerText(QString(), false);
    // The answer queued just before has false as its second argument, so the text question is
    // cancelled and the target stays as planned.
    frm.on_tree_itemDoubleClicked(x, 2);
    QCOMPARE(prompter.last().title, QStringLiteral("Rename ToPath"));
    // The number of recorded questions is the evidence here: a double click on the middle row must
    // not add one.
    const int calls = prompter.calls.size();
    frm.on_tree_itemDoubleClicked(x->parent(), 2);
    QCOMPARE(prompter.calls.size(), calls);
}

void TestCategorizerFrame::previewOpensImageList() {
    const QString p = root + QStringLiteral("/p");
    QVERIFY(QDir().mkpath(p + QStringLiteral("/a/x")));
    // Real images, because the three letters written by makeLeaf could not be shown as a picture.
    QVERIFY(testutil::makeImage(40, 30, Qt::white, Qt::red, 1).save(p + QStringLiteral("/a/x/b.png")));
    QVERIFY(testutil::makeImage(40, 30, Qt::white, Qt::blue, 2).save(p + QStringLiteral("/a/x/a.png")));
    makeLeaf(p + QStringLiteral("/a/y"));
    ScriptedPrompter prompter;
    FrmDirCategory frm;
    QVERIFY(runJob(frm, [&] { frm.slotAddTarget({p}); }));
    // Not on a leaf row: nothing opens.
    frm.tree()->setCurrentItem(frm.tree()->topLevelItem(0));
    frm.slotPreView();
    // hasInstance is asked first, so getInstance is not called when there is no list.
    QVERIFY(!DlgImageList::hasInstance() || !DlgImageList::getInstance()->isVisible());

    frm.tree()->setCurrentItem(frm.itemOfPath(p + QStringLiteral("/a/x")));
    frm.slotPreView();
    DlgImageList *list = DlgImageList::getInstance();
    QVERIFY(list->isVisible());
    // The paths may arrive after the dialog is visible, so this keeps the event loop running until
    // there are two.
    QTRY_COMPARE_WITH_TIMEOUT(list->imagePaths().size(), 2, kWait);
    QCOMPARE(list->currentIndex(), 0);
    QVERIFY(list->imagePaths().first().startsWith(p + QStringLiteral("/a/x/")));
    // The list is a shared instance that still holds paths in this test's temporary folder, so it
    // is removed before that folder goes.
    DlgImageList::deleteInstance();
}

void TestCategorizerFrame::onlyCheckedLeavesMove() {
    const QString p = root + QStringLiteral("/p");
    makeLeaf(p + QStringLiteral("/a/x"));
    makeLeaf(p + QStringLiteral("/a/y"));
    makeLeaf(p + QStringLiteral("/b/z"));
    const QString to = root + QStringLiteral("/to");
    QVERIFY(QDir().mkpath(to));
    ScriptedPrompter prompter;
    FrmDirCategory frm;
    prompter.answerPath(to);
    // The answer is queued first because the slot asks for the folder while it runs. There is no
    // target yet, so setting the move-to folder starts no job and runJob is not needed.
    frm.slotChangeToBase();
    QCOMPARE(frm.moveToDir(), to);
    QVERIFY(runJob(frm, [&] { frm.slotAddTarget({p}); }));
    frm.itemOfPath(p + QStringLiteral("/a/y"))->setCheckState(0, Qt::Unchecked);

    // Cancel at the question moves nothing.
    prompter.answerButton(QMessageBox::Cancel);
    // With true the frame asks before moving; the tests that pass false queue no button. Cancel
    // starts no job, so this is called directly: runJob would wait out its timeout for an end that
    // never comes.
    frm.slotExeMove(true);
    QCOMPARE(prompter.last().title, QStringLiteral("Move Dir"));
    QVERIFY(prompter.last().text.contains(QStringLiteral("cannot be undone")));
    QVERIFY(!frm.isBusy());
    QVERIFY(isDir(p + QStringLiteral("/a/x")));

    QString summary;
    // Two dialogs come up in one run, the question before the move and the summary after it, and
    // both answers must be queued before the job starts.
    prompter.answerButton(QMessageBox::Ok);
    prompter.answerExec(readSummary(&summary));
    QSignalSpy ends(&frm, &Frm::sig_StatusProgressEnd);
    QVERIFY(runJob(frm, [&] { frm.slotExeMove(true); }));
    QVERIFY(isFile(to + QStringLiteral("/x/1.jpg")));
    QVERIFY(isFile(to + QStringLiteral("/z/1.jpg")));
    QVERIFY(isFile(p + QStringLiteral("/a/y/1.jpg"))); // unchecked: stays
    QVERIFY(!pathTaken(to + QStringLiteral("/y")));
    // One line per folder, "from -> to", in the order of the source paths. The unchecked a/y is
    // not mentioned.
    QCOMPARE(summary.split(QLatin1Char('\n')),
             QStringList({p + "/a/x -> " + to + "/x", p + "/b/z -> " + to + "/z"}));
    QCOMPARE(frm.lastSummary(), summary.split(QLatin1Char('\n')));
    // Then the empty folders below the base are removed and the frame starts afresh.
    QVERIFY(!pathTaken(p + QStringLiteral("/b")));
    // p/a survives because the unchecked y is still in it, while p/b lost its only leaf.
    QVERIFY(isDir(p + QStringLiteral("/a")));
    QCOMPARE(frm.tree()->topLevelItemCount(), 0);
    QVERIFY(frm.targetDirs().isEmpty());
    QVERIFY(frm.plan().isEmpty());
    QStringList endTexts;
    for (const auto &args : ends)
        endTexts.append(args.first().toString());
    // Moving and removing the empty folders each report an end to the status bar. Both texts are
    // here after a single runJob, so sigJobEnded comes when the second step is done too.
    QCOMPARE(endTexts, QStringList({"Move Dir End", "Del Dir End"}));
}

void TestCategorizerFrame::targetTakenAfterPlanningGetsNumber() {
    const QString p = root + QStringLiteral("/p");
    makeLeaf(p + QStringLiteral("/a/x"));
    const QString to = root + QStringLiteral("/to");
    QVERIFY(QDir().mkpath(to));
    ScriptedPrompter prompter;
    FrmDirCategory frm;
    prompter.answerPath(to);
    frm.slotChangeToBase();
    QVERIFY(runJob(frm, [&] { frm.slotAddTarget({p}); }));
    QCOMPARE(frm.plan().value(p + QStringLiteral("/a/x")), to + QStringLiteral("/x"));
    // Occupies the planned target between planning and moving. The different file name makes it
    // visible if the two folders were merged.
    makeLeaf(to + QStringLiteral("/x"), QStringLiteral("other.png"));

    QString summary;
    prompter.answerExec(readSummary(&summary));
    QVERIFY(runJob(frm, [&] { frm.slotExeMove(false); }));
    // The folder that was there keeps exactly its own file, and the leaf goes to the next free
    // name, x(1).
    QCOMPARE(treeOf(to + QStringLiteral("/x")), QStringList{QStringLiteral("other.png")});
    QCOMPARE(treeOf(to + QStringLiteral("/x(1)")), QStringList{QStringLiteral("1.jpg")});
    // The summary names the folder really used, not the one that was planned.
    QCOMPARE(summary, p + QStringLiteral("/a/x -> ") + to + QStringLiteral("/x(1)"));
}

void TestCategorizerFrame::failedMoveKeepsRowAndPlan() {
    const QString p = root + QStringLiteral("/p");
    makeLeaf(p + QStringLiteral("/locked/x"));
    makeLeaf(p + QStringLiteral("/free/y"));
    const QString to = root + QStringLiteral("/to");
    QVERIFY(QDir().mkpath(to));
    ScriptedPrompter prompter;
    FrmDirCategory frm;
    prompter.answerPath(to);
    frm.slotChangeToBase();
    QVERIFY(runJob(frm, [&] { frm.slotAddTarget({p}); }));

    // Moving x out changes the entries of its parent, so a read-only parent makes that move fail.
    // The lock comes after planning, so the search still sees both leaves as usual.
    LockedDir lock(p + QStringLiteral("/locked"));
    // A user with full rights may write to a read-only folder; without a failing move there is
    // nothing to check.
    if (!lock.ok()) QSKIP("cannot make a folder read-only here");
    QString summary;
    prompter.answerExec(readSummary(&summary));
    QVERIFY(runJob(frm, [&] { frm.slotExeMove(false); }));
    // Unlocked at once, since the second run further down has to move the same folder.
    lock.unlock();

    QVERIFY(isFile(p + QStringLiteral("/locked/x/1.jpg")));
    QVERIFY(isFile(to + QStringLiteral("/y/1.jpg")));
    // The failure is in the summary; its row and plan stay, the moved one is gone.
    const QStringList lines = summary.split(QLatin1Char('\n'));
    // One line for each of the two leaves: a failed move is reported beside the successful one and
    // does not end the run.
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.contains(p + QStringLiteral("/free/y -> ") + to + QStringLiteral("/y")));
    QVERIFY(lines.filter(QStringLiteral("FAILED: ") + p + QStringLiteral("/locked/x")).size() == 1);
    QVERIFY(frm.itemOfPath(p + QStringLiteral("/locked/x")));
    QVERIFY(!frm.itemOfPath(p + QStringLiteral("/free/y")));
    QCOMPARE(frm.plan().keys(), QStringList{p + QStringLiteral("/locked/x")});
    // After a complete move the targets are emptied, as onlyCheckedLeavesMove checks; after a
    // failure they stay, so the user can try again.
    QCOMPARE(frm.targetDirs(), QStringList{p});
    QCOMPARE(prompter.calls.last().kind, QStringLiteral("exec"));

    // Once the folder can move, a second run moves it.
    prompter.answerExec(readSummary(&summary));
    // Runs from the plan that was kept, with no new search in between.
    QVERIFY(runJob(frm, [&] { frm.slotExeMove(false); }));
    QVERIFY(isFile(to + QStringLiteral("/x/1.jpg")));
    QVERIFY(frm.plan().isEmpty());
}

void TestCategorizerFrame::stopLeavesEachFolderMovedOrInPlace() {
    const QString p = root + QStringLiteral("/p");
    const QString to = root + QStringLiteral("/to");
    QVERIFY(QDir().mkpath(to));
    // Enough folders that the stop has a chance to arrive while some are still waiting.
    const int n = 150;
    for (int i = 0; i < n; ++i) {
        const QString leaf = p + QStringLiteral("/g/f%1").arg(i, 3, 10, QLatin1Char('0'));
        makeLeaf(leaf);
        // A second file makes a half-moved folder visible: both files must be on the same side.
        QVERIFY(writeFile(leaf + QStringLiteral("/2.png"), "png"));
    }
    ScriptedPrompter prompter;
    FrmDirCategory frm;
    prompter.answerPath(to);
    frm.slotChangeToBase();
    QVERIFY(runJob(frm, [&] { frm.slotAddTarget({p}); }));
    QCOMPARE(frm.plan().size(), n);

    // Stop as soon as the worker reports its first folder.
    connect(&frm, &Frm::sig_StatusProgressSetVal, &frm, [&frm](int) { frm.slotProgressStop(true); });
    QString summary;
    prompter.answerExec(readSummary(&summary));
    // The stop is requested twice, right after the start and again on each progress value, so it
    // is in force whichever comes first. The job must still report its end, or runJob fails.
    QVERIFY(runJob(frm, [&] {
        frm.slotExeMove(false);
        frm.slotProgressStop(true);
    }));
    int moved = 0;
    const QStringList files = {QStringLiteral("1.jpg"), QStringLiteral("2.png")};
    for (int i = 0; i < n; ++i) {
        const QString name = QStringLiteral("f%1").arg(i, 3, 10, QLatin1Char('0'));
        // Decides which side a folder is on. If its target exists, it must be complete there, with
        // the source and its row gone; otherwise the source must be complete, with its row and
        // plan entry kept.
        const bool there = pathTaken(to + QLatin1Char('/') + name);
        if (there) {
            ++moved;
            QCOMPARE(treeOf(to + QLatin1Char('/') + name), files);
            QVERIFY(!pathTaken(p + QStringLiteral("/g/") + name));
            QVERIFY(!frm.itemOfPath(p + QStringLiteral("/g/") + name));
        } else {
            QCOMPARE(treeOf(p + QStringLiteral("/g/") + name), files);
            QVERIFY(frm.itemOfPath(p + QStringLiteral("/g/") + name));
            QVERIFY(frm.plan().contains(p + QStringLiteral("/g/") + name));
        }
    }
    // How far the worker got before the stop depends on the machine; the runner's own test stops
    // it at a known folder.
    QCOMPARE(frm.plan().size(), n - moved);
}

void TestCategorizerFrame::middleRenameFollowsPrefixOnly() {
    // "apple" begins with the letter of the renamed folder "a". Replacing a bare text prefix would
    // turn apple/z into "b(1)pple/z"; the match has to end at a "/". The empty folder b is there
    // so that the new name is taken.
    const QString p = root + QStringLiteral("/p");
    makeLeaf(p + QStringLiteral("/a/x"));
    makeLeaf(p + QStringLiteral("/a/sub/y"));
    makeLeaf(p + QStringLiteral("/apple/z"));
    QVERIFY(QDir().mkpath(p + QStringLiteral("/b")));
    ScriptedPrompter prompter;
    FrmDirCategory frm;
    QVERIFY(runJob(frm, [&] { frm.slotAddTarget({p}); }));
    // The pointer is kept to show later that the rename updates this same row instead of building
    // a new one.
    QTreeWidgetItem *aRow = frm.itemOfPath(p + QStringLiteral("/a/x"))->parent();
    QCOMPARE(aRow->text(0), QStringLiteral("a"));

    // A name that is not one folder name is refused before anything moves.
    frm.tree()->setCurrentItem(aRow);
    // A row with children asks for its new name through a text question; a leaf opens DlgDirEdit
    // instead, as in dialogRenameReplansWithRule.
    prompter.answerText(QStringLiteral("../escape"));
    frm.slotEditName();
    QVERIFY(isDir(p + QStringLiteral("/a")));
    QCOMPARE(prompter.last().kind, QStringLiteral("information"));

    prompter.answerText(QStringLiteral("b"));
    frm.slotEditName();
    QCOMPARE(prompter.calls.at(prompter.calls.size() - 1).title, QStringLiteral("Rename Dir"));
    // b exists, so the folder becomes b(1). The slot is done when it returns; a rename is no job
    // to wait for.
    QVERIFY(isFile(p + QStringLiteral("/b(1)/x/1.jpg")));
    QVERIFY(!pathTaken(p + QStringLiteral("/a")));
    QCOMPARE(aRow->text(0), QStringLiteral("b(1)"));
    QCOMPARE(frm.itemOfPath(p + QStringLiteral("/b(1)/x"))->parent(), aRow);
    QCOMPARE(frm.itemOfPath(p + QStringLiteral("/b(1)/sub/y"))->text(0), QStringLiteral("y"));
    QVERIFY(!frm.itemOfPath(p + QStringLiteral("/a/x")));
    QVERIFY(frm.itemOfPath(p + QStringLiteral("/apple/z")));
    QCOMPARE(frm.pathOfItem(frm.itemOfPath(p + QStringLiteral("/apple/z"))), p + QStringLiteral("/apple/z"));
    // The plan is keyed by source path, so a rename has to carry the keys of the leaves below it
    // along, or a later move would look for folders that are gone.
    QVERIFY(frm.plan().contains(p + QStringLiteral("/b(1)/x")));
    QVERIFY(frm.plan().contains(p + QStringLiteral("/apple/z")));
    QCOMPARE(frm.plan().value(p + QStringLiteral("/apple/z")), p + QStringLiteral("/z"));
    QCOMPARE(frm.lastSummary(), QStringList{p + QStringLiteral("/a -> ") + p + QStringLiteral("/b(1)")});

    // The renamed leaves still move.
    QString summary;
    prompter.answerExec(readSummary(&summary));
    QVERIFY(runJob(frm, [&] { frm.slotExeMove(false); }));
    // There is no move-to folder, so the leaves are flattened into the base p, found under their
    // new source paths.
    QVERIFY(isFile(p + QStringLiteral("/x/1.jpg")));
    QVERIFY(isFile(p + QStringLiteral("/y/1.jpg")));
    QVERIFY(isFile(p + QStringLiteral("/z/1.jpg")));
}

void TestCategorizerFrame::dialogRenameReplansWithRule() {
    const QString p = root + QStringLiteral("/p");
    makeLeaf(p + QStringLiteral("/misc/cats"));
    makeLeaf(p + QStringLiteral("/misc/other"));
    const QString to = root + QStringLiteral("/sorted");
    const QString ctg = root + QStringLiteral("/r.ctg");
    QVERIFY(writeFile(ctg, (to + QStringLiteral("\nbeach, Travel\n")).toUtf8()));
    ScriptedPrompter prompter;
    FrmDirCategory frm;
    prompter.answerPath(ctg);
    frm.slotLoadCategoryFile();
    QVERIFY(runJob(frm, [&] { frm.slotAddTarget({p}); }));
    QTreeWidgetItem *row = frm.itemOfPath(p + QStringLiteral("/misc/cats"));
    QCOMPARE(row->text(1), QStringLiteral("--"));
    // Unchecked so that the check further down proves the rename turns it on again.
    row->setCheckState(0, Qt::Unchecked);

    frm.tree()->setCurrentItem(row);
    // On a leaf this opens the dialog and returns while it is visible, so the test can fill in the
    // field and press its buttons.
    frm.slotEditName();
    DlgDirEdit *dlg = DlgDirEdit::getInstance();
    QVERIFY(dlg->isVisible());
    QCOMPARE(dlg->nameEdit()->text(), QStringLiteral("cats"));
    dlg->nameEdit()->setText(QStringLiteral("beach cats"));
    // The dialog renames nothing itself. It emits sig_renamePath, the frame renames the folder and
    // updates row and plan, and then the dialog shows the new path.
    dlg->on_btnRename_clicked();

    QVERIFY(isFile(p + QStringLiteral("/misc/beach cats/1.jpg")));
    QCOMPARE(frm.itemOfPath(p + QStringLiteral("/misc/beach cats")), row);
    QCOMPARE(row->text(0), QStringLiteral("beach cats"));
    // The name "cats" matched no rule; "beach cats" contains "beach", so the row gets a group and
    // a target it did not have before.
    QCOMPARE(row->text(1), QStringLiteral("Travel"));
    QCOMPARE(row->text(2), QStringLiteral("Travel/beach cats"));
    QCOMPARE(frm.plan().value(p + QStringLiteral("/misc/beach cats")),
             to + QStringLiteral("/Travel/beach cats"));
    QCOMPARE(row->checkState(0), Qt::Checked);
    QCOMPARE(dlg->path(), p + QStringLiteral("/misc/beach cats"));

    // A name with a "/" is refused by the dialog itself: no rename request.
    QSignalSpy renames(dlg, &DlgDirEdit::sig_renamePath);
    dlg->nameEdit()->setText(QStringLiteral("x/y"));
    dlg->on_btnRename_clicked();
    QCOMPARE(renames.count(), 0);
    QVERIFY(isDir(p + QStringLiteral("/misc/beach cats")));

    // A rename that fails keeps the row and its plan and says so.
    makeLeaf(p + QStringLiteral("/misc/other"));
    {
        LockedDir lock(p + QStringLiteral("/misc"));
        // Where the folder cannot be locked only this part is left out; the checks above have
        // already counted.
        if (lock.ok()) {
            const int warnings = prompter.count(QStringLiteral("warning"));
            // Called with the two full paths the dialog's signal would carry.
            frm.slotDlgDirEditRename(p + QStringLiteral("/misc/other"),
                                     p + QStringLiteral("/misc/beach other"));
            QCOMPARE(prompter.count(QStringLiteral("warning")), warnings + 1);
            QVERIFY(frm.itemOfPath(p + QStringLiteral("/misc/other")));
            QVERIFY(frm.lastSummary().first().startsWith(QStringLiteral("FAILED: ")));
        }
    }
}

void TestCategorizerFrame::walkAndStaleRequestsDoNothing() {
    const QString p = root + QStringLiteral("/p");
    makeLeaf(p + QStringLiteral("/a/x"));
    makeLeaf(p + QStringLiteral("/a/y"));
    makeLeaf(p + QStringLiteral("/b/z"));
    ScriptedPrompter prompter;
    FrmDirCategory frm;
    QVERIFY(runJob(frm, [&] { frm.slotAddTarget({p}); }));
    DlgDirEdit *dlg = DlgDirEdit::getInstance();
    QTreeWidget *tree = frm.tree();

    // No current row: Prev and Next change nothing.
    tree->setCurrentItem(nullptr);
    // Without a current row there is no place to walk from, so the dialog must not open either.
    frm.slotDlgDirEditReturnNext();
    frm.slotDlgDirEditReturnPrev();
    QVERIFY(!tree->currentItem());
    QVERIFY(!dlg->isVisible());

    // A walk skips rows with children and ends, hidden, after the last leaf.
    QTreeWidgetItem *x = frm.itemOfPath(p + QStringLiteral("/a/x"));
    x->setCheckState(0, Qt::Unchecked);
    tree->setCurrentItem(x);
    // The start row x is checked as the walk leaves it, and the next leaf, y, becomes current and
    // is shown in the dialog.
    frm.slotDlgDirEditReturnNext();
    QCOMPARE(x->checkState(0), Qt::Checked);
    QCOMPARE(tree->currentItem(), frm.itemOfPath(p + QStringLiteral("/a/y")));
    QVERIFY(dlg->isVisible());
    QCOMPARE(dlg->path(), p + QStringLiteral("/a/y"));
    frm.slotDlgDirEditReturnNext();
    // The row of b lies between y and z but has a child, so it is passed over.
    QCOMPARE(tree->currentItem(), frm.itemOfPath(p + QStringLiteral("/b/z")));
    frm.slotDlgDirEditReturnNext();
    QVERIFY(!dlg->isVisible());
    // At the end the current row stays on the last leaf, so Prev can go on from there: back over b
    // to y.
    QCOMPARE(tree->currentItem(), frm.itemOfPath(p + QStringLiteral("/b/z")));
    frm.slotDlgDirEditReturnPrev();
    QCOMPARE(tree->currentItem(), frm.itemOfPath(p + QStringLiteral("/a/y")));

    // A rename request for a folder without a row (a dialog left open over an older plan) does nothing.
    makeLeaf(root + QStringLiteral("/elsewhere"));
    frm.slotDlgDirEditRename(root + QStringLiteral("/elsewhere"), root + QStringLiteral("/moved"));
    QVERIFY(isDir(root + QStringLiteral("/elsewhere")));
    QVERIFY(!pathTaken(root + QStringLiteral("/moved")));
    // Nor does one that would leave the folder's parent.
    frm.slotDlgDirEditRename(p + QStringLiteral("/a/x"), p + QStringLiteral("/x"));
    // The request would take x from p/a up to p. A rename may change the last name only, so the
    // folder stays.
    QVERIFY(isDir(p + QStringLiteral("/a/x")));
}

void TestCategorizerFrame::changeGroupAndEditTo() {
    const QString p = root + QStringLiteral("/p");
    makeLeaf(p + QStringLiteral("/g/beach1"));
    makeLeaf(p + QStringLiteral("/g/beach2"));
    makeLeaf(p + QStringLiteral("/h/hills"));
    const QString to = root + QStringLiteral("/sorted");
    const QString ctg = root + QStringLiteral("/r.ctg");
    QVERIFY(writeFile(ctg, (to + QStringLiteral("\nbeach, Travel\nhill, Land\n")).toUtf8()));
    ScriptedPrompter prompter;
    FrmDirCategory frm;
    prompter.answerPath(ctg);
    frm.slotLoadCategoryFile();
    QVERIFY(runJob(frm, [&] { frm.slotAddTarget({p}); }));
    QTreeWidgetItem *b1 = frm.itemOfPath(p + QStringLiteral("/g/beach1"));
    QTreeWidgetItem *b2 = frm.itemOfPath(p + QStringLiteral("/g/beach2"));

    // A group for every leaf below a middle row.
    // Picks the row showing `text` in the group list, or cancels when there is none.
    QStringList offered;
    // A value currentRow cannot return, as -1 already means no row; a -2 left here shows that the
    // list was never offered.
    int preselected = -2;
    auto pick = [&](const QString &text) {
        // offered and preselected are captured by reference because the checks read them
        // afterwards. text is copied, since the function runs later, when pick has returned.
        prompter.answerExec([&offered, &preselected, text](QDialog *d) {
            auto *dlg = qobject_cast<DlgGroupSelect *>(d);
            if (!dlg) return int(QDialog::Rejected);
            offered.clear();
            for (int i = 0; i < dlg->list->count(); ++i) offered << dlg->list->item(i)->text();
            preselected = dlg->list->currentRow();
            // An exact match against the row texts. A null string is in no row, gives -1 and so
            // means Cancel.
            const int row = int(offered.indexOf(text));
            if (row < 0) {
                dlg->buttonBox->button(QDialogButtonBox::Cancel)->click();
            } else {
                dlg->list->setCurrentRow(row);
                // The dialog's own buttons are clicked, so its accept and reject handling decides
                // the result that is returned.
                dlg->buttonBox->button(QDialogButtonBox::Ok)->click();
            }
            return dlg->result();
        });
    };
    frm.tree()->setCurrentItem(b1->parent());
    pick(QStringLiteral("Land"));
    frm.slotChangeGroup();
    // The null row comes first, then the groups in the order of the category file.
    QCOMPARE(offered, QStringList({"(NULL)", "Travel", "Land"}));
    QCOMPARE(preselected, 1); // the first leaf's group, Travel
    QCOMPARE(b1->text(1), QStringLiteral("Land"));
    QCOMPARE(frm.plan().value(p + QStringLiteral("/g/beach1")), to + QStringLiteral("/Land/beach1"));
    QCOMPARE(b2->text(2), QStringLiteral("Land/beach2"));

    // "(NULL)" takes the leaf out of the move; Cancel changes nothing.
    frm.tree()->setCurrentItem(b1);
    pick(QStringLiteral("(NULL)"));
    frm.slotChangeGroup();
    // beach1 was put into Land by the step above, and Land is row 2 of the list.
    QCOMPARE(preselected, 2);
    QVERIFY(!frm.plan().contains(p + QStringLiteral("/g/beach1")));
    QCOMPARE(b1->text(1), QStringLiteral("--"));
    QCOMPARE(b1->text(2), QString());
    pick(QString());
    frm.slotChangeGroup();
    QCOMPARE(preselected, 0); // no group shown: the null row
    QCOMPARE(b1->text(1), QStringLiteral("--"));
    QVERIFY(!frm.plan().contains(p + QStringLiteral("/g/beach1")));
    // A dialog closed without an answer (Escape) is a Cancel too.
    frm.tree()->setCurrentItem(b2);
    frm.slotChangeGroup();
    // No answer was queued for this call, so the earlier group and target must still stand.
    QCOMPARE(b2->text(1), QStringLiteral("Land"));
    QCOMPARE(frm.plan().value(p + QStringLiteral("/g/beach2")), to + QStringLiteral("/Land/beach2"));

    // Edit To: only an absolute path outside the folder; a taken one gets a number.
    frm.tree()->setCurrentItem(frm.tree()->topLevelItem(0));
    // The top row is no leaf and has no target to edit, so the frame shows a message instead of a
    // text question.
    frm.slotEditTo();
    QCOMPARE(prompter.last().title, QStringLiteral("Re-Select"));
    QCOMPARE(prompter.last().text, QStringLiteral("please select term cell"));

    frm.tree()->setCurrentItem(b2);
    prompter.answerText(QStringLiteral("relative/dir"));
    frm.slotEditTo();
    QCOMPARE(prompter.last().kind, QStringLiteral("information"));
    QCOMPARE(frm.plan().value(p + QStringLiteral("/g/beach2")), to + QStringLiteral("/Land/beach2"));
    // A folder cannot be moved into itself, so a target below its own path is refused and the plan
    // stays.
    prompter.answerText(p + QStringLiteral("/g/beach2/inside"));
    frm.slotEditTo();
    QCOMPARE(frm.plan().value(p + QStringLiteral("/g/beach2")), to + QStringLiteral("/Land/beach2"));

    QVERIFY(QDir().mkpath(root + QStringLiteral("/mine/x")));
    prompter.answerText(root + QStringLiteral("/mine/x"));
    frm.slotEditTo();
    // mine/x exists on disk, so the number is added to the typed path just as to a planned one.
    QCOMPARE(frm.plan().value(p + QStringLiteral("/g/beach2")), root + QStringLiteral("/mine/x(1)"));
    QCOMPARE(b2->text(2), root + QStringLiteral("/mine/x(1)"));
}

void TestCategorizerFrame::deleteEmptyDirNeedsBase() {
    const QString cwd = QDir::currentPath();
    QVERIFY(QDir().mkpath(root + QStringLiteral("/cwd/empty")));
    // QDir takes an empty path for the current folder. Standing in a folder with an empty
    // subfolder shows whether a frame without a base would start deleting there.
    QVERIFY(QDir::setCurrent(root + QStringLiteral("/cwd")));
    ScriptedPrompter prompter;
    {
        FrmDirCategory frm;
        QSignalSpy ended(&frm, &FrmDirCategory::sigJobEnded);
        frm.slotDelEmpDir();
        QCOMPARE(prompter.last().title, QStringLiteral("Delete Empty Dir"));
        QVERIFY(!frm.isBusy());
        // Neither busy nor ended: without a base no job was started at all.
        QCOMPARE(ended.count(), 0);
    }
    QVERIFY(QDir::setCurrent(cwd));
    QVERIFY(isDir(root + QStringLiteral("/cwd/empty")));

    // After a run it removes the empty folders below the base only, then resets.
    const QString p = root + QStringLiteral("/p");
    makeLeaf(p + QStringLiteral("/a/x"));
    // Nested on purpose: e1 becomes empty only when e2 is gone, so removal has to go from the
    // deepest folder up.
    QVERIFY(QDir().mkpath(p + QStringLiteral("/e1/e2")));
    FrmDirCategory frm;
    QVERIFY(runJob(frm, [&] { frm.slotAddTarget({p + QStringLiteral("/a")}); }));
    QCOMPARE(frm.baseDir(), p + QStringLiteral("/a"));
    // e1 lies outside the first base p/a. Adding p moves the base up to p, and so e1 comes into
    // reach of the removal.
    QVERIFY(runJob(frm, [&] { frm.slotAddTarget({p}); }));
    QVERIFY(runJob(frm, [&] { frm.slotDelEmpDir(); }));
    QVERIFY(!pathTaken(p + QStringLiteral("/e1")));
    QVERIFY(isFile(p + QStringLiteral("/a/x/1.jpg")));
    // An empty folder outside the base is not touched.
    QVERIFY(isDir(root + QStringLiteral("/cwd/empty")));
    QVERIFY(frm.baseDir().isEmpty());
}

void TestCategorizerFrame::editCategoryFileOpensEditor() {
    const QString ctg = root + QStringLiteral("/r.ctg");
    QVERIFY(writeFile(ctg, QByteArray("/to\na, g\n")));
    // Stored before the frame is built: the constructor picks up the path and reads the rules,
    // without a load slot being called.
    AppSettings::instance()->setString(FRM_DIRCATE_CTFILE, ctg);
    ScriptedPrompter prompter;
    FrmDirCategory frm;
    QCOMPARE(frm.categoryFile(), ctg);
    QCOMPARE(frm.rules().count(), 1);
    frm.slotEditCategoryFile();
    QCOMPARE(prompter.openedUrls, QList<QUrl>{QUrl::fromLocalFile(ctg)});
    QVERIFY(prompter.started.isEmpty());

    // Without a desktop handler the editor from the environment is started with the path as its
    // one argument.
    prompter.openUrlResult = false;
    // The space shows how the value is treated: the first entry recorded below is the whole
    // string, and the path follows as a separate one.
    qputenv("VISUAL", "my-editor --flag");
    frm.slotEditCategoryFile();
    // The environment belongs to the whole process, so the variable must not stay for later tests.
    qunsetenv("VISUAL");
    QCOMPARE(prompter.started.size(), 1);
    QCOMPARE(prompter.started.first(), QStringList({"my-editor --flag", ctg}));

    // The changed file is read again on request.
    QVERIFY(writeFile(ctg, QByteArray("/to\na, g\nb, h\n")));
    // No path is queued: reloading reads the stored file again, and the count goes from 1 to 2.
    frm.slotReloadCategoryFile();
    QCOMPARE(frm.rules().count(), 2);
}

void TestCategorizerFrame::moveToFieldAndMissingFolder() {
    const QString p = root + QStringLiteral("/p");
    makeLeaf(p + QStringLiteral("/a/x"));
    ScriptedPrompter prompter;
    FrmDirCategory frm;
    auto *field = frm.findChild<QLineEdit *>(QStringLiteral("editTargetDPathTo"));
    QVERIFY(field);

    // A folder that does not exist opens the folder dialog instead.
    field->setText(root + QStringLiteral("/missing"));
    // setText does not emit editingFinished, so the signal is emitted by hand, as pressing Enter
    // or leaving the field would.
    emit field->editingFinished();
    QCOMPARE(prompter.last().kind, QStringLiteral("getExistingDirectory"));
    QCOMPARE(prompter.last().title, QStringLiteral("Set TO Dir"));
    // No folder was queued for the dialog, so it counts as cancelled, and the typed path is not
    // taken over.
    QVERIFY(frm.moveToDir().isEmpty());

    // An existing one without a plan is only stored, cleaned.
    QVERIFY(QDir().mkpath(root + QStringLiteral("/to")));
    // "to/../to/" cleans to "to": the step up and the closing slash both go, in the stored value
    // and in the field.
    field->setText(root + QStringLiteral("/to/../to/"));
    emit field->editingFinished();
    QCOMPARE(frm.moveToDir(), root + QStringLiteral("/to"));
    QCOMPARE(field->text(), root + QStringLiteral("/to"));
    QVERIFY(!frm.isBusy());

    // With a plan, a new move-to folder plans again.
    QVERIFY(runJob(frm, [&] { frm.slotAddTarget({p}); }));
    QCOMPARE(frm.plan().value(p + QStringLiteral("/a/x")), root + QStringLiteral("/to/x"));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/to2")));
    // The run starts from the field's signal, so the edit itself is what runJob has to wrap.
    QVERIFY(runJob(frm, [&] {
        field->setText(root + QStringLiteral("/to2"));
        emit field->editingFinished();
    }));
    QCOMPARE(frm.plan().value(p + QStringLiteral("/a/x")), root + QStringLiteral("/to2/x"));
}

void TestCategorizerFrame::mainWindowShowsProgressAndStops() {
    const QString p = root + QStringLiteral("/p");
    // Thirty leaves spread over g0 to g2, named x0 to x29, so no two targets collide.
    for (int i = 0; i < 30; ++i)
        makeLeaf(p + QStringLiteral("/g%1/x%2").arg(i % 3).arg(i));
    const QString to = root + QStringLiteral("/to");
    QVERIFY(QDir().mkpath(to));
    // The settings have to be in place before the window is built, and the built-in frames are
    // registered anew so that it finds them.
    AppSettings *st = AppSettings::instance();
    st->setBool(FRM_RE_DIRE, true);
    st->setBool(INIT_AUTO_LOAD, false);
    st->setString(DUST_PATH, root + QStringLiteral("/dust"));
    MWTavoBase::resetSettingLoaded();
    FrmFactory::clear();
    registerBuiltInFrames();
    ScriptedPrompter prompter;
    {
        MWTavoBase w;
        auto *frm = qobject_cast<FrmDirCategory *>(w.frmCategory);
        QVERIFY(frm);
        // The mode is the frame's position in the window's list, so it is looked up and not
        // written as a number.
        w.changeMode(w.lFrms.indexOf(frm));
        QCOMPARE(w.currentFrame(), frm);
        prompter.answerPath(to);
        frm->slotChangeToBase();
        QVERIFY(runJob(*frm, [&] { frm->slotAddTarget({p}); }));
        // The end text of the last planning step travelled from the frame's status signal to the
        // window's status bar.
        QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("3/3; View End"));
        QCOMPARE(w.lblDataInfo->text(), frm->dataInfoText());

        // The window's Stop button reaches the frame.
        QVERIFY(!frm->stopRequested());
        w.btnStop->click();
        // The click sets the request at once, even with no job running.
        QVERIFY(frm->stopRequested());
    }
    FrmFactory::clear();
}

void TestCategorizerFrame::dropsAndMenu() {
    const QString p = root + QStringLiteral("/p");
    makeLeaf(p + QStringLiteral("/a/x"));
    QVERIFY(writeFile(root + QStringLiteral("/result.TAVO"), "data"));
    ScriptedPrompter prompter;
    // The window forwards drops to the frame's handler.
    struct DropFrame : FrmDirCategory {
        using FrmDirCategory::dropEvent;
    } frm;
    // The event and its data live on this stack frame and are gone when the call returns, so the
    // handler has to take the paths out during the call.
    auto drop = [&](const QStringList &paths, Qt::DropAction action) {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls.append(QUrl::fromLocalFile(path));
        mime.setUrls(urls);
        QDropEvent ev(QPointF(5, 5), action, &mime, Qt::LeftButton, Qt::NoModifier);
        frm.dropEvent(&ev);
    };
    // A result data file alone is not a target; a link drop is ignored.
    drop({root + QStringLiteral("/result.TAVO")}, Qt::CopyAction);
    drop({p}, Qt::LinkAction);
    // Checked after both drops, so neither may have started a run.
    QVERIFY(!frm.isBusy());
    QCOMPARE(frm.tree()->topLevelItemCount(), 0);
    QVERIFY(frm.targetDirs().isEmpty());
    QVERIFY(runJob(frm, [&] { drop({p}, Qt::CopyAction); }));
    QCOMPARE(frm.targetDirs(), QStringList{p});
    QVERIFY(frm.itemOfPath(p + QStringLiteral("/a/x")));

    QStringList texts;
    for (QAction *a : frm.popupMenu()->actions())
        texts.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(texts, QStringList({"PreView",
                                 "Edit Name",
                                 "Change Group",
                                 "Edit To",
                                 "DoubleClick Act Mode",
                                 "-",
                                 "Categorize",
                                 "Load Category File",
                                 "Reload Category File",
                                 "Edit Category File",
                                 "Set Target",
                                 "Add Target",
                                 "Set TO Dir",
                                 "-",
                                 "Tree Sort",
                                 "-",
                                 "Init",
                                 "Delete Empty Dir",
                                 "-",
                                 "Exe Move"}));
    // Choosing the image list for double clicks is stored.
    QMenu *dc = frm.popupMenu()->actions().at(4)->menu();
    // Index 4 is "DoubleClick Act Mode" in the list above, the one entry used here for its
    // submenu. Its second action, index 1, selects mode 2.
    QVERIFY(dc);
    dc->actions().at(1)->trigger();
    QCOMPARE(frm.dblClickActMode(), 2);
    QCOMPARE(settingInt(FRM_DIRCATE_DC_ACT_MODE), 2);
    // Init empties targets and plan.
    frm.slotInit();
    QVERIFY(frm.targetDirs().isEmpty());
    QCOMPARE(frm.tree()->topLevelItemCount(), 0);
    // The mode is a setting of the user, not part of the plan, so Init leaves it.
    QCOMPARE(frm.dblClickActMode(), 2);
}

// ---------------------------------------------------------------------------------------------------

void TestCategorizerFrame::dirEditProposals_data() {
    // Holds the button's object name. An empty typed text leaves the name field as setDir filled
    // it, and nexts is the number of times the dialog must ask for the next folder.
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("selectDepth"); // row of the chain to select: 0 top, -1 none
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("renamedTo"); // relative to the temporary folder; empty: no request
    QTest::addColumn<int>("nexts");
    QTest::addColumn<bool>("noSelectionBox");

    // Chain p / a / b for the folder p/a/b.
    QTest::newRow("add start") << "btnAddS" << 1 << "" << QStringList{} << "p/a/a_b" << 1 << false;
    // The folder is b and the selected row a: adding at the end gives b_a, at the start a_b, and
    // set replaces the name with a.
    QTest::newRow("add end") << "btnAddE" << 1 << "" << QStringList{} << "p/a/b_a" << 1 << false;
    QTest::newRow("set") << "btnSet" << 1 << "" << QStringList{} << "p/a/a" << 1 << false;
    QTest::newRow("set top name") << "btnSet" << 0 << "" << QStringList{} << "p/a/p" << 1 << false;
    // Setting the folder's own name changes nothing, so no rename is requested, yet the dialog
    // still goes on to the next folder.
    QTest::newRow("set own name") << "btnSet" << 2 << "" << QStringList{} << "" << 1 << false;
    QTest::newRow("taken gets number")
        << "btnAddS" << 1 << "" << QStringList{"p/a/a_b"} << "p/a/a_b(1)" << 1 << false;
    // Both a and a(1) exist, so the count goes on to a(2).
    QTest::newRow("taken twice") << "btnSet" << 1 << "" << QStringList{"p/a/a", "p/a/a(1)"} << "p/a/a(2)" << 1
                                 << false;
    QTest::newRow("no selection") << "btnAddE" << -1 << "" << QStringList{} << "" << 0 << true;
    // The rename button works from the typed name and needs no selected row. Unlike the add and
    // set buttons it stays on the folder.
    QTest::newRow("apply typed") << "btnRename" << -1 << "c d" << QStringList{} << "p/a/c d" << 0 << false;
    QTest::newRow("apply taken") << "btnRename" << 1 << "c" << QStringList{"p/a/c"} << "p/a/c(1)" << 0
                                 << false;
    QTest::newRow("apply same") << "btnRename" << 1 << "b" << QStringList{} << "" << 0 << false;
    QTest::newRow("apply slash refused") << "btnRename" << 1 << "../b" << QStringList{} << "" << 0 << false;
    QTest::newRow("apply dotdot refused") << "btnRename" << 1 << ".." << QStringList{} << "" << 0 << false;
}

void TestCategorizerFrame::dirEditProposals() {
    QFETCH(QString, button);
    QFETCH(int, selectDepth);
    QFETCH(QString, typed);
    QFETCH(QStringList, existing);
    QFETCH(QString, renamedTo);
    QFETCH(int, nexts);
    QFETCH(bool, noSelectionBox);

    const QString folder = root + QStringLiteral("/p/a/b");
    QVERIFY(QDir().mkpath(folder));
    for (const QString &e : existing)
        QVERIFY(QDir().mkpath(root + QLatin1Char('/') + e));

    ScriptedPrompter prompter;
    DlgDirEdit dlg;
    // The base resolves to the temporary folder, so the chain starts with the name just below it,
    // p.
    dlg.setDir(folder, root + QStringLiteral("/p/.."));
    QTreeWidget *tree = dlg.tree();
    QCOMPARE(tree->topLevelItemCount(), 1);
    QTreeWidgetItem *p = tree->topLevelItem(0);
    QCOMPARE(p->text(0), QStringLiteral("p"));
    QCOMPARE(p->child(0)->text(0), QStringLiteral("a"));
    QCOMPARE(p->child(0)->child(0)->text(0), QStringLiteral("b"));
    QCOMPARE(tree->currentItem(), p->child(0)); // the parent is selected
    QCOMPARE(dlg.nameEdit()->text(), QStringLiteral("b"));

    QTreeWidgetItem *chain[3] = {p, p->child(0), p->child(0)->child(0)};
    // A null item clears the selection that setDir made, for the rows with depth -1.
    tree->setCurrentItem(selectDepth < 0 ? nullptr : chain[selectDepth]);
    if (!typed.isEmpty()) dlg.nameEdit()->setText(typed);

    QSignalSpy renames(&dlg, &DlgDirEdit::sig_renamePath);
    QSignalSpy next(&dlg, &DlgDirEdit::sig_returnNext);
    auto *b = dlg.findChild<QPushButton *>(button);
    QVERIFY(b);
    b->click();

    if (renamedTo.isEmpty()) {
        QCOMPARE(renames.count(), 0);
    } else {
        QCOMPARE(renames.count(), 1);
        QCOMPARE(renames.first().at(0).toString(), folder);
        // The request keeps the folder's parent and differs in the last name only; the number for
        // a taken name is already in it.
        QCOMPARE(renames.first().at(1).toString(), root + QLatin1Char('/') + renamedTo);
    }
    QCOMPARE(next.count(), nexts);
    if (noSelectionBox) {
        QCOMPARE(prompter.last().title, QStringLiteral("Attention"));
        QCOMPARE(prompter.last().text, QStringLiteral("No Selected Item"));
    }
    // The dialog never touches the disk.
    QVERIFY(isDir(folder));
}

void TestCategorizerFrame::dirEditScreenshot() {
    QVERIFY(QDir().mkpath(root + QStringLiteral("/photos/2012/beach trip")));
    ScriptedPrompter prompter;
    DlgDirEdit dlg;
    dlg.setDir(root + QStringLiteral("/photos/2012/beach trip"), root + QStringLiteral("/photos/.."));
    // Without an existing base the whole path forms the chain.
    DlgDirEdit whole;
    whole.setDir(QStringLiteral("/nowhere/x/y"), QStringLiteral("/nowhere/.."));
    // The path starts with "/", so its first part, before that slash, is empty and becomes the top
    // row.
    QCOMPARE(whole.tree()->topLevelItem(0)->text(0), QString());
    QCOMPARE(whole.nameEdit()->text(), QStringLiteral("y"));

    QSignalSpy prev(&dlg, &DlgDirEdit::sig_returnPrev);
    QSignalSpy close(&dlg, &DlgDirEdit::sig_returnClose);
    dlg.findChild<QPushButton *>(QStringLiteral("btnPrev"))->click();
    dlg.findChild<QPushButton *>(QStringLiteral("btnClose"))->click();
    QCOMPARE(prev.count(), 1);
    QCOMPARE(close.count(), 1);

    dlg.show();
    // A window that is not exposed yet may not have been painted, so the screenshot has to wait.
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QVERIFY(testutil::saveScreenshot(&dlg, QStringLiteral("categorizer_dir_edit")));
    dlg.move(40, 50);
    dlg.hide();
    // Hiding stores the geometry. The values are compared with what the window reports, not with
    // 40 and the like, since the platform may place it differently.
    QCOMPARE(settingInt(DLG_DIR_EDIT_X), dlg.pos().x());
    QCOMPARE(settingInt(DLG_DIR_EDIT_W), dlg.width());
}

// Supplies main with a QApplication, which the widgets need. The class is declared in a source
// file, so the generated moc code has to be included after it.
QTEST_MAIN(TestCategorizerFrame)
#include "tst_categorizer_frame.moc"
