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

ResultRows::ResultRows(ResultFrameBase &frame) : QObject(&frame), f(frame) {}

int ResultRows::addEdgeRows(const QList<Edge *> &edges) {
    Data *d = f.getData();
    if (!d) return 0;
    const int limit = settings()->getInt(VIEW_LIMIT_EDGE);
    QVector<PairRow> rows;
    for (Edge *edge : edges) {
        if (!edge || !d->hasEdge_lock(edge, Side::Both)) continue;
        if (limit > 0 && f.model->rowCount() + vPendingEdge.size() + rows.size() >= limit) break;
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
    QVector<PairRow> rows;
    rows.reserve(ends.size());
    for (const PairRow &e : ends) {
        if (limit > 0 && f.model->rowCount() + vPendingEdge.size() + rows.size() >= limit) break;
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
    f.setTableSortingDisable();
    if (hold) holdRepaint();
    const int first = model->rowCount();
    // One insert for all: the view walks every row at each insert.
    model->appendRows(rows);
    f.thumbs->requestAppended(first);
    if (settings()->getBool(OPT_AUTO_RESIZE_RC))
        for (int r = first; r < model->rowCount(); ++r) f.table->resizeRowToContents(r);
    f.setTableSortingEnable();
    f.updateAlwaysDataInfo();
    return int(rows.size());
}

void ResultRows::queueEdge(Edge *edge) {
    // Jobs deliver thousands of edges; they go into the table once per event-loop turn.
    vPendingEdge << edge;
    if (bFlushQueued) return;
    bFlushQueued = true;
    QTimer::singleShot(0, &f, &ResultFrameBase::flushPendingEdges);
}

void ResultRows::flushJobEdges() {
    bFlushQueued = false;
    if (vPendingEdge.isEmpty()) return;
    QVector<Edge *> edges;
    edges.swap(vPendingEdge);
    Data *d = f.getData();
    if (!d) return;
    const int limit = settings()->getInt(VIEW_LIMIT_EDGE);
    QVector<PairRow> rows;
    rows.reserve(edges.size());
    // A large batch takes the ends of the shown side's edges from one pass over that side (an
    // edge found there is held), and checks the others against one set of the held edges: no
    // look-up or list scan per edge.
    QSet<Edge *> held;
    QHash<Edge *, QPair<Node *, Node *>> known;
    const bool big = edges.size() > 64;
    const int compType = settings()->getInt(COMP_TYPE);
    if (big) known = d->edgeEndsOfSide(sideOfCompType(compType));
    const RowRules rules = RowRules::current();
    for (Edge *e : edges) {
        if (limit > 0 && f.model->rowCount() + rows.size() >= limit) break;
        PairRow row;
        const auto k = big ? known.constFind(e) : known.cend();
        if (k != known.cend()) {
            if (f.rowOfEnds(rules, e, k->first, k->second, compType, &row)) rows << row;
            continue;
        }
        if (big && held.isEmpty()) {
            for (Edge *x : d->edges(Side::Target)) held.insert(x);
            for (Edge *x : d->edges(Side::Query)) held.insert(x);
        }
        if (big ? !held.contains(e) : !d->hasEdge_lock(e, Side::Both)) continue;
        if (f.buildRow(e, &row)) rows << row;
    }
    // A job's rows show as they come: no repaint hold.
    append(rows, false);
}

void ResultRows::removeRows(const QVector<int> &rows) {
    if (rows.isEmpty()) return;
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
    if (CmdMng::isRunning() && f.batchesSeriesRemovals()) {
        // A series of edits: the rows empty now and go once at the end of the slice.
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
    // At the end of the slice, before anyone hears of its progress; the next turn ends the batch
    // should the series have gone meanwhile.
    connect(CmdMng::instance(), &CmdMng::sig_sliceEnded, this, &ResultRows::endRemovalBatch, Qt::UniqueConnection);
    QTimer::singleShot(0, this, &ResultRows::endRemovalBatch);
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
    if (event->timerId() != repaintHold.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    repaintHold.stop();
    // Repaints the whole table once.
    f.table->setUpdatesEnabled(true);
}

void ResultRows::reView() {
    QTableView *table = f.table;
    const bool sorting = table->isSortingEnabled();
    const int section = table->horizontalHeader()->sortIndicatorSection();
    const Qt::SortOrder order = table->horizontalHeader()->sortIndicatorOrder();
    if (sorting) table->setSortingEnabled(false);
    f.resetRowsOnly();

    Data *d = f.getData();
    int limit = settings()->getInt(VIEW_LIMIT_EDGE);
    if (limit < 1) limit = -1;
    const int compType = settings()->getInt(COMP_TYPE);
    const Side side = sideOfCompType(compType);
    int first = 0, end = 0;
    f.reviewRange(side, &first, &end);
    const QList<Edge *> edges = d->edges(side);
    end = qMin(end, int(edges.size()));
    // The copy is the side's list as held now, and no job runs meanwhile (refused above), so
    // every edge of it is still held and its side is the walked one: the ends of all of them
    // come from one pass over the side, and only an edge that pass does not know is looked up.
    const QHash<Edge *, QPair<Node *, Node *>> known = d->edgeEndsOfSide(side);
    QSet<QPair<Node *, Node *>> shown;
    QVector<PairRow> rows;
    QList<Node *> ends;
    const LevelFilter levels = LevelFilter::current();
    for (int i = qMax(0, first); i < end; ++i) {
        Edge *e = edges[i];
        if (e->simVal.isEmpty()) continue;
        const auto k = known.constFind(e);
        if (k != known.cend()) {
            ends.resize(2);
            ends[0] = k->first;
            ends[1] = k->second;
        } else {
            f.endsOfEdge(e, ends, side);
        }
        if (ends.size() < 2 || !ends[0] || !ends[1]) continue;
        if (!levels.passes(ends[0], ends[1], e)) continue;
        const QPair<Node *, Node *> key = ends[0] < ends[1] ? qMakePair(ends[0], ends[1]) : qMakePair(ends[1], ends[0]);
        if (shown.contains(key)) continue;
        shown.insert(key);
        if (!f.reviewKeeps(e, compType)) continue;
        if (f.swapsPair(ends[0], ends[1], compType)) std::swap(ends[0], ends[1]);
        rows.append({ends[0], ends[1], e});
        if (limit > 0 && rows.size() >= limit) break;
    }
    f.model->appendRows(rows);
    if (sorting) {
        table->setSortingEnabled(true);
        table->horizontalHeader()->setSortIndicator(section, order);
    }
}

void ResultRows::viewNodeComp() {
    PairTableModel *model = f.model;
    const int compType = settings()->getInt(COMP_TYPE);
    for (int r = 0; r < model->rowCount(); ++r) {
        const PairRow &row = model->row(r);
        if (row.a && row.b && f.viewCompSwaps(row.a, row.b, compType)) model->swapRow(r);
    }
}
