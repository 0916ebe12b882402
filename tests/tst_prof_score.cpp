// Evaluation harness without the engines: pair keys, answer and pair files, the evaluation CSV,
// hit counting and the similarity band table.
#include "ProfScore.h"
#include "ProfileAux.h"
#include "TestUtil.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>
#include <sys/stat.h>

// Qt Test runs a slot once for each row that the slot of the same name ending in _data sets up, so
// adding a case usually means adding a row. Inputs are written as small text files into the shared
// temporary folder and then handed to the readers by path.
class TstProfScore : public QObject {
    Q_OBJECT

private:
    // Goes away with its contents when the test object is destroyed. Relative names in an answer
    // file made by textFile resolve against this folder.
    QTemporaryDir tmp;
    // Shared by textFile and the output names in evalCsv. It is raised before use and never reset,
    // so the first file is f1.txt and no data row picks up the numbered file of an earlier one.
    int nFile = 0;

    // A fresh file with the text; returns its path.
    QString textFile(const QByteArray &text, const QString &name = QString()) {
        // An explicit name leaves the counter alone, and using the same name twice gives the same
        // path.
        const QString p = tmp.filePath(name.isEmpty() ? QStringLiteral("f%1.txt").arg(++nFile) : name);
        testutil::writeFile(p, text);
        return p;
    }
    static QStringList lines(const QString &path) {
        // Splitting "a\nb\n" gives "a", "b" and an empty tail, which is dropped. Only one such
        // tail goes, so an extra blank line at the end of a file still shows up in a comparison.
        // An empty file gives an empty list.
        QStringList l = QString::fromLocal8Bit(testutil::readFile(path)).split(QLatin1Char('\n'));
        if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
        return l;
    }

private slots:
    // Runs before the other slots; if it fails, Qt Test skips them.
    void initTestCase() { QVERIFY(tmp.isValid()); }

    // A pair must have one key whichever way round a file names it, or a result line "b,a" would
    // miss the answer "a,b".
    void pairKeyOrdersPaths() {
        QCOMPARE(pairKeyOf(QStringLiteral("b.jpg"), QStringLiteral("a.jpg")), QStringLiteral("a.jpg,b.jpg"));
        QCOMPARE(pairKeyOf(QStringLiteral("a.jpg"), QStringLiteral("b.jpg")), QStringLiteral("a.jpg,b.jpg"));
        // Code-unit order: upper case sorts before lower case.
        QCOMPARE(pairKeyOf(QStringLiteral("a.jpg"), QStringLiteral("B.jpg")), QStringLiteral("B.jpg,a.jpg"));
    }

    // The count for "a,b" starts at two: the first take leaves one, the second empties it and the
    // third fails.
    void multisetTakesEachOccurrenceOnce() {
        PairMultiset m({QStringLiteral("a,b"), QStringLiteral("a,b"), QStringLiteral("c,d")});
        QCOMPARE(m.remaining(), 3);
        QVERIFY(m.take(QStringLiteral("a,b")));
        // Looking must not consume: if it did, the next take would find nothing left.
        QVERIFY(m.contains(QStringLiteral("a,b")));
        QVERIFY(m.take(QStringLiteral("a,b")));
        QVERIFY(!m.take(QStringLiteral("a,b")));
        QVERIFY(!m.take(QStringLiteral("x,y")));
        // Two of the three entries were taken. The failed takes, one on a used-up key and one on
        // an unknown key, leave the count alone.
        QCOMPARE(m.remaining(), 1);
    }

