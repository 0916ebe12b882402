#include "PushButtonExt.h"

#include <QMouseEvent>

PushButtonExt::PushButtonExt(QWidget *parent) : QPushButton(parent) {}

void PushButtonExt::mousePressEvent(QMouseEvent *e) {
    if (e->button() == Qt::LeftButton)
        emit sig_clickL();
    else if (e->button() == Qt::RightButton)
        emit sig_clickR();
    // Ignored, so the press goes on to the parent; the button's own handling never runs.
    e->ignore();
}
