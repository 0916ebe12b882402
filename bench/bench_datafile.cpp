// Saves and loads a result graph of 100,000 nodes and 200,000 edges (best of three each); prints the
// times and their ratio, the memory the loaded graph takes and the peak memory of the process. Then lists every edge with its two
// ends (what CSV export and every result table do) in the loaded graph and in Bin and AvgHash
// file graphs of 50,000, 100,000 and 200,000 edges: the time must grow linearly with the edges
// (the time per edge stays flat) and stay under a second at 200,000.
#include "AppSettings.h"
#include "Data.h"
#include "DataAvgHashFile.h"
#include "DataBinFile.h"
#include "Edge.h"
#include "NodeAvgHashFile.h"
#include "NodeBinFile.h"
#include "ThreadDataLoad.h"
#include "ThreadDataSave.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QTemporaryDir>

#include <malloc.h>

#include <cstdio>
#include <limits>

namespace {

// Loading reads more than saving writes (it checks, indexes and links as it goes), but not much more.
constexpr double LOAD_TARGET = 3.0;
constexpr int RUNS = 3;

class BenchGraph : public Data {
public:
    BenchGraph() { registerDataClass<BenchGraph>(1, false); }
    ~BenchGraph() override {
        qDeleteAll(sNs);
        qDeleteAll(sEs);
    }
    QList<Node *> candidateNodes(Node *, int) override { return {}; }
    bool isSimilar(Node *, Node *, QByteArray *) override { return false; }
    void indexNodes(const QMap<int, Node *> &nodes) override {
        QMutexLocker lock(&mutex);
        for (Node *n : nodes)
            mPathNodes.insert(n->path, n);
    }
};

// Kilobytes of a /proc/self/status field.
long statusKb(const char *field) {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

QString imagePath(const QString &root, int i) {
    return root + QString("/dir%1/image_%2.jpg").arg(i / 500, 4, 10, QChar('0')).arg(i, 6, 10, QChar('0'));
}

// The i-th edge joins node i and a node a few steps further, as in the saved graph.
std::pair<int, int> endsOfEdge(int i, int nNodes) {
    return {i % nNodes, (i % nNodes + 1 + i / nNodes * 6) % nNodes};
}

// Milliseconds to list every target-side edge with its two ends; false when an edge lacks one.
bool listAllEdges(Data &g, const char *name) {
    QElapsedTimer t;
    t.start();
    qint64 edges = 0, ends = 0;
    QList<Node *> out;
    for (Edge *e : g.edges(Side::Target)) {
        g.nodesOfEdge(e, out, Side::Target);
        ++edges;
        ends += out.size();
    }
    const qint64 ns = t.nsecsElapsed();
    std::printf("list every edge with its ends (%s): %lld edges in %lld ms, %.0f ns per edge\n", name,
                (long long)edges, (long long)(ns / 1000000), edges ? double(ns) / double(edges) : 0.0);
    return ends == 2 * edges;
}

// A mode graph of nNodes file nodes and nEdges edges.
template <class G, class MakeNode> bool fillAndList(G &g, const char *name, const QString &root, int nNodes,
                                                    int nEdges, MakeNode makeNode) {
    QList<Node *> nodes;
    nodes.reserve(nNodes);
    for (int i = 0; i < nNodes; ++i) {
        Node *n = makeNode(g.newNID(), imagePath(root, i));
        g.addNodeS(n);
        g.mPathNodes.insert(n->path, n);
        nodes.append(n);
    }
    for (int i = 0; i < nEdges; ++i) {
        const auto [a, b] = endsOfEdge(i, nNodes);
        g.addEdge(nodes[a], nodes[b], new Edge(g.newEID(), QByteArray("1:1"), 1), Side::Target);
    }
    const bool ok = listAllEdges(g, name);
    g.clear();
    return ok;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int nNodes = 100000;
    const int nEdges = 200000;
    QTemporaryDir tmp;
    AppSettings::instance()->setString(CACHE_MEM_PATH, tmp.path() + "/cache");
    const QString path = tmp.path() + "/bench.bf.tavo";
    qint64 saveMs = std::numeric_limits<qint64>::max(), loadMs = std::numeric_limits<qint64>::max();

    {
        BenchGraph g;
        g.setDirBase(tmp.path());
        QList<Node *> nodes;
        nodes.reserve(nNodes);
        for (int i = 0; i < nNodes; ++i) {
            const QString p = imagePath(tmp.path(), i);
            NodeBinFile *n = new NodeBinFile(
                g.newNID(), p, QCryptographicHash::hash(p.toUtf8(), QCryptographicHash::Md5), 1);
            g.addNodeS(n);
            g.mPathNodes.insert(p, n);
            nodes.append(n);
        }
        for (int i = 0; i < nEdges; ++i) {
            const auto [a, b] = endsOfEdge(i, nNodes);
            g.addEdge(nodes[a], nodes[b],
                      new Edge(g.newEID(), QByteArray::number(0.7 + (i % 30) / 100.0, 'f', 2), 1),
                      Side::Target);
        }

        for (int r = 0; r < RUNS; ++r) {
            QElapsedTimer t;
            t.start();
            ThreadDataSave save(&g, path, true);
            save.start();
            save.wait();
            saveMs = qMin(saveMs, t.elapsed());
            if (r == 0)
                std::printf("save: %s, file %lld bytes\n", qPrintable(save.resultMessage()),
                            (long long)QFileInfo(path).size());
        }
    }
    malloc_trim(0);

    // The earlier runs load into graphs of their own; the last one's graph stays for the listings.
    BenchGraph h;
    long before = 0, after = 0;
    bool loaded = true;
    for (int r = 0; r < RUNS; ++r) {
        BenchGraph scratch;
        BenchGraph &into = r + 1 < RUNS ? scratch : h;
        malloc_trim(0);
        before = statusKb("VmRSS:");
        QElapsedTimer t;
        t.start();
        ThreadDataLoad load(&into, path);
        load.start();
        load.wait();
        loadMs = qMin(loadMs, t.elapsed());
        after = statusKb("VmRSS:");
        if (r == 0)
            std::printf("load: %s, %lld nodes, %lld edges\n", qPrintable(load.resultMessage()),
                        (long long)into.sNs.size(), (long long)into.sEs.size());
        loaded = loaded && load.isSucceeded() && into.sNs.size() == nNodes && into.sEs.size() == nEdges;
    }
    const double ratio = double(loadMs) / double(qMax<qint64>(1, saveMs));
    std::printf("save %lld ms, load %lld ms (best of %d each): load / save %.2f (target <= %.1f) %s\n",
                (long long)saveMs, (long long)loadMs, RUNS, ratio, LOAD_TARGET, ratio <= LOAD_TARGET ? "(ok)" : "(OVER)");
    std::printf("loaded graph: %.1f MB (RSS growth); process peak %.1f MB\n", (after - before) / 1024.0,
                statusKb("VmHWM:") / 1024.0);
    bool ok = loaded;
    // The first listing of a loaded graph also builds its edge-ends index (the loader fills the
    // maps directly); the second shows the listing alone.
    ok = listAllEdges(h, "loaded graph") && ok;
    ok = listAllEdges(h, "loaded graph, again") && ok;
    // Two edges per node at every size, as in the saved graph.
    for (const int edges : {nEdges / 4, nEdges / 2, nEdges}) {
        const QByteArray binName = "Bin file graph, " + QByteArray::number(edges);
        const QByteArray avgName = "AvgHash file graph, " + QByteArray::number(edges);
        {
            DataBinFile bin;
            ok = fillAndList(bin, binName.constData(), tmp.path(), edges / 2, edges, [](int id, const QString &p) {
                return new NodeBinFile(id, p, QCryptographicHash::hash(p.toUtf8(), QCryptographicHash::Md5), 1);
            }) && ok;
        }
        {
            DataAvgHashFile avg;
            ok = fillAndList(avg, avgName.constData(), tmp.path(), edges / 2, edges, [](int id, const QString &p) {
                return new NodeAvgHashFile(id, p, FeatureAvgHash(), 1);
            }) && ok;
        }
    }
    return ok ? 0 : 1;
}
