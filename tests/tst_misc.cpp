// Hashes, memory figures, timers, text helpers, name emphasis, natural order and the grey buffer.
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include "AppSettings.h"
#include "Aux.h"
#include "TestUtil.h"

#include <cstring>
#include <memory>

#include <sys/stat.h>
#include <thread>

using IntList = QList<int>;

// Qt Test runs these private slots in declaration order, with initTestCase before the rest and
// cleanupTestCase after them. A slot with a _data partner runs once per row of that table and
// reads the row through QFETCH, whose names and types must match the addColumn calls. QVERIFY and
// QCOMPARE return from the slot on failure, so the code after them is skipped and anything needing
// release has to be owned by an object on the stack.
class TstMisc : public QObject {
    Q_OBJECT

private:
    // Shared by the hash tests as their scratch directory; it is deleted with its contents when
    // the test object is destroyed.
    QTemporaryDir tmp;
    QByteArray bigData; // pseudo-random bytes, longer than two hash pieces

private slots:
    void initTestCase();
    void cleanupTestCase();

    void md5Pieces_data();
    void md5Pieces();
    void md5Limits_data();
    void md5Limits();
    void md5Unreadable();
    void md5RegularFilesOnly();
    void md5OfTexts();

    void naturalLess_data();
    void naturalLess();
    void naturalSortStable();

    void alignAndWrap_data();
    void alignAndWrap();
    void wrapMismatch();

    void csvSplit_data();
    void csvSplit();
    void csvCut_data();
    void csvCut();
    void csvFieldRoundTrip_data();
    void csvFieldRoundTrip();

    void durations_data();
    void durations();
    void numbers_data();
    void numbers();
    void bools_data();
    void bools();
    void listsAndColours();
    void memEstimates();

    void grayPure_data();
    void grayPure();
    void grayMono();
    void grayIndexedOutOfTable();
    void grayEmpty();

    void memoryReadings();
    void timers();
    void backgroundThread();
};

// Fills bigData once for the md5Pieces rows. The seed is fixed, so the bytes are the same on every
// run and a failing digest can be reproduced.
void TstMisc::initTestCase() {
    QVERIFY(tmp.isValid());
    // Two full pieces plus 3 bytes is the largest size md5Pieces asks for. If a bigger row is
    // added there, this must grow too, because left() silently returns fewer bytes than requested.
    const qint64 n = 2 * AuxFile::kMd5Piece + 3;
    bigData.resize(n);
    quint32 x = 0x12345678u;
    for (qint64 i = 0; i < n; ++i) {
        // The quint32 arithmetic wraps modulo 2^32, which the generator relies on.
        x = x * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat quickly: with an
        // odd multiplier and an odd increment the lowest bit just alternates.
        bigData[i] = char(x >> 24);
    }
}

// Drops the shared settings object, and with it the APP_MAX_SIZE value that memoryReadings stored
// there.
void TstMisc::cleanupTestCase() {
    AppSettings::release();
}

// The sizes sit on both sides of the piece boundary, where a piecewise reader can lose a byte,
// read one too many or add an extra empty round. The last row ends in a short third piece of 3
// bytes.
void TstMisc::md5Pieces_data() {
    QTest::addColumn<qint64>("size");
    const qint64 p = AuxFile::kMd5Piece;
    QTest::newRow("empty") << qint64(0);
    QTest::newRow("one") << qint64(1);
    QTest::newRow("piece-1") << p - 1;
    QTest::newRow("piece") << p;
    QTest::newRow("piece+1") << p + 1;
    QTest::newRow("two pieces+3") << 2 * p + 3;
}

// Compares the file hash, read with limit -1 for no limit, against Qt's one-shot hash of the same
// bytes, and checks the in-memory helper md5OfBytes against the same value.
void TstMisc::md5Pieces() {
    QFETCH(qint64, size);
    const QByteArray bytes = bigData.left(size);
    const QString path = tmp.filePath(QStringLiteral("piece_%1.bin").arg(size));
    QVERIFY(testutil::writeFile(path, bytes));
    const QByteArray expected = QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
    const QByteArray got = AuxFile::md5(path, -1);
    // An empty file still has a 16-byte digest. This tells it apart from the empty array that md5
    // returns for a path it cannot hash.
    QCOMPARE(got.size(), 16);
    QCOMPARE(hexOf(got), hexOf(expected));
    QCOMPARE(md5OfBytes(bytes), expected);
    // The size is part of the file name, so the files would otherwise pile up in tmp, the largest
    // being over two pieces long.
    QFile::remove(path);
}

