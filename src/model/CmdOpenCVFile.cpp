#include "CmdOpenCVFile.h"

#include "CmdFrameRegistry.h"

#include <QObject>

CmdOpenCVFNodeRename::CmdOpenCVFNodeRename(const QString &from, const QString &to, int frmId)
    : strFrom(from), strTo(to), iFrmId(frmId) {}

bool CmdOpenCVFNodeRename::redo() {
    auto *frame = cmdFrameOpenCVFile(iFrmId);
    if (!frame) return reportMissingCmdFrame(13, iFrmId);
    return frame->redoNodeRename(strFrom, strTo);
}

bool CmdOpenCVFNodeRename::undo() {
    auto *frame = cmdFrameOpenCVFile(iFrmId);
    if (!frame) return reportMissingCmdFrame(13, iFrmId);
    return frame->undoNodeRename(strFrom, strTo);
}

QString CmdOpenCVFNodeRename::text() const {
    return QObject::tr("CF Node Rename to %1").arg(strTo);
}

CmdOpenCVFNodeDelete::CmdOpenCVFNodeDelete(const QString &path, int frmId, int side)
    : strPath(path), strDustPath(), iFrmId(frmId), iSide(side) {}

bool CmdOpenCVFNodeDelete::redo() {
    auto *frame = cmdFrameOpenCVFile(iFrmId);
    if (!frame) return reportMissingCmdFrame(13, iFrmId);
    return frame->redoNodeDelete(strPath, strDustPath, iSide);
}

bool CmdOpenCVFNodeDelete::undo() {
    auto *frame = cmdFrameOpenCVFile(iFrmId);
    if (!frame) return reportMissingCmdFrame(13, iFrmId);
    return frame->undoNodeDelete(strPath, strDustPath, iSide);
}

QString CmdOpenCVFNodeDelete::text() const {
    return QObject::tr("CF Node Delete %1").arg(strPath);
}
