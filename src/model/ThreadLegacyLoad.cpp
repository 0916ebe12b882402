/*
 * Loads an older data file into the graph in one run: it settles whether the file's cache folder
 * can be used, takes nodes, edges and links in file order, then indexes the kept nodes. The maps
 * byStored and dropped, both keyed by the ids in the file, carry the outcome of the node pass to
 * the links, because kept nodes may get new ids. Edges belong to the run until addEdge hands them
 * to the graph, and placed records which ones are settled.
 */
#include "ThreadLegacyLoad.h"

#include "AppSettings.h"
#include "AuxFile.h"
#include "AuxHash.h"
#include "DataFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMultiMap>
#include <QMutexLocker>
#include <QTextStream>

#include <climits>
#include <memory>

ThreadLegacyLoad::ThreadLegacyLoad(Data *d, const QString &p) : data(d), path(p) {}

ThreadLegacyLoad::~ThreadLegacyLoad() = default;

namespace {

// A stored path that names itself (absolute) or stays inside the base folder once resolved.
bool insideBase(const QString &stored) {
    if (QDir::isAbsolutePath(stored)) return true;
    // Cleaning comes first so that inner steps count: "a/../b" becomes "b" and passes, while
    // "a/../../b" becomes "../b" and is refused.
    const QString clean = QDir::cleanPath(stored);
    return clean != QLatin1String("..") && !clean.startsWith(QLatin1String("../"));
}

// A count from the file, bounded by what the rest of the file could hold (a damaged count never
// makes a pass run on past the end).
qint32 readCount(QDataStream &in, qint64 minRecordBytes) {
    qint32 n = 0;
    in >> n;
    if (in.status() != QDataStream::Ok || n < 0) return 0;
    QIODevice *dev = in.device();
    const qint64 left = dev ? dev->bytesAvailable() : 0;
    // The product is formed in 64 bits so a huge count cannot overflow. With 13-byte records and
    // 130 bytes left, a count of 1000 becomes 10.
    if (qint64(n) * minRecordBytes > left) return qint32(left / minRecordBytes);
    return n;
}

} // namespace

