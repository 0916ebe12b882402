/*
 * Puts a single two-column table into a frame; setupUi creates the widgets and then calls
 * retranslateUi, which only replaces texts and so can run again later.
 */
#include "FrmResultBase.h"

#include <QFrame>
#include <QGridLayout>
#include <QMetaObject>
#include <QTableWidget>
#include <QTableWidgetItem>

void FrmResultBase::setupUi(QFrame *frame) {
    if (frame->objectName().isEmpty()) frame->setObjectName(QStringLiteral("FrmResultBase"));
    frame->resize(502, 264);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);

    gridLayout = new QGridLayout(frame);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);

    table = new QTableWidget(frame);
    // connectSlotsByName below matches on this name: a slot such as on_table_cellDoubleClicked
    // stays unconnected without it.
    table->setObjectName(QStringLiteral("table"));
    if (table->columnCount() < 2) table->setColumnCount(2);
    // retranslateUi dereferences the header items of columns 0 and 1, so both must be set before
    // it runs; the table owns them.
    table->setHorizontalHeaderItem(0, new QTableWidgetItem());
    table->setHorizontalHeaderItem(1, new QTableWidgetItem());
    gridLayout->addWidget(table, 0, 0, 1, 1);

    retranslateUi(frame);
    QMetaObject::connectSlotsByName(frame);
}

void FrmResultBase::retranslateUi(QFrame *frame) {
    frame->setWindowTitle(QCoreApplication::translate("FrmResultBase", "FrmResultBase"));
    table->horizontalHeaderItem(0)->setText(QCoreApplication::translate("FrmResultBase", "c1"));
    table->horizontalHeaderItem(1)->setText(QCoreApplication::translate("FrmResultBase", "c2"));
}
