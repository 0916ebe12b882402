/*
 * Turns a folder or zip archive into two lists, the file names and the histograms of the files
 * chosen by type. A folder is listed first and then handled like a ready-made list, while an
 * archive's members are read into memory and decoded from there. Both output lists are replaced,
 * not extended.
 */
#include "OpenCVGroupContents.h"

#include "AppSettings.h"
#include "AuxFile.h"
#include "AuxZip.h"
#include "ImgFeatureOpenCV.h"
#include "OpenCVGroupFeatures.h"

#include <QDir>

#include <algorithm>

void openCVGroupContentsOfList(const QString &dir, const QStringList &imagePaths, ImgFeatureOpenCV *extractor,
                               int type, QStringList *files, QList<FeatureOpenCV> *features) {
    // Names and histograms both come from this one sorted copy, so with type 3 histogram i belongs
    // to file i whatever order the caller listed.
    QStringList sorted = imagePaths;
    std::sort(sorted.begin(), sorted.end());
    const QDir d(dir);
    files->clear();
    for (const QString &p : std::as_const(sorted))
        files->append(d.relativeFilePath(p));
    openCVFeaturesOfDir(sorted, extractor, features, type);
}

bool openCVGroupContents(const QString &path, ImgFeatureOpenCV *extractor, int type, QStringList *files,
                         QList<FeatureOpenCV> *features) {
    files->clear();
    features->clear();
    if (isDir(path)) {
        openCVGroupContentsOfList(path, listImageFiles(path, true), extractor, type, files, features);
        return true;
    }
    if (hasSuffix(path, QStringLiteral("zip"))) {
        QList<FileData> members;
        readZipEntries(path, members, true, true);
        for (const FileData &m : std::as_const(members))
            files->append(m.name);
        openCVFeaturesOfZip(members, extractor, features, type);
        return true;
    }
    return false;
}

int groupTypeOfEntry(int cacheId) {
    const QList<int> list = settingIntList(GRP_SIM_TYPE_LIST);
    // With a list of two values, cacheId 1 takes the second, while 2 or -1 falls back to the
    // default.
    if (cacheId >= 0 && cacheId < list.size()) return list[cacheId];
    return settingInt(GRP_SIM_TYPE_DEF);
}
