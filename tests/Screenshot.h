#pragma once
// Saves a widget's picture under <build folder>/screenshots/ for reviewers; tests still assert
// behaviour on their own.
#include <QCoreApplication>
#include <QDir>
#include <QList>
#include <QPainter>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace testutil {

inline QString screenshotPath(const QString &name) {
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name + QStringLiteral(".png");
}

inline bool saveScreenshot(QWidget *widget, const QString &name) {
    return widget->grab().save(screenshotPath(name));
}

// Several windows in one picture, left to right, as they would stand side by side on a screen.
inline bool saveSideBySide(const QList<QWidget *> &widgets, const QString &name) {
    QList<QPixmap> shots;
    int width = 0, height = 0;
    for (QWidget *w : widgets) {
        shots << w->grab();
        width += shots.last().width();
        height = qMax(height, shots.last().height());
    }
    QPixmap all(qMax(1, width), qMax(1, height));
    all.fill(Qt::white);
    QPainter p(&all);
    int x = 0;
    for (const QPixmap &shot : shots) {
        p.drawPixmap(x, 0, shot);
        x += shot.width();
    }
    p.end();
    return all.save(screenshotPath(name));
}

} // namespace testutil
