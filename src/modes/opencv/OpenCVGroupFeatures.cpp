/*
 * Picks representative entries by index and appends one histogram for each, in the order the
 * indexes come. The three variants differ only in where an entry's image comes from: a full path,
 * a folder plus name, or bytes already in memory.
 */
#include "OpenCVGroupFeatures.h"

#include "GroupMatch.h"
#include "ImgFeatureOpenCV.h"

void openCVFeaturesOfDir(const QStringList &paths, const ImgFeatureOpenCV *extractor,
                         QList<FeatureOpenCV> *out, int type) {
    out->clear();
    // Type 3 passes just the count, so names play no part in the choice; other types pass the
    // paths themselves.
    const QList<int> chosen =
        type == 3 ? representativeIndexes(int(paths.size()), type) : representativeIndexes(paths, type);
    for (int i : chosen) {
        FeatureOpenCV f;
        ImgFeatureOpenCV::getFeature(paths[i], extractor, &f);
        // Appended without checking the result, so a failed image cannot shift later histograms.
        out->append(f);
    }
}

void openCVFeaturesOfFileList(const QString &folder, const QStringList &names,
                              const ImgFeatureOpenCV *extractor, QList<FeatureOpenCV> *out, int type) {
    out->clear();
    QStringList paths;
    paths.reserve(names.size());
    for (const QString &n : names)
        paths.append(folder + QLatin1Char('/') + n);
    for (int i : representativeIndexes(paths, type)) {
        FeatureOpenCV f;
        ImgFeatureOpenCV::getFeature(paths[i], extractor, &f);
        out->append(f);
    }
}

void openCVFeaturesOfZip(const QList<FileData> &members, const ImgFeatureOpenCV *extractor,
                         QList<FeatureOpenCV> *out, int type) {
    out->clear();
    QStringList names;
    names.reserve(members.size());
    for (const FileData &m : members)
        names.append(m.name);
    // Names were built in member order, so each index also addresses members.
    for (int i : representativeIndexes(names, type)) {
        FeatureOpenCV f;
        ImgFeatureOpenCV::getFeatureFromBytes(members[i].name, members[i].data, extractor, &f);
        out->append(f);
    }
}
