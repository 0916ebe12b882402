#pragma once
// Options of an evaluation run and their reading from the argument list.
#include <QString>
#include <QStringList>

#include <functional>

class ProfOptions {
public:
    QString ansRight;
    QString ansSimi;
    QString loadEdge;
    bool bBootForce = false;
    int edgeLine = -1;
    bool bReport = false;
    QString reportPath;
    bool bSummary = true;
    bool bSave = false;
    QString savePath;
    int sleepEnd = 0;
    int sleepStart = 0;

    // Takes the options out of args (the arguments after the positional ones), in their fixed
    // order, each at its first occurrence. withSleepStart: the mode reads "-sleepStart" (and
    // sleeps at once for a positive value); beforeSleepStart runs just before that.
    // Bad input (a missing value, a missing or unusable answer or pair file) writes its message
    // to the standard error and gives a non-zero status; 0 otherwise.
    int parse(QStringList &args, const QString &targetPath, bool withSleepStart,
              const std::function<void()> &beforeSleepStart = {});

    // Report file lines 2 to 7 (after the mode line).
    QStringList headerLines() const;

    // " sleep(n) ZZzz.." ... " !!" on the standard output around a sleep of n seconds.
    static void sleepLoudly(int seconds);
};
