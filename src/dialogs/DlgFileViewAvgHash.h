#pragma once
// Pair view of the AvgHash group mode: files paired by average-hash similarity.
#include "DlgFileViewPairBase.h"
#include "FeatureAvgHash.h"

class ImgFeatureAvgHash;

class DlgFileViewAvgHash : public DlgFileViewPairBase {
    Q_OBJECT
public:
    explicit DlgFileViewAvgHash(QWidget *parent = nullptr);
    // imgFeature: the group data's maker, used for zip members and files without features; it must
    // outlive the dialog.
    void setDirPair(QList<void *> nodes, QString dirA, const QStringList &filesA,
                    const QList<FeatureAvgHash> &featuresA, QString dirB, const QStringList &filesB,
                    const QList<FeatureAvgHash> &featuresB, ImgFeatureAvgHash *imgFeature);
    // The mode's comparison with no keys yet: every fill computes them with the maker.
    static std::unique_ptr<PairViewOps> emptyOps(const ImgFeatureAvgHash *imgFeature);
};
