#include "DlgFileViewBin.h"

namespace {

PairViewStyle olderStyle() {
    PairViewStyle s;
    s.deleteBothButton = false;
    s.plainNameFields = true;
    s.viewerReadsArchive = false;
    return s;
}

} // namespace

DlgFileViewBin::DlgFileViewBin(QWidget *parent)
    : DlgFileViewPairBase(std::make_unique<Md5PairOps>("DlgFileViewBin"),
                          [](QWidget *p) -> DFVBTableWidget * { return new DFVBTableWidget(p); }, parent,
                          olderStyle()) {}

void DlgFileViewBin::setDirPair(QList<void *> nodes, QString dirA, QStringList filesA, QList<QByteArray> md5A,
                                QString dirB, QStringList filesB, QList<QByteArray> md5B) {
    static_cast<Md5PairOps &>(ops()).setKeys(md5A, md5B);
    startFill(nodes, dirA, filesA, dirB, filesB);
}
