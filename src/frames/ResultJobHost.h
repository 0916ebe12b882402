#pragma once
// The jobs of a result frame: one ComputeJob at a time, its signals wired to the frame's row
// slots, the menu lock and the status texts of start, end and stop; and the steps that start
// the frame's jobs (add target, re-target, re-edge, re-node, query search).
#include "Frm.h"
#include "ResultFrameBase.h"

#include <QObject>
#include <QStringList>

class ComputeJob;

class ResultJobHost : public QObject {
    Q_OBJECT
public:
    using JobKind = ResultFrameBase::JobKind;

    explicit ResultJobHost(ResultFrameBase &frame);

    ComputeJob *current() const { return job; }
    JobKind kind() const { return jobKind; }
    // True while a job works; a job whose thread has ended is ended here first (its queued
    // results taken), so the answer never lags behind the thread.
    bool isRunning();
    // Refused (false) while another runs or the frame is busy. Takes ownership.
    bool start(JobKind kind, ComputeJob *job, const QString &startText);
    // Asks the running job to stop, with its log line and status text. With nothing running it
    // does nothing: the menus may be held by another frame's job or a conversion.
    void requestStop();
    // How the last job ended (a stop asked for and honoured, a failure, or done).
    Frm::JobEnd lastEnd() const { return jobEnd; }
    void forgetLastEnd() { jobEnd = Frm::JobEnd::None; }
    // Stops the job and waits for its thread (the frame closes).
    void stopAndWait();

    void addTarget(const QStringList &targets);
    void reTarget();
    void reEdge();
    void reNode();
    void searchQuery(const QStringList &queryPaths);
    bool startQuery(const QStringList &queryPaths);
    // The shared text of a job's end: the count text and the time.
    QString endText(JobKind kind, bool ok, int stopReason);
    // The shared step after a job's end: a finished check goes on with the rescan.
    void afterEnd(JobKind kind);

private:
    void finished();
    // Asks for a skip index in [0, bound] (the frame busy meanwhile); false on Cancel.
    bool askSkipIndex(const QString &title, const QString &label, int bound, int *skip);

    ResultFrameBase &f;
    ComputeJob *job = nullptr;
    JobKind jobKind = ResultFrameBase::JOB_NONE;
    bool bStopAsked = false;
    Frm::JobEnd jobEnd = Frm::JobEnd::None;
    // The job that ended was stopped, at this progress (its end text says so).
    bool bEndStopped = false;
    int nEndAt = 0, nEndOf = 0;
};
