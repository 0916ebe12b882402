// Mode conversion: a result of the current mode is carried into another mode by
// ThreadDataTr while the target frame shows the new pairs as they come.
#include "MWTavoBase.h"

#include "AppSettings.h"
#include "AuxSys.h"
#include "DlgGroupSelect.h"
#include "Edge.h"
#include "Node.h"
#include "Frm.h"
#include "Logger.h"
#include "ModeInfo.h"
#include "Prompter.h"
#include "ThreadDataTr.h"

#include <QAction>
#include <QMutexLocker>
#include <QPushButton>
#include <QStatusBar>

namespace {

bool isFileModeId(int id) {
    return id == 1 || id == 20 || id == 13 || id == 4;
}

constexpr int kCategorizerId = 16;

} // namespace

QList<int> MWTavoBase::convertCandidates() const {
    QList<int> out;
    const bool fromFile = isFileModeId(lModeIds.value(iMode, -1));
    for (int i = 0; i < lModeIds.size(); ++i) {
        const int id = lModeIds.at(i);
        if (i == iMode || !lFrms.value(i)) continue;
        const bool fits = fromFile ? isFileModeId(id) : !isFileModeId(id) && id != kCategorizerId;
        if (fits) out << i;
    }
    return out;
}

void MWTavoBase::slotModeConvert() {
    slotSearchConvert();
}

void MWTavoBase::slotSearchConvert() {
    // One conversion at a time, and never while a frame's job holds the data.
    if (bMenuLock || (threadDataTr && threadDataTr->isRunning())) {
        slotStatusMessage(tr("Now converting or searching ..."), 5000);
        return;
    }
    Frm *source = currentFrame();
    if (!source) return;
    const QList<int> candidates = convertCandidates();
    if (candidates.isEmpty()) return;
    QStringList names;
    for (int i : candidates) {
        const QString text = lModeActions.at(i)->text();
        QString name = text;
        for (int n = 2; names.contains(name); ++n)
            name = text + QStringLiteral("(%1)").arg(n);
        names << name;
    }
    QString result = lModeActions.at(iMode)->text();
    {
        DlgGroupSelect dlg(this);
        dlg.setList(names, &result);
        dlg.setWindowTitle(tr("Select Mode"));
        Prompter::instance()->exec(&dlg);
    }
    const int pick = int(names.indexOf(result));
    if (result == DlgGroupSelect::cancelText() || result.isEmpty() || pick < 0) return;
    const int to = candidates.at(pick);

    AppSettings *st = AppSettings::instance();
    if (st->getBool(B_LOG)) {
        Logger::info(QStringLiteral("DataTr"));
        Logger::info(QStringLiteral("  From imode=%1 / mode=%2")
                         .arg(iMode)
                         .arg(QLatin1String(modeName(lModeIds.at(iMode)))));
        Logger::info(QStringLiteral("  To   imode=%1 / mode=%2").arg(to).arg(QLatin1String(modeName(lModeIds.at(to)))));
        Logger::info(QStringLiteral("  mem:%1").arg(markMemoryBase()));
    }
    Frm *target = lFrms.at(to);
    Data *sourceData = source->getData();
    Data *targetData = target->getData();
    if (!sourceData || !targetData) return;

    st->setInt(I_MODE, to);
    lModeActions.at(to)->setChecked(true);
    slotSearchMode(lModeActions.at(to));
    target->slotReView();

    lockMenusFor(this);
    target->lockTableSortForThread();
    // An earlier conversion has ended (checked above); its object may go now.
    delete threadDataTr.data();

    auto *thread = new ThreadDataTr(sourceData, targetData);
    threadDataTr = thread;
    convertTarget = target;
    connect(thread, &QThread::finished, this, &MWTavoBase::slotModeConvertEnd, Qt::QueuedConnection);
    connect(thread, &ComputeJob::sig_newEdge, target, &Frm::slotAddNewEdge);
    connect(thread, &ComputeJob::sig_updateEdge, target, &Frm::slotUpdateEdge);
    connect(thread, &ComputeJob::sig_deleteNode, target, &Frm::slotDeleteNode);
    // Source nodes whose files have gone leave the source frame's rows too.
    connect(thread, &ThreadDataTr::sig_deleteSourceNode, source, &Frm::slotDeleteNode);
    connect(thread, &ComputeJob::sig_progRange, this, &MWTavoBase::slotStatusProgressRange);
    connect(thread, &ComputeJob::sig_progVal, this, &MWTavoBase::slotStatusProgressSetVal);

    target->setTableSortingDisable();
    timeStart();
    slotStatusProgressStart(tr("DataTr..."));
    slotStatusProgressRange(0, 0);
    thread->start(QThread::InheritPriority);
}

void MWTavoBase::slotModeConvertEnd() {
    bool stopped = false;
    int reached = 0, of = 0;
    if (ThreadDataTr *thread = threadDataTr.data()) {
        // finished() is the thread's last signal: every queued edge and node before it has
        // arrived. The object goes once the thread has really returned.
        thread->wait();
        stopped = thread->isStopping();
        {
            QMutexLocker lock(&thread->mutex);
            reached = thread->iprog;
            of = thread->iprogMax;
        }
        threadDataTr = nullptr;
        thread->deleteLater();
    }
    // The end acts on the frame the conversion filled, whichever is current now.
    Frm *frm = convertTarget.data();
    convertTarget = nullptr;
    if (frm) {
        frm->unlockTableSortForThread();
        frm->setTableSortingEnable();
    }
    unlockMenusFor(this);
    if (frm) {
        frm->slotTableVScrollValueChanged(0);
        frm->slotViewResizeRC(false);
        frm->updateAlwaysDataInfo();
    }
    const double sec = timeElapsedSec();
    AppSettings *st = AppSettings::instance();
    if (st->getBool(B_LOG)) {
        qint64 growth = 0;
        const qint64 mem = memoryGrowth(growth);
        Logger::info(QStringLiteral("  mem:%1 (%2)").arg(mem).arg(growth));
        Logger::info(QStringLiteral("  time:%1").arg(sec));
    }
    QString text;
    if (!st->getBool(ALWAYS_VIEW_DATA_INFO) && frm) text = frm->strViewInfo() + QStringLiteral(" / ");
    const QString seconds = QString::number(sec, 'g', 6);
    // A stopped conversion leaves a partial result: the text says so and how far it came.
    text += stopped ? tr("%1 [sec] (stopped at %2 / %3)").arg(seconds).arg(reached).arg(of)
                    : tr("%1 [sec]").arg(seconds);
    slotStatusProgressEnd(text, 180000);
}
