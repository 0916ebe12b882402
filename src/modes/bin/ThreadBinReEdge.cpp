#include "ThreadBinReEdge.h"

#include "AppSettings.h"

#include <QFile>

#include <algorithm>

StopFlag ThreadBinReEdge::bStop{false};

ThreadBinReEdge::ThreadBinReEdge(Data *data, QList<QByteArray> md5Keys, int s)
    : ThreadBinMaint(data, &bStop), keys(md5Keys), skip(s) {}

void ThreadBinReEdge::slotStop() {
    bStop.store(true);
}

void ThreadBinReEdge::run() {
    QSet<QPair<Node *, Node *>> pairDone;
    runTwoStages<DigestItem>(
        settingInt(THREAD_BUFSIZE_REEDGE),
        [this](PipeChannel<DigestItem> &ch) {
            QList<QByteArray> list = keys;
            if (list.isEmpty())
                if (DataBinBase *d = bin()) list = d->md5Keys();
            const int s = qBound(0, skip, int(list.size()));
            setProgress(s, int(list.size()));
            list = list.mid(s);
            for (const QByteArray &k : list) {
                if (stopping()) return;
                // The empty digest is a key of its own (unreadable files), so items carry a
                // flag and only the default item is the end marker.
                if (!Pipe::handOn(ch, DigestItem{true, k}, *pStop)) return;
            }
        },
        [this, &pairDone](PipeChannel<DigestItem> &ch) {
            Pipe::consumeSingle(ch, *pStop, [&](const DigestItem &item) {
                const QByteArray &k = item.key;
                if (item.valid) {
                    QList<Node *> nodes = data->featureKeys(k);
                    for (int i = int(nodes.size()) - 1; i >= 0; --i) {
                        Node copy;
                        data->copyNode(nodes[i], &copy);
                        if (!QFile::exists(copy.path)) {
                            dropNode(nodes[i]);
                            nodes.removeAt(i);
                        }
                    }
                    std::sort(nodes.begin(), nodes.end(), [](Node *a, Node *b) { return a->id < b->id; });
                    for (int i = 0; i + 1 < nodes.size() && !stopping(); ++i)
                        for (int j = i + 1; j < nodes.size() && !stopping(); ++j) {
                            Node A, B;
                            data->copyNode(nodes[i], &A);
                            data->copyNode(nodes[j], &B);
                            if (A.path == B.path) continue;
                            linkPair(nodes[i], nodes[j], pairDone, true);
                        }
                }
                progressStep();
            });
        });
}
