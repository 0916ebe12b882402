#pragma once
// Controller of the staged compute pipeline that every comparison mode runs:
//   target list -> TargetList2Target -> Target2DirInfo (walker) -> N DirInfo2NewNode workers
//   -> Node2NewEdge.
// A mode plugs in what differs (how a work item becomes nodes, what the edge stage does per
// node and how a node is linked) by overriding the hooks below; the stages, channels,
// supervision, progress, stop and error handling are shared.
//
// Guarantees kept here for every mode:
//  - the run's stop flag is atomic and every wait watches it;
//  - every stage writes its end marker and finished status on every exit path;
//  - an error in a stage ends the run as an error (bOk false, stopReason STOP_ABORT);
//  - nodes removed during the run are only freed when the controller is destroyed, that is
//    after the caller has received the run's signals (sig_deleteNode carries an identity);
//  - node ids of new files are reserved by the walker in walk order, and linking is done in
//    ascending node id order, so a run gives the same edges with 1 or N workers: either once
//    every node has arrived (the default), or, for a mode whose streamLinks() is true, as
//    the nodes arrive: a node is linked as soon as every smaller id reserved in the run has
//    arrived or is known never to come (a reorder buffer), and its partners are restricted
//    to smaller ids (linkIdLimit()). Re-target runs, which hand on known nodes out of id
//    order, always link at the end.
#include "ComputeJob.h"
#include "Data.h"
#include "Edge.h"
#include "Node.h"
#include "PipeChannel.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QStringList>
#include <QThread>

#include <functional>
#include <set>

class FolderWalk;

// One work item of the walker: a folder with its image files (file modes: one item per image
// subtree or single file; group modes: one item per group). ids[i] is the node id reserved for
// files[i] (group modes: ids[0] for the group), or -1 when none was reserved.
struct PipeDirItem {
    QString dir;
    QStringList files;
    QList<qint32> ids;
};

class ThreadPipeBase : public ComputeJob {
    Q_OBJECT

public:
    ~ThreadPipeBase() override;

    Data *data;
    QStringList targets;
    bool bReTarget;
    int nThread = 1;

    // Memory guard after a file or group (checked at most every 200 ms per caller).
    void memoryGuard(qint64 &lastCheckMs);

protected:
    enum WalkKind { WALK_FILES, WALK_GROUPS };

    ThreadPipeBase(Data *data, const QStringList &targets, bool bReTarget, const char *srcName);

    void run() override;

