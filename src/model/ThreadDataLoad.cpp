#include "ThreadDataLoad.h"

#include "AppSettings.h"
#include "Data.h"
#include "DataFile.h"
#include "Edge.h"
#include "ModeInfo.h"
#include "NodeUtil.h"

#include <QDataStream>
#include <QtEndian>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutexLocker>
#include <QSet>

#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace {

QString lastPart(const QString &path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

QString cleanAbsolute(const QString &path) {
    QString clean = QDir::cleanPath(path);
    // An absolute clean path is its own absolute path; only the others need a QDir (which costs
    // more than the rest of reading a node).
    if (clean.startsWith(QLatin1Char('/'))) return clean;
    return QDir(clean).absolutePath();
}

bool isBlockFileName(const QString &name) {
    if (name.isEmpty() || name.size() > 11) return false;
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (!(c.isDigit() || (i == 0 && c == '-' && name.size() > 1))) return false;
    }
    return true;
}

// One node entry of the file as read, before it joins the graph.
struct Entry {
    Node *node = nullptr;
    qint32 oldId = 0;
    qint32 newId = 0;
    bool placeholder = false;
    bool dropped = false;
};

struct Triple {
    qint32 edge;
    qint32 a;
    qint32 b;
};

// Values by the ids a file gives. The writer numbers nodes and edges upward from about 0, so ids
// below a bound (a few times what the file holds) go into a plain array, which grows only as far as
// the largest of them; any other id goes into a hash. A default value stands for none.
template <typename V> class IdMap {
public:
    explicit IdMap(qint64 arrayIds = 0) : m_arrayIds(arrayIds) {}
    V value(qint32 id) const {
        if (inArray(id)) return size_t(id) < m_array.size() ? m_array[size_t(id)] : V();
        return m_hash.value(id);
    }
    V &operator[](qint32 id) {
        if (!inArray(id)) return m_hash[id];
        if (size_t(id) >= m_array.size()) m_array.resize(size_t(id) + 1);
        return m_array[size_t(id)];
    }
    V take(qint32 id) {
        if (!inArray(id)) return m_hash.take(id);
        return size_t(id) < m_array.size() ? std::exchange(m_array[size_t(id)], V()) : V();
    }
    template <typename F> void forEachValue(F f) const {
        for (const V &v : m_array)
            if (v != V()) f(v);
        for (const V &v : m_hash)
            f(v);
    }
    void clear() {
        m_array = std::vector<V>();
        m_hash.clear();
    }

private:
    bool inArray(qint32 id) const { return id >= 0 && id < m_arrayIds; }
    qint64 m_arrayIds;
    std::vector<V> m_array;
    QHash<qint32, V> m_hash;
};

} // namespace

ThreadDataLoad::ThreadDataLoad(Data *data, const QString &path) : ThreadDataFile(data, path) {
    if (data) data->setStop(false);
}

void ThreadDataLoad::slotStop() {
    ThreadDataFile::slotStop();
    if (data) data->setStop(true);
}

QString ThreadDataLoad::text(const char *source) const {
    return tr(source);
}

bool ThreadDataLoad::acceptMagic(const QString &magic, const QString &prefix, QString *version) const {
    if (!magic.startsWith(prefix)) return false;
    *version = magic.mid(prefix.size());
    return true;
}

void ThreadDataLoad::readModeHeader(QDataStream &in, const QString &version) {
    if (version == QLatin1String(DATA_FILE_VERSION))
        data->readHeader(in);
    else if (version == QLatin1String(DATA_FILE_VERSION_PREV))
        data->readHeaderPrev(in);
}

bool ThreadDataLoad::isFullNode(const Node *node) const {
    return !node->path.isEmpty() && featureSize(node) > 0;
}

void ThreadDataLoad::readEdge(QDataStream &in, Edge &edge) const {
    in >> edge;
}

