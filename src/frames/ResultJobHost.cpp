#include "ResultJobHost.h"

#include "AppSettings.h"
#include "AuxSys.h"
#include "AuxText.h"
#include "CmdMng.h"
#include "ComputeJob.h"
#include "Data.h"
#include "JobModeOps.h"
#include "Logger.h"
#include "Prompter.h"
#include "QuerySearchJob.h"
#include "ResultRows.h"
#include "ThreadCheckExist.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMutexLocker>

namespace {
AppSettings *settings() {
    return AppSettings::instance();
}
} // namespace

ResultJobHost::ResultJobHost(ResultFrameBase &frame) : QObject(&frame), f(frame) {}

void ResultJobHost::stopAndWait() {
    if (!job) return;
    ComputeJob *j = job;
    job = nullptr;
    j->disconnect(&f);
    j->disconnect(this);
    j->requestStop();
    j->wait();
    // What it told and was not taken in names what goes with it.
    f.resultRows->dropQueued();
    delete j;
}

bool ResultJobHost::isRunning() {
    if (!job) return false;
    if (job->isRunning()) return true;
    // The thread has ended but its queued results and end may still be posted: take them
    // now, so that no edit or clear frees what they name first. That end may start the
    // next step of the work, which then runs.
    ComputeJob *last = job;
    last->wait();
    QCoreApplication::sendPostedEvents(&f, QEvent::MetaCall);
    if (job == last) finished();
    return job != nullptr;
}

bool ResultJobHost::start(JobKind kind, ComputeJob *newJob, const QString &startText) {
    if (!newJob) return false;
    if (f.bBusy || isRunning() || CmdMng::isRunning()) {
        delete newJob;
        emit f.sig_StatusMessage(
            f.trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "busy: wait for the running work to end")));
        return false;
    }
    // A job may free edges whose rows still wait, or that a re-view has still to walk.
    f.flushRestoreRows();
    f.resultRows->finishReview();
    emit f.sig_MWMenuLock_addTarget();
    f.lockTableSortForThread();
    job = newJob;
    jobKind = kind;
    bStopAsked = false;
    ResultFrameBase *frame = &f;
    // What the job tells about the graph goes into the rows' inbox in its own thread, in order
    // (no event per edge); the frame's slots take each item in the window's thread.
    JobInbox &inbox = f.resultRows->jobInbox();
    const auto put = [&inbox](JobInbox::Kind kind, Edge *edge, Node *a, Node *b) {
        JobInbox::Item item;
        item.kind = kind;
        item.edge = edge;
        item.a = a;
        item.b = b;
        inbox.put(item);
    };
    // A new edge's ends are looked up here, in the job's thread, which has just linked them: the
    // window then needs no look-up under the graph's lock (the job waited for it meanwhile).
    Data *data = f.getData();
    const Side shown = sideOfCompType(settings()->getInt(COMP_TYPE));
    connect(
        newJob, &ComputeJob::sig_newEdge, this,
        [&inbox, data, shown](Edge *e) {
            JobInbox::Item item;
            item.edge = e;
            if (data && data->endsOfEdge(e, shown, item.a, item.b)) item.side = shown;
            inbox.put(item);
        },
        Qt::DirectConnection);
    connect(
        newJob, &ComputeJob::sig_updateEdge, this,
        [put](Edge *e) { put(JobInbox::UpdateEdge, e, nullptr, nullptr); }, Qt::DirectConnection);
    connect(
        newJob, &ComputeJob::sig_deleteNode, this,
        [put](Node *n) { put(JobInbox::DeleteNode, nullptr, n, nullptr); }, Qt::DirectConnection);
    connect(
        newJob, &ComputeJob::sig_updateEdgeView, this,
        [put](Node *a, Node *b) { put(JobInbox::UpdateEdgeView, nullptr, a, b); }, Qt::DirectConnection);
    connect(newJob, &ComputeJob::sig_progRange, frame, &ResultFrameBase::sig_StatusProgressRange);
    connect(newJob, &ComputeJob::sig_progVal, frame, &ResultFrameBase::sig_StatusProgressSetVal);
    // Only this job's end ends it.
    connect(newJob, &QThread::finished, frame, [this, newJob] {
        if (job == newJob) finished();
    });
    f.setTableSortingDisable();
    emit f.sig_StatusProgressStart(startText);
    emit f.sig_StatusProgressRange(0, 0);
    timeStart();
    newJob->start(QThread::InheritPriority);
    return true;
}

