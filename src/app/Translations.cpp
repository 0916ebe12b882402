/*
 * Chooses the program's text resource by language, with the system locale as fallback, and
 * installs it on the application beside Qt's own texts.
 */
#include "Translations.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

QString programTranslationName(const QString &lang, const QLocale &system) {
    const QString l = lang.toLower();
    if (!l.isEmpty()) {
        const QString name = QStringLiteral(":/tavo_%1.qm").arg(l);
        if (QFileInfo::exists(name)) return name;
    }
    return QStringLiteral(":/tavo_%1.qm")
        .arg(system.language() == QLocale::Japanese ? QStringLiteral("ja") : QStringLiteral("en"));
}

void installTranslations(QCoreApplication *app, const QString &lang) {
    auto *qtTr = new QTranslator(app);
    if (qtTr->load(QStringLiteral("qt_") + QLocale::system().name(),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app->installTranslator(qtTr);
    auto *ownTr = new QTranslator(app);
    (void)ownTr->load(programTranslationName(lang));
    // Qt searches the translator installed last first, so this order lets the program's texts win
    // over Qt's for the same entry.
    app->installTranslator(ownTr);
}
