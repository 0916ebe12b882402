#pragma once
// Base of every compute controller (the staged pipelines, re-node, re-edge, mode conversion):
// a QThread whose run() drives stage threads over one graph and reports to the window side
// through queued signals.
//
// A controller gets from this class:
//  - the signals, declared once here;
//  - stop: each controller class owns one static stop flag (JobClass below), so a stop can be
//    requested without an object. start() arms it (clears it) before the thread runs; run()
//    never clears it, so a stop requested right after start() is kept. requestStop() /
//    isStopping() act on the flag; stopFlag() hands it to the Pipe:: helpers;
//  - progress: progressSet(), progressStep(), progressAddMax() keep iprog / iprogMax and emit
//    sig_progVal / sig_progRange;
//  - retired objects: retire(Node*) / retire(Edge*) keep what the run took out of the graph
//    alive until the controller is deleted, that is after the caller has received the run's
//    queued signals that still name them;
//  - errors: fail() logs the text, prints the standard-error line, ends the run as an error
//    (bOk false, stopReason STOP_ABORT, errorText the first text) and requests the stop;
//    stageErrors(line) is the PipeStage error handler that does the same for an exception
//    that left a stage body, reported with the line where that stage was set up;
//  - runStages() / runTwoStages(): start stage threads at the pipeline priority and wait for
//    them.
//
// A controller class derives from JobClass<Itself, Base> (Base: ComputeJob or a class
// derived from it) for its static bStop / slotStop(), and passes its source name
// ("src\\ThreadBinFile") to the constructor for the standard-error lines.
#include "PipeChannel.h"
#include "PipeStage.h"

#include <QList>
#include <QMutex>
#include <QPair>
#include <QSet>
#include <QString>
#include <QThread>

#include <climits>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

class Edge;
class Node;

class ComputeJob : public QThread {
    Q_OBJECT

public:
    enum StopReason { STOP_NONE = 0, STOP_ABORT = 1, STOP_MEMORY = 2 };

    // Stops and waits for a job still running, then frees the retired nodes and edges.
    ~ComputeJob() override;

    // Arms the class's stop flag, then starts the thread. Hides QThread::start: start a job
    // through its own type (or a ComputeJob pointer), never through a QThread pointer.
    void start(QThread::Priority priority = QThread::InheritPriority);
    // QThread::wait that also tells ThreadSanitizer the run's writes are visible now (Qt's own
    // wait is not seen by it in a Qt built without it). Hides QThread::wait like start().
    bool wait(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    bool wait(unsigned long msecs) {
        return wait(msecs == ULONG_MAX ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(qint64(msecs)));
    }
    void requestStop() { pStop->store(true); }
    bool isStopping() const { return pStop->load(); }
    const StopFlag &stopFlag() const { return *pStop; }

    // Result of the run, read after finished(); written under mutex while it runs.
    bool bOk = true;
    int stopReason = STOP_NONE;
    QString errorText; // first error of the run, empty when none
    int errorLine = 0; // the line its report names
    int iprog = 0;
    int iprogMax = 0;
    QMutex mutex;

    // Progress: value and range (both signals), one tick, a range grown by n.
    void progressSet(int value, int maximum);
    void progressStep(int n = 1);
    void progressAddMax(int n);

    // Freed with the controller; each object once however often it is given.
    void retire(Node *node);
    void retire(Edge *edge);
    void retire(const QList<Edge *> &edges);

    // An error of the run: Logger::error(logText), then on standard error prefix ("ERR: " or
    // "ERR: BAD ALLOC "), the source name, " L:" and line. The run ends as an error.
    void fail(const QString &logText, const char *prefix, int line);
    // The memory limit was reached: bOk false, stopReason STOP_MEMORY, stop requested.
    void failMemory();
    // Error handler of one stage: fail("Failed stage: " + what) reported at line.
    PipeStage::OnError stageErrors(int line);

signals:
    void sig_newEdge(Edge *edge);
    void sig_updateEdge(Edge *edge);
    void sig_deleteNode(Node *node);
    void sig_updateEdgeView(Node *nodei, Node *nodej);
    void sig_progVal(int iprog);
    void sig_progRange(int min, int max);

protected:
    explicit ComputeJob(const char *srcName);

    // Runs only for a thread that enters run() after its controller began to be destroyed (the
    // derived run() is gone by then): it ends at once, so the destructor's wait returns, where
    // QThread's own run() would sit in an event loop that nothing ever quits.
    void run() override {}

    // Whether the pair (in either order) is new to done, which then holds it: each pair of a
    // run is examined once.
    static bool firstLookAtPair(QSet<QPair<Node *, Node *>> &done, Node *a, Node *b) {
        const QPair<Node *, Node *> pair(qMin(a, b), qMax(a, b));
        if (done.contains(pair)) return false;
        done.insert(pair);
        return true;
    }

    // The class's stop flag (JobClass binds it); until then the job has a flag of its own.
    void bindStopFlag(StopFlag *flag) { pStop = flag; }
    // Starts the stages, gives the running ones the THREAD_PRIORITY priority and waits for all.
    static void runStages(const QList<PipeStage *> &stages);
    // Runs a producer and a consumer joined by one bounded channel to their end. The channel
    // gets its end marker on every exit of the producer. An exception leaving a body fails the
    // run, reported at the line given for that body (pass __LINE__ beside each body).
    template <typename T>
    void runTwoStages(int capacity, int producerLine, const std::function<void(PipeChannel<T> &)> &producer,
                      int consumerLine, const std::function<void(PipeChannel<T> &)> &consumer) {
        PipeChannel<T> ch(capacity);
        PipeStage prod([&] { producer(ch); }, [&] { Pipe::endProducer(ch, *pStop); }, stageErrors(producerLine));
        PipeStage cons([&] { consumer(ch); }, nullptr, stageErrors(consumerLine));
        runStages({&prod, &cons});
    }

    const char *srcName;
    StopFlag *pStop;

private:
    // Owns each retired object once: the set tells one given again, whatever the count.
    template <class T> struct Retired {
        QSet<T *> seen;
        std::vector<std::unique_ptr<T>> owned;
        void take(T *p) {
            if (p && !seen.contains(p)) {
                seen.insert(p);
                owned.emplace_back(p);
            }
        }
    };

    StopFlag ownStop{false};
    QMutex retireMutex;
    Retired<Node> retiredNodes;
    Retired<Edge> retiredEdges;
};

// The per-class part of a controller: one stop flag for every job of the class, and a static
// slotStop() that stops them all (callable without an object, as the window's stop buttons do).
template <class Derived, class Base> class JobClass : public Base {
public:
    // Takes the base class's constructor arguments (never a JobClass: no copies).
    template <class First, class... Rest,
              std::enable_if_t<!std::is_base_of_v<JobClass, std::decay_t<First>>, int> = 0>
    explicit JobClass(First &&first, Rest &&...rest)
        : Base(std::forward<First>(first), std::forward<Rest>(rest)...) {
        this->bindStopFlag(&bStop);
    }

    static StopFlag bStop;
    static void slotStop() { bStop.store(true); }
    static bool isStopped() { return bStop.load(); }
};

template <class Derived, class Base> StopFlag JobClass<Derived, Base>::bStop{false};

// Thread priority of a THREAD_PRIORITY value: values above 7 (as unsigned) become LowPriority.
QThread::Priority priorityOfSetting(int setting);
// The stage priority from the THREAD_PRIORITY setting.
QThread::Priority pipelinePriority();
