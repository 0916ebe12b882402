// Data files: save/load round trips, the exact bytes of the format, failure handling of saves and
// loads, CSV export, the version 5 reader and the node block cache.
#include "AppSettings.h"
#include "AuxSys.h"
#include "Data.h"
#include "DataAvgHashFile.h"
#include "DataAvgHashGroup.h"
#include "DataBinFile.h"
#include "DataBinGroup.h"
#include "DataOpenCVFile.h"
#include "DataOpenCVGroup.h"
#include "DataFile.h"
#include "Edge.h"
#include "NodeBinFile.h"
#include "NodeAvgHashFile.h"
#include "NodeAvgHashGroup.h"
#include "NodeBinGroup.h"
#include "NodeOpenCVDir.h"
#include "NodeOpenCVFile.h"
#include "NodeOpenCVGroup.h"
#include "NodeUtil.h"
#include "TestUtil.h"
#include "ThreadDataLoad.h"
#include "ThreadDataLoad_5_0.h"
#include "ThreadDataSave.h"
#include "ThreadDataSaveCSV.h"

#include <QCryptographicHash>
#include <QMutexLocker>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <thread>

#include <unistd.h>

namespace {

// A graph of the Bin file mode with just what the data files need: a path map and an index.
class TestGraph : public Data {
public:
    QSet<Node *> indexed;

    TestGraph() { registerDataClass<TestGraph>(1, false); }
    ~TestGraph() override { clearAll(); }

    QList<Node *> candidateNodes(Node *, int) override { return {}; }
    bool isSimilar(Node *, Node *, QByteArray *) override { return false; }

    void removeNode(Node *node) override {
        QMutexLocker lock(&mutex);
        const QList<Edge *> es = mNEs.values(node);
        for (Edge *e : es) {
            const QList<Node *> keys = mNEs.keys(e);
            for (Node *k : keys)
                mNEs.remove(k, e);
            sEs.removeOne(e);
            delete e;
        }
        if (mPathNodes.value(node->path) == node) mPathNodes.remove(node->path);
        indexed.remove(node);
        removeFromNodeList(node);
        bEdit = true;
    }

    void indexNode(Node *node) override { indexed.insert(node); }

    void indexNodes(const QMap<int, Node *> &nodes) override {
        int i = 0;
        for (Node *n : nodes) {
            if (i++ % 16 == 0 && bStop) return;
            indexed.insert(n);
            if (!n->path.isEmpty()) mPathNodes.insert(n->path, n);
        }
    }

    void clearAll() {
        qDeleteAll(sNs);
        qDeleteAll(sNq);
        qDeleteAll(sEs);
        qDeleteAll(sEq);
        sNs.clear();
        sNq.clear();
        sEs.clear();
        sEq.clear();
        mNEs.clear();
        mNEq.clear();
        mPathNodes.clear();
        mPathNodeq.clear();
        indexed.clear();
        mBlockIds.clear();
    }

    NodeBinFile *add(const QString &path, qint8 level = 1) {
        NodeBinFile *n = new NodeBinFile(
            newNID(), path, QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Md5), level);
        addNodeS(n);
        mPathNodes.insert(path, n);
        indexed.insert(n);
        return n;
    }

    Edge *link(Node *a, Node *b, const QByteArray &sim, qint8 level = 1) {
        Edge *e = new Edge(newEID(), sim, level);
        addEdge(a, b, e, Side::Target);
        return e;
    }
};

// A graph whose index and removal work like a mode's: they take the mode's mutex, then the graph's.
// Each call also notes whether the graph's mutex was already held then (the reverse order, which
// deadlocks against a thread that holds the mode's mutex and waits for the graph's).
class LockOrderGraph : public TestGraph {
public:
    QMutex modeMutex;
    int calls = 0;
    int callsUnderGraphLock = 0;

    LockOrderGraph() { registerDataClass<LockOrderGraph>(1, false); }

    void indexNode(Node *node) override {
        note();
        QMutexLocker lock(&modeMutex);
        QMutexLocker graphLock(&mutex);
        TestGraph::indexNode(node);
    }
    void removeNode(Node *node) override {
        note();
        QMutexLocker lock(&modeMutex);
        TestGraph::removeNode(node);
    }

private:
    void note() {
        ++calls;
        // Only another thread can tell: the graph's mutex is recursive.
        bool free = false;
        std::thread probe([&] {
            if (mutex.tryLock()) {
                free = true;
                mutex.unlock();
            }
        });
        probe.join();
        if (!free) ++callsUnderGraphLock;
    }
};

// The graph as sorted text: nodes by path with MD5 and level, edges by their end paths.
QStringList signature(Data *d) {
    QStringList out;
    for (const Node *n : std::as_const(d->sNs)) {
        const NodeBinFile *f = dynamic_cast<const NodeBinFile *>(n);
        out << QString("N|%1|%2|%3")
                   .arg(n->path, QString::fromLatin1(f ? f->baMd5.toHex() : "?"))
                   .arg(n->level);
    }
    QHash<const Edge *, QStringList> ends;
    d->mNEs.forEach([&](Node *node, Edge *edge) { ends[edge] << node->path; });
    for (const Edge *e : std::as_const(d->sEs)) {
        QStringList p = ends.value(e);
        p.sort();
        out << QString("E|%1|%2|%3").arg(p.join('|'), QString::fromLatin1(e->simVal)).arg(e->level);
    }
    out.sort();
    return out;
}

// Every node is in the path map and the index, and every edge is filed under two graph nodes.
bool consistent(TestGraph *g) {
    for (Node *n : std::as_const(g->sNs)) {
        if (!g->indexed.contains(n)) return false;
        if (!n->path.isEmpty() && g->mPathNodes.value(n->path) != n) return false;
    }
    for (Edge *e : std::as_const(g->sEs)) {
        const QList<Node *> ks = g->mNEs.keys(e);
        if (ks.size() != 2 || !g->sNs.contains(ks.at(0)) || !g->sNs.contains(ks.at(1))) return false;
    }
    return g->mNEs.size() == 2 * g->sEs.size();
}

template <class T> bool runThread(T &t, QString *message = nullptr) {
    t.start();
    t.wait();
    if (message) *message = t.resultMessage();
    return t.isSucceeded();
}

// Frees every node and edge of a mode graph (their destructors free what is left as well).
void clearGraph(Data &d) {
    if (auto *f = dynamic_cast<DataFeatureBase *>(&d)) f->clear();
    else if (auto *b = dynamic_cast<DataBinBase *>(&d)) b->clear();
}

bool save(Data *d, const QString &path, bool all, QString *msg = nullptr) {
    ThreadDataSave t(d, path, all);
    return runThread(t, msg);
}

bool load(Data *d, const QString &path, QString *msg = nullptr) {
    ThreadDataLoad t(d, path);
    return runThread(t, msg);
}

