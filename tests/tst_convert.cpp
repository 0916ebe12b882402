// Conversion of a result graph from one mode into another.
#include "AppSettings.h"
#include "AuxHash.h"
#include "AuxZip.h"
#include "GroupMd5List.h"
#include "Data.h"
#include "Edge.h"
#include "NodeBinFile.h"
#include "NodeBinGroup.h"
#include "NodeUtil.h"
#include "ThreadDataTr.h"

#include <algorithm>

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "TestUtil.h"

namespace {

// A file node whose feature is the file's size: two files of one size are similar in the
// target mode of these tests, however their contents differ.
class SizeNode : public Node {
public:
    qint64 size = -1;
    SizeNode() = default;
    SizeNode(const SizeNode &) = default;
    void clearFeature() override { size = -1; }
    void copyFeature(const Node &other) override {
        size = static_cast<const SizeNode &>(other).size;
        bFeature = true;
    }
};

void registerSizeNode() {
    NodeClassOps ops;
    ops.modeId = 120; // no real mode makes these nodes
    ops.group = false;
    ops.make = []() -> Node * { return new SizeNode(); };
    ops.clone = [](const Node *n) -> Node * { return new SizeNode(*static_cast<const SizeNode *>(n)); };
    ops.featureSize = [](const Node *n) { return static_cast<const SizeNode *>(n)->size >= 0 ? 1 : 0; };
    registerNodeClass<SizeNode>(ops);
}

// A mode's graph reduced to what the conversion uses: path maps, node removal with its edges,
// nodes made for a path, and a similarity given by a key of the node's feature.
class TestData : public Data {
public:
    // Counts of the calls that make a node for a path.
    int nNewNodeOfPath = 0;

    Node *nodeOfPath(const QString &path, Side side) override {
        QMutexLocker lock(&mutex);
        if (side != Side::Query && mPathNodes.contains(path)) return mPathNodes.value(path);
        if (side != Side::Target && mPathNodeq.contains(path)) return mPathNodeq.value(path);
        return nullptr;
    }

    void removeNode(Node *node) override {
        QMutexLocker lock(&mutex);
        auto dropEdges = [&](NodeEdgeMap &map, QList<Edge *> &list) {
            // A self-linked edge is filed twice under its node: freed once all the same.
            QList<Edge *> es = map.values(node);
            std::sort(es.begin(), es.end());
            es.erase(std::unique(es.begin(), es.end()), es.end());
            for (Edge *e : es) {
                for (Node *k : map.keys(e)) map.remove(k, e);
                list.removeAll(e);
                delete e;
            }
        };
        dropEdges(mNEs, sEs);
        dropEdges(mNEq, sEq);
        if (mPathNodes.value(node->path) == node) mPathNodes.remove(node->path);
        if (mPathNodeq.value(node->path) == node) mPathNodeq.remove(node->path);
        removeFromNodeList(node);
        bEdit = true;
    }

    Node *newNodeOfPath(const QString &path) override {
        ++nNewNodeOfPath;
        if (!QFileInfo::exists(path)) return nullptr;
        Node *n = makeNode(path);
        if (!n) return nullptr;
        n->id = newNID();
        n->path = path;
        n->level = qint8(settingInt(NODE_LEVEL_DEF));
        QMutexLocker lock(&mutex);
        sNs.append(n);
        mPathNodes.insert(path, n);
        return n;
    }

    Edge *newEdge(Node *a, Node *b, bool force) override {
        QByteArray sim;
        if (!isSimilar(a, b, &sim) && !force) return nullptr;
        Edge *e = new Edge(newEID(), sim, qint8(settingInt(EDGE_LEVEL_DEF)));
        addEdge(a, b, e, Side::Target);
        return e;
    }

    QList<Node *> candidateNodes(Node *node, int) override {
        QMutexLocker lock(&mutex);
        QList<Node *> all = sNs;
        all.removeAll(node);
        return all;
    }

    bool isSimilar(Node *a, Node *b, QByteArray *simVal) override {
        const bool same = !key(a).isEmpty() && key(a) == key(b);
        if (simVal) *simVal = same ? "1.00" : "0.00";
        return same;
    }