// The third column holds the bytes that should enter the hash. A limit of 3 on "hello" hashes
// "hel", a limit past the end hashes what is there, and -1 means the whole file. Limit 0 is a real
// limit and gives the digest of no bytes, so it must not be taken for "no limit".
void TstMisc::md5Limits_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<QByteArray>("hashed");
    QTest::newRow("limit beyond size") << QByteArray("hello") << qint64(10) << QByteArray("hello");
    QTest::newRow("limit 0") << QByteArray("hello") << qint64(0) << QByteArray();
    QTest::newRow("limit 3") << QByteArray("hello") << qint64(3) << QByteArray("hel");
    QTest::newRow("limit equal") << QByteArray("hello") << qint64(5) << QByteArray("hello");
    QTest::newRow("whole") << QByteArray("hello") << qint64(-1) << QByteArray("hello");
    QTest::newRow("empty file") << QByteArray() << qint64(-1) << QByteArray();
}

void TstMisc::md5Limits() {
    QFETCH(QByteArray, content);
    QFETCH(qint64, limit);
    QFETCH(QByteArray, hashed);
    // The same path serves every row, so writeFile has to replace the former content: the last row
    // expects an empty file where "hello" stood before.
    const QString path = tmp.filePath(QStringLiteral("limit.bin"));
    QVERIFY(testutil::writeFile(path, content));
    QCOMPARE(AuxFile::md5(path, limit), QCryptographicHash::hash(hashed, QCryptographicHash::Md5));
}

// A missing file, a directory and an empty path must give an empty array, not the 16-byte digest
// of empty input; otherwise unreadable files would all look like equal, empty ones.
void TstMisc::md5Unreadable() {
    QVERIFY(AuxFile::md5(tmp.filePath(QStringLiteral("missing.bin")), -1).isEmpty());
    QVERIFY(AuxFile::md5(tmp.path(), -1).isEmpty());
    QVERIFY(AuxFile::md5(QString(), -1).isEmpty());
}

// A link with an image name to an endless device, or a fifo, must give no digest instead of hanging.
void TstMisc::md5RegularFilesOnly() {
    // A separate directory keeps the device link and the fifo away from the other tests and
    // removes them when the slot ends, also after a failed check.
    QTemporaryDir d;
    const QString zero = d.filePath(QStringLiteral("zero.jpg"));
    const QString fifo = d.filePath(QStringLiteral("fifo.jpg"));
    const QString good = d.filePath(QStringLiteral("good.jpg"));
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), zero));
    // Opening a fifo for reading normally blocks until a writer appears, and none ever does here,
    // so the file type has to be checked before a blocking open.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY(testutil::writeFile(good, "abc"));
    QVERIFY(AuxFile::md5(zero, -1).isEmpty());
    QVERIFY(AuxFile::md5(fifo, -1).isEmpty());
    const QByteArray abc = QCryptographicHash::hash("abc", QCryptographicHash::Md5);
    // The multi-lane hash takes the same rule; enough paths to fill its lanes.
    QStringList paths{zero, good, fifo};
    // Brings the list to 12 paths: the two special files at indexes 0 and 2, and ten times the
    // good one.
    for (int i = 0; i < 9; ++i)
        paths << good;
    // Results are matched to paths by index. A refused path must keep its slot with an empty
    // digest, since leaving it out would shift the later digests onto the wrong files.
    const QList<QByteArray> sums = AuxFile::md5Files(paths, nullptr);
    QCOMPARE(sums.size(), paths.size());
    QVERIFY(sums.at(0).isEmpty());
    QCOMPARE(sums.at(1), abc);
    QVERIFY(sums.at(2).isEmpty());
    QCOMPARE(sums.last(), abc);
}

// Uses the well-known MD5 values of the empty input and of "abc". The second also fixes the text
// encoding: the one-byte characters are hashed, not QString's UTF-16 units.
void TstMisc::md5OfTexts() {
    QCOMPARE(hexOf(md5OfBytes(QByteArray())), QByteArray("d41d8cd98f00b204e9800998ecf8427e"));
    QCOMPARE(hexOf(md5OfString(QStringLiteral("abc"))), QByteArray("900150983cd24fb0d6963f7d28e17f72"));
    // The length is given because the first byte is zero and would end a C string at once. The
    // result also shows that hexOf writes lower case and keeps leading zeros, two digits per byte.
    QCOMPARE(hexOf(QByteArray("\x00\xab\xff", 3)), QByteArray("00abff"));
}

