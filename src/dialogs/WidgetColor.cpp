/*
 * Sets colours on table items through brushes and on widgets through their palettes. The palette
 * functions write all three colour groups, so a widget keeps its colours when it is disabled or
 * its window loses focus. A null item or widget is ignored.
 */
#include "WidgetColor.h"

#include <QApplication>
#include <QPalette>
#include <QTableWidgetItem>
#include <QWidget>

namespace {

void setRoleAllGroups(QPalette &pal, QPalette::ColorRole role, const QColor &c) {
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setBrush(g, role, QBrush(c, Qt::SolidPattern));
}

} // namespace

void setItemColor(QTableWidgetItem *item, const QColor &fg, const QColor &bg) {
    if (!item) return;
    item->setForeground(QBrush(fg, Qt::SolidPattern));
    item->setBackground(QBrush(bg, Qt::SolidPattern));
}

void setWidgetColor(QWidget *widget, const QColor &fg, const QColor &bg) {
    if (!widget) return;
    widget->setAutoFillBackground(true);
    QPalette pal = widget->palette();
    // The roles are asked from the widget, since it may paint with others than WindowText and
    // Window.
    setRoleAllGroups(pal, widget->foregroundRole(), fg);
    setRoleAllGroups(pal, widget->backgroundRole(), bg);
    widget->setPalette(pal);
}

void resetWidgetColor(QWidget *widget) {
    if (!widget) return;
    widget->setAutoFillBackground(false);
    QPalette pal = widget->palette();
    setRoleAllGroups(pal, widget->foregroundRole(), Qt::black);
    setRoleAllGroups(pal, widget->backgroundRole(), Qt::white);
    widget->setPalette(pal);
}

void setTextBaseColor(QWidget *widget, const QColor &text, const QColor &base) {
    if (!widget) return;
    // Starting from the application palette drops colours set on this widget earlier; the two
    // functions above keep the other roles.
    QPalette pal = QApplication::palette();
    setRoleAllGroups(pal, QPalette::Text, text);
    setRoleAllGroups(pal, QPalette::Base, base);
    widget->setPalette(pal);
}
