// Result graph: nodes, edges, the node utilities and the Data container with its queries.
#include "AppSettings.h"
#include "AuxHash.h"
#include "AuxZip.h"
#include "Data.h"
#include "ListPlaces.h"
#include "NodeBinFile.h"
#include "NodeBinGroup.h"
#include "NodeUtil.h"
#include "TestUtil.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QDataStream>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <random>
#include <memory>
#include <thread>
#include <type_traits>

#include <cstdio>
#include <unistd.h>

namespace {

// A side is a type of its own: a count, an index or a comparison kind does not pass for one,
// and its numbers (shown, stored, read from settings) are the ones it always had.
static_assert(!std::is_convertible_v<int, Side>);
// A call that must be refused cannot be written as a run-time test, so the compiler is asked
// instead. The nodeCount check with a Side on the next line shows that the refusal comes from the
// argument type and not from a wrong signature.
static_assert(!std::is_invocable_v<decltype(&Data::nodeCount), Data &, int>);
static_assert(std::is_invocable_v<decltype(&Data::nodeCount), Data &, Side>);
static_assert(!std::is_invocable_v<decltype(&Data::addEdge), Data &, Node *, Node *, Edge *, int>);
static_assert(sideNumber(Side::Both) == 0 && sideNumber(Side::Target) == 1 && sideNumber(Side::Query) == 2);
// A number outside the named sides goes through sideOfNumber unchanged, 7 in and 7 out. The tests
// below rely on that to build unknown sides such as sideOfNumber(3) and to check that queries
// answer them with nothing.
static_assert(sideNumber(sideOfNumber(7)) == 7 && sideOfCompType(2) == Side::Query);

// A graph of no particular mode: the base operations with the two required comparisons.
class TestData : public Data {
public:
    using Data::unlinkEdgeIn;
    // Both overrides answer that nothing was found, so the edges in these tests come from explicit
    // addEdge calls or from direct writes into the lists and maps.
    QList<Node *> candidateNodes(Node *, int) override { return QList<Node *>(); }
    bool isSimilar(Node *, Node *, QByteArray *) override { return false; }
    // Frees the nodes and edges that still stand in the four lists. A node taken out of its list,
    // or an edge that was never filed, therefore belongs to the test that did it, and an edge
    // filed in two graphs must leave one of them before both are destroyed.
    ~TestData() override {
        qDeleteAll(sNs);
        qDeleteAll(sNq);
        qDeleteAll(sEs);
        qDeleteAll(sEq);
    }
};
// Adds nothing to TestData. The separate type is the point: registerTestClasses ties a mode number
// to it, and modeIdOfData can then tell it from a plain TestData.
class TestDataBinFile : public TestData {};
// The graph's own removal of a node's edges, for tests.
class TestDropData : public TestData {
public:
    // Makes the drop callable from a test and holds the graph's mutex for the whole of it; the
    // locker lets go on return.
    void dropEdgesOf(Node *node) {
        QMutexLocker lock(&mutex);
        dropEdgesOfNodeIn(node);
    }
};
class TestDataBinGroup : public TestData {};
class TestDataAvgHashGroup : public TestData {};

// Stand-ins for node classes of modes that register themselves.
class TestFileNode : public Node {
public:
    // Either empty or one whole feature. The registered featureSize hook counts it as 0 or 1, not
    // by its length.
    QByteArray feat;
    TestFileNode() = default;
    TestFileNode(qint32 id, const QString &path, const QByteArray &f, qint8 level)
        : Node(id, path, level), feat(f) {}
    void clearFeature() override { feat.clear(); }
};
class TestGroupNode : public Node {
public:
    QList<QByteArray> feats;
    bool folder = false;
    TestGroupNode() = default;
    TestGroupNode(qint32 id, const QString &path, qint8 level) : Node(id, path, level) {}
    // The class of the source is checked before anything is written, so a node of another class
    // leaves this one untouched, base fields included. For a matching source the base fields go
    // through Node::assign and the group's own two fields follow.
    void copyFrom(const Node &o) override {
        const auto *g = dynamic_cast<const TestGroupNode *>(&o);
        if (!g) return;
        Node::assign(o);
        feats = g->feats;
        folder = g->folder;
    }
};

void registerTestClasses() {
    NodeClassOps f;
    f.modeId = 13;
    f.make = []() -> Node * { return new TestFileNode(0, QString(), QByteArray(), 0); };
    f.clone = [](const Node *n) -> Node * { return new TestFileNode(*static_cast<const TestFileNode *>(n)); };
    // One feature is either there or not, so the size is 0 or 1 whatever the length of the bytes.
    // A NodeBinFile is measured differently, see featureSizes.
    f.featureSize = [](const Node *n) {
        return static_cast<const TestFileNode *>(n)->feat.isEmpty() ? 0 : 1;
    };
    registerNodeClass<TestFileNode>(f);

    NodeClassOps g;
    g.modeId = 21;
    g.group = true;
    g.make = []() -> Node * { return new TestGroupNode(0, QString(), 0); };
    g.clone = [](const Node *n) -> Node * {
        return new TestGroupNode(*static_cast<const TestGroupNode *>(n));
    };
    g.featureSize = [](const Node *n) { return int(static_cast<const TestGroupNode *>(n)->feats.size()); };
    // The folder flag is reached through a pair of hooks because the field is called folder here
    // and bDir in NodeBinGroup. copyNodeValuesAcrossClasses expects the flag to cross from this
    // class to that one.
    g.dirFlag = [](const Node *n) { return static_cast<const TestGroupNode *>(n)->folder; };
    g.setDirFlag = [](Node *n, bool d) { static_cast<TestGroupNode *>(n)->folder = d; };
    registerNodeClass<TestGroupNode>(g);

    // The second argument says whether the mode works on groups. modeOfData checks it through
    // isGroupData: false for the class of mode 1, true for the one of mode 21.
    registerDataClass<TestDataBinFile>(1, false);
    registerDataClass<TestDataBinGroup>(17, true);
    registerDataClass<TestDataAvgHashGroup>(21, true);
}

// Files a new target node in the node list and, by hand, in the path map, which the lookups by
// path need. The graph owns the node from then on; the returned pointer is for use in the test and
// must not be deleted while the node is in the list.
NodeBinFile *addTarget(Data &d, const QString &path, qint8 level = 1) {
    auto *n = new NodeBinFile(d.newNID(), path, QByteArray("m"), level);
    d.addNodeS(n);
    d.mPathNodes.insert(path, n);
    return n;
}

// The counterpart of addTarget for the query side: the same steps with the query list and the
// query path map, and the same ownership.
NodeBinFile *addQuery(Data &d, const QString &path, qint8 level = 1) {
    auto *n = new NodeBinFile(d.newNID(), path, QByteArray("m"), level);
    d.addNodeQ(n);
    d.mPathNodeq.insert(path, n);
    return n;
}

// Files a new edge on the side that sideForEdge gives for its two nodes. Two query nodes give
// Side::Both, and addEdge files nothing under that, so the edge would then stand in no list. Tests
// that want an edge between two query nodes call addEdge with Side::Query themselves.
Edge *link(Data &d, Node *a, Node *b, const QByteArray &sim = "0.90", qint8 level = 1) {
    auto *e = new Edge(d.newEID(), sim, level);
    d.addEdge(a, b, e, d.sideForEdge(a, b));
    return e;
}

QString readText(const QString &path) {
    return QString::fromLocal8Bit(testutil::readFile(path));
}

} // namespace

// QtTest runs each private slot as a test, apart from initTestCase and cleanup, which it calls
// around them. A slot whose name ends in _data fills the rows for the slot of the same name
// without that ending, so the two names must be changed together.
class TstGraph : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void nodeAndBinNodes();
    void binNodeRecords();
    void edgeRecordsAndMemory();
    void edgeSimNumber_data();
    void edgeSimNumber();

    void factoryAndClone();
    void copyNodeValuesAcrossClasses();
    void featureSizes();
    void nodeListFile();
    void computeFeatures();

    void idsCountsAndSides();
    void addEdgeAndMaps();
    void edgeEndsOfWholeSide();
    void notedEndsFollowTheMap();
    void edgesOfOneNodeAsSingleAdds_data();
    void edgesOfOneNodeAsSingleAdds();
    void nodeRemovalAndUpdate();
    void queries();
    void deleteEdgeUnlessRaised();
    void concurrentDeleteOfOneEdge();
    void filter_data();
    void filter();
    void modeOfData();
    void rebase_data();
    void rebase();
    void simResultList();
    void printDebugOfEmptyGraph();
    void listPlacesAsAWalk_data();
    void listPlacesAsAWalk();
    void listPlacesKeptInItems_data();
    void listPlacesKeptInItems();
    void listPlacesTakeAll_data();
    void listPlacesTakeAll();
    void largeGraphRemovals();
    void nodeRemovalsDropTheirEdges();
};

// Runs once, before the first test. The classes have to be registered by then, since
// factoryAndClone, featureSizes and modeOfData depend on the registry.
void TstGraph::initTestCase() {
    AppSettings::instance();
    registerTestClasses();
}

// Runs after every test and after every data row. computeFeatures and filter change settings in
// the one shared AppSettings, and without the reset those values would reach the tests that
// follow.
void TstGraph::cleanup() {
    AppSettings::instance()->setDefaults();
}

