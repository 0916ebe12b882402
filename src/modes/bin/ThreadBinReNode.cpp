/*
 * Runs the nodes of a Bin graph, or a caller's list of them, past a producer that takes out the
 * vanished ones and a consumer that brings the others up to date. The consumer checks graph and
 * disk once more and then calls the feature step of the file or group form. That step changes the
 * digest index and the node first and asks for neighbour candidates afterwards, which
 * linkCandidates turns into edges. The set of finished pairs spans the run, so a pair reached from
 * both of its ends is compared once.
 */
#include "ThreadBinReNode.h"

#include "AppSettings.h"
#include "AuxFile.h"
#include "AuxHash.h"
#include "AuxText.h"
#include "DataBinFile.h"
#include "DataBinGroup.h"

#include <QFile>

ThreadBinReNode::ThreadBinReNode(Data *data, QList<Node *> n, int s, bool r, const char *srcName)
    : ThreadBinMaint(data, srcName), nodes(n), skip(s), repair(r) {}

bool ThreadBinReNode::visit(Node *node, PipeChannel<Node *> &ch, bool listed) {
    DataBinBase *d = bin();
    // A node the graph no longer holds is reported, never touched: another operation may have
    // freed it. A node of the caller's list is first looked for by pointer alone (the list is
    // short), since it may have left the graph and been freed before this run began.
    if (!d || (listed && !data->hasNode_lock(node, Side::Both)) || !d->holdsNode(node)) {
        emit sig_deleteNode(node);
        progressStep();
        return false;
    }
    Node copy;
    data->copyNode(node, &copy);
    // No progress step here: a node that is handed on gets its step from the consumer, so it is
    // not counted twice.
    if (QFile::exists(copy.path)) return Pipe::handOn(ch, node, *pStop);
    dropNode(node);
    progressStep();
    return false;
}

void ThreadBinReNode::run() {
    QSet<QPair<Node *, Node *>> pairDone;
    runMaint<Node *>(
        settingInt(THREAD_BUFSIZE_RENODE), __LINE__,
        [this](PipeChannel<Node *> &ch) {
            if (nodes.isEmpty()) {
                // Skip counts from the end: with 10 nodes and a skip of 3 the walk starts at index
                // 6 and leaves out 9 to 7.
                const int n = data->nodeCount(Side::Both);
                progressSet(skip, n);
                // From the last index down: a removal never shifts an index still to visit.
                for (int index = n - 1 - qMax(0, skip); index >= 0; --index) {
                    if (isStopping()) return;
                    Node *node = data->nodeAt(index, Side::Both);
                    if (node) visit(node, ch, false);
                }
            } else {
                progressSet(skip, int(nodes.size()));
                // A skip past the end gives an empty list, a negative one the whole list.
                QList<Node *> list = nodes.mid(qBound(0, skip, int(nodes.size())));
                for (Node *node : list) {
                    if (isStopping()) return;
                    if (!node)
                        progressStep();
                    else
                        visit(node, ch, true);
                }
            }
        },
        __LINE__,
        [this, &pairDone](PipeChannel<Node *> &ch) {
            const int compType = settingInt(COMP_TYPE);
            Pipe::consumeSingle(ch, *pStop, [&](Node *u) {
                DataBinBase *d = bin();
                // The node has waited in the channel and may have left the graph meanwhile, so
                // membership is tested before anything is read from it. The file is tested again
                // for the same reason.
                if (u && d && d->holdsNode(u)) {
                    Node copy;
                    data->copyNode(u, &copy);
                    if (!QFile::exists(copy.path))
                        dropNode(u);
                    else
                        reNode(u, compType, pairDone);
                }
                progressStep();
            });
        });
}

void ThreadBinReNode::linkCandidates(Node *u, const QList<Node *> &cands,
                                     QSet<QPair<Node *, Node *>> &pairDone) {
    DataBinBase *d = bin();
    for (Node *c : cands) {
        if (isStopping()) return;
        // Linking goes on while the graph can change, so each candidate is looked up again just
        // before use. With false an existing edge keeps its key when the new comparison yields an
        // empty one.
        if (d->holdsNode(c)) linkPair(u, c, pairDone, false);
    }
}

