#pragma once

#include "CmdEdit.h"

// The undoable edits of the BIN_FILE mode (see CmdEdit.h).

using CmdBFNodeRenameList = CmdNodeRenameListOf<CmdModeBinFile>;
using CmdBFNodeRename = CmdNodeRenameOf<CmdModeBinFile>;
using CmdBFNodeDelete = CmdNodeDeleteOf<CmdModeBinFile>;

extern template class CmdNodeRenameOf<CmdModeBinFile>;
extern template class CmdNodeRenameListOf<CmdModeBinFile>;
extern template class CmdNodeDeleteOf<CmdModeBinFile>;
