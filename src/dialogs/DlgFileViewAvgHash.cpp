#include "DlgFileViewAvgHash.h"

#include <QCoreApplication>

#include "ImgFeatureAvgHash.h"
#include "NodeAvgHashGroup.h"

namespace {

// Every text the view looks up in its own context (the shared dialog asks in the context of the class
// it is); listed here so that the translation tools keep their entries.
[[maybe_unused]] const char *const kTexts[] = {
    QT_TRANSLATE_NOOP("DlgFileViewAvgHash", "Thumb"),
    QT_TRANSLATE_NOOP("DlgFileViewAvgHash", "Name"),
    QT_TRANSLATE_NOOP("DlgFileViewAvgHash", "Size"),
    QT_TRANSLATE_NOOP("DlgFileViewAvgHash", "Date"),
    QT_TRANSLATE_NOOP("DlgFileViewAvgHash", "SimV"),
    QT_TRANSLATE_NOOP("DlgFileViewAvgHash", "Another"),
    QT_TRANSLATE_NOOP("DlgFileViewAvgHash", "full path"),
    QT_TRANSLATE_NOOP("DlgFileViewAvgHash", "parent dir name"),
    QT_TRANSLATE_NOOP("DlgFileViewAvgHash", "current dir name"),
    QT_TRANSLATE_NOOP("DlgFileViewAvgHash", "insert parent dir-name at start"),
    QT_TRANSLATE_NOOP("DlgFileViewAvgHash", "set parent dir-name"),
    QT_TRANSLATE_NOOP("DlgFileViewAvgHash", "insert parent dir-name at end"),
    QT_TRANSLATE_NOOP("DlgFileViewAvgHash", "delete dir"),
    QT_TRANSLATE_NOOP("DlgFileViewAvgHash", "move dir other folder"),
    QT_TRANSLATE_NOOP("DlgFileViewAvgHash", "rename dir-name"),
    QT_TRANSLATE_NOOP("DlgFileViewAvgHash", "insert DirA name at start (A2B)"),
    QT_TRANSLATE_NOOP("DlgFileViewAvgHash", "insert DirA name at end (A2B)"),
    QT_TRANSLATE_NOOP("DlgFileViewAvgHash", "swap dir-name"),
    QT_TRANSLATE_NOOP("DlgFileViewAvgHash", "insert DirB name at start (B2A)"),
    QT_TRANSLATE_NOOP("DlgFileViewAvgHash", "insert DirB name at end (B2A)"),
    QT_TRANSLATE_NOOP("DlgFileViewAvgHash", "move file other folder"),
    QT_TRANSLATE_NOOP("DlgFileViewAvgHash", "File Info Detail"),
    QT_TRANSLATE_NOOP("DlgFileViewAvgHash", "View Thumbnail"),
    QT_TRANSLATE_NOOP("DlgFileViewAvgHash", "Thumbnail Size"),
    QT_TRANSLATE_NOOP("DlgFileViewAvgHash", "Custom Size ..."),
    QT_TRANSLATE_NOOP("DlgFileViewAvgHash", "Set Custom Size"),
    QT_TRANSLATE_NOOP("DlgFileViewAvgHash", "Double Click View"),
    QT_TRANSLATE_NOOP("DlgFileViewAvgHash", "Same Index"),
    QT_TRANSLATE_NOOP("DlgFileViewAvgHash", "Pair Index"),
    QT_TRANSLATE_NOOP("DlgFileViewAvgHash", "Free"),
    QT_TRANSLATE_NOOP("DlgFileViewAvgHash", "Stop"),
    QT_TRANSLATE_NOOP("DlgFileViewAvgHash", "FileListA : %1 file(s)"),
    QT_TRANSLATE_NOOP("DlgFileViewAvgHash", "FileListB : %1 file(s)"),
    QT_TRANSLATE_NOOP("DlgFileViewAvgHash", "FileListA : %1 file(s), %2 byte"),
    QT_TRANSLATE_NOOP("DlgFileViewAvgHash", "FileListB : %1 file(s), %2 byte"),
    QT_TRANSLATE_NOOP("DlgFileViewAvgHash", "FileListA :"),
    QT_TRANSLATE_NOOP("DlgFileViewAvgHash", "FileListB :"),
    QT_TRANSLATE_NOOP("DlgFileViewAvgHash", "Rename"),
    QT_TRANSLATE_NOOP("DlgFileViewAvgHash", "\"%1\" cannot be used as a name: give one file or folder name, without \"/\" or \"\\\"."),
    QT_TRANSLATE_NOOP("DlgFileViewAvgHash", "FileName="),
    QT_TRANSLATE_NOOP("DlgFileViewAvgHash", "Rename(overlap)"),
    QT_TRANSLATE_NOOP("DlgFileViewAvgHash", "val="),
    QT_TRANSLATE_NOOP("DlgFileViewAvgHash", "Not sequence number"),
    QT_TRANSLATE_NOOP("DlgFileViewAvgHash", "Sequence number start 0"),
    QT_TRANSLATE_NOOP("DlgFileViewAvgHash", "Sequence number start %1"),
    QT_TRANSLATE_NOOP("DlgFileViewAvgHash", "Not incr number from before line"),
};
[[maybe_unused]] const struct {
    const char *source;
    const char *comment;
} kCommentedTexts[] = {
    QT_TRANSLATE_NOOP3("DlgFileViewAvgHash", "insert parent dir-name at start", "[!->], DirA"),
    QT_TRANSLATE_NOOP3("DlgFileViewAvgHash", "set parent dir-name", "[V], DirA"),
    QT_TRANSLATE_NOOP3("DlgFileViewAvgHash", "insert parent dir-name at end", "[<-!], DirA"),
    QT_TRANSLATE_NOOP3("DlgFileViewAvgHash", "delete dir", "[Delete], DirA"),
};

std::unique_ptr<FeaturePairOps> makeOps(const ImgFeatureAvgHash *maker) {
    return makeFeaturePairOps<FeatureAvgHash>(
        "DlgFileViewAvgHash", maker,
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

DlgFileViewAvgHash::DlgFileViewAvgHash(QWidget *parent)
    : DlgFileViewPairBase(
          makeOps(nullptr), [](QWidget *p) -> DFVBTableWidget * { return new DFVAvgHashTableWidget2(p); },
          parent) {}

void DlgFileViewAvgHash::setDirPair(QList<void *> nodes, QString dirA, const QStringList &filesA,
                                    const QList<FeatureAvgHash> &featuresA, QString dirB,
                                    const QStringList &filesB, const QList<FeatureAvgHash> &featuresB,
                                    ImgFeatureAvgHash *imgFeature) {
    startFeatureFill(makeOps(imgFeature), sharedFeatures(featuresA), sharedFeatures(featuresB), nodes, dirA,
                     filesA, dirB, filesB);
}
