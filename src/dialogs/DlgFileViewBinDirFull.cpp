#include "DlgFileViewBinDirFull.h"

#include <QCoreApplication>

namespace {

// Every text the view looks up in its own context (the shared dialog asks in the context of the class
// it is); listed here so that the translation tools keep their entries.
[[maybe_unused]] const char *const kTexts[] = {
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "Thumb"),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "Name"),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "Size"),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "Date"),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "SimV"),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "Another"),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "full path"),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "parent dir name"),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "current dir name"),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "insert parent dir-name at start"),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "set parent dir-name"),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "insert parent dir-name at end"),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "delete dir"),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "move dir other folder"),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "rename dir-name"),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "insert DirA name at start (A2B)"),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "insert DirA name at end (A2B)"),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "swap dir-name"),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "insert DirB name at start (B2A)"),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "insert DirB name at end (B2A)"),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "move file other folder"),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "File Info Detail"),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "View Thumbnail"),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "Thumbnail Size"),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "Custom Size ..."),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "Set Custom Size"),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "Double Click View"),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "Same Index"),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "Pair Index"),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "Free"),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "Stop"),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "FileListA : %1 file(s)"),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "FileListB : %1 file(s)"),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "FileListA : %1 file(s), %2 byte"),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "FileListB : %1 file(s), %2 byte"),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "FileListA :"),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "FileListB :"),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "Rename"),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "\"%1\" cannot be used as a name: give one file or folder name, without \"/\" or \"\\\"."),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "FileName="),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "Rename(overlap)"),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "val="),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "Not sequence number"),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "Sequence number start 0"),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "Sequence number start %1"),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "Not incr number from before line"),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "Exist only left side"),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "Exist only right side"),
    QT_TRANSLATE_NOOP("DlgFileViewBinDirFull", "Left : Right = %1 : %2"),
};
[[maybe_unused]] const struct {
    const char *source;
    const char *comment;
} kCommentedTexts[] = {
    QT_TRANSLATE_NOOP3("DlgFileViewBinDirFull", "insert parent dir-name at start", "[!->], DirA"),
    QT_TRANSLATE_NOOP3("DlgFileViewBinDirFull", "set parent dir-name", "[V], DirA"),
    QT_TRANSLATE_NOOP3("DlgFileViewBinDirFull", "insert parent dir-name at end", "[<-!], DirA"),
    QT_TRANSLATE_NOOP3("DlgFileViewBinDirFull", "delete dir", "[Delete], DirA"),
};

} // namespace

DlgFileViewBinDirFull::DlgFileViewBinDirFull(QWidget *parent)
    : DlgFileViewPairBase(std::make_unique<Md5PairOps>("DlgFileViewBinDirFull"),
                          [](QWidget *p) -> DFVBTableWidget * { return new DFVBTableWidget2(p); }, parent,
                          PairViewStyle::older(true)) {}

void DlgFileViewBinDirFull::setDirPair(QList<void *> nodes, QString dirA, QStringList filesA,
                                       QList<QByteArray> md5A, QString dirB, QStringList filesB,
                                       QList<QByteArray> md5B) {
    static_cast<Md5PairOps &>(ops()).setKeys(md5A, md5B);
    startFill(nodes, dirA, filesA, dirB, filesB);
}
