/*
 * Process-level helpers: memory figures, size estimates, two stopwatches, duration text, a
 * parallel loop and a thread priority drop. Memory calls go through updateProcessMemory, which
 * parses /proc/self/status and publishes the result in g_mem; growth is measured against the base
 * that markMemoryBase stores. The stopwatches are likewise shared by the whole process, so a start
 * from one place resets the reading for the others.
 */
#include "AuxSys.h"

#include "AppSettings.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTime>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>
#include <fcntl.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/syscall.h>
#endif

namespace {

// Written by whichever thread reads the figures last; atomics so that no reader sees a torn value.
struct MemoryFigures {
    std::atomic<quint64> peakWorkingSetSize{0};
    std::atomic<quint64> workingSetSize{0};
    std::atomic<quint64> quotaPeakPagedPoolUsage{0};
    std::atomic<quint64> quotaPagedPoolUsage{0};
    std::atomic<quint64> quotaPeakNonPagedPoolUsage{0};
    std::atomic<quint64> quotaNonPagedPoolUsage{0};
    std::atomic<quint64> pagefileUsage{0};
    std::atomic<quint64> peakPagefileUsage{0};
};

MemoryFigures g_mem;
std::atomic<qint64> g_memBase{0};

// Value of a "Key:   1234 kB" line of /proc/self/status, in bytes; false when the key is missing.
bool statusField(const char *text, const char *key, quint64 &bytes) {
    const size_t keyLen = std::strlen(key);
    for (const char *line = text; line && *line;) {
        // The colon test makes the key match the whole field name, not just the beginning of a
        // longer one.
        if (std::strncmp(line, key, keyLen) == 0 && line[keyLen] == ':') {
            char *end = nullptr;
            const unsigned long long v = std::strtoull(line + keyLen + 1, &end, 10);
            // strtoull leaves end at its starting point when it finds no digits, which is treated
            // like a missing key.
            if (end == line + keyLen + 1) return false;
            while (*end == ' ' || *end == '\t')
                ++end;
            // "1234 kB" becomes 1234 * 1024 = 1263616; a number without the unit is taken as it
            // stands.
            bytes = (std::strncmp(end, "kB", 2) == 0) ? v * 1024ull : v;
            return true;
        }
        line = std::strchr(line, '\n');
        if (line) ++line;
    }
    return false;
}

// Reads /proc/self/status without allocating (it is called after every file by the compute stages).
bool readStatus(ProcessMemory &m) {
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // A fixed stack buffer avoids the heap; one byte is held back for the terminator that
    // statusField's string functions rely on.
    char buf[16384];
    size_t used = 0;
    for (;;) {
        const ssize_t got = ::read(fd, buf + used, sizeof(buf) - 1 - used);
        // A read interrupted by a signal is repeated; end of file or another error ends the loop
        // with what has been gathered so far.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        used += static_cast<size_t>(got);
        if (used >= sizeof(buf) - 1) break;
    }
    ::close(fd);
    buf[used] = '\0';
    // Only the resident size is required. A missing peak falls back to the current value, so it
    // does not end up below it.
    if (!statusField(buf, "VmRSS", m.workingSetSize)) return false;
    if (!statusField(buf, "VmHWM", m.peakWorkingSetSize)) m.peakWorkingSetSize = m.workingSetSize;
    statusField(buf, "VmSize", m.pagefileUsage);
    if (!statusField(buf, "VmPeak", m.peakPagefileUsage)) m.peakPagefileUsage = m.pagefileUsage;
    return true;
}

struct Timers {
    QElapsedTimer operation;
    QElapsedTimer progress;
    Timers() {
        // Readings before the first start count from program start.
        operation.start();
        progress.start();
    }
};

// The static is built on the first call, which starts both timers, so an elapsed reading is valid
// even when no start call came before it.
Timers &timers() {
    static Timers t;
    return t;
}

} // namespace