// Names with the same text before the number compare by value, so p2 comes before p10 although "1"
// sorts before "2" as text. Differing prefixes such as a and b decide before the number does.
// Equal numbers give false, as p2 against p02 does, which leaves their order to the sort.
void TstMisc::naturalLess_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("less");
    QTest::newRow("p2 < p10") << "p2.jpg"
                              << "p10.jpg" << true;
    QTest::newRow("p10 !< p2") << "p10.jpg"
                               << "p2.jpg" << false;
    QTest::newRow("case-blind prefix") << "P2.jpg"
                                       << "p10.jpg" << true;
    QTest::newRow("digits first") << "2.jpg"
                                  << "10.jpg" << true;
    QTest::newRow("leading zeros") << "007.jpg"
                                   << "10.jpg" << true;
    QTest::newRow("equal numbers") << "p2.jpg"
                                   << "p02.jpg" << false;
    // The last digit run decides here: 20 against 3 gives false, although plain text would put a1
    // before a9 and give true.
    QTest::newRow("last run counts") << "a1b20.jpg"
                                     << "a9b3.jpg" << false;
    QTest::newRow("different prefixes by text") << "a10.jpg"
                                                << "b2.jpg" << true;
    QTest::newRow("different prefixes by text 2") << "b2.jpg"
                                                  << "a10.jpg" << false;
    QTest::newRow("digit vs letter by text") << "10.jpg"
                                             << "x.jpg" << true;
    QTest::newRow("letter vs digit by text") << "x.jpg"
                                             << "10.jpg" << false;
    QTest::newRow("no digits") << "B.jpg"
                               << "a.jpg" << false;
    QTest::newRow("no digits case-blind") << "a.jpg"
                                          << "B.jpg" << true;
    // 99999999999 does not fit a 32-bit int, so the digits cannot simply be converted to one.
    QTest::newRow("beyond int by text") << "p99999999999.jpg"
                                        << "p2.jpg" << false;
    QTest::newRow("empty first") << ""
                                 << "a" << true;
    QTest::newRow("both empty") << ""
                                << "" << false;
    QTest::newRow("folder prefix") << "dir/p9.png"
                                   << "dir/p10.png" << true;
}

void TstMisc::naturalLess() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, less);
    QCOMPARE(naturalNameLess(a, b), less);
}

// Checks naturalOrder, which has to be a stable sort: p2.jpg, P2.jpg and p02.jpg all count as
// number 2 after the same case-blind prefix.
void TstMisc::naturalSortStable() {
    QStringList names{"p10.jpg", "p2.jpg", "P2.jpg", "p1.jpg", "p02.jpg"};
    naturalOrder(names);
    // Equal numbers keep their input order.
    QCOMPARE(names, QStringList({"p1.jpg", "p2.jpg", "P2.jpg", "p02.jpg", "p10.jpg"}));

    // A mix on which the order is not transitive still sorts to a permutation of the input.
    QStringList mixed{"b2", "a10", "10", "x", "a3", "2", "b1", "", "a10", "Z9"};
    QStringList sorted = mixed;
    // The standard sorts require a consistent ordering and may misbehave without one, so here the
    // test asks for no particular order, just that no name is lost, repeated or altered.
    naturalOrder(sorted);
    QCOMPARE(sorted.size(), mixed.size());
    // Sorting both copies as plain text compares them as multisets, so "a10" must still be there
    // twice and the empty name must survive.
    QStringList a = mixed, b = sorted;
    a.sort();
    b.sort();
    QCOMPARE(a, b);
}

// The marks run parallel to the characters of a name. In these rows 0 is a character found in both
// names, 2 one that is extra in this name, 3 one that differs in place, 9 one outside the shorter
// name when the longer contains it, and -1 stands throughout when the other name is empty. For
// img001.jpg and img002.jpg just index 5 differs, so it gets 3 and the wrapped text is
// img00[1].jpg.
void TstMisc::alignAndWrap_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<IntList>("marksFirst");
    QTest::addColumn<IntList>("marksSecond");
    QTest::addColumn<QString>("wrappedFirst");
    QTest::addColumn<QString>("wrappedSecond");

    QTest::newRow("inside longer") << "abc"
                                   << "xxabcyy" << IntList{0, 0, 0} << IntList{9, 9, 0, 0, 0, 9, 9} << "abc"
                                   << "[xx]abc[yy]";
    QTest::newRow("identical") << "same.jpg"
                               << "same.jpg" << IntList(8, 0) << IntList(8, 0) << "same.jpg"
                               << "same.jpg";
    QTest::newRow("one digit") << "img001.jpg"
                               << "img002.jpg" << IntList{0, 0, 0, 0, 0, 3, 0, 0, 0, 0}
                               << IntList{0, 0, 0, 0, 0, 3, 0, 0, 0, 0} << "img00[1].jpg"
                               << "img00[2].jpg";
    QTest::newRow("extra in first") << "abXc"
                                    << "abc" << IntList{0, 0, 2, 0} << IntList{0, 0, 0} << "ab[X]c"
                                    << "abc";
    QTest::newRow("extra in second") << "abc"
                                     << "abXc" << IntList{0, 0, 0} << IntList{0, 0, 2, 0} << "abc"
                                     << "ab[X]c";
    QTest::newRow("all different") << "cat"
                                   << "dog" << IntList{3, 3, 3} << IntList{3, 3, 3} << "[cat]"
                                   << "[dog]";
    // Marks of -1 are not wrapped: with nothing to compare against, the name is shown plain
    // instead of being emphasised from end to end.
    QTest::newRow("empty first") << ""
                                 << "abc" << IntList{} << IntList{-1, -1, -1} << ""
                                 << "abc";
    QTest::newRow("empty second") << "ab"
                                  << "" << IntList{-1, -1} << IntList{} << "ab"
                                  << "";
}

