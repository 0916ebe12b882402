#pragma once
// The older AvgHash data files are read by the shared older-format reader; the AvgHash readers
// supply the node class, the mode mutex and the tree entry.
#include "ThreadLegacyLoad.h"

class ThreadAvgHashLoadBase : public ThreadLegacyLoad {
    Q_OBJECT

public:
    ~ThreadAvgHashLoadBase() override;

protected:
    ThreadAvgHashLoadBase(Data *data, const QString &path);
    // True when the reader takes this magic.
    virtual bool acceptsMagic(const QString &magic) const = 0;

    Layout layoutOf(const QString &magic) const override;
    DataFeatureBase *ownGraph() const override;
    Node *newRecordNode() const override;
    bool emptyContents(Node *node) const override;
};
