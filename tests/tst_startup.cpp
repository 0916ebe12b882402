// Runs the built program and checks its start-up: version query, settings file
// option, log option and log header.
#include "TestUtil.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A 1 x 1 PNG.
const QByteArray kTinyPng = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==");

struct RunResult {
    int exitCode = -1;
    bool normalExit = false;
    QString out;
    QString err;
};

} // namespace

class TstStartup : public QObject {
    Q_OBJECT

private:
    QString bin;
    QTemporaryDir tmp;

    RunResult run(const QStringList &args, const QString &workDir,
                  const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment()) {
        QProcess p;
        p.setProgram(bin);
        p.setArguments(args);
        p.setWorkingDirectory(workDir);
        p.setProcessEnvironment(env);
        p.start();
        RunResult r;
        // Generous hang guards: a slow or busy machine must not fail the test.
        if (!p.waitForStarted(120000)) return r;
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished(120000); // reaps the killed child
            return r;
        }
        r.normalExit = p.exitStatus() == QProcess::NormalExit;
        r.exitCode = p.exitCode();
        r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }

    QString freshDir(const QString &name) {
        const QString d = tmp.filePath(name);
        QDir().mkpath(d);
        return d;
    }

    static QStringList fileLines(const QString &path) {
        QStringList lines = QString::fromLocal8Bit(testutil::readFile(path)).split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        return lines;
    }

    // Checks four header lines starting at `at`.
    static void checkHeader(const QStringList &lines, int at, const QString &version) {
        QVERIFY(lines.size() >= at + 4);
        QCOMPARE(lines.at(at), QString());
        QCOMPARE(lines.at(at + 1), QStringLiteral("INFO     ----------------------------------------"));
        QCOMPARE(lines.at(at + 2), QStringLiteral("INFO     Tavo Ver. ") + version);
        static const QRegularExpression start(
            QStringLiteral("^INFO     start at \\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3}$"));
        QVERIFY2(start.match(lines.at(at + 3)).hasMatch(), qPrintable(lines.at(at + 3)));
    }

