// File menu: adding targets, loading and saving data files, the recent-file
// list, the batch forms of these commands, and drag and drop.
#include "MWTavoBase.h"

#include "AppSettings.h"
#include "AuxFile.h"
#include "AuxText.h"
#include "DialogHooks.h"
#include "Frm.h"
#include "Prompter.h"

#include <QAction>
#include <QActionGroup>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

// Brings files and folders into the current frame and writes results out again, on behalf of menu
// commands, batch calls and drops. The interactive commands ask through Prompter and give up while
// bMenuLock is set, whereas addData, loadData and saveBatch wait for the lock to clear and report
// success as a bool. Successful loads and saves go through addRecentFile, which keeps the stored
// list that updateMenu shows. strLastDir and lLastTargets carry the last place used into the next
// dialog.
QString MWTavoBase::modeSuffix() const {
    // value() returns an empty string when iMode is out of range. endsWith is true for an empty
    // suffix, so the batch forms then append nothing to the path.
    return lModeSuffixes.value(iMode);
}

QString MWTavoBase::modeFilter() const {
    return tr("TavoData (*%1);;All (*.*)").arg(modeSuffix());
}

void MWTavoBase::slotFileAdd() {
    Frm *frm = currentFrame();
    if (!frm || bMenuLock) return;
    const QString start = lLastTargets.isEmpty() ? QString() : lLastTargets.first();
    const QString dir = Prompter::instance()->getExistingDirectory(this, tr("Select Directory"), start);
    if (dir.isEmpty()) return;
    strLastDir = dir;
    frm->activateSubWindows();
    const QStringList targets{dir};
    frm->slotAddTarget(targets);
    lLastTargets = targets;
}

