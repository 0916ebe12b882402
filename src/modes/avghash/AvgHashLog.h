#pragma once
// Diagnostics of this layer (see CoreLog.h).
#include "CoreLog.h"

TAVO_LOG_CATEGORY(lcAvgHash, "tavo.avghash")
