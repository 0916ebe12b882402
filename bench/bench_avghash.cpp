// Throughput of the AvgHash file pipeline against a plain loop that only decodes and hashes, and
// the growth of the tree and linking work with the number of images.
// Usage: bench_avghash [sizes=5000,20000] [side=64] [link]
// The pipeline runs with 1 worker and with WEK and 4 workers (the same edges either way).
// Each figure is the best of three runs.
#include "AppSettings.h"
#include "DataAvgHashFile.h"
#include "ImgFeatureAvgHash.h"
#include "ThreadAvgHashFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>

namespace {

// Small varied JPEGs: a random grid of grey cells with a coloured shape; every tenth image is a
// brightness-shifted copy of an earlier one, so that the run has something to link.
QStringList makeImages(const QString &root, int n, int side) {
    QStringList files;
    for (int i = 0; i < n; ++i) {
        const QString dir = QString("%1/d%2").arg(root).arg(i / 200);
        if (i % 200 == 0) QDir().mkpath(dir);
        const bool copy = i % 10 == 9;
        const int seed = copy ? i - 9 : i;
        const int shift = copy ? 25 : 0;
        QRandomGenerator rng(quint32(seed) * 2654435761u + 1);
        QImage img(side, side, QImage::Format_RGB32);
        QPainter p(&img);
        const int cells = 8 + int(rng.bounded(5));
        const double cw = double(side) / cells;
        for (int y = 0; y < cells; ++y)
            for (int x = 0; x < cells; ++x) {
                const int g = qBound(0, int(rng.bounded(40, 220)) + shift, 255);
                p.fillRect(QRectF(x * cw, y * cw, cw + 1, cw + 1), QColor(g, g, qBound(0, g - 20, 255)));
            }
        p.setBrush(QColor(qBound(0, int(rng.bounded(256)) + shift, 255), 80, 160));
        p.drawEllipse(QPointF(rng.bounded(side), rng.bounded(side)), side / 5.0, side / 6.0);
        p.end();
        const QString path = QString("%1/f%2.jpg").arg(dir).arg(i);
        img.save(path, "JPG", 90);
        files << path;
    }
    return files;
}

double plainLoop(const QStringList &files, QList<FeatureAvgHash> *hashes) {
    ImgFeatureAvgHash params;
    QElapsedTimer t;
    t.start();
    hashes->clear();
    for (const QString &f : files) {
        FeatureAvgHash h;
        ImgFeatureAvgHash::getFeature(f, &params, &h);
        hashes->append(h);
    }
    return t.nsecsElapsed() / 1e9;
}

double pipeline(const QString &root, int workers, int *nodes, int *edges) {
    AppSettings::instance()->setBool(WEK, workers > 1);
    AppSettings::instance()->setInt(N_THREAD, workers);
    DataAvgHashFile data;
    data.setImgFeature(new ImgFeatureAvgHash);
    ThreadAvgHashFile t(&data, {root}, false);
    QElapsedTimer timer;
    timer.start();
    t.start();
    t.wait();
    const double s = timer.nsecsElapsed() / 1e9;
    *nodes = data.nodeCount(1);
    *edges = data.edgeCount(1);
    data.clear();
    return s;
}

// The tree and linking work of the edge stage alone, on hashes computed beforehand: as in the
// pipeline, each node enters the tree in id order just before its search.
double treeAndLinking(const QList<FeatureAvgHash> &hashes, int *edges) {
    DataAvgHashFile data;
    data.setImgFeature(new ImgFeatureAvgHash);
    const float limit = float(settingDouble(VIEW_SIM_VAL_LIMIT_EDGE));
    const int passes = settingInt(KDTREE_NLOOP_SEARCH);
    QElapsedTimer t;
    t.start();
    QList<Node *> nodes;
    for (int i = 0; i < hashes.size(); ++i) {
        if (hashes[i].isEmpty()) continue;
        auto *n = new NodeAvgHashFile(data.newNID(), QString("/bench/%1.jpg").arg(i), hashes[i], 1);
        data.addNodeUnindexed(n, 1);
        nodes.append(n);
    }
    QSet<QPair<Node *, Node *>> done;
    for (Node *n : std::as_const(nodes)) {
        QList<NodeAvgHashFile *> affected;
        data.updateNodeEdges(n, affected);
        for (int pass = 0; pass < passes; ++pass) {
            QList<Node *> cands;
            data.candidateNodesAll_lock(n, cands, 1);
            if (cands.isEmpty()) break;
            int hits = 0;
            for (Node *c : std::as_const(cands)) {
                Node *a = n < c ? n : c, *b = n < c ? c : n;
                if (done.contains(qMakePair(a, b))) continue;
                done.insert(qMakePair(a, b));
                const float s = data.similarity_lock(a, b);
                if (!(s >= limit)) continue;
                ++hits;
                const QByteArray text = data.simValue_lock(a, b, nullptr);
                if (!data.edgeBetween_lock(a, b)) data.addEdge(a, b, new Edge(data.newEID(), text, 1), 1);
            }
            if (hits * 100 / int(cands.size()) < 50) break;
        }
    }
    const double s = t.nsecsElapsed() / 1e9;
    *edges = data.edgeCount(1);
    data.clear();
    return s;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    AppSettings::instance()->setDefaults();
    AppSettings::instance()->setBool(B_LIMIT_MEM, false);
    initPopCountTable();
    QList<int> sizes{5000, 20000};
    if (argc > 1) {
        sizes.clear();
        for (const QString &s : QString::fromLocal8Bit(argv[1]).split(','))
            sizes << s.toInt();
    }
    const int side = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 64;
    if (argc > 3 && QByteArray(argv[3]) == "link") {
        // Tree and linking alone on random hashes with some near copies.
        for (int n : sizes) {
            QRandomGenerator rng(7);
            QList<FeatureAvgHash> hashes;
            for (int i = 0; i < n; ++i) {
                quint64 v = rng.generate64();
                if (i % 10 == 9)
                    v = hashes[i - 9].hash.isEmpty()
                            ? v
                            : (*reinterpret_cast<const quint64 *>(hashes[i - 9].hash.constData()) ^
                               (quint64(1) << (i % 64)));
                hashes.append(FeatureAvgHash(QByteArray(reinterpret_cast<const char *>(&v), 8)));
            }
            {
                // The search's work per node, which must not grow with n.
                DataAvgHashFile dd;
                QList<Node *> ns;
                for (int i = 0; i < hashes.size(); ++i) {
                    auto *nn = new NodeAvgHashFile(dd.newNID(), QString("/b/%1").arg(i), hashes[i], 1);
                    dd.addNode(nn, 1);
                    ns << nn;
                }
                double c1 = 0, c3 = 0, found = 0;
                for (Node *nn : ns) {
                    QList<Node *> o;
                    dd.tree.candidates(nn, &o, 1, nullptr);
                    c1 += o.size();
                    dd.tree.candidates(nn, &o, 3, nullptr);
                    c3 += o.size();
                    dd.candidateNodesAll_lock(nn, o, 1);
                    found += o.size();
                }
                std::printf("n=%d: leaves looked at per node, level 1 %.1f, level 3 %.1f; accepted by the "
                            "search %.1f; buckets %d\n",
                            n, c1 / n, c3 / n, found / n, dd.treeBucketCount());
                dd.clear();
            }
            int e = 0;
            const double t = treeAndLinking(hashes, &e);
            std::printf("link only n=%d: %.3f s, %d edges, %.2f us per hash\n", n, t, e, t * 1e6 / n);
        }
        return 0;
    }
    struct Row {
        int n;
        double link;
    };
    QList<Row> rows;
    for (int n : sizes) {
        QTemporaryDir tmp;
        QElapsedTimer g;
        g.start();
        const QStringList files = makeImages(tmp.path(), n, side);
        std::printf("n=%d side=%d: generated in %.1f s\n", n, side, g.nsecsElapsed() / 1e9);
        QList<FeatureAvgHash> hashes;
        plainLoop(files, &hashes); // warm the file cache
        // Best of three runs each, alternating, so that load from other processes on the machine
        // disturbs both sides alike.
        double plain = 1e30, pipe = 1e30, pipe4 = 1e30, link = 1e30;
        int nodes = 0, edges = 0, nodes4 = 0, edges4 = 0, linkEdges = 0;
        for (int r = 0; r < 3; ++r) {
            plain = qMin(plain, plainLoop(files, &hashes));
            pipe = qMin(pipe, pipeline(tmp.path(), 1, &nodes, &edges));
            pipe4 = qMin(pipe4, pipeline(tmp.path(), 4, &nodes4, &edges4));
            link = qMin(link, treeAndLinking(hashes, &linkEdges));
        }
        std::printf("  plain decode+hash loop : %8.0f images/s (%.2f s)\n", n / plain, plain);
        std::printf("  pipeline, 1 worker     : %8.0f images/s (%.2f s), %d nodes, %d edges\n", n / pipe,
                    pipe, nodes, edges);
        std::printf("  pipeline / plain speed : %.3f (target >= 0.8); share outside decoding %.3f\n",
                    plain / pipe, 1.0 - plain / pipe);
        std::printf(
            "  pipeline, WEK 4 workers: %8.0f images/s (%.2f s), %d nodes, %d edges; x%.2f of plain\n",
            n / pipe4, pipe4, nodes4, edges4, plain / pipe4);
        std::printf(
            "  tree + linking         : %.3f s (%d edges), %.2f us per image, %.3f ns per n*log2(n)\n", link,
            linkEdges, link * 1e6 / n, link * 1e9 / (n * std::log2(double(n))));
        rows.append({n, link});
    }
    for (int i = 1; i < rows.size(); ++i) {
        const double r = rows[i].link / rows[0].link;
        const double nlogn =
            (rows[i].n * std::log2(double(rows[i].n))) / (rows[0].n * std::log2(double(rows[0].n)));
        std::printf("tree + linking growth %d -> %d: x%.2f (n log n: x%.2f)\n", rows[0].n, rows[i].n, r,
                    nlogn);
    }
    return 0;
}
