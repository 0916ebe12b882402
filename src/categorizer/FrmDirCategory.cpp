/*
 * Plans, shows and carries out moves of folders: a run finds the folders below the targets and
 * gives each a destination, the tree shows them with check boxes, and the checked ones are moved
 * on request. The plan lives in mMoveTo, mGroupOf and mDirItem, all keyed by folder path, so an
 * edit has to keep the three in step with each other and with the rows. Long work goes through
 * startJob, which runs a body in a worker thread and its follow-up in the GUI thread, one job at a
 * time. After a categorize run applyPlan takes over the result, expandSlice opens the rows in
 * small portions and finishTree ends the run. A request to categorize that comes while the frame
 * is busy is remembered in bRerunPending and served by endJob.
 */
#include "FrmDirCategory.h"

#include "AppSettings.h"
#include "AuxFile.h"
#include "DlgDirEdit.h"
#include "DlgGroupSelect.h"
#include "DlgImageList.h"
#include "Logger.h"
#include "PlanTree.h"
#include "Prompter.h"
#include "WorkProgress.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QQueue>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Rows carry their folder path under the role PlanTree uses when it builds them in the worker;
// both sides have to agree, or pathOfItem finds nothing.
const int kPathRole = PlanTree::PathRole;
const QString kNoGroup = PlanTree::noGroup();

// The static inside the function is made on first use and shared by all frames, so a hook set once
// holds for each of them.
FrmDirCategory::PreviewHook &previewHook() {
    static FrmDirCategory::PreviewHook hook;
    return hook;
}

// Every row below item (item itself not included), breadth first.
QList<QTreeWidgetItem *> rowsBelow(QTreeWidgetItem *item) {
    // Example: an item with the children b and c, where b has a child d, gives b, c, d. The list
    // is complete before the caller changes a row, so signals caused by those changes cannot
    // disturb the walk.
    QList<QTreeWidgetItem *> out;
    QQueue<QTreeWidgetItem *> queue;
    queue.enqueue(item);
    while (!queue.isEmpty()) {
        QTreeWidgetItem *it = queue.dequeue();
        for (int i = 0; i < it->childCount(); ++i) {
            out.append(it->child(i));
            queue.enqueue(it->child(i));
        }
    }
    return out;
}

} // namespace

// Hands a worker's progress to the frame's status signals, in the GUI thread. Values are thinned out
// to about 200 steps per range: the status bar shows no more.
class FrmDirCategory::Progress : public WorkProgress {
public:
    explicit Progress(FrmDirCategory *frame) : pFrame(frame) {}
    void start(const QString &text) override {
        post([text](FrmDirCategory *f) { emit f->sig_StatusProgressStart(text); });
    }
    void range(int min, int max) override {
        // Example: a range of 0 to 1000 gives a step of 5, and a range of 0 to 100 gives 0, which
        // qMax lifts to 1 so that each new value passes.
        iStep = qMax(1, (max - min) / 200);
        // Starting one step below min lets the first value, min itself, through the check in
        // value().
        iLast = min - iStep;
        post([min, max](FrmDirCategory *f) { emit f->sig_StatusProgressRange(min, max); });
    }
    void value(int v) override {
        // Values less than one step above the last one sent are dropped, even the final one: with
        // 0 to 1003 the step is 5, and 1003 after 1000 is not sent. The end of the work is
        // therefore told by end() and not by reaching the maximum.
        if (v - iLast < iStep) return;
        iLast = v;
        post([v](FrmDirCategory *f) { emit f->sig_StatusProgressSetVal(v); });
    }
    void end(const QString &text) override {
        post([text](FrmDirCategory *f) { emit f->sig_StatusProgressEnd(text); });
    }

private:
    // Queues the call for the frame's thread, because the worker must not emit into widgets
    // directly. The functor is copied along with its values, since the worker's locals may be gone
    // when it runs, and calls still waiting are discarded by Qt when the frame is destroyed.
    template <typename F> void post(F fn) {
        FrmDirCategory *f = pFrame;
        QMetaObject::invokeMethod(
            f, [f, fn]() { fn(f); }, Qt::QueuedConnection);
    }
    FrmDirCategory *pFrame;
    int iStep = 1;
    int iLast = 0;
};

// ---------------------------------------------------------------------------------------------------

FrmDirCategory::FrmDirCategory(QWidget *parent) : Frm(parent) {
    // The form and the menu come first: initFromSettings writes to their widgets and actions. The
    // dialog is one object shared by the whole program, so each frame that exists receives its
    // signals.
    buildForm();
    buildMenu();
    DlgDirEdit *dlg = DlgDirEdit::getInstance();
    connect(dlg, &DlgDirEdit::sig_renamePath, this, &FrmDirCategory::slotDlgDirEditRename);
    connect(dlg, &DlgDirEdit::sig_returnPrev, this, &FrmDirCategory::slotDlgDirEditReturnPrev);
    connect(dlg, &DlgDirEdit::sig_returnNext, this, &FrmDirCategory::slotDlgDirEditReturnNext);
    connect(dlg, &DlgDirEdit::sig_returnClose, this, &FrmDirCategory::slotDlgDirEditReturnClose);
    initFromSettings();
}

FrmDirCategory::~FrmDirCategory() {
    // The worker writes into objects of this frame: it ends before they go.
    stopJobAndWait();
}

void FrmDirCategory::setPreviewHook(PreviewHook hook) {
    // An empty hook brings back the built-in image list, because slotPreView tests the hook before
    // calling it.
    previewHook() = std::move(hook);
}

