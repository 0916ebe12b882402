#include "DustSetup.h"

#include "AppSettings.h"
#include "AuxDust.h"
#include "AuxFile.h"
#include "Logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>

// The path below its root: "C:/work/dust" gives "work/dust", "/work/dust" too.
// This is the form the per-drive dust folder setting holds.
QString pathBelowRoot(const QString &path) {
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:/"));
    if (drive.match(path).hasMatch()) return path.mid(3);
    int i = 0;
    while (i < path.size() && path.at(i) == QLatin1Char('/'))
        ++i;
    return path.mid(i);
}

bool isUnsafeDustDir(const QString &dir, const QStringList &alsoForbidden) {
    const QString canon = QFileInfo(dir).canonicalFilePath();
    if (canon.isEmpty()) return false;
    // The folder itself or any ancestor of these would take them along at a clear.
    const QStringList guarded = {QDir::rootPath(), QDir::homePath(), QDir::tempPath()};
    for (const QString &g : guarded) {
        const QString c = QFileInfo(g).canonicalFilePath();
        if (c.isEmpty()) continue;
        if (c == canon || canon == QDir::rootPath() || c.startsWith(canon + QLatin1Char('/'))) return true;
    }
    QStringList exact = alsoForbidden;
    exact << QCoreApplication::applicationDirPath();
    if (AppSettings *st = AppSettings::instance()) exact << st->getString(BIN_DIR);
    for (const QString &f : std::as_const(exact)) {
        if (f.isEmpty()) continue;
        const QString c = QFileInfo(f).canonicalFilePath();
        if (!c.isEmpty() && (c == canon || c.startsWith(canon + QLatin1Char('/')))) return true;
    }
    return false;
}

// Makes DUST_PATH absolute and existing: the configured folder when it exists,
// else "dust" beside the executable, else a folder of our own in the temporary
// folder (never the temporary folder itself, which clearing would empty).
void prepareDustFolder(AppSettings *st) {
    const QString configured = absCleanPath(st->getString(DUST_PATH));
    if (QFileInfo(configured).isDir() && !isUnsafeDustDir(configured)) {
        st->setString(DUST_PATH, configured);
        st->setString(DRIVE_DUST_PATH, pathBelowRoot(configured));
        // A folder that already holds files of its own is used but never emptied.
        if (!adoptDustDir(configured))
            Logger::warning(QStringLiteral("dust folder %1 holds files tavo did not put there: it will not "
                                           "be cleared")
                                .arg(configured));
        return;
    }
    if (QFileInfo(configured).isDir())
        std::fprintf(stderr, "tavo: refusing dust folder %s, using the default\n", qPrintable(configured));

    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/dust");
    st->setString(DUST_PATH, beside);
    if (QFileInfo(beside).isDir()) {
        adoptDustDir(beside);
        return;
    }
    if (makeDustDir(beside)) {
        st->setString(DRIVE_DUST_PATH, pathBelowRoot(beside));
        return;
    }
    const QString ownTemp = QDir::tempPath() + QStringLiteral("/tavo-dust");
    makeDustDir(ownTemp);
    st->setString(DUST_PATH, ownTemp);
}

