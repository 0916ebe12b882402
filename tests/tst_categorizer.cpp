// Folder categorizer without widgets: wildcard patterns, category files, the plan of a run and the
// folder moves.
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include "AuxFile.h"
#include "CategorizePlanner.h"
#include "CategoryRules.h"
#include "DirMoveRunner.h"
#include "LockedDir.h"
#include "TestUtil.h"
#include "WildcardMatcher.h"
#include "WorkProgress.h"

using testutil::LockedDir;
using testutil::treeOf;
using testutil::writeFile;

namespace {

// A folder with one image file (a leaf folder).
void makeLeaf(const QString &dir, const QString &file = QStringLiteral("1.jpg")) {
    // The content is no real picture: the extension makes the folder count as a leaf. Callers pass
    // folders that don't exist yet and rely on writeFile to create them.
    QVERIFY(writeFile(dir + QLatin1Char('/') + file, QByteArray("jpg")));
}

// Makes folders without files, which therefore aren't leaves themselves. Missing parents are
// created too, so "empty/deeper" gives two levels.
void makeDirs(const QString &root, const QStringList &rels) {
    for (const QString &r : rels)
        QVERIFY(QDir().mkpath(root + QLatin1Char('/') + r));
}

} // namespace

// Follows the categorizer from pattern to disk: WildcardMatcher decides one match, CategoryRules
// reads patterns and groups from a file, CategorizePlanner turns leaf folders into target paths,
// and DirMoveRunner carries out source and target pairs. The class has no fields; tests that touch
// the disk build their own temporary tree, so they can run alone and in any order.
class TestCategorizer : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls a slot ending in _data first and then runs the slot of the same name once for
    // each row it added.
    void wildcard_data();
    void wildcard();
    void wildcardRegexIsAnchoredAndEscaped();

    void categoryFile_data();
    void categoryFile();
    void categoryFileMatching_data();
    void categoryFileMatching();
    void categoryFileEncodingsAndLineEnds();
    void categoryFileMissing();
    void categoryFileRefused_data();
    void categoryFileRefused();
    void createFolders();
    void folderNames_data();
    void folderNames();

    void commonBase_data();
    void commonBase();
    void replacePathPrefix_data();
    void replacePathPrefix();

    void leafSearch();
    void planBaseAndFlatten();
    void planFreeTargets();
    void planByRules();
    void planManyLeavesMatchesEachOnce();
    void planMissingMoveToFallsBackToBase();
    void planTargetNeverInsideItselfOrOutside();
    void planStopsEarly();

    void movesAndFreeNames();
    void moveFailureKeepsSource();
    void moveAcrossMounts();
    void moveStopLeavesEachFolderWhole();
    void removeEmptyBelow();
};

// ---------------------------------------------------------------------------------------------------

void TestCategorizer::wildcard_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("match");

    // The text is a whole path, not one name, so a star also runs across folder separators.
    QTest::newRow("star spans slash") << "/p*x"
                                      << "/p/a/b/x" << true;
    QTest::newRow("star empty") << "a*b"
                                << "ab" << true;
    // A bare pattern must cover the text from end to end. Searching inside a text takes stars on
    // both sides, as in the search rows below.
    QTest::newRow("whole text") << "abc"
                                << "xabc" << false;
    QTest::newRow("question one") << "a?c"
                                  << "abc" << true;
    QTest::newRow("question not zero") << "a?c"
                                       << "ac" << false;
    QTest::newRow("question slash") << "a?c"
                                    << "a/c" << true;
    QTest::newRow("set member") << "[ab]x"
                                << "bx" << true;
    QTest::newRow("set other") << "[ab]x"
                               << "cx" << false;
    // Ranges ignore case as well: B falls into a-c.
    QTest::newRow("range") << "[a-c]1"
                           << "B1" << true;
    // A caret opens a negated set; an exclamation mark is an ordinary member.
    QTest::newRow("negated set") << "[^a]x"
                                 << "bx" << true;
    QTest::newRow("negated set member") << "[^a]x"
                                        << "ax" << false;
    // Case is folded before the set is negated. Otherwise A would count as "not a" and match.
    QTest::newRow("negated ignores case") << "[^a]x"
                                          << "Ax" << false;
    QTest::newRow("negated set takes caret") << "[^a]"
                                             << "^" << true;
    // A closing bracket right after the caret is a member and doesn't end the set. The set
    // therefore excludes both ] and a, and "]x" fails.
    QTest::newRow("negated bracket first member") << "[^]a]x"
                                                  << "]x" << false;
    QTest::newRow("bang is a member") << "[!a]x"
                                      << "!x" << true;
    QTest::newRow("bang set member") << "[!a]x"
                                     << "ax" << true;
    QTest::newRow("bang does not negate") << "[!a]x"
                                          << "bx" << false;
    QTest::newRow("caret later is a member") << "[a^]"
                                             << "^" << true;
    // The same rule without a caret: the first ] is a member and the second one closes the set.
    QTest::newRow("bracket first member") << "[]a]"
                                          << "]" << true;
    // Without a closing bracket there is no set, and the opening one stands for itself.
    QTest::newRow("unclosed bracket literal") << "a[b"
                                              << "a[b" << true;
    QTest::newRow("case") << "Beach"
                          << "BEACH" << true;
    QTest::newRow("dot literal") << "a.c"
                                 << "abc" << false;
    QTest::newRow("dot itself") << "a.c"
                                << "a.c" << true;
    QTest::newRow("plus literal") << "a+"
                                  << "aa" << false;
    QTest::newRow("paren literal") << "(x)|y"
                                   << "y" << false;
    QTest::newRow("paren itself") << "(x)|y"
                                  << "(x)|y" << true;
    // Outside a set, caret and dollar are ordinary characters, not anchors.
    QTest::newRow("dollar caret") << "^a$"
                                  << "^a$" << true;
    // The C++ literal is a, backslash, d. The backslash isn't an escape, so this must not turn
    // into the digit class of a regular expression.
    QTest::newRow("backslash literal") << "a\\d"
                                       << "a1" << false;
    QTest::newRow("backslash itself") << "a\\d"
                                      << "a\\d" << true;
    QTest::newRow("braces literal") << "a{2}"
                                    << "aa" << false;
    // The parts must occur in the order of the pattern: 2012 comes before Jan in this path, so the
    // next row, with the parts swapped, fails on the same text.
    QTest::newRow("search form") << "*2012*jan*"
                                 << "/p/2012/x/Jan 3" << true;
    QTest::newRow("search form miss") << "*jan*2012*"
                                      << "/p/2012/x/Jan 3" << false;
    QTest::newRow("star alone") << "*"
                                << "" << true;
    QTest::newRow("empty pattern") << ""
                                   << "a" << false;
    // A line break is a legal character in a file name, so a star has to run over it.
    QTest::newRow("line break in path") << "a*b"
                                        << "a\nb" << true;
    QTest::newRow("search form line break") << "*b*"
                                            << "a\nb\nc" << true;
    // Search forms take shortcuts for plain ASCII texts; other texts go through the expression.
    QTest::newRow("literal search ascii") << "*Holiday 1*"
                                          << "/p/HOLIDAY 12" << true;
    // The text has "holidays1", with an s where the pattern wants a blank, so the fixed part is
    // missing.
    QTest::newRow("literal search missing char") << "*holiday 1*"
                                                 << "/p/holidays1" << false;
    // The fixed parts "d0" and "/e" both occur, but no 7 follows. Finding some of the fixed text
    // is therefore not enough for a match; the next row supplies the 7.
    QTest::newRow("literal present, rest fails") << "*d0?/e*7*"
                                                 << "/d01/e/8" << false;
    QTest::newRow("literal present, rest matches") << "*d0?/e*7*"
                                                   << "/d01/e/x7" << true;
    QTest::newRow("ascii pattern, other text")
        << "*beach*" << QString::fromUtf8("/Str\xc3\xa4nde/BEACH") << true;
    // Case folding must work beyond ASCII: a capital and a small a-umlaut are the same letter
    // here.
    QTest::newRow("other pattern, other text")
        << QString::fromUtf8("*STR\xc3\x84NDE*") << QString::fromUtf8("/fotos/str\xc3\xa4nde") << true;
    QTest::newRow("other pattern, ascii text") << QString::fromUtf8("*\xc3\xa4*") << "/a/b" << false;
    QTest::newRow("set ignores case") << "[A-C]x"
                                      << "bX" << true;
    // A dash just before the closing bracket has no upper end, so it's a member and not a range.
    QTest::newRow("range with dash at end") << "[a-]"
                                            << "-" << true;
    // Tests the retry of a star. After the first "ab" at index 1, the nearest next one is at index
    // 4, but that leaves "ab" unread. The second star has to grow until the "ab" at index 6 ends
    // the text.
    QTest::newRow("backtracking star") << "*ab*ab"
                                       << "aabxabab" << true;
    QTest::newRow("backtracking star miss") << "*ab*abc"
                                            << "aabxabab" << false;
    // This character lies outside the basic plane, so QString stores it as two UTF-16 units. The
    // question mark has to take both, or the b would not line up.
    QTest::newRow("question takes one code point")
        << "a?b" << QString(QStringLiteral("a") + QString::fromUcs4(U"\U0001F600", 1) + QStringLiteral("b"))
        << true;
}

