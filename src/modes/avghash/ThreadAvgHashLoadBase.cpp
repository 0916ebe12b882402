/*
 * Tells the shared older-format reader which layout a magic stands for, which graph takes the
 * records and which node class to create. Concrete readers steer this through acceptsMagic and
 * groupLayout.
 */
#include "ThreadAvgHashLoadBase.h"

#include "DataAvgHashBase.h"
#include "NodeAvgHashFile.h"
#include "NodeAvgHashGroup.h"

ThreadAvgHashLoadBase::ThreadAvgHashLoadBase(Data *d, const QString &p) : ThreadLegacyLoad(d, p) {}

ThreadAvgHashLoadBase::~ThreadAvgHashLoadBase() = default;

ThreadLegacyLoad::Layout ThreadAvgHashLoadBase::layoutOf(const QString &magic) const {
    if (!acceptsMagic(magic)) return LAYOUT_NONE;
    if (magic == QLatin1String("TAVO_CF_2_0")) return LAYOUT_PAIRS;
    if (magic == QLatin1String("TAVO_CF_1_0")) return LAYOUT_PAIRS_NO_TOTAL;
    // Any other accepted magic, such as TAVO_AVGHASHG_5_0, uses the full layout.
    return LAYOUT_FULL;
}

DataFeatureBase *ThreadAvgHashLoadBase::ownGraph() const {
    return dynamic_cast<DataAvgHashBase *>(data);
}

Node *ThreadAvgHashLoadBase::newRecordNode() const {
    if (groupLayout()) return new NodeAvgHashGroup;
    return new NodeAvgHashFile;
}

bool ThreadAvgHashLoadBase::emptyContents(Node *node) const {
    // The cast gives null for a file node, so only a group can count as empty.
    auto *g = dynamic_cast<NodeAvgHashGroup *>(node);
    return g && g->hashes.isEmpty();
}
