#pragma once

#include "Side.h"

#include <QString>
#include <QtGlobal>
#include <QStringList>

// The edit operations that undo commands call back on a result frame. Every operation receives
// the command's strings and lists by reference and may write into them (dust paths, the names
// files really received, cleaned paths); the command keeps what was written for its next run.

// Edits of a file-mode frame: a node is one image file.
class CmdFileFrame {
public:
    virtual ~CmdFileFrame() = default;
    // Renames the file of the target-side node at oldPath to newPath (made absolute and clean
    // in place); false when there is no such node.
    virtual bool redoNodeRename(QString &oldPath, QString &newPath) = 0;
    // The rename back, newPath to oldPath.
    virtual bool undoNodeRename(QString &oldPath, QString &newPath) = 0;
    // Moves the node's file into the dust folder (the dust path is written into dustPath) and
    // removes the node; side Target or Query. False when there is no such node.
    virtual bool redoNodeDelete(QString &path, QString &dustPath, Side side) = 0;
    // Moves the file back from dustPath (to a free name written into path when path is taken)
    // and adds a new node for it.
    virtual bool undoNodeDelete(QString &path, QString &dustPath, Side side) = 0;
    // Renames the files of the nodes at oldPaths to newPaths, index by index and as one step (two
    // nodes may exchange their names); newPaths receives the names used. False, with nothing
    // changed, when a node is missing or a move failed. A frame that has no list rename refuses.
    virtual bool redoNodeRenameList(QStringList &oldPaths, QStringList &newPaths) {
        Q_UNUSED(oldPaths);
        Q_UNUSED(newPaths);
        return false;
    }
    // The list rename back, newPaths to oldPaths (oldPaths receives the names used).
    virtual bool undoNodeRenameList(QStringList &oldPaths, QStringList &newPaths) {
        Q_UNUSED(oldPaths);
        Q_UNUSED(newPaths);
        return false;
    }
};

// Edits of a group-mode frame: a node is a folder or a zip archive of image files.
class CmdGroupFrame {
public:
    virtual ~CmdGroupFrame() = default;
    virtual bool redoFileRename(QString &groupPath, QString &oldName, QString &newName) = 0;
    virtual bool undoFileRename(QString &groupPath, QString &oldName, QString &newName) = 0;
    virtual bool redoFileListRename(QString &groupPath, QStringList &oldNames, QStringList &newNames) = 0;
    virtual bool undoFileListRename(QString &groupPath, QStringList &oldNames, QStringList &newNames) = 0;
    // Redo writes the dust path into dustPath; undo writes the name the file got back into
    // fileName (relative to the group folder).
    virtual bool redoFileDelete(QString &groupPath, QString &fileName, QString &dustPath, Side side) = 0;
    virtual bool undoFileDelete(QString &groupPath, QString &fileName, QString &dustPath, Side side) = 0;
    // Redo writes the names the files got in the target group into namesInTarget; undo moves
    // those back and writes the names they got in the source group into namesInSource.
    virtual bool redoFileMoveBetweenDir(QString &sourceGroup, QString &targetGroup,
                                        QStringList &namesInSource, QStringList &namesInTarget) = 0;
    virtual bool undoFileMoveBetweenDir(QString &sourceGroup, QString &targetGroup,
                                        QStringList &namesInSource, QStringList &namesInTarget) = 0;
    // Renames a group; newPath is made absolute and clean in place. False when there is no such group.
    virtual bool redoDirRename(QString &oldPath, QString &newPath) = 0;
    virtual bool undoDirRename(QString &oldPath, QString &newPath) = 0;
    // Moves a group into the dust folder (redo) and back (undo), as the node delete of a file frame.
    virtual bool redoDirDelete(QString &path, QString &dustPath, Side side) = 0;
    virtual bool undoDirDelete(QString &path, QString &dustPath, Side side) = 0;
    // Renames pathA to newPathA and pathB to newPathB; undo renames them back.
    virtual bool redoDirSwap(QString &pathA, QString &pathB, QString &newPathA, QString &newPathB) = 0;
    virtual bool undoDirSwap(QString &pathA, QString &pathB, QString &newPathA, QString &newPathB) = 0;
};

// One interface per comparison mode, so that a registry accepts only frames of its own mode:
// FrmBinFileResultBase implements CmdFrameBinFile, FrmBinGroupResultBase CmdFrameBinGroup, ...
class CmdFrameBinFile : public CmdFileFrame {};
class CmdFrameOpenCVFile : public CmdFileFrame {};
class CmdFrameAvgHashFile : public CmdFileFrame {};
class CmdFrameBinGroup : public CmdGroupFrame {};
class CmdFrameOpenCVGroup : public CmdGroupFrame {};
class CmdFrameAvgHashGroup : public CmdGroupFrame {};
