#pragma once

#include <QString>
#include <QThread>

#include <atomic>

class Data;
class Edge;
class Node;
class QDataStream;

// Reads a data file (current format 7.0, and 6.0) into a result graph in a worker thread. The file
// is merged into what the graph holds. Nothing reaches the graph until the whole file has been read
// and checked, so a stopped, truncated or damaged load leaves the graph as it was.
class ThreadDataLoad : public QThread {
    Q_OBJECT
public:
    ThreadDataLoad(Data *data, const QString &path);

    // After run(): true when the file was read into the graph.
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

    // Format differences of the older reader.
    // Checks the magic; on success sets the version text that chooses the mode header.
    virtual bool acceptMagic(const QString &magic, const QString &prefix, QString *version) const;
    virtual void readModeHeader(QDataStream &in, const QString &version);
    virtual bool isFullNode(const Node *node) const;
    virtual void readEdge(QDataStream &in, Edge &edge) const;
    // Tests the stop flag before every node (true) or only every 16 nodes (false).
    virtual bool stopTestEveryNode() const { return true; }
    virtual bool widenProgressForIndex() const { return true; }
    virtual QString text(const char *source) const;

    Data *data;
    QString strPath;
    std::atomic<bool> bStop{false};
    bool bOk = false;
    QString strResult;

private:
    void finish(bool ok, const QString &message);
};
