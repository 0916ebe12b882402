/*
 * Binds the shared legacy loader to OpenCV group graphs by overriding its format, graph, node and
 * emptiness hooks.
 */
#pragma once
// Reader of older OpenCV group data files ("TAVO_OPENCVG_5_0").
#include "ThreadLegacyLoad.h"

class ThreadOpenCVGroupLoad : public ThreadLegacyLoad {
    Q_OBJECT

public:
    ThreadOpenCVGroupLoad(Data *data, const QString &path);
    ~ThreadOpenCVGroupLoad() override;

protected:
    Layout layoutOf(const QString &magic) const override;
    DataFeatureBase *ownGraph() const override;
    Node *newRecordNode() const override;
    // True whatever the magic, unlike layoutOf().
    bool groupLayout() const override { return true; }
    bool emptyContents(Node *node) const override;
};
