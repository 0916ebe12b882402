#pragma once
// Older Bin folder-pair view: the live Bin view's comparison and folder buttons, with plain name
// fields coloured by whether the two sides' texts are equal, no "Del A,B" button and tables without
// a file popup (the file popups do nothing). Nothing in the application opens it.
#include "DlgFileViewPairBase.h"

class DlgFileViewBin : public DlgFileViewPairBase {
    Q_OBJECT
public:
    explicit DlgFileViewBin(QWidget *parent = nullptr);
    void setDirPair(QList<void *> nodes, QString dirA, QStringList filesA, QList<QByteArray> md5A, QString dirB,
                    QStringList filesB, QList<QByteArray> md5B);
};
