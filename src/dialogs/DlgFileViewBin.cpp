/*
 * Sets up the shared pair view with MD5 keys, the base table class and the older(false) style.
 */
#include "DlgFileViewBin.h"

DlgFileViewBin::DlgFileViewBin(QWidget *parent)
    : DlgFileViewPairBase(std::make_unique<Md5PairOps>(),
                          [](QWidget *p) -> DFVBTableWidget * { return new DFVBTableWidget(p); }, parent,
                          PairViewStyle::older(false)) {}

void DlgFileViewBin::setDirPair(QList<void *> nodes, QString dirA, QStringList filesA, QList<QByteArray> md5A,
                                QString dirB, QStringList filesB, QList<QByteArray> md5B) {
    // The cast is unchecked; it relies on the constructor passing an Md5PairOps.
    static_cast<Md5PairOps &>(ops()).setKeys(md5A, md5B);
    startFill(nodes, dirA, filesA, dirB, filesB);
}
