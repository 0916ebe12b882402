// Node block cache of Data: groups of target nodes ("blocks") written to files of the graph's cache
// folder and dropped from memory, and read back when the cache is switched off.
//
// A node's block is its id divided by the block size, and a block's file is named by the block
// number. The records in a block file carry their ids, so a record is only ever put back into the
// node of the same id. mBlockIds lists, per block, the ids whose contents are only in the file.

#include "Data.h"

#include "AppSettings.h"
#include "AuxHash.h"
#include "DataFile.h"
#include "ModelLog.h"
#include "NodeUtil.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutexLocker>
#include <QSet>

#include <algorithm>

namespace {

void insertSorted(QList<qint32> &ids, qint32 id) {
    auto it = std::lower_bound(ids.begin(), ids.end(), id);
    if (it == ids.end() || *it != id) ids.insert(it, id);
}

bool containsSorted(const QList<qint32> &ids, qint32 id) {
    return std::binary_search(ids.begin(), ids.end(), id);
}

// Drops a node's contents from memory; the id stays so the node can be filled again.
void dropContents(Node *node) {
    node->clear();
    node->path.clear();
    node->bFeature = false;
}

// Reads every block whose contents are only on disk back into its nodes (the graph's mutex held).
// The filled nodes go to toIndex; the nodes of records that could not be read go to toRemove.
void readBackBlocks(Data *data, QList<Node *> &toIndex, QList<Node *> &toRemove) {
    const int modeId = modeIdOfData(data);
    QHash<qint32, Node *> byId;
    byId.reserve(data->sNs.size());
    for (Node *node : std::as_const(data->sNs))
        byId.insert(node->id, node);
    const QMap<int, QList<qint32>> blocks = data->mBlockIds;
    data->mBlockIds.clear();
    for (auto it = blocks.constBegin(); it != blocks.constEnd(); ++it) {
        const QList<qint32> &ids = it.value();
        QList<Node *> records;
        readNodeRecords(data->cacheBlockPath(it.key()), modeId, records);
        QSet<qint32> filled;
        for (Node *rec : std::as_const(records)) {
            Node *node = byId.value(rec->id);
            if (node && containsSorted(ids, rec->id) && !filled.contains(rec->id)) {
                node->copyFrom(*rec);
                node->id = rec->id;
                node->bFeature = false;
                filled.insert(rec->id);
                // Placeholders restored by a load were never looked up by path or indexed.
                if (!node->path.isEmpty() && !data->mPathNodes.contains(node->path))
                    data->mPathNodes.insert(node->path, node);
                toIndex.append(node);
            }
        }
        qDeleteAll(records);
        // A folder bound to a data file still serves that file's placeholders: its files stay.
        if (data->baFileKey.isEmpty()) data->removeBlockFile(it.key());
        // What cannot be read back is gone: those nodes (and their edges) leave the graph, the last first.
        for (int i = int(ids.size()) - 1; i >= 0; --i) {
            if (filled.contains(ids.at(i))) continue;
            Node *node = byId.take(ids.at(i));
            if (node) toRemove.append(node);
        }
    }
}

} // namespace

bool Data::isUseCache() {
    return !bNoCache;
}

bool Data::hasNoFileKey() {
    QMutexLocker lock(&mutex);
    return baFileKey.isEmpty();
}

QString Data::cachePathOf(const QByteArray &key) {
    const QString root = settingString(CACHE_MEM_PATH) + "/" + QString::number(iCacheId);
    if (key.isEmpty()) return root + "/_default";
    // The key names a folder: anything that could leave the cache root is replaced by its hash.
    const QByteArray safe = isSafeCacheKey(key) ? key : hexOf(md5OfBytes(key));
    return root + "/" + QString::fromLatin1(safe);
}

QString Data::cachePath() {
    return cachePathOf(baFileKey);
}

QString Data::cacheBlockPath(int block) {
    return cachePath() + "/" + QString::number(block);
}

bool Data::makeCachePath() {
    const QString path = cachePath();
    QDir().mkpath(path);
    return QFileInfo(path).isDir();
}

void Data::removeBlockFile(int block) {
    const QString path = cacheBlockPath(block);
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) QFile::remove(path);
}

bool Data::isBlockInMemory(Node *node) {
    QMutexLocker lock(&mutex);
    if (!node || mBlockIds.isEmpty()) return true;
    auto it = mBlockIds.constFind(cacheBlockOfId(node->id, nCacheBlock));
    return it == mBlockIds.constEnd() || !containsSorted(*it, node->id);
}

void Data::clearCache() {
    QMutexLocker lock(&mutex);
    mCacheBlock.clear();
    lCacheBlock.clear();
    nCacheMem = 0;
    // The files go, so nothing may still claim its contents are in them.
    mBlockIds.clear();
    removeFilesBelow(cachePath());
}

