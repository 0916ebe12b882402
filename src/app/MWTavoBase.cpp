// Main window life cycle (construction, settings restore and store, show, hide,
// close and release order) and the mode list with mode switching.
#include "MWTavoBase.h"

#include "AppSettings.h"
#include "AuxFile.h"
#include "AuxSys.h"
#include "CmdFrameRegistry.h"
#include "CmdMng.h"
#include "Data.h"
#include "DialogHooks.h"
#include "DlgImageList.h"
#include "FeatureAvgHash.h"
#include "Frm.h"
#include "FrmFactory.h"
#include "ImgFeatureAvgHash.h"
#include "ImgFeatureOpenCV.h"
#include "Logger.h"
#include "ThreadDataTr.h"
#include "ModeInfo.h"
#include "Prompter.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDeadlineTimer>
#include <QFont>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>

#include <cstdio>

namespace {
// One flag for the process, not for a window: it turns true at the end of loadSetting() and stays
// so until resetSettingLoaded().
bool g_settingLoaded = false;

// Mode ids whose log lines and captions carry the mode-list entry's own text.
bool isSlotMode(int id) {
    return id == ModeId::OPENCV_FILE || id == ModeId::OPENCV_DIR_PLAIN || id == ModeId::OPENCV_DIR_FULL ||
           id == ModeId::OPENCV_GROUP || id == ModeId::AVGHASH_FILE || id == ModeId::AVGHASH_GROUP;
}
} // namespace

bool MWTavoBase::settingLoaded() {
    return g_settingLoaded;
}
void MWTavoBase::resetSettingLoaded() {
    g_settingLoaded = false;
}

// The order matters: createModes() fills the menus and action groups with actions, and
// loadSetting() picks the current mode from the lists that createModes() builds, then checks
// entries in both.
MWTavoBase::MWTavoBase(QWidget *parent, Qt::WindowFlags flags) : QMainWindow(parent, flags) {
    createActions();
    createModes();
    loadSetting();
    updateMenu();
    std::fprintf(stdout, "##\n##\n## %s %d\n call makeBitCount()\n", __FILE__, __LINE__);
    std::fflush(stdout);
    initPopCountTable();
}

MWTavoBase::~MWTavoBase() {
    // A window destroyed without a completed close still must not leave
    // workers running on frames it owns.
    if (!bClosed) {
        // The wait comes first because the jobs work on the frames that releaseFrames() deletes.
        // After a completed close both steps are skipped: closeEvent() has already done the
        // release, and the settings are gone as well.
        stopJobsAndWait();
        releaseFrames();
    }
}

Frm *MWTavoBase::currentFrame() const {
    // Null has three sources: an index out of range, a mode whose maker gave no frame, and a
    // window whose frames are already released, since releaseFrames() empties the list. Callers
    // must test for it.
    if (iMode < 0 || iMode >= lFrms.size()) return nullptr;
    return lFrms.at(iMode);
}

int MWTavoBase::currentModeId() const {
    if (iMode < 0 || iMode >= lModeIds.size()) return ModeId::NON;
    return lModeIds.at(iMode);
}

bool MWTavoBase::isFrameReady() const {
    return currentFrame() != nullptr;
}

// Turns a setting into a check mark: entry number = value - offset. A value that names no entry is
// replaced by the default in the settings too, so menu and setting agree afterwards. With offset 1
// and default 2, a stored -1 gives i = -2, the setting becomes 2 and the second entry is checked.
void MWTavoBase::checkEntryOfSetting(QActionGroup *group, int settingId, int offset, int defaultValue) {
    const QList<QAction *> entries = group->actions();
    int v = settingInt(settingId);
    int i = v - offset;
    if (i < 0 || i >= entries.size()) {
        v = defaultValue;
        i = v - offset;
        AppSettings::instance()->setInt(settingId, v);
    }
    // Tested again because the default itself may lie beyond a short group; then nothing is
    // checked.
    if (i >= 0 && i < entries.size()) entries.at(i)->setChecked(true);
}

void MWTavoBase::applyCacheEnables() {
    // Two opposite sets of actions: the ones that work on a cache are enabled with it, the plain
    // clear actions and the cache block number only without it. Call this again whenever
    // B_CACHE_MEM changes.
    const bool cache = settingBool(B_CACHE_MEM);
    actFileSaveAsComp->setEnabled(cache);
    actFileSaveAsUseCache->setEnabled(cache);
    actFileClearCache->setEnabled(cache);
    actFileClearCacheAll->setEnabled(cache);
    actFileClear->setEnabled(!cache);
    actFileClearAll->setEnabled(!cache);
    actOptCacheBlockNum->setEnabled(!cache);
}

// ---------------------------------------------------------------- settings

