/*
 * Takes the options of an evaluation run out of an argument list and keeps them as fields. parse()
 * asks for one option after another by name through small helpers that remove what they find, so
 * arguments it does not know stay in the list. A missing value or an unusable input file ends
 * parsing with PROF_BAD_INPUT after a message through ProfReport.
 */
#include "ProfOptions.h"

#include "ProfReport.h"
#include "ProfileAux.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace {

// Three results, because an absent option is fine while an option without its value is an error.
enum TakeResult { TAKE_ABSENT, TAKE_OK, TAKE_NO_VALUE };

bool takeFlag(QStringList &args, const QString &option) {
    const int i = int(args.indexOf(option));
    if (i < 0) return false;
    args.removeAt(i);
    return true;
}

// Takes the argument after the option whatever it looks like: from "-r -s x" the value of -r
// becomes "-s" and only "x" stays in the list.
TakeResult takeValue(QStringList &args, const QString &option, QString *value) {
    const int i = int(args.indexOf(option));
    if (i < 0) return TAKE_ABSENT;
    args.removeAt(i);
    // With the option removed its value has moved to index i, so i equal to the size means the
    // option came last.
    if (i >= args.size()) {
        ProfReport::err(QStringLiteral("Err: no arg after ") + option);
        return TAKE_NO_VALUE;
    }
    *value = args.takeAt(i);
    return TAKE_OK;
}

// An answer or pair file: as given, else under the target folder. It has to be a readable
// regular file: a pipe or device would block the reader or feed it garbage.
bool resolveAnswerFile(QString &value, const QString &targetPath) {
    if (!QFileInfo::exists(value)) {
        const QString alt = targetPath + QDir::separator() + value;
        if (!QFileInfo::exists(alt)) {
            ProfReport::err(QStringLiteral("Err: not found right file"));
            ProfReport::err(QStringLiteral("  ") + alt);
            return false;
        }
        // value refers to the option field itself, so the report header later shows the path that
        // was found.
        value = alt;
    }
    const QFileInfo fi(value);
    if (!fi.isFile()) {
        ProfReport::err(QStringLiteral("Err: not a regular file"));
        ProfReport::err(QStringLiteral("  ") + value);
        return false;
    }
    if (!fi.isReadable()) {
        ProfReport::err(QStringLiteral("Err: cannot read file"));
        ProfReport::err(QStringLiteral("  ") + value);
        return false;
    }
    return true;
}

// A path option that also raises a flag; false only for a missing value.
bool takePath(QStringList &args, const QString &option, QString *path, bool *flag) {
    const TakeResult r = takeValue(args, option, path);
    if (r == TAKE_OK) *flag = true;
    return r != TAKE_NO_VALUE;
}

// An integer option: false only for a missing value; a value that is no integer leaves the
// target unchanged (with a warning) unless zeroOnBad.
bool takeInt(QStringList &args, const QString &option, int *target, bool zeroOnBad) {
    QString v;
    const TakeResult r = takeValue(args, option, &v);
    if (r == TAKE_NO_VALUE) return false;
    if (r == TAKE_ABSENT) return true;
    bool ok = false;
    // Base 10 only: "010" is ten, while "0x10" and numbers too large for int are refused.
    const int n = v.toInt(&ok, 10);
    if (ok) {
        *target = n;
    } else {
        ProfReport::err(QStringLiteral("Warn: %1 needs an integer, \"%2\" ignored").arg(option, v));
        if (zeroOnBad) *target = 0;
    }
    return true;
}

} // namespace

int ProfOptions::parse(QStringList &args, const QString &targetPath, bool withSleepStart,
                       const std::function<void()> &beforeSleepStart) {
    struct FileOption {
        const char *name;
        QString *value;
    };
    for (const FileOption &fo :
         {FileOption{"-r", &ansRight}, FileOption{"-s", &ansSimi}, FileOption{"-loadE", &loadEdge}}) {
        const TakeResult r = takeValue(args, QString::fromLatin1(fo.name), fo.value);
        if (r == TAKE_NO_VALUE) return PROF_BAD_INPUT;
        if (r == TAKE_OK && !resolveAnswerFile(*fo.value, targetPath)) return PROF_BAD_INPUT;
    }
    if (takeFlag(args, QStringLiteral("-bootforce"))) bBootForce = true;
    if (!takeInt(args, QStringLiteral("-edgeLine"), &edgeLine, false)) return PROF_BAD_INPUT;
    if (!takePath(args, QStringLiteral("-o"), &reportPath, &bReport)) return PROF_BAD_INPUT;
    if (takeFlag(args, QStringLiteral("-noSummary"))) bSummary = false;
    if (!takePath(args, QStringLiteral("-save"), &savePath, &bSave)) return PROF_BAD_INPUT;
    if (!takeInt(args, QStringLiteral("-sleepEnd"), &sleepEnd, false)) return PROF_BAD_INPUT;
    if (withSleepStart) {
        // Runs even when "-sleepStart" is absent, but not when an earlier option ended parsing.
        if (beforeSleepStart) beforeSleepStart();
        if (!takeInt(args, QStringLiteral("-sleepStart"), &sleepStart, true)) return PROF_BAD_INPUT;
        // The sleep happens inside parse(), so ProfRun opens its report and creates the graph only
        // after it.
        if (sleepStart > 0) sleepLoudly(sleepStart);
    }
    return PROF_OK;
}

// The empty last entry becomes a blank line that closes the header.
QStringList ProfOptions::headerLines() const {
    return {QStringLiteral("ansRight,") + ansRight,
            QStringLiteral("ansSimi,") + ansSimi,
            QStringLiteral("loadEdge,") + loadEdge,
            QStringLiteral("bBootForce,") + (bBootForce ? QStringLiteral("1") : QStringLiteral("0")),
            QStringLiteral("edgeLine,") + QString::number(edgeLine),
            QString()};
}

void ProfOptions::sleepLoudly(int seconds) {
    // Keeps a negative number from the unsigned cast below, which would turn -1 into a sleep of
    // many years.
    if (seconds <= 0) return;
    ProfReport::outRaw(QStringLiteral(" sleep(%1) ZZzz..").arg(seconds));
    QThread::sleep(unsigned(seconds));
    ProfReport::out(QStringLiteral(" !!"));
}
