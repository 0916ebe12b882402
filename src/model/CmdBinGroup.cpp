#include "CmdBinGroup.h"

#include "CmdFrameRegistry.h"
#include "CmdFactory.h"

#include <QObject>

CmdBGFileRename::CmdBGFileRename(const QString &dir, const QString &from, const QString &to, int frmId)
    : strDir(dir), strFrom(from), strTo(to), iFrmId(frmId) {}

bool CmdBGFileRename::redo() {
    auto *frame = cmdFrameBinGroup(iFrmId);
    if (!frame) return reportMissingCmdFrame(17, iFrmId);
    return frame->redoFileRename(strDir, strFrom, strTo);
}

bool CmdBGFileRename::undo() {
    auto *frame = cmdFrameBinGroup(iFrmId);
    if (!frame) return reportMissingCmdFrame(17, iFrmId);
    return frame->undoFileRename(strDir, strFrom, strTo);
}

QString CmdBGFileRename::text() const {
    return QObject::tr("BG File Rename from %1 to %2").arg(strFrom).arg(strTo);
}

CmdBGFileListRename::CmdBGFileListRename(const QString &dir, const QStringList &from, const QStringList &to,
                                         int frmId)
    : strDir(dir), lFrom(from), lTo(to), iFrmId(frmId) {}

bool CmdBGFileListRename::redo() {
    auto *frame = cmdFrameBinGroup(iFrmId);
    if (!frame) return reportMissingCmdFrame(17, iFrmId);
    return frame->redoFileListRename(strDir, lFrom, lTo);
}

bool CmdBGFileListRename::undo() {
    auto *frame = cmdFrameBinGroup(iFrmId);
    if (!frame) return reportMissingCmdFrame(17, iFrmId);
    return frame->undoFileListRename(strDir, lFrom, lTo);
}

QString CmdBGFileListRename::text() const {
    return QObject::tr("BG FileList Rename from %1 to %2")
        .arg(lFrom.join(QLatin1Char(',')))
        .arg(lTo.join(QLatin1Char(',')));
}

CmdBGFileDelete::CmdBGFileDelete(const QString &dir, const QString &name, int frmId, int side)
    : strDir(dir), strName(name), strDustPath(), iFrmId(frmId), iSide(side) {}

bool CmdBGFileDelete::redo() {
    auto *frame = cmdFrameBinGroup(iFrmId);
    if (!frame) return reportMissingCmdFrame(17, iFrmId);
    return frame->redoFileDelete(strDir, strName, strDustPath, iSide);
}

bool CmdBGFileDelete::undo() {
    auto *frame = cmdFrameBinGroup(iFrmId);
    if (!frame) return reportMissingCmdFrame(17, iFrmId);
    return frame->undoFileDelete(strDir, strName, strDustPath, iSide);
}

QString CmdBGFileDelete::text() const {
    return QObject::tr("BG File Delete %1").arg(strName);
}

CmdBGFileMoveBetweenDir::CmdBGFileMoveBetweenDir(const QString &dirFrom, const QString &dirTo,
                                                 const QStringList &names, int frmId)
    : strDirFrom(dirFrom), strDirTo(dirTo), lNames(names), lNamesMoved(names), iFrmId(frmId) {}

bool CmdBGFileMoveBetweenDir::redo() {
    auto *frame = cmdFrameBinGroup(iFrmId);
    if (!frame) return reportMissingCmdFrame(17, iFrmId);
    return frame->redoFileMoveBetweenDir(strDirFrom, strDirTo, lNames, lNamesMoved);
}

bool CmdBGFileMoveBetweenDir::undo() {
    auto *frame = cmdFrameBinGroup(iFrmId);
    if (!frame) return reportMissingCmdFrame(17, iFrmId);
    return frame->undoFileMoveBetweenDir(strDirFrom, strDirTo, lNames, lNamesMoved);
}

QString CmdBGFileMoveBetweenDir::text() const {
    return QObject::tr("BG File Move %1").arg(lNames.join(QLatin1Char(',')));
}

CmdBGDirRename::CmdBGDirRename(const QString &from, const QString &to, int frmId)
    : strFrom(from), strTo(to), iFrmId(frmId) {}

bool CmdBGDirRename::redo() {
    auto *frame = cmdFrameBinGroup(iFrmId);
    if (!frame) return reportMissingCmdFrame(17, iFrmId);
    return frame->redoDirRename(strFrom, strTo);
}

bool CmdBGDirRename::undo() {
    auto *frame = cmdFrameBinGroup(iFrmId);
    if (!frame) return reportMissingCmdFrame(17, iFrmId);
    return frame->undoDirRename(strFrom, strTo);
}

QString CmdBGDirRename::text() const {
    return QObject::tr("BG Dir Rename to %1").arg(strTo);
}

CmdBGDirDelete::CmdBGDirDelete(const QString &path, int frmId, int side)
    : strPath(path), strDustPath(), iFrmId(frmId), iSide(side) {}

bool CmdBGDirDelete::redo() {
    auto *frame = cmdFrameBinGroup(iFrmId);
    if (!frame) return reportMissingCmdFrame(17, iFrmId);
    return frame->redoDirDelete(strPath, strDustPath, iSide);
}

bool CmdBGDirDelete::undo() {
    auto *frame = cmdFrameBinGroup(iFrmId);
    if (!frame) return reportMissingCmdFrame(17, iFrmId);
    return frame->undoDirDelete(strPath, strDustPath, iSide);
}

QString CmdBGDirDelete::text() const {
    return QObject::tr("BG Dir Delete %1").arg(strPath);
}

CmdBGDirSwap::CmdBGDirSwap(const QString &pathA, const QString &pathB, int frmId)
    : strPathA(pathA), strPathB(pathB), strNewA(), strNewB(), iFrmId(frmId) {
    dirSwapNewPaths(strPathA, strPathB, strNewA, strNewB);
}

bool CmdBGDirSwap::redo() {
    auto *frame = cmdFrameBinGroup(iFrmId);
    if (!frame) return reportMissingCmdFrame(17, iFrmId);
    return frame->redoDirSwap(strPathA, strPathB, strNewA, strNewB);
}

bool CmdBGDirSwap::undo() {
    auto *frame = cmdFrameBinGroup(iFrmId);
    if (!frame) return reportMissingCmdFrame(17, iFrmId);
    return frame->undoDirSwap(strPathA, strPathB, strNewA, strNewB);
}

QString CmdBGDirSwap::text() const {
    return QObject::tr("BG Dir Swap %1 and %2").arg(strPathA).arg(strPathB);
}
