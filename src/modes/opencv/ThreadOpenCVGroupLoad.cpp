/*
 * Answers the legacy loader's questions for group files: accepted magic, target graph, node type
 * and emptiness.
 */
#include "ThreadOpenCVGroupLoad.h"

#include "DataOpenCVGroup.h"

ThreadOpenCVGroupLoad::ThreadOpenCVGroupLoad(Data *d, const QString &p) : ThreadLegacyLoad(d, p) {}

ThreadOpenCVGroupLoad::~ThreadOpenCVGroupLoad() = default;

ThreadLegacyLoad::Layout ThreadOpenCVGroupLoad::layoutOf(const QString &magic) const {
    return magic == QLatin1String("TAVO_OPENCVG_5_0") ? LAYOUT_FULL : LAYOUT_NONE;
}

// Null when data holds another graph type.
DataFeatureBase *ThreadOpenCVGroupLoad::ownGraph() const {
    return dynamic_cast<DataOpenCVGroup *>(data);
}

Node *ThreadOpenCVGroupLoad::newRecordNode() const {
    return new NodeOpenCVGroup;
}

// Only features count: a group with file names but no features is empty.
bool ThreadOpenCVGroupLoad::emptyContents(Node *node) const {
    auto *g = dynamic_cast<NodeOpenCVGroup *>(node);
    return g && g->features.isEmpty();
}
