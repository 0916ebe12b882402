#pragma once

// All shared helpers in one include.
#include "AuxFile.h"
#include "AuxDust.h"
#include "AuxZip.h"
#include "AuxHash.h"
#include "AuxSys.h"
#include "AuxText.h"
#include "AuxImage.h"
