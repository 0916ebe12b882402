/*
 * A vertical scroll bar that signals each mouse release before QScrollBar handles it.
 */
#include "ResultScrollBar.h"

ResultScrollBar::ResultScrollBar(QWidget *parent) : QScrollBar(Qt::Vertical, parent) {}

void ResultScrollBar::mouseReleaseEvent(QMouseEvent *event) {
    emit sig_mouseRelease();
    QScrollBar::mouseReleaseEvent(event);
}
