#pragma once
// The group pipeline of a feature mode (AvgHash, OpenCV), written once: every folder with
// images and every zip archive under the targets gets a group node with the features of its
// representative images; groups that the mode's similarity tree offers as candidates are linked
// when at least one pair of their features matches.
//
// A mode supplies Ops, a struct of types and static functions, and names its controller
// ThreadFeatureGroup<Ops>:
//   srcName                                the controller's name on standard error
//   Graph, GroupNode, Feature, typename Ops::Extractor      the mode's group graph, node, feature and
//   extractor groupNodeName, zipNodeName, extractName   what the error lines name (zip: for an archive)
//   contents(item, zip, extractor, type, names, features)  a group's names and representative
//                                             features by the group similarity type; may throw
//   featuresOf(node)                          the node's feature list
//   sameFeatures(a, b, type)                  two feature lists are the same for the type
//   side(compType)                            the side the run's groups go to
//   linkCompType(compType)                    the comparison type a group's search uses
//   refile(graph, node, affected)             the node enters (or is re-filed in) the tree
//                                             before its search; partners of dropped edges
//   candidates(graph, node, out, compType)    the search's candidates
//   linkText(graph, a, b, text*)              whether the pair earns an edge, and its text
#include "AuxFile.h"
#include "AuxText.h"
#include "ThreadFeaturePipe.h"

#include <new>

template <class Ops> class ThreadFeatureGroup : public FeaturePipeOf<Ops> {
public:
    using FeaturePipeOf<Ops>::FeaturePipeOf;

protected:
    using GroupNode = typename Ops::GroupNode;

    typename ThreadPipeBase::WalkKind walkKind() const override { return ThreadPipeBase::WALK_GROUPS; }
    // The range counts groups only: end markers and groups gone from the graph add no tick.
    bool countsEdgeItem(Node *n) override { return n && this->nodeHeld(n); }

    void workItem(const PipeDirItem &item, const std::function<bool(Node *)> &handOn) override {
        auto *d = this->graphOrFail(Ops::groupNodeName, __LINE__);
        if (!d) return;
        typename Ops::Extractor def;
        typename Ops::Extractor *extractor = d->imgFeature() ? d->imgFeature() : &def;
        const QString &path = item.dir;
        const bool zip = item.files.isEmpty() && hasSuffix(path, QStringLiteral("zip"));
        const Side side = Ops::side(this->iCompType);
        qint64 memCheck = -1;
        if (d->hasPath(path, Side::Both)) {
            GroupNode *node = this->bReTarget ? d->nodeOfPath(path, side) : nullptr;
            if (!node) {
                // Known, and not to be re-checked (or known only on the other side).
                this->progressStep();
                return;
            }
            GroupNode copy;
            d->copyNode(node, &copy);
            QStringList names;
            QList<typename Ops::Feature> features;
            try {
                Ops::contents(item, zip, extractor, this->iGrpSimType, names, features);
            } catch (...) {
                this->fail(QStringLiteral("Failed %1").arg(QLatin1String(Ops::extractName)),
                           "ERR: ", __LINE__);
                return;
            }
            if (features.isEmpty() ||
                (Ops::sameFeatures(Ops::featuresOf(copy), features, this->iGrpSimType) &&
                 equalStringLists(copy.files, names))) {
                this->progressStep();
                return;
            }
            copy.files = names;
            Ops::featuresOf(copy) = features;
            d->updateNode(node, &copy);
            handOn(node);
            return;
        }
        const QLatin1String nodeName(zip ? Ops::zipNodeName : Ops::groupNodeName);
        GroupNode *node = nullptr;
        try {
            QStringList names;
            QList<typename Ops::Feature> features;
            Ops::contents(item, zip, extractor, this->iGrpSimType, names, features);
            if (!features.isEmpty()) {
                const qint32 id = !item.ids.isEmpty() && item.ids[0] >= 0 ? item.ids[0] : d->newNID();
                node = new GroupNode(id, path, names, features, qint8(settingInt(NODE_LEVEL_DEF)));
            }
        } catch (const std::bad_alloc &) {
            this->fail(QStringLiteral("Failed new, new %1()").arg(nodeName), "ERR: BAD ALLOC ", __LINE__);
            return;
        } catch (...) {
            this->fail(QStringLiteral("Failed etc, new %1()").arg(nodeName), "ERR: ", __LINE__);
            return;
        }
        if (!node) {
            // Nothing to describe the group by: no node; the group still counts as done.
            this->progressStep();
        } else if (!d->addNodeUnindexed(node, side)) {
            delete node;
            this->progressStep();
        } else if (!handOn(node)) {
            return;
        }
        this->memoryGuard(memCheck);
    }

    // Entering the tree, searching and linking all happen in linkNode, in node id order: the
    // tree's shape and each search depend on the order of insertions, not on which worker was
    // first.
    void edgeNode(Node *, int) override {}

    void linkNode(Node *u, int compType, QSet<QPair<Node *, Node *>> &pairDone) override {
        auto *d = this->graph();
        QList<Node *> affected;
        Ops::refile(d, u, affected);
        this->reportRefiled(u, affected);
        QList<Node *> cands;
        Ops::candidates(d, u, cands, Ops::linkCompType(this->iCompType, compType));
        // Streaming runs: partners of smaller ids only; a later group links back to this one.
        if (!this->sortOutCandidates(u, cands)) return;
        const qint8 level = qint8(settingInt(EDGE_LEVEL_DEF));
        this->linkCandidates(u, cands, pairDone, level, [&](Node *a, Node *b, QByteArray *text) {
            return Ops::linkText(d, a, b, text);
        });
    }
};
