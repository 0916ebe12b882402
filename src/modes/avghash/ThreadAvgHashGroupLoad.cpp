/*
 * Accepts exactly one magic string, so other formats are refused.
 */
#include "ThreadAvgHashGroupLoad.h"

bool ThreadAvgHashGroupLoad::acceptsMagic(const QString &magic) const {
    return magic == QLatin1String("TAVO_AVGHASHG_5_0");
}
