/*
 * Turns drags and wheel steps into sigScrollStep and scrolls nothing itself; a press records the
 * start that later moves are measured from.
 */
#include "ScrollArea3.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

ScrollArea3::ScrollArea3(QWidget *parent) : ImageScrollView(parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void ScrollArea3::mousePressEvent(QMouseEvent *e) {
    // The position dragged is the linked pane's (without one, the last one taken).
    startDrag(e->position().toPoint(), areaLink ? areaLink->scroll() : dragOrigin);
}

void ScrollArea3::mouseMoveEvent(QMouseEvent *e) {
    // Guards the divisions below.
    if (dScale <= 0) return;
    const QPoint cur = e->position().toPoint();
    // Pane distances grow by 1/dScale: from origin 200, a drag of 10 pixels at dScale 0.25 asks
    // for 240.
    emit sigScrollStep(dragOrigin.x() + int((cur.x() - dragPress.x()) / dScale),
                       dragOrigin.y() + int((cur.y() - dragPress.y()) / dScale));
}

void ScrollArea3::mouseReleaseEvent(QMouseEvent *) {}

void ScrollArea3::wheelEvent(QWheelEvent *e) {
    emit sigScrollStep(0, -(e->angleDelta().y() / 8));
}
