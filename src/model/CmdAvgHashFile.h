#pragma once

#include "CmdEdit.h"

// The undoable edits of the AVGHASH_FILE mode (see CmdEdit.h).

using CmdAvgHashFileNodeRenameList = CmdNodeRenameListOf<CmdModeAvgHashFile>;
using CmdAvgHashFileNodeRename = CmdNodeRenameOf<CmdModeAvgHashFile>;
using CmdAvgHashFileNodeDelete = CmdNodeDeleteOf<CmdModeAvgHashFile>;

extern template class CmdNodeRenameOf<CmdModeAvgHashFile>;
extern template class CmdNodeRenameListOf<CmdModeAvgHashFile>;
extern template class CmdNodeDeleteOf<CmdModeAvgHashFile>;
