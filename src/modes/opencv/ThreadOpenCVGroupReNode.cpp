#include "ThreadOpenCVGroupReNode.h"

#include "AppSettings.h"
#include "AuxText.h"
#include "DataOpenCVGroup.h"
#include "ImgFeatureOpenCV.h"
#include "OpenCVGroupContents.h"

ThreadOpenCVGroupReNode::ThreadOpenCVGroupReNode(Data *data, QList<Node *> nodes, int skip, bool repair)
    : JobClass(data, nodes, skip, repair, "src\\ThreadOpenCVGroupReNode") {}

void ThreadOpenCVGroupReNode::renode(Node *u) {
    auto *d = dynamic_cast<DataOpenCVGroup *>(data);
    if (!d) return;
    NodeOpenCVGroup copy;
    d->copyNode(u, &copy);
    if (dropIfGone(u, copy.path)) return;
    QStringList names;
    QList<FeatureOpenCV> features;
    if (repair) {
        // The same contents as the group pipeline gives: a folder's image files, an archive's members.
        ImgFeatureOpenCV def;
        openCVGroupContents(copy.path, d->imgFeature() ? d->imgFeature() : &def, iGrpSimType, &names, &features);
    } else {
        names = copy.files;
        features = copy.features;
    }
    if (names.isEmpty() || features.isEmpty()) {
        // Nothing left to compare: the group leaves the graph and is freed with the controller.
        dropNode(u);
        return;
    }
    if (featureListsEqualByType(copy.features, features, iGrpSimType) && equalStringLists(copy.files, names))
        return;
    // Updated in place, through the graph: the group keeps its edges; its leaves follow its new
    // representatives.
    d->replaceRepresentatives(u, copy.representativeCopies(iGrpSimType), names, features, iGrpSimType);
    QList<Node *> cands;
    d->neighbourNodes(u, &cands, iCompType);
    linkCandidates(u, cands, false);
}