void TstMisc::alignAndWrap() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(IntList, marksFirst);
    QFETCH(IntList, marksSecond);
    QFETCH(QString, wrappedFirst);
    QFETCH(QString, wrappedSecond);

    IntList mf{7}, ms{7}; // stale content must be replaced
    alignNames(first, second, mf, ms);
    QCOMPARE(mf, marksFirst);
    QCOMPARE(ms, marksSecond);
    QCOMPARE(wrapCharsAt(first, mf, "[", "]"), wrappedFirst);
    QCOMPARE(wrapCharsAt(second, ms, "[", "]"), wrappedSecond);

    // markNameDiff rewrites both arguments in place, hence the copies, and must give the same text
    // as alignNames followed by wrapCharsAt.
    QString a = first, b = second;
    markNameDiff(a, b, "[", "]");
    QCOMPARE(a, wrappedFirst);
    QCOMPARE(b, wrappedSecond);
}

// A mark list whose length differs from the text, here 2 or 0 marks for 3 characters, leaves the
// text unchanged instead of being applied in part or read past its end.
void TstMisc::wrapMismatch() {
    QCOMPARE(wrapCharsAt("abc", IntList{9, 9}, "[", "]"), QString("abc"));
    QCOMPARE(wrapCharsAt("abc", IntList{}, "[", "]"), QString("abc"));
    // Neighbouring positive marks share one pair of tags even if their values differ: 2 wraps a, 0
    // leaves b bare, and 3 followed by 9 wraps cd together.
    QCOMPARE(wrapCharsAt("abcd", IntList{2, 0, 3, 9}, "<b>", "</b>"), QString("<b>a</b>b<b>cd</b>"));
    QCOMPARE(surroundText("x", "<p>", "</p>"), QString("<p>x</p>"));
}

// An empty line has no fields at all, while a lone separator has two empty ones, and a trailing
// separator adds an empty field at the end. A separator inside quotes does not split.
void TstMisc::csvSplit_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("sep");
    QTest::addColumn<bool>("strip");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("empty line") << ""
                                << "," << true << QStringList();
    QTest::newRow("single") << "x"
                            << "," << true << QStringList{"x"};
    QTest::newRow("empty middle") << "a,,b"
                                  << "," << true << QStringList{"a", "", "b"};
    QTest::newRow("trailing separator") << "a,b,"
                                        << "," << true << QStringList{"a", "b", ""};
    QTest::newRow("only separator") << ","
                                    << "," << true << QStringList{"", ""};
    QTest::newRow("quoted separator") << "\"a,b\",c"
                                      << "," << true << QStringList{"a,b", "c"};
    QTest::newRow("quoted kept") << "\"a,b\",c"
                                 << "," << false << QStringList{"\"a,b\"", "c"};
    QTest::newRow("escaped quotes") << "\"say \"\"hi\"\"\",x"
                                    << "," << true << QStringList{"say \"hi\"", "x"};
    QTest::newRow("empty quoted") << "\"\",y"
                                  << "," << true << QStringList{"", "y"};
    QTest::newRow("quoted at end") << "x,\"\""
                                   << "," << true << QStringList{"x", ""};
    // Quotes are stripped just when they enclose the complete field. Here b follows the closing
    // quote, so the field stays as written.
    QTest::newRow("text after closing quote") << "\"a\"b,c"
                                              << "," << true << QStringList{"\"a\"b", "c"};
    QTest::newRow("other separator") << "a;b,c;\"d;e\""
                                     << ";" << true << QStringList{"a", "b,c", "d;e"};
    // An unclosed quote runs to the end of the line, so the comma does not split, and the opening
    // quote is kept.
    QTest::newRow("unclosed quote") << "\"ab,c"
                                    << "," << true << QStringList{"\"ab,c"};
}

// A field is quoted when it holds a comma, a line break, a carriage return or a quote, and inner
// quotes are doubled. Other text, a space or nothing at all included, is written as it is.
void TstMisc::csvFieldRoundTrip_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::newRow("plain") << "/p/a b.jpg"
                           << "/p/a b.jpg";
    QTest::newRow("comma") << "/p/a,b.jpg"
                           << "\"/p/a,b.jpg\"";
    QTest::newRow("newline") << "/p/a\nb.jpg"
                             << "\"/p/a\nb.jpg\"";
    QTest::newRow("carriage return") << "/p/a\rb.jpg"
                                     << "\"/p/a\rb.jpg\"";
    QTest::newRow("quote") << "/p/a\"b.jpg"
                           << "\"/p/a\"\"b.jpg\"";
    QTest::newRow("empty") << ""
                           << "";
}

