#include "ResultRows.h"

#include "AppSettings.h"
#include "CmdMng.h"
#include "Data.h"
#include "Edge.h"
#include "Node.h"
#include "ResultFrameBase.h"
#include "ResultScrollBar.h"
#include "ResultThumbs.h"
#include "RowRules.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSet>
#include <QElapsedTimer>
#include <QTableView>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>
#include <vector>

namespace {
AppSettings *settings() {
    return AppSettings::instance();
}
} // namespace

ResultRows::ResultRows(ResultFrameBase &frame)
    : QObject(&frame), f(frame), inbox(this, [this] { liveSlice(); }) {}

int ResultRows::addEdgeRows(const QList<Edge *> &edges) {
    Data *d = f.getData();
    if (!d) return 0;
    const int limit = settings()->getInt(VIEW_LIMIT_EDGE);
    const int queued = limit > 0 ? queuedCount() : 0;
    QVector<PairRow> rows;
    for (Edge *edge : edges) {
        if (!edge || !d->hasEdge_lock(edge, Side::Both)) continue;
        if (limit > 0 && f.model->rowCount() + queued + rows.size() >= limit) break;
        PairRow row;
        if (f.buildRow(edge, &row)) rows << row;
    }
    return append(rows);
}

int ResultRows::addRowsOfEnds(const QVector<PairRow> &ends) {
    if (!f.getData()) return 0;
    const int limit = settings()->getInt(VIEW_LIMIT_EDGE);
    const int compType = settings()->getInt(COMP_TYPE);
    const RowRules rules = RowRules::current();
    const int queued = limit > 0 ? queuedCount() : 0;
    QVector<PairRow> rows;
    rows.reserve(ends.size());
    for (const PairRow &e : ends) {
        if (limit > 0 && f.model->rowCount() + queued + rows.size() >= limit) break;
        // The graph gives an edge's ends in the order of their addresses.
        Node *a = std::less<Node *>()(e.b, e.a) ? e.b : e.a;
        Node *b = a == e.a ? e.b : e.a;
        PairRow row;
        if (f.rowOfEnds(rules, e.edge, a, b, compType, &row)) rows << row;
    }
    return append(rows);
}

int ResultRows::append(const QVector<PairRow> &rows, bool hold) {
    if (rows.isEmpty()) return 0;
    PairTableModel *model = f.model;
    QTableView *table = f.table;
    if (hold) holdRepaint();
    if (table->isSortingEnabled() && rows.size() <= SORTED_INSERT_MAX) {
        // A few rows into a sorted table go where the sort puts them: no sort of the whole table.
        if (model->inRemovalBatch()) endRemovalBatch();
        QHeaderView *header = table->horizontalHeader();
        const QVector<int> at = model->insertRowsSorted(rows, header->sortIndicatorSection(), header->sortIndicatorOrder());
        if (settings()->getBool(OPT_AUTO_RESIZE_RC))
            for (int r : at) table->resizeRowToContents(r);
        f.thumbs->requestSoon();
        f.updateAlwaysDataInfo();
        return int(rows.size());
    }
    f.setTableSortingDisable();
    const int first = model->rowCount();
    // One insert for all: the view walks every row at each insert.
    model->appendRows(rows);
    f.thumbs->requestAppended(first);
    if (settings()->getBool(OPT_AUTO_RESIZE_RC))
        for (int r = first; r < model->rowCount(); ++r) table->resizeRowToContents(r);
    f.setTableSortingEnable();
    f.updateAlwaysDataInfo();
    return int(rows.size());
}

void ResultRows::queueEdge(Edge *edge) {
    // Through the inbox as a job's edges go: in order with what jobs tell, taken in a slice per
    // event-loop turn however many come.
    JobInbox::Item item;
    item.edge = edge;
    inbox.put(item);
}

void ResultRows::flushJobEdges() {
    takeJobItems(true);
}

void ResultRows::dropQueued() {
    inbox.clear();
    vTaken.clear();
    nTaken = 0;
    vPendingEdge.clear();
    liveTimer.stop();
    pollTimer.stop();
}

int ResultRows::queuedCount() const {
    int n = int(vPendingEdge.size()) + inbox.edgeCount();
    for (qsizetype i = nTaken; i < vTaken.size(); ++i)
        if (vTaken[i].kind == JobInbox::NewEdge) ++n;
    return n;
}

