#include "DlgFileViewOpenCV2.h"

#include "ImgFeatureOpenCV.h"
#include "OpenCVGroupFeatures.h"

namespace {

FeaturePairOps::FeatureList shared(const QList<FeatureOpenCV> &list) {
    FeaturePairOps::FeatureList out;
    out.reserve(list.size());
    for (const FeatureOpenCV &f : list) out.append(std::make_shared<FeatureOpenCV>(f));
    return out;
}

std::unique_ptr<FeaturePairOps> makeOps(const ImgFeatureOpenCV *maker) {
    auto zipKeys = [maker](const QList<FileData> &members, FeaturePairOps::FeatureList *out) {
        if (!maker) return;
        QList<FeatureOpenCV> list;
        openCVFeaturesOfZip(members, maker, &list, 3);
        *out = shared(list);
    };
    auto fileKeys = [maker](const QString &dir, const QStringList &names, FeaturePairOps::FeatureList *out) {
        if (!maker) return;
        QList<FeatureOpenCV> list;
        openCVFeaturesOfFileList(dir, names, maker, &list, 3);
        *out = shared(list);
    };
    return std::make_unique<FeaturePairOps>("DlgFileViewOpenCV2", zipKeys, fileKeys);
}

} // namespace

std::unique_ptr<PairViewOps> DlgFileViewOpenCV2::emptyOps(const ImgFeatureOpenCV *imgFeature) { return makeOps(imgFeature); }

DlgFileViewOpenCV2::DlgFileViewOpenCV2(QWidget *parent)
    : DlgFileViewPairBase(makeOps(nullptr),
                          [](QWidget *p) -> DFVBTableWidget * { return new DFVOpenCVTableWidget2(p); }, parent) {}

void DlgFileViewOpenCV2::setDirPair(QList<void *> nodes, QString dirA, const QStringList &filesA,
                                    const QList<FeatureOpenCV> &featuresA, QString dirB, const QStringList &filesB,
                                    const QList<FeatureOpenCV> &featuresB, ImgFeatureOpenCV *imgFeature) {
    std::unique_ptr<FeaturePairOps> ops = makeOps(imgFeature);
    ops->setKeys(shared(featuresA), shared(featuresB));
    static_cast<FeaturePairOps &>(this->ops()) = *ops;
    startFill(nodes, dirA, filesA, dirB, filesB);
}
