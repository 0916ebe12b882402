#pragma once

#include "CmdBase.h"

#include <QString>
#include <QStringList>

// Undoable edits of the BIN_GROUP mode; each calls back its frame, found by frame id.

class CmdBGFileRename : public CmdBase {
public:
    CmdBGFileRename(const QString &dir, const QString &from, const QString &to, int frmId);
    bool redo() override;
    bool undo() override;
    QString text() const override;

    QString strDir;
    QString strFrom;
    QString strTo;
    int iFrmId;
};

class CmdBGFileListRename : public CmdBase {
public:
    CmdBGFileListRename(const QString &dir, const QStringList &from, const QStringList &to, int frmId);
    bool redo() override;
    bool undo() override;
    QString text() const override;

    QString strDir;
    QStringList lFrom;
    QStringList lTo;
    int iFrmId;
};

class CmdBGFileDelete : public CmdBase {
public:
    CmdBGFileDelete(const QString &dir, const QString &name, int frmId, int side);
    bool redo() override;
    bool undo() override;
    QString text() const override;

    QString strDir;
    QString strName;
    QString strDustPath;
    int iFrmId;
    int iSide;
};

class CmdBGFileMoveBetweenDir : public CmdBase {
public:
    CmdBGFileMoveBetweenDir(const QString &dirFrom, const QString &dirTo, const QStringList &names,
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

class CmdBGDirRename : public CmdBase {
public:
    CmdBGDirRename(const QString &from, const QString &to, int frmId);
    bool redo() override;
    bool undo() override;
    QString text() const override;

    QString strFrom;
    QString strTo;
    int iFrmId;
};

class CmdBGDirDelete : public CmdBase {
public:
    CmdBGDirDelete(const QString &path, int frmId, int side);
    bool redo() override;
    bool undo() override;
    QString text() const override;

    QString strPath;
    QString strDustPath;
    int iFrmId;
    int iSide;
};

class CmdBGDirSwap : public CmdBase {
public:
    CmdBGDirSwap(const QString &pathA, const QString &pathB, int frmId);
    bool redo() override;
    bool undo() override;
    QString text() const override;

    QString strPathA;
    QString strPathB;
    QString strNewA;
    QString strNewB;
    int iFrmId;
};
