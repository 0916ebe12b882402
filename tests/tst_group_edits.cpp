// Group file edits shared by the group engines: names that reach outside a group are refused, list
// renames never touch unrelated files and roll back, dust targets use the last name part only; the
// engines' edits (Bin and AvgHash) report what they did and leave everything alone when refused.
#include "AppSettings.h"
#include "AuxFile.h"
#include "DataAvgHashGroup.h"
#include "DataBinGroup.h"
#include "GroupFileEdits.h"
#include "ImgFeatureAvgHash.h"
#include "NodeAvgHashGroup.h"
#include "NodeBinGroup.h"
#include "TestUtil.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

using testutil::readFile;
using testutil::treeOf;
using testutil::writeFile;

class TstGroupEdits : public QObject {
    Q_OBJECT

private:
    // root/g/{a.jpg,b.jpg,sub/c.jpg}, root/h/d.jpg, root/outside/v.txt, root/dust/
    static void makeTree(const QString &root) {
        QVERIFY(writeFile(root + "/g/a.jpg", "A"));
        QVERIFY(writeFile(root + "/g/b.jpg", "B"));
        QVERIFY(writeFile(root + "/g/sub/c.jpg", "C"));
        QVERIFY(writeFile(root + "/h/d.jpg", "D"));
        QVERIFY(writeFile(root + "/outside/v.txt", "V"));
        QVERIFY(QDir().mkpath(root + "/dust"));
    }

private slots:
    void unsafeNamesAreRefused_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("name");
        const QStringList ops = {"rename from", "rename to", "list from", "list to", "dust",
                                 "restore",     "move from", "move to"};
        const QStringList names = {"../outside/v.txt", "sub/../../outside/v.txt", "/abs/v.txt", "..",
                                   "",                 "a\\..\\..\\v.txt",         "C:/v.txt"};
        for (const QString &op : ops)
            for (const QString &n : names)
                QTest::addRow("%s %s", qPrintable(op), qPrintable(n.isEmpty() ? QString("<empty>") : n))
                    << op << n;
    }

    // The disk half refuses every name that could leave the group, whatever the operation, and
    // touches nothing.
    void unsafeNamesAreRefused() {
        QFETCH(QString, op);
        QFETCH(QString, name);
        QTemporaryDir tmp;
        const QString r = tmp.path();
        makeTree(r);
        QVERIFY(writeFile(r + "/dust/x.jpg", "X"));
        const QStringList before = treeOf(r);
        const QString g = r + "/g";
        bool ok = true;
        QString s = name, dust;
        QStringList to;
        if (op == "rename from") {
            s = "moved.jpg";
            ok = renameInGroup(g, name, s);
        } else if (op == "rename to") {
            ok = renameInGroup(g, "a.jpg", s);
        } else if (op == "list from") {
            to = QStringList{"n1.jpg", "n2.jpg"};
            ok = renameListInGroup(g, {"a.jpg", name}, to);
        } else if (op == "list to") {
            to = QStringList{"n1.jpg", name};
            ok = renameListInGroup(g, {"a.jpg", "b.jpg"}, to);
        } else if (op == "dust") {
            ok = deleteToDust(g, name, r + "/dust", dust);
        } else if (op == "restore") {
            ok = restoreFromDust(g, r + "/dust/x.jpg", s);
        } else if (op == "move from") {
            to = QStringList{"m1.jpg", "m2.jpg"};
            ok = moveBetweenGroups(g, r + "/h", {"a.jpg", name}, to);
        } else {
            to = QStringList{"m1.jpg", name};
            ok = moveBetweenGroups(g, r + "/h", {"a.jpg", "b.jpg"}, to);
        }
        QVERIFY(!ok);
        QCOMPARE(treeOf(r), before);
        QCOMPARE(readFile(r + "/outside/v.txt"), QByteArray("V"));
    }

    void safeNames_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << QStringList{"a.jpg", "sub/b.jpg"} << true;
        QTest::newRow("dot part") << QStringList{"./a.jpg"} << true;
        QTest::newRow("twice") << QStringList{"a.jpg", "a.jpg"} << false;
        QTest::newRow("twice after cleaning") << QStringList{"a.jpg", "./a.jpg"} << false;
        QTest::newRow("dot dot") << QStringList{"a.jpg", "../a.jpg"} << false;
        QTest::newRow("only dot") << QStringList{"."} << false;
    }
    void safeNames() {
        QFETCH(QStringList, names);
        QFETCH(bool, safe);
        QCOMPARE(areSafeDistinctGroupNames(names), safe);
    }

    // An unrelated file carrying a temporary-looking name stays where it is and keeps its bytes;
    // names can be swapped; the undo (reverse rename) gives back the first state.
    void listRenameLeavesUnrelatedFilesAlone() {
        QTemporaryDir tmp;
        const QString r = tmp.path();
        makeTree(r);
        const QString g = r + "/g";
        QVERIFY(writeFile(g + "/x.jpg_", "unrelated"));
        QVERIFY(writeFile(g + "/a.jpg_", "unrelated too"));
        QStringList to{"x.jpg"};
        QVERIFY(renameListInGroup(g, {"a.jpg"}, to));
        QCOMPARE(to, QStringList{"x.jpg"});
        QCOMPARE(readFile(g + "/x.jpg"), QByteArray("A"));
        QCOMPARE(readFile(g + "/x.jpg_"), QByteArray("unrelated"));
        QCOMPARE(readFile(g + "/a.jpg_"), QByteArray("unrelated too"));
        QVERIFY(!QFile::exists(g + "/a.jpg"));
        QStringList back{"a.jpg"};
        QVERIFY(renameListInGroup(g, to, back));
        QCOMPARE(readFile(g + "/a.jpg"), QByteArray("A"));
        QCOMPARE(readFile(g + "/x.jpg_"), QByteArray("unrelated"));

        QStringList swap{"b.jpg", "a.jpg"};
        QVERIFY(renameListInGroup(g, {"a.jpg", "b.jpg"}, swap));
        QCOMPARE(readFile(g + "/a.jpg"), QByteArray("B"));
        QCOMPARE(readFile(g + "/b.jpg"), QByteArray("A"));

        // A wanted name held by a file outside the batch gives way to a free numbered one.
        QVERIFY(writeFile(g + "/taken.jpg", "T"));
        QStringList toTaken{"taken.jpg"};
        QVERIFY(renameListInGroup(g, {"a.jpg"}, toTaken));
        QCOMPARE(toTaken, QStringList{"taken(1).jpg"});
        QCOMPARE(readFile(g + "/taken.jpg"), QByteArray("T"));
    }

    // A batch with a file that is not there, or a rename into a missing folder, puts every file
    // back under its old name.
    void listRenameRollsBack_data() {
        QTest::addColumn<QStringList>("from");
        QTest::addColumn<QStringList>("to");
        QTest::newRow("missing source") << QStringList{"a.jpg", "gone.jpg"} << QStringList{"n.jpg", "m.jpg"};
        QTest::newRow("missing folder") << QStringList{"a.jpg", "b.jpg"}
                                        << QStringList{"n.jpg", "no/such/m.jpg"};
        QTest::newRow("lengths differ") << QStringList{"a.jpg", "b.jpg"} << QStringList{"n.jpg"};
        QTest::newRow("source twice") << QStringList{"a.jpg", "a.jpg"} << QStringList{"n.jpg", "m.jpg"};
    }
    void listRenameRollsBack() {
        QFETCH(QStringList, from);
        QFETCH(QStringList, to);
        QTemporaryDir tmp;
        const QString r = tmp.path();
        makeTree(r);
        const QStringList before = treeOf(r);
        const QStringList wanted = to;
        QVERIFY(!renameListInGroup(r + "/g", from, to));
        QCOMPARE(to, wanted);
        QCOMPARE(treeOf(r), before);
        QCOMPARE(readFile(r + "/g/a.jpg"), QByteArray("A"));
    }

    // The dust gets the last name part, made free; a name with folders makes no folders there.
    void dustTargetsUseLastNamePart() {
        QTemporaryDir tmp;
        const QString r = tmp.path();
        makeTree(r);
        QVERIFY(writeFile(r + "/dust/c.jpg", "old"));
        QString dust;
        QVERIFY(deleteToDust(r + "/g", "sub/c.jpg", r + "/dust", dust));
        QCOMPARE(dust, r + "/dust/c(1).jpg");
        QCOMPARE(readFile(dust), QByteArray("C"));
        QCOMPARE(readFile(r + "/dust/c.jpg"), QByteArray("old"));
        QString name = "sub/c.jpg";
        QVERIFY(restoreFromDust(r + "/g", dust, name));
        QCOMPARE(name, QString("sub/c.jpg"));
        QCOMPARE(readFile(r + "/g/sub/c.jpg"), QByteArray("C"));
        // Nothing at the source: nothing reported.
        QVERIFY(!deleteToDust(r + "/g", "gone.jpg", r + "/dust", dust));
        QVERIFY(!restoreFromDust(r + "/g", r + "/dust/gone.jpg", name));
    }

    void moveBetweenGroupsRollsBack() {
        QTemporaryDir tmp;
        const QString r = tmp.path();
        makeTree(r);
        const QStringList before = treeOf(r);
        QStringList to{"a.jpg", "no/such/b.jpg"};
        QVERIFY(!moveBetweenGroups(r + "/g", r + "/h", {"a.jpg", "b.jpg"}, to));
        QCOMPARE(treeOf(r), before);
        QStringList ok{"d.jpg"};
        QVERIFY(writeFile(r + "/g/d.jpg", "gd"));
        QVERIFY(moveBetweenGroups(r + "/g", r + "/h", {"d.jpg"}, ok));
        QCOMPARE(ok, QStringList{"d(1).jpg"});
        QCOMPARE(readFile(r + "/h/d(1).jpg"), QByteArray("gd"));
        QCOMPARE(readFile(r + "/h/d.jpg"), QByteArray("D"));
    }

    // The list half: values follow their names through renames, removals and additions; lists
    // that are not parallel keep their values as they are.
    void listHalfKeepsValuesWithNames() {
        QStringList names{"b", "a", "c"};
        QList<int> values{2, 1, 3};
        GroupFileList<int> l(names, values);
        l.rename({"a", "c"}, {"z", "b0"});
        QCOMPARE(names, QStringList({"b", "b0", "z"}));
        QCOMPARE(values, QList<int>({2, 3, 1}));
        int v = 0;
        QVERIFY(l.take("b0", &v));
        QCOMPARE(v, 3);
        QVERIFY(!l.take("nope", &v));
        l.add("a", 9);
        QCOMPARE(names, QStringList({"a", "b", "z"}));
        QCOMPARE(values, QList<int>({9, 2, 1}));

        QStringList reps{"c", "a", "b", "e"};
        QList<int> two{7, 8};
        GroupFileList<int> r(reps, two);
        QVERIFY(r.take("a", &v));
        r.add("d", 5);
        QCOMPARE(reps, QStringList({"b", "c", "d", "e"}));
        QCOMPARE(two, QList<int>({7, 8}));

        QStringList loaded{"ok.jpg", "../x.jpg", "/abs.jpg", "sub/y.jpg"};
        QList<int> lv{1, 2, 3, 4};
        QCOMPARE(dropUnsafeGroupNames(loaded, lv), 2);
        QCOMPARE(loaded, QStringList({"ok.jpg", "sub/y.jpg"}));
        QCOMPARE(lv, QList<int>({1, 4}));
    }

    // The AvgHash group engine: an unrelated "x.jpg_" is not renamed in place of a.jpg, the move
    // and list rename report failure, and a hostile name (as a data file may hold) moves nothing.
    void avgHashGroupEdits() {
        QTemporaryDir tmp;
        const QString r = tmp.path();
        AppSettings::instance()->setString(DUST_PATH, r + "/dust");
        QVERIFY(QDir().mkpath(r + "/dust"));
        QVERIFY(QDir().mkpath(r + "/G"));
        QVERIFY(QDir().mkpath(r + "/H"));
        QVERIFY(testutil::makeImage(32, 32, Qt::black, Qt::white, 1).save(r + "/G/a.jpg"));
        QVERIFY(testutil::makeImage(32, 32, Qt::black, Qt::white, 2).save(r + "/G/b.jpg"));
        QVERIFY(testutil::makeImage(32, 32, Qt::black, Qt::white, 3).save(r + "/H/c.jpg"));
        QVERIFY(writeFile(r + "/G/x.jpg_", "unrelated"));
        QVERIFY(writeFile(r + "/outside/v.txt", "V"));
        DataAvgHashGroup d;
        d.setImgFeature(new ImgFeatureAvgHash);
        auto *g = dynamic_cast<NodeAvgHashGroup *>(d.newNodeOfPath(r + "/G"));
        auto *h = dynamic_cast<NodeAvgHashGroup *>(d.newNodeOfPath(r + "/H"));
        QVERIFY(g && h);

        QStringList to{"x.jpg"};
        QVERIFY(d.renameFileList(g, {"a.jpg"}, to));
        QCOMPARE(to, QStringList{"x.jpg"});
        QVERIFY(QFile::exists(r + "/G/x.jpg") && !QFile::exists(r + "/G/a.jpg"));
        QCOMPARE(readFile(r + "/G/x.jpg_"), QByteArray("unrelated"));
        QCOMPARE(g->files, QStringList({"b.jpg", "x.jpg"}));
        QStringList back{"a.jpg"};
        QVERIFY(d.renameFileList(g, to, back));
        QCOMPARE(g->files, QStringList({"a.jpg", "b.jpg"}));
        QCOMPARE(readFile(r + "/G/x.jpg_"), QByteArray("unrelated"));

        // A member name from a crafted data file.
        g->files.append("../outside/v.txt");
        g->hashes.append(FeatureAvgHash());
        const QStringList files = g->files;
        const QStringList before = treeOf(r);
        QString dust, name = "../outside/v.txt", newName = "../../v.txt";
        QVERIFY(!d.deleteFile(g, "../outside/v.txt", dust));
        QVERIFY(!d.renameFile(g, "../outside/v.txt", newName));
        newName = "../moved.jpg";
        QVERIFY(!d.renameFile(g, "a.jpg", newName));
        QVERIFY(!d.restoreFile(g, r + "/outside/v.txt", name));
        QStringList moved{"v.txt"};
        QVERIFY(!d.moveFilesBetweenGroups(g, h, {"../outside/v.txt"}, moved));
        QStringList hostileList{"../../v.txt"};
        QVERIFY(!d.renameFileList(g, {"../outside/v.txt"}, hostileList));
        QCOMPARE(treeOf(r), before);
        QCOMPARE(g->files, files);
        QCOMPARE(h->files, QStringList{"c.jpg"});
        AppSettings::release();
    }

    // A folder group read from a data record keeps no name that leaves the folder.
    void loadedGroupsDropUnsafeNames() {
        NodeAvgHashGroup ag(7, "/p/g", {"a.jpg", "../../etc/passwd", "s/b.jpg"}, {}, 1);
        ag.bDir = true;
        NodeBinGroup bg(8, "/p/h", {"../v.txt", "c.jpg"}, {"d1", "d2"}, 1);
        bg.bDir = true;
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            ag.write(out);
            bg.write(out);
        }
        QDataStream in(bytes);
        NodeAvgHashGroup ar;
        NodeBinGroup br;
        ar.read(in);
        br.read(in);
        QCOMPARE(ar.files, QStringList({"a.jpg", "s/b.jpg"}));
        QCOMPARE(br.lFileName, QStringList{"c.jpg"});
        QCOMPARE(br.lMd5, QList<QByteArray>{"d2"});
    }
};

QTEST_MAIN(TstGroupEdits)
#include "tst_group_edits.moc"
