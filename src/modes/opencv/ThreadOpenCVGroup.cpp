/*
 * Supplies the group pipeline's steps for OpenCV: reading a group's contents, filing its node
 * again, finding candidates and deciding on a link.
 */
#include "ThreadOpenCVGroup.h"

#include "OpenCVGroupContents.h"

void OpenCVGroupPipeOps::contents(const PipeDirItem &item, bool zip, ImgFeatureOpenCV *extractor, int type,
                                  QStringList &names, QList<FeatureOpenCV> &features) {
    // Only the folder branch uses item.files; an archive's names come from reading it.
    if (zip)
        openCVGroupContents(item.dir, extractor, type, &names, &features);
    else
        openCVGroupContentsOfList(item.dir, item.files, extractor, type, &names, &features);
}

void OpenCVGroupPipeOps::refile(DataOpenCVGroup *d, Node *node, QList<Node *> &affected) {
    d->enterNewNode_lock(node);
    d->updateNode(node, &affected);
}

void OpenCVGroupPipeOps::candidates(DataOpenCVGroup *d, Node *node, QList<Node *> &out, int compType) {
    d->neighbourNodes(node, &out, compType);
}

bool OpenCVGroupPipeOps::linkText(DataOpenCVGroup *d, Node *a, Node *b, QByteArray *text) {
    float valid = 0.0f;
    *text = d->simValueLocked(a, b, &valid, nullptr, nullptr);
    // No limit is passed in here: whatever simValueLocked reports above zero links the pair.
    return valid > 0.0f;
}
