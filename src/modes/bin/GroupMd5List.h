#pragma once
// Representative MD5 lists of a group (folder or zip archive). The type is a GRP_SIM_TYPE
// value: 1 the first image, 2 the first two and the last two images, 3 every image; any other
// value chooses nothing. An entry is empty when its file cannot be read.
#include "AuxZip.h"
#include "GroupFileEdits.h"
#include "GroupMatch.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

void groupMd5ListOfPaths(const QStringList &paths, QList<QByteArray> *out, int type);
void groupMd5ListOfDir(const QString &dir, const QStringList &names, QList<QByteArray> *out, int type);
void groupMd5ListOfZip(const QList<FileData> &members, QList<QByteArray> *out, int type);
// The same with the list passed by reference.
inline void groupMd5ListOfPaths(const QStringList &paths, QList<QByteArray> &out, int type) {
    groupMd5ListOfPaths(paths, &out, type);
}
inline void groupMd5ListOfDir(const QString &dir, const QStringList &names, QList<QByteArray> &out,
                              int type) {
    groupMd5ListOfDir(dir, names, &out, type);
}
inline void groupMd5ListOfZip(const QList<FileData> &members, QList<QByteArray> &out, int type) {
    groupMd5ListOfZip(members, &out, type);
}
// The list of a folder's named files (dir true) or of the members of the zip archive at path;
// empty for anything else.
QList<QByteArray> groupMd5ListOfGroup(const QString &path, const QStringList &names, bool dir, int type);
