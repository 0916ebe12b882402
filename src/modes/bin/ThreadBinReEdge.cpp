/*
 * Rebuilds edges in two stages. The producer sends digests down the channel, the caller's or, when
 * that list is empty, the graph's own; the consumer looks up the nodes filed under each digest,
 * drops those whose file is gone and compares the rest pair by pair. The set of finished pairs
 * outlives the single digest, so two nodes that share several digests are compared once per run.
 */
#include "ThreadBinReEdge.h"

#include "AppSettings.h"

#include <QFile>

#include <algorithm>

ThreadBinReEdge::ThreadBinReEdge(Data *data, QList<QByteArray> md5Keys, int s)
    : JobClass(data, "src\\ThreadBinReEdge"), keys(md5Keys), skip(s) {}

void ThreadBinReEdge::run() {
    QSet<QPair<Node *, Node *>> pairDone;
    runMaint<DigestItem>(
        settingInt(THREAD_BUFSIZE_REEDGE), __LINE__,
        [this](PipeChannel<DigestItem> &ch) {
            QList<QByteArray> list = keys;
            if (list.isEmpty())
                if (DataBinBase *d = bin()) list = d->md5Keys();
            // Clamped because it is both the progress start and the cut: with 5 digests a skip of
            // 8 becomes 5 and nothing is sent, a negative one becomes 0.
            const int s = qBound(0, skip, int(list.size()));
            progressSet(s, int(list.size()));
            list = list.mid(s);
            for (const QByteArray &k : list) {
                if (isStopping()) return;
                // The empty digest is a key of its own (unreadable files), so items carry a
                // flag and only the default item is the end marker.
                if (!Pipe::handOn(ch, DigestItem{true, k}, *pStop)) return;
            }
        },
        __LINE__,
        [this, &pairDone](PipeChannel<DigestItem> &ch) {
            Pipe::consumeSingle(ch, *pStop, [&](const DigestItem &item) {
                const QByteArray &k = item.key;
                if (item.valid) {
                    QList<Node *> nodes = data->featureKeys(k);
                    // Backwards, so that removeAt does not shift an index still to visit.
                    for (int i = int(nodes.size()) - 1; i >= 0; --i) {
                        Node copy;
                        data->copyNode(nodes[i], &copy);
                        if (!QFile::exists(copy.path)) {
                            dropNode(nodes[i]);
                            nodes.removeAt(i);
                        }
                    }
                    std::sort(nodes.begin(), nodes.end(), [](Node *a, Node *b) { return a->id < b->id; });
                    for (int i = 0; i + 1 < nodes.size() && !isStopping(); ++i)
                        for (int j = i + 1; j < nodes.size() && !isStopping(); ++j) {
                            Node A, B;
                            data->copyNode(nodes[i], &A);
                            data->copyNode(nodes[j], &B);
                            if (A.path == B.path) continue;
                            // With true an edge whose two ends no longer match takes the empty key
                            // instead of keeping its old one.
                            linkPair(nodes[i], nodes[j], pairDone, true);
                        }
                }
                progressStep();
            });
        });
}
