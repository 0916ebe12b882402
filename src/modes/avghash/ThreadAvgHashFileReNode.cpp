/*
 * Drops a node whose file is gone and, with repair on, hashes the file again. A changed hash takes
 * the node out of the graph, puts it back under the new value and links it to similar nodes in
 * repeated search passes.
 */
#include "ThreadAvgHashFileReNode.h"

#include "AppSettings.h"
#include "DataAvgHashFile.h"

#include <QFileInfo>

ThreadAvgHashFileReNode::ThreadAvgHashFileReNode(Data *data, QList<Node *> nodes, int skip, bool repair)
    : JobClass(data, nodes, skip, repair, "src\\ThreadAvgHashFileReNode") {}

void ThreadAvgHashFileReNode::renode(Node *u) {
    auto *d = dynamic_cast<DataAvgHashFile *>(data);
    if (!d) return;
    NodeAvgHashFile copy;
    d->copyNode(u, &copy);
    if (dropIfGone(u, copy.path)) return;
    FeatureAvgHash hash = copy.hash;
    if (repair) {
        ImgFeatureAvgHash def;
        ImgFeatureAvgHash::getFeature(copy.path, d->imgFeature() ? d->imgFeature() : &def, &hash);
    }
    // An unreadable image keeps its old hash and edges.
    if (hash.isEmpty() || hash == copy.hash) return;
    emit sig_deleteNode(u);
    // Removal comes before the new hash is set, so the node leaves under its old hash and is added
    // under the new one.
    d->removeNode(u);
    d->setNodeHash(u, hash);
    d->addNode(static_cast<NodeAvgHashFile *>(u), Side::Target);
    const int passes = settingInt(KDTREE_NLOOP_SEARCH);
    auto score = [d](Node *a, Node *b, float *sim) { return d->simValue_lock(a, b, sim); };
    for (int pass = 0; pass < passes; ++pass) {
        if (isStopping()) return;
        QList<Node *> cands;
        d->candidateNodesAll_lock(u, cands, iCompType);
        if (cands.isEmpty()) return;
        int linked = 0;
        for (Node *c : std::as_const(cands))
            linkPair(u, c, score, fLimit, true, &linked);
        // Another pass runs only if at least half the candidates were linked: 4 of 8 gives 50 and
        // goes on, 3 of 7 gives 42 and stops. The empty check above keeps the divisor from being
        // zero.
        if (linked * 100 / int(cands.size()) < 50) return;
    }
}
