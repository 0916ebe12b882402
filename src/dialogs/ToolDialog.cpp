/*
 * Keeps a dialog's place and extra state in step with its visibility, and filters file drags.
 * Showing restores the place, then the subclass state; hiding stores both in the same order. Drags
 * are answered while they hover, and a drop ends in pathsDropped().
 */
#include "ToolDialog.h"

#include "AppSettings.h"
#include "AuxFile.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace {

bool acceptableDrag(const QMimeData *m, Qt::DropAction a) {
    // Link drops are refused; only copy and move pass.
    return m && m->hasUrls() && (a == Qt::CopyAction || a == Qt::MoveAction);
}

template <class E> void answerDrag(E *e) {
    if (acceptableDrag(e->mimeData(), e->proposedAction())) {
        e->setDropAction(e->proposedAction());
        e->accept();
    } else {
        e->ignore();
    }
}

} // namespace

ToolDialog::ToolDialog(const PlaceKeys &keys, QWidget *parent) : QDialog(parent), place(keys) {}

void ToolDialog::restorePlace() {
    AppSettings *s = AppSettings::instance();
    const int x = s->getInt(place.x), y = s->getInt(place.y);
    const int w = s->getInt(place.w), h = s->getInt(place.h);
    // -1 marks a coordinate without a stored value. Other negative values are applied, as they
    // occur on screens left of or above the main one.
    if (x != -1 && y != -1) move(x, y);
    if (w > 0 && h > 0) resize(w, h);
}

void ToolDialog::storePlace() {
    AppSettings *s = AppSettings::instance();
    s->setInt(place.x, pos().x());
    s->setInt(place.y, pos().y());
    s->setInt(place.w, width());
    s->setInt(place.h, height());
}

void ToolDialog::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    restorePlace();
    restoreState();
}

void ToolDialog::hideEvent(QHideEvent *e) {
    storePlace();
    storeState();
    QDialog::hideEvent(e);
}

void ToolDialog::dragEnterEvent(QDragEnterEvent *e) { answerDrag(e); }

void ToolDialog::dragMoveEvent(QDragMoveEvent *e) { answerDrag(e); }

void ToolDialog::dropEvent(QDropEvent *e) {
    const QMimeData *m = e->mimeData();
    // Tested anew at the drop, since the action may have changed since the last move.
    if (!m || !m->hasUrls() || e->proposedAction() == Qt::LinkAction) {
        e->ignore();
        return;
    }
    e->setDropAction(e->proposedAction());
    e->accept();
    QStringList paths;
    // URLs that are not local files are left out, so pathsDropped() can receive an empty list.
    for (const QUrl &u : m->urls())
        if (u.isLocalFile()) paths.append(absCleanPath(u.toLocalFile()));
    pathsDropped(paths);
}