    // A node of the graph built by hand (the source of a conversion).
    Node *add(const QString &path, qint32 id = -1) {
        Node *n = makeNode(path);
        n->id = id >= 0 ? id : newNID();
        n->path = path;
        n->level = 1;
        QMutexLocker lock(&mutex);
        sNs.append(n);
        mPathNodes.insert(path, n);
        return n;
    }

    Edge *link(Node *a, Node *b, qint8 level) {
        Edge *e = new Edge(newEID(), "0.50", level);
        addEdge(a, b, e, Side::Target);
        return e;
    }

    void deleteAll() {
        qDeleteAll(sEs);
        qDeleteAll(sEq);
        qDeleteAll(sNs);
        qDeleteAll(sNq);
        sEs.clear();
        sEq.clear();
        sNs.clear();
        sNq.clear();
    }

    int edgeCountBetween(const QString &p, const QString &q) {
        Node *a = nodeOfPath(p, Side::Both);
        Node *b = nodeOfPath(q, Side::Both);
        if (!a || !b) return 0;
        QList<Edge *> ea = mNEs.values(a);
        int n = 0;
        for (Edge *e : mNEs.values(b))
            n += ea.contains(e) ? 1 : 0;
        return n;
    }

    QStringList paths() {
        QStringList list;
        for (Node *n : std::as_const(sNs))
            list << n->path;
        list.sort();
        return list;
    }

protected:
    virtual Node *makeNode(const QString &path) = 0;
    virtual QByteArray key(Node *node) = 0;
};

// Source-like file graph: MD5 of the content.
class Md5Data : public TestData {
public:
    Md5Data() { registerDataClass<Md5Data>(1, false); }
    ~Md5Data() override { deleteAll(); }

protected:
    Node *makeNode(const QString &path) override {
        return new NodeBinFile(0, path, AuxFile::md5(path, -1), 0);
    }
    QByteArray key(Node *node) override { return static_cast<NodeBinFile *>(node)->baMd5; }
};

// Target-like file graph: file size.
class SizeData : public TestData {
public:
    SizeData() { registerDataClass<SizeData>(20, false); }
    ~SizeData() override { deleteAll(); }

protected:
    Node *makeNode(const QString &path) override {
        auto *n = new SizeNode();
        n->size = QFileInfo(path).size();
        n->bFeature = true;
        return n;
    }
    QByteArray key(Node *node) override { return QByteArray::number(static_cast<SizeNode *>(node)->size); }
};

// Group graph of Bin group nodes (mode given by the test).
class GroupData : public TestData {
public:
    explicit GroupData(int mode) { registerDataClass<GroupData>(mode, true); }
    ~GroupData() override { deleteAll(); }

protected:
    Node *makeNode(const QString &path) override {
        QStringList names = QDir(path).entryList(QDir::Files, QDir::Name);
        return new NodeBinGroup(0, path, names, {}, 0);
    }
    QByteArray key(Node *node) override {
        auto *g = static_cast<NodeBinGroup *>(node);
        return g->lMd5.isEmpty() ? QByteArray() : g->lMd5.first();
    }
};

bool runConversion(ThreadDataTr &thr) {
    thr.start();
    return thr.wait(120000);
}

} // namespace

class TestConvert : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void keepsNodesRecomputesEdges();
    void convertTwiceAddsNothing();
    void missingFilesAreRemoved();
    void selfLinkedMissingNodesAreRemoved();
    void emptyGraphs();
    void smallChannels();
    void groupNodesOnlyForFolders();
    void binGroupTargetGetsFreshMd5s();
    void groupMd5Selection_data();
    void groupMd5Selection();
    void stopEndsEarly();
    void stagePriority_data();
    void stagePriority();

private:
    QTemporaryDir tmp;
    QString file(const QString &name, const QByteArray &content) {
        const QString p = tmp.path() + "/" + name;
        testutil::writeFile(p, content);
        return p;
    }
};

void TestConvert::initTestCase() {
    QVERIFY(tmp.isValid());
    registerSizeNode();
}

