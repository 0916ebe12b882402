#include "CmdBinFile.h"

#include "CmdFrameRegistry.h"

#include <QObject>

CmdBFNodeRename::CmdBFNodeRename(const QString &from, const QString &to, int frmId)
    : strFrom(from), strTo(to), iFrmId(frmId) {}

bool CmdBFNodeRename::redo() {
    auto *frame = cmdFrameBinFile(iFrmId);
    if (!frame) return reportMissingCmdFrame(1, iFrmId);
    return frame->redoNodeRename(strFrom, strTo);
}

bool CmdBFNodeRename::undo() {
    auto *frame = cmdFrameBinFile(iFrmId);
    if (!frame) return reportMissingCmdFrame(1, iFrmId);
    return frame->undoNodeRename(strFrom, strTo);
}

QString CmdBFNodeRename::text() const {
    return QObject::tr("BF Node Rename to %1").arg(strTo);
}

CmdBFNodeDelete::CmdBFNodeDelete(const QString &path, int frmId, int side)
    : strPath(path), strDustPath(), iFrmId(frmId), iSide(side) {}

bool CmdBFNodeDelete::redo() {
    auto *frame = cmdFrameBinFile(iFrmId);
    if (!frame) return reportMissingCmdFrame(1, iFrmId);
    return frame->redoNodeDelete(strPath, strDustPath, iSide);
}

bool CmdBFNodeDelete::undo() {
    auto *frame = cmdFrameBinFile(iFrmId);
    if (!frame) return reportMissingCmdFrame(1, iFrmId);
    return frame->undoNodeDelete(strPath, strDustPath, iSide);
}

QString CmdBFNodeDelete::text() const {
    return QObject::tr("BF Node Delete %1").arg(strPath);
}
