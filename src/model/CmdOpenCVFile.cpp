#include "CmdOpenCVFile.h"

template class CmdNodeRenameOf<CmdModeOpenCVFile>;
template class CmdNodeDeleteOf<CmdModeOpenCVFile>;
