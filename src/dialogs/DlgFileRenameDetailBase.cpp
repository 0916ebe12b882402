/*
 * Previews a numbered renaming of a list of files and writes the new names into a list of the
 * caller's; nothing is renamed on disk here. setRenameList takes both lists and guesses prefix,
 * digit count and start from the first name. After that a change in the sort controls runs
 * sortRenameList, which reorders the caller's file names, and then updateNewNames, which rebuilds
 * the new ones; prefix, digits and start need only the second step. Entry i of one list belongs to
 * entry i of the other only once updateNewNames has run.
 */
#include "DlgFileRenameDetailBase.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <algorithm>

namespace {

// The last run of digits that only non-digits follow; false when there is none or it overflows int.
bool trailingNumber(const QString &name, int *value, int *length = nullptr) {
    // For "IMG_0012.jpg" the captured run is "0012": value 12, length 4.
    static const QRegularExpression re(QStringLiteral("(\\d+)\\D*$"));
    const QRegularExpressionMatch m = re.match(name);
    if (!m.hasMatch()) return false;
    bool ok = false;
    const int v = m.captured(1).toInt(&ok, 10);
    // A run above 2147483647 fails here, with value and length left untouched.
    if (!ok) return false;
    *value = v;
    // The length counts leading zeros, so it can serve as the padding width of the new names.
    if (length) *length = m.captured(1).size();
    return true;
}

// Joins the groups in key order, names sorted within each. Descending reverses both levels, so it
// is the exact mirror of ascending: groups 2 {b2, a2} and 10 {a10} give a2, b2, a10 or a10, b2,
// a2.
template <typename K> QStringList sortedByKey(const QStringList &names, const QMap<K, QStringList> &groups, bool asc) {
    Q_UNUSED(names);
    QStringList out;
    QList<K> keys = groups.keys();
    if (!asc) std::reverse(keys.begin(), keys.end());
    for (const K &k : keys) {
        QStringList g = groups.value(k);
        std::sort(g.begin(), g.end());
        if (!asc) std::reverse(g.begin(), g.end());
        out += g;
    }
    return out;
}

} // namespace

