/*
 * Keeps the columns of a result table in step with the settings: labels, order, widths, visibility
 * and the link between the two thumbnail columns and the thumbnail switch. The column arrays are
 * indexed by logical column, which stays the same when the user drags a header section. setUp
 * prepares a new table and needs the frame's model and table to exist. restore then applies
 * labels, visibility and the saved layout in that order, and save writes the layout back in the
 * format restore reads. All state lives in the settings, the header and the frame's thumbnails;
 * the class itself holds just a reference to the frame.
 */
#include "ResultColumns.h"

#include "AppSettings.h"
#include "PairTableModel.h"
#include "ResultFrameBase.h"
#include "ResultThumbs.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QTableView>

namespace {

AppSettings *settings() {
    return AppSettings::instance();
}

// Visibility setting of each column, in column order.
const int kColumnSetting[PairTableModel::COLUMNS] = {VIEW_COL_THUMB_A, VIEW_COL_NAME_A,  VIEW_COL_LEVEL_A,
                                                     VIEW_COL_THUMB_B, VIEW_COL_NAME_B,  VIEW_COL_LEVEL_B,
                                                     VIEW_COL_SIM_VAL, VIEW_COL_SIM_LV};

// Header labels: COMP_TYPE 1, then 2 (translated in the frame's context).
const char *const kLabels1[PairTableModel::COLUMNS] = {
    QT_TRANSLATE_NOOP("FrmBinFileResultBase", "ThumbA"),     QT_TRANSLATE_NOOP("FrmBinFileResultBase", "FileA"),
    QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Lv (FileA)"), QT_TRANSLATE_NOOP("FrmBinFileResultBase", "ThumbB"),
    QT_TRANSLATE_NOOP("FrmBinFileResultBase", "FileB"),      QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Lv (FileB)"),
    QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Sim"),        QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Lv (Sim)")};
// Differs from the first set in the three A columns, which hold the query when COMP_TYPE is 2.
const char *const kLabels2[PairTableModel::COLUMNS] = {
    QT_TRANSLATE_NOOP("FrmBinFileResultBase", "ThumbQ"),     QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Query"),
    QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Lv (FileQ)"), QT_TRANSLATE_NOOP("FrmBinFileResultBase", "ThumbB"),
    QT_TRANSLATE_NOOP("FrmBinFileResultBase", "FileB"),      QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Lv (FileB)"),
    QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Sim"),        QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Lv (Sim)")};

constexpr int kDefaultColumnWidth[PairTableModel::COLUMNS] = {100, 100, 50, 100, 100, 50, 100, 50};

constexpr int COL_FIRST = ResultFrameBase::COL_FIRST;
constexpr int COL_LAST = ResultFrameBase::COL_LAST;
constexpr int COL_THUMB_A = ResultFrameBase::COL_THUMB_A;
constexpr int COL_THUMB_B = ResultFrameBase::COL_THUMB_B;

// The row numbers. The table asks for the header's size after every change of the row count;
// the stock answer lays out the texts of 200 sections each time, which made every edit step
// cost a millisecond. The widest number is the first or the last one, so those two suffice.
class RowNumberHeader : public QHeaderView {
public:
    explicit RowNumberHeader(QWidget *parent) : QHeaderView(Qt::Vertical, parent) {
        // As the table's own vertical header.
        setSectionsClickable(true);
        setHighlightSections(true);
    }
    QSize sizeHint() const override {
        // The style may set the font on polishing, so measuring earlier could give a size for
        // another font.
        ensurePolished();
        const int n = count();
        // With no row there is no section to measure; n - 1 would be -1.
        if (n == 0) return QHeaderView::sizeHint();
        QSize hint(0, 0);
        for (int i : {0, n - 1}) hint = hint.expandedTo(sectionSizeFromContents(i));
        return hint;
    }
};

} // namespace

// As a child of the frame the object is deleted with it, so the reference does not outlive the
// frame.
ResultColumns::ResultColumns(ResultFrameBase &frame) : QObject(&frame), f(frame) {}

QHeaderView *ResultColumns::newRowNumberHeader(QWidget *parent) {
    return new RowNumberHeader(parent);
}

QString ResultColumns::label(int column, int compType) const {
    // The range test comes before the arrays are indexed, so a column outside them gives an empty
    // text.
    if (column < COL_FIRST || column > COL_LAST) return {};
    if (compType == 1) return f.trText(kLabels1[column]);
    if (compType == 2) return f.trText(kLabels2[column]);
    return {};
}

void ResultColumns::setLabels() {
    const int compType = settings()->getInt(COMP_TYPE);
    // Another COMP_TYPE leaves the labels the model already has.
    if (compType == 1 || compType == 2) {
        QStringList labels;
        for (int c = COL_FIRST; c <= COL_LAST; ++c) labels << label(c, compType);
        f.model->setLabels(labels);
    }
}

