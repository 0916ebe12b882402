#include "ThreadBinFile.h"

#include "AppSettings.h"
#include "AuxHash.h"
#include "BinLog.h"
#include "DataBinFile.h"

#include <cstdio>
#include <memory>
#include <new>

ThreadBinFile::ThreadBinFile(Data *data, QStringList targets, bool bReTarget)
    : BinPipeOf(data, targets, bReTarget, "src\\ThreadBinFile") {}

ThreadBinFile::~ThreadBinFile() = default;

void ThreadBinFile::beginRun() {
    // Part of the program's error-stream output: every Bin file run names its worker count.
    std::fprintf(stderr, "nThread=%d\n", nThread);
    ThreadBinBase::beginRun();
}

void ThreadBinFile::workItem(const PipeDirItem &item, const std::function<bool(Node *)> &handOn) {
    DataBinFile *d = graphOrFail("NodeBinFile", __LINE__);
    if (!d) return;
    if (!bReTarget && item.ids.size() == item.files.size()) {
        addNewFiles(item, handOn);
        return;
    }
    const qint8 level = qint8(settingInt(NODE_LEVEL_DEF));
    qint64 memCheck = -1;
    // Digests are computed a few files ahead, several files side by side (see md5Files); the
    // files are still taken, and their nodes handed on, one by one in item order.
    constexpr int AHEAD = 16;
    const int nFiles = int(item.files.size());
    QStringList aheadPaths;
    QList<QByteArray> ahead;
    int aheadBegin = 0;
    auto digestOf = [&](int i) {
        if (i < aheadBegin || i >= aheadBegin + int(aheadPaths.size())) {
            aheadBegin = i;
            aheadPaths.clear();
            for (int j = i; j < qMin(nFiles, i + AHEAD); ++j)
                // Files already known to an add run are not read at all.
                aheadPaths << (!bReTarget && d->hasPath(item.files[j], Side::Both) ? QString()
                                                                                   : item.files[j]);
            ahead = AuxFile::md5Files(aheadPaths, pStop);
        }
        const int k = i - aheadBegin;
        // A file passed over when the digests were made (rare: the graph changed meanwhile).
        if (aheadPaths[k].isEmpty()) {
            qCDebug(lcBin).noquote() << "hashed alone, passed over by the read-ahead:" << item.files[i];
            return AuxFile::md5(item.files[i], -1);
        }
        return ahead[k];
    };
    for (int i = 0; i < nFiles; ++i) {
        if (isStopping()) return;
        const QString &path = item.files[i];
        if (d->hasPath(path, Side::Both)) {
            if (!bReTarget) {
                progressStep();
            } else if (NodeBinFile *node = d->nodeOfPath(path, Side::Target)) {
                NodeBinFile copy;
                d->copyNode(node, &copy);
                QByteArray md5;
                try {
                    md5 = digestOf(i);
                } catch (...) {
                    fail(QStringLiteral("Failed AuxFile::md5()"), "ERR: ", __LINE__);
                    return;
                }
                // A stop while hashing leaves the digest unfinished (empty).
                if (isStopping()) return;
                if (copy.baMd5 == md5 && copy.path == path) {
                    progressStep();
                } else {
                    copy.path = path;
                    copy.baMd5 = md5;
                    d->updateNode(node, &copy);
                    d->setNodeMd5(node, md5);
                    if (!handOn(node)) return;
                }
            } else {
                // Known only on the query side: nothing of the target side to re-check.
                progressStep();
            }
        } else {
            std::unique_ptr<NodeBinFile> node;
            try {
                const QByteArray md5 = digestOf(i);
                if (isStopping()) return;
                const qint32 id = i < item.ids.size() && item.ids[i] >= 0 ? item.ids[i] : d->newNID();
                node = std::make_unique<NodeBinFile>(id, path, md5, level);
            } catch (const std::bad_alloc &) {
                fail(QStringLiteral("Failed new, new NodeBinFile()"), "ERR: BAD ALLOC ", __LINE__);
                return;
            } catch (...) {
                fail(QStringLiteral("Failed etc, new NodeBinFile()"), "ERR: ", __LINE__);
                return;
            }
            if (!d->addNode(node.get(), Side::Target)) {
                // The path was added meanwhile (overlapping targets): nobody else has seen
                // this node, so it goes at once.
                node.reset();
                progressStep();
            } else if (!handOn(node.release())) { // the graph owns it now
                return;
            }
        }
        memoryGuard(memCheck);
    }
}

