#pragma once
// A result frame for window tests: records every call the window makes, in
// order, holds a real Bin file graph, and runs a timer-driven job that reports
// like a real one (lock, progress start, range, values, end, unlock). The test
// sets the edit flag, the data path and the results of loads and saves.
// Stop behaves as the real frames': a running job shows its stop text at once and
// ends at its next step; a frame with nothing running still answers with an unlock,
// which the window must ignore (only the frame that locked may unlock).
#include "DataBinFile.h"
#include "Frm.h"
#include "Prompter.h"

#include <QStringList>
#include <QTimer>

class FakeFrame : public Frm {
    // No Q_OBJECT: it adds no signals or slots, only overrides Frm's.
public:
    explicit FakeFrame(int frameId = 0, int slot = -1, bool withLock = true)
        : frameId(frameId), slot(slot), bWithLock(withLock) {
        timer.setInterval(1);
        connect(&timer, &QTimer::timeout, this, &FakeFrame::step);
    }
    ~FakeFrame() override {
        // Jobs end before the frame goes.
        timer.stop();
        ++*destroyedCounter();
    }
    static int *destroyedCounter() {
        static int n = 0;
        return &n;
    }
    // Saves and adds asked of any fake frame (they outlive a frame the window has freed).
    static int *saveCounter() {
        static int n = 0;
        return &n;
    }
    static int *addCounter() {
        static int n = 0;
        return &n;
    }

    int frameId;
    int slot;
    QStringList calls;
    bool bEdit = false;
    QString strDataPath;
    bool loadResult = true;
    bool saveResult = true;
    // A graph of another mode to hand out instead of the Bin file one (not owned).
    Data *dataOverride = nullptr;
    // Saves asked for while the frame's own job still ran.
    int savesDuringJob = 0;
    QStringList saved; // "type:path"
    QStringList columns; // the column toggles passed on by the window: "name:0|1"
    QStringList loaded;
    QList<QStringList> targets;
    // Job shape: values 0..jobMax in jobStep steps, one per timer tick.
    int jobMax = 50;
    int jobStep = 5;
    bool stopped = false;
    // The next job ends as a failed one (an abnormal end).
    bool failJob = false;
    // An add asks a question first (as a frame may) and keeps the answer here.
    bool askOnAdd = false;
    QMessageBox::StandardButton addAnswer = QMessageBox::NoButton;
    JobEnd jobEnd = JobEnd::None;

    bool isRunning() const { return timer.isActive(); }

    // Starts the timer-driven job as an add-target does.
    void startJob() {
        stopped = false;
        stopRequested = false;
        value = 0;
        if (bWithLock) emit sig_MWMenuLock_addTarget();
        emit sig_StatusProgressStart(QStringLiteral("add target..."));
        emit sig_StatusProgressRange(0, jobMax);
        timer.start();
    }

    JobEnd lastJobEnd() const override { return jobEnd; }
    void forgetLastJobEnd() override { jobEnd = JobEnd::None; }

