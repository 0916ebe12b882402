// Bin group graph, pipeline and group edits.
#include "AppSettings.h"
#include "AuxFile.h"
#include "AuxHash.h"
#include "AuxZip.h"
#include "DataBinGroup.h"
#include "GroupMd5List.h"
#include "TestGraph.h"
#include "TestUtil.h"
#include "ThreadBinGroup.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using testgraph::bytesOf;
using testgraph::edgeSet;
using testutil::writeFile;

namespace {


// "name=seed,name=seed" into a folder
void fill(const QString &dir, const QString &list) {
    // Each item must hold a '=', because kv[1] is read unchecked. The seed decides the bytes, so
    // two files written with the same seed share a digest: "1.jpg=1" in one folder and "x.jpg=1"
    // in another count as the same content.
    for (const QString &item : list.split(',', Qt::SkipEmptyParts)) {
        const QStringList kv = item.split('=');
        writeFile(dir + "/" + kv[0], bytesOf(kv[1].toInt()));
    }
}


// Runs one pipeline over the targets and adds to whatever d already holds, so a second call on the
// same graph continues from the first. With reTarget set, groups already known are indexed again
// after their files changed.
bool run(DataBinGroup &d, const QStringList &targets, bool reTarget = false) {
    ThreadBinGroup t(&d, targets, reTarget);
    // Both parts are needed: the job has to run through the helper and also report bOk.
    return testgraph::runJob(t) && t.bOk;
}

} // namespace

