#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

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
    // it is deleted, both lists are left as they were and sig_cmdFailed tells the frames.
    static bool push(CmdBase *cmd);
    // Undoes up to n commands (all of them for a negative n); false when any undo failed.
    static bool undo(int n);
    // Redoes up to n commands (all of them for a negative n); false when any redo failed.
    static bool redo(int n);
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

signals:
    // The state of the lists may have changed (after every push, undo, redo and clear).
    void sig_updateMenuEdit();
    // A command failed; message is a translated text a frame or the status bar can show.
    void sig_cmdFailed(QString message);

private:
    CmdMng();
    ~CmdMng() override;

    bool doPush(CmdBase *cmd);
    bool doUndo(int n);
    bool doRedo(int n);
    void doClear();
    void reportFailure(const QString &message);

    int nStackSize = 10;
    QList<CmdBase *> sUndo;
    QList<CmdBase *> sRedo;

    static CmdMng *s_instance;
};