// Returns the resident size in bytes, or 0 when the status could not be read; g_mem then keeps its
// earlier figures. The stores are independent of one another, so each figure is whole but the set
// is not a single snapshot.
quint64 updateProcessMemory() {
    ProcessMemory m;
    if (!readStatus(m)) return 0;
    g_mem.peakWorkingSetSize.store(m.peakWorkingSetSize, std::memory_order_relaxed);
    g_mem.workingSetSize.store(m.workingSetSize, std::memory_order_relaxed);
    g_mem.quotaPeakPagedPoolUsage.store(m.quotaPeakPagedPoolUsage, std::memory_order_relaxed);
    g_mem.quotaPagedPoolUsage.store(m.quotaPagedPoolUsage, std::memory_order_relaxed);
    g_mem.quotaPeakNonPagedPoolUsage.store(m.quotaPeakNonPagedPoolUsage, std::memory_order_relaxed);
    g_mem.quotaNonPagedPoolUsage.store(m.quotaNonPagedPoolUsage, std::memory_order_relaxed);
    g_mem.pagefileUsage.store(m.pagefileUsage, std::memory_order_relaxed);
    g_mem.peakPagefileUsage.store(m.peakPagefileUsage, std::memory_order_relaxed);
    return m.workingSetSize;
}

// Answers from g_mem rather than from the fresh reading, so a failed read yields the last stored
// figures.
ProcessMemory processMemory() {
    updateProcessMemory();
    ProcessMemory m;
    m.peakWorkingSetSize = g_mem.peakWorkingSetSize.load(std::memory_order_relaxed);
    m.workingSetSize = g_mem.workingSetSize.load(std::memory_order_relaxed);
    m.quotaPeakPagedPoolUsage = g_mem.quotaPeakPagedPoolUsage.load(std::memory_order_relaxed);
    m.quotaPagedPoolUsage = g_mem.quotaPagedPoolUsage.load(std::memory_order_relaxed);
    m.quotaPeakNonPagedPoolUsage = g_mem.quotaPeakNonPagedPoolUsage.load(std::memory_order_relaxed);
    m.quotaNonPagedPoolUsage = g_mem.quotaNonPagedPoolUsage.load(std::memory_order_relaxed);
    m.pagefileUsage = g_mem.pagefileUsage.load(std::memory_order_relaxed);
    m.peakPagefileUsage = g_mem.peakPagefileUsage.load(std::memory_order_relaxed);
    return m;
}

void getProcessMemory(quint64 &peakWorkingSetSize, quint64 &workingSetSize, quint64 &quotaPeakPagedPoolUsage,
                      quint64 &quotaPagedPoolUsage, quint64 &quotaPeakNonPagedPoolUsage,
                      quint64 &quotaNonPagedPoolUsage, quint64 &pagefileUsage, quint64 &peakPagefileUsage) {
    const ProcessMemory m = processMemory();
    peakWorkingSetSize = m.peakWorkingSetSize;
    workingSetSize = m.workingSetSize;
    quotaPeakPagedPoolUsage = m.quotaPeakPagedPoolUsage;
    quotaPagedPoolUsage = m.quotaPagedPoolUsage;
    quotaPeakNonPagedPoolUsage = m.quotaPeakNonPagedPoolUsage;
    quotaNonPagedPoolUsage = m.quotaNonPagedPoolUsage;
    pagefileUsage = m.pagefileUsage;
    peakPagefileUsage = m.peakPagefileUsage;
}

qint64 markMemoryBase() {
    const qint64 ws = static_cast<qint64>(updateProcessMemory());
    g_memBase.store(ws, std::memory_order_relaxed);
    return ws;
}

// Growth is signed because the resident size can fall below the base. Until markMemoryBase has run
// the base is 0 and the growth equals the whole resident size.
qint64 memoryGrowth(qint64 &growth) {
    const qint64 ws = static_cast<qint64>(updateProcessMemory());
    growth = ws - g_memBase.load(std::memory_order_relaxed);
    return ws;
}

qint64 memoryGrowth(int &growth) {
    // The qint64 variable selects the other overload. Its result is clamped, not truncated: a
    // growth of 3221225472 bytes is reported as 2147483647.
    qint64 g = 0;
    const qint64 ws = memoryGrowth(g);
    const qint64 lo = std::numeric_limits<int>::min();
    const qint64 hi = std::numeric_limits<int>::max();
    growth = static_cast<int>(qBound(lo, g, hi));
    return ws;
}

bool isOverAppMem() {
    const quint64 ws = updateProcessMemory();
    // A size of 0 means the reading failed and must not count as over the limit, even if the limit
    // itself is 0. Reaching the limit exactly counts as over.
    return ws != 0 && ws >= settingULongLong(APP_MAX_SIZE);
}

