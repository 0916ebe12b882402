/*
 * Writes a graph to a data file in the order the loader reads it: magic, completeness flag, mode
 * header, total, base folder, nodes, edges, links. Node contents that are not in memory come from
 * the block cache in a complete save; otherwise a placeholder stands for them, and the cache
 * folder has to follow the file's key. Output goes to a QSaveFile, so the target is replaced only
 * at commit. The cache is read before its folder is moved, and the graph's key and edit flag
 * change only after the commit.
 */
#include "ThreadDataSave.h"

#include "Data.h"
#include "DataFile.h"
#include "NodeUtil.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <memory>

namespace {

QString lastPart(const QString &path) {
    // Without a slash lastIndexOf gives -1, so mid(0) returns the whole path.
    return path.mid(path.lastIndexOf('/') + 1);
}

// Contents of nodes that live only in the block cache, read one block file at a time.
class CachedContents {
public:
    explicit CachedContents(Data *data) : data(data), modeId(modeIdOfData(data)) {}
    ~CachedContents() { qDeleteAll(records); }

    // The returned node belongs to this object and lives only until a node of another block is
    // fetched; null means the block holds no record of that id. Neighbours in the same block share
    // one read, while nodes that alternate between blocks cause a reread each time.
    const Node *fetch(const Node *node) {
        const int b = cacheBlockOfId(node->id, data->nCacheBlock);
        if (b != block) {
            qDeleteAll(records);
            records.clear();
            block = b;
            QList<Node *> list;
            readNodeRecords(data->cacheBlockPath(b), modeId, list);
            for (Node *rec : std::as_const(list)) {
                // Of two records with the same id the first is kept; the later one is freed here
                // because the hash would not own it.
                if (records.contains(rec->id))
                    delete rec;
                else
                    records.insert(rec->id, rec);
            }
        }
        return records.value(node->id);
    }

private:
    Data *data;
    int modeId;
    int block = -1;
    QHash<qint32, Node *> records;
};

} // namespace

ThreadDataSave::ThreadDataSave(Data *data, const QString &path, bool saveAll)
    : ThreadDataFile(data, path), bSaveAll(saveAll) {}

