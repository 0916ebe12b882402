/*
 * Guards one int with a mutex, so threads can set and read it concurrently.
 */
#include "StageStatus.h"

#include <QMutexLocker>

StageStatus::StageStatus(int initial) : state(initial) {}

int StageStatus::get() const {
    QMutexLocker lock(&mutex);
    return state;
}

void StageStatus::set(int value) {
    QMutexLocker lock(&mutex);
    state = value;
}
