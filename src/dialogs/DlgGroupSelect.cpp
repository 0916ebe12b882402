/*
 * Fills the list, preselects the row matching the caller's string and turns the closing click into
 * a text and a result code. setList or setListWithNull has to run before the dialog is shown,
 * because they hand over the pointer that the click handler and reject() write through. OK, Cancel
 * and a double click meet in on_buttonBox_clicked, which sets the string before done() ends the
 * dialog.
 */
#include "DlgGroupSelect.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

DlgGroupSelect::DlgGroupSelect(QWidget *parent) : QDialog(parent) {
    if (objectName().isEmpty()) setObjectName(QStringLiteral("DlgGroupSelectBase"));
    resize(408, 300);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("list"));
    layout->addWidget(list);
    layout->addItem(new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));
    buttonBox = new QDialogButtonBox(Qt::Horizontal, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttonBox);
    setWindowTitle(QCoreApplication::translate("DlgGroupSelectBase", "Dialog"));
    // The click handler sets the code first; accepted/rejected then only close.
    connect(buttonBox, &QDialogButtonBox::clicked, this, &DlgGroupSelect::on_buttonBox_clicked);
    list->setAlternatingRowColors(true);
    // A double click picks the row as OK does.
    connect(list, &QListWidget::itemDoubleClicked, this,
            [this] { on_buttonBox_clicked(buttonBox->button(QDialogButtonBox::Ok)); });
}

// The pointer is kept, so the string must outlive the dialog's use. Its present value picks the
// row, shifted by one for the null row: "B" in {"A", "B"} is found at 1 and selects row 2. An
// unknown value or a null pointer selects row 0.
void DlgGroupSelect::fill(const QStringList &items, QString *result, bool withNull) {
    list->clear();
    bNullRow = withNull;
    pResult = result;
    if (withNull) list->addItem(tr("(NULL)"));
    list->addItems(items);
    const int found = result ? int(items.indexOf(*result)) : -1;
    const int offset = withNull ? 1 : 0;
    list->setCurrentRow(found >= 0 ? found + offset : 0);
}

void DlgGroupSelect::setList(const QStringList &items, QString *result) {
    fill(items, result, false);
}

void DlgGroupSelect::setListWithNull(const QStringList &items, QString *result) {
    fill(items, result, true);
}

void DlgGroupSelect::on_buttonBox_clicked(QAbstractButton *button) {
    switch (buttonBox->buttonRole(button)) {
    case QDialogButtonBox::AcceptRole: {
        const int row = list->currentRow();
        QString text = row >= 0 && list->item(row) ? list->item(row)->text() : QString();
        int code = row;
        // Takes the shift of fill() back: row 2 gives code 1, row 0 gives -1 and an empty text
        // instead of the label.
        if (bNullRow) {
            if (row == 0) text.clear();
            code = row - 1;
        }
        if (pResult) *pResult = text;
        done(code);
        break;
    }
    case QDialogButtonBox::RejectRole:
        reject();
        break;
    default:
        break;
    }
}

void DlgGroupSelect::reject() {
    if (pResult) *pResult = cancelText();
    done(kCancelCode);
}
