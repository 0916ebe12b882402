#pragma once
// Reader of older OpenCV file data files ("TAVO_OPENCVF_4_0") and of colour-file data files
// ("TAVO_CF_2_0", "TAVO_CF_1_0"), whose nodes are read as OpenCV file nodes.
#include "ThreadLegacyLoad.h"

class ThreadOpenCVFileLoad : public ThreadLegacyLoad {
    Q_OBJECT

public:
    ThreadOpenCVFileLoad(Data *data, const QString &path);
    ~ThreadOpenCVFileLoad() override;

protected:
    Layout layoutOf(const QString &magic) const override;
    DataFeatureBase *ownGraph() const override;
    Node *newRecordNode() const override;
    bool groupLayout() const override { return false; }
    bool emptyContents(Node *) const override { return false; }
    bool progressWithoutTotal() const override { return true; }
};