// Checks each row twice, through the matcher and through the expression made from the same
// pattern, so a shortcut in the matcher can't drift from the expression. The two options aren't
// part of the expression text and must be given by whoever compiles it: without them the case rows
// and the line break rows would fail.
void TestCategorizer::wildcard() {
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(bool, match);
    const WildcardMatcher m(pattern);
    QVERIFY2(m.isValid(), qPrintable(m.errorString()));
    QCOMPARE(m.matches(text), match);
    // The expression form of the pattern gives the same answer.
    const QRegularExpression rx(WildcardMatcher::toRegularExpression(pattern),
                                QRegularExpression::CaseInsensitiveOption |
                                    QRegularExpression::DotMatchesEverythingOption);
    QVERIFY2(rx.isValid(), qPrintable(rx.errorString()));
    QCOMPARE(rx.match(text).hasMatch(), match);
}

void TestCategorizer::wildcardRegexIsAnchoredAndEscaped() {
    // \z accepts nothing but the very end of the text, whereas $ would also match before a final
    // line break.
    QCOMPARE(WildcardMatcher::toRegularExpression(QStringLiteral("a*b?")), QStringLiteral("\\A(?:a.*b.)\\z"));
    QCOMPARE(WildcardMatcher::toRegularExpression(QStringLiteral("[^x]")), QStringLiteral("\\A(?:[^x])\\z"));
    // The exclamation mark stays a plain member of the set, while the caret in the line above
    // keeps its negating role.
    QCOMPARE(WildcardMatcher::toRegularExpression(QStringLiteral("[!x]")), QStringLiteral("\\A(?:[!x])\\z"));
    QCOMPARE(WildcardMatcher::toRegularExpression(QStringLiteral("a.b")), QStringLiteral("\\A(?:a\\.b)\\z"));
    // An impossible range is reported, and such a matcher matches nothing.
    const WildcardMatcher bad(QStringLiteral("[z-a]"));
    QVERIFY(!bad.isValid());
    QVERIFY(!bad.errorString().isEmpty());
    // b lies between a and z, so a matcher that quietly swapped the ends of the range would match
    // here.
    QVERIFY(!bad.matches(QStringLiteral("b")));
}

// ---------------------------------------------------------------------------------------------------

void TestCategorizer::categoryFile_data() {
    // The first line that is neither blank nor a comment is the move-to folder; later lines are
    // rules of the form "pattern, group". In problemLines, line numbers start at 1 and include
    // comments and blank lines.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("moveTo"); // relative texts are made absolute against the current folder
    QTest::addColumn<QStringList>("patterns");
    QTest::addColumn<QStringList>("patternGroups");
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QList<int>>("problemLines");

    QTest::newRow("comments and empty lines")
        << "# c\n; c\n\n  \n/to\n#x, y\n;a, b\nbeach, Travel\n"
        << "/to" << QStringList{"beach"} << QStringList{"Travel"} << QStringList{"Travel"} << QList<int>{};
    QTest::newRow("move-to cleaned") << "  /to/./a/../b/  \n"
                                     << "/to/b" << QStringList{} << QStringList{} << QStringList{}
                                     << QList<int>{};
    QTest::newRow("move-to looks like a rule")
        << "a, b\nx, g\n"
        << "a, b" << QStringList{"x"} << QStringList{"g"} << QStringList{"g"} << QList<int>{};
    // A line without a comma is skipped and not reported as a problem, unlike a refused group or
    // pattern.
    QTest::newRow("one word ignored")
        << "/to\nmisc\nx,g\n"
        << "/to" << QStringList{"x"} << QStringList{"g"} << QStringList{"g"} << QList<int>{};
    QTest::newRow("fields trimmed, extra fields ignored")
        << "/to\n 2012*jan ,  2012 , extra\n"
        << "/to" << QStringList{"2012*jan"} << QStringList{"2012"} << QStringList{"2012"} << QList<int>{};
    // Both halves may be empty: "x," has no group, and ", Other" has an empty pattern, which
    // serves as a catch-all in the matching test below.
    QTest::newRow("empty group and empty pattern")
        << "/to\nx,\n, Other\n"
        << "/to" << QStringList{"x", ""} << QStringList{"", "Other"} << QStringList{"", "Other"}
        << QList<int>{};
    // patternGroups has one entry per rule and stays parallel to patterns. The list of groups
    // names each one once, in order of first use: G, H, G becomes G, H.
    QTest::newRow("duplicate groups once")
        << "/to\na, G\nb, H\nc, G\n"
        << "/to" << QStringList{"a", "b", "c"} << QStringList{"G", "H", "G"} << QStringList{"G", "H"}
        << QList<int>{};
    QTest::newRow("escaping groups refused with line")
        << "/to\na, ../x\nb, /etc\nc, ok\nd, x\\y\ne, ..\nf, .\n"
        << "/to" << QStringList{"c"} << QStringList{"ok"} << QStringList{"ok"} << QList<int>{2, 3, 5, 6, 7};
    // The rule with the reversed range is dropped and the one after it still loads.
    QTest::newRow("impossible pattern refused")
        << "/to\n[z-a], g\nb, g\n"
        << "/to" << QStringList{"b"} << QStringList{"g"} << QStringList{"g"} << QList<int>{2};
    QTest::newRow("comments only") << "# a\n;b\n"
                                   << "" << QStringList{} << QStringList{} << QStringList{} << QList<int>{};
}