void TestConvert::init() {
    AppSettings *s = AppSettings::instance();
    s->setInt(EDGE_LEVEL_DEF, 1);
    s->setInt(NODE_LEVEL_DEF, 1);
    s->setInt(THREAD_BUFSIZE_REEDGE, 1000);
    s->setInt(THREAD_BUFSIZE_DATATR, 100);
    s->setInt(THREAD_PRIORITY, 3);
    s->setInt(GRP_SIM_TYPE, 2);
    ThreadDataTr::setNodeMaker(nullptr);
}

// a and b have one size but other contents; c and d are identical.
void TestConvert::keepsNodesRecomputesEdges() {
    const QString a = file("k/a.jpg", "aaaa"), b = file("k/b.jpg", "bbbb");
    const QString c = file("k/c.jpg", "cc"), d = file("k/d.jpg", "cc");
    Md5Data src;
    src.setDirBase(tmp.path() + "/k");
    Node *na = src.add(a), *nb = src.add(b), *nc = src.add(c), *nd = src.add(d);
    src.link(nc, nd, 1);
    src.link(na, nc, 2); // raised by the user: carried over although the target finds it dissimilar
    src.link(nb, nc, 1); // not raised: dropped
    SizeData dst;
    ThreadDataTr thr(&src, &dst);
    QSignalSpy newEdges(&thr, &ThreadDataTr::sig_newEdge);
    QSignalSpy range(&thr, &ThreadDataTr::sig_progRange);
    QVERIFY(runConversion(thr));

    QCOMPARE(dst.dirBase(), src.dirBase());
    QCOMPARE(dst.paths(), (QStringList{a, b, c, d}));
    // Every target node is the target mode's own, with its own feature and a unique id.
    QSet<qint32> ids;
    for (Node *n : std::as_const(dst.sNs)) {
        QVERIFY(dynamic_cast<SizeNode *>(n));
        QCOMPARE(static_cast<SizeNode *>(n)->size, QFileInfo(n->path).size());
        ids.insert(n->id);
    }
    QCOMPARE(ids.size(), 4);
    // Edges by the target's similarity, plus the raised one with its level.
    QCOMPARE(dst.edgeCountBetween(a, b), 1);
    QCOMPARE(dst.edgeCountBetween(c, d), 1);
    QCOMPARE(dst.edgeCountBetween(a, c), 1);
    QCOMPARE(dst.edgeCountBetween(b, c), 0);
    QCOMPARE(dst.sEs.size(), 3);
    Edge *raised =
        dst.edgeBetween(dst.nodeOfPath(a, Side::Target), dst.nodeOfPath(c, Side::Target), Side::Both);
    QVERIFY(raised);
    QCOMPARE(int(raised->level), 2);
    QCOMPARE(raised->simVal, QByteArray("0.00"));
    QCOMPARE(
        dst.edgeBetween(dst.nodeOfPath(a, Side::Target), dst.nodeOfPath(b, Side::Target), Side::Both)->simVal,
        QByteArray("1.00"));
    QCOMPARE(newEdges.count(), 3);
    // One progress range per phase.
    QCOMPARE(range.count(), 3);
    // The source is left as it was.
    QCOMPARE(src.sNs.size(), 4);
    QCOMPARE(src.sEs.size(), 3);
}

