#pragma once
// What a row of the pair table is judged by: the level filters of the settings, the node
// order (VIEW_NODE_COMP and its inverse) and the value limits, read once for many rows.
#include <QString>
#include <QStringView>

class Edge;
class Node;

// The view filters of a pair (same path, node and edge levels; not the value filter).
struct LevelFilter {
    int nodeKind = 0, nodeLevel = 0, edgeKind = 0, edgeLevel = 0;
    static LevelFilter current();
    bool passes(Node *a, Node *b, Edge *edge) const;
};

struct RowRules {
    LevelFilter levels;
    int nodeComp = 0;
    bool nodeCompInv = false;
    float simLow = 0.0f, simHigh = 0.0f;
    static RowRules current();

    // The node order keys of VIEW_NODE_COMP: -1, 0, 1; and the text a path key compares.
    static int compareNodes(int key, Node *a, Node *b);
    static QString nodeCompKey(int key, Node *node);
    // The same text, viewed in the node's path.
    static QStringView nodeCompKeyView(int key, const Node *node);
    // Whether the node order (and its inverse) puts second before first: these rules, or the
    // settings as they are now.
    bool swaps(Node *first, Node *second) const;
    static bool settingsSwap(Node *first, Node *second);
};
