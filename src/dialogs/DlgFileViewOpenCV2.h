#pragma once
// Pair view of the OpenCV group mode: files paired by keypoint-feature similarity.
#include "DlgFileViewPairBase.h"
#include "FeatureOpenCV.h"

class ImgFeatureOpenCV;

class DlgFileViewOpenCV2 : public DlgFileViewPairBase {
    Q_OBJECT
public:
    explicit DlgFileViewOpenCV2(QWidget *parent = nullptr);
    // imgFeature: the group data's maker, used for zip members and files without features; it must
    // outlive the dialog.
    void setDirPair(QList<void *> nodes, QString dirA, const QStringList &filesA,
                    const QList<FeatureOpenCV> &featuresA, QString dirB, const QStringList &filesB,
                    const QList<FeatureOpenCV> &featuresB, ImgFeatureOpenCV *imgFeature);
    // The mode's comparison with no keys yet: every fill computes them with the maker.
    static std::unique_ptr<PairViewOps> emptyOps(const ImgFeatureOpenCV *imgFeature);
};