void MWTavoBase::loadSetting() {
    AppSettings *st = AppSettings::instance();

    // 1.-2. Window state, position and size.
    const QString state = st->getString(MAINWINDOW_STATE);
    // The state is stored as hex text, two digits a byte, as saveSetting() writes it: "00ff" gives
    // the bytes 0 and 255. Reading stops at the first pair that is no number, and an odd last
    // digit is ignored. The version 0 given to restoreState() must equal the one given to
    // saveState(), or Qt rejects the state.
    if (!state.isEmpty()) {
        QByteArray bytes;
        for (int i = 0; i + 1 < state.size(); i += 2) {
            bool ok = false;
            const int b = state.mid(i, 2).toInt(&ok, 16);
            if (!ok) break;
            bytes.append(char(b));
        }
        restoreState(bytes, 0);
    }
    // A -1 in either coordinate means no stored position, and a size counts only when both sides
    // are positive; otherwise Qt's own placement or size stays.
    const int x = st->getInt(MAINWINDOW_X), y = st->getInt(MAINWINDOW_Y);
    if (x != -1 && y != -1) move(x, y);
    const int w = st->getInt(MAINWINDOW_WIDTH), h = st->getInt(MAINWINDOW_HEIGHT);
    if (w > 0 && h > 0) resize(w, h);

    // 3.
    strLastDir.clear();
    lLastTargets.clear();

    // 4. The mode: a stored index that names no usable mode selects the first mode with a frame.
    iMode = st->getInt(I_MODE);
    // value() gives null for an index outside the list as well as for a mode without a frame. When
    // no mode has a frame, iMode ends as 0 and currentFrame() stays null, which is the case the
    // placeholder below covers.
    if (iMode < 0 || iMode >= lModeActions.size() || !lFrms.value(iMode)) {
        iMode = 0;
        for (int i = 0; i < lFrms.size(); ++i) {
            if (lFrms.at(i)) {
                iMode = i;
                break;
            }
        }
        st->setInt(I_MODE, iMode);
    }

    // 5. Log.
    if (st->getBool(B_LOG)) {
        const int id = currentModeId();
        if (isSlotMode(id) && iMode < lModeActions.size())
            Logger::info(QStringLiteral("imode=%1 / mode=%2, %3")
                             .arg(iMode)
                             .arg(QLatin1String(modeName(id)), lModeActions.at(iMode)->text()));
        else
            Logger::info(QStringLiteral("imode=%1 / mode=%2").arg(iMode).arg(QLatin1String(modeName(id))));
        // The limits are stored in bytes and logged in MB: 2147483648 / 1048576 = 2048.
        Logger::info(QStringLiteral("APP-MEM-LIMIT[MB]=%1").arg(st->getULongLong(APP_MAX_SIZE) / 1048576));
        if (st->getBool(WEK)) Logger::info(QStringLiteral("N-Thread=%1").arg(st->getInt(N_THREAD)));
        Logger::info(QStringLiteral("NE-MAX=%1").arg(st->getInt(NE_MAX)));
        if (st->getBool(B_CACHE_MEM)) {
            Logger::info(QStringLiteral("CACHE-MEMORY"));
            Logger::info(
                QStringLiteral("CACHE-MEM-LIMIT[MB]=%1").arg(st->getULongLong(CACHE_APP_MAX_SIZE) / 1048576));
        } else {
            Logger::info(QStringLiteral("ON-MEMORY"));
        }
    }

    // 6.
    if (iMode < lModeActions.size()) lModeActions.at(iMode)->setChecked(true);

    // 7. Search target.
    checkEntryOfSetting(agTarget, COMP_TYPE, 1, 1);
    // Read only after the check above, which may just have reset an invalid COMP_TYPE to 1. At 1
    // an existing query dialog is hidden; the other targets need it shown.
    if (st->getInt(COMP_TYPE) == 1) {
        if (DialogHooks::queryExists())
            if (QWidget *q = DialogHooks::query()) q->hide();
    } else {
        showQueryDialog();
    }

    // 8.
    actEditReNodeRepair->setChecked(st->getBool(B_RENODE_REPAIR));
    actViewNodeCompInverse->setChecked(st->getBool(VIEW_NODE_COMP_INV_ORDER));
    if (st->getInt(VIEW_NODE_COMP) == 0) st->setInt(VIEW_NODE_COMP, 1);
    checkEntryOfSetting(agNodeComp, VIEW_NODE_COMP, 1, 1);
    if (st->getInt(VIEW_NODE_NAME) == 0) st->setInt(VIEW_NODE_NAME, 2);
    checkEntryOfSetting(agNodeName, VIEW_NODE_NAME, 1, 2);

    // 9.
    applyModeEnables(currentModeId());

    // 10.
    checkEntryOfSetting(agSimType, VIEW_SIM_TYPE, 0, 0);
    if (menuTBViewSimType && agSimType->checkedAction())
        menuTBViewSimType->setTitle(agSimType->checkedAction()->text());
    checkEntryOfSetting(agGrpSimType, GRP_SIM_TYPE, 1, 2);
    // A stored 0 means "no filter": the first entry, the value itself stays.
    for (auto [group, id] : {std::pair{agNodeLevelFilter, int(VIEW_NODE_FILTER_LEVEL_ENUM)},
                             std::pair{agEdgeLevelFilter, int(VIEW_EDGE_FILTER_LEVEL_ENUM)}}) {
        // Zero needs its own branch: with offset 1 it would give index -1, and
        // checkEntryOfSetting() would overwrite the stored 0 with 1.
        if (st->getInt(id) == 0)
            group->actions().first()->setChecked(true);
        else
            checkEntryOfSetting(group, id, 1, 1);
    }
    // Finds the menu entry for the stored edge limit: -1 is the entry without a limit, otherwise
    // the first of the five presets with the same value wins, and a value that matches none leaves
    // the custom entry. The presets are read as VIEW_LIMIT_EDGE1 + i, so their setting ids must
    // stay consecutive and in the order of entries[].
    const int limit = st->getInt(VIEW_LIMIT_EDGE);
    QAction *limitAction = actEdgeLimitCustom;
    if (limit == -1) {
        limitAction = actEdgeLimitNone;
    } else {
        QAction *entries[] = {actEdgeLimit1, actEdgeLimit2, actEdgeLimit3, actEdgeLimit4, actEdgeLimit5};
        for (int i = 0; i < 5; ++i) {
            if (st->getInt(VIEW_LIMIT_EDGE1 + i) == limit) {
                limitAction = entries[i];
                break;
            }
        }
    }
    limitAction->setChecked(true);
    actViewThumb->setChecked(st->getBool(VIEW_THUMBNAIL));
    actEditReThumb->setEnabled(st->getBool(VIEW_THUMBNAIL));
    // The size entries stand for square thumbnails. A square size that equals no preset checks the
    // custom entry, while unequal sides leave no entry checked.
    const int tw = st->getInt(VIEW_THUMBNAIL_SIZE_W), th = st->getInt(VIEW_THUMBNAIL_SIZE_H);
    if (tw == th) {
        QAction *size = actThumbSizeCustom;
        if (tw == st->getInt(VIEW_THUMBNAIL_SIZE1))
            size = actThumbSize1;
        else if (tw == st->getInt(VIEW_THUMBNAIL_SIZE2))
            size = actThumbSize2;
        else if (tw == st->getInt(VIEW_THUMBNAIL_SIZE3))
            size = actThumbSize3;
        size->setChecked(true);
    } else if (QAction *c = agThumbSize->checkedAction()) {
        c->setChecked(false);
    }
    actViewInfo->setChecked(st->getBool(ALWAYS_VIEW_DATA_INFO));
    actOptSetUnionDust->setChecked(st->getBool(B_UNION_DUST));
    actOptClearDustAtEnd->setChecked(st->getBool(CLEAR_DUST_AT_END));
    actOptLimitMem->setChecked(st->getBool(B_LIMIT_MEM));
    actOptCacheMemory->setChecked(st->getBool(B_CACHE_MEM));

    // 11. Cache.
    Frm *frm = currentFrame();
    // A failed cache path is reported but does not stop the loading: the rest of the settings is
    // still applied and the mode stays current.
    if (st->getBool(B_CACHE_MEM) && frm && frm->getData()) {
        Data *data = frm->getData();
        if (!data->makeCachePath())
            Prompter::instance()->information(this, tr("Error"),
                                              tr("Failed make path; %1").arg(data->cachePath()));
        if (data->hasNoFileKey()) data->clearCache();
    }
    applyCacheEnables();
    actOptAutoResizeTableRC->setChecked(st->getBool(OPT_AUTO_RESIZE_RC));

    // 12.
    if (frm) {
        // The main window becomes the frame's parent here, yet lFrms still decides when the frame
        // is deleted. Code that replaces the central widget therefore has to take the old one out
        // first.
        frm->setTableHeader();
        setCentralWidget(frm);
    } else {
        // Made once and kept for reuse; releaseFrames() deletes it.
        if (!placeholder) placeholder = new QLabel(tr("No mode with a result view is available."));
        setCentralWidget(placeholder);
    }

    // 13.
    QApplication::setFont(QFont(st->getString(OPT_FONT_FAMILY), st->getInt(OPT_FONT_POINTSIZE),
                                st->getInt(OPT_FONT_WEIGHT), st->getBool(OPT_FONT_ITALIC)));

    // 14.
    if (iMode < lModeActions.size()) statusBar()->showMessage(lModeActions.at(iMode)->text(), 10000);

    // 15.
    bMenuLock = false;
    // Set last, so that settingLoaded() answers true only once each of the steps above has run.
    g_settingLoaded = true;
}

