// Throughput of the AvgHash file pipeline against a plain loop that only decodes and hashes, and
// the growth of the tree and linking work with the number of images.
// Usage: bench_avghash [sizes=5000,20000] [side=64] [link]
//        bench_avghash photos [count=24]
//        bench_avghash bombs
// The pipeline runs with 1 worker and with WEK and 4 workers (the same nodes, ids and edges either
// way, which the run checks).
// Each figure is the best of three runs.
// "photos": generated 12-megapixel JPEGs; the pipeline beside the plain Qt decode-and-hash loop
// (QImage::load, then QImage::scaled of the whole image) and beside a loop that only decodes every
// file fully with libjpeg-turbo; peak memory of the pipeline above the process's base.
// "bombs": 8 small JPEGs with and without two small PNGs that declare huge pictures (30000 x 30000
// grey, 15000 x 15000 RGB); the peak memory of the Bin, AvgHash and OpenCV file pipelines (8
// workers) on each folder.
#include "AppSettings.h"
#include "AuxFile.h"
#include "DataBinFile.h"
#include "DataOpenCVFile.h"
#include "DataAvgHashFile.h"
#include "ImgFeatureAvgHash.h"
#include "TestBombs.h"
#include "ThreadAvgHashFile.h"
#include "ThreadBinFile.h"
#include "ThreadOpenCVFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QVarLengthArray>

#include <cmath>
#include <cstdio>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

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

// What a run found: each node as id and path, each edge as its ends' ids and its text.
struct RunResult {
    QStringList nodes;
    QStringList edges;
    bool operator==(const RunResult &o) const { return nodes == o.nodes && edges == o.edges; }
};

RunResult resultOf(DataAvgHashFile &data) {
    RunResult r;
    for (int i = 0; i < data.nodeCount(Side::Target); ++i) {
        const Node *n = data.nodeAt(i, Side::Target);
        r.nodes << QString("%1 %2").arg(n->id).arg(n->path);
    }
    for (Edge *e : data.edges(Side::Target)) {
        QList<Node *> ends;
        data.nodesOfEdge(e, ends, Side::Target);
        if (ends.size() != 2) continue;
        const qint32 a = qMin(ends[0]->id, ends[1]->id), b = qMax(ends[0]->id, ends[1]->id);
        r.edges << QString("%1 %2 %3").arg(a).arg(b).arg(QString::fromLatin1(e->simVal));
    }
    r.nodes.sort();
    r.edges.sort();
    return r;
}

double pipeline(const QString &root, int workers, int *nodes, int *edges, RunResult *result = nullptr) {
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
    *nodes = data.nodeCount(Side::Target);
    *edges = data.edgeCount(Side::Target);
    if (result) *result = resultOf(data);
    data.clear();
    return s;
}

// A figure beside the least it should be: "(ok)" or "(UNDER)".
const char *atLeast(double value, double target) {
    return value >= target ? "(ok)" : "(UNDER)";
}

// The tree and linking work of the edge stage alone, on hashes computed beforehand: as in the
// pipeline, each node enters the tree in id order just before its search, a search's candidates
// are scored together, and the pairs a node was looked at with are remembered for that node's
// passes only (a later node never meets them).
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
        data.addNodeUnindexed(n, Side::Target);
        nodes.append(n);
    }
    QSet<Node *> done;
    for (Node *n : std::as_const(nodes)) {
        done.clear();
        QList<NodeAvgHashFile *> affected;
        data.updateNodeEdges(n, affected);
        for (int pass = 0; pass < passes; ++pass) {
            QList<Node *> cands;
            data.candidateNodesAll_lock(n, cands, 1);
            if (cands.isEmpty()) break;
            int hits = 0;
            QVarLengthArray<bool, 64> held(cands.size());
            QVarLengthArray<float, 64> sims(cands.size());
            data.candidateScoresLocked(n, cands, held.data(), sims.data());
            for (qsizetype k = 0; k < cands.size(); ++k) {
                Node *c = cands[k];
                Node *a = n < c ? n : c, *b = n < c ? c : n;
                if (!held[k] || done.contains(c)) continue;
                done.insert(c);
                if (!(sims[k] >= limit)) continue;
                ++hits;
                const QByteArray text = data.simValue_lock(a, b, nullptr);
                if (!data.edgeBetween_lock(a, b))
                    data.addEdge(a, b, new Edge(data.newEID(), text, 1), Side::Target);
            }
            if (hits * 100 / int(cands.size()) < 50) break;
        }
    }
    const double s = t.nsecsElapsed() / 1e9;
    *edges = data.edgeCount(Side::Target);
    data.clear();
    return s;
}

