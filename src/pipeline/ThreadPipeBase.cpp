#include "ThreadPipeBase.h"

#include "AppSettings.h"
#include "AuxFile.h"
#include "AuxSys.h"
#include "Logger.h"
#include "PipeStage.h"
#include "TsanSync.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMutexLocker>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <utility>
#include <vector>

QString commonBaseOf(const QStringList &paths) {
    if (paths.isEmpty()) return {};
    QStringList common = paths.first().split(QLatin1Char('/'));
    for (int i = 1; i < paths.size(); ++i) {
        const QStringList parts = paths[i].split(QLatin1Char('/'));
        int k = 0;
        while (k < common.size() && k < parts.size() && common[k] == parts[k])
            ++k;
        common = common.mid(0, k);
    }
    return common.join(QLatin1Char('/'));
}

ThreadPipeBase::ThreadPipeBase(Data *d, const QStringList &t, bool reTarget, const char *src)
    : ComputeJob(src), data(d), targets(t), bReTarget(reTarget) {}

ThreadPipeBase::~ThreadPipeBase() = default;

void ThreadPipeBase::memoryGuard(qint64 &lastCheckMs) {
    // A monotonic clock read needs no lock; this runs once per file.
    const qint64 now = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    // Reading the process memory costs a system call; once per 200 ms per worker is enough.
    if (lastCheckMs >= 0 && now - lastCheckMs < 200) return;
    lastCheckMs = now;
    if (!settingBool(B_LIMIT_MEM) || !isOverAppMem()) return;
    failMemory();
}

int ThreadPipeBase::workerCount() const {
    int n = settingBool(WEK) ? settingInt(N_THREAD) : 1;
    return n < 1 ? 1 : n;
}

bool ThreadPipeBase::nodeHeld(Node *node) {
    return node && data->hasNode_lock(node, Side::Both);
}

void ThreadPipeBase::linkNodes(const QList<Node *> &nodes, int compType, QSet<QPair<Node *, Node *>> &pairDone) {
    for (Node *n : nodes) {
        if (isStopping()) return;
        if (nodeHeld(n)) linkNode(n, compType, pairDone);
    }
}

qint32 ThreadPipeBase::linkIdLimit(Node *node) const {
    if (!bStreamLinks || !node) return std::numeric_limits<qint32>::max();
    return node->id;
}

void ThreadPipeBase::markReserved(const QList<qint32> &ids) {
    QMutexLocker lock(&idMutex);
    for (qint32 id : ids)
        if (id >= 0) unresolvedIds.insert(id);
}

void ThreadPipeBase::markResolved(qint32 id) {
    QMutexLocker lock(&idMutex);
    unresolvedIds.erase(id);
}

qint32 ThreadPipeBase::lowestUnresolved() {
    QMutexLocker lock(&idMutex);
    return unresolvedIds.empty() ? std::numeric_limits<qint32>::max() : *unresolvedIds.begin();
}

