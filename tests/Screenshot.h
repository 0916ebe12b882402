#pragma once
// Saves a widget's picture under <build folder>/screenshots/ for reviewers; tests still assert
// behaviour on their own.
#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace testutil {

inline bool saveScreenshot(QWidget *widget, const QString &name) {
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    return widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace testutil
