/*
 * Reads a saved Bin graph file and merges it into the graph in memory. run() takes the file in its
 * stored order: header, nodes, edges, digests, links. Maps keyed by stored ids tie each later pass
 * to the objects made earlier, because a node or edge may get a new id on the way in. A stop or a
 * broken stream ends the passes early; the cleanup after them then frees edges without links and
 * takes out those without two ends.
 */
#include "ThreadBinLoad.h"

#include "AppSettings.h"
#include "AuxFile.h"
#include "AuxHash.h"
#include "DataBinBase.h"
#include "GroupMd5List.h"
#include "NodeBinFile.h"
#include "NodeBinGroup.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutexLocker>
#include <QTextStream>

#include <algorithm>
#include <limits>
#include <memory>

ThreadBinLoad::ThreadBinLoad(Data *d, const QString &p, bool group) : data(d), path(p), bGroup(group) {}

ThreadBinLoad::~ThreadBinLoad() = default;

void ThreadBinLoad::slotStop() {
    // Only sets the flag; run() looks at it between passes and at intervals inside them.
    stop.store(true);
}

namespace {
enum Layout { BF_4_0, BF_2_0, BF_1_1, BF_1_0, BG_5_0, NONE };
// How strictly a node record is checked: FULL also handles records without a path, PLAIN tests
// path and file, OLDEST keeps each node it reads.
enum Rules { FULL, PLAIN, OLDEST };
} // namespace