void ThreadPipeBase::run() {
    nThread = workerCount();
    bStreamLinks = streamLinks() && !bReTarget;
    unresolvedIds.clear();
    unlinkedLeft.clear();
    nItemsHandedOut.store(0);
    {
        QMutexLocker lock(&data->mutex);
        firstRunNodeId = qint32(data->uniNID);
    }
    beginRun();

    LockedQueue<QStringList> lists;
    lists.enqueue(targets);
    StageStatus listStatus(STAGE_NO_UPSTREAM);
    PipeChannel<QString> targetsCh(settingInt(THREAD_BUFSIZE_TARGET));
    // Owners of the per-worker channels and statuses; the stages see them through the plain
    // lists. Declared before the stages, so they outlive them.
    std::vector<std::unique_ptr<PipeChannel<PipeDirItem>>> workerChOwned;
    std::vector<std::unique_ptr<StageStatus>> workerOutOwned;
    QList<PipeChannel<PipeDirItem> *> workerCh;
    const int perWorker = qMax(1, settingInt(THREAD_BUFSIZE_NODE) / nThread);
    for (int i = 0; i < nThread; ++i) {
        workerChOwned.push_back(std::make_unique<PipeChannel<PipeDirItem>>(perWorker));
        workerCh.append(workerChOwned.back().get());
    }
    QSemaphore nodeFree(qMax(1, settingInt(THREAD_BUFSIZE_EDGE))), nodeUsed;
    LockedQueue<Node *> nodeQueue;
    QList<StageStatus *> workerOut;
    for (int i = 0; i < nThread; ++i) {
        workerOutOwned.push_back(std::make_unique<StageStatus>(STAGE_IDLE));
        workerOut.append(workerOutOwned.back().get());
    }
    StageStatus edgeOut(STAGE_IDLE);

    StopFlag &stop = *pStop;

    std::vector<std::unique_ptr<PipeStage>> stages;
    QList<StageStatus *> outputs; // output status per stage, for supervision (null: none)
    stages.emplace_back(new PipeStage([&] { stageTargetList2Target(lists, targetsCh); },
                                      [&] { Pipe::endProducer(targetsCh, stop); }, stageErrors(__LINE__)));
    outputs.append(&targetsCh.status);
    stages.emplace_back(new PipeStage([&] { stageTarget2DirInfo(targetsCh, workerCh); },
                                      [&] {
                                          for (PipeChannel<PipeDirItem> *w : workerCh)
                                              Pipe::endProducer(*w, stop);
                                      },
                                      stageErrors(__LINE__)));
    outputs.append(nullptr);
    for (int i = 0; i < nThread; ++i) {
        PipeChannel<PipeDirItem> *in = workerCh[i];
        StageStatus *out = workerOut[i];
        stages.emplace_back(
            new PipeStage([this, in, out, &workerCh, &nodeFree, &nodeUsed,
                           &nodeQueue] { stageDirInfo2NewNode(*in, workerCh, nodeFree, nodeUsed, nodeQueue, *out); },
                          [out, &nodeFree, &nodeUsed, &nodeQueue, &stop] {
                              Pipe::endProducer(nodeFree, nodeUsed, nodeQueue, *out, stop);
                          },
                          stageErrors(__LINE__)));
        outputs.append(out);
    }
    stages.emplace_back(new PipeStage([&] { stageNode2NewEdge(nodeFree, nodeUsed, nodeQueue, workerOut); },
                                      [&] { edgeOut.set(STAGE_FINISHED); }, stageErrors(__LINE__)));
    outputs.append(&edgeOut);
    (void)listStatus;

    for (auto &s : stages)
        s->start(QThread::InheritPriority);
    const QThread::Priority p = pipelinePriority();
    if (p != QThread::InheritPriority)
        for (auto &s : stages)
            if (s->isRunning()) s->setPriority(p);

    // Supervision: a stage that ended with its output still "handing on" ended without its
    // final write; the run is aborted. Waits in short slices so that a stop is seen at once.
    for (;;) {
        bool busy = false;
        for (int i = 0; i < int(stages.size()); ++i) {
            if (!stages[i]->isFinished()) {
                busy = true;
                continue;
            }
            StageStatus *st = outputs[i];
            if (st && st->get() == STAGE_HANDING_ON && !stop.load()) {
                QMutexLocker lock(&mutex);
                bOk = false;
                stopReason = STOP_ABORT;
                lock.unlock();
                requestStop();
            }
        }
        if (!busy) break;
        stages.back()->wait(PipeTiming::sliceMs());
    }
    for (auto &s : stages) {
        s->wait();
        tsanAcquire(s.get());
    }
    stages.clear();
    if (bStreamLinks) {
        // A stop leaves nodes in the edge stage's reorder buffer and in its queue.
        QList<Node *> left = std::exchange(unlinkedLeft, {});
        for (Node *n = nullptr; nodeQueue.tryTakeFirst(n);)
            if (n) left.append(n);
        if (!left.isEmpty()) {
            std::sort(left.begin(), left.end(), [](Node *a, Node *b) {
                if (a->id != b->id) return a->id < b->id;
                return a < b;
            });
            try {
                keepUnlinkedNodes(left);
            } catch (...) {
                fail(QStringLiteral("Failed keepUnlinkedNodes()"), "ERR: ", __LINE__);
            }
        }
    }
    if (ordersNewNodes() && !bReTarget) data->sortNodesFromId(firstRunNodeId);
    endRun();
}

void ThreadPipeBase::stageTargetList2Target(LockedQueue<QStringList> &lists,
                                            PipeChannel<QString> &targetsCh) {
    StopFlag &stop = *pStop;
    if (lists.size() > 0) {
        QStringList all;
        for (int i = 0; i < lists.size(); ++i)
            all += lists.at(i);
        const QString old = data->dirBase();
        if (!old.isEmpty()) all.append(old);
        if (!all.isEmpty()) data->setDirBase(commonBaseOf(all));
    }
    QStringList list;
    while (!stop.load() && lists.tryTakeFirst(list)) {
        while (!list.isEmpty() && !stop.load()) {
            if (!Pipe::handOn(targetsCh, list.takeFirst(), stop)) return;
        }
    }
}