void Data::clearCacheAll() {
    QMutexLocker lock(&mutex);
    mCacheBlock.clear();
    lCacheBlock.clear();
    nCacheMem = 0;
    mBlockIds.clear();
    removeFilesBelow(settingString(CACHE_MEM_PATH) + "/" + QString::number(iCacheId));
}

bool Data::setUseCache(bool on) {
    if (on) {
        QMutexLocker lock(&mutex);
        bNoCache = false;
        nCacheBlock = effectiveCacheBlockSize(settingInt(N_CACHE_BLOCK));
        mCacheBlock.clear();
        lCacheBlock.clear();
        nCacheMem = 0;
        const int k = int(sNs.size() / nCacheBlock);
        QHash<int, qint64> estimate;
        for (const Node *node : std::as_const(sNs)) {
            const int b = cacheBlockOfId(node->id, nCacheBlock);
            if (b >= 0 && b < k) estimate[b] += node->memSize();
        }
        for (int b = 0; b < k; ++b) {
            const int m = int(std::min<qint64>(estimate.value(b), INT_MAX));
            mCacheBlock.insert(b, m);
            nCacheMem += m;
            lCacheBlock.prepend(b);
        }
        return swapOutBlocks();
    }

    // The mode's index and removal take the mode's mutex, which comes before ours: the blocks are
    // read back under our lock, and the mode is told about the nodes only after it is released.
    QList<Node *> toIndex;
    QList<Node *> toRemove;
    {
        QMutexLocker lock(&mutex);
        bNoCache = true;
        if (!mBlockIds.isEmpty()) readBackBlocks(this, toIndex, toRemove);
        mCacheBlock.clear();
        lCacheBlock.clear();
        nCacheMem = 0;
    }
    for (Node *node : std::as_const(toIndex))
        indexNode(node);
    for (Node *node : std::as_const(toRemove)) {
        removeNode(node);
        bool gone = false;
        {
            QMutexLocker lock(&mutex);
            gone = !hasNodeIn(node, Side::Both);
        }
        if (gone) delete node;
    }
    return toRemove.isEmpty();
}

bool Data::swapOutBlocks() {
    QMutexLocker lock(&mutex);
    const quint64 budget = settingULongLong(CACHE_APP_MAX_SIZE);
    const int n = effectiveCacheBlockSize(nCacheBlock);
    const int modeId = modeIdOfData(this);
    QHash<int, QList<Node *>> members;
    bool membersBuilt = false;

    while (lCacheBlock.size() > 4 && quint64(std::max<qint64>(0, nEdgeMem + nCacheMem)) > budget) {
        if (!membersBuilt) {
            for (Node *node : std::as_const(sNs))
                members[cacheBlockOfId(node->id, n)].append(node);
            membersBuilt = true;
        }
        const int b = lCacheBlock.takeLast();
        const QList<Node *> nodes = members.value(b);
        const QList<qint32> onDisk = mBlockIds.value(b);
        QList<const Node *> inMemory;
        bool changed = false;
        for (const Node *node : nodes) {
            if (containsSorted(onDisk, node->id)) continue;
            inMemory.append(node);
            changed = changed || node->bFeature;
        }

        if (!inMemory.isEmpty()) {
            const QString path = cacheBlockPath(b);
            // A file left from before may hold these nodes or others (the contents of placeholders, or
            // of a data file bound to the folder): nothing in it is lost, and it is rewritten only when
            // it does not already hold exactly these records.
            QList<Node *> existing;
            if (QFileInfo(path).isFile()) readNodeRecords(path, modeId, existing);
            QHash<qint32, const Node *> existingById;
            for (const Node *rec : std::as_const(existing))
                existingById.insert(rec->id, rec);
            bool upToDate = !changed && !existing.isEmpty();
            for (int i = 0; upToDate && i < inMemory.size(); ++i) {
                const Node *rec = existingById.value(inMemory.at(i)->id);
                upToDate = rec && nodeRecordBytes({rec}) == nodeRecordBytes({inMemory.at(i)});
            }
            bool written = true;
            if (!upToDate) {
                QSet<qint32> incoming;
                for (const Node *node : std::as_const(inMemory))
                    incoming.insert(node->id);
                QList<const Node *> records;
                for (const Node *rec : std::as_const(existing))
                    if (!incoming.contains(rec->id)) records.append(rec);
                records += inMemory;
                written = writeNodeRecords(path, records);
            }
            qDeleteAll(existing);
            if (!written) {
                qCDebug(lcModel).noquote() << "cache block could not be written:" << path;
                return false;
            }
        }

        nCacheMem -= mCacheBlock.take(b);
        QList<qint32> &ids = mBlockIds[b];
        for (const Node *node : std::as_const(inMemory)) {
            insertSorted(ids, node->id);
            dropContents(const_cast<Node *>(node));
        }
        if (ids.isEmpty()) mBlockIds.remove(b);
    }
    return true;
}
