#include "ComputeJob.h"

#include "AppSettings.h"
#include "Edge.h"
#include "Logger.h"
#include "Node.h"
#include "PipelineLog.h"
#include "TsanSync.h"

#include <QMutexLocker>

#include <cstdio>

QThread::Priority priorityOfSetting(int setting) {
    return QThread::Priority(unsigned(setting) > 7u ? 2 : setting);
}

QThread::Priority pipelinePriority() {
    return priorityOfSetting(settingInt(THREAD_PRIORITY));
}

ComputeJob::ComputeJob(const char *src) : QThread(nullptr), srcName(src), pStop(&ownStop) {
    // The signals cross to the GUI thread as queued calls.
    qRegisterMetaType<Edge *>("Edge*");
    qRegisterMetaType<Node *>("Node*");
    // Emitted in the job's thread after run(): the run's writes are published for wait().
    connect(this, &QThread::finished, this, [this] { tsanRelease(this); }, Qt::DirectConnection);
}

bool ComputeJob::wait(QDeadlineTimer deadline) {
    const bool done = QThread::wait(deadline);
    if (done) tsanAcquire(this);
    return done;
}

ComputeJob::~ComputeJob() {
    if (isRunning()) {
        requestStop();
        wait();
    }
    tsanAcquire(this);
    // The caller deletes the controller after finished(): every queued signal of the run has
    // been delivered by then, so nothing names the retired nodes and edges any more: their
    // owners free them once this body has run.
}

void ComputeJob::start(QThread::Priority priority) {
    // Armed here, not in run(): a stop requested between start() and the first line of run()
    // must not be lost.
    pStop->store(false);
    {
        QMutexLocker lock(&mutex);
        bOk = true;
        stopReason = STOP_NONE;
        errorText.clear();
        errorLine = 0;
        iprog = 0;
        iprogMax = 0;
    }
    QThread::start(priority);
}

void ComputeJob::progressSet(int value, int maximum) {
    QMutexLocker lock(&mutex);
    iprog = value;
    iprogMax = maximum;
    emit sig_progVal(iprog);
    emit sig_progRange(0, iprogMax);
}

void ComputeJob::progressStep(int n) {
    QMutexLocker lock(&mutex);
    iprog += n;
    emit sig_progVal(iprog);
}

void ComputeJob::progressAddMax(int n) {
    QMutexLocker lock(&mutex);
    iprogMax += n;
    emit sig_progRange(0, iprogMax);
}

void ComputeJob::retire(Node *node) {
    QMutexLocker lock(&retireMutex);
    retiredNodes.take(node);
}

void ComputeJob::retire(Edge *edge) {
    QMutexLocker lock(&retireMutex);
    retiredEdges.take(edge);
}

void ComputeJob::retire(const QList<Edge *> &edges) {
    QMutexLocker lock(&retireMutex);
    for (Edge *e : edges)
        retiredEdges.take(e);
}

void ComputeJob::fail(const QString &logText, const char *prefix, int line) {
    Logger::error(logText);
    qCDebug(lcPipeline).noquote() << srcName << "L:" << line << logText;
    // Part of the program's error-stream output: prefix, source name, " L:", line.
    std::fprintf(stderr, "%s%s L:%d\n", prefix, srcName, line);
    {
        QMutexLocker lock(&mutex);
        bOk = false;
        if (stopReason == STOP_NONE) stopReason = STOP_ABORT;
        if (errorText.isEmpty()) {
            errorText = logText;
            errorLine = line;
        }
    }
    requestStop();
}

void ComputeJob::failMemory() {
    Logger::info(QStringLiteral("Over App Mem, STOP"));
    {
        QMutexLocker lock(&mutex);
        bOk = false;
        stopReason = STOP_MEMORY;
    }
    requestStop();
}

PipeStage::OnError ComputeJob::stageErrors(int line) {
    return [this, line](const QString &what, bool badAlloc) {
        fail(QStringLiteral("Failed stage: ") + what, badAlloc ? "ERR: BAD ALLOC " : "ERR: ", line);
    };
}

void ComputeJob::runStages(const QList<PipeStage *> &stages) {
    for (PipeStage *s : stages)
        s->start(QThread::InheritPriority);
    const QThread::Priority p = pipelinePriority();
    // Inherit is no priority a running thread can be given; the stages keep what they have.
    if (p != QThread::InheritPriority)
        for (PipeStage *s : stages)
            if (s->isRunning()) s->setPriority(p);
    for (PipeStage *s : stages) {
        s->wait();
        tsanAcquire(s);
    }
}