// Fills the settings object only; closeEvent() calls save() on it afterwards. Position and size
// are the counterparts of move() and resize() in loadSetting(): pos() includes the window frame,
// size() does not.
void MWTavoBase::saveSetting() {
    if (Frm *frm = currentFrame()) frm->saveTableState();
    AppSettings *st = AppSettings::instance();
    st->setInt(MAINWINDOW_X, pos().x());
    st->setInt(MAINWINDOW_Y, pos().y());
    st->setInt(MAINWINDOW_WIDTH, size().width());
    st->setInt(MAINWINDOW_HEIGHT, size().height());
    st->setString(MAINWINDOW_STATE, QString::fromLatin1(saveState(0).toHex()));
}

// ---------------------------------------------------------------- show, hide, close

void MWTavoBase::showEvent(QShowEvent *event) {
    if (Frm *frm = currentFrame()) frm->activateSubWindows();
    QMainWindow::showEvent(event);
}

void MWTavoBase::hideEvent(QHideEvent *event) {
    // After a completed close the frames are already released when Qt hides the window, so
    // currentFrame() is null here and only the base class handles the event.
    if (Frm *frm = currentFrame()) frm->deactivateSubWindows();
    QMainWindow::hideEvent(event);
}

bool MWTavoBase::isIdle() const {
    // Work counts as running while any one of three signs holds: a frame holds the menu lock, the
    // data thread runs, or the progress bar is shown. isHidden() asks about the bar itself;
    // isVisible() would also be false for a shown bar in a hidden or minimized window and would
    // report idle too early.
    return lockHolders.isEmpty() && !(threadDataTr && threadDataTr->isRunning()) && pbProgress->isHidden();
}

