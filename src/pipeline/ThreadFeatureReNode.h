#pragma once
// Shared controller of the re-node pipelines of the feature modes (AvgHash, OpenCV; files and
// groups), on a graph that is a FeatureGraph: a producer walks the nodes (all of them from the
// last, or a given list from the front), drops the nodes whose file, folder or archive is gone
// and hands the others to a consumer, whose work on one node the mode's classes supply.
#include "AppSettings.h"
#include "ComputeJob.h"
#include "Data.h"
#include "Edge.h"
#include "FeatureGraph.h"
#include "Node.h"

#include <QList>
#include <QSet>

class ThreadFeatureReNode : public ComputeJob {
    Q_OBJECT

public:
    ~ThreadFeatureReNode() override;

    QList<Node *> nodes;
    Data *data;
    int skip;
    bool repair;

protected:
    ThreadFeatureReNode(Data *data, const QList<Node *> &nodes, int skip, bool repair, const char *srcName);
    void run() override;

    // Consumer setup after its start wait: the run's edge limit, comparison type and group
    // similarity type.
    virtual void beginConsumer();
    // The work on one node that the graph holds.
    virtual void renode(Node *u) = 0;
    // Path of a node, read under the Data mutex.
    QString pathOf(Node *node);
    // When nothing exists at path any more, the node is dropped (dropNode): true.
    bool dropIfGone(Node *node, const QString &path);
    // The node is reported, taken out of the graph and freed with the controller.
    void dropNode(Node *node);

    // Links u to c when the pair was not examined yet; text and sim come from score.
    void linkPair(Node *u, Node *c, const std::function<QByteArray(Node *, Node *, float *)> &score,
                  float limit, bool fileRules, int *linked);
    // linkPair of u with each candidate, scored by the graph's pair score; the number of pairs
    // that have an edge afterwards.
    int linkCandidates(Node *u, const QList<Node *> &cands, bool fileRules);
    // The new edge is visible to hasEdge_lock before its signal goes out.
    void addEdgeAndSignal(Node *a, Node *b, const QByteArray &text);

    QSet<QPair<Node *, Node *>> mPairDone;
    float fLimit = 0.7f;
    int iCompType = 1;
    int iGrpSimType = 2;

private:
    void produce(PipeChannel<Node *> &ch);
    void consume(PipeChannel<Node *> &ch);
};

// The file re-node of a feature mode, written once over the mode's file pipeline Ops
// (ThreadFeatureFile.h: Graph, FileNode, Feature, Extractor, extract, featureOf, storeFeature,
// candidates). A node whose file is gone is dropped; with repair on each file's feature is
// computed again, and a node whose feature changed leaves the graph with its edges, comes back
// with the new feature and is searched and linked again.
template <class Derived, class Ops> class ThreadFeatureFileReNode : public JobClass<Derived, ThreadFeatureReNode> {
public:
    using JobClass<Derived, ThreadFeatureReNode>::JobClass;

protected:
    void renode(Node *u) override {
        auto *d = dynamic_cast<typename Ops::Graph *>(this->data);
        if (!d) return;
        typename Ops::FileNode copy;
        d->copyNode(u, &copy);
        if (this->dropIfGone(u, copy.path)) return;
        typename Ops::Feature f = Ops::featureOf(copy);
        if (this->repair) {
            typename Ops::Extractor def;
            Ops::extract(copy.path, d->imgFeature() ? d->imgFeature() : &def, &f);
        }
        // An unreadable image keeps its old feature and edges.
        if (f.isEmpty() || f == Ops::featureOf(copy)) return;
        emit this->sig_deleteNode(u);
        d->removeNode(u);
        Ops::storeFeature(d, u, f);
        d->addNode(static_cast<typename Ops::FileNode *>(u), Side::Target);
        const int passes = settingInt(KDTREE_NLOOP_SEARCH);
        for (int pass = 0; pass < passes; ++pass) {
            if (this->isStopping()) return;
            QList<Node *> cands;
            Ops::candidates(d, u, cands, this->iCompType);
            if (cands.isEmpty()) return;
            const int linked = this->linkCandidates(u, cands, true);
            // Another search only while at least half of this pass's candidates were linked.
            if (linked * 100 / int(cands.size()) < 50) return;
        }
    }
};
