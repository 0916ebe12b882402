/*
 * Gives the group edit templates short names for the OpenCV group mode and keeps including files
 * from instantiating them.
 */
#pragma once

#include "CmdEdit.h"

// The undoable edits of the OPENCV_GROUP mode (see CmdEdit.h).

using CmdOpenCVGFileRename = CmdGroupFileRenameOf<CmdModeOpenCVGroup>;
using CmdOpenCVGFileListRename = CmdGroupFileListRenameOf<CmdModeOpenCVGroup>;
using CmdOpenCVGFileDelete = CmdGroupFileDeleteOf<CmdModeOpenCVGroup>;
using CmdOpenCVGFileMoveBetweenDir = CmdGroupFileMoveBetweenDirOf<CmdModeOpenCVGroup>;
using CmdOpenCVGDirRename = CmdGroupDirRenameOf<CmdModeOpenCVGroup>;
using CmdOpenCVGDirDelete = CmdGroupDirDeleteOf<CmdModeOpenCVGroup>;
using CmdOpenCVGDirSwap = CmdGroupDirSwapOf<CmdModeOpenCVGroup>;

// Each extern line needs its matching instantiation in CmdOpenCVGroup.cpp; a template added to one
// list but not to the other is instantiated in every user or missing at link time.
extern template class CmdGroupFileRenameOf<CmdModeOpenCVGroup>;
extern template class CmdGroupFileListRenameOf<CmdModeOpenCVGroup>;
extern template class CmdGroupFileDeleteOf<CmdModeOpenCVGroup>;
extern template class CmdGroupFileMoveBetweenDirOf<CmdModeOpenCVGroup>;
extern template class CmdGroupDirRenameOf<CmdModeOpenCVGroup>;
extern template class CmdGroupDirDeleteOf<CmdModeOpenCVGroup>;
extern template class CmdGroupDirSwapOf<CmdModeOpenCVGroup>;
