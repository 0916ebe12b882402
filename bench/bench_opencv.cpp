// Throughput of the OpenCV file pipeline with the default model against a plain loop that only
// decodes, detects and builds the histogram of each image, and the growth of the tree and
// linking work with the number of images.
// Usage: bench_opencv [count=2000] [width=1600] [tree=1000,4000,16000,64000]
// The pipeline runs with 1 worker and with WEK and 4 workers; the pictures are generated
// photograph-like JPEGs of width x (width * 3 / 4), every fifth one a resized copy of an earlier
// one, so that the run has something to link. Each figure is the best of two runs. Beside the
// time, each run's processor time says how many cores it kept busy.
// The tree and linking rows give the time per n log2 n, which stays flat when the work grows as
// n log n; the last line compares the two largest sizes with the target for that growth.
#include "AppSettings.h"
#include "DataOpenCVFile.h"
#include "ImgFeatureOpenCV.h"
#include "ThreadOpenCVFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <thread>
#include <vector>

namespace {

// Processor time of the whole process (every thread), in seconds.
double processCpu() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Wall time and processor time of one measured run.
struct Timing {
    double wall = 1e30;
    double cpu = 0;
    // Keeps the faster of two runs.
    void keepBest(const Timing &o) {
        if (o.wall < wall) *this = o;
    }
    double cores() const { return wall > 0 ? cpu / wall : 0; }
};

class Stopwatch {
public:
    Stopwatch() : cpu0(processCpu()) { t.start(); }
    Timing read() const { return {t.nsecsElapsed() / 1e9, processCpu() - cpu0}; }

private:
    QElapsedTimer t;
    double cpu0;
};

QImage photo(quint32 seed, int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    QRandomGenerator rng(seed * 2654435761u + 7u);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor(rng.bounded(256), rng.bounded(256), rng.bounded(256)));
    g.setColorAt(1, QColor(rng.bounded(256), rng.bounded(256), rng.bounded(256)));
    QPainter p(&img);
    p.fillRect(img.rect(), g);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 60; ++i) {
        p.setBrush(QColor(rng.bounded(256), rng.bounded(256), rng.bounded(256)));
        const int x = rng.bounded(w), y = rng.bounded(h), s = w / 40 + rng.bounded(w / 6);
        if (i % 2)
            p.drawEllipse(QPoint(x, y), s / 2, s / 3);
        else
            p.drawRect(x, y, s, s * 2 / 3);
    }
    p.end();
    return img;
}

