#pragma once

#include "CmdBase.h"

#include <QString>
#include <QStringList>

// Undoable edits of the AVGHASH_FILE mode; each calls back its frame, found by frame id.

class CmdAvgHashFileNodeRename : public CmdBase {
public:
    CmdAvgHashFileNodeRename(const QString &from, const QString &to, int frmId);
    bool redo() override;
    bool undo() override;
    QString text() const override;

    QString strFrom;
    QString strTo;
    int iFrmId;
};

class CmdAvgHashFileNodeDelete : public CmdBase {
public:
    CmdAvgHashFileNodeDelete(const QString &path, int frmId, int side);
    bool redo() override;
    bool undo() override;
    QString text() const override;

    QString strPath;
    QString strDustPath;
    int iFrmId;
    int iSide;
};
