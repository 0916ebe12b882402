#include "DlgFileViewOpenCV2.h"

#include <QCoreApplication>

#include "ImgFeatureOpenCV.h"
#include "OpenCVGroupFeatures.h"

namespace {

// Every text the view looks up in its own context (the shared dialog asks in the context of the class
// it is); listed here so that the translation tools keep their entries.
[[maybe_unused]] const char *const kTexts[] = {
    QT_TRANSLATE_NOOP("DlgFileViewOpenCV2", "Thumb"),
    QT_TRANSLATE_NOOP("DlgFileViewOpenCV2", "Name"),
    QT_TRANSLATE_NOOP("DlgFileViewOpenCV2", "Size"),
    QT_TRANSLATE_NOOP("DlgFileViewOpenCV2", "Date"),
    QT_TRANSLATE_NOOP("DlgFileViewOpenCV2", "SimV"),
    QT_TRANSLATE_NOOP("DlgFileViewOpenCV2", "Another"),
    QT_TRANSLATE_NOOP("DlgFileViewOpenCV2", "full path"),
    QT_TRANSLATE_NOOP("DlgFileViewOpenCV2", "parent dir name"),
    QT_TRANSLATE_NOOP("DlgFileViewOpenCV2", "current dir name"),
    QT_TRANSLATE_NOOP("DlgFileViewOpenCV2", "insert parent dir-name at start"),
    QT_TRANSLATE_NOOP("DlgFileViewOpenCV2", "set parent dir-name"),
    QT_TRANSLATE_NOOP("DlgFileViewOpenCV2", "insert parent dir-name at end"),
    QT_TRANSLATE_NOOP("DlgFileViewOpenCV2", "delete dir"),
    QT_TRANSLATE_NOOP("DlgFileViewOpenCV2", "move dir other folder"),
    QT_TRANSLATE_NOOP("DlgFileViewOpenCV2", "rename dir-name"),
    QT_TRANSLATE_NOOP("DlgFileViewOpenCV2", "insert DirA name at start (A2B)"),
    QT_TRANSLATE_NOOP("DlgFileViewOpenCV2", "insert DirA name at end (A2B)"),
    QT_TRANSLATE_NOOP("DlgFileViewOpenCV2", "swap dir-name"),
    QT_TRANSLATE_NOOP("DlgFileViewOpenCV2", "insert DirB name at start (B2A)"),
    QT_TRANSLATE_NOOP("DlgFileViewOpenCV2", "insert DirB name at end (B2A)"),
    QT_TRANSLATE_NOOP("DlgFileViewOpenCV2", "move file other folder"),
    QT_TRANSLATE_NOOP("DlgFileViewOpenCV2", "File Info Detail"),
    QT_TRANSLATE_NOOP("DlgFileViewOpenCV2", "View Thumbnail"),
    QT_TRANSLATE_NOOP("DlgFileViewOpenCV2", "Thumbnail Size"),
    QT_TRANSLATE_NOOP("DlgFileViewOpenCV2", "Custom Size ..."),
    QT_TRANSLATE_NOOP("DlgFileViewOpenCV2", "Set Custom Size"),
    QT_TRANSLATE_NOOP("DlgFileViewOpenCV2", "Double Click View"),
    QT_TRANSLATE_NOOP("DlgFileViewOpenCV2", "Same Index"),
    QT_TRANSLATE_NOOP("DlgFileViewOpenCV2", "Pair Index"),
    QT_TRANSLATE_NOOP("DlgFileViewOpenCV2", "Free"),
    QT_TRANSLATE_NOOP("DlgFileViewOpenCV2", "Stop"),
    QT_TRANSLATE_NOOP("DlgFileViewOpenCV2", "FileListA : %1 file(s)"),
    QT_TRANSLATE_NOOP("DlgFileViewOpenCV2", "FileListB : %1 file(s)"),
    QT_TRANSLATE_NOOP("DlgFileViewOpenCV2", "FileListA : %1 file(s), %2 byte"),
    QT_TRANSLATE_NOOP("DlgFileViewOpenCV2", "FileListB : %1 file(s), %2 byte"),
    QT_TRANSLATE_NOOP("DlgFileViewOpenCV2", "FileListA :"),
    QT_TRANSLATE_NOOP("DlgFileViewOpenCV2", "FileListB :"),
    QT_TRANSLATE_NOOP("DlgFileViewOpenCV2", "Rename"),
    QT_TRANSLATE_NOOP("DlgFileViewOpenCV2", "\"%1\" cannot be used as a name: give one file or folder name, without \"/\" or \"\\\"."),
    QT_TRANSLATE_NOOP("DlgFileViewOpenCV2", "FileName="),
    QT_TRANSLATE_NOOP("DlgFileViewOpenCV2", "Rename(overlap)"),
    QT_TRANSLATE_NOOP("DlgFileViewOpenCV2", "val="),
    QT_TRANSLATE_NOOP("DlgFileViewOpenCV2", "Not sequence number"),
    QT_TRANSLATE_NOOP("DlgFileViewOpenCV2", "Sequence number start 0"),
    QT_TRANSLATE_NOOP("DlgFileViewOpenCV2", "Sequence number start %1"),
    QT_TRANSLATE_NOOP("DlgFileViewOpenCV2", "Not incr number from before line"),
};
[[maybe_unused]] const struct {
    const char *source;
    const char *comment;
} kCommentedTexts[] = {
    QT_TRANSLATE_NOOP3("DlgFileViewOpenCV2", "insert parent dir-name at start", "[!->], DirA"),
    QT_TRANSLATE_NOOP3("DlgFileViewOpenCV2", "set parent dir-name", "[V], DirA"),
    QT_TRANSLATE_NOOP3("DlgFileViewOpenCV2", "insert parent dir-name at end", "[<-!], DirA"),
    QT_TRANSLATE_NOOP3("DlgFileViewOpenCV2", "delete dir", "[Delete], DirA"),
};

std::unique_ptr<FeaturePairOps> makeOps(const ImgFeatureOpenCV *maker) {
    return makeFeaturePairOps<FeatureOpenCV>(
        "DlgFileViewOpenCV2", maker,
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

DlgFileViewOpenCV2::DlgFileViewOpenCV2(QWidget *parent)
    : DlgFileViewPairBase(
          makeOps(nullptr), [](QWidget *p) -> DFVBTableWidget * { return new DFVOpenCVTableWidget2(p); },
          parent) {}

void DlgFileViewOpenCV2::setDirPair(QList<void *> nodes, QString dirA, const QStringList &filesA,
                                    const QList<FeatureOpenCV> &featuresA, QString dirB,
                                    const QStringList &filesB, const QList<FeatureOpenCV> &featuresB,
                                    ImgFeatureOpenCV *imgFeature) {
    startFeatureFill(makeOps(imgFeature), sharedFeatures(featuresA), sharedFeatures(featuresB), nodes, dirA,
                     filesA, dirB, filesB);
}
