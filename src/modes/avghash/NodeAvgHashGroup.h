#pragma once

#include "FeatureAvgHash.h"
#include "GroupMatch.h"
#include "NodeRecord.h"

#include <QList>
#include <QStringList>

struct FileData;
class ImgFeatureAvgHash;

// Node of the AvgHash group mode: a folder or zip archive, the names of its image files and the
// average hashes of its representative files (all files once the group was compared in detail).
class NodeAvgHashGroup : public GroupNodeRecord<NodeAvgHashGroup, FeatureAvgHash, NoRecordFile> {
public:
    // Image files relative to the folder, or the member names of the archive.
    QStringList files;
    // Entry is empty when its file did not decode.
    QList<FeatureAvgHash> hashes;
    // True for a folder, false for a zip archive (taken from the path when built).
    bool bDir = false;
    static constexpr auto filesField = &NodeAvgHashGroup::files;
    static constexpr auto featureField = &NodeAvgHashGroup::hashes;

    NodeAvgHashGroup() = default;
    NodeAvgHashGroup(qint32 id, const QString &path, const QStringList &f, const QList<FeatureAvgHash> &h,
                     qint8 level)
        : GroupNodeRecord(id, path, level), files(f), hashes(h), bDir(folderAt(path)) {}
    // Out of line, so that the class's virtual table is made in its own source file only.
    ~NodeAvgHashGroup() override;

    // Pointers into hashes chosen by a group similarity type; valid while hashes is unchanged.
    void representativeHashes(int type, QList<FeatureAvgHash *> *out) { representatives(type, out); }
};



// Representative hash lists of a group: the files are chosen by the group similarity type among
// the image entries (by name), one hash per chosen file, an empty hash for one that does not decode.
// Up to threads pictures are decoded at once (0: one per core); the pipelines' workers, already one
// per core, decode one at a time.
void groupHashesFromFiles(const QStringList &paths, const ImgFeatureAvgHash *params,
                          QList<FeatureAvgHash> *out, int type, int threads = 1);
void groupHashesFromDir(const QString &dir, const QStringList &names, const ImgFeatureAvgHash *params,
                        QList<FeatureAvgHash> *out, int type);
void groupHashesFromZip(const QList<FileData> &members, const ImgFeatureAvgHash *params,
                        QList<FeatureAvgHash> *out, int type, int threads = 1);
// Files and representative hashes of the group at path: a folder's image files (relative paths,
// sub-folders included, sorted) or a zip archive's members. False (both lists empty) for any other
// path; true otherwise, even when no hash came out.
bool groupFilesAndHashes(const QString &path, const ImgFeatureAvgHash *params, int type, QStringList *files,
                         QList<FeatureAvgHash> *hashes, int threads = 1);
