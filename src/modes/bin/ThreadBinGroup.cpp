/*
 * Turns each walked folder or zip archive into one group node and links groups that compare as
 * alike. workItem rebuilds a path's name and digest lists, then adds a new node or, on a re-target
 * run, updates the known one and hands it on to the edge stage. There edgeNode clears out vanished
 * partners and refreshes the node's present edges, while linkNode makes the new ones.
 */
#include "ThreadBinGroup.h"

#include "AppSettings.h"
#include "AuxText.h"
#include "DataBinGroup.h"

#include <memory>
#include <new>

ThreadBinGroup::ThreadBinGroup(Data *data, QStringList targets, bool bReTarget)
    : BinPipeOf(data, targets, bReTarget, "src\\ThreadBinGroup") {}

ThreadBinGroup::~ThreadBinGroup() = default;

void ThreadBinGroup::workItem(const PipeDirItem &item, const std::function<bool(Node *)> &handOn) {
    DataBinGroup *d = graphOrFail("NodeBinFile", __LINE__);
    if (!d) return;
    const int type = settingInt(GRP_SIM_TYPE);
    const QString &path = item.dir;
    if (d->hasPath(path, Side::Both)) {
        if (!bReTarget) {
            progressStep();
            return;
        }
        NodeBinGroup *node = d->nodeOfPath(path, Side::Target);
        if (!node) { // known only on the query side
            progressStep();
            return;
        }
        try {
            NodeBinGroup copy;
            d->copyNode(node, &copy);
            QStringList names;
            QList<QByteArray> md5s;
            groupListsOfPath(path, item.files, type, &names, &md5s);
            if (md5s.isEmpty()) return;
            // Names count as well as digests: with type 1, a renamed third image can leave the MD5
            // list equal, yet the node must still be updated.
            if (equalByteArrayLists(copy.lMd5, md5s) && equalStringLists(copy.lFileName, names)) {
                progressStep();
                return;
            }
            copy.lFileName = names;
            copy.lMd5 = md5s;
            d->updateNode(node, &copy);
            // The result needs no test, since nothing more follows for this item.
            handOn(node);
        } catch (...) {
            fail(QStringLiteral("Failed AuxFile::md5()"), "ERR: ", __LINE__);
        }
        return;
    }
    std::unique_ptr<NodeBinGroup> node;
    try {
        QStringList names;
        QList<QByteArray> md5s;
        groupListsOfPath(path, item.files, type, &names, &md5s);
        if (!md5s.isEmpty()) {
            // The id reserved for the item is used when there is one; a missing or negative id
            // draws a new one.
            const qint32 id = !item.ids.isEmpty() && item.ids[0] >= 0 ? item.ids[0] : d->newNID();
            node = std::make_unique<NodeBinGroup>(id, path, names, md5s, qint8(settingInt(NODE_LEVEL_DEF)));
        }
    } catch (const std::bad_alloc &) {
        fail(QStringLiteral("Failed new, new NodeBinFile()"), "ERR: BAD ALLOC ", __LINE__);
        return;
    } catch (...) {
        fail(QStringLiteral("Failed etc, new NodeBinFile()"), "ERR: ", __LINE__);
        return;
    }
    // A path added meanwhile leaves the node to go with its unique_ptr (nobody else has seen it);
    // once added, the graph owns it.
    if (node && d->addNode(node.get(), Side::Target) && !handOn(node.release())) return;
    qint64 memCheck = -1;
    memoryGuard(memCheck);
}

void ThreadBinGroup::edgeNode(Node *u, int compType) {
    DataBinGroup *d = graph();
    QList<Node *> cands;
    d->neighbourCandidates(u, cands, compType);
    // The candidates serve only to find partners whose file went; updateNodeEdges is given just
    // the node and reports the nodes whose views need a refresh.
    dropVanished(cands);
    QList<Node *> affected;
    d->updateNodeEdges(u, affected);
    for (Node *a : affected)
        emit sig_updateEdgeView(u, a);
}

void ThreadBinGroup::linkNode(Node *u, int compType, QSet<QPair<Node *, Node *>> &pairDone) {
    DataBinGroup *d = graph();
    QList<Node *> cands;
    d->neighbourCandidates(u, cands, compType);
    dropVanished(cands);
    // Ordered by id so that the index growth of the comparison is the same on every run.
    linkCandidates(u, cands, pairDone, true);
}
