/*
 * Tells the node factory how to measure and compute the features of the AvgHash file and group
 * nodes. One function registers both classes, and a constant at the end of the file runs it during
 * static initialisation. Computing uses the hash parameters of the data object if it has them,
 * otherwise defaults.
 */
#include "NodeAvgHashFile.h"

#include "AppSettings.h"
#include "DataAvgHashBase.h"
#include "ImgFeatureAvgHash.h"
#include "ModeInfo.h"
#include "NodeAvgHashGroup.h"
#include "NodeUtil.h"

NodeAvgHashFile::~NodeAvgHashFile() = default;

namespace {

const ImgFeatureAvgHash *paramsOf(Data *data, ImgFeatureAvgHash *fallback) {
    // The cast gives null for null data or another data class, and the fallback is used. That one
    // lives on the caller's stack, so the pointer must not outlive the call.
    if (auto *d = dynamic_cast<DataAvgHashBase *>(data))
        if (d->imgFeature()) return d->imgFeature();
    return fallback;
}

} // namespace

void registerAvgHashNodeClasses() {
    NodeClassOps f = recordClassOps<NodeAvgHashFile>(ModeId::AVGHASH_FILE);
    f.featureSize = [](const Node *n) {
        return int(static_cast<const NodeAvgHashFile *>(n)->hash.hash.size());
    };
    f.computeFeature = [](Node *n, Data *data) {
        ImgFeatureAvgHash def;
        auto *node = static_cast<NodeAvgHashFile *>(n);
        ImgFeatureAvgHash::getFeature(node->path, paramsOf(data, &def), &node->hash);
    };
    registerNodeClass<NodeAvgHashFile>(f);

    NodeClassOps g = recordClassOps<NodeAvgHashGroup>(ModeId::AVGHASH_GROUP);
    // Counts hashes, not bytes: a group with three hashes gives 3, while a file node with an
    // 8-byte hash gives 8.
    g.featureSize = [](const Node *n) {
        return int(static_cast<const NodeAvgHashGroup *>(n)->hashes.size());
    };
    g.computeFeature = [](Node *n, Data *data) {
        ImgFeatureAvgHash def;
        auto *node = static_cast<NodeAvgHashGroup *>(n);
        groupFilesAndHashes(node->path, paramsOf(data, &def), settingInt(GRP_SIM_TYPE), &node->files,
                            &node->hashes);
    };
    registerNodeClass<NodeAvgHashGroup>(g);
}

namespace {
// Known to the node factory from the start, as the Bin node classes are.
const bool registeredAtStart = (registerAvgHashNodeClasses(), true);
} // namespace
