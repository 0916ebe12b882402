#pragma once
// Older Bin view of two plain folders: like DlgFileViewBin, but every side is taken as a folder path.
// Folder renames are plain text joins made free by numbering only, and neither thumbnails nor the
// image viewer look into archives. Nothing in the application opens it.
#include "DlgFileViewPairBase.h"

class DlgFileViewBinDirFull : public DlgFileViewPairBase {
    Q_OBJECT
public:
    explicit DlgFileViewBinDirFull(QWidget *parent = nullptr);
    void setDirPair(QList<void *> nodes, QString dirA, QStringList filesA, QList<QByteArray> md5A, QString dirB,
                    QStringList filesB, QList<QByteArray> md5B);
};
