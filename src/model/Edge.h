#pragma once

#include <QByteArray>
#include <QDataStream>

#include "ListPlaces.h"

class Node;

// The two nodes a graph filed an edge under, lower address first (both null: none known). The
// graph keeps them and trusts them only while its node -> edge map still files the edge under
// both. A copy of an edge is in no graph, so they are not copied.
struct EdgeEndsSlot {
    Node *a = nullptr;
    Node *b = nullptr;
    EdgeEndsSlot() = default;
    EdgeEndsSlot(const EdgeEndsSlot &) {}
    EdgeEndsSlot &operator=(const EdgeEndsSlot &) { return *this; }
};

// One similar pair of a result graph. The two end nodes are known through the graph's
// node -> edge maps; the graph notes them in the edge too, for a look-up without a search.
class Edge {
public:
    qint32 id;
    // Its place in the graph's edge list, kept by the list (fills what was padding).
    ListSlot listSlot;
    // Its ends as the graph filed them (see EdgeEndsSlot).
    EdgeEndsSlot ends;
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
