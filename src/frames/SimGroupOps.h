#pragma once
// What the similarity-valued group modes (AvgHash, OpenCV) share: the similarity texts
// ("p/q/r" or "p/q"), their filters and the gradient of the Sim cell.
#include "GroupModeOps.h"

#include <QVector>

class SimGroupOps : public GroupModeOps {
public:
    // Both graphs are feature graphs (DataFeatureBase): one body each for these.
    void clear(Data *data) const override;
    void clearQuery(Data *data) const override;
    void removePairEdge(Data *data, Node *a, Node *b) const override;
    // The "/"-separated numbers of a similarity text; a part that is no number reads 0.
    static QVector<float> simNumbers(const QByteArray &simVal);
    // The first of them (simNumbers(simVal)[0]).
    static float firstSimNumber(const QByteArray &simVal);

    bool passesValue(const Edge *edge, int compType) const override;
    void reviewRange(Data *data, Side side, int *first, int *end) const override;
    bool reviewPassesValue(const Edge *edge) const override;
    QVariant simCellData(const Edge *edge, int role, int width) const override;
};
