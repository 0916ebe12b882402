/*
 * Builds the MD5 list of a folder's or zip archive's representative images. Both routes let
 * representativeIndexes pick positions in a name list and append one digest per position, in the
 * order given; folder files are hashed from disk, zip members from the bytes already read.
 */
#include "GroupMd5List.h"

#include "AuxFile.h"
#include "AuxHash.h"
#include "AuxZip.h"

#include <QDir>

void groupMd5ListOfPaths(const QStringList &paths, QList<QByteArray> *out, int type) {
    out->clear();
    for (int i : representativeIndexes(paths, type))
        out->append(AuxFile::md5(paths[i], -1));
}

void groupMd5ListOfDir(const QString &dir, const QStringList &names, QList<QByteArray> *out, int type) {
    QStringList paths;
    for (const QString &n : names)
        paths.append(dir + QLatin1Char('/') + n);
    groupMd5ListOfPaths(paths, out, type);
}

void groupMd5ListOfZip(const QList<FileData> &members, QList<QByteArray> *out, int type) {
    out->clear();
    QStringList names;
    for (const FileData &m : members)
        names.append(m.name);
    for (int i : representativeIndexes(names, type))
        out->append(md5OfBytes(members[i].data));
}

QList<QByteArray> groupMd5ListOfGroup(const QString &path, const QStringList &names, bool dir, int type) {
    QList<QByteArray> md5s;
    if (dir) {
        groupMd5ListOfDir(path, names, &md5s, type);
    } else if (hasSuffix(path, "zip")) {
        // The zip branch ignores names: its positions come from the members as readZipEntries
        // lists them.
        QList<FileData> members;
        readZipEntries(path, members, true, true);
        groupMd5ListOfZip(members, &md5s, type);
    }
    return md5s;
}