void fill(TestGraph &g, const QString &base, int nodes) {
    QList<Node *> ns;
    for (int i = 0; i < nodes; ++i)
        ns << g.add(base + QString("/d%1/f%2.jpg").arg(i % 3).arg(i), qint8(1 + i % 3));
    for (int i = 0; i + 1 < nodes; ++i)
        g.link(ns[i], ns[i + 1], QByteArray::number(0.8 + (i % 20) / 100.0, 'f', 2));
    if (nodes > 3) g.link(ns[0], ns[nodes - 1], "1.00", 2);
}

// Hand-built stream encodings, independent of QDataStream.
QByteArray be32(quint32 v) {
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (24 - 8 * i)) & 0xff);
    return b;
}
QByteArray str16(const QString &s, bool null = false) {
    if (null) return be32(0xffffffffu);
    QByteArray b = be32(quint32(s.size() * 2));
    for (QChar c : s)
        b += char(c.unicode() >> 8), b += char(c.unicode() & 0xff);
    return b;
}
QByteArray bytes(const QByteArray &a) {
    return be32(quint32(a.size())) + a;
}

// A node of one of the seven record classes ("bin file" ... "opencv folder"): id, path, level, the
// files (group classes only, marked as a folder) and feature variant 1 or 2 of its kind (0: none).
std::unique_ptr<Node> nodeOfKind(const QString &kind, qint32 id, const QString &path, qint8 level,
                                 const QStringList &files, int variant) {
    const QByteArray raw = variant == 0 ? QByteArray() : QByteArray::fromHex(variant == 1 ? "0102" : "0304");
    FeatureAvgHash hash;
    hash.hash = raw;
    FeatureOpenCV hist;
    if (variant == 1) hist.mHist.insert(3, 0.5f);
    if (variant == 2) hist.mHist.insert(4, 0.25f);
    if (kind == "bin file") return std::make_unique<NodeBinFile>(id, path, raw, level);
    if (kind == "avghash file") return std::make_unique<NodeAvgHashFile>(id, path, hash, level);
    if (kind == "opencv file") return std::make_unique<NodeOpenCVFile>(id, path, hist, level);
    const int n = variant == 0 ? 0 : int(files.size());
    if (kind == "bin group") {
        auto g = std::make_unique<NodeBinGroup>(id, path, files, QList<QByteArray>(n, raw), level);
        g->bDir = true;
        return g;
    }
    if (kind == "avghash group") {
        auto g = std::make_unique<NodeAvgHashGroup>(id, path, files, QList<FeatureAvgHash>(n, hash), level);
        g->bDir = true;
        return g;
    }
    if (kind == "opencv group") {
        auto g = std::make_unique<NodeOpenCVGroup>(id, path, files, QList<FeatureOpenCV>(n, hist), level);
        g->bDir = true;
        return g;
    }
    auto d = std::make_unique<NodeOpenCVDir>();
    d->id = id;
    d->path = path;
    d->level = level;
    d->bFeature = true;
    d->files = files;
    d->features = QList<FeatureOpenCV>(n, hist);
    return d;
}

QByteArray recordOf(const Node &node) {
    return nodeRecordBytes({&node}).mid(4);
}

// The memory estimate each class reports for a node built by nodeOfKind.
int expectedMemSize(const QString &kind, const Node &node) {
    const int head = stringMemSize(node.path) + 70;
    if (kind == "bin file") return head + byteArrayMemSize(static_cast<const NodeBinFile &>(node).baMd5);
    if (kind == "avghash file") return 0;
    if (kind == "opencv file") return head + static_cast<const NodeOpenCVFile &>(node).feature.memSize();
    const int files = stringListMemSize(node.fileList());
    if (kind == "bin group") return head + files + byteArrayListMemSize(static_cast<const NodeBinGroup &>(node).lMd5);
    if (kind == "avghash group") return head + files + 8 * int(static_cast<const NodeAvgHashGroup &>(node).hashes.size());
    const QList<FeatureOpenCV> &features = kind == "opencv group" ? static_cast<const NodeOpenCVGroup &>(node).features
                                                                   : static_cast<const NodeOpenCVDir &>(node).features;
    int n = head + files;
    for (const FeatureOpenCV &f : features)
        n += f.memSize() + 8;
    return n;
}

} // namespace

class TestDataFile : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;

