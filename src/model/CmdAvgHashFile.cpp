#include "CmdAvgHashFile.h"

template class CmdNodeRenameOf<CmdModeAvgHashFile>;
template class CmdNodeDeleteOf<CmdModeAvgHashFile>;
