#pragma once

#include "NodeRecord.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

// Node of the Bin group mode: a folder or zip archive described by the MD5s of its
// representative image files. Its record puts the level before the lists and reads each list
// whole or not at all.
class NodeBinGroup : public GroupNodeRecord<NodeBinGroup, QByteArray, LevelBeforeLists | ListsWholeOrNothing> {
public:
    // Image file names relative to the folder or archive, in stored order.
    QStringList lFileName;
    QList<QByteArray> lMd5;
    // True for a folder, false for a zip archive.
    bool bDir = false;
    static constexpr auto filesField = &NodeBinGroup::lFileName;
    static constexpr auto featureField = &NodeBinGroup::lMd5;

    NodeBinGroup() = default;
    NodeBinGroup(qint32 id, const QString &path, const QStringList &fileNames, const QList<QByteArray> &md5s,
                 qint8 level)
        : GroupNodeRecord(id, path, level), lFileName(fileNames), lMd5(md5s), bDir(folderAt(path)) {}
    // Out of line, so that the class's virtual table is made in its own source file only.
    ~NodeBinGroup() override;
};