private slots:
    void initTestCase() {
        QVERIFY(tmp.isValid());
        AppSettings::instance()->setString(CACHE_MEM_PATH, tmp.path() + "/cache");
        AppSettings::instance()->setBool(LOAD_SAFE, false);
    }

    void roundTrip_data() {
        QTest::addColumn<bool>("withBase");
        QTest::addColumn<int>("nodes");
        QTest::newRow("base folder") << true << 40;
        QTest::newRow("no base folder") << false << 40;
        QTest::newRow("empty graph") << true << 0;
    }
    void roundTrip() {
        QFETCH(bool, withBase);
        QFETCH(int, nodes);
        const QString base = tmp.path() + "/pics";
        QVERIFY(QDir().mkpath(base));
        TestGraph g;
        if (withBase) g.setDirBase(base);
        fill(g, withBase ? base : QString("/other/place"), nodes);
        g.setEdit();
        const QString path = tmp.path() + "/round.bf.tavo";
        QString msg;
        QVERIFY2(save(&g, path, true, &msg), qPrintable(msg));
        QCOMPARE(msg, QString("round.bf.tavo save end"));
        QVERIFY(!g.isEdit());
        QCOMPARE(readDataFileMagic(path), QString("TAVO_BF_7_0"));
        QCOMPARE(dataFileVersion(path), 7.0f);

        TestGraph h;
        QVERIFY2(load(&h, path, &msg), qPrintable(msg));
        QCOMPARE(msg, QString("round.bf.tavo load end"));
        QCOMPARE(signature(&h), signature(&g));
        QVERIFY(consistent(&h));
        QCOMPARE(h.dirBase(), withBase ? base : QString());
        QCOMPARE(h.baFileKey, cacheKeyOfPath(path));
        QVERIFY(!h.isEdit());

        // The same file a second time adds nothing.
        QVERIFY(load(&h, path));
        QCOMPARE(signature(&h), signature(&g));
        QVERIFY(consistent(&h));
        QVERIFY(h.uniNID >= quint32(nodes));
        QCOMPARE(dataFileVersion(tmp.path() + "/none.bf.tavo"), 0.0f);
    }

    void rebase() {
        // A base folder that moved with its data file is found again by its common part.
        const QString old = "/nowhere/a/b/data";
        QDir().mkpath(tmp.path() + "/moved/b/data");
        TestGraph g;
        g.setDirBase(old);
        g.add(old + "/x.jpg");
        const QString path = tmp.path() + "/moved/b/r.bf.tavo";
        QVERIFY(save(&g, path, true));
        TestGraph h;
        QVERIFY(load(&h, path));
        QCOMPARE(h.dirBase(), tmp.path() + "/moved/b/data");
        QCOMPARE(h.sNs.size(), 1);
        QCOMPARE(h.sNs[0]->path, tmp.path() + "/moved/b/data/x.jpg");
    }

    // The record of every node class, byte for byte, in the data-file stream: id "/a", level 3,
    // one file "x" and one feature of each kind (MD5 01 02, hash 01 02, histogram {3: 0.5}).
    void recordOfEveryNodeClass_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("hex");
        const QByteArray head = "00000007 00000004 002f0061 ";
        QTest::newRow("bin file") << "bin file" << head + "00000002 0102 03";
        QTest::newRow("avghash file") << "avghash file" << head + "00000002 0102 03";
        QTest::newRow("opencv file") << "opencv file" << head + "00000001 00000003 3fe0000000000000 03";
        QTest::newRow("bin group") << "bin group" << head + "03 00000001 00000002 0078 00000001 00000002 0102 01";
        QTest::newRow("avghash group") << "avghash group"
                                       << head + "00000001 00000002 0078 00000001 00000002 0102 03 01";
        QTest::newRow("opencv group") << "opencv group"
                                      << head + "00000001 00000002 0078 00000001 00000001 00000003 "
                                                "3fe0000000000000 03 01";
        QTest::newRow("opencv folder") << "opencv folder"
                                       << head + "00000001 00000002 0078 00000001 00000001 00000003 "
                                                 "3fe0000000000000 03";
    }
    void recordOfEveryNodeClass() {
        QFETCH(QString, kind);
        QFETCH(QByteArray, hex);
        const std::unique_ptr<Node> node = nodeOfKind(kind, 7, "/a", 3, {"x"}, 1);
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_4_6);
            node->write(out);
        }
        QCOMPARE(bytes.toHex(' '), QByteArray::fromHex(hex).toHex(' '));
        // And back: the same record again from what was read.
        std::unique_ptr<Node> back;
        if (kind == "bin file")
            back = std::make_unique<NodeBinFile>();
        else if (kind == "avghash file")
            back = std::make_unique<NodeAvgHashFile>();
        else if (kind == "opencv file")
            back = std::make_unique<NodeOpenCVFile>();
        else if (kind == "bin group")
            back = std::make_unique<NodeBinGroup>();
        else if (kind == "avghash group")
            back = std::make_unique<NodeAvgHashGroup>();
        else if (kind == "opencv group")
            back = std::make_unique<NodeOpenCVGroup>();
        else
            back = std::make_unique<NodeOpenCVDir>();
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_4_6);
        back->read(in);
        QCOMPARE(in.status(), QDataStream::Ok);
        QVERIFY(in.atEnd());
        QByteArray again;
        {
            QDataStream out(&again, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_4_6);
            back->write(out);
        }
        QCOMPARE(again.toHex(' '), bytes.toHex(' '));
    }

    // What each node class does to its own values: copies, clearing, the memory estimate, the
    // thumbnail path, its record file and a record cut short inside the file names. The AvgHash
    // file node lives in the data file only: it ignores clear and copyFrom, reports no memory and
    // keeps no record file of its own; the AvgHash group keeps no record file either. The Bin
    // group reads its lists all or nothing; the others keep the names read before the cut.
    void nodeClassEdits_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("ownRecord");
        QTest::addColumn<bool>("recordFile");
        QTest::addColumn<bool>("keepsPartialNames");
        QTest::newRow("bin file") << "bin file" << true << true << false;
        QTest::newRow("avghash file") << "avghash file" << false << false << false;
        QTest::newRow("opencv file") << "opencv file" << true << true << false;
        QTest::newRow("bin group") << "bin group" << true << true << false;
        QTest::newRow("avghash group") << "avghash group" << true << false << true;
        QTest::newRow("opencv group") << "opencv group" << true << true << true;
        QTest::newRow("opencv folder") << "opencv folder" << true << true << true;
    }
    void nodeClassEdits() {
        QFETCH(QString, kind);
        QFETCH(bool, ownRecord);
        QFETCH(bool, recordFile);
        QFETCH(bool, keepsPartialNames);
        const bool group = !kind.endsWith("file");
        const QStringList xs{"x"}, ys{"y", "z"};
        const auto a = [&](int variant) { return nodeOfKind(kind, 7, "/a", 3, xs, variant); };
        const auto b = nodeOfKind(kind, 8, "/b", 2, {"y"}, 2);
        b->bFeature = false;

        // The copy constructor takes every value (the folder class is not registered for cloning).
        std::unique_ptr<Node> c{cloneNode(b.get())};
        if (!c && kind == "opencv folder") c.reset(new NodeOpenCVDir(static_cast<const NodeOpenCVDir &>(*b)));
        QVERIFY(c);
        QCOMPARE(recordOf(*c), recordOf(*b));
        QVERIFY(!c->bFeature);

        // The feature alone, from the same class, and marked as new; then dropped alone.
        std::unique_ptr<Node> n = a(1);
        n->bFeature = false;
        n->copyFeature(*b);
        QCOMPARE(recordOf(*n), recordOf(*a(2)));
        QVERIFY(n->bFeature);
        n->clearFeature();
        QCOMPARE(recordOf(*n), recordOf(*a(0)));

        // Every value from the same class (bFeature included).
        n = a(1);
        n->copyFrom(*b);
        QCOMPARE(recordOf(*n), recordOf(ownRecord ? *b : *a(1)));
        QCOMPARE(n->bFeature, !ownRecord);

        // A node of another class changes nothing.
        const auto foreign = nodeOfKind(kind == "bin file" ? "avghash file" : "bin file", 9, "/f", 1, ys, 2);
        n = a(1);
        n->bFeature = false;
        n->copyFrom(*foreign);
        n->copyFeature(*foreign);
        QCOMPARE(recordOf(*n), recordOf(*a(1)));
        QVERIFY(!n->bFeature);

        // Clearing drops every value but the id (and a group's folder flag).
        n = a(1);
        n->clear();
        QCOMPARE(recordOf(*n), recordOf(ownRecord ? *nodeOfKind(kind, 7, QString(), 0, {}, 0) : *a(1)));
        QCOMPARE(n->bFeature, !ownRecord);

        n = a(1);
        QCOMPARE(n->memSize(), expectedMemSize(kind, *n));
        QCOMPARE(n->imagePath(), group ? QString("/a/x") : QString("/a"));
        QCOMPARE(n->fileList(), group ? xs : QStringList());
        n->bFeature = false;
        n->setFileList(ys);
        QCOMPARE(n->fileList(), group ? ys : QStringList());
        QCOMPARE(n->bFeature, group);

        // The node's own record file.
        const QString file = tmp.path() + "/record-" + QString(kind).replace(' ', '-');
        n = a(1);
        QVERIFY(n->saveFile(file));
        QCOMPARE(QFileInfo::exists(file), recordFile);
        auto back = nodeOfKind(kind, 0, QString(), 0, {}, 0);
        QVERIFY(back->loadFile(file));
        QCOMPARE(recordOf(*back), recordOf(recordFile ? *n : *nodeOfKind(kind, 0, QString(), 0, {}, 0)));
        QCOMPARE(back->loadFile(file + "-missing"), !recordFile);

        // A record cut inside the second file name.
        if (group) {
            const QByteArray whole = recordOf(*nodeOfKind(kind, 7, "/a", 3, {"x", "yy"}, 1));
            const int namesAt = 4 + 8 + (kind == "bin group" ? 1 : 0);
            QDataStream in(whole.left(namesAt + 4 + 6 + 4 + 2));
            setDataStreamFormat(in);
            back = nodeOfKind(kind, 0, QString(), 0, {}, 0);
            back->read(in);
            QVERIFY(in.status() != QDataStream::Ok);
            QCOMPARE(back->fileList(), keepsPartialNames ? QStringList{"x"} : QStringList());
        }
    }

    void headerBytes_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("withPair");
        QTest::newRow("empty, no base") << QString() << false;
        QTest::newRow("empty, base") << "/b" << false;
        QTest::newRow("one pair, base") << "/b" << true;
    }
    void headerBytes() {
        QFETCH(QString, base);
        QFETCH(bool, withPair);
        TestGraph g;
        g.strDirBase = base;
        QByteArray md5a(16, '\x11'), md5b(16, '\x22');
        NodeBinFile *a = nullptr, *b = nullptr;
        if (withPair) {
            a = new NodeBinFile(0, "/b/x.jpg", md5a, 1);
            b = new NodeBinFile(1, "/b/s/y.jpg", md5b, 3);
            g.addNodeS(a);
            g.addNodeS(b);
            g.uniNID = 2;
            g.addEdge(a, b, new Edge(7, "0.95", 2), Side::Target);
        }
        const QString path = tmp.path() + "/hdr.bf.tavo";
        QFile::remove(path);
        QVERIFY(save(&g, path, true));

        QByteArray want = str16("TAVO_BF_7_0") + QByteArray(1, '\x01');
        want += be32(withPair ? 4 : 0) + str16(base, base.isNull());
        if (!withPair) {
            want += be32(0) + be32(0) + be32(0);
        } else {
            want += be32(2);
            want += be32(0) + str16("x.jpg") + bytes(md5a) + QByteArray(1, '\x01');
            want += be32(1) + str16("s/y.jpg") + bytes(md5b) + QByteArray(1, '\x03');
            want += be32(1) + be32(7) + bytes("0.95") + QByteArray(1, '\x02');
            // The edge's end ids come in the graph's order of its ends, which follows the nodes'
            // addresses, not the order they were made in.
            const bool aFirst = std::less<Node *>()(a, b);
            want += be32(1) + be32(7) + (aFirst ? be32(0) + be32(1) : be32(1) + be32(0));
        }
        QCOMPARE(testutil::readFile(path).toHex(' '), want.toHex(' '));
    }

    void saveFailureKeepsOldFile_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("stop before start") << "stop";
        QTest::newRow("complete save, cache block missing") << "missingBlock";
        QTest::newRow("cache folder cannot be made") << "cacheBlocked";
        QTest::newRow("read-only folder") << "readOnly";
    }
    void saveFailureKeepsOldFile() {
        QFETCH(QString, how);
        if (how == "readOnly" && geteuid() == 0) QSKIP("root writes into read-only folders");
        QTemporaryDir dir;
        const QString path = dir.path() + "/keep.bf.tavo";
        TestGraph g;
        fill(g, "/p", 10);
        QVERIFY(save(&g, path, true));
        const QByteArray before = testutil::readFile(path);
        g.add("/p/new.jpg");
        g.setEdit();

        bool all = true;
        const QString cacheRoot = settingString(CACHE_MEM_PATH);
        if (how == "missingBlock") {
            g.mBlockIds[0] = {0, 1};
        } else if (how == "cacheBlocked") {
            all = false;
            AppSettings::instance()->setString(CACHE_MEM_PATH, dir.path() + "/plainfile/cache");
            QVERIFY(testutil::writeFile(dir.path() + "/plainfile", "x"));
        } else if (how == "readOnly") {
            QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        }
        ThreadDataSave t(&g, path, all);
        if (how == "stop") t.slotStop();
        QString msg;
        const bool ok = runThread(t, &msg);
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        AppSettings::instance()->setString(CACHE_MEM_PATH, cacheRoot);
        if (how == "missingBlock") g.mBlockIds.clear();

        QVERIFY(!ok);
        QCOMPARE(msg, how == "stop" ? QString("keep.bf.tavo save abort")
                                    : QString("ERR Failed Write File keep.bf.tavo"));
        QCOMPARE(testutil::readFile(path), before);
        QVERIFY(g.isEdit());
        QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        left.removeAll("plainfile");
        QCOMPARE(left, QStringList{"keep.bf.tavo"});
    }

    // A load reads into a fresh graph of the mode and swaps it in: afterwards the graph holds the
    // file's result with working look-ups and index, and the fresh graph the old result, which
    // it frees alone (no node or edge shared).
    void swapInLoadedResult_data() {
        QTest::addColumn<QString>("kind");
        for (const char *k : {"bin file", "bin group", "avghash file", "avghash group", "opencv file", "opencv group"})
            QTest::newRow(k) << QString(k);
    }
    void swapInLoadedResult() {
        QFETCH(QString, kind);
        auto newGraph = [&]() -> std::unique_ptr<Data> {
            if (kind == "bin file") return std::make_unique<DataBinFile>();
            if (kind == "bin group") return std::make_unique<DataBinGroup>();
            if (kind == "avghash file") return std::make_unique<DataAvgHashFile>();
            if (kind == "avghash group") return std::make_unique<DataAvgHashGroup>();
            if (kind == "opencv file") return std::make_unique<DataOpenCVFile>();
            return std::make_unique<DataOpenCVGroup>();
        };
        // Nodes enter as a loader's would: listed, then indexed.
        auto put = [&](Data &d, const QString &name, int variant) {
            Node *n = nodeOfKind(kind, qint32(d.newNID()), tmp.path() + "/swap/" + name, 1, {"a.jpg"}, variant)
                          .release();
            {
                QMutexLocker dl(&d.mutex);
                d.sNs.append(n);
            }
            d.indexNodes({{n->id, n}});
            return n;
        };
        const QString file = tmp.path() + "/swap-" + QString(kind).replace(' ', '-') + ".tavo";
        {
            std::unique_ptr<Data> source = newGraph();
            Node *a = put(*source, "a", 1);
            Node *b = put(*source, "b", 1);
            put(*source, "c", 2);
            source->addEdge(a, b, new Edge(source->newEID(), "1.00", 1), Side::Target);
            QVERIFY(save(source.get(), file, true));
            clearGraph(*source);
        }
        std::unique_ptr<Data> shown = newGraph();
        Node *old = put(*shown, "old", 2);
        shown->setEdit();
        std::unique_ptr<Data> fresh = newGraph();
        QString msg;
        QVERIFY2(load(fresh.get(), file, &msg), qPrintable(msg));
        QVERIFY(shown->swapContents(*fresh));

        QCOMPARE(shown->nodeCount(Side::Target), 3);
        Node *a = shown->nodeOfPath(tmp.path() + "/swap/a", Side::Target);
        Node *b = shown->nodeOfPath(tmp.path() + "/swap/b", Side::Target);
        QVERIFY(a && b);
        QVERIFY(!shown->nodeOfPath(tmp.path() + "/swap/old", Side::Target));
        QCOMPARE(shown->edgeCount(Side::Target), 1);
        QVERIFY(shown->edgeBetween(a, b, Side::Target));
        QVERIFY(shown->candidateNodes(a, 1).contains(b));
        QVERIFY(!shown->isEdit());
        QCOMPARE(shown->baFileKey, cacheKeyOfPath(file));
        // The old result went to the fresh graph, whole.
        QCOMPARE(fresh->nodeCount(Side::Target), 1);
        QCOMPARE(fresh->nodeOfPath(tmp.path() + "/swap/old", Side::Target), old);
        QVERIFY(fresh->isEdit());
        // Another class is refused.
        DataBinFile other;
        QCOMPARE(shown->swapContents(other), kind == "bin file");
        if (kind == "bin file") QVERIFY(shown->swapContents(other));
        clearGraph(*fresh);
        clearGraph(*shown);
    }

    void loadFailsCleanly_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("every truncation") << "truncate";
        QTest::newRow("huge node count") << "nodeCount";
        QTest::newRow("huge edge count") << "edgeCount";
        QTest::newRow("huge string length") << "stringLength";
        QTest::newRow("other mode") << "mode";
    }
    void loadFailsCleanly() {
        QFETCH(QString, how);
        TestGraph src;
        src.strDirBase = "/b";
        fill(src, "/b", 6);
        const QString good = tmp.path() + "/good.bf.tavo";
        QVERIFY(save(&src, good, true));
        const QByteArray full = testutil::readFile(good);
        // Offsets in the file: magic 26, complete 1, total 4, base 8 -> node count at 39.
        const int nodeCountAt = 26 + 1 + 4 + 8;

        TestGraph g;
        fill(g, "/mine", 3);
        const QStringList before = signature(&g);
        const QString bad = tmp.path() + "/bad.bf.tavo";
        QList<QByteArray> variants;
        if (how == "truncate") {
            for (int n = 0; n < full.size(); ++n)
                variants << full.left(n);
        } else if (how == "nodeCount") {
            QByteArray b = full;
            b.replace(nodeCountAt, 4, be32(0x7fffffff));
            variants << b;
        } else if (how == "edgeCount") {
            QByteArray b = full;
            // The edge count follows the 6 node records; find it by writing a graph without edges.
            TestGraph nodesOnly;
            nodesOnly.strDirBase = "/b";
            for (Node *n : std::as_const(src.sNs))
                nodesOnly.addNodeS(cloneNode(n));
            QVERIFY(save(&nodesOnly, bad, true));
            const int edgeCountAt = int(testutil::readFile(bad).size()) - 8;
            b.replace(edgeCountAt, 4, be32(0x7ffffff0));
            variants << b;
        } else if (how == "stringLength") {
            QByteArray b = full;
            b.replace(nodeCountAt + 8, 4, be32(0x7ffffffe));
            variants << b;
        } else {
            QByteArray b = full;
            b.replace(0, 26, str16("TAVO_BG_7_0"));
            variants << b;
        }
        for (const QByteArray &v : std::as_const(variants)) {
            QVERIFY(testutil::writeFile(bad, v));
            QFile f(bad);
            f.resize(v.size());
            QString msg;
            QVERIFY2(!load(&g, bad, &msg), qPrintable(QString::number(v.size())));
            QCOMPARE(msg, QString("ERR UnSupport Format bad.bf.tavo"));
            QCOMPARE(signature(&g), before);
            QVERIFY(consistent(&g));
        }
        QString msg;
        QVERIFY(!load(&g, tmp.path() + "/missing.bf.tavo", &msg));
        QCOMPARE(msg, QString("ERR Failed Open File missing.bf.tavo"));
    }

    void loadStopped() {
        TestGraph src;
        fill(src, "/s", 50);
        const QString path = tmp.path() + "/stop.bf.tavo";
        QVERIFY(save(&src, path, true));
        TestGraph g;
        fill(g, "/mine", 2);
        const QStringList before = signature(&g);
        ThreadDataLoad t(&g, path);
        t.slotStop();
        QString msg;
        QVERIFY(!runThread(t, &msg));
        QCOMPARE(msg, QString("stop.bf.tavo load abort"));
        QCOMPARE(signature(&g), before);
        QVERIFY(consistent(&g));
    }

    void loadDropsEdgesOfDroppedNodes() {
        // Nodes already in the graph (same path) are dropped with the edges that name them.
        TestGraph src;
        NodeBinFile *a = src.add("/q/a.jpg");
        NodeBinFile *b = src.add("/q/b.jpg");
        NodeBinFile *c = src.add("/q/c.jpg");
        src.link(a, b, "0.90");
        src.link(b, c, "0.85");
        const QString path = tmp.path() + "/drop.bf.tavo";
        QVERIFY(save(&src, path, true));
        TestGraph g;
        g.add("/q/b.jpg");
        QVERIFY(load(&g, path));
        QCOMPARE(g.sNs.size(), 3);
        QCOMPARE(g.sEs.size(), 0);
        QVERIFY(consistent(&g));
        // Fresh ids: no clash with the node that was there.
        QSet<qint32> ids;
        for (Node *n : std::as_const(g.sNs))
            ids.insert(n->id);
        QCOMPARE(ids.size(), 3);
    }

    // Node and edge ids as the file gives them, wherever they lie (from 0 up, far beyond the count,
    // negative), with the file's repeats: a repeated node id keeps the first node, a repeated edge
    // record replaces the earlier one, an edge takes its first link only, and a link to a node the
    // file does not hold (or from a node to itself) drops its edge.
    void loadTakesIdsAsWritten_data() {
        QTest::addColumn<QList<int>>("nodeIds"); // nodes a .. e
        QTest::addColumn<QList<int>>("edgeIds");
        QTest::addColumn<QStringList>("sims"); // one per edge record
        QTest::addColumn<QStringList>("links"); // "edge id|node|node", a node by letter, "z" none
        QTest::addColumn<QStringList>("nodes");
        QTest::addColumn<QStringList>("edges"); // "node|node|sim"
        const QStringList all{"a", "b", "c", "d", "e"};
        const QStringList sims{"0.90", "0.80", "0.70"};
        QTest::newRow("ids from 0") << QList<int>{0, 1, 2, 3, 4} << QList<int>{0, 1, 2} << sims
                                    << QStringList{"0|a|b", "1|b|c", "2|d|e"} << all
                                    << QStringList{"a|b|0.90", "b|c|0.80", "d|e|0.70"};
        QTest::newRow("ids far past the count")
            << QList<int>{5000000, 7, 2147483647, 100, 3} << QList<int>{2147483000, 5, 900000} << sims
            << QStringList{"2147483000|a|b", "5|b|c", "900000|d|e"} << all
            << QStringList{"a|b|0.90", "b|c|0.80", "d|e|0.70"};
        QTest::newRow("negative ids")
            << QList<int>{-1, -2147483647 - 1, 0, -7, 9} << QList<int>{-3, -2147483647 - 1, 4} << sims
            << QStringList{"-3|a|b", "-2147483648|b|c", "4|d|e"} << all
            << QStringList{"a|b|0.90", "b|c|0.80", "d|e|0.70"};
        QTest::newRow("repeats and strays")
            << QList<int>{1, 2, 2, 3, 4} << QList<int>{1, 1, 2, 3} << QStringList{"0.90", "0.95", "0.80", "0.60"}
            << QStringList{"1|a|b", "1|d|e", "2|b|c", "3|a|z", "9|a|e", "-1|d|e"}
            << QStringList{"a", "b", "d", "e"} << QStringList{"a|b|0.95"};
    }
    void loadTakesIdsAsWritten() {
        QFETCH(QList<int>, nodeIds);
        QFETCH(QList<int>, edgeIds);
        QFETCH(QStringList, sims);
        QFETCH(QStringList, links);
        QFETCH(QStringList, nodes);
        QFETCH(QStringList, edges);
        const QString dir = "/ids";
        const auto pathOf = [&](const QString &letter) { return dir + "/" + letter + ".jpg"; };
        // The nodes through the writer, with their ids as given; edges and links by hand.
        TestGraph src;
        const QStringList letters{"a", "b", "c", "d", "e"};
        for (int i = 0; i < letters.size(); ++i)
            src.add(pathOf(letters[i]))->id = nodeIds[i];
        const QString path = tmp.path() + "/ids.bf.tavo";
        QVERIFY(save(&src, path, true));
        QByteArray file = testutil::readFile(path);
        // A graph without edges ends with two empty counts.
        QCOMPARE(file.right(8), be32(0) + be32(0));
        file.chop(8);
        file += be32(quint32(edgeIds.size()));
        for (int i = 0; i < edgeIds.size(); ++i)
            file += be32(quint32(edgeIds[i])) + bytes(sims[i].toLatin1()) + QByteArray(1, '\x01');
        file += be32(quint32(links.size()));
        for (const QString &l : links) {
            const QStringList p = l.split('|');
            const auto idOf = [&](const QString &letter) {
                const int i = int(letters.indexOf(letter));
                return i < 0 ? quint32(123456) : quint32(nodeIds[i]);
            };
            file += be32(quint32(p[0].toInt())) + be32(idOf(p[1])) + be32(idOf(p[2]));
        }
        QVERIFY(testutil::writeFile(path, file));

        TestGraph h;
        QString msg;
        QVERIFY2(load(&h, path, &msg), qPrintable(msg));
        QVERIFY(consistent(&h));
        QStringList gotNodes;
        for (const Node *n : std::as_const(h.sNs))
            gotNodes << QFileInfo(n->path).completeBaseName();
        gotNodes.sort();
        QCOMPARE(gotNodes, nodes);
        QStringList gotEdges;
        for (Edge *e : std::as_const(h.sEs)) {
            QStringList ends;
            for (Node *n : h.mNEs.keys(e))
                ends << QFileInfo(n->path).completeBaseName();
            ends.sort();
            gotEdges << ends.join('|') + "|" + QString::fromLatin1(e->simVal);
        }
        gotEdges.sort();
        QCOMPARE(gotEdges, edges);
        // Each node keeps its id where no node of the graph had it.
        for (const Node *n : std::as_const(h.sNs))
            QCOMPARE(n->id, nodeIds[int(letters.indexOf(QFileInfo(n->path).completeBaseName()))]);
    }

    void csvExport() {
        TestGraph g;
        NodeBinFile *b = g.add("/t/b.jpg");
        NodeBinFile *a = g.add("/t/a.jpg");
        NodeBinFile *c = g.add("/t/c,d.jpg");
        g.link(b, a, "0.95", 1);
        g.link(c, a, "0.81", qint8(-1));
        NodeBinFile *q = new NodeBinFile(g.newNID(), "/q/z.jpg", "m", 1);
        g.addNodeQ(q);
        g.addEdge(a, q, new Edge(g.newEID(), "0.99", 1), Side::Query);
        Edge *lonely = new Edge(g.newEID(), "0.70", 1);
        g.sEs.append(lonely);
        const QString path = tmp.path() + "/pairs.csv";
        QVERIFY(testutil::writeFile(path, "old"));
        QString msg;
        ThreadDataSaveCSV t(&g, path, false);
        QVERIFY(runThread(t, &msg));
        QCOMPARE(msg, QString("pairs.csv save end"));
        QCOMPARE(testutil::readFile(path),
                 QByteArray("/t/a.jpg,/t/b.jpg,0.95,1\n/t/a.jpg,/t/c,d.jpg,0.81,255\n"));

        // A stopped export leaves the file as it was and nothing beside it.
        QVERIFY(testutil::writeFile(path, "old"));
        ThreadDataSaveCSV s(&g, path, false);
        s.slotStop();
        QVERIFY(!runThread(s, &msg));
        QCOMPARE(msg, QString("pairs.csv save abort"));
        QCOMPARE(testutil::readFile(path), QByteArray("old"));

        TestGraph empty;
        ThreadDataSaveCSV e(&empty, path, false);
        QVERIFY(runThread(e));
        QCOMPARE(testutil::readFile(path), QByteArray());
    }

    void version5() {
        // A 5.0 file as the old program wrote it: similarity as a QString.
        QByteArray f;
        QDataStream out(&f, QIODevice::WriteOnly);
        setDataStreamFormat(out);
        QVERIFY(QDir().mkpath(tmp.path() + "/v5"));
        out << QString("TAVO_BF_5_0") << true << qint32(4) << tmp.path() + "/v5";
        out << qint32(2);
        out << qint32(3) << QString("a.jpg") << QByteArray(16, 'a') << qint8(1);
        out << qint32(4) << QString("sub/b.jpg") << QByteArray() << qint8(2);
        out << qint32(1) << qint32(9) << QString("0.95") << qint8(1);
        out << qint32(1) << qint32(9) << qint32(3) << qint32(4);
        const QString path = tmp.path() + "/old.bf.tavo";
        QVERIFY(testutil::writeFile(path, f));
        QCOMPARE(dataFileVersion(path), 5.0f);

        TestGraph g;
        ThreadDataLoad_5_0 t(&g, path);
        QString msg;
        QVERIFY2(runThread(t, &msg), qPrintable(msg));
        QCOMPARE(msg, QString("old.bf.tavo load end"));
        QCOMPARE(g.sNs.size(), 2); // the node without MD5 counts as a full node here
        QCOMPARE(g.sEs.size(), 1);
        QCOMPARE(g.sEs[0]->simVal, QByteArray("0.95"));
        QCOMPARE(g.nodeOfPath(tmp.path() + "/v5/sub/b.jpg", Side::Target)->level, qint8(2));
        QVERIFY(consistent(&g));

        // The 5.0 reader takes nothing else.
        TestGraph s;
        s.add("/x/y.jpg");
        const QString cur = tmp.path() + "/cur.bf.tavo";
        QVERIFY(save(&s, cur, true));
        TestGraph h;
        ThreadDataLoad_5_0 r(&h, cur);
        QVERIFY(!runThread(r, &msg));
        QCOMPARE(msg, QString("ERR UnSupport Format cur.bf.tavo"));
        QCOMPARE(h.sNs.size(), 0);
    }

    void blockCache() {
        QTemporaryDir cacheDir;
        AppSettings *st = AppSettings::instance();
        const QString oldRoot = settingString(CACHE_MEM_PATH);
        st->setString(CACHE_MEM_PATH, cacheDir.path());
        st->setInt(N_CACHE_BLOCK, 10);
        st->setULongLong(CACHE_APP_MAX_SIZE, 1);

        TestGraph g;
        g.iCacheId = 0;
        fill(g, "/c", 65);
        const QStringList original = signature(&g);
        QVERIFY(g.makeCachePath());
        QCOMPARE(g.cachePath(), cacheDir.path() + "/0/_default");
        QVERIFY(g.setUseCache(true));
        // Six full blocks; all but four may go: blocks 0 and 1 are on disk.
        QVERIFY(QFileInfo::exists(g.cacheBlockPath(0)));
        QVERIFY(QFileInfo::exists(g.cacheBlockPath(1)));
        QVERIFY(!QFileInfo::exists(g.cacheBlockPath(2)));
        for (Node *n : std::as_const(g.sNs))
            QCOMPARE(g.isBlockInMemory(n), n->id >= 20);
        QVERIFY(g.sNs[5]->path.isEmpty());

        // A complete save still holds every node; a save with cache holds placeholders.
        const QString full = tmp.path() + "/cachefull.bf.tavo";
        QVERIFY(save(&g, full, true));
        TestGraph f;
        QVERIFY(load(&f, full));
        QCOMPARE(signature(&f), original);

        const QString path = tmp.path() + "/cached.bf.tavo";
        QVERIFY(save(&g, path, false));
        QCOMPARE(g.baFileKey, cacheKeyOfPath(path));
        QVERIFY(QFileInfo::exists(g.cachePath() + "/.sig"));
        QVERIFY(!QFileInfo::exists(cacheDir.path() + "/0/_default/0"));

        // Saving with cache under a second name leaves the first file its contents.
        const QString second = tmp.path() + "/cached2.bf.tavo";
        QVERIFY(save(&g, second, false));
        QCOMPARE(g.baFileKey, cacheKeyOfPath(second));
        {
            TestGraph s2;
            s2.iCacheId = 0;
            QVERIFY(load(&s2, second));
            QVERIFY(s2.setUseCache(false));
            QCOMPARE(signature(&s2), original);
        }

        // A fresh graph of the same frame restores the placeholders from the bound folder.
        TestGraph h;
        h.iCacheId = 0;
        QVERIFY(load(&h, path));
        QCOMPARE(h.sNs.size(), 65);
        QVERIFY(!h.isBlockInMemory(h.sNs[0]));
        QVERIFY(h.setUseCache(false));
        QCOMPARE(signature(&h), original);

        // Loaded into a graph bound elsewhere whose ids clash: contents follow the new ids.
        TestGraph k;
        k.iCacheId = 0;
        k.baFileKey = "elsewhere";
        k.add("/k/one.jpg");
        k.add("/k/two.jpg");
        const QStringList kBefore = signature(&k);
        QVERIFY(load(&k, path));
        QCOMPARE(k.sNs.size(), 67);
        QVERIFY(k.setUseCache(false));
        QStringList want = original + kBefore;
        want.sort();
        QCOMPARE(signature(&k), want);
        QVERIFY(consistent(&k));

        // Switching the original off reads its blocks back; the folder still serves the saved file.
        QVERIFY(g.setUseCache(false));
        QCOMPARE(signature(&g), original);
        QVERIFY(QFileInfo::exists(g.cacheBlockPath(0)));
        for (Node *n : std::as_const(g.sNs))
            QVERIFY(g.isBlockInMemory(n));

        // A large budget keeps everything in memory; clearCacheAll removes hidden lists too.
        st->setULongLong(CACHE_APP_MAX_SIZE, 1ull << 40);
        QVERIFY(g.setUseCache(true));
        for (Node *n : std::as_const(g.sNs))
            QVERIFY(g.isBlockInMemory(n));
        QVERIFY(testutil::writeFile(g.cachePath() + "/sub/.hidden", "x"));
        QTemporaryDir outside;
        QVERIFY(testutil::writeFile(outside.path() + "/precious", "keep"));
        QVERIFY(QFile::link(outside.path(), g.cachePath() + "/link"));
        g.clearCacheAll();
        QVERIFY(QFileInfo::exists(outside.path() + "/precious"));
        QVERIFY(!QFileInfo::exists(g.cachePath() + "/.sig"));
        QVERIFY(!QFileInfo::exists(g.cachePath() + "/sub/.hidden"));

        // Keys never lead out of the cache root.
        QVERIFY(g.cachePathOf("../../etc").startsWith(cacheDir.path() + "/0/"));
        QVERIFY(!g.cachePathOf("../../etc").contains(".."));

        st->setString(CACHE_MEM_PATH, oldRoot);
    }

    void unreadableBlockCostsItsNodes() {
        QTemporaryDir cacheDir;
        AppSettings *st = AppSettings::instance();
        const QString oldRoot = settingString(CACHE_MEM_PATH);
        st->setString(CACHE_MEM_PATH, cacheDir.path());
        st->setULongLong(CACHE_APP_MAX_SIZE, 1);
        TestGraph g;
        fill(g, "/u", 60);
        QVERIFY(g.makeCachePath());
        QVERIFY(g.setUseCache(true));
        QVERIFY(QFile::remove(g.cacheBlockPath(0)));
        QVERIFY(QFileInfo::exists(g.cacheBlockPath(1)));
        QVERIFY(!g.setUseCache(false));
        QCOMPARE(g.sNs.size(), 50);
        // Without a data file bound to the folder the read-back files go.
        QVERIFY(!QFileInfo::exists(g.cacheBlockPath(1)));
        QVERIFY(consistent(&g));
        st->setString(CACHE_MEM_PATH, oldRoot);
    }
    void cacheOffCallsModeWithoutGraphLock() {
        QTemporaryDir cacheDir;
        AppSettings *st = AppSettings::instance();
        const QString oldRoot = settingString(CACHE_MEM_PATH);
        st->setString(CACHE_MEM_PATH, cacheDir.path());
        st->setInt(N_CACHE_BLOCK, 10);
        st->setULongLong(CACHE_APP_MAX_SIZE, 1);
        LockOrderGraph g;
        fill(g, "/lo", 60);
        const QStringList original = signature(&g);
        QVERIFY(g.makeCachePath());
        QVERIFY(g.setUseCache(true));
        // Blocks 0 and 1 went to disk; the index forgets their nodes so the read-back must restore it.
        QList<Node *> swapped;
        for (Node *n : std::as_const(g.sNs))
            if (!g.isBlockInMemory(n)) swapped << n;
        QCOMPARE(swapped.size(), 20);
        for (Node *n : std::as_const(swapped))
            g.indexed.remove(n);

        // All of it read back: every node indexed again with its contents.
        QVERIFY(g.setUseCache(false));
        QCOMPARE(g.calls, 20);
        QCOMPARE(g.callsUnderGraphLock, 0);
        for (Node *n : std::as_const(swapped))
            QVERIFY(g.indexed.contains(n));
        QCOMPARE(signature(&g), original);
        QVERIFY(consistent(&g));

        // Block 0 lost: its ten nodes are removed, block 1's are indexed, all outside the graph's lock.
        QVERIFY(g.setUseCache(true));
        QVERIFY(QFile::remove(g.cacheBlockPath(0)));
        g.calls = 0;
        QVERIFY(!g.setUseCache(false));
        QCOMPARE(g.calls, 20);
        QCOMPARE(g.callsUnderGraphLock, 0);
        QCOMPARE(g.sNs.size(), 50);
        QCOMPARE(g.sNs.first()->id, 10);
        QVERIFY(consistent(&g));
        st->setString(CACHE_MEM_PATH, oldRoot);
    }

    void nodeListFileShared() {
        // The node-list functions and the block cache write the same bytes.
        QTemporaryDir dir;
        NodeBinFile a(10, "/a.jpg", "ma", 1), b(11, "/b.jpg", "mb", 2);
        const QByteArray want = be32(2) + be32(10) + str16("/a.jpg") + bytes("ma") + QByteArray(1, '\x01') +
                                be32(11) + str16("/b.jpg") + bytes("mb") + QByteArray(1, '\x02');
        QVERIFY(saveNodeList({&a, &b}, dir.path() + "/list"));
        QVERIFY(writeNodeRecords(dir.path() + "/block", {&a, &b}));
        QCOMPARE(testutil::readFile(dir.path() + "/list").toHex(' '), want.toHex(' '));
        QCOMPARE(testutil::readFile(dir.path() + "/block").toHex(' '), want.toHex(' '));
        QCOMPARE(nodeRecordBytes({&a, &b}).toHex(' '), want.toHex(' '));

        // A record cut short: the reader of the cache reports it, the list reader keeps the count
        // and leaves the damaged nodes blank.
        QVERIFY(testutil::writeFile(dir.path() + "/cut", want.left(want.size() - 6)));
        QList<Node *> records;
        QVERIFY(!readNodeRecords(dir.path() + "/cut", 1, records));
        QCOMPARE(records.size(), 1);
        QCOMPARE(records[0]->path, QString("/a.jpg"));
        QVERIFY(!records[0]->bFeature);
        qDeleteAll(records);
        records.clear();
        QList<Node *> nodes;
        QVERIFY(loadNodeList(nodes, dir.path() + "/cut", 1));
        QCOMPARE(nodes.size(), 2);
        QCOMPARE(static_cast<NodeBinFile *>(nodes[0])->baMd5, QByteArray("ma"));
        QVERIFY(nodes[1]->path.isEmpty());
        QVERIFY(static_cast<NodeBinFile *>(nodes[1])->baMd5.isEmpty());
        qDeleteAll(nodes);
        nodes.clear();

        // A count far beyond the file is damage, never an allocation of that size.
        QVERIFY(testutil::writeFile(dir.path() + "/huge", be32(0x7fffffff) + want.mid(4)));
        QVERIFY(!readNodeRecords(dir.path() + "/huge", 1, records));
        QVERIFY(records.isEmpty());
        QVERIFY(loadNodeList(nodes, dir.path() + "/huge", 1));
        QVERIFY(nodes.size() <= want.size() / 4);
        QCOMPARE(nodes[0]->id, 10);
        qDeleteAll(nodes);
    }

    void boundedListReads_data() {
        QTest::addColumn<QByteArray>("lists");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("md5s");
        const QByteArray names = str16("a.jpg") + str16("b.jpg");
        QTest::newRow("valid") << be32(2) + names + be32(1) + bytes("m") + QByteArray(1, '\x01')
                               << int(QDataStream::Ok) << QStringList{"a.jpg", "b.jpg"} << 1;
        QTest::newRow("empty lists") << be32(0) + be32(0) + QByteArray(1, '\x00') << int(QDataStream::Ok)
                                     << QStringList() << 0;
        QTest::newRow("huge name count") << be32(0x7fffffff) + names + be32(0) + QByteArray(1, '\x01')
                                         << int(QDataStream::ReadCorruptData) << QStringList() << 0;
        QTest::newRow("largest name count") << be32(0xffffffffu) + names + be32(0) + QByteArray(1, '\x01')
                                            << int(QDataStream::ReadCorruptData) << QStringList() << 0;
        QTest::newRow("huge md5 count")
            << be32(2) + names + be32(0x40000000) + bytes("m") << int(QDataStream::ReadCorruptData)
            << QStringList{"a.jpg", "b.jpg"} << 0;
        QTest::newRow("name cut short") << be32(2) + str16("a.jpg") + be32(100) + be32(0)
                                        << int(QDataStream::ReadPastEnd) << QStringList() << 0;
    }
    void boundedListReads() {
        QFETCH(QByteArray, lists);
        QFETCH(int, status);
        QFETCH(QStringList, files);
        QFETCH(int, md5s);
        const QByteArray record = be32(7) + str16("/g") + QByteArray(1, '\x02') + lists;
        NodeBinGroup g(1, "/old", {"x.jpg"}, {"y"}, 1);
        QDataStream in(record);
        setDataStreamFormat(in);
        g.read(in);
        QCOMPARE(int(in.status()), status);
        QCOMPARE(g.id, 7);
        QCOMPARE(g.lFileName, files);
        QCOMPARE(g.lMd5.size(), md5s);
        if (status == QDataStream::Ok) {
            QCOMPARE(nodeRecordBytes({&g}).mid(4).toHex(' '), record.toHex(' '));
            return;
        }
        // The same record in a block file: the cache reader reports the damage.
        QTemporaryDir dir;
        QVERIFY(testutil::writeFile(dir.path() + "/0", be32(1) + record));
        QList<Node *> records;
        QVERIFY(!readNodeRecords(dir.path() + "/0", 17, records));
        QVERIFY(records.isEmpty());

        // The helper on its own: nothing is read from a stream that has already failed.
        QDataStream again(be32(1) + str16("z"));
        setDataStreamFormat(again);
        again.setStatus(QDataStream::ReadPastEnd);
        QStringList out{"stale"};
        QVERIFY(!readBoundedList(again, out));
        QVERIFY(out.isEmpty());
        QCOMPARE(again.device()->pos(), 0);
    }
};

QTEST_GUILESS_MAIN(TestDataFile)
#include "tst_datafile.moc"
