/*
 * Translates mouse and wheel input into scrolling or into zoom and page signals, by the action
 * numbers set from outside. Dragging needs a press and its moves under the same action 0: the
 * press records the start, the moves scroll from it.
 */
#include "ScrollAreaDIL.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

ScrollAreaDIL::ScrollAreaDIL(QWidget *parent) : ImageScrollView(parent) {}

void ScrollAreaDIL::mousePressEvent(QMouseEvent *e) {
    const bool left = e->button() == Qt::LeftButton;
    const bool right = e->button() == Qt::RightButton;
    switch (iClickAct) {
    case 0:
        // Whichever button was pressed starts the drag, unlike the other actions, which tell left
        // from right.
        startDrag(QPoint(int(e->position().x()), int(e->position().y())));
        break;
    case 1:
        if (left)
            bClickRev ? emit sig_zoomOut() : emit sig_zoomIn();
        else if (right)
            bClickRev ? emit sig_zoomIn() : emit sig_zoomOut();
        break;
    case 2:
        if (left)
            bClickRev ? emit sig_prevPage() : emit sig_nextPage();
        else if (right)
            bClickRev ? emit sig_nextPage() : emit sig_prevPage();
        break;
    default:
        break;
    }
}

void ScrollAreaDIL::mouseReleaseEvent(QMouseEvent *) {}

void ScrollAreaDIL::mouseMoveEvent(QMouseEvent *e) {
    if (iClickAct != 0) return;
    dragTo(QPoint(int(e->position().x()), int(e->position().y())), !bClickRev);
}

void ScrollAreaDIL::wheelEvent(QWheelEvent *e) {
    int step = e->angleDelta().y() / 8;
    // Without bWheelRev a notch away from the user (+120) becomes -15, which lowers the scroll
    // value and moves the view up.
    if (!bWheelRev) step = -step;
    // The factor scales the step and the fraction is cut off: 15 at 1.5 gives 22.
    const int v = int(fWheelFactor * float(step));
    switch (iWheelAct) {
    case 0:
        verticalScrollBar()->setValue(verticalScrollBar()->value() + v);
        break;
    case 1:
        v > 0 ? emit sig_zoomIn() : emit sig_zoomOut();
        break;
    case 2:
        v > 0 ? emit sig_nextPage() : emit sig_prevPage();
        break;
    default:
        break;
    }
}
