#include "DFVBTableWidget22.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>

DFVBTableWidget22::DFVBTableWidget22(QWidget *parent) : DFVBTableWidget(parent) {
    menu = new QMenu(this);
    actView = menu->addAction(tr("View"));
    menu->addSeparator();
    actRename = menu->addAction(tr("Rename ..."));
    actDelete = menu->addAction(tr("Delete"));
    menu->addSeparator();
    actRenumDetail = menu->addAction(tr("ReNumber ..."));
    connect(actView, &QAction::triggered, this, &DFVBTableWidget22::sigPopupView);
    connect(actRename, &QAction::triggered, this, &DFVBTableWidget22::sigPopupRename);
    connect(actDelete, &QAction::triggered, this, &DFVBTableWidget22::sigPopupDelete);
    connect(actRenumDetail, &QAction::triggered, this, &DFVBTableWidget22::sigPopupRenumDetail);
}

void DFVBTableWidget22::contextMenuEvent(QContextMenuEvent *e) {
    e->accept();
    menu->exec(e->globalPos());
}