void TstGraph::nodeAndBinNodes() {
    // The value constructor marks the content as new; a blank node is not.
    QVERIFY(!Node().equals(Node(0, QString(), 0)));
    // The id decides the order: 3 comes before 4 although the first node has the later path and
    // the higher level.
    QVERIFY(Node(3, "p", 1).lessThan(Node(4, "a", 0)));

    NodeBinFile a(7, "/x/a.jpg", "md5a", 2);
    a.clear();
    QCOMPARE(a.id, 7);
    QVERIFY(a.path.isEmpty() && a.baMd5.isEmpty() && !a.bFeature && a.level == 0);

    NodeBinFile src(1, "/x/s.jpg", "md5s", 3), dst(2, "/x/d.jpg", "md5d", 1);
    // assign takes the base fields and leaves the MD5 of the target alone, while copyFrom below
    // brings the MD5 over too. The same pair of nodes is used for both calls, so the MD5 can be
    // seen to change only at the second.
    dst.assign(src);
    QCOMPARE(dst.path, QString("/x/s.jpg"));
    QCOMPARE(dst.baMd5, QByteArray("md5d"));
    dst.copyFrom(src);
    QCOMPARE(dst.baMd5, QByteArray("md5s"));

    // The image path is the group's path joined with the first name of the list as given, without
    // sorting: b.jpg comes before a.jpg here and is the one used. An empty list gives an empty
    // path, not the path of the group alone.
    NodeBinGroup g(1, "C:/x/g", {"b.jpg", "a.jpg"}, {}, 1);
    QCOMPARE(g.imagePath(), QString("C:/x/g/b.jpg"));
    g.setFileList({});
    QVERIFY(g.imagePath().isEmpty());

    QTemporaryDir tmp;
    // The folder flag is read from the disk when the node is built. An existing folder sets it; a
    // missing path and a plain file leave it off, also when the file is named like an archive.
    QVERIFY(NodeBinGroup(1, tmp.path(), {}, {}, 1).bDir);
    QVERIFY(!NodeBinGroup(1, tmp.path() + "/missing", {}, {}, 1).bDir);
    QVERIFY(testutil::writeFile(tmp.path() + "/g.zip", "PK"));
    QVERIFY(!NodeBinGroup(1, tmp.path() + "/g.zip", {}, {}, 1).bDir);

    // Copies between classes never touch the target when it is of another class.
    NodeBinGroup gg(5, "/g", {"x.jpg"}, {"m"}, 1);
    gg.copyFrom(a);
    gg.copyFeature(a);
    QCOMPARE(gg.id, 5);
    QCOMPARE(gg.lMd5.size(), 1);
}

void TstGraph::binNodeRecords() {
    QByteArray bytes;
    {
        // The inner block ends the writing stream before the bytes are read. Writer and readers
        // set the same stream version, because the way QDataStream encodes types can depend on it.
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_4_6);
        // Chosen to break a record that treats its content as text: a path with a letter outside
        // ASCII, an MD5 that starts with a zero byte, and a negative level.
        NodeBinFile(9, "/p/ä.jpg", QByteArray::fromHex("00ff10"), -1).write(out);
        NodeBinGroup g(4, "/p/g.zip", {"a.png", "b.png"}, {"m1", "m2"}, 2);
        out << g;
    }
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_4_6);
    NodeBinFile f;
    f.bFeature = true;
    in >> f;
    QCOMPARE(f.id, 9);
    QCOMPARE(f.path, QString("/p/ä.jpg"));
    QCOMPARE(f.baMd5, QByteArray::fromHex("00ff10"));
    QCOMPARE(f.level, qint8(-1));
    QVERIFY(f.bFeature); // never part of the record
    NodeBinGroup g;
    in >> g;
    QCOMPARE(g.level, qint8(2));
    QCOMPARE(g.lFileName, QStringList({"a.png", "b.png"}));
    QCOMPARE(g.lMd5.size(), 2);
    QVERIFY(!g.bDir);
    QCOMPARE(in.status(), QDataStream::Ok);

    // The file record: level after the MD5 (id, path, md5, level).
    QDataStream raw(bytes);
    // Reads the first record field by field instead of through the node's own operator. If the
    // order of two fields were changed in both write and read, the round trip above would still
    // pass, but this would not.
    raw.setVersion(QDataStream::Qt_4_6);
    qint32 id;
    QString path;
    QByteArray md5;
    qint8 level;
    raw >> id >> path >> md5 >> level;
    QCOMPARE(level, qint8(-1));

    QTemporaryDir tmp;
    const QString file = tmp.path() + "/node";
    // A save followed by a load into a blank node has to bring the file list back. Failures are
    // reported through the return value: a missing file on loading and a missing folder on saving
    // both give false, so the folder is not created on the way.
    QVERIFY(NodeBinGroup(4, "/g", {"a.png"}, {"m"}, 3).saveFile(file));
    NodeBinGroup back;
    QVERIFY(back.loadFile(file));
    QCOMPARE(back.lFileName, QStringList({"a.png"}));
    QVERIFY(!back.loadFile(tmp.path() + "/none"));
    QVERIFY(!NodeBinFile().saveFile(tmp.path() + "/no/such/dir/x"));
}

void TstGraph::edgeRecordsAndMemory() {
    // addEdge adds this number to the graph's nEdgeMem (see addEdgeAndMaps), so a change of it
    // moves the memory count of every graph.
    QCOMPARE(Edge().memSize(), 72);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_4_6);
        // An older kind of record, written by hand, with the similarity as a QString. That stores
        // two bytes per character, so "0.75" takes 8 bytes, where the QByteArray of the current
        // record takes 4. readStr must consume exactly its own record, or the edge behind it in
        // the same stream would be read from the wrong place.
        out << qint32(5) << QString("0.75") << qint8(2);
        out << Edge(6, "1:1:1", 3);
    }
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_4_6);
    Edge old;
    old.readStr(in);
    QCOMPARE(old.id, 5);
    QCOMPARE(old.simVal, QByteArray("0.75"));
    QCOMPARE(old.level, qint8(2));
    Edge cur;
    in >> cur;
    QCOMPARE(cur.simVal, QByteArray("1:1:1"));
    QCOMPARE(cur.level, qint8(3));
}

// The number is the part before the first slash, so 0.9/0.5/1 gives 0.9. Text that is no number as
// a whole, such as 1:1:1, gives 0, and so do nan and inf, although a float parser may accept them.
// Comparisons with the limits in filter therefore get a finite value.
void TstGraph::edgeSimNumber_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<float>("value");
    QTest::newRow("plain") << QByteArray("0.85") << 0.85f;
    QTest::newRow("padded") << QByteArray("0.70") << 0.7f;
    QTest::newRow("group triple") << QByteArray("0.9/0.5/1") << 0.9f;
    QTest::newRow("bin key") << QByteArray("1:1:1") << 0.0f;
    QTest::newRow("empty") << QByteArray() << 0.0f;
    QTest::newRow("nan") << QByteArray("nan") << 0.0f;
    QTest::newRow("inf") << QByteArray("inf/1") << 0.0f;
}

void TstGraph::edgeSimNumber() {
    QFETCH(QByteArray, text);
    QFETCH(float, value);
    // QCOMPARE compares floats with a tolerance relative to the smaller of the two. For the rows
    // that expect 0 this tolerance is 0 as well, so the value must be exactly 0.
    QCOMPARE(Edge(1, text, 1).simNumber(), value);
}

void TstGraph::factoryAndClone() {
    // A mode without a node class gives null and not a plain Node, so a caller has to check the
    // result before using it.
    QVERIFY(!newNodeOfMode(2));
    QVERIFY(!newNodeOfMode(99));
    std::unique_ptr<Node> g(newNodeOfMode(17));
    auto *bg = dynamic_cast<NodeBinGroup *>(g.get());
    QVERIFY(bg);
    // A node from the factory is blank in its id, level and lists, yet it is marked as new
    // content, unlike the default-constructed Node in nodeAndBinNodes.
    QVERIFY(bg->id == 0 && bg->level == 0 && bg->bFeature && bg->lFileName.isEmpty() && bg->lMd5.isEmpty());
    std::unique_ptr<Node> f(newNodeOfMode(1));
    QVERIFY(dynamic_cast<NodeBinFile *>(f.get()) && f->bFeature && f->path.isNull());
    std::unique_ptr<Node> t(newNodeOfMode(13)); // registered stand-in
    QVERIFY(dynamic_cast<TestFileNode *>(t.get()));

    NodeBinGroup src(3, "/g", {"a.jpg"}, {"m"}, 2);
    // The flag is set by hand, so a clone that asked the disk again instead of copying the field
    // could come out different.
    src.bDir = true;
    std::unique_ptr<Node> c(cloneNode(&src));
    auto *cg = dynamic_cast<NodeBinGroup *>(c.get());
    QVERIFY(cg && cg != &src);
    // The source changes after the clone was made. The clone must still hold the one name it was
    // given, which shows that the two do not share a list.
    src.lFileName.append("b.jpg");
    QCOMPARE(cg->lFileName, QStringList({"a.jpg"}));
    QVERIFY(cg->bDir && cg->lMd5 == QList<QByteArray>({"m"}));
    // A plain Node has no class in the registry, so it cannot be cloned and the result is null;
    // there is nothing to free.
    Node plain(1, "/p", 1);
    QVERIFY(!cloneNode(&plain));
}

void TstGraph::copyNodeValuesAcrossClasses() {
    NodeBinFile src(1, "/p/a.jpg", "ms", 4);
    NodeBinFile samePath(9, "/p/a.jpg", "mt", 1);
    // With equal paths the target keeps its own MD5 and takes only the other values: id 1 and
    // level 4 arrive, mt stays. With different paths, in the next step, the target becomes the
    // source entirely and mt gives way to ms.
    copyNodeValues(&src, &samePath);
    QCOMPARE(samePath.id, 1);
    QCOMPARE(samePath.level, qint8(4));
    QCOMPARE(samePath.baMd5, QByteArray("mt"));
    NodeBinFile otherPath(9, "/p/b.jpg", "mt", 1);
    copyNodeValues(&src, &otherPath);
    QCOMPARE(otherPath.path, QString("/p/a.jpg"));
    QCOMPARE(otherPath.baMd5, QByteArray("ms"));

    TestFileNode foreign(5, "/p/c.jpg", "f", 2);
    NodeBinFile target(9, "/p/d.jpg", "mt", 1);
    // The classes differ, so the feature f cannot serve as an MD5. The target takes id, level and
    // path, and its old MD5 is emptied, since it belonged to the former path.
    copyNodeValues(&foreign, &target);
    QVERIFY(target.id == 5 && target.level == 2 && target.path == "/p/c.jpg" && target.baMd5.isEmpty());

    Node plain;
    copyNodeValues(&src, &plain);
    QVERIFY(plain.id == 1 && plain.path == "/p/a.jpg" && plain.bFeature);

    // Groups: Bin -> AvgHash changes nothing; AvgHash -> Bin copies base fields and folder flag.
    NodeBinGroup bg(2, "/g1", {"x.jpg"}, {"m"}, 3);
    bg.bDir = true;
    TestGroupNode ag(8, "/g2", 1);
    ag.feats = {"h"};
    // The target is compared in full afterwards, because no change must mean also no change of the
    // base fields. Compare the file pair above, where a source of another class does hand those
    // over.
    copyNodeValues(&bg, &ag);
    QVERIFY(ag.id == 8 && ag.path == "/g2" && !ag.folder);
    ag.folder = true;
    NodeBinGroup bg2(6, "/g3", {"y.jpg"}, {"n"}, 1);
    copyNodeValues(&ag, &bg2);
    QVERIFY(bg2.id == 8 && bg2.path == "/g2" && bg2.bDir);
    QCOMPARE(bg2.lFileName, QStringList({"y.jpg"}));
    NodeBinGroup bg3;
    copyNodeValues(&bg, &bg3);
    QVERIFY(bg3.lMd5 == bg.lMd5 && bg3.lFileName == bg.lFileName && bg3.bDir);
    copyNodeValues(&plain, &bg3); // a plain source copies nothing
    QCOMPARE(bg3.id, 2);
}