// 4000 x 3000 pictures with the file size and texture of photographs: gradients, shapes and
// pixel noise; quality 90, 4:2:0 (Qt's writer).
QStringList makePhotos(const QString &root, int n, qint64 *bytes) {
    QStringList files;
    *bytes = 0;
    const int w = 4000, h = 3000;
    QImage img(w, h, QImage::Format_RGB32);
    for (int i = 0; i < n; ++i) {
        quint32 x = quint32(i) * 2654435761u + 99;
        const double phase = i * 0.7;
        for (int y = 0; y < h; ++y) {
            QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int c = 0; c < w; ++c) {
                x ^= x << 13;
                x ^= x >> 17;
                x ^= x << 5;
                const int noise = int(x & 15) - 8;
                const int hill = int(h * (0.5 + 0.12 * std::sin(phase + c * 0.004)));
                int r, g, b;
                if (y < hill) {
                    r = 90 + y * 100 / h;
                    g = 140 + y * 80 / h;
                    b = 230 - y * 40 / h;
                } else {
                    const int t = ((c / 37 + y / 23 + i) % 7) * 12;
                    r = 60 + t;
                    g = 110 + t / 2 + (c * 31 % 40);
                    b = 40 + (y - hill) * 60 / h;
                }
                line[c] =
                    qRgb(qBound(0, r + noise, 255), qBound(0, g + noise, 255), qBound(0, b + noise, 255));
            }
        }
        // A few per folder, so that several workers share the run.
        const QString dir = QString("%1/d%2").arg(root).arg(i / 4);
        QDir().mkpath(dir);
        const QString path = QString("%1/p%2.jpg").arg(dir).arg(i);
        img.save(path, "JPG", 90);
        *bytes += QFileInfo(path).size();
        files << path;
    }
    return files;
}

// The hash as it was made before the fast readers: load, shrink the whole image, grey, bits.
double plainQtLoop(const QStringList &files, QList<FeatureAvgHash> *hashes) {
    QElapsedTimer t;
    t.start();
    hashes->clear();
    for (const QString &f : files) {
        FeatureAvgHash h;
        QImage img;
        if (img.load(f))
            ImgFeatureAvgHash::hashScaled(img.scaled(8, 8, Qt::IgnoreAspectRatio, Qt::FastTransformation), 8,
                                          &h);
        hashes->append(h);
    }
    return t.nsecsElapsed() / 1e9;
}

// Every row of every file decoded with libjpeg-turbo, with the settings of Qt's reader.
double fullDecodeLoop(const QStringList &files) {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    QElapsedTimer t;
    t.start();
    std::vector<JSAMPLE> rows;
    for (const QString &f : files) {
        QFile file(f);
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QByteArray bytes = file.readAll();
        jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size());
        jpeg_read_header(&cinfo, TRUE);
        jpeg_start_decompress(&cinfo);
        const int stride = int(cinfo.output_width) * cinfo.output_components;
        const int group = cinfo.rec_outbuf_height;
        rows.resize(size_t(stride) * size_t(group));
        std::vector<JSAMPROW> ptrs(static_cast<size_t>(group));
        for (int k = 0; k < group; ++k)
            ptrs[size_t(k)] = rows.data() + size_t(k) * size_t(stride);
        while (cinfo.output_scanline < cinfo.output_height)
            jpeg_read_scanlines(&cinfo, ptrs.data(), JDIMENSION(group));
        jpeg_finish_decompress(&cinfo);
    }
    const double s = t.nsecsElapsed() / 1e9;
    jpeg_destroy_decompress(&cinfo);
    return s;
}

// Runs the pipeline and gives its peak resident memory above the resident memory before it.
double pipelineWithPeak(const QString &root, int workers, double *peakMb, QList<FeatureAvgHash> *hashes,
                        const QStringList &files) {
    AppSettings::instance()->setBool(WEK, workers > 1);
    AppSettings::instance()->setInt(N_THREAD, workers);
    DataAvgHashFile data;
    data.setImgFeature(new ImgFeatureAvgHash);
    ThreadAvgHashFile t(&data, {root}, false);
    testutil::resetPeakRss();
    const qint64 base = testutil::rssBytes();
    QElapsedTimer timer;
    timer.start();
    t.start();
    t.wait();
    const double s = timer.nsecsElapsed() / 1e9;
    *peakMb = (testutil::peakRssBytes() - base) / 1048576.0;
    hashes->clear();
    for (const QString &f : files) {
        NodeAvgHashFile *n = data.nodeOfPath(f, Side::Target);
        hashes->append(n ? n->hash : FeatureAvgHash());
    }
    data.clear();
    return s;
}

