// Option menu commands: dust folder and its clean-up, memory and cache limits,
// threads, font, saving and returning to the defaults.
#include "MWTavoBase.h"

#include "AppSettings.h"
#include "AuxDust.h"
#include "AuxFile.h"
#include "AuxSys.h"
#include "CmdMng.h"
#include "DustSetup.h"
#include "Frm.h"
#include "Logger.h"
#include "Prompter.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <limits>

namespace {

// Carries out option commands: they ask through Prompter where an answer is needed, store the
// result in AppSettings and, for values shown in a menu text, end in updateMenu. The number
// options share askOptionInt, which bounds both the value offered and the value taken. The dust
// commands choose, check and empty folders, and a folder is emptied only if it carries the marker.
// Moving the cache and restoring defaults depend on order: files move before the new path is
// stored, and jobs stop before the undo stack and the modes are replaced.
AppSettings *settings() {
    return AppSettings::instance();
}

} // namespace

void MWTavoBase::slotOptSetUnionDust(bool on) {
    settings()->setBool(B_UNION_DUST, on);
}

void MWTavoBase::slotOptClearDustAtEnd(bool on) {
    settings()->setBool(CLEAR_DUST_AT_END, on);
    // The user is told at once if the dust already holds files, since these would go at the next
    // exit.
    if (on) checkDustEmpty();
}

void MWTavoBase::slotOptLimitMem(bool on) {
    settings()->setBool(B_LIMIT_MEM, on);
}

void MWTavoBase::slotOptCacheMemory() {}

void MWTavoBase::slotOptAutoResizeTableRC() {
    settings()->setBool(OPT_AUTO_RESIZE_RC, actOptAutoResizeTableRC->isChecked());
}

void MWTavoBase::checkDustEmpty() {
    AppSettings *st = settings();
    // Stays true if there is no dust folder at all, and then no warning appears.
    bool empty = true;
    if (st->getBool(B_UNION_DUST)) {
        empty = isDustDirFileless(st->getString(DUST_PATH));
    } else {
        for (const QString &d : driveDustDirs(st->getString(DRIVE_DUST_PATH))) {
            // The assignment inside the condition is meant: the result is kept for the test below,
            // and the search ends at the first folder that holds files.
            if (!(empty = isDustDirFileless(d))) break;
        }
    }
    if (!empty)
        Prompter::instance()->warning(this, tr("not Empty"),
                                      tr("Dir is not empty\n") + tr("delete of all dirs and files at exit"));
}

// Integer option dialogs: an accepted value inside the range is stored, then the menus follow.
bool MWTavoBase::askOptionInt(const QString &title, const QString &label, qint64 value, int min, int max,
                              int *out) {
    bool ok = false;
    // A stored value outside the range is moved to its nearer end, so 0 is offered as 1 when min
    // is 1. The 64-bit parameter lets a large megabyte count be cut to max before it is narrowed
    // to int.
    const int clampedValue = int(std::clamp<qint64>(value, min, max));
    const int v = Prompter::instance()->getInt(this, title, label, clampedValue, min, max, 1, &ok);
    // On cancel or a value out of range *out is not written, so callers must look at the result
    // before using it.
    if (!ok || v < min || v > max) return false;
    *out = v;
    return true;
}

void MWTavoBase::slotOptNNEMax() {
    int v = 0;
    if (!askOptionInt(tr("Num NE Max"), tr("val="), settings()->getInt(NE_MAX), 0, 2147483647, &v)) return;
    settings()->setInt(NE_MAX, v);
    updateMenu();
}

// Upper bound for the two memory dialogs, in megabytes: 8 GiB gives 8192. It is at least 1,
// because the dialogs start at 1 and std::clamp needs min not above max, and it is capped at the
// largest int.
static int physicalMegabytes() {
    const quint64 mb = totalPhysicalMemory() / 1048576ULL;
    return int(std::min<quint64>(std::max<quint64>(mb, 1), quint64(std::numeric_limits<int>::max())));
}

void MWTavoBase::slotOptAppSize() {
    int v = 0;
    if (!askOptionInt(tr("App MEM Size"), tr("val[MB]="), qint64(settings()->getULongLong(APP_MAX_SIZE) / 1048576),
                      1, physicalMegabytes(), &v))
        return;
    settings()->setULongLong(APP_MAX_SIZE, quint64(v) * 1048576ULL);
    updateMenu();
    Logger::info(QStringLiteral("APP-MEM-LIMIT[MB]=%1").arg(v));
}

