#pragma once
// The program's one main window: menus and configurable toolbars, the mode list
// with one frame per mode, the File menu flows, the status bar with its progress
// line, and the menu lock held while a job runs. Frames are driven only through
// the Frm interface.
#include "ProgressLine.h"

#include <QList>
#include <QMainWindow>
#include <QMetaObject>
#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <functional>

class Frm;
class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QThread;
class ThreadDataTr;

class MWTavoBase : public QMainWindow {
    Q_OBJECT
public:
    explicit MWTavoBase(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~MWTavoBase() override;

    void loadSetting();
    void saveSetting();
    void createModes();
    void updateMenu();
    // False when the index names no mode or a mode without a frame (nothing changes then).
    bool changeMode(int index);
    void changeModeBySuffix(const QString &path);
    void addRecentFile(const QString &path);
    void autoLoad();
    void showQueryDialog();

    // Batch forms: the same as the menu commands without dialogs, then a wait
    // while a job holds the File menu. Return false when nothing was started.
    // why: the reason of a failure (no such folder or file, a job that was stopped or ended
    // abnormally, nothing started).
    bool addData(const QString &path, QString *why = nullptr);
    bool loadData(const QString &path);
    bool saveData(const QString &path);
    bool saveDataComp(const QString &path);
    bool saveDataCache(const QString &path);
    // Serves events until no job holds the menus (the File menu is enabled again).
    void waitWhileLocked();
    // Batch settings, already checked by the caller (each at least 1).
    void setCacheAppSize(int megabytes);
    void setCacheBlockNum(int blocks);
    void setNThread(int threads);
    // Warns when the dust still holds files (they go at the next clear).
    void checkDustEmpty();

    // The current frame (null when no mode has a frame).
    Frm *currentFrame() const;
    int currentModeId() const;
    bool isMenuLocked() const { return bMenuLock; }
    // No job, load, save, conversion or progress line is running.
    bool isIdle() const;
    // A close came while work ran: the work was told to stop and the window closes when it has ended.
    bool isClosePending() const { return bClosePending && !bClosed; }
    bool isClosed() const { return bClosed; }
    // The next close asks nothing (a batch run answers no questions: the result was its to save).
    void setCloseWithoutQuestion(bool on) { bCloseWithoutQuestion = on; }
    const ProgressLine &progressLine() const { return progress; }
    // How many times the progress text was rewritten (benchmarks and tests).
    qint64 progressRewrites() const { return nProgRewrites; }
    qint64 progressBarMoves() const { return nProgBarMoves; }

    // The process-wide "settings applied" flag: updateMenu does nothing before it.
    static bool settingLoaded();
    static void resetSettingLoaded();

    // Lists of the mode list, in mode-index order.
    QList<QAction *> lModeActions;
    QStringList lModeCaptions;
    QList<int> lModeIds;
    QStringList lModeSuffixes;
    QList<Frm *> lFrms;
    Frm *frmCategory = nullptr;
    int iMode = 0;

    QString strLastDir;
    QStringList lLastTargets;
    QList<QAction *> lRecentFileActions;

    QMenu *menuSearch = nullptr, *menuTarget = nullptr, *menuMode = nullptr, *menuMatchMode = nullptr,
          *menuFile = nullptr, *menuFileSaveAs = nullptr, *menuEdit = nullptr, *menuGrpSimType = nullptr,
          *menuView = nullptr, *menuToolbar = nullptr, *menuSimType = nullptr, *menuEdgeLevelFilter = nullptr,
          *menuEdgeLimit = nullptr, *menuNodeName = nullptr, *menuNodeComp = nullptr,
          *menuNodeLevelFilter = nullptr, *menuViewColumn = nullptr, *menuThumbSize = nullptr,
          *menuOption = nullptr, *menuWindow = nullptr, *menuHelp = nullptr, *menuContext = nullptr;
    QMenu *menuTBMatchMode = nullptr, *menuTBViewSimType = nullptr;

    QActionGroup *agTarget = nullptr, *agMode = nullptr, *agMatchMode = nullptr, *agRecentFile = nullptr,
                 *agGrpSimType = nullptr, *agSimType = nullptr, *agEdgeLevelFilter = nullptr,
                 *agEdgeLimit = nullptr, *agNodeName = nullptr, *agNodeComp = nullptr,
                 *agNodeLevelFilter = nullptr, *agThumbSize = nullptr;

    QAction *actSep1 = nullptr, *actSep2 = nullptr, *actSep3 = nullptr, *actSep4 = nullptr,
            *actSep5 = nullptr;
    // Search
    QAction *actTargetSelf = nullptr, *actTargetQuery = nullptr, *actSearchConvert = nullptr,
            *actExit = nullptr, *actModeConvert = nullptr, *actReFolder = nullptr;
    // File
    QAction *actFileLoad = nullptr, *actFileSave = nullptr, *actFileSaveAsName = nullptr,
            *actFileSaveAsComp = nullptr, *actFileSaveAsUseCache = nullptr,
            *actFileClearRecentFiles = nullptr, *actFileAdd = nullptr, *actFileClear = nullptr,
            *actFileClearAll = nullptr, *actFileClearCache = nullptr, *actFileClearCacheAll = nullptr,
            *actFileSimResult = nullptr, *actFileJudgeSim = nullptr;
    // Edit
    QAction *actEditUndo = nullptr, *actEditRedo = nullptr, *actEditSelectAll = nullptr,
            *actEditReThumb = nullptr, *actEditReView = nullptr, *actEditReEdge = nullptr,
            *actEditReNode = nullptr, *actEditReTarget = nullptr, *actEditBaseDir = nullptr,
            *actEditReNodeRepair = nullptr, *actGrpSimTypeFirst = nullptr, *actGrpSimTypeBound2 = nullptr,
            *actGrpSimTypeFull = nullptr, *actEditNodeLevelPlus = nullptr, *actEditNodeLevelMinus = nullptr,
            *actEditNodeLevelCustom = nullptr, *actEditEdgeLevelPlus = nullptr,
            *actEditEdgeLevelMinus = nullptr, *actEditEdgeLevelCustom = nullptr, *actEditNodeZip = nullptr;
    // View
    QAction *actViewResizeTableRowCol = nullptr, *actSimTypeNone = nullptr,
            *actSimTypeGroupComplete = nullptr, *actSimTypeGroupDiffDName = nullptr,
            *actSimTypeGroupDiffFName = nullptr, *actSimTypeGroupSubset = nullptr,
            *actSimTypeGroupSamePart = nullptr, *actSimTypeFileComplete = nullptr,
            *actSimTypeFileDiffFName = nullptr, *actViewSimValLimitHigh = nullptr,
            *actViewSimValLimitLow = nullptr, *actViewSimValLimitEdge = nullptr,
            *actEdgeLevelFilterNone = nullptr, *actEdgeLevelFilterEqual = nullptr,
            *actEdgeLevelFilterNotEqual = nullptr, *actEdgeLevelFilterOver = nullptr,
            *actEdgeLevelFilterUnder = nullptr, *actViewEdgeLevelFilterThreshold = nullptr,
            *actEdgeLimitNone = nullptr, *actEdgeLimit1 = nullptr, *actEdgeLimit2 = nullptr,
            *actEdgeLimit3 = nullptr, *actEdgeLimit4 = nullptr, *actEdgeLimit5 = nullptr,
            *actEdgeLimitCustom = nullptr, *actNodeNameAbs = nullptr, *actNodeNameRel = nullptr,
            *actNodeNameTerm = nullptr, *actViewNodeCompInverse = nullptr, *actNodeCompPath = nullptr,
            *actNodeCompName = nullptr, *actNodeCompLevel = nullptr, *actNodeCompDate = nullptr,
            *actNodeCompSize = nullptr, *actNodeLevelFilterNone = nullptr, *actNodeLevelFilterEqual = nullptr,
            *actNodeLevelFilterNotEqual = nullptr, *actNodeLevelFilterOver = nullptr,
            *actNodeLevelFilterUnder = nullptr, *actNodeLevelFilterEqualBoth = nullptr,
            *actNodeLevelFilterNotEqualBoth = nullptr, *actViewNodeLevelFilterThreshold = nullptr,
            *actViewColumnThumbNA = nullptr, *actViewColumnNameNA = nullptr, *actViewColumnLevelNA = nullptr,
            *actViewColumnThumbNB = nullptr, *actViewColumnNameNB = nullptr, *actViewColumnLevelNB = nullptr,
            *actViewColumnNameE = nullptr, *actViewColumnLevelE = nullptr, *actViewThumb = nullptr,
            *actThumbSize1 = nullptr, *actThumbSize2 = nullptr, *actThumbSize3 = nullptr,
            *actThumbSizeCustom = nullptr, *actViewInfo = nullptr;
    // Option
    QAction *actOptNNEMax = nullptr, *actOptSetUnionDust = nullptr, *actOptSetDustPath = nullptr,
            *actOptClearDust = nullptr, *actOptClearDustAtEnd = nullptr, *actOptLimitMem = nullptr,
            *actOptNThread = nullptr, *actOptAutoResizeTableRC = nullptr, *actOptFont = nullptr,
            *actOptDefault = nullptr, *actOptSave = nullptr, *actOptAppSize = nullptr,
            *actOptCacheMemory = nullptr, *actOptCachePath = nullptr, *actOptCacheAppSize = nullptr,
            *actOptCacheBlockNum = nullptr;
    // Window, Help
    QAction *actWindowFileView = nullptr, *actWindowImageView = nullptr, *actHelpDocHtml = nullptr,
            *actHelpAboutQt = nullptr, *actHelpDocLicenseLGPL = nullptr, *actHelpDocLicenseOpenCV = nullptr,
            *actHelpVersion = nullptr;

    QLabel *lblDataInfo = nullptr;
    QProgressBar *pbProgress = nullptr;
    QPushButton *btnStop = nullptr;
    QString strProgMess;
    // The mode conversion's thread while one runs (read by the Stop button), and the frame it fills.
    QPointer<ThreadDataTr> threadDataTr;
    QPointer<Frm> convertTarget;

public slots:
    void slotSearchMode(QAction *action);
    void slotMatchModeGroup(QAction *action);
    void slotSearchTarget(QAction *action);
    void slotSearchQuery(QStringList paths);
    void slotSearchConvert();
    void slotModeConvert();
    void slotModeConvertEnd();
    void slotExit();

    void slotFileAdd();
    void slotFileLoad();
    void slotFileSave();
    void slotFileSaveAsName(bool ask = true, bool confirm = true, int saveType = 0);
    void slotFileSaveAsComp();
    void slotFileSaveAsUseCache();
    void slotFileRecentFile(QAction *action);
    void slotFileClearRecentFiles();
    void slotFileClear();
    void slotFileClearAll();
    void slotFileClearCache();
    void slotFileClearCacheAll();
    void slotFileSimResult();
    void slotFileJudgeSim();

    void slotEditUndo();
    void slotEditRedo();
    void slotEditSelectAll();
    void slotEditReThumb();
    void slotEditReView();
    void slotEditReEdge();
    void slotEditReNode();
    void slotEditReTarget();
    void slotEditBaseDir();
    void slotEditReNodeRepair(bool on);
    void slotViewGrpSimType(QAction *action);
    void slotEditNodeLevelPlus();
    void slotEditNodeLevelMinus();
    void slotEditNodeLevelCustom();
    void slotEditEdgeLevelPlus();
    void slotEditEdgeLevelMinus();
    void slotEditEdgeLevelCustom();
    void slotEditNodeZip();

    void slotViewResizeTableRowCol();
    void slotViewSimType(QAction *action);
    void slotViewSimValLimitHigh();
    void slotViewSimValLimitLow();
    void slotViewSimValLimitEdge();
    void slotViewEdgeLevelFilter(QAction *action);
    void slotViewEdgeLevelFilterThreshold();
    void slotViewEdgeLimit(QAction *action);
    void slotViewNodeName(QAction *action);
    void slotViewNodeComp(QAction *action);
    void slotViewNodeCompInverse();
    void slotViewNodeLevelFilter(QAction *action);
    void slotViewNodeLevelFilterThreshold();
    void slotViewColumnThumbNA(bool on);
    void slotViewColumnNameNA(bool on);
    void slotViewColumnLevelNA(bool on);
    void slotViewColumnThumbNB(bool on);
    void slotViewColumnNameNB(bool on);
    void slotViewColumnLevelNB(bool on);
    void slotViewColumnNameE(bool on);
    void slotViewColumnLevelE(bool on);
    void slotViewThumb(bool on);
    void slotViewThumbSize(QAction *action);
    void slotViewInfo(bool on);

    void slotOptNNEMax();
    void slotOptSetUnionDust(bool on);
    void slotOptSetDustPath();
    void slotOptClearDust();
    void slotOptClearDust(bool confirm);
    void slotOptClearDustAtEnd(bool on);
    void slotOptLimitMem(bool on);
    void slotOptNThread();
    void slotOptAutoResizeTableRC();
    void slotOptFont();
    void slotOptDefault();
    void slotOptSave();
    void slotOptAppSize();
    void slotOptCacheMemory();
    void slotOptCachePath();
    void slotOptCacheAppSize();
    void slotOptCacheBlockNum();

    void slotWinFileView();
    void slotWinImageView();
    void slotHelpDocHtml();
    void slotHelpDocLicenseLGPL();
    void slotHelpDocLicenseOpenCV();
    void slotHelpVersion();

    void slotTBDMenuMatchMode();
    void slotTBDMenuViewSimType();

    void slotStatusDataInfo(QString text);
    void slotStatusProgressStart(QString text);
    void slotStatusProgressRange(int min, int max);
    void slotStatusProgressSetVal(int value);
    void slotStatusProgressEnd(QString text);
    void slotStatusProgressEnd(QString text, int ms);
    void slotStatusMessage(QString text);
    void slotStatusMessage(QString text, int ms);
    void slotMWMenuLock_addTarget();
    void slotMWMenuUnlock_addTarget();
    void slotStatusStopButton();
    void slotUpdateMenuEdit();
    void slotCmdFailed(QString message);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void dropUrls(QDropEvent *event);

private:
    void createActions();
    void createRecentFileActions();
    void createToolbars();
    void createStatusBar();
    QAction *newAction(const QString &text, const QString &tip, bool checkable = false);
    // The same, its trigger connected to slot (a checkable one's state goes to a slot that takes it).
    template <class Slot>
    QAction *newAction(const QString &text, const QString &tip, Slot slot, bool checkable = false) {
        QAction *a = newAction(text, tip, checkable);
        connect(a, &QAction::triggered, this, slot);
        return a;
    }
    QAction *toolbarAction(const QString &name, const QString &label);
    // Every entry a running job locks (lockedObjects) disabled, or enabled again.
    void setMenusLocked(bool locked);
    // The menu lock taken and given back by one holder (a frame, or the window for its own work).
    void lockMenusFor(const QObject *holder);
    void unlockMenusFor(const QObject *holder);
    // A column toggle of the View menu: stored, and passed on to the current frame.
    void setViewColumn(int setting, void (Frm::*toggle)(bool), bool on);
    void connectFrame(Frm *frm, bool withMenuLock);
    // Checks the group's entry for the setting's value (entry = value - offset);
    // outside the group the default is checked and stored.
    void checkEntryOfSetting(QActionGroup *group, int settingId, int offset, int defaultValue);
    // Enabled states that follow the cache option.
    void applyCacheEnables();
    void applyModeEnables(int modeId);
    // Every object the job lock disables.
    QList<QObject *> lockedObjects() const;
    bool isFrameReady() const;
    QString modeFilter() const;
    QString modeSuffix() const;
    bool saveWithType(Frm *frm, const QString &path, int saveType);
    bool saveBatch(const QString &path, int saveType);
    // Tells every running job, load, save and the conversion to stop.
    void stopAllJobs();
    // Stops every job and serves events until the frames' jobs have ended.
    void stopJobsAndWait();
    // A pending close goes ahead (from the event loop) once nothing runs any more.
    void closeIfPending();
    void releaseFrames();
    // Mode indexes a result of the current mode can be converted into.
    QList<int> convertCandidates() const;
    bool askOptionInt(const QString &title, const QString &label, qint64 value, int min, int max, int *out);
    // Runs work in a worker thread behind a window-modal busy dialog, menus locked.
    bool runInWorker(const QString &label, const std::function<bool()> &work);

    QWidget *placeholder = nullptr;
    QMutex mutexStatus;
    ProgressLine progress;
    qint64 nProgRewrites = 0;
    qint64 nProgBarMoves = 0;
    bool bMenuLock = false;
    // Who holds the menu lock: the frames whose job, load or save runs, and the window itself
    // (conversion, workers). Only a holder's unlock counts; the menus open when none is left.
    QSet<const QObject *> lockHolders;
    bool bClosed = false;
    bool bClosePending = false;
    bool bCloseQueued = false;
    // The close question was answered (or is not asked) for the close that waits for the work.
    bool bCloseConfirmed = false;
    bool bCloseWithoutQuestion = false;
    bool bQueryConnected = false;
    // Toolbar copies with their own label, by the menu action they stand for.
    QList<QPair<QAction *, QAction *>> lLabelledCopies;
    QList<QObject *> lCreatedModeObjects;
};