// The unit depends on the class: a file node counts the bytes of its MD5, a group counts its
// entries, and a registered class answers through its hook. Null, a blank node and a plain Node
// give 0, so 0 does not say which of these it was.
void TstGraph::featureSizes() {
    QCOMPARE(featureSize(nullptr), 0);
    QCOMPARE(featureSize(std::make_unique<NodeBinFile>().get()), 0);
    NodeBinFile f(1, "/a", QByteArray(16, 'x'), 1);
    QCOMPARE(featureSize(&f), 16);
    NodeBinGroup g(1, "/g", {}, {"a", "b", "c"}, 1);
    QCOMPARE(featureSize(&g), 3);
    TestFileNode t(1, "/t", "h", 1);
    QCOMPARE(featureSize(&t), 1);
    Node plain(1, "/p", 1);
    QCOMPARE(featureSize(&plain), 0);
}

void TstGraph::nodeListFile() {
    QTemporaryDir tmp;
    const QString file = tmp.path() + "/3";
    // An empty list is still a file: a count of zero in four bytes and nothing behind it.
    QVERIFY(saveNodeList({}, file));
    QCOMPARE(testutil::readFile(file), QByteArray(4, '\0'));
    // The list goes in with three nodes and must come out empty, so loading replaces the content
    // and does not append. The test keeps no other pointer to the old nodes, and after the call
    // the nodes in the list are the test's to delete.
    QList<Node *> nodes{new NodeBinFile(), new NodeBinFile(), new NodeBinFile()};
    QVERIFY(loadNodeList(nodes, file, 1));
    QVERIFY(nodes.isEmpty());

    NodeBinFile a(10, "/a.jpg", "ma", 1), b(11, "/b.jpg", "mb", 2);
    QVERIFY(saveNodeList({&a, &b}, file));
    nodes = {new NodeBinFile()};
    QVERIFY(loadNodeList(nodes, file, 1));
    // Two nodes and not three: the blank node that was in the list before the load is gone.
    QCOMPARE(nodes.size(), 2);
    QCOMPARE(nodes[0]->id, 10);
    QCOMPARE(static_cast<NodeBinFile *>(nodes[1])->baMd5, QByteArray("mb"));
    qDeleteAll(nodes);
    nodes.clear();
    QVERIFY(!loadNodeList(nodes, tmp.path() + "/none", 1));
    QVERIFY(!saveNodeList({}, tmp.path() + "/no/dir/x"));

    // A write that fails half-way (a full disk) is no saved list, and the list saved before stays whole.
    struct FailingNode : Node {
        // Writes one field and then marks the stream as failed, as a device would that runs full
        // within a record. The status stays set on the stream, so saveNodeList can notice it after
        // the nodes are written.
        void write(QDataStream &out) const override {
            out << qint32(99);
            out.setStatus(QDataStream::WriteFailed);
        }
    } failing;
    // The file still holds the list of a and b from above. Comparing its bytes before and after
    // the failed save shows that the new content did not go straight into it: a comes first in the
    // failing list and would have been written without an error.
    const QByteArray before = testutil::readFile(file);
    QVERIFY(!saveNodeList({&a, &failing}, file));
    QCOMPARE(testutil::readFile(file), before);
}

void TstGraph::computeFeatures() {
    QTemporaryDir tmp;
    const QString dir = tmp.path() + "/g";
    QVERIFY(testutil::writeFile(dir + "/a.txt", "text"));
    QVERIFY(testutil::writeFile(dir + "/b.jpg", "bbb"));
    QVERIFY(testutil::writeFile(dir + "/c.png", "ccc"));

    NodeBinFile f(1, dir + "/b.jpg", QByteArray(), 1);
    // The flag starts as false to show that computing a feature leaves it as it was; updateNode,
    // in contrast, sets it.
    f.bFeature = false;
    computeNodeFeature(&f, nullptr);
    QCOMPARE(f.baMd5, AuxFile::md5(dir + "/b.jpg"));
    QVERIFY(!f.bFeature);

    AppSettings::instance()->setInt(GRP_SIM_TYPE, 3);
    // a.txt is first in the list but is no image, so it is passed over. One MD5 results, the one
    // of b.jpg, and c.png adds no second entry.
    NodeBinGroup g(1, dir, {"a.txt", "b.jpg", "c.png"}, {}, 1);
    computeNodeFeature(&g, nullptr);
    QCOMPARE(g.lMd5, QList<QByteArray>({AuxFile::md5(dir + "/b.jpg")}));

    // An archive: members in natural order, the first image member's bytes.
    const QString zdir = tmp.path() + "/z";
    QVERIFY(testutil::writeFile(zdir + "/note.txt", "n"));
    // As plain text x10.png sorts before x9.png, in natural order after it. The contents differ,
    // so the MD5 tells which member was taken: it has to be the one of "nine".
    QVERIFY(testutil::writeFile(zdir + "/x10.png", "ten"));
    QVERIFY(testutil::writeFile(zdir + "/x9.png", "nine"));
    QString zip = tmp.path() + "/g.zip";
    QVERIFY(zipDir(zdir, zip));
    NodeBinGroup z(2, zip, {}, {}, 1);
    QVERIFY(!z.bDir);
    AppSettings::instance()->setInt(GRP_SIM_TYPE, 2);
    computeNodeFeature(&z, nullptr);
    QCOMPARE(z.lMd5, QList<QByteArray>({md5OfBytes("nine")}));
    // The node still holds the MD5 of the step before, so the empty list afterwards shows that the
    // old value is cleared and not merely left uncomputed.
    AppSettings::instance()->setInt(GRP_SIM_TYPE, 0);
    computeNodeFeature(&z, nullptr);
    QVERIFY(z.lMd5.isEmpty());

    // A path that is neither a folder nor a readable archive gives no feature, and the old entry
    // must go too; otherwise the group could be matched by a value that does not belong to it.
    NodeBinGroup none(1, tmp.path() + "/plain.txt", {"b.jpg"}, {"old"}, 1);
    computeNodeFeature(&none, nullptr);
    QVERIFY(none.lMd5.isEmpty());
}

void TstGraph::idsCountsAndSides() {
    TestData d;
    // Both counters start at 0 and give their value before they advance. Nodes and edges count
    // separately, so the first edge id is 0 although two node ids were taken already.
    QCOMPARE(d.newNID(), 0);
    QCOMPARE(d.newNID(), 1);
    QCOMPARE(d.newEID(), 0);
    Node *s1 = addTarget(d, "/s1");
    Node *s2 = addTarget(d, "/s2");
    Node *q1 = addQuery(d, "/q1");
    Node *q2 = addQuery(d, "/q2");
    QCOMPARE(d.nodeCount(Side::Both), 4);
    QCOMPARE(d.nodeCount(Side::Query), 2);
    QCOMPARE(d.nodeCount(sideOfNumber(3)), 0);
    // Over both sides the targets are counted first and the queries follow: with two targets,
    // index 2 is the first query. Index 4 is one past the end and gives null.
    QCOMPARE(d.nodeAt(2, Side::Both), q1);
    QCOMPARE(d.nodeAt(4, Side::Both), nullptr);
    QCOMPARE(d.nodeAt(5, Side::Target), nullptr);
    QCOMPARE(d.nodeAt(1, Side::Target), s2);
    QCOMPARE(d.sideForEdge(s1, s2), Side::Target);
    QCOMPARE(d.sideForEdge(q1, s2), Side::Query);
    // Side::Both is also the answer for no side at all: here for two query nodes, further down for
    // a node that the graph does not hold. A caller must test for it before using the result as a
    // side to file under.
    QCOMPARE(d.sideForEdge(q1, q2), Side::Both);
    QCOMPARE(d.sideOfNode(q2), Side::Query);
    QCOMPARE(d.sideOfNode(s1), Side::Target);
    NodeBinFile stranger;
    QCOMPARE(d.sideOfNode(&stranger), Side::Both);
    QVERIFY(d.hasNode(s1, Side::Target) && !d.hasNode(s1, Side::Query) && d.hasNode_lock(q1, Side::Both) &&
            !d.hasNode(q1, sideOfNumber(7)));
    QVERIFY(d.hasPath("/q1", Side::Both) && !d.hasPath("/q1", Side::Target) &&
            d.hasPath("/s2", Side::Target) && !d.hasPath("/s2", sideOfNumber(9)));

    // Side 0 looks at the targets first.
    auto *dup = new NodeBinFile(d.newNID(), "/s1", "x", 1);
    d.addNodeQ(dup);
    d.mPathNodeq.insert("/s1", dup);
    QCOMPARE(d.nodeOfPath("/s1", Side::Both), s1);
    QCOMPARE(d.nodeOfPath("/s1", Side::Query), dup);
    QCOMPARE(d.nodeOfPath("/none", Side::Both), nullptr);

    d.setDirBase("/base");
    QCOMPARE(d.dirBase(), QString("/base"));
    // Adding nodes and setting the base folder have not marked the graph as edited. addEdge does,
    // as addEdgeAndMaps shows.
    QVERIFY(!d.isEdit());
    d.setEdit();
    QVERIFY(d.isEdit());
}

