#include "PairTableModel.h"

#include <algorithm>
#include <vector>

namespace {
// Positions in the stable order of less (ascending) or of its reverse.
template <typename Less> void stableOrder(QVector<int> &positions, Qt::SortOrder order, const Less &less) {
    if (order == Qt::AscendingOrder)
        std::stable_sort(positions.begin(), positions.end(), less);
    else
        std::stable_sort(positions.begin(), positions.end(), [&less](int x, int y) { return less(y, x); });
}

// The same order for small non-negative ranks in linear time: a counting sort, stable as the
// sort above (equal ranks keep their places in either order).
void rankOrder(QVector<int> &positions, Qt::SortOrder order, const QVector<int> &ranks) {
    const int n = int(ranks.size());
    int top = 0;
    for (const int r : ranks) {
        if (r < 0 || r > 4 * n) {
            const int *k = ranks.constData();
            stableOrder(positions, order, [k](int x, int y) { return k[x] < k[y]; });
            return;
        }
        top = qMax(top, r);
    }
    const auto bucket = [order, top](int r) { return order == Qt::AscendingOrder ? r : top - r; };
    std::vector<int> start(size_t(top) + 2, 0);
    for (const int r : ranks) ++start[size_t(bucket(r)) + 1];
    for (size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
    for (int p = 0; p < n; ++p) positions[start[size_t(bucket(ranks[p]))]++] = p;
}
} // namespace

PairTableModel::PairTableModel(CellSource *src, QObject *parent) : QAbstractTableModel(parent), source(src) {}

int PairTableModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(vRows.size());
}

int PairTableModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : COLUMNS;
}

QVariant PairTableModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= vRows.size()) return {};
    return source->cellData(vRows[index.row()], index.column(), role);
}