    Data *getData() override {
        calls << QStringLiteral("getData");
        return dataOverride ? dataOverride : &data;
    }
    void setTableHeader() override { calls << QStringLiteral("setTableHeader"); }
    void slotPopupViewColumnThumbNA(bool on) override { columns << QStringLiteral("ThumbNA:%1").arg(on); }
    void slotPopupViewColumnNameNA(bool on) override { columns << QStringLiteral("NameNA:%1").arg(on); }
    void slotPopupViewColumnLevelNA(bool on) override { columns << QStringLiteral("LevelNA:%1").arg(on); }
    void slotPopupViewColumnThumbNB(bool on) override { columns << QStringLiteral("ThumbNB:%1").arg(on); }
    void slotPopupViewColumnNameNB(bool on) override { columns << QStringLiteral("NameNB:%1").arg(on); }
    void slotPopupViewColumnLevelNB(bool on) override { columns << QStringLiteral("LevelNB:%1").arg(on); }
    void slotPopupViewColumnNameE(bool on) override { columns << QStringLiteral("NameE:%1").arg(on); }
    void slotPopupViewColumnLevelE(bool on) override { columns << QStringLiteral("LevelE:%1").arg(on); }
    void saveTableState() override { calls << QStringLiteral("saveTableState"); }
    void activateSubWindows() override { calls << QStringLiteral("activateSubWindows"); }
    void deactivateSubWindows() override { calls << QStringLiteral("deactivateSubWindows"); }
    bool slotIsEdit() override {
        calls << QStringLiteral("slotIsEdit");
        return bEdit;
    }
    QString slotGetDataPath() override {
        calls << QStringLiteral("slotGetDataPath");
        return strDataPath;
    }
    bool slotLoadAdd(QString path) override {
        calls << QStringLiteral("slotLoadAdd");
        loaded << path;
        return loadResult;
    }
    bool slotSave(QString path) override { return save(QStringLiteral("save"), path); }
    bool slotSaveAsComp(QString path) override { return save(QStringLiteral("comp"), path); }
    bool slotSaveAsUseCache(QString path) override { return save(QStringLiteral("cache"), path); }
    void slotDeleteQueryInfo() override { calls << QStringLiteral("slotDeleteQueryInfo"); }
    void slotSearchQuery(QStringList) override { calls << QStringLiteral("slotSearchQuery"); }
    void slotAddTarget(QStringList t) override {
        calls << QStringLiteral("slotAddTarget");
        targets << t;
        ++*addCounter();
        if (askOnAdd) {
            addAnswer = Prompter::instance()->question(this, QStringLiteral("Add"), QStringLiteral("go on?"),
                                                       QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
            if (addAnswer != QMessageBox::Yes) return;
        }
        startJob();
    }
    void slotReView() override { calls << QStringLiteral("slotReView"); }
    void slotReEdge() override { calls << QStringLiteral("slotReEdge"); }
    void slotInit() override {
        calls << QStringLiteral("slotInit");
        initOrder = ++*initSerial();
    }
    static int *initSerial() {
        static int n = 0;
        return &n;
    }
    // When slotInit last ran, on one count shared by every fake frame.
    int initOrder = -1;
    void slotClearCache() override { calls << QStringLiteral("slotClearCache"); }
    void slotViewNodeComp() override { calls << QStringLiteral("slotViewNodeComp"); }
    void slotViewThumbSize(int w, int h) override { calls << QStringLiteral("slotViewThumbSize %1x%2").arg(w).arg(h); }
    void lockTableSortForThread() override { calls << QStringLiteral("lockTableSortForThread"); }
    void unlockTableSortForThread() override { calls << QStringLiteral("unlockTableSortForThread"); }
    QString strViewInfo() override { return QStringLiteral("frame %1").arg(frameId); }
    void updateAlwaysDataInfo() override {
        calls << QStringLiteral("updateAlwaysDataInfo");
        emit sig_StatusDataInfo(QStringLiteral("info %1").arg(frameId));
    }
    void slotProgressStop(bool) override {
        calls << QStringLiteral("slotProgressStop");
        if (timer.isActive()) {
            stopRequested = true;
            emit sig_StatusProgressEnd(QStringLiteral("add target stop"));
        } else if (bWithLock) {
            emit sig_MWMenuUnlock_addTarget();
        }
    }

    // Clears the call log and returns what it held.
    QStringList takeCalls() {
        QStringList c = calls;
        calls.clear();
        return c;
    }

private:
    bool save(const QString &type, const QString &path) {
        calls << QStringLiteral("save:") + type;
        ++*saveCounter();
        if (timer.isActive()) ++savesDuringJob;
        saved << type + QLatin1Char(':') + path;
        return saveResult;
    }
    void step() {
        if (stopRequested) {
            stopped = true;
            jobEnd = JobEnd::Stopped;
            finish(QStringLiteral("abnormal end"));
            return;
        }
        emit sig_StatusProgressSetVal(value);
        if (value >= jobMax) {
            jobEnd = failJob ? JobEnd::Failed : JobEnd::Done;
            finish(failJob ? QStringLiteral("abnormal end") : QStringLiteral("0 [sec]"));
            return;
        }
        value = std::min(jobMax, value + jobStep);
    }
    void finish(const QString &text) {
        timer.stop();
        emit sig_StatusProgressEnd(text);
        if (bWithLock) emit sig_MWMenuUnlock_addTarget();
    }

    DataBinFile data;
    QTimer timer;
    int value = 0;
    bool stopRequested = false;
    bool bWithLock;
};
