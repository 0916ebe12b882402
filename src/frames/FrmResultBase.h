#pragma once
// The layout every result frame puts on itself: one table filling the frame.
// Written in code in the shape of a Designer form (setupUi / retranslateUi), so
// frames use it the same way.
#include <QCoreApplication>

class QFrame;
class QGridLayout;
class QTableWidget;

class FrmResultBase {
public:
    QGridLayout *gridLayout = nullptr;
    QTableWidget *table = nullptr;

    // Builds the layout on frame, then connects frame's on_table_* slots.
    void setupUi(QFrame *frame);
    // Texts in the context "FrmResultBase"; the frames relabel the columns later.
    void retranslateUi(QFrame *frame);
};