void TstGraph::addEdgeAndMaps() {
    TestData d;
    Node *a = addTarget(d, "/a");
    Node *b = addTarget(d, "/b");
    Node *q = addQuery(d, "/q");
    // Both flags are set by hand so that the test can see which one addEdge clears. It is the flag
    // of the side the edge goes to; the other side stays sorted.
    d.bsEsSorted = d.bsEqSorted = true;
    Edge *e = link(d, a, b);
    QVERIFY(d.isEdit() && !d.bsEsSorted && d.bsEqSorted);
    QCOMPARE(d.sEs.count(e), 1);
    // One edge makes two entries in the map, one under each end. Counts taken from the map are
    // therefore twice the number of edges.
    QCOMPARE(d.mNEs.size(), 2);
    QList<Node *> out;
    d.nodesOfEdge(e, out, Side::Target);
    QCOMPARE(out.size(), 2);
    QVERIFY(out.contains(a) && out.contains(b));
    // The list still holds the two nodes of the call before. An unusable side must empty it, so a
    // caller never reads the ends of an earlier edge.
    d.nodesOfEdge(e, out, Side::Both);
    QVERIFY(out.isEmpty());

    Edge *eq = link(d, q, a);
    QCOMPARE(d.sEq, QList<Edge *>({eq}));
    QCOMPARE(d.mNEq.size(), 2);
    QCOMPARE(d.sideOfEdge(eq), Side::Query);
    QCOMPARE(d.sideOfEdge(e), Side::Target);
    QCOMPARE(d.edgeCount(Side::Both), 2);
    QCOMPARE(d.edgeAt(1, Side::Both), eq);
    QCOMPARE(d.edges(Side::Both), QList<Edge *>({e, eq}));
    QVERIFY(d.hasEdge_lock(eq, Side::Query) && !d.hasEdge(eq, Side::Target));

    const qint64 mem = d.nEdgeMem;
    d.bEdit = false;
    Edge *loose = new Edge(9, "0.5", 1);
    // With Side::Both the edge enters no list, yet the graph is marked as edited and the memory
    // count grows. The caller keeps the edge, hence the delete at the end of the test.
    d.addEdge(a, b, loose, Side::Both);
    QVERIFY(d.bEdit);
    QCOMPARE(d.nEdgeMem, mem + loose->memSize());
    QCOMPARE(d.edgeCount(Side::Both), 2);
    delete loose;
}

// One pass over a side gives every edge with two ends in the order nodesOfEdge gives; edges of
// the other side and broken ones are left out.
void TstGraph::edgeEndsOfWholeSide() {
    TestData d;
    Node *a = addTarget(d, "/a");
    Node *b = addTarget(d, "/b");
    Node *c = addTarget(d, "/c");
    Node *q = addQuery(d, "/q");
    Edge *ba = link(d, b, a);
    Edge *ac = link(d, a, c);
    Edge *qa = link(d, q, a);
    // Written behind the index, as readers do.
    auto *cb = new Edge(d.newEID(), "0.8", 1);
    d.mNEs.insert(c, cb);
    d.mNEs.insert(b, cb);
    d.sEs.append(cb);
    // Filed under one node only, so a second end is missing. It stands in the edge list like the
    // others, and edgeEndsOfSide has to leave it out because it has no pair to give.
    auto *broken = new Edge(d.newEID(), "0.8", 1);
    d.mNEs.insert(a, broken);
    d.sEs.append(broken);

    const QHash<Edge *, QPair<Node *, Node *>> side1 = d.edgeEndsOfSide(Side::Target);
    // The three are ba, ac and cb. Each is then checked against nodesOfEdge, including the order
    // of the two ends.
    QCOMPARE(side1.size(), 3);
    QVERIFY(!side1.contains(broken) && !side1.contains(qa));
    for (Edge *e : {ba, ac, cb}) {
        QList<Node *> one;
        d.nodesOfEdge(e, one, Side::Target);
        QCOMPARE(one, (QList<Node *>{side1.value(e).first, side1.value(e).second}));
    }
    const QHash<Edge *, QPair<Node *, Node *>> side2 = d.edgeEndsOfSide(Side::Query);
    QCOMPARE(side2.size(), 1);
    QList<Node *> ends;
    d.nodesOfEdge(qa, ends, Side::Query);
    QCOMPARE(ends, (QList<Node *>{side2.value(qa).first, side2.value(qa).second}));
    QVERIFY(d.edgeEndsOfSide(Side::Both).isEmpty());
}

// The ends a graph notes in an edge are only a short cut: what its map files decides. An edge
// filed by another graph too, or refiled under another node behind the notes (the map's size
// unchanged), still gives the ends this graph's map holds; a copy of an edge carries none.
void TstGraph::notedEndsFollowTheMap() {
    // The ends are expected in the order of their addresses, and which node gets the lower address
    // is not known beforehand. std::less is used because it gives a defined order for pointers
    // that are not in the same array, which the plain operator does not promise.
    const auto byAddress = [](QList<Node *> l) {
        std::sort(l.begin(), l.end(), std::less<Node *>());
        return l;
    };
    TestData g1, g2;
    Node *a1 = addTarget(g1, "/a1"), *b1 = addTarget(g1, "/b1"), *c1 = addTarget(g1, "/c1");
    Node *a2 = addTarget(g2, "/a2"), *b2 = addTarget(g2, "/b2");
    Edge *shared = link(g1, a1, b1);
    g2.addEdge(a2, b2, shared, Side::Target);
    QList<Node *> ends;
    // Two rounds, because each graph may write its own ends into the one edge. In the second round
    // g1 asks after g2 has answered, and must not give a2 and b2.
    for (int round = 0; round < 2; ++round) {
        g1.nodesOfEdge(shared, ends, Side::Target);
        QCOMPARE(ends, byAddress({a1, b1}));
        g2.nodesOfEdge(shared, ends, Side::Target);
        QCOMPARE(ends, byAddress({a2, b2}));
    }
    QCOMPARE(g2.edgeEndsOfSide(Side::Target).value(shared), qMakePair(ends[0], ends[1]));
    // g2 lets go of it (the edge stays g1's).
    g2.unlinkEdgeIn(shared, Side::Target);
    QCOMPARE(g2.mNEs.size(), 0);
    g1.nodesOfEdge(shared, ends, Side::Target);
    QCOMPARE(ends, byAddress({a1, b1}));

    // Refiled from a1 to c1 directly in the map.
    QCOMPARE(g1.mNEs.remove(a1, shared), 1);
    g1.mNEs.insert(c1, shared);
    g1.nodesOfEdge(shared, ends, Side::Target);
    QCOMPARE(ends, byAddress({b1, c1}));
    QCOMPARE(g1.linkedNodes(c1, Side::Target), QList<Node *>{b1});
    QVERIFY(g1.linkedNodes(a1, Side::Target).isEmpty());
    QCOMPARE(g1.edgeBetween(b1, c1, Side::Target), shared);

    const Edge copy(*shared);
    QVERIFY(!copy.ends.a && !copy.ends.b);
    QVERIFY(shared->ends.a && shared->ends.b);
}

void TstGraph::edgesOfOneNodeAsSingleAdds_data() {
    QTest::addColumn<int>("side");
    // Partners of node 0 by index into the graph's nodes (-1: node 0 itself); nullEdge: a null
    // edge at that place.
    QTest::addColumn<QList<int>>("partners");
    QTest::addColumn<QList<bool>>("nullEdge");
    QTest::newRow("targets") << int(Side::Target) << QList<int>{1, 2, 3, 4} << QList<bool>{false, false, false, false};
    QTest::newRow("one") << int(Side::Target) << QList<int>{3} << QList<bool>{false};
    QTest::newRow("none") << int(Side::Target) << QList<int>{} << QList<bool>{};
    QTest::newRow("with itself") << int(Side::Target) << QList<int>{1, -1, 2, 4} << QList<bool>{false, false, false, false};
    QTest::newRow("null edge") << int(Side::Target) << QList<int>{1, 2, 3} << QList<bool>{false, true, false};
    QTest::newRow("only null") << int(Side::Target) << QList<int>{2} << QList<bool>{true};
    QTest::newRow("query side") << int(Side::Query) << QList<int>{4, 2, 1} << QList<bool>{false, false, false};
    // Under Side::Both neither way of adding files the edges, but flags and memory must still
    // agree between the two graphs.
    QTest::newRow("neither side") << int(Side::Both) << QList<int>{1, 2} << QList<bool>{false, false};
}

// Adding a node's edges at once leaves the graph as adding them one by one does: the same lists,
// the same order of each node's edges in the maps, ends, flags and memory.
void TstGraph::edgesOfOneNodeAsSingleAdds() {
    QFETCH(int, side);
    QFETCH(QList<int>, partners);
    QFETCH(QList<bool>, nullEdge);
    const Side sd = Side(side);
    TestData one, all;
    QList<Node *> oneNodes, allNodes;
    QList<Edge *> loose;
    for (TestData *d : {&one, &all}) {
        // Both graphs get the same steps in the same order, so the same position in oneNodes and
        // allNodes means the same node, and edge ids run alike.
        QList<Node *> &nodes = d == &one ? oneNodes : allNodes;
        for (int i = 0; i < 6; ++i) nodes << addTarget(*d, QString("/n%1").arg(i));
        // Earlier edges of the node and its partners, so that each has entries in the map.
        for (int i = 1; i < 6; ++i) {
            auto *e = new Edge(d->newEID(), "0.80", 1);
            d->addEdge(nodes[0], nodes[i], e, isOneSide(sd) ? sd : Side::Target);
            // Links the later nodes to the one before them: n3 to n2, n4 to n3, n5 to n4. With the
            // five edges of n0 this makes eight earlier edges, so the partners do not have entries
            // from n0 alone.
            if (i > 2) {
                auto *f = new Edge(d->newEID(), "0.70", 1);
                d->addEdge(nodes[i], nodes[i - 1], f, isOneSide(sd) ? sd : Side::Target);
            }
        }
        // The edges above changed the flags. They are set back so that the comparison below shows
        // the effect of the edges added last.
        d->bEdit = false;
        d->bsEsSorted = d->bsEqSorted = true;
    }
    QList<QPair<Node *, Edge *>> links;
    for (int k = 0; k < partners.size(); ++k) {
        const int p = partners[k] < 0 ? 0 : partners[k];
        // The two ids are drawn from different graphs but come out equal, since both counters have
        // run the same way. The comparison depends on this. A null edge takes no id in either
        // graph, which keeps them in step.
        Edge *e1 = nullEdge[k] ? nullptr : new Edge(one.newEID(), "0.95", 2);
        Edge *e2 = nullEdge[k] ? nullptr : new Edge(all.newEID(), "0.95", 2);
        one.addEdge(oneNodes[0], oneNodes[p], e1, sd);
        links.append({allNodes[p], e2});
        // No graph holds these edges, so the test collects them and deletes them at the end.
        if (!isOneSide(sd)) loose << e1 << e2;
    }
    all.addEdgesOf(allNodes[0], links, sd);

    const auto ids = [](const QList<Edge *> &edges) {
        QList<int> out;
        for (Edge *e : edges) out << (e ? int(e->id) : -1);
        return out;
    };
    QCOMPARE(all.bEdit, one.bEdit);
    QCOMPARE(all.bsEsSorted, one.bsEsSorted);
    QCOMPARE(all.bsEqSorted, one.bsEqSorted);
    QCOMPARE(all.nEdgeMem, one.nEdgeMem);
    for (Side s : {Side::Target, Side::Query}) {
        QCOMPARE(ids(all.edges(s)), ids(one.edges(s)));
        const NodeEdgeMap &ma = s == Side::Target ? all.mNEs : all.mNEq;
        const NodeEdgeMap &mo = s == Side::Target ? one.mNEs : one.mNEq;
        QCOMPARE(ma.size(), mo.size());
        for (int i = 0; i < 6; ++i) {
            // The order within a node matters, not just the set: edgeBetween gives the edge filed
            // last when two nodes have several.
            QCOMPARE(ids(ma.values(allNodes[i])), ids(mo.values(oneNodes[i])));
        }
        for (Edge *e : all.edges(s)) {
            QList<Node *> ea, eo;
            all.nodesOfEdge(e, ea, s);
            Edge *twin = nullptr;
            for (Edge *x : one.edges(s))
                if (x->id == e->id) twin = x;
            QVERIFY(twin);
            one.nodesOfEdge(twin, eo, s);
            QCOMPARE(ea.size(), eo.size());
            // The graphs hold different node objects, so their ends cannot be compared as
            // pointers, and the order by address may differ between them too. Sets of paths settle
            // both; an edge from a node to itself gives a single path.
            QSet<QString> pa, po;
            for (Node *n : ea) pa << n->path;
            for (Node *n : eo) po << n->path;
            QCOMPARE(pa, po);
        }
    }
    qDeleteAll(loose);
}