QStringList makeImages(const QString &root, int n, int w) {
    QStringList files;
    const int h = w * 3 / 4;
    for (int i = 0; i < n; ++i) {
        const QString dir = QString("%1/d%2").arg(root).arg(i / 250);
        if (i % 250 == 0) QDir().mkpath(dir);
        const bool copy = i % 5 == 4;
        QImage img = photo(quint32(copy ? i - 4 : i), w, h);
        if (copy) img = img.scaled(w * 4 / 5, h * 4 / 5, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QString path = QString("%1/f%2.jpg").arg(dir).arg(i);
        img.save(path, "JPG", 88);
        files << path;
    }
    return files;
}

// The plain loop over the files, shared out to `threads` threads (file i to thread i % threads):
// what the workers could reach if nothing but the extraction mattered.
Timing plainLoop(const QStringList &files, int threads) {
    ImgFeatureOpenCV ex;
    ex.setModel(0);
    std::atomic<int> empty{0};
    const Stopwatch t;
    std::vector<std::thread> pool;
    for (int k = 0; k < threads; ++k)
        pool.emplace_back([&, k] {
            for (qsizetype i = k; i < files.size(); i += threads) {
                FeatureOpenCV h;
                ImgFeatureOpenCV::getFeature(files[i], &ex, &h);
                if (h.isEmpty()) ++empty;
            }
        });
    for (std::thread &th : pool)
        th.join();
    const Timing s = t.read();
    if (empty) std::printf("  (%d images without keypoints)\n", empty.load());
    return s;
}

Timing pipeline(const QString &root, int workers, int *nodes, int *edges) {
    AppSettings::instance()->setBool(WEK, workers > 1);
    AppSettings::instance()->setInt(N_THREAD, workers);
    DataOpenCVFile d;
    auto *ex = new ImgFeatureOpenCV;
    ex->setModel(0);
    d.setImgFeature(ex);
    const Stopwatch t;
    ThreadOpenCVFile job(&d, {root}, false);
    job.start();
    job.wait();
    const Timing s = t.read();
    *nodes = d.nodeCount(Side::Target);
    *edges = d.edgeCount(Side::Target);
    return s;
}

// A random sparse histogram (40 keypoints over a 10 x 10 x 8 grid) and near copies of it.
FeatureOpenCV randomFeature(QRandomGenerator &rng, const FeatureOpenCV *near) {
    FeatureOpenCV f;
    if (near) {
        f = *near;
        // Move a tenth of the weight to other cells.
        for (int k = 0; k < 4; ++k) {
            const int key = f.mHist.keys().at(int(rng.bounded(int(f.mHist.size()))));
            const float w = f.mHist.take(key);
            f.mHist[int(rng.bounded(800))] += w;
        }
        return f;
    }
    for (int k = 0; k < 40; ++k)
        f.mHist[int(rng.bounded(800))] += 1.0f / 40;
    return f;
}

// Time to enter n nodes into the tree and link every node to its similar candidates.
Timing treeAndLinks(int n, int *edges) {
    AppSettings::instance()->setBool(WEK, false);
    DataOpenCVFile d;
    QRandomGenerator rng(42);
    QList<FeatureOpenCV> features;
    for (int i = 0; i < n; ++i)
        features << randomFeature(rng, i % 5 == 4 ? &features[i - 4] : nullptr);
    const float limit = float(settingDouble(VIEW_SIM_VAL_LIMIT_EDGE));
    const Stopwatch t;
    for (int i = 0; i < n; ++i) {
        auto *node = new NodeOpenCVFile(d.newNID(), QString("/bench/%1.jpg").arg(i), features[i], 1);
        d.addNode(node, Side::Target);
        QList<Node *> cands;
        d.candidateNodes(node, &cands, 1);
        for (Node *c : std::as_const(cands)) {
            float s = 0.0f;
            const QByteArray text = d.simValue_lock(node, c, &s);
            if (s >= limit && !d.edgeBetween_lock(node, c)) d.linkPair(node, c, new Edge(d.newEID(), text, 1));
        }
    }
    const Timing s = t.read();
    *edges = d.edgeCount(Side::Target);
    return s;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    AppSettings::instance()->setDefaults();
    const QStringList args = app.arguments().mid(1);
    const int count = args.size() > 0 ? args[0].toInt() : 2000;
    const int width = args.size() > 1 ? args[1].toInt() : 1600;
    QList<int> treeSizes{1000, 4000, 16000, 64000};
    if (args.size() > 2) {
        treeSizes.clear();
        for (const QString &s : args[2].split(','))
            treeSizes << s.toInt();
    }

    QTemporaryDir tmp;
    std::printf("generating %d images of %d x %d ...\n", count, width, width * 3 / 4);
    std::fflush(stdout);
    const QStringList files = makeImages(tmp.path(), count, width);

    Timing plain, plain4, one, four;
    int nodes = 0, edges1 = 0, edges4 = 0;
    for (int run = 0; run < 2; ++run) {
        plain.keepBest(plainLoop(files, 1));
        plain4.keepBest(plainLoop(files, 4));
        one.keepBest(pipeline(tmp.path(), 1, &nodes, &edges1));
        four.keepBest(pipeline(tmp.path(), 4, &nodes, &edges4));
    }
    std::printf("plain decode + detect + histogram: %8.1f images/s  (%.2f cores busy)\n", count / plain.wall,
                plain.cores());
    std::printf("the same in 4 threads:             %8.1f images/s  (%.2f x one thread, %.2f cores busy)\n",
                count / plain4.wall, plain.wall / plain4.wall, plain4.cores());
    std::printf("pipeline, 1 worker:                %8.1f images/s  (%.2f of the plain loop, %.2f cores busy)\n",
                count / one.wall, plain.wall / one.wall, one.cores());
    std::printf("pipeline, 4 workers:               %8.1f images/s  (%.2f x one worker, %.2f of 4 plain threads, "
                "%.2f cores busy; target >= 2.5 x on 4 free cores)\n",
                count / four.wall, one.wall / four.wall, plain4.wall / four.wall, four.cores());
    std::printf("nodes %d, edges %d with 1 worker, %d with 4\n", nodes, edges1, edges4);

    QList<double> perNLogN;
    for (int n : std::as_const(treeSizes)) {
        int e = 0;
        Timing s;
        for (int run = 0; run < 2; ++run)
            s.keepBest(treeAndLinks(n, &e));
        const double nlogn = n * std::log2(double(n));
        perNLogN << s.wall * 1e6 / nlogn;
        std::printf("tree and linking, %6d nodes: %8.3f s  (%.3f us per n log2 n; processor %.3f us), %d edges\n", n,
                    s.wall, perNLogN.last(), s.cpu * 1e6 / nlogn, e);
        std::fflush(stdout);
    }
    if (treeSizes.size() >= 2) {
        const int a = treeSizes[treeSizes.size() - 2], b = treeSizes.last();
        const double growth = perNLogN.last() / perNLogN[perNLogN.size() - 2];
        std::printf("growth per n log2 n, %dk -> %dk nodes: %.2f x  (target <= 1.3 x) %s\n", a / 1000, b / 1000,
                    growth, growth <= 1.3 ? "ok" : "OVER");
    }
    return 0;
}