    virtual WalkKind walkKind() const = 0;
    virtual int workerCount() const;
    // Called first in run(), and last after every stage ended.
    virtual void beginRun() {}
    virtual void endRun() {}
    // The fan-out counters kept across runs by the mode's walker (start at -1; PipeJobClass).
    virtual std::atomic<int> &fileWorkerCounter() = 0;
    virtual std::atomic<int> &dirWorkerCounter() = 0;
    // Worker: turn one item into new or refreshed nodes; handOn passes a node that the graph
    // holds to the edge stage (false: the run is stopping). In a streaming run a mode may hand
    // on new nodes that its edge stage adds to the graph (see keepUnlinkedNodes).
    virtual void workItem(const PipeDirItem &item, const std::function<bool(Node *)> &handOn) = 0;
    // Edge stage, per node as it arrives (not in streaming runs, whose nodes are all new):
    // vanished partners, re-indexing of changed nodes.
    virtual void edgeNode(Node *node, int compType) = 0;
    // Edge stage, after every node arrived, in ascending node id order: link the node.
    virtual void linkNode(Node *node, int compType, QSet<QPair<Node *, Node *>> &pairDone) = 0;
    // Links nodes that are due, in the given (ascending id) order: linkNode for each that the
    // graph still holds. A mode may look its nodes up together, as long as every node is linked
    // as linkNode would link it after the nodes before it.
    virtual void linkNodes(const QList<Node *> &nodes, int compType, QSet<QPair<Node *, Node *>> &pairDone);
    // The graph still holds the node.
    virtual bool nodeHeld(Node *node);
    // Whether an item the edge stage takes (a node, or null for a worker's end marker) counts
    // one progress tick. Every item counts by default; a mode whose range holds only real
    // items counts the nodes the graph still holds.
    virtual bool countsEdgeItem(Node *node) {
        (void)node;
        return true;
    }
    // Link nodes as they arrive (see above) instead of once after every node arrived.
    virtual bool streamLinks() const { return false; }
    // The nodes a streaming run handed on but never linked (it stopped first), in id order,
    // once every stage ended: a mode whose edge stage adds the new nodes to the graph adds
    // these here.
    virtual void keepUnlinkedNodes(const QList<Node *> &nodes) { (void)nodes; }
    // Partners of a node being linked must have an id below this (streaming runs: the node's
    // own id; otherwise no limit).
    qint32 linkIdLimit(Node *node) const;
    // The graph's next node id when the run began: a node of this id or above is the run's own.
    qint32 firstRunNodeId = 0;
    // Set for the run from streamLinks() and bReTarget.
    bool bStreamLinks = false;
    // Files per work item when the walker splits an image tree over several workers, for a tree
    // in which nFiles images were found so far (the chunks keep walk order and reserved ids, so
    // results do not depend on the split).
    virtual int chunkFiles(int nFiles, int nWorkers) const;
    // Whether the nodes a run added are put in id order once it ended (Data::sortNodesFromId), so
    // that the graph lists them, and a data file holds them, as a run with one worker would.
    virtual bool ordersNewNodes() const { return false; }
    // Whether image trees are split at all. Only safe for a mode whose results do not depend
    // on the order in which nodes reach the edge stage: by default the modes that link in id
    // order as the nodes arrive (streamLinks()). A mode that links in edgeNode, in arrival
    // order, keeps each tree on one worker.
    virtual bool splitLargeItems() const { return streamLinks(); }

public:
    // Work items handed to the workers in the last run (chunks counted one by one).
    int itemsHandedOut() const { return nItemsHandedOut.load(); }

private:
    void stageTargetList2Target(LockedQueue<QStringList> &lists, PipeChannel<QString> &targetsCh);
    void stageTarget2DirInfo(PipeChannel<QString> &targetsCh,
                             const QList<PipeChannel<PipeDirItem> *> &workers);
    void walkFiles(const QString &target, const QList<PipeChannel<PipeDirItem> *> &workers, FolderWalk &walk);
    void walkGroups(const QString &target, const QList<PipeChannel<PipeDirItem> *> &workers, FolderWalk &walk);
    bool handOutItem(const QList<PipeChannel<PipeDirItem> *> &workers, std::atomic<int> &counter,
                     PipeDirItem item, int progressAdd);
    // The image files of a tree (a folder with images of its own, and everything below it): one
    // item, or chunks spread over the workers as the tree is listed (splitLargeItems()).
    bool handOutTree(const QList<PipeChannel<PipeDirItem> *> &workers, const QString &top, FolderWalk &walk,
                     const std::function<QList<qint32>(const QStringList &)> &reserve);
    void stageDirInfo2NewNode(PipeChannel<PipeDirItem> &in, const QList<PipeChannel<PipeDirItem> *> &all,
                              QSemaphore &nodeFree, QSemaphore &nodeUsed, LockedQueue<Node *> &nodeQueue,
                              StageStatus &out);
    void stageNode2NewEdge(QSemaphore &nodeFree, QSemaphore &nodeUsed, LockedQueue<Node *> &nodeQueue,
                           const QList<StageStatus *> &workerStatus);

    // Reserved ids of a streaming run that have neither reached the edge stage nor been
    // found never to come; the edge stage links buffered nodes below the smallest.
    void markReserved(const QList<qint32> &ids);
    void markResolved(qint32 id);
    qint32 lowestUnresolved();

    QMutex idMutex;
    std::set<qint32> unresolvedIds;
    // What the edge stage of a streaming run left unlinked when it ended.
    QList<Node *> unlinkedLeft;
    std::atomic<int> nItemsHandedOut{0};
};

// The per-class part of a pipeline controller: JobClass (stop flag, slotStop) plus the
// positions of its walker's fan-out, kept across the runs of the class.
template <class Derived, class Base> class PipeJobClass : public JobClass<Derived, Base> {
public:
    using JobClass<Derived, Base>::JobClass;

protected:
    std::atomic<int> &fileWorkerCounter() override { return lastFileWorker; }
    std::atomic<int> &dirWorkerCounter() override { return lastDirWorker; }

private:
    static std::atomic<int> lastFileWorker;
    static std::atomic<int> lastDirWorker;
};

template <class Derived, class Base> std::atomic<int> PipeJobClass<Derived, Base>::lastFileWorker{-1};
template <class Derived, class Base> std::atomic<int> PipeJobClass<Derived, Base>::lastDirWorker{-1};

// A pipeline controller over one graph class: the run's graph as that class.
template <class Derived, class Base, class Graph> class GraphPipeOf : public PipeJobClass<Derived, Base> {
public:
    using PipeJobClass<Derived, Base>::PipeJobClass;

protected:
    Graph *graph() const { return dynamic_cast<Graph *>(this->data); }
    // A worker's graph; when the graph is not of the mode's class the run fails, as a node of
    // nodeName could not be made, and null.
    Graph *graphOrFail(const char *nodeName, int line) {
        Graph *d = graph();
        if (!d) this->fail(QStringLiteral("Failed etc, new %1()").arg(QLatin1String(nodeName)), "ERR: ", line);
        return d;
    }
};

// The common leading "/" folders of the paths (empty parts kept); empty when there is none.
QString commonBaseOf(const QStringList &paths);