void MWTavoBase::slotOptCacheAppSize() {
    int v = 0;
    if (!askOptionInt(tr("Cache App Size"), tr("val[MB]="),
                      qint64(settings()->getULongLong(CACHE_APP_MAX_SIZE) / 1048576), 1, physicalMegabytes(), &v))
        return;
    // setCacheAppSize turns the megabytes into bytes and refreshes the menu itself, so neither is
    // done here.
    setCacheAppSize(v);
    Logger::info(QStringLiteral("CACHE-MEM-LIMIT[MB]=%1").arg(v));
}

void MWTavoBase::slotOptCacheBlockNum() {
    int v = 0;
    if (!askOptionInt(tr("Cache Block Num"), tr("val="), settings()->getInt(N_CACHE_BLOCK), 1, 2147483647, &v))
        return;
    setCacheBlockNum(v);
    Logger::info(QStringLiteral("CACHE-BLOCK-NUM=%1").arg(v));
}

void MWTavoBase::slotOptNThread() {
    int v = 0;
    if (!askOptionInt(tr("Num Thread"), tr("val="), settings()->getInt(N_THREAD), 1, 2147483647, &v)) return;
    setNThread(v);
    // This line is logged only when WEK is set, and it shows the number read back from the
    // settings rather than the one typed.
    if (settings()->getBool(WEK)) Logger::info(QStringLiteral("N-Thread=%1").arg(settings()->getInt(N_THREAD)));
}

void MWTavoBase::slotOptFont() {
    bool ok = false;
    const QFont font = Prompter::instance()->getFont(&ok, QApplication::font(), this);
    if (!ok) return;
    // Takes effect for the whole application at once; the lines below store it in parts.
    QApplication::setFont(font);
    AppSettings *st = settings();
    st->setString(OPT_FONT_FAMILY, font.family());
    st->setInt(OPT_FONT_POINTSIZE, font.pointSize());
    st->setInt(OPT_FONT_WEIGHT, int(font.weight()));
    // Oblique counts as italic here, since the setting knows only yes or no.
    st->setBool(OPT_FONT_ITALIC, font.style() != QFont::StyleNormal);
}

void MWTavoBase::slotOptSave() {
    // saveSetting comes first so that what it puts into the store is part of what save writes.
    saveSetting();
    settings()->save(QString());
}

void MWTavoBase::slotOptSetDustPath() {
    AppSettings *st = settings();
    QString start = st->getString(DUST_PATH);
    if (!st->getBool(B_UNION_DUST)) {
        // With one dust folder per drive, the dialog starts in the first of them; the single path
        // is the fallback when there is none.
        const QStringList drives = driveDustDirs(st->getString(DRIVE_DUST_PATH));
        if (!drives.isEmpty()) start = drives.first();
    }
    const QString answer = Prompter::instance()->getExistingDirectory(this, tr("Select dust path"), start);
    if (!answer.isEmpty() && QFileInfo(answer).isDir()) {
        const QString chosen = absCleanPath(answer);
        // Clearing empties the dust folder: never one that holds the system, the user's
        // home, the program or its cache.
        if (isUnsafeDustDir(chosen, {st->getString(CACHE_MEM_PATH)})) {
            Prompter::instance()->warning(this, tr("Select dust path"),
                                          tr("This folder can not be a dust folder:\n%1").arg(chosen));
        } else {
            bool take = true;
            // A folder that holds files and is not yet marked needs the user's consent, with
            // Cancel as the default button. An empty or already marked folder is adopted without a
            // question.
            if (!isDirTreeFileless(chosen) && !isMarkedDustDir(chosen)) {
                take = Prompter::instance()->warning(
                           this, tr("Select dust path"),
                           tr("The folder is not empty:\n%1\nIts contents are deleted at the next clear of the "
                              "dustbox. Use it ?")
                               .arg(chosen),
                           QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) == QMessageBox::Ok;
                // Opening for writing creates the empty marker file. slotOptClearDust passes over
                // folders without it, so a folder taken here could otherwise not be cleared.
                if (take) QFile(chosen + QLatin1Char('/') + QLatin1String(DUST_MARKER_NAME)).open(QIODevice::WriteOnly);
            } else {
                adoptDustDir(chosen);
            }
            if (take) {
                // Both forms are stored, the full path for the single dust folder and the part
                // below the root for one folder per drive, so B_UNION_DUST can be switched later
                // without choosing again.
                st->setString(DUST_PATH, chosen);
                st->setString(DRIVE_DUST_PATH, pathBelowRoot(chosen));
            }
        }
    }
    // Runs after a cancelled choice as well, and then checks the folder that stayed in use.
    if (st->getBool(CLEAR_DUST_AT_END)) checkDustEmpty();
}

