#pragma once

#include "Side.h"

#include <QString>
#include <QStringList>

// Builders of the undoable edits: each builds the command class of the given mode, pushes it onto
// the undo stack (which runs it at once) and returns what its first run returned. A mode id that
// has no command of that kind builds nothing, pushes nothing and returns false.

// File modes 1, 13, 20.
bool cmdNodeRename(int modeId, QString oldPath, QString newPath, int frmId);
bool cmdNodeDelete(int modeId, QString path, int frmId, Side side);
// Several nodes renamed as one command (two nodes may exchange their names).
bool cmdNodeRenameList(int modeId, QStringList oldPaths, QStringList newPaths, int frmId);

// Group modes 17, 19, 21.
bool cmdGroupFileRename(int modeId, QString groupPath, QString oldName, QString newName, int frmId);
bool cmdGroupFileListRename(int modeId, QString groupPath, QStringList oldNames, QStringList newNames,
                            int frmId);
bool cmdGroupFileDelete(int modeId, QString groupPath, QString fileName, int frmId, Side side);
bool cmdGroupFileMoveBetweenDir(int modeId, QString sourceGroup, QString targetGroup, QStringList names,
                                int frmId);
bool cmdGroupDirRename(int modeId, QString oldPath, QString newPath, int frmId);
bool cmdGroupDirDelete(int modeId, QString path, int frmId, Side side);
bool cmdGroupDirSwap(int modeId, QString pathA, QString pathB, int frmId);

// The paths two groups get when they swap names: each takes the other's name in its own parent
// folder; a zip keeps its ".zip" and a folder gets none when a zip is swapped with a folder.
void dirSwapNewPaths(const QString &pathA, const QString &pathB, QString &newA, QString &newB);
