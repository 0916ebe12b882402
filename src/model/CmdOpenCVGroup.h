#pragma once

#include "CmdBase.h"

#include <QString>
#include <QStringList>

// Undoable edits of the OPENCV_GROUP mode; each calls back its frame, found by frame id.

class CmdOpenCVGFileRename : public CmdBase {
public:
    CmdOpenCVGFileRename(const QString &dir, const QString &from, const QString &to, int frmId);
    bool redo() override;
    bool undo() override;
    QString text() const override;

    QString strDir;
    QString strFrom;
    QString strTo;
    int iFrmId;
};

class CmdOpenCVGFileListRename : public CmdBase {
public:
    CmdOpenCVGFileListRename(const QString &dir, const QStringList &from, const QStringList &to, int frmId);
    bool redo() override;
    bool undo() override;
    QString text() const override;

    QString strDir;
    QStringList lFrom;
    QStringList lTo;
    int iFrmId;
};

class CmdOpenCVGFileDelete : public CmdBase {
public:
    CmdOpenCVGFileDelete(const QString &dir, const QString &name, int frmId, int side);
    bool redo() override;
    bool undo() override;
    QString text() const override;

    QString strDir;
    QString strName;
    QString strDustPath;
    int iFrmId;
    int iSide;
};

class CmdOpenCVGFileMoveBetweenDir : public CmdBase {
public:
    CmdOpenCVGFileMoveBetweenDir(const QString &dirFrom, const QString &dirTo, const QStringList &names,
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

class CmdOpenCVGDirRename : public CmdBase {
public:
    CmdOpenCVGDirRename(const QString &from, const QString &to, int frmId);
    bool redo() override;
    bool undo() override;
    QString text() const override;

    QString strFrom;
    QString strTo;
    int iFrmId;
};

class CmdOpenCVGDirDelete : public CmdBase {
public:
    CmdOpenCVGDirDelete(const QString &path, int frmId, int side);
    bool redo() override;
    bool undo() override;
    QString text() const override;

    QString strPath;
    QString strDustPath;
    int iFrmId;
    int iSide;
};

class CmdOpenCVGDirSwap : public CmdBase {
public:
    CmdOpenCVGDirSwap(const QString &pathA, const QString &pathB, int frmId);
    bool redo() override;
    bool undo() override;
    QString text() const override;

    QString strPathA;
    QString strPathB;
    QString strNewA;
    QString strNewB;
    int iFrmId;
};
