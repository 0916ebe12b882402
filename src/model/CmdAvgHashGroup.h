#pragma once

#include "CmdBase.h"

#include <QString>
#include <QStringList>

// Undoable edits of the AVGHASH_GROUP mode; each calls back its frame, found by frame id.

class CmdAvgHashGroupFileRename : public CmdBase {
public:
    CmdAvgHashGroupFileRename(const QString &dir, const QString &from, const QString &to, int frmId);
    bool redo() override;
    bool undo() override;
    QString text() const override;

    QString strDir;
    QString strFrom;
    QString strTo;
    int iFrmId;
};

class CmdAvgHashGroupFileListRename : public CmdBase {
public:
    CmdAvgHashGroupFileListRename(const QString &dir, const QStringList &from, const QStringList &to,
                                  int frmId);
    bool redo() override;
    bool undo() override;
    QString text() const override;

    QString strDir;
    QStringList lFrom;
    QStringList lTo;
    int iFrmId;
};

class CmdAvgHashGroupFileDelete : public CmdBase {
public:
    CmdAvgHashGroupFileDelete(const QString &dir, const QString &name, int frmId, int side);
    bool redo() override;
    bool undo() override;
    QString text() const override;

    QString strDir;
    QString strName;
    QString strDustPath;
    int iFrmId;
    int iSide;
};

class CmdAvgHashGroupFileMoveBetweenDir : public CmdBase {
public:
    CmdAvgHashGroupFileMoveBetweenDir(const QString &dirFrom, const QString &dirTo, const QStringList &names,
                                      int frmId);
    bool redo() override;
    bool undo() override;
    QString text() const override;

    QString strDirFrom;
    QString strDirTo;
    QStringList lNames;
    QStringList lNamesMoved;
    int iFrmId;
};

class CmdAvgHashGroupDirRename : public CmdBase {
public:
    CmdAvgHashGroupDirRename(const QString &from, const QString &to, int frmId);
    bool redo() override;
    bool undo() override;
    QString text() const override;

    QString strFrom;
    QString strTo;
    int iFrmId;
};

class CmdAvgHashGroupDirDelete : public CmdBase {
public:
    CmdAvgHashGroupDirDelete(const QString &path, int frmId, int side);
    bool redo() override;
    bool undo() override;
    QString text() const override;

    QString strPath;
    QString strDustPath;
    int iFrmId;
    int iSide;
};

class CmdAvgHashGroupDirSwap : public CmdBase {
public:
    CmdAvgHashGroupDirSwap(const QString &pathA, const QString &pathB, int frmId);
    bool redo() override;
    bool undo() override;
    QString text() const override;

    QString strPathA;
    QString strPathB;
    QString strNewA;
    QString strNewB;
    int iFrmId;
};
