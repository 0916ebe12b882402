/*
 * Names the group command templates for one mode, so that callers need not spell out the mode
 * argument.
 */
#pragma once

#include "CmdEdit.h"

// The undoable edits of the BIN_GROUP mode (see CmdEdit.h).

using CmdBGFileRename = CmdGroupFileRenameOf<CmdModeBinGroup>;
using CmdBGFileListRename = CmdGroupFileListRenameOf<CmdModeBinGroup>;
using CmdBGFileDelete = CmdGroupFileDeleteOf<CmdModeBinGroup>;
using CmdBGFileMoveBetweenDir = CmdGroupFileMoveBetweenDirOf<CmdModeBinGroup>;
using CmdBGDirRename = CmdGroupDirRenameOf<CmdModeBinGroup>;
using CmdBGDirDelete = CmdGroupDirDeleteOf<CmdModeBinGroup>;
using CmdBGDirSwap = CmdGroupDirSwapOf<CmdModeBinGroup>;

// Keep this list in step with CmdBinGroup.cpp, which defines these instances; one declared only
// here can leave the linker without it.
extern template class CmdGroupFileRenameOf<CmdModeBinGroup>;
extern template class CmdGroupFileListRenameOf<CmdModeBinGroup>;
extern template class CmdGroupFileDeleteOf<CmdModeBinGroup>;
extern template class CmdGroupFileMoveBetweenDirOf<CmdModeBinGroup>;
extern template class CmdGroupDirRenameOf<CmdModeBinGroup>;
extern template class CmdGroupDirDeleteOf<CmdModeBinGroup>;
extern template class CmdGroupDirSwapOf<CmdModeBinGroup>;
