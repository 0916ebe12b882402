#include "CmdAvgHashFile.h"

#include "CmdFrameRegistry.h"

#include <QObject>

CmdAvgHashFileNodeRename::CmdAvgHashFileNodeRename(const QString &from, const QString &to, int frmId)
    : strFrom(from), strTo(to), iFrmId(frmId) {}

bool CmdAvgHashFileNodeRename::redo() {
    auto *frame = cmdFrameAvgHashFile(iFrmId);
    if (!frame) return reportMissingCmdFrame(20, iFrmId);
    return frame->redoNodeRename(strFrom, strTo);
}

bool CmdAvgHashFileNodeRename::undo() {
    auto *frame = cmdFrameAvgHashFile(iFrmId);
    if (!frame) return reportMissingCmdFrame(20, iFrmId);
    return frame->undoNodeRename(strFrom, strTo);
}

QString CmdAvgHashFileNodeRename::text() const {
    return QObject::tr("CF Node Rename to %1").arg(strTo);
}

CmdAvgHashFileNodeDelete::CmdAvgHashFileNodeDelete(const QString &path, int frmId, int side)
    : strPath(path), strDustPath(), iFrmId(frmId), iSide(side) {}

bool CmdAvgHashFileNodeDelete::redo() {
    auto *frame = cmdFrameAvgHashFile(iFrmId);
    if (!frame) return reportMissingCmdFrame(20, iFrmId);
    return frame->redoNodeDelete(strPath, strDustPath, iSide);
}

bool CmdAvgHashFileNodeDelete::undo() {
    auto *frame = cmdFrameAvgHashFile(iFrmId);
    if (!frame) return reportMissingCmdFrame(20, iFrmId);
    return frame->undoNodeDelete(strPath, strDustPath, iSide);
}

QString CmdAvgHashFileNodeDelete::text() const {
    return QObject::tr("CF Node Delete %1").arg(strPath);
}
