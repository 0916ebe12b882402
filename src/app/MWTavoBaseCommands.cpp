// Search, Edit, View, Option, Window and Help commands of the main window.
// Those that only hand the command to the current frame are here; the ones
// that change view or option settings through dialogs are not built yet and
// leave everything unchanged.
#include "MWTavoBase.h"

#include "AppSettings.h"
#include "AuxDust.h"
#include "AuxFile.h"
#include "CmdMng.h"
#include "DialogHooks.h"
#include "Frm.h"
#include "Prompter.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>

// Handles main-window commands by passing them to whichever frame is current, and does nothing
// when there is none. Undo and redo go to the shared command stack in CmdMng instead. Choosing the
// comparison target has logic of its own: it stores the choice, shows or hides the query dialog,
// and only then has the frame rebuild its header and view. Several of the refresh commands also
// test bMenuLock, so they are dropped while a job holds the menus.
void MWTavoBase::slotSearchTarget(QAction *action) {
    const int p = agTarget->actions().indexOf(action);
    if (p < 0) return;
    // The stored value is the action's position plus one: the first action stores 1, the second
    // stores 2. autoLoad and dropUrls compare against 2 to recognise the query comparison, so the
    // order of the actions in the group matters.
    AppSettings::instance()->setInt(COMP_TYPE, p + 1);
    Frm *frm = currentFrame();
    if (p == 0) {
        if (DialogHooks::queryExists())
            if (QWidget *q = DialogHooks::query()) q->hide();
        if (frm) frm->slotDeleteQueryInfo();
    } else {
        showQueryDialog();
    }
    if (frm) {
        frm->setTableHeader();
        frm->slotReView();
    }
}

void MWTavoBase::slotSearchQuery(QStringList paths) {
    if (Frm *frm = currentFrame()) frm->slotSearchQuery(paths);
}

void MWTavoBase::slotExit() {
    close();
}

void MWTavoBase::slotEditUndo() {
    // The menu entry is only as fresh as the last updateMenu or slotUpdateMenuEdit, so the stack
    // is asked again before the call.
    if (CmdMng::canUndo()) CmdMng::undo(1);
}

void MWTavoBase::slotEditRedo() {
    if (CmdMng::canRedo()) CmdMng::redo(1);
}

void MWTavoBase::slotEditSelectAll() {
    if (Frm *frm = currentFrame()) frm->slotSelectAll();
}

void MWTavoBase::slotEditReThumb() {
    if (Frm *frm = currentFrame()) frm->slotReThumb();
}

void MWTavoBase::slotEditReView() {
    // A call that arrives during the lock is dropped, not queued for later.
    if (Frm *frm = currentFrame(); frm && !bMenuLock) frm->slotReView();
}

void MWTavoBase::slotEditReEdge() {
    if (Frm *frm = currentFrame(); frm && !bMenuLock) frm->slotReEdge();
}

void MWTavoBase::slotEditReNode() {
    if (Frm *frm = currentFrame(); frm && !bMenuLock) frm->slotReNode();
}

void MWTavoBase::slotEditReTarget() {
    if (Frm *frm = currentFrame(); frm && !bMenuLock) frm->slotReTarget();
}

void MWTavoBase::slotEditBaseDir() {
    if (Frm *frm = currentFrame(); frm && !bMenuLock) frm->slotBaseDir();
}

void MWTavoBase::slotEditNodeLevelPlus() {
    if (Frm *frm = currentFrame()) frm->slotPopupNodeLevelPlus();
}

void MWTavoBase::slotEditNodeLevelMinus() {
    if (Frm *frm = currentFrame()) frm->slotPopupNodeLevelMinus();
}

void MWTavoBase::slotEditNodeLevelCustom() {
    if (Frm *frm = currentFrame()) frm->slotPopupNodeLevelCustom();
}

void MWTavoBase::slotEditEdgeLevelPlus() {
    if (Frm *frm = currentFrame()) frm->slotPopupEdgeLevelPlus();
}

void MWTavoBase::slotEditEdgeLevelMinus() {
    if (Frm *frm = currentFrame()) frm->slotPopupEdgeLevelMinus();
}

void MWTavoBase::slotEditEdgeLevelCustom() {
    if (Frm *frm = currentFrame()) frm->slotPopupEdgeLevelCustom();
}

void MWTavoBase::slotEditNodeZip() {
    if (Frm *frm = currentFrame(); frm && !bMenuLock) frm->slotPopupFileZip();
}

void MWTavoBase::slotViewResizeTableRowCol() {
    if (Frm *frm = currentFrame()) frm->slotViewResizeRC(true);
}

void MWTavoBase::slotWinFileView() {
    if (Frm *frm = currentFrame()) frm->slotWindowFileView();
}

void MWTavoBase::slotWinImageView() {
    if (Frm *frm = currentFrame()) frm->slotWindowImageView();
}


