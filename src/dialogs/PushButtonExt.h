#pragma once
// A button that reports left and right presses as two signals and never goes down or emits clicked():
// "Del A,B" deletes side A on a left click and side B on a right click.
#include <QPushButton>

class PushButtonExt : public QPushButton {
    Q_OBJECT
public:
    explicit PushButtonExt(QWidget *parent = nullptr);

signals:
    void sig_clickL();
    void sig_clickR();

protected:
    void mousePressEvent(QMouseEvent *e) override;
};
