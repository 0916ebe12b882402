// Saves and loads a result graph of 100,000 nodes and 200,000 edges; prints the times, the memory
// the loaded graph takes and the peak memory of the process.
#include "AppSettings.h"
#include "Data.h"
#include "Edge.h"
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

namespace {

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

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int nNodes = 100000;
    const int nEdges = 200000;
    QTemporaryDir tmp;
    AppSettings::instance()->setString(CACHE_MEM_PATH, tmp.path() + "/cache");
    const QString path = tmp.path() + "/bench.bf.tavo";

    {
        BenchGraph g;
        g.setDirBase(tmp.path());
        QList<Node *> nodes;
        nodes.reserve(nNodes);
        for (int i = 0; i < nNodes; ++i) {
            const QString p =
                tmp.path() +
                QString("/dir%1/image_%2.jpg").arg(i / 500, 4, 10, QChar('0')).arg(i, 6, 10, QChar('0'));
            NodeBinFile *n = new NodeBinFile(
                g.newNID(), p, QCryptographicHash::hash(p.toUtf8(), QCryptographicHash::Md5), 1);
            g.addNodeS(n);
            g.mPathNodes.insert(p, n);
            nodes.append(n);
        }
        for (int i = 0; i < nEdges; ++i) {
            Node *a = nodes[i % nNodes];
            Node *b = nodes[(i % nNodes + 1 + i / nNodes * 6) % nNodes];
            g.addEdge(a, b, new Edge(g.newEID(), QByteArray::number(0.7 + (i % 30) / 100.0, 'f', 2), 1), 1);
        }

        QElapsedTimer t;
        t.start();
        ThreadDataSave save(&g, path, true);
        save.start();
        save.wait();
        const qint64 ms = t.elapsed();
        std::printf("save: %s in %lld ms, file %lld bytes\n", qPrintable(save.resultMessage()), (long long)ms,
                    (long long)QFileInfo(path).size());
    }
    malloc_trim(0);

    const long before = statusKb("VmRSS:");
    BenchGraph h;
    QElapsedTimer t;
    t.start();
    ThreadDataLoad load(&h, path);
    load.start();
    load.wait();
    const qint64 ms = t.elapsed();
    const long after = statusKb("VmRSS:");
    std::printf("load: %s in %lld ms, %lld nodes, %lld edges\n", qPrintable(load.resultMessage()),
                (long long)ms, (long long)h.sNs.size(), (long long)h.sEs.size());
    std::printf("loaded graph: %.1f MB (RSS growth); process peak %.1f MB\n", (after - before) / 1024.0,
                statusKb("VmHWM:") / 1024.0);
    return load.isSucceeded() && h.sNs.size() == nNodes && h.sEs.size() == nEdges ? 0 : 1;
}