int photos(int count) {
    QTemporaryDir tmp;
    QElapsedTimer g;
    g.start();
    qint64 bytes = 0;
    const QStringList files = makePhotos(tmp.path(), count, &bytes);
    std::printf("%d photos of 4000x3000 (JPEG 4:2:0, quality 90, %.1f MB each on average), generated in "
                "%.1f s\n",
                count, bytes / 1e6 / count, g.nsecsElapsed() / 1e9);
    QList<FeatureAvgHash> plainHashes, fastHashes, pipeHashes;
    plainQtLoop(files, &plainHashes); // warms the file cache
    // The plain loop's own peak, to show what the figure below would be without the fast readers.
    testutil::resetPeakRss();
    const qint64 base = testutil::rssBytes();
    plainQtLoop(files, &plainHashes);
    const double plainPeak = (testutil::peakRssBytes() - base) / 1048576.0;
    double plain = 1e30, full = 1e30, fast = 1e30, pipe = 1e30, pipe4 = 1e30, peak1 = 1e30, peak4 = 1e30;
    bool same4 = true;
    for (int r = 0; r < 3; ++r) {
        plain = qMin(plain, plainQtLoop(files, &plainHashes));
        full = qMin(full, fullDecodeLoop(files));
        fast = qMin(fast, plainLoop(files, &fastHashes));
        double mb = 0;
        pipe = qMin(pipe, pipelineWithPeak(tmp.path(), 1, &mb, &pipeHashes, files));
        peak1 = qMin(peak1, mb);
        QList<FeatureAvgHash> hashes4;
        pipe4 = qMin(pipe4, pipelineWithPeak(tmp.path(), 4, &mb, &hashes4, files));
        peak4 = qMin(peak4, mb / 4);
        same4 = same4 && hashListsIdentical(pipeHashes, hashes4);
    }
    const bool same =
        hashListsIdentical(plainHashes, fastHashes) && hashListsIdentical(plainHashes, pipeHashes);
    std::printf("  plain Qt decode + hash loop     : %6.1f images/s, peak %.1f MB above the base\n",
                count / plain, plainPeak);
    std::printf("  libjpeg-turbo full decode loop  : %6.1f images/s\n", count / full);
    std::printf("  hash loop (getFeature)          : %6.1f images/s\n", count / fast);
    std::printf("  pipeline, 1 worker              : %6.1f images/s; x%.2f of the plain loop (target >= 3) %s, "
                "x%.2f of full decoding (target > 1) %s\n",
                count / pipe, plain / pipe, atLeast(plain / pipe, 3), full / pipe,
                full / pipe > 1 ? "(ok)" : "(UNDER)");
    std::printf("  pipeline, 1 worker, peak memory : %6.1f MB above the base (target < 20) %s\n", peak1,
                peak1 < 20 ? "(ok)" : "(OVER)");
    std::printf("  pipeline, WEK 4 workers         : %6.1f images/s, peak %.1f MB per worker; x%.2f of 1 worker "
                "(target >= 3) %s\n",
                count / pipe4, peak4, pipe / pipe4, atLeast(pipe / pipe4, 3));
    std::printf("  hashes equal to the plain loop  : %s; 4 workers' equal to 1 worker's: %s\n", same ? "yes" : "NO",
                same4 ? "yes" : "NO");
    return same && same4 ? 0 : 1;
}

// One file pipeline of the given mode over root with 8 workers: its time, and its peak resident
// memory above the memory before it, in MB.
template <class Job, class Graph>
double peakRun(const QString &root, Graph &data, double *peakMb, int *nodes) {
    AppSettings::instance()->setBool(WEK, true);
    AppSettings::instance()->setInt(N_THREAD, 8);
    Job job(&data, {root}, false);
    testutil::resetPeakRss();
    const qint64 base = testutil::rssBytes();
    QElapsedTimer timer;
    timer.start();
    job.start();
    job.wait();
    const double s = timer.nsecsElapsed() / 1e9;
    *peakMb = (testutil::peakRssBytes() - base) / 1048576.0;
    *nodes = data.nodeCount(Side::Target);
    return s;
}