void ResultRows::liveSlice() {
    // As any step that takes in edges: the rows of restores first, a re-view to its end.
    f.flushRestoreRows();
    finishReview();
    takeJobItems(false);
}

void ResultRows::takeJobItems(bool all) {
    if (bTaking) {
        // A slot run for an item takes in the edges before that item, nothing after it; a slice
        // due meanwhile comes again.
        appendPendingEdges();
        if (!all && !liveTimer.isActive()) liveTimer.start(0, this);
        return;
    }
    bTaking = true;
    // Items came: more may follow, and the window looks again by itself.
    if (inbox.takeInto(vTaken) && !pollTimer.isActive()) pollTimer.start(LIVE_POLL_MS, this);
    QElapsedTimer slice;
    slice.start();
    bool timeUp = false;
    while (nTaken < vTaken.size() && !timeUp) {
        const JobInbox::Item item = vTaken[nTaken++];
        if (item.kind == JobInbox::NewEdge) {
            vPendingEdge << item;
            // A slice makes its rows a chunk at a time and ends when its time is up; taking in
            // all makes them in one insert.
            if (!all && vPendingEdge.size() >= LIVE_CHUNK_EDGES) {
                appendPendingEdges();
                timeUp = slice.elapsed() >= LIVE_SLICE_MS;
            }
            continue;
        }
        // Each slot takes in the edges before its item first (flushPendingEdges).
        switch (item.kind) {
        case JobInbox::UpdateEdge: f.slotUpdateEdge(item.edge); break;
        case JobInbox::DeleteNode: f.slotDeleteNode(item.a); break;
        case JobInbox::UpdateEdgeView: f.slotUpdateEdgeView(item.a, item.b); break;
        default: break;
        }
        timeUp = !all && slice.elapsed() >= LIVE_SLICE_MS;
    }
    appendPendingEdges();
    if (nTaken >= vTaken.size()) {
        vTaken.clear();
        nTaken = 0;
    } else if (!liveTimer.isActive()) {
        liveTimer.start(0, this);
    }
    bTaking = false;
}

void ResultRows::appendPendingEdges() {
    if (vPendingEdge.isEmpty()) return;
    QVector<JobInbox::Item> items;
    items.swap(vPendingEdge);
    Data *d = f.getData();
    if (!d) return;
    const int limit = settings()->getInt(VIEW_LIMIT_EDGE);
    const int compType = settings()->getInt(COMP_TYPE);
    const Side side = sideOfCompType(compType);
    QVector<PairRow> rows;
    rows.reserve(items.size());
    const RowRules rules = RowRules::current();
    const auto full = [&] { return limit > 0 && f.model->rowCount() + rows.size() >= limit; };
    if (!isOneSide(side)) {
        for (const JobInbox::Item &item : std::as_const(items)) {
            if (full()) break;
            PairRow row;
            if (d->hasEdge_lock(item.edge, Side::Both) && f.buildRow(item.edge, &row)) rows << row;
        }
        append(rows, false);
        return;
    }
    // Ends that a job's thread looked up on the shown side are taken as they are; the others are
    // looked up here, one look-up each under one lock: a turn costs in proportion to what it
    // brings, however large the result has grown.
    QVector<Edge *> unknown;
    QVector<qsizetype> unknownAt;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].a && items[i].side == side) continue;
        unknown << items[i].edge;
        unknownAt << i;
    }
    if (!unknown.isEmpty()) {
        const QVector<QPair<Node *, Node *>> ends = d->endsOfEdges(unknown, side);
        for (qsizetype k = 0; k < unknown.size(); ++k) {
            JobInbox::Item &item = items[unknownAt[k]];
            item.a = ends[k].first;
            item.b = ends[k].second;
        }
    }
    QVector<Edge *> others;
    for (const JobInbox::Item &item : std::as_const(items)) {
        if (full()) break;
        PairRow row;
        if (item.a) {
            if (f.rowOfEnds(rules, item.edge, item.a, item.b, compType, &row)) rows << row;
        } else {
            others << item.edge;
        }
    }
    // Not on the shown side: an edge the other side holds still goes to the mode's row builder;
    // one that neither holds has gone.
    if (!others.isEmpty() && !full()) {
        const QVector<QPair<Node *, Node *>> there =
            d->endsOfEdges(others, side == Side::Target ? Side::Query : Side::Target);
        for (qsizetype i = 0; i < others.size(); ++i) {
            if (full()) break;
            PairRow row;
            if (there[i].first && f.buildRow(others[i], &row)) rows << row;
        }
    }
    // A job's rows show as they come: no repaint hold.
    append(rows, false);
}

