// Mode and action tables, and the log writer.
#include "AppSettings.h"
#include "Logger.h"
#include "ModeInfo.h"
#include "TestUtil.h"

#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <vector>

// Holds the id and name tables to literal values in both directions, and drives the static Logger
// against real files in one temporary folder. Slots ending in _data supply the rows for the slot
// they are named after. The log tests share two pieces of global state, the Logger's single open
// file and the B_LOG setting, which init() and cleanup() put back around every test. A typical log
// test opens a path, writes, closes, then reads the file back through linesOf() and compares whole
// lines.
class TstLogModes : public QObject {
    Q_OBJECT

private:
    // One folder serves every test and goes away with the test object. Since the log appends to a
    // file that exists, each test needs a file name of its own.
    QTemporaryDir tmp;
    QString logPath(const QString &name) const { return tmp.filePath(name); }
    // Decodes with the local 8-bit codec, so non-ASCII text compares equal only if the log was
    // written in that encoding. "a\nb\n" splits into "a", "b" and "", and gives two lines; an
    // empty file gives none. Empty lines further up are kept.
    static QStringList linesOf(const QString &path) {
        QString text = QString::fromLocal8Bit(testutil::readFile(path));
        QStringList lines = text.split(QLatin1Char('\n'));
        // The file ends with a line end, so the last piece is empty.
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        return lines;
    }

private slots:
    // A failure here makes Qt Test skip all the other tests, which could not write their files.
    void initTestCase() { QVERIFY(tmp.isValid()); }
    // Runs before each test and each data row. The close comes first because open() is ignored
    // while another log is open: a log left over would receive the next test's lines.
    void init() {
        Logger::close();
        AppSettings::instance()->setBool(B_LOG, true);
    }
    // Runs after a failed test too. QVERIFY and QCOMPARE return from the test at once, so a test's
    // own close() may never be reached.
    void cleanup() {
        Logger::close();
        AppSettings::instance()->setBool(B_LOG, false);
    }

    // ---- mode table ----
    void modeColumns_data() {
        // Each row must stream its values in the order and with the types of these columns, and
        // modeColumns() fetches them by the same names.
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("code");
        QTest::newRow("0") << 0 << "NON"
                           << ""
                           << ""
                           << ""
                           << "";
        QTest::newRow("1") << 1 << "BIN_FILE"
                           << "File-Binary"
                           << "Every file, Compare MD5 of file"
                           << ".bf.tavo"
                           << "BF";
        QTest::newRow("2") << 2 << "BIN_DIR_PLAIN"
                           << "Dir-Binary (Plain Check)"
                           << "Every dir, Compare MD5 of 1st file in the dir"
                           << ".bdp.tavo"
                           << "BDP";
        // Texts are compared letter by letter, so "Eery" is what modeDescription(6) has to return.
        // Correcting the word in the table alone makes this row fail.
        QTest::newRow("6 keeps its typo") << 6 << "COLOR_DIR_FULL"
                                          << "Dir-Color (Full)"
                                          << "Eery dir, Compare full color feature of all files in the dir"
                                          << ".cdf.tavo"
                                          << "CDF";
        // A mode may have a name and no texts at all; its name still has to lead back to id 7.
        QTest::newRow("7 empty") << 7 << "Y_FILE"
                                 << ""
                                 << ""
                                 << ""
                                 << "";
        // modeSuffix() returns the %1 unfilled, and the caller puts the slot number in, as
        // modeSuffixSlot() does.
        QTest::newRow("13") << 13 << "OPENCV_FILE"
                            << ""
                            << ""
                            << ".ocv%1.tavo"
                            << "OPENCVF";
        // The suffix pattern is the same as for mode 13, so a suffix alone does not identify a
        // mode; the short codes differ.
        QTest::newRow("15") << 15 << "OPENCV_DIR_FULL"
                            << ""
                            << ""
                            << ".ocv%1.tavo"
                            << "OPENCVDF";
        QTest::newRow("16") << 16 << "RE_DIR"
                            << ""
                            << ""
                            << ""
                            << "";
        QTest::newRow("17") << 17 << "BIN_GROUP"
                            << "DirZip-Binary"
                            << "Every dir/zip, Compare MD5 of the dir/zip"
                            << ".bg.tavo"
                            << "BG";
        QTest::newRow("18") << 18 << "COLOR_GROUP"
                            << "DirZip-Color"
                            << "Every dir/zip, Compare full color feature of the dir/zip"
                            << ".cg.tavo"
                            << "CG";
        QTest::newRow("19") << 19 << "OPENCV_GROUP"
                            << "DirZip-"
                            << ""
                            << ".og.tavo"
                            << "OG";
        QTest::newRow("20") << 20 << "AVGHASH_FILE"
                            << "File-AvgHash"
                            << "Every file, Compare AvgHash of file"
                            << ".avh_f.tavo"
                            << "AVGHASHF";
        QTest::newRow("21") << 21 << "AVGHASH_GROUP"
                            << "DirZip-AvgHash"
                            << "Every dir/zip, Compare AvgHash of the dir/zip"
                            << ".avh_g.tavo"
                            << "AVGHASHG";
    }
    void modeColumns() {
        QFETCH(int, id);
        QFETCH(QString, name);
        QFETCH(QString, label);
        QFETCH(QString, description);
        QFETCH(QString, suffix);
        QFETCH(QString, code);
        QCOMPARE(QString::fromLatin1(modeName(id)), name);
        // The temporary QByteArray lives until the end of the full expression, so the pointer
        // stays valid during the look-up. For id 0 this check cannot tell a hit from a miss,
        // because 0 is also the answer for unknown names.
        QCOMPARE(::modeIdOfName(name.toLatin1().constData()), id);
        QCOMPARE(modeLabel(id), label);
        QCOMPARE(modeDescription(id), description);
        QCOMPARE(modeSuffix(id), suffix);
        QCOMPARE(modeShortCode(id), code);
    }

