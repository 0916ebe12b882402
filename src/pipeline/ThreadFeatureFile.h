#pragma once
// The file pipeline of a feature mode (AvgHash, OpenCV), written once: every image file under
// the targets gets a node with its feature; nodes whose features are similar enough
// (VIEW_SIM_VAL_LIMIT_EDGE) are linked, the candidates coming from the mode's similarity tree.
//
// A mode supplies Ops, a struct of types and static functions, and names its controller
// ThreadFeatureFile<Ops>:
//   srcName                                the controller's name on standard error
//   Graph, FileNode, Feature, typename Ops::Extractor    the mode's file graph, node, feature and extractor
//   nodeName, extractName                  the class and call the error lines name
//   extract(path, extractor, feature*)     a file's feature (empty: no image); may throw
//   featureOf(node)                        the node's feature
//   storeFeature(graph, node, feature)     a re-computed feature into a node of the graph
//   refile(graph, node, affected)          the node enters (or is re-filed in) the tree before
//                                          its search; partners of the edges this dropped
//   candidates(graph, node, out, compType) one search's candidates
//   linkBySimilarity                       true: a pair earns its edge when the graph's
//                                          similarity reaches the limit, the candidates then
//                                          scored together (candidateScoresLocked), and
//   pairText(graph, a, b)                  gives the text of a pair that earned its edge;
//                                          false:
//   linkText(graph, a, b, limit, text*)    whether the pair earns an edge, and its text
//   retryWhenAllVanished                   a pass whose candidates all vanished searches again
#include "ThreadFeaturePipe.h"

#include <QElapsedTimer>

#include <new>
#include <utility>

