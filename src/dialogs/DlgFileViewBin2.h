#pragma once
// Pair view of the Bin group mode: the two sides' files compared by MD5.
#include "DlgFileViewPairBase.h"

class DlgFileViewBin2 : public DlgFileViewPairBase {
    Q_OBJECT
public:
    explicit DlgFileViewBin2(QWidget *parent = nullptr);
    void setDirPair(QList<void *> nodes, QString dirA, QStringList filesA, QList<QByteArray> md5A, QString dirB,
                    QStringList filesB, QList<QByteArray> md5B);
};
