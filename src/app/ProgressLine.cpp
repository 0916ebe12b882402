/*
 * Thins out progress reports: value() compares each report with the range from setRange() and the
 * marks left by earlier reports, and tells the caller which widgets to touch. Until setRange() has
 * run the step is 0, so every value from 0 up asks for a text rewrite.
 */
#include "ProgressLine.h"

#include <algorithm>

void ProgressLine::start() {
    nNext = 0;
    bBarValid = false;
}

void ProgressLine::setRange(int min, int max) {
    nMin = min;
    nMax = max;
    // A maximum of 1000 gives step 5; 50 gives 0, raised to 1.
    nStep = std::clamp(max / 200, 1, 100);
    bBarValid = false;
}

qint64 ProgressLine::percent(int v, int max) {
    if (max == 0) return 0;
    return qint64(v) * 100 / max;
}

int ProgressLine::permille(int v, int min, int max) {
    if (max <= min) return -1;
    const qint64 span = qint64(max) - min;
    const qint64 pm = (qint64(v) - min) * 1000 / span;
    return int(std::clamp<qint64>(pm, 0, 1000));
}

double ProgressLine::restSeconds(int v, int max, double pastSec) {
    // 25 of 100 after 10 seconds gives a total of 40, so 30 remain; at v = 0 the result is 0.
    const double total = v > 0 ? double(max) * pastSec / double(v) : 0.0;
    return std::max(0.0, total - pastSec);
}

ProgressLine::Update ProgressLine::value(int v) {
    Update u;
    const int pm = permille(v, nMin, nMax);
    const bool atEnd = v >= nMax;
    if (!bBarValid || pm != nLastPermille || (atEnd && v != nLastBarValue)) {
        u.moveBar = true;
        bBarValid = true;
        nLastPermille = pm;
        nLastBarValue = v;
    }
    if (v < nNext) return u;
    u.rewriteText = true;
    nNext += nStep;
    if (nStep > 1 && percent(v, nMax) > 97) nStep = 1;
    return u;
}
