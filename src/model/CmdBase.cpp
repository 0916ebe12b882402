/*
 * Default bodies for commands: runs succeed, the text is empty.
 */
#include "CmdBase.h"

CmdBase::~CmdBase() = default;

bool CmdBase::redo() {
    return true;
}

bool CmdBase::undo() {
    return true;
}

QString CmdBase::text() const {
    return QString();
}

bool CmdBase::changedNothing() const {
    return false;
}
