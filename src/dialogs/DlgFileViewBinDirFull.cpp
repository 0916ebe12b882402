#include "DlgFileViewBinDirFull.h"

namespace {

PairViewStyle foldersStyle() {
    PairViewStyle s;
    s.deleteBothButton = false;
    s.plainNameFields = true;
    s.foldersOnly = true;
    s.viewerReadsArchive = false;
    return s;
}

} // namespace

DlgFileViewBinDirFull::DlgFileViewBinDirFull(QWidget *parent)
    : DlgFileViewPairBase(std::make_unique<Md5PairOps>("DlgFileViewBinDirFull"),
                          [](QWidget *p) -> DFVBTableWidget * { return new DFVBTableWidget2(p); }, parent,
                          foldersStyle()) {}

void DlgFileViewBinDirFull::setDirPair(QList<void *> nodes, QString dirA, QStringList filesA,
                                       QList<QByteArray> md5A, QString dirB, QStringList filesB,
                                       QList<QByteArray> md5B) {
    static_cast<Md5PairOps &>(ops()).setKeys(md5A, md5B);
    startFill(nodes, dirA, filesA, dirB, filesB);
}