void ResultRows::removeRows(const QVector<int> &rows) {
    if (rows.isEmpty()) return;
    // The rows are numbered as the table keeps them, and go at once.
    endRemovalBatch();
    int &ivRow = f.iIVRow;
    if (ivRow >= 0) {
        int above = 0;
        for (int r : rows) {
            if (r == ivRow) ivRow = -1;
            else if (r < ivRow) ++above;
        }
        if (ivRow >= 0) ivRow -= above;
    }
    const bool thumb = f.thumbs->isOn();
    f.thumbs->setOn(false);
    f.model->removeRowList(rows);
    f.thumbs->setOn(thumb);
}

void ResultRows::removeNodeRows(Node *node) {
    if (!node) return;
    f.flushPendingEdges();
    // A node leaving the rows may be freed next: the viewer must not act on it.
    if (f.lIVNode.contains(node)) f.lIVNode.clear();
    PairTableModel *model = f.model;
    if (!model->hasNode(node)) return;
    if (f.batchesSeriesRemovals()) {
        // The rows empty now and go together: at the end of the slice in a series of edits,
        // else when the repaint hold ends (or rows are counted), so that edits one per turn (undo
        // pressed again and again) take their rows out together too.
        holdRepaint();
        openRemovalBatch();
        model->emptyRowsOfNode(node);
        return;
    }
    const QVector<int> rows = model->rowsOfNode(node);
    // The viewer's row keeps pointing at its pair: every removed row above it shifts it.
    int &ivRow = f.iIVRow;
    if (ivRow >= 0) {
        int above = 0;
        for (int r : rows)
            if (r < ivRow) ++above;
        ivRow -= above;
    }
    const bool thumb = f.thumbs->isOn();
    f.thumbs->setOn(false);
    holdRepaint();
    model->removeRowList(rows);
    f.thumbs->setOn(thumb);
    if (ivRow >= model->rowCount()) ivRow = model->rowCount() - 1;
}

void ResultRows::openRemovalBatch() {
    if (f.model->inRemovalBatch()) return;
    f.model->beginRemovalBatch();
    // At the end of the slice, before anyone hears of its progress.
    connect(CmdMng::instance(), &CmdMng::sig_sliceEnded, this, &ResultRows::endRemovalBatch, Qt::UniqueConnection);
    // In a series, the next turn ends the batch should the series have gone meanwhile; outside
    // one, the end of the repaint hold does (a hold runs whenever a batch is open).
    if (CmdMng::isRunning())
        QTimer::singleShot(0, this, &ResultRows::endRemovalBatch);
    else if (!repaintHold.isActive())
        holdRepaint();
}

void ResultRows::endRemovalBatch() {
    PairTableModel *model = f.model;
    if (!model->inRemovalBatch()) return;
    QTableView *table = f.table;
    // Current cell, selection and scroll position as row numbers: a reset of the model drops them.
    const QModelIndex cur = table->currentIndex();
    const int curRow = cur.isValid() ? cur.row() : -1;
    const int curColumn = cur.column();
    struct Range {
        int top, bottom, left, right;
    };
    std::vector<Range> selected;
    for (const QItemSelectionRange &r : table->selectionModel()->selection())
        selected.push_back({r.top(), r.bottom(), r.left(), r.right()});
    const int scroll = f.vScrollBar->value();
    bool reset = false;
    const QVector<int> removed = model->endRemovalBatch(&reset);
    if (removed.isEmpty()) return;
    // A row's new number: less the removed rows above it (a removed row's place is taken by the next).
    const auto shifted = [&removed](int r) {
        return r - int(std::lower_bound(removed.begin(), removed.end(), r) - removed.begin());
    };
    const int rows = model->rowCount();
    if (f.iIVRow >= 0) f.iIVRow = qMin(shifted(f.iIVRow), rows - 1);
    if (reset && rows > 0) {
        QItemSelection mapped;
        for (const Range &r : selected) {
            int first = -1, last = -1;
            for (int row = r.top; row <= r.bottom; ++row) {
                if (std::binary_search(removed.begin(), removed.end(), row)) continue;
                const int now = shifted(row);
                if (first >= 0 && now == last + 1) {
                    last = now;
                    continue;
                }
                if (first >= 0) mapped.select(model->index(first, r.left), model->index(last, r.right));
                first = last = now;
            }
            if (first >= 0) mapped.select(model->index(first, r.left), model->index(last, r.right));
        }
        if (!mapped.isEmpty()) table->selectionModel()->select(mapped, QItemSelectionModel::Select);
        if (curRow >= 0)
            table->selectionModel()->setCurrentIndex(model->index(qMin(shifted(curRow), rows - 1), curColumn),
                                                     QItemSelectionModel::NoUpdate);
        f.vScrollBar->setValue(scroll);
    }
    f.updateAlwaysDataInfo();
}