DlgFileRenameDetailBase::DlgFileRenameDetailBase(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DlgFileRenameDetailBase"));
    setWindowTitle(tr("DlgFileRenameDetailBase"));
    resize(442, 388);
    auto *grid = new QGridLayout(this);
    // Returns the widget so that naming fits inside addWidget. The names matter:
    // connectSlotsByName below finds the on_<name>_<signal> slots by them, so a renamed widget
    // silently loses its slot.
    auto named = [](QWidget *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    grid->addWidget(named(new QLabel(tr("Prefix"), this), "prefixLabel"), 0, 0);
    prefixLineEdit = new QLineEdit(this);
    grid->addWidget(named(prefixLineEdit, "prefixLineEdit"), 0, 1, 1, 2);
    dialogButtonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, this);
    grid->addWidget(named(dialogButtonBox, "dialogButtonBox"), 0, 3, 2, 1);
    grid->addWidget(named(new QLabel(tr("Digit"), this), "digitLabel"), 1, 0);
    digitSpin = new QSpinBox(this);
    // A width of 0 means no padding.
    digitSpin->setRange(0, 99);
    grid->addWidget(named(digitSpin, "digitSpin"), 1, 1);
    grid->addWidget(named(new QLabel(tr("Start"), this), "startLabel"), 2, 0);
    startSpin = new QSpinBox(this);
    // The upper end is the largest int, so any start that trailingNumber can deliver fits.
    startSpin->setRange(0, 2147483647);
    grid->addWidget(named(startSpin, "startSpin"), 2, 1);
    grid->addWidget(named(new QLabel(tr("Sample"), this), "sampleLabel"), 3, 0);
    table = new QTableWidget(this);
    table->setColumnCount(4);
    table->setHorizontalHeaderLabels({tr("From"), tr("To"), tr("Size"), tr("Date")});
    grid->addWidget(named(table, "table"), 3, 1, 1, 2);
    sortGroupBox = new QGroupBox(tr("Sort"), this);
    sortGroupBox->setCheckable(true);
    grid->addWidget(named(sortGroupBox, "sortGroupBox"), 4, 0, 1, 4);
    auto *sg = new QGridLayout(sortGroupBox);
    auto *orderLabel = new QLabel(tr("Order"), sortGroupBox);
    sortOrderAscRadio = new QRadioButton(tr("Asc"), sortGroupBox);
    sortOrderDesRadio = new QRadioButton(tr("Des"), sortGroupBox);
    sortPushButton = new QPushButton(tr("Sort"), sortGroupBox);
    auto *typeLabel = new QLabel(tr("Type"), sortGroupBox);
    sortTypeAsciiRadio = new QRadioButton(tr("Ascii"), sortGroupBox);
    sortTypeNumRadio = new QRadioButton(tr("Num"), sortGroupBox);
    sortTypeDateRadio = new QRadioButton(tr("Date"), sortGroupBox);
    sortTypeSizeRadio = new QRadioButton(tr("Size"), sortGroupBox);
    named(orderLabel, "sortOrderLabel");
    named(sortOrderAscRadio, "sortOrderAscRadio");
    named(sortOrderDesRadio, "sortOrderDesRadio");
    named(sortPushButton, "sortPushButton");
    named(typeLabel, "sortTypeLabel");
    named(sortTypeAsciiRadio, "sortTypeAsciiRadio");
    named(sortTypeNumRadio, "sortTypeNumRadio");
    named(sortTypeDateRadio, "sortTypeDateRadio");
    named(sortTypeSizeRadio, "sortTypeSizeRadio");
    sg->addWidget(orderLabel, 0, 0);
    sg->addWidget(sortOrderAscRadio, 0, 1);
    sg->addWidget(sortOrderDesRadio, 0, 2);
    sg->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 3, 1, 3);
    sg->addWidget(sortPushButton, 0, 6);
    sg->addWidget(typeLabel, 1, 0);
    sg->addWidget(sortTypeAsciiRadio, 1, 1);
    sg->addWidget(sortTypeNumRadio, 1, 2);
    sg->addWidget(sortTypeDateRadio, 1, 3);
    sg->addWidget(sortTypeSizeRadio, 1, 4);
    // All six radio buttons share one parent and would otherwise exclude each other; two groups
    // let an order and a type be chosen independently.
    sortOrderButtonGroup = new QButtonGroup(this);
    sortOrderButtonGroup->setObjectName(QStringLiteral("sortOrderButtonGroup"));
    sortOrderButtonGroup->addButton(sortOrderAscRadio);
    sortOrderButtonGroup->addButton(sortOrderDesRadio);
    sortTypeButtonGroup = new QButtonGroup(this);
    sortTypeButtonGroup->setObjectName(QStringLiteral("sortTypeButtonGroup"));
    for (QRadioButton *r : {sortTypeAsciiRadio, sortTypeNumRadio, sortTypeDateRadio, sortTypeSizeRadio})
        sortTypeButtonGroup->addButton(r);
    sortWidgets = {orderLabel,         sortOrderAscRadio, sortOrderDesRadio, sortPushButton,   typeLabel,
                   sortTypeAsciiRadio, sortTypeNumRadio,  sortTypeDateRadio, sortTypeSizeRadio};
    connect(dialogButtonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(dialogButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Must come after the widgets and button groups exist and have their names, as it only
    // searches the children present now.
    QMetaObject::connectSlotsByName(this);

    table->horizontalHeader()->setSectionsMovable(true);
    table->setAlternatingRowColors(true);
    // With sorting on, a row's number says nothing about its place in the lists; column 0 carries
    // that index in Qt::UserRole.
    table->setSortingEnabled(true);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sortPushButton->hide();
    sortOrderAscRadio->setChecked(true);
    sortGroupBox->setChecked(false);
    // setChecked does not emit clicked, so on_sortGroupBox_clicked has not run and the sort
    // controls are hidden by hand.
    for (QWidget *w : sortWidgets) w->hide();
}

// Both lists stay the caller's and must outlive the dialog's use of them. They are written on each
// change, not only on OK, so a cancelled dialog may leave them reordered and filled. fileNames
// must not be null.
void DlgFileRenameDetailBase::setRenameList(const QString &dir, QStringList *fileNames, QStringList *newNames) {
    strDir = dir;
    psFileName = fileNames;
    psNewName = newNames;
    table->clearContents();
    table->setRowCount(psFileName->size());
    strPrefix.clear();
    // These defaults hold when the first name has no number, or one too large for an int: such
    // names are numbered 001, 002 and so on.
    nDigit = 3;
    iStart = 1;
    if (!psFileName->isEmpty()) {
        const QString first = psFileName->first();
        int v = 0, len = 0;
        if (trailingNumber(first, &v, &len)) {
            iStart = v;
            nDigit = len;
        }
        // Takes everything before the last run of digits: "IMG_" from "IMG_0012.jpg". A name that
        // starts with that run, such as "0012.jpg", does not match and leaves the prefix empty.
        static const QRegularExpression re(QStringLiteral("(.*\\D)\\d+\\D*$"));
        const QRegularExpressionMatch m = re.match(first);
        if (m.hasMatch()) strPrefix = m.captured(1);
    }
    // setValue emits valueChanged; the flag keeps the spin box slots from rebuilding names while
    // the fields are half filled.
    bFilling = true;
    const int digit = nDigit, start = iStart;
    prefixLineEdit->setText(strPrefix);
    digitSpin->setValue(digit);
    startSpin->setValue(start);
    nDigit = digit;
    iStart = start;
    bFilling = false;
    // Sorting comes first because the numbers are handed out by list position.
    sortRenameList();
    updateNewNames();
    table->resizeColumnsToContents();
    table->resizeRowsToContents();
}

void DlgFileRenameDetailBase::updateNewNames() {
    if (!psFileName || !psNewName) return;
    psNewName->clear();
    const bool sorting = table->isSortingEnabled();
    // With sorting on, setItem in the sorted column moves the row at once, and the loop below
    // would miss some rows and visit others twice.
    table->setSortingEnabled(false);
    // 64 bits wide, since a start of 2147483647 would overflow an int at the second file.
    qint64 counter = iStart;
    for (int i = 0; i < psFileName->size(); ++i, ++counter) {
        const QString &name = psFileName->at(i);
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        const QString suffix = dot >= 0 ? name.mid(dot + 1) : QString();
        // Pads with zeros but never cuts: with 2 digits, 7 becomes "07" and 100 stays "100".
        const QString number = QStringLiteral("%1").arg(counter, nDigit, 10, QLatin1Char('0'));
        psNewName->append(strPrefix + number + QLatin1Char('.') + suffix);
    }
    // A click on a header may have moved the rows: each new name goes into the row of its own file.
    for (int r = 0; r < table->rowCount(); ++r) {
        const QTableWidgetItem *from = table->item(r, 0);
        // A row without a file item falls back to its own number.
        const int i = from ? from->data(Qt::UserRole).toInt() : r;
        if (i >= 0 && i < psNewName->size()) table->setItem(r, 1, new QTableWidgetItem(psNewName->at(i)));
    }
    // Switching sorting back on sorts the rows at once by the header's current column.
    table->setSortingEnabled(sorting);
}

void DlgFileRenameDetailBase::sortRenameList() {
    if (!psFileName) return;
    // Works on a copy and stores it back below. A sort type other than 1 to 4 leaves the order as
    // it is.
    QStringList names = *psFileName;
    auto info = [this](const QString &n) { return QFileInfo(strDir + QLatin1Char('/') + n); };
    if (iSortType == 1) {
        std::sort(names.begin(), names.end());
        if (!bSortAsc) std::reverse(names.begin(), names.end());
    } else if (iSortType == 2) {
        // By number "a2.jpg" comes before "a10.jpg"; by text it is the other way round. Names
        // without a usable number are kept apart and follow at the end in both directions.
        QMap<int, QStringList> groups;
        QStringList rest;
        for (const QString &n : names) {
            int v = 0;
            if (trailingNumber(n, &v))
                groups[v].append(n);
            else
                rest.append(n);
        }
        names = sortedByKey(names, groups, bSortAsc);
        std::sort(rest.begin(), rest.end());
        if (!bSortAsc) std::reverse(rest.begin(), rest.end());
        names += rest;
    } else if (iSortType == 3) {
        QMap<QDateTime, QStringList> groups;
        for (const QString &n : names) groups[info(n).lastModified()].append(n);
        names = sortedByKey(names, groups, bSortAsc);
    } else if (iSortType == 4) {
        QMap<qint64, QStringList> groups;
        // A missing file counts as 0 bytes and so sorts together with the empty ones.
        for (const QString &n : names) groups[info(n).exists() ? info(n).size() : 0].append(n);
        names = sortedByKey(names, groups, bSortAsc);
    }
    *psFileName = names;
    const bool sorting = table->isSortingEnabled();
    // Off while filling, so that row i still shows entry i until all its cells are set.
    table->setSortingEnabled(false);
    for (int i = 0; i < names.size() && i < table->rowCount(); ++i) {
        const QFileInfo fi = info(names[i]);
        auto *from = new QTableWidgetItem(names[i]);
        from->setData(Qt::UserRole, i); // the entry of the lists this row shows
        table->setItem(i, 0, from);
        // Whole units of 1024 bytes, rounded down but at least 1: 500 bytes show as 1, 3000 as 2.
        auto *size = new QTableWidgetItem(QString::number(qMax<qint64>(1, (fi.exists() ? fi.size() : 0) / 1024)));
        size->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(i, 2, size);
        // With the year first and fixed widths, the text order of this column is also the order in
        // time.
        table->setItem(i, 3,
                       new QTableWidgetItem(fi.exists() ? fi.lastModified().toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"))
                                                        : QString()));
    }
    table->setSortingEnabled(sorting);
}

// setText does not emit editingFinished, so unlike the spin box slots this one needs no bFilling
// test.
void DlgFileRenameDetailBase::on_prefixLineEdit_editingFinished() {
    strPrefix = prefixLineEdit->text();
    updateNewNames();
}

void DlgFileRenameDetailBase::on_digitSpin_valueChanged(int v) {
    if (bFilling) return;
    nDigit = v;
    updateNewNames();
}

void DlgFileRenameDetailBase::on_startSpin_valueChanged(int v) {
    if (bFilling) return;
    iStart = v;
    updateNewNames();
}

void DlgFileRenameDetailBase::on_sortGroupBox_clicked(bool checked) {
    // Only the visibility changes; the chosen order and type stay in force when the box is
    // unticked.
    for (QWidget *w : sortWidgets) w->setVisible(checked);
}

void DlgFileRenameDetailBase::on_sortOrderButtonGroup_buttonPressed(QAbstractButton *b) {
    // The press arrives before the button becomes checked, so the button passed in is compared,
    // not the group's checked one.
    bSortAsc = b == sortOrderAscRadio;
    sortRenameList();
    updateNewNames();
}

void DlgFileRenameDetailBase::on_sortTypeButtonGroup_buttonPressed(QAbstractButton *b) {
    if (b == sortTypeAsciiRadio) iSortType = 1;
    if (b == sortTypeNumRadio) iSortType = 2;
    if (b == sortTypeDateRadio) iSortType = 3;
    if (b == sortTypeSizeRadio) iSortType = 4;
    sortRenameList();
    updateNewNames();
}

void DlgFileRenameDetailBase::on_sortPushButton_pressed() {
    // Dates and sizes are read from disk again, so the same settings can give a new order if files
    // have changed.
    sortRenameList();
    updateNewNames();
}

void DlgFileRenameDetailBase::on_dialogButtonBox_clicked(QAbstractButton *b) {
    // 1 and 0 are QDialog's Accepted and Rejected; any button other than OK counts as a rejection.
    done(dialogButtonBox->standardButton(b) == QDialogButtonBox::Ok ? 1 : 0);
}
