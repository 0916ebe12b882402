#pragma once
// What the pipelines of the feature modes (AvgHash, OpenCV; files and groups) add to the staged
// pipeline, on a graph that is a FeatureGraph: edge frees deferred for the run, the sweep of
// candidates whose file, folder or archive vanished, and the making or re-texting of one pair's
// edge.
#include "AppSettings.h"
#include "FeatureGraph.h"
#include "ThreadPipeBase.h"

#include <vector>

class ThreadFeaturePipe : public ThreadPipeBase {
    Q_OBJECT

public:
    ~ThreadFeaturePipe() override;

protected:
    ThreadFeaturePipe(Data *data, const QStringList &targets, bool bReTarget, const char *srcName);

    void beginRun() override;
    void endRun() override;

    FeatureGraph *featureGraph() const;
    // Removes (and reports) every candidate the graph holds whose path is gone; each node is
    // looked at once per run.
    void dropVanished(QList<Node *> &cands);
    // The node's file (or folder) was read in this run: dropVanished need not look at it again.
    // Streaming runs need no note of a node made in this run (see dropVanished).
    void markPresent(Node *node) {
        if (!madeInRun(node)) sChecked.insert(node);
    }
    // The pair's edge takes text (sig_updateEdge when it changed), or a new edge is made
    // (sig_newEdge). False when the run ends on an allocation failure.
    bool setPairEdge(Node *a, Node *b, const QByteArray &text, qint8 level);
    // The node was re-filed before its search: sig_updateEdgeView for each partner whose edge
    // it lost.
    void reportRefiled(Node *node, const QList<Node *> &affected);
    // Keeps the candidates of n that it may link (streaming runs: ids below its own) and drops
    // the vanished ones. False when none was left before the vanished were dropped.
    bool sortOutCandidates(Node *n, QList<Node *> &cands);
    // Links n to each candidate the graph still holds whose pair was not examined yet and earns
    // an edge (earns gives its text). The number of pairs linked, or -1 when the run ends.
    int linkCandidates(Node *n, const QList<Node *> &cands, QSet<QPair<Node *, Node *>> &pairDone,
                       qint8 level, const std::function<bool(Node *, Node *, QByteArray *)> &earns);
    // The partners one node was looked at with: an open-addressed set of pointers whose room
    // stays from one node to the next (a set per node cost an allocation and its growth).
    class PartnerMemo {
    public:
        void clear();
        // True when p was not held; it is from now on.
        bool insert(Node *p);

    private:
        void grow();
        std::vector<Node *> table;
        size_t used = 0;
    };
    // linkCandidates for a mode whose pair earns its edge when its similarity reaches limit
    // (text then gives the edge's text): the candidates' sides and similarities are read in one
    // critical section, not in two look-ups per candidate. The pairs looked at so far are n's
    // partners in partners when given (every pair then holds n), else pairDone.
    int linkBySimilarity(Node *n, const QList<Node *> &cands, PartnerMemo *partners,
                         QSet<QPair<Node *, Node *>> &pairDone, qint8 level, float limit,
                         const std::function<QByteArray(Node *, Node *)> &text);
    PartnerMemo ownPartners;

private:
    // A streaming run's node of an id given out in this run. Nodes are linked in id order and a
    // node's partners have smaller ids, so such a partner was linked before the node, just after
    // a worker read its file: it counts as present without a set holding it.
    bool madeInRun(const Node *node) const { return bStreamLinks && node->id >= firstRunNodeId; }

    QSet<Node *> sChecked;
    // The run's graph as a FeatureGraph (a cross cast costs more than a pair's scoring).
    FeatureGraph *runGraph = nullptr;
};

// What the feature pipelines written as templates over a mode's Ops (ThreadFeatureFile,
// ThreadFeatureGroup) share: the class's stop flag and walker positions (one set per Ops), the
// mode's types and its graph. Ops::srcName names the controller on standard error.
template <class Ops> class FeaturePipeOf : public GraphPipeOf<Ops, ThreadFeaturePipe, typename Ops::Graph> {
public:
    FeaturePipeOf(Data *data, const QStringList &targets, bool bReTarget)
        : GraphPipeOf<Ops, ThreadFeaturePipe, typename Ops::Graph>(data, targets, bReTarget, Ops::srcName) {}

protected:
    // Add-target runs link in node id order as the nodes arrive (the same edges with any number
    // of workers).
    bool streamLinks() const override { return true; }
    // The run's edge limit, comparison type and group similarity type.
    void beginRun() override {
        ThreadFeaturePipe::beginRun();
        fLimit = float(settingDouble(VIEW_SIM_VAL_LIMIT_EDGE));
        iCompType = settingInt(COMP_TYPE);
        iGrpSimType = settingInt(GRP_SIM_TYPE);
        iPasses = settingInt(KDTREE_NLOOP_SEARCH);
        iEdgeLevel = settingInt(EDGE_LEVEL_DEF);
    }

    float fLimit = 0.7f;
    int iCompType = 1;
    int iGrpSimType = 2;
    // Searches per node at most, and the level of new edges.
    int iPasses = 10;
    int iEdgeLevel = 1;
};
