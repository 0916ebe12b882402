#pragma once
// Overview pane of the two-image viewer: dragging moves the frame, and with it the linked difference
// pane, by sigScrollStep (absolute scroll values for the other panes).
#include "ImageScrollView.h"

class ScrollArea3 : public ImageScrollView {
    Q_OBJECT
public:
    explicit ScrollArea3(QWidget *parent = nullptr);

    ImageScrollView *areaLink = nullptr;
    // Overview pixels per pixel of the linked pane's content.
    double dScale = 1.0;

signals:
    void sigScrollStep(int h, int v);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
};
