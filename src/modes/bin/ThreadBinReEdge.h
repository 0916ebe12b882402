#pragma once
// Re-edge: rebuilds the edges of a Bin graph (files or groups) from its digest index, digest
// by digest, without recomputing any feature.
#include "ThreadBinMaint.h"

// One digest in the channel; the default item is the end marker.
struct DigestItem {
    bool valid = false;
    QByteArray key;
};

class ThreadBinReEdge : public JobClass<ThreadBinReEdge, ThreadBinMaint> {
    Q_OBJECT

public:
    ThreadBinReEdge(Data *data, QList<QByteArray> md5Keys, int skip);

    QList<QByteArray> keys;
    int skip;

protected:
    void run() override;
};
