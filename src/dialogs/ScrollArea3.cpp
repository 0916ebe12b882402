#include "ScrollArea3.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

ScrollArea3::ScrollArea3(QWidget *parent) : ImageScrollView(parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void ScrollArea3::mousePressEvent(QMouseEvent *e) {
    pressPoint = e->position().toPoint();
    if (areaLink) {
        pressH = areaLink->horizontalScrollBar()->value();
        pressV = areaLink->verticalScrollBar()->value();
    }
}

void ScrollArea3::mouseMoveEvent(QMouseEvent *e) {
    if (dScale <= 0) return;
    const QPoint cur = e->position().toPoint();
    emit sigScrollStep(pressH + int((cur.x() - pressPoint.x()) / dScale),
                       pressV + int((cur.y() - pressPoint.y()) / dScale));
}

void ScrollArea3::mouseReleaseEvent(QMouseEvent *) {}

void ScrollArea3::wheelEvent(QWheelEvent *e) {
    emit sigScrollStep(0, -(e->angleDelta().y() / 8));
}
