/*
 * Instantiates the node command templates once for the BIN_FILE mode.
 */
#include "CmdBinFile.h"

template class CmdNodeRenameOf<CmdModeBinFile>;
template class CmdNodeRenameListOf<CmdModeBinFile>;
template class CmdNodeDeleteOf<CmdModeBinFile>;
