#pragma once
// When the status bar's progress bar and text need rewriting. Each value that
// reaches the window costs a bar update and sometimes a text rewrite; both are
// GUI work, so a job that reports a million values must not cause a million
// repaints. The text is rewritten once per step (a two-hundredth of the maximum,
// held between 1 and 100; 1 above 97 per cent), the bar only when its per-mille
// changes or the value reaches the end.
#include <QtGlobal>

class ProgressLine {
public:
    // A new job: the next value rewrites the text; range and step stay.
    void start();
    void setRange(int min, int max);

    struct Update {
        bool moveBar = false;
        bool rewriteText = false;
    };
    // What the value asks for; advances the text threshold when it rewrites.
    Update value(int v);

    int minimum() const { return nMin; }
    int maximum() const { return nMax; }
    int step() const { return nStep; }
    int nextThreshold() const { return nNext; }

    // Integer per cent of v over the maximum, in 64 bits (v * 100 overflows int).
    static qint64 percent(int v, int max);
    // Per-mille of v within [min, max], clamped to 0..1000; -1 for an empty range.
    static int permille(int v, int min, int max);
    // Seconds still to go, estimated from the seconds past; never negative.
    static double restSeconds(int v, int max, double pastSec);

private:
    int nMin = 0;
    int nMax = 0;
    int nStep = 0;
    int nNext = 0;
    int nLastPermille = -2;
    int nLastBarValue = 0;
    bool bBarValid = false;
};
