#pragma once

#include "CategorizePlanner.h"
#include "CategoryRules.h"
#include "DirMoveRunner.h"
#include "Frm.h"

#include <QHash>
#include <QMap>
#include <QMutex>
#include <QPointer>
#include <QStringList>

#include <atomic>
#include <functional>

class QAction;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QThread;
class QTreeWidget;
class QTreeWidgetItem;
class PlanTree;

// The folder categorizer: finds the leaf folders (folders that directly hold images) below target
// folders, plans a new place for each one (by the rules of a category file, or flattened into one
// folder), shows the plan as a checkable tree (Name, Group, To), lets the user rename folders and
// change groups and targets, and moves the checked folders. Moves cannot be undone.
//
// Walks, moves and empty-folder removal run in a worker thread, and so does the making of the plan's
// rows; the GUI thread takes the rows over and opens them a slice at a time, so the window stays
// responsive and the Stop button works. While a job runs, the operations that change the plan do nothing.
class FrmDirCategory : public Frm {
    Q_OBJECT
public:
    explicit FrmDirCategory(QWidget *parent = nullptr);
    ~FrmDirCategory() override;

    // What "PreView" runs with the leaf folder instead of the image list (an empty hook restores it).
    using PreviewHook = std::function<void(const QString &folder)>;
    static void setPreviewHook(PreviewHook hook);

    // State for the window and for tests.
    bool isBusy() const { return pJob != nullptr || bBuilding; }
    // The Stop button was pressed since the current (or last) job started.
    bool stopRequested() const { return bStop.load(); }
    QTreeWidget *tree() const { return treeWidget; }
    QStringList targetDirs() const { return sTargetDir; }
    QString baseDir() const { return strBaseDir; }
    QString baseParent() const { return strBaseParent; }
    QString moveToDir() const { return strMoveToDir; }
    QString categoryFile() const { return strCategoryFile; }
    const CategoryRules &rules() const { return ctgRules; }
    int leafCount() const { return nLeafDir; }
    QMap<QString, QString> plan() const { return mMoveTo; }
    QTreeWidgetItem *itemOfPath(const QString &path) const { return mDirItem.value(path); }
    QString pathOfItem(const QTreeWidgetItem *item) const;
    int dblClickActMode() const { return iDblClickActMode; }
    QString dataInfoText() const;
    // Lines of the last move or rename summary: "from -> to" for each folder moved, "FAILED: ..." for
    // each failure.
    QStringList lastSummary() const { return sLastSummary; }
    QMenu *popupMenu() const { return menuPopup; }

    bool slotIsEdit() override;
    void slotInit() override;
    void slotDeleteQueryInfo() override;
    void slotAddTarget(QStringList targets) override;
    void slotViewResizeRC(bool force) override;
    void updateAlwaysDataInfo() override;
    void slotProgressStop(bool checked) override;

signals:
    // A walk, move or folder removal has ended and its result is shown.
    void sigJobEnded();

public slots:
    void slotSetTarget();
    void slotAddTarget();
    void slotChangeToBase();
    void slotReCategorize();
    // Reads a category file into the rules; a refused file (unreadable, no text) changes nothing and
    // gives its reason.
    bool loadCategoryFile(const QString &path, QString *why = nullptr);
    void slotLoadCategoryFile();
    void slotReloadCategoryFile();
    void slotEditCategoryFile();
    void slotTreeSort(bool on);
    void slotGroupDblCkActMode(QAction *action);

    void slotPreView();
    void slotEditName();
    bool renameMidDir(QTreeWidgetItem *row, const QString &newName);
    void slotDlgDirEditRename(QString oldPath, QString newPath);
    void slotDlgDirEditReturnPrev();
    void slotDlgDirEditReturnNext();
    void slotDlgDirEditReturnClose();
    void slotChangeGroup();
    void slotEditTo();
    void slotExeMove(bool confirm = true);
    void slotDelEmpDir();

