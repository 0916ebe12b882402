#include "ThreadOpenCVFileReNode.h"

#include "AppSettings.h"
#include "DataOpenCVFile.h"
#include "ImgFeatureOpenCV.h"

ThreadOpenCVFileReNode::ThreadOpenCVFileReNode(Data *data, QList<Node *> nodes, int skip, bool repair)
    : JobClass(data, nodes, skip, repair, "src\\ThreadOpenCVFileReNode") {}

void ThreadOpenCVFileReNode::renode(Node *u) {
    auto *d = dynamic_cast<DataOpenCVFile *>(data);
    if (!d) return;
    NodeOpenCVFile copy;
    d->copyNode(u, &copy);
    if (dropIfGone(u, copy.path)) return;
    FeatureOpenCV f = copy.feature;
    if (repair) {
        ImgFeatureOpenCV def;
        ImgFeatureOpenCV::getFeature(copy.path, d->imgFeature() ? d->imgFeature() : &def, &f);
    }
    // An unreadable image keeps its old histogram and edges.
    if (f.isEmpty() || f == copy.feature) return;
    // Out of the graph with its edges, back with the new histogram, then linked again.
    emit sig_deleteNode(u);
    d->removeNode(u);
    d->setNodeFeature(u, f);
    d->addNode(u, Side::Target);
    const int rounds = settingInt(KDTREE_NLOOP_SEARCH);
    auto score = [d](Node *a, Node *b, float *sim) { return d->simValue_lock(a, b, sim); };
    for (int round = 0; round < rounds; ++round) {
        if (isStopping()) return;
        QList<Node *> cands;
        d->candidateNodes(u, &cands, iCompType);
        if (cands.isEmpty()) return;
        int linked = 0;
        for (Node *c : std::as_const(cands))
            linkPair(u, c, score, fLimit, true, &linked);
        // Another search only while at least half of this round's candidates were linked.
        if (linked * 100 / int(cands.size()) < 50) return;
    }
}