void TestCategorizer::categoryFile() {
    QFETCH(QString, text);
    QFETCH(QString, moveTo);
    QFETCH(QStringList, patterns);
    QFETCH(QStringList, patternGroups);
    QFETCH(QStringList, groups);
    QFETCH(QList<int>, problemLines);

    CategoryRules rules;
    rules.parseText(text);
    // An empty expectation is compared as it is, because making it absolute would yield the
    // current folder. The other texts go through absCleanPath, which turns the relative "a, b"
    // into a full path.
    QCOMPARE(rules.moveToDir(), moveTo.isEmpty() ? QString() : absCleanPath(moveTo));
    QCOMPARE(rules.patterns(), patterns);
    QCOMPARE(rules.patternGroups(), patternGroups);
    QCOMPARE(rules.groups(), groups);
    // The sizes are compared first, so that the loop's index is valid in both lists.
    QCOMPARE(rules.problems().size(), problemLines.size());
    for (int i = 0; i < problemLines.size(); ++i)
        QVERIFY2(rules.problems().at(i).startsWith(QStringLiteral("line %1:").arg(problemLines.at(i))),
                 qPrintable(rules.problems().at(i)));
}

// Rule patterns are searched for anywhere in the path: "Beach" finds "/photo/BEACH 2011" without
// stars. This differs from a bare WildcardMatcher, which must cover the whole text.
void TestCategorizer::categoryFileMatching_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("rule");

    // Rules: 0 Beach, 1 2012, 2 a?c, 3 [^x]yz, 4 (catch-all)
    QTest::newRow("case") << "/photo/BEACH 2011" << 0;
    // The name of a parent folder counts too; the leaf day1 itself doesn't contain 2012.
    QTest::newRow("parent part") << "/2012/trip/day1" << 1;
    // Rules 0 and 1 both fit this path. The lower index wins, so the order of lines in the file
    // matters.
    QTest::newRow("first rule wins") << "/2012/beach" << 0;
    QTest::newRow("question") << "/q/abc" << 2;
    QTest::newRow("negated set") << "/q/ayz" << 3;
    // The set excludes x, so rule 3 fails and the empty pattern, placed last, takes the path.
    QTest::newRow("negated set miss falls through") << "/q/xyz" << 4;
    QTest::newRow("catch-all") << "/q/other" << 4;
}

void TestCategorizer::categoryFileMatching() {
    QFETCH(QString, path);
    QFETCH(int, rule);
    CategoryRules rules;
    rules.parseText(QStringLiteral("/to\nBeach, Travel\n2012, 2012\na?c, q\n[^x]yz, n\n, Other\n"));
    QCOMPARE(rules.count(), 5);
    QCOMPARE(rules.match(path), rule);

    CategoryRules none;
    none.parseText(QStringLiteral("/to\nBeach, Travel\n"));
    // With no catch-all, a path that fits no rule gives -1, and callers must test for that before
    // using the result as an index.
    QCOMPARE(none.match(QStringLiteral("/q/other")), -1);
}

void TestCategorizer::categoryFileEncodingsAndLineEnds() {
    // UTF-8 with Windows line ends.
    const QString cafe = QString::fromUtf8("Caf\xc3\xa9");
    CategoryRules utf;
    // The carriage return must not stay attached to the group, or its folder name would end in a
    // control character.
    utf.parse(QByteArray("/to\r\n") + cafe.toUtf8() + QByteArray(", G\r\n"));
    QCOMPARE(utf.patterns(), QStringList{cafe});
    QCOMPARE(utf.groups(), QStringList{QStringLiteral("G")});

    // Bytes that are not UTF-8 fall back to the locale's encoding: the rule line is still read.
    CategoryRules legacy;
    // The byte e9 announces a multi-byte UTF-8 sequence, but a plain t follows, so the text isn't
    // valid UTF-8. What it decodes to depends on the locale; the checks below therefore ask just
    // for a non-empty pattern and the ASCII group.
    legacy.parse(QByteArray("/to\n\xe9t\xe9, G\n"));
    QCOMPARE(legacy.count(), 1);
    QCOMPARE(legacy.patternGroups(), QStringList{QStringLiteral("G")});
    QVERIFY(!legacy.patterns().first().isEmpty());
    QCOMPARE(CategoryRules::decode(QByteArray("abc")), QStringLiteral("abc"));
}

void TestCategorizer::categoryFileMissing() {
    QTemporaryDir tmp;
    CategoryRules rules;
    rules.parseText(QStringLiteral("/to\na, g\n"));
    // Rules were parsed beforehand, so this shows that a failed load empties the object rather
    // than leaving the earlier rules in force.
    QVERIFY(!rules.load(tmp.path() + QStringLiteral("/none.ctg")));
    QVERIFY(rules.isEmpty());
    QVERIFY(rules.moveToDir().isEmpty());

    const QString file = tmp.path() + QStringLiteral("/c.ctg");
    QVERIFY(writeFile(file, QByteArray("# x\n/to\nb, h\n")));
    // The same object can be loaded again after a failure.
    QVERIFY(rules.load(file));
    QCOMPARE(rules.moveToDir(), QStringLiteral("/to"));
    QCOMPARE(rules.patterns(), QStringList{QStringLiteral("b")});
}

