#pragma once
// Helpers shared by the tests of result graphs and compute jobs. Helpers that can fail return
// bool so that the caller's QVERIFY stops the test at once.
#include "ComputeJob.h"
#include "Data.h"
#include "Edge.h"
#include "Node.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QRandomGenerator>
#include <QSet>
#include <QString>

#include <algorithm>

namespace testgraph {

// Hang guards: a whole run, and a run that was asked to stop.
constexpr int kRunGuardMs = 120000;
constexpr int kStopGuardMs = 30000;

// Pseudo-random bytes from a seed: equal seeds (and salts) give equal files.
inline QByteArray bytesOf(int seed, int size = 300, quint32 salt = 1) {
    QByteArray b(size, '\0');
    quint32 x = quint32(seed) * 2654435761u + salt;
    for (int i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        b[i] = char(x >> 16);
    }
    return b;
}

// An 8 x 8 grid of grey cells from a seed; brightness moves every cell by shift.
inline QImage cellImage(quint32 seed, int side = 64, int shift = 0) {
    QRandomGenerator rng(seed);
    QImage img(side, side, QImage::Format_RGB32);
    QPainter p(&img);
    const int cell = side / 8;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const int g = qBound(0, (rng.bounded(2) ? 170 : 60) + int(rng.bounded(20)) + shift, 255);
            p.fillRect(x * cell, y * cell, cell, cell, QColor(g, g, g));
        }
    p.end();
    return img;
}

// Edge set of one side as "pathA|pathB|simVal", the two paths relative to root and sorted.
inline QSet<QString> edgeSet(Data &d, const QString &root, Side side = Side::Target) {
    QSet<QString> out;
    for (Edge *e : d.edges(side)) {
        QList<Node *> ends;
        d.nodesOfEdge(e, ends, side);
        if (ends.size() != 2) continue;
        QString a = ends[0]->path.mid(root.size()), b = ends[1]->path.mid(root.size());
        if (b < a) std::swap(a, b);
        out.insert(a + "|" + b + "|" + QString::fromLatin1(e->simVal));
    }
    return out;
}

// Starts the job and waits for its end; false when it hangs.
inline bool runJob(ComputeJob &job, int guardMs = kRunGuardMs) {
    job.start();
    return job.wait(guardMs);
}

} // namespace testgraph