void TstGraph::nodeRemovalAndUpdate() {
    TestData d;
    Node *a = addTarget(d, "/a");
    Node *q = addQuery(d, "/q");
    NodeBinFile stranger;
    // Removing a node that the graph does not hold changes nothing. For one it does hold, the node
    // leaves the list but is not freed, so a and q are deleted by the test further down.
    d.removeFromNodeList(&stranger);
    QCOMPARE(d.nodeCount(Side::Both), 2);
    d.removeFromNodeList(q);
    QCOMPARE(d.nodeCount(Side::Query), 0);
    d.removeFromNodeList(a);
    QCOMPARE(d.nodeCount(Side::Both), 0);
    delete a;
    delete q;

    NodeBinFile stored(1, "/old.jpg", "m1", 1);
    stored.bFeature = false;
    NodeBinFile values(1, "/new.jpg", "m2", 3);
    values.bFeature = false;
    // Neither node is marked as new here, so the flag found on stored afterwards was set by
    // updateNode itself and not copied.
    d.updateNode(&stored, &values);
    QVERIFY(stored.path == "/new.jpg" && stored.baMd5 == "m2" && stored.level == 3 && stored.bFeature);
    NodeBinFile copy;
    d.copyNode(&stored, &copy);
    QVERIFY(copy.path == "/new.jpg" && copy.baMd5 == "m2");
}

void TstGraph::queries() {
    TestData d;
    Node *a = addTarget(d, "/a");
    Node *b = addTarget(d, "/b");
    Node *c = addTarget(d, "/c");
    Node *lone = addTarget(d, "/lone");
    Node *q = addQuery(d, "/q");
    Node *q2 = addQuery(d, "/q2");
    Edge *ab = link(d, a, b);
    Edge *ab2 = link(d, a, b);
    Edge *bc = link(d, b, c);
    Edge *qa = link(d, q, a);
    // link would choose Side::Both for two query nodes and file nothing, so the side is named
    // here.
    auto *qq = new Edge(d.newEID(), "0.9", 1);
    d.addEdge(q, q2, qq, Side::Query);

    QCOMPARE(d.edgeBetween(a, b, Side::Target), ab2); // most recently filed first
    QCOMPARE(d.edgeBetween(a, c, Side::Both), nullptr);
    QCOMPARE(d.edgeBetween(a, q, Side::Both), qa);
    QCOMPARE(d.edgeBetween(a, q, Side::Target), nullptr);
    // With Side::Both the side is worked out from the two nodes, and two query nodes have none, so
    // the edge is not found although it is filed. Naming Side::Query finds it.
    QCOMPARE(d.edgeBetween(q, q2, Side::Both), nullptr);
    QCOMPARE(d.edgeBetween(q, q2, Side::Query), qq);
    QCOMPARE(d.edgeBetween(a, b, sideOfNumber(5)), nullptr);

    QVERIFY(d.linkedNodes(lone, Side::Both).isEmpty());
    QList<Node *> la = d.linkedNodes(a, Side::Target);
    // Two edges lead from a to b, yet b is given once.
    QCOMPARE(la, QList<Node *>({b}));
    QList<Node *> lb = d.linkedNodes(b, Side::Both);
    QCOMPARE(lb.size(), 2);
    QVERIFY(lb.contains(a) && lb.contains(c));
    QList<Node *> la0 = d.linkedNodes(a, Side::Both);
    QCOMPARE(la0.size(), 2);
    QVERIFY(la0.contains(q));
    QVERIFY(d.linkedNodes(a, sideOfNumber(3)).isEmpty());

    // ab and ab2 can be reached from a and from b, but are given once each: the three edges are
    // ab, ab2 and bc.
    QList<Edge *> es = d.edgesOfNodes({a, b}, Side::Target);
    QCOMPARE(es.size(), 3);
    QVERIFY(es.contains(ab) && es.contains(ab2) && es.contains(bc));
    QCOMPARE(d.edgesOfNodes({a}, Side::Both).size(), 3);
    QCOMPARE(d.edgesOfNodes({a}, Side::Query), QList<Edge *>({qa}));
    QVERIFY(d.edgesOfNodes({a}, sideOfNumber(-1)).isEmpty());
}

void TstGraph::deleteEdgeUnlessRaised() {
    TestData d;
    Node *a = addTarget(d, "/a");
    Node *b = addTarget(d, "/b");
    Node *q = addQuery(d, "/q");
    // Level 2 counts as raised and level 1 does not. A raised edge is refused, and the false
    // returned for it looks the same as the false for a pair without an edge.
    Edge *raised = link(d, a, b, "0.9", 2);
    QVERIFY(!d.deleteEdgeUnlessRaised(a, b, Side::Both));
    QCOMPARE(d.edgeBetween(a, b, Side::Target), raised);
    raised->level = -1; // 255 as unsigned: raised too
    QVERIFY(!d.deleteEdgeUnlessRaised(a, b, Side::Target));

    raised->level = 1;
    d.bsEsSorted = true;
    d.bEdit = false;
    const qint64 mem = d.nEdgeMem;
    // The ends are named the other way round than they were linked, and the side is left to the
    // graph. Edge and map entries go and the side is no longer sorted, but the graph is not marked
    // as edited and nEdgeMem keeps its value, so that count does not follow deletions.
    QVERIFY(d.deleteEdgeUnlessRaised(b, a, Side::Both));
    QVERIFY(d.sEs.isEmpty() && d.mNEs.isEmpty() && !d.bsEsSorted);
    QVERIFY(!d.bEdit);
    QCOMPARE(d.nEdgeMem, mem);
    QVERIFY(!d.deleteEdgeUnlessRaised(a, b, Side::Both));

    link(d, a, q, "0.9", 1);
    link(d, b, q, "0.9", 1);
    // q has an edge to a and one to b. Deleting the first must leave the entries of the second,
    // one under b and one under q, which are the two counted in the map.
    QVERIFY(d.deleteEdgeUnlessRaised(q, a, Side::Both));
    QCOMPARE(d.sEq.size(), 1);
    QCOMPARE(d.mNEq.size(), 2);
    QVERIFY(d.edgeBetween(b, q, Side::Both));
}

void TstGraph::concurrentDeleteOfOneEdge() {
    TestData d;
    const int n = 300;
    QList<QPair<Node *, Node *>> pairs;
    for (int i = 0; i < n; ++i) {
        Node *a = addTarget(d, QString("/a%1").arg(i));
        Node *b = addTarget(d, QString("/b%1").arg(i));
        link(d, a, b);
        pairs.append(qMakePair(a, b));
    }
    std::atomic<int> deleted{0};
    std::atomic<bool> go{false};
    // Both threads walk the same pairs in the same order, one naming the nodes the other way round.
    auto work = [&](bool swapped) {
        // Both threads wait here until go is set, so that neither has worked through the pairs
        // before the other has started.
        while (!go)
            std::this_thread::yield();
        for (const auto &p : pairs) {
            Node *x = swapped ? p.second : p.first;
            Node *y = swapped ? p.first : p.second;
            // For each pair one of the two calls finds the edge and gives true, the other finds
            // nothing. The sum must be exactly 300: more would mean that an edge was deleted
            // twice, fewer that one was missed.
            if (d.deleteEdgeUnlessRaised(x, y, Side::Both)) ++deleted;
        }
    };
    std::thread t1(work, false), t2(work, true);
    go = true;
    t1.join();
    t2.join();
    QCOMPARE(deleted.load(), n);
    QVERIFY(d.sEs.isEmpty() && d.mNEs.isEmpty());
}