// A report line of quoted fields splits back into the same fields, whatever the names hold.
void TstMisc::csvFieldRoundTrip() {
    QFETCH(QString, text);
    QFETCH(QString, field);
    QCOMPARE(csvField(text), field);
    // For the comma row this builds "/p/a,b.jpg","x,""y",0.5 and must split into three fields
    // again. The split below uses the default arguments, so those have to mean a comma and
    // stripped quotes.
    const QString line = csvField(text) + QLatin1Char(',') + csvField(QStringLiteral("x,\"y")) + QStringLiteral(",0.5");
    QCOMPARE(splitCsvLine(line), QStringList({text, QStringLiteral("x,\"y"), QStringLiteral("0.5")}));
}

void TstMisc::csvSplit() {
    QFETCH(QString, line);
    QFETCH(QString, sep);
    QFETCH(bool, strip);
    QFETCH(QStringList, fields);
    // sep.at(0) needs a non-empty string, so a new row must name a separator.
    QCOMPARE(splitCsvLine(line, sep.at(0), strip), fields);
}

// The marker ends the line: the field holding it keeps the text before it, and later fields are
// dropped. A line starting with the marker therefore gives one empty field, whereas an empty line
// gives none.
void TstMisc::csvCut_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("cut inside field") << "x,y#c" << QStringList{"x", "y"};
    QTest::newRow("comment line") << "#a,b,c" << QStringList{""};
    QTest::newRow("later fields dropped") << "a,b#c,d,e" << QStringList{"a", "b"};
    // The marker counts inside quotes too, but the field is unquoted as a whole: "b#" becomes b.
    // Cutting the raw line first would leave an unclosed quote, and the field would keep its quote
    // character.
    QTest::newRow("marker in quotes") << "a,\"b#\",c" << QStringList{"a", "b"};
    QTest::newRow("no marker") << "p,q,0.5" << QStringList{"p", "q", "0.5"};
    QTest::newRow("empty") << "" << QStringList();
}

void TstMisc::csvCut() {
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    QCOMPARE(splitCsvLineCut(line, "#", ','), fields);
}

// Up to and including 60 the plain number of seconds is shown; minutes appear from 61 and hours
// from 3600. Hours are not folded into days and may take three digits: 90061 is 25 * 3600 + 61, so
// 25:01:01.
void TstMisc::durations_data() {
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "0";
    QTest::newRow("45") << 45 << "45";
    QTest::newRow("60") << 60 << "60";
    QTest::newRow("61") << 61 << "01:01";
    QTest::newRow("65") << 65 << "01:05";
    QTest::newRow("3599") << 3599 << "59:59";
    QTest::newRow("3600") << 3600 << "01:00:00";
    QTest::newRow("86399") << 86399 << "23:59:59";
    QTest::newRow("86400") << 86400 << "24:00:00";
    QTest::newRow("360001") << 360001 << "100:00:01";
    QTest::newRow("90061") << 90061 << "25:01:01";
}

void TstMisc::durations() {
    QFETCH(int, seconds);
    QFETCH(QString, text);
    QCOMPARE(durationText(seconds), text);
}

// The sign must not count as a digit when grouping, or -123 would come out as "-,123". The maximum
// row shows that the full 64-bit range is handled without narrowing.
void TstMisc::numbers_data() {
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << qint64(0) << "0";
    QTest::newRow("999") << qint64(999) << "999";
    QTest::newRow("1000") << qint64(1000) << "1,000";
    QTest::newRow("100000") << qint64(100000) << "100,000";
    QTest::newRow("1234567") << qint64(1234567) << "1,234,567";
    QTest::newRow("negative") << qint64(-1234) << "-1,234";
    QTest::newRow("negative 3 digits") << qint64(-123) << "-123";
    QTest::newRow("max") << std::numeric_limits<qint64>::max() << "9,223,372,036,854,775,807";
}

void TstMisc::numbers() {
    QFETCH(qint64, value);
    QFETCH(QString, text);
    QCOMPARE(numberWithSeparators(value), text);
}

// Accepted words are matched without regard to case. Anything else yields false with the flag
// cleared, so a caller that must tell "0" from "yes" has to look at the flag.
void TstMisc::bools_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("value");
    QTest::addColumn<bool>("valid");
    QTest::newRow("TRUE") << "TRUE" << true << true;
    QTest::newRow("t") << "t" << true << true;
    QTest::newRow("1") << "1" << true << true;
    QTest::newRow("False") << "False" << false << true;
    QTest::newRow("F") << "F" << false << true;
    QTest::newRow("0") << "0" << false << true;
    QTest::newRow("yes") << "yes" << false << false;
    QTest::newRow("empty") << "" << false << false;
    QTest::newRow("2") << "2" << false << false;
}

