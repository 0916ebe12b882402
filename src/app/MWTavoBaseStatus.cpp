// Status bar: data info, the progress line of a running job, messages, and the
// lock that keeps a second job from starting on a result while one runs.
#include "MWTavoBase.h"

#include "AppSettings.h"
#include "AuxSys.h"
#include "Logger.h"
#include "ThreadDataTr.h"

#include <QAction>
#include <QCoreApplication>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QMutexLocker>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>

void MWTavoBase::slotStatusDataInfo(QString text) {
    QMutexLocker lock(&mutexStatus);
    if (settingBool(ALWAYS_VIEW_DATA_INFO)) lblDataInfo->setText(text);
}

void MWTavoBase::slotStatusProgressStart(QString text) {
    QMutexLocker lock(&mutexStatus);
    lblDataInfo->hide();
    strProgMess = text;
    statusBar()->showMessage(text, 0);
    pbProgress->show();
    btnStop->show();
    progressTimeStart();
    progress.start();
}

void MWTavoBase::slotStatusProgressRange(int min, int max) {
    QMutexLocker lock(&mutexStatus);
    pbProgress->setRange(min, max);
    progress.setRange(min, max);
}

void MWTavoBase::slotStatusProgressSetVal(int value) {
    QMutexLocker lock(&mutexStatus);
    const ProgressLine::Update u = progress.value(value);
    if (u.moveBar) {
        pbProgress->setValue(value);
        ++nProgBarMoves;
    }
    if (!u.rewriteText) return;
    const double past = progressTimeElapsedSec();
    const double rest = ProgressLine::restSeconds(value, progress.maximum(), past);
    const QString line = tr("  %1 / %2, rest %3, past %4")
                             .arg(value)
                             .arg(progress.maximum())
                             .arg(durationText(int(rest)), durationText(int(past)));
    statusBar()->showMessage(strProgMess + line, 0);
    ++nProgRewrites;
}

void MWTavoBase::slotStatusProgressEnd(QString text) {
    slotStatusProgressEnd(text, 180000);
}

void MWTavoBase::slotStatusProgressEnd(QString text, int ms) {
    statusBar()->showMessage(text, ms);
    pbProgress->hide();
    btnStop->hide();
    lblDataInfo->show();
    closeIfPending();
}

void MWTavoBase::slotStatusMessage(QString text) {
    slotStatusMessage(text, 180000);
}

void MWTavoBase::slotStatusMessage(QString text, int ms) {
    statusBar()->showMessage(text, ms);
}

void MWTavoBase::slotCmdFailed(QString message) {
    slotStatusMessage(message, 180000);
    Logger::warning(message);
}

QList<QObject *> MWTavoBase::lockedObjects() const {
    QList<QObject *> l = {menuMatchMode, menuMode, menuFile, actFileLoad, actFileSave, menuFileSaveAs,
                          actFileSaveAsName, actFileSaveAsComp, actFileSaveAsUseCache, actEditReView,
                          actEditReEdge, actEditReNode, actEditReTarget, actEditBaseDir, actEditNodeZip,
                          // Beyond the file menu: everything that starts work on a result or
                          // changes what a running job reads.
                          actFileAdd, actFileClear, actFileClearAll, actFileClearCache, actFileClearCacheAll,
                          actSearchConvert, actModeConvert, actViewSimValLimitHigh, actViewSimValLimitLow,
                          actViewSimValLimitEdge, actOptDefault, actOptCachePath, actOptClearDust};
    // The toolbar's mode drop-down, like the mode menus: the frame a job fills stays current.
    if (menuTBMatchMode) l << menuTBMatchMode;
    for (QAction *a : lRecentFileActions)
        l << a;
    for (const auto &copy : lLabelledCopies)
        if (l.contains(copy.first)) l << copy.second;
    return l;
}

void MWTavoBase::setMenusLocked(bool locked) {
    bMenuLock = locked;
    for (QObject *o : lockedObjects()) {
        if (auto *a = qobject_cast<QAction *>(o))
            a->setEnabled(!locked);
        else if (auto *w = qobject_cast<QWidget *>(o))
            w->setEnabled(!locked);
    }
}

void MWTavoBase::slotMWMenuLock_addTarget() {
    // A frame's signal names the frame; a call from outside any signal is the window's own work.
    lockMenusFor(sender() ? sender() : this);
}

void MWTavoBase::slotMWMenuUnlock_addTarget() {
    unlockMenusFor(sender() ? sender() : this);
}

void MWTavoBase::lockMenusFor(const QObject *holder) {
    lockHolders.insert(holder);
    setMenusLocked(true);
}

void MWTavoBase::unlockMenusFor(const QObject *holder) {
    // Only the end of the work that locked counts: a frame with nothing running (answering a
    // Stop meant for another job, say) must not open the menus under a running job.
    if (!lockHolders.remove(holder)) return;
    if (!lockHolders.isEmpty()) return;
    setMenusLocked(false);
    // Entries whose state depends on the mode or the cache option get it back.
    applyCacheEnables();
    updateMenu();
    closeIfPending();
}

void MWTavoBase::slotStatusStopButton() {
    if (threadDataTr && threadDataTr->isRunning()) {
        Logger::info(QStringLiteral("STOP DatTr"));
        threadDataTr->slotStop();
    }
}

void MWTavoBase::waitWhileLocked() {
    // The job's end arrives as a queued event, so waiting for more events never
    // misses it; the GUI thread keeps serving the window meanwhile.
    while (!menuFile->isEnabled())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}
