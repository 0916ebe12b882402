/*
 * Fits the base class's load run to files whose magic ends in 5_0, overriding just the steps where
 * their checks and records differ.
 */
#include "ThreadDataLoad_5_0.h"

#include "Data.h"
#include "Edge.h"
#include "Node.h"

#include <QDataStream>

ThreadDataLoad_5_0::ThreadDataLoad_5_0(Data *data, const QString &path) : ThreadDataLoad(data, path) {
    if (data) data->setStop(false);
}

bool ThreadDataLoad_5_0::acceptMagic(const QString &magic, const QString &prefix, QString *version) const {
    if (magic != prefix + "5_0") return false;
    *version = QStringLiteral("5_0");
    return true;
}

void ThreadDataLoad_5_0::readModeHeader(QDataStream &in, const QString &) {
    data->readHeader(in);
}

bool ThreadDataLoad_5_0::isFullNode(const Node *node) const {
    // A path alone makes a node full here; the base reader also wants a feature size above 0.
    return !node->path.isEmpty();
}

void ThreadDataLoad_5_0::readEdge(QDataStream &in, Edge &edge) const {
    edge.readStr(in);
}

QString ThreadDataLoad_5_0::text(const char *source) const {
    return tr(source);
}
