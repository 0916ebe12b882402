// File menu clean-up (the clear commands), the two result lists, and the Help
// menu's manual, licences and version box.
#include "MWTavoBase.h"

#include "AppSettings.h"
#include "AuxSys.h"
#include "Data.h"
#include "DialogHooks.h"
#include "Frm.h"
#include "Logger.h"
#include "ProfileAux.h"
#include "Prompter.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProgressDialog>
#include <QThread>
#include <QUrl>

namespace {

// One row per clear command. runClear reads only these flags, so the four commands share the same
// steps and differ just in the log word, the frames visited and the slot called.
struct ClearKind {
    const char *logWord;
    bool allFrames;
    bool results; // slotInit and the query paths; otherwise slotClearCache
};

const ClearKind kClear{"Clear", false, true};
const ClearKind kClearAll{"ClearAll", true, true};
const ClearKind kClearCache{"ClearCache", false, false};
const ClearKind kClearCacheAll{"ClearCacheAll", true, false};

} // namespace

// One body for the four clear commands: the current frame goes last.
static void runClear(MWTavoBase *w, const ClearKind &kind) {
    // Read once, so the base marked here always has its matching growth line at the end, even if
    // the setting changes in between.
    const bool log = AppSettings::instance()->getBool(B_LOG);
    if (log) {
        Logger::info(QString::fromLatin1(kind.logWord));
        Logger::info(QStringLiteral("  mem:%1").arg(markMemoryBase()));
    }
    Frm *current = w->currentFrame();
    // With frames A, B, C and B current, the "all" kinds build A, C, B and the others just B. Null
    // entries are skipped, and the current frame is left out of the loop so that it is not cleared
    // twice. Without a current frame the single kinds touch no frame at all.
    QList<Frm *> frames;
    if (kind.allFrames)
        for (Frm *f : std::as_const(w->lFrms))
            if (f && f != current) frames << f;
    if (current) frames << current;
    for (Frm *f : std::as_const(frames)) {
        f->deactivateSubWindows();
        if (kind.results)
            f->slotInit();
        else
            f->slotClearCache();
    }
    // Runs once, after the frames, and only for the result kinds. A query dialog that exists but
    // is hidden keeps its entries.
    if (kind.results && DialogHooks::queryExists())
        if (QWidget *q = DialogHooks::query(); q && q->isVisible()) DialogHooks::queryRemoveAll();
    if (log) {
        // The call has its own statement so that growth is filled in before the log line formats
        // it.
        qint64 growth = 0;
        const qint64 mem = memoryGrowth(growth);
        Logger::info(QStringLiteral("  mem:%1 (%2)").arg(mem).arg(growth));
    }
}

void MWTavoBase::slotFileClear() {
    if (!bMenuLock) runClear(this, kClear);
}
void MWTavoBase::slotFileClearAll() {
    if (!bMenuLock) runClear(this, kClearAll);
}
void MWTavoBase::slotFileClearCache() {
    if (!bMenuLock) runClear(this, kClearCache);
}
void MWTavoBase::slotFileClearCacheAll() {
    if (!bMenuLock) runClear(this, kClearCacheAll);
}

bool MWTavoBase::runInWorker(const QString &label, const std::function<bool()> &work) {
    // The writer runs in a worker thread; the GUI thread serves events meanwhile,
    // behind a window-modal busy dialog.
    bool ok = false;
    // A range of 0 to 0 makes the bar a busy indicator, since the work reports no progress.
    QProgressDialog dlg(label, QString(), 0, 0, this);
    dlg.setWindowModality(Qt::WindowModal);
    // Zero replaces Qt's default delay of four seconds, so short writes show the dialog too.
    dlg.setMinimumDuration(0);
    dlg.setCancelButton(nullptr);
    // Both captures are references to things owned by the caller or this stack frame. They stay
    // valid only because the function waits for the thread before it returns.
    QThread *thread = QThread::create([&ok, &work] { ok = work(); });
    QEventLoop loop;
    // The loop lives in the GUI thread and the signal comes from the worker, so quit is queued.
    // Connect before start, or a quick worker could finish unheard.
    connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    lockMenusFor(this);
    dlg.show();
    thread->start();
    // A worker already done skips the loop. If it finishes between this test and exec, the queued
    // quit is delivered once the loop runs, so it cannot hang.
    if (!thread->isFinished()) loop.exec();
    // The finished signal comes slightly before the thread has really ended. Waiting makes the
    // delete legal and makes the worker's write to ok visible here without a lock.
    thread->wait();
    delete thread;
    dlg.close();
    unlockMenusFor(this);
    return ok;
}

