#pragma once
// The rows of a result frame as they come and go: what a job tells (new edges and the rest, in
// its order) taken from its inbox and made rows a slice of time per event-loop turn, rows of
// edits appended and removed in batches (a series of edits removes in one batch per slice), the
// short repaint hold of a burst of edits, and the re-view that builds every row from the graph
// again.
#include "JobInbox.h"
#include "PairTableModel.h"

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QVector>

#include <memory>

class Edge;
class Node;
class ResultFrameBase;

class ResultRows : public QObject {
    Q_OBJECT
public:
    explicit ResultRows(ResultFrameBase &frame);
    ~ResultRows() override;

    // A re-view walks at least this many edges at once, the rest in slices of about
    // REVIEW_SLICE_MS, one per event-loop turn.
    static constexpr qsizetype FIRST_REVIEW_EDGES = 10000;
    static constexpr int REVIEW_SLICE_MS = 25;
    // Up to this many rows go into a sorted table one by one where they belong; more are appended
    // and the table sorted once.
    static constexpr int SORTED_INSERT_MAX = 64;
    // A job's items are taken in slices of about this long, one per event-loop turn (their rows
    // a chunk of LIVE_CHUNK_EDGES at a time), however many came since the last turn.
    static constexpr int LIVE_SLICE_MS = 15;
    static constexpr int LIVE_CHUNK_EDGES = 2048;
    // While items keep coming the window looks into the inbox this often by itself (the job then
    // posts no wake-up call).
    static constexpr int LIVE_POLL_MS = 20;

    // The rows of several edges at once (those the view lets through, up to the row limit), in
    // order; the number of rows added.
    int addEdgeRows(const QList<Edge *> &edges);
    // The same for edges just made, whose ends are known (no look-up in the graph).
    int addRowsOfEnds(const QVector<PairRow> &ends);
    // Appends rows in one insert (hold: the repaint waits for the burst to end).
    int append(const QVector<PairRow> &rows, bool hold = true);

    // A job's edge: it goes into the table with the others of this event-loop turn.
    void queueEdge(Edge *edge);
    // Where a job's thread puts what it tells the frame (ResultJobHost connects it).
    JobInbox &jobInbox() { return inbox; }
    // Takes in everything jobs told so far, in order: the rows of new edges, and each other
    // item handed to the frame's slot for it once the rows of the edges before it are in.
    void flushJobEdges();
    // Forgets what jobs told and was not taken in yet (the rows are being emptied, or the job
    // is gone and what it named with it).
    void dropQueued();
    // Edges told and not yet made rows.
    int queuedCount() const;

    // Removes rows (thumbnails off meanwhile); the viewer's row follows (its own row gone: -1).
    void removeRows(const QVector<int> &rows);
    // Removes every row of the node; the viewer's row follows rows removed above it.
    void removeNodeRows(Node *node);
    void openRemovalBatch();
    // Takes the batch's rows out; the viewer's row, current cell and selection follow.
    void endRemovalBatch();

    void holdRepaint();
    bool isRepaintHeld() const { return repaintHold.isActive(); }

    // Builds every row of the shown side again (filters, order, row limit): the first ones now,
    // the rest in slices; the frame hears of the end (reviewEnded).
    void reView();
    bool isReviewing() const { return review != nullptr; }
    // Builds what is left of a re-view now (an edit or a job is about to change the graph).
    void finishReview();
    // Drops what is left of a re-view (the rows are being emptied).
    void cancelReview();
    // Re-applies the node order to every row.
    void viewNodeComp();
    // Sizes the columns and then every row to their contents as the table's own calls do: a
    // column a turn, then the rows in view and the others a slice of a re-view slice's time a
    // turn (at once, the rows of 20,000 pairs held the window for seconds). Rows that come, go
    // or move meanwhile are followed.
    void resizeToContents();
    bool isResizing() const { return resizeColumnNext >= 0 || resizeNext >= 0; }
    void stopResizing();
    // How a re-view slices its work: the edges its first slice walks at least and a slice's time
    // (FIRST_REVIEW_EDGES and REVIEW_SLICE_MS unless told; tests set them low to see a re-view
    // in many slices on any machine).
    void setReviewPace(qsizetype firstEdges, int sliceMs) {
        firstReviewEdges = firstEdges;
        reviewSliceMs = sliceMs;
    }

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    struct Review;
    // One slice of the re-view: at least atLeast edges (all of them for a negative value), then
    // until the slice's time (counted from slice, from now when not valid) is up.
    void runReview(qsizetype atLeast, QElapsedTimer slice = QElapsedTimer());
    void endReview();

    // One slice of the sizing.
    void resizeSlice();
    void resizeRowToContents(int row);
    void resizeColumnToContents(int column);
    // The rows' sizing follows the rows.
    void rowsGone(const QModelIndex &parent, int first, int last);
    void rowsCame(const QModelIndex &parent, int first, int last);
    void rowsMoved();

    // Takes in the jobs' items: all of them, or a slice of LIVE_SLICE_MS (the rest at the next
    // turn).
    void takeJobItems(bool all);
    // One slice of the jobs' items, at a wake-up of the inbox or the next turn.
    void liveSlice();
    // The rows of the edges taken so far, in one insert.
    void appendPendingEdges();

    ResultFrameBase &f;
    std::unique_ptr<Review> review;
    QBasicTimer reviewTimer;
    // What the last re-view insert cost a row (a slice keeps time for its insert).
    qint64 reviewInsertNsPerRow = 0;
    qsizetype firstReviewEdges = FIRST_REVIEW_EDGES;
    int reviewSliceMs = REVIEW_SLICE_MS;
    // The next column and the next row to size to their contents, -1 when none is left.
    int resizeColumnNext = -1;
    int resizeNext = -1;
    QBasicTimer resizeTimer;
    bool bFollowsRows = false;
    JobInbox inbox;
    // Items taken from the inbox; those from nTaken on wait for the next slice.
    QVector<JobInbox::Item> vTaken;
    qsizetype nTaken = 0;
    // New edges taken whose rows are not made yet.
    QVector<JobInbox::Item> vPendingEdge;
    // Items are being taken in: a slot an item runs takes in only the edges before it.
    bool bTaking = false;
    QBasicTimer liveTimer;
    QBasicTimer pollTimer;
    QBasicTimer repaintHold;
};
