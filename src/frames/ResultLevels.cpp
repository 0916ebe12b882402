/*
 * Raises, lowers or sets the level byte of a result's nodes and edges. Each menu or key entry
 * first turns away while the frame is busy, flushes pending edges before it collects what to
 * change, and then hands the list to changeNodeLevels or changeEdgeLevels. Those two do the range
 * check and mark the data edited. The custom entries ask for the value in between, through
 * askLevel.
 */
#include "ResultLevels.h"

#include "AppSettings.h"
#include "Data.h"
#include "Edge.h"
#include "Node.h"
#include "Prompter.h"
#include "ResultFrameBase.h"

#include <QCoreApplication>

void ResultLevels::changeNodeLevels(const QList<Node *> &nodes, int delta, int set) {
    Data *d = f.getData();
    if (!d || nodes.isEmpty()) return;
    for (int i = int(nodes.size()) - 1; i >= 0; --i) {
        Node *n = nodes[i];
        // The level is kept in a signed byte but means 0..255: a stored -56 reads as 200 here, and
        // qint8(200) stores -56 again. Without the cast, levels above 127 would count as negative.
        const int level = quint8(n->level);
        const int next = set >= 0 ? set : level + delta;
        // Out of range leaves the node as it is instead of clamping: 255 with delta +1 gives 256
        // and is skipped, while the other nodes still change.
        if (next < 0 || next > 255 || next == level) continue;
        // Through a copy, so the data writes it under its lock and marks the node changed.
        Node *copy = d->newNode();
        if (!copy) continue;
        d->copyNode(n, copy);
        copy->level = qint8(next);
        d->updateNode(n, copy);
        delete copy;
    }
    d->setEdit();
    f.updateNodeCells(nodes);
}

// Edges are written in place, without the copy nodes go through, and the caller repaints them;
// changeNodeLevels updates its cells itself.
void ResultLevels::changeEdgeLevels(const QList<Edge *> &edges, int delta, int set) {
    Data *d = f.getData();
    if (!d || edges.isEmpty()) return;
    for (int i = int(edges.size()) - 1; i >= 0; --i) {
        Edge *e = edges[i];
        const int next = set >= 0 ? set : int(quint8(e->level)) + delta;
        if (next >= 0 && next <= 255) e->level = qint8(next);
    }
    d->setEdit();
}

QList<Node *> ResultLevels::nodesOrAll() const {
    QList<Node *> nodes = f.selectedNodes();
    if (nodes.isEmpty())
        if (Data *d = f.getData()) nodes = d->sNs;
    return nodes;
}

QList<Edge *> ResultLevels::edgesOfView() const {
    Data *d = f.getData();
    const Side side = sideOfCompType(AppSettings::instance()->getInt(COMP_TYPE));
    if (!d || !isOneSide(side)) return {};
    return d->edges(side);
}

// Empty rows stand for the fallback to edgesOfView, not for nothing to show.
void ResultLevels::showEdges(const QList<int> &rows) {
    // All edges changed: the level filters apply again.
    if (rows.isEmpty())
        f.slotReView();
    else
        for (int r : rows) f.model->refreshRow(r);
}

void ResultLevels::nodeMenu(int delta) {
    if (f.refuseWhileBusy()) return;
    f.flushPendingEdges();
    changeNodeLevels(nodesOrAll(), delta);
}

void ResultLevels::edgeMenu(int delta) {
    if (f.refuseWhileBusy()) return;
    f.flushPendingEdges();
    QList<Edge *> edges;
    QList<int> rows;
    f.selectedEdges(edges, rows);
    if (edges.isEmpty()) edges = edgesOfView();
    changeEdgeLevels(edges, delta);
    showEdges(rows);
}

void ResultLevels::key(int delta) {
    if (f.refuseWhileBusy()) return;
    f.flushPendingEdges();
    QList<Node *> nodes;
    QList<Edge *> edges;
    QList<int> rows;
    f.selectedNodesAndEdges(nodes, edges, rows);
    changeNodeLevels(nodes, delta);
    changeEdgeLevels(edges, delta);
    // Not showEdges: with no edge selected, its empty rows would view everything again.
    for (int r : rows) f.model->refreshRow(r);
}

int ResultLevels::askLevel(const char *title, int initial) {
    bool ok = false;
    // Busy while the dialog runs: rows and undo arriving meanwhile wait or are refused.
    f.setBusy(true);
    const int value = Prompter::instance()->getInt(&f, f.trText(title),
                                                   f.trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Level=")),
                                                   initial, 0, 255, 1, &ok);
    f.setBusy(false);
    // Cancel has to be -1, since 0 is a valid level.
    return ok && value >= 0 && value <= 255 ? value : -1;
}

void ResultLevels::nodeCustom() {
    if (f.refuseWhileBusy()) return;
    const QList<Node *> nodes = nodesOrAll();
    // This first list only supplies the dialog's starting value; the nodes to change are collected
    // anew after it, once pending edges are flushed.
    const int initial = nodes.isEmpty() ? 0 : quint8(nodes.first()->level);
    const int value = askLevel(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Set node level"), initial);
    if (value < 0) return;
    f.flushPendingEdges();
    changeNodeLevels(nodesOrAll(), 0, value);
}

void ResultLevels::edgeCustom() {
    if (f.refuseWhileBusy()) return;
    QList<Edge *> edges;
    QList<int> rows;
    f.selectedEdges(edges, rows);
    if (edges.isEmpty()) edges = edgesOfView();
    const int initial = edges.isEmpty() ? 0 : quint8(edges.first()->level);
    const int value = askLevel(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Set edge level"), initial);
    if (value < 0) return;
    f.flushPendingEdges();
    f.selectedEdges(edges, rows);
    if (edges.isEmpty()) edges = edgesOfView();
    // With a set value the delta is ignored, so 0 is only a filler.
    changeEdgeLevels(edges, 0, value);
    showEdges(rows);
}
