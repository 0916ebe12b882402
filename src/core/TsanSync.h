#pragma once
// Happens-before edges that ThreadSanitizer cannot see by itself in a build against a Qt that was
// not built with it: the end of a QThread reaches QThread::wait() through Qt's own futex lock.
// A thread calls tsanRelease(key) when its work is done; whoever waited for it calls
// tsanAcquire(key) after the wait. In other builds both do nothing.

#if defined(__SANITIZE_THREAD__)
#define TAVO_TSAN_BUILD 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TAVO_TSAN_BUILD 1
#endif
#endif

#include <QDeadlineTimer>
#include <QMutex>
#include <QWaitCondition>

#ifdef TAVO_TSAN_BUILD
#include <sanitizer/tsan_interface.h>
inline void tsanRelease(const void *key) {
    __tsan_release(const_cast<void *>(key));
}
inline void tsanAcquire(const void *key) {
    __tsan_acquire(const_cast<void *>(key));
}
// A lock the sanitizer cannot see (one taken inside an uninstrumented library), announced by hand.
inline void tsanMutexCreate(void *m, bool recursive) {
    __tsan_mutex_create(m, recursive ? __tsan_mutex_write_reentrant : 0);
}
inline void tsanMutexDestroy(void *m) {
    __tsan_mutex_destroy(m, 0);
}
inline void tsanMutexPreLock(void *m, bool tryLock) {
    __tsan_mutex_pre_lock(m, tryLock ? __tsan_mutex_try_lock : 0);
}
inline void tsanMutexPostLock(void *m, bool tryLock, bool locked) {
    unsigned flags = tryLock ? __tsan_mutex_try_lock : 0;
    if (!locked) flags |= __tsan_mutex_try_lock_failed;
    __tsan_mutex_post_lock(m, flags, 0);
}
inline void tsanMutexPreUnlock(void *m) {
    __tsan_mutex_pre_unlock(m, 0);
}
inline void tsanMutexPostUnlock(void *m) {
    __tsan_mutex_post_unlock(m, 0);
}
#else
inline void tsanRelease(const void *) {}
inline void tsanAcquire(const void *) {}
inline void tsanMutexCreate(void *, bool) {}
inline void tsanMutexDestroy(void *) {}
inline void tsanMutexPreLock(void *, bool) {}
inline void tsanMutexPostLock(void *, bool, bool) {}
inline void tsanMutexPreUnlock(void *) {}
inline void tsanMutexPostUnlock(void *) {}
#endif

// QWaitCondition::wait lets the mutex go and takes it back inside Qt, unseen; announced here so
// that the sanitizer knows who holds the lock while a thread sleeps. Otherwise the same as wait().
inline bool waitAnnounced(QWaitCondition &cond, QMutex *mutex,
                          QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever)) {
    tsanMutexPreUnlock(mutex);
    tsanMutexPostUnlock(mutex);
    const bool woken = cond.wait(mutex, deadline);
    tsanMutexPreLock(mutex, false);
    tsanMutexPostLock(mutex, false, true);
    return woken;
}
