/*
 * Accepts a data file only when its magic matches one of three strings exactly, case included.
 */
#include "ThreadAvgHashFileLoad.h"

bool ThreadAvgHashFileLoad::acceptsMagic(const QString &magic) const {
    return magic == QLatin1String("TAVO_AVGHASHF_4_0") || magic == QLatin1String("TAVO_CF_2_0") ||
           magic == QLatin1String("TAVO_CF_1_0");
}
