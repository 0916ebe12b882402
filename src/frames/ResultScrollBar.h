#pragma once
// The vertical scroll bar of the result tables: tells the frame when the user lets
// go of it, so thumbnails are asked for only for the rows then visible.
#include <QScrollBar>

class ResultScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit ResultScrollBar(QWidget *parent = nullptr);

signals:
    void sig_mouseRelease();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