void TstGraph::filter_data() {
    QTest::addColumn<int>("nodeKind");
    QTest::addColumn<int>("nodeX");
    QTest::addColumn<int>("edgeKind");
    QTest::addColumn<int>("edgeX");
    QTest::addColumn<int>("levelA");
    QTest::addColumn<int>("levelB");
    QTest::addColumn<int>("edgeLevel"); // -2: no edge
    QTest::addColumn<QByteArray>("sim");
    QTest::addColumn<bool>("queries"); // both nodes are query images
    QTest::addColumn<bool>("hidden");

    // The value 1 in both kind columns switches the filter on levels off, so this row shows the
    // remaining tests at work: the similarity of 0.90 lies between the limits of 0.8 and 1.0.
    QTest::newRow("no filter") << 1 << 1 << 1 << 1 << 1 << 1 << 1 << QByteArray("0.90") << false << false;
    // Two query nodes are hidden although no level filter is on and their edge would pass.
    QTest::newRow("two queries") << 1 << 1 << 1 << 1 << 1 << 1 << 1 << QByteArray("0.90") << true << true;
    QTest::newRow("equal pass") << 2 << 1 << 1 << 1 << 1 << 1 << 1 << QByteArray("0.90") << false << false;
    // Both nodes have to meet the condition. Node a has the wanted level 1, but b has level 2, so
    // the pair is hidden.
    QTest::newRow("equal hide") << 2 << 1 << 1 << 1 << 1 << 2 << 1 << QByteArray("0.90") << false << true;
    QTest::newRow("not equal") << 3 << 1 << 1 << 1 << 2 << 1 << 1 << QByteArray("0.90") << false << true;
    QTest::newRow("over") << 4 << 2 << 1 << 1 << 2 << 1 << 1 << QByteArray("0.90") << false << true;
    // Levels are compared as unsigned numbers: -1 reads as 255, which is not under 3, and the pair
    // is hidden although the other node passes.
    QTest::newRow("under unsigned") << 5 << 3 << 1 << 1 << 2 << -1 << 1 << QByteArray("0.90") << false
                                    << true;
    // This kind and the next compare the levels of the two nodes with each other. The value 9
    // plays no part: 4 and 4 pass as equal here and fail as unequal in the row below.
    QTest::newRow("equal both") << 6 << 9 << 1 << 1 << 4 << 4 << 1 << QByteArray("0.90") << false << false;
    QTest::newRow("not equal both") << 7 << 9 << 1 << 1 << 4 << 4 << 1 << QByteArray("0.90") << false << true;
    // The filter on edges and the limits judge an edge that exists. A pair without one is shown,
    // although no level could equal 5.
    QTest::newRow("no edge") << 1 << 1 << 2 << 5 << 1 << 1 << -2 << QByteArray() << false << false;
    QTest::newRow("edge equal hide") << 1 << 1 << 2 << 2 << 1 << 1 << 1 << QByteArray("0.90") << false
                                     << true;
    QTest::newRow("edge not equal") << 1 << 1 << 3 << 1 << 1 << 1 << 1 << QByteArray("0.90") << false << true;
    QTest::newRow("edge over") << 1 << 1 << 4 << 2 << 1 << 1 << 3 << QByteArray("0.90") << false << false;
    QTest::newRow("edge under") << 1 << 1 << 5 << 2 << 1 << 1 << 3 << QByteArray("0.90") << false << true;
    // The text is no number and reads as 0, which lies below the low limit, so the pair is hidden.
    QTest::newRow("bin key") << 1 << 1 << 1 << 1 << 1 << 1 << 1 << QByteArray("1:1:1") << false << true;
    // The limits include their own value: 0.80 is shown at a low limit of 0.8, and the row after
    // it, with 0.79, is hidden. The triple below does the same at the top, where its first number
    // 1.00 meets the high limit.
    QTest::newRow("at low limit") << 1 << 1 << 1 << 1 << 1 << 1 << 1 << QByteArray("0.80") << false << false;
    QTest::newRow("below low") << 1 << 1 << 1 << 1 << 1 << 1 << 1 << QByteArray("0.79") << false << true;
    QTest::newRow("triple") << 1 << 1 << 1 << 1 << 1 << 1 << 1 << QByteArray("1.00/0.2/0") << false << false;
    QTest::newRow("nan") << 1 << 1 << 1 << 1 << 1 << 1 << 1 << QByteArray("nan") << false << true;
}

void TstGraph::filter() {
    QFETCH(int, nodeKind);
    QFETCH(int, nodeX);
    QFETCH(int, edgeKind);
    QFETCH(int, edgeX);
    QFETCH(int, levelA);
    QFETCH(int, levelB);
    QFETCH(int, edgeLevel);
    QFETCH(QByteArray, sim);
    QFETCH(bool, queries);
    QFETCH(bool, hidden);
    AppSettings *s = AppSettings::instance();
    // All six settings are written for each row, since cleanup puts the defaults back after every
    // one.
    s->setInt(VIEW_NODE_FILTER_LEVEL_ENUM, nodeKind);
    s->setInt(VIEW_NODE_FILTER_LEVEL_VAL, nodeX);
    s->setInt(VIEW_EDGE_FILTER_LEVEL_ENUM, edgeKind);
    s->setInt(VIEW_EDGE_FILTER_LEVEL_VAL, edgeX);
    s->setDouble(VIEW_SIM_VAL_LIMIT_LOW, 0.8);
    s->setDouble(VIEW_SIM_VAL_LIMIT_HIGH, 1.0);
    TestData d;
    Node *a = queries ? addQuery(d, "/a", qint8(levelA)) : addTarget(d, "/a", qint8(levelA));
    Node *b = queries ? addQuery(d, "/b", qint8(levelB)) : addTarget(d, "/b", qint8(levelB));
    if (edgeLevel != -2) {
        auto *e = new Edge(d.newEID(), sim, qint8(edgeLevel));
        d.addEdge(a, b, e, queries ? Side::Query : Side::Target);
    }
    QCOMPARE(d.isFilteredOut(a, b), hidden);
}

void TstGraph::modeOfData() {
    TestData plain;
    TestDataAvgHashGroup ag;
    TestDataBinFile bf;
    // A class that was never registered gives 0 and counts as no group, and so does a null pointer
    // for the mode. The answer depends on the exact class: the registered ones derive from
    // TestData as well.
    QCOMPARE(modeIdOfData(&plain), 0);
    QVERIFY(!isGroupData(&plain));
    QCOMPARE(modeIdOfData(&ag), 21);
    QVERIFY(isGroupData(&ag));
    QCOMPARE(modeIdOfData(&bf), 1);
    QVERIFY(!isGroupData(&bf));
    QCOMPARE(modeIdOfData(nullptr), 0);
}

// The rows fit one rule: take the last part of the new folder that also occurs in the old base,
// and put what follows it in the old base behind it. For D:/x/b and C:/a/b/data that part is b,
// which gives D:/x/b/data. For /data/new and /data/old it is data, which gives /data/old. Without
// a common part the new folder stays as it is.
void TstGraph::rebase_data() {
    QTest::addColumn<QString>("fileDir");
    QTest::addColumn<QString>("oldBase");
    QTest::addColumn<QString>("expected");
    QTest::newRow("drive") << "D:/x/b"
                           << "C:/a/b/data"
                           << "D:/x/b/data";
    QTest::newRow("drive no match") << "D:/x/y"
                                    << "C:/a/b/data"
                                    << "D:/x/y";
    QTest::newRow("linux") << "/home/u/x/b"
                           << "/mnt/old/b/data/sub"
                           << "/home/u/x/b/data/sub";
    QTest::newRow("linux last part") << "/srv/pics"
                                     << "/old/pics"
                                     << "/srv/pics";
    QTest::newRow("linux no match") << "/home/u"
                                    << "/mnt/old"
                                    << "/home/u";
    QTest::newRow("linux root match") << "/data/new"
                                      << "/data/old"
                                      << "/data/old";
    QTest::newRow("unc") << "//srv/share/b"
                         << "//old/b/c"
                         << "//srv/share/b/c";
}

void TstGraph::rebase() {
    QFETCH(QString, fileDir);
    QFETCH(QString, oldBase);
    QFETCH(QString, expected);
    QCOMPARE(rebasedDirBase(fileDir, oldBase), expected);
}

void TstGraph::simResultList() {
    QTemporaryDir tmp;
    const QString out = tmp.path() + "/r.txt";
    {
        TestDataAvgHashGroup empty;
        // An empty graph is no failure: the file is written, with nothing in it. False is kept for
        // a file that cannot be opened.
        QVERIFY(empty.writeSimResultCsv(out, 0, Side::Both));
        QVERIFY(testutil::readFile(out).isEmpty());
        QVERIFY(!empty.writeSimResultCsv(tmp.path() + "/no/dir/r.txt", 0, Side::Both));
    }
    {
        TestDataAvgHashGroup d;
        Node *b = addTarget(d, "C:/b.jpg");
        Node *a = addTarget(d, "C:/a.jpg");
        Node *c = addTarget(d, "C:/x,y.jpg");
        Node *q = addQuery(d, "C:/0q.jpg");
        // The query edge is added first but has to come out last, as the lines of the target side
        // are written before those of the query side.
        link(d, q, c, "0.70", 3);
        // Linked from b to a, while the line in the result names a first.
        link(d, b, a, "0.85", 1);
        link(d, a, c, "1.00/0.5/1", -1);
        QVERIFY(d.writeSimResultCsv(out, 0, Side::Both));
        // The similarity is the first number of the text, without trailing zeros: 1.00/0.5/1
        // becomes 1 and 0.70 becomes 0.7. Level -1 is written as 255. The paths are quoted, so the
        // comma in x,y.jpg does not split a field.
        QCOMPARE(readText(out), QString("\"C:/a.jpg\",\"C:/b.jpg\",0.85,1\n"
                                        "\"C:/a.jpg\",\"C:/x,y.jpg\",1,255\n"
                                        "\"C:/0q.jpg\",\"C:/x,y.jpg\",0.7,3\n"));
        QVERIFY(d.writeSimResultCsv(out, 0, Side::Query));
        QCOMPARE(readText(out), QString("\"C:/0q.jpg\",\"C:/x,y.jpg\",0.7,3\n"));
        // The second argument limits the number of lines; 0, as used above, sets no limit.
        QVERIFY(d.writeSimResultCsv(out, 1, Side::Both));
        QCOMPARE(readText(out).count('\n'), 1);
    }
    {
        TestDataBinFile bf;
        TestDataBinGroup bg;
        // Both graphs get the same edge, whose text is no number. The file mode writes its
        // similarity as 1 and the group mode as 0, so the class of the graph decides. The casts
        // give the two pointers one type, which the list in the loop needs.
        for (TestData *d : {static_cast<TestData *>(&bf), static_cast<TestData *>(&bg)}) {
            Node *x = addTarget(*d, "/x");
            Node *y = addTarget(*d, "/y");
            link(*d, y, x, "1:1:1", 1);
        }
        QVERIFY(bf.writeSimResultCsv(out, 0, Side::Both));
        QCOMPARE(readText(out), QString("\"/x\",\"/y\",1,1\n"));
        QVERIFY(bg.writeSimResultCsv(out, 0, Side::Target));
        QCOMPARE(readText(out), QString("\"/x\",\"/y\",0,1\n"));
    }
}

void TstGraph::printDebugOfEmptyGraph() {
    QTemporaryDir tmp;
    const QString file = tmp.path() + "/out.txt";
    // Empties the buffer first, so text printed earlier does not end up in the file. dup keeps a
    // second descriptor of the real output, since freopen closes the one in use.
    fflush(stdout);
    const int saved = dup(fileno(stdout));
    QVERIFY(freopen(file.toLocal8Bit().constData(), "w", stdout));
    {
        TestData d;
        // The highest unsigned value: printed as a signed number it would show as -1.
        d.uniNID = 0xFFFFFFFFu;
        d.printDebug();
    }
    // The buffered text must reach the file before the descriptor is switched back, or it would go
    // to the real output. The comparisons follow after that, so a failure message is seen there
    // and is not lost in the file.
    fflush(stdout);
    dup2(saved, fileno(stdout));
    close(saved);
    const QStringList lines = readText(file).split('\n', Qt::SkipEmptyParts);
    // The lines below are read by position, so a line added to printDebug shifts them and changes
    // this count.
    QCOMPARE(lines.size(), 20);
    QCOMPARE(lines.first(), QString("Data::printDebug()"));
    QCOMPARE(lines.at(2), QString("  uniNID=4294967295"));
    QCOMPARE(lines.at(4), QString("  sNs.size()=0"));
    QCOMPARE(lines.at(13), QString("     val.size()=0"));
    QCOMPARE(lines.at(18), QString("  bsEsSorted:0"));
}

