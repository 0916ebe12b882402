#pragma once

#include <QByteArray>
#include <QDataStream>

#include "ListPlaces.h"

// One similar pair of a result graph. The two end nodes are known only through the graph's
// node -> edge maps.
class Edge {
public:
    qint32 id;
    // Its place in the graph's edge list, kept by the list (fills what was padding).
    ListSlot listSlot;
    // Similarity text ("0.85", "0.9/0.8/1" ...) or, in the Bin modes, the match key ("1:1:1").
    QByteArray simVal;
    qint8 level;

    Edge();
    Edge(qint32 id, const QByteArray &simVal, qint8 level);

    int memSize() const;
    // Reads the older record whose similarity is a QString.
    void readStr(QDataStream &in);

    // The number before the first "/" of simVal; 0 for a text that is no finite number.
    float simNumber() const;
    static float simNumberOf(const QByteArray &simVal);
};

QDataStream &operator<<(QDataStream &out, const Edge &edge);
QDataStream &operator>>(QDataStream &in, Edge &edge);
