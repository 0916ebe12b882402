/*
 * Runs the shared pair view with MD5 values as the keys, and registers the view's texts for
 * translation. The constructor gives the base an Md5PairOps and a factory for its tables;
 * setDirPair later puts the keys of both sides into that same object and starts the fill. The two
 * text arrays take no part in this: no code here reads them, they exist so that the translation
 * tools find the strings under this class's context.
 */
#include "DlgFileViewBin2.h"

#include <QCoreApplication>

namespace {

// Every text the view looks up in its own context (the shared dialog asks in the context of the class
// it is); listed here so that the translation tools keep their entries.
[[maybe_unused]] const char *const kTexts[] = {
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "Thumb"),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "Name"),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "Size"),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "Date"),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "SimV"),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "Another"),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "full path"),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "parent dir name"),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "current dir name"),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "insert parent dir-name at start"),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "set parent dir-name"),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "insert parent dir-name at end"),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "delete dir"),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "move dir other folder"),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "rename dir-name"),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "insert DirA name at start (A2B)"),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "insert DirA name at end (A2B)"),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "swap dir-name"),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "insert DirB name at start (B2A)"),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "insert DirB name at end (B2A)"),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "move file other folder"),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "File Info Detail"),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "View Thumbnail"),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "Thumbnail Size"),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "Custom Size ..."),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "Set Custom Size"),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "Double Click View"),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "Same Index"),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "Pair Index"),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "Free"),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "Stop"),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "FileListA : %1 file(s)"),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "FileListB : %1 file(s)"),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "FileListA : %1 file(s), %2 byte"),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "FileListB : %1 file(s), %2 byte"),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "FileListA :"),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "FileListB :"),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "Rename"),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "\"%1\" cannot be used as a name: give one file or folder name, without \"/\" or \"\\\"."),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "FileName="),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "Rename(overlap)"),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "val="),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "Not sequence number"),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "Sequence number start 0"),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "Sequence number start %1"),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "Not incr number from before line"),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "Exist only left side"),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "Exist only right side"),
    QT_TRANSLATE_NOOP("DlgFileViewBin2", "Left : Right = %1 : %2"),
};
// QT_TRANSLATE_NOOP3 expands to a braced pair of text and comment, so these entries need a struct
// and cannot join the plain array above. A comment makes a separate entry: "delete dir" alone and
// "delete dir" with "[Delete], DirA" are translated independently, and a lookup has to pass the
// same comment to find the second.
[[maybe_unused]] const struct {
    const char *source;
    const char *comment;
} kCommentedTexts[] = {
    QT_TRANSLATE_NOOP3("DlgFileViewBin2", "insert parent dir-name at start", "[!->], DirA"),
    QT_TRANSLATE_NOOP3("DlgFileViewBin2", "set parent dir-name", "[V], DirA"),
    QT_TRANSLATE_NOOP3("DlgFileViewBin2", "insert parent dir-name at end", "[<-!], DirA"),
    QT_TRANSLATE_NOOP3("DlgFileViewBin2", "delete dir", "[Delete], DirA"),
};

} // namespace

// The base receives a function instead of finished tables, so it can create them itself with the
// parent it chooses. No style is passed, so the base's default applies.
DlgFileViewBin2::DlgFileViewBin2(QWidget *parent)
    : DlgFileViewPairBase(std::make_unique<Md5PairOps>(),
                          [](QWidget *p) -> DFVBTableWidget * { return new DFVBTableWidget22(p); }, parent) {}

// The MD5 lists go only to the comparison object, while the nodes, folders and file names go only
// to the base.
void DlgFileViewBin2::setDirPair(QList<void *> nodes, QString dirA, QStringList filesA, QList<QByteArray> md5A,
                                 QString dirB, QStringList filesB, QList<QByteArray> md5B) {
    // The cast is unchecked and holds because the constructor installed an Md5PairOps; another
    // comparison type there would make it undefined behaviour. The keys are set before the fill
    // starts, so that it does not begin with those of an earlier pair.
    static_cast<Md5PairOps &>(ops()).setKeys(md5A, md5B);
    startFill(nodes, dirA, filesA, dirB, filesB);
}
