#include "DustSetup.h"

#include "AppSettings.h"
#include "AuxDust.h"
#include "AuxFile.h"
#include "Logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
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

QString dustFolderOf(const QString &setting) {
    if (setting.isEmpty() || QDir::isAbsolutePath(setting)) return absCleanPath(setting);
    // The program's folder is a build or system folder, not a place for user data.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (data.isEmpty()) return QString();
    return QDir::cleanPath(data + QLatin1Char('/') + setting);
}

// Makes DUST_PATH absolute and existing: the configured folder when it is there and safe, or when
// it is relative (it then lies in our own data folder and is made); else "dust" in the user's data
// folder; else a folder of our own in the temporary folder (never the temporary folder itself,
// which clearing would empty).
void prepareDustFolder(AppSettings *st) {
    const QString setting = st->getString(DUST_PATH);
    const QString configured = dustFolderOf(setting);
    const auto take = [st](const QString &dir) {
        st->setString(DUST_PATH, dir);
        st->setString(DRIVE_DUST_PATH, pathBelowRoot(dir));
    };
    if (!configured.isEmpty() && QFileInfo(configured).isDir() && !isUnsafeDustDir(configured)) {
        take(configured);
        // A folder that already holds files of its own is used but never emptied.
        if (!adoptDustDir(configured))
            Logger::warning(QStringLiteral("dust folder %1 holds files tavo did not put there: it will not "
                                           "be cleared")
                                .arg(configured));
        return;
    }
    if (!configured.isEmpty() && pathTaken(configured))
        std::fprintf(stderr, "tavo: refusing dust folder %s, using the default\n", qPrintable(configured));
    else if (!configured.isEmpty() && !QDir::isAbsolutePath(setting) && makeDustDir(configured)) {
        take(configured);
        return;
    }

    const QString own = dustFolderOf(QStringLiteral("dust"));
    if (!own.isEmpty() && own != configured && !isUnsafeDustDir(own)) {
        // An existing one is used as before; it is emptied only when it carries the marker.
        if (QFileInfo(own).isDir()) adoptDustDir(own);
        if (QFileInfo(own).isDir() || makeDustDir(own)) {
            take(own);
            return;
        }
    }
    const QString ownTemp = QDir::tempPath() + QStringLiteral("/tavo-dust");
    makeDustDir(ownTemp);
    st->setString(DUST_PATH, ownTemp);
}
