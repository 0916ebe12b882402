#include "NodeBinFile.h"

#include "AppSettings.h"
#include "AuxFile.h"
#include "AuxHash.h"
#include "GroupMd5List.h"
#include "ModeInfo.h"
#include "NodeBinGroup.h"
#include "NodeUtil.h"

NodeBinFile::~NodeBinFile() = default;

namespace {

// The MD5 of the first representative image of a Bin group. Every comparison type (1 to 3) takes
// the first image entry first, and a converted group keeps one MD5 only, so type 1 gives it
// without reading the other representatives.
void computeBinGroupFeature(Node *node, Data *) {
    NodeBinGroup *g = static_cast<NodeBinGroup *>(node);
    const int type = settingInt(GRP_SIM_TYPE);
    QList<QByteArray> list;
    if (type >= 1 && type <= 3) list = groupMd5ListOfGroup(g->path, g->lFileName, g->bDir, 1);
    g->lMd5 = list.mid(0, 1);
}

// A converted group takes its representative MD5 list afresh by the group comparison type.
void refreshBinGroupAfterConvert(Node *node) {
    NodeBinGroup *g = static_cast<NodeBinGroup *>(node);
    g->lMd5 = groupMd5ListOfGroup(g->path, g->lFileName, g->bDir, settingInt(GRP_SIM_TYPE));
}

} // namespace

void registerBinNodeClasses() {
    NodeClassOps f = recordClassOps<NodeBinFile>(ModeId::BIN_FILE);
    f.featureSize = [](const Node *n) { return int(static_cast<const NodeBinFile *>(n)->baMd5.size()); };
    f.computeFeature = [](Node *n, Data *) {
        NodeBinFile *node = static_cast<NodeBinFile *>(n);
        node->baMd5 = AuxFile::md5(node->path, -1);
    };
    registerNodeClass<NodeBinFile>(f);

    NodeClassOps g = recordClassOps<NodeBinGroup>(ModeId::BIN_GROUP);
    g.featureSize = [](const Node *n) { return int(static_cast<const NodeBinGroup *>(n)->lMd5.size()); };
    g.computeFeature = computeBinGroupFeature;
    g.afterConvert = refreshBinGroupAfterConvert;
    registerNodeClass<NodeBinGroup>(g);
}

namespace {
// Known to the node factory from the start, as the AvgHash node classes are.
const bool registeredAtStart = (registerBinNodeClasses(), true);
} // namespace
