#include "CmdAvgHashGroup.h"

#include "CmdFrameRegistry.h"
#include "CmdFactory.h"

#include <QObject>

CmdAvgHashGroupFileRename::CmdAvgHashGroupFileRename(const QString &dir, const QString &from,
                                                     const QString &to, int frmId)
    : strDir(dir), strFrom(from), strTo(to), iFrmId(frmId) {}

bool CmdAvgHashGroupFileRename::redo() {
    auto *frame = cmdFrameAvgHashGroup(iFrmId);
    if (!frame) return reportMissingCmdFrame(21, iFrmId);
    return frame->redoFileRename(strDir, strFrom, strTo);
}

bool CmdAvgHashGroupFileRename::undo() {
    auto *frame = cmdFrameAvgHashGroup(iFrmId);
    if (!frame) return reportMissingCmdFrame(21, iFrmId);
    return frame->undoFileRename(strDir, strFrom, strTo);
}

QString CmdAvgHashGroupFileRename::text() const {
    return QObject::tr("OpenCVG File Rename from %1 to %2").arg(strFrom).arg(strTo);
}

CmdAvgHashGroupFileListRename::CmdAvgHashGroupFileListRename(const QString &dir, const QStringList &from,
                                                             const QStringList &to, int frmId)
    : strDir(dir), lFrom(from), lTo(to), iFrmId(frmId) {}

bool CmdAvgHashGroupFileListRename::redo() {
    auto *frame = cmdFrameAvgHashGroup(iFrmId);
    if (!frame) return reportMissingCmdFrame(21, iFrmId);
    return frame->redoFileListRename(strDir, lFrom, lTo);
}

bool CmdAvgHashGroupFileListRename::undo() {
    auto *frame = cmdFrameAvgHashGroup(iFrmId);
    if (!frame) return reportMissingCmdFrame(21, iFrmId);
    return frame->undoFileListRename(strDir, lFrom, lTo);
}

QString CmdAvgHashGroupFileListRename::text() const {
    return QObject::tr("OpenCVG FileList Rename from %1 to %2")
        .arg(lFrom.join(QLatin1Char(',')))
        .arg(lTo.join(QLatin1Char(',')));
}

CmdAvgHashGroupFileDelete::CmdAvgHashGroupFileDelete(const QString &dir, const QString &name, int frmId,
                                                     int side)
    : strDir(dir), strName(name), strDustPath(), iFrmId(frmId), iSide(side) {}

bool CmdAvgHashGroupFileDelete::redo() {
    auto *frame = cmdFrameAvgHashGroup(iFrmId);
    if (!frame) return reportMissingCmdFrame(21, iFrmId);
    return frame->redoFileDelete(strDir, strName, strDustPath, iSide);
}

bool CmdAvgHashGroupFileDelete::undo() {
    auto *frame = cmdFrameAvgHashGroup(iFrmId);
    if (!frame) return reportMissingCmdFrame(21, iFrmId);
    return frame->undoFileDelete(strDir, strName, strDustPath, iSide);
}

QString CmdAvgHashGroupFileDelete::text() const {
    return QObject::tr("OpenCVG File Delete %1").arg(strName);
}

CmdAvgHashGroupFileMoveBetweenDir::CmdAvgHashGroupFileMoveBetweenDir(const QString &dirFrom,
                                                                     const QString &dirTo,
                                                                     const QStringList &names, int frmId)
    : strDirFrom(dirFrom), strDirTo(dirTo), lNames(names), lNamesMoved(names), iFrmId(frmId) {}

bool CmdAvgHashGroupFileMoveBetweenDir::redo() {
    auto *frame = cmdFrameAvgHashGroup(iFrmId);
    if (!frame) return reportMissingCmdFrame(21, iFrmId);
    return frame->redoFileMoveBetweenDir(strDirFrom, strDirTo, lNames, lNamesMoved);
}

bool CmdAvgHashGroupFileMoveBetweenDir::undo() {
    auto *frame = cmdFrameAvgHashGroup(iFrmId);
    if (!frame) return reportMissingCmdFrame(21, iFrmId);
    return frame->undoFileMoveBetweenDir(strDirFrom, strDirTo, lNames, lNamesMoved);
}

QString CmdAvgHashGroupFileMoveBetweenDir::text() const {
    return QObject::tr("OpenCVG File Move %1").arg(lNames.join(QLatin1Char(',')));
}

CmdAvgHashGroupDirRename::CmdAvgHashGroupDirRename(const QString &from, const QString &to, int frmId)
    : strFrom(from), strTo(to), iFrmId(frmId) {}

bool CmdAvgHashGroupDirRename::redo() {
    auto *frame = cmdFrameAvgHashGroup(iFrmId);
    if (!frame) return reportMissingCmdFrame(21, iFrmId);
    return frame->redoDirRename(strFrom, strTo);
}

bool CmdAvgHashGroupDirRename::undo() {
    auto *frame = cmdFrameAvgHashGroup(iFrmId);
    if (!frame) return reportMissingCmdFrame(21, iFrmId);
    return frame->undoDirRename(strFrom, strTo);
}

QString CmdAvgHashGroupDirRename::text() const {
    return QObject::tr("OpenCVG Dir Rename to %1").arg(strTo);
}

CmdAvgHashGroupDirDelete::CmdAvgHashGroupDirDelete(const QString &path, int frmId, int side)
    : strPath(path), strDustPath(), iFrmId(frmId), iSide(side) {}

bool CmdAvgHashGroupDirDelete::redo() {
    auto *frame = cmdFrameAvgHashGroup(iFrmId);
    if (!frame) return reportMissingCmdFrame(21, iFrmId);
    return frame->redoDirDelete(strPath, strDustPath, iSide);
}

bool CmdAvgHashGroupDirDelete::undo() {
    auto *frame = cmdFrameAvgHashGroup(iFrmId);
    if (!frame) return reportMissingCmdFrame(21, iFrmId);
    return frame->undoDirDelete(strPath, strDustPath, iSide);
}

QString CmdAvgHashGroupDirDelete::text() const {
    return QObject::tr("OpenCVG Dir Delete %1").arg(strPath);
}

CmdAvgHashGroupDirSwap::CmdAvgHashGroupDirSwap(const QString &pathA, const QString &pathB, int frmId)
    : strPathA(pathA), strPathB(pathB), strNewA(), strNewB(), iFrmId(frmId) {
    dirSwapNewPaths(strPathA, strPathB, strNewA, strNewB);
}

bool CmdAvgHashGroupDirSwap::redo() {
    auto *frame = cmdFrameAvgHashGroup(iFrmId);
    if (!frame) return reportMissingCmdFrame(21, iFrmId);
    return frame->redoDirSwap(strPathA, strPathB, strNewA, strNewB);
}

bool CmdAvgHashGroupDirSwap::undo() {
    auto *frame = cmdFrameAvgHashGroup(iFrmId);
    if (!frame) return reportMissingCmdFrame(21, iFrmId);
    return frame->undoDirSwap(strPathA, strPathB, strNewA, strNewB);
}

QString CmdAvgHashGroupDirSwap::text() const {
    return QObject::tr("OpenCVG Dir Swap %1 and %2").arg(strPathA).arg(strPathB);
}