void ThreadLegacyLoad::run() {
    Data *d = data;
    DataFeatureBase *graph = ownGraph();
    QMutex *mm = graph ? &graph->modeMutex : nullptr;
    const QString name = lastNameOfPath(path);
    // The text is stored before the signal goes out, so a receiver can already read strResult.
    auto finish = [&](const QString &m) {
        strResult = m;
        emit sig_StatusProgressEnd(m);
    };
    if (!d || !mm) return finish(tr("ERR UnSupport Format %1").arg(name));
    QMutexLocker modeLock(mm);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return finish(tr("ERR Failed Open File %1").arg(name));

    // Cache check: the data file's cache folder belongs to this file.
    const QString cur = d->cachePath();
    const QByteArray key = hexOf(md5OfString(path));
    const QString dir = d->cachePathOf(key);
    bool cacheValid = false, foreign = false;
    {
        QFile sig(dir + "/.sig");
        if (QFileInfo(dir).isDir() && sig.open(QIODevice::ReadOnly | QIODevice::Text)) {
            QTextStream ts(&sig);
            const QString line = ts.readLine().trimmed();
            // The signature must name this very path and be no older than the data file; a file
            // changed after its signature makes the cached blocks unusable.
            if (QFileInfo(sig).lastModified() >= QFileInfo(file).lastModified() && line == path) {
                cacheValid = true;
                // The blocks lie in another folder than the one the graph uses now, so each one
                // needed has to be moved over.
                foreign = cur != dir;
            }
        }
    }
    // A graph without a key adopts this file's key and with it its cache folder, so nothing has to
    // be moved.
    if (d->baFileKey.isEmpty()) {
        d->baFileKey = key;
        foreign = false;
    }

    QDataStream in(&file);
    setDataStreamFormat(in);
    // Node ids in use: those present before the load, plus the ones taken by a full layout as it
    // is read.
    QMap<qint32, bool> known;
    {
        QMutexLocker dl(&d->mutex);
        for (Node *n : std::as_const(d->sNs))
            known.insert(n->id, true);
    }
    const bool loadSafe = settingBool(LOAD_SAFE);
    QString magic;
    in >> magic;
    const Layout layout = layoutOf(magic);
    if (in.status() != QDataStream::Ok || layout == LAYOUT_NONE)
        return finish(tr("ERR UnSupport Format %1").arg(name));

    const bool hasTotal = layout != LAYOUT_PAIRS_NO_TOTAL;
    const bool full = layout == LAYOUT_FULL;
    const bool pairs = !full;
    int progress = 0;
    qint32 total = 0;
    if (hasTotal) {
        in >> total;
        emit sig_progRange(0, total);
    }
    QString base;
    in >> base;
    // When the stored base folder no longer exists, a replacement is worked out from the folder
    // the data file lies in now.
    if (!base.isEmpty() && !QFile::exists(base)) base = rebasedDirBase(parentOfPath(path), base);
    {
        QMutexLocker dl(&d->mutex);
        d->strDirBase = base;
    }
    // Runs its work on records 0, 16, 32 and so on, so a stop takes effect at the next multiple of
    // 16. False tells the pass to end.
    auto check = [&](int k) {
        if (k % 16 != 0) return true;
        if (stop.load()) return false;
        if (hasTotal || progressWithoutTotal()) emit sig_progVal(progress);
        return true;
    };
    auto resolve = [&](const QString &p) { return base.isEmpty() ? p : QDir(base).absoluteFilePath(p); };

    QHash<qint32, bool> dropped;
    QMap<qint32, Node *> byStored;
    // Node pass.
    const qint32 nNodes = readCount(in, groupLayout() ? 4 + 4 + 4 + 4 + 1 + 1 : 4 + 4 + 4 + 1);
    for (int k = 0; k < nNodes; ++k) {
        if (!check(k)) break;
        // Freed here unless the graph takes it below.
        std::unique_ptr<Node> node(newRecordNode());
        node->read(in);
        ++progress;
        if (in.status() != QDataStream::Ok) break;
        // Kept apart because node->id may be replaced below, while the links still name the id
        // from the file.
        const qint32 stored = node->id;
        // A second record of one id: the first one stands.
        if (byStored.contains(stored) || dropped.contains(stored)) continue;
        bool keep = true;
        bool placeholder = false;
        if (!node->path.isEmpty()) {
            if (!base.isEmpty() && !insideBase(node->path)) {
                // A path that leaves the base folder is not this file's to name.
                dropped.insert(node->id, true);
                continue;
            }
            node->path = absCleanPath(resolve(node->path));
            {
                QMutexLocker dl(&d->mutex);
                // A path already in the graph keeps its existing node; the record is dropped, and
                // its links go with it.
                if (d->mPathNodes.contains(node->path)) keep = false;
            }
            if (keep && loadSafe) {
                if (!QFileInfo::exists(node->path)) keep = false;
                if (emptyContents(node.get())) keep = false;
            }
        } else if (full) {
            // An empty path in a full layout stands for contents held in a cache block named by
            // the stored id. If the block is already in the current folder, the id must also be
            // free: a taken id would give the node a new one, while only foreign blocks are
            // renamed to match.
            placeholder = true;
            if (!cacheValid || (!foreign && known.contains(stored)) ||
                !QFile::exists(d->cacheBlockPath(stored)))
                keep = false;
        } else if (loadSafe) {
            keep = false;
        }
        if (!keep) {
            dropped.insert(stored, true);
            continue;
        }
        if (full) {
            // A free stored id is kept and the id counter is raised past it: stored id 41 with the
            // counter at 10 sets it to 42. A taken id is replaced by a new one.
            if (known.contains(stored)) {
                node->id = d->newNID();
            } else {
                QMutexLocker dl(&d->mutex);
                if (quint32(stored) + 1 > d->uniNID) d->uniNID = quint32(stored) + 1;
            }
            known.insert(node->id, true);
        } else {
            node->id = d->newNID();
        }
        node->bFeature = !placeholder;
        if (placeholder && foreign)
            moveFile(dir + "/" + QString::number(stored), cur + "/" + QString::number(node->id));
        // The pointer is recorded before release() below empties the unique_ptr and the graph
        // takes the node.
        byStored.insert(stored, node.get());
        {
            QMutexLocker dl(&d->mutex);
            d->sNs.append(node.release());
        }
    }

    // Old edges.
    QMap<qint32, Edge *> edges;
    QMap<Edge *, bool> placed;
    if (!stop.load()) {
        const qint32 n = readCount(in, 4 + 4 + 1);
        for (int k = 0; k < n; ++k) {
            if (!check(k)) break;
            auto e = std::make_unique<Edge>();
            e->readStr(in);
            ++progress;
            if (in.status() != QDataStream::Ok) break;
            const qint32 id = e->id;
            // Unlike nodes, the last edge record of an id wins, and the earlier one is freed since
            // nothing refers to it yet.
            if (Edge *old = edges.value(id, nullptr)) {
                if (!placed.contains(old)) delete old;
            }
            edges.insert(id, e.release());
        }
    }
    // Links.
    if (!stop.load()) {
        bool stopped = false;
        QMultiMap<qint32, qint32> links;
        const qint32 n = readCount(in, pairs ? 8 : 12);
        for (int k = 0; k < n; ++k) {
            if (!check(k)) {
                stopped = true;
                break;
            }
            ++progress;
            if (!pairs) {
                qint32 eid = 0, a = 0, b = 0;
                in >> eid >> a >> b;
                if (in.status() != QDataStream::Ok) break;
                Edge *e = edges.value(eid, nullptr);
                Node *na = dropped.contains(a) ? nullptr : byStored.value(a, nullptr);
                Node *nb = dropped.contains(b) ? nullptr : byStored.value(b, nullptr);
                if (!e || placed.contains(e)) continue;
                // Marked before the ends are checked, so that an edge deleted here is neither used
                // by a later link nor freed again in the clean-up.
                placed.insert(e, true);
                if (!na || !nb || na == nb) {
                    // A link to a dropped node: the edge never enters the graph.
                    delete e;
                    continue;
                }
                // Stored edge ids could clash with edges already in the graph, so each linked edge
                // gets a new one.
                e->id = d->newEID();
                d->addEdge(na, nb, e, Side::Target);
            } else {
                qint32 nid = 0, eid = 0;
                in >> nid >> eid;
                if (in.status() != QDataStream::Ok) break;
                if (dropped.contains(nid)) continue;
                links.insert(eid, nid);
            }
        }
        // After a stop the list may hold only one of an edge's two entries, so no pair is linked
        // from it.
        if (pairs && !stopped) {
            // An edge listed by one kept node only never enters the graph.
            const QList<qint32> eids = links.uniqueKeys();
            for (qint32 eid : eids) {
                const QList<qint32> nodes = links.values(eid);
                Edge *e = edges.value(eid, nullptr);
                QList<Node *> ends;
                for (qint32 nid : nodes)
                    if (Node *nn = byStored.value(nid, nullptr)) ends.append(nn);
                // Only an edge with exactly two entries for two different nodes is linked: nodes 3
                // and 9 pass, while 3 alone, 3 twice, or 3, 9 and 12 do not.
                if (!e || nodes.size() != 2 || ends.size() != 2 || ends[0] == ends[1] || placed.contains(e)) continue;
                placed.insert(e, true);
                e->id = d->newEID();
                d->addEdge(ends[0], ends[1], e, Side::Target);
            }
        }
    }
    {
        QMutexLocker dl(&d->mutex);
        d->bsEsSorted = false;
    }
    // What is not in placed never reached the graph and still belongs to this run.
    for (Edge *e : std::as_const(edges))
        if (!placed.contains(e)) delete e;

    // Final pass: tree and path map.
    if (!stop.load()) {
        QMutexLocker dl(&d->mutex);
        const bool any = !d->sNs.isEmpty();
        dl.unlock();
        if (any) {
            if (hasTotal) {
                // Indexing counts the kept nodes a second time, so the range grows by their
                // number: a total of 100 with 40 kept nodes becomes 140. The bounds keep a damaged
                // total from overflowing or going negative.
                total = qint32(qBound(qint64(0), qint64(total) + byStored.size(), qint64(INT_MAX)));
                emit sig_progRange(0, total);
                emit sig_progVal(progress);
            }
            int k = 0;
            for (auto it = byStored.cbegin(); it != byStored.cend(); ++it, ++k) {
                if (k % 16 == 0 && stop.load()) break;
                if (dropped.contains(it.key())) continue;
                Node *node = it.value();
                graph->indexLoadedNode(node);
                if (hasTotal) ++progress;
            }
        }
    }
    file.close();
    d->sortEdges(Side::Both);
    // A stopped load keeps what it read (the nodes read before the stop may lack their index
    // entries) and says so; only a whole read ends as a normal end.
    if (stop.load()) {
        bOk = false;
        return finish(tr("%1 load abort").arg(name));
    }
    bOk = true;
    finish(tr("%1 load end").arg(name));
}