ThreadBinFileReNode::ThreadBinFileReNode(Data *data, QList<Node *> nodes, int skip, bool repair)
    : JobClass(data, nodes, skip, repair, "src\\ThreadBinFileReNode") {}

void ThreadBinFileReNode::reNode(Node *u, int compType, QSet<QPair<Node *, Node *>> &pairDone) {
    DataBinFile *d = dynamic_cast<DataBinFile *>(data);
    if (!d) return;
    NodeBinFile copy;
    d->copyNode(u, &copy);
    // With repair off this is the stored digest, so the comparison below finds no change and the
    // node stays as it is.
    const QByteArray md5 = repair ? AuxFile::md5(copy.path, -1) : copy.baMd5;
    if (md5 == copy.baMd5 && md5.size() == copy.baMd5.size()) return;
    // The node leaves with its old digest and edges and comes back under the new one.
    emit sig_deleteNode(u);
    // Has to precede setNodeMd5, so that the node is taken out while it still carries the digest
    // it was filed under. Unlike dropNode this does not retire the node, because the same object
    // goes back in below.
    d->removeNode(u);
    d->setNodeMd5(u, md5);
    d->addNode(static_cast<NodeBinFile *>(u), Side::Target);
    QList<Node *> cands;
    d->neighbourCandidates(u, cands, compType);
    linkCandidates(u, cands, pairDone);
}

ThreadBinGroupReNode::ThreadBinGroupReNode(Data *data, QList<Node *> nodes, int skip, bool repair)
    : JobClass(data, nodes, skip, repair, "src\\ThreadBinGroupReNode") {}

void ThreadBinGroupReNode::reNode(Node *u, int compType, QSet<QPair<Node *, Node *>> &pairDone) {
    DataBinGroup *d = dynamic_cast<DataBinGroup *>(data);
    if (!d) return;
    const int type = settingInt(GRP_SIM_TYPE);
    NodeBinGroup copy;
    d->copyNode(u, &copy);
    QStringList names;
    QList<QByteArray> md5s;
    if (repair) {
        QStringList files;
        if (isDir(copy.path)) {
            listFiles(copy.path, files, true, true);
            // Tested before the image filter: a folder without a single file ends here, while one
            // that merely holds no images goes on with an empty list.
            if (files.isEmpty()) {
                dropNode(u);
                return;
            }
            std::sort(files.begin(), files.end());
            for (int i = int(files.size()) - 1; i >= 0; --i)
                if (!isImageFile(files[i])) files.removeAt(i);
        }
        groupListsOfPath(copy.path, files, type, &names, &md5s);
    } else {
        // With repair off the stored lists are compared with themselves, so only a group with an
        // empty list is changed, by being dropped.
        names = copy.lFileName;
        md5s = copy.lMd5;
    }
    if (names.isEmpty() || md5s.isEmpty()) {
        dropNode(u);
        return;
    }
    // Names count as well as digests: a renamed image leaves the digests alone but must still
    // reach the node.
    if (equalByteArrayLists(copy.lMd5, md5s) && equalStringLists(copy.lFileName, names)) return;
    // Only the difference touches the index. From digests A, B to B, C, A is removed, C is
    // inserted and B keeps its entry. The containsMd5 test also keeps a digest that occurs twice
    // in the new list from being inserted twice.
    for (const QByteArray &m : copy.lMd5)
        if (!md5s.contains(m)) d->removeMd5(m, u);
    for (const QByteArray &m : md5s)
        if (!d->containsMd5(m, u)) d->insertMd5(m, u);
    // The copy still holds the node's other fields, so writing it back changes just these two
    // lists. This comes before the candidate search, which should see the new state.
    copy.lFileName = names;
    copy.lMd5 = md5s;
    d->updateNode(u, &copy);
    QList<Node *> cands;
    d->neighbourCandidates(u, cands, compType);
    linkCandidates(u, cands, pairDone);
}
