#pragma once

#include "ThreadDataLoad.h"

// Reader of data files of version 5.0: the field order of the current format with an always
// present mode header and edges whose similarity is stored as a QString.
class ThreadDataLoad_5_0 : public ThreadDataLoad {
    Q_OBJECT
public:
    ThreadDataLoad_5_0(Data *data, const QString &path);

protected:
    bool acceptMagic(const QString &magic, const QString &prefix, QString *version) const override;
    void readModeHeader(QDataStream &in, const QString &version) override;
    bool isFullNode(const Node *node) const override;
    void readEdge(QDataStream &in, Edge &edge) const override;
    bool stopTestEveryNode() const override { return false; }
    bool widenProgressForIndex() const override { return false; }
    QString text(const char *source) const override;
};
