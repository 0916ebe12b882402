#include "DlgFileViewAvgHash.h"

#include "ImgFeatureAvgHash.h"
#include "NodeAvgHashGroup.h"

namespace {

FeaturePairOps::FeatureList shared(const QList<FeatureAvgHash> &list) {
    FeaturePairOps::FeatureList out;
    out.reserve(list.size());
    for (const FeatureAvgHash &f : list) out.append(std::make_shared<FeatureAvgHash>(f));
    return out;
}

std::unique_ptr<FeaturePairOps> makeOps(const ImgFeatureAvgHash *maker) {
    auto zipKeys = [maker](const QList<FileData> &members, FeaturePairOps::FeatureList *out) {
        if (!maker) return;
        QList<FeatureAvgHash> list;
        groupHashesFromZip(members, maker, &list, 3);
        *out = shared(list);
    };
    auto fileKeys = [maker](const QString &dir, const QStringList &names, FeaturePairOps::FeatureList *out) {
        if (!maker) return;
        QList<FeatureAvgHash> list;
        groupHashesFromDir(dir, names, maker, &list, 3);
        *out = shared(list);
    };
    return std::make_unique<FeaturePairOps>("DlgFileViewAvgHash", zipKeys, fileKeys);
}

} // namespace

std::unique_ptr<PairViewOps> DlgFileViewAvgHash::emptyOps(const ImgFeatureAvgHash *imgFeature) { return makeOps(imgFeature); }

DlgFileViewAvgHash::DlgFileViewAvgHash(QWidget *parent)
    : DlgFileViewPairBase(makeOps(nullptr),
                          [](QWidget *p) -> DFVBTableWidget * { return new DFVAvgHashTableWidget2(p); }, parent) {}

void DlgFileViewAvgHash::setDirPair(QList<void *> nodes, QString dirA, const QStringList &filesA,
                                    const QList<FeatureAvgHash> &featuresA, QString dirB, const QStringList &filesB,
                                    const QList<FeatureAvgHash> &featuresB, ImgFeatureAvgHash *imgFeature) {
    std::unique_ptr<FeaturePairOps> ops = makeOps(imgFeature);
    ops->setKeys(shared(featuresA), shared(featuresB));
    static_cast<FeaturePairOps &>(this->ops()) = *ops;
    startFill(nodes, dirA, filesA, dirB, filesB);
}
