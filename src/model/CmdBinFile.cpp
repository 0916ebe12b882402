#include "CmdBinFile.h"

template class CmdNodeRenameOf<CmdModeBinFile>;
template class CmdNodeDeleteOf<CmdModeBinFile>;
