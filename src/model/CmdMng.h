#pragma once

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class CmdBase;

// The process-wide undo stack. Pushing a command runs it; undo and redo move commands between
// the done list and the undone list. Used from the GUI thread only, so it has no lock.
class CmdMng : public QObject {
    Q_OBJECT
public:
    // The one instance, created on first use; the stack limit CMD_STACK_SIZE is read then.
    static CmdMng *instance();
    // Deletes the instance with every command it holds (a later call makes a new one).
    static void release();

    // Takes ownership of cmd and runs its redo. A command whose first redo fails is not kept:
    // it is deleted, both lists are left as they were and sig_cmdFailed tells the frames. One
    // whose redo succeeded but changed nothing goes the same way, without the failure notice.
    static bool push(CmdBase *cmd);
    // Undoes up to n commands (all of them for a negative n); the result is false when one failed.
    // A command refused because its frame is busy (refuseStep) stays on the done list and ends the
    // walk: nothing runs twice. One that failed otherwise can only fail again: it leaves the stack
    // with a message naming it, and the walk goes on with the older ones (it does not count in n).
    static bool undo(int n);
    // Redoes up to n commands (all of them for a negative n), with the same rule as undo.
    static bool redo(int n);
    // Called by a frame that refuses a command's step because it is busy now: the command stays
    // where it is, to be run later.
    static void refuseStep();
    static bool canUndo();
    static bool canRedo();
    // Deletes every command of both lists without running any of them.
    static void clear();

    // The limit of the done list.
    static int stackSize();
    // Texts of the done commands, oldest first (the next to undo is the last).
    static QStringList undoTexts();
    // Texts of the undone commands; the next to redo is the last.
    static QStringList redoTexts();

    // A long series of edits (a delete of many files, an undo of many commands) runs in slices
    // of about SLICE_MS, one slice per event-loop turn, so the window keeps serving events and
    // repaints once per slice. The first slice runs in the next turn. While a series runs,
    // pushes, undos and redos that do not come from its steps are refused (sig_cmdFailed says
    // so) and change nothing: the stack gets exactly the commands of the series, in order.
    static constexpr int SLICE_MS = 12;
    // The slice length (tests use 0: one step a slice).
    static void setSliceMs(int ms);
    // Runs step(0) ... step(count - 1); a step returns false when it failed (the series goes
    // on). onEnd(ok) runs once at the end (ok: every step ran and succeeded), unless owner is
    // gone by then; a destroyed owner ends the series. False, and nothing starts, while another
    // series runs or for count < 1.
    static bool startRun(int count, std::function<bool(int)> step, QObject *owner,
                         std::function<void(bool)> onEnd = {});
    // Undo or redo of up to n commands (all for a negative n) as a series; the end is
    // sig_runEnded. False, and nothing starts, while another series runs or with nothing to do.
    // A command refused by its frame stays where it was and ends the series; one that failed
    // leaves the stack as in undo and redo (the series then ends not ok).
    static bool undoRun(int n);
    static bool redoRun(int n);
    static bool isRunning();
    // The owner of the running series (null: none, or a series without one).
    static QObject *runOwner();
    // Ends the series after the step that runs now; what the done steps did stays done.
    static void stopRun();
    // Ends owner's series without its onEnd (an owner being destroyed calls this).
    static void abandonRun(QObject *owner);

signals:
    // The state of the lists may have changed (after every push, undo, redo and clear).
    void sig_updateMenuEdit();
    // A command failed; message is a translated text a frame or the status bar can show.
    void sig_cmdFailed(QString message);
    // A series made progress (done of count steps) or ended (ok as for onEnd; after onEnd).
    void sig_runProgress(int done, int count);
    void sig_runEnded(bool ok);
    // A slice of the series has run; emitted before its sig_runProgress (and before the end
    // steps of the series), so work the steps put off can be finished first.
    void sig_sliceEnded();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    CmdMng();
    ~CmdMng() override;

    bool doPush(CmdBase *cmd);
    bool doUndo(int n);
    bool doRedo(int n);
    // Up to n commands (all of them when n is out of range) leave the end of from for the end
    // of to, each once step succeeded on it. A refused step is reported (refused: a text of this
    // class to translate, with %1 for the command) and ends the walk; a failed one is reported
    // (dropped: the same) and its command deleted.
    bool walkStack(QList<CmdBase *> &from, QList<CmdBase *> &to, int n, bool (CmdBase::*step)(),
                   const char *refused, const char *dropped);
    void doClear();
    void reportFailure(const QString &message);
    // True (and a failure report) when a call from outside the running series must be refused.
    bool refuseOutsideRun();
    bool doStartRun(int count, std::function<bool(int)> step, QObject *owner, std::function<void(bool)> onEnd);
    void runSlice();
    void endRun(bool notifyOwner = true);

    struct Run {
        int count = 0;
        int done = 0;
        bool ok = true;
        bool stop = false;
        bool owned = false;
        QPointer<QObject> owner;
        std::function<bool(int)> step;
        std::function<void(bool)> onEnd;
    };
    int nSliceMs = SLICE_MS;
    bool bRunning = false;
    // Set while a step of the series runs: its pushes, undos and redos are the series' own.
    bool bInStep = false;
    // Set by refuseStep during an undo or redo step.
    bool bStepRefused = false;
    // The last undo or redo walk ended at a refused step.
    bool bWalkRefused = false;
    Run run;
    QBasicTimer runTimer;

    int nStackSize = 10;
    QList<CmdBase *> sUndo;
    QList<CmdBase *> sRedo;

    static CmdMng *s_instance;
};