QVariant PairTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < lLabels.size())
        return lLabels[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags PairTableModel::flags(const QModelIndex &index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

void PairTableModel::sort(int column, Qt::SortOrder order) {
    if (bBatch) source->endRemovalBatchBeforeSort();
    if (bBatch) endRemovalBatch();
    if (column < 0 || column >= COLUMNS || vRows.size() < 2) return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    const int n = int(vRows.size());
    QVector<int> order_(n);
    for (int r = 0; r < n; ++r) order_[r] = r;
    QVector<int> ranks;
    if (source->sortRanks(vRows, column, &ranks) && ranks.size() == n) {
        // Numbers that order as the keys: the sort counts them, whatever the keys are.
        rankOrder(order_, order, ranks);
    } else {
        // Keys once per row, then a stable sort of positions. Keys of one type the frame gives
        // (texts, numbers) compare as that type: a QVariant comparison per step cost most of a sort.
        QVector<QVariant> keys(n);
        int type = -1;
        for (int r = 0; r < n; ++r) {
            keys[r] = source->sortKey(vRows[r], column);
            const int t = keys[r].typeId();
            type = r == 0 ? t : type == t ? type : -1;
        }
        if (type == QMetaType::QString) {
            QVector<QString> texts(n);
            for (int r = 0; r < n; ++r) texts[r] = keys[r].toString();
            keys.clear();
            const QString *t = texts.constData();
            stableOrder(order_, order, [t](int x, int y) { return t[x] < t[y]; });
        } else if (type == QMetaType::Int) {
            QVector<int> numbers(n);
            for (int r = 0; r < n; ++r) numbers[r] = keys[r].toInt();
            const int *k = numbers.constData();
            stableOrder(order_, order, [k](int x, int y) { return k[x] < k[y]; });
        } else {
            stableOrder(order_, order, [&keys](int x, int y) {
                return QVariant::compare(keys[x], keys[y]) == QPartialOrdering::Less;
            });
        }
    }
    QVector<PairRow> sorted(n);
    QVector<int> slotOf(n);
    QVector<int> newPos(n);
    for (int r = 0; r < n; ++r) {
        sorted[r] = vRows[order_[r]];
        slotOf[r] = vSlotOfRow[order_[r]];
        newPos[order_[r]] = r;
    }
    vRows.swap(sorted);
    // Each row keeps its slot, so the node index stays as it is: only the slots' order changes.
    vSlotOfRow.swap(slotOf);
    slotOrder.reorder(vSlotOfRow.constData(), n);
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &i : before) after << index(newPos[i.row()], i.column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void PairTableModel::setLabels(const QStringList &labels) {
    lLabels = labels;
    emit headerDataChanged(Qt::Horizontal, 0, COLUMNS - 1);
}

void PairTableModel::appendRows(const QVector<PairRow> &rows) {
    if (rows.isEmpty()) return;
    const int first = int(vRows.size());
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    vRows += rows;
    vSlotOfRow.resize(vRows.size());
    slotOrder.append(int(rows.size()), vSlotOfRow.data() + first);
    for (int r = first; r < vRows.size(); ++r) indexNodes(r);
    endInsertRows();
}

QVector<int> PairTableModel::insertRowsSorted(const QVector<PairRow> &rows, int column, Qt::SortOrder order) {
    QVector<int> at;
    if (rows.isEmpty()) return at;
    if (column < 0 || column >= COLUMNS) {
        const int first = int(vRows.size());
        appendRows(rows);
        for (int i = 0; i < rows.size(); ++i) at << first + i;
        return at;
    }
    // Where a stable sort of the table with the row appended puts it: after every row whose key
    // does not come after its own.
    const auto before = [order](const QVariant &x, const QVariant &y) {
        const QPartialOrdering c = QVariant::compare(x, y);
        return order == Qt::AscendingOrder ? c == QPartialOrdering::Less : c == QPartialOrdering::Greater;
    };
    for (const PairRow &row : rows) {
        const QVariant key = source->sortKey(row, column);
        int lo = 0, hi = int(vRows.size());
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (before(key, source->sortKey(vRows[mid], column)))
                hi = mid;
            else
                lo = mid + 1;
        }
        for (int &r : at)
            if (r >= lo) ++r;
        beginInsertRows({}, lo, lo);
        vRows.insert(lo, row);
        vSlotOfRow.insert(lo, slotOrder.insertAt(lo));
        indexNodes(lo);
        endInsertRows();
        at << lo;
    }
    return at;
}

void PairTableModel::removeRowList(QVector<int> rows) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.erase(std::remove_if(rows.begin(), rows.end(), [this](int r) { return r < 0 || r >= vRows.size(); }),
               rows.end());
    if (rows.isEmpty()) return;
    if (bBatch) {
        for (int r : rows) {
            const PairRow &row = vRows[r];
            if (!row.a && !row.b && !row.edge) continue;
            emptyRow(r);
            vBatchSlots << vSlotOfRow[r];
        }
        return;
    }
    // The removed rows leave the index first; no other entry changes.
    for (int r : rows) emptyRow(r);
    takeOutRuns(rows);
}

void PairTableModel::emptyRowsOfNode(Node *node) {
    if (!bBatch) return;
    // The node's entry goes at once; only each partner's entry loses the row.
    const QVector<int> held = mNodeSlots.take(node);
    for (int slot : held) {
        PairRow &row = vRows[rowOfSlot(slot)];
        Node *other = row.a == node ? row.b : row.a;
        if (other && other != node) {
            auto it = mNodeSlots.find(other);
            if (it != mNodeSlots.end()) {
                it->removeOne(slot);
                if (it->isEmpty()) mNodeSlots.erase(it);
            }
        }
        row = PairRow();
        vBatchSlots << slot;
    }
}

void PairTableModel::takeOutRuns(const QVector<int> &rows) {
    for (int r : rows) slotOrder.erase(vSlotOfRow[r]);
    // Contiguous runs from the bottom up, so the earlier positions stay valid.
    int i = int(rows.size()) - 1;
    while (i >= 0) {
        int last = rows[i];
        int first = last;
        while (i > 0 && rows[i - 1] == first - 1) {
            --i;
            --first;
        }
        --i;
        beginRemoveRows({}, first, last);
        vRows.remove(first, last - first + 1);
        vSlotOfRow.remove(first, last - first + 1);
        endRemoveRows();
    }
}

void PairTableModel::emptyRow(int r) {
    const int slot = vSlotOfRow[r];
    PairRow &row = vRows[r];
    for (Node *n : {row.a, row.b}) {
        if (!n) continue;
        auto it = mNodeSlots.find(n);
        if (it == mNodeSlots.end()) continue;
        it->removeAll(slot);
        if (it->isEmpty()) mNodeSlots.erase(it);
    }
    row = PairRow();
}

void PairTableModel::beginRemovalBatch() {
    bBatch = true;
}

QVector<int> PairTableModel::endRemovalBatch(bool *reset) {
    if (reset) *reset = false;
    if (!bBatch) return {};
    bBatch = false;
    // The list of rows keeps its memory from batch to batch (the caller's copy is shared and
    // gone by the next batch): no large allocation at the end of every slice.
    QVector<int> &rows = vBatchRows;
    rows.clear();
    rows.reserve(vBatchSlots.size());
    for (int slot : std::as_const(vBatchSlots)) rows << rowOfSlot(slot);
    vBatchSlots.clear();
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.isEmpty()) return rows;
    int runs = 1;
    for (int i = 1; i < rows.size(); ++i)
        if (rows[i] != rows[i - 1] + 1) ++runs;
    // A few runs: told run by run as any removal (current cell and selection follow).
    constexpr int kFewRuns = 8;
    if (runs <= kFewRuns) {
        takeOutRuns(rows);
        return rows;
    }
    // Many runs: the rows between removed ones close up, stretch by stretch, in one reset. Only
    // the shorter side moves: the rows above the first removed one move down (and the list drops
    // its head without moving the rest), or the rows below it move up.
    beginResetModel();
    PairRow *pairs = vRows.data();
    int *slotOf = vSlotOfRow.data();
    const int total = int(vRows.size());
    const int count = int(rows.size());
    for (int r : std::as_const(rows)) slotOrder.erase(slotOf[r]);
    if (rows.last() < total - rows.first()) {
        int out = rows.last();
        for (int k = count - 1; k >= 0; --k) {
            const int r = rows[k];
            const int begin = k > 0 ? rows[k - 1] + 1 : 0;
            std::copy_backward(pairs + begin, pairs + r, pairs + out + 1);
            std::copy_backward(slotOf + begin, slotOf + r, slotOf + out + 1);
            out -= r - begin;
        }
        vRows.remove(0, count);
        vSlotOfRow.remove(0, count);
    } else {
        int out = rows.first();
        for (int k = 0; k < count; ++k) {
            const int r = rows[k];
            const int end = k + 1 < count ? rows[k + 1] : total;
            std::copy(pairs + r + 1, pairs + end, pairs + out);
            std::copy(slotOf + r + 1, slotOf + end, slotOf + out);
            out += end - r - 1;
        }
        vRows.resize(out);
        vSlotOfRow.resize(out);
    }
    endResetModel();
    if (reset) *reset = true;
    return rows;
}

