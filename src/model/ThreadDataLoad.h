#pragma once

#include "ThreadDataFile.h"

#include <QString>

class Data;
class Edge;
class Node;
class QDataStream;

// Reads a data file (current format 7.0, and 6.0) into a result graph in a worker thread. The file
// is merged into what the graph holds. Nothing reaches the graph until the whole file has been read
// and checked, so a stopped, truncated or damaged load leaves the graph as it was.
class ThreadDataLoad : public ThreadDataFile {
    Q_OBJECT
public:
    ThreadDataLoad(Data *data, const QString &path);

    // After run(): the file was opened but is not one this reader takes (another format, another
    // mode, or damaged), as against one that could not be opened or a stopped read.
    bool isFormatRefused() const { return bFormatRefused; }

public slots:
    void slotStop() override;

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

private:
    bool bFormatRefused = false;
};
