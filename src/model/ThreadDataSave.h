#pragma once

#include <QString>
#include <QThread>

#include <atomic>

class Data;

// Writes a result graph to a data file (current format) in a worker thread. The file is written
// under a temporary name and replaces the target only when it is complete, so a stopped or failed
// save leaves an existing target as it was.
class ThreadDataSave : public QThread {
    Q_OBJECT
public:
    // saveAll: write every node in full (a complete file); otherwise nodes whose contents are in the
    // node block cache are written as placeholders and the cache folder is bound to the file.
    ThreadDataSave(Data *data, const QString &path, bool saveAll);

    // After run(): true when the target now holds the graph.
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
    bool bSaveAll;
    std::atomic<bool> bStop{false};
    bool bOk = false;
    QString strResult;
};
