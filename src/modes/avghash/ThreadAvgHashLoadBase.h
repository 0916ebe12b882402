#pragma once
// Reading procedure shared by the readers of older AvgHash data files (read only): nodes, old
// edges and their links are added to the graph given; kept nodes enter the similarity tree and
// the path map in a final pass.
#include "Data.h"

#include <QString>
#include <QThread>

#include <atomic>

class DataAvgHashBase;

class ThreadAvgHashLoadBase : public QThread {
    Q_OBJECT

public:
    ~ThreadAvgHashLoadBase() override;

    Data *data;
    QString path;
    std::atomic<bool> stop{false};
    // The message of the run's end (also sent with sig_StatusProgressEnd).
    QString strResult;

public slots:
    void slotStop() { stop.store(true); }

signals:
    void sig_progVal(int val);
    void sig_progRange(int min, int max);
    void sig_StatusProgressEnd(const QString &message);

protected:
    ThreadAvgHashLoadBase(Data *data, const QString &path);
    void run() override;
    // True when the reader takes this magic.
    virtual bool acceptsMagic(const QString &magic) const = 0;
    virtual bool groupLayout() const = 0;
};
