#pragma once

#include "CmdBase.h"

#include <QString>
#include <QStringList>

// Undoable edits of the BIN_FILE mode; each calls back its frame, found by frame id.

class CmdBFNodeRename : public CmdBase {
public:
    CmdBFNodeRename(const QString &from, const QString &to, int frmId);
    bool redo() override;
    bool undo() override;
    QString text() const override;

    QString strFrom;
    QString strTo;
    int iFrmId;
};

class CmdBFNodeDelete : public CmdBase {
public:
    CmdBFNodeDelete(const QString &path, int frmId, int side);
    bool redo() override;
    bool undo() override;
    QString text() const override;

    QString strPath;
    QString strDustPath;
    int iFrmId;
    int iSide;
};
