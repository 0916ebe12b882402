/*
 * Adapts the shared file pipeline's steps to the OpenCV graph and extractor, mostly by forwarding
 * each call.
 */
#include "ThreadOpenCVFile.h"

void OpenCVFilePipeOps::extract(const QString &path, const ImgFeatureOpenCV *extractor, FeatureOpenCV *out) {
    ImgFeatureOpenCV::getFeature(path, extractor, out);
}

void OpenCVFilePipeOps::storeFeature(DataOpenCVFile *d, Node *node, const FeatureOpenCV &feature) {
    d->setNodeFeature(node, feature);
}

void OpenCVFilePipeOps::refile(DataOpenCVFile *d, Node *node, QList<Node *> &affected) {
    d->enterNewNode_lock(node);
    d->updateNode(node, &affected);
}

void OpenCVFilePipeOps::candidates(DataOpenCVFile *d, Node *node, QList<Node *> &out, int compType) {
    d->candidateNodes(node, &out, compType);
}

bool OpenCVFilePipeOps::linkText(DataOpenCVFile *d, Node *a, Node *b, float limit, QByteArray *text) {
    float sim = 0.0f;
    *text = d->simValue_lock(a, b, &sim);
    // The limit is inclusive: a similarity of 0.5 passes a limit of 0.5. The text is filled in
    // even when the result is false.
    return sim >= limit;
}