// Moves the whole cache tree; only the path prefix changes. A failed move keeps the old path.
void MWTavoBase::slotOptCachePath() {
    AppSettings *st = settings();
    const QString old = absCleanPath(st->getString(CACHE_MEM_PATH));
    const QString answer = Prompter::instance()->getExistingDirectory(this, tr("Set Cache Path"), old);
    if (answer.isEmpty() || !QFileInfo(answer).isDir()) return;
    const QString target = absCleanPath(answer);
    if (target == old) return;
    // The cache cannot move into a folder below itself. The added slash keeps a neighbour apart:
    // /tmp/cache2 does not count as inside /tmp/cache, while /tmp/cache/new does.
    if (target.startsWith(old + QLatin1Char('/'))) {
        Prompter::instance()->information(this, tr("Set Cache Path"),
                                          tr("Failed to move the cache to %1").arg(target));
        return;
    }
    QStringList moved; // relative paths already at the target
    bool ok = true;
    QDir oldDir(old);
    if (oldDir.exists()) {
        QStringList files;
        listFiles(old, files, true, true);
        for (const QString &f : std::as_const(files)) {
            // Keeping the relative path rebuilds the same tree: with the old folder /a and the
            // target /b, /a/x/1 goes to /b/x/1.
            const QString rel = oldDir.relativeFilePath(f);
            const QString to = target + QLatin1Char('/') + rel;
            QDir().mkpath(QFileInfo(to).absolutePath());
            // If the rename is not possible, copy and remove are tried. QFile::copy does not
            // overwrite, so a file of the same name already at the target ends the move as a
            // failure.
            if (QFileInfo::exists(to) || !QFile::rename(f, to)) {
                if (!QFile::copy(f, to) || !QFile::remove(f)) {
                    ok = false;
                    break;
                }
            }
            // Noted only after the file has gone over completely, since the way back below renames
            // exactly these.
            moved << rel;
        }
    }
    if (!ok) {
        // Bring back what went over, so the old tree stays whole.
        for (const QString &rel : std::as_const(moved))
            QFile::rename(target + QLatin1Char('/') + rel, old + QLatin1Char('/') + rel);
        Prompter::instance()->information(this, tr("Set Cache Path"),
                                          tr("Failed to move the cache to %1").arg(target));
        return;
    }
    QStringList leftovers;
    if (oldDir.exists()) removeEmptyDirs(old, leftovers, false);
    // Stored last, so that a move that fails leaves the setting on the old tree. If the old folder
    // does not exist, nothing is moved and only the path changes.
    st->setString(CACHE_MEM_PATH, target);
}