template <class Ops> class ThreadFeatureFile : public FeaturePipeOf<Ops> {
public:
    using FeaturePipeOf<Ops>::FeaturePipeOf;

protected:
    using FileNode = typename Ops::FileNode;

    // A worker's new nodes on their way into the graph: added together once a few are made
    // or a little time has passed, then handed on in order. Nodes never added are freed.
    // Streaming runs hand each node on at once: their edge stage adds it (linkNodes), so that
    // the workers never take the graph's locks.
    class NewNodeBatch {
    public:
        NewNodeBatch(typename Ops::Graph *graph, ThreadFeatureFile *job, const std::function<bool(Node *)> &handOn)
            : d(graph), job(job), handOn(handOn), direct(job->bStreamLinks) {}
        NewNodeBatch(const NewNodeBatch &) = delete;
        NewNodeBatch &operator=(const NewNodeBatch &) = delete;
        ~NewNodeBatch() { qDeleteAll(pending); }
        // False when the run is stopping.
        bool add(Node *node) {
            if (direct) {
                if (handOn(node)) return true;
                // Not taken: nobody has seen it.
                delete node;
                return false;
            }
            if (pending.isEmpty()) age.start();
            pending.append(node);
            if (pending.size() < BATCH_MAX && age.elapsed() < BATCH_MS) return true;
            return flush();
        }
        bool flush() {
            if (pending.isEmpty()) return true;
            const QList<Node *> nodes = std::exchange(pending, {});
            const QList<bool> added = d->addNewNodes_lock(nodes, Side::Target);
            bool going = true;
            for (int k = 0; k < nodes.size(); ++k) {
                if (!added[k]) {
                    // The path was added meanwhile (overlapping targets); nobody has seen this node.
                    delete nodes[k];
                    job->progressStep();
                } else if (going) {
                    going = handOn(nodes[k]);
                }
            }
            return going;
        }

    private:
        static constexpr int BATCH_MAX = 16;
        static constexpr int BATCH_MS = 10;
        typename Ops::Graph *d;
        ThreadFeatureFile *job;
        const std::function<bool(Node *)> &handOn;
        const bool direct;
        QList<Node *> pending;
        QElapsedTimer age;
    };

    // Streaming runs: the new nodes enter the graph here, in id order, a slice in one critical
    // section just before its nodes are linked (short, so that the walker's look-ups of paths
    // seldom wait for it).
    void linkNodes(const QList<Node *> &nodes, int compType, QSet<QPair<Node *, Node *>> &pairDone) override {
        if (!this->bStreamLinks) {
            ThreadPipeBase::linkNodes(nodes, compType, pairDone);
            return;
        }
        // Every slice is added, a stop notwithstanding (the run keeps what it made); linking ends.
        constexpr int ADD_SLICE = 32;
        for (qsizetype i = 0; i < nodes.size(); i += ADD_SLICE) {
            const QList<Node *> slice = nodes.mid(i, ADD_SLICE);
            addHandedOn(slice);
            ThreadPipeBase::linkNodes(slice, compType, pairDone);
        }
    }
    // A stopped streaming run keeps the nodes it made, as a run whose workers add them does
    // (the leaves follow in endRun).
    void keepUnlinkedNodes(const QList<Node *> &nodes) override { addHandedOn(nodes); }
    void addHandedOn(const QList<Node *> &nodes) {
        auto *d = this->graph();
        const QList<bool> added = d->addNewNodes_lock(nodes, Side::Target);
        for (int k = 0; k < nodes.size(); ++k) {
            // The path was added meanwhile (overlapping targets): the node is not linked and
            // nobody else has seen it.
            if (!added[k]) this->retire(nodes[k]);
        }
    }

    typename ThreadPipeBase::WalkKind walkKind() const override { return ThreadPipeBase::WALK_FILES; }
    // Large folders may be split over the workers: links follow node ids, not arrival.
    bool splitLargeItems() const override { return true; }
    // Every file costs a decode, far more than a hand-over: small folders are split too (a few
    // folders of a few photos each kept some workers idle while others had two folders).
    int chunkFiles(int nFiles, int nWorkers) const override {
        const int perChunk = (nFiles + nWorkers * 8 - 1) / qMax(1, nWorkers * 8);
        return qBound(1, perChunk, 256);
    }

    void workItem(const PipeDirItem &item, const std::function<bool(Node *)> &handOn) override {
        auto *d = this->graphOrFail(Ops::nodeName, __LINE__);
        if (!d) return;
        typename Ops::Extractor def;
        const typename Ops::Extractor *extractor = d->imgFeature() ? d->imgFeature() : &def;
        const qint8 level = qint8(settingInt(NODE_LEVEL_DEF));
        qint64 memCheck = -1;
        // New nodes enter the graph a few at a time, in one critical section each: taking the
        // graph's locks once per small file made the workers and the edge stage wait for each
        // other. They are handed on in file order, so their ids still ascend.
        NewNodeBatch fresh(d, this, handOn);
        for (int i = 0; i < item.files.size(); ++i) {
            if (this->isStopping()) return;
            const QString &path = item.files[i];
            // The walker reserved an id only for a path the graph did not hold; should another
            // item add it meanwhile (overlapping targets), the node is refused when it is added.
            const bool reserved = i < item.ids.size() && item.ids[i] >= 0;
            if (!reserved && d->hasPath(path, Side::Both)) {
                if (!this->bReTarget) {
                    this->progressStep();
                    continue;
                }
                FileNode *node = d->nodeOfPath(path, Side::Target);
                if (!node) {
                    // Known only on the query side: nothing of the target side to re-check.
                    this->progressStep();
                    continue;
                }
                FileNode copy;
                d->copyNode(node, &copy);
                typename Ops::Feature f;
                try {
                    Ops::extract(path, extractor, &f);
                } catch (...) {
                    this->fail(QStringLiteral("Failed %1").arg(QLatin1String(Ops::extractName)),
                               "ERR: ", __LINE__);
                    return;
                }
                if (f.isEmpty()) {
                    this->progressStep();
                    continue;
                }
                if (Ops::featureOf(copy) == f && copy.path == path) {
                    this->progressStep();
                } else {
                    copy.path = path;
                    Ops::featureOf(copy) = f;
                    d->updateNode(node, &copy);
                    // updateNode keeps the feature when the path is unchanged.
                    Ops::storeFeature(d, node, f);
                    if (!fresh.flush() || !handOn(node)) return;
                }
            } else {
                FileNode *node = nullptr;
                try {
                    typename Ops::Feature f;
                    Ops::extract(path, extractor, &f);
                    if (f.isEmpty()) {
                        // No image (or nothing to describe it by): no node, only progress.
                        this->progressStep();
                        continue;
                    }
                    node = new FileNode(reserved ? item.ids[i] : d->newNID(), path, f, level);
                } catch (const std::bad_alloc &) {
                    this->fail(QStringLiteral("Failed new, new %1()").arg(QLatin1String(Ops::nodeName)),
                               "ERR: BAD ALLOC ", __LINE__);
                    return;
                } catch (...) {
                    this->fail(QStringLiteral("Failed etc, new %1()").arg(QLatin1String(Ops::nodeName)),
                               "ERR: ", __LINE__);
                    return;
                }
                if (!fresh.add(node)) return;
            }
            this->memoryGuard(memCheck);
        }
        fresh.flush();
    }

    // Entering the tree, searching and linking all happen in linkNode, in node id order: the
    // tree's shape and each search depend on the order of insertions, not on which worker was
    // first.
    void edgeNode(Node *, int) override {}

    void linkNode(Node *n, int compType, QSet<QPair<Node *, Node *>> &pairDone) override {
        auto *d = this->graph();
        // A worker read its file moments ago.
        this->markPresent(n);
        // Files the node in the tree (or re-files a changed one) and drops its edges that no
        // longer hold.
        QList<Node *> affected;
        Ops::refile(d, n, affected);
        this->reportRefiled(n, affected);
        const qint8 level = qint8(this->iEdgeLevel);
        // Streaming runs pair a node only with smaller ids, so no pair comes up again for a
        // later node: the node's own pairs are all the memo must hold (the run's set grew with
        // every pair and cost more than the linking). Each of them holds the node, so a
        // similarity-linking mode keeps only the partners (ownPartners).
        QSet<QPair<Node *, Node *>> ownPairs;
        QSet<QPair<Node *, Node *>> &done = this->bStreamLinks ? ownPairs : pairDone;
        this->ownPartners.clear();
        for (int pass = 0; pass < this->iPasses && !this->isStopping(); ++pass) {
            QList<Node *> cands;
            Ops::candidates(d, n, cands, compType);
            // Streaming runs: partners of smaller ids only; a later node links back to this one.
            if (!this->sortOutCandidates(n, cands)) return;
            if (cands.isEmpty() && !Ops::retryWhenAllVanished) return;
            const int total = int(cands.size());
            int hits;
            if constexpr (Ops::linkBySimilarity) {
                hits = this->linkBySimilarity(n, cands, this->bStreamLinks ? &this->ownPartners : nullptr,
                                              pairDone, level, this->fLimit,
                                              [&](Node *a, Node *b) { return Ops::pairText(d, a, b); });
            } else {
                hits = this->linkCandidates(n, cands, done, level, [&](Node *a, Node *b, QByteArray *text) {
                    return Ops::linkText(d, a, b, this->fLimit, text);
                });
            }
            if (hits < 0) return;
            // Another search only while at least half of this pass's candidates were linked.
            if (total > 0 && hits * 100 / total < 50) return;
        }
    }
};