void ThreadBinFile::addNewFiles(const PipeDirItem &item, const std::function<bool(Node *)> &handOn) {
    DataBinFile *d = graph();
    const qint8 level = qint8(settingInt(NODE_LEVEL_DEF));
    qint64 memCheck = -1;
    // No id was reserved for a file the graph held when the walker listed it: not read.
    QStringList paths;
    QList<qint32> ids;
    int known = 0;
    for (int i = 0; i < int(item.files.size()); ++i) {
        if (item.ids[i] < 0) {
            ++known;
            continue;
        }
        paths << item.files[i];
        ids << item.ids[i];
    }
    if (known > 0) progressStep(known);
    if (paths.isEmpty()) return;
    // The item's files are hashed in one stream, side by side (see md5Files), so that the lanes
    // stay full across files of any size; the nodes of the files finished so far go into the
    // graph a few at a time, in one critical section each (the other workers and the edge stage
    // need it too), and on to the edge stage in file order.
    constexpr int GROUP = 16;
    int added = 0;
    bool going = true;
    const auto addUpTo = [&](int end, const QList<QByteArray> &digests, bool all) {
        while (going && (end - added >= GROUP || (all && end > added))) {
            const int upTo = qMin(end, added + GROUP);
            QList<NodeBinFile *> nodes;
            try {
                for (int k = added; k < upTo; ++k)
                    nodes.append(new NodeBinFile(ids[k], paths[k], digests[k], level));
            } catch (const std::bad_alloc &) {
                qDeleteAll(nodes);
                fail(QStringLiteral("Failed new, new NodeBinFile()"), "ERR: BAD ALLOC ", __LINE__);
                going = false;
                return;
            }
            added = upTo;
            QList<bool> in;
            d->addNewNodes(nodes, Side::Target, in);
            // A path added meanwhile (overlapping targets): nobody else has seen that node, so
            // it goes at once; the graph owns the others.
            for (int k = 0; k < nodes.size(); ++k)
                if (!in[k]) {
                    delete nodes[k];
                    nodes[k] = nullptr;
                    progressStep();
                }
            for (NodeBinFile *node : std::as_const(nodes))
                if (node && !handOn(node)) {
                    going = false;
                    return;
                }
            memoryGuard(memCheck);
        }
    };
    try {
        const QList<QByteArray> digests = AuxFile::md5Files(
            paths, pStop, [&](int end, const QList<QByteArray> &done) { addUpTo(end, done, false); });
        // A stop while hashing leaves digests unfinished (empty).
        if (isStopping()) return;
        addUpTo(int(paths.size()), digests, true);
    } catch (const std::bad_alloc &) {
        fail(QStringLiteral("Failed new, new NodeBinFile()"), "ERR: BAD ALLOC ", __LINE__);
        return;
    } catch (...) {
        fail(QStringLiteral("Failed etc, new NodeBinFile()"), "ERR: ", __LINE__);
        return;
    }
}

void ThreadBinFile::linkNodes(const QList<Node *> &nodes, int compType, QSet<QPair<Node *, Node *>> &pairDone) {
    DataBinFile *d = graph();
    QList<QList<Node *>> cands;
    d->heldNeighbourCandidates(nodes, compType, bStreamLinks, cands);
    for (int i = 0; i < nodes.size(); ++i) {
        if (isStopping()) return;
        if (cands[i].isEmpty()) continue;
        const int dropped = dropVanished(cands[i]);
        linkCandidates(nodes[i], cands[i], pairDone, false);
        if (dropped > 0) {
            // A partner left the graph: the later nodes' candidates, looked up before, may not be
            // those a lookup now gives (the trim to NE_MAX); they are looked up again.
            linkNodes(nodes.mid(i + 1), compType, pairDone);
            return;
        }
    }
}

void ThreadBinFile::edgeNode(Node *n, int compType) {
    // A streaming run hands on new nodes only, indexed under their digest by addNode; their
    // link, moments later, drops vanished partners. Nothing to do here, and the edge stage
    // then takes the graph's locks half as often while the workers add nodes.
    if (bStreamLinks) return;
    DataBinFile *d = graph();
    NodeBinFile copy;
    d->copyNode(n, &copy);
    QList<Node *> cands;
    const QByteArray key = d->neighbourCandidates(n, cands, compType);
    dropVanished(cands);
    if (key != copy.baMd5) {
        QList<NodeBinFile *> affected;
        d->updateNodeEdges(n, affected);
        for (NodeBinFile *a : affected)
            emit sig_updateEdgeView(n, a);
    }
}

void ThreadBinFile::linkNode(Node *n, int compType, QSet<QPair<Node *, Node *>> &pairDone) {
    // Streaming runs: only partners of smaller ids, which are all in by now; a later node links
    // back to this one. Partners whose file went since the node arrived are dropped, never linked.
    linkNodes({n}, compType, pairDone);
}
