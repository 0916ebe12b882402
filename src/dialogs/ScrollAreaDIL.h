#pragma once
// Image pane of the image browser. Clicks and the wheel move the image, zoom, or turn pages, as the
// browser sets: action 0 move, 1 zoom, 2 page, -1 none; "Rev" turns the direction round.
#include "ImageScrollView.h"

class ScrollAreaDIL : public ImageScrollView {
    Q_OBJECT
public:
    explicit ScrollAreaDIL(QWidget *parent = nullptr);

    int iClickAct = -1;
    bool bClickRev = false;
    int iWheelAct = -1;
    bool bWheelRev = false;
    float fWheelFactor = 1.0f;

signals:
    void sig_zoomIn();
    void sig_zoomOut();
    void sig_nextPage();
    void sig_prevPage();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
};
