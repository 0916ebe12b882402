#pragma once
// Reading procedure shared by the readers of the older per-mode data files (read only):
//   magic; total (not in the oldest colour layout); base folder; nodes; old edges; links.
// "Full" layouts link an edge with two node ids and may hold node-cache placeholders (empty
// paths); colour layouts list (node, edge) pairs. Kept nodes enter the mode's index and the
// target path map in a final pass. The mode's own mutex is held for the whole load.
//
// Hostile files: every count is bounded by the bytes left, each record's stream status is
// checked, links naming unknown or dropped ids or the same node twice are skipped, and a node
// path that leaves the base folder is refused.
#include "Data.h"
#include "DataFeatureBase.h"

#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>

class ThreadLegacyLoad : public QThread {
    Q_OBJECT

public:
    ~ThreadLegacyLoad() override;

    Data *data;
    QString path;
    std::atomic<bool> stop{false};
    // The message of the run's end (also sent with sig_StatusProgressEnd).
    QString strResult;
    // True when the file was read whole ("%1 load end"); a stop ends with "%1 load abort".
    bool bOk = false;
    bool isSucceeded() const { return bOk; }

public slots:
    void slotStop() { stop.store(true); }

signals:
    void sig_progVal(int val);
    void sig_progRange(int min, int max);
    void sig_StatusProgressEnd(const QString &message);

protected:
    enum Layout { LAYOUT_NONE, LAYOUT_FULL, LAYOUT_PAIRS, LAYOUT_PAIRS_NO_TOTAL };

    ThreadLegacyLoad(Data *data, const QString &path);
    void run() override;

    // The layout this reader takes for the magic (LAYOUT_NONE: not this reader's file).
    virtual Layout layoutOf(const QString &magic) const = 0;
    // The graph when it is of this reader's class, else null. Its mode mutex is held while the
    // file is read, and a kept node enters its index and target path map.
    virtual DataFeatureBase *ownGraph() const = 0;
    // A blank node of the mode for one record.
    virtual Node *newRecordNode() const = 0;
    virtual bool groupLayout() const = 0;
    // A safe load drops a node without contents (a group without features).
    virtual bool emptyContents(Node *node) const = 0;
    // A layout without a total still reports how many records were read (no range is sent).
    virtual bool progressWithoutTotal() const { return false; }
};
