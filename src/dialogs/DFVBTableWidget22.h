#pragma once
// File tables of the folder-pair views. DFVBTableWidget carries the four popup signals only (the
// older views' tables have no popup of their own); DFVBTableWidget22 adds the popup that offers
// View, Rename, Delete and ReNumber for the current file; each choice only emits a signal that the
// view acts on.
#include <QTableWidget>

class QAction;
class QMenu;

class DFVBTableWidget : public QTableWidget {
    Q_OBJECT
public:
    using QTableWidget::QTableWidget;
signals:
    void sigPopupView();
    void sigPopupRename();
    void sigPopupDelete();
    void sigPopupRenumDetail();
};

class DFVBTableWidget2 : public DFVBTableWidget {
    Q_OBJECT
public:
    using DFVBTableWidget::DFVBTableWidget;
};

class DFVBTableWidget22 : public DFVBTableWidget {
    Q_OBJECT
public:
    explicit DFVBTableWidget22(QWidget *parent = nullptr) : DFVBTableWidget22(parent, "DFVBTableWidget22") {}
    QMenu *menu = nullptr;
    QAction *actView = nullptr;
    QAction *actRename = nullptr;
    QAction *actDelete = nullptr;
    QAction *actRenumDetail = nullptr;

protected:
    // context: where the popup's texts are translated (the class's own name).
    DFVBTableWidget22(QWidget *parent, const char *context);
    void contextMenuEvent(QContextMenuEvent *e) override;
};

// The same table under the names the feature modes' views use.
class DFVOpenCVTableWidget2 : public DFVBTableWidget22 {
    Q_OBJECT
public:
    explicit DFVOpenCVTableWidget2(QWidget *parent = nullptr) : DFVBTableWidget22(parent, "DFVOpenCVTableWidget2") {}
};

class DFVAvgHashTableWidget2 : public DFVBTableWidget22 {
    Q_OBJECT
public:
    explicit DFVAvgHashTableWidget2(QWidget *parent = nullptr)
        : DFVBTableWidget22(parent, "DFVAvgHashTableWidget2") {}
};
