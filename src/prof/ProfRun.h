#pragma once
// One headless evaluation run of a file mode: arguments, timed comparison, optional save, pair
// lines and scoring. The mode's own parts come from its adapter.
#include "ProfModeAdapter.h"
#include "ProfOptions.h"
#include "ProfReport.h"

class ProfRun {
public:
    explicit ProfRun(ProfModeAdapter &mode);

    // The whole run on the arguments after "-prof" (mode word first); the exit status.
    int run(const QStringList &args);

    // Usage lines of every mode on the standard error.
    static void writeUsageAll();
    // The mode line and a message for a mode this build cannot run; the exit status.
    static int modeMissing(const QString &modeLine, const QString &modeName);

private:
    QString usageText() const;
    int runPairs();
    int runNormal(const QString &targetPath);
    int listAndScore();

    ProfModeAdapter &mode;
    ProfOptions opt;
    ProfReport report;
};