// Only asks for the stop and returns at once; the work ends later. Frames other than the current
// one are asked too. Use stopJobsAndWait() or the pending close where the end itself matters.
void MWTavoBase::stopAllJobs() {
    for (Frm *frm : std::as_const(lFrms))
        if (frm) frm->slotProgressStop(false);
    slotStatusStopButton();
}

// For callers about to delete frames, namely the destructor and createModes(). It may return on
// the time limit instead of on idleness, so a return alone does not prove that isIdle() holds.
void MWTavoBase::stopJobsAndWait() {
    if (isIdle()) return;
    stopAllJobs();
    // Serve events so that the jobs' end signals (queued from their threads) arrive. This wait
    // never runs inside a frame's own wait (a load or save): the close defers itself instead.
    // The guard only keeps a frame that never reports its end from blocking forever.
    QDeadlineTimer guard(60000);
    // Each round serves events for up to 50 ms and then sleeps 5 ms, which keeps the loop from
    // using a whole core while the queue is empty. Slots of this window can run inside this call.
    while (!isIdle() && !guard.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(5);
    }
}

void MWTavoBase::closeIfPending() {
    // Does nothing unless a close is waiting and the work has ended, so it may be called at the
    // end of any job. bCloseQueued keeps several ends in a row from queuing several closes.
    if (!bClosePending || bClosed || bCloseQueued || !isIdle()) return;
    // From the event loop: the slot that reported the end (a frame's load, say) is still on the
    // stack and must return before its frame goes.
    bCloseQueued = true;
    // With this as the context object, Qt drops the queued call if the window is destroyed first.
    // The state is tested again inside, because another close may have completed in between.
    // close() then enters closeEvent() a second time, now with the question already settled.
    QMetaObject::invokeMethod(
        this,
        [this] {
            bCloseQueued = false;
            if (bClosePending && !bClosed) close();
        },
        Qt::QueuedConnection);
}

void MWTavoBase::releaseFrames() {
    // Takes the frame or placeholder away from the main window, so that it is deleted once,
    // through lFrms or the placeholder pointer, and not by the window too.
    takeCentralWidget();
    while (!lFrms.isEmpty()) {
        // Each frame leaves the list before it is deleted, so code that runs during its
        // destruction and walks lFrms cannot meet it.
        Frm *frm = lFrms.takeFirst();
        delete frm;
    }
    // Only cleared: frmCategory points to a frame that is also in lFrms and was deleted with it.
    frmCategory = nullptr;
    delete placeholder;
    placeholder = nullptr;
}