    // Bands are 0.05 wide, numbered from 0 at the bottom to 20 at 1.0.
    void bandIndex_data() {
        QTest::addColumn<float>("sim");
        QTest::addColumn<int>("band");
        QTest::newRow("1.0") << 1.0f << 20;
        // 0.95f is stored as about 0.94999999, just under the edge, so it belongs to band 18. A
        // product with 20 rounded to float would become exactly 19, so the row also guards against
        // that shortcut. 0.85f is stored slightly above its edge and stays in 17.
        QTest::newRow("0.95") << 0.95f << 18;
        QTest::newRow("0.85") << 0.85f << 17;
        QTest::newRow("0.70 just below") << 0.70f << 13;
        QTest::newRow("0.05") << 0.05f << 1;
        QTest::newRow("0") << 0.0f << 0;
        // Values outside 0 to 1 are clamped to the end bands and not rejected.
        QTest::newRow("above the table") << 1.5f << 20;
        QTest::newRow("below the table") << -0.3f << 0;
        // NaN compares false with everything, so clamping cannot place it; -1 marks it as having
        // no band.
        QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << -1;
    }
    void bandIndex() {
        QFETCH(float, sim);
        QFETCH(int, band);
        QCOMPARE(BandTable::bandIndex(sim), band);
    }

    // add takes its hits out of the two multisets passed in, so the calls share state: a key used
    // up by one call cannot score in a later one.
    void bandTableCountsPerBand() {
        PairMultiset right({QStringLiteral("a,b"), QStringLiteral("c,d")});
        PairMultiset simi({QStringLiteral("a,b"), QStringLiteral("e,f")});
        BandTable t;
        t.add(QStringLiteral("a,b"), 1.0f, right, simi);  // right and similar at once
        t.add(QStringLiteral("e,f"), 0.85f, right, simi); // similar
        t.add(QStringLiteral("x,y"), 0.85f, right, simi); // neither
        t.add(QStringLiteral("c,d"), 0.70f, right, simi); // right, band 13
        t.add(QStringLiteral("g,h"), std::numeric_limits<float>::quiet_NaN(), right, simi);
        const QStringList l = t.lines();
        // One header and 21 bands, highest first, so the line at index i holds band 21 - i: index
        // 4 is band 17 (0.85) and index 8 is band 13 (0.65).
        QCOMPARE(l.size(), 22);
        QCOMPARE(l.at(0), QStringLiteral("ival,total,nRightHit,nSimiHit,nR_S"));
        // One pair that is both right and similar counts once in the total but twice in nR_S,
        // which is the sum of the two hit columns.
        QCOMPARE(l.at(1), QStringLiteral("1,1,1,1,2"));
        QCOMPARE(l.at(2), QStringLiteral("0.95,0,0,0,0"));
        // Both 0.85 pairs count in the total, but only "e,f" is a hit.
        QCOMPARE(l.at(4), QStringLiteral("0.85,2,0,1,1"));
        QCOMPARE(l.at(8), QStringLiteral("0.65,1,1,0,1"));
        QCOMPARE(l.at(20), QStringLiteral("0.05,0,0,0,0"));
        QCOMPARE(l.at(21), QStringLiteral("0,0,0,0,0"));
        // The NaN pair is counted here and in none of the band rows, whose totals add up to four
        // for the five calls.
        QCOMPARE(t.nNoBand, 1);
        QCOMPARE(right.remaining(), 0);
        QCOMPARE(simi.remaining(), 0);
    }

    // The Ign figures are what the multisets still hold when lines is called, so the same
    // multisets must go to add and to lines.
    void binScoreHitsAndMisses() {
        PairMultiset right({QStringLiteral("a,b"), QStringLiteral("a,b"), QStringLiteral("c,d"),
                            QStringLiteral("e,f"), QStringLiteral("g,h")});
        PairMultiset simi({QStringLiteral("a,b")});
        BinScore s;
        QCOMPARE(s.lines(right, simi),
                 QStringList({"nRightHit,nSimiHit,total", "0,0,0", "nRightIgn,nSimiIgn,total", "5,1,6"}));
        s.add(QStringLiteral("a,b"), true, right, simi);  // hits right and similar
        // With false the pair is neither counted in the total nor taken from the multiset, so
        // "c,d" remains among the ignored answers.
        s.add(QStringLiteral("c,d"), false, right, simi); // different content: never a hit
        s.add(QStringLiteral("x,y"), true, right, simi);
        // Of the five right entries only one "a,b" was taken, which leaves four, the second "a,b"
        // among them. "x,y" raises the total to 2 without a hit.
        QCOMPARE(s.lines(right, simi),
                 QStringList({"nRightHit,nSimiHit,total", "1,1,2", "nRightIgn,nSimiIgn,total", "4,0,4"}));
    }

