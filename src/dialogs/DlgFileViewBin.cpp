#include "DlgFileViewBin.h"

#include <QCoreApplication>

namespace {

// Every text the view looks up in its own context (the shared dialog asks in the context of the class
// it is); listed here so that the translation tools keep their entries.
[[maybe_unused]] const char *const kTexts[] = {
    QT_TRANSLATE_NOOP("DlgFileViewBin", "Thumb"),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "Name"),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "Size"),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "Date"),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "SimV"),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "Another"),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "full path"),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "parent dir name"),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "current dir name"),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "insert parent dir-name at start"),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "set parent dir-name"),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "insert parent dir-name at end"),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "delete dir"),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "move dir other folder"),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "rename dir-name"),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "insert DirA name at start (A2B)"),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "insert DirA name at end (A2B)"),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "swap dir-name"),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "insert DirB name at start (B2A)"),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "insert DirB name at end (B2A)"),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "move file other folder"),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "File Info Detail"),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "View Thumbnail"),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "Thumbnail Size"),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "Custom Size ..."),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "Set Custom Size"),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "Double Click View"),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "Same Index"),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "Pair Index"),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "Free"),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "Stop"),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "FileListA : %1 file(s)"),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "FileListB : %1 file(s)"),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "FileListA : %1 file(s), %2 byte"),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "FileListB : %1 file(s), %2 byte"),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "FileListA :"),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "FileListB :"),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "Rename"),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "\"%1\" cannot be used as a name: give one file or folder name, without \"/\" or \"\\\"."),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "FileName="),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "Rename(overlap)"),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "val="),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "Not sequence number"),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "Sequence number start 0"),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "Sequence number start %1"),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "Not incr number from before line"),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "Exist only left side"),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "Exist only right side"),
    QT_TRANSLATE_NOOP("DlgFileViewBin", "Left : Right = %1 : %2"),
};
[[maybe_unused]] const struct {
    const char *source;
    const char *comment;
} kCommentedTexts[] = {
    QT_TRANSLATE_NOOP3("DlgFileViewBin", "insert parent dir-name at start", "[!->], DirA"),
    QT_TRANSLATE_NOOP3("DlgFileViewBin", "set parent dir-name", "[V], DirA"),
    QT_TRANSLATE_NOOP3("DlgFileViewBin", "insert parent dir-name at end", "[<-!], DirA"),
    QT_TRANSLATE_NOOP3("DlgFileViewBin", "delete dir", "[Delete], DirA"),
};

} // namespace

DlgFileViewBin::DlgFileViewBin(QWidget *parent)
    : DlgFileViewPairBase(std::make_unique<Md5PairOps>("DlgFileViewBin"),
                          [](QWidget *p) -> DFVBTableWidget * { return new DFVBTableWidget(p); }, parent,
                          PairViewStyle::older(false)) {}

void DlgFileViewBin::setDirPair(QList<void *> nodes, QString dirA, QStringList filesA, QList<QByteArray> md5A,
                                QString dirB, QStringList filesB, QList<QByteArray> md5B) {
    static_cast<Md5PairOps &>(ops()).setKeys(md5A, md5B);
    startFill(nodes, dirA, filesA, dirB, filesB);
}