void MWTavoBase::slotOptDefault() {
    AppSettings *st = settings();
    // Remembered because setDefaults resets the store; it is put back before the dust folder and
    // the modes are prepared.
    const QString binDir = st->getString(BIN_DIR);
    const auto answer = Prompter::instance()->warning(
        this, tr("Default Option"), tr("Can not return to user's setting.\nDose it return default option ?"),
        QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
    if (answer != QMessageBox::Ok) return;
    slotFileClearAll();
    // The old frames go (after their jobs stopped) with the undo commands that name them.
    stopJobsAndWait();
    CmdMng::clear();
    st->setDefaults();
    st->setString(BIN_DIR, binDir);
    prepareDustFolder(st);
    createModes();
    // The mode comes from the fresh defaults and is checked against the new action list before
    // use.
    iMode = st->getInt(I_MODE);
    if (iMode >= 0 && iMode < lModeActions.size()) {
        lModeActions.at(iMode)->setChecked(true);
        // setChecked alone does not emit triggered, so the slot is called to enter the mode.
        slotSearchMode(lModeActions.at(iMode));
    }
    loadSetting();
    updateMenu();
    // The frame is fetched only now, because the frames from before the reset are gone.
    if (Frm *frm = currentFrame()) frm->setTableHeader();
}

// ---------------------------------------------------------------- Clear Dustbox

// Empties the dust folder(s); with confirm the user is asked first. The entries go to the desktop's
// trash, where the user can still restore them; only a dust folder without a trash on its volume is
// erased. Emptying the dust also empties the undo stack: moved-away files cannot come back by undo.
// The work runs in a worker; the window-modal progress dialog can stop it between entries.
void MWTavoBase::slotOptClearDust(bool confirm) {
    if (bMenuLock) return;
    AppSettings *st = settings();
    // Each entry with the index of its dust folder in `folders`; entries that are folders go first.
    struct Item {
        DustEntry entry;
        int folder;
    };
    QList<Item> dirs, files;
    QStringList folders;
    QString baseText;
    // Only folders marked as ours are emptied, and their marker stays.
    auto collect = [&](const QString &folder) {
        // Unmarked folders are left out before an index is taken, so the indexes in Item match
        // both folders and the disposal list made later in the same order.
        if (!isMarkedDustDir(folder)) return;
        const int k = int(folders.size());
        folders << folder;
        for (DustEntry &e : listDustEntries(folder))
            (e.folder ? dirs : files).append(Item{std::move(e), k});
    };
    if (st->getBool(B_UNION_DUST)) {
        baseText = st->getString(DUST_PATH);
        collect(baseText);
    } else {
        for (const QString &d : driveDustDirs(st->getString(DRIVE_DUST_PATH)))
            collect(d);
    }
    QList<Item> items = std::move(dirs);
    items.append(std::move(files));
    const int total = int(items.size());
    // With nothing to delete there is no question, and the undo stack is kept.
    if (total == 0) return;
    if (confirm) {
        // The question names at most three paths, so it stays readable for a full dustbox.
        QString text = tr("Delete follow path, OK ?");
        for (int i = 0; i < std::min(3, total); ++i)
            text += QLatin1Char('\n') + items.at(i).entry.path;
        if (total > 3) text += QLatin1Char('\n') + tr("... and more (%1 dirs)").arg(total);
        const auto answer = Prompter::instance()->warning(
            this, tr("Clear dustbox"), text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
        if (answer != QMessageBox::Ok) return;
    }
    QProgressDialog dlg(tr("Delete paths..."), tr("Abort Delete"), 0, total, this);
    dlg.setWindowModality(Qt::WindowModal);
    dlg.setMinimumDuration(0);
    // stop and done are the values both threads use while the worker runs, hence the atomics. The
    // failures list is plain: the worker fills it, and this thread reads it only after wait.
    std::atomic<bool> stop{false};
    std::atomic<int> done{0};
    const QDir base(baseText);
    QStringList failures;
    // The lambda refers to local variables of this method, so the method must not return before
    // the worker has ended; the wait below sees to that.
    QThread *worker = QThread::create([&] {
        // Where each folder's entries go is decided once per folder (it may make the trash folder).
        QList<DustDisposal> disposal;
        for (const QString &f : std::as_const(folders))
            disposal << dustDisposalOf(f);
        for (const Item &it : std::as_const(items)) {
            // Looked at between entries only, so an entry that has been started is finished before
            // the worker stops.
            if (stop.load()) return;
            QStringList details;
            // Links are unlinked or trashed, never followed: a planted link's target stays.
            if (!disposeDustEntry(it.entry, disposal.at(it.folder), details))
                failures << base.relativeFilePath(it.entry.path);
            // Failed entries count too, so the bar shows how far the work is and not how much
            // succeeded.
            done.fetch_add(1);
        }
    });
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(50);
    // The worker must not touch widgets, so this thread polls the counter every 50 ms and moves
    // the bar itself.
    connect(&tick, &QTimer::timeout, &dlg, [&] {
        if (dlg.wasCanceled()) stop.store(true);
        // Stays one below the total, because QProgressDialog resets and hides itself on reaching
        // its maximum. With 5 entries it waits at 4 until the worker has really ended.
        dlg.setValue(std::min(done.load(), total - 1));
    });
    connect(&dlg, &QProgressDialog::canceled, &dlg, [&] { stop.store(true); });
    // Connected before the start, so the end of a very short run is not missed.
    connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    dlg.setValue(0);
    tick.start();
    worker->start();
    // The local loop keeps the window painting and the abort button working. It is skipped if the
    // worker is already done.
    if (!worker->isFinished()) loop.exec();
    // A QThread must not be deleted while it runs, so the thread is joined first.
    worker->wait();
    delete worker;
    tick.stop();
    // Closes the dialog in either case, after a full run and after an abort.
    dlg.setValue(total);
    if (failures.size() > 3) {
        // Of five failures the first three are listed, followed by the line that says there are
        // more.
        failures = failures.mid(0, 3);
        failures << tr("... and more");
    }
    if (!failures.isEmpty())
        Prompter::instance()->information(
            this, tr("Failed rm dir"), tr("Failed to Delete Path") + QLatin1Char('\n') + failures.join('\n'));
    // Also done after an abort or a partial failure, since some of the files that undo would bring
    // back may be gone by then.
    CmdMng::clear();
}

void MWTavoBase::slotOptClearDust() {
    // The menu form always asks first; code that must not stop for a question calls the other form
    // with false.
    slotOptClearDust(true);
}