void ThreadDataSave::run() {
    bOk = false;
    const QString name = lastPart(strPath);
    const QString failText = tr("ERR Failed Write File %1").arg(name);
    if (!data) return finish(false, failText);

    QSaveFile file(strPath);
    if (!file.open(QIODevice::WriteOnly)) return finish(false, failText);
    QDataStream out(&file);
    setDataStreamFormat(out);

    const int modeId = modeIdOfData(data);
    const bool complete = bSaveAll;
    const QString base = data->strDirBase;
    const QDir baseDir(base);
    const int nodeCount = int(data->sNs.size());
    const int edgeCount = int(data->sEs.size());
    // Nodes, edges and links each advance the counter once: 10 nodes and 4 edges give 10 + 2 * 4 =
    // 18.
    const qint32 total = qint32(nodeCount + 2 * edgeCount);

    // The mode header goes through a buffer: one the graph's own reader would refuse (settings
    // edited since the graph was built) never reaches the file.
    QByteArray header;
    {
        QDataStream h(&header, QIODevice::WriteOnly);
        setDataStreamFormat(h);
        data->writeHeader(h);
    }
    {
        QDataStream h(header);
        setDataStreamFormat(h);
        // The header must be consumed to its last byte, since the loader reads the total right
        // behind it and leftover bytes would shift every later field.
        if (!data->headerReadable(h) || h.status() != QDataStream::Ok || !h.atEnd()) {
            file.cancelWriting();
            return finish(false, failText);
        }
    }
    out << dataFileMagic(modeId, QString::fromLatin1(DATA_FILE_VERSION));
    out << complete;
    out.writeRawData(header.constData(), int(header.size()));
    out << total;
    out << base;
    out << qint32(nodeCount);
    emit sig_progRange(0, total);

    // One node serves for all placeholders, with only its id changed before each write. A mode
    // without a node type fails the save here, before the first node.
    std::unique_ptr<Node> placeholder(newNodeOfMode(modeId));
    CachedContents cached(data);
    int counter = 0;
    bool stopped = false;
    bool failed = !placeholder;

    auto writeFull = [&](const Node *node) {
        if (base.isEmpty()) {
            node->write(out);
            return;
        }
        // The path is made relative on a clone so that the graph's node keeps its own: with base
        // /a, /a/b/c.jpg is written as b/c.jpg. The loader joins it to the base again.
        std::unique_ptr<Node> copy(cloneNode(node));
        if (!copy) {
            node->write(out);
            return;
        }
        copy->path = baseDir.relativeFilePath(copy->path);
        copy->write(out);
    };

    for (int i = 0; i < nodeCount && !failed; ++i) {
        if (!goOnAt(i, counter)) {
            stopped = true;
            break;
        }
        const Node *node = data->sNs.at(i);
        const bool inMemory = data->isBlockInMemory(const_cast<Node *>(node));
        if (complete) {
            const Node *src = inMemory ? node : cached.fetch(node);
            // A complete file must hold every node: a block that cannot be read back fails the save.
            if (!src) {
                failed = true;
                break;
            }
            writeFull(src);
        } else if (inMemory) {
            // The flag before each node exists only in incomplete files; the loader reads it only
            // when the completeness flag is false.
            out << true;
            writeFull(node);
        } else {
            out << false;
            placeholder->id = node->id;
            placeholder->write(out);
        }
        ++counter;
    }

    if (!stopped && !failed) {
        out << qint32(edgeCount);
        for (int i = 0; i < edgeCount; ++i) {
            if (!goOnAt(i, counter)) {
                stopped = true;
                break;
            }
            out << *data->sEs.at(i);
            ++counter;
        }
    }

    if (!stopped && !failed) {
        out << qint32(edgeCount);
        // Holds edges met at one end so far, with that node's id. Edge 7 between nodes 2 and 5 is
        // stored with 2 at the first visit; the second writes 7, 2, 5 and removes it.
        QHash<const Edge *, qint32> pending;
        pending.reserve(edgeCount);
        qint32 written = 0;
        int visited = 0;
        // By node id: two runs that built the same graph write the same file, whatever the
        // nodes' places in memory.
        data->mNEs.forEachByNodeId([&](const Node *node, const Edge *edge) {
            // Counts visits, not links: an edge filed under both its ends passes here twice.
            if (!goOnAt(visited++, counter)) {
                stopped = true;
                return false;
            }
            auto p = pending.find(edge);
            if (p == pending.end()) {
                pending.insert(edge, node->id);
                return true;
            }
            if (written < edgeCount) {
                out << qint32(edge->id) << p.value() << qint32(node->id);
                ++written;
                ++counter;
            }
            pending.erase(p);
            return true;
        });
        if (!stopped) {
            // The link count is already written, so missing links are filled up to it; the loader
            // checks the count against the bytes left and skips a link whose edge id it does not
            // find.
            for (; written < edgeCount; ++written)
                out << qint32(-1) << qint32(-1) << qint32(-1);
        }
    }

    // The stream keeps its error status, so one test covers the writes above. Testing bStop as
    // well catches a stop that came after the last test in the loops.
    if (out.status() != QDataStream::Ok) failed = true;
    if (stopped || failed || bStop) {
        file.cancelWriting();
        return finish(false, (stopped || bStop) && !failed ? tr("%1 save abort").arg(name) : failText);
    }

    // A complete file needs no cache for its contents, so the graph's key and cache folder stay as
    // they are.
    if (complete) {
        if (!file.commit()) return finish(false, failText);
        data->bEdit = false;
        return finish(true, tr("%1 save end").arg(name));
    }

    // Bind the cache folder to the target: move it to the target's key and list the target in its
    // ".sig". Every step is undone when a later one fails, so the old file keeps its cache.
    const QString oldDir = data->cachePath();
    const QByteArray newKey = cacheKeyOfPath(strPath);
    const QString newDir = data->cachePathOf(newKey);
    QString backupDir;
    bool moved = false;
    bool copied = false;
    // The order matters: the new folder has to leave newDir before the backup can take that name
    // back.
    auto undoFolders = [&]() {
        if (moved) QDir().rename(newDir, oldDir);
        if (copied) removeTree(newDir);
        if (!backupDir.isEmpty()) QDir().rename(backupDir, newDir);
    };
    if (oldDir != newDir) {
        const QFileInfo target(newDir);
        if (target.exists() || target.isSymLink()) {
            int n = 1;
            do {
                // Takes the first free name: .old(1), or .old(2) when that exists.
                backupDir = newDir + QString(".old(%1)").arg(n++);
            } while (QFileInfo(backupDir).exists() || QFileInfo(backupDir).isSymLink());
            if (!QDir().rename(newDir, backupDir)) {
                backupDir.clear();
                file.cancelWriting();
                return finish(false, failText);
            }
        }
        if (QFileInfo(oldDir).isDir()) {
            // A folder that serves another data file is copied, so that file keeps its contents.
            const bool oldBound = !data->baFileKey.isEmpty() && QFileInfo(oldDir + "/.sig").isFile();
            const bool ok = oldBound ? copyTree(oldDir, newDir) : QDir().rename(oldDir, newDir);
            if (!ok) {
                // The copied flag is not set yet, so undoFolders would leave a partial copy in
                // place and the backup could not return.
                if (oldBound) removeTree(newDir);
                undoFolders();
                file.cancelWriting();
                return finish(false, failText);
            }
            (oldBound ? copied : moved) = true;
        }
    }
    QDir().mkpath(newDir);
    const QString sigPath = newDir + "/.sig";
    const bool hadSig = QFileInfo(sigPath).isFile();
    const QStringList oldLines = readSigLines(sigPath);
    // Last point where a stop counts; after this test the save goes through to the commit.
    if (!QFileInfo(newDir).isDir() || !writeSigLines(sigPath, oldLines + QStringList{strPath}) || bStop) {
        // The list is restored before the folders go back, because a moved folder takes its .sig
        // along to oldDir.
        if (hadSig)
            writeSigLines(sigPath, oldLines);
        else
            QFile::remove(sigPath);
        undoFolders();
        file.cancelWriting();
        return finish(false, bStop ? tr("%1 save abort").arg(name) : failText);
    }
    // The commit comes after the folder and list steps because it cannot be undone, while they
    // can.
    if (!file.commit()) {
        if (hadSig)
            writeSigLines(sigPath, oldLines);
        else
            QFile::remove(sigPath);
        undoFolders();
        return finish(false, failText);
    }
    // The list must not look older than the file it binds.
    {
        QFile sig(sigPath);
        if (sig.open(QIODevice::ReadWrite))
            sig.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
    }
    // The backup is dropped only now, as a failed commit would still have needed it.
    if (!backupDir.isEmpty()) removeTree(backupDir);
    data->baFileKey = newKey;
    data->bEdit = false;
    finish(true, tr("%1 save end").arg(name));
}