// Builds the main function with a core application, so no display is needed. The tests defined
// further down still belong to it, since they are declared in the class above. The moc file must
// be included here because the class with Q_OBJECT stands in a source file and not in a header.
QTEST_GUILESS_MAIN(TstGraph)
#include "tst_graph.moc"

// The place index of a large list answers as a walk of the list would, and its removals leave
// the list a removeAt would, whatever happens to the list between them (appends, a reorder from
// outside, a refill), across its re-recordings.
void TstGraph::listPlacesAsAWalk_data() {
    QTest::addColumn<QString>("between");
    for (const char *b : {"nothing", "append", "reorder", "refill", "small"}) QTest::newRow(b) << QString(b);
}

void TstGraph::listPlacesAsAWalk() {
    QFETCH(QString, between);
    // Fake items: only their addresses are compared.
    std::vector<int> store(20000);
    const auto item = [&store](int i) { return &store[size_t(i)]; };
    // The small list stays below the size from which places are recorded, so it covers the plain
    // walk. The others start at three times MAX_REMOVED, and the loop takes enough steps to pass
    // that number of removals more than once.
    const int size = between == "small" ? ListPlaces<int>::MIN_SIZE / 2 : 3 * ListPlaces<int>::MAX_REMOVED;
    QList<int *> list, plain;
    int next = 0;
    for (; next < size; ++next) list << item(next);
    plain = list;
    ListPlaces<int> places;
    QRandomGenerator rng(11);
    for (int step = 0; step < 2 * ListPlaces<int>::MAX_REMOVED + 500 && !plain.isEmpty(); ++step) {
        // Mostly held items, near the front and anywhere; sometimes one the list does not hold.
        int *x = step % 97 == 5 ? item(int(store.size()) - 1)
                                : plain.at(step % 3 == 0 ? rng.bounded(qMin<int>(20, int(plain.size())))
                                                         : rng.bounded(int(plain.size())));
        // plain is the model: it gets the same removals through the list's own functions. The item
        // at the end of the store is never put into the list, so for it both must give -1.
        const qsizetype at = places.find(list, x);
        QCOMPARE(at, plain.lastIndexOf(x));
        if (at >= 0) {
            places.takeAt(list, at);
            plain.removeAt(at);
        }
        QCOMPARE(list, plain);
        if (step == 300 && between == "append")
            for (int k = 0; k < 50 && next < int(store.size()) - 1; ++k, ++next) {
                list << item(next);
                plain << item(next);
            }
        if (step == 300 && between == "reorder") {
            // The list keeps its size and its items, so the places cannot tell from the count that
            // their record is out of date. plain is copied again because the model has to follow
            // the change.
            std::reverse(list.begin(), list.end());
            plain = list;
        }
        if (step == 300 && between == "refill") {
            list.clear();
            for (int k = 0; k < size && next < int(store.size()) - 1; ++k, ++next) list << item(next);
            plain = list;
        }
    }
}

// Items that keep their place themselves (as nodes and edges do): two large lists share some
// items, lose items at the front, the middle and the end, gain items at their end, and are
// changed from outside between removals; every place found is the one a walk finds, and a
// removal leaves the list a removeAt would.
void TstGraph::listPlacesKeptInItems_data() {
    QTest::addColumn<QString>("between");
    // ...Noted: the appends are told to the places as the graph tells them (from the empty list
    // on); ...Recorded: the places are recorded right after the reorder.
    for (const char *b :
         {"nothing", "appends", "appendsNoted", "reorder", "reorderRecorded", "outsideRemoval", "copies", "shrinkAndGrow"})
        QTest::newRow(b) << QString(b);
}

void TstGraph::listPlacesKeptInItems() {
    QFETCH(QString, between);
    struct Item {
        ListSlot listSlot;
    };
    static_assert(HasListSlot<Item>::value && !HasListSlot<int>::value);
    std::vector<Item> store(30000);
    std::vector<Item> copies;
    // Room for 100 copies is set aside so that the vector does not move them, and its capacity
    // also serves as the limit in the loop.
    copies.reserve(100);
    const auto item = [&store](int i) { return &store[size_t(i)]; };
    const int size = 3 * ListPlaces<Item>::MIN_SIZE;
    // List b holds every fifth item of list a besides its own.
    QList<Item *> a, b;
    ListPlaces<Item> placesA, placesB;
    const bool noted = between == "appendsNoted";
    // The places are told after the item is in the list, not before, and only in the appendsNoted
    // rows. In the others find has to cope with appends it never heard of.
    const auto append = [noted](QList<Item *> &list, ListPlaces<Item> &places, Item *x) {
        list << x;
        if (noted) places.appended(list);
    };
    int next = 0;
    for (; next < size; ++next) {
        // An item has one listSlot but may stand in both lists. What it holds can then come from
        // the other list, and find must still give the place in the list that was asked for.
        append(a, placesA, item(next));
        if (next % 5 == 0) append(b, placesB, item(next));
    }
    for (int k = 0; k < size; ++k, ++next) append(b, placesB, item(next));
    QList<Item *> plainA = a, plainB = b;
    QRandomGenerator rng(23);
    const int steps = 3 * ListPlaces<Item>::MIN_SIZE;
    for (int step = 0; step < steps && !plainA.isEmpty() && !plainB.isEmpty(); ++step) {
        const bool inA = step % 2 == 0;
        QList<Item *> &list = inA ? a : b;
        QList<Item *> &plain = inA ? plainA : plainB;
        ListPlaces<Item> &places = inA ? placesA : placesB;
        const int n = int(plain.size());
        // The front, the end, anywhere, an item of the other list, one held by neither.
        Item *x = nullptr;
        // The parity of the step also picks the list, so the even cases fall on list a and the odd
        // ones on list b. The items of case 3 come from the last ten of the store, which no list
        // receives, as the loops that add items stop 20 before its end.
        switch (step % 6) {
        case 0: x = plain.at(rng.bounded(qMin(8, n))); break;
        case 1: x = plain.at(n - 1 - rng.bounded(qMin(8, n))); break;
        case 2: x = (inA ? plainB : plainA).at(rng.bounded(int((inA ? plainB : plainA).size()))); break;
        case 3: x = item(int(store.size()) - 1 - rng.bounded(10)); break;
        default: x = plain.at(rng.bounded(n)); break;
        }
        const qsizetype at = places.find(list, x);
        QCOMPARE(at, plain.lastIndexOf(x));
        // Every third step, cases 2 and 5, only looks an item up. Lookups and removals are mixed
        // this way, so a lookup must not disturb what a later removal relies on.
        if (at >= 0 && step % 3 != 2) {
            places.takeAt(list, at);
            plain.removeAt(at);
        }
        QCOMPARE(list, plain);
        // The steps that go on from here are odd, so the changes below fall on list b, while list
        // a shares items with it and must keep answering rightly.
        if (step % 50 != 25) continue;
        if (between == "appends" || between == "appendsNoted" || between == "shrinkAndGrow") {
            for (int k = 0; k < 20 && next < int(store.size()) - 20; ++k, ++next) {
                append(list, places, item(next));
                plain << item(next);
            }
        }
        if ((between == "reorder" || between == "reorderRecorded") && step % 200 == 25) {
            // Seeded with the step, so a failing run can be repeated.
            std::shuffle(list.begin(), list.end(), std::mt19937(unsigned(step)));
            plain = list;
            if (between == "reorderRecorded") places.record(list);
        }
        if (between == "outsideRemoval") {
            list.removeAt(rng.bounded(int(list.size())));
            plain = list;
        }
        if (between == "copies" && copies.size() < copies.capacity()) {
            // A copy of a held item stands in no list.
            copies.push_back(*plain.at(rng.bounded(int(plain.size()))));
            // The address decides, not the content: the copy equals a held item but is another
            // object, so it must not be found at that item's place.
            QCOMPARE(places.find(list, &copies.back()), qsizetype(-1));
        }
        if (between == "shrinkAndGrow" && step == 1025) {
            // Below the size where places are kept and above it again.
            list = list.mid(0, ListPlaces<Item>::MIN_SIZE / 2);
            plain = list;
            QCOMPARE(places.find(list, list.at(3)), qsizetype(3));
            for (int k = 0; k < 2 * ListPlaces<Item>::MIN_SIZE && next < int(store.size()) - 20; ++k, ++next) {
                list << item(next);
                plain << item(next);
            }
        }
    }
}

// Several items leave a large list in one go (a node's edges): the list is the one removeAt of
// each would leave, from either end of the list, in runs or spread, and every place found after
// is still the one a walk finds.
void TstGraph::listPlacesTakeAll_data() {
    QTest::addColumn<QString>("where");
    for (const char *w : {"front", "back", "spread", "runs", "unrecorded", "small"}) QTest::newRow(w) << QString(w);
}