bool ThreadPipeBase::handOutItem(const QList<PipeChannel<PipeDirItem> *> &workers, std::atomic<int> &counter,
                                 PipeDirItem item, int progressAdd) {
    if (progressAdd > 0) progressAddMax(progressAdd);
    // Known before any worker can hand on a node of the item.
    if (bStreamLinks) markReserved(item.ids);
    if (Pipe::handOnFanOut(workers, counter, item, *pStop) < 0) return false;
    ++nItemsHandedOut;
    return true;
}

int ThreadPipeBase::chunkFiles(int nFiles, int nWorkers) const {
    // About eight chunks per worker: the workers stay evenly loaded when file sizes differ,
    // and one hand-over per chunk costs next to nothing beside hashing its files.
    constexpr int CHUNK_MIN = 8;
    constexpr int CHUNK_MAX = 1024;
    const int perChunk = (nFiles + nWorkers * 8 - 1) / qMax(1, nWorkers * 8);
    return qBound(CHUNK_MIN, perChunk, CHUNK_MAX);
}

bool ThreadPipeBase::handOutTree(const QList<PipeChannel<PipeDirItem> *> &workers, const QString &top,
                                 FolderWalk &walk,
                                 const std::function<QList<qint32>(const QStringList &)> &reserve) {
    StopFlag &stop = *pStop;
    if (workers.size() < 2 || !splitLargeItems()) {
        // Kept whole, on one worker.
        QStringList files;
        walk.appendTree(top, files);
        files.erase(std::remove_if(files.begin(), files.end(), [](const QString &f) { return !isImageFile(f); }),
                    files.end());
        PipeDirItem item{top, files, reserve(files)};
        return handOutItem(workers, dirWorkerCounter(), item, int(files.size()));
    }
    // Chunks go out while the tree is still being listed, so that the workers hash while the
    // walker lists. Ids are reserved chunk by chunk in walk order: every id of a chunk is known
    // before the chunk goes out, and later chunks only get larger ids, so the edge stage never
    // links past a chunk that is yet to come.
    QStringList pending;
    int seen = 0;
    bool ok = true;
    const auto handOutChunk = [&](int n) {
        PipeDirItem part{top, pending.first(n), {}};
        pending.remove(0, n);
        part.ids = reserve(part.files);
        progressAddMax(n);
        if (bStreamLinks) markReserved(part.ids);
        if (Pipe::handOnSpread(workers, dirWorkerCounter(), part, stop) < 0) return false;
        ++nItemsHandedOut;
        return true;
    };
    walk.visitTree(top, [&](const QStringList &files) {
        for (const QString &f : files)
            if (isImageFile(f)) {
                pending.append(f);
                ++seen;
            }
        const int chunk = chunkFiles(seen, int(workers.size()));
        while (ok && pending.size() >= chunk)
            ok = handOutChunk(chunk);
        return ok && !stop.load();
    });
    if (ok && !pending.isEmpty() && !stop.load()) ok = handOutChunk(int(pending.size()));
    return ok && !stop.load();
}

void ThreadPipeBase::stageTarget2DirInfo(PipeChannel<QString> &targetsCh,
                                         const QList<PipeChannel<PipeDirItem> *> &workers) {
    // One walk for all targets: links to folders lead only into the chosen targets, and a folder
    // reached twice (overlapping targets, links) is walked once.
    FolderWalk walk(targets);
    Pipe::consumeSingle(targetsCh, *pStop, [&](const QString &t) {
        if (t.isEmpty()) return;
        if (walkKind() == WALK_FILES)
            walkFiles(t, workers, walk);
        else
            walkGroups(t, workers, walk);
    });
}