// Rows of file content and a piece of the expected message. The last two rows have no bytes, since
// categoryFileRefused builds those files itself, going by the row's name.
void TestCategorizer::categoryFileRefused_data() {
    QTest::addColumn<QByteArray>("bytes"); // empty: see the row
    QTest::addColumn<QString>("why");
    // The first bytes of a PNG file: its "first line" would name a folder to create.
    QTest::newRow("picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 17) << "not a text file";
    // The length is passed because the text contains a zero byte; without it the array would end
    // at that byte and the row would test a valid file.
    QTest::newRow("nul in a rule") << QByteArray("/to\na, g\0x\n", 12) << "U+0000 on line 2";
    QTest::newRow("escape in a group") << QByteArray("/to\na, \x1b[31mred\n") << "U+001b on line 2";
    QTest::newRow("too large") << QByteArray() << "larger than";
    QTest::newRow("unreadable") << QByteArray() << "cannot be read";
}

// A file that is no category file, or cannot be read, loads no rule and no move-to folder, and says why.
void TestCategorizer::categoryFileRefused() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, why);
    QTemporaryDir tmp;
    const QString file = tmp.path() + QStringLiteral("/c.ctg");
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    if (tag == QLatin1String("too large")) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Growing the file with resize gives it the size without writing 64 MB of data.
        QVERIFY(f.resize(64 * 1024 * 1024)); // sparse
    } else if (tag == QLatin1String("unreadable")) {
        // File permissions don't stop root from reading, so the load would succeed and the row
        // could prove nothing.
        if (::geteuid() == 0) QSKIP("root reads every file");
        QVERIFY(writeFile(file, QByteArray("/to\na, g\n")));
        QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions()));
    } else {
        QVERIFY(writeFile(file, bytes));
    }
    CategoryRules rules;
    // Filled beforehand, so that the empty results below can come only from the refused load.
    rules.parseText(QStringLiteral("/before\nx, y\n"));
    QVERIFY(!rules.load(file));
    QVERIFY2(rules.error().contains(why), qPrintable(rules.error()));
    QVERIFY(rules.isEmpty());
    QVERIFY(rules.moveToDir().isEmpty());
    QVERIFY(rules.groups().isEmpty());
}

void TestCategorizer::createFolders() {
    QTemporaryDir tmp;
    const QString to = tmp.path() + QStringLiteral("/sorted/deep");
    CategoryRules rules;
    // Four rules but three folders to make: the rule for c has an empty group and needs none.
    rules.parseText(to + QStringLiteral("\na, G\nb, H\nc,\nd, F\n"));
    // A file in the way of group F.
    QVERIFY(QDir().mkpath(to));
    QVERIFY(writeFile(to + QStringLiteral("/F"), QByteArray("x")));
    QStringList failed;
    // A group folder that can't be made is listed in failed, and the result is still true. The
    // result turns false when the move-to folder itself is missing or can't be made, as the two
    // cases below show.
    QVERIFY(rules.createFolders(&failed));
    QVERIFY(isDir(to + QStringLiteral("/G")));
    QVERIFY(isDir(to + QStringLiteral("/H")));
    QCOMPARE(failed, QStringList{QStringLiteral("F")});

    // No move-to folder: nothing is made relative to the current folder.
    CategoryRules empty;
    empty.parseText(QStringLiteral("# nothing\n"));
    QStringList failed2;
    QVERIFY(!empty.createFolders(&failed2));

    // A move-to folder that cannot be made (a file on its path).
    CategoryRules blocked;
    // F is a file at this point, so no folder can be created beneath it.
    blocked.parseText(to + QStringLiteral("/F/sub\nx, g\n"));
    QVERIFY(!blocked.createFolders(&failed2));
}

// A group is used as one folder below the move-to folder. Names that would leave it, add a level
// or contain control characters are therefore refused.
void TestCategorizer::folderNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ok");
    QTest::newRow("plain") << "abc" << true;
    QTest::newRow("blank inside") << "a b(1)" << true;
    // Two dots matter only when they are the entire name.
    QTest::newRow("dots inside") << "a..b" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dotdot") << ".." << false;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    // Assembled from parts, because a string literal converted to QString would end at the zero
    // character.
    QTest::newRow("nul") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b")) << false;
    QTest::newRow("tab") << "a\tb" << false;
    QTest::newRow("escape") << "a\x1b[2Jb" << false;
    // Control characters exist above ASCII as well: U+0085 belongs to the block from U+0080 to
    // U+009F.
    QTest::newRow("c1 control") << QString(QStringLiteral("a") + QChar(0x85) + QStringLiteral("b")) << false;
}

void TestCategorizer::folderNames() {
    QFETCH(QString, name);
    QFETCH(bool, ok);
    QCOMPARE(CategoryRules::isFolderName(name), ok);
}

// ---------------------------------------------------------------------------------------------------

void TestCategorizer::commonBase_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("base");
    QTest::newRow("siblings") << "/p/a"
                              << "/p/b"
                              << "/p";
    // One folder may contain the other; the outer one is then the base itself, not its parent.
    QTest::newRow("nested") << "/p/a"
                            << "/p/a/x"
                            << "/p/a";
    QTest::newRow("same") << "/p/a"
                          << "/p/a"
                          << "/p/a";
    // The paths share the text "/p/a", but the comparison goes by whole folder names, which leaves
    // "/p".
    QTest::newRow("name prefix is not a folder") << "/p/apple"
                                                 << "/p/a"
                                                 << "/p";
    QTest::newRow("root only") << "/a"
                               << "/b"
                               << "/";
    QTest::newRow("root and below") << "/"
                                    << "/b"
                                    << "/";
    QTest::newRow("case-sensitive") << "/P/a"
                                    << "/p/a"
                                    << "/";
    // Paths on two drives have no folder in common. The result is empty, which differs from the
    // "/" of the root rows.
    QTest::newRow("drives") << "C:/a"
                            << "D:/a"
                            << "";
}

void TestCategorizer::commonBase() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, base);
    QCOMPARE(CategorizePlanner::commonBase(a, b), base);
}

void TestCategorizer::replacePathPrefix_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("result");
    // The replacement is inserted as plain text: the parentheses of a numbered folder name have no
    // special meaning.
    QTest::newRow("below") << "/p/a/x"
                           << "/p/a"
                           << "/p/b(1)"
                           << "/p/b(1)/x";
    QTest::newRow("itself") << "/p/a"
                            << "/p/a"
                            << "/p/b"
                            << "/p/b";
    // The prefix must end at a folder boundary, so moving /p/a leaves its neighbour /p/apple
    // alone.
    QTest::newRow("name prefix untouched") << "/p/apple"
                                           << "/p/a"
                                           << "/p/b"
                                           << "/p/apple";
    QTest::newRow("inner occurrence untouched") << "/q/p/a/x"
                                                << "/p/a"
                                                << "/p/b"
                                                << "/q/p/a/x";
    // Only the leading occurrence is replaced. A general text replacement would change the second
    // "/p/a" too.
    QTest::newRow("later occurrence kept") << "/p/a/p/a"
                                           << "/p/a"
                                           << "/p/b"
                                           << "/p/b/p/a";
    // Both prefixes end in a slash here, and the result must not get a doubled one.
    QTest::newRow("root") << "/x"
                          << "/"
                          << "/r/"
                          << "/r/x";
}

