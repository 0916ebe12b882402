/*
 * Stores a pair's similarity as text and turns it into a number only on request, while the stream
 * operators and readStr convert it to and from records.
 */
#include "Edge.h"

#include "AuxSys.h"

#include <QString>

#include <cmath>

Edge::Edge() : id(0), level(0) {}

Edge::Edge(qint32 id, const QByteArray &simVal, qint8 level) : id(id), simVal(simVal), level(level) {}

int Edge::memSize() const {
    return byteArrayMemSize(simVal) + 5;
}

void Edge::readStr(QDataStream &in) {
    QString text;
    in >> id >> text >> level;
    // Older records hold UTF-16 text here, so it is narrowed to the byte form that simNumberOf
    // parses.
    simVal = text.toLatin1();
}

float Edge::simNumber() const {
    return simNumberOf(simVal);
}

float Edge::simNumberOf(const QByteArray &simVal) {
    const int slash = simVal.indexOf('/');
    // "0.9/0.8/1" yields "0.9", while "1:1:1" has no slash, fails to parse whole and gives 0.
    const QByteArray head = slash < 0 ? simVal : simVal.left(slash);
    bool ok = false;
    const float x = head.trimmed().toFloat(&ok);
    // A NaN would break every ordering built on the value.
    if (!ok || !std::isfinite(x)) return 0.0f;
    return x;
}

QDataStream &operator<<(QDataStream &out, const Edge &edge) {
    out << edge.id << edge.simVal << edge.level;
    return out;
}

QDataStream &operator>>(QDataStream &in, Edge &edge) {
    in >> edge.id >> edge.simVal >> edge.level;
    return in;
}
