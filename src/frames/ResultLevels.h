#pragma once
// Node and edge levels (0..255, never wrapping) of a result frame: the popup's +1, -1 and set
// value, and the keys. A level change marks the result edited; it is not undoable.
#include <QList>

class Edge;
class Node;
class ResultFrameBase;

class ResultLevels {
public:
    explicit ResultLevels(ResultFrameBase &frame) : f(frame) {}

    // delta +1/-1, or a set value when set >= 0.
    void changeNodeLevels(const QList<Node *> &nodes, int delta, int set = -1);
    void changeEdgeLevels(const QList<Edge *> &edges, int delta, int set = -1);
    // Popup: the selected nodes or edges, or all of them when none is selected.
    void nodeMenu(int delta);
    void edgeMenu(int delta);
    void nodeCustom();
    void edgeCustom();
    // Keys: selected node cells and edge cells only; nothing selected changes nothing.
    void key(int delta);

private:
    // Selected nodes, or every target node when none is selected.
    QList<Node *> nodesOrAll() const;
    // Edges of the side COMP_TYPE names (none for another value).
    QList<Edge *> edgesOfView() const;
    // Asks for a level (the frame busy meanwhile); -1 on Cancel.
    int askLevel(const char *title, int initial);
    // Repaints the rows of changed edges, or views all again when all changed.
    void showEdges(const QList<int> &rows);

    ResultFrameBase &f;
};