void ThreadBinLoad::run() {
    DataBinBase *bin = dynamic_cast<DataBinBase *>(data);
    const QString fileName = lastNameOfPath(path);
    if (!bin) {
        emit sig_StatusProgressEnd(tr("ERR UnSupport Format %1").arg(fileName));
        return;
    }
    // Taken before the graph's own mutex and held until run() returns, so it also covers the edge
    // sort at the end.
    QMutexLocker modeLock(&bin->binMutex);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        emit sig_StatusProgressEnd(tr("ERR Failed Open File %1").arg(fileName));
        return;
    }
    // Cache of the data file: valid when its ".sig" names this very file and is not older.
    const QString cur = data->cachePath();
    const QByteArray key = hexOf(md5OfString(path));
    const QString dir = data->cachePathOf(key);
    bool cacheValid = false, foreign = false;
    QFile sig(dir + "/.sig");
    if (sig.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream ts(&sig);
        const QString line = ts.readLine().trimmed();
        if (QFileInfo(sig).lastModified() >= QFileInfo(file).lastModified() && line == path) {
            cacheValid = true;
            // The cache is usable but lies outside the graph's current cache folder, so the blocks
            // of loaded nodes must be moved across.
            foreign = cur != dir;
        }
    }
    QMutexLocker dl(&data->mutex);
    // A graph without a file key adopts this file's, and no block has to move.
    if (data->baFileKey.isEmpty()) {
        data->baFileKey = key;
        foreign = false;
    }
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_4_6);
    // Node ids in use, extended during the node pass, so that a stored id that clashes is
    // replaced.
    QMap<qint32, bool> known;
    for (Node *n : data->sNs)
        known.insert(n->id, true);
    const bool loadSafe = settingBool(LOAD_SAFE);

    QString magic;
    in >> magic;
    Layout layout = NONE;
    if (!bGroup) {
        if (magic == "TAVO_BF_4_0") layout = BF_4_0;
        if (magic == "TAVO_BF_2_0") layout = BF_2_0;
        if (magic == "TAVO_BF_1_1") layout = BF_1_1;
        if (magic == "TAVO_BF_1_0" || magic == "TAVO_BDF_1_0") layout = BF_1_0;
    } else if (magic == "TAVO_BG_5_0") {
        layout = BG_5_0;
    }
    if (layout == NONE) {
        file.close();
        emit sig_StatusProgressEnd(tr("ERR UnSupport Format %1").arg(fileName));
        return;
    }
    const bool hasTotal = layout == BF_4_0 || layout == BF_2_0 || layout == BG_5_0;
    // BF_4_0 and BG_5_0 get the full checks and BF_1_0 the oldest rules, which leaves PLAIN for
    // BF_2_0 and BF_1_1.
    const Rules rules = (layout == BF_4_0 || layout == BG_5_0) ? FULL : layout == BF_1_0 ? OLDEST : PLAIN;
    const bool triples = layout == BF_4_0 || layout == BG_5_0;
    int progress = 0;
    qint32 total = 0;
    if (hasTotal) {
        in >> total;
        emit sig_progRange(0, total);
    }
    in >> data->strDirBase;
    // When the stored base folder is gone, a new one is worked out from the folder that holds the
    // data file.
    if (layout != BF_1_0 && !data->strDirBase.isEmpty() && !QFile::exists(data->strDirBase))
        data->strDirBase = rebasedDirBase(parentOfPath(path), data->strDirBase);
    const QDir base(data->strDirBase);
    auto resolve = [&](const QString &p) {
        return data->strDirBase.isEmpty() ? p : base.absoluteFilePath(p);
    };
    // A count larger than the bytes left cannot be real: the file is cut or corrupt.
    auto readCount = [&]() {
        qint32 n = 0;
        in >> n;
        // After a stream error this gives 0, so the later passes run no rounds. A stored count of
        // 1000 with 300 bytes left is cut to 300.
        if (in.status() != QDataStream::Ok || n < 0) return 0;
        return int(qMin<qint64>(n, file.bytesAvailable()));
    };
    auto check = [&](int k) {
        // Looks at the flag when k is 0, 16, 32 and so on: a stop raised just after the look at 16
        // takes effect at 32.
        if (k % 16 != 0) return true;
        if (stop.load()) return false;
        if (hasTotal) emit sig_progVal(progress);
        return true;
    };

    // Stored ids of refused nodes; digests and links that name them are passed over.
    QHash<qint32, bool> dropped;
    // Keyed by the id in the file, not by the node's final id, since the later passes refer to the
    // stored one.
    QMap<qint32, Node *> byId;
    QMap<qint32, Edge *> edgesById;
    // Edges already dealt with, either put into the graph or freed for a bad end; the cleanup must
    // not delete these again.
    QMap<Edge *, bool> placed;
    QList<Edge *> added;
    // The nodes linked to each edge, one entry per link read, for the two-ends test after the
    // passes.
    QHash<Edge *, QList<Node *>> ends;

    // Node pass
    int n = readCount();
    for (int k = 0; k < n; ++k) {
        if (!check(k)) break;
        // Freed here unless the graph takes it below.
        std::unique_ptr<Node> node(bGroup ? static_cast<Node *>(new NodeBinGroup)
                                          : static_cast<Node *>(new NodeBinFile));
        node->read(in);
        if (in.status() != QDataStream::Ok) break;
        ++progress;
        const qint32 stored = node->id;
        bool keep = true;
        bool placeholder = false;
        if (rules == FULL) {
            if (!node->path.isEmpty()) {
                NodeBinGroup *g = dynamic_cast<NodeBinGroup *>(node.get());
                if (!data->strDirBase.isEmpty() && (!g || g->bDir)) node->path = resolve(node->path);
                node->path = absCleanPath(node->path);
                // mPathNodes takes in the loaded nodes only in the final pass, so this compares
                // with the paths held before the load.
                if (data->mPathNodes.contains(node->path)) keep = false;
                if (loadSafe && (!QFile::exists(node->path) || (g && g->lMd5.isEmpty()))) keep = false;
            } else {
                // A record without a path stands for a cache block named by its stored id. It is
                // kept only if the cache is valid and the block exists and, in the graph's own
                // cache, only if that id is not yet in use.
                placeholder = true;
                if (!cacheValid) keep = false;
                if (!foreign && known.contains(stored)) keep = false;
                if (!QFile::exists(data->cacheBlockPath(stored))) keep = false;
            }
        } else if (rules == PLAIN) {
            node->path = absCleanPath(resolve(node->path));
            if (data->mPathNodes.contains(node->path)) keep = false;
            if (loadSafe && !QFile::exists(node->path)) keep = false;
        } else {
            node->path = resolve(node->path);
        }
        if (NodeBinGroup *g = dynamic_cast<NodeBinGroup *>(node.get())) {
            // names that would reach outside the group folder are refused
            const bool parallel = g->lFileName.size() == g->lMd5.size();
            // Runs from the end so that a removal leaves the lower indexes right. Digests are
            // removed in step only if there is one per name; a list of representatives does not
            // match the names by position.
            for (int i = int(g->lFileName.size()) - 1; i >= 0; --i)
                if (!isSafeGroupName(g->lFileName[i])) {
                    g->lFileName.removeAt(i);
                    if (parallel) g->lMd5.removeAt(i);
                }
        }
        // The refused node is freed by its unique_ptr at the end of this round.
        if (!keep) {
            dropped.insert(stored, true);
            continue;
        }
        byId.insert(stored, node.get());
        data->sNs.append(node.release());
        // Inside this loop the name means the node just taken in and hides the edge list declared
        // above.
        Node *added = data->sNs.last();
        // BF_2_0 nodes are renumbered without exception, the others only on a clash.
        if (layout == BF_2_0 || known.contains(stored)) {
            added->id = data->newNID();
        } else {
            added->id = stored;
            // Keeps the counter above each id taken over: stored id 40 with the counter at 12
            // raises it to 41.
            if (quint32(stored) + 1 > data->uniNID) data->uniNID = quint32(stored) + 1;
        }
        if (layout != BF_2_0) known.insert(added->id, true);
        added->bFeature = !(placeholder && cacheValid);
        // The block follows the node's final id: stored 7, renumbered 52, moves to the name 52 in
        // the current cache.
        if (placeholder && cacheValid && foreign)
            moveFile(dir + "/" + QString::number(stored), cur + "/" + QString::number(added->id));
    }
    // Edge pass
    if (!stop.load()) {
        n = readCount();
        for (int k = 0; k < n; ++k) {
            if (!check(k)) break;
            auto record = std::make_unique<Edge>();
            record->readStr(in);
            if (in.status() != QDataStream::Ok) break;
            ++progress;
            Edge *e = record.release(); // the edge lists below own it from here on
            // BF_1_0 edges enter the graph as they are read; in the other layouts they wait until
            // a link names them. Either way the map keeps the stored id, which the links use.
            if (layout == BF_1_0) {
                data->sEs.append(e);
                added.append(e);
                placed.insert(e, true);
                const qint32 stored = e->id;
                e->id = data->newEID();
                data->nEdgeMem += e->memSize();
                edgesById.insert(stored, e);
            } else {
                // When an edge id repeats, the later record wins; the earlier one is freed here
                // because the map entry is its only owner.
                if (Edge *old = edgesById.value(e->id); old && !placed.contains(old)) delete old;
                edgesById.insert(e->id, e);
            }
        }
    }
    // Digest pass
    if (!stop.load()) {
        n = readCount();
        for (int k = 0; k < n; ++k) {
            if (!check(k)) break;
            QByteArray digest;
            qint32 id = 0;
            in >> digest >> id;
            if (in.status() != QDataStream::Ok) break;
            ++progress;
            if (dropped.contains(id) || !byId.contains(id)) continue;
            bin->mFN.insert(digest, byId.value(id));
        }
    }
    // Link pass
    if (!stop.load()) {
        n = readCount();
        for (int k = 0; k < n; ++k) {
            if (!check(k)) break;
            ++progress;
            if (triples) {
                qint32 eid = 0, a = 0, b = 0;
                in >> eid >> a >> b;
                if (in.status() != QDataStream::Ok) break;
                Edge *e = edgesById.value(eid);
                const bool bad =
                    dropped.contains(a) || dropped.contains(b) || !byId.contains(a) || !byId.contains(b);
                if (!e || placed.contains(e)) continue;
                // Marked before the test for bad ends, so that an edge freed just below is not
                // freed again by the cleanup.
                placed.insert(e, true);
                if (bad) {
                    delete e;
                    continue;
                }
                data->sEs.append(e);
                added.append(e);
                e->id = data->newEID();
                data->mNEs.insert(byId.value(a), e);
                data->mNEs.insert(byId.value(b), e);
                ends[e] << byId.value(a) << byId.value(b);
                data->nEdgeMem += e->memSize();
            } else {
                // Here an edge is spread over separate records, one for each end: the first that
                // names it places it in the graph, and further ones only add a link.
                qint32 nid = 0, eid = 0;
                in >> nid >> eid;
                if (in.status() != QDataStream::Ok) break;
                Edge *e = edgesById.value(eid);
                if (!e || !byId.contains(nid)) continue;
                if (layout != BF_1_0) {
                    if (dropped.contains(nid)) continue;
                    if (!placed.contains(e)) {
                        placed.insert(e, true);
                        data->sEs.append(e);
                        added.append(e);
                        e->id = data->newEID();
                        data->nEdgeMem += e->memSize();
                    }
                }
                data->mNEs.insert(byId.value(nid), e);
                ends[e] << byId.value(nid);
            }
        }
        // The edges were appended without regard to order, so the list no longer counts as sorted.
        data->bsEsSorted = false;
    }
    // Edges read but never placed do not enter the graph.
    for (Edge *e : edgesById)
        if (!placed.contains(e)) delete e;
    // An edge must join two different nodes: one whose partner was dropped, or whose links
    // were cut short by a stop, would show as a row with one node. It leaves the graph.
    for (Edge *e : added) {
        QList<Node *> nodes = ends.value(e);
        std::sort(nodes.begin(), nodes.end());
        nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
        // Ends A, B pass. A alone or A, A leaves one distinct node, and A, B, A has three links,
        // so those edges go.
        if (nodes.size() == 2 && ends.value(e).size() == 2) continue;
        // Links and list entry go before the delete, so that neither keeps a pointer to a freed
        // edge.
        for (Node *node : nodes)
            data->mNEs.remove(node, e);
        data->sEs.removeOne(e);
        data->nEdgeMem -= e->memSize();
        delete e;
    }
    // Final pass
    if (!stop.load()) {
        // The final pass counts one step per node: a stored total of 100 with 40 nodes gives a
        // range of 140.
        if (layout == BG_5_0) {
            // The total comes from the file: added in 64 bits and clamped, never overflowed.
            total = qint32(std::min<qint64>(qint64(total) + byId.size(), std::numeric_limits<qint32>::max()));
            emit sig_progRange(0, total);
            emit sig_progVal(progress);
        }
        int k = 0;
        for (auto it = byId.cbegin(); it != byId.cend(); ++it, ++k) {
            if (!check(k)) break;
            if (dropped.contains(it.key())) continue;
            data->mPathNodes.insert(it.value()->path, it.value());
            if (hasTotal) ++progress;
        }
    }
    // Released before the closing signal and the sort; binMutex stays locked through both.
    dl.unlock();
    file.close();
    emit sig_StatusProgressEnd(tr("%1 load end").arg(fileName));
    data->sortEdges(Side::Both);
}