void TestConvert::convertTwiceAddsNothing() {
    const QString a = file("t/a.jpg", "aaaa"), b = file("t/b.jpg", "bbbb"), c = file("t/c.jpg", "cc");
    Md5Data src;
    Node *na = src.add(a), *nb = src.add(b), *nc = src.add(c);
    src.link(na, nc, 3);
    Q_UNUSED(nb);
    SizeData dst;
    {
        ThreadDataTr thr(&src, &dst);
        QVERIFY(runConversion(thr));
    }
    QCOMPARE(dst.sEs.size(), 2);
    // Target ids now differ from the source ids of the same paths.
    QCOMPARE(dst.nodeOfPath(a, Side::Target)->id, 0);
    QCOMPARE(dst.nodeOfPath(c, Side::Target)->id, 1);
    QCOMPARE(dst.nodeOfPath(b, Side::Target)->id, 2);
    const int madeBefore = dst.nNewNodeOfPath;
    ThreadDataTr thr(&src, &dst);
    QSignalSpy newEdges(&thr, &ThreadDataTr::sig_newEdge);
    QSignalSpy updated(&thr, &ThreadDataTr::sig_updateEdge);
    QVERIFY(runConversion(thr));
    QCOMPARE(dst.sEs.size(), 2);
    QCOMPARE(dst.sNs.size(), 3);
    QCOMPARE(dst.nNewNodeOfPath, madeBefore);
    QCOMPARE(newEdges.count(), 0);
    QCOMPARE(updated.count(), 1);
    // Known nodes keep their own ids: the source's would make two target nodes share one.
    QCOMPARE(dst.nodeOfPath(a, Side::Target)->id, 0);
    QCOMPARE(dst.nodeOfPath(c, Side::Target)->id, 1);
    QCOMPARE(dst.nodeOfPath(b, Side::Target)->id, 2);
}

void TestConvert::missingFilesAreRemoved() {
    const QString a = file("m/a.jpg", "aaaa"), b = file("m/b.jpg", "bbbb");
    const QString gone = file("m/gone.jpg", "bbbb"), x = file("m/x.jpg", "xxxx");
    const QString srcGone = file("m/srcgone.jpg", "zz"), y = file("m/y.jpg", "yy");
    SizeData dst;
    dst.newNodeOfPath(gone);
    dst.newNodeOfPath(x);
    dst.newEdge(dst.nodeOfPath(gone, Side::Target), dst.nodeOfPath(x, Side::Target), false);
    QCOMPARE(dst.sEs.size(), 1);
    Md5Data src;
    src.add(a);
    src.add(srcGone);
    src.add(b);
    src.add(y);
    QVERIFY(QFile::remove(gone));
    QVERIFY(QFile::remove(srcGone));

    ThreadDataTr thr(&src, &dst);
    QSignalSpy deleted(&thr, &ThreadDataTr::sig_deleteNode);
    QSignalSpy deletedSource(&thr, &ThreadDataTr::sig_deleteSourceNode);
    QVERIFY(runConversion(thr));
    // The target node of the deleted file went with its edge, and the frame heard of it.
    QCOMPARE(deleted.count(), 1);
    QVERIFY(!dst.hasPath(gone, Side::Both));
    // The source node of the deleted file left the source; the node after it was still converted.
    QCOMPARE(deletedSource.count(), 1);
    QCOMPARE(src.paths(), (QStringList{a, b, y}));
    QCOMPARE(dst.paths(), (QStringList{a, b, x, y}));
    // a, b and x share one size.
    QCOMPARE(dst.edgeCountBetween(a, b), 1);
    QCOMPARE(dst.edgeCountBetween(a, x), 1);
    QCOMPARE(dst.sEs.size(), 3);
}

// A damaged graph may link a node to itself: such a node whose file has gone leaves either
// graph with its edge, and the rest converts as usual.
void TestConvert::selfLinkedMissingNodesAreRemoved() {
    const QString a = file("s/a.jpg", "aaaa"), b = file("s/b.jpg", "bbbb");
    const QString dstGone = file("s/dstgone.jpg", "cc"), srcGone = file("s/srcgone.jpg", "dd");
    SizeData dst;
    Node *dg = dst.newNodeOfPath(dstGone);
    QVERIFY(dg);
    dst.link(dg, dg, 1);
    Md5Data src;
    src.add(a);
    Node *sg = src.add(srcGone);
    src.link(sg, sg, 1);
    src.add(b);
    QVERIFY(QFile::remove(dstGone));
    QVERIFY(QFile::remove(srcGone));

    ThreadDataTr thr(&src, &dst);
    QSignalSpy deleted(&thr, &ThreadDataTr::sig_deleteNode);
    QSignalSpy deletedSource(&thr, &ThreadDataTr::sig_deleteSourceNode);
    QVERIFY(runConversion(thr));
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(deletedSource.count(), 1);
    QCOMPARE(src.paths(), (QStringList{a, b}));
    QVERIFY(src.sEs.isEmpty());
    QCOMPARE(dst.paths(), (QStringList{a, b}));
    // a and b share one size: their edge is the only one left.
    QCOMPARE(dst.sEs.size(), 1);
    QCOMPARE(dst.edgeCountBetween(a, b), 1);
}