void TestCategorizer::replacePathPrefix() {
    QFETCH(QString, path);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, result);
    QCOMPARE(CategorizePlanner::replacePathPrefix(path, from, to), result);
}

// ---------------------------------------------------------------------------------------------------

void TestCategorizer::leafSearch() {
    QTemporaryDir tmp;
    const QString t = tmp.path();
    makeLeaf(t + QStringLiteral("/x"));
    makeLeaf(t + QStringLiteral("/x/y"), QStringLiteral("2.jpg"));   // below a leaf: never looked at
    QVERIFY(writeFile(t + QStringLiteral("/docs/readme.txt"), "t")); // non-images only: searched further
    // Two rules in one: a folder with nothing but other files is searched further, and the image
    // extension is recognised in capitals.
    makeLeaf(t + QStringLiteral("/docs/pics"), QStringLiteral("a.PNG"));
    makeDirs(t, {QStringLiteral("empty/deeper")});
    makeLeaf(t + QStringLiteral("/empty/deeper/z"), QStringLiteral("z.gif"));
    makeLeaf(t + QStringLiteral("/.hidden"));                  // hidden folders are not searched
    QVERIFY(writeFile(t + QStringLiteral("/hf/.x.jpg"), "h")); // hidden image files do not count
    // Entering the link would list the images of x a second time under another path.
    QVERIFY(QFile::link(t + QStringLiteral("/x"), t + QStringLiteral("/link"))); // linked folders not entered
    makeLeaf(t + QStringLiteral("/B")); // case-sensitive order: B before docs

    const QStringList leaves = CategorizePlanner::findLeafDirs(t);
    QStringList sorted = leaves;
    // The set of leaves is compared in sorted form, because the search returns them by level. The
    // first and last entries are then checked on the unsorted list.
    sorted.sort();
    QCOMPARE(sorted, QStringList({t + "/B", t + "/docs/pics", t + "/empty/deeper/z", t + "/x"}));
    // Breadth first: the folders one level down come before deeper ones.
    QCOMPARE(leaves.first(), t + QStringLiteral("/B"));
    QCOMPARE(leaves.last(), t + QStringLiteral("/empty/deeper/z"));

    // A target that is a leaf itself; a missing target.
    QCOMPARE(CategorizePlanner::findLeafDirs(t + QStringLiteral("/x")),
             QStringList{t + QStringLiteral("/x")});
    // A target that has vanished yields an empty list.
    QVERIFY(CategorizePlanner::findLeafDirs(t + QStringLiteral("/missing")).isEmpty());
}

void TestCategorizer::planBaseAndFlatten() {
    QTemporaryDir tmp;
    const QString p = tmp.path() + QStringLiteral("/p");
    makeLeaf(p + QStringLiteral("/a/x"));
    makeLeaf(p + QStringLiteral("/b/y"));
    makeLeaf(p + QStringLiteral("/b/z/w"));
    makeLeaf(p + QStringLiteral("/top")); // directly in the base: stays, not shown

    CategorizePlanner planner;
    // The targets are given out of order on purpose: the plan must list its leaves sorted by path.
    // Their common base is p.
    planner.setTargets({p + QStringLiteral("/b"), p + QStringLiteral("/a"), p + QStringLiteral("/top")});
    const CategorizePlan plan = planner.run();
    QCOMPARE(plan.baseDir, p);
    // The parent is expressed by appending "/.." to the base, and the text is not cleaned up.
    QCOMPARE(plan.baseParent, p + QStringLiteral("/.."));
    // Four leaves are found but three are listed: p/top already lies directly in the folder that
    // everything is flattened into.
    QCOMPARE(plan.nLeafFound, 4);
    QVERIFY(!plan.useRules);
    QCOMPARE(plan.moveToDir, p); // no move-to folder: the base
    QCOMPARE(plan.toRef, p);
    QCOMPARE(plan.leaves, QStringList({p + "/a/x", p + "/b/y", p + "/b/z/w"}));
    QCOMPARE(plan.moveTo.value(p + "/a/x"), p + "/x");
    QCOMPARE(plan.moveTo.value(p + "/b/y"), p + "/y");
    // Flattening drops all levels in between: b/z/w lands directly below the base.
    QCOMPARE(plan.moveTo.value(p + "/b/z/w"), p + "/w");
    QVERIFY(plan.groupOf.isEmpty());
    QVERIFY(plan.problems.isEmpty());

    // A given move-to folder receives the flattened folders; the To column stays base-relative.
    const QString to = tmp.path() + QStringLiteral("/to");
    QVERIFY(QDir().mkpath(to));
    // The planner is used again with its targets kept. With another move-to folder, p/top is no
    // longer in place and becomes a fourth leaf to move.
    planner.setMoveToDir(to);
    const CategorizePlan plan2 = planner.run();
    QCOMPARE(plan2.moveToDir, to);
    QVERIFY(!plan2.moveToReplaced);
    QCOMPARE(plan2.toRef, p);
    QCOMPARE(plan2.leaves.size(), 4); // p/top is not directly in the move-to folder
    QCOMPARE(plan2.moveTo.value(p + "/top"), to + "/top");
}

void TestCategorizer::planFreeTargets() {
    QTemporaryDir tmp;
    const QString p = tmp.path() + QStringLiteral("/p");
    makeLeaf(p + QStringLiteral("/a/x"));
    makeLeaf(p + QStringLiteral("/b/x"));
    const QString to = tmp.path() + QStringLiteral("/to");
    QVERIFY(QDir().mkpath(to));

    CategorizePlanner planner;
    planner.setTargets({p});
    planner.setMoveToDir(to);
    CategorizePlan plan = planner.run();
    QCOMPARE(plan.moveTo.value(p + "/a/x"), to + "/x");
    // Nothing is on disk at /to yet. The number comes from the plan itself: a/x is handled first
    // and has claimed the plain name.
    QCOMPARE(plan.moveTo.value(p + "/b/x"), to + "/x(1)");

    QVERIFY(QDir().mkpath(to + QStringLiteral("/x")));
    plan = planner.run();
    // With a folder x now present, the plain name is taken for both leaves, and the numbers
    // continue from there: (1), then (2).
    QCOMPARE(plan.moveTo.value(p + "/a/x"), to + "/x(1)");
    QCOMPARE(plan.moveTo.value(p + "/b/x"), to + "/x(2)");

    // A file of that name counts as taken too.
    QVERIFY(writeFile(to + QStringLiteral("/x(1)"), "f"));
    plan = planner.run();
    // x is a folder and x(1) a file, so the first free number is 2 and the second leaf gets 3.
    QCOMPARE(plan.moveTo.value(p + "/a/x"), to + "/x(2)");
    QCOMPARE(plan.moveTo.value(p + "/b/x"), to + "/x(3)");
}