void ThreadDataLoad::run() {
    bOk = false;
    bFormatRefused = false;
    auto refuse = [this](const QString &message) {
        bFormatRefused = true;
        finish(false, message);
    };
    const QString name = lastPart(strPath);
    const QString badFormat = text(QT_TR_NOOP("ERR UnSupport Format %1")).arg(name);
    if (!data) return finish(false, text(QT_TR_NOOP("ERR Failed Open File %1")).arg(name));
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return finish(false, text(QT_TR_NOOP("ERR Failed Open File %1")).arg(name));
    const int modeId = modeIdOfData(data);

    // Which cache folder holds the contents of the file's placeholders.
    const QString currentDir = data->cachePath();
    const QByteArray fileKey = cacheKeyOfPath(strPath);
    const QString fileDir = data->cachePathOf(fileKey);
    bool cacheValid = false;
    bool cacheElsewhere = false;
    if (QFileInfo(fileDir).isDir() && !QFileInfo(fileDir).isSymLink() &&
        sigBindsFile(fileDir + "/.sig", strPath)) {
        cacheValid = true;
        cacheElsewhere = currentDir != fileDir;
    }
    // A graph without a file takes the file's key, unless some of its own contents already live in
    // its present cache folder.
    bool takeKey = false;
    if (data->baFileKey.isEmpty() && data->mBlockIds.isEmpty()) {
        takeKey = true;
        cacheElsewhere = false;
    }

    QSet<qint32> usedIds;
    for (const Node *node : std::as_const(data->sNs))
        usedIds.insert(node->id);
    for (const Node *node : std::as_const(data->sNq))
        usedIds.insert(node->id);

    QDataStream in(&file);
    setDataStreamFormat(in);
    QString magic;
    in >> magic;
    QString version;
    const QString prefix = QString::fromLatin1(DATA_FILE_PRODUCT) + "_" + modeShortCode(modeId) + "_";
    if (in.status() != QDataStream::Ok || modeId == ModeId::NON || !acceptMagic(magic, prefix, &version))
        return refuse(badFormat);

    bool complete = true;
    in >> complete;
    readModeHeader(in, version);
    const bool loadSafe = settingBool(LOAD_SAFE);
    qint32 total = 0;
    in >> total;
    QString base;
    in >> base;
    if (in.status() != QDataStream::Ok) return refuse(badFormat);
    emit sig_progRange(0, std::max<qint32>(0, total));
    if (!base.isEmpty() && !QFileInfo::exists(base)) {
        const QString fileFolder = QFileInfo(strPath).absolutePath();
        base = rebasedDirBase(fileFolder, base);
    }
    const QDir baseDir(base);

    QList<Entry> entries;
    IdMap<int> readIds; // id as read -> index in entries + 1
    QSet<QString> seenPaths;
    QHash<qint32, int> available; // placeholder id -> block file number in the file's cache folder
    bool availableScanned = false;
    IdMap<Edge *> edgeMap;
    QList<Triple> triples;
    bool stopped = false;
    bool corrupt = false;
    int counter = 0;

    auto cleanup = [&]() {
        for (Entry &e : entries)
            delete e.node;
        entries.clear();
        edgeMap.forEachValue([](Edge *edge) { delete edge; });
        edgeMap.clear();
    };
    // Every entry takes at least its id (and the present flag): a count beyond the bytes left is damage.
    auto countFits = [&](qint32 count, qint64 minBytes) {
        return count >= 0 && qint64(count) * minBytes <= file.bytesAvailable();
    };
    auto scanAvailable = [&]() {
        availableScanned = true;
        QFileInfoList files = QDir(fileDir).entryInfoList(
            QDir::Files | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Time | QDir::Reversed);
        for (const QFileInfo &fi : std::as_const(files)) {
            if (!isBlockFileName(fi.fileName())) continue;
            QList<Node *> records;
            readNodeRecords(fi.absoluteFilePath(), modeId, records);
            const int number = fi.fileName().toInt();
            for (const Node *rec : std::as_const(records))
                available.insert(rec->id, number);
            qDeleteAll(records);
        }
    };

    qint32 nodeCount = 0;
    in >> nodeCount;
    if (in.status() != QDataStream::Ok || !countFits(nodeCount, complete ? 4 : 5))
        return refuse(badFormat);
    // The count fits the bytes left, so room for it is bounded by the file's size.
    entries.reserve(nodeCount);
    readIds = IdMap<int>(4 * qint64(nodeCount) + 1024);
    seenPaths.reserve(nodeCount);
    for (qint32 i = 0; i < nodeCount; ++i) {
        if (stopTestEveryNode() && bStop) {
            stopped = true;
            break;
        }
        if (i % 16 == 0) {
            emit sig_progVal(counter);
            if (bStop) {
                stopped = true;
                break;
            }
        }
        // Freed here unless it becomes an entry below.
        std::unique_ptr<Node> node(newNodeOfMode(modeId));
        if (!node) {
            corrupt = true;
            break;
        }
        bool present = true;
        if (!complete) in >> present;
        try {
            node->read(in);
        } catch (const std::bad_alloc &) {
            corrupt = true;
            break;
        }
        if (in.status() != QDataStream::Ok) {
            corrupt = true;
            break;
        }
        ++counter;
        const qint32 oldId = node->id;
        bool keep = readIds.value(oldId) == 0;
        const bool full = isFullNode(node.get());
        if (full) {
            if (!base.isEmpty()) node->path = baseDir.absoluteFilePath(node->path);
            node->path = cleanAbsolute(node->path);
            keep = keep && !data->mPathNodes.contains(node->path) && !seenPaths.contains(node->path);
            if (keep && loadSafe && !QFileInfo::exists(node->path)) keep = false;
        } else {
            keep = keep && cacheValid && (cacheElsewhere || !usedIds.contains(oldId));
            if (keep) {
                if (!availableScanned) scanAvailable();
                keep = available.contains(oldId);
            }
        }
        if (!keep) continue;
        if (full) seenPaths.insert(node->path);
        node->bFeature = false;
        Entry e;
        e.node = node.release();
        e.oldId = oldId;
        e.placeholder = !full;
        readIds[oldId] = int(entries.size()) + 1;
        entries.append(e);
    }

    if (!stopped && !corrupt) {
        qint32 edgeCount = 0;
        in >> edgeCount;
        if (in.status() != QDataStream::Ok || !countFits(edgeCount, 9)) corrupt = true;
        if (!corrupt) edgeMap = IdMap<Edge *>(4 * qint64(edgeCount) + 1024);
        for (qint32 i = 0; !corrupt && i < edgeCount; ++i) {
            if (!goOnAt(i, counter)) {
                stopped = true;
                break;
            }
            auto edge = std::make_unique<Edge>();
            readEdge(in, *edge);
            if (in.status() != QDataStream::Ok) {
                corrupt = true;
                break;
            }
            // A later record of the same id replaces the earlier one.
            Edge *&held = edgeMap[edge->id];
            delete held;
            held = edge.release();
            ++counter;
        }
    }

    if (!stopped && !corrupt) {
        qint32 linkCount = 0;
        in >> linkCount;
        if (in.status() != QDataStream::Ok || !countFits(linkCount, 12)) corrupt = true;
        if (!corrupt) triples.reserve(linkCount);
        // Three plain 32-bit numbers each: read a run of links at a time (one read instead of three
        // stream calls a link, which cost more than the rest of the link).
        constexpr qint32 LINK_BYTES = 12;
        constexpr qint32 LINKS_A_READ = 4096;
        const bool bigEndian = in.byteOrder() == QDataStream::BigEndian;
        const auto number = [bigEndian](const uchar *p) {
            return bigEndian ? qFromBigEndian<qint32>(p) : qFromLittleEndian<qint32>(p);
        };
        std::vector<uchar> run;
        for (qint32 i = 0; !corrupt && !stopped && i < linkCount;) {
            const qint32 n = std::min(LINKS_A_READ, linkCount - i);
            run.resize(size_t(n) * LINK_BYTES);
            if (in.readRawData(reinterpret_cast<char *>(run.data()), n * LINK_BYTES) != n * LINK_BYTES) {
                corrupt = true;
                break;
            }
            for (qint32 k = 0; k < n; ++k, ++i) {
                if (!goOnAt(i, counter)) {
                    stopped = true;
                    break;
                }
                const uchar *p = run.data() + size_t(k) * LINK_BYTES;
                triples.append(Triple{number(p), number(p + 4), number(p + 8)});
                ++counter;
            }
        }
    }

    if (corrupt || stopped) {
        cleanup();
        if (corrupt) return refuse(badFormat);
        return finish(false, text(QT_TR_NOOP("%1 load abort")).arg(name));
    }

    // From here on the file is read whole: it joins the graph even if a stop arrives now.
    QMutexLocker lock(&data->mutex);
    quint32 next = data->uniNID;
    for (const Entry &e : std::as_const(entries)) {
        if (!usedIds.contains(e.oldId) && quint32(e.oldId) + 1 > next) next = quint32(e.oldId) + 1;
    }
    for (Entry &e : entries) {
        // Ids taken from next are past every id read and every id in use: no later entry meets them.
        e.newId = usedIds.contains(e.oldId) ? qint32(next++) : e.oldId;
    }

    if (takeKey) {
        data->baFileKey = fileKey;
        data->makeCachePath();
    }
    const QString targetDir = data->cachePath();

    // Bring the placeholders' contents into the graph's cache folder under their new ids.
    QMap<int, QList<qint32>> registered;
    QHash<int, QList<int>> toCopy; // source block file -> entries whose record must be copied
    for (int i = 0; i < entries.size(); ++i) {
        const Entry &e = entries.at(i);
        if (!e.placeholder) continue;
        const int source = available.value(e.oldId);
        const int target = cacheBlockOfId(e.newId, data->nCacheBlock);
        if (targetDir == fileDir && e.newId == e.oldId && source == target)
            registered[target].append(e.newId);
        else
            toCopy[source].append(i);
    }
    if (!toCopy.isEmpty()) {
        QMap<int, QList<const Node *>> byTarget;
        QList<Node *> owned;
        for (auto it = toCopy.constBegin(); it != toCopy.constEnd(); ++it) {
            QList<Node *> records;
            readNodeRecords(fileDir + "/" + QString::number(it.key()), modeId, records);
            QHash<qint32, Node *> byId;
            for (Node *rec : std::as_const(records))
                byId.insert(rec->id, rec);
            for (int idx : it.value()) {
                Entry &e = entries[idx];
                Node *rec = byId.take(e.oldId);
                if (!rec) {
                    e.dropped = true;
                    continue;
                }
                rec->id = e.newId;
                byTarget[cacheBlockOfId(e.newId, data->nCacheBlock)].append(rec);
                owned.append(rec);
            }
            for (Node *rec : std::as_const(records))
                if (!owned.contains(rec)) delete rec;
        }
        QDir().mkpath(targetDir);
        for (auto it = byTarget.constBegin(); it != byTarget.constEnd(); ++it) {
            const QString path = targetDir + "/" + QString::number(it.key());
            // Records already in the target file stay unless replaced by the same id.
            QSet<qint32> incoming;
            for (const Node *rec : it.value())
                incoming.insert(rec->id);
            QList<Node *> existing;
            readNodeRecords(path, modeId, existing);
            QList<const Node *> all;
            for (const Node *rec : std::as_const(existing))
                if (!incoming.contains(rec->id)) all.append(rec);
            all += it.value();
            const bool ok = writeNodeRecords(path, all);
            qDeleteAll(existing);
            if (ok) {
                for (const Node *rec : it.value())
                    registered[it.key()].append(rec->id);
                continue;
            }
            // Contents that could not be stored: those placeholders cannot be kept.
            for (Entry &e : entries)
                if (e.placeholder && incoming.contains(e.newId)) e.dropped = true;
        }
        qDeleteAll(owned);
    }

    data->strDirBase = base;
    if (next > data->uniNID) data->uniNID = next;
    QMap<int, Node *> kept;
    data->sNs.reserve(data->sNs.size() + entries.size());
    data->mNEs.reserve(data->mNEs.nodeCount() + entries.size());
    for (Entry &e : entries) {
        if (e.dropped) {
            delete e.node;
            e.node = nullptr;
            continue;
        }
        e.node->id = e.newId;
        data->sNs.append(e.node);
        // Files list their nodes mostly in path and id order: the end is then the place to insert
        // (the maps find the place themselves when it is not).
        if (!e.placeholder) data->mPathNodes.insert(data->mPathNodes.cend(), e.node->path, e.node);
        kept.insert(kept.cend(), e.newId, e.node);
    }
    for (auto it = registered.constBegin(); it != registered.constEnd(); ++it) {
        QList<qint32> &ids = data->mBlockIds[it.key()];
        for (qint32 id : it.value()) {
            if (!kept.contains(id)) continue;
            auto pos = std::lower_bound(ids.begin(), ids.end(), id);
            if (pos == ids.end() || *pos != id) ids.insert(pos, id);
        }
        if (ids.isEmpty()) data->mBlockIds.remove(it.key());
    }

    data->sEs.reserve(data->sEs.size() + triples.size());
    for (const Triple &t : std::as_const(triples)) {
        // Each edge goes out of the map with its first link: a later link of the same edge finds
        // nothing.
        Edge *edge = edgeMap.take(t.edge);
        if (!edge) continue;
        // A dropped entry has no node any more.
        const int ia = readIds.value(t.a), ib = readIds.value(t.b);
        Node *a = ia ? entries.at(ia - 1).node : nullptr;
        Node *b = ib ? entries.at(ib - 1).node : nullptr;
        // A link whose two ends are one node would be filed twice under it and freed twice.
        if (!a || !b || a == b) {
            delete edge;
            continue;
        }
        edge->id = qint32(data->uniEID++);
        data->sEs.append(edge);
        data->mNEs.insert(a, edge);
        data->mNEs.insert(b, edge);
        data->nEdgeMem += edge->memSize();
    }
    // Edge records that no link names are not part of the graph.
    edgeMap.forEachValue([](Edge *edge) { delete edge; });
    edgeMap.clear();
    data->bsEsSorted = false;
    lock.unlock();

    if (widenProgressForIndex()) {
        // The total comes from the file: added in 64 bits and clamped, never overflowed.
        const qint64 end = qint64(std::max<qint32>(0, total)) + kept.size();
        emit sig_progRange(counter, int(std::min<qint64>(end, std::numeric_limits<int>::max())));
    }
    emit sig_progRange(0, 0);
    // A stop that arrives now would leave nodes outside the index: finish indexing regardless.
    data->setStop(false);
    data->indexNodes(kept);
    if (data->bStop) {
        data->setStop(false);
        data->indexNodes(kept);
    }
    data->sortEdges(Side::Both);
    finish(true, text(QT_TR_NOOP("%1 load end")).arg(name));
}
