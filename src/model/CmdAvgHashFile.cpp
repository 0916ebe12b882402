/*
 * Instantiates the three edit templates for CmdModeAvgHashFile, which the header declares extern.
 */
#include "CmdAvgHashFile.h"

template class CmdNodeRenameOf<CmdModeAvgHashFile>;
template class CmdNodeRenameListOf<CmdModeAvgHashFile>;
template class CmdNodeDeleteOf<CmdModeAvgHashFile>;