void ThreadPipeBase::walkFiles(const QString &target, const QList<PipeChannel<PipeDirItem> *> &workers,
                               FolderWalk &walk) {
    StopFlag &stop = *pStop;
    auto reserve = [this](const QStringList &files) {
        QList<qint32> ids;
        ids.reserve(files.size());
        // One critical section per item: the ids of an item are contiguous, and the workers
        // and the edge stage are not made to wait once per file.
        QMutexLocker lock(&data->mutex);
        for (const QString &f : files)
            ids.append(data->hasPath(f, Side::Both) ? -1 : data->newNID());
        return ids;
    };
    // Only the target itself can be a file or missing: the folders below come from the walk's
    // own listings, which tell folders apart.
    const QString top = QDir::cleanPath(target);
    if (isFile(top)) {
        PipeDirItem item{parentOfPath(top), QStringList{top}, {}};
        item.ids = reserve(item.files);
        handOutItem(workers, fileWorkerCounter(), item, isImageFile(top) ? 1 : 0);
        return;
    }
    if (!QDir(top).exists()) {
        if (pathTaken(top)) reportSkippedEntry(top, unusableFileReason(top));
        return;
    }
    if (!walk.enter(top)) return;
    QStringList pending{top};
    while (!pending.isEmpty() && !stop.load()) {
        const QString cur = pending.takeFirst();
        if (walk.holdsFile(cur, [](const QString &name) { return isImageFile(name); })) {
            if (!handOutTree(workers, cur, walk, reserve)) return;
            continue;
        }
        if (!stop.load()) pending.append(walk.subDirs(cur));
    }
}

void ThreadPipeBase::walkGroups(const QString &target, const QList<PipeChannel<PipeDirItem> *> &workers,
                                FolderWalk &walk) {
    StopFlag &stop = *pStop;
    QStringList pending{target};
    auto reserveOne = [this](const QString &path) {
        return QList<qint32>{data->hasPath(path, Side::Both) ? -1 : data->newNID()};
    };
    while (!pending.isEmpty() && !stop.load()) {
        const QString cur = QDir::cleanPath(pending.takeFirst());
        QDir dir(cur);
        if (!dir.exists()) continue;
        if (cur == QDir::cleanPath(target) && !walk.enter(cur)) continue;
        const QStringList entries = dir.entryList(QDir::Files, QDir::NoSort);
        bool hasImage = false, hasZip = false;
        for (const QString &n : entries) {
            if (hasSuffix(n, QStringLiteral("zip"))) hasZip = true;
            if (isImageFile(n)) {
                hasImage = true;
                break;
            }
        }
        if (hasImage) {
            QStringList files;
            walk.appendTree(cur, files);
            std::sort(files.begin(), files.end());
            for (int i = int(files.size()) - 1; i >= 0; --i)
                if (!isImageFile(files[i])) files.removeAt(i);
            PipeDirItem item{cur, files, reserveOne(cur)};
            if (!handOutItem(workers, dirWorkerCounter(), item, 1)) return;
            continue;
        }
        if (hasZip) {
            for (const QString &n : entries) {
                if (!hasSuffix(n, QStringLiteral("zip"))) continue;
                const QString zp = cur + QLatin1Char('/') + n;
                const QString why = unusableFileReason(zp);
                if (!why.isEmpty()) {
                    reportSkippedEntry(zp, why);
                    continue;
                }
                PipeDirItem item{zp, QStringList(), reserveOne(zp)};
                if (!handOutItem(workers, dirWorkerCounter(), item, 1)) return;
            }
        }
        if (!stop.load()) pending.append(walk.subDirs(cur));
    }
}

