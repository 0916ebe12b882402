#pragma once

#include <QString>

// One undoable edit on the files behind a result. Commands live in the undo stack (CmdMng),
// which owns and deletes them through this interface.
class CmdBase {
public:
    virtual ~CmdBase();
    // Performs the change, or performs it again after an undo.
    virtual bool redo();
    // Reverts the change.
    virtual bool undo();
    // One-line description of the command.
    virtual QString text() const;
    // Asked after a redo: true when it found nothing to change, so there is nothing to undo
    // either and the stack does not keep the command.
    virtual bool changedNothing() const;
};
