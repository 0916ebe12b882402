#pragma once
// Runs a batch word list through the main window's own operations, as a user
// who clicks through the menus and waits for each job would.
#include <QStringList>

class MWTavoBase;

class BatchRunner {
public:
    struct Outcome {
        // The window was closed by "exit" (or after a malformed list); the
        // caller must not enter the event loop.
        bool closed = false;
        // A command failed or was refused: the process ends with status 1.
        bool failed = false;
    };

    explicit BatchRunner(MWTavoBase *window);
    // Runs the words; no dialog waits meanwhile (BatchPrompter). A failed "changeMode" or
    // "addData" ends the run up to its "exit": later commands would act on a result other than
    // the one asked for (a save would write it over the file named).
    Outcome run(QStringList words);
    // What the run reported, also written to the standard error.
    const QStringList &messages() const { return lMessages; }
    // The process status for a run that ended the window.
    static int exitStatus(const Outcome &o) { return o.failed ? 1 : 0; }

private:
    void report(const QString &text);
    // Reads a whole decimal integer; false (and a report) otherwise.
    bool readInt(const QString &command, const QString &word, qint64 min, qint64 max, int *value);
    // Closes the window without a question, after the work still running has ended.
    bool closeWindow();
    // Drops the words up to the next "exit" (its arguments skipped with their commands);
    // true when an "exit" was found (and taken).
    bool skipToExit(QStringList &words);

    MWTavoBase *win;
    QStringList lMessages;
};