void TstMisc::bools() {
    QFETCH(QString, text);
    QFETCH(bool, value);
    QFETCH(bool, valid);
    // The flag starts as the opposite of the expected result, so a parseBool that never writes it
    // fails the check. The same is done below for the overload taking a reference.
    bool ok = !valid;
    QCOMPARE(parseBool(text, &ok), value);
    QCOMPARE(ok, valid);
    bool ok2 = !valid;
    QCOMPARE(parseBool(text, ok2), value);
    QCOMPARE(ok2, valid);
    QCOMPARE(parseBool(text), value);
}

// List equality depends on order and length as well as content. The colour of a value runs along
// the hue circle from 0 at 0.0 to 240 at 1.0, so 0.5 gives 120, and values outside that range take
// the colour of the nearer end.
void TstMisc::listsAndColours() {
    QVERIFY(equalStringLists({}, {}));
    QVERIFY(equalStringLists({"a", "b"}, {"a", "b"}));
    QVERIFY(!equalStringLists({"a", "b"}, {"a", "c"}));
    QVERIFY(!equalStringLists({"a", "b"}, {"b", "a"}));
    QVERIFY(!equalStringLists({"a"}, {"a", "a"}));
    QVERIFY(equalByteArrayLists({"x", "y"}, {"x", "y"}));
    QVERIFY(!equalByteArrayLists({"x", "y"}, {"x", "z"}));
    QVERIFY(!equalByteArrayLists({"x"}, {}));

    QCOMPARE(simValueColor(-0.5f), simValueColor(0.0f));
    QCOMPARE(simValueColor(2.0f), simValueColor(1.0f));
    QCOMPARE(simValueColor(0.0f).hue(), 0);
    QCOMPARE(simValueColor(1.0f).hue(), 240);
    QCOMPARE(simValueColor(0.5f).hue(), 120);
    QCOMPARE(simValueColor(0.5f).alpha(), 255);
    // Lightened: brighter than the plain full-value colour is not possible, so saturation drops.
    QVERIFY(simValueColor(0.5f).hsvSaturation() < 255);
    // NaN compares false with everything, so an ordinary range check can let it through; it has to
    // end up with the colour of 0.
    QCOMPARE(simValueColor(std::numeric_limits<float>::quiet_NaN()), simValueColor(0.0f));
}

// The estimates follow capacity, not length: a string of 3 characters with room for 50 is charged
// for at least 50 two-byte units plus 68. A null string costs 4.
void TstMisc::memEstimates() {
    QCOMPARE(stringMemSize(QString()), 4);
    QString s = QStringLiteral("abc");
    s.reserve(50);
    QCOMPARE(stringMemSize(s), int(s.capacity()) * 2 + 68);
    QVERIFY(s.capacity() >= 50);
    QCOMPARE(stringListMemSize({}), 70);
    // A list costs 70 plus, per item, the item's own estimate and 8 more. The byte array list
    // below follows the same rule, 67 + 8 making the 75.
    QCOMPARE(stringListMemSize({QString(), s}), 70 + (4 + 8) + (stringMemSize(s) + 8));
    QByteArray b(16, 'x');
    QCOMPARE(byteArrayMemSize(b), int(b.capacity()) + 67);
    QCOMPARE(byteArrayListMemSize({b, b}), 70 + 2 * (int(b.capacity()) + 75));
}

// Crosses 5 formats, 5 colours and 5 widths into 125 rows. The grey values agree with qGray's
// weights of 11, 16 and 5 parts in 32, rounded down: for red 255 * 11 / 32 gives 87.
void TstMisc::grayPure_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("width");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("gray");

    const QList<QPair<QImage::Format, const char *>> formats{{QImage::Format_RGB32, "rgb32"},
                                                             {QImage::Format_ARGB32, "argb32"},
                                                             {QImage::Format_Indexed8, "indexed8"},
                                                             {QImage::Format_RGB888, "rgb888"},
                                                             {QImage::Format_ARGB32_Premultiplied, "premul"}};
    const QList<QPair<QColor, int>> colours{
        {Qt::white, 255}, {Qt::black, 0}, {Qt::red, 87}, {Qt::green, 127}, {Qt::blue, 39}};
    // These widths need 3, 3, 0, 1 and 0 bytes of padding to reach a multiple of four, so rows
    // with and without padding are covered.
    const QList<int> widths{5, 1, 4, 7, 8};
    for (const auto &f : formats)
        for (const auto &c : colours)
            for (int w : widths)
                QTest::addRow("%s %s w%d", f.second, qPrintable(c.first.name()), w)
                    << int(f.first) << w << c.first << c.second;
}

