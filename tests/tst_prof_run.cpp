// The "-prof" runs of the built program on small generated folders: standard output, report
// file, pair runs, saving and the messages and exit statuses of bad input.
#include "TestUtil.h"

#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <signal.h>
#include <sys/stat.h>

namespace {

// Hang guard of a child tavo run: generous, so that a slow or busy machine never fails a test.
constexpr int kChildGuardMs = 120000;

// The defaults stand for a run that could not be started or had to be killed. A test that expects
// exit code 0 fails on the -1, but one that expects a failing run must check finished as well,
// because -1 also differs from 0.
struct RunResult {
    int exitCode = -1;
    bool finished = false;
    QStringList out;
    QStringList err;
};

// Only one empty piece is dropped, the one behind the final newline. "a\n\n" becomes "a" and an
// empty line, and the band table tests rely on this to see the empty line that ends standard
// output. Empty input gives an empty list.
QStringList splitLines(const QByteArray &bytes) {
    QStringList l = QString::fromLocal8Bit(bytes).split(QLatin1Char('\n'));
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}

// Standard-error lines of the engines' own progress are not part of what is checked here.
QStringList withoutEngineNoise(QStringList l) {
    // Whole lines go by their prefix and the rest stay in order, so a test can still compare the
    // remaining standard error with an exact list.
    l.removeIf([](const QString &s) {
        return s.startsWith(QLatin1String("nThread=")) || s.startsWith(QLatin1String("QStandardPaths:"));
    });
    return l;
}

// State letter of a process ('T': stopped by a signal, 'Z': ended; '?': gone or unreadable).
char processState(qint64 pid) {
    // The stat text reads "pid (name) state ...". The name may itself hold blanks or parentheses,
    // so the search is for the last ')'. In "123 (tavo) S 1" that is index 9 and the state letter
    // stands at 11.
    const QByteArray stat = testutil::readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype close = stat.lastIndexOf(')');
    // With no ')' found, close is -1 and the first test keeps at() from being reached. The bound
    // on close + 2 does the same for a text cut off behind the name.
    return close >= 0 && close + 2 < stat.size() ? stat.at(close + 2) : '?';
}

} // namespace

// QtTest calls initTestCase first and then the private slots that return void and take no
// parameters, once for each row where a matching _data slot exists. The tests share one temporary
// folder, so each names its files and folders differently, and what is added to imgs must not
// change its four images.
class TstProfRun : public QObject {
    Q_OBJECT

private:
    // Path of the program under test, taken from the environment in initTestCase.
    QString bin;
    // Holds each generated file and is also the working folder of the runs started by prof(). It
    // is deleted together with the test object.
    QTemporaryDir tmp;
    QString imgs;    // a.jpg, b.jpg, sub/c.jpg same bytes; d.png other bytes
    QString ansFile; // right answers for imgs
    QString iniFile;

    // Runs the program to its end and collects its output. Arguments in before are placed ahead of
    // "-prof", since those behind it belong to the profiling run. The "-ini" pair always comes
    // first, so that a settings file of the user cannot change the results.
    RunResult prof(const QStringList &args, const QStringList &before = {}) {
        QProcess p;
        p.setProgram(bin);
        p.setArguments(QStringList{QStringLiteral("-ini"), iniFile} + before +
                       QStringList{QStringLiteral("-prof")} + args);
        // Relative names in a test are thereby looked up in the temporary folder;
        // answersScoreAlikeInEveryMode depends on it when it passes just "alike" as the target.
        p.setWorkingDirectory(tmp.path());
        p.start();
        RunResult r;
        if (!p.waitForStarted(kChildGuardMs)) return r;
        // QProcess keeps reading both output channels into its buffers while it waits, so a child
        // that prints a lot does not block on a full pipe.
        if (!p.waitForFinished(kChildGuardMs)) {
            p.kill();
            p.waitForFinished(kChildGuardMs); // reaps the killed child
            return r;
        }
        // A crash leaves finished false even though the process has ended, and the exit code has
        // no meaning then.
        r.finished = p.exitStatus() == QProcess::NormalExit;
        r.exitCode = p.exitCode();
        r.out = splitLines(p.readAllStandardOutput());
        r.err = withoutEngineNoise(splitLines(p.readAllStandardError()));
        return r;
    }

    static QStringList fileLines(const QString &path) { return splitLines(testutil::readFile(path)); }

    // "  addDataTime[s],<seconds>" with any seconds.
    static void checkTimeLine(const QString &line, const QString &prefix) {
        // Besides plain decimals this admits exponents such as "1.5e-05", but not an empty text,
        // "nan" or "inf".
        static const QRegularExpression num(QStringLiteral("^[0-9.e+-]+$"));
        QVERIFY2(line.startsWith(prefix + QStringLiteral("addDataTime[s],")), qPrintable(line));
        // 15 is the length of "addDataTime[s],", so what remains behind the prefix and the label
        // is the number. QVERIFY2 returns from this helper alone: a failure is recorded, and the
        // calling test goes on with its next line.
        QVERIFY2(num.match(line.mid(prefix.size() + 15)).hasMatch(), qPrintable(line));
    }

private slots:
    // When a check in here fails, QtTest does not run the tests, which could not work without the
    // program path and the folder.
    void initTestCase() {
        bin = qEnvironmentVariable("TAVO_BIN");
        QVERIFY2(!bin.isEmpty(), "TAVO_BIN is not set");
        QVERIFY(tmp.isValid());
        iniFile = tmp.filePath(QStringLiteral("none.ini")); // absent: every setting at its default
        imgs = tmp.filePath(QStringLiteral("imgs"));
        // The contents are no real pictures: the "bf" runs go by the extension and compare bytes.
        // Three equal files give the three edges a-b, a-c and b-c, and d.png is a fourth node
        // without an edge. Changing this set changes the counts expected in many tests.
        QVERIFY(testutil::writeFile(imgs + "/a.jpg", "same bytes"));
        QVERIFY(testutil::writeFile(imgs + "/b.jpg", "same bytes"));
        QVERIFY(testutil::writeFile(imgs + "/sub/c.jpg", "same bytes"));
        QVERIFY(testutil::writeFile(imgs + "/d.png", "other bytes"));
        // It has the bytes of the three equal images, so if it were taken in, both the node count
        // of 4 and the edge count of 3 would be off.
        QVERIFY(testutil::writeFile(imgs + "/notes.txt", "same bytes")); // not an image
        ansFile = tmp.filePath(QStringLiteral("ans.txt"));
        // Two pairs found, one pair of different content, one pair listed twice.
        QVERIFY(testutil::writeFile(ansFile, "#base,imgs\nb.jpg,a.jpg\na.jpg,d.png\nsub/c.jpg,a.jpg\n"
                                             "sub/c.jpg,a.jpg\n"));
    }

