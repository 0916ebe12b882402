#pragma once

#include <QString>
#include <QThread>

#include <atomic>

class Data;

// Exports the target-side pairs of a result as CSV lines "pathA,pathB,similarity,level" (smaller
// path first, no header, no quoting). Written under a temporary name that replaces the target only
// when complete.
class ThreadDataSaveCSV : public QThread {
    Q_OBJECT
public:
    // The flag is the frame's own save flag; the export does not use it.
    ThreadDataSaveCSV(Data *data, const QString &path, bool flag);

    bool isSucceeded() const { return bOk; }
    QString resultMessage() const { return strResult; }

signals:
    void sig_progVal(int value);
    void sig_progRange(int min, int max);
    void sig_StatusProgressEnd(QString text);

public slots:
    void slotStop();

protected:
    void run() override;

private:
    void finish(bool ok, const QString &text);

    Data *data;
    QString strPath;
    bool bFlag;
    std::atomic<bool> bStop{false};
    bool bOk = false;
    QString strResult;
};
