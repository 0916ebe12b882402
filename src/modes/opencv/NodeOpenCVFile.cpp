/*
 * Registers the file and group node classes with the node factory while static objects are
 * initialised. Each class gets operations that cast the generic Node to its own type, one
 * reporting the feature size and one computing features with the extractor of the given Data, or
 * with a default-built one when there is none.
 */
#include "NodeOpenCVFile.h"

#include "AppSettings.h"
#include "DataOpenCVFile.h"
#include "ImgFeatureOpenCV.h"
#include "ModeInfo.h"
#include "OpenCVGroupFeatures.h"
#include "NodeOpenCVGroup.h"
#include "NodeUtil.h"
#include "OpenCVGroupContents.h"

NodeOpenCVFile::~NodeOpenCVFile() = default;

namespace {

// Null for a null data pointer as well, since dynamic_cast passes null through.
ImgFeatureOpenCV *extractorOf(Data *data) {
    if (auto *d = dynamic_cast<DataOpenCVBase *>(data)) return d->imgFeature();
    return nullptr;
}

} // namespace

void registerOpenCVNodeClasses() {
    NodeClassOps f = recordClassOps<NodeOpenCVFile>(ModeId::OPENCV_FILE);
    f.featureSize = [](const Node *n) { return int(static_cast<const NodeOpenCVFile *>(n)->feature.mHist.size()); };
    f.computeFeature = [](Node *n, Data *data) {
        ImgFeatureOpenCV def;
        ImgFeatureOpenCV *e = extractorOf(data);
        auto *node = static_cast<NodeOpenCVFile *>(n);
        // The result needs no check: on failure getFeature leaves the feature empty.
        ImgFeatureOpenCV::getFeature(node->path, e ? e : &def, &node->feature);
    };
    registerNodeClass<NodeOpenCVFile>(f);

    NodeClassOps g = recordClassOps<NodeOpenCVGroup>(ModeId::OPENCV_GROUP);
    // Counts histograms here, whereas the file class counts the keys of its single histogram.
    g.featureSize = [](const Node *n) { return int(static_cast<const NodeOpenCVGroup *>(n)->features.size()); };
    g.computeFeature = [](Node *n, Data *data) {
        ImgFeatureOpenCV def;
        ImgFeatureOpenCV *e = extractorOf(data);
        auto *node = static_cast<NodeOpenCVGroup *>(n);
        openCVGroupContents(node->path, e ? e : &def, settingInt(GRP_SIM_TYPE), &node->files, &node->features);
    };
    registerNodeClass<NodeOpenCVGroup>(g);
}

namespace {
// Known to the node factory from the start, as the other modes' node classes are.
const bool registeredAtStart = (registerOpenCVNodeClasses(), true);
} // namespace