int bombs() {
    QTemporaryDir plain, bombed;
    makeImages(plain.path(), 8, 480);
    makeImages(bombed.path(), 8, 480);
    const QByteArray grey = testutil::hugeSquarePng(30000, 0), rgb = testutil::hugeSquarePng(15000, 2);
    QFile g(bombed.filePath("d0/bomb-grey.png")), c(bombed.filePath("d0/bomb-rgb.png"));
    if (!g.open(QIODevice::WriteOnly) || g.write(grey) != grey.size() || !c.open(QIODevice::WriteOnly) ||
        c.write(rgb) != rgb.size())
        return 1;
    g.close();
    c.close();
    std::printf("8 JPEGs of 480 x 480; with bombs: + %.0f KB PNG of 30000 x 30000 grey, + %.0f KB PNG of "
                "15000 x 15000 RGB\n",
                grey.size() / 1024.0, rgb.size() / 1024.0);
    setSkipReportToStderr(true);
    bool ok = true;
    const auto row = [&](const char *mode, const auto &run) {
        double without = 0, with = 0;
        int n0 = 0, n1 = 0;
        const double t0 = run(plain.path(), &without, &n0);
        const double t1 = run(bombed.path(), &with, &n1);
        const bool met = with - without < 100;
        ok = ok && met;
        std::printf("  %-8s peak %6.1f MB without, %6.1f MB with the bombs: +%.1f MB (target < 100) %s;"
                    " %.2f s / %.2f s, %d / %d nodes\n",
                    mode, without, with, with - without, met ? "(ok)" : "(OVER)", t0, t1, n0, n1);
    };
    row("Bin", [](const QString &root, double *mb, int *nodes) {
        DataBinFile d;
        return peakRun<ThreadBinFile>(root, d, mb, nodes);
    });
    row("AvgHash", [](const QString &root, double *mb, int *nodes) {
        DataAvgHashFile d;
        d.setImgFeature(new ImgFeatureAvgHash);
        return peakRun<ThreadAvgHashFile>(root, d, mb, nodes);
    });
    row("OpenCV", [](const QString &root, double *mb, int *nodes) {
        DataOpenCVFile d;
        auto *ex = new ImgFeatureOpenCV;
        ex->setModel(0);
        d.setImgFeature(ex);
        return peakRun<ThreadOpenCVFile>(root, d, mb, nodes);
    });
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    AppSettings::instance()->setDefaults();
    AppSettings::instance()->setBool(B_LIMIT_MEM, false);
    initPopCountTable();
    if (argc > 1 && QByteArray(argv[1]) == "bombs") return bombs();
    if (argc > 1 && QByteArray(argv[1]) == "photos")
        return photos(argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 24);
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
                    dd.addNode(nn, Side::Target);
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
    bool allSame = true;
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
        RunResult one, four;
        bool same = true;
        for (int r = 0; r < 3; ++r) {
            plain = qMin(plain, plainLoop(files, &hashes));
            pipe = qMin(pipe, pipeline(tmp.path(), 1, &nodes, &edges, &one));
            pipe4 = qMin(pipe4, pipeline(tmp.path(), 4, &nodes4, &edges4, &four));
            same = same && one == four;
            link = qMin(link, treeAndLinking(hashes, &linkEdges));
        }
        std::printf("  plain decode+hash loop : %8.0f images/s (%.2f s)\n", n / plain, plain);
        std::printf("  pipeline, 1 worker     : %8.0f images/s (%.2f s), %d nodes, %d edges\n", n / pipe,
                    pipe, nodes, edges);
        std::printf("  pipeline / plain speed : %.3f (target >= 0.8) %s; share outside decoding %.3f\n",
                    plain / pipe, atLeast(plain / pipe, 0.8), 1.0 - plain / pipe);
        std::printf(
            "  pipeline, WEK 4 workers: %8.0f images/s (%.2f s), %d nodes, %d edges; x%.2f of plain\n",
            n / pipe4, pipe4, nodes4, edges4, plain / pipe4);
        std::printf("  4 workers / 1 worker   : x%.2f (target >= 3) %s\n", pipe / pipe4, atLeast(pipe / pipe4, 3));
        std::printf("  same nodes, ids and edges with 1 and 4 workers: %s\n", same ? "yes" : "NO");
        allSame = allSame && same;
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
    return allSame ? 0 : 1;
}
