/*
 * Works through a list of batch words and drives the main window with them. The run method takes a
 * word, looks it up with findForm, takes its argument if the table says it has one, and calls the
 * window; failures go through report, which stores and prints them. Some failures only mark the
 * outcome as failed, others drop the following words up to the next exit command. A BatchPrompter
 * lives as long as the run, and a question recorded during a command makes that command fail.
 */
#include "BatchRunner.h"

#include "MWTavoBase.h"
#include "AuxText.h"
#include "BatchPrompter.h"

#include <QCoreApplication>
#include <cstdio>
#include <limits>

namespace {

// A new command needs an enumerator here, a row in kForms and a case in the switch of run.
enum Command { ChangeMode, Exit, AddData, Load, Save, SaveComp, SaveCache, ClearFileHist, ClearCacheAll,
               Cache, CacheAppSize, CacheBlockNum, NThread, Unknown };

// otherForm may be null, and findForm tests it before comparing. Both run and skipToExit rely on
// takesArgument: a wrong value there would make an argument be read as a command, or a command as
// an argument.
struct Form {
    const char *longForm;
    const char *shortForm;
    const char *otherForm;
    Command command;
    bool takesArgument;
};

// Compared in this order, exactly and case-sensitively.
const Form kForms[] = {
    {"changeMode", "cm", nullptr, ChangeMode, true},
    {"exit", "fin", "end", Exit, false},
    {"addData", "ad", nullptr, AddData, true},
    {"load", "l", nullptr, Load, true},
    {"save", "s", nullptr, Save, true},
    {"saveComp", "sp", nullptr, SaveComp, true},
    {"saveCache", "sc", nullptr, SaveCache, true},
    {"clearFileHist", "clfh", nullptr, ClearFileHist, false},
    {"clear", "cl", nullptr, ClearCacheAll, false},
    {"cache", "ca", nullptr, Cache, true},
    {"cacheAppSize", "cas", nullptr, CacheAppSize, true},
    {"cacheBlockNum", "cbn", nullptr, CacheBlockNum, true},
    {"nthread", "nth", nullptr, NThread, true},
};

// Returns a pointer into the static table, or null for an unknown word. "l" and "load" both give
// the Load row, while "Load" gives null.
const Form *findForm(const QString &word) {
    for (const Form &f : kForms) {
        if (word == QLatin1String(f.longForm) || word == QLatin1String(f.shortForm) ||
            (f.otherForm && word == QLatin1String(f.otherForm)))
            return &f;
    }
    return nullptr;
}

} // namespace

// The window is borrowed: it must outlive the runner, which never deletes it.
BatchRunner::BatchRunner(MWTavoBase *window) : win(window) {}

