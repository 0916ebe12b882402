#include "ScrollArea2.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

ScrollArea2::ScrollArea2(QWidget *parent) : ImageScrollView(parent) {}

void ScrollArea2::mousePressEvent(QMouseEvent *e) {
    pressPoint = e->position().toPoint();
    pressH = horizontalScrollBar()->value();
    pressV = verticalScrollBar()->value();
}

void ScrollArea2::mouseMoveEvent(QMouseEvent *e) {
    const QPoint cur = e->position().toPoint();
    const int dx = bReverse ? pressPoint.x() - cur.x() : cur.x() - pressPoint.x();
    const int dy = bReverse ? pressPoint.y() - cur.y() : cur.y() - pressPoint.y();
    horizontalScrollBar()->setValue(pressH + dx);
    verticalScrollBar()->setValue(pressV + dy);
}

void ScrollArea2::mouseReleaseEvent(QMouseEvent *) {}

void ScrollArea2::wheelEvent(QWheelEvent *e) {
    const int step = e->angleDelta().y() / 8;
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(bReverse ? step : -step);
}
