#pragma once
// Reader of older AvgHash group data files ("TAVO_AVGHASHG_5_0").
#include "ThreadAvgHashLoadBase.h"

class ThreadAvgHashGroupLoad : public ThreadAvgHashLoadBase {
    Q_OBJECT

public:
    ThreadAvgHashGroupLoad(Data *data, const QString &path) : ThreadAvgHashLoadBase(data, path) {}

protected:
    bool acceptsMagic(const QString &magic) const override;
    bool groupLayout() const override { return true; }
};