void TestCategorizer::planByRules() {
    QTemporaryDir tmp;
    const QString p = tmp.path() + QStringLiteral("/photo");
    makeLeaf(p + QStringLiteral("/BEACH 2011"));
    makeLeaf(p + QStringLiteral("/2012/trip"));
    makeLeaf(p + QStringLiteral("/2012/home"));
    makeLeaf(p + QStringLiteral("/misc/cats"));
    makeLeaf(p + QStringLiteral("/flat/dogs"));
    const QString to = tmp.path() + QStringLiteral("/sorted");

    CategoryRules rules;
    rules.parseText(to + QStringLiteral("\nbeach, Travel\n2012, Y2012\ndogs,\n"));
    // The move-to folder has to exist before the planner runs, or the plan would fall back to the
    // base folder.
    QVERIFY(rules.createFolders(nullptr));

    CategorizePlanner planner;
    planner.setTargets({p});
    planner.setMoveToDir(rules.moveToDir());
    // The planner receives a pointer, so the rules must outlive its run.
    planner.setRules(&rules);
    const CategorizePlan plan = planner.run();
    QVERIFY(plan.useRules);
    // With rules in use, shown targets are relative to the move-to folder. Without rules they were
    // relative to the base, even when a move-to folder was set.
    QCOMPARE(plan.toRef, to);
    // The order is case-sensitive: digits, then capitals, then small letters, which puts BEACH
    // before flat.
    QCOMPARE(plan.leaves, QStringList({p + "/2012/home", p + "/2012/trip", p + "/BEACH 2011",
                                       p + "/flat/dogs", p + "/misc/cats"}));
    QCOMPARE(plan.moveTo.value(p + "/BEACH 2011"), to + "/Travel/BEACH 2011");
    QCOMPARE(plan.groupOf.value(p + "/BEACH 2011"), QStringLiteral("Travel"));
    QCOMPARE(plan.moveTo.value(p + "/2012/trip"), to + "/Y2012/trip");
    QCOMPARE(plan.moveTo.value(p + "/2012/home"), to + "/Y2012/home");
    // Empty group: straight into the move-to folder.
    QCOMPARE(plan.moveTo.value(p + "/flat/dogs"), to + "/dogs");
    QCOMPARE(plan.groupOf.value(p + "/flat/dogs"), QString());
    // Looking up the value gives an empty string both for an empty group and for a leaf without a
    // rule. The presence of the key is what tells the two apart.
    QVERIFY(plan.groupOf.contains(p + "/flat/dogs"));
    // No rule: shown, but not planned.
    QVERIFY(!plan.moveTo.contains(p + "/misc/cats"));
    QVERIFY(!plan.groupOf.contains(p + "/misc/cats"));
    // Five leaves are listed and four have a target; misc/cats fits no rule.
    QCOMPARE(plan.moveTo.size(), 4);
}

void TestCategorizer::planManyLeavesMatchesEachOnce() {
    // Enough leaves for several batches, matched on worker threads during the walk: each leaf gets the
    // rule that a plain match in order gives.
    QTemporaryDir tmp;
    const QString p = tmp.path() + QStringLiteral("/p");
    // 700 leaves spread over seven folders, 100 in each. The padded number keeps every name
    // unique: i = 45 gives g3/leaf0045, since 45 % 7 is 3.
    const int n = 700;
    for (int i = 0; i < n; ++i)
        makeLeaf(p + QStringLiteral("/g%1/leaf%2").arg(i % 7).arg(i, 4, 10, QLatin1Char('0')));
    const QString to = tmp.path() + QStringLiteral("/to");
    CategoryRules rules;
    // With these rules g3/leaf0045 goes to "five", and i = 2, which is g2/leaf0002, goes to
    // "twos". For i = 5, g5/leaf0005 fits none of them.
    rules.parseText(to + QStringLiteral("\ng3/*5, five\nleaf1*, ones\n[^l]2/*, twos\n"));
    QVERIFY(rules.createFolders(nullptr));
    CategorizePlanner planner;
    planner.setTargets({p});
    planner.setMoveToDir(to);
    planner.setRules(&rules);
    const CategorizePlan plan = planner.run();
    QCOMPARE(plan.leaves.size(), n);
    int planned = 0;
    for (const QString &leaf : plan.leaves) {
        // Matches again on the test's own thread. If a batch came back out of order or was
        // assigned to the wrong leaves, the groups would differ here.
        const int r = rules.match(leaf);
        QCOMPARE(plan.moveTo.contains(leaf), r >= 0);
        if (r < 0) continue;
        ++planned;
        QCOMPARE(plan.groupOf.value(leaf), rules.rules().at(r).group);
        // The expected path has no number, because no two leaves share a name.
        QCOMPARE(plan.moveTo.value(leaf),
                 to + QLatin1Char('/') + rules.rules().at(r).group + QLatin1Char('/') + lastNameOfPath(leaf));
    }
    // Makes sure both branches of the loop have run, so the comparison covers leaves with a rule
    // and leaves without one.
    QVERIFY(planned > 0 && planned < n);
}

void TestCategorizer::planMissingMoveToFallsBackToBase() {
    QTemporaryDir tmp;
    const QString p = tmp.path() + QStringLiteral("/p");
    makeLeaf(p + QStringLiteral("/a/x"));
    CategorizePlanner planner;
    planner.setTargets({p});
    planner.setMoveToDir(tmp.path() + QStringLiteral("/nowhere"));
    const CategorizePlan plan = planner.run();
    // The replacement is reported through this flag, so a caller can tell the fallback from a base
    // folder that was chosen.
    QVERIFY(plan.moveToReplaced);
    QCOMPARE(plan.moveToDir, p);
    // Planned into the folder that is then shown, not into the missing one.
    QCOMPARE(plan.moveTo.value(p + "/a/x"), p + "/x");
}