    void on_grpSetBox_clicked(bool on);
    void on_chkCategoryFile_clicked(bool on);
    void on_btnCategoryFPath_clicked(bool checked = false);
    void on_btnTargetDPathFrom_clicked(bool checked = false);
    void on_btnTargetDPathTo_clicked(bool checked = false);
    void on_editTargetDPathTo_editingFinished();
    void on_btnCategorize_clicked(bool checked = false);
    void on_btnMoveDir_clicked(bool checked = false);
    void on_tree_itemDoubleClicked(QTreeWidgetItem *item, int column);
    void on_tree_itemChanged(QTreeWidgetItem *item, int column);
    void on_tree_itemCollapsed(QTreeWidgetItem *item);
    void on_tree_itemExpanded(QTreeWidgetItem *item);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    class Progress;

    void buildForm();
    void buildMenu();
    void initFromSettings();
    void clearPlan();
    // Opens or closes every row below item along with it (the tree view's own toggle).
    void expandBelow(QTreeWidgetItem *item, bool expanded, bool &busy);

    // Jobs: body runs in the worker; done runs in the GUI thread afterwards.
    void startJob(std::function<void(WorkProgress *)> body, std::function<void()> done);
    void stopJobAndWait();
    void jobFinished();
    void endJob();

    void applyPlan(const CategorizePlan &plan, PlanTree &rows);
    void expandSlice();
    void finishTree();
    void applyMoves(const QList<DirMoveResult> &results);
    void showSummary(const QString &title, const QStringList &lines);

    bool isLeafRow(const QTreeWidgetItem *item) const;
    // Row of a leaf folder: columns Group and To from the plan.
    void showPlanOf(QTreeWidgetItem *row, const QString &leaf);
    QString toText(const QString &target) const;
    TakenPaths takenTargets(const QString &except) const;
    void removeRowAndEmptyParents(QTreeWidgetItem *row);
    void setSubtreeCheck(QTreeWidgetItem *item, Qt::CheckState state);
    void updateAncestors(QTreeWidgetItem *item);
    void openDirEdit(const QString &path);
    void walkLeaves(bool forward);
    bool useRulesNow() const;
    void setMoveToDir(const QString &dir, bool fromUser);

    // Targets and plan.
    QStringList sTargetDir;
    QString strBaseDir;
    QString strBaseParent;
    int nLeafDir = 0;
    QMap<QString, QString> mMoveTo;
    QMap<QString, QTreeWidgetItem *> mDirItem;
    QMap<QString, QString> mGroupOf;
    bool bPlanUsesRules = false;
    QString strToRef;
    QString strCategoryFile;
    QString strMoveToDir;
    QString strUserMoveToDir;
    CategoryRules ctgRules;
    std::atomic_bool bStop{false};
    QMutex mutex;
    QMenu *menuPopup = nullptr;
    int iDblClickActMode = 1;
    QStringList sLastSummary;

    // The running job.
    QThread *pJob = nullptr;
    std::function<void()> fnJobDone;
    bool bRerunPending = false;

    // The hand-over of the rows a finished walk made: the rows below the root open in slices.
    bool bBuilding = false;
    QList<QTreeWidgetItem *> vExpandNext;
    int iBuildNext = 0;
    QTreeWidgetItem *pBuildRoot = nullptr;

    // Guards against the tree signals that the handlers cause themselves.
    bool bInItemChanged = false;
    bool bInExpand = false;
    bool bInCollapse = false;

    // Form.
    QGroupBox *grpSetBox = nullptr;
    QFrame *frmSettingInner = nullptr;
    QCheckBox *chkCategoryFile = nullptr;
    QLineEdit *editCategoryFPath = nullptr;
    QPushButton *btnCategoryFPath = nullptr;
    QLineEdit *editTargetDPathFrom = nullptr;
    QPushButton *btnTargetDPathFrom = nullptr;
    QLineEdit *editTargetDPathTo = nullptr;
    QPushButton *btnTargetDPathTo = nullptr;
    QPushButton *btnCategorize = nullptr;
    QPushButton *btnMoveDir = nullptr;
    QTreeWidget *treeWidget = nullptr;

    // Context menu.
    QAction *actTreeSort = nullptr;
    QAction *actDcDirEdit = nullptr;
    QAction *actDcImageList = nullptr;
};
