// Cost of one keypoint histogram per detector model of the default catalogue (decode, scale,
// detect, histogram) on generated photograph-sized JPEGs, and the growth of the file kd-tree work
// (insert every node, then one neighbour search per node) with the number of histograms.
// Usage: bench_opencv_feature [images=20] [width=2000] [tree sizes=1000,4000]
// Each figure is the best of three runs.
#include "AppSettings.h"
#include "Data.h"
#include "ImgFeatureOpenCV.h"
#include "KDTreeOpenCV.h"
#include "Node.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

QStringList makePhotos(const QString &root, int n, int width) {
    QStringList files;
    const int height = width * 3 / 4;
    for (int i = 0; i < n; ++i) {
        // Seeding by index makes picture i the same on every run with the same width, so timings
        // of separate runs compare like with like.
        QRandomGenerator rng(quint32(i) * 2654435761u + 7);
        QImage img(width, height, QImage::Format_RGB32);
        img.fill(QColor(rng.bounded(256), rng.bounded(256), rng.bounded(256)));
        QPainter p(&img);
        p.setPen(Qt::NoPen);
        for (int k = 0; k < 120; ++k) {
            p.setBrush(QColor(rng.bounded(256), rng.bounded(256), rng.bounded(256)));
            // At width 2000 this gives sizes from 33 to 282 pixels (2000 / 60 = 33, plus 0 to
            // 249).
            const int s = width / 60 + int(rng.bounded(width / 8));
            const QPoint c(rng.bounded(width), rng.bounded(height));
            if (k % 2)
                p.drawEllipse(c, s / 2, s / 3);
            else
                p.drawRect(c.x(), c.y(), s, s / 2);
        }
        p.end();
        const QString path = QString("%1/p%2.jpg").arg(root).arg(i);
        img.save(path, "JPG", 90);
        files << path;
    }
    return files;
}

// A graph double: the histograms live in a table; similarity is the clamped intersection.
class TableData : public Data {
public:
    // Keyed by node address and owning no nodes. A node must be entered here before the tree reads
    // it, since value() returns a default-constructed histogram for an unknown key.
    QHash<Node *, FeatureOpenCV> table;
    QList<Node *> candidateNodes(Node *, int) override { return {}; }
    bool isSimilar(Node *, Node *, QByteArray *) override { return false; }
    bool hasNode_lock(Node *n, Side) override { return table.contains(n); }
    bool isFilteredOut(Node *, Node *) override { return false; }
    float similarity(Node *a, Node *b) override {
        return std::min(1.0f, table.value(a).intersection(table.value(b)));
    }
};

// Histograms shaped like extracted ones: 40 keypoints over a 10 x 10 grid and 8 angle bins, in
// clusters of near copies.
FeatureOpenCV syntheticHistogram(int i) {
    // The integer division gives four consecutive indices the same seed, and so the same random
    // draws: 4, 5, 6 and 7 all use 1 * 40503 + 11 = 40514.
    QRandomGenerator rng(quint32(i / 4) * 40503u + 11);
    FeatureOpenCV f;
    float total = 0;
    for (int k = 0; k < 40; ++k) {
        const float w = float(3 + rng.bounded(20));
        // Two keypoints may fall into the same cell, where their weights add up, so a histogram
        // can have fewer than 40 entries.
        f.mHist[int(rng.bounded(800))] += w;
        total += w;
    }
    // The cell is the same for all four copies, and only the added weight differs, from 0 to 3.
    // The copy that adds 0 still gets the key.
    f.mHist[int(rng.bounded(800))] += float(i % 4); // the copies differ a little
    total += float(i % 4);
    // Scales the weights to a sum of about 1. The total is at least 40 * 3 = 120, so the division
    // never meets zero.
    for (auto it = f.mHist.begin(); it != f.mHist.end(); ++it)
        it.value() /= total;
    return f;
}

// Returns the milliseconds for inserting n nodes and then searching once for each; building the
// histograms happens before the timer starts.
double treeRun(int n) {
    TableData graph;
    std::vector<std::unique_ptr<Node>> nodes;
    for (int i = 0; i < n; ++i) {
        // Each node is allocated separately because the table and the tree are given raw pointers,
        // which must stay valid while the vector grows.
        nodes.push_back(std::make_unique<Node>(i, QString::number(i), 1));
        graph.table.insert(nodes.back().get(), syntheticHistogram(i));
    }
    KDTreeOpenCV tree(10);
    // The cast holds because insert and neighbours are passed only this function's TableData. The
    // reader is set before the first insert.
    tree.setFeatureReader([](Node *node, Data *g) { return static_cast<TableData *>(g)->table.value(node); });
    QElapsedTimer t;
    t.start();
    for (auto &node : nodes)
        tree.insert(node.get(), &graph);
    QList<Node *> out;
    long found = 0;
    // A second loop, so that each search runs on the full tree and not on one still being filled.
    for (auto &node : nodes) {
        tree.neighbours(node.get(), &out, &graph);
        found += out.size();
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    std::printf("  tree %6d nodes: %8.1f ms, %d buckets, %.1f candidates per node\n", n, ms,
                tree.bucketCount(), double(found) / n);
    return ms;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int images = argc > 1 ? QString(argv[1]).toInt() : 20;
    const int width = argc > 2 ? QString(argv[2]).toInt() : 2000;
    QList<int> sizes{1000, 4000};
    if (argc > 3) {
        sizes.clear();
        for (const QString &s : QString(argv[3]).split(','))
            sizes << s.toInt();
    }
    AppSettings::instance()->setDefaults();

    QTemporaryDir dir;
    const QStringList files = makePhotos(dir.path(), images, width);
    std::printf("keypoint histograms of %d JPEGs of %d x %d\n", images, width, width * 3 / 4);
    for (int model = 0; model < 10; ++model) {
        ImgFeatureOpenCV ex;
        // A model number that setModel refuses is skipped and prints no row.
        if (!ex.setModel(model)) continue;
        double best = 1e300;
        double entries = 0;
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer t;
            t.start();
            // Reset for each run, so the printed average counts one pass over the files and not
            // the sum of three.
            entries = 0;
            for (const QString &f : files) {
                FeatureOpenCV h;
                ImgFeatureOpenCV::getFeature(f, &ex, &h);
                entries += h.size();
            }
            best = std::min(best, double(t.nsecsElapsed()) / 1e6);
        }
        std::printf("  model %d %-7s %8.2f ms per image, %.1f entries\n", model,
                    qPrintable(ex.detectorList().value(0)), best / images, entries / images);
    }

    std::printf("file kd-tree: insert all, then one neighbour search per node\n");
    QList<double> times;
    for (int n : sizes) {
        double best = 1e300;
        for (int run = 0; run < 3; ++run)
            best = std::min(best, treeRun(n));
        times << best;
    }
    // Sets each measured growth beside the one n log n predicts: from 1000 to 4000 nodes that is 4
    // * ln 4000 / ln 1000, about 4.80, and the base of the logarithm cancels out. A single size
    // prints no row.
    for (int i = 1; i < sizes.size(); ++i) {
        const double n0 = sizes[i - 1], n1 = sizes[i];
        std::printf("  %d -> %d nodes: time x%.2f (n log n x%.2f)\n", sizes[i - 1], sizes[i],
                    times[i] / times[i - 1], (n1 * std::log(n1)) / (n0 * std::log(n0)));
    }
    return 0;
}