    void answerFile_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("keys"); // relative to the answer file's folder ("@/")
        QTest::newRow("curpath base, trimmed")
            << QByteArray("#base,curpath\n x.jpg , y.jpg \n") << QStringList{"@/x.jpg,@/y.jpg"};
        QTest::newRow("CurPath any case")
            << QByteArray("#base, CurPath \nx.jpg,y.jpg\n") << QStringList{"@/x.jpg,@/y.jpg"};
        QTest::newRow("relative base")
            << QByteArray("#base,imgs\nb.jpg,a.jpg\n") << QStringList{"@/imgs/a.jpg,@/imgs/b.jpg"};
        QTest::newRow("no base") << QByteArray("b.jpg,a.jpg\n") << QStringList{"@/a.jpg,@/b.jpg"};
        // A base holds for the lines after it until the next one, so the same two names give two
        // different keys.
        QTest::newRow("later base replaces") << QByteArray("#base,p\na.jpg,b.jpg\n#base,q\na.jpg,b.jpg\n")
                                             << QStringList{"@/p/a.jpg,@/p/b.jpg", "@/q/a.jpg,@/q/b.jpg"};
        // The keyword is matched with its case, unlike the value curpath above, so this line is
        // skipped and the names resolve against the answer file's folder.
        QTest::newRow("#BASE is a comment")
            << QByteArray("#BASE,imgs\na.jpg,b.jpg\n") << QStringList{"@/a.jpg,@/b.jpg"};
        QTest::newRow("comments") << QByteArray("# x,y\n// x,y\na.jpg,b.jpg\n")
                                  << QStringList{"@/a.jpg,@/b.jpg"};
        // Both lines give the same key and both stay, which lets PairMultiset count the answer
        // twice.
        QTest::newRow("both orders kept")
            << QByteArray("b.jpg,a.jpg\na.jpg,b.jpg\n") << QStringList{"@/a.jpg,@/b.jpg", "@/a.jpg,@/b.jpg"};
        QTest::newRow("third field ignored, one field line ignored")
            << QByteArray("a.jpg,b.jpg,c.jpg\nlonely.jpg\n\n") << QStringList{"@/a.jpg,@/b.jpg"};
        QTest::newRow("quoted field") << QByteArray("\"a.jpg\",b.jpg\n") << QStringList{"@/a.jpg,@/b.jpg"};
        // The expected order needs a temporary folder whose path sorts after "/abs", as one under
        // "/tmp" does.
        QTest::newRow("absolute entry unchanged")
            << QByteArray("/abs/x.jpg,a.jpg\n") << QStringList{"/abs/x.jpg,@/a.jpg"};
        // Paths are joined without being normalised. After the common folder, "../" sorts before
        // "./" because '.' comes before '/' in code-unit order.
        QTest::newRow("dots left as written")
            << QByteArray("../a.jpg,./b.jpg\n") << QStringList{"@/../a.jpg,@/./b.jpg"};
        QTest::newRow("same path recorded") << QByteArray("a.jpg,a.jpg\n") << QStringList{"@/a.jpg,@/a.jpg"};
        // A carriage return left on the line would end up in the base folder name and in the
        // second path.
        QTest::newRow("crlf line ends")
            << QByteArray("#base,imgs\r\na.jpg,b.jpg\r\n") << QStringList{"@/imgs/a.jpg,@/imgs/b.jpg"};
    }
    void answerFile() {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, keys);
        const QString path = textFile(text);
        const QString dir = QFileInfo(path).absolutePath();
        // The entry already in the list shows that the reader appends and does not replace.
        QStringList got{QStringLiteral("kept")};
        QVERIFY(readAnswerFile(path, got));
        QStringList want{QStringLiteral("kept")};
        // Taken by value because replace changes the string in place.
        for (QString k : keys)
            want << k.replace(QStringLiteral("@"), dir);
        QCOMPARE(got, want);
    }

    // A missing file and a folder both make the reader return false, with the caller's list
    // untouched.
    void answerFileMissingOrNotRegular() {
        QStringList got{QStringLiteral("kept")};
        QVERIFY(!readAnswerFile(tmp.filePath(QStringLiteral("nope.txt")), got));
        QVERIFY(!readAnswerFile(tmp.path(), got));
        QCOMPARE(got, QStringList{QStringLiteral("kept")});
    }

    void answerEntriesNamingNonRegularFilesAreSkipped() {
        QTemporaryDir d;
        QVERIFY(d.isValid());
        // Opening a pipe for reading blocks until a writer appears, so a reader that opened this
        // entry would hang the test.
        QVERIFY(mkfifo(QFile::encodeName(d.filePath(QStringLiteral("pipe.jpg"))).constData(), 0600) == 0);
        QDir(d.path()).mkdir(QStringLiteral("folder.jpg"));
        testutil::writeFile(d.filePath(QStringLiteral("a.jpg")), "x");
        const QString ans = d.filePath(QStringLiteral("ans.txt"));
        // The bad entry stands first on some lines and second on others: one non-regular file on
        // either side drops the whole pair.
        testutil::writeFile(ans, "a.jpg,pipe.jpg\nfolder.jpg,a.jpg\na.jpg,missing.jpg\n/dev/null,a.jpg\n");
        QStringList keys;
        QVERIFY(readAnswerFile(ans, keys));
        // A path that does not exist stays: it is an answer the run can miss.
        QCOMPARE(keys, QStringList{d.path() + "/a.jpg," + d.path() + "/missing.jpg"});
    }

    // Unlike answer files, pair files are taken literally: names are neither resolved against a
    // folder nor trimmed.
    void pairFile_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("plain and reversed")
            << QByteArray("b.jpg,a.jpg\nc.jpg,d.jpg\n") << QStringList{"a.jpg,b.jpg", "c.jpg,d.jpg"};
        QTest::newRow("comment field after the pair")
            << QByteArray("a.jpg,b.jpg,# note\n") << QStringList{"a.jpg,b.jpg"};
        // Here the mark falls within a field that is needed, so the pair is lost; after a further
        // comma, as in the row above, it does no harm.
        QTest::newRow("comment inside the second field")
            << QByteArray("a.jpg,b.jpg # note\n") << QStringList{};
        QTest::newRow("comment line") << QByteArray("# a.jpg,b.jpg\n") << QStringList{};
        // The leading space is kept and sorts before 'x', which puts " y.jpg" first. The key then
        // holds two commas, so a key cannot be split back into its paths reliably.
        QTest::newRow("quoted comma, not trimmed")
            << QByteArray("\"x,1.jpg\", y.jpg\n") << QStringList{" y.jpg,x,1.jpg"};
        QTest::newRow("one field") << QByteArray("a.jpg\n") << QStringList{};
    }
    void pairFile() {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, keys);
        QCOMPARE(readPairFile(textFile(text)), keys);
    }

    void pairFileMissing() { QVERIFY(readPairFile(tmp.filePath(QStringLiteral("none.txt"))).isEmpty()); }

    void evalCsv_data() {
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<QByteArray>("right");
        QTest::addColumn<QByteArray>("similar");
        QTest::addColumn<QStringList>("table");
        // 0.95, 0.85 and 0.62 fall into 0.9, 0.8 and 0.6. The empty 0.7 row is still written
        // because it lies between used ranges, and "b,a" matches the result line "a,b".
        QTest::newRow("rows down to the lowest range")
            << QByteArray("\"a\",\"b\",0.95,1\n\"c\",\"d\",0.85,1\n\"e\",\"f\",0.62,1\n")
            << QByteArray("b,a\n") << QByteArray("c,d\n") << QStringList{"range,right,simi,oth,sum",
                                                                         "0.9,1,0,0,1",
                                                                         "0.8,0,1,0,1",
                                                                         "0.7,0,0,0,0",
                                                                         "0.6,0,0,1,1",
                                                                         "sum,1,1,1,3"};
        QTest::newRow("1.00 in range 0.9, down to 0.9")
            << QByteArray("a,b,1.00,1\n") << QByteArray() << QByteArray()
            << QStringList{"range,right,simi,oth,sum", "0.9,0,0,1,1", "sum,0,0,1,1"};
        // A similarity lying on a range edge counts in the range below. The table starts at the
        // highest range in use, so there are no rows above 0.6.
        QTest::newRow("0.70 in range 0.6, 0.50 in range 0.4, top is the highest")
            << QByteArray("a,b,0.70,1\nc,d,0.50,1\n") << QByteArray() << QByteArray()
            << QStringList{"range,right,simi,oth,sum", "0.6,0,0,1,1", "0.5,0,0,0,0", "0.4,0,0,1,1",
                           "sum,0,0,2,2"};
        // The first line uses up the only answer, so the repeat counts under oth.
        QTest::newRow("pair twice, right once")
            << QByteArray("a,b,0.95,1\na,b,0.95,1\n") << QByteArray("a,b\n") << QByteArray()
            << QStringList{"range,right,simi,oth,sum", "0.9,1,0,1,2", "sum,1,0,1,2"};
        // A similarity field that is a category and not a number puts the pair in range 0, where
        // it can still be a hit.
        QTest::newRow("bin category is range 0")
            << QByteArray("a,b,1:1:1,1\n") << QByteArray("a,b\n") << QByteArray()
            << QStringList{"range,right,simi,oth,sum", "0,1,0,0,1", "sum,1,0,0,1"};
        QTest::newRow("above 1 reaches down to 0.9")
            << QByteArray("a,b,1.25,1\n") << QByteArray() << QByteArray()
            << QStringList{"range,right,simi,oth,sum",
                           "1.2,0,0,1,1",
                           "1.1,0,0,0,0",
                           "1,0,0,0,0",
                           "0.9,0,0,0,0",
                           "sum,0,0,1,1"};
        // The first line has too few fields and the second is a comment, so only the header and a
        // zero sum remain.
        QTest::newRow("no pair lines")
            << QByteArray("short,line\n# c,d,0.5\n") << QByteArray() << QByteArray()
            << QStringList{"range,right,simi,oth,sum", "sum,0,0,0,0"};
    }
    void evalCsv() {
        QFETCH(QByteArray, result);
        QFETCH(QByteArray, right);
        QFETCH(QByteArray, similar);
        QFETCH(QStringList, table);
        const QString out = tmp.filePath(QStringLiteral("eval%1.csv").arg(++nFile));
        // C++ does not fix the order in which the three textFile calls run, so the file numbers
        // may vary; only their being distinct matters.
        QVERIFY(writeEvalCsv(out, textFile(result), textFile(right), textFile(similar), 0.1f));
        QCOMPARE(lines(out), table);
    }

    void evalCsvFailures() {
        const QString out = tmp.filePath(QStringLiteral("never.csv"));
        // An unreadable result file fails before the output is created, which the next check
        // confirms.
        QVERIFY(!writeEvalCsv(out, tmp.filePath(QStringLiteral("noresult.csv")), QString(), QString(), 0.1f));
        QVERIFY(!QFileInfo::exists(out));
        const QString res = textFile("a,b,0.5\n");
        QVERIFY(!writeEvalCsv(tmp.filePath(QStringLiteral("no/such/dir/x.csv")), res, QString(), QString(),
                              0.1f));
        // The last argument is the width of a range, and a width of zero is refused.
        QVERIFY(!writeEvalCsv(out, res, QString(), QString(), 0.0f));
        // A missing pair file only means no answers.
        QVERIFY(writeEvalCsv(out, res, tmp.filePath(QStringLiteral("none.txt")), QString(), 0.1f));
        QCOMPARE(lines(out).last(), QStringLiteral("sum,0,0,1,1"));
    }
};

// No widgets are involved, so the tests run without a GUI application or a display.
QTEST_GUILESS_MAIN(TstProfScore)
#include "tst_prof_score.moc"