void ThreadPipeBase::stageDirInfo2NewNode(PipeChannel<PipeDirItem> &in,
                                          const QList<PipeChannel<PipeDirItem> *> &all, QSemaphore &nodeFree,
                                          QSemaphore &nodeUsed, LockedQueue<Node *> &nodeQueue,
                                          StageStatus &out) {
    StopFlag &stop = *pStop;
    // Nodes are published in small batches: one wake-up of the edge stage per batch instead of
    // one per node. A batch holds the free slots of its nodes; before blocking on a full
    // channel the batch is published, so the edge stage can always free slots. A batch goes
    // out after BATCH_MAX nodes, BATCH_MS, at the end of each item and at the end of the stage.
    constexpr int BATCH_MAX = 64;
    constexpr int BATCH_MS = 20;
    QList<Node *> batch;
    QElapsedTimer batchAge;
    auto flush = [&] {
        Pipe::publishHeld(nodeUsed, nodeQueue, out, batch);
        batch.clear();
    };
    // Streaming runs: the reserved ids of the current item that were passed over (the file
    // gave no new node) are resolved as soon as a later file of the item hands on its node,
    // and at the end of the item. Files are worked in order, so their ids ascend.
    const PipeDirItem *cur = nullptr;
    int cursor = 0;
    auto resolveUpTo = [&](int end) {
        for (; cursor < end; ++cursor)
            if (cur->ids[cursor] >= 0) markResolved(cur->ids[cursor]);
    };
    auto passedOver = [&](qint32 id) {
        if (!bStreamLinks || !cur) return;
        // A node without an id of the item (a fresh one) resolves nothing.
        for (int p = cursor; p < cur->ids.size(); ++p)
            if (cur->ids[p] == id) {
                resolveUpTo(p);
                cursor = p + 1;
                return;
            }
    };
    auto handOn = [&](Node *node) {
        passedOver(node->id);
        if (!nodeFree.tryAcquire(1)) {
            flush();
            if (!Pipe::acquireWatching(nodeFree, stop)) return false;
        }
        if (batch.isEmpty()) batchAge.start();
        batch.append(node);
        if (batch.size() >= BATCH_MAX || batchAge.elapsed() >= BATCH_MS) flush();
        return true;
    };
    const auto work = [&](const PipeDirItem &item) {
        if (item.dir.isEmpty() || stop.load()) return;
        cur = &item;
        cursor = 0;
        workItem(item, handOn);
        flush();
        // After the flush: the nodes handed on keep their ids unresolved until the edge
        // stage takes them; the rest of the item will not come.
        if (bStreamLinks && !stop.load()) resolveUpTo(int(item.ids.size()));
        cur = nullptr;
    };
    // Items are shared out: a worker that ran dry takes waiting items of the others, as a tree's
    // files differ in size.
    if (all.size() > 1)
        Pipe::consumeShared(in, all, stop, work);
    else
        Pipe::consumeSingle(in, stop, work);
    flush();
}

void ThreadPipeBase::stageNode2NewEdge(QSemaphore &nodeFree, QSemaphore &nodeUsed,
                                       LockedQueue<Node *> &nodeQueue,
                                       const QList<StageStatus *> &workerStatus) {
    StopFlag &stop = *pStop;
    const int compType = settingInt(COMP_TYPE);
    QList<Node *> arrived;
    QSet<Node *> seen;
    QSet<QPair<Node *, Node *>> pairDone;
    // Streaming runs: arrived nodes waiting for a smaller id, by id.
    std::map<std::pair<qint32, Node *>, Node *> reorder;
    // Whatever way the stage ends (a stop, an error), the buffered nodes go to run()'s end.
    struct KeepLeft {
        std::map<std::pair<qint32, Node *>, Node *> &reorder;
        QList<Node *> &left;
        ~KeepLeft() {
            for (const auto &entry : reorder)
                left.append(entry.second);
        }
    } keepLeft{reorder, unlinkedLeft};
    // Nodes are linked in batches: a mode may look up a batch's partners in one critical section.
    // A small one: the walker and the workers wait for the graph while the look-up holds it.
    constexpr int LINK_BATCH = 64;
    QList<Node *> due;
    auto linkReady = [&](qint32 below) {
        while (!reorder.empty() && reorder.begin()->first.first < below && !stop.load()) {
            due.clear();
            while (!reorder.empty() && reorder.begin()->first.first < below && due.size() < LINK_BATCH) {
                due.append(reorder.begin()->second);
                reorder.erase(reorder.begin());
            }
            linkNodes(due, compType, pairDone);
        }
    };
    const bool drained = Pipe::consumeFanIn(nodeFree, nodeUsed, nodeQueue, workerStatus, stop, [&](Node *n) {
        if (n && bStreamLinks) {
            // Every node of a streaming run is new and arrives once; whether the graph still
            // holds it is asked when it is linked.
            reorder.emplace(std::make_pair(n->id, n), n);
        } else if (n && nodeHeld(n)) {
            edgeNode(n, compType);
            if (!seen.contains(n)) {
                seen.insert(n);
                arrived.append(n);
            }
        }
        if (bStreamLinks) {
            if (n) markResolved(n->id);
            linkReady(lowestUnresolved());
        }
        if (countsEdgeItem(n)) progressStep();
    });
    if (!drained) return;
    if (bStreamLinks) {
        // Every worker ended: nothing smaller can come any more.
        linkReady(std::numeric_limits<qint32>::max());
        return;
    }
    // Linking once every node is in: the result then depends only on the graph, not on the
    // order in which the workers delivered.
    std::sort(arrived.begin(), arrived.end(), [](Node *a, Node *b) {
        if (a->id != b->id) return a->id < b->id;
        return a < b;
    });
    for (qsizetype i = 0; i < arrived.size() && !stop.load(); i += LINK_BATCH)
        linkNodes(arrived.mid(i, LINK_BATCH), compType, pairDone);
}