// Reporting does not mark the run as failed; each caller decides that for itself.
void BatchRunner::report(const QString &text) {
    lMessages << text;
    // Batch errors are part of the program's error-stream output, not diagnostics.
    std::fprintf(stderr, "tavo: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

// Callers keep min and max within int, so the narrowing at the end loses nothing. With limits 0
// and 4, "3" is stored, while "5", "-1", "2.0" and "0x1" are refused and leave *value as it was.
bool BatchRunner::readInt(const QString &command, const QString &word, qint64 min, qint64 max, int *value) {
    bool ok = false;
    const qint64 v = word.trimmed().toLongLong(&ok, 10);
    if (!ok || v < min || v > max) {
        report(QStringLiteral("batch command \"%1\": \"%2\" refused, a whole number from %3 to %4 is needed")
                   .arg(command, word)
                   .arg(min)
                   .arg(max));
        return false;
    }
    *value = int(v);
    return true;
}

bool BatchRunner::closeWindow() {
    // The window's own close path without its question: the result was the batch's to save.
    win->setCloseWithoutQuestion(true);
    // This may return with the window still open and the close pending. The loop below then
    // handles events, sleeping between them, until the close is no longer pending.
    win->close();
    // A close that came while work ran goes ahead once the work has stopped.
    while (win->isClosePending())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    // Switched back in case the window stayed open, so that the setting does not outlast the
    // batch's own close.
    win->setCloseWithoutQuestion(false);
    return win->isClosed();
}

// Arguments are dropped together with their commands, so a file that happens to be called "exit"
// does not end the search: in "save exit exit" the second "exit" is the one found. Words behind it
// stay in the list.
bool BatchRunner::skipToExit(QStringList &words) {
    while (!words.isEmpty()) {
        const Form *form = findForm(words.takeFirst());
        if (form && form->command == Exit) return true;
        if (form && form->takesArgument && !words.isEmpty()) words.removeFirst();
    }
    return false;
}

// The list is taken by value because it is used up from the front. The prompter is a local, so
// every return puts the earlier one back.
BatchRunner::Outcome BatchRunner::run(QStringList words) {
    Outcome out;
    BatchPrompter prompter;
    // A failure the rest of the list must not build on: it is skipped up to its "exit".
    const auto endRun = [&](const QString &why) {
        report(why);
        out.failed = true;
        // The next word must be looked at before skipToExit removes it. After a failed "changeMode
        // 9", the words "save a exit" give the skip message, while a bare "exit" gives none
        // because nothing was skipped.
        const Form *next = words.isEmpty() ? nullptr : findForm(words.first());
        const bool rest = !words.isEmpty() && !(next && next->command == Exit);
        if (skipToExit(words)) {
            if (rest) report(QStringLiteral("later commands skipped up to \"exit\""));
            out.closed = closeWindow();
        } else if (rest) {
            report(QStringLiteral("later commands skipped"));
        }
    };
    while (!words.isEmpty()) {
        // The user may close the window while a command waits for its job.
        if (win->isClosed() || win->isClosePending()) {
            report(QStringLiteral("the window was closed; batch run ended"));
            out.failed = true;
            // For a close that is still pending this waits until it is settled, so that closed
            // holds the final state.
            out.closed = closeWindow();
            return out;
        }
        const QString word = words.takeFirst();
        const Form *form = findForm(word);
        if (!form) {
            // The word has no table row, so nothing tells whether an argument belongs to it; the
            // next word is looked up as a command of its own.
            report(QStringLiteral("unknown batch word \"%1\" skipped").arg(word));
            continue;
        }
        QString arg;
        if (form->takesArgument) {
            if (words.isEmpty()) {
                // An unattended run must not go on with a command it cannot complete.
                report(QStringLiteral("batch command \"%1\" lacks its argument; batch run ended").arg(word));
                out.failed = true;
                // The window is closed here even though the list holds no "exit", because the
                // missing argument means the list has run out.
                out.closed = closeWindow();
                return out;
            }
            arg = words.takeFirst();
        }
        // Taken before the command runs, to be compared after the switch.
        const int askedBefore = int(prompter.asked().size());
        bool ok = true;
        int n = 0;
        // A setting that takes a positive whole number; anything else fails the command.
        const auto setPositive = [&](void (MWTavoBase::*set)(int)) {
            if (readInt(word, arg, 1, std::numeric_limits<int>::max(), &n))
                (win->*set)(n);
            else
                ok = false;
        };
        // A break leads to the question check below the switch. A continue follows endRun, which
        // has already marked the failure, and goes straight back to the loop.
        switch (form->command) {
        case ChangeMode:
            // Modes count from 0, so five mode actions allow 0 to 4. With none the upper limit is
            // -1 and every number is refused.
            if (!readInt(word, arg, 0, qint64(win->lModeActions.size()) - 1, &n)) {
                endRun(QStringLiteral("batch run ended"));
                continue;
            }
            if (!win->changeMode(n)) {
                endRun(QStringLiteral("mode %1 has no result view; batch run ended").arg(n));
                continue;
            }
            break;
        case Exit:
            // Words after "exit" are not read.
            out.closed = closeWindow();
            if (!out.closed) report(QStringLiteral("the window did not close"));
            return out;
        case AddData: {
            QString why;
            if (!win->addData(arg, &why)) {
                endRun(QStringLiteral("adding \"%1\" failed: %2; batch run ended").arg(arg, why));
                continue;
            }
            break;
        }
        case Load:
            if (!win->loadData(arg)) {
                report(QStringLiteral("loading \"%1\" failed").arg(arg));
                ok = false;
            }
            break;
        case Save:
        case SaveComp:
        case SaveCache: {
            // The three save commands differ only in the window method called; they share the
            // message and the failure mark. The run goes on with the next word after a failed
            // save.
            const bool saved = form->command == Save       ? win->saveData(arg)
                               : form->command == SaveComp ? win->saveDataComp(arg)
                                                           : win->saveDataCache(arg);
            if (!saved) {
                report(QStringLiteral("saving \"%1\" failed").arg(arg));
                ok = false;
            }
            break;
        }
        case ClearFileHist:
            win->slotFileClearRecentFiles();
            break;
        case ClearCacheAll:
            win->slotFileClearCacheAll();
            break;
        case Cache: {
            bool isBool = false;
            parseBool(arg, &isBool);
            if (!isBool) report(QStringLiteral("batch command \"%1\": \"%2\" is no boolean").arg(word, arg));
            break;
        }
        case CacheAppSize:
            setPositive(&MWTavoBase::setCacheAppSize);
            break;
        case CacheBlockNum:
            setPositive(&MWTavoBase::setCacheBlockNum);
            break;
        case NThread:
            setPositive(&MWTavoBase::setNThread);
            break;
        case Unknown:
            break;
        }
        // A question nobody answered means the command did not do what it was asked.
        if (int(prompter.asked().size()) > askedBefore) {
            // This holds even if the window's method reported success: with two questions recorded
            // before and three after, the command counts as failed.
            report(QStringLiteral("batch command \"%1\" needed an answer; it failed").arg(word));
            ok = false;
        }
        if (!ok) out.failed = true;
    }
    // Reached when the words run out. Without an "exit" the window is left open and closed stays
    // false.
    return out;
}