// Qt Test calls each private slot as a test and feeds it the rows of the slot of the same name
// ending in _data. The tests share one AppSettings instance, so each sets the options it depends
// on before it runs a pipeline or compares.
class TstBinGroup : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before every test function and every data row, so a GRP_SIM_TYPE, NE_MAX
    // or DUST_PATH set by one test does not leak into the next.
    void init() {
        AppSettings::instance()->setDefaults();
        AppSettings::instance()->setBool(B_LIMIT_MEM, false);
    }

    // The chosen numbers are positions in the full name list, not among the images alone, so the
    // text files in between still count.
    void representatives_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<int>>("chosen");
        // Eight names of which five are images, at positions 0, 2, 3, 5 and 7.
        const QStringList five{"a.jpg", "b.txt", "c.jpg", "d.jpg", "e.txt", "f.jpg", "g.txt", "h.jpg"};
        // The upper-case extension of b.JPG counts as an image, and type 1 stops at that first
        // one.
        QTest::newRow("type1 skips non-image")
            << QStringList{"a.txt", "b.JPG", "c.png"} << 1 << QList<int>{1};
        // Type 2 takes at most two images from each end here: 0 and 2 from the front, 5 and 7 from
        // the back, which leaves out the middle one at 3.
        QTest::newRow("type2 five images") << five << 2 << QList<int>{0, 2, 5, 7};
        // With three images the two ends overlap at position 2, which must be listed once: 0, 2,
        // 5.
        QTest::newRow("type2 three") << QStringList{"a.jpg", "b.txt", "c.jpg", "d.txt", "e.txt", "f.jpg"} << 2
                                     << QList<int>{0, 2, 5};
        // The single image is first and last at once and still appears once.
        QTest::newRow("type2 one") << QStringList{"a.jpg"} << 2 << QList<int>{0};
        QTest::newRow("type3 all images") << five << 3 << QList<int>{0, 2, 3, 5, 7};
        // Types outside 1 to 3 choose nothing, even when images are there; the next row checks the
        // same above the range.
        QTest::newRow("type0 none") << five << 0 << QList<int>{};
        QTest::newRow("type4 none") << five << 4 << QList<int>{};
        QTest::newRow("no images") << QStringList{"x.txt", "dir/"} << 3 << QList<int>{};
    }
    void representatives() {
        QFETCH(QStringList, names);
        QFETCH(int, type);
        QFETCH(QList<int>, chosen);
        QCOMPARE(representativeIndexes(names, type), chosen);
    }

    // A member name is joined to its group folder, so one that could lead elsewhere has to be
    // refused before any file is touched.
    void unsafeNamesRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << "a.jpg" << true;
        QTest::newRow("sub") << "sub/a.jpg" << true;
        QTest::newRow("dotdot") << "../a.jpg" << false;
        // This one begins inside the folder and still climbs out: sub/../../a.jpg comes down to
        // ../a.jpg, so a look at the start of the name is not enough.
        QTest::newRow("inner dotdot") << "sub/../../a.jpg" << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        // Drive letters and backslashes are expected to be refused on whatever platform the test
        // runs.
        QTest::newRow("drive") << "C:/x.jpg" << false;
        QTest::newRow("backslash") << "..\\x.jpg" << false;
        QTest::newRow("empty") << "" << false;
    }
    void unsafeNamesRefused() {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QCOMPARE(isSafeGroupName(name), safe);
    }

    // Exact keys of folder and zip groups.
    void groupKeys_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("key");
        QTest::newRow("same content same name") << "p/pics:1.jpg=1,2.jpg=2,3.jpg=3"
                                                << "q/pics:1.jpg=1,2.jpg=2,3.jpg=3"
                                                << "1:1:1";
        QTest::newRow("same content other folder name") << "p/pics:1.jpg=1,2.jpg=2"
                                                        << "q/other:1.jpg=1,2.jpg=2"
                                                        << "1:1:0";
        // Digests agree and names do not, so the key is 1:0 followed by the percentage of shared
        // files, 2 of 2 = 100.
        QTest::newRow("same bytes other names") << "p/a:1.jpg=1,2.jpg=2"
                                                << "q/b:x.jpg=1,y.jpg=2"
                                                << "1:0..100";
        // The percentage counts against the smaller group: both files of b are in a, 2 of 2 = 100,
        // while the leading 0 says that the digest sets differ.
        QTest::newRow("subset") << "p/a:1.jpg=1,2.jpg=2,3.jpg=3"
                                << "q/b:1.jpg=1,2.jpg=2"
                                << "0:1..100";
        // Seeds 1 and 2 are shared out of four files on each side, 2 of 4 = 50, and neither
        // digests nor names match as a whole.
        QTest::newRow("half shared") << "p/a:1.jpg=1,2.jpg=2,3.jpg=3,4.jpg=4"
                                     << "q/b:1.jpg=1,2.jpg=2,5.jpg=5,6.jpg=6"
                                     << "0:0..50";
        QTest::newRow("nothing shared") << "p/a:1.jpg=1"
                                        << "q/b:1.jpg=2"
                                        << "";
    }
    void groupKeys() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, key);
        AppSettings::instance()->setInt(GRP_SIM_TYPE, 3);
        QTemporaryDir tmp;
        const QString r = tmp.path();
        // Each row is "folder:list"; the part before the first colon becomes the folder below r
        // and the rest goes to fill.
        fill(r + "/" + a.section(':', 0, 0), a.section(':', 1));
        fill(r + "/" + b.section(':', 0, 0), b.section(':', 1));
        DataBinGroup d;
        AppSettings::instance()->setInt(GRP_SIM_TYPE_DEF, 3);
        QVERIFY(run(d, {r}));
        QCOMPARE(d.nodeCount(Side::Target), 2);
        const QString pa = "/" + a.section(':', 0, 0), pb = "/" + b.section(':', 0, 0);
        // Groups without a common digest get no edge at all, rather than an edge with a zero key.
        if (key.isEmpty())
            QVERIFY(edgeSet(d, r).isEmpty());
        else
            QCOMPARE(edgeSet(d, r), (QSet<QString>{pa + "|" + pb + "|" + key}));
    }

    void indexGrowsAroundMeeting_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QList<int>>("indexed");
        QTest::addColumn<QList<int>>("notIndexed");
        // b holds the digests 10 11 50 13 50 15 16 17 18 (50 twice).
        QTest::newRow("a's entry found: first occurrence") << "0.jpg=50" << QList<int>{10, 11, 13, 50}
                                                             << QList<int>{15, 16};
        QTest::newRow("a's entry absent") << "0.jpg=99" << QList<int>{10, 11} << QList<int>{13, 15, 50};
    }
    // Comparing two groups indexes the partner also under the digests next to where the lists
    // meet: before the first occurrence of a's first digest and after the first occurrence of
    // a's last digest, whose absence counts as a meeting before b's start.
    void indexGrowsAroundMeeting() {
        QFETCH(QString, a);
        QFETCH(QList<int>, indexed);
        QFETCH(QList<int>, notIndexed);
        AppSettings::instance()->setInt(GRP_SIM_TYPE, 2);
        AppSettings::instance()->setInt(GRP_SIM_TYPE_DEF, 1); // the index starts with b's first digest only
        QTemporaryDir tmp;
        const QString r = tmp.path();
        fill(r + "/p/a", a);
        // The one-digit names sort in the order they are written, so a digest's place in b is its
        // file number: 50 stands at 2 and again at 4.
        fill(r + "/q/b", "0.jpg=10,1.jpg=11,2.jpg=50,3.jpg=13,4.jpg=50,5.jpg=15,6.jpg=16,7.jpg=17,8.jpg=18");
        DataBinGroup d;
        // The nodes are made directly instead of through a pipeline, which could compare them
        // itself before the index has been checked in its starting state.
        Node *na = d.newNodeOfPath(r + "/p/a");
        Node *nb = d.newNodeOfPath(r + "/q/b");
        QVERIFY(na && nb);
        auto md5 = [](int seed) { return md5OfBytes(bytesOf(seed)); };
        // 10 is b's first digest and is indexed from the start; the others must be absent now, so
        // that finding them later proves the comparison added them.
        for (int seed : indexed)
            if (seed != 10) QVERIFY(!d.featureKeys(md5(seed)).contains(nb));
        // Only the side effect on the index matters here, so the returned key is dropped. Found at
        // 2, the meeting brings in 11 before it and 13 after it, while 15, next to the second 50,
        // stays out. Absent, it counts as place -1: 11 at place 1 comes in and 50 at place 2 does
        // not.
        d.compare_lock(na, nb);
        for (int seed : indexed)
            QVERIFY2(d.featureKeys(md5(seed)).contains(nb), qPrintable(QString::number(seed)));
        for (int seed : notIndexed)
            QVERIFY2(!d.featureKeys(md5(seed)).contains(nb), qPrintable(QString::number(seed)));
    }

    void zipGroupMatchesFolder() {
        QTemporaryDir tmp;
        const QString r = tmp.path();
        fill(r + "/src/pics", "1.jpg=1,2.jpg=2,3.jpg=3");
        // A folder with only a text file forms no group, so the count below is 2; writing it also
        // creates arch for the zip.
        fill(r + "/arch/keep", "x.txt=9");
        QString zip = r + "/arch/pics.zip";
        QVERIFY(zipDir(r + "/src/pics", zip));
        DataBinGroup d;
        QVERIFY(run(d, {r}));
        QCOMPARE(d.nodeCount(Side::Target), 2);
        // The last part is 0 although both are called pics, since the extension belongs to the
        // zip's name.
        QCOMPARE(edgeSet(d, r), (QSet<QString>{"/arch/pics.zip|/src/pics|1:1:0"}));
        NodeBinGroup *z = d.nodeOfPath(zip, Side::Target);
        QVERIFY(z && !z->bDir);
        QCOMPARE(z->lFileName, (QStringList{"1.jpg", "2.jpg", "3.jpg"}));
    }

    // A zip that also holds a member that is no image: its digests pair with its image names.
    void zipWithOtherMemberKeepsNames() {
        // The source folder lives in a second temporary directory, outside the walked one, or it
        // would turn up as a third group.
        QTemporaryDir tmp, src;
        const QString r = tmp.path();
        fill(r + "/src/pics", "1.jpg=1,2.jpg=2,3.jpg=3");
        // 0.txt sorts ahead of the images and shifts the names by one against the digests: digest
        // 0 belongs to name 1. Pairing them by plain position would give 1.jpg's digest to 0.txt
        // and spoil the name part of the key.
        fill(src.path() + "/pics", "0.txt=8,1.jpg=1,2.jpg=2,3.jpg=3");
        QString zip = r + "/arch/pics.zip";
        QDir().mkpath(r + "/arch");
        QVERIFY(zipDir(src.path() + "/pics", zip));
        // With three images, types 2 and 3 choose the same ones, so both must give the same key.
        for (int type : {2, 3}) {
            AppSettings::instance()->setInt(GRP_SIM_TYPE, type);
            AppSettings::instance()->setInt(GRP_SIM_TYPE_DEF, type);
            DataBinGroup d;
            QVERIFY(run(d, {r}));
            QCOMPARE(edgeSet(d, r), (QSet<QString>{"/arch/pics.zip|/src/pics|1:1:0"}));
            NodeBinGroup *z = d.nodeOfPath(zip, Side::Target);
            QVERIFY(z);
            QCOMPARE(z->lFileName, (QStringList{"0.txt", "1.jpg", "2.jpg", "3.jpg"}));
            // Four names but three digests: the text member is listed and gets no digest.
            QCOMPARE(z->lMd5.size(), 3);
        }
    }

    void nestedFolderIsOneGroupAndReTarget() {
        QTemporaryDir tmp;
        const QString r = tmp.path();
        fill(r + "/a", "1.jpg=1,sub/2.jpg=2");
        fill(r + "/b", "1.jpg=1,sub/2.jpg=2");
        fill(r + "/c", "9.jpg=9");
        DataBinGroup d;
        QVERIFY(run(d, {r}));
        NodeBinGroup *a = d.nodeOfPath(r + "/a", Side::Target);
        QVERIFY(a);
        // Files of a sub-folder are listed with their path relative to the group folder, and sub
        // does not become a group of its own.
        QCOMPARE(a->lFileName, (QStringList{"1.jpg", "sub/2.jpg"}));
        QCOMPARE(edgeSet(d, r), (QSet<QString>{"/a|/b|1:1:0"}));
        // b changes to c's content: re-target relinks it
        QVERIFY(QFile::remove(r + "/b/1.jpg"));
        QVERIFY(QFile::remove(r + "/b/sub/2.jpg"));
        fill(r + "/b", "9.jpg=9");
        // The same graph is used again, so the stale edge between a and b has to go as well as the
        // new one to c appear.
        QVERIFY(run(d, {r}, true));
        QCOMPARE(edgeSet(d, r), (QSet<QString>{"/b|/c|1:1:0"}));
    }

    void sameEdgesWithOneAndThreeWorkers() {
        QTemporaryDir tmp;
        const QString r = tmp.path();
        // The remainders by 3 and 4 give twelve different pairs, so no two groups are equal, while
        // seed 3 is in all twelve, more than the NE_MAX of 4. Group 7, for example, holds seeds 1,
        // 13 and 3.
        for (int g = 0; g < 12; ++g)
            fill(QString("%1/g%2").arg(r).arg(g),
                 QString("1.jpg=%1,2.jpg=%2,3.jpg=3").arg(g % 3).arg(g % 4 + 10));
        AppSettings::instance()->setInt(NE_MAX, 4);
        QList<QSet<QString>> res;
        // The second run with three workers also checks that two threaded runs agree with each
        // other, whatever their scheduling.
        for (int w : {1, 3, 3}) {
            AppSettings::instance()->setBool(WEK, w > 1);
            AppSettings::instance()->setInt(N_THREAD, w);
            DataBinGroup d;
            QVERIFY(run(d, {r}));
            res << edgeSet(d, r);
        }
        QVERIFY(!res[0].isEmpty());
        QCOMPARE(res[1], res[0]);
        QCOMPARE(res[2], res[0]);
    }

    // File edits and their inverses leave disk and graph as they were.
    void fileEditsWithInverse() {
        AppSettings::instance()->setInt(GRP_SIM_TYPE, 3);
        AppSettings::instance()->setInt(GRP_SIM_TYPE_DEF, 3);
        QTemporaryDir tmp;
        const QString r = tmp.path();
        fill(r + "/p/a", "a.jpg=1,b.jpg=2,c.jpg=3");
        fill(r + "/q/a", "a.jpg=1,b.jpg=2,c.jpg=3");
        AppSettings::instance()->setString(DUST_PATH, r + "/dust");
        QDir().mkpath(r + "/dust");
        DataBinGroup d;
        QVERIFY(run(d, {r}));
        NodeBinGroup *g = d.nodeOfPath(r + "/p/a", Side::Target);
        QVERIFY(g);
        const QSet<QString> before = edgeSet(d, r);
        QCOMPARE(before, (QSet<QString>{"/p/a|/q/a|1:1:1"}));
        const QList<QByteArray> md5s = g->lMd5;

        // swap two names through the list rename, then swap back
        QStringList to{"b.jpg", "a.jpg"};
        // A swap cannot be done by renaming one file after the other, since each target name is
        // still taken by the other source.
        QVERIFY(d.renameFileList(g, {"a.jpg", "b.jpg"}, to));
        QCOMPARE(to, (QStringList{"b.jpg", "a.jpg"}));
        QCOMPARE(testutil::readFile(r + "/p/a/a.jpg"), bytesOf(2));
        // the same sets of names and digests: the key stays, the digests follow their files
        QCOMPARE(edgeSet(d, r), before);
        // Digests are kept in the order of the sorted names, so entry 0 still means a.jpg and now
        // carries what was b.jpg's digest.
        QCOMPARE(g->lMd5[0], md5s[1]);
        QCOMPARE(g->lMd5[1], md5s[0]);
        QStringList back{"a.jpg", "b.jpg"};
        QVERIFY(d.renameFileList(g, {"b.jpg", "a.jpg"}, back));
        QCOMPARE(testutil::readFile(r + "/p/a/a.jpg"), bytesOf(1));
        QCOMPARE(g->lMd5, md5s);
        QCOMPARE(edgeSet(d, r), before);

        // rename one file and back
        QString nn = "z.jpg";
        QVERIFY(d.renameFile(g, "c.jpg", nn));
        QCOMPARE(g->lFileName, (QStringList{"a.jpg", "b.jpg", "z.jpg"}));
        // All digests still match, but z.jpg has no partner among the names, so the name part
        // drops to 0.
        QCOMPARE(edgeSet(d, r), (QSet<QString>{"/p/a|/q/a|1:0..100"}));
        QString old = "c.jpg";
        QVERIFY(d.renameFile(g, "z.jpg", old));
        QCOMPARE(edgeSet(d, r), before);
        QString taken = "a.jpg"; // target exists: refused, nothing changes
        // A single rename refuses a taken name, unlike a move between groups, which picks a free
        // numbered one.
        QVERIFY(!d.renameFile(g, "b.jpg", taken));
        QVERIFY(QFile::exists(r + "/p/a/b.jpg"));

        // delete into the dust folder and restore
        QString dust;
        QVERIFY(d.deleteFile(g, "b.jpg", dust));
        QCOMPARE(dust, r + "/dust/b.jpg");
        // The remaining seeds 1 and 3 are both in the other group, 2 of 2 = 100, but that group
        // has one more, so the first part is 0.
        QCOMPARE(edgeSet(d, r), (QSet<QString>{"/p/a|/q/a|0:1..100"}));
        QString name = "b.jpg";
        QVERIFY(d.restoreFile(g, dust, name));
        QCOMPARE(name, QString("b.jpg"));
        // The restored digest has to return to its old place in the middle, not to the end of the
        // list.
        QCOMPARE(g->lMd5, md5s);
        QCOMPARE(edgeSet(d, r), before);

        // names that leave the group folder are refused
        QString out = "../escape.jpg";
        QVERIFY(!d.renameFile(g, "a.jpg", out));
        QStringList outList{"../x.jpg"};
        QVERIFY(!d.renameFileList(g, {"a.jpg"}, outList));
        QVERIFY(QFile::exists(r + "/p/a/a.jpg"));
        QVERIFY(!QFile::exists(r + "/p/escape.jpg"));
    }

    // Files moved between groups and back; a failed step moves nothing.
    void moveFilesWithInverse() {
        AppSettings::instance()->setInt(GRP_SIM_TYPE, 3);
        AppSettings::instance()->setInt(GRP_SIM_TYPE_DEF, 3);
        QTemporaryDir tmp;
        const QString r = tmp.path();
        fill(r + "/p/a", "a.jpg=1,b.jpg=2");
        fill(r + "/p/b", "c.jpg=3");
        fill(r + "/p/c", "a.jpg=1,d.jpg=4");
        DataBinGroup d;
        QVERIFY(run(d, {r + "/p"}));
        NodeBinGroup *a = d.nodeOfPath(r + "/p/a", Side::Target);
        NodeBinGroup *b = d.nodeOfPath(r + "/p/b", Side::Target);
        NodeBinGroup *c = d.nodeOfPath(r + "/p/c", Side::Target);
        QVERIFY(a && b && c);
        // Copies are taken before the edits because the nodes are changed in place.
        const QSet<QString> before = edgeSet(d, r);
        QCOMPARE(before, (QSet<QString>{"/p/a|/p/c|0:0..50"}));
        const QStringList aNames = a->lFileName, cNames = c->lFileName;
        const QList<QByteArray> aMd5 = a->lMd5, cMd5 = c->lMd5;

        // into b: b now shares a.jpg with c, a shares nothing any more
        QStringList to{"a.jpg"};
        QVERIFY(d.moveFilesBetweenGroups(a, b, {"a.jpg"}, to));
        QCOMPARE(to, QStringList{"a.jpg"});
        QVERIFY(QFile::exists(r + "/p/b/a.jpg") && !QFile::exists(r + "/p/a/a.jpg"));
        QCOMPARE(b->lFileName, (QStringList{"a.jpg", "c.jpg"}));
        QCOMPARE(b->lMd5.first(), aMd5.first());
        QCOMPARE(edgeSet(d, r), (QSet<QString>{"/p/b|/p/c|0:0..50"}));
        QStringList back{"a.jpg"};
        // The names reported by the first move serve as the sources of the way back, which matters
        // when a move had to choose another name.
        QVERIFY(d.moveFilesBetweenGroups(b, a, to, back));
        QCOMPARE(a->lFileName, aNames);
        QCOMPARE(a->lMd5, aMd5);
        QCOMPARE(edgeSet(d, r), before);

        // into c, which has an a.jpg already: a free numbered name is reported
        QStringList toC{"a.jpg"};
        // Both files called a.jpg have the same bytes, yet neither replaces the other.
        QVERIFY(d.moveFilesBetweenGroups(a, c, {"a.jpg"}, toC));
        QCOMPARE(toC, QStringList{"a(1).jpg"});
        // '(' sorts before '.', so the numbered copy comes first in the list.
        QCOMPARE(c->lFileName, (QStringList{"a(1).jpg", "a.jpg", "d.jpg"}));
        // a keeps only seed 2 and b has only seed 3, so neither shares anything with c, which now
        // holds seed 1 twice.
        QCOMPARE(edgeSet(d, r), QSet<QString>{});
        QStringList backC{"a.jpg"};
        QVERIFY(d.moveFilesBetweenGroups(c, a, toC, backC));
        QCOMPARE(c->lFileName, cNames);
        QCOMPARE(c->lMd5, cMd5);
        QCOMPARE(edgeSet(d, r), before);

        // a move that cannot be made takes the earlier ones back; unknown names change nothing
        QStringList bad{"b.jpg", "no/such/a.jpg"};
        // The order matters: b.jpg can be moved, and the second target lies in a folder that does
        // not exist, so there is a finished move to take back.
        QVERIFY(!d.moveFilesBetweenGroups(a, b, {"b.jpg", "a.jpg"}, bad));
        QStringList unknown{"z.jpg"};
        QVERIFY(!d.moveFilesBetweenGroups(a, b, {"z.jpg"}, unknown));
        QCOMPARE(QDir(r + "/p/a").entryList(QDir::Files), (QStringList{"a.jpg", "b.jpg"}));
        QCOMPARE(QDir(r + "/p/b").entryList(QDir::Files), (QStringList{"c.jpg"}));
        QCOMPARE(a->lFileName, aNames);
        QCOMPARE(edgeSet(d, r), before);
    }

    // A list rename that fails half-way rolls back every step.
    void listRenameRollsBack() {
        QTemporaryDir tmp;
        const QString r = tmp.path();
        fill(r + "/p/a", "a.jpg=1,b.jpg=2");
        fill(r + "/p/b", "a.jpg=1,b.jpg=2");
        DataBinGroup d;
        QVERIFY(run(d, {r}));
        NodeBinGroup *g = d.nodeOfPath(r + "/p/a", Side::Target);
        QVERIFY(g);
        const QStringList names = g->lFileName;
        QStringList to{"x.jpg", "y.jpg"};
        // the second source does not exist: pass 1 fails after the first move
        QVERIFY(!d.renameFileList(g, {"a.jpg", "missing.jpg"}, to));
        QVERIFY(QFile::exists(r + "/p/a/a.jpg"));
        // The full listing also shows that no intermediate name was left behind in the folder.
        QCOMPARE(QDir(r + "/p/a").entryList(QDir::Files), (QStringList{"a.jpg", "b.jpg"}));
        QCOMPARE(g->lFileName, names);
    }

    void groupRenameAndDelete() {
        QTemporaryDir tmp;
        const QString r = tmp.path();
        fill(r + "/p/a", "a.jpg=1");
        fill(r + "/p/b", "a.jpg=1");
        fill(r + "/p/c", "a.jpg=7");
        AppSettings::instance()->setBool(B_UNION_DUST, true);
        AppSettings::instance()->setString(DUST_PATH, r + "/dust");
        QDir().mkpath(r + "/dust");
        DataBinGroup d;
        QVERIFY(run(d, {r + "/p"}));
        NodeBinGroup *a = d.nodeOfPath(r + "/p/a", Side::Target);
        QString np = r + "/p/c"; // taken: a free numbered name
        QVERIFY(d.renameGroupPath(a, np));
        QCOMPARE(np, r + "/p/c(1)");
        // The expected text puts the smaller path first, so the renamed group moves from first to
        // second end.
        QCOMPARE(edgeSet(d, r), (QSet<QString>{"/p/b|/p/c(1)|1:1:0"}));
        QString back = r + "/p/a";
        QVERIFY(d.renameGroupPath(a, back));
        QCOMPARE(edgeSet(d, r), (QSet<QString>{"/p/a|/p/b|1:1:0"}));
        QString dust;
        QVERIFY(d.deleteNode(a, dust));
        // deleteNode takes the node out of the graph without freeing it, so the caller has to.
        delete a;
        QCOMPARE(dust, r + "/dust/a");
        QVERIFY(QFileInfo(dust).isDir());
        QCOMPARE(d.edgeCount(Side::Target), 0);
        QCOMPARE(d.nodeCount(Side::Target), 2);
    }
};

// Supplies main() for the test class. The .moc include has to follow because a Q_OBJECT class is
// declared in this source file and not in a header.
QTEST_MAIN(TstBinGroup)
#include "tst_bin_group.moc"