void ResultJobHost::finished() {
    // The queued edges of the job arrive before its finished(): add them first.
    f.flushPendingEdges();
    const JobKind kind = jobKind;
    bool ok = true;
    int reason = 0;
    bEndStopped = false;
    if (job) {
        {
            QMutexLocker lock(&job->mutex);
            ok = job->bOk;
            reason = job->stopReason;
            nEndAt = job->iprog;
            nEndOf = job->iprogMax;
        }
        // A stop that came after the last step changed nothing: the run is complete then.
        bEndStopped = ok && bStopAsked && !(nEndOf > 0 && nEndAt >= nEndOf);
        job->disconnect(&f);
        job->disconnect(this);
        job->deleteLater();
        job = nullptr;
    }
    jobKind = ResultFrameBase::JOB_NONE;
    jobEnd = !ok ? Frm::JobEnd::Failed : bEndStopped ? Frm::JobEnd::Stopped : Frm::JobEnd::Done;
    f.unlockTableSortForThread();
    f.setTableSortingEnable();
    emit f.sig_MWMenuUnlock_addTarget();
    f.slotTableVScrollValueChanged(0);
    f.slotViewResizeRC(false);
    f.updateAlwaysDataInfo();
    // The query pairs are shown as the view's filters and order have them.
    if (kind == ResultFrameBase::JOB_QUERY) f.slotReView();
    emit f.sig_StatusProgressEnd(f.jobEndText(kind, ok, reason));
    f.jobEnded(kind);
}

void ResultJobHost::requestStop() {
    if (job && job->isRunning()) {
        bStopAsked = true;
        job->requestStop();
        // The log line and the status text of each stoppable kind of job.
        static const struct {
            JobKind kind;
            const char *log;
            const char *text;
        } stops[] = {
            {ResultFrameBase::JOB_ADD_TARGET, "STOP AddTarget",
             QT_TRANSLATE_NOOP("FrmBinFileResultBase", "add target stop")},
            {ResultFrameBase::JOB_RE_EDGE, "STOP ReEdge", QT_TRANSLATE_NOOP("FrmBinFileResultBase", "ReEdge stop")},
            {ResultFrameBase::JOB_RE_NODE, "STOP ReNode", QT_TRANSLATE_NOOP("FrmBinFileResultBase", "ReNode stop")},
            {ResultFrameBase::JOB_QUERY, "STOP SearchQuery",
             QT_TRANSLATE_NOOP("FrmBinFileResultBase", "search query stop")},
            {ResultFrameBase::JOB_ZIP, "STOP Zip", QT_TRANSLATE_NOOP("FrmBinFileResultBase", "zip stop")},
        };
        for (const auto &s : stops)
            if (s.kind == jobKind) {
                Logger::info(QString::fromLatin1(s.log));
                emit f.sig_StatusProgressEnd(f.trText(s.text));
            }
    }
}

bool ResultJobHost::askSkipIndex(const QString &title, const QString &label, int bound, int *skip) {
    bool ok = false;
    // Answers that arrive while the dialog runs its event loop are refused, not waited for.
    f.setBusy(true);
    *skip = Prompter::instance()->getInt(&f, title, label, 0, 0, bound, 1, &ok);
    f.setBusy(false);
    return ok;
}

void ResultJobHost::reEdge() {
    const JobModeOps *ops = f.jobOps();
    if (!ops || f.refuseWhileBusy()) return;
    timeStart();
    Data *data = f.getData();
    if (!ops->canReEdge(data)) return;
    f.flushPendingEdges();
    QList<Edge *> edges;
    QList<int> rows;
    f.selectedEdges(edges, rows);
    int skip = 0;
    // A selection that names no work (Bin: pairs sharing no digest) relinks everything too.
    if (!ops->reEdgeHasWork(data, edges)) {
        edges.clear();
        const int bound = ops->reEdgeSkipBound(data, sideOfCompType(settings()->getInt(COMP_TYPE)));
        if (!askSkipIndex(f.trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "ReEdge Skip Index")),
                          f.trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Skip [0 ~ %1] = ")).arg(bound), bound,
                          &skip))
            return;
    }
    start(ResultFrameBase::JOB_RE_EDGE, ops->newReEdge(data, edges, skip),
          f.trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "ReEdge...")));
}

void ResultJobHost::reNode() {
    const JobModeOps *ops = f.jobOps();
    if (!ops || f.refuseWhileBusy()) return;
    timeStart();
    Data *data = f.getData();
    if (data->nodeCount(Side::Target) + data->nodeCount(Side::Query) == 0) return;
    f.flushPendingEdges();
    const QList<Node *> nodes = f.selectedNodes();
    int skip = 0;
    if (nodes.isEmpty()) {
        const int bound = data->nodeCount(Side::Target);
        if (!askSkipIndex(
                f.trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Update All Node / Skip Index")),
                f.trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "No Selected, Update All Node.\nSkip [0 ~ %1] = "))
                    .arg(bound),
                bound, &skip))
            return;
    }
    start(ResultFrameBase::JOB_RE_NODE, ops->newReNode(data, nodes, skip, settings()->getBool(B_RENODE_REPAIR)),
          f.trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "ReNode...")));
}

