#include "CmdOpenCVGroup.h"

#include "CmdFrameRegistry.h"
#include "CmdFactory.h"

#include <QObject>

CmdOpenCVGFileRename::CmdOpenCVGFileRename(const QString &dir, const QString &from, const QString &to,
                                           int frmId)
    : strDir(dir), strFrom(from), strTo(to), iFrmId(frmId) {}

bool CmdOpenCVGFileRename::redo() {
    auto *frame = cmdFrameOpenCVGroup(iFrmId);
    if (!frame) return reportMissingCmdFrame(19, iFrmId);
    return frame->redoFileRename(strDir, strFrom, strTo);
}

bool CmdOpenCVGFileRename::undo() {
    auto *frame = cmdFrameOpenCVGroup(iFrmId);
    if (!frame) return reportMissingCmdFrame(19, iFrmId);
    return frame->undoFileRename(strDir, strFrom, strTo);
}

QString CmdOpenCVGFileRename::text() const {
    return QObject::tr("OpenCVG File Rename from %1 to %2").arg(strFrom).arg(strTo);
}

CmdOpenCVGFileListRename::CmdOpenCVGFileListRename(const QString &dir, const QStringList &from,
                                                   const QStringList &to, int frmId)
    : strDir(dir), lFrom(from), lTo(to), iFrmId(frmId) {}

bool CmdOpenCVGFileListRename::redo() {
    auto *frame = cmdFrameOpenCVGroup(iFrmId);
    if (!frame) return reportMissingCmdFrame(19, iFrmId);
    return frame->redoFileListRename(strDir, lFrom, lTo);
}

bool CmdOpenCVGFileListRename::undo() {
    auto *frame = cmdFrameOpenCVGroup(iFrmId);
    if (!frame) return reportMissingCmdFrame(19, iFrmId);
    return frame->undoFileListRename(strDir, lFrom, lTo);
}

QString CmdOpenCVGFileListRename::text() const {
    return QObject::tr("OpenCVG FileList Rename from %1 to %2")
        .arg(lFrom.join(QLatin1Char(',')))
        .arg(lTo.join(QLatin1Char(',')));
}

CmdOpenCVGFileDelete::CmdOpenCVGFileDelete(const QString &dir, const QString &name, int frmId, int side)
    : strDir(dir), strName(name), strDustPath(), iFrmId(frmId), iSide(side) {}

bool CmdOpenCVGFileDelete::redo() {
    auto *frame = cmdFrameOpenCVGroup(iFrmId);
    if (!frame) return reportMissingCmdFrame(19, iFrmId);
    return frame->redoFileDelete(strDir, strName, strDustPath, iSide);
}

bool CmdOpenCVGFileDelete::undo() {
    auto *frame = cmdFrameOpenCVGroup(iFrmId);
    if (!frame) return reportMissingCmdFrame(19, iFrmId);
    return frame->undoFileDelete(strDir, strName, strDustPath, iSide);
}

QString CmdOpenCVGFileDelete::text() const {
    return QObject::tr("OpenCVG File Delete %1").arg(strName);
}

CmdOpenCVGFileMoveBetweenDir::CmdOpenCVGFileMoveBetweenDir(const QString &dirFrom, const QString &dirTo,
                                                           const QStringList &names, int frmId)
    : strDirFrom(dirFrom), strDirTo(dirTo), lNames(names), lNamesMoved(names), iFrmId(frmId) {}

bool CmdOpenCVGFileMoveBetweenDir::redo() {
    auto *frame = cmdFrameOpenCVGroup(iFrmId);
    if (!frame) return reportMissingCmdFrame(19, iFrmId);
    return frame->redoFileMoveBetweenDir(strDirFrom, strDirTo, lNames, lNamesMoved);
}

bool CmdOpenCVGFileMoveBetweenDir::undo() {
    auto *frame = cmdFrameOpenCVGroup(iFrmId);
    if (!frame) return reportMissingCmdFrame(19, iFrmId);
    return frame->undoFileMoveBetweenDir(strDirFrom, strDirTo, lNames, lNamesMoved);
}

QString CmdOpenCVGFileMoveBetweenDir::text() const {
    return QObject::tr("OpenCVG File Move %1").arg(lNames.join(QLatin1Char(',')));
}

CmdOpenCVGDirRename::CmdOpenCVGDirRename(const QString &from, const QString &to, int frmId)
    : strFrom(from), strTo(to), iFrmId(frmId) {}

bool CmdOpenCVGDirRename::redo() {
    auto *frame = cmdFrameOpenCVGroup(iFrmId);
    if (!frame) return reportMissingCmdFrame(19, iFrmId);
    return frame->redoDirRename(strFrom, strTo);
}

bool CmdOpenCVGDirRename::undo() {
    auto *frame = cmdFrameOpenCVGroup(iFrmId);
    if (!frame) return reportMissingCmdFrame(19, iFrmId);
    return frame->undoDirRename(strFrom, strTo);
}

QString CmdOpenCVGDirRename::text() const {
    return QObject::tr("OpenCVG Dir Rename to %1").arg(strTo);
}

CmdOpenCVGDirDelete::CmdOpenCVGDirDelete(const QString &path, int frmId, int side)
    : strPath(path), strDustPath(), iFrmId(frmId), iSide(side) {}

bool CmdOpenCVGDirDelete::redo() {
    auto *frame = cmdFrameOpenCVGroup(iFrmId);
    if (!frame) return reportMissingCmdFrame(19, iFrmId);
    return frame->redoDirDelete(strPath, strDustPath, iSide);
}

bool CmdOpenCVGDirDelete::undo() {
    auto *frame = cmdFrameOpenCVGroup(iFrmId);
    if (!frame) return reportMissingCmdFrame(19, iFrmId);
    return frame->undoDirDelete(strPath, strDustPath, iSide);
}

QString CmdOpenCVGDirDelete::text() const {
    return QObject::tr("OpenCVG Dir Delete %1").arg(strPath);
}

CmdOpenCVGDirSwap::CmdOpenCVGDirSwap(const QString &pathA, const QString &pathB, int frmId)
    : strPathA(pathA), strPathB(pathB), strNewA(), strNewB(), iFrmId(frmId) {
    dirSwapNewPaths(strPathA, strPathB, strNewA, strNewB);
}

bool CmdOpenCVGDirSwap::redo() {
    auto *frame = cmdFrameOpenCVGroup(iFrmId);
    if (!frame) return reportMissingCmdFrame(19, iFrmId);
    return frame->redoDirSwap(strPathA, strPathB, strNewA, strNewB);
}

bool CmdOpenCVGDirSwap::undo() {
    auto *frame = cmdFrameOpenCVGroup(iFrmId);
    if (!frame) return reportMissingCmdFrame(19, iFrmId);
    return frame->undoDirSwap(strPathA, strPathB, strNewA, strNewB);
}

QString CmdOpenCVGDirSwap::text() const {
    return QObject::tr("OpenCVG Dir Swap %1 and %2").arg(strPathA).arg(strPathB);
}
