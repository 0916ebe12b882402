/*
 * Connects the generic file pipeline to the AvgHash graph by passing each step on to
 * ImgFeatureAvgHash or DataAvgHashFile.
 */
#include "ThreadAvgHashFile.h"

void AvgHashFilePipeOps::extract(const QString &path, const ImgFeatureAvgHash *params, FeatureAvgHash *out) {
    ImgFeatureAvgHash::getFeature(path, params, out);
}

void AvgHashFilePipeOps::storeFeature(DataAvgHashFile *d, Node *node, const FeatureAvgHash &hash) {
    d->setNodeHash(node, hash);
}

void AvgHashFilePipeOps::refile(DataAvgHashFile *d, Node *node, QList<Node *> &affected) {
    QList<NodeAvgHashFile *> partners;
    d->updateNodeEdges(node, partners);
    // Emptied first, so the caller gets only the partners reported by this edge update, widened
    // from NodeAvgHashFile to Node pointers.
    affected.clear();
    for (NodeAvgHashFile *p : std::as_const(partners))
        affected.append(p);
}

void AvgHashFilePipeOps::candidates(DataAvgHashFile *d, Node *node, QList<Node *> &out, int compType) {
    d->candidateNodesAll_lock(node, out, compType);
}

QByteArray AvgHashFilePipeOps::pairText(DataAvgHashFile *d, Node *a, Node *b) {
    // Only the text is wanted here, so no place for the similarity is given.
    return d->simValue_lock(a, b, nullptr);
}
