#pragma once

#include "CmdBase.h"

#include <QString>
#include <QStringList>

// Undoable edits of the OPENCV_FILE mode; each calls back its frame, found by frame id.

class CmdOpenCVFNodeRename : public CmdBase {
public:
    CmdOpenCVFNodeRename(const QString &from, const QString &to, int frmId);
    bool redo() override;
    bool undo() override;
    QString text() const override;

    QString strFrom;
    QString strTo;
    int iFrmId;
};

class CmdOpenCVFNodeDelete : public CmdBase {
public:
    CmdOpenCVFNodeDelete(const QString &path, int frmId, int side);
    bool redo() override;
    bool undo() override;
    QString text() const override;

    QString strPath;
    QString strDustPath;
    int iFrmId;
    int iSide;
};
