#pragma once
// Colour helpers for table items and widgets (pair views, the viewer's file information).
#include <QColor>

class QTableWidgetItem;
class QWidget;

// Foreground and background brushes of a table item, solid.
void setItemColor(QTableWidgetItem *item, const QColor &fg, const QColor &bg);
// Auto-filled background; foreground and background roles of every colour group.
void setWidgetColor(QWidget *widget, const QColor &fg, const QColor &bg);
// Auto-fill off; foreground black and background white in every colour group.
void resetWidgetColor(QWidget *widget);
// A fresh application palette whose Text and Base roles are the two colours in every group.
void setTextBaseColor(QWidget *widget, const QColor &text, const QColor &base);
