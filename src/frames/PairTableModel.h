#pragma once
// The rows of a result table: one record per shown pair (node A, node B, edge), with
// an index from node to rows so that a node's rows and a pair's row are found without
// a scan. The cells are not stored: the frame answers them (CellSource), so a row
// costs three pointers and a name or level change shows at the next paint.
//
// Rows are appended in batches (one insert per batch), removed in batches, and
// sorted in place by the frame's sort keys; the node index follows every change.
#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <QVector>

#include "SlotOrder.h"

class Edge;
class Node;

struct PairRow {
    Node *a = nullptr;
    Node *b = nullptr;
    Edge *edge = nullptr;
};

class PairTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int COLUMNS = 8;

    // What the frame tells the model about a row's cells.
    class CellSource {
    public:
        virtual ~CellSource() = default;
        virtual QVariant cellData(const PairRow &row, int column, int role) const = 0;
        // Sort key of a cell: numbers compare as numbers, texts as strings.
        virtual QVariant sortKey(const PairRow &row, int column) const = 0;
        // The sort keys of many rows at once as numbers in the keys' order (equal keys, equal
        // numbers); false where the source has none for the column and sortKey is asked per row.
        virtual bool sortRanks(const QVector<PairRow> &, int, QVector<int> *) const { return false; }
        // A removal batch is still open when a sort comes: the owner ends it first, so that what
        // it keeps by row number (viewer row, selection) follows the removed rows.
        virtual void endRemovalBatchBeforeSort() {}
    };

    explicit PairTableModel(CellSource *source, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Stable: equal keys keep their current order.
    void sort(int column, Qt::SortOrder order) override;

    void setLabels(const QStringList &labels);
    QStringList labels() const { return lLabels; }

    const PairRow &row(int r) const { return vRows[r]; }
    const QVector<PairRow> &rows() const { return vRows; }
    void appendRows(const QVector<PairRow> &rows);
    // Inserts each row where a stable sort by the column would put it after the rows already
    // there (the table sorted by it); the rows' places, as they are once all are in. Not inside a
    // removal batch.
    QVector<int> insertRowsSorted(const QVector<PairRow> &rows, int column, Qt::SortOrder order);
    // Removes the given rows (any order, duplicates allowed) in one reset of the index.
    // Inside a removal batch the rows only empty (no nodes, no edge, out of the node index) and
    // keep their places, so no row number moves until the batch ends.
    void removeRowList(QVector<int> rows);
    // Inside a removal batch: empties every row showing the node, as removeRowList does with
    // them, with one look-up of the node's rows.
    void emptyRowsOfNode(Node *node);
    // A batch of removals: the view is told once at its end instead of once per run of rows
    // (each notice makes the view's row header walk every row). Sort and clear end it first.
    void beginRemovalBatch();
    bool inRemovalBatch() const { return bBatch; }
    // Takes the rows emptied since the batch began out; returns their numbers as they were,
    // ascending. Rows in many separate runs go in one model reset (*reset true): the view then
    // forgets its current cell and selection, which the caller may set again.
    QVector<int> endRemovalBatch(bool *reset = nullptr);
    void clear();
    // Swaps A and B of one row.
    void swapRow(int r);
    // Repaints the cells of the given columns in every row (or one row).
    void refreshColumns(int firstColumn, int lastColumn);
    void refreshRow(int r);
    // The row's pair got a new edge object (an edit relinked its groups).
    void setRowEdge(int r, Edge *edge);
    void refreshNode(Node *node);

    // Rows showing the node, ascending; empty when none.
    QVector<int> rowsOfNode(Node *node) const;
    // The row of the pair a-b in either order, -1 when none.
    int rowOfPair(Node *a, Node *b) const;
    bool hasNode(Node *node) const { return mNodeSlots.contains(node); }

private:
    void rebuildIndex();

    CellSource *source;
    QStringList lLabels;

    QVector<PairRow> vRows;
    // The node index holds slots, not rows. A row gets a slot when it comes in, and the slot
    // stays when rows above it go or come, so a removal or an insert in the middle touches only
    // its own rows' entries (renumbering every entry made a delete of 1,000 files in a large
    // table, or one row into a sorted one, cost in proportion to the table). A slot's row is its
    // position in the slot order.
    QVector<int> vSlotOfRow;
    QHash<Node *, QVector<int>> mNodeSlots;
    SlotOrder slotOrder;
    int rowOfSlot(int slot) const { return slotOrder.positionOf(slot); }
    // Enters the row's nodes under its slot.
    void indexNodes(int r);
    // Takes a row out of the node index (its slot stays live) and empties it.
    void emptyRow(int r);
    // Takes out emptied rows (ascending), one notice per contiguous run.
    void takeOutRuns(const QVector<int> &rows);
    bool bBatch = false;
    QVector<int> vBatchSlots;
    QVector<int> vBatchRows;
};
