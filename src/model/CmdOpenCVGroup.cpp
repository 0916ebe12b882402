/*
 * Instantiates the seven group edit templates for CmdModeOpenCVGroup, so that files including the
 * header link against this single copy of each.
 */
#include "CmdOpenCVGroup.h"

template class CmdGroupFileRenameOf<CmdModeOpenCVGroup>;
template class CmdGroupFileListRenameOf<CmdModeOpenCVGroup>;
template class CmdGroupFileDeleteOf<CmdModeOpenCVGroup>;
template class CmdGroupFileMoveBetweenDirOf<CmdModeOpenCVGroup>;
template class CmdGroupDirRenameOf<CmdModeOpenCVGroup>;
template class CmdGroupDirDeleteOf<CmdModeOpenCVGroup>;
template class CmdGroupDirSwapOf<CmdModeOpenCVGroup>;