void TestConvert::emptyGraphs() {
    Md5Data src;
    SizeData dst;
    ThreadDataTr thr(&src, &dst);
    QSignalSpy vals(&thr, &ThreadDataTr::sig_progVal);
    QVERIFY(runConversion(thr));
    QCOMPARE(dst.sNs.size(), 0);
    QCOMPARE(dst.sEs.size(), 0);
    QVERIFY(!dst.bEdit);
    // Each phase: its reset to 0 and one step for the end marker.
    QCOMPARE(vals.count(), 6);
}

void TestConvert::smallChannels() {
    AppSettings::instance()->setInt(THREAD_BUFSIZE_REEDGE, 1);
    AppSettings::instance()->setInt(THREAD_BUFSIZE_DATATR, 0);
    Md5Data src;
    QStringList paths;
    for (int i = 0; i < 12; ++i)
        paths << file(QStringLiteral("s/%1.jpg").arg(i), QByteArray(i % 3 + 1, 'q'));
    for (const QString &p : paths)
        src.add(p);
    for (int i = 0; i + 1 < 12; ++i)
        src.link(src.sNs.at(i), src.sNs.at(i + 1), 2);
    SizeData dst;
    ThreadDataTr thr(&src, &dst);
    QVERIFY(runConversion(thr));
    QCOMPARE(dst.sNs.size(), 12);
    // Four nodes of each size: 3 * 6 similar pairs, plus 11 raised pairs of which none is similar.
    QCOMPARE(dst.sEs.size(), 18 + 11);
}

void TestConvert::groupNodesOnlyForFolders() {
    const QString dir = tmp.path() + "/g/folder";
    file("g/folder/1.jpg", "one");
    const QString zip = file("g/pack.zip", "PK");
    GroupData src(17);
    auto *folder = static_cast<NodeBinGroup *>(src.add(dir));
    auto *packed = static_cast<NodeBinGroup *>(src.add(zip));
    QVERIFY(folder->bDir);
    QVERIFY(!packed->bDir);
    GroupData dst(21);
    QVERIFY(ThreadDataTr::defaultNodeForTarget(&src, &dst, folder));
    QVERIFY(!ThreadDataTr::defaultNodeForTarget(&src, &dst, packed));
    QCOMPARE(dst.nNewNodeOfPath, 1);
    // A graph of no known mode makes nothing.
    SizeData other;
    registerDataClass<SizeData>(0, false);
    QVERIFY(!ThreadDataTr::defaultNodeForTarget(&other, &dst, folder));
    registerDataClass<SizeData>(20, false);
}

void TestConvert::binGroupTargetGetsFreshMd5s() {
    const QString dir = tmp.path() + "/bg/set";
    const QString f1 = file("bg/set/1.jpg", "one"), f2 = file("bg/set/2.png", "two");
    file("bg/set/notes.txt", "text");
    const QString f3 = file("bg/set/3.gif", "three");
    GroupData src(21);
    auto *s = static_cast<NodeBinGroup *>(src.add(dir, 7));
    s->level = 4;
    GroupData dst(17);
    auto *t = static_cast<NodeBinGroup *>(dst.add(dir, 0));
    dst.add(tmp.path() + "/bg", 1); // an unrelated group that keeps id 1 for itself
    t->lMd5 = {"stale"};
    AppSettings::instance()->setInt(GRP_SIM_TYPE, 3);
    ThreadDataTr thr(&src, &dst);
    QVERIFY(runConversion(thr));
    QCOMPARE(dst.nodeOfPath(dir, Side::Target), t);
    QCOMPARE(t->lFileName, (QStringList{"1.jpg", "2.png", "3.gif", "notes.txt"}));
    // Every image file of the folder with GRP_SIM_TYPE 3, in the order of the names.
    QCOMPARE(t->lMd5, (QList<QByteArray>{AuxFile::md5(f1, -1), AuxFile::md5(f2, -1), AuxFile::md5(f3, -1)}));
    QCOMPARE(int(t->level), 4);
    QCOMPARE(t->id, 0);
    QVERIFY(t->bFeature);
}

