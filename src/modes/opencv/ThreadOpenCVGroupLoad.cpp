#include "ThreadOpenCVGroupLoad.h"

#include "DataOpenCVGroup.h"

ThreadOpenCVGroupLoad::ThreadOpenCVGroupLoad(Data *d, const QString &p) : ThreadLegacyLoad(d, p) {}

ThreadOpenCVGroupLoad::~ThreadOpenCVGroupLoad() = default;

ThreadLegacyLoad::Layout ThreadOpenCVGroupLoad::layoutOf(const QString &magic) const {
    return magic == QLatin1String("TAVO_OPENCVG_5_0") ? LAYOUT_FULL : LAYOUT_NONE;
}

QMutex *ThreadOpenCVGroupLoad::modeMutex() const {
    auto *d = dynamic_cast<DataOpenCVGroup *>(data);
    return d ? &d->modeMutex : nullptr;
}

Node *ThreadOpenCVGroupLoad::newRecordNode() const {
    return new NodeOpenCVGroup;
}

bool ThreadOpenCVGroupLoad::emptyContents(Node *node) const {
    auto *g = dynamic_cast<NodeOpenCVGroup *>(node);
    return g && g->features.isEmpty();
}

void ThreadOpenCVGroupLoad::indexLoaded(Node *node) {
    static_cast<DataOpenCVGroup *>(data)->indexLoadedNode(node);
}
