#pragma once
// Status word of one pipeline channel, written by the channel's producer only.
#include <QMutex>

enum StageState {
    STAGE_NO_UPSTREAM = 0, // queue filled before any stage started; never changes
    STAGE_IDLE = 1,        // producer has handed on nothing yet
    STAGE_HANDING_ON = 2,  // producer has handed on at least one item and not ended
    STAGE_FINISHED = 3     // producer has ended; nothing more will come
};

class StageStatus {
public:
    explicit StageStatus(int initial = STAGE_IDLE);
    StageStatus(const StageStatus &) = delete;
    StageStatus &operator=(const StageStatus &) = delete;

    int get() const;
    void set(int value);

private:
    int state;
    mutable QMutex mutex;
};
