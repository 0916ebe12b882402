/*
 * Fits the shared pair view to OpenCV features by supplying the comparison object, the table type
 * and the start of a fill.
 */
#include "DlgFileViewOpenCV2.h"

#include "ImgFeatureOpenCV.h"
#include "OpenCVGroupFeatures.h"

namespace {

// Features can come from zip members or from named files in a folder, hence two lambdas; both
// receive the maker given here.
std::unique_ptr<FeaturePairOps> makeOps(const ImgFeatureOpenCV *maker) {
    return makeFeaturePairOps<FeatureOpenCV>(
        maker,
        [](const QList<FileData> &members, const ImgFeatureOpenCV *m, QList<FeatureOpenCV> *out) {
            openCVFeaturesOfZip(members, m, out, 3);
        },
        [](const QString &dir, const QStringList &names, const ImgFeatureOpenCV *m,
           QList<FeatureOpenCV> *out) { openCVFeaturesOfFileList(dir, names, m, out, 3); });
}

} // namespace

std::unique_ptr<PairViewOps> DlgFileViewOpenCV2::emptyOps(const ImgFeatureOpenCV *imgFeature) {
    return makeOps(imgFeature);
}

// The null maker is a placeholder, since the real one arrives only with setDirPair.
DlgFileViewOpenCV2::DlgFileViewOpenCV2(QWidget *parent)
    : DlgFileViewPairBase(
          makeOps(nullptr), [](QWidget *p) -> DFVBTableWidget * { return new DFVOpenCVTableWidget2(p); },
          parent) {}

void DlgFileViewOpenCV2::setDirPair(QList<void *> nodes, QString dirA, const QStringList &filesA,
                                    const QList<FeatureOpenCV> &featuresA, QString dirB,
                                    const QStringList &filesB, const QList<FeatureOpenCV> &featuresB,
                                    ImgFeatureOpenCV *imgFeature) {
    // A new comparison is handed over per call, which ties the fill to the maker passed with these
    // features.
    startFeatureFill(makeOps(imgFeature), sharedFeatures(featuresA), sharedFeatures(featuresB), nodes, dirA,
                     filesA, dirB, filesB);
}