void TestCategorizer::planTargetNeverInsideItselfOrOutside() {
    QTemporaryDir tmp;
    const QString p = tmp.path() + QStringLiteral("/p");
    // With a single target, the base is the leaf itself. Flattening would move /p to /p/p, a place
    // inside the folder being moved.
    makeLeaf(p);
    // The only target is the only leaf: flattening it into itself is refused.
    CategorizePlanner planner;
    planner.setTargets({p});
    const CategorizePlan plan = planner.run();
    // The refused leaf stays in the list and has one problem recorded, but it gets no target.
    QCOMPARE(plan.leaves, QStringList{p});
    QVERIFY(plan.moveTo.isEmpty());
    QCOMPARE(plan.problems.size(), 1);

    // The guard itself.
    QString problem;
    // An empty set of claimed paths, so the refusals below come from the group name alone: ".."
    // would leave the move-to folder and "a/b" would add a level.
    TakenPaths none;
    for (const QString &group : {QStringLiteral(".."), QStringLiteral("a/b"), QStringLiteral(".")}) {
        problem.clear();
        QVERIFY(CategorizePlanner::planTarget(QStringLiteral("/p/x"), QStringLiteral("/to"), group, none,
                                              &problem)
                    .isEmpty());
        QVERIFY(!problem.isEmpty());
    }
    // The path is claimed in the set and not on disk, which is enough to push the next leaf of
    // that name to x(1).
    TakenPaths planned(QSet<QString>{QStringLiteral("/to/g/x")});
    QCOMPARE(CategorizePlanner::planTarget(QStringLiteral("/p/x"), QStringLiteral("/to"), QStringLiteral("g"),
                                           planned),
             QStringLiteral("/to/g/x(1)"));
    // A move-to folder of "/" gives targets directly below the root.
    QCOMPARE(CategorizePlanner::planTarget(QStringLiteral("/p/x"), QStringLiteral("/"), QString(), none),
             QStringLiteral("/x"));
}

void TestCategorizer::planStopsEarly() {
    QTemporaryDir tmp;
    makeLeaf(tmp.path() + QStringLiteral("/a/x"));
    // The flag is raised before the run, so the planner has to look at it before it collects its
    // first leaf.
    std::atomic_bool stop{true};
    CategorizePlanner planner;
    planner.setTargets({tmp.path() + QStringLiteral("/a")});
    planner.setStopFlag(&stop);
    const CategorizePlan plan = planner.run();
    // An early stop and a search that found nothing both give empty lists; this flag separates
    // them.
    QVERIFY(plan.stopped);
    QVERIFY(plan.leaves.isEmpty());
    QVERIFY(plan.moveTo.isEmpty());
}

// ---------------------------------------------------------------------------------------------------

void TestCategorizer::movesAndFreeNames() {
    QTemporaryDir tmp;
    const QString t = tmp.path();
    makeLeaf(t + QStringLiteral("/p/a/x"));
    makeLeaf(t + QStringLiteral("/p/b/x"));
    makeLeaf(t + QStringLiteral("/p/c/y"));
    // The requested name is already taken when the move starts, so the runner has to look for a
    // free one itself and can't rely on the plan.
    QVERIFY(QDir().mkpath(t + QStringLiteral("/to/x"))); // appeared after planning

    DirMoveRunner runner;
    const QList<DirMoveResult> res =
        runner.run({{t + "/p/a/x", t + "/to/x"}, {t + "/p/b/x", t + "/to/x"}, {t + "/p/c/y", t + "/to/y"}});
    // There is one result per requested move, in the order of the requests.
    QCOMPARE(res.size(), 3);
    QCOMPARE(res[0].status, DirMoveResult::Moved);
    QCOMPARE(res[0].to, t + QStringLiteral("/to/x(1)"));
    // The first move has just created x(1), so the second request for the same name has to go on
    // to x(2). Free names are thus looked up move by move.
    QCOMPARE(res[1].to, t + QStringLiteral("/to/x(2)"));
    QCOMPARE(res[2].to, t + QStringLiteral("/to/y"));
    QVERIFY(isFile(t + QStringLiteral("/to/x(1)/1.jpg")));
    QVERIFY(isFile(t + QStringLiteral("/to/x(2)/1.jpg")));
    QVERIFY(isFile(t + QStringLiteral("/to/y/1.jpg")));
    // After a move the source folder is gone, not merely emptied.
    QVERIFY(!isDir(t + QStringLiteral("/p/a/x")));
    QVERIFY(treeOf(t + QStringLiteral("/to/x")).isEmpty()); // the folder in the way is untouched

    // A missing target folder fails and says so; the source stays.
    makeLeaf(t + QStringLiteral("/p/d/z"));
    QString target = t + QStringLiteral("/none/z");
    QString error;
    QVERIFY(!DirMoveRunner::moveToFree(t + QStringLiteral("/p/d/z"), target, &error));
    QVERIFY(error.contains(QStringLiteral("does not exist")));
    // On failure the requested target must come back unchanged, with no free name filled in.
    QCOMPARE(target, t + QStringLiteral("/none/z"));
    QVERIFY(isFile(t + QStringLiteral("/p/d/z/1.jpg")));
}

void TestCategorizer::moveFailureKeepsSource() {
    QTemporaryDir tmp;
    const QString t = tmp.path();
    makeLeaf(t + QStringLiteral("/p/locked/x"));
    makeLeaf(t + QStringLiteral("/p/free/y"));
    QVERIFY(QDir().mkpath(t + QStringLiteral("/to")));
    QList<DirMoveResult> res;
    {
        // Taking x out of its parent needs write permission on that parent, which the lock
        // removes. The inner scope ends the lock before the results are checked and before the
        // temporary tree is deleted.
        LockedDir lock(t + QStringLiteral("/p/locked"));
        // Where the folder can't be made read-only, the move would succeed and the test would have
        // nothing to show.
        if (!lock.ok()) QSKIP("cannot make a folder read-only here");
        DirMoveRunner runner;
        res = runner.run({{t + "/p/locked/x", t + "/to/x"}, {t + "/p/free/y", t + "/to/y"}});
    }
    QCOMPARE(res[0].status, DirMoveResult::Failed);
    // A failed move reports no target, so an empty value here means that nothing arrived.
    QVERIFY(res[0].to.isEmpty());
    QVERIFY2(res[0].error.contains(QStringLiteral("read-only")), qPrintable(res[0].error));
    QVERIFY(isFile(t + QStringLiteral("/p/locked/x/1.jpg")));
    QVERIFY(!pathTaken(t + QStringLiteral("/to/x")));
    // One failure doesn't end the run: the next folder is still moved.
    QCOMPARE(res[1].status, DirMoveResult::Moved);
    QVERIFY(isFile(t + QStringLiteral("/to/y/1.jpg")));
}

