#pragma once

#include <QString>
#include <QThread>

#include <atomic>

class Data;

// What the data-file threads (save, CSV export, load) share: the graph and path they work on,
// the stop request, the result, and the progress signals the frame forwards to the status bar.
class ThreadDataFile : public QThread {
    Q_OBJECT
public:
    ThreadDataFile(Data *data, const QString &path) : QThread(nullptr), data(data), strPath(path) {}

    // After run(): true when the work was done in full.
    bool isSucceeded() const { return bOk; }
    QString resultMessage() const { return strResult; }

    // For tests: a function the record loops pass at each stop test, in the thread (null: none). It
    // may hold the thread there, so that a test acts while a load or save surely runs.
    using Gate = void (*)(ThreadDataFile *thread);
    static void setTestGate(Gate gate) { testGate.store(gate); }

signals:
    void sig_progVal(int value);
    void sig_progRange(int min, int max);
    void sig_StatusProgressEnd(QString text);

public slots:
    // Takes effect at the thread's next test, which comes every few records.
    virtual void slotStop() { bStop = true; }

protected:
    // The stop test and progress of a record loop, every 16 records: false when a stop was
    // requested (the loop ends), else sig_progVal(value). True for the records between.
    bool goOnAt(int k, int value) {
        if (k % 16 != 0) return true;
        if (Gate gate = testGate.load()) gate(this);
        if (bStop) return false;
        emit sig_progVal(value);
        return true;
    }

    void finish(bool ok, const QString &text) {
        bOk = ok;
        strResult = text;
        emit sig_StatusProgressEnd(text);
    }

    inline static std::atomic<Gate> testGate{nullptr};

    Data *data;
    QString strPath;
    std::atomic<bool> bStop{false};
    bool bOk = false;
    QString strResult;
};