void TstMisc::grayPure() {
    QFETCH(int, format);
    QFETCH(int, width);
    QFETCH(QColor, color);
    QFETCH(int, gray);

    const int height = 3;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    if (format != QImage::Format_RGB32) image = image.convertToFormat(QImage::Format(format));
    // Makes sure that Qt really delivered the wanted format, so that the row does not test another
    // conversion path under this name.
    QCOMPARE(int(image.format()), format);

    const int stride = gray8Stride(width);
    // Together the two checks allow one value, the width rounded up to a multiple of four: 5 and 7
    // give 8, and 8 stays 8.
    QCOMPARE(stride % 4, 0);
    QVERIFY(stride >= width && stride < width + 4);
    // The caller owns the array, which needs delete[]; the unique_ptr for arrays does that even
    // when a check below returns early.
    std::unique_ptr<uchar[]> buf(imageToGray8(image));
    QVERIFY(buf);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            QCOMPARE(int(buf[y * stride + x]), gray);
        // Padding must be zero, not left uninitialised, so that equal pictures give equal buffers
        // byte for byte.
        for (int x = width; x < stride; ++x)
            QCOMPARE(int(buf[y * stride + x]), 0);
    }
}

// One-bit images store the leftmost pixel in the highest bit, and a bit is an index into the
// colour table, not a brightness. Converting the same bits with the table in both orders must
// therefore give opposite greys.
void TstMisc::grayMono() {
    // 10 pixels: bits 1011 0010 | 01xx xxxx; the last two pixels come from the second byte.
    auto makeMono = [](QRgb colour0, QRgb colour1) {
        QImage img(10, 2, QImage::Format_Mono);
        img.setColorTable({colour0, colour1});
        img.fill(0);
        const int set[] = {0, 2, 3, 6, 9};
        // Both rows get the same pattern, so a converter that steps wrongly from one source line
        // to the next shows up in the second row.
        for (int y = 0; y < 2; ++y)
            for (int x : set)
                img.setPixel(x, y, 1);
        return img;
    };
    const int expectedBits[10] = {1, 0, 1, 1, 0, 0, 1, 0, 0, 1};

    const QImage blackFirst = makeMono(0xff000000u, 0xffffffffu);
    // Confirms the bit order the test assumes: pixels 0, 2, 3 and 6 give 1011 0010, which is 0xb2.
    QCOMPARE(int(blackFirst.constScanLine(0)[0]), 0xb2);
    std::unique_ptr<uchar[]> a(imageToGray8(blackFirst));
    const QImage whiteFirst = makeMono(0xffffffffu, 0xff000000u);
    std::unique_ptr<uchar[]> b(imageToGray8(whiteFirst));
    QVERIFY(a && b);
    const int stride = 12;
    QCOMPARE(gray8Stride(10), stride);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 10; ++x) {
            QCOMPARE(int(a[y * stride + x]), expectedBits[x] ? 255 : 0);
            QCOMPARE(int(b[y * stride + x]), expectedBits[x] ? 0 : 255);
        }
        for (int x = 10; x < stride; ++x) {
            QCOMPARE(int(a[y * stride + x]), 0);
            QCOMPARE(int(b[y * stride + x]), 0);
        }
    }
}

// Pixel data may hold an index the colour table lacks. Such a pixel must become 0 without a read
// beyond the table.
void TstMisc::grayIndexedOutOfTable() {
    QImage img(3, 1, QImage::Format_Indexed8);
    img.setColorTable({qRgb(255, 255, 255), qRgb(255, 0, 0)});
    // The bytes are written through the scan line because setPixel refuses an index outside the
    // table. The table holds two colours, so 200 is far past its end.
    uchar *line = img.scanLine(0);
    line[0] = 0;
    line[1] = 1;
    line[2] = 200; // beyond the table
    std::unique_ptr<uchar[]> buf(imageToGray8(img));
    QVERIFY(buf);
    QCOMPARE(int(buf[0]), 255);
    QCOMPARE(int(buf[1]), 87);
    QCOMPARE(int(buf[2]), 0);
    // A width of 3 gives a stride of 4, so this is the padding byte.
    QCOMPARE(int(buf[3]), 0);
}

// An image without pixels still yields a non-null array that the caller must free with delete[].
// Qt also makes a null image out of a zero width.
void TstMisc::grayEmpty() {
    const QImage null;
    uchar *buf = imageToGray8(null);
    QVERIFY(buf != nullptr);
    delete[] buf;
    const QImage zeroWidth(0, 4, QImage::Format_RGB32);
    buf = imageToGray8(zeroWidth);
    QVERIFY(buf != nullptr);
    delete[] buf;
}

