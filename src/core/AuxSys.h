#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Process memory figures. Counters of the process memory interface the program was designed around,
// filled here from Linux /proc/self/status: working set = VmRSS, peak working set = VmHWM, page-file
// usage = VmSize, peak page-file usage = VmPeak; the pool quotas have no Linux counterpart and read 0.
// All values are bytes.
struct ProcessMemory {
    quint64 peakWorkingSetSize = 0;
    quint64 workingSetSize = 0;
    quint64 quotaPeakPagedPoolUsage = 0;
    quint64 quotaPagedPoolUsage = 0;
    quint64 quotaPeakNonPagedPoolUsage = 0;
    quint64 quotaNonPagedPoolUsage = 0;
    quint64 pagefileUsage = 0;
    quint64 peakPagefileUsage = 0;
};

// Reads the figures into the process-wide copy; returns the working set, or 0 (copy unchanged) when
// they cannot be read.
quint64 updateProcessMemory();
// The figures after a fresh read (the last good ones when the read fails).
ProcessMemory processMemory();
// The eight figures in their fixed order, after a fresh read.
void getProcessMemory(quint64 &peakWorkingSetSize, quint64 &workingSetSize, quint64 &quotaPeakPagedPoolUsage,
                      quint64 &quotaPagedPoolUsage, quint64 &quotaPeakNonPagedPoolUsage,
                      quint64 &quotaNonPagedPoolUsage, quint64 &pagefileUsage, quint64 &peakPagefileUsage);
// Remembers the current working set as the base and returns it.
qint64 markMemoryBase();
// Returns the working set; growth = working set - base.
qint64 memoryGrowth(qint64 &growth);
qint64 memoryGrowth(int &growth);
// True when the working set has reached APP_MAX_SIZE.
bool isOverAppMem();
// Total physical memory in bytes.
quint64 totalPhysicalMemory();

// Memory estimates of Qt values, in bytes, for the node-block cache accounting.
int byteArrayMemSize(const QByteArray &bytes);
int stringMemSize(const QString &text);
int stringListMemSize(const QStringList &list);
int byteArrayListMemSize(const QList<QByteArray> &list);

// The operation timer: (re)start, and seconds elapsed since then.
void timeStart();
double timeElapsedSec();
// The progress timer of the status bar.
void progressTimeStart();
double progressTimeElapsedSec();

// Whole seconds as text: "45", "01:05" (mm:ss), "01:00:00" (hh:mm:ss), beyond a day "100:00:01".
QString durationText(int seconds);

// Runs body(0) .. body(count - 1), each once, on up to maxThreads threads (the calling one included;
// 0: as many as the machine has cores), and returns when all have run. The calls must not depend on
// each other's order.
void parallelFor(int count, const std::function<void(int)> &body, int maxThreads = 0);

// How much weaker than the process a background thread runs, in nice steps.
constexpr int BACKGROUND_NICE = 10;
// Makes the calling thread background work, once: the scheduler then serves the window's thread
// (and the other threads of the normal level) first when they want the same core. Linux keeps a
// nice value per thread, and Qt's thread priorities change nothing under its normal policy: there
// the thread's nice value goes up by BACKGROUND_NICE (19 at most). Elsewhere Qt's low priority.
// False when the system refused.
bool lowerThreadPriority();
