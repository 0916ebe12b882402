#pragma once
// The file frame of one mode as the undo commands see it: forwards the command-frame calls
// to the one FileFrameBase body and registers itself under its frame id.
#include "CmdFrame.h"
#include "CmdFrameRegistry.h"
#include "FileFrameBase.h"

template <class CmdFrameT> class FileFrameOf : public FileFrameBase, public CmdFrameT {
public:
    FileFrameOf(int frameId, std::unique_ptr<FileModeOps> ops, QWidget *parent = nullptr)
        : FileFrameBase(frameId, std::move(ops), parent) {
        registerCmdFrame(modeOps().modeId(), this, frameId);
    }
    bool redoNodeRename(QString &oldPath, QString &newPath) override {
        return FileFrameBase::redoNodeRename(oldPath, newPath);
    }
    bool undoNodeRename(QString &oldPath, QString &newPath) override {
        return FileFrameBase::undoNodeRename(oldPath, newPath);
    }
    bool redoNodeDelete(QString &path, QString &dustPath, Side side) override {
        return FileFrameBase::redoNodeDelete(path, dustPath, side);
    }
    bool undoNodeDelete(QString &path, QString &dustPath, Side side) override {
        return FileFrameBase::undoNodeDelete(path, dustPath, side);
    }
    bool redoNodeRenameList(QStringList &oldPaths, QStringList &newPaths) override {
        return FileFrameBase::redoNodeRenameList(oldPaths, newPaths);
    }
    bool undoNodeRenameList(QStringList &oldPaths, QStringList &newPaths) override {
        return FileFrameBase::undoNodeRenameList(oldPaths, newPaths);
    }
};
