#pragma once
// Image pane of the two-image viewer (A, B and the difference pane C): dragging moves the content with
// the mouse; the wheel sets the vertical position from the wheel step.
#include "ImageScrollView.h"

class ScrollArea2 : public ImageScrollView {
    Q_OBJECT
public:
    explicit ScrollArea2(QWidget *parent = nullptr);

    bool bReverse = true;

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
};
