#pragma once
// Readers of the older Bin data files (read only). ThreadBinFileLoad takes "TAVO_BF_4_0",
// "TAVO_BF_2_0", "TAVO_BF_1_1", "TAVO_BF_1_0" and "TAVO_BDF_1_0" into a DataBinFile;
// ThreadBinGroupLoad takes "TAVO_BG_5_0" into a DataBinGroup. A reader adds to the graph it is
// given; clashing node ids are renumbered and the file's edges get fresh ids.
#include "Data.h"

#include <QString>
#include <QThread>

#include <atomic>

class ThreadBinLoad : public QThread {
    Q_OBJECT

public:
    ~ThreadBinLoad() override;

    Data *data;
    QString path;
    std::atomic<bool> stop{false};

public slots:
    void slotStop();

signals:
    void sig_progRange(int min, int max);
    void sig_progVal(int value);
    void sig_StatusProgressEnd(QString message);

protected:
    ThreadBinLoad(Data *data, const QString &path, bool group);
    void run() override;

private:
    bool bGroup;
};

class ThreadBinFileLoad : public ThreadBinLoad {
    Q_OBJECT
public:
    ThreadBinFileLoad(Data *data, const QString &path) : ThreadBinLoad(data, path, false) {}
};

class ThreadBinGroupLoad : public ThreadBinLoad {
    Q_OBJECT
public:
    ThreadBinGroupLoad(Data *data, const QString &path) : ThreadBinLoad(data, path, true) {}
};