private slots:
    void initTestCase() {
        bin = qEnvironmentVariable("TAVO_BIN");
        QVERIFY2(!bin.isEmpty(), "TAVO_BIN is not set");
        QVERIFY2(QFileInfo(bin).isExecutable(), qPrintable(bin));
        QVERIFY(tmp.isValid());
    }

    void versionQuery_data() {
        QTest::addColumn<bool>("withDisplay");
        QTest::newRow("offscreen") << true;
        QTest::newRow("no display at all") << false;
    }
    void versionQuery() {
        QFETCH(bool, withDisplay);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (withDisplay) {
            env.insert("QT_QPA_PLATFORM", "offscreen");
        } else {
            env.remove("QT_QPA_PLATFORM");
            env.remove("DISPLAY");
            env.remove("WAYLAND_DISPLAY");
        }
        const QString dir = freshDir(QStringLiteral("v%1").arg(withDisplay));
        const RunResult r = run({"-ini", dir + "/none.ini", "-v"}, dir, env);
        QVERIFY2(r.normalExit, qPrintable(r.err));
        QCOMPARE(r.exitCode, 0);
        const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0), QStringLiteral("VER=" TAVO_VERSION_TEXT));
        QCOMPARE(lines.at(1), QStringLiteral("BIT=%1bit").arg(int(sizeof(void *) * 8)));
        // Without "-log" no log file appears.
        QVERIFY(!QFile::exists(dir + "/log.txt"));
    }

    void versionFromSettingsFile() {
        // "-ini" as the last argument reads tavo.ini of the working folder.
        const QString dir = freshDir("ini-last");
        QVERIFY(testutil::writeFile(dir + "/tavo.ini", "[General]\nVERSION=9.8.7\n"));
        const RunResult r = run({"-v", "-ini"}, dir);
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.startsWith(QStringLiteral("VER=9.8.7\n")), qPrintable(r.out));
    }

    void logHeaderAppends() {
        const QString dir = freshDir("log");
        const QString ini = dir + "/my.ini";
        const QString log = dir + "/my.log";
        RunResult r = run({"-ini", ini, "-log", log, "-v"}, dir);
        QVERIFY2(r.normalExit, qPrintable(r.err));
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.startsWith(QStringLiteral("VER=")));
        QStringList lines = fileLines(log);
        QCOMPARE(lines.size(), 4);
        checkHeader(lines, 0, TAVO_VERSION_TEXT);

        // A second run appends its own header after the first.
        r = run({"-log", log, "-ini", ini, "-v"}, dir);
        QCOMPARE(r.exitCode, 0);
        lines = fileLines(log);
        QCOMPARE(lines.size(), 8);
        checkHeader(lines, 0, TAVO_VERSION_TEXT);
        checkHeader(lines, 4, TAVO_VERSION_TEXT);
    }

    void logDefaultName() {
        // "-log" as the last argument writes log.txt in the working folder.
        const QString dir = freshDir("log-default");
        const RunResult r = run({"-ini", dir + "/x.ini", "-v", "-log"}, dir);
        QCOMPARE(r.exitCode, 0);
        checkHeader(fileLines(dir + "/log.txt"), 0, TAVO_VERSION_TEXT);
    }

    void optionValueIsTakenAsIs() {
        // "-ini" takes "-log" as its file name; logging stays off and the
        // leftover name is ignored.
        const QString dir = freshDir("ini-takes-log");
        const RunResult r = run({"-ini", "-log", "leftover.txt", "-v"}, dir);
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.startsWith(QStringLiteral("VER=")));
        QVERIFY(!QFile::exists(dir + "/leftover.txt"));
        QVERIFY(!QFile::exists(dir + "/log.txt"));
    }

    void dustFolderNeverTempRoot() {
        // A dust folder that is the temporary folder itself is refused.
        const QString dir = freshDir("dust");
        const QString fakeTemp = freshDir("dust/tmp");
        QVERIFY(testutil::writeFile(fakeTemp + "/keep.txt", "keep"));
        QVERIFY(testutil::writeFile(dir + "/tavo.ini",
                                    ("[General]\nDUST_PATH=" + fakeTemp + "\n").toLocal8Bit()));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", fakeTemp);
        const RunResult r = run({"-ini", dir + "/tavo.ini", "-v"}, dir, env);
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.contains(QStringLiteral("refusing dust folder")), qPrintable(r.err));
        QVERIFY(QFile::exists(fakeTemp + "/keep.txt"));
    }

    // A relative dust folder lies in the user's data folder (never beside the program, which may be
    // a build or system folder) and is made there with its marker; an absolute one is kept.
    void dustFolderPlace_data() {
        QTest::addColumn<QString>("setting"); // "" leaves the default
        QTest::addColumn<QString>("expected"); // below the test folder; "@" stands for the data folder
        QTest::newRow("default") << "" << "@/tavo/dust";
        QTest::newRow("relative") << "bin/of/mine" << "@/tavo/bin/of/mine";
        QTest::newRow("absolute") << "abs-dust" << "abs-dust";
    }
    void dustFolderPlace() {
        QFETCH(QString, setting);
        QFETCH(QString, expected);
        const QString dir = freshDir("place-" + QString(QTest::currentDataTag()).replace(' ', '-'));
        const QString data = dir + "/data";
        const QString folder = expected.startsWith('@') ? data + expected.mid(1) : dir + "/" + expected;
        QString value = setting;
        if (setting == "abs-dust") {
            value = dir + "/abs-dust";
            QVERIFY(QDir().mkpath(value));
        }
        QByteArray ini = "[General]\n";
        if (!value.isEmpty()) ini += "DUST_PATH=" + value.toUtf8() + "\n";
        QVERIFY(testutil::writeFile(dir + "/tavo.ini", ini));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", data);
        const RunResult r = run({"-ini", dir + "/tavo.ini", "-v"}, dir, env);
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(QFileInfo(folder).isDir(), qPrintable(folder));
        QVERIFY(QFileInfo::exists(folder + "/.tavo-dust"));
        QVERIFY(!QFileInfo::exists(dir + "/dust"));
        if (setting == "abs-dust") QVERIFY(!QFileInfo::exists(data + "/tavo/dust"));
    }

    // Batch lists run offscreen and end with 0, or 1 when a command failed or was refused.
    void batchList_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("stderrHas");
        QTest::addColumn<QString>("cacheSize"); // CACHE_APP_MAX_SIZE in the written ini, "" = absent
        QTest::addColumn<QString>("absent");    // a file the run must not leave behind
        QTest::newRow("clear history") << "clfh,exit" << 0 << "" << "" << "";
        QTest::newRow("long forms") << "clearFileHist,cacheAppSize,512,fin" << 0 << "" << "536870912" << "";
        QTest::newRow("cache size 512") << "cas,512,exit" << 0 << "" << "536870912" << "";
        QTest::newRow("cache size -1 refused") << "cas,-1,exit" << 1 << "\"-1\" refused" << "" << "";
        QTest::newRow("cache size 0 refused") << "cas,0,end" << 1 << "\"0\" refused" << "" << "";
        QTest::newRow("threads not a number") << "nth,x,exit" << 1 << "\"x\" refused" << "" << "";
        QTest::newRow("threads 0") << "nth,0,exit" << 1 << "\"0\" refused" << "" << "";
        QTest::newRow("blocks -3") << "cbn,-3,exit" << 1 << "\"-3\" refused" << "" << "";
        QTest::newRow("mode not a number") << "cm,x,exit" << 1 << "\"x\" refused" << "" << "";
        QTest::newRow("argument missing at the end") << "clfh,nth" << 1 << "lacks its argument" << "" << "";
        QTest::newRow("unknown word skipped") << "bogus,cas,256,exit" << 0 << "\"bogus\" skipped"
                                              << "268435456" << "";
        QTest::newRow("missing load file") << "l,nothing-here,exit" << 1 << "loading" << "" << "";
        QTest::newRow("add a missing folder") << "ad,no-such-folder,exit" << 1 << "no such folder or file" << ""
                                              << "";
        // The save after a failed add would write an empty result: it is skipped.
        QTest::newRow("no save after a failed add") << "cm,0,ad,no-such-folder,s,out,exit" << 1
                                                    << "no such folder or file" << "" << "out.bf.tavo";
        // An edited result and no save: "exit" closes without asking (no hang).
        QTest::newRow("exit with an unsaved result") << "ad,imgs,exit" << 0 << "" << "" << "";
        QTest::newRow("mode out of range") << "cm,6,ad,imgs,s,out,exit" << 1 << "refused" << "" << "out.bf.tavo";
    }
    void batchList() {
        QFETCH(QString, list);
        QFETCH(int, status);
        QFETCH(QString, stderrHas);
        QFETCH(QString, cacheSize);
        QFETCH(QString, absent);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        const QString dir = freshDir(QStringLiteral("bcl-") + QTest::currentDataTag());
        const QString ini = dir + "/t.ini";
        const QString log = dir + "/l.txt";
        // Two identical pictures: a result with one pair, edited and never saved.
        QDir().mkpath(dir + "/imgs");
        QVERIFY(testutil::writeFile(dir + "/imgs/a.png", kTinyPng));
        QVERIFY(testutil::writeFile(dir + "/imgs/b.png", kTinyPng));
        const RunResult r = run({"-ini", ini, "-log", log, "-bcl", list}, dir, env);
        QVERIFY2(r.normalExit, qPrintable(r.err));
        QVERIFY2(r.exitCode == status, qPrintable(QString::number(r.exitCode) + r.err));
        if (!stderrHas.isEmpty()) QVERIFY2(r.err.contains(stderrHas), qPrintable(r.err));
        if (!absent.isEmpty()) QVERIFY2(!QFile::exists(dir + "/" + absent), qPrintable(absent));
        // Every run ends through the window's close path: settings written, log closed.
        QVERIFY(QFile::exists(ini));
        const QStringList lines = fileLines(log);
        checkHeader(lines, 0, TAVO_VERSION_TEXT);
        int endAt = -1;
        for (int i = 0; i < lines.size(); ++i)
            if (lines.at(i).startsWith(QStringLiteral("INFO     end at "))) endAt = i;
        QVERIFY2(endAt > 0, qPrintable(lines.join('\n')));
        QCOMPARE(lines.size(), endAt + 9);
        for (int i = endAt + 1; i < lines.size(); ++i)
            QVERIFY2(QRegularExpression(QStringLiteral("^INFO       \\w+ *:\\d+$")).match(lines.at(i)).hasMatch(),
                     qPrintable(lines.at(i)));
        const QString text = QString::fromLocal8Bit(testutil::readFile(ini));
        const QRegularExpression key(QStringLiteral("(?m)^CACHE_APP_MAX_SIZE=(\\d+)$"));
        const QRegularExpressionMatch m = key.match(text);
        if (cacheSize.isEmpty()) {
            // A refused value leaves the default, which is never the wrapped huge number.
            if (m.hasMatch()) QVERIFY(m.captured(1).toULongLong() < (1ULL << 40));
        } else {
            QVERIFY2(m.hasMatch(), qPrintable(text));
            QCOMPARE(m.captured(1), cacheSize);
        }
    }
};

QTEST_GUILESS_MAIN(TstStartup)
#include "tst_startup.moc"