void TstGraph::listPlacesTakeAll() {
    QFETCH(QString, where);
    struct Item {
        ListSlot listSlot;
    };
    std::vector<Item> store(20000);
    const int size = where == "small" ? ListPlaces<Item>::MIN_SIZE / 2 : 6 * ListPlaces<Item>::MIN_SIZE;
    QList<Item *> list;
    for (int i = 0; i < size; ++i) list << &store[size_t(i)];
    QList<Item *> plain = list;
    ListPlaces<Item> places;
    QRandomGenerator rng(41);
    for (int step = 0; step < 400 && plain.size() > 16; ++step) {
        const int n = int(plain.size());
        const int count = 1 + rng.bounded(6);
        QList<qsizetype> at;
        // Draws one to six different positions. In the runs row each follows the one before; its
        // start is below n - count, so the run ends within the list: with n = 100 and 6 items the
        // start is at most 93 and the last position 98. The loop stops at 16 items, which keeps
        // that bound positive.
        while (at.size() < count) {
            int i = 0;
            if (where == "front")
                i = rng.bounded(qMin(n, 64));
            else if (where == "back")
                i = n - 1 - rng.bounded(qMin(n, 64));
            else if (where == "runs")
                i = at.isEmpty() ? rng.bounded(n - count) : int(at.last()) + 1;
            else
                i = rng.bounded(n);
            if (!at.contains(i)) at << i;
        }
        // takeAll gets the positions in ascending order. The model removes from the highest down,
        // because a removal further forward would shift the positions still to come.
        std::sort(at.begin(), at.end());
        // Found as a delete finds them (unless the places are to stay unrecorded).
        if (where != "unrecorded")
            for (qsizetype i : std::as_const(at)) QCOMPARE(places.find(list, plain.at(i)), i);
        places.takeAll(list, at.constData(), at.size());
        for (qsizetype k = at.size() - 1; k >= 0; --k) plain.removeAt(at[k]);
        QCOMPARE(list, plain);
        if (step % 10 == 9) {
            for (int k = 0; k < 20; ++k) {
                const int i = rng.bounded(int(plain.size()));
                QCOMPARE(places.find(list, plain.at(i)), qsizetype(i));
            }
        }
    }
}

// Nodes of a large graph lose their edges one node at a time, on both sides, some of them with
// a self-link and some after their edges' ends were filed behind the end index: every other
// node keeps exactly its other edges, with the right ends, and nothing names a dropped edge.
void TstGraph::nodeRemovalsDropTheirEdges() {
    TestDropData d;
    const int n = 1500;
    QList<Node *> nodes;
    for (int i = 0; i < n; ++i)
        nodes << (i % 7 == 0 ? addQuery(d, QString("/q%1").arg(i)) : addTarget(d, QString("/t%1").arg(i)));
    // Expected edges: pair (lower index, higher index) -> side.
    QMap<QPair<int, int>, Side> expected;
    QRandomGenerator rng(31);
    // Files an edge and notes it in the model. A pair is kept once, with the lower index first,
    // whichever way it was drawn. Pairs of one node, known pairs and pairs of two query nodes are
    // left out, since the model has no entry for them.
    const auto addPair = [&](int a, int b) {
        if (a == b || expected.contains(qMakePair(qMin(a, b), qMax(a, b)))) return;
        if (d.sideForEdge(nodes[a], nodes[b]) == Side::Both) return; // two query images
        link(d, nodes[a], nodes[b]);
        expected.insert(qMakePair(qMin(a, b), qMax(a, b)), d.sideForEdge(nodes[a], nodes[b]));
    };
    for (int i = 0; i + 1 < n; ++i) addPair(i, i + 1);
    for (int k = 0; k < 3000; ++k) addPair(rng.bounded(n), rng.bounded(n));
    // A self-link, filed twice under its node.
    Edge *self = new Edge(d.newEID(), "0.99", 1);
    d.addEdge(nodes[10], nodes[10], self, Side::Target);
    // Entries filed behind the end index (as a loader does): the index is rebuilt when missed.
    const int bx = int(nodes.size());
    nodes << addTarget(d, "/behind1") << addTarget(d, "/behind2");
    Edge *behind = new Edge(d.newEID(), "0.95", 1);
    d.sEs.append(behind);
    d.mNEs.insert(nodes[bx], behind);
    d.mNEs.insert(nodes[bx + 1], behind);
    expected.insert(qMakePair(bx, bx + 1), Side::Target);
    addPair(bx, 5);
    // Compares the graph with the model and gives a bool, because the QtTest macros return without
    // a value and could not be used in a function with a result. The edge counts cover the whole
    // graph; single nodes are looked at for the special ones and for every 37th.
    const auto check = [&](const QSet<int> &gone) {
        // Indexed by the number of the side. An edge adds one to the count of both its ends.
        QHash<Node *, int> degree[3];
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            ++degree[int(sideNumber(it.value()))][nodes[it.key().first]];
            ++degree[int(sideNumber(it.value()))][nodes[it.key().second]];
        }
        int target = 0, query = 0;
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) (it.value() == Side::Query ? query : target)++;
        if (d.edgeCount(Side::Target) != target + (gone.contains(10) ? 0 : 1) || d.edgeCount(Side::Query) != query)
            return false;
        QList<int> looked{5, 10, bx, bx + 1};
        for (int i = 0; i < n; i += 37) looked << i;
        for (int i : std::as_const(looked)) {
            if (gone.contains(i)) continue;
            for (Side side : {Side::Target, Side::Query}) {
                const QList<Edge *> own = d.edgesOfNodes({nodes[i]}, side);
                const int self10 = side == Side::Target && i == 10 ? 1 : 0;
                if (own.size() != degree[int(sideNumber(side))].value(nodes[i]) + self10) return false;
                for (Edge *e : own) {
                    if (e == self) continue;
                    QList<Node *> ends;
                    d.nodesOfEdge(e, ends, side);
                    if (ends.size() != 2 || !ends.contains(nodes[i])) return false;
                    const int a = int(nodes.indexOf(ends[0])), b = int(nodes.indexOf(ends[1]));
                    // A pair that is not in the model gives Side::Both here, which is neither of
                    // the two sides looked at, so an unknown edge fails the check as one on the
                    // wrong side does.
                    if (expected.value(qMakePair(qMin(a, b), qMax(a, b)), Side::Both) != side) return false;
                }
            }
        }
        return true;
    };
    QVERIFY(check({}));
    QSet<int> gone;
    for (int k = 0; k < 300; ++k) {
        // The first three picks are set: node 10 with the self-link, the node whose edge was
        // written behind the index, and node 0, which is a query. The rest are random, and nodes
        // picked before are skipped.
        const int x = k == 0 ? 10 : k == 1 ? bx : k == 2 ? 0 : rng.bounded(n);
        if (gone.contains(x)) continue;
        // The lists keep the order of the edges that stay.
        QList<Edge *> keptS = d.sEs, keptQ = d.sEq;
        const QList<Edge *> dropped = d.edgesOfNodes({nodes[x]}, Side::Both);
        keptS.removeIf([&](Edge *e) { return dropped.contains(e); });
        keptQ.removeIf([&](Edge *e) { return dropped.contains(e); });
        d.dropEdgesOf(nodes[x]);
        QCOMPARE(d.sEs, keptS);
        QCOMPARE(d.sEq, keptQ);
        gone.insert(x);
        // Brings the model up to date before the check. An edge leaves it when either end is the
        // dropped node, so its other end loses one from its count as well.
        for (auto it = expected.begin(); it != expected.end();)
            it = it.key().first == x || it.key().second == x ? expected.erase(it) : std::next(it);
        QVERIFY2(check(gone), qPrintable(QString("after dropping node %1").arg(x)));
        QCOMPARE(d.edgesOfNodes({nodes[x]}, Side::Both).size(), 0);
    }
}

// Nodes and edges of a graph too large for plain walks leave it one by one, in every order, and
// the graph answers as it did: sides, counts, the edges that are left; nodes and edges added
// meanwhile too.
void TstGraph::largeGraphRemovals() {
    TestData d;
    const int n = 3000;
    QList<Node *> nodes;
    for (int i = 0; i < n; ++i)
        nodes << (i % 10 == 0 ? addQuery(d, QString("/q%1").arg(i)) : addTarget(d, QString("/t%1").arg(i)));
    QList<QPair<Node *, Node *>> pairs;
    // Edges join neighbours that are both targets. Each ten nodes give eight such pairs, which
    // makes 2400 for the 3000 nodes, with one edge per pair.
    for (int i = 1; i + 1 < n; ++i)
        if (i % 10 != 0 && (i + 1) % 10 != 0) {
            link(d, nodes[i], nodes[i + 1]);
            pairs.append(qMakePair(nodes[i], nodes[i + 1]));
        }
    // The answers come in the order of the question, with sides mixed. A node that the graph does
    // not hold gives Side::Both in its place, so the result is as long as the question.
    QCOMPARE(d.sidesOfNodes({nodes[0], nodes[1], nodes[10], nodes[2999]}),
             (QList<Side>{Side::Query, Side::Target, Side::Query, Side::Target}));
    NodeBinFile stranger;
    QCOMPARE(d.sidesOfNodes({&stranger}), QList<Side>{Side::Both});
    QRandomGenerator rng(5);
    // The edges first: near the front, anywhere, and one added late.
    for (int k = 0; k < 1500; ++k) {
        // Odd steps take a random pair, even ones one of the first five, so removals hit the front
        // of the list again and again as well as its middle.
        const int at = k % 2 ? rng.bounded(int(pairs.size())) : k % 5;
        const auto p = pairs.takeAt(at);
        QVERIFY(d.deleteEdgeUnlessRaised(p.first, p.second, Side::Target));
        QVERIFY(!d.edgeBetween(p.first, p.second, Side::Target));
        QCOMPARE(d.edgeCount(Side::Target), int(pairs.size()));
        // An edge added between the removals must be found and removable like the older ones.
        // Nodes 1 and 5 are no neighbours, so they had no edge before.
        if (k == 600) {
            link(d, nodes[1], nodes[5]);
            pairs.append(qMakePair(nodes[1], nodes[5]));
        }
    }
    for (const auto &p : pairs) QVERIFY(d.edgeBetween(p.first, p.second, Side::Target));
    // Then nodes, of both sides.
    QList<Node *> left = nodes;
    for (int k = 0; k < 2000; ++k) {
        const int at = k % 2 ? rng.bounded(int(left.size())) : k % 7;
        Node *x = left.takeAt(at);
        const Side side = d.sideOfNode(x);
        // Checks the side against a separate question, as sideOfNode is what the test doubts here.
        QCOMPARE(side, d.hasNode_lock(x, Side::Query) ? Side::Query : Side::Target);
        // Takes the node out of the graph without freeing it. It stays a valid object, so its side
        // can be asked for afterwards and must then be Side::Both.
        d.removeFromNodeList(x);
        QCOMPARE(d.sideOfNode(x), Side::Both);
        QCOMPARE(d.nodeCount(Side::Both), int(left.size()));
        // The late node is in left but not in nodes. The clean-up loop at the end goes through
        // nodes, so it does not touch it, and the graph frees it if it is still held.
        if (k == 900) left << addTarget(d, "/late");
    }
    for (Node *x : left) QVERIFY(d.sideOfNode(x) != Side::Both);
    QCOMPARE(d.sidesOfNodes(left).count(Side::Both), 0);
    // The removed nodes are the test's to free (the edges are the graph's).
    for (Node *x : nodes)
        if (!left.contains(x)) delete x;
}