    void modeIdOfNameLookup_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("id");
        QTest::newRow("AVGHASH_GROUP") << QByteArray("AVGHASH_GROUP") << 21;
        // The whole name has to match. The part after the dot is not cut off, so this gives 0 and
        // not the 13 of OPENCV_FILE.
        QTest::newRow("with slot") << QByteArray("OPENCV_FILE.2") << 0;
        QTest::newRow("NON") << QByteArray("NON") << 0;
        QTest::newRow("lower case") << QByteArray("bin_file") << 0;
        QTest::newRow("_END never found") << QByteArray("_END") << 0;
        // constData() of a null QByteArray points to an empty string, so the pointer form of the
        // look-up receives "" and not a null pointer.
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("prefix only") << QByteArray("BIN_") << 0;
        QTest::newRow("trailing blank") << QByteArray("BIN_GROUP ") << 0;
    }
    void modeIdOfNameLookup() {
        QFETCH(QByteArray, name);
        QFETCH(int, id);
        // The same name goes in as a char pointer, a QByteArray and a QString, and all three must
        // agree.
        QCOMPARE(::modeIdOfName(name.constData()), id);
        QCOMPARE(::modeIdOfName(name), id);
        QCOMPARE(::modeIdOfName(QString::fromLatin1(name)), id);
    }

    void modeTableWhole() {
        QSet<QString> names;
        for (int id = 0; id < MODE_INFO_COUNT; ++id) {
            // One name yields one id, so two modes sharing a name would fail here for one of them.
            QCOMPARE(::modeIdOfName(modeName(id)), id);
            names.insert(QString::fromLatin1(modeName(id)));
        }
        QCOMPARE(names.size(), MODE_INFO_COUNT);
        // The end marker sits at 22, just past the last mode: modeName() returns it, while the
        // look-up by name refuses it. Ids beyond it or below 0 give an empty name. Wrapping in
        // QByteArray compares contents, and a null pointer would equal "" here.
        QCOMPARE(QByteArray(modeName(22)), QByteArray("_END"));
        QCOMPARE(QByteArray(modeName(-1)), QByteArray());
        QCOMPARE(QByteArray(modeName(23)), QByteArray());
        QCOMPARE(ModeInfo::instance()->lLabels.size(), 22);
        QCOMPARE(ModeInfo::instance()->lShortCodes.size(), 22);
        // Out-of-range ids give empty texts instead of reading past the lists.
        QVERIFY(modeLabel(22).isEmpty());
        QVERIFY(modeShortCode(-1).isEmpty());
        QCOMPARE(int(ModeId::AVGHASH_GROUP), 21);
        QCOMPARE(QByteArray(modeName(ModeId::OPENCV_GROUP)), QByteArray("OPENCV_GROUP"));
    }

    void modeSuffixSlot() { QCOMPARE(modeSuffix(13).arg(2), QStringLiteral(".ocv2.tavo")); }

    void modeInfoRelease() {
        ModeInfo *first = ModeInfo::instance();
        QCOMPARE(ModeInfo::instance(), first);
        // The pointer in first dangles from here on and must not be used again. The new object is
        // not compared with it, since the allocator may hand out the same address.
        ModeInfo::release();
        // A later accessor builds the object again with the same content.
        QCOMPARE(modeShortCode(17), QStringLiteral("BG"));
        QVERIFY(ModeInfo::instance() != nullptr);
        QCOMPARE(ModeInfo::instance()->lSuffixes.value(21), QStringLiteral(".avh_g.tavo"));
    }

    // ---- action table ----
    void actionIdOfNameLookup_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("id");
        QTest::newRow("NON") << QByteArray("NON") << 0;
        QTest::newRow("MODE") << QByteArray("MODE") << 1;
        QTest::newRow("FILE_CLEAR_ALL") << QByteArray("FILE_CLEAR_ALL") << 6;
        QTest::newRow("EDIT_NODE_ZIP") << QByteArray("EDIT_NODE_ZIP") << 20;
        QTest::newRow("VIEW_SIM_TYPE") << QByteArray("VIEW_SIM_TYPE") << 21;
        QTest::newRow("OPT_CLEAR_DUST") << QByteArray("OPT_CLEAR_DUST") << 25;
        QTest::newRow("HELP_VERSION") << QByteArray("HELP_VERSION") << 27;
        QTest::newRow("separator") << QByteArray("--") << 28;
        QTest::newRow("_END never found") << QByteArray("_END") << 0;
        QTest::newRow("unlisted") << QByteArray("FILE_PRINT") << 0;
        QTest::newRow("lower case") << QByteArray("file_load") << 0;
        QTest::newRow("empty") << QByteArray("") << 0;
    }
    void actionIdOfNameLookup() {
        QFETCH(QByteArray, name);
        QFETCH(int, id);
        QCOMPARE(::actionIdOfName(name.constData()), id);
        QCOMPARE(::actionIdOfName(QString::fromLatin1(name)), id);
    }

    void actionTableWhole() {
        // Stops before the last counted name, unlike the loop in modeTableWhole(). The end marker
        // at 29 looks up as 0, so the round trip could not hold for it.
        for (int i = 0; i < ACTION_NAME_COUNT - 1; ++i)
            QCOMPARE(::actionIdOfName(actionName(i)), i);
        QCOMPARE(QByteArray(actionName(29)), QByteArray("_END"));
        QCOMPARE(QByteArray(actionName(30)), QByteArray());
        QCOMPARE(QByteArray(actionName(ACTION_SEPARATOR_ID)), QByteArray("--"));
    }

    // ---- log writer ----
    void logPrefixesAndLines() {
        const QString path = logPath("prefixes.txt");
        Logger::open(path);
        QVERIFY(Logger::isOpen());
        QCOMPARE(Logger::fileName(), path);
        // An empty plain text still writes a line, which is why the expected list starts with an
        // empty string. An empty info text leaves the prefix with its trailing blanks.
        Logger::plain(QString());
        Logger::info(QStringLiteral("----------------------------------------"));
        Logger::info(QString());
        Logger::warning(QStringLiteral("skipped image"));
        Logger::error(QStringLiteral("ERR Failed Open File x"));
        Logger::plain(QStringLiteral("plain text"));
        // The text goes out as it is, with the prefix only before its first line. Whoever reads
        // the log line by line finds "second" without a level.
        Logger::info(QStringLiteral("first\nsecond"));
        Logger::info(QStringLiteral("caf\u00e9"));
        Logger::close();
        QVERIFY(!Logger::isOpen());
        const QStringList expected = {QString(),
                                      "INFO     ----------------------------------------",
                                      "INFO     ",
                                      "WARNING  skipped image",
                                      "ERROR    ERR Failed Open File x",
                                      "plain text",
                                      "INFO     first",
                                      "second",
                                      QStringLiteral("INFO     caf\u00e9")};
        QCOMPARE(linesOf(path), expected);
        // Prefixes are padded to 9 characters so that the texts line up: "INFO" takes 5 blanks,
        // "CRITICAL" takes 1. Only the plain level has none.
        for (int l = 0; l < Logger::LevelCount; ++l) {
            if (l == Logger::LevelPlain)
                QVERIFY(Logger::prefix(Logger::Level(l)).isEmpty());
            else
                QCOMPARE(Logger::prefix(Logger::Level(l)).size(), 9);
        }
        QCOMPARE(Logger::prefix(Logger::LevelCritical), QStringLiteral("CRITICAL "));
        QCOMPARE(Logger::prefix(Logger::LevelDebug), QStringLiteral("DEBUG    "));
    }

    void logAppendsAcrossOpens() {
        const QString path = logPath("append.txt");
        Logger::open(path);
        Logger::info(QStringLiteral("run 1"));
        Logger::close();
        // Opening an existing file keeps its content, so the line of the first run must still come
        // before that of the second.
        Logger::open(path);
        Logger::info(QStringLiteral("run 2"));
        Logger::close();
        QCOMPARE(linesOf(path), QStringList({"INFO     run 1", "INFO     run 2"}));
    }

    void logSecondOpenKeepsFirstFile() {
        const QString first = logPath("first.txt");
        const QString second = logPath("second.txt");
        Logger::open(first);
        // Ignored while the first log is open, and the second file is not even created. Changing
        // files takes a close() first.
        Logger::open(second);
        QCOMPARE(Logger::fileName(), first);
        Logger::info(QStringLiteral("x"));
        Logger::close();
        QCOMPARE(linesOf(first), QStringList({"INFO     x"}));
        QVERIFY(!QFile::exists(second));
    }

    void logOffWritesNothing() {
        const QString path = logPath("off.txt");
        AppSettings::instance()->setBool(B_LOG, false);
        Logger::open(path);
        // The setting holds back the lines, not the file: open() creates it even with logging off.
        QVERIFY(QFile::exists(path));
        Logger::info(QStringLiteral("a"));
        Logger::error(QStringLiteral("b"));
        Logger::plain(QStringLiteral("c"));
        QCOMPARE(QFileInfo(path).size(), qint64(0));
        // The setting is read on every call.
        AppSettings::instance()->setBool(B_LOG, true);
        // Needs no new open(). The three earlier lines were dropped, not kept for later, so this
        // is the only one in the file.
        Logger::warning(QStringLiteral("now on"));
        Logger::close();
        QCOMPARE(linesOf(path), QStringList({"WARNING  now on"}));
    }

    void logWithoutOpenFile() {
        // No log open: writers do nothing and do not crash.
        Logger::info(QStringLiteral("nowhere"));
        QVERIFY(!Logger::isOpen());
        QVERIFY(Logger::fileName().isEmpty());
        // A file that cannot be opened (a folder) leaves a log that writes nothing.
        Logger::open(tmp.path());
        QVERIFY(!Logger::isOpen());
        // The name is kept even though the open failed, so isOpen() and not fileName() tells
        // whether lines reach a file.
        QCOMPARE(Logger::fileName(), tmp.path());
        Logger::info(QStringLiteral("nowhere either"));
        Logger::close();
        // After close the writers do nothing either.
        const QString path = logPath("closed.txt");
        Logger::open(path);
        Logger::close();
        Logger::info(QStringLiteral("after close"));
        QCOMPARE(QFileInfo(path).size(), qint64(0));
    }

    void logConcurrentWritersKeepLinesWhole() {
        const QString path = logPath("threads.txt");
        Logger::open(path);
        const int nThreads = 8;
        const int nLines = 300;
        // Long lines make torn writes likely when nothing serialises them.
        const QString pad(200, QLatin1Char('x'));
        std::vector<QThread *> threads;
        for (int t = 0; t < nThreads; ++t) {
            threads.push_back(QThread::create([t, pad] {
                // nLines can be read without a capture because it is a const int with a constant
                // initialiser. If its value came from run time, the lambda would have to capture
                // it.
                for (int i = 0; i < nLines; ++i) {
                    const QString text = QStringLiteral("t%1 i%2 ").arg(t).arg(i) + pad;
                    // The level follows from the line number, so the check below can work out the
                    // prefix again: i 7 is INFO, i 8 is ERROR.
                    if (i % 2)
                        Logger::info(text);
                    else
                        Logger::error(text);
                }
            }));
        }
        // Started only once all are created, so that their writes overlap as much as possible.
        for (QThread *th : threads)
            th->start();
        for (QThread *th : threads) {
            // A QThread must have finished before it is deleted; the time limit turns a deadlock
            // in the logger into a failure.
            QVERIFY(th->wait(120000));
            delete th;
        }
        Logger::close();

        const QStringList lines = linesOf(path);
        QCOMPARE(lines.size(), nThreads * nLines);
        // Anchored at both ends with exactly 200 x, so a line cut short or mixed with another one
        // does not match.
        static const QRegularExpression re(QStringLiteral("^(INFO     |ERROR    )t(\\d+) i(\\d+) x{200}$"));
        QSet<QString> seen;
        std::vector<int> lastOfThread(nThreads, -1);
        for (const QString &line : lines) {
            const auto m = re.match(line);
            QVERIFY2(m.hasMatch(), qPrintable(line.left(80)));
            const int t = m.captured(2).toInt();
            const int i = m.captured(3).toInt();
            QCOMPARE(m.captured(1), i % 2 ? QStringLiteral("INFO     ") : QStringLiteral("ERROR    "));
            // Each thread's own lines stay in order.
            QVERIFY(i > lastOfThread[t]);
            lastOfThread[t] = i;
            seen.insert(m.captured(2) + ':' + m.captured(3));
        }
        // 8 threads with 300 lines make 2400. As many different thread and line pairs as lines
        // means that none was lost or written twice.
        QCOMPARE(seen.size(), nThreads * nLines);
    }

    void timeStampFormat() {
        const QDateTime before = QDateTime::currentDateTime();
        const QString ts = timeStamp();
        const QDateTime after = QDateTime::currentDateTime();
        static const QRegularExpression re(
            QStringLiteral("^\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3}$"));
        QVERIFY2(re.match(ts).hasMatch(), qPrintable(ts));
        // Parsed as local time, the same as currentDateTime(). Both have millisecond resolution,
        // so a stamp taken in the same millisecond as a clock reading still passes the comparison
        // with <=.
        const QDateTime parsed = QDateTime::fromString(ts, QStringLiteral("yyyy/MM/dd hh:mm:ss.zzz"));
        QVERIFY(parsed.isValid());
        // The moment stamped lies between the clock readings around the call (to the millisecond).
        QVERIFY2(before <= parsed && parsed <= after, qPrintable(ts));
    }
};

// Supplies main(), which runs the private slots in the order of their declaration. The moc include
// after it has to stay, because a Q_OBJECT class defined in a .cpp file gets its meta-object code
// that way.
QTEST_MAIN(TstLogModes)
#include "tst_log_modes.moc"