void ResultRows::holdRepaint() {
    if (repaintHold.isActive()) return;
    // Not restarted by later steps: a long burst still shows its progress every hold.
    f.table->setUpdatesEnabled(false);
    repaintHold.start(ResultFrameBase::REPAINT_HOLD_MS, this);
}

void ResultRows::timerEvent(QTimerEvent *event) {
    if (event->timerId() == reviewTimer.timerId()) {
        reviewTimer.stop();
        // Each slice walks one edge at least: the time may be up as it begins.
        runReview(1);
        return;
    }
    if (event->timerId() == resizeTimer.timerId()) {
        resizeTimer.stop();
        resizeSlice();
        return;
    }
    if (event->timerId() == liveTimer.timerId() || event->timerId() == pollTimer.timerId()) {
        (event->timerId() == liveTimer.timerId() ? liveTimer : pollTimer).stop();
        liveSlice();
        return;
    }
    if (event->timerId() != repaintHold.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    repaintHold.stop();
    // Rows emptied meanwhile go before the paint.
    endRemovalBatch();
    // Repaints the whole table once.
    f.table->setUpdatesEnabled(true);
}

// What a re-view walks and has made so far; it lives from the first slice to the last.
struct ResultRows::Review {
    QList<Edge *> edges; // the side's list as held when the re-view began
    qsizetype next = 0, end = 0;
    int limit = -1;
    int compType = 0;
    Side side = Side::Both;
    LevelFilter levels;
    QSet<QPair<Node *, Node *>> shown;
    int made = 0;
    bool full = false; // the row limit is reached
    int slices = 0; // run so far
    bool sorting = false;
    int section = -1;
    Qt::SortOrder order = Qt::AscendingOrder;
};

ResultRows::~ResultRows() = default;

void ResultRows::reView() {
    // The first slice counts from here: a mode may sort its edge list first.
    QElapsedTimer slice;
    slice.start();
    cancelReview();
    // The rows being sized go; the re-view's end sizes its own when asked to.
    stopResizing();
    QTableView *table = f.table;
    auto r = std::make_unique<Review>();
    r->sorting = table->isSortingEnabled();
    r->section = table->horizontalHeader()->sortIndicatorSection();
    r->order = table->horizontalHeader()->sortIndicatorOrder();
    if (r->sorting) table->setSortingEnabled(false);
    f.resetRowsOnly();

    Data *d = f.getData();
    r->limit = settings()->getInt(VIEW_LIMIT_EDGE);
    if (r->limit < 1) r->limit = -1;
    r->compType = settings()->getInt(COMP_TYPE);
    r->side = sideOfCompType(r->compType);
    int first = 0, end = 0;
    f.reviewRange(r->side, &first, &end);
    // The copy is the side's list as held now. No job runs meanwhile (refused), and an edit or a
    // job that would change the graph first has the rest built (finishReview), so every edge of
    // the copy is still held when its slice comes.
    r->edges = d->edges(r->side);
    r->next = qMax(0, first);
    r->end = qMin<qsizetype>(end, r->edges.size());
    r->levels = LevelFilter::current();
    // Room for every pair walked at once (up to the row limit): no growth of the set mid-slice.
    r->shown.reserve(qBound<qsizetype>(0, r->end - r->next, r->limit > 0 ? r->limit : r->end));
    review = std::move(r);
    // The first rows at once (a small result all of them), so the table shows them at the next
    // paint; the rest a slice per event-loop turn.
    runReview(firstReviewEdges, slice);
}

void ResultRows::runReview(qsizetype atLeast, QElapsedTimer slice) {
    if (!review) return;
    Review &r = *review;
    Data *d = f.getData();
    if (!slice.isValid()) slice.start();
    QVector<PairRow> rows;
    QList<Node *> ends;
    const qsizetype started = r.next;
    // The node order read once a slice, not for every pair (swapsPair reads the rules); the
    // level filters stay those the re-view began with.
    RowRules rules = RowRules::current();
    rules.levels = r.levels;
    const RowRules *outer = std::exchange(f.pRowRules, &rules);
    // The slice's time includes the insert of its rows, as long as the last one's took a row.
    const auto timeUp = [&] {
        return slice.nsecsElapsed() + qint64(rows.size()) * reviewInsertNsPerRow >= qint64(reviewSliceMs) * 1000000;
    };
    while (r.next < r.end && !r.full) {
        if (atLeast >= 0 && r.next - started >= atLeast && timeUp()) break;
        // The ends of a chunk of edges in one look-up each, under one lock.
        const qsizetype chunkEnd = qMin(r.end, r.next + 1024);
        const QVector<Edge *> chunk(r.edges.cbegin() + r.next, r.edges.cbegin() + chunkEnd);
        const QVector<QPair<Node *, Node *>> known = d->endsOfEdges(chunk, r.side);
        for (qsizetype k = 0; k < chunk.size(); ++k) {
            ++r.next;
            Edge *e = chunk[k];
            if (e->simVal.isEmpty()) continue;
            if (known[k].first) {
                ends.resize(2);
                ends[0] = known[k].first;
                ends[1] = known[k].second;
            } else {
                f.endsOfEdge(e, ends, r.side);
            }
            if (ends.size() < 2 || !ends[0] || !ends[1]) continue;
            if (!r.levels.passes(ends[0], ends[1], e)) continue;
            const QPair<Node *, Node *> key =
                ends[0] < ends[1] ? qMakePair(ends[0], ends[1]) : qMakePair(ends[1], ends[0]);
            // A pair shown already leaves the set as it was.
            const qsizetype shown = r.shown.size();
            r.shown.insert(key);
            if (r.shown.size() == shown) continue;
            if (!f.reviewKeeps(e, r.compType)) continue;
            if (f.swapsPair(ends[0], ends[1], r.compType)) std::swap(ends[0], ends[1]);
            rows.append({ends[0], ends[1], e});
            if (r.limit > 0 && r.made + rows.size() >= r.limit) {
                r.full = true;
                break;
            }
        }
    }
    f.pRowRules = outer;
    r.made += int(rows.size());
    // One insert a slice: the view walks every row at each insert.
    const qint64 walked = slice.nsecsElapsed();
    f.model->appendRows(rows);
    // A measure of a few rows would be mostly the insert's fixed cost.
    if (rows.size() >= 256) reviewInsertNsPerRow = (slice.nsecsElapsed() - walked) / rows.size();
    const bool first = r.slices++ == 0;
    if (r.full || r.next >= r.end) {
        // A large table's sort is a turn of its own, after that of its last rows; a result built
        // in one slice is sorted in it.
        if (r.sorting && !first && atLeast >= 0 && r.next > started) {
            if (!reviewTimer.isActive()) reviewTimer.start(0, this);
            return;
        }
        endReview();
        return;
    }
    // The rows in view get their pictures while the rest is built.
    if (first) f.slotTableVScrollValueChanged(0);
    if (!reviewTimer.isActive()) reviewTimer.start(0, this);
}

void ResultRows::endReview() {
    reviewTimer.stop();
    std::unique_ptr<Review> r = std::move(review);
    if (!r) return;
    if (r->sorting) {
        f.table->setSortingEnabled(true);
        f.table->horizontalHeader()->setSortIndicator(r->section, r->order);
    }
    f.reviewEnded();
}

void ResultRows::finishReview() {
    if (review) runReview(-1);
}

void ResultRows::cancelReview() {
    reviewTimer.stop();
    std::unique_ptr<Review> r = std::move(review);
    if (!r) return;
    if (r->sorting) f.table->setSortingEnabled(true);
    f.unsetCursor();
}

void ResultRows::viewNodeComp() {
    PairTableModel *model = f.model;
    const int compType = settings()->getInt(COMP_TYPE);
    for (int r = 0; r < model->rowCount(); ++r) {
        const PairRow &row = model->row(r);
        if (row.a && row.b && f.viewCompSwaps(row.a, row.b, compType)) model->swapRow(r);
    }
}

void ResultRows::resizeToContents() {
    PairTableModel *model = f.model;
    if (!bFollowsRows) {
        bFollowsRows = true;
        connect(model, &QAbstractItemModel::rowsRemoved, this, &ResultRows::rowsGone);
        connect(model, &QAbstractItemModel::rowsInserted, this, &ResultRows::rowsCame);
        connect(model, &QAbstractItemModel::layoutChanged, this, &ResultRows::rowsMoved);
        connect(model, &QAbstractItemModel::modelReset, this, &ResultRows::rowsMoved);
    }
    // The columns first: a row's height follows the widths of its wrapped texts.
    resizeColumnNext = 0;
    resizeNext = -1;
    if (!resizeTimer.isActive()) resizeTimer.start(0, this);
}

void ResultRows::stopResizing() {
    resizeColumnNext = resizeNext = -1;
    resizeTimer.stop();
}

namespace {
// What QHeaderView::resizeSections(ResizeToContents) gives a section: the view's hint for it
// (asked only for a shown section) or the header's, within the header's bounds.
template <class ViewHint> void fitSection(QHeaderView *header, int section, ViewHint viewHint) {
    if (header->isSectionHidden(section)) return;
    const int size = qMax(viewHint(), header->sectionSizeHint(section));
    header->resizeSection(section, qBound(header->minimumSectionSize(), size, header->maximumSectionSize()));
}
} // namespace

void ResultRows::resizeRowToContents(int row) {
    // The view's hints are public where the base class declares them.
    const QAbstractItemView *view = f.table;
    fitSection(f.table->verticalHeader(), row, [&] { return view->sizeHintForRow(row); });
}

void ResultRows::resizeColumnToContents(int column) {
    const QAbstractItemView *view = f.table;
    fitSection(f.table->horizontalHeader(), column, [&] { return view->sizeHintForColumn(column); });
}

void ResultRows::resizeSlice() {
    QElapsedTimer slice;
    slice.start();
    QTableView *table = f.table;
    if (resizeColumnNext >= 0) {
        // A column a turn: each looks at up to the header's precision of rows.
        resizeColumnToContents(resizeColumnNext++);
        if (resizeColumnNext < f.model->columnCount()) {
            resizeTimer.start(0, this);
            return;
        }
        resizeColumnNext = -1;
        // The rows in view at once (a few hundred at most), then all of them in order.
        if (table->isVisible() && table->viewport()->height() > 0 && f.model->rowCount() > 0) {
            const int first = qMax(0, table->rowAt(0));
            int last = table->rowAt(table->viewport()->height() - 1);
            if (last < 0) last = f.model->rowCount() - 1;
            for (int r = first; r <= qMin(last, first + 300); ++r) resizeRowToContents(r);
            // Rows that came into view as others shrank want their pictures too.
            f.thumbs->requestSoon();
        }
        resizeNext = 0;
        resizeTimer.start(0, this);
        return;
    }
    if (resizeNext < 0) return;
    const int rows = f.model->rowCount();
    // A row at least, however short the slice.
    do {
        if (resizeNext >= rows) break;
        resizeRowToContents(resizeNext++);
    } while (slice.elapsed() < reviewSliceMs);
    if (resizeNext >= rows) {
        resizeNext = -1;
        return;
    }
    resizeTimer.start(0, this);
}

void ResultRows::rowsGone(const QModelIndex &, int first, int last) {
    if (resizeNext > first) resizeNext -= qMin(last - first + 1, resizeNext - first);
}

void ResultRows::rowsCame(const QModelIndex &, int first, int last) {
    // Rows put in above the next one shift it; the new rows themselves are sized as they come
    // in (when the option is on) or by the rest of the walk.
    if (resizeNext > first) resizeNext += last - first + 1;
}

void ResultRows::rowsMoved() {
    // Sorted or reset: every row is sized again.
    if (resizeNext >= 0) resizeNext = 0;
}
