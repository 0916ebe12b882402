/*
 * Builds one popup menu per table in the constructor and opens it at the pointer on every context
 * menu event. A choice travels from its action straight to a signal inherited from
 * DFVBTableWidget, so no file is touched here.
 */
#include "DFVBTableWidget22.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>

namespace {

// The popup's texts in each table class's context.
[[maybe_unused]] const char *const kTexts[] = {
    QT_TRANSLATE_NOOP("DFVBTableWidget22", "View"),          QT_TRANSLATE_NOOP("DFVBTableWidget22", "Rename ..."),
    QT_TRANSLATE_NOOP("DFVBTableWidget22", "Delete"),        QT_TRANSLATE_NOOP("DFVBTableWidget22", "ReNumber ..."),
    QT_TRANSLATE_NOOP("DFVOpenCVTableWidget2", "View"),      QT_TRANSLATE_NOOP("DFVOpenCVTableWidget2", "Rename ..."),
    QT_TRANSLATE_NOOP("DFVOpenCVTableWidget2", "Delete"),    QT_TRANSLATE_NOOP("DFVOpenCVTableWidget2", "ReNumber ..."),
    QT_TRANSLATE_NOOP("DFVAvgHashTableWidget2", "View"),     QT_TRANSLATE_NOOP("DFVAvgHashTableWidget2", "Rename ..."),
    QT_TRANSLATE_NOOP("DFVAvgHashTableWidget2", "Delete"),   QT_TRANSLATE_NOOP("DFVAvgHashTableWidget2", "ReNumber ..."),
};

} // namespace

DFVBTableWidget22::DFVBTableWidget22(QWidget *parent, const char *context) : DFVBTableWidget(parent) {
    // The context arrives at run time, so lupdate cannot collect these texts from the calls; the
    // marked list above does that. A text changed here must change there too, for each context, or
    // it shows untranslated.
    auto tr = [context](const char *text) { return QCoreApplication::translate(context, text); };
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
    // Blocks in its own event loop until the popup closes; a chosen action's signal is emitted
    // before this returns.
    menu->exec(e->globalPos());
}