void PairTableModel::clear() {
    bBatch = false;
    vBatchSlots.clear();
    beginResetModel();
    vRows.clear();
    rebuildIndex();
    endResetModel();
}

void PairTableModel::swapRow(int r) {
    if (r < 0 || r >= vRows.size()) return;
    std::swap(vRows[r].a, vRows[r].b);
    emit dataChanged(index(r, 0), index(r, COLUMNS - 1));
}

void PairTableModel::refreshColumns(int firstColumn, int lastColumn) {
    if (vRows.isEmpty()) return;
    emit dataChanged(index(0, firstColumn), index(int(vRows.size()) - 1, lastColumn));
}

void PairTableModel::refreshRow(int r) {
    if (r < 0 || r >= vRows.size()) return;
    emit dataChanged(index(r, 0), index(r, COLUMNS - 1));
}

void PairTableModel::setRowEdge(int r, Edge *edge) {
    if (r < 0 || r >= vRows.size()) return;
    vRows[r].edge = edge;
    refreshRow(r);
}

void PairTableModel::refreshNode(Node *node) {
    for (int r : rowsOfNode(node)) refreshRow(r);
}

QVector<int> PairTableModel::rowsOfNode(Node *node) const {
    const auto it = mNodeSlots.constFind(node);
    if (it == mNodeSlots.constEnd()) return {};
    QVector<int> rows;
    rows.reserve(it->size());
    for (int slot : *it) rows << rowOfSlot(slot);
    std::sort(rows.begin(), rows.end());
    return rows;
}

int PairTableModel::rowOfPair(Node *a, Node *b) const {
    const auto ia = mNodeSlots.constFind(a);
    const auto ib = mNodeSlots.constFind(b);
    if (ia == mNodeSlots.constEnd() || ib == mNodeSlots.constEnd()) return -1;
    // Walk the shorter list; the top row of the pair when it has several.
    const QVector<int> &list = ia->size() <= ib->size() ? *ia : *ib;
    Node *other = ia->size() <= ib->size() ? b : a;
    int top = -1;
    for (int slot : list) {
        const int r = rowOfSlot(slot);
        const PairRow &row = vRows[r];
        if ((row.a == other || row.b == other) && (top < 0 || r < top)) top = r;
    }
    return top;
}

void PairTableModel::rebuildIndex() {
    // Every row a slot of its own, in row order.
    const int n = int(vRows.size());
    vSlotOfRow.resize(n);
    slotOrder.reset(n);
    mNodeSlots.clear();
    for (int r = 0; r < n; ++r) {
        vSlotOfRow[r] = r;
        indexNodes(r);
    }
}

void PairTableModel::indexNodes(int r) {
    const int slot = vSlotOfRow[r];
    const PairRow &row = vRows[r];
    if (row.a) mNodeSlots[row.a].append(slot);
    if (row.b && row.b != row.a) mNodeSlots[row.b].append(slot);
}
