#pragma once
// The rows of a result frame as they come and go: live edges of a job coalesced into one insert
// per event-loop turn, rows of edits appended and removed in batches (a series of edits removes
// in one batch per slice), the short repaint hold of a burst of edits, and the re-view that
// builds every row from the graph again.
#include "PairTableModel.h"

#include <QBasicTimer>
#include <QList>
#include <QObject>
#include <QVector>

class Edge;
class Node;
class ResultFrameBase;

class ResultRows : public QObject {
    Q_OBJECT
public:
    explicit ResultRows(ResultFrameBase &frame);

    // The rows of several edges at once (those the view lets through, up to the row limit), in
    // order; the number of rows added.
    int addEdgeRows(const QList<Edge *> &edges);
    // The same for edges just made, whose ends are known (no look-up in the graph).
    int addRowsOfEnds(const QVector<PairRow> &ends);
    // Appends rows in one insert (hold: the repaint waits for the burst to end).
    int append(const QVector<PairRow> &rows, bool hold = true);

    // A job's edge: it goes into the table with the others of this event-loop turn.
    void queueEdge(Edge *edge);
    // Appends the queued edges of jobs.
    void flushJobEdges();
    // Forgets the queued edges (the rows are being emptied).
    void dropQueued() { vPendingEdge.clear(); }
    int queuedCount() const { return int(vPendingEdge.size()); }

    // Removes rows (thumbnails off meanwhile); the viewer's row follows (its own row gone: -1).
    void removeRows(const QVector<int> &rows);
    // Removes every row of the node; the viewer's row follows rows removed above it.
    void removeNodeRows(Node *node);
    void openRemovalBatch();
    // Takes the batch's rows out; the viewer's row, current cell and selection follow.
    void endRemovalBatch();

    void holdRepaint();
    bool isRepaintHeld() const { return repaintHold.isActive(); }

    // Builds every row of the shown side again (filters, order, row limit).
    void reView();
    // Re-applies the node order to every row.
    void viewNodeComp();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    ResultFrameBase &f;
    QVector<Edge *> vPendingEdge;
    bool bFlushQueued = false;
    QBasicTimer repaintHold;
};