void MWTavoBase::slotFileSimResult() {
    Frm *frm = currentFrame();
    if (!frm || bMenuLock) return;
    const QString path =
        Prompter::instance()->getSaveFileName(this, tr("Save file name"), QString(), tr("csv (*.csv);;All (*.*)"));
    if (path.isEmpty()) return;
    Data *data = frm->getData();
    // Missing data gives false without starting a worker and ends in the same message as a failed
    // write. The data object must outlive the worker, which holds only the pointer.
    const bool ok = data && runInWorker(tr("Writing result list..."), [data, path] {
                        return data->writeSimResultCsv(path, 0, Side::Both);
                    });
    if (!ok)
        Prompter::instance()->information(this, tr("Failed save file"), tr("Failed save file, %1").arg(path));
}

void MWTavoBase::slotFileJudgeSim() {
    if (bMenuLock) return;
    Prompter *p = Prompter::instance();
    const QString filter = tr("csv (*.csv);;All (*.*)");
    const QString out = p->getSaveFileName(this, tr("Save file name"), QString(), filter);
    if (out.isEmpty()) return;
    const QString result = p->getOpenFileName(this, tr("Result file name"), QString(), filter);
    if (result.isEmpty()) return;
    const QString right = p->getOpenFileName(this, tr("Right file name"), QString(), filter);
    if (right.isEmpty()) return;
    // Unlike the three paths before it, this one is optional: cancelling passes an empty name on
    // to writeEvalCsv instead of stopping.
    const QString similar = p->getOpenFileName(this, tr("Similar file name"), QString(), filter);
    const bool ok = runInWorker(tr("Writing histogram..."), [=] {
        return writeEvalCsv(out, result, right, similar, 0.1f);
    });
    if (!ok) p->information(this, tr("Failed save file"), tr("Failed save file, %1").arg(out));
}

// ---------------------------------------------------------------- Help

void MWTavoBase::slotHelpDocHtml() {
    AppSettings *st = AppSettings::instance();
    const QString path = st->getString(BIN_DIR) + QStringLiteral("/doc/index.html");
    if (!QFileInfo(path).isFile()) {
        Prompter::instance()->information(this, tr("Help"), tr("Not Found doc/index.html"));
        return;
    }
    QString program = st->getString(BROWSER_PATH);
    QStringList args = st->getStringList(BROWSER_ARG_LIST);
    // A list holding one empty string counts as no arguments. Otherwise the browser would get an
    // empty argument ahead of the path.
    if (args.size() == 1 && args.first().isEmpty()) args.clear();
    // No browser or the Windows opener: the desktop's own handler opens the manual.
    if (program.isEmpty() || program == QLatin1String("rundll32")) {
        if (!Prompter::instance()->openUrl(QUrl::fromLocalFile(path)))
            slotStatusMessage(tr("No program could open %1 (install xdg-open, or set a browser with BROWSER_PATH)")
                                  .arg(path));
        return;
    }
    // Another browser: its own arguments first, the path last, never through a shell.
    args << path;
    if (!Prompter::instance()->startDetached(program, args))
        slotStatusMessage(tr("The browser %1 could not be started").arg(program));
}

// A free function has no tr of its own, so it borrows MWTavoBase::tr, which keeps its texts in
// that class's translation context.
static void openLicence(MWTavoBase *w, const QString &name) {
    const QString path = AppSettings::instance()->getString(BIN_DIR) + QLatin1Char('/') + name;
    if (!QFileInfo(path).isFile()) {
        Prompter::instance()->information(w, MWTavoBase::tr("Help"), MWTavoBase::tr("Not Found %1").arg(path));
        return;
    }
    if (!Prompter::instance()->openUrl(QUrl::fromLocalFile(path)))
        w->slotStatusMessage(MWTavoBase::tr("No program could open %1 (install xdg-open)").arg(path));
}

void MWTavoBase::slotHelpDocLicenseLGPL() {
    openLicence(this, QStringLiteral("license_LGPL.txt"));
}

void MWTavoBase::slotHelpDocLicenseOpenCV() {
    openLicence(this, QStringLiteral("license_OpenCV.txt"));
}

void MWTavoBase::slotHelpVersion() {
    // Pointer size gives the width of the running build, not of the system: 8 bytes times 8 yields
    // " (64bit)".
    const QString bits = QStringLiteral(" (%1bit)").arg(int(sizeof(void *) * 8));
    Prompter::instance()->information(
        this, tr("Version Infomation"),
        tr("Tavo%1 Version %2").arg(bits, AppSettings::instance()->getString(VERSION)));
}