    void binRunStdout() {
        // The answers hold b-a and c-a, which are hits, but not the edge b-c. Two hits and two
        // ignored entries make up the four answer lines, the other two being a-d and the repeated
        // c-a.
        const RunResult r = prof({QStringLiteral("bf"), imgs, QStringLiteral("-r"), ansFile});
        QVERIFY(r.finished);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, QStringList());
        QCOMPARE(r.out.size(), 8);
        QCOMPARE(r.out.at(0), QStringLiteral("MODE,BinFile"));
        checkTimeLine(r.out.at(1), QStringLiteral("  "));
        // The first two lines are left out of this comparison because the second holds a measured
        // time that differs from run to run.
        QCOMPARE(r.out.mid(2), QStringList({"  nNode,4", "  nEdge,3", "nRightHit,nSimiHit,total", "2,0,2",
                                            "nRightIgn,nSimiIgn,total", "2,0,2"}));
    }

    // "-edgeLine" limits how many pairs are listed and leaves the edges found alone: "nEdge,3" and
    // the scores are the same in each row.
    void binReportFile_data() {
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<int>("pairLines");
        QTest::newRow("all edges") << QStringList{} << 3;
        QTest::newRow("edgeLine 2") << QStringList{"-edgeLine", "2"} << 2;
        QTest::newRow("edgeLine 0") << QStringList{"-edgeLine", "0"} << 0;
    }
    void binReportFile() {
        QFETCH(QStringList, extra);
        QFETCH(int, pairLines);
        // The row name is part of the file name, so a row cannot pass on a report that an earlier
        // row left behind.
        const QString rep = tmp.filePath(QStringLiteral("rep-%1.txt").arg(QTest::currentDataTag()));
        const RunResult r = prof(QStringList{"bf", imgs, "-o", rep, "-r", ansFile} + extra);
        QCOMPARE(r.exitCode, 0);
        const QStringList l = fileLines(rep);
        // Without the option the header shows -1, which lists the pairs without a limit; otherwise
        // it repeats the given number.
        const QString edgeLine = extra.isEmpty() ? QStringLiteral("-1") : extra.at(1);
        QCOMPARE(l.mid(0, 7), QStringList({"mode,binFile", "ansRight," + ansFile, "ansSimi,", "loadEdge,",
                                           "bBootForce,0", "edgeLine," + edgeLine, ""}));
        checkTimeLine(l.at(7), QString());
        QCOMPARE(l.mid(8, 2), QStringList({"nNode,4", "nEdge,3"}));
        // Pair lines: lower path first, ",1", in sorted edge order ("1:1" same name before "1:0").
        QStringList all = {imgs + "/a.jpg," + imgs + "/b.jpg,1", imgs + "/a.jpg," + imgs + "/sub/c.jpg,1",
                           imgs + "/b.jpg," + imgs + "/sub/c.jpg,1"};
        const QStringList got = l.mid(10, pairLines);
        // With a limit of 2 the test does not fix which two of the three pairs are kept. It asks
        // that each is a known one and, through the size of the set, that none is listed twice.
        for (const QString &g : got)
            QVERIFY2(all.contains(g), qPrintable(g));
        QCOMPARE(QSet<QString>(got.begin(), got.end()).size(), pairLines);
        QStringList tail = l.mid(10 + pairLines);
        QStringList wantTail;
        // A limit of 0 drops the count line altogether instead of printing "count,0". Standard
        // output must agree with the report on this, as the last check of the test shows.
        if (pairLines > 0) wantTail << QStringLiteral("count,%1").arg(pairLines);
        wantTail << ""
                 << "nRightHit,nSimiHit,total"
                 << "2,0,2"
                 << "nRightIgn,nSimiIgn,total"
                 << "2,0,2";
        QCOMPARE(tail, wantTail);
        QCOMPARE(r.out.contains(QStringLiteral("count,%1").arg(pairLines)), pairLines > 0);
    }

    void binEdgeOrderIsSorted() {
        // Edges sort by their category, highest first: equal file names ("1:1") before different
        // names ("1:0"), whatever order the pipeline found them in.
        const QString rep = tmp.filePath(QStringLiteral("rep-order.txt"));
        const QString dir = tmp.filePath(QStringLiteral("order"));
        // The folder names are chosen against the expected result: by path a/r.jpg would come
        // first, yet the pair below x and y must lead because its two files are both named p.jpg.
        QVERIFY(testutil::writeFile(dir + "/a/r.jpg", "two"));
        QVERIFY(testutil::writeFile(dir + "/b/s.jpg", "two"));
        QVERIFY(testutil::writeFile(dir + "/x/p.jpg", "one"));
        QVERIFY(testutil::writeFile(dir + "/y/p.jpg", "one"));
        const RunResult r = prof({"bf", dir, "-o", rep, "-noSummary"});
        QCOMPARE(r.exitCode, 0);
        const QStringList l = fileLines(rep);
        // indexOf gives -1 for a missing line, so this check also covers a wrong edge count before
        // the offset is used.
        const int at = int(l.indexOf(QStringLiteral("nEdge,2")));
        QVERIFY(at > 0);
        // No scoring lines with -noSummary.
        QCOMPARE(l.mid(at + 1), QStringList({dir + "/x/p.jpg," + dir + "/y/p.jpg,1",
                                             dir + "/a/r.jpg," + dir + "/b/s.jpg,1", "count,2"}));
        QCOMPARE(r.out.mid(2), QStringList({"  nNode,4", "  nEdge,2", "count,2"}));
    }

    void binBootForceNeedsEqualContent() {
        const QString rep = tmp.filePath(QStringLiteral("rep-boot.txt"));
        // Four nodes make 4 * 3 / 2 = 6 pairs, and with "-bootforce" each is listed with its
        // result. The edge count stays at 3, since it still tells what the normal search found.
        const RunResult r = prof({"bf", imgs, "-bootforce", "-o", rep, "-r", ansFile});
        QCOMPARE(r.exitCode, 0);
        const QStringList l = fileLines(rep);
        QCOMPARE(l.at(4), QStringLiteral("bBootForce,1"));
        const int at = int(l.indexOf(QStringLiteral("nEdge,3")));
        QVERIFY(at > 0);
        const QStringList pairs = l.mid(at + 1, 6);
        int ones = 0, zeros = 0;
        for (const QString &p : pairs) {
            const QStringList f = p.split(QLatin1Char(','));
            QCOMPARE(f.size(), 3);
            QVERIFY2(f.at(0) < f.at(1), qPrintable(p));
            // The comparison yields a bool, which adds 1 or 0. A third kind of value would be
            // counted in neither sum and show up in the totals of 3 and 3.
            ones += f.at(2) == QLatin1String("1");
            zeros += f.at(2) == QLatin1String("0");
            // This holds in both directions: a pair with d.png must score 0, and a pair without it
            // must not.
            QCOMPARE(f.at(2) == QLatin1String("0"), p.contains(QLatin1String("d.png")));
        }
        QCOMPARE(ones, 3);
        QCOMPARE(zeros, 3);
        // a.jpg,d.png is an answer pair of two nodes but different content: not a hit.
        QCOMPARE(l.mid(at + 7), QStringList({"count,6", "", "nRightHit,nSimiHit,total", "2,0,2",
                                             "nRightIgn,nSimiIgn,total", "2,0,2"}));
    }

    void pairRun() {
        const QString pairs = tmp.filePath(QStringLiteral("pairs.txt"));
        QVERIFY(testutil::writeFile(pairs, "#base,imgs\nb.jpg,a.jpg\nd.png,a.jpg\nmissing.jpg,a.jpg\n"));
        // With "-loadE" the pairs come from the file and not from a search. Each is printed with
        // the lower path first, so "d.png,a.jpg" appears as a.jpg, d.png and 0. The pair with
        // missing.jpg leaves no line and does not fail the run, and "-r" adds no scoring lines.
        RunResult r = prof({"bf", imgs, "-loadE", pairs, "-r", ansFile});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QStringList({"MODE,BinFile", imgs + "/a.jpg," + imgs + "/b.jpg,1",
                                     imgs + "/a.jpg," + imgs + "/d.png,0"}));
        // With a report file the lines go there, after the header; no timing, no scoring.
        const QString rep = tmp.filePath(QStringLiteral("rep-pairs.txt"));
        r = prof({"bf", imgs, "-loadE", pairs, "-o", rep});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QStringList{"MODE,BinFile"});
        QCOMPARE(fileLines(rep),
                 QStringList({"mode,binFile", "ansRight,", "ansSimi,", "loadEdge," + pairs, "bBootForce,0",
                              "edgeLine,-1", "", imgs + "/a.jpg," + imgs + "/b.jpg,1",
                              imgs + "/a.jpg," + imgs + "/d.png,0"}));
    }

    void answerFileFoundUnderTarget() {
        QVERIFY(testutil::writeFile(imgs + "/inner-ans.txt", "a.jpg,b.jpg\n"));
        // The bare name does not exist in the working folder, so the run succeeds only if it is
        // also looked for below the target folder.
        const RunResult r = prof({"bf", imgs, "-r", "inner-ans.txt"});
        QCOMPARE(r.exitCode, 0);
        // One answer, a-b, and one hit: the other two edges among the equal files are not in this
        // answer file and do not count.
        QVERIFY(r.out.contains(QStringLiteral("1,0,1")));
        QFile::remove(imgs + "/inner-ans.txt");
    }

    void answerEntryThatIsAPipeIsSkipped() {
        const QString dir = tmp.filePath(QStringLiteral("fifo"));
        QVERIFY(testutil::writeFile(dir + "/a.jpg", "z"));
        // Opening a pipe for reading blocks until some process opens it for writing, and nobody
        // does here. If the program tried to read p.jpg, the run would hang until the guard time
        // of prof() ends it.
        QVERIFY(mkfifo(QFile::encodeName(dir + "/p.jpg").constData(), 0600) == 0);
        const QString ans = tmp.filePath(QStringLiteral("ans-fifo.txt"));
        QVERIFY(testutil::writeFile(ans, "#base,fifo\na.jpg,p.jpg\n"));
        const RunResult r = prof({"bf", imgs, "-loadE", ans});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QStringList{"MODE,BinFile"});
        // The pair is left out with a warning that names the file, while the exit status stays 0
        // and no result line is printed for it.
        QVERIFY(r.err.join('\n').contains("Warn: not a regular file, pair skipped: " + dir + "/p.jpg"));
    }

    void answerFileGoneBeforeScoring() {
        // The answer file vanishes during the end sleep: the scoring reports it after the pair
        // count, scores against no answers and the run fails. The child is stopped as soon as it
        // announces the sleep, and the file goes only while the sleep has not ended (no " !!"
        // yet); a run whose sleep ended first, on a busy machine, is tried again with a longer one.
        bool removedInSleep = false;
        // The sleeps tried are 1, 2, 4 and 8 seconds, and the loop ends with the first run in
        // which the file was removed in time.
        for (int sleep = 1; sleep <= 8 && !removedInSleep; sleep *= 2) {
            const QString ans = tmp.filePath(QStringLiteral("ans-gone.txt"));
            // Written anew in each pass, so that every attempt starts from the same valid answer
            // file.
            QVERIFY(testutil::writeFile(ans, "#base,imgs\nb.jpg,a.jpg\n"));
            const QString rep = tmp.filePath(QStringLiteral("rep-gone.txt"));
            // prof() returns only after the child has ended, so this test drives its own process
            // to act while the child is still running.
            QProcess p;
            p.setProgram(bin);
            p.setArguments({"-ini", iniFile, "-prof", "bf", imgs, "-r", ans, "-o", rep, "-sleepEnd",
                            QString::number(sleep)});
            p.start();
            QVERIFY(p.waitForStarted(kChildGuardMs));
            QByteArray out;
            // waitForReadyRead also returns false when the child ends, so the loop cannot spin on
            // a program that quits without announcing the sleep. The text is collected and not
            // just searched, because the whole output is compared at the end.
            while (!out.contains("ZZzz..") && p.waitForReadyRead(kChildGuardMs))
                out += p.readAllStandardOutput();
            QVERIFY2(out.contains("ZZzz.."), out.constData());
            const qint64 pid = p.processId();
            bool held = false;
            if (pid > 0 && ::kill(pid_t(pid), SIGSTOP) == 0) {
                // kill() only sends the signal, and the stop shows a little later, so the state is
                // polled. 'Z', 'X' and '?' end the wait too: the child may have finished before
                // the signal reached it.
                QTRY_VERIFY_WITH_TIMEOUT(QByteArray("TZX?").contains(processState(pid)), kChildGuardMs);
                held = processState(pid) == 'T';
                // All the child wrote before it stopped is in the pipe by now.
                out += p.readAllStandardOutput();
                // A stopped child writes nothing more, so a pause of 100 ms without data is taken
                // as the sign that the pipe is empty. Without this step a " !!" still on its way
                // could be missed and the file removed too late.
                while (p.waitForReadyRead(100))
                    out += p.readAllStandardOutput();
            }
            removedInSleep = held && !out.contains(" !!");
            if (removedInSleep) QVERIFY(QFile::remove(ans));
            // Without SIGCONT the child would stay stopped and the wait for its end would last the
            // full guard time.
            if (held) QCOMPARE(::kill(pid_t(pid), SIGCONT), 0);
            // (It may have ended already, seen while the stop was awaited.)
            QVERIFY(p.state() == QProcess::NotRunning || p.waitForFinished(kChildGuardMs));
            out += p.readAllStandardOutput();
            QCOMPARE(p.exitStatus(), QProcess::NormalExit);
            // The sleep was already over, so this run scored with the answer file in place and
            // tells nothing about the case under test. The next pass doubles the sleep.
            if (!removedInSleep) continue;
            QVERIFY(p.exitCode() != 0);
            // The edges are still counted and the sleep is closed by " !!". The parse error comes
            // between the pair count and the scores, which are all zero because no answers could
            // be loaded.
            QCOMPARE(splitLines(out).mid(2),
                     QStringList({"  nNode,4", "  nEdge,3", QString(" sleep(%1) ZZzz.. !!").arg(sleep), "count,3",
                                  "Err: parse error ", "nRightHit,nSimiHit,total", "0,0,0",
                                  "nRightIgn,nSimiIgn,total", "0,0,0"}));
            QVERIFY(withoutEngineNoise(splitLines(p.readAllStandardError())).contains("  " + ans));
        }
        QVERIFY2(removedInSleep, "every run ended its sleep before it could be stopped");
    }

    void saveWritesTheDataFile() {
        const QString data = tmp.filePath(QStringLiteral("result.dat"));
        const RunResult r = prof({"bf", imgs, "-save", data, "-noSummary"});
        QCOMPARE(r.exitCode, 0);
        const int at = int(r.out.indexOf(" save(" + data + ") ..."));
        QVERIFY(at > 0);
        // value() gives an empty string past the end of the list, so a missing second line fails
        // the comparison instead of stopping the test program.
        QCOMPARE(r.out.value(at + 1), " save(" + data + ") OK");
        QVERIFY(QFileInfo(data).size() > 0);
    }

    // The message is searched for within standard error, but standard output must match exactly.
    // The latter shows how far a run got: nothing without a known mode, the MODE line once the
    // mode is accepted, and the target path where the target itself is turned down.
    void badInput_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("stdoutLines");
        const QString none = tmp.filePath(QStringLiteral("no-such-folder"));
        QTest::newRow("no mode") << QStringList{} << "Err: -prof needs a mode" << QStringList{};
        QTest::newRow("unknown mode")
            << QStringList{"bff", imgs} << "Err: unknown mode \"bff\"" << QStringList{};
        QTest::newRow("too few arguments") << QStringList{"bf"}
                                           << "arg error\n -prof \"bf\" (targetPath)\n"
                                              "   [-r (ansRight)]\n   [-s (ansSimi)]"
                                           << QStringList{"MODE,BinFile"};
        // The target is taken by its position, so "-r" is read as a folder name and echoed as such
        // before the run is refused.
        QTest::newRow("option as target")
            << QStringList{"bf", "-r", "a.txt", imgs} << "パス(targetPath)が存在しません"
            << QStringList{"MODE,BinFile", "  -r"};
        QTest::newRow("missing target") << QStringList{"bf", none} << "Err: target folder not found: " + none
                                        << QStringList{"MODE,BinFile", "  " + none};
        QTest::newRow("target is a file") << QStringList{"bf", ansFile} << "パス(targetPath)が存在しません"
                                          << QStringList{"MODE,BinFile", "  " + ansFile};
        // The message shows the path below the target folder, the second place where a relative
        // answer file is looked for.
        QTest::newRow("missing answer file")
            << QStringList{"bf", imgs, "-r", "nope.txt"}
            << "Err: not found right file\n  " + imgs + "/nope.txt" << QStringList{"MODE,BinFile"};
        QTest::newRow("missing similar file") << QStringList{"bf", imgs, "-s", "nope.txt"}
                                              << "Err: not found right file" << QStringList{"MODE,BinFile"};
        QTest::newRow("missing pair file") << QStringList{"bf", imgs, "-loadE", "nope.txt"}
                                           << "Err: not found right file" << QStringList{"MODE,BinFile"};
        // The path exists, so this is reported differently from a missing file; the device in the
        // next row is treated in the same way.
        QTest::newRow("answer file is a folder")
            << QStringList{"bf", imgs, "-r", imgs} << "Err: not a regular file\n  " + imgs
            << QStringList{"MODE,BinFile"};
        QTest::newRow("answer file is a device") << QStringList{"bf", imgs, "-r", "/dev/null"}
                                                 << "Err: not a regular file" << QStringList{"MODE,BinFile"};
        // Each option stands last on the command line, where its value is missing. The option also
        // serves as the row name.
        for (const char *o : {"-r", "-s", "-loadE", "-edgeLine", "-o", "-save", "-sleepEnd"})
            QTest::newRow(o) << QStringList{"bf", imgs, QString::fromLatin1(o)}
                             << QStringLiteral("Err: no arg after ") + QString::fromLatin1(o)
                             << QStringList{"MODE,BinFile"};
        // Kept apart from the loop because the "bf" mode ignores "-sleepStart", as
        // warningsDoNotFailTheRun shows, and so would not ask for its value.
        QTest::newRow("-sleepStart avghash")
            << QStringList{"avghash", "9", imgs, "-sleepStart"} << "Err: no arg after -sleepStart"
            << QStringList{"MODE,AvgHash"};
        QTest::newRow("avghash detector not an integer")
            << QStringList{"avghash", "x1", imgs} << "detector の指定(int値)が不正です\nx1"
            << QStringList{"MODE,AvgHash"};
        QTest::newRow("no such user model")
            << QStringList{"avghash", "50", imgs} << "Err: no user model 50" << QStringList{"MODE,AvgHash"};
        // The parent folders do not exist, so the file cannot be created. The run must stop at
        // this point, before any node or edge lines are printed.
        QTest::newRow("report file cannot be written")
            << QStringList{"bf", imgs, "-o", tmp.filePath("no/such/dir/rep.txt")}
            << "Err: cannot write the report file" << QStringList{"MODE,BinFile"};
        QTest::newRow("opencv too few arguments")
            << QStringList{"opencv", "0"} << "arg error" << QStringList{"MODE,OpenCVFile"};
        QTest::newRow("opencv detector not an integer")
            << QStringList{"opencv", "x1", imgs} << "detector の指定(int値)が不正です\nx1"
            << QStringList{"MODE,OpenCVFile"};
        QTest::newRow("opencv no such user model")
            << QStringList{"opencv", "50", imgs} << "Err: no user model 50" << QStringList{"MODE,OpenCVFile"};
        QTest::newRow("opencv model without detector")
            << QStringList{"opencv", "4", imgs} << "OpenCV パラメータ取得に失敗 iDetector=4"
            << QStringList{"MODE,OpenCVFile"};
        QTest::newRow("opencv missing target") << QStringList{"opencv", "0", none}
                                               << "Err: target folder not found: " + none
                                               << QStringList{"MODE,OpenCVFile", "  " + none};
    }
    void badInput() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QFETCH(QStringList, stdoutLines);
        const RunResult r = prof(args);
        // Needed before the next check: a run that hung or never started has exit code -1 and
        // would otherwise pass as a properly refused input.
        QVERIFY(r.finished);
        QVERIFY2(r.exitCode != 0, qPrintable(QString::number(r.exitCode)));
        QVERIFY2(r.err.join(QLatin1Char('\n')).contains(message), qPrintable(r.err.join(QLatin1Char('\n'))));
        QCOMPARE(r.out, stdoutLines);
    }

    void warningsDoNotFailTheRun() {
        // A value that is no number is ignored with a warning, as are "-sleepStart" in Bin mode
        // and an "-sleepEnd" of 0.
        const RunResult r = prof({"bf", imgs, "-edgeLine", "many", "-sleepStart", "5", "-sleepEnd", "0"});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.err.join('\n').contains("Warn: -edgeLine needs an integer"));
        // Neither of the two sleep options may lead to a pause, which would be announced on
        // standard output as "sleep(n)".
        QVERIFY(!r.out.join('\n').contains("sleep("));
    }

    void flagsBeforeProfStillWork() {
        // "-prof" takes every later argument: "-bcl" after it is the harness's (and ignored there).
        const RunResult r = prof({"bf", imgs, "-bcl", "exit", "-noSummary"}, {"-wek"});
        QCOMPARE(r.exitCode, 0);
        // The four lines are the mode, the time and the two counts. No pairs and no scores follow,
        // since neither a report file nor an answer file is given and the summary is turned off.
        QCOMPARE(r.out.size(), 4);
        QCOMPARE(r.out.at(3), QStringLiteral("  nEdge,3"));
    }

    void openCVRun() {
        const QString dir = tmp.filePath(QStringLiteral("ocv"));
        QDir().mkpath(dir);
        QImage base(320, 240, QImage::Format_RGB32);
        base.fill(qRgb(30, 30, 30));
        {
            // The inner block ends the painter before the image is saved and scaled. Positions,
            // sizes and colours come from multiples of i taken modulo some limit, so the picture
            // is varied but the same in each run: i = 1 gives a 17 x 19 rectangle at (53, 37).
            QPainter p(&base);
            for (int i = 0; i < 30; ++i)
                p.fillRect((i * 53) % 300, (i * 37) % 220, 10 + (i * 7) % 40, 8 + (i * 11) % 30,
                           QColor((i * 70) % 256, (i * 130) % 256, (i * 40) % 256));
        }
        QVERIFY(base.save(dir + "/orig.png"));
        QVERIFY(base.scaled(240, 180, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(dir + "/small.png"));
        QVERIFY(base.save(dir + "/copy.jpg", "JPG", 90));
        // Mirroring along both axes is a turn by 180 degrees: the colours stay the same while
        // their places change.
        QImage other = base.mirrored(true, true);
        QVERIFY(other.save(dir + "/other.png"));
        const QString ans = tmp.filePath(QStringLiteral("ans-ocv.txt"));
        QVERIFY(testutil::writeFile(ans, "#base,ocv\norig.png,small.png\norig.png,copy.jpg\n"));
        const QString rep = tmp.filePath(QStringLiteral("rep-ocv.txt"));
        const RunResult r = prof({"opencv", "0", dir, "-r", ans, "-o", rep});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out.at(0), QStringLiteral("MODE,OpenCVFile"));
        checkTimeLine(r.out.at(1), QStringLiteral("  "));
        QCOMPARE(r.out.at(2), QStringLiteral("  nNode,4"));
        QVERIFY2(r.out.at(3).startsWith(QLatin1String("  nEdge,")), qPrintable(r.out.at(3)));
        // The text behind the comma is the edge count. Only a lower bound is checked, the two
        // pairs of the answer file, as the exact number depends on the feature matching.
        QVERIFY(r.out.at(3).section(',', 1).toInt() >= 2);
        const QStringList l = fileLines(rep);
        QCOMPARE(l.at(0), QStringLiteral("mode,opencvFile.0"));
        // In this mode the parameters follow the seven header lines directly, whereas a "bf"
        // report has its time line at this place.
        QCOMPARE(l.at(7), QStringLiteral("FeaturePara"));
        QVERIFY(l.at(8).startsWith(QLatin1String("maxSizeW,")));
        QVERIFY(l.contains(QStringLiteral("DetectorPara,EIGEN,1000,0.01,1.0,3,0.04")));
    }

    void answersScoreAlikeInEveryMode_data() {
        QTest::addColumn<QStringList>("mode");
        QTest::newRow("bin") << QStringList{"bf"};
        QTest::newRow("avghash") << QStringList{"avghash", "9"};
        QTest::newRow("opencv") << QStringList{"opencv", "0"};
    }
    // The target is given relative to the working folder and the answer file names the files by
    // absolute paths with a "." in them: every mode hits the one answer pair all the same, and the
    // pair lines keep the paths as the walk found them.
    void answersScoreAlikeInEveryMode() {
        QFETCH(QStringList, mode);
        const QString dir = tmp.filePath(QStringLiteral("alike"));
        // The first row to run creates the pictures and the later rows use them again, so the
        // three modes judge the same files. QFile::copy would also fail on an existing y.jpg.
        if (!QFileInfo::exists(dir + "/y.jpg")) {
            QVERIFY(QDir().mkpath(dir));
            QImage img(160, 120, QImage::Format_RGB32);
            img.fill(qRgb(20, 20, 20));
            {
                QPainter p(&img);
                for (int i = 0; i < 20; ++i)
                    p.fillRect((i * 47) % 140, (i * 31) % 100, 8 + (i * 5) % 20, 6 + (i * 7) % 16,
                               QColor((i * 90) % 256, (i * 50) % 256, (i * 150) % 256));
            }
            QVERIFY(img.save(dir + "/x.jpg", "JPG", 90));
            // A copy of the file and not a second save: the "bf" mode needs equal bytes, and the
            // picture modes then see equal pixels as well.
            QVERIFY(QFile::copy(dir + "/x.jpg", dir + "/y.jpg"));
            QVERIFY(img.mirrored(true, false).save(dir + "/z.png"));
        }
        const QString ans = tmp.filePath(QStringLiteral("ans-alike.txt"));
        // Beside the "." in the first path, the pair is written with the higher name first and a
        // blank behind the comma, so a plain text comparison with the pair line would not match.
        QVERIFY(testutil::writeFile(ans, (dir + "/./y.jpg, " + dir + "/x.jpg\n").toUtf8()));
        const QString rep = tmp.filePath(QStringLiteral("rep-alike-%1.txt").arg(QTest::currentDataTag()));
        const RunResult r = prof(mode + QStringList{"alike", "-bootforce", "-r", ans, "-o", rep});
        QCOMPARE(r.exitCode, 0);
        // Starts at a value that no count can have, so a hit number that was never read cannot
        // pass.
        int hits = -1;
        if (mode.first() == QLatin1String("bf")) {
            // Bin mode prints its scores as two headings, each with one line of numbers. The hits
            // are on the line after the first heading, and the ignored numbers are three lines
            // behind it.
            const qsizetype at = r.out.indexOf(QStringLiteral("nRightHit,nSimiHit,total"));
            QVERIFY(at >= 0 && at + 3 < r.out.size());
            QCOMPARE(r.out.at(at + 2), QStringLiteral("nRightIgn,nSimiIgn,total"));
            QCOMPARE(r.out.at(at + 3), QStringLiteral("0,0,0"));
            hits = r.out.at(at + 1).section(',', 0, 0).toInt();
        } else {
            const qsizetype at = r.out.indexOf(QStringLiteral("ival,total,nRightHit,nSimiHit,nR_S"));
            QVERIFY(at >= 0 && at + 21 < r.out.size());
            hits = 0;
            // The picture modes spread the hits over 21 similarity bands. Adding up the third
            // field, nRightHit, finds the one hit whichever band the pair falls into.
            for (int i = 1; i <= 21; ++i)
                hits += r.out.at(at + i).section(',', 2, 2).toInt();
        }
        QCOMPARE(hits, 1);
        // The report's pair lines still show the paths as found under the target as given.
        const QStringList pairs = fileLines(rep).filter(QRegularExpression(QStringLiteral("[xy]\\.jpg,")));
        QVERIFY(!pairs.isEmpty());
        for (const QString &line : pairs)
            QVERIFY2(!line.contains(QLatin1String("/./")), qPrintable(line));
    }

    void avgHashRunBandTable() {
        const QString dir = tmp.filePath(QStringLiteral("ah"));
        QDir().mkpath(dir);
        const QImage base = testutil::makeImage(64, 64, Qt::white, Qt::black, 1);
        QVERIFY(base.save(dir + "/orig.png"));
        QVERIFY(base.scaled(48, 48).save(dir + "/small.png"));
        QVERIFY(base.save(dir + "/copy.jpg", "JPG", 90));
        QImage other(64, 64, QImage::Format_RGB32);
        // Draws a checkerboard of 8 x 8 squares, each 8 pixels wide, as the picture that should
        // resemble none of the others.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                other.setPixelColor(x, y, ((x / 8 + y / 8) % 2) ? Qt::black : Qt::white);
        QVERIFY(other.save(dir + "/other.png"));
        const QString ans = tmp.filePath(QStringLiteral("ans-ah.txt"));
        QVERIFY(testutil::writeFile(ans, "#base,ah\norig.png,small.png\norig.png,copy.jpg\n"));
        const QString rep = tmp.filePath(QStringLiteral("rep-ah.txt"));
        const RunResult r = prof({"avghash", "9", dir, "-r", ans, "-o", rep, "-bootforce"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out.at(0), QStringLiteral("MODE,AvgHash"));
        checkTimeLine(r.out.at(1), QStringLiteral("  "));
        QCOMPARE(r.out.at(2), QStringLiteral("  nNode,4"));
        // Bootforce scores all six pairs: count lines, then the 21-band table and an empty line.
        const int at = int(r.out.indexOf(QStringLiteral("count,6")));
        QVERIFY(at > 0);
        QCOMPARE(r.out.at(at - 1), QString());
        QCOMPARE(r.out.at(at + 1), QStringLiteral("ival,total,nRightHit,nSimiHit,nR_S"));
        // The table heading is at index at + 1 and its first row at at + 2; 21 rows and one
        // closing empty line complete the output.
        QCOMPARE(r.out.size(), at + 2 + 21 + 1);
        QCOMPARE(r.out.last(), QString());
        int total = 0, rightHits = 0;
        for (int i = 0; i < 21; ++i) {
            const QStringList f = r.out.at(at + 2 + i).split(QLatin1Char(','));
            QCOMPARE(f.size(), 5);
            // The label is computed in float, from 1 down to 0 in steps of 0.05, and printed with
            // %g: i = 0 gives "1" and i = 10 gives "0.5". Other arithmetic could round to a
            // different text.
            QCOMPARE(f.at(0), QString::asprintf("%g", double(float(20 - i) * 0.05f)));
            QCOMPARE(f.at(4).toInt(), f.at(2).toInt() + f.at(3).toInt());
            total += f.at(1).toInt();
            rightHits += f.at(2).toInt();
        }
        // Each pair falls into exactly one band, so the totals add up to the six pairs, and both
        // answer pairs must be among them.
        QCOMPARE(total, 6);
        QCOMPARE(rightHits, 2);
        const QStringList l = fileLines(rep);
        QCOMPARE(l.at(0), QStringLiteral("mode,avghashFile.9"));
        QCOMPARE(l.at(7), QStringLiteral("FeaturePara"));
        QVERIFY(l.at(8).startsWith(QLatin1String("nbit,")));
        // The edge count is not known beforehand, so it is taken from standard output. The pairs
        // start one line below it; if the line is missing, -1 + 1 gives 0 and the next check
        // fails.
        const int pairsAt = int(l.indexOf(QStringLiteral("nEdge,") + r.out.at(3).section(',', 1))) + 1;
        QVERIFY(pairsAt > 0);
        QCOMPARE(l.mid(pairsAt + 6, 2), QStringList({"", "count,6"}));
        // The heading and 21 rows are the last 22 lines of the report, which unlike standard
        // output has no empty line at its end.
        QCOMPARE(l.mid(l.size() - 22, 1), QStringList{"ival,total,nRightHit,nSimiHit,nR_S"});
        // Every pair in node order with its similarity text: the copies of one picture are close,
        // the checkerboard is far from all of them.
        QMap<QString, float> sims;
        for (const QString &line : l.mid(pairsAt, 6)) {
            const QStringList f = line.split(QLatin1Char(','));
            QCOMPARE(f.size(), 3);
            QVERIFY2(f.at(0) < f.at(1), qPrintable(line));
            sims.insert(QFileInfo(f.at(0)).fileName() + ',' + QFileInfo(f.at(1)).fileName(),
                        f.at(2).toFloat());
        }
        // A map keeps one entry per key, so six entries prove that the six pairs differ from each
        // other.
        QCOMPARE(sims.size(), 6);
        QVERIFY(sims.value("copy.jpg,orig.png") >= 0.9f);
        QVERIFY(sims.value("orig.png,small.png") >= 0.9f);
        QVERIFY(sims.value("orig.png,other.png") < 0.9f);
    }

    // Pictures whose 8 x 8 average hashes are known: two copies of one (similarity 1), its
    // mirror (0 to both) and a picture that shares half of the bits with each of them (0.5).
    QString avgHashFolder() {
        const QString dir = tmp.filePath(QStringLiteral("ahx"));
        // c.png is saved last, so its presence means that the set is complete and can be used
        // again by the next test. Although it stands among the slots, QtTest does not run this
        // method as a test, because it returns a value.
        if (QFileInfo(dir + "/c.png").exists()) return dir;
        QDir().mkpath(dir);
        // Paints one half black and the other white, split left and right or top and bottom, with
        // swap exchanging the colours. At 64 and 48 pixels a hash cell is 8 or 6 pixels wide, so
        // the split falls between two cells. Left/right and top/bottom agree in two of four
        // quarters, which is 32 of 64 bits or 0.5.
        auto halves = [](int size, bool vertical, bool swap) {
            QImage img(size, size, QImage::Format_RGB32);
            img.fill(swap ? Qt::black : Qt::white);
            QPainter p(&img);
            p.fillRect(vertical ? QRect(0, 0, size / 2, size) : QRect(0, 0, size, size / 2),
                       swap ? Qt::white : Qt::black);
            return img;
        };
        halves(64, true, false).save(dir + "/a.png");
        halves(48, true, false).save(dir + "/a2.png");
        halves(64, true, true).save(dir + "/b.png");
        halves(64, false, false).save(dir + "/c.png");
        return dir;
    }

    // The 21-band table as printed, zero rows except the given ones (band -> "total,r,s,r+s").
    static QStringList bandTable(const QMap<int, QString> &rows) {
        QStringList l{QStringLiteral("ival,total,nRightHit,nSimiHit,nR_S")};
        // Bands run from 20, labelled "1", down to 0; band 10 is labelled "0.5". A band absent
        // from rows is still printed, with zeros.
        for (int i = 20; i >= 0; --i)
            l << QString::asprintf("%g", double(float(i) * 0.05f)) + QLatin1Char(',') +
                     rows.value(i, QStringLiteral("0,0,0,0"));
        return l;
    }

    void avgHashRunExactLines() {
        const QString dir = avgHashFolder();
        const QString right = tmp.filePath(QStringLiteral("ahx-right.txt"));
        const QString similar = tmp.filePath(QStringLiteral("ahx-simi.txt"));
        QVERIFY(testutil::writeFile(right, "#base,ahx\na.png,a2.png\nc.png,a.png\n"));
        QVERIFY(testutil::writeFile(similar, "#base,ahx\nb.png,c.png\na.png,b.png\n"));

        // Only the two copies are similar enough for an edge: one right hit in the top band.
        RunResult r = prof({"avghash", "9", dir, "-r", right, "-s", similar});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, QStringList());
        // Four lines up to the edge count, 22 for the table with its heading, and the empty line
        // at the end.
        QCOMPARE(r.out.size(), 4 + 22 + 1);
        QCOMPARE(r.out.at(0), QStringLiteral("MODE,AvgHash"));
        checkTimeLine(r.out.at(1), QStringLiteral("  "));
        QCOMPARE(r.out.mid(2), QStringList({"  nNode,4", "  nEdge,1"}) + bandTable({{20, "1,1,0,1"}}) +
                                   QStringList{QString()});

        // Every pair of nodes, listed in the report file.
        const QString rep = tmp.filePath(QStringLiteral("rep-ahx.txt"));
        r = prof({"avghash", "9", dir, "-r", right, "-s", similar, "-bootforce", "-o", rep});
        QCOMPARE(r.exitCode, 0);
        // Band 20 holds a-a2, a right answer. Band 10 holds a-c, a2-c and b-c, of which a-c is
        // right and b-c similar. Band 0 holds a-b and a2-b, of which a-b is similar. That accounts
        // for the six pairs and the four answers.
        const QStringList table = bandTable({{20, "1,1,0,1"}, {10, "3,1,1,2"}, {0, "2,0,1,1"}});
        QCOMPARE(r.out.mid(2),
                 QStringList({"  nNode,4", "  nEdge,1", "", "count,6"}) + table + QStringList{QString()});
        const QStringList l = fileLines(rep);
        QCOMPARE(l.mid(0, 8), QStringList({"mode,avghashFile.9", "ansRight," + right, "ansSimi," + similar,
                                           "loadEdge,", "bBootForce,1", "edgeLine,-1", "", "FeaturePara"}));
        QCOMPARE(l.at(8), QStringLiteral("nbit,8"));
        QCOMPARE(l.at(9), QStringLiteral("modelIndex,9"));
        const int at = int(l.indexOf(QStringLiteral("nEdge,1")));
        QVERIFY(at > 0);
        QStringList pairs = l.mid(at + 1, 6);
        // The order of the pair lines is not part of this check. Sorted as text, a.png comes
        // before a2.png because '.' is lower than '2'.
        pairs.sort();
        const QString p = dir + QLatin1Char('/');
        QCOMPARE(pairs, QStringList({p + "a.png," + p + "a2.png,1.00", p + "a.png," + p + "b.png,0.00",
                                     p + "a.png," + p + "c.png,0.50", p + "a2.png," + p + "b.png,0.00",
                                     p + "a2.png," + p + "c.png,0.50", p + "b.png," + p + "c.png,0.50"}));
        QCOMPARE(l.mid(at + 7), QStringList({"", "count,6", ""}) + table);
    }

    void avgHashPairRun() {
        const QString dir = avgHashFolder();
        const QString pairs = tmp.filePath(QStringLiteral("ahx-pairs.txt"));
        QVERIFY(testutil::writeFile(pairs, "#base,ahx\na2.png,a.png\n// skipped\nb.png,c.png\n"));
        // The target is the folder of files that are no real pictures, while the pairs lie in
        // another one: the pairs alone decide which files are compared. The line starting with
        // "//" is passed over, and "-r" brings no band table.
        const RunResult r = prof({"avghash", "9", imgs, "-loadE", pairs, "-r", ansFile});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QStringList({"MODE,AvgHash", dir + "/a.png," + dir + "/a2.png,1.00",
                                     dir + "/b.png," + dir + "/c.png,0.50"}));
    }

    void avgHashModelThatIsNoAvgHash() {
        const QString rep = tmp.filePath(QStringLiteral("rep-ah0.txt"));
        const RunResult r = prof({"avghash", "0", imgs, "-o", rep});
        QVERIFY(r.exitCode != 0);
        // Whatever follows "L:" is copied from the actual message into the expected one, so that
        // changing number does not matter while the text before it and the lines after it must
        // match exactly.
        QCOMPARE(r.err, QStringList({QStringLiteral("AvgHash パラメータ取得に失敗 iDetector=0 L:") +
                                         r.err.value(0).section(QLatin1String("L:"), 1),
                                     "  userDetector=USER0_DETECTOR", "        userFs=USER0_FS", " (exit)"}));
        // The seven header lines are already in the report when the parameters turn out to be
        // unusable, and the error details follow in the place where "FeaturePara" would start.
        QCOMPARE(fileLines(rep).mid(7),
                 QStringList({"Error not found DETECTOR", " iDetector=0", " userDetector=USER0_DETECTOR",
                              "       userFs=USER0_FS"}));
    }
};

// Runs without a QGuiApplication and so without a display. Filling rectangles in a QImage works
// that way, but drawing text in a test picture would need the GUI application.
QTEST_GUILESS_MAIN(TstProfRun)
#include "tst_prof_run.moc"