quint64 totalPhysicalMemory() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    // Both factors are widened first, so the product is formed in 64 bits even where long has 32.
    return static_cast<quint64>(pages) * static_cast<quint64>(pageSize);
}

// An estimate from the capacity, so reserved but unused space counts too: a capacity of 100 gives
// 167.
int byteArrayMemSize(const QByteArray &bytes) {
    return static_cast<int>(bytes.capacity()) + 67;
}

int stringMemSize(const QString &text) {
    if (text.isEmpty()) return 4;
    // Two bytes for each UTF-16 unit of capacity: 10 units give 88.
    return static_cast<int>(text.capacity()) * 2 + 68;
}

int stringListMemSize(const QStringList &list) {
    int size = 70;
    for (const QString &s : list)
        size += stringMemSize(s) + 8;
    return size;
}

int byteArrayListMemSize(const QList<QByteArray> &list) {
    int size = 70;
    // 75 is the 67 of byteArrayMemSize plus 8 for each entry, the same extra that
    // stringListMemSize adds.
    for (const QByteArray &b : list)
        size += static_cast<int>(b.capacity()) + 75;
    return size;
}

void timeStart() {
    timers().operation.start();
}

double timeElapsedSec() {
    return timers().operation.elapsed() / 1000.0;
}

void progressTimeStart() {
    timers().progress.start();
}

double progressTimeElapsedSec() {
    return timers().progress.elapsed() / 1000.0;
}

QString durationText(int seconds) {
    // Up to and including 60 the bare number is shown: 60 gives "60", 61 gives "01:01".
    if (seconds <= 60) return QString::number(seconds);
    if (seconds < 3600) return QTime(0, 0).addSecs(seconds).toString(QStringLiteral("mm:ss"));
    if (seconds < 86400) return QTime(0, 0).addSecs(seconds).toString(QStringLiteral("hh:mm:ss"));
    // QTime wraps at 24 hours, so longer spans are split by hand and the hours may grow past two
    // digits: 90061 gives "25:01:01".
    const QChar zero = QLatin1Char('0');
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg((seconds / 60) % 60, 2, 10, zero)
        .arg(seconds % 60, 2, 10, zero);
}

// Runs body once for each index from 0 to count - 1 and returns when all are done. Indexes are
// handed out in order but run concurrently, so body must cope with parallel calls and must not let
// an exception escape on a helper thread, which would terminate the program. A maxThreads of 0 or
// less means the ideal thread count.
void parallelFor(int count, const std::function<void(int)> &body, int maxThreads) {
    if (count <= 0) return;
    int threads = maxThreads > 0 ? maxThreads : QThread::idealThreadCount();
    // No more threads than items: 3 items with a limit of 8 use 3 threads, the caller among them.
    threads = qBound(1, threads, count);
    std::atomic<int> next{0};
    const auto work = [&] {
        // The atomic increment gives each index to one thread only, and a thread that finishes
        // early simply takes the next one, which evens out items of unequal cost.
        for (int i = next++; i < count; i = next++) body(i);
    };
    std::vector<std::thread> helpers;
    helpers.reserve(size_t(threads - 1));
    for (int t = 1; t < threads; ++t) helpers.emplace_back(work);
    work();
    // The helpers hold references to next, count and body, so they must end before this frame
    // does.
    for (std::thread &t : helpers) t.join();
}

bool lowerThreadPriority() {
    // Once a thread: a second call must not lower it again.
    static thread_local bool lowered = false;
    if (lowered) return true;
#ifdef Q_OS_LINUX
    // On Linux, PRIO_PROCESS with a thread id changes that one thread, not the whole process.
    const auto tid = id_t(::syscall(SYS_gettid));
    // -1 is also a valid nice value, so only errno, cleared beforehand, tells it from a failure.
    errno = 0;
    const int now = ::getpriority(PRIO_PROCESS, tid);
    if (now == -1 && errno != 0) return false;
    // 19 is the weakest nice level, so the sum is capped there.
    if (::setpriority(PRIO_PROCESS, tid, qMin(19, now + BACKGROUND_NICE)) != 0) return false;
#else
    QThread::currentThread()->setPriority(QThread::LowPriority);
#endif
    // Set only after success, so a thread whose attempt failed can try again.
    lowered = true;
    return true;
}