void FrmDirCategory::buildForm() {
    setObjectName(QStringLiteral("FrmDirCategoryBase"));
    setWindowTitle(QStringLiteral("FrmDirCategory"));
    resize(586, 300);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);

    grpSetBox = new QGroupBox(tr("Setting"), this);
    grpSetBox->setObjectName(QStringLiteral("grpSetBox"));
    grpSetBox->setCheckable(true);
    // The settings sit in a frame of their own so that unchecking the group box can hide them all
    // while its title and check box stay in reach.
    frmSettingInner = new QFrame(grpSetBox);
    frmSettingInner->setObjectName(QStringLiteral("frmSettingInner"));
    frmSettingInner->setFrameShape(QFrame::StyledPanel);
    frmSettingInner->setFrameShadow(QFrame::Raised);
    auto *boxLayout = new QVBoxLayout(grpSetBox);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->addWidget(frmSettingInner);

    auto *grid = new QGridLayout(frmSettingInner);
    grid->setSpacing(1);
    grid->setContentsMargins(3, 3, 3, 3);

    auto button = [this](const char *name, const QString &tip) {
        auto *b = new QPushButton(QStringLiteral("..."), frmSettingInner);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        b->setMaximumWidth(32);
        return b;
    };
    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(frmSettingInner);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    auto label = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, frmSettingInner);
        l->setObjectName(QString::fromLatin1(name));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };

    chkCategoryFile = new QCheckBox(tr("CategoryFile :"), frmSettingInner);
    chkCategoryFile->setObjectName(QStringLiteral("chkCategoryFile"));
    chkCategoryFile->setToolTip(tr("use category file, or not"));
    editCategoryFPath = edit("editCategoryFPath");
    btnCategoryFPath = button("btnCategoryFPath", tr("set category file from file dialog"));
    grid->addWidget(chkCategoryFile, 0, 0);
    grid->addWidget(editCategoryFPath, 0, 1);
    grid->addWidget(btnCategoryFPath, 0, 2);

    editTargetDPathFrom = edit("editTargetDPathFrom");
    btnTargetDPathFrom = button("btnTargetDPathFrom", tr("set target path from directory dialog"));
    grid->addWidget(label("lblTargetDirFrom", tr("TargetDir(From) : ")), 1, 0);
    grid->addWidget(editTargetDPathFrom, 1, 1);
    grid->addWidget(btnTargetDPathFrom, 1, 2);

    editTargetDPathTo = edit("editTargetDPathTo");
    btnTargetDPathTo = button("btnTargetDPathTo", tr("set move to path from directory dialog"));
    grid->addWidget(label("lblTargetDirTo", tr("MoveTo : ")), 2, 0);
    grid->addWidget(editTargetDPathTo, 2, 1);
    grid->addWidget(btnTargetDPathTo, 2, 2);

    btnCategorize = new QPushButton(tr("Categorize"), frmSettingInner);
    btnCategorize->setObjectName(QStringLiteral("btnCategorize"));
    btnCategorize->setToolTip(tr("categorize folder in target dir, remake tree"));
    btnMoveDir = new QPushButton(tr("MoveDir"), frmSettingInner);
    btnMoveDir->setObjectName(QStringLiteral("btnMoveDir"));
    btnMoveDir->setToolTip(tr("move dir, according to To-path in tree"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnCategorize);
    buttons->addSpacing(10);
    buttons->addWidget(btnMoveDir);
    buttons->addStretch(1);
    grid->addLayout(buttons, 3, 0, 1, 3);

    treeWidget = new QTreeWidget(this);
    treeWidget->setObjectName(QStringLiteral("tree"));
    treeWidget->setColumnCount(3);
    treeWidget->setHeaderLabels({tr("Name"), tr("Group"), tr("To")});
    treeWidget->header()->setSectionsMovable(true);
    // Sorting starts by name, ascending (a header left alone would sort descending).
    treeWidget->header()->setSortIndicator(0, Qt::AscendingOrder);
    if (settingBool(OPT_AUTO_RESIZE_RC)) {
        for (int c = 0; c < 3; ++c)
            treeWidget->resizeColumnToContents(c);
    }
    treeWidget->setSortingEnabled(true);
    // Cells are not edited in place: a name change has to rename a folder and a target change has
    // to go through the plan, so both run through their own slots.
    treeWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A double click already means edit or preview here; opening and closing the row as well would
    // get in its way.
    treeWidget->setExpandsOnDoubleClick(false);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(3);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addWidget(grpSetBox);
    layout->addWidget(treeWidget, 1);

    chkCategoryFile->setChecked(true);

    // The boxes are connected by clicked, which setChecked does not send, so initFromSettings can
    // set them without running these slots and writing the settings from there.
    connect(grpSetBox, &QGroupBox::clicked, this, &FrmDirCategory::on_grpSetBox_clicked);
    connect(chkCategoryFile, &QCheckBox::clicked, this, &FrmDirCategory::on_chkCategoryFile_clicked);
    connect(btnCategoryFPath, &QPushButton::clicked, this, &FrmDirCategory::on_btnCategoryFPath_clicked);
    connect(btnTargetDPathFrom, &QPushButton::clicked, this, &FrmDirCategory::on_btnTargetDPathFrom_clicked);
    connect(btnTargetDPathTo, &QPushButton::clicked, this, &FrmDirCategory::on_btnTargetDPathTo_clicked);
    connect(editTargetDPathTo, &QLineEdit::editingFinished, this,
            &FrmDirCategory::on_editTargetDPathTo_editingFinished);
    connect(btnCategorize, &QPushButton::clicked, this, &FrmDirCategory::on_btnCategorize_clicked);
    connect(btnMoveDir, &QPushButton::clicked, this, &FrmDirCategory::on_btnMoveDir_clicked);
    connect(treeWidget, &QTreeWidget::itemDoubleClicked, this, &FrmDirCategory::on_tree_itemDoubleClicked);
    connect(treeWidget, &QTreeWidget::itemChanged, this, &FrmDirCategory::on_tree_itemChanged);
    connect(treeWidget, &QTreeWidget::itemCollapsed, this, &FrmDirCategory::on_tree_itemCollapsed);
    connect(treeWidget, &QTreeWidget::itemExpanded, this, &FrmDirCategory::on_tree_itemExpanded);
}

