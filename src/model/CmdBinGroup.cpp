/*
 * Instantiates every group command template once for CmdModeBinGroup, so the extern declarations
 * in the header have definitions to link against.
 */
#include "CmdBinGroup.h"

template class CmdGroupFileRenameOf<CmdModeBinGroup>;
template class CmdGroupFileListRenameOf<CmdModeBinGroup>;
template class CmdGroupFileDeleteOf<CmdModeBinGroup>;
template class CmdGroupFileMoveBetweenDirOf<CmdModeBinGroup>;
template class CmdGroupDirRenameOf<CmdModeBinGroup>;
template class CmdGroupDirDeleteOf<CmdModeBinGroup>;
template class CmdGroupDirSwapOf<CmdModeBinGroup>;
