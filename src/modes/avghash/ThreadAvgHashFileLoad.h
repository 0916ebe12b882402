#pragma once
// Reader of older AvgHash file data files ("TAVO_AVGHASHF_4_0") and of colour-file data files
// ("TAVO_CF_2_0", "TAVO_CF_1_0"), whose third node field becomes the average hash.
#include "ThreadAvgHashLoadBase.h"

class ThreadAvgHashFileLoad : public ThreadAvgHashLoadBase {
    Q_OBJECT

public:
    ThreadAvgHashFileLoad(Data *data, const QString &path) : ThreadAvgHashLoadBase(data, path) {}

protected:
    bool acceptsMagic(const QString &magic) const override;
    bool groupLayout() const override { return false; }
};
