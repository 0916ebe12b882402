/*
 * Holds the one instantiation that the header's extern declarations rely on.
 */
#include "CmdOpenCVFile.h"

template class CmdNodeRenameOf<CmdModeOpenCVFile>;
template class CmdNodeRenameListOf<CmdModeOpenCVFile>;
template class CmdNodeDeleteOf<CmdModeOpenCVFile>;