void FrmDirCategory::buildMenu() {
    menuPopup = new QMenu(this);
    // The frame is given as context for the connection, so a lambda capturing it is not called
    // after the frame has gone.
    auto add = [this](const QString &text, const QString &tip, auto slot) {
        QAction *a = menuPopup->addAction(text);
        a->setStatusTip(tip);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add(tr("PreView"), tr("PerView Image files"), [this] { slotPreView(); });
    add(tr("Edit Name"), tr("Edit Folder Name at current cell of Name column"), [this] { slotEditName(); });
    add(tr("Change Group"), tr("Change group at current cell of Group column"),
        [this] { slotChangeGroup(); });
    add(tr("Edit To"), tr("Edit to-path at current cell of To column"), [this] { slotEditTo(); });
    QMenu *dc = menuPopup->addMenu(tr("DoubleClick Act Mode"));
    auto *group = new QActionGroup(this);
    group->setExclusive(true);
    actDcDirEdit = dc->addAction(QStringLiteral("DlgDirEdit"));
    actDcImageList = dc->addAction(QStringLiteral("DlgImageList"));
    for (QAction *a : {actDcDirEdit, actDcImageList}) {
        a->setCheckable(true);
        group->addAction(a);
    }
    connect(group, &QActionGroup::triggered, this, &FrmDirCategory::slotGroupDblCkActMode);
    menuPopup->addSeparator();
    add(tr("Categorize"), tr("Categorize folder in target, and remake tree"), [this] { slotReCategorize(); });
    add(tr("Load Category File"), tr("Load Category File, and re-categorize"),
        [this] { slotLoadCategoryFile(); });
    add(tr("Reload Category File"), tr("Read the category file again, and re-categorize"),
        [this] { slotReloadCategoryFile(); });
    add(tr("Edit Category File"), tr("Open category file in a text editor"),
        [this] { slotEditCategoryFile(); });
    add(tr("Set Target"), tr("Set target path, and recategorize"), [this] { slotSetTarget(); });
    add(tr("Add Target"), tr("Add target path, and recategorize"), [this] { slotAddTarget(); });
    add(tr("Set TO Dir"), tr("Set TO path from directory dialog"), [this] { slotChangeToBase(); });
    menuPopup->addSeparator();
    actTreeSort = menuPopup->addAction(tr("Tree Sort"));
    actTreeSort->setStatusTip(tr("Set enable/disable tree column"));
    actTreeSort->setCheckable(true);
    actTreeSort->setChecked(true);
    connect(actTreeSort, &QAction::triggered, this, &FrmDirCategory::slotTreeSort);
    menuPopup->addSeparator();
    add(tr("Init"), tr("Data Initiarize"), [this] { slotInit(); });
    add(tr("Delete Empty Dir"), tr("Delete empty folder in target dir"), [this] { slotDelEmpDir(); });
    menuPopup->addSeparator();
    // The menu entry asks before it moves, while the MoveDir button calls the same slot with false
    // and starts at once.
    add(tr("Exe Move"), tr("Exe to Move Dir"), [this] { slotExeMove(true); });
}

// ---------------------------------------------------------------------------------------------------
// Reset and settings

void FrmDirCategory::initFromSettings() {
    // Puts the whole frame back to the stored settings and also drops the targets, the plan and
    // the rows. No job may be running, because the worker's follow-up would then write into a
    // state that was just reset; slotInit stops the job first for this reason.
    AppSettings *s = AppSettings::instance();
    const bool grouping = settingBool(FRM_DIRCATE_GROUPING);
    grpSetBox->setChecked(grouping);
    frmSettingInner->setVisible(grouping);
    s->setBool(FRM_DIRCATE_GROUPING, grouping);

    const bool useFile = settingBool(FRM_DIRCATE_CTFILE_USE);
    chkCategoryFile->setChecked(useFile);
    editCategoryFPath->setEnabled(useFile);
    btnCategoryFPath->setEnabled(useFile);
    s->setBool(FRM_DIRCATE_CTFILE_USE, useFile);
    updateAlwaysDataInfo();

    strCategoryFile = settingString(FRM_DIRCATE_CTFILE);
    // The conditions run left to right, so loading is tried only for a file that exists. A failed
    // load leaves the old rules in ctgRules, which is why they are cleared here together with the
    // path.
    if (strCategoryFile.isEmpty() || !isFile(strCategoryFile) || !loadCategoryFile(strCategoryFile)) {
        strCategoryFile.clear();
        ctgRules.clear();
    }
    editCategoryFPath->setText(strCategoryFile);

    const bool sort = settingBool(FRM_DIRCATE_TREE_SORT);
    treeWidget->setSortingEnabled(sort);
    actTreeSort->setChecked(sort);

    sTargetDir.clear();
    // The plan is forgotten before the rows are cleared further down, so mDirItem does not keep
    // pointers to deleted rows.
    clearPlan();

    // Without a category file the move-to folder falls back to the one the user chose last; with
    // one, loadCategoryFile has already set it from the file.
    if (strCategoryFile.isEmpty()) {
        strMoveToDir = strUserMoveToDir;
        editTargetDPathTo->setText(strMoveToDir);
    }

    const int mode = settingInt(FRM_DIRCATE_DC_ACT_MODE);
    // A stored value other than 1 or 2 counts as 1, the rename dialog; 2 means the image list.
    iDblClickActMode = (mode == 1 || mode == 2) ? mode : 1;
    (iDblClickActMode == 2 ? actDcImageList : actDcDirEdit)->setChecked(true);

    editTargetDPathFrom->clear();
    treeWidget->clear();
}

void FrmDirCategory::clearPlan() {
    // Only the pointers to the rows are dropped, not the rows: the tree owns them, and the caller
    // has to clear it as well.
    strBaseDir.clear();
    strBaseParent.clear();
    strToRef.clear();
    nLeafDir = 0;
    mMoveTo.clear();
    mDirItem.clear();
    mGroupOf.clear();
    bPlanUsesRules = false;
}

bool FrmDirCategory::slotIsEdit() {
    return false;
}

void FrmDirCategory::slotInit() {
    stopJobAndWait();
    QMutexLocker lock(&mutex);
    initFromSettings();
    updateAlwaysDataInfo();
}

void FrmDirCategory::slotDeleteQueryInfo() {}

void FrmDirCategory::slotViewResizeRC(bool force) {
    // With force the columns are fitted whatever the setting says; otherwise the setting decides.
    if (!force && !settingBool(OPT_AUTO_RESIZE_RC)) return;
    for (int c = 0; c < 3; ++c)
        treeWidget->resizeColumnToContents(c);
}

QString FrmDirCategory::dataInfoText() const {
    QString text;
    if (chkCategoryFile->isChecked())
        text = QStringLiteral("Category:%1, TargetDir:%2, MoveDir:%3")
                   .arg(ctgRules.count())
                   .arg(nLeafDir)
                   .arg(mMoveTo.size());
    else
        text = QStringLiteral("TargetDir:%1, MoveDir:%2").arg(nLeafDir).arg(mMoveTo.size());
    return text + QLatin1Char(' ');
}

void FrmDirCategory::updateAlwaysDataInfo() {
    emit sig_StatusDataInfo(dataInfoText());
}

void FrmDirCategory::slotProgressStop(bool) {
    // Only raises the flag and returns at once. The worker looks at it between its steps, so the
    // job ends a little later and its follow-up still runs with what was reached.
    bStop = true;
}

void FrmDirCategory::on_grpSetBox_clicked(bool on) {
    frmSettingInner->setVisible(on);
    AppSettings::instance()->setBool(FRM_DIRCATE_GROUPING, on);
}

void FrmDirCategory::on_chkCategoryFile_clicked(bool on) {
    editCategoryFPath->setEnabled(on);
    btnCategoryFPath->setEnabled(on);
    AppSettings::instance()->setBool(FRM_DIRCATE_CTFILE_USE, on);
    updateAlwaysDataInfo();
}

void FrmDirCategory::on_btnCategoryFPath_clicked(bool) {
    slotLoadCategoryFile();
}
void FrmDirCategory::on_btnTargetDPathFrom_clicked(bool) {
    slotSetTarget();
}
void FrmDirCategory::on_btnTargetDPathTo_clicked(bool) {
    slotChangeToBase();
}
void FrmDirCategory::on_btnCategorize_clicked(bool) {
    slotReCategorize();
}
void FrmDirCategory::on_btnMoveDir_clicked(bool) {
    slotExeMove(false);
}

void FrmDirCategory::slotTreeSort(bool on) {
    treeWidget->setSortingEnabled(on);
    AppSettings::instance()->setBool(FRM_DIRCATE_TREE_SORT, on);
}

void FrmDirCategory::slotGroupDblCkActMode(QAction *action) {
    iDblClickActMode = action == actDcImageList ? 2 : 1;
    AppSettings::instance()->setInt(FRM_DIRCATE_DC_ACT_MODE, iDblClickActMode);
}

// ---------------------------------------------------------------------------------------------------
// Targets, move-to folder, category file

void FrmDirCategory::slotSetTarget() {
    if (isBusy()) return;
    const QString dir =
        Prompter::instance()->getExistingDirectory(this, tr("Select Target Dir"), sTargetDir.value(0));
    if (dir.isEmpty() || !isDir(dir)) return;
    // The old targets are dropped only after a valid folder was chosen, so cancelling the dialog
    // keeps them.
    sTargetDir.clear();
    slotAddTarget(QStringList{dir});
}

void FrmDirCategory::slotAddTarget() {
    if (isBusy()) return;
    const QString dir =
        Prompter::instance()->getExistingDirectory(this, tr("Select Target Dir"), sTargetDir.value(0));
    if (dir.isEmpty() || !isDir(dir)) return;
    slotAddTarget(QStringList{dir});
}

void FrmDirCategory::slotAddTarget(QStringList targets) {
    for (const QString &t : std::as_const(targets)) {
        if (!isDir(t)) continue;
        const QString clean = absCleanPath(t);
        // Duplicates are compared after cleaning, so two spellings that clean to the same path are
        // kept once. Entries that are not folders were skipped above, which also filters files out
        // of a drop.
        if (!sTargetDir.contains(clean)) sTargetDir.append(clean);
    }
    sTargetDir.sort(Qt::CaseSensitive);
    // The field shows just the first target of the sorted list, even when several are set.
    if (!sTargetDir.isEmpty()) editTargetDPathFrom->setText(sTargetDir.first());
    if (isBusy()) {
        // A drop or batch command during a run: categorize again once it is over.
        bRerunPending = true;
        return;
    }
    slotReCategorize();
}

void FrmDirCategory::setMoveToDir(const QString &dir, bool fromUser) {
    // The user's own choice is kept apart from strMoveToDir, which a category file or a plan may
    // replace, so that initFromSettings can return to it.
    if (fromUser) strUserMoveToDir = dir;
    editTargetDPathTo->setText(dir);
    if (dir == strMoveToDir) return;
    strMoveToDir = dir;
    // Targets already planned were built on the old folder, so an existing plan is made anew; with
    // no plan there is nothing to correct.
    if (!mMoveTo.isEmpty() && !isBusy()) slotReCategorize();
}

void FrmDirCategory::slotChangeToBase() {
    const QString dir = Prompter::instance()->getExistingDirectory(this, tr("Set TO Dir"), strMoveToDir);
    if (dir.isEmpty() || !isDir(dir)) return;
    setMoveToDir(absCleanPath(dir), true);
}

void FrmDirCategory::on_editTargetDPathTo_editingFinished() {
    const QString text = editTargetDPathTo->text().trimmed();
    // The signal also comes when the field merely loses the focus, so unchanged text has to end
    // here, or leaving the field would open the folder dialog.
    if (text == strMoveToDir) return;
    if (!text.isEmpty() && pathTaken(text) && isDir(text)) {
        setMoveToDir(absCleanPath(text), true);
        return;
    }
    // The text is restored before the dialog opens: the dialog takes the focus, which can send the
    // signal again, and the restored text then ends at the comparison above.
    editTargetDPathTo->setText(strMoveToDir);
    slotChangeToBase();
}

bool FrmDirCategory::loadCategoryFile(const QString &path, QString *why) {
    // Loading goes into a local object, and ctgRules is replaced only after success.
    CategoryRules loaded;
    if (!loaded.load(path)) {
        // A refused file changes nothing: the rules and the move-to folder stay as they were.
        Logger::error(QStringLiteral("Category file %1 refused: %2").arg(path, loaded.error()));
        if (why) *why = loaded.error();
        return false;
    }
    ctgRules = loaded;
    strMoveToDir = ctgRules.moveToDir();
    if (!strMoveToDir.isEmpty()) editTargetDPathTo->setText(strMoveToDir);
    for (const QString &p : ctgRules.problems())
        Logger::error(QStringLiteral("Category file %1: %2").arg(path, p));
    return true;
}

void FrmDirCategory::slotLoadCategoryFile() {
    if (isBusy()) return;
    const QString file = Prompter::instance()->getOpenFileName(this, tr("Category File"), strCategoryFile,
                                                               tr("CategoryFile (*.ctg);;All (*.*)"));
    if (file.isEmpty() || !isFile(file)) return;
    QString why;
    if (!loadCategoryFile(file, &why)) {
        Prompter::instance()->information(this, tr("Category File"),
                                          tr("%1 was not loaded: %2").arg(file, why));
        return;
    }
    updateAlwaysDataInfo();
    // Problems here are lines of a file that did load; the remaining rules are in use, so the user
    // is told and the work goes on.
    if (!ctgRules.problems().isEmpty()) {
        Prompter::instance()->information(
            this, tr("Category File"),
            tr("Lines left out:\n%1").arg(ctgRules.problems().join(QLatin1Char('\n'))));
    }
    QStringList failed;
    if (!ctgRules.createFolders(&failed)) {
        Prompter::instance()->information(
            this, tr("Failed Make Dir"),
            tr("Failed Make Dir which target dir move to it.\nExe context menu,  \"Change To BaseDir\""));
    } else if (!failed.isEmpty()) {
        // Example: five failed folders give three lines followed by the note that there are more,
        // which keeps the message box small.
        QStringList shown = failed.mid(0, 3);
        if (failed.size() > 3) shown.append(QStringLiteral(" ... and more"));
        Prompter::instance()->information(this, tr("Failed Make SubDir"),
                                          tr("Failed Make Dir,\n") + shown.join(QLatin1Char('\n')));
    }
    // The path is remembered only now, after a successful load. Folders that could not be made do
    // not prevent this, so the next reset reads the same file again.
    strCategoryFile = file;
    editCategoryFPath->setText(file);
    AppSettings::instance()->setString(FRM_DIRCATE_CTFILE, file);
    if (!mMoveTo.isEmpty()) slotReCategorize();
}

void FrmDirCategory::slotReloadCategoryFile() {
    if (isBusy() || strCategoryFile.isEmpty()) return;
    QString why;
    if (!loadCategoryFile(strCategoryFile, &why)) {
        Prompter::instance()->information(this, tr("Category File"),
                                          tr("%1 was not loaded: %2").arg(strCategoryFile, why));
        return;
    }
    QStringList failed;
    ctgRules.createFolders(&failed);
    updateAlwaysDataInfo();
    if (!mMoveTo.isEmpty()) slotReCategorize();
}

void FrmDirCategory::slotEditCategoryFile() {
    if (strCategoryFile.isEmpty() || !isFile(strCategoryFile)) return;
    // The editor runs on its own; the file is read again with "Reload Category File".
    Prompter *p = Prompter::instance();
    // The desktop's handler is tried first, then the programs named by VISUAL and EDITOR in this
    // order. The first that starts ends the search, and the message appears only when none did.
    if (p->openUrl(QUrl::fromLocalFile(strCategoryFile))) return;
    for (const char *var : {"VISUAL", "EDITOR"}) {
        const QString editor = qEnvironmentVariable(var);
        if (!editor.isEmpty() && p->startDetached(editor, {strCategoryFile})) return;
    }
    p->information(this, tr("Edit Category File"),
                   tr("No editor could be started for %1").arg(strCategoryFile));
}

bool FrmDirCategory::useRulesNow() const {
    // A ticked box with no rules loaded counts as working without rules; slotReCategorize then
    // hands the planner a null pointer.
    return chkCategoryFile->isChecked() && !ctgRules.isEmpty();
}

// ---------------------------------------------------------------------------------------------------
// Jobs

void FrmDirCategory::startJob(std::function<void(WorkProgress *)> body, std::function<void()> done) {
    // body runs in the worker and must not touch widgets, while done runs later in the GUI thread
    // from jobFinished. The stop flag is cleared here, before the thread exists, so a stop meant
    // for an earlier job cannot end this one. Callers check isBusy first, because pJob and
    // fnJobDone hold a single job.
    bStop = false;
    fnJobDone = std::move(done);
    auto progress = std::make_shared<Progress>(this);
    // The lambda shares ownership of the progress object, so it lives as long as the body that
    // uses it.
    pJob = QThread::create([body = std::move(body), progress]() { body(progress.get()); });
    connect(pJob, &QThread::finished, this, &FrmDirCategory::jobFinished);
    // The controls are locked before the thread starts, so even a job that ends at once is
    // unlocked after it was locked.
    setCursor(Qt::BusyCursor);
    btnCategorize->setEnabled(false);
    btnMoveDir->setEnabled(false);
    emit sig_MWMenuLock_addTarget();
    pJob->start();
}

void FrmDirCategory::jobFinished() {
    QThread *job = pJob;
    // A finished signal may still be queued from a job that stopJobAndWait has deleted; it is
    // ignored unless it comes from the current thread.
    if (!job || sender() != job) return;
    // Cleared before done() runs, because done may start the next job, as applyMoves does through
    // slotDelEmpDir, and that is refused while a job is set.
    pJob = nullptr;
    // The signal is sent shortly before the thread has really ended, and a running thread must not
    // be deleted.
    job->wait();
    job->deleteLater();
    // Moved out first: a job started inside done() stores its own follow-up in fnJobDone, and
    // clearing it afterwards would lose that one.
    auto done = std::move(fnJobDone);
    fnJobDone = nullptr;
    if (done) done();
    // When done() started another job or left rows to be opened, the frame stays locked and the
    // end comes from there.
    if (!isBusy()) endJob();
}

void FrmDirCategory::endJob() {
    unsetCursor();
    btnCategorize->setEnabled(true);
    btnMoveDir->setEnabled(true);
    emit sig_MWMenuUnlock_addTarget();
    if (bRerunPending) {
        // Cleared before the new run, or the end of that run would start yet another. sigJobEnded
        // then waits until the repeated run is over, so its listeners do not see the outdated plan
        // as final.
        bRerunPending = false;
        slotReCategorize();
        return;
    }
    emit sigJobEnded();
}

void FrmDirCategory::stopJobAndWait() {
    // Ends the job for good: the GUI thread blocks until the worker returns, and the follow-up is
    // dropped, so results of the aborted job are not applied. What the worker has already done on
    // disk stays done.
    const bool wasBusy = isBusy();
    if (pJob) {
        bStop = true;
        // Keeps the end of the thread from reaching jobFinished; a signal already in the queue
        // finds pJob null there and is ignored.
        disconnect(pJob, nullptr, this, nullptr);
        pJob->wait();
        delete pJob;
        pJob = nullptr;
        fnJobDone = nullptr;
    }
    // Also ends an opening of rows in progress: the timer already set for expandSlice finds
    // bBuilding false and returns.
    bBuilding = false;
    pBuildRoot = nullptr;
    vExpandNext.clear();
    bRerunPending = false;
    if (wasBusy) {
        unsetCursor();
        btnCategorize->setEnabled(true);
        btnMoveDir->setEnabled(true);
        emit sig_MWMenuUnlock_addTarget();
    }
}

// ---------------------------------------------------------------------------------------------------
// Categorize run

void FrmDirCategory::slotReCategorize() {
    if (isBusy()) {
        bRerunPending = true;
        return;
    }
    // The maps go before the rows, so mDirItem does not point at deleted items, and the old plan
    // is gone before the new one is computed.
    mMoveTo.clear();
    mDirItem.clear();
    mGroupOf.clear();
    treeWidget->clear();
    strBaseDir.clear();
    strBaseParent.clear();

    auto planner = std::make_shared<CategorizePlanner>();
    // The worker gets its own copy of the rules. The planner holds only a raw pointer to that
    // copy, so the job's lambda captures rules as well to keep it alive.
    auto rules = std::make_shared<CategoryRules>(ctgRules);
    auto result = std::make_shared<CategorizePlan>();
    auto rows = std::make_shared<PlanTree>();
    planner->setTargets(sTargetDir);
    planner->setMoveToDir(strMoveToDir);
    planner->setRules(useRulesNow() ? rules.get() : nullptr);
    planner->setStopFlag(&bStop);
    // The setting is read here in the GUI thread and passed on as a plain value, so the worker
    // need not ask for it.
    const bool sorted = settingBool(FRM_DIRCATE_TREE_SORT);
    std::atomic_bool *stop = &bStop;
    startJob(
        [planner, rules, result, rows, sorted, stop](WorkProgress *progress) {
            planner->setProgress(progress);
            *result = planner->run();
            // The rows too are made here: the window only takes them over. A stop of the plan
            // ends its phases; the rows are made of what they reached.
            if (result->leaves.size() == 1 && result->leaves.first() == result->baseDir) return;
            // The flag is lowered between the two phases, so a stop that ended the planning does
            // not also end the building of the rows. A stop after this point leaves rows.built
            // below the number of leaves, and applyPlan drops the rest from the plan.
            stop->store(false);
            rows->build(*result, sorted, stop, progress);
        },
        [this, result, rows]() { applyPlan(*result, *rows); });
}

QString FrmDirCategory::toText(const QString &target) const {
    if (target.isEmpty()) return QString();
    // Example: with strToRef /data/out the target /data/out/rock/live is shown as rock/live;
    // without a reference folder the full target is shown.
    if (strToRef.isEmpty()) return target;
    return QDir(strToRef).relativeFilePath(target);
}

void FrmDirCategory::showPlanOf(QTreeWidgetItem *row, const QString &leaf) {
    PlanTree::showPlan(row, leaf, mMoveTo, mGroupOf, strToRef);
}

void FrmDirCategory::applyPlan(const CategorizePlan &plan, PlanTree &rows) {
    // The worker has ended by now, so its result can be read without a lock.
    strBaseDir = plan.baseDir;
    strBaseParent = plan.baseParent;
    nLeafDir = plan.nLeafFound;
    mMoveTo = plan.moveTo;
    mGroupOf = plan.groupOf;
    bPlanUsesRules = plan.useRules;
    strToRef = plan.toRef;
    // The planner may have settled on another move-to folder than the one given; the field has to
    // follow, or later edits would plan against a folder the user does not see.
    if (plan.moveToReplaced) {
        strMoveToDir = plan.moveToDir;
        editTargetDPathTo->setText(strMoveToDir);
    }
    for (const QString &p : plan.problems)
        Logger::error(QStringLiteral("Categorize: ") + p);
    if (!plan.problems.isEmpty())
        emit sig_StatusMessage(
            tr("%1 folder(s) left unplanned, see the log").arg(plan.problems.size()));

    treeWidget->clear();
    treeWidget->setSortingEnabled(false);
    const QString rootName = strBaseDir == QLatin1String("/") ? strBaseDir : lastNameOfPath(strBaseDir);

    // The base folder is itself the only leaf. The job tests the same condition and builds no rows
    // then, so the two tests have to stay alike; the single row is made here and needs no opening
    // in slices.
    if (plan.leaves.size() == 1 && plan.leaves.first() == strBaseDir) {
        auto *row = new QTreeWidgetItem(QStringList{rootName});
        row->setCheckState(0, Qt::Checked);
        row->setData(0, kPathRole, strBaseDir);
        showPlanOf(row, strBaseDir);
        treeWidget->addTopLevelItem(row);
        row->setExpanded(true);
        mDirItem.insert(strBaseDir, row);
        treeWidget->setSortingEnabled(settingBool(FRM_DIRCATE_TREE_SORT));
        finishTree();
        return;
    }

    // Leaves that got no row (a stop) are not moved either.
    for (int i = rows.built; i < plan.leaves.size(); ++i)
        mMoveTo.remove(plan.leaves.at(i));
    // From here on the map points at rows that are about to pass into the tree with their root.
    mDirItem = rows.leafRows;
    vExpandNext = rows.parentsBottomUp;
    iBuildNext = 0;
    {
        const QSignalBlocker block(treeWidget);
        // In one insert, closed: the sort (the rows are already in its order) and the opening of
        // the rows below lay out nothing; the root opens last, laying all rows out once.
        pBuildRoot = rows.takeRoot();
        treeWidget->addTopLevelItem(pBuildRoot);
        treeWidget->setSortingEnabled(settingBool(FRM_DIRCATE_TREE_SORT));
    }
    bBuilding = true;
    // The timer of zero length gives the event loop a turn first, so the window stays responsive
    // before the opening begins.
    QTimer::singleShot(0, this, &FrmDirCategory::expandSlice);
}

void FrmDirCategory::expandSlice() {
    if (!bBuilding || !pBuildRoot) return;
    // Rows below a closed row open without a layout: a slice of them per turn of the event loop.
    QElapsedTimer slice;
    slice.start();
    // Without the block each opened row would reach on_tree_itemExpanded, which walks everything
    // below it again.
    const QSignalBlocker block(treeWidget);
    while (iBuildNext < vExpandNext.size()) {
        QTreeWidgetItem *row = vExpandNext.at(iBuildNext++);
        // The root is passed over here and opened after the loop, because opening it early would
        // make each later row cost a layout.
        if (row != pBuildRoot) row->setExpanded(true);
        // The clock is read only at each 256th row: with 600 rows that is after 256 and after 512.
        // Once more than 15 ms have passed the rest waits for the next turn, which goes on at
        // iBuildNext.
        if ((iBuildNext & 255) == 0 && slice.elapsed() > 15) {
            QTimer::singleShot(0, this, &FrmDirCategory::expandSlice);
            return;
        }
    }
    pBuildRoot->setExpanded(true);
    finishTree();
}

void FrmDirCategory::finishTree() {
    // The building state is cleared before endJob, which may start a waiting categorize run
    // straight away.
    bBuilding = false;
    pBuildRoot = nullptr;
    vExpandNext.clear();
    slotViewResizeRC(false);
    updateAlwaysDataInfo();
    if (!pJob) endJob();
}

// ---------------------------------------------------------------------------------------------------
// Tree rows

QString FrmDirCategory::pathOfItem(const QTreeWidgetItem *item) const {
    return item ? item->data(0, kPathRole).toString() : QString();
}

bool FrmDirCategory::isLeafRow(const QTreeWidgetItem *item) const {
    const QString path = pathOfItem(item);
    // The map has to lead back to this very row, so rows of inner folders and rows left without an
    // entry do not count. The path is also checked against the disk, since the folder may have
    // gone since the plan was made.
    return !path.isEmpty() && mDirItem.value(path) == item && pathTaken(path);
}

void FrmDirCategory::setSubtreeCheck(QTreeWidgetItem *item, Qt::CheckState state) {
    for (QTreeWidgetItem *row : rowsBelow(item))
        row->setCheckState(0, state);
}

void FrmDirCategory::updateAncestors(QTreeWidgetItem *item) {
    // Works from the nearest parent up to the root, since each level reads the state just set on
    // the level below. A partly checked child counts on neither side: of three children, two
    // checked and one partly, checked is 2 and unchecked 0, neither equals 3, and the parent
    // becomes partly checked.
    for (QTreeWidgetItem *p = item->parent(); p; p = p->parent()) {
        int checked = 0, unchecked = 0;
        for (int i = 0; i < p->childCount(); ++i) {
            const Qt::CheckState s = p->child(i)->checkState(0);
            checked += s == Qt::Checked;
            unchecked += s == Qt::Unchecked;
        }
        const int n = p->childCount();
        p->setCheckState(0, checked == n     ? Qt::Checked
                            : unchecked == n ? Qt::Unchecked
                                             : Qt::PartiallyChecked);
    }
}

void FrmDirCategory::on_tree_itemChanged(QTreeWidgetItem *item, int) {
    // Setting a check state sends this signal again for each row touched; the flag lets only the
    // outermost call do the work. Changes of text or data arrive here too, which is why most edits
    // of rows block the tree's signals.
    if (bInItemChanged || !item) return;
    bInItemChanged = true;
    Qt::CheckState state = item->checkState(0);
    // A click on a partly checked row checks it fully.
    if (state == Qt::PartiallyChecked && item->childCount() > 0) {
        state = Qt::Checked;
        item->setCheckState(0, state);
    }
    setSubtreeCheck(item, state);
    updateAncestors(item);
    bInItemChanged = false;
}

void FrmDirCategory::expandBelow(QTreeWidgetItem *item, bool expanded, bool &busy) {
    // The rows below signal again as they open or close: busy keeps that from walking again.
    if (busy || !item) return;
    busy = true;
    for (QTreeWidgetItem *row : rowsBelow(item))
        row->setExpanded(expanded);
    busy = false;
}

void FrmDirCategory::on_tree_itemCollapsed(QTreeWidgetItem *item) {
    expandBelow(item, false, bInCollapse);
}

void FrmDirCategory::on_tree_itemExpanded(QTreeWidgetItem *item) {
    expandBelow(item, true, bInExpand);
}

void FrmDirCategory::on_tree_itemDoubleClicked(QTreeWidgetItem *item, int column) {
    if (!item || isBusy()) return;
    // The slots called below work on the current row, so the clicked one has to become current
    // first.
    treeWidget->setCurrentItem(item, column);
    if (isLeafRow(item)) {
        if (column == 0)
            iDblClickActMode == 2 ? slotPreView() : slotEditName();
        else if (column == 1)
            slotChangeGroup();
        else if (column == 2)
            slotEditTo();
    } else if (column == 0) {
        // An inner row stands for a folder that is not moved itself, so it has no group or target
        // to edit and reacts only in the name column.
        slotEditName();
    }
}

void FrmDirCategory::contextMenuEvent(QContextMenuEvent *event) {
    event->accept();
    menuPopup->popup(event->globalPos());
}

void FrmDirCategory::dragEnterEvent(QDragEnterEvent *event) {
    // Link drops are not accepted; copy and move are both taken, and either way the paths merely
    // become targets.
    if (event->mimeData()->hasUrls() &&
        (event->proposedAction() == Qt::CopyAction || event->proposedAction() == Qt::MoveAction))
        event->acceptProposedAction();
}

void FrmDirCategory::dragMoveEvent(QDragMoveEvent *event) {
    if (event->mimeData()->hasUrls() &&
        (event->proposedAction() == Qt::CopyAction || event->proposedAction() == Qt::MoveAction))
        event->acceptProposedAction();
}

void FrmDirCategory::dropEvent(QDropEvent *event) {
    if (event->dropAction() == Qt::LinkAction) return;
    QStringList paths;
    for (const QUrl &url : event->mimeData()->urls()) {
        if (url.isLocalFile()) paths.append(url.toLocalFile());
    }
    // A single file with this suffix is not meant as a target: the handler returns without
    // accepting the proposed action.
    if (paths.size() == 1 && isFile(paths.first()) && lowerSuffix(paths.first()) == QLatin1String("tavo"))
        return;
    event->acceptProposedAction();
    slotAddTarget(paths);
}

// ---------------------------------------------------------------------------------------------------
// Edits of the plan

void FrmDirCategory::slotPreView() {
    QTreeWidgetItem *row = treeWidget->currentItem();
    if (!isLeafRow(row)) return;
    const QString dir = pathOfItem(row);
    if (previewHook()) {
        previewHook()(dir);
        return;
    }
    // No file named: the list selects the folder's first image.
    DlgImageList *list = DlgImageList::getInstance();
    list->setDirFile(dir, QString());
    list->show();
    list->raise();
    list->activateWindow();
}

void FrmDirCategory::openDirEdit(const QString &path) {
    DlgDirEdit *dlg = DlgDirEdit::getInstance();
    // strBaseParent is the folder above the base, so the chain of names in the dialog starts with
    // the base folder itself and its name can be picked too.
    dlg->setDir(path, strBaseParent);
    dlg->show();
    dlg->raise();
    dlg->activateWindow();
}

void FrmDirCategory::slotEditName() {
    if (isBusy()) return;
    QTreeWidgetItem *row = treeWidget->currentItem();
    if (!row) return;
    if (isLeafRow(row)) {
        openDirEdit(pathOfItem(row));
        return;
    }
    bool ok = false;
    const QString name = row->text(0);
    const QString text =
        Prompter::instance()->getText(this, tr("Rename Dir"), tr("NewName="), name, &ok).trimmed();
    // Cancelling, an empty name and an unchanged name all leave the folder alone.
    if (!ok || text.isEmpty() || text == name) return;
    renameMidDir(row, text);
    // The dialog may still hold a path below the renamed folder, which no longer exists under that
    // name.
    DlgDirEdit::getInstance()->hide();
}

bool FrmDirCategory::renameMidDir(QTreeWidgetItem *row, const QString &newName) {
    if (!row || isBusy()) return false;
    if (!CategoryRules::isFolderName(newName)) {
        Prompter::instance()->information(this, tr("Rename Dir"),
                                          tr("\"%1\" is not a folder name").arg(newName));
        return false;
    }
    // The path is put together from the names in the tree. Example: with strBaseParent /data/in/..
    // the row rock below in gives the holder /data/in and the old path /data/in/rock; for the root
    // row in there are no ancestors and the holder is /data.
    QStringList ancestors;
    for (QTreeWidgetItem *p = row->parent(); p; p = p->parent())
        ancestors.prepend(p->text(0));
    QString holder = strBaseParent;
    if (!ancestors.isEmpty()) holder += QLatin1Char('/') + ancestors.join(QLatin1Char('/'));
    holder = absCleanPath(holder);
    const QString old = absCleanPath(joinPath(holder, row->text(0)));
    // These cases end without a message: the row's own text is no folder name, the path comes out
    // as its holder, or the folder is no longer there.
    if (!CategoryRules::isFolderName(row->text(0)) || old == holder || !isDir(old)) return false;
    QString target = joinPath(holder, newName);
    QString error;
    // Renames on disk first; the plan is touched only after success. moveToFree may change target
    // to a numbered name, so everything below uses target and not newName.
    if (!DirMoveRunner::moveToFree(old, target, &error)) {
        sLastSummary = {QStringLiteral("FAILED: %1 -> %2: %3").arg(old, target, error)};
        Logger::error(sLastSummary.first());
        Prompter::instance()->warning(this, tr("Rename Dir"), tr("Cannot rename %1:\n%2").arg(old, error));
        return false;
    }
    sLastSummary = {QStringLiteral("%1 -> %2").arg(old, target)};
    Logger::info(QStringLiteral("Rename Dir ") + sLastSummary.first());

    // Every path at or below the renamed folder follows it; a name that merely starts the same way
    // (a for apple) does not.
    auto follow = [&](const QString &p) { return CategorizePlanner::replacePathPrefix(p, old, target); };
    // Keys of a map cannot be changed in place, so each map is built anew. Example: after renaming
    // /data/in/a to /data/in/b the key /data/in/a/x becomes /data/in/b/x, while /data/in/apple
    // stays.
    QMap<QString, QTreeWidgetItem *> items;
    for (auto it = mDirItem.cbegin(); it != mDirItem.cend(); ++it) {
        const QString np = follow(it.key());
        items.insert(np, it.value());
        if (np != it.key()) it.value()->setData(0, kPathRole, np);
    }
    mDirItem = items;
    QMap<QString, QString> plan;
    // Targets follow as well as sources, because a destination may itself lie below the renamed
    // folder.
    for (auto it = mMoveTo.cbegin(); it != mMoveTo.cend(); ++it)
        plan.insert(follow(it.key()), follow(it.value()));
    mMoveTo = plan;
    QMap<QString, QString> groups;
    for (auto it = mGroupOf.cbegin(); it != mGroupOf.cend(); ++it)
        groups.insert(follow(it.key()), it.value());
    mGroupOf = groups;
    for (QString &t : sTargetDir)
        t = follow(t);
    strBaseDir = follow(strBaseDir);
    // When the root row was renamed the base has a new path, and the folder above it is derived
    // again from that.
    if (!strBaseDir.isEmpty()) strBaseParent = strBaseDir + QStringLiteral("/..");
    strToRef = follow(strToRef);
    const QString moveTo = follow(strMoveToDir);
    if (moveTo != strMoveToDir) {
        strMoveToDir = moveTo;
        editTargetDPathTo->setText(moveTo);
    }
    strUserMoveToDir = follow(strUserMoveToDir);
    if (!sTargetDir.isEmpty()) editTargetDPathFrom->setText(sTargetDir.first());

    const QSignalBlocker block(treeWidget);
    // Shows the name really given: if rock was in use and the folder became rock(1), the row reads
    // rock(1).
    row->setText(0, QDir(holder).relativeFilePath(target));
    // All rows are written again, since the targets and the folder they are shown relative to may
    // both have changed.
    for (auto it = mDirItem.cbegin(); it != mDirItem.cend(); ++it)
        showPlanOf(it.value(), it.key());
    return true;
}

TakenPaths FrmDirCategory::takenTargets(const QString &except) const {
    // Collects the targets promised to other folders, so that a new one does not collide with a
    // move that has not happened yet and cannot be seen on disk. The folder named by except is
    // left out, so it may get its own target again; an empty name leaves out none.
    QSet<QString> taken;
    for (auto it = mMoveTo.cbegin(); it != mMoveTo.cend(); ++it) {
        if (it.key() != except) taken.insert(it.value());
    }
    return TakenPaths(taken);
}

void FrmDirCategory::slotDlgDirEditRename(QString oldPath, QString newPath) {
    QTreeWidgetItem *row = mDirItem.value(oldPath);
    // A dialog left open over an older plan names a folder that has no row any more: nothing to do.
    if (!row || isBusy()) return;
    // The request is checked here once more: only the last part of the path may differ, so a
    // rename cannot carry the folder to another parent.
    if (parentOfPath(newPath) != parentOfPath(oldPath) ||
        !CategoryRules::isFolderName(lastNameOfPath(newPath)))
        return;
    QString target = newPath;
    QString error;
    if (!DirMoveRunner::moveToFree(oldPath, target, &error)) {
        sLastSummary = {QStringLiteral("FAILED: %1 -> %2: %3").arg(oldPath, newPath, error)};
        Logger::error(sLastSummary.first());
        Prompter::instance()->warning(DlgDirEdit::getInstance(), tr("Rename Dir"),
                                      tr("Cannot rename %1:\n%2").arg(oldPath, error));
        return;
    }
    sLastSummary = {QStringLiteral("%1 -> %2").arg(oldPath, target)};
    Logger::info(QStringLiteral("Rename Dir ") + sLastSummary.first());

    // The renamed folder is planned again as a run would plan it.
    mMoveTo.remove(oldPath);
    mGroupOf.remove(oldPath);
    QString planned, group, problem;
    // The entry of the old path was removed above, so no folder has to be left out here.
    TakenPaths taken = takenTargets(QString());
    // bPlanUsesRules tells how the present plan was made, which may differ from the check box by
    // now; the row is planned the same way as its neighbours. When no target is found the folder
    // keeps its row without an entry in mMoveTo and is not moved.
    if (CategorizePlanner::planLeaf(target, bPlanUsesRules ? &ctgRules : nullptr, strMoveToDir, taken,
                                    &planned, &group, &problem)) {
        mMoveTo.insert(target, planned);
        if (bPlanUsesRules) mGroupOf.insert(target, group);
    } else if (!problem.isEmpty()) {
        Logger::error(QStringLiteral("Categorize: ") + problem);
    }
    mDirItem.remove(oldPath);
    mDirItem.insert(target, row);
    {
        // Blocked because each of these changes would otherwise run on_tree_itemChanged.
        const QSignalBlocker block(treeWidget);
        row->setData(0, kPathRole, target);
        row->setText(0, lastNameOfPath(target));
        showPlanOf(row, target);
    }
    // Done after the block has ended, on purpose for the tree: the signal lets on_tree_itemChanged
    // bring the check marks of the parents up to date.
    row->setCheckState(0, Qt::Checked);
    // Gives the dialog the path that really came about, so its next request starts from a folder
    // that exists. When a quick button asked for the rename, the dialog's next signal follows and
    // walks on from this row.
    openDirEdit(target);
}

void FrmDirCategory::walkLeaves(bool forward) {
    DlgDirEdit *dlg = DlgDirEdit::getInstance();
    dlg->hide();
    QTreeWidgetItem *row = treeWidget->currentItem();
    if (!row || isBusy()) return;
    // Stepping on counts as approval of the row just seen, so it is checked for the move.
    row->setCheckState(0, Qt::Checked);
    QTreeWidgetItem *next = row;
    do {
        // Steps at least once and then passes over rows with children. Only rows in opened
        // branches are visited, because itemBelow and itemAbove follow what the tree shows. At
        // either end next becomes null and the dialog stays hidden.
        next = forward ? treeWidget->itemBelow(next) : treeWidget->itemAbove(next);
    } while (next && next->childCount() > 0);
    if (!next) return;
    treeWidget->setCurrentItem(next);
    if (isLeafRow(next)) openDirEdit(pathOfItem(next));
}

void FrmDirCategory::slotDlgDirEditReturnPrev() {
    walkLeaves(false);
}
void FrmDirCategory::slotDlgDirEditReturnNext() {
    walkLeaves(true);
}
void FrmDirCategory::slotDlgDirEditReturnClose() {
    DlgDirEdit::getInstance()->hide();
}

void FrmDirCategory::slotChangeGroup() {
    QTreeWidgetItem *row = treeWidget->currentItem();
    if (!row || isBusy()) return;
    QList<QTreeWidgetItem *> rows;
    // A row with children stands for all the childless rows below it, so one choice can regroup a
    // whole branch.
    if (row->childCount() == 0) {
        rows.append(row);
    } else {
        for (QTreeWidgetItem *r : rowsBelow(row)) {
            if (r->childCount() == 0) rows.append(r);
        }
    }
    if (rows.isEmpty()) return;
    const QStringList groups = ctgRules.groups();
    // The list opens on the group of the first row, even when the others differ.
    QString chosen = rows.first()->text(1);
    DlgGroupSelect pick(this);
    pick.setWindowTitle(tr("Change Group"));
    pick.setListWithNull(groups, &chosen);
    // Anything but an explicit pick leaves the plan as it is.
    const int code = Prompter::instance()->exec(&pick);
    if (code == DlgGroupSelect::kCancelCode || chosen == DlgGroupSelect::cancelText()) return;
    // A negative code that is not the cancel code means no group. Otherwise code and text have to
    // agree: with the groups jazz and rock, code 1 with rock is taken, while code 1 with jazz, or
    // code 2, changes nothing.
    if (code < 0) chosen.clear();
    else if (code >= groups.size() || groups.at(code) != chosen) return;

    const QSignalBlocker block(treeWidget);
    for (QTreeWidgetItem *r : std::as_const(rows)) {
        const QString leaf = pathOfItem(r);
        if (leaf.isEmpty() || mDirItem.value(leaf) != r) continue;
        // The old entries go first, so a leaf that gets no group or no target ends up unplanned
        // and stays where it is.
        mMoveTo.remove(leaf);
        mGroupOf.remove(leaf);
        if (chosen.isEmpty()) {
            showPlanOf(r, leaf);
            continue;
        }
        QString problem;
        // Collected anew for each leaf, so the targets handed out earlier in this loop count as
        // taken.
        TakenPaths taken = takenTargets(leaf);
        const QString t = CategorizePlanner::planTarget(leaf, strMoveToDir, chosen, taken, &problem);
        if (t.isEmpty()) {
            Logger::error(QStringLiteral("Change Group: ") + problem);
            showPlanOf(r, leaf);
            continue;
        }
        mMoveTo.insert(leaf, t);
        mGroupOf.insert(leaf, chosen);
        r->setText(1, chosen);
        r->setText(2, QDir(strMoveToDir).relativeFilePath(t));
    }
    updateAlwaysDataInfo();
}

void FrmDirCategory::slotEditTo() {
    QTreeWidgetItem *row = treeWidget->currentItem();
    if (!row || isBusy()) return;
    if (!isLeafRow(row)) {
        Prompter::instance()->information(this, tr("Re-Select"), tr("please select term cell"));
        return;
    }
    const QString leaf = pathOfItem(row);
    const QString current = mMoveTo.value(leaf);
    bool ok = false;
    const QString text =
        Prompter::instance()->getText(this, tr("Rename ToPath"), tr("NewName="), current, &ok).trimmed();
    if (!ok || text.isEmpty() || text == current) return;
    // A typed target is taken only as an absolute path outside the folder itself: a relative one
    // would depend on the program's current folder.
    const QString clean = QDir::cleanPath(text);
    if (!QDir::isAbsolutePath(clean) || CategorizePlanner::isAtOrBelow(clean, leaf) ||
        clean == QLatin1String("/")) {
        Prompter::instance()->information(
            this, tr("Rename ToPath"),
            tr("\"%1\" is not an absolute folder path outside the folder").arg(text));
        return;
    }
    mMoveTo.remove(leaf);
    TakenPaths taken = takenTargets(leaf);
    // Starts from the typed path and may come back with another one when that is taken, so t is
    // stored and shown, not the text as typed.
    const QString t = CategorizePlanner::freeTarget(clean, taken);
    mMoveTo.insert(leaf, t);
    {
        const QSignalBlocker block(treeWidget);
        row->setText(2, t);
    }
    DlgDirEdit::getInstance()->hide();
    updateAlwaysDataInfo();
}

// ---------------------------------------------------------------------------------------------------
// Moves and empty folders

void FrmDirCategory::slotExeMove(bool confirm) {
    if (isBusy()) return;
    if (confirm) {
        const auto answer =
            Prompter::instance()->warning(this, tr("Move Dir"), tr("Move Dir, OK ?\nMoves cannot be undone."),
                                          QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
        if (answer != QMessageBox::Ok) return;
    }
    QList<DirMove> moves;
    for (auto it = mMoveTo.cbegin(); it != mMoveTo.cend(); ++it) {
        const QTreeWidgetItem *row = mDirItem.value(it.key());
        // Partly checked rows do not count, and a plan entry without a row is left out. The list
        // is a copy in the order of the paths, so the worker does not read the maps of the GUI
        // thread.
        if (row && row->checkState(0) == Qt::Checked) moves.append({it.key(), it.value()});
    }
    // Written by the worker and read by the follow-up, which runs after the thread has ended; the
    // shared pointer keeps the list alive in between.
    auto results = std::make_shared<QList<DirMoveResult>>();
    startJob(
        [moves, results, this](WorkProgress *progress) {
            DirMoveRunner runner;
            runner.setStopFlag(&bStop);
            runner.setProgress(progress);
            *results = runner.run(moves);
        },
        [this, results]() { applyMoves(*results); });
}

void FrmDirCategory::applyMoves(const QList<DirMoveResult> &results) {
    QStringList lines;
    int moved = 0, failed = 0, notRun = 0;
    for (const DirMoveResult &r : results) {
        if (r.status == DirMoveResult::Moved) {
            ++moved;
            lines.append(QStringLiteral("%1 -> %2").arg(r.from, r.to));
            Logger::info(QStringLiteral("Move Dir ") + lines.last());
            mMoveTo.remove(r.from);
            mGroupOf.remove(r.from);
            // take() removes the pointer from the map before the row is deleted. Moved folders
            // leave both plan and tree, whereas failed ones keep everything and can be tried
            // again.
            if (QTreeWidgetItem *row = mDirItem.take(r.from)) removeRowAndEmptyParents(row);
        } else if (r.status == DirMoveResult::Failed) {
            ++failed;
            lines.append(QStringLiteral("FAILED: %1 -> %2: %3").arg(r.from, r.plannedTo, r.error));
            Logger::error(QStringLiteral("Move Dir ") + lines.last());
        } else {
            ++notRun;
        }
    }
    sLastSummary = lines;
    if (!results.isEmpty()) {
        // Example: three moved, one failed and one not run give all three sentences in the
        // heading, while the list below names the moved and failed folders only.
        QString head = tr("Moved %1 folder(s).").arg(moved);
        if (failed) head += QLatin1Char(' ') + tr("%1 failed and stay in the plan.").arg(failed);
        if (notRun) head += QLatin1Char(' ') + tr("Stopped: %1 not moved.").arg(notRun);
        showSummary(head, lines);
    }
    if (failed || notRun) {
        // What did not move keeps its row and its plan.
        updateAlwaysDataInfo();
        return;
    }
    // Reached only when nothing failed or was left over, including when there was nothing to move.
    // Its follow-up resets the frame, which would throw away the plan of folders still waiting.
    slotDelEmpDir();
}

void FrmDirCategory::showSummary(const QString &head, const QStringList &lines) {
    QDialog dlg(this);
    dlg.setObjectName(QStringLiteral("MoveSummary"));
    dlg.setWindowTitle(tr("Move Dir"));
    auto *layout = new QVBoxLayout(&dlg);
    auto *label = new QLabel(
        head + QLatin1Char('\n') + tr("Moves cannot be undone; every move is listed below."), &dlg);
    auto *text = new QPlainTextEdit(&dlg);
    text->setObjectName(QStringLiteral("summaryText"));
    text->setReadOnly(true);
    text->setPlainText(lines.join(QLatin1Char('\n')));
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok, &dlg);
    connect(box, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    layout->addWidget(label);
    layout->addWidget(text, 1);
    layout->addWidget(box);
    dlg.resize(600, 300);
    Prompter::instance()->exec(&dlg);
}

void FrmDirCategory::removeRowAndEmptyParents(QTreeWidgetItem *row) {
    const QSignalBlocker block(treeWidget);
    // The parent is read before the row is deleted, and deleting an item also takes it out of the
    // tree.
    QTreeWidgetItem *parent = row->parent();
    delete row;
    // Climbs while parents are left without children, but stops at the top row, which has no
    // parent and stays even when empty. Example: removing x from root/a/b/x takes b and a along
    // when they held nothing else.
    while (parent && parent->parent() && parent->childCount() == 0) {
        QTreeWidgetItem *up = parent->parent();
        delete parent;
        parent = up;
    }
}

void FrmDirCategory::slotDelEmpDir() {
    if (isBusy()) return;
    // Without a categorize run there is no base folder, and the walk would work on the current folder.
    if (strBaseDir.isEmpty() || !isDir(strBaseDir)) {
        Prompter::instance()->information(this, tr("Delete Empty Dir"),
                                          tr("No base folder: categorize first."));
        return;
    }
    // The worker gets its own copy of the path, independent of the member.
    const QString base = strBaseDir;
    auto failures = std::make_shared<QStringList>();
    startJob(
        [base, failures, this](WorkProgress *progress) {
            DirMoveRunner runner;
            runner.setStopFlag(&bStop);
            runner.setProgress(progress);
            runner.removeEmptyBelow(base, *failures);
        },
        [this, failures]() {
            for (const QString &f : std::as_const(*failures))
                Logger::error(f);
            // The tree may now show folders that are gone, so the frame is reset: targets, plan
            // and rows are dropped, and new targets are needed for the next run.
            initFromSettings();
            updateAlwaysDataInfo();
        });
}
