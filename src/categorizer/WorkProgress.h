#pragma once

#include <QString>

// Where a long categorizer step reports its progress: the frame forwards these to the status bar.
// The calls come from the thread that does the work.
class WorkProgress {
public:
    virtual ~WorkProgress() = default;
    virtual void start(const QString &text) = 0;
    virtual void range(int min, int max) = 0;
    virtual void value(int v) = 0;
    virtual void end(const QString &text) = 0;
};
