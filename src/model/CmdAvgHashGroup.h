/*
 * Gives the group command templates short names for one mode and points to their shared
 * instantiations.
 */
#pragma once

#include "CmdEdit.h"

// The undoable edits of the AVGHASH_GROUP mode (see CmdEdit.h).

using CmdAvgHashGroupFileRename = CmdGroupFileRenameOf<CmdModeAvgHashGroup>;
using CmdAvgHashGroupFileListRename = CmdGroupFileListRenameOf<CmdModeAvgHashGroup>;
using CmdAvgHashGroupFileDelete = CmdGroupFileDeleteOf<CmdModeAvgHashGroup>;
using CmdAvgHashGroupFileMoveBetweenDir = CmdGroupFileMoveBetweenDirOf<CmdModeAvgHashGroup>;
using CmdAvgHashGroupDirRename = CmdGroupDirRenameOf<CmdModeAvgHashGroup>;
using CmdAvgHashGroupDirDelete = CmdGroupDirDeleteOf<CmdModeAvgHashGroup>;
using CmdAvgHashGroupDirSwap = CmdGroupDirSwapOf<CmdModeAvgHashGroup>;

// The matching definitions are in CmdAvgHashGroup.cpp. A command kind declared here needs its line
// there as well, or users of the class can fail to link.
extern template class CmdGroupFileRenameOf<CmdModeAvgHashGroup>;
extern template class CmdGroupFileListRenameOf<CmdModeAvgHashGroup>;
extern template class CmdGroupFileDeleteOf<CmdModeAvgHashGroup>;
extern template class CmdGroupFileMoveBetweenDirOf<CmdModeAvgHashGroup>;
extern template class CmdGroupDirRenameOf<CmdModeAvgHashGroup>;
extern template class CmdGroupDirDeleteOf<CmdModeAvgHashGroup>;
extern template class CmdGroupDirSwapOf<CmdModeAvgHashGroup>;