void MWTavoBase::closeEvent(QCloseEvent *event) {
    // A second close must touch nothing below, since the settings and the other shared objects
    // were released by the first.
    if (bClosed) {
        event->accept();
        return;
    }
    AppSettings *st = AppSettings::instance();
    // 1. The question (once for a close that has to wait for running work).
    Frm *frm = currentFrame();
    // Asked only when the current frame reports an edit and the setting wants the question. Any
    // answer but Ok leaves the window open with nothing stopped or saved.
    if (!bCloseConfirmed && !bCloseWithoutQuestion && frm && frm->slotIsEdit() &&
        st->getBool(CONFIRM_CLOSE_EVENT)) {
        const auto answer =
            Prompter::instance()->critical(this, tr("Close"), tr("Don't Save Data\nReally exit ?"),
                                           QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
        if (answer != QMessageBox::Ok) {
            event->ignore();
            return;
        }
    }
    // Jobs end before anything they use goes away. A load or save waits inside its frame's
    // slot, further down this very stack, so the close never waits here: the work is told to
    // stop and the window closes from the event loop once it has ended.
    if (!isIdle()) {
        // Remembers the consent, so the close that follows the end of the work does not ask again.
        bCloseConfirmed = true;
        bClosePending = true;
        stopAllJobs();
        slotStatusMessage(tr("Closing: waiting for the running work to stop ..."), 0);
        event->ignore();
        // The stop may have ended the last work at once, with no later end to trigger the close,
        // so the condition is tried here too.
        closeIfPending();
        return;
    }
    // 2.-6.
    saveSetting();
    if (DialogHooks::queryExists())
        if (QWidget *q = DialogHooks::query()) q->close();
    if (DialogHooks::viewerExists())
        if (QWidget *v = DialogHooks::viewer()) v->close();
    // Saved after saveSetting() has stored the window's geometry and after the query and viewer
    // windows were closed, but before the dust folder is cleared and the frames go.
    st->save(QString());
    if (st->getBool(CLEAR_DUST_AT_END)) slotOptClearDust(false);
    event->accept();
    // 7. Log.
    if (st->getBool(B_LOG)) {
        Logger::info(QStringLiteral("end at %1").arg(timeStamp()));
        quint64 v[8] = {};
        getProcessMemory(v[1], v[0], v[2], v[3], v[4], v[5], v[6], v[7]);
        // names[i] labels v[i], so the order of this list and of the arguments above must change
        // together.
        static const char *const names[8] = {
            "  WorkingSetSize            :%1", "  PeakWorkingSetSize        :%1",
            "  QuotaPeakPagedPoolUsage   :%1", "  QuotaPagedPoolUsage       :%1",
            "  QuotaPeakNonPagedPoolUsage:%1", "  QuotaNonPagedPoolUsage    :%1",
            "  PagefileUsage             :%1", "  PeakPagefileUsage         :%1"};
        for (int i = 0; i < 8; ++i)
            Logger::info(QString::fromLatin1(names[i]).arg(v[i]));
    }
    // 8. Frames, then 9. the process-wide objects.
    releaseFrames();
    // From here on the destructor has nothing left to release. The shared objects follow only
    // after the frames that may use them, with the settings last; st must not be used after that.
    bClosed = true;
    DialogHooks::queryDelete();
    DialogHooks::viewerDelete();
    DlgImageList::deleteInstance();
    releaseCmdAll();
    Logger::close();
    ModeInfo::release();
    AppSettings::release();
}

void MWTavoBase::contextMenuEvent(QContextMenuEvent *event) {
    menuContext->exec(event->globalPos());
}

void MWTavoBase::slotTBDMenuMatchMode() {
    if (menuTBMatchMode) menuTBMatchMode->exec(QCursor::pos());
}

void MWTavoBase::slotTBDMenuViewSimType() {
    if (menuTBViewSimType) menuTBViewSimType->exec(QCursor::pos());
}

void MWTavoBase::showQueryDialog() {
    QWidget *q = DialogHooks::query();
    if (!q) return;
    // The connection is made once, as a second one would run slotSearchQuery() twice for each
    // query. If connecting fails, the flag stays false and the next opening of the hidden dialog
    // tries again.
    if (!q->isVisible() && !bQueryConnected) {
        const auto c = DialogHooks::queryConnect(this, [this](QStringList paths) { slotSearchQuery(paths); });
        bQueryConnected = bool(c);
    }
    q->show();
    q->raise();
}

// ---------------------------------------------------------------- modes

void MWTavoBase::connectFrame(Frm *frm, bool withMenuLock) {
    // Wires one frame to the status bar, the stop button and the menu lock. Each frame is
    // connected once, when it is created, and stays connected while another mode is current. The
    // handler of destroyed uses the pointer only as a key, because by then just the QObject part
    // of the frame is left.
    connect(frm, &Frm::sig_StatusDataInfo, this, &MWTavoBase::slotStatusDataInfo);
    connect(frm, &Frm::sig_StatusProgressStart, this, &MWTavoBase::slotStatusProgressStart);
    connect(frm, &Frm::sig_StatusProgressRange, this, &MWTavoBase::slotStatusProgressRange);
    connect(frm, &Frm::sig_StatusProgressSetVal, this, &MWTavoBase::slotStatusProgressSetVal);
    connect(frm, &Frm::sig_StatusProgressEnd, this, qOverload<QString>(&MWTavoBase::slotStatusProgressEnd));
    connect(frm, &Frm::sig_StatusMessage, this, qOverload<QString>(&MWTavoBase::slotStatusMessage));
    // The button reaches every connected frame, not just the current one, as stopAllJobs() does.
    connect(btnStop, &QPushButton::clicked, frm, &Frm::slotProgressStop);
    // A frame that goes no longer holds the lock.
    connect(frm, &QObject::destroyed, this, [this, frm] { lockHolders.remove(frm); });
    if (withMenuLock) {
        connect(frm, &Frm::sig_MWMenuLock_addTarget, this, &MWTavoBase::slotMWMenuLock_addTarget);
        connect(frm, &Frm::sig_MWMenuUnlock_addTarget, this, &MWTavoBase::slotMWMenuUnlock_addTarget);
    }
}

// Builds the mode list from the FRM_MODE_LIST setting. Actions, frames, suffixes and ids are
// parallel lists: the same index means the same mode in each, and iMode, I_MODE and the per-mode
// value lists use that index. An entry must therefore be added to all of them or to none.
void MWTavoBase::createModes() {
    AppSettings *st = AppSettings::instance();
    // A rebuild (Default Option) frees the earlier frames and mode entries once
    // their jobs have ended; the current frame leaves the central slot first.
    if (!lFrms.isEmpty() || !lModeActions.isEmpty()) {
        // Must come before the deletes below, as running jobs still work on these frames and
        // report to this window.
        stopJobsAndWait();
        // The cast serves only to compare pointers; a central widget that is no frame, such as the
        // placeholder, stays in place.
        if (QWidget *central = centralWidget(); central && lFrms.contains(static_cast<Frm *>(central)))
            takeCentralWidget();
        for (Frm *frm : std::as_const(lFrms))
            delete frm;
        for (QAction *a : std::as_const(lModeActions))
            delete a;
    }
    // 1.-2.
    lFrms.clear();
    lModeActions.clear();
    lModeSuffixes.clear();
    lModeIds.clear();
    lModeCaptions.clear();
    frmCategory = nullptr;
    menuMode->clear();
    // actions() returns a copy of the list, so entries can be removed while the loop runs.
    for (QAction *a : agMode->actions())
        agMode->removeAction(a);
    menuMatchMode->clear();
    for (QAction *a : agMatchMode->actions())
        agMatchMode->removeAction(a);

    // 3.
    const QStringList entries = st->getStringList(FRM_MODE_LIST);
    int index = 0;
    for (const QString &entry : entries) {
        // A separator appears in the menus but takes no mode index: in the list A, "--", B the
        // modes A and B get 0 and 1.
        if (entry == QLatin1String("--")) {
            auto *sep = new QAction(this);
            sep->setSeparator(true);
            menuMode->addAction(sep);
            menuMatchMode->addAction(sep);
            continue;
        }
        QString name = entry;
        int slot = -1;
        bool hasSlot = false;
        if (entry.contains(QLatin1Char('.'))) {
            // "NAME.3" gives the name NAME and slot 3. Numbers outside 0 to 39 drop the whole
            // entry, the same range that slotModel() in the frame factory accepts.
            const QStringList parts = entry.split(QLatin1Char('.'), Qt::KeepEmptyParts);
            slot = parts.last().toInt(nullptr, 10); // no number reads as 0
            name = parts.first();
            hasSlot = true;
            if (slot < 0 || slot > 39) continue;
        }
        const int id = modeIdOfName(name);
        if (id == ModeId::NON) continue;
        QString caption = modeLabel(id);
        QString tip = modeDescription(id);
        QString suffix = ::modeSuffix(id);

        const bool avgHash = id == ModeId::AVGHASH_FILE || id == ModeId::AVGHASH_GROUP;
        const bool openCV = id == ModeId::OPENCV_FILE || id == ModeId::OPENCV_DIR_PLAIN ||
                            id == ModeId::OPENCV_DIR_FULL || id == ModeId::OPENCV_GROUP;
        if (avgHash || openCV) {
            // The hash and OpenCV modes get their model from a slot, so an entry without one
            // cannot be used and is skipped.
            if (!hasSlot) {
                std::fprintf(stderr, "ivalid suffux=%d\n modeName=%s\n", -1, qPrintable(name));
                continue;
            }
            // Setting ids of neighbouring slots are 2 apart: slot 3 reads
            // ACT_MODE_OPENCV0_DETECTOR + 6, and further down ACT_MODE_OPENCV0_ETC + 6. A negative
            // model marks a slot not in use.
            const int model = st->getInt(ACT_MODE_OPENCV0_DETECTOR + 2 * slot);
            if (model < 0) continue;
            // The slot's model must build a feature extractor, whether or not the mode has a frame.
            if (avgHash) {
                // The probe is a throwaway object that only tests the model. An entry that fails
                // is skipped completely and takes no index, so the modes after it move up by one;
                // a mode that merely lacks a frame keeps its index.
                ImgFeatureAvgHash probe;
                if (!probe.setModel(model)) continue;
            } else {
                ImgFeatureOpenCV probe;
                if (!probe.setModel(model)) continue;
            }
            // The list holds caption, status tip and file suffix in this order, and each may be
            // absent from the end on. Without a suffix, slot 3 gets ".ah3.tavo" or ".ocv3.tavo".
            const QStringList etc = st->getStringList(ACT_MODE_OPENCV0_ETC + 2 * slot);
            // The caption of a slot without one of its own (the OpenCV group mode's by default).
            static const struct {
                int id;
                const char *caption;
            } kDefCaptions[] = {
                {ModeId::AVGHASH_FILE, "File-AvgHash Mode %1"},
                {ModeId::AVGHASH_GROUP, "Dir-AvgHash Mode (Group) %1"},
                {ModeId::OPENCV_FILE, "File-OpenCV Mode %1"},
                {ModeId::OPENCV_DIR_PLAIN, "Dir-OpenCV Mode (Plain) %1"},
                {ModeId::OPENCV_DIR_FULL, "Dir-OpenCV Mode (Full) %1"},
            };
            QString defCaption = QStringLiteral("Dir-OpenCV Mode (Group) %1");
            for (const auto &c : kDefCaptions)
                if (c.id == id) defCaption = QString::fromLatin1(c.caption);
            caption = !etc.isEmpty() ? shownModeSlotCaption(slot, etc.at(0)) : defCaption.arg(slot);
            if (etc.size() >= 2) tip = shownModeSlotStatusTip(slot, etc.at(1));
            suffix = etc.size() >= 3
                         ? etc.at(2)
                         : (avgHash ? QStringLiteral(".ah%1.tavo") : QStringLiteral(".ocv%1.tavo")).arg(slot);
        }

        // The captions run parallel to the other lists only for the entries of this loop; the
        // categorizer added later has none, which is why slotSearchMode() falls back to the
        // action's text.
        lModeCaptions.append(caption);
        auto *act = new QAction(caption, this);
        act->setCheckable(true);
        act->setStatusTip(tip);
        menuMatchMode->addAction(act);
        agMode->addAction(act);
        agMatchMode->addAction(act);
        menuMode->addAction(act);
        menuMatchMode->addAction(act);
        lModeActions.append(act);
        lModeSuffixes.append(suffix);
        lModeIds.append(id);

        // The categorizer has a frame only as the entry the option appends.
        Frm *frm = id == ModeId::RE_DIR ? nullptr : FrmFactory::create(id, index, hasSlot ? slot : -1);
        // A mode without a frame can never become current.
        act->setEnabled(frm != nullptr);
        // A null frame is appended as well, to keep the index of the frames equal to that of the
        // actions.
        lFrms.append(frm);
        ++index;
    }

    // 4.
    for (Frm *frm : std::as_const(lFrms))
        if (frm) connectFrame(frm, true);

    // 5.-7.
    menuMatchMode->addSeparator();
    menuMatchMode->addAction(actModeConvert);
    menuMatchMode->addSeparator();
    if (st->getBool(FRM_RE_DIRE)) {
        menuMatchMode->addAction(actReFolder);
        menuMatchMode->addSeparator();
        // Offered where the user picks every other mode: Search > Mode and the toolbar's drop-down.
        menuMode->addSeparator();
        menuMode->addAction(actReFolder);
        // The categorizer comes last, so switching it on or off does not move the index of any
        // other mode.
        lModeActions.append(actReFolder);
        lModeSuffixes.append(QStringLiteral(".ctg"));
        lModeIds.append(ModeId::RE_DIR);
        // A second pointer to the frame that lFrms holds, not a second owner.
        frmCategory = FrmFactory::create(ModeId::RE_DIR, index, -1);
        lFrms.append(frmCategory);
        // In the group of the other entries, so that one check mark moves between them all.
        agMatchMode->addAction(actReFolder);
        actReFolder->setEnabled(frmCategory != nullptr);
        // The categorizer reports progress but never locks the menus.
        if (frmCategory) connectFrame(frmCategory, false);
    }
    menuMatchMode->addAction(actExit);

    // The toolbar drop-down shows the mode entries of the mode menu.
    if (menuTBMatchMode) {
        // The drop-down shares the action objects of the mode menu, so check marks and enabled
        // states match without further work. It has to be refilled after each rebuild.
        menuTBMatchMode->clear();
        menuTBMatchMode->addActions(menuMode->actions());
    }
}

void MWTavoBase::slotMatchModeGroup(QAction *action) {
    slotSearchMode(action);
}

// The result tells whether the mode is current afterwards: slotSearchMode() may refuse the change
// while the menus are locked, and then iMode keeps its old value.
bool MWTavoBase::changeMode(int index) {
    if (index < 0 || index >= lModeActions.size() || !lFrms.value(index)) return false;
    slotSearchMode(lModeActions.at(index));
    return iMode == index;
}

// Every mode change ends up here, from the menus, changeMode() and changeModeBySuffix(). An action
// that is not in the mode list is ignored. The current mode may be chosen again, even while the
// menus are locked; the old frame is then not put away, but the settings and menus are refreshed
// all the same.
void MWTavoBase::slotSearchMode(QAction *action) {
    const int next = lModeActions.indexOf(action);
    if (next < 0) return;
    Frm *nextFrm = lFrms.value(next);
    // While a job runs, the frame it fills stays current (its end acts on it).
    if (bMenuLock && next != iMode) {
        // The click has already moved the check mark to the refused entry, so it is put back on
        // the current one.
        if (iMode < lModeActions.size()) lModeActions.at(iMode)->setChecked(true);
        slotStatusMessage(tr("Now running a job: change the mode when it has ended"), 5000);
        return;
    }
    if (!nextFrm) {
        // A mode without a frame never becomes current; keep the check on the current one.
        if (iMode < lModeActions.size()) lModeActions.at(iMode)->setChecked(true);
        return;
    }
    // iMode changes before the old frame is put away, so that frame is reached through previous
    // and no longer through currentFrame().
    const int previous = iMode;
    iMode = next;
    action->setChecked(true);
    AppSettings *st = AppSettings::instance();
    // 2.
    if (previous != iMode) {
        // The old frame is kept with its data for a later return. It must leave the central slot
        // first, because setCentralWidget() would otherwise delete the widget it replaces while
        // lFrms still points to it. Without a parent it then belongs to lFrms alone.
        if (Frm *old = lFrms.value(previous)) {
            old->deactivateSubWindows();
            old->saveTableState();
            if (centralWidget() == old) takeCentralWidget();
            old->setParent(nullptr);
        } else if (centralWidget() == placeholder && placeholder) {
            takeCentralWidget();
        }
    }
    // 3.
    nextFrm->setTableHeader();
    nextFrm->updateAlwaysDataInfo();
    // Skipped when the mode was chosen again and its frame is already in place.
    if (centralWidget() != nextFrm) setCentralWidget(nextFrm);
    nextFrm->activateSubWindows();
    // 4.
    if (menuTBMatchMode)
        menuTBMatchMode->setTitle(iMode < lModeCaptions.size() ? lModeCaptions.at(iMode) : action->text());
    // 5.
    st->setInt(I_MODE, iMode);
    const int id = currentModeId();
    // 6.
    if (id != ModeId::RE_DIR) {
        if (Data *data = nextFrm->getData()) {
            (void)data->makeCachePath();
            const bool cache = st->getBool(B_CACHE_MEM);
            // The cache option may have changed while this frame was not current, so its data is
            // converted now, and only if it differs from the setting. A failure is reported, but
            // the mode change goes on.
            if (data->isUseCache() != cache && !data->setUseCache(cache)) {
                Prompter::instance()->critical(
                    this, tr("Failed"),
                    cache ? tr("Failed Cahce Memory from on-memory.\nRemoved data, failed to convert")
                          : tr("Failed On Memory from cache data.\nRemoved data, failed to convert"),
                    QMessageBox::Ok);
            }
        }
    }
    // 7.
    const int simType = st->getInt(VIEW_SIM_TYPE);
    // The view's similarity type is shared by the modes, but the binary modes accept only some
    // values: the file mode keeps 6 and 7, the folder and group modes 1 to 5, and anything else
    // falls back to 0. Coming from a folder mode with 3, the file mode starts with 0. Other modes
    // leave the value as it is.
    if (id == ModeId::BIN_FILE) {
        if (simType != 6 && simType != 7) st->setInt(VIEW_SIM_TYPE, 0);
    } else if (id == ModeId::BIN_DIR_PLAIN || id == ModeId::BIN_DIR_FULL || id == ModeId::BIN_GROUP) {
        if (simType < 1 || simType > 5) st->setInt(VIEW_SIM_TYPE, 0);
    }
    // 8.
    if (id != ModeId::RE_DIR) {
        // Copies the values stored for this mode over the shared current ones. A list too short
        // for the index leaves the current value: with the list 2, 3 mode 1 sets 3, while mode 2
        // keeps what the previous mode used.
        const QList<int> grp = st->getIntList(GRP_SIM_TYPE_LIST);
        if (iMode < grp.size()) st->setInt(GRP_SIM_TYPE, grp.at(iMode));
        const struct {
            int list, value;
        } lists[] = {{VIEW_SIM_VAL_VALID_LIST, VIEW_SIM_VAL_VALID},
                     {VIEW_SIM_VAL_LIMIT_HIGH_LIST, VIEW_SIM_VAL_LIMIT_HIGH},
                     {VIEW_SIM_VAL_LIMIT_LOW_LIST, VIEW_SIM_VAL_LIMIT_LOW},
                     {VIEW_SIM_VAL_LIMIT_EDGE_LIST, VIEW_SIM_VAL_LIMIT_EDGE}};
        // The same rule for the four similarity limits, each list on its own, so one may supply a
        // value where another has none.
        for (const auto &l : lists) {
            const QList<double> values = st->getDoubleList(l.list);
            if (iMode < values.size()) st->setDouble(l.value, values.at(iMode));
        }
    }
    // 9.
    updateMenu();
    // 10.
    if (st->getBool(B_LOG)) {
        if (isSlotMode(id))
            Logger::info(QStringLiteral("ChangeMode imode=%1 / mode=%2, %3")
                             .arg(iMode)
                             .arg(QLatin1String(modeName(id)), action->text()));
        else
            Logger::info(
                QStringLiteral("ChangeMode imode=%1 / mode=%2").arg(iMode).arg(QLatin1String(modeName(id))));
    }
}

// Selects the mode that belongs to a file name, by its last two dot-separated parts.
void MWTavoBase::changeModeBySuffix(const QString &path) {
    QStringList parts = lastNameOfPath(path).split(QLatin1Char('.'), Qt::KeepEmptyParts);
    // "a.b.ocv3.tavo" shrinks to "ocv3" and "tavo", which gives ".ocv3.tavo", the form of the
    // default slot suffixes.
    while (parts.size() > 2)
        parts.removeFirst();
    const QString suffix = QLatin1Char('.') + parts.join(QLatin1Char('.'));
    // The first mode with this suffix wins when several share it, and an unknown suffix leaves the
    // mode unchanged. The change itself may still be refused, so callers that depend on it should
    // look at the current mode afterwards.
    const int i = lModeSuffixes.indexOf(suffix);
    if (i < 0) return;
    slotSearchMode(lModeActions.at(i));
}
