#pragma once
// Which translation the program shows and its installation at start-up.
#include <QLocale>
#include <QString>

class QCoreApplication;

// The resource of the program's own translation: ":/tavo_<lang>.qm" for the
// given language (any case) when that resource exists; otherwise Japanese on a
// Japanese system and English elsewhere.
QString programTranslationName(const QString &lang, const QLocale &system = QLocale::system());

// Installs Qt's own translation for the system locale (when it loads) and then
// the program's translation for lang; both translators are children of app.
void installTranslations(QCoreApplication *app, const QString &lang);
