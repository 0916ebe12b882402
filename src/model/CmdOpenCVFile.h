#pragma once

#include "CmdEdit.h"

// The undoable edits of the OPENCV_FILE mode (see CmdEdit.h).

using CmdOpenCVFNodeRenameList = CmdNodeRenameListOf<CmdModeOpenCVFile>;
using CmdOpenCVFNodeRename = CmdNodeRenameOf<CmdModeOpenCVFile>;
using CmdOpenCVFNodeDelete = CmdNodeDeleteOf<CmdModeOpenCVFile>;

extern template class CmdNodeRenameOf<CmdModeOpenCVFile>;
extern template class CmdNodeRenameListOf<CmdModeOpenCVFile>;
extern template class CmdNodeDeleteOf<CmdModeOpenCVFile>;
