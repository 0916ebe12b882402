/*
 * Sets up the shared pair view with MD5 keys, DFVBTableWidget2 tables and the older(true) style.
 */
#include "DlgFileViewBinDirFull.h"

DlgFileViewBinDirFull::DlgFileViewBinDirFull(QWidget *parent)
    : DlgFileViewPairBase(std::make_unique<Md5PairOps>(),
                          [](QWidget *p) -> DFVBTableWidget * { return new DFVBTableWidget2(p); }, parent,
                          PairViewStyle::older(true)) {}

void DlgFileViewBinDirFull::setDirPair(QList<void *> nodes, QString dirA, QStringList filesA,
                                       QList<QByteArray> md5A, QString dirB, QStringList filesB,
                                       QList<QByteArray> md5B) {
    // Setting the keys first keeps the fill from starting with an earlier pair's values.
    static_cast<Md5PairOps &>(ops()).setKeys(md5A, md5B);
    startFill(nodes, dirA, filesA, dirB, filesB);
}