void TestConvert::groupMd5Selection_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<int>>("chosen");
    QTest::newRow("0: none") << 0 << QList<int>{};
    QTest::newRow("1: first") << 1 << QList<int>{0};
    QTest::newRow("2: first two, last two") << 2 << QList<int>{0, 1, 3, 4};
    QTest::newRow("3: all") << 3 << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("4: none") << 4 << QList<int>{};
}

// Five image files among other files; the folder and its zip give the same list.
void TestConvert::groupMd5Selection() {
    QFETCH(int, type);
    QFETCH(QList<int>, chosen);
    const QString dir = tmp.path() + "/sel";
    const QStringList names{"a.txt", "1.jpg", "2.PNG", "b.txt", "3.gif", "4.bmp", "5.jpeg", "c.doc"};
    QStringList images;
    QList<QByteArray> md5s;
    for (const QString &n : names) {
        const QString p = file("sel/" + n, n.toUtf8() + "-content");
        if (!n.endsWith("txt") && !n.endsWith("doc")) {
            images << n;
            md5s << AuxFile::md5(p, -1);
        }
    }
    QList<QByteArray> expected;
    for (int i : chosen)
        expected << md5s.at(i);
    QCOMPARE(groupMd5ListOfGroup(dir, names, true, type), expected);
    QString zip = tmp.path() + "/sel.zip";
    if (!QFileInfo::exists(zip)) QVERIFY(zipDir(dir, zip));
    QCOMPARE(groupMd5ListOfGroup(zip, {}, false, type), expected);
    // Neither a folder nor a zip: nothing.
    QVERIFY(groupMd5ListOfGroup(dir + "/a.txt", names, false, type).isEmpty());
}

namespace {
ThreadDataTr *g_stopping = nullptr;
int g_made = 0;
Node *stopAfterFirst(Data *source, Data *target, Node *node) {
    ++g_made;
    if (g_stopping) g_stopping->slotStop();
    return ThreadDataTr::defaultNodeForTarget(source, target, node);
}
} // namespace

void TestConvert::stopEndsEarly() {
    Md5Data src;
    for (int i = 0; i < 20; ++i)
        src.add(file(QStringLiteral("st/%1.jpg").arg(i), QByteArray::number(i)));
    SizeData dst;
    ThreadDataTr thr(&src, &dst);
    g_stopping = &thr;
    g_made = 0;
    ThreadDataTr::setNodeMaker(&stopAfterFirst);
    QVERIFY(runConversion(thr));
    g_stopping = nullptr;
    QVERIFY(ThreadDataTr::isStopped());
    QCOMPARE(g_made, 1);
    QCOMPARE(dst.sNs.size(), 1);
    // A new run clears the flag and converts the rest.
    ThreadDataTr::setNodeMaker(nullptr);
    ThreadDataTr again(&src, &dst);
    QVERIFY(runConversion(again));
    QVERIFY(!ThreadDataTr::isStopped());
    QCOMPARE(dst.sNs.size(), 20);
}

void TestConvert::stagePriority_data() {
    QTest::addColumn<int>("setting");
    QTest::addColumn<int>("priority");
    QTest::newRow("9") << 9 << 2;
    QTest::newRow("8") << 8 << 2;
    QTest::newRow("7") << 7 << 7;
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("-1") << -1 << 2;
}

void TestConvert::stagePriority() {
    QFETCH(int, setting);
    QFETCH(int, priority);
    QCOMPARE(int(priorityOfSetting(setting)), priority);
    // Any value runs a conversion to its end.
    AppSettings::instance()->setInt(THREAD_PRIORITY, setting);
    Md5Data src;
    src.add(file("p/a.jpg", "a"));
    SizeData dst;
    ThreadDataTr thr(&src, &dst);
    QVERIFY(runConversion(thr));
    QCOMPARE(dst.sNs.size(), 1);
}

QTEST_MAIN(TestConvert)
#include "tst_convert.moc"