void ResultColumns::setUp() {
    // Empty labels first, so that every column has one even when setLabels finds no COMP_TYPE it
    // knows.
    f.model->setLabels(QStringList(PairTableModel::COLUMNS, QString()));
    setLabels();
    QHeaderView *header = f.table->horizontalHeader();
    header->setSectionsMovable(true);
    for (int c = COL_FIRST; c <= COL_LAST; ++c) header->resizeSection(c, kDefaultColumnWidth[c]);
}

// TABLE_STATE holds positions, then "//", then widths, both by logical column. Without the
// separator the whole text counts as positions and the widths stay; an empty state leaves order
// and widths alone.
void ResultColumns::restore() {
    setLabels();
    f.thumbs->setOn(settings()->getBool(VIEW_THUMBNAIL));
    applyVisibility();

    const QString state = settings()->getString(TABLE_STATE);
    if (!state.isEmpty()) {
        QHeaderView *header = f.table->horizontalHeader();
        const int sep = state.indexOf(QStringLiteral("//"));
        const QString visualPart = sep < 0 ? state : state.left(sep);
        const QString sizePart = sep < 0 ? QString() : state.mid(sep + 2);
        const QStringList visual = visualPart.split(QLatin1Char(','));
        // Out-of-range or junk positions count as 0; moving every column in turn to its
        // clamped position always leaves a permutation.
        for (int t = COL_FIRST; t <= COL_LAST; ++t) {
            int to = t < visual.size() ? visual[t].trimmed().toInt() : 0;
            to = qBound(0, to, PairTableModel::COLUMNS - 1);
            // Asked anew at each turn, because earlier moves shift the other columns. For
            // "1,0,2,...": column 0 moves from 0 to 1, which already puts column 1 at 0, so its
            // own turn moves nothing.
            const int from = header->visualIndex(t);
            if (from != to) header->moveSection(from, to);
        }
        if (!sizePart.isEmpty()) {
            const QStringList sizes = sizePart.split(QLatin1Char(','));
            for (int i = 0; i < sizes.size() && i < PairTableModel::COLUMNS; ++i) {
                const int size = sizes[i].trimmed().toInt();
                // save writes 0 for a hidden column, and junk text reads as 0 too: both keep the
                // present width. The upper bound keeps a damaged state from making a column
                // endlessly wide.
                if (size > 0 && size <= 100000) header->resizeSection(i, size);
            }
        }
        // A thumbnail column that is switched on must not stay at zero width, where the user could
        // not see it.
        if (f.thumbs->isOn()) {
            for (int c : {COL_THUMB_A, COL_THUMB_B}) {
                if (settings()->getBool(kColumnSetting[c]) && header->sectionSize(c) <= 0)
                    header->resizeSection(c, header->defaultSectionSize());
            }
        }
    }
}

// With default order and widths and nothing hidden this writes
// "0,1,2,3,4,5,6,7//100,100,50,100,100,50,100,50".
void ResultColumns::save() {
    QHeaderView *header = f.table->horizontalHeader();
    QStringList visual, sizes;
    for (int c = COL_FIRST; c <= COL_LAST; ++c) {
        visual << QString::number(header->visualIndex(c));
        sizes << QString::number(header->isSectionHidden(c) ? 0 : header->sectionSize(c));
    }
    settings()->setString(TABLE_STATE, visual.join(QLatin1Char(',')) + QStringLiteral("//") + sizes.join(QLatin1Char(',')));
}

void ResultColumns::applyVisibility() {
    for (int c = COL_FIRST; c <= COL_LAST; ++c) {
        bool on = settings()->getBool(kColumnSetting[c]);
        if (c == COL_THUMB_A || c == COL_THUMB_B) on = on && f.thumbs->isOn();
        setShown(c, on);
    }
}

void ResultColumns::setShown(int column, bool on) {
    QTableView *table = f.table;
    // Shown before its width is read: a hidden section reports 0, which would replace the width
    // the user chose by 100.
    table->setColumnHidden(column, !on);
    if (on && table->horizontalHeader()->sectionSize(column) <= 0) table->horizontalHeader()->resizeSection(column, 100);
}

void ResultColumns::toggle(int settingId, int column, bool on) {
    settings()->setBool(settingId, on);
    setShown(column, on);
    if (column != COL_THUMB_A && column != COL_THUMB_B) return;
    const bool a = !f.table->isColumnHidden(COL_THUMB_A);
    const bool b = !f.table->isColumnHidden(COL_THUMB_B);
    // Thumbnails follow only when both columns agree. From both shown, hiding A changes nothing
    // more; hiding B as well turns thumbnails off.
    if (a == b) {
        f.thumbs->setOn(a);
        // Stored before slotViewThumb, which reads this setting and not its argument.
        settings()->setBool(VIEW_THUMBNAIL, a);
        f.slotViewThumb(a);
    }
}
