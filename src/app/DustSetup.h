#pragma once
// Where the dust folder lives: start-up and "Default Option" prepare it alike,
// and "Set Dust Path" refuses the same dangerous folders.
#include <QString>
#include <QStringList>

class AppSettings;

// The path below its root: "C:/work/dust" gives "work/dust", "/work/dust" too.
QString pathBelowRoot(const QString &path);
// A folder that clearing must never empty: "/", home, the temporary folder, any
// of their ancestors, the program's folder and the cache folder.
bool isUnsafeDustDir(const QString &dir, const QStringList &alsoForbidden = {});
// The folder a DUST_PATH setting names: an absolute one as it is, a relative one below the
// user's data folder (QStandardPaths::AppLocalDataLocation); empty when there is none.
QString dustFolderOf(const QString &setting);
// Makes DUST_PATH absolute and existing: the configured folder (made when missing) when it is
// safe, else a folder of our own in the temporary folder.
void prepareDustFolder(AppSettings *st);
