/*
 * Fits the shared pair view to average hashes by supplying the comparison object, the table type
 * and the start of a fill.
 */
#include "DlgFileViewAvgHash.h"

#include "ImgFeatureAvgHash.h"
#include "NodeAvgHashGroup.h"

namespace {

// The two lambdas cover the two sources of missing hashes: members of a zip, and named files in a
// folder.
std::unique_ptr<FeaturePairOps> makeOps(const ImgFeatureAvgHash *maker) {
    return makeFeaturePairOps<FeatureAvgHash>(
        maker,
        [](const QList<FileData> &members, const ImgFeatureAvgHash *m, QList<FeatureAvgHash> *out) {
            groupHashesFromZip(members, m, out, 3);
        },
        [](const QString &dir, const QStringList &names, const ImgFeatureAvgHash *m,
           QList<FeatureAvgHash> *out) { groupHashesFromDir(dir, names, m, out, 3); });
}

} // namespace

std::unique_ptr<PairViewOps> DlgFileViewAvgHash::emptyOps(const ImgFeatureAvgHash *imgFeature) {
    return makeOps(imgFeature);
}

// No maker is known at construction, so the view starts with a null one.
DlgFileViewAvgHash::DlgFileViewAvgHash(QWidget *parent)
    : DlgFileViewPairBase(
          makeOps(nullptr), [](QWidget *p) -> DFVBTableWidget * { return new DFVAvgHashTableWidget2(p); },
          parent) {}

void DlgFileViewAvgHash::setDirPair(QList<void *> nodes, QString dirA, const QStringList &filesA,
                                    const QList<FeatureAvgHash> &featuresA, QString dirB,
                                    const QStringList &filesB, const QList<FeatureAvgHash> &featuresB,
                                    ImgFeatureAvgHash *imgFeature) {
    // The comparison is built anew on each call, so it carries this call's maker instead of the
    // constructor's null.
    startFeatureFill(makeOps(imgFeature), sharedFeatures(featuresA), sharedFeatures(featuresB), nodes, dirA,
                     filesA, dirB, filesB);
}
