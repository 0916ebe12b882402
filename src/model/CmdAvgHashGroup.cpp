/*
 * Holds the one explicit instantiation of each group command template for CmdModeAvgHashGroup, to
 * match the extern declarations in the header.
 */
#include "CmdAvgHashGroup.h"

template class CmdGroupFileRenameOf<CmdModeAvgHashGroup>;
template class CmdGroupFileListRenameOf<CmdModeAvgHashGroup>;
template class CmdGroupFileDeleteOf<CmdModeAvgHashGroup>;
template class CmdGroupFileMoveBetweenDirOf<CmdModeAvgHashGroup>;
template class CmdGroupDirRenameOf<CmdModeAvgHashGroup>;
template class CmdGroupDirDeleteOf<CmdModeAvgHashGroup>;
template class CmdGroupDirSwapOf<CmdModeAvgHashGroup>;
