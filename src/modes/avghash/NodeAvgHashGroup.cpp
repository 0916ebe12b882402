/*
 * Lists the images of a folder or zip archive and hashes the representative ones.
 * groupFilesAndHashes picks the source by path and hands over to the file or the zip variant. Both
 * flag the images by name, let representativeIndexes choose among them, and decode the chosen ones
 * through parallelFor.
 */
#include "NodeAvgHashGroup.h"

#include "AuxFile.h"
#include "AuxSys.h"
#include "AuxZip.h"
#include "GroupFileEdits.h"
#include "ImgFeatureAvgHash.h"

#include <QDir>

NodeAvgHashGroup::~NodeAvgHashGroup() = default;

void groupHashesFromFiles(const QStringList &paths, const ImgFeatureAvgHash *params,
                          QList<FeatureAvgHash> *out, int type, int threads) {
    out->clear();
    QList<bool> image;
    image.reserve(paths.size());
    for (const QString &p : paths)
        image.append(isImageFile(p));
    // The pictures are decoded side by side when threads allow; the hashes keep the files' order.
    const QList<int> chosen = representativeIndexes(image, type);
    // Sized beforehand so that each worker writes only its own element. The list stays unshared
    // until the loop ends, because a non-const [] on a shared QList would detach it. Slots follow
    // chosen, not paths: with chosen 0 and 4, the hash of paths[4] lands in hashes[1].
    QList<FeatureAvgHash> hashes(chosen.size());
    parallelFor(
        int(chosen.size()), [&](int k) { ImgFeatureAvgHash::getFeature(paths[chosen[k]], params, &hashes[k]); }, threads);
    *out = hashes;
}

void groupHashesFromDir(const QString &dir, const QStringList &names, const ImgFeatureAvgHash *params,
                        QList<FeatureAvgHash> *out, int type) {
    QStringList paths;
    paths.reserve(names.size());
    // Names are joined to dir as they are, so they have to be relative to it.
    for (const QString &n : names)
        paths.append(dir + QLatin1Char('/') + n);
    groupHashesFromFiles(paths, params, out, type);
}

void groupHashesFromZip(const QList<FileData> &members, const ImgFeatureAvgHash *params,
                        QList<FeatureAvgHash> *out, int type, int threads) {
    out->clear();
    QList<bool> image;
    image.reserve(members.size());
    for (const FileData &m : members)
        image.append(isImageFile(m.name));
    // Decoded from the member's bytes only (empty bytes give an empty hash), side by side when threads
    // allow; the hashes keep the members' order.
    const QList<int> chosen = representativeIndexes(image, type);
    QList<FeatureAvgHash> hashes(chosen.size());
    // m.data is already in memory, so workers read the shared members list and never open the
    // archive.
    parallelFor(int(chosen.size()), [&](int k) {
        const FileData &m = members[chosen[k]];
        ImgFeatureAvgHash::getFeature(m.name, m.data, params, &hashes[k]);
    }, threads);
    *out = hashes;
}

bool groupFilesAndHashes(const QString &path, const ImgFeatureAvgHash *params, int type, QStringList *files,
                         QList<FeatureAvgHash> *hashes, int threads) {
    files->clear();
    hashes->clear();
    // Folders are tested first, so a folder whose name ends in zip is still read as a folder.
    if (isDir(path)) {
        const QStringList abs = listImageFiles(path, true);
        const QDir dir(path);
        // The node keeps relative names, while decoding below needs the paths from the listing;
        // both lists have the same order.
        for (const QString &f : abs)
            files->append(dir.relativeFilePath(f));
        groupHashesFromFiles(abs, params, hashes, type, threads);
        return true;
    }
    if (hasSuffix(path, QStringLiteral("zip")) && isFile(path)) {
        QList<FileData> members;
        readZipEntries(path, members, true, true);
        for (const FileData &m : members)
            files->append(m.name);
        groupHashesFromZip(members, params, hashes, type, threads);
        return true;
    }
    return false;
}