QString ResultJobHost::endText(JobKind kind, bool ok, int stopReason) {
    if (kind == ResultFrameBase::JOB_CHECK_EXIST)
        return f.trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Phase 1/2 Check Exist end"));
    const double t = timeElapsedSec();
    if (kind == ResultFrameBase::JOB_ADD_TARGET && settings()->getBool(B_LOG)) {
        qint64 growth = 0;
        const qint64 mem = memoryGrowth(growth);
        Logger::info(QStringLiteral("  mem:%1 (%2)").arg(mem).arg(growth));
        Logger::info(QStringLiteral("  time:%1").arg(t, 0, 'g', 6));
        Data *data = f.getData();
        const int compType = settings()->getInt(COMP_TYPE);
        if (compType == 1)
            Logger::info(QStringLiteral("  N:%1 / E:%2 / V:%3")
                             .arg(numberWithSeparators(data->nodeCount(Side::Target)),
                                  numberWithSeparators(data->edgeCount(Side::Target)),
                                  numberWithSeparators(f.rowCount())));
        else if (compType == 2)
            Logger::info(QStringLiteral("  N:%1 / N:%2 / E:%3 / V:%4")
                             .arg(numberWithSeparators(data->nodeCount(Side::Target)),
                                  numberWithSeparators(data->nodeCount(Side::Query)),
                                  numberWithSeparators(data->edgeCount(Side::Query)),
                                  numberWithSeparators(f.rowCount())));
    }
    if (!ok && kind == ResultFrameBase::JOB_ADD_TARGET) {
        if (stopReason == ComputeJob::STOP_ABORT) {
            Logger::error(QStringLiteral("Abnormal End"));
            return f.trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "abnormal end"));
        }
        if (stopReason == ComputeJob::STOP_MEMORY) {
            Logger::error(QStringLiteral("App Max Size End"));
            return f.trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "app max size(%1 MB) end"))
                .arg(settings()->getULongLong(APP_MAX_SIZE) >> 20);
        }
        return {};
    }
    QString text;
    if (!settings()->getBool(ALWAYS_VIEW_DATA_INFO)) text = f.strViewInfo() + QStringLiteral(" / ");
    // A stopped job leaves a partial result: the text says so and how far it came.
    if (bEndStopped)
        return text + f.trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "%1 [sec] (stopped at %2 / %3)"))
                          .arg(t, 0, 'g', 6)
                          .arg(nEndAt)
                          .arg(nEndOf);
    return text + f.trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "%1 [sec]")).arg(t, 0, 'g', 6);
}

void ResultJobHost::addTarget(const QStringList &targets) {
    // The first folder of the targets becomes the result's path while it has none (archives
    // and files are passed over).
    if (f.strDataPath.isEmpty()) {
        for (const QString &t : targets)
            if (QFileInfo(t).isDir()) {
                f.strDataPath = t;
                break;
            }
    }
    if (f.refuseWhileBusy()) return;
    if (settings()->getBool(B_LOG)) {
        Logger::info(QStringLiteral("AddTarget %1").arg(targets.value(0)));
        if (f.jobOps() && f.jobOps()->logsEdgeLimit())
            Logger::info(
                QStringLiteral("  ViewSimValLimitEdge:%1").arg(settings()->getDouble(VIEW_SIM_VAL_LIMIT_EDGE), 0, 'g'));
        Logger::info(QStringLiteral("  mem:%1").arg(markMemoryBase()));
    }
    start(ResultFrameBase::JOB_ADD_TARGET, f.newAddTargetJob(targets, false),
          f.trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "add target...")));
}

void ResultJobHost::reTarget() {
    if (!f.jobOps() || f.refuseWhileBusy()) return;
    f.flushPendingEdges();
    Data *data = f.getData();
    if (data->dirBase().isEmpty()) data->setDirBase(settings()->getString(BIN_DIR));
    f.bStop = false;
    start(ResultFrameBase::JOB_CHECK_EXIST, new ThreadCheckExist(data),
          f.trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Phase 1/2 Check Exist...")));
}

void ResultJobHost::afterEnd(JobKind kind) {
    // A stopped check ends the re-target: the user asked for no more work.
    if (kind != ResultFrameBase::JOB_CHECK_EXIST || f.bStop) return;
    start(ResultFrameBase::JOB_ADD_TARGET, f.newAddTargetJob({f.getData()->dirBase()}, true),
          f.trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Phage 2/2 Update Node...")));
}

void ResultJobHost::searchQuery(const QStringList &queryPaths) {
    const QueryModeOps *ops = f.queryOps();
    if (!ops || f.refuseWhileBusy()) return;
    f.flushPendingEdges();
    if (settings()->getBool(B_LOG)) Logger::info(QStringLiteral("SearchQuery %1").arg(queryPaths.size()));
    // The rows may show query nodes, which the clear frees: they go first.
    f.resetRowsOnly();
    f.clearQueryData();
    startQuery(queryPaths);
}

bool ResultJobHost::startQuery(const QStringList &queryPaths) {
    const QueryModeOps *ops = f.queryOps();
    if (!ops) return false;
    return start(ResultFrameBase::JOB_QUERY, new QuerySearchJob(f.getData(), *ops, queryPaths, f.trContext()),
                 f.trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "search query...")));
}
