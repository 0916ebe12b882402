#pragma once
// A recursive mutex that ThreadSanitizer sees. QRecursiveMutex locks inside the Qt library, and a
// Qt that was not built with ThreadSanitizer (Debian's) hides those locks from it: every access
// the mutex guards would show as a race. This wrapper announces each lock and unlock itself. In
// other builds the announcements are empty and it is a QRecursiveMutex.
#include "TsanSync.h"

#include <QRecursiveMutex>

class RecursiveMutex {
public:
    RecursiveMutex() { tsanMutexCreate(this, true); }
    ~RecursiveMutex() { tsanMutexDestroy(this); }
    RecursiveMutex(const RecursiveMutex &) = delete;
    RecursiveMutex &operator=(const RecursiveMutex &) = delete;

    void lock() {
        tsanMutexPreLock(this, false);
        m.lock();
        tsanMutexPostLock(this, false, true);
    }
    bool tryLock(int timeout = 0) {
        tsanMutexPreLock(this, true);
        const bool ok = m.tryLock(timeout);
        tsanMutexPostLock(this, true, ok);
        return ok;
    }
    bool try_lock() { return tryLock(0); }
    void unlock() {
        tsanMutexPreUnlock(this);
        m.unlock();
        tsanMutexPostUnlock(this);
    }

private:
    QRecursiveMutex m;
};