void MWTavoBase::slotFileLoad() {
    Frm *frm = currentFrame();
    if (!frm || bMenuLock) return;
    // The question appears only if there are edits to lose and CONFIRM_CLOSE_EVENT is on;
    // otherwise the load goes ahead directly.
    if (frm->slotIsEdit() && settingBool(CONFIRM_CLOSE_EVENT)) {
        const auto answer =
            Prompter::instance()->critical(this, tr("Load"), tr("will be loading without save. continue ?"),
                                           QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
        if (answer != QMessageBox::Ok) return;
    }
    const QString path =
        Prompter::instance()->getOpenFileName(this, tr("Load file name"), strLastDir, modeFilter());
    // A cancelled dialog gives an empty path. It is refused before strLastDir changes, as is
    // anything that is not an existing file.
    if (path.isEmpty() || !QFileInfo(path).isFile()) return;
    strLastDir = parentOfPath(path);
    const bool ok = frm->slotLoadAdd(path);
    // The view is rebuilt even after a failed load, but only a successful one enters the recent
    // list.
    frm->slotReView();
    if (ok) addRecentFile(path);
}

void MWTavoBase::slotFileSave() {
    Frm *frm = currentFrame();
    if (!frm || bMenuLock) return;
    // A result that already has its data file is written back without a question. Without one, the
    // user picks a name and confirms an overwrite.
    if (QFileInfo(frm->slotGetDataPath()).isFile())
        slotFileSaveAsName(false, false, 0);
    else
        slotFileSaveAsName(true, true, 0);
}

// Type 1 saves through slotSaveAsComp and 2 through slotSaveAsUseCache; any other number,
// including 0, is a plain save.
bool MWTavoBase::saveWithType(Frm *frm, const QString &path, int saveType) {
    switch (saveType) {
    case 1:
        return frm->slotSaveAsComp(path);
    case 2:
        return frm->slotSaveAsUseCache(path);
    default:
        return frm->slotSave(path);
    }
}

void MWTavoBase::slotFileSaveAsName(bool ask, bool confirm, int saveType) {
    Frm *frm = currentFrame();
    if (!frm || bMenuLock) return;
    const QString suffix = modeSuffix();
    QString path = frm->slotGetDataPath();
    const bool isDir = !path.isEmpty() && QFileInfo(path).isDir();
    if (ask || path.isEmpty() || isDir) {
        // For a folder the proposal is a file inside it that bears the folder's own name, so
        // /data/photos is offered as /data/photos/photos.
        if (isDir) path += QLatin1Char('/') + lastNameOfPath(path);
        if (!suffix.isEmpty() && path.endsWith(suffix)) path.chop(suffix.size());
        // The dialog's own overwrite question is switched off because the confirm step below asks
        // it; otherwise the user would be asked twice.
        path = Prompter::instance()->getSaveFileName(this, tr("Save file name"), path, modeFilter(),
                                                     QFileDialog::DontConfirmOverwrite);
        // A suffix that ends up on the name twice is cut back to one: with the suffix .abc,
        // run.abc.abc becomes run.abc.
        if (!suffix.isEmpty() && path.endsWith(suffix + suffix)) path.chop(suffix.size());
    }
    if (confirm && !path.isEmpty() && QFileInfo::exists(path)) {
        const auto answer =
            Prompter::instance()->warning(this, tr("Overwrite"), tr("Overwirte OK ?"),
                                          QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
        if (answer != QMessageBox::Ok) return;
    }
    if (path.isEmpty()) return;
    const bool ok = saveWithType(frm, path, saveType);
    // A failed save leaves both strLastDir and the recent list as they were.
    if (!ok) return;
    strLastDir = parentOfPath(path);
    addRecentFile(path);
}

void MWTavoBase::slotFileSaveAsComp() {
    slotFileSaveAsName(true, true, 1);
}

void MWTavoBase::slotFileSaveAsUseCache() {
    slotFileSaveAsName(true, true, 2);
}

void MWTavoBase::slotFileRecentFile(QAction *action) {
    if (bMenuLock) return;
    const int pos = agRecentFile->actions().indexOf(action);
    QStringList list = settingStringList(RECENT_FILE_LIST);
    if (pos < 0 || pos >= list.size()) return;
    // The entries shown skip missing files; find the entry the action shows.
    int shown = -1;
    int index = -1;
    // Counts only existing files, the same way updateMenu fills the actions. With A missing and B
    // and C present, the second action has pos 1: A is skipped, B counts as 0, C as 1, so index
    // becomes 2.
    for (int i = 0; i < list.size(); ++i) {
        if (!QFile::exists(list.at(i))) continue;
        if (++shown == pos) {
            index = i;
            break;
        }
    }
    // If files have vanished since the menu was filled, the count can end before pos. The plain
    // position is used then, and it was checked against the list size above.
    if (index < 0) index = pos;
    const QString path = list.at(index);
    if (QFileInfo(path).isFile()) {
        changeModeBySuffix(path);
        if (Frm *frm = currentFrame()) {
            frm->slotLoadAdd(path);
            frm->slotReView();
        }
    }
    list.removeOne(path);
    list.insert(0, path);
    AppSettings::instance()->setStringList(RECENT_FILE_LIST, list);
    updateMenu();
}

void MWTavoBase::slotFileClearRecentFiles() {
    AppSettings::instance()->setStringList(RECENT_FILE_LIST, {});
    updateMenu();
}

void MWTavoBase::addRecentFile(const QString &path) {
    AppSettings *st = AppSettings::instance();
    QStringList list = st->getStringList(RECENT_FILE_LIST);
    // A negative maximum would never end the trim; more than 50 is not shown anyway.
    const int max = std::clamp(st->getInt(RECENT_FILE_MAX), 0, 50);
    // Removing before inserting keeps a path in the list once and moves it to the front. With a
    // maximum of 3, adding B to A, B, C gives B, A, C, and adding D to A, B, C gives D, A, B. A
    // maximum of 0 leaves the list empty.
    list.removeOne(path);
    list.insert(0, path);
    while (list.size() > max)
        list.removeLast();
    st->setStringList(RECENT_FILE_LIST, list);
    updateMenu();
}

void MWTavoBase::autoLoad() {
    if (!lRecentFileActions.isEmpty()) slotFileRecentFile(lRecentFileActions.first());
    // 2 is the query comparison as slotSearchTarget stores it; the query paths kept in the
    // settings are then searched again.
    if (settingInt(COMP_TYPE) == 2) slotSearchQuery(settingStringList(QUERY_PATH_LIST));
}

// ---------------------------------------------------------------- batch forms

bool MWTavoBase::addData(const QString &path, QString *why) {
    // Stores the reason if the caller passed a place for it and returns false, so a failing branch
    // is a single return.
    const auto fail = [why](const QString &text) {
        if (why) *why = text;
        return false;
    };
    Frm *frm = currentFrame();
    if (!frm) return fail(QStringLiteral("no result view"));
    if (!QFileInfo::exists(path)) return fail(QStringLiteral("no such folder or file"));
    waitWhileLocked();
    strLastDir = path;
    const QStringList targets{path};
    // Wipes the end state of an earlier job. Without this, an add that starts nothing could report
    // the old job's Done as its own success.
    frm->forgetLastJobEnd();
    frm->slotAddTarget(targets);
    lLastTargets = targets;
    // slotAddTarget can return while its job still runs, so the end state is read only after the
    // lock has cleared.
    waitWhileLocked();
    switch (frm->lastJobEnd()) {
    case Frm::JobEnd::Done:
        return true;
    case Frm::JobEnd::Stopped:
        return fail(QStringLiteral("the job was stopped"));
    case Frm::JobEnd::Failed:
        return fail(QStringLiteral("the job ended abnormally"));
    case Frm::JobEnd::None:
        break;
    }
    return fail(QStringLiteral("no job was started"));
}

bool MWTavoBase::loadData(const QString &given) {
    Frm *frm = currentFrame();
    if (!frm) return false;
    QString path = given;
    const QString suffix = modeSuffix();
    // The batch caller may leave the suffix out: with the suffix .abc, run is opened as run.abc.
    if (!path.endsWith(suffix)) path += suffix;
    if (!QFileInfo(path).isFile()) return false;
    waitWhileLocked();
    strLastDir = parentOfPath(path);
    const bool ok = frm->slotLoadAdd(path);
    frm->slotReView();
    if (ok) addRecentFile(path);
    waitWhileLocked();
    return ok;
}

// Has no overwrite question, unlike the menu commands, so a batch run is not held up by a dialog.
bool MWTavoBase::saveBatch(const QString &given, int saveType) {
    Frm *frm = currentFrame();
    if (!frm || given.isEmpty()) return false;
    QString path = given;
    const QString suffix = modeSuffix();
    if (!path.endsWith(suffix)) path += suffix;
    waitWhileLocked();
    // The frame's own save replaces an existing file only after the new one is
    // complete, so the old file stays until then.
    const bool ok = saveWithType(frm, path, saveType);
    strLastDir = parentOfPath(path);
    if (ok) addRecentFile(path);
    waitWhileLocked();
    return ok;
}

bool MWTavoBase::saveData(const QString &path) {
    return saveBatch(path, 0);
}
bool MWTavoBase::saveDataComp(const QString &path) {
    return saveBatch(path, 1);
}
bool MWTavoBase::saveDataCache(const QString &path) {
    return saveBatch(path, 2);
}

// ---------------------------------------------------------------- drag and drop

void MWTavoBase::dragEnterEvent(QDragEnterEvent *event) {
    dragMoveEvent(event);
}

void MWTavoBase::dragMoveEvent(QDragMoveEvent *event) {
    if (event->mimeData()->hasUrls() &&
        (event->proposedAction() == Qt::CopyAction || event->proposedAction() == Qt::MoveAction))
        event->acceptProposedAction();
}

void MWTavoBase::dropEvent(QDropEvent *event) {
    // The action is tested again at the drop, since it can change with the modifier keys during
    // the drag.
    if (event->mimeData()->hasUrls() && event->proposedAction() != Qt::LinkAction) {
        event->acceptProposedAction();
        dropUrls(event);
    }
}

void MWTavoBase::dropUrls(QDropEvent *event) {
    // The lock is looked at here and not while dragging, so the user gets a message instead of a
    // drop that silently fails.
    if (bMenuLock) {
        Prompter::instance()->information(this, tr("Reject"), tr("Now add targeting ..."));
        return;
    }
    QStringList paths;
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    if (paths.isEmpty()) return;
    // Only a single dropped file with the ending tavo, in upper or lower case, is loaded as data.
    // Several files, folders or other endings are added as targets.
    if (paths.size() == 1 && QFileInfo(paths.first()).isFile() &&
        QFileInfo(paths.first()).suffix().toLower() == QLatin1String("tavo")) {
        const QString path = paths.first();
        // The mode change must come before currentFrame, because the frame to load into belongs to
        // the mode of the file.
        changeModeBySuffix(path);
        Frm *frm = currentFrame();
        if (!frm) return;
        const bool ok = frm->slotLoadAdd(path);
        frm->slotReView();
        if (ok) addRecentFile(path);
        return;
    }
    Frm *frm = currentFrame();
    if (!frm) return;
    // New targets end the query comparison. setChecked does not emit triggered, so the setting,
    // the dialog and the table header are brought along here by hand.
    if (settingInt(COMP_TYPE) == 2) {
        actTargetSelf->setChecked(true);
        AppSettings::instance()->setInt(COMP_TYPE, 1);
        if (DialogHooks::queryExists())
            if (QWidget *q = DialogHooks::query()) q->hide();
        frm->setTableHeader();
    }
    frm->activateSubWindows();
    frm->slotAddTarget(paths);
    lLastTargets = paths;
}

void MWTavoBase::setCacheAppSize(int megabytes) {
    // The setting holds bytes: 512 becomes 536870912. Widening to 64 bits before the
    // multiplication keeps 4096 and above from overflowing an int.
    AppSettings::instance()->setULongLong(CACHE_APP_MAX_SIZE, quint64(megabytes) * 1048576ULL);
    updateMenu();
}

void MWTavoBase::setCacheBlockNum(int blocks) {
    AppSettings::instance()->setInt(N_CACHE_BLOCK, blocks);
    updateMenu();
}

void MWTavoBase::setNThread(int threads) {
    AppSettings::instance()->setInt(N_THREAD, threads);
    updateMenu();
}
