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

void MWTavoBase::slotSearchTarget(QAction *action) {
    const int p = agTarget->actions().indexOf(action);
    if (p < 0) return;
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
    if (Frm *frm = currentFrame()) frm->slotViewResizeRC(false);
}

void MWTavoBase::slotWinFileView() {
    if (Frm *frm = currentFrame()) frm->slotWindowFileView();
}

void MWTavoBase::slotWinImageView() {
    if (Frm *frm = currentFrame()) frm->slotWindowImageView();
}

// Empties the dust folder(s); with confirm the user is asked first. Emptying the
// dust also empties the undo stack: moved-away files cannot come back.
void MWTavoBase::slotOptClearDust(bool confirm) {
    if (bMenuLock) return;
    AppSettings *st = AppSettings::instance();
    QStringList dirs, files;
    QString baseText;
    // Only folders marked as ours are emptied, and their marker stays.
    auto collect = [&](const QString &folder) {
        if (!isMarkedDustDir(folder)) return;
        listDirs(folder, dirs, false);
        QStringList found;
        listFiles(folder, found, false, true);
        for (const QString &f : std::as_const(found))
            if (QFileInfo(f).fileName() != QLatin1String(DUST_MARKER_NAME)) files << f;
    };
    if (st->getBool(B_UNION_DUST)) {
        baseText = st->getString(DUST_PATH);
        collect(baseText);
    } else {
        for (const QString &d : driveDustDirs(st->getString(DRIVE_DUST_PATH)))
            collect(d);
    }
    const int total = int(dirs.size() + files.size());
    if (total == 0) return;
    if (confirm) {
        QString text = tr("Delete follow path, OK ?");
        const QStringList all = dirs + files;
        for (int i = 0; i < std::min(3, total); ++i)
            text += QLatin1Char('\n') + all.at(i);
        if (total > 3) text += QLatin1Char('\n') + tr("... and more (%1 dirs)").arg(total);
        const auto answer = Prompter::instance()->warning(
            this, tr("Clear dustbox"), text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
        if (answer != QMessageBox::Ok) return;
    }
    QProgressDialog dlg(tr("Delete paths..."), tr("Abort Delete"), 0, total, this);
    dlg.setWindowModality(Qt::WindowModal);
    const QDir base(baseText);
    QStringList failures;
    int i = 0;
    bool cancelled = false;
    for (const QString &d : std::as_const(dirs)) {
        dlg.setValue(i++);
        if ((cancelled = dlg.wasCanceled())) break;
        QStringList details;
        if (!clearDirContents(d, details, true)) failures << base.relativeFilePath(d);
    }
    for (const QString &f : std::as_const(files)) {
        if (cancelled) break;
        dlg.setValue(i++);
        if ((cancelled = dlg.wasCanceled())) break;
        if (!QFile::remove(f)) failures << base.relativeFilePath(f);
    }
    dlg.setValue(total);
    if (failures.size() > 3) {
        failures = failures.mid(0, 3);
        failures << tr("... and more");
    }
    if (!failures.isEmpty())
        Prompter::instance()->information(
            this, tr("Failed rm dir"), tr("Failed to Delete Path") + QLatin1Char('\n') + failures.join('\n'));
    CmdMng::clear();
}

void MWTavoBase::slotOptClearDust() {
    slotOptClearDust(true);
}

// Not built yet: these commands change view and option settings through
// dialogs; until then they leave everything as it is.
void MWTavoBase::slotFileClear() {}
void MWTavoBase::slotFileClearAll() {}
void MWTavoBase::slotFileClearCache() {}
void MWTavoBase::slotFileClearCacheAll() {}
void MWTavoBase::slotFileSimResult() {}
void MWTavoBase::slotFileJudgeSim() {}
void MWTavoBase::slotOptNNEMax() {}
void MWTavoBase::slotOptSetUnionDust(bool) {}
void MWTavoBase::slotOptSetDustPath() {}
void MWTavoBase::slotOptClearDustAtEnd(bool) {}
void MWTavoBase::slotOptLimitMem(bool) {}
void MWTavoBase::slotOptNThread() {}
void MWTavoBase::slotOptAutoResizeTableRC() {}
void MWTavoBase::slotOptFont() {}
void MWTavoBase::slotOptDefault() {}
void MWTavoBase::slotOptSave() {}
void MWTavoBase::slotOptAppSize() {}
void MWTavoBase::slotOptCacheMemory() {}
void MWTavoBase::slotOptCachePath() {}
void MWTavoBase::slotOptCacheAppSize() {}
void MWTavoBase::slotOptCacheBlockNum() {}
void MWTavoBase::slotHelpDocHtml() {}
void MWTavoBase::slotHelpDocLicenseLGPL() {}
void MWTavoBase::slotHelpDocLicenseOpenCV() {}
void MWTavoBase::slotHelpVersion() {}
