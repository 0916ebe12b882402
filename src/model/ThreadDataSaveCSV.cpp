/*
 * Inverts the node-to-edge map once under the data mutex, so that the ends of an edge can be
 * looked up directly, then walks the edge list and writes one line per linked pair. A stop, a
 * write error and a full run all end through finish, and the output is committed only after the
 * last of them is ruled out.
 */
#include "ThreadDataSaveCSV.h"

#include "Data.h"

#include <QHash>
#include <QMutexLocker>
#include <QSaveFile>
#include <QStringConverter>
#include <QTextStream>

ThreadDataSaveCSV::ThreadDataSaveCSV(Data *data, const QString &path, bool flag)
    : ThreadDataFile(data, path), bFlag(flag) {}

void ThreadDataSaveCSV::run() {
    bOk = false;
    const QString name = strPath.mid(strPath.lastIndexOf('/') + 1);
    const QString failText = tr("ERR Failed Write File %1").arg(name);
    if (!data) return finish(false, failText);
    QSaveFile file(strPath);
    if (!file.open(QIODevice::WriteOnly)) return finish(false, failText);
    QTextStream out(&file);
    out.setEncoding(QStringConverter::System);

    // The nodes of each edge, in the order of the node -> edge map, from one walk of the map.
    QHash<const Edge *, QList<const Node *>> ends;
    {
        QMutexLocker lock(&data->mutex);
        ends.reserve(data->sEs.size());
        data->mNEs.forEach([&](Node *node, Edge *edge) { ends[edge].append(node); });
    }

    const int n = int(data->sEs.size());
    emit sig_progRange(0, n);
    bool stopped = false;
    for (int i = 0; i < n; ++i) {
        if (!goOnAt(i, i)) {
            stopped = true;
            break;
        }
        const Edge *edge = data->sEs.at(i);
        const QList<const Node *> nodes = ends.value(edge);
        // An edge with fewer than two ends in the map has no pair to print and leaves no line.
        if (nodes.size() < 2) continue;
        const Node *a = nodes.at(0);
        const Node *b = nodes.at(1);
        if (b->path < a->path) std::swap(a, b);
        // The quint8 cast folds the level into 0 to 255, so -1 would print as 255; uint makes the
        // stream write digits instead of a character.
        out << a->path << ',' << b->path << ',' << QString::fromLatin1(edge->simVal) << ','
            << uint(quint8(edge->level)) << '\n';
    }
    // Buffered text must reach the file before the status check and the commit.
    out.flush();
    if (stopped || bStop) {
        file.cancelWriting();
        return finish(false, tr("%1 save abort").arg(name));
    }
    if (out.status() != QTextStream::Ok || !file.commit()) {
        file.cancelWriting();
        return finish(false, failText);
    }
    finish(true, tr("%1 save end").arg(name));
}