// Exact figures vary between runs, so the checks compare readings with each other: a peak is not
// below its current value, and physical memory exceeds the process's share. The order of the
// growth steps matters: mark the base, allocate, then measure.
void TstMisc::memoryReadings() {
    const quint64 ws = updateProcessMemory();
    QVERIFY(ws > 0);
    const ProcessMemory m = processMemory();
    QVERIFY(m.workingSetSize > 0);
    QVERIFY(m.peakWorkingSetSize >= m.workingSetSize);
    QVERIFY(m.peakPagefileUsage >= m.pagefileUsage);

    quint64 f[8] = {};
    getProcessMemory(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]);
    QVERIFY(f[1] > 0);
    // In this eight-value form the peak comes before the current size.
    QVERIFY(f[0] >= f[1]);

    const quint64 phys = totalPhysicalMemory();
    QVERIFY(phys > ws);

    const qint64 base = markMemoryBase();
    QVERIFY(base > 0);
    const qsizetype block = 64 * 1024 * 1024;
    std::unique_ptr<char[]> mem(new char[block]);
    // Fresh pages typically become resident when first written, so without this the 64 MiB block
    // might hardly show in the reading.
    std::memset(mem.get(), 1, block);
    qint64 growth = 0;
    const qint64 after = memoryGrowth(growth);
    QCOMPARE(growth, after - base);
    // Half of the block is enough, since other memory of the process may be returned or paged out
    // between the two readings.
    QVERIFY2(growth >= block / 2, qPrintable(QString::number(growth)));
    int growthInt = 0;
    memoryGrowth(growthInt);
    QVERIFY(growthInt >= block / 2);
    // Using the block after the measurements keeps it alive and its writes needed, so they cannot
    // be optimised away.
    QCOMPARE(mem[block - 1], char(1));

    // The limit is read from the shared settings: 1 must count as exceeded and the largest value
    // must not. That largest value stays set for the slots that follow.
    AppSettings::instance()->setULongLong(APP_MAX_SIZE, 1);
    QVERIFY(isOverAppMem());
    AppSettings::instance()->setULongLong(APP_MAX_SIZE, std::numeric_limits<qulonglong>::max());
    QVERIFY(!isOverAppMem());
}

void TstMisc::timers() {
    // Checked against a clock started just before and read just after, so a slow machine can
    // only widen the margins, never fail the test.
    QElapsedTimer around;
    around.start();
    timeStart();
    progressTimeStart();
    QThread::msleep(30);
    const double op = timeElapsedSec();
    const double progress = progressTimeElapsedSec();
    const double aroundSec = around.elapsed() / 1000.0;
    // Allows 5 ms less than the 30 ms sleep for coarse clocks and early wake-ups.
    QVERIFY(op >= 0.025);
    QVERIFY2(op <= aroundSec, qPrintable(QString("%1 s of %2 s").arg(op).arg(aroundSec)));
    QVERIFY(progress >= 0.025);
    QVERIFY(progress <= aroundSec);
    // A restart counts from zero again: without it the reading would exceed the fresh clock by
    // at least op.
    QElapsedTimer since;
    since.start();
    timeStart();
    const double again = timeElapsedSec();
    QVERIFY2(again <= since.elapsed() / 1000.0, qPrintable(QString::number(again)));
}

// Lowers the priority of a worker thread and checks that the main thread keeps its own. A worker
// is used because an unprivileged process usually cannot raise its priority again, so lowering the
// main thread would last for the rest of the run.
void TstMisc::backgroundThread() {
#ifndef Q_OS_LINUX
    QSKIP("the nice value of one thread is Linux's");
#else
    using testutil::niceOf;
    // This is the function, not its result: called here it gives the main thread's id, and inside
    // the worker it gives the worker's.
    const auto self = testutil::threadId;
    const pid_t mainTid = self();
    const int mainBefore = niceOf(mainTid);
    // Nice values run from -20 to 19, so -100 cannot be a real reading and marks one that failed
    // or was never taken.
    QVERIFY(mainBefore != -100);
    int before = -100, once = -100, twice = -100, mainDuring = -100;
    bool ok1 = false, ok2 = false;
    std::thread worker([&] {
        before = niceOf(self());
        ok1 = lowerThreadPriority();
        once = niceOf(self());
        // Already lowered: not lowered a second time.
        ok2 = lowerThreadPriority();
        twice = niceOf(self());
        // Read while the worker is still running with its lowered level, when an effect on the
        // whole process would be visible.
        mainDuring = niceOf(mainTid);
    });
    // The join comes before the checks, since a failing QVERIFY returns and destroying a thread
    // that is still joinable terminates the program. It also makes the values written by the
    // worker ready to read here.
    worker.join();
    QVERIFY(ok1 && ok2);
    QCOMPARE(before, mainBefore);
    // The system caps the nice value at 19, so a test run started at a high level cannot get the
    // full step. Equality with twice below shows that the step is not added again.
    QCOMPARE(once, qMin(19, before + BACKGROUND_NICE));
    QCOMPARE(twice, once);
    // The rest of the process keeps its level.
    QCOMPARE(mainDuring, mainBefore);
    QCOMPARE(niceOf(mainTid), mainBefore);
#endif
}

QTEST_MAIN(TstMisc)
#include "tst_misc.moc"
