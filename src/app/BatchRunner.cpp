#include "BatchRunner.h"

#include "MWTavoBase.h"
#include "AuxText.h"

#include <QCoreApplication>
#include <cstdio>
#include <limits>

namespace {

enum Command { ChangeMode, Exit, AddData, Load, Save, SaveComp, SaveCache, ClearFileHist, ClearCacheAll,
               Cache, CacheAppSize, CacheBlockNum, NThread, Unknown };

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

const Form *findForm(const QString &word) {
    for (const Form &f : kForms) {
        if (word == QLatin1String(f.longForm) || word == QLatin1String(f.shortForm) ||
            (f.otherForm && word == QLatin1String(f.otherForm)))
            return &f;
    }
    return nullptr;
}

} // namespace

BatchRunner::BatchRunner(MWTavoBase *window) : win(window) {}

void BatchRunner::report(const QString &text) {
    lMessages << text;
    // Batch errors are part of the program's error-stream output, not diagnostics.
    std::fprintf(stderr, "tavo: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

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
    // The window's own close path, with its question when the data was edited.
    return win->close();
}

BatchRunner::Outcome BatchRunner::run(QStringList words) {
    Outcome out;
    while (!words.isEmpty()) {
        const QString word = words.takeFirst();
        const Form *form = findForm(word);
        if (!form) {
            report(QStringLiteral("unknown batch word \"%1\" skipped").arg(word));
            continue;
        }
        QString arg;
        if (form->takesArgument) {
            if (words.isEmpty()) {
                // An unattended run must not go on with a command it cannot complete.
                report(QStringLiteral("batch command \"%1\" lacks its argument; batch run ended").arg(word));
                out.failed = true;
                out.closed = closeWindow();
                return out;
            }
            arg = words.takeFirst();
        }
        int n = 0;
        // A setting that takes a positive whole number; anything else fails the command.
        const auto setPositive = [&](void (MWTavoBase::*set)(int)) {
            if (readInt(word, arg, 1, std::numeric_limits<int>::max(), &n))
                (win->*set)(n);
            else
                out.failed = true;
        };
        switch (form->command) {
        case ChangeMode:
            if (!readInt(word, arg, 0, qint64(win->lModeActions.size()) - 1, &n)) {
                out.failed = true;
                break;
            }
            win->changeMode(n);
            break;
        case Exit:
            out.closed = closeWindow();
            // A refused close keeps the window (and its unsaved result) open.
            if (!out.closed) report(QStringLiteral("close refused; the window stays open"));
            return out;
        case AddData:
            if (!win->addData(arg)) {
                report(QStringLiteral("adding \"%1\" failed").arg(arg));
                out.failed = true;
            }
            break;
        case Load:
            if (!win->loadData(arg)) {
                report(QStringLiteral("loading \"%1\" failed").arg(arg));
                out.failed = true;
            }
            break;
        case Save:
        case SaveComp:
        case SaveCache: {
            const bool ok = form->command == Save       ? win->saveData(arg)
                            : form->command == SaveComp ? win->saveDataComp(arg)
                                                        : win->saveDataCache(arg);
            if (!ok) {
                report(QStringLiteral("saving \"%1\" failed").arg(arg));
                out.failed = true;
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
            bool ok = false;
            parseBool(arg, &ok);
            if (!ok) report(QStringLiteral("batch command \"%1\": \"%2\" is no boolean").arg(word, arg));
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
    }
    return out;
}