void TestCategorizer::moveAcrossMounts() {
    QTemporaryDir tmp;
    QTemporaryDir other;
    // Makes the second temporary folder count as another mount, so the runner copies and then
    // removes the source, although both folders may lie on one disk.
    setSimulatedMountRoots({other.path()});
    const QString t = tmp.path();
    makeLeaf(t + QStringLiteral("/p/a/x"));
    QVERIFY(writeFile(t + QStringLiteral("/p/a/x/sub/2.png"), "png"));
    makeLeaf(t + QStringLiteral("/p/a/y"));
    // A named pipe has no content that could be copied like a file, so folder y can't be
    // transferred whole.
    QVERIFY(::mkfifo(QFile::encodeName(t + QStringLiteral("/p/a/y/pipe")).constData(), 0600) == 0);

    DirMoveRunner runner;
    const QList<DirMoveResult> res =
        runner.run({{t + "/p/a/x", other.path() + "/x"}, {t + "/p/a/y", other.path() + "/y"}});
    // The setting is global and is reset before the first check, because a failing check leaves
    // the function at once and later tests would inherit the simulated mount.
    setSimulatedMountRoots({});
    // Copied whole, then the source removed.
    QCOMPARE(res[0].status, DirMoveResult::Moved);
    QCOMPARE(treeOf(other.path() + QStringLiteral("/x")), QStringList({"1.jpg", "sub", "sub/2.png"}));
    QVERIFY(!pathTaken(t + QStringLiteral("/p/a/x")));
    // A folder that cannot be copied whole stays where it was, and no partial copy is left.
    QCOMPARE(res[1].status, DirMoveResult::Failed);
    QVERIFY(!res[1].error.isEmpty());
    // The image in y can be copied, yet it has to remain in the source: the folder moves as a unit
    // or not at all.
    QCOMPARE(treeOf(t + QStringLiteral("/p/a/y")), QStringList({"1.jpg", "pipe"}));
    QVERIFY(!pathTaken(other.path() + QStringLiteral("/y")));
}

namespace {
// Stops the run once a given number of folders has been reached.
class StopAfter : public WorkProgress {
public:
    // Keeps a borrowed pointer to the same flag that the runner polls; the flag must outlive this
    // object.
    StopAfter(std::atomic_bool *stop, int n) : pStop(stop), nAfter(n) {}
    void start(const QString &) override {}
    void range(int, int) override {}
    // Called by the runner as it advances. Raising the flag at value 3 lets folders 0 to 2 finish
    // and keeps folder 3 from starting.
    void value(int v) override {
        if (v >= nAfter) pStop->store(true);
    }
    void end(const QString &) override {}

private:
    std::atomic_bool *pStop;
    int nAfter;
};
} // namespace

void TestCategorizer::moveStopLeavesEachFolderWhole() {
    QTemporaryDir tmp;
    const QString t = tmp.path();
    QList<DirMove> moves;
    for (int i = 0; i < 6; ++i) {
        const QString name = QStringLiteral("f%1").arg(i);
        makeLeaf(t + QStringLiteral("/p/") + name);
        // Two files in each folder, so that a folder split between source and target would show up
        // in the tree comparison.
        QVERIFY(writeFile(t + QStringLiteral("/p/") + name + QStringLiteral("/2.png"), "png"));
        moves.append({t + QStringLiteral("/p/") + name, t + QStringLiteral("/to/") + name});
    }
    // The runner doesn't create a missing target folder, so it has to be there before the run.
    QVERIFY(QDir().mkpath(t + QStringLiteral("/to")));
    std::atomic_bool stop{false};
    StopAfter progress(&stop, 3);
    DirMoveRunner runner;
    runner.setStopFlag(&stop);
    runner.setProgress(&progress);
    const QList<DirMoveResult> res = runner.run(moves);
    // Moves that were not reached still get a result, which keeps the results aligned with the
    // requests.
    QCOMPARE(res.size(), 6);
    for (int i = 0; i < 6; ++i) {
        const QString name = QStringLiteral("f%1").arg(i);
        const QStringList files = {QStringLiteral("1.jpg"), QStringLiteral("2.png")};
        if (i < 3) {
            QCOMPARE(res[i].status, DirMoveResult::Moved);
            QCOMPARE(treeOf(t + QStringLiteral("/to/") + name), files);
            QVERIFY(!pathTaken(t + QStringLiteral("/p/") + name));
        } else {
            // NotRun marks a folder that the stop kept from starting, as distinct from Failed,
            // where a move was tried.
            QCOMPARE(res[i].status, DirMoveResult::NotRun);
            QCOMPARE(treeOf(t + QStringLiteral("/p/") + name), files);
            QVERIFY(!pathTaken(t + QStringLiteral("/to/") + name));
        }
    }
}

void TestCategorizer::removeEmptyBelow() {
    QTemporaryDir tmp;
    const QString t = tmp.path();
    // Removing e2 leaves e1 empty, so both must go, which needs a walk from the deepest folder
    // upward. The folder outside the base must survive the call.
    makeDirs(t,
             {QStringLiteral("base/e1/e2"), QStringLiteral("base/keep/e3"), QStringLiteral("outside/empty")});
    // keep contains an image next to the empty e3, so e3 is removed and keep stays.
    makeLeaf(t + QStringLiteral("/base/keep"));
    QVERIFY(writeFile(t + QStringLiteral("/base/hid/.hidden"), "h")); // a hidden file keeps its folder

    DirMoveRunner runner;
    QStringList failures;
    QVERIFY(runner.removeEmptyBelow(t + QStringLiteral("/base"), failures));
    QVERIFY(failures.isEmpty());
    // The base folder itself is kept, even though it was the starting point.
    QCOMPARE(treeOf(t + QStringLiteral("/base")), QStringList({"hid", "hid/.hidden", "keep", "keep/1.jpg"}));
    QVERIFY(isDir(t + QStringLiteral("/outside/empty")));

    // No base: refused, and the current folder is not touched.
    const QString cwd = QDir::currentPath();
    // An empty path could resolve to the current folder. Standing in outside, which has an empty
    // subfolder, makes such a mistake visible as a missing folder.
    QVERIFY(QDir::setCurrent(t + QStringLiteral("/outside")));
    QStringList failures2;
    QVERIFY(!runner.removeEmptyBelow(QString(), failures2));
    // Restored before the remaining checks, since a failing check returns at once and later tests
    // would run inside a temporary folder that has been deleted.
    QVERIFY(QDir::setCurrent(cwd));
    QCOMPARE(failures2.size(), 1);
    QVERIFY(isDir(t + QStringLiteral("/outside/empty")));
}

// No widgets are involved, so a core application without a display connection is enough.
QTEST_GUILESS_MAIN(TestCategorizer)
#include "tst_categorizer.moc"
