/*
 * Feeds presses and moves to the inherited drag and turns the wheel into a scroll position;
 * bReverse sets the direction of both.
 */
#include "ScrollArea2.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

ScrollArea2::ScrollArea2(QWidget *parent) : ImageScrollView(parent) {}

void ScrollArea2::mousePressEvent(QMouseEvent *e) {
    startDrag(e->position().toPoint());
}

void ScrollArea2::mouseMoveEvent(QMouseEvent *e) {
    dragTo(e->position().toPoint(), bReverse);
}

void ScrollArea2::mouseReleaseEvent(QMouseEvent *) {}

void ScrollArea2::wheelEvent(QWheelEvent *e) {
    // Qt counts eighths of a degree, so a usual notch of 120 gives 15.
    const int step = e->angleDelta().y() / 8;
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(bReverse ? step : -step);
}
