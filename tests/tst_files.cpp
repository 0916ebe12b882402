// Path texts, free names, moves, trees, listings and the dust folder.
#include <QDirIterator>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "AppSettings.h"
#include "AuxDust.h"
#include "AuxFile.h"
#include "GroupFileEdits.h"
#include "TestUtil.h"

#include <climits>
#include <cstring>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using testutil::readFile;
using testutil::treeOf;
using testutil::writeFile;

namespace {

// The target goes in as given and need not exist, so one helper makes good, dangling and looping
// links. A relative target such as "sub/x.png" is resolved from the folder of the link, not from
// the current folder.
bool makeLink(const QString &target, const QString &link) {
    return QFile::link(target, link);
}

// A folder that acts as the root of a mount of its own for as long as this object lives, so that
// cross-mount moves and per-mount dust folders run on any machine.
class SimulatedMount {
public:
    // The member dir is built before this body runs, so the folder is there when it is registered
    // as a mount root.
    SimulatedMount() { setSimulatedMountRoots({dir.path()}); }
    // An empty list puts the real mounts back in force, and this happens before dir deletes the
    // folder. The former list is not restored, so keep one of these alive at a time.
    ~SimulatedMount() { setSimulatedMountRoots({}); }
    QString path() const { return dir.path(); }

private:
    QTemporaryDir dir;
};

// Collects the skip reports for as long as it lives.
struct SkipReports {
    // The report sink points straight at this member, so the object must stay where it was made
    // for as long as reports may come in. Tests read the lines from here while the object is still
    // alive.
    QStringList lines;
    SkipReports() { setSkipReportSink(&lines); }
    // The body of a destructor runs before the members go, so the sink is unhooked while the list
    // it points at still exists.
    ~SkipReports() { setSkipReportSink(nullptr); }
};

// mkfifo makes a pipe with no process on either end. It fails when the name is taken, and the
// folder of the path must be there already.
bool makeFifo(const QString &path) {
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// The permission bits of the entry itself: lstat does not follow a link, so a link gives its own
// mode and not that of its target.
mode_t modeOf(const QString &path) {
    struct stat st;
    // The failure value has bits outside the mask used below, so it can equal no real mode and a
    // compare against an expected mode fails.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return mode_t(-1);
    // The mask drops the file type and keeps the nine permission bits plus set-user-id,
    // set-group-id and sticky. That is how a test can see whether 04755 arrived as 0755.
    return st.st_mode & 07777;
}

// chmod sets exactly the bits given, whatever the umask of the process. It follows links, so on a
// link it would change the target.
bool setMode(const QString &path, mode_t mode) {
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

} // namespace

// QtTest runs the private slots as tests in the order they are declared. A slot ending in _data is
// not a test: it fills the rows for the test of the same name, which then runs once per row. Each
// test that touches the disk builds its own temporary folder, but the simulated mounts, the skip
// sink and AppSettings are shared by the process, so a test that sets one must undo it or let it
// go before it ends.
class TestFiles : public QObject {
    Q_OBJECT

private slots:
    void pathTexts_data();
    void pathTexts();
    void splitJoinRoundTrip_data();
    void splitJoinRoundTrip();
    void imageSuffixes_data();
    void imageSuffixes();

    void freeNames_data();
    void freeNames();
    void freeNumberedNameFromCounter();
    void renameFileToFreeNameSplitsAtFirstDot();

    void listings();
    void listingsMissingFolderLeavesOut();
    void listingSurvivesLinkLoop();
    void listingsSortAsQDir();
    void walkEntersEachRealFolderOnce();
    void walkReportsFolderWhoseRealPathIsTooLong();
    void listingSkipsAndReportsUnusableEntries();
    void unusableFileReasons_data();
    void unusableFileReasons();
    void folderHoldsFileAsListed_data();
    void folderHoldsFileAsListed();
    void readSmallFileCases_data();
    void readSmallFileCases();
    void sysPathBuffers();

    void moveOntoExistingTargetFails_data();
    void moveOntoExistingTargetFails();
    void movesToFreeNames();
    void renameIfFreeCases_data();
    void renameIfFreeCases();
    void moveAcrossMounts();
    void moveAcrossMountsKeepsModesAndTimes();
    void moveAcrossMountsFailsWhole_data();
    void moveAcrossMountsFailsWhole();

    void copyAndRemoveLeaveLinkTargetsAlone();
    void removeDirRecursiveCases();
    void setFileTimesSetsModification();

    void dustPathChoice();
    void dustPathFromSettings();
    void moveToDustMakesFolderWhenMissing_data();
    void moveToDustMakesFolderWhenMissing();
    void moveToDustOrGoneOutcomes_data();
    void moveToDustOrGoneOutcomes();
    void clearDustKeepsRootAndLinkTargets();
    void clearDirContentsOnLinkRemovesOnlyLink();
    void removeEmptyDirsDeepestFirst();
    void dustClearedOnlyWhenOurs_data();
    void dustClearedOnlyWhenOurs();
    void dustEmptiedIntoTrash_data();
    void dustEmptiedIntoTrash();
    void dustEntryChangedSinceListing_data();
    void dustEntryChangedSinceListing();
    void dustEntryWithUndecodableName_data();
    void dustEntryWithUndecodableName();
    void vanishedDustFolderRemadeMarked_data();
    void vanishedDustFolderRemadeMarked();
    void dirTreeFileless();
};

// One table for a whole family of text functions: fn picks the function, and arg is its second
// argument, left empty for the functions that take only a path.
void TestFiles::pathTexts_data() {
    QTest::addColumn<QString>("fn");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("arg");
    QTest::addColumn<QString>("expected");

    QTest::newRow("last file") << "last"
                               << "/a/b.jpg"
                               << ""
                               << "b.jpg";
    QTest::newRow("last trailing slash") << "last"
                                         << "/a/"
                                         << ""
                                         << "";
    QTest::newRow("last no slash") << "last"
                                   << "b"
                                   << ""
                                   << "b";
    QTest::newRow("last root") << "last"
                               << "/"
                               << ""
                               << "";
    QTest::newRow("parent deep") << "parent"
                                 << "/a/b/c.jpg"
                                 << ""
                                 << "/a/b";
    // Cutting "/a" before its last slash would leave an empty text, which is the answer for a name
    // with no folder at all. Keeping the slash tells a child of the root from a relative name.
    QTest::newRow("parent below root keeps /") << "parent"
                                               << "/a"
                                               << ""
                                               << "/";
    // The climb ends here: "/a/b" gives "/a", that gives "/", and that gives the empty text, so a
    // loop over parents does not stay at the root for good.
    QTest::newRow("parent of root") << "parent"
                                    << "/"
                                    << ""
                                    << "";
    QTest::newRow("parent no slash") << "parent"
                                     << "a.jpg"
                                     << ""
                                     << "";
    // The split is made at the last slash and nowhere else. For "/a/b/" the last name is therefore
    // empty and the parent is "/a/b", not "/a".
    QTest::newRow("parent trailing slash") << "parent"
                                           << "/a/b/"
                                           << ""
                                           << "/a/b";
    QTest::newRow("base two suffixes") << "base"
                                       << "/p/a.tar.gz"
                                       << ""
                                       << "a.tar";
    // The only dot is the first character, so all of ".jpg" counts as suffix and nothing is left
    // as base name. The free names below follow the same reading and make "(1).jpg" of it.
    QTest::newRow("base dot name") << "base"
                                   << "/p/.jpg"
                                   << ""
                                   << "";
    // The dot is searched for in the last name alone. A search over the whole path would find the
    // one in "p.d" and cut the folder.
    QTest::newRow("base dotted folder") << "base"
                                        << "/p.d/abc"
                                        << ""
                                        << "abc";
    QTest::newRow("prefix") << "prefix"
                            << "/a/b.jpg"
                            << "p_"
                            << "/a/p_b.jpg";
    QTest::newRow("prefix below root") << "prefix"
                                       << "/b.jpg"
                                       << "p_"
                                       << "/p_b.jpg";
    QTest::newRow("prefix no slash") << "prefix"
                                     << "b.jpg"
                                     << "p_"
                                     << "p_b.jpg";
    QTest::newRow("replace") << "replace"
                             << "/a/b.jpg"
                             << "c.png"
                             << "/a/c.png";
    QTest::newRow("replace below root") << "replace"
                                        << "/b.jpg"
                                        << "c"
                                        << "/c";
    QTest::newRow("replace no slash") << "replace"
                                      << "b"
                                      << "c"
                                      << "c";
    // The text goes in before the last dot: "a.b.jpg" splits into "a.b" and ".jpg", which gives
    // "a.b_x.jpg". The folder named here is not expected on disk.
    QTest::newRow("append before last dot") << "append"
                                            << "/nonexist_dir/a.b.jpg"
                                            << "_x"
                                            << "/nonexist_dir/a.b_x.jpg";
    QTest::newRow("append dot only in folder") << "append"
                                               << "/nonexist.d/abc"
                                               << "_x"
                                               << "/nonexist.d/abc_x";
    // The same function on a path that normally exists as a folder: with no dot in the name the
    // text simply goes at the end.
    QTest::newRow("append existing folder") << "append"
                                            << "/tmp"
                                            << "_x"
                                            << "/tmp_x";
    QTest::newRow("suffix lowered") << "suffix"
                                    << "/a/B.JPG"
                                    << ""
                                    << "jpg";
    QTest::newRow("suffix none") << "suffix"
                                 << "/a.d/b"
                                 << ""
                                 << "";
    QTest::newRow("join root") << "join"
                               << "/"
                               << "a"
                               << "/a";
    QTest::newRow("join plain") << "join"
                                << "/x"
                                << "a"
                                << "/x/a";
    QTest::newRow("join trailing slash") << "join"
                                         << "/x/"
                                         << "a"
                                         << "/x/a";
    // No separator is put after an empty parent. With one, the relative name "a" would turn into
    // "/a", a path below the root.
    QTest::newRow("join empty parent") << "join"
                                       << ""
                                       << "a"
                                       << "a";
    // The "." is dropped, "b/.." cancels out and the double slash becomes one, which leaves
    // "/a/c/d".
    QTest::newRow("absClean") << "abs"
                              << "/a/./b/../c//d"
                              << ""
                              << "/a/c/d";
}

void TestFiles::pathTexts() {
    QFETCH(QString, fn);
    QFETCH(QString, path);
    QFETCH(QString, arg);
    QFETCH(QString, expected);
    QString got;
    if (fn == "last") {
        got = lastNameOfPath(path);
        // Three functions must agree on the last name, also in the rows where it is empty ("/a/"
        // and "/").
        QCOMPARE(fileNameOfPath(path), got);
        QCOMPARE(dirNameOfPath(path), got);
    } else if (fn == "parent") {
        got = parentOfPath(path);
    } else if (fn == "base") {
        got = baseNameOfPath(path);
    } else if (fn == "prefix") {
        got = prefixLastName(path, arg);
    } else if (fn == "replace") {
        got = replaceLastName(path, arg);
    } else if (fn == "append") {
        got = appendToBaseName(path, arg);
    } else if (fn == "suffix") {
        got = lowerSuffix(path);
    } else if (fn == "join") {
        got = joinPath(path, arg);
    } else if (fn == "abs") {
        got = absCleanPath(path);
    } else {
        // Several rows expect an empty text, which is also what got starts with, so without this
        // branch a misspelt fn in such a row would pass unseen.
        QFAIL("unknown function");
    }
    QCOMPARE(got, expected);
}

// No path here ends in a slash, since the split of such a path gives an empty last name.
void TestFiles::splitJoinRoundTrip_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("below root") << "/a";
    QTest::newRow("two levels") << "/a/b";
    QTest::newRow("deep") << "/a/b/c.jpg";
    QTest::newRow("relative") << "a/b";
}

void TestFiles::splitJoinRoundTrip() {
    QFETCH(QString, path);
    // "/a" splits into "/" and "a" and must come back as "/a", neither "a" nor "//a". This holds
    // only because the parent keeps the root slash and the join does not add a second one.
    QCOMPARE(joinPath(parentOfPath(path), lastNameOfPath(path)), path);
    // Putting the same last name back, or an empty prefix in front of it, must change nothing.
    QCOMPARE(replaceLastName(path, lastNameOfPath(path)), path);
    QCOMPARE(prefixLastName(path, QString()), path);
}

void TestFiles::imageSuffixes_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("image");
    // The full list of suffixes that count as images; each one also serves as the name of its row.
    for (const char *s : {"jpg", "png", "jpeg", "gif", "bmp", "pbm", "pgm", "tiff", "xbm", "xpm"})
        QTest::newRow(s) << QStringLiteral("/d/x.") + s << true;
    QTest::newRow("upper case") << "/d/X.JPG" << true;
    QTest::newRow("bare member name") << "p1.png" << true;
    // The suffix has to match as a whole: "tif" is refused although "tiff" is taken, and "ppm"
    // although "pbm" and "pgm" are.
    QTest::newRow("tif") << "/d/x.tif" << false;
    QTest::newRow("ppm") << "/d/x.ppm" << false;
    // A file called "jpg" has no dot and so no suffix. In the next row the dot belongs to the
    // folder, which does not count either.
    QTest::newRow("no suffix") << "/d/jpg" << false;
    QTest::newRow("suffix on folder only") << "/d.jpg/x" << false;
    QTest::newRow("zip") << "/d/x.zip" << false;
}

void TestFiles::imageSuffixes() {
    QFETCH(QString, name);
    QFETCH(bool, image);
    QCOMPARE(isImageFile(name), image);
    // The suffix of the path is lowered before the compare, the one asked for is not. Callers must
    // therefore pass it in lower case: "ZIP" does not match even a file that ends in ".zip".
    QVERIFY(hasSuffix("/d/a.ZIP", "zip"));
    QVERIFY(!hasSuffix("/d/a.zip", "ZIP"));
}

// The last character of an entry in existing tells what to make: "/" a folder, "@" a link to
// nothing, anything else a file. "numbered" puts the number after the whole name, "file" puts it
// before the last suffix.
void TestFiles::freeNames_data() {
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("fn");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    QTest::newRow("numbered after suffix") << QStringList{"a.jpg", "a.jpg(1)"} << "numbered"
                                           << "a.jpg"
                                           << "a.jpg(2)";
    QTest::newRow("numbered free") << QStringList{} << "numbered"
                                   << "a.jpg"
                                   << "a.jpg";
    // The file "a.jpg(1)" plays no part here, since the names tried in this style are "a(1).jpg",
    // "a(2).jpg" and so on.
    QTest::newRow("file before suffix") << QStringList{"a.jpg", "a.jpg(1)"} << "file"
                                        << "a.jpg"
                                        << "a(1).jpg";
    QTest::newRow("file skips taken") << QStringList{"a.jpg", "a(1).jpg"} << "file"
                                      << "a.jpg"
                                      << "a(2).jpg";
    QTest::newRow("file free") << QStringList{} << "file"
                               << "a.jpg"
                               << "a.jpg";
    // The split is at the last dot, so the number lands in the middle of a double suffix.
    // renameFileToFreeName, tested further down, splits at the first dot instead.
    QTest::newRow("file last suffix") << QStringList{"a.tar.gz"} << "file"
                                      << "a.tar.gz"
                                      << "a.tar(1).gz";
    QTest::newRow("file dot name") << QStringList{".jpg"} << "file"
                                   << ".jpg"
                                   << "(1).jpg";
    QTest::newRow("file no suffix") << QStringList{"noext"} << "file"
                                    << "noext"
                                    << "noext(1)";
    // A name is taken whatever kind of entry holds it; here a folder blocks the name asked for in
    // the file style.
    QTest::newRow("folder taken") << QStringList{"d/"} << "file"
                                  << "d"
                                  << "d(1)";
    // An existence check that follows links would call this name free, because the target is
    // missing. The link still occupies the name, so it must be numbered.
    QTest::newRow("dangling link counts") << QStringList{"ln@"} << "numbered"
                                          << "ln"
                                          << "ln(1)";
}

void TestFiles::freeNames() {
    QFETCH(QStringList, existing);
    QFETCH(QString, fn);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString dir = tmp.path();
    // Setup by the marks described at the table. The mark "@" is chopped off before the link is
    // made, while the "/" may stay, as mkpath takes a trailing slash.
    for (const QString &e : existing) {
        if (e.endsWith('/'))
            QVERIFY(QDir().mkpath(dir + "/" + e));
        else if (e.endsWith('@'))
            QVERIFY(makeLink(dir + "/missing-target", dir + "/" + e.chopped(1)));
        else
            QVERIFY(writeFile(dir + "/" + e, "x"));
    }
    const QString path = dir + "/" + name;
    // Any fn other than "numbered" runs freeFileName, so a new kind of row needs a new branch
    // here.
    const QString got = fn == "numbered" ? freeNumberedName(path) : freeFileName(path);
    QCOMPARE(got, dir + "/" + expected);
}

// The counter goes in and comes out, so a caller that asks again and again need not try the low
// numbers each time.
void TestFiles::freeNumberedNameFromCounter() {
    QTemporaryDir tmp;
    const QString p = tmp.path() + "/p";
    QVERIFY(writeFile(p, "x"));
    int counter = 1;
    QCOMPARE(freeNumberedNameFrom(p, counter), p + "(1)");
    // The first number tried was free, so the counter still stands at the number handed out.
    QCOMPARE(counter, 1);
    QVERIFY(writeFile(p + "(1)", "x"));
    QCOMPARE(freeNumberedNameFrom(p, counter), p + "(2)");
    // With "p(1)" taken the search went on to "p(2)" and left the counter one past it, at 3, ready
    // for the next call.
    QCOMPARE(counter, 3);
    // A path that is free comes back without any number when the counter starts at 0.
    int zero = 0;
    QCOMPARE(freeNumberedNameFrom(tmp.path() + "/free", zero), tmp.path() + "/free");
}

// The target is passed by reference: it goes in as the wanted path and comes back as the one used.
// "pack.old.zip" is split into "pack" and ".old.zip", which gives "pack(1).old.zip", so a compound
// suffix stays in one piece. The older file must keep its bytes.
void TestFiles::renameFileToFreeNameSplitsAtFirstDot() {
    QTemporaryDir tmp;
    const QString src = tmp.path() + "/src.zip";
    QVERIFY(writeFile(src, "new"));
    QVERIFY(writeFile(tmp.path() + "/pack.old.zip", "old"));
    QString target = tmp.path() + "/pack.old.zip";
    QVERIFY(renameFileToFreeName(src, target));
    QCOMPARE(target, tmp.path() + "/pack(1).old.zip");
    QCOMPARE(readFile(target), QByteArray("new"));
    QCOMPARE(readFile(tmp.path() + "/pack.old.zip"), QByteArray("old"));
}

void TestFiles::listings() {
    QTemporaryDir tmp;
    const QString d = tmp.path();
    // A mix for the sort and the filter: upper and lower case, a suffix that is no image, a hidden
    // file and two levels of folders. writeFile makes the folders it needs; only the empty one has
    // to be made by hand.
    for (const char *f :
         {"b", "a", "X.JPG", "x.tif", ".hidden.jpg", "s/c", "s/t/d.png", "s/t/e.jpg", "z/f.gif"})
        QVERIFY(writeFile(d + "/" + f, "x"));
    QVERIFY(QDir().mkpath(d + "/s/empty"));

    // The entry put in beforehand must be gone afterwards: a listing that succeeds replaces the
    // list and does not add to it.
    QStringList files{"stale"};
    QVERIFY(listFiles(d, files, true, true));
    // Upper case sorts before lower case, so X.JPG comes before a. The files of a folder come
    // before those of its sub-folders, and the hidden file is left out.
    QCOMPARE(files, QStringList({d + "/X.JPG", d + "/a", d + "/b", d + "/x.tif", d + "/s/c", d + "/s/t/d.png",
                                 d + "/s/t/e.jpg", d + "/z/f.gif"}));

    QVERIFY(listFiles(d, files, false, true));
    QCOMPARE(files, QStringList({d + "/X.JPG", d + "/a", d + "/b", d + "/x.tif"}));

    // The unsorted order is checked in a test of its own, so the count is enough here: four files
    // at the top, three below s and one in z.
    QVERIFY(listFiles(d, files, true, false));
    QCOMPARE(files.size(), 8);

    // Trailing "/" on the folder does not double the separator.
    QVERIFY(listFiles(d + "/s/", files, false, true));
    QCOMPARE(files, QStringList({d + "/s/c"}));

    QStringList dirs;
    QVERIFY(listDirs(d, dirs, true));
    // A folder comes before the folders in it, and one with no files is listed too.
    QCOMPARE(dirs, QStringList({d + "/s", d + "/s/empty", d + "/s/t", d + "/z"}));
    QVERIFY(listDirs(d, dirs, false));
    QCOMPARE(dirs, QStringList({d + "/s", d + "/z"}));

    // The flag of listImageFiles is the image filter and not the recursion. Both calls walk the
    // sub-folders: with true the four images come back, with false all eight files.
    QCOMPARE(listImageFiles(d, true),
             QStringList({d + "/X.JPG", d + "/s/t/d.png", d + "/s/t/e.jpg", d + "/z/f.gif"}));
    QCOMPARE(listImageFiles(d, false).size(), 8);
}

void TestFiles::listingsMissingFolderLeavesOut() {
    // A failed listing leaves the list alone, whereas a successful one replaces it. A caller must
    // therefore look at the result before using the list.
    QStringList out{"keep"};
    QVERIFY(!listFiles("/nonexistent/tavo/dir", out, true, true));
    QVERIFY(!listDirs("/nonexistent/tavo/dir", out, true));
    QCOMPARE(out, QStringList{"keep"});
    // This one returns the list itself and so cannot tell a missing folder from one without
    // images.
    QVERIFY(listImageFiles("/nonexistent/tavo/dir", true).isEmpty());
}

void TestFiles::listingSurvivesLinkLoop() {
    QTemporaryDir tmp;
    const QString d = tmp.path();
    QVERIFY(writeFile(d + "/s/c.jpg", "x"));
    // The link leads back to the root of the walk. Followed blindly it would give s/loop/s/loop
    // and so on until the system refuses the path.
    QVERIFY(makeLink(d, d + "/s/loop"));
    QStringList files;
    QVERIFY(listFiles(d, files, true, true));
    QCOMPARE(files, QStringList{d + "/s/c.jpg"});
    QStringList dirs;
    QVERIFY(listDirs(d, dirs, true));
    // The link is not listed as a folder either, as the folder behind it is the root, which has
    // been entered already.
    QCOMPARE(dirs, QStringList{d + "/s"});
}

// The listings sort as QDir does: by name, case first (sorted), or by name ignoring case with
// QDir's own order among names equal but for case (unsorted, which QDir takes as its default).
void TestFiles::listingsSortAsQDir() {
    QTemporaryDir tmp;
    const QString d = tmp.path();
    // Names equal but for case come in several forms (bb, bB, Bb, BB), "10" and "9" tell text
    // order from number order, and one name lies outside ASCII.
    const QStringList names{"b.jpg", "B.jpg", "a.jpg", "A.JPG", "\u00e9.jpg", "E.jpg", "z.jpg", "Z.jpg",
                            "_x.jpg", "10.jpg", "9.jpg", "bB.jpg", "Bb.jpg", "BB.jpg", "bb.jpg"};
    for (const QString &n : names) {
        QVERIFY(writeFile(d + "/" + n, "x"));
        QVERIFY(QDir().mkpath(d + "/dir " + n));
    }
    for (bool sorted : {true, false}) {
        const QDir::SortFlags sort = sorted ? QDir::SortFlags(QDir::Name) : QDir::SortFlags(QDir::NoSort);
        QStringList expected;
        // The expected order is asked from QDir at run time and not written down, so the test
        // holds the listing to the QDir it is built with.
        for (const QString &n : QDir(d).entryList(QDir::Files | QDir::System, sort))
            expected << d + "/" + n;
        QStringList files;
        QVERIFY(listFiles(d, files, false, sorted));
        QCOMPARE(files, expected);
        // The sub-folders of a walk in the same order, each with its file.
        QStringList expectedTree = expected;
        for (const QString &sub : QDir(d).entryList(QDir::Dirs | QDir::NoDotAndDotDot, sort))
            for (const QString &n : QDir(d + "/" + sub).entryList(QDir::Files, sort))
                expectedTree << d + "/" + sub + "/" + n;
        QVERIFY(listFiles(d, files, true, sorted));
        QCOMPARE(files, expectedTree);
    }
    QStringList dirs, expectedDirs;
    // listDirs has no sort flag, so its order is compared with the plain name order only.
    for (const QString &sub : QDir(d).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        expectedDirs << d + "/" + sub;
    QVERIFY(listDirs(d, dirs, false));
    QCOMPARE(dirs, expectedDirs);
}

// A folder reached through a link and as a real folder is walked once, whichever way comes first,
// also below a root that is itself a link (the walk's real paths are then not the paths it lists).
void TestFiles::walkEntersEachRealFolderOnce() {
    QTemporaryDir tmp;
    const QString real = tmp.path() + "/real";
    QVERIFY(writeFile(real + "/top.jpg", "t"));
    QVERIFY(writeFile(real + "/a/in.jpg", "i"));
    QVERIFY(makeLink(real + "/a", real + "/b"));   // after the real folder: passed over
    QVERIFY(makeLink(real + "/d/e", real + "/c")); // before the real folder: walked here
    // The link c was made while its target did not exist yet. This write creates d/e and so makes
    // the link good before the walk starts.
    QVERIFY(writeFile(real + "/d/e/x.jpg", "x"));
    // This link leads back up to the folder the walk begins in, so it must not be entered a second
    // time.
    QVERIFY(makeLink(real, real + "/d/up"));
    const QString root = tmp.path() + "/root";
    QVERIFY(makeLink(real, root));
    SkipReports reports;
    QStringList files;
    QVERIFY(listFiles(root, files, true, true));
    // Folders go in name order: a is walked, b is the same folder again, c leads to d/e and is
    // walked there. Within d nothing is left, as e was seen through c and up is the root. Hence
    // x.jpg appears once, under c.
    QCOMPARE(files, QStringList({root + "/top.jpg", root + "/a/in.jpg", root + "/c/x.jpg"}));
    QStringList dirs;
    QVERIFY(listDirs(root, dirs, true));
    // Folders passed over are missing from this list too: b, d/e and d/up. The folder d itself
    // stays, though it adds no file.
    QCOMPARE(dirs, QStringList({root + "/a", root + "/c", root + "/d"}));
    // Passing over a folder already walked is the normal case and must not give a report.
    QVERIFY2(reports.lines.isEmpty(), qPrintable(reports.lines.join(" | ")));

    // Two roots, one inside the other: the inner one was walked with the outer.
    FolderWalk walk({root, real + "/a"});
    // A root is entered first and appended after that; enter answers false when the folder has
    // been walked already.
    QVERIFY(walk.enter(root));
    files.clear();
    walk.appendTree(root, files);
    QCOMPARE(files.size(), 3);
    // Both folders were reached during the walk of the outer root, the second of them under the
    // name c. The answer goes by the real folder and not by the path used to reach it.
    QVERIFY(!walk.enter(real + "/a"));
    QVERIFY(!walk.enter(root + "/d/e"));
}

// Below a root given through a link, a folder whose path the system takes but whose real path is
// too long for it is reported once, as the system's resolution of it fails; what lies above it is
// listed.
void TestFiles::walkReportsFolderWhoseRealPathIsTooLong() {
    QTemporaryDir tmp;
    // Two names of 200 characters fit the usual limit of 255 for one name and make the real path
    // much longer than the link beside them.
    const QString real = tmp.path() + "/" + QString(200, 'r') + "/" + QString(200, 's');
    const QString root = tmp.path() + "/l";
    QVERIFY(QDir().mkpath(real));
    QVERIFY(makeLink(real, root));
    // The real path adds "/" and 200 characters twice, the link adds "/l", so the difference is
    // 402 - 2 = 400 bytes.
    const int extra = int(QFile::encodeName(real).size() - QFile::encodeName(root).size());
    // Folders of 100 characters until the real path passes the limit, the linked one not yet.
    QString rel;
    // Each round adds 101 characters, so the real path ends less than 101 bytes past the limit.
    // With PATH_MAX at 4096 it has at most 4196 bytes, and the path through the link at most 3796,
    // which the system still takes.
    while (QFile::encodeName(real + rel).size() < PATH_MAX) {
        rel += "/" + QString(100, QChar(char16_t(u'a' + rel.size() % 26)));
        // Through the link: the system takes the shorter path.
        QVERIFY(QDir().mkpath(root + rel));
        QVERIFY(writeFile(root + rel + "/f.jpg", "x"));
    }
    // These two checks guard the setup: the path through the link has to stay under the limit, and
    // the lead of the real path has to be larger than the one folder by which the loop can
    // overshoot.
    QVERIFY(QFile::encodeName(root + rel).size() + 4 < PATH_MAX);
    QVERIFY(extra > 100);
    SkipReports reports;
    QStringList files;
    QVERIFY(listFiles(root, files, true, true));
    const QString last = root + rel;
    // The colon right after the path makes sure the report names the deepest folder; the path
    // alone would also be found in a report on something below it.
    QVERIFY2(reports.lines.size() == 1 && reports.lines.first().contains("path cannot be resolved") &&
                 reports.lines.first().contains(last + ":"),
             qPrintable(reports.lines.join(" | ")));
    QStringList expected;
    // Climbing from the parent of the deepest folder and putting each file in front gives the
    // order of the walk, shallowest first. The file in the deepest folder is left out because that
    // folder could not be entered, and the root holds no file of its own.
    for (QString p = parentOfPath(last); p.size() > root.size(); p = parentOfPath(p))
        expected.prepend(p + "/f.jpg");
    QCOMPARE(files, expected);
}

// Paths handed to the system from the thread's two buffers.
void TestFiles::sysPathBuffers() {
    const QString plain = QStringLiteral("/tmp/some folder/a.jpg");
    const QString other = QStringLiteral("/tmp/\u00e9t\u00e9/\u65e5\u672c.png");
    // Each slot gets a spill of its own, used when a path does not fit the fixed buffer. It
    // belongs to the caller and must outlive the pointer returned.
    QByteArray spill0, spill1;
    const char *p0 = sysPath(plain, 0, spill0);
    const char *p1 = sysPath(other, 1, spill1);
    // Both slots hold their own path at once, as a rename needs them, and in the file name
    // encoding the rest of the program uses.
    QCOMPARE(QByteArray(p0), QFile::encodeName(plain));
    QCOMPARE(QByteArray(p1), QFile::encodeName(other));
    QVERIFY(p0 != p1);
    // The same place for the next call of a slot: the point of the buffers.
    const char *again = sysPath(other, 0, spill0);
    // Since the address is reused, a pointer from an earlier call with the same slot now shows the
    // new path. Code that needs two paths at once must use both slots.
    QCOMPARE(again, p0);
    QCOMPARE(QByteArray(again), QFile::encodeName(other));
    // An empty path stays empty.
    QCOMPARE(QByteArray(sysPath(QString(), 1, spill1)), QByteArray());
    // Too long for a buffer: the whole path from the spill, not a cut one.
    const QString longPath = QStringLiteral("/tmp/") + QString(PATH_MAX + 10, QLatin1Char('x'));
    const char *longOne = sysPath(longPath, 0, spill0);
    QCOMPARE(QByteArray(longOne), QFile::encodeName(longPath));
    QCOMPARE(longOne, spill0.constData());
    // Another thread has buffers of its own.
    const char *elsewhere = nullptr;
    std::thread([&] {
        QByteArray spill;
        elsewhere = sysPath(plain, 0, spill);
    }).join();
    // Only the addresses are compared. The other thread has ended by now, so the text at its
    // address must not be read.
    QVERIFY(elsewhere != p0);
    // A rename through both slots at once, on disk.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString from = dir.filePath(QStringLiteral("\u00e9t\u00e9.jpg"));
    const QString to = dir.filePath(QStringLiteral("\u65e5.jpg"));
    QVERIFY(writeFile(from, "x"));
    // Both names are outside ASCII, so a mix-up of the slots or a wrong encoding would show up as
    // a missing file.
    QVERIFY(renameIfFree(from, to));
    QVERIFY(!QFileInfo::exists(from));
    QVERIFY(QFileInfo::exists(to));
}

// A whole read of a small file: all its bytes, or nothing when it is too big or no regular file
// (a pipe without a writer must not hold the read up).
void TestFiles::readSmallFileCases_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("maxSize");
    QTest::addColumn<bool>("ok");
    // The length is given because the bytes contain NULs, and without it the text would end at the
    // first one.
    const QByteArray some("\x89PNG\r\n\x1a\n\0\0 some bytes", 20);
    QTest::newRow("bytes with NULs") << "file" << some << qint64(100) << true;
    // The limit is inclusive: a file of 20 bytes is read with a limit of 20 and refused with 19.
    QTest::newRow("exactly the most") << "file" << some << qint64(some.size()) << true;
    QTest::newRow("a byte over the most") << "file" << some << qint64(some.size() - 1) << false;
    // An empty file is a success with no bytes. The output looks the same as after a failure, so
    // the result alone tells the two apart.
    QTest::newRow("empty file") << "file" << QByteArray() << qint64(100) << true;
    QTest::newRow("bigger than one read") << "file" << QByteArray(300000, 'x') << qint64(1 << 20) << true;
    QTest::newRow("link to a file") << "link" << some << qint64(100) << true;
    QTest::newRow("missing") << "missing" << QByteArray() << qint64(100) << false;
    QTest::newRow("folder") << "folder" << QByteArray() << qint64(100) << false;
    QTest::newRow("pipe without writer") << "fifo" << QByteArray() << qint64(100) << false;
    // The device gives bytes without end while its size is reported as 0, so a check of the size
    // alone would let it pass.
    QTest::newRow("device behind a link") << "device" << QByteArray() << qint64(100) << false;
}

void TestFiles::readSmallFileCases() {
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, maxSize);
    QFETCH(bool, ok);
    QTemporaryDir tmp;
    const QString path = tmp.path() + "/a.png";
    if (kind == "file") QVERIFY(writeFile(path, bytes));
    if (kind == "link") {
        QVERIFY(writeFile(tmp.path() + "/target.png", bytes));
        QVERIFY(makeLink(tmp.path() + "/target.png", path));
    }
    if (kind == "folder") QVERIFY(QDir().mkpath(path));
    if (kind == "fifo") QVERIFY(makeFifo(path));
    if (kind == "device") QVERIFY(makeLink("/dev/zero", path));
    // The output starts with old bytes to show that they are replaced on success and cleared on
    // failure, so a caller is not left with the bytes of an earlier file.
    QByteArray out("left over");
    QCOMPARE(readSmallFile(path, maxSize, out), ok);
    // On failure the expected output is empty even where the file had bytes, as in the row one
    // byte over the limit.
    QCOMPARE(out, ok ? bytes : QByteArray());
}

// Devices behind links, fifos, dangling and looping links, names that do not decode and unreadable
// folders are left out of a listing, and each gives one report line that names it.
void TestFiles::listingSkipsAndReportsUnusableEntries() {
    QTemporaryDir tmp;
    const QString d = tmp.path();
    QVERIFY(writeFile(d + "/a.jpg", "a"));
    QVERIFY(writeFile(d + "/sub/b.jpg", "b"));
    QVERIFY(makeLink("/dev/zero", d + "/zero.jpg"));
    QVERIFY(makeLink("/dev/urandom", d + "/sub/random.png"));
    QVERIFY(makeFifo(d + "/fifo.jpg"));
    QVERIFY(makeLink(d + "/gone.jpg", d + "/dangling.jpg"));
    // The link names itself, so resolving it ends in an error and not in "no such file" as for the
    // dangling one.
    QVERIFY(makeLink(d + "/self.jpg", d + "/self.jpg"));
    // A link to a regular file is usable and is listed under the name of the link.
    QVERIFY(makeLink(d + "/a.jpg", d + "/linked.jpg"));
    QVERIFY(writeFile(d + "/new\nline.jpg", "n"));
    // A name in Latin-1 bytes, not valid UTF-8.
    const QByteArray badName = QFile::encodeName(d) + "/caf\xe9.jpg";
    const int fd = ::open(badName.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    QVERIFY(fd >= 0);
    ::close(fd);
    // Permission bits do not stop root, who would read the locked folder without trouble, so that
    // part of the setup and its report are left out for root.
    const bool root = ::geteuid() == 0;
    if (!root) {
        QVERIFY(writeFile(d + "/locked/c.jpg", "c"));
        QVERIFY(setMode(d + "/locked", 0));
    }

    SkipReports reports;
    QStringList files;
    QVERIFY(listFiles(d, files, true, true));
    // The mode is put back before the first compare. A compare that fails returns at once, and the
    // temporary folder could then not be deleted.
    if (!root) setMode(d + "/locked", 0700);
    QCOMPARE(files, QStringList({d + "/a.jpg", d + "/linked.jpg", d + "/new\nline.jpg", d + "/sub/b.jpg"}));

    const QStringList skipped = {d + "/zero.jpg", d + "/sub/random.png", d + "/fifo.jpg",
                                 d + "/dangling.jpg", d + "/self.jpg"};
    // Five named entries, one for the name that does not decode and one for the locked folder:
    // seven reports, or six when run as root.
    const int expected = int(skipped.size()) + 1 + (root ? 0 : 1);
    ::unlink(badName.constData());
    QVERIFY2(reports.lines.size() == expected, qPrintable(reports.lines.join(" | ")));
    // One report per entry and not just at least one: an entry looked at twice must not be
    // reported twice.
    for (const QString &p : skipped)
        QCOMPARE(reports.lines.filter(p).size(), 1);
    QCOMPARE(reports.lines.filter("not valid UTF-8").size(), 1);
    if (!root) QCOMPARE(reports.lines.filter(d + "/locked").size(), 1);
    // Names may contain line breaks, as one of the files here does, but a report has to stay on a
    // single line.
    for (const QString &line : std::as_const(reports.lines))
        QVERIFY2(!line.contains('\n'), qPrintable(line));

    // A path the system cannot take is reported as such.
    const QString longPath = d + "/" + QString(5000, 'x') + ".jpg";
    QCOMPARE(unusableFileReason(longPath), QString("path too long"));
    // An empty reason means that the file can be used.
    QCOMPARE(unusableFileReason(d + "/a.jpg"), QString());
}

namespace {

// One entry named name in folder d, made as kind says; false when it could not be made.
bool makeEntry(const QString &d, const QString &kind, const QString &name) {
    const QString p = d + "/" + name;
    if (kind == "file") return writeFile(p, "x");
    // Mode 0 takes the read right from an ordinary user, but not from root. Tests that rely on a
    // failing read therefore have to skip this kind for root.
    if (kind == "unreadable") return writeFile(p, "x") && setMode(p, 0);
    if (kind == "empty") return writeFile(p, "");
    // The target is placed beside the link and has a suffix that is no image, so a search for
    // image names finds only the link.
    if (kind == "link to file") return writeFile(d + "/target.bin", "x") && makeLink(d + "/target.bin", p);
    if (kind == "link to folder") return QDir().mkpath(d + "/target") && makeLink(d + "/target", p);
    if (kind == "dangling link") return makeLink(d + "/gone.bin", p);
    if (kind == "looping link") return makeLink(p, p);
    if (kind == "link to device") return makeLink("/dev/null", p);
    if (kind == "folder") return QDir().mkpath(p);
    if (kind == "fifo") return makeFifo(p);
    // Nothing to make counts as made, so a row for an empty folder can run through the same setup.
    if (kind == "none") return true;
    // An unknown kind returns false, so a typing error in a table fails the check of the caller
    // instead of testing an empty folder.
    return false;
}

} // namespace

// The reason each kind of entry is skipped for; a readable regular file, or a link to one, has none.
void TestFiles::unusableFileReasons_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("file") << "file" << "";
    QTest::newRow("empty file") << "empty" << "";
    QTest::newRow("link to a file") << "link to file" << "";
    QTest::newRow("unreadable file") << "unreadable" << "unreadable";
    QTest::newRow("folder") << "folder" << "not a regular file";
    QTest::newRow("link to a folder") << "link to folder" << "not a regular file";
    QTest::newRow("link to a device") << "link to device" << "not a regular file";
    QTest::newRow("fifo") << "fifo" << "not a regular file";
    QTest::newRow("dangling link") << "dangling link" << "dangling or looping symbolic link";
    QTest::newRow("looping link") << "looping link" << "dangling or looping symbolic link";
    // Opening a dangling link and opening a missing path fail with the same error. To give two
    // reasons, the function has to look at the entry itself: the link is still there, the vanished
    // file is not.
    QTest::newRow("nothing") << "none" << "vanished";
}

void TestFiles::unusableFileReasons() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    if (kind == "unreadable" && ::geteuid() == 0) QSKIP("root reads every file");
    QTemporaryDir tmp;
    QVERIFY(makeEntry(tmp.path(), kind, "e.jpg"));
    QCOMPARE(unusableFileReason(tmp.path() + "/e.jpg"), reason);
    QCOMPARE(unusableFileReason(QString()), QString("vanished"));
    // A name with a NUL is no path the system can take, whatever its first part names.
    QCOMPARE(unusableFileReason(tmp.path() + "/e.jpg" + QChar(0) + "x").isEmpty(), false);
}

// The answer is the one a look at QDir's file listing gives, for each kind of entry with an image
// name (or, for the file, a name the test refuses), and for a folder that is not there.
void TestFiles::folderHoldsFileAsListed_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("holds");
    QTest::newRow("image file") << "file" << "a.jpg" << true;
    // Only the name and the type of the entry count here. An unreadable image still counts as
    // held, although unusableFileReason gives a reason against it.
    QTest::newRow("unreadable image file") << "unreadable" << "a.png" << true;
    QTest::newRow("other file") << "file" << "notes.txt" << false;
    QTest::newRow("hidden image file") << "file" << ".a.jpg" << false;
    QTest::newRow("link to a file") << "link to file" << "l.jpg" << true;
    QTest::newRow("link to a folder") << "link to folder" << "l.jpg" << false;
    QTest::newRow("dangling link") << "dangling link" << "l.jpg" << false;
    QTest::newRow("folder") << "folder" << "f.jpg" << false;
    QTest::newRow("fifo") << "fifo" << "f.jpg" << false;
    QTest::newRow("empty folder") << "none" << "" << false;
}

void TestFiles::folderHoldsFileAsListed() {
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(bool, holds);
    QTemporaryDir tmp;
    const QString d = tmp.path() + "/d";
    QVERIFY(QDir().mkpath(d));
    QVERIFY(makeEntry(d, kind, name));
    // Beside it, names the test refuses.
    QVERIFY(writeFile(d + "/z.txt", "x"));
    QVERIFY(QDir().mkpath(d + "/sub.txt"));
    const auto image = [](const QString &n) { return isImageFile(n); };
    bool listed = false;
    for (const QString &n : QDir(d).entryList(QDir::Files, QDir::NoSort))
        listed = listed || isImageFile(n);
    // The first compare checks the table against QDir, the second the function against the table.
    // If QDir ever lists an entry differently, the first one fails and shows that the table is at
    // fault.
    QCOMPARE(listed, holds);
    QCOMPARE(folderHoldsFile(d, image), holds);
    QVERIFY(!folderHoldsFile(tmp.path() + "/missing", image));
    // A name that is not valid UTF-8 is not listed either.
    const QByteArray badName = QFile::encodeName(d) + "/caf\xe9.jpg";
    // The bytes end in ".jpg", so a test on the raw name would take this file for an image and
    // turn the rows that expect false into true.
    const int fd = ::open(badName.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    QVERIFY(fd >= 0);
    ::close(fd);
    QCOMPARE(folderHoldsFile(d, image), holds);
    ::unlink(badName.constData());
}

void TestFiles::moveOntoExistingTargetFails_data() {
    QTest::addColumn<bool>("folder");
    QTest::addColumn<bool>("acrossMounts");
    QTest::newRow("file same mount") << false << false;
    QTest::newRow("folder same mount") << true << false;
    QTest::newRow("file across mounts") << false << true;
    QTest::newRow("folder across mounts") << true << true;
}

void TestFiles::moveOntoExistingTargetFails() {
    QFETCH(bool, folder);
    QFETCH(bool, acrossMounts);
    QTemporaryDir src;
    // The mount is set up in all rows, but the source lies outside it, so only a target placed
    // inside it makes the move cross mounts. dst is declared after it and is therefore deleted
    // first, while the folder around it still exists.
    SimulatedMount other;
    QTemporaryDir dst(acrossMounts ? other.path() + "/tavo_tst_XXXXXX" : QDir::tempPath() + "/tavo_tst_XXXXXX");
    QVERIFY(dst.isValid());

    const QString s = src.path() + "/item";
    const QString t = dst.path() + "/item";
    if (folder) {
        QVERIFY(writeFile(s + "/in.txt", "source"));
        QVERIFY(writeFile(t + "/other.txt", "target"));
    } else {
        QVERIFY(writeFile(s, "source"));
        QVERIFY(writeFile(t, "target"));
    }
    const QStringList srcBefore = treeOf(src.path());
    const QStringList dstBefore = treeOf(dst.path());
    // A plain rename replaces an existing file without a word, and a copy would mix two folders.
    // The move has to refuse before either happens, and it refuses a file given to moveDir as
    // well.
    QVERIFY(!moveDir(s, t));
    if (!folder) QVERIFY(!moveFile(s, t));
    // The trees show that no name came or went, the reads below that no bytes were changed.
    QCOMPARE(treeOf(src.path()), srcBefore);
    QCOMPARE(treeOf(dst.path()), dstBefore);
    QCOMPARE(readFile(folder ? s + "/in.txt" : s), QByteArray("source"));
    QCOMPARE(readFile(folder ? t + "/other.txt" : t), QByteArray("target"));

    // An empty path is refused at either end.
    QVERIFY(!moveFile(QString(), t));
    QVERIFY(!moveDir(s, QString()));
}

void TestFiles::movesToFreeNames() {
    QTemporaryDir tmp;
    const QString d = tmp.path();
    QVERIFY(writeFile(d + "/src/x.jpg", "new"));
    QVERIFY(writeFile(d + "/dst/x.jpg", "old"));
    QString target = d + "/dst/x.jpg";
    // The wanted name is taken, so the target comes back as "x(1).jpg" and the older file keeps
    // its name.
    QVERIFY(moveToFreeName(d + "/src/x.jpg", target));
    QCOMPARE(target, d + "/dst/x(1).jpg");
    QCOMPARE(readFile(target), QByteArray("new"));
    QVERIFY(!QFile::exists(d + "/src/x.jpg"));

    QVERIFY(writeFile(d + "/g/in.txt", "g"));
    // The folder in the way is empty. A rename could go right onto it, yet the name counts as
    // taken and the moved folder becomes "g(1)".
    QVERIFY(QDir().mkpath(d + "/dst/g"));
    target = d + "/dst/g";
    QVERIFY(moveToFreeName(d + "/g", target));
    QCOMPARE(target, d + "/dst/g(1)");
    QCOMPARE(readFile(target + "/in.txt"), QByteArray("g"));

    QVERIFY(writeFile(d + "/h/in.txt", "h"));
    target = d + "/dst/h";
    // A free name is used as it is, with no number added.
    QVERIFY(moveDirToFreeName(d + "/h", target));
    QCOMPARE(target, d + "/dst/h");
    QVERIFY(!QFile::exists(d + "/h"));
}

void TestFiles::renameIfFreeCases_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("moved");
    // free: nothing at the target; taken: a file there; link: a dangling link there; nosource:
    // no source; nofolder: the target's folder is missing; mounts: simulated mounts in force
    // (the rename cannot tell the mounts apart, so the caller's move decides).
    QTest::newRow("free") << "free" << true;
    QTest::newRow("taken") << "taken" << false;
    QTest::newRow("dangling link") << "link" << false;
    QTest::newRow("no source") << "nosource" << false;
    QTest::newRow("no folder") << "nofolder" << false;
    QTest::newRow("simulated mounts") << "mounts" << false;
}

void TestFiles::renameIfFreeCases() {
    QFETCH(QString, setup);
    QFETCH(bool, moved);
    QTemporaryDir tmp;
    const QString d = tmp.path();
    const QString s = d + "/dust/a.jpg";
    const QString t = (setup == "nofolder" ? d + "/gone" : d + "/src") + "/a.jpg";
    QVERIFY(QDir().mkpath(d + "/src"));
    if (setup != "nosource") QVERIFY(writeFile(s, "back"));
    if (setup == "taken") QVERIFY(writeFile(t, "other"));
    if (setup == "link") QVERIFY(makeLink(d + "/nothing", t));
    // The mount is made for one row only and held here so that it stays in force until the end of
    // the test. Its folder has nothing to do with the two paths: that mounts are simulated at all
    // is enough for the refusal.
    std::unique_ptr<SimulatedMount> mount;
    if (setup == "mounts") mount = std::make_unique<SimulatedMount>();
    // Taken after the whole setup, so that a refused rename can be shown to have left no trace,
    // with the link or the file at the target still there.
    const QStringList before = treeOf(d);
    QCOMPARE(renameIfFree(s, t), moved);
    if (moved) {
        QCOMPARE(readFile(t), QByteArray("back"));
        // pathTaken also sees a link that leads nowhere, so this shows the source name is really
        // free.
        QVERIFY(!pathTaken(s));
    } else {
        QCOMPARE(treeOf(d), before);
        if (setup == "taken") QCOMPARE(readFile(t), QByteArray("other"));
    }
    QVERIFY(!renameIfFree(QString(), t));
    QVERIFY(!renameIfFree(s, QString()));
}

void TestFiles::moveAcrossMounts() {
    SimulatedMount other;
    QTemporaryDir src;
    // The target folder is made inside the simulated mount, while src stays outside it. Each move
    // from one to the other then has to copy and remove, as a rename does not work across mounts.
    QTemporaryDir dst(other.path() + "/tavo_tst_XXXXXX");
    QVERIFY(dst.isValid());
    // None of these paths exist yet, so the answer has to come from the folders above them that
    // do.
    QVERIFY(!isSameMount(src.path() + "/a", dst.path() + "/a"));
    QVERIFY(isSameMount(src.path() + "/a", src.path() + "/b/c"));

    QVERIFY(writeFile(src.path() + "/f.jpg", "file"));
    QVERIFY(moveFile(src.path() + "/f.jpg", dst.path() + "/f.jpg"));
    QVERIFY(!QFile::exists(src.path() + "/f.jpg"));
    QCOMPARE(readFile(dst.path() + "/f.jpg"), QByteArray("file"));

    // A tree with a hidden file and an inner link moves whole; the link stays a link.
    QVERIFY(writeFile(src.path() + "/t/.hidden", "h"));
    QVERIFY(writeFile(src.path() + "/t/sub/x.png", "x"));
    // The target is relative to the folder of the link, so it still leads to x.png after the move.
    // An absolute one would point into the source, which is gone by then.
    QVERIFY(makeLink("sub/x.png", src.path() + "/t/rel-link"));
    QVERIFY(moveDir(src.path() + "/t", dst.path() + "/t"));
    QVERIFY(!QFile::exists(src.path() + "/t"));
    QCOMPARE(readFile(dst.path() + "/t/.hidden"), QByteArray("h"));
    QCOMPARE(readFile(dst.path() + "/t/sub/x.png"), QByteArray("x"));
    QVERIFY(QFileInfo(dst.path() + "/t/rel-link").isSymLink());
    QCOMPARE(readFile(dst.path() + "/t/rel-link"), QByteArray("x"));

    // A folder handed to moveFile moves as a tree: one copy, never two.
    QVERIFY(writeFile(src.path() + "/g/y.jpg", "y"));
    QVERIFY(moveFile(src.path() + "/g", dst.path() + "/g"));
    QVERIFY(!QFile::exists(src.path() + "/g"));
    QCOMPARE(readFile(dst.path() + "/g/y.jpg"), QByteArray("y"));
}

// A private folder must not arrive world-readable; modes and times survive the copy.
void TestFiles::moveAcrossMountsKeepsModesAndTimes() {
    SimulatedMount other;
    QTemporaryDir src;
    const QString s = src.path() + "/private";
    const QString t = other.path() + "/private";
    QVERIFY(writeFile(s + "/secret.jpg", "s"));
    QVERIFY(writeFile(s + "/inner/open.jpg", "o"));
    QVERIFY(makeLink("secret.jpg", s + "/link"));
    // The time has whole seconds, so it survives a file system that stores no fractions and can be
    // compared exactly.
    const QDateTime when(QDate(2009, 8, 7), QTime(6, 5, 4));
    QVERIFY(setMode(s + "/secret.jpg", 0600));
    QVERIFY(setMode(s + "/inner/open.jpg", 04755)); // set-user-id is not carried over
    // The last argument is the modification time, the one read back below. An invalid QDateTime
    // may stand in for a time that is not to be given.
    setFileTimes(s + "/secret.jpg", QDateTime(), when, when);
    setFileTimes(s + "/inner/open.jpg", QDateTime(), when, when);
    // The modes of the folders are set after their files are written, and the time of the outer
    // folder last of all, since adding an entry to a folder changes its modification time.
    QVERIFY(setMode(s + "/inner", 0751));
    QVERIFY(setMode(s, 0750));
    const QByteArray sp = QFile::encodeName(s);
    // The system call is used directly because setFileTimes leaves folders as they are. The first
    // value is the access time, the second the modification time.
    const struct timespec times[2] = {{when.toSecsSinceEpoch(), 0}, {when.toSecsSinceEpoch(), 0}};
    QCOMPARE(::utimensat(AT_FDCWD, sp.constData(), times, 0), 0);

    QVERIFY(moveDir(s, t));
    QVERIFY(!QFile::exists(s));
    // The modes differ from each other and from the usual defaults for new entries, so an entry
    // made with default rights would be noticed.
    QCOMPARE(modeOf(t), mode_t(0750));
    QCOMPARE(modeOf(t + "/inner"), mode_t(0751));
    QCOMPARE(modeOf(t + "/secret.jpg"), mode_t(0600));
    // 04755 without the set-user-id bit is 0755: the ordinary rights arrive and the special one
    // does not.
    QCOMPARE(modeOf(t + "/inner/open.jpg"), mode_t(0755));
    // Copying entries into the new folder changes its time, so this holds only if the time of the
    // folder is set after its contents are in place.
    QCOMPARE(QFileInfo(t).lastModified(), when);
    QCOMPARE(QFileInfo(t + "/secret.jpg").lastModified(), when);
    QCOMPARE(QFileInfo(t + "/inner/open.jpg").lastModified(), when);
    QCOMPARE(readFile(t + "/secret.jpg"), QByteArray("s"));
    QVERIFY(QFileInfo(t + "/link").isSymLink());

    // A single file keeps its mode and time too.
    QVERIFY(writeFile(src.path() + "/one.jpg", "1"));
    QVERIFY(setMode(src.path() + "/one.jpg", 0640));
    setFileTimes(src.path() + "/one.jpg", QDateTime(), when, when);
    QVERIFY(moveFile(src.path() + "/one.jpg", other.path() + "/one.jpg"));
    QCOMPARE(modeOf(other.path() + "/one.jpg"), mode_t(0640));
    QCOMPARE(QFileInfo(other.path() + "/one.jpg").lastModified(), when);
}

void TestFiles::moveAcrossMountsFailsWhole_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("fifo") << "fifo";
    QTest::newRow("socket") << "socket";
    QTest::newRow("unreadable file") << "unreadable";
    QTest::newRow("fifo alone") << "lone fifo";
}

// An entry that cannot be copied fails the move: the source stays whole, no copy is left behind.
void TestFiles::moveAcrossMountsFailsWhole() {
    QFETCH(QString, kind);
    if (kind == "unreadable" && ::geteuid() == 0) QSKIP("root reads files without read permission");
    SimulatedMount other;
    QTemporaryDir src;
    const QString s = src.path() + "/g";
    // One file sorts before the folder m and one after it. Whichever end the copy starts from,
    // something has been copied by the time it meets the special entry and has to be cleaned up
    // again.
    QVERIFY(writeFile(s + "/a.jpg", "a"));
    QVERIFY(writeFile(s + "/z/b.jpg", "b"));
    QString special = s + "/m/special";
    QVERIFY(QDir().mkpath(s + "/m"));
    if (kind == "fifo" || kind == "lone fifo") {
        // Here the pipe itself is what gets moved, so it lies outside the folder and goes through
        // moveFile.
        if (kind == "lone fifo") special = src.path() + "/fifo";
        QVERIFY(makeFifo(special));
    } else if (kind == "socket") {
        // Binding a local socket to a path is what creates the socket entry on disk, and the entry
        // stays there when the descriptor is closed.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray sp = QFile::encodeName(special);
        // sun_path is a short fixed array. The path must be strictly shorter, so that the zero
        // left by the initialiser still ends it after the copy.
        QVERIFY(size_t(sp.size()) < sizeof(addr.sun_path));
        std::memcpy(addr.sun_path, sp.constData(), size_t(sp.size()));
        const int bound = ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr));
        ::close(fd);
        // The result is checked only after the close, because a failing compare returns at once
        // and would leave the descriptor open.
        QCOMPARE(bound, 0);
    } else {
        QVERIFY(writeFile(special, "x"));
        QVERIFY(setMode(special, 0));
    }
    const QStringList before = treeOf(src.path());
    const QString from = kind == "lone fifo" ? special : s;
    const QString to = other.path() + "/moved";
    // Both kinds of move must report the failure; which one is called depends on whether a single
    // entry or a folder is moved.
    QVERIFY(kind == "lone fifo" ? !moveFile(from, to) : !moveDir(from, to));
    QCOMPARE(treeOf(src.path()), before);
    // pathTaken looks for any entry, so a half-made folder or an empty file at the target would be
    // noticed.
    QVERIFY(!pathTaken(to));
    QCOMPARE(readFile(s + "/z/b.jpg"), QByteArray("b"));
}

void TestFiles::copyAndRemoveLeaveLinkTargetsAlone() {
    QTemporaryDir tmp;
    const QString d = tmp.path();
    QVERIFY(writeFile(d + "/outside/keep.txt", "keep"));
    QVERIFY(writeFile(d + "/outside-file.txt", "keep2"));
    QVERIFY(writeFile(d + "/tree/a.txt", "a"));
    QVERIFY(writeFile(d + "/tree/.dot", "dot"));
    QVERIFY(makeLink(d + "/outside", d + "/tree/dirlink"));
    QVERIFY(makeLink(d + "/outside-file.txt", d + "/tree/filelink"));

    // Links are copied as links. Followed instead, the link to the folder would put a second copy
    // of outside into the new tree.
    QVERIFY(copyDirRecursive(d + "/tree", d + "/copy"));
    QVERIFY(QFileInfo(d + "/copy/dirlink").isSymLink());
    QVERIFY(QFileInfo(d + "/copy/filelink").isSymLink());
    QCOMPARE(readFile(d + "/copy/.dot"), QByteArray("dot"));
    QCOMPARE(treeOf(d + "/outside"), QStringList{"keep.txt"});
    // The copy target must be new.
    QVERIFY(!copyDirRecursive(d + "/tree", d + "/copy"));

    // Both trees hold a link to the folder outside. A removal that walked through it would delete
    // keep.txt, which is read back below.
    QVERIFY(removeDirRecursive(d + "/copy"));
    QVERIFY(removeDirRecursive(d + "/tree"));
    QVERIFY(!QFileInfo(d + "/tree").exists());
    QCOMPARE(readFile(d + "/outside/keep.txt"), QByteArray("keep"));
    QCOMPARE(readFile(d + "/outside-file.txt"), QByteArray("keep2"));

    // A link given as the folder itself is unlinked, its target kept.
    QVERIFY(makeLink(d + "/outside", d + "/rootlink"));
    QVERIFY(removeDirRecursive(d + "/rootlink"));
    QVERIFY(!QFileInfo(d + "/rootlink").isSymLink());
    QCOMPARE(readFile(d + "/outside/keep.txt"), QByteArray("keep"));
}

void TestFiles::removeDirRecursiveCases() {
    QTemporaryDir tmp;
    // A folder that is not there counts as removed, so a caller need not check first.
    QVERIFY(removeDirRecursive(tmp.path() + "/missing"));
    QVERIFY(writeFile(tmp.path() + "/r/.hidden/x", "x"));
    QVERIFY(writeFile(tmp.path() + "/r/y", "y"));
    QVERIFY(removeDirRecursive(tmp.path() + "/r"));
    QVERIFY(!QFile::exists(tmp.path() + "/r"));
    QVERIFY(writeFile(tmp.path() + "/plain", "p"));
    // A plain file is refused and left in place: the function removes folders and links to them,
    // not whatever path it is given.
    QVERIFY(!removeDirRecursive(tmp.path() + "/plain"));
    QVERIFY(QFile::exists(tmp.path() + "/plain"));
}

void TestFiles::setFileTimesSetsModification() {
    QTemporaryDir tmp;
    const QString f = tmp.path() + "/f.txt";
    QVERIFY(writeFile(f, "x"));
    const QDateTime when(QDate(2011, 3, 4), QTime(5, 6, 8));
    // The middle time is left invalid here and the last one still takes effect, so one missing
    // time does not stop the others.
    setFileTimes(f, when, QDateTime(), when);
    QCOMPARE(QFileInfo(f).lastModified(), when);
    QCOMPARE(readFile(f), QByteArray("x"));
    // A folder is left as it is.
    const QDateTime before = QFileInfo(tmp.path()).lastModified();
    setFileTimes(tmp.path(), when, when, when);
    QCOMPARE(QFileInfo(tmp.path()).lastModified(), before);
}

void TestFiles::dustPathChoice() {
    // With the flag set the common dust folder is used wherever the file lies, and only its last
    // name is added. These are texts; none of the folders need to exist.
    QCOMPARE(dustPathOf("/pics/a/x.jpg", true, "/app/dust", "temp_dust"), QString("/app/dust/x.jpg"));
    // The trailing slash has to go first, as the last name of "/pics/a/grp/" taken directly is
    // empty.
    QCOMPARE(dustPathOf("/pics/a/grp/", true, "/app/dust", "temp_dust"), QString("/app/dust/grp"));

    // /proc is a mount whose root takes no new folder: the common dust folder is used.
    QCOMPARE(dustPathOf("/proc/self/status", false, "/app/dust", "tavo_tst_dust"),
             QString("/app/dust/status"));
    QVERIFY(!QFile::exists("/proc/tavo_tst_dust"));

    SimulatedMount mount;
    const QString other = mount.path();
    QTemporaryDir pics(other + "/tavo_tst_XXXXXX");
    // The process number in the name keeps apart two runs that might use the same place.
    const QString name = "tavo_tst_dust_" + QString::number(QCoreApplication::applicationPid());
    const QString driveDust = other + "/" + name;
    QVERIFY(!QFile::exists(driveDust));
    // With the flag off the dust folder belongs at the root of the mount that holds the file. This
    // call also makes that folder, which is why its absence is checked just before.
    const QString got = dustPathOf(pics.path() + "/x.jpg", false, "/app/dust", name);
    // The state is noted and the folder removed before anything is compared, because a failing
    // compare returns at once and would skip the clean-up.
    const bool made = QFileInfo(driveDust).isDir();
    QDir().rmdir(driveDust);
    QCOMPARE(got, driveDust + "/x.jpg");
    QVERIFY(made);
    // The folder name may come with a leading slash, and the path must not get a double one from
    // it.
    QCOMPARE(driveDustDirOf(pics.path() + "/x.jpg", "/" + name), driveDust);
}

void TestFiles::dustPathFromSettings() {
    AppSettings *s = AppSettings::instance();
    s->setBool(B_UNION_DUST, true);
    s->setString(DUST_PATH, "/set/dust");
    // The form with one argument takes the flag and both folders from the settings. The values
    // differ from those of the test above, so a fixed default would not pass.
    QCOMPARE(dustPathOf("/pics/y.png"), QString("/set/dust/y.png"));
    s->setBool(B_UNION_DUST, false);
    s->setString(DRIVE_DUST_PATH, "tavo_tst_dust");
    QCOMPARE(dustPathOf("/proc/self/status"), QString("/set/dust/status"));
    // The settings are one object shared by the process. Each test that changes them lets it go at
    // its end and sets for itself what it needs.
    AppSettings::release();
}

// A move into the dust: into the folder as it is, into a folder made only now, under a free name
// when the name is taken there; a file that is not there moves nothing.
void TestFiles::moveToDustMakesFolderWhenMissing_data() {
    QTest::addColumn<bool>("dustThere");
    QTest::addColumn<bool>("nameTaken");
    QTest::addColumn<bool>("sourceThere");
    QTest::addColumn<QString>("expected"); // name in the dust, empty when nothing moves
    QTest::newRow("dust there") << true << false << true << "a.jpg";
    QTest::newRow("dust missing") << false << false << true << "a.jpg";
    QTest::newRow("name taken") << true << true << true << "a(1).jpg";
    QTest::newRow("no source") << true << false << false << QString();
}

void TestFiles::moveToDustMakesFolderWhenMissing() {
    QFETCH(bool, dustThere);
    QFETCH(bool, nameTaken);
    QFETCH(bool, sourceThere);
    QFETCH(QString, expected);
    QTemporaryDir tmp;
    // Two levels are missing when the dust is not there, so the move has to make the parent folder
    // as well.
    const QString dust = tmp.path() + "/dust/deep";
    AppSettings *s = AppSettings::instance();
    s->setBool(B_UNION_DUST, true);
    s->setString(DUST_PATH, dust);
    // A folder made this way has no marker. Files may still be moved into it, as the marker only
    // matters for emptying.
    if (dustThere) QVERIFY(QDir().mkpath(dust));
    if (nameTaken) QVERIFY(writeFile(dust + "/a.jpg", "old"));
    const QString source = tmp.path() + "/a.jpg";
    if (sourceThere) QVERIFY(writeFile(source, "new"));
    QString target;
    // An empty expected name stands for a move that must fail.
    QCOMPARE(moveToDust(source, target), !expected.isEmpty());
    if (!expected.isEmpty()) {
        QCOMPARE(target, dust + "/" + expected);
        QCOMPARE(readFile(target), QByteArray("new"));
        QVERIFY(!QFileInfo::exists(source));
    }
    if (nameTaken) QCOMPARE(readFile(dust + "/a.jpg"), QByteArray("old"));
    // A folder the move had to make is a dust folder like the first one: marked, so it is emptied.
    if (!dustThere && sourceThere) QVERIFY(isMarkedDustDir(dust));
    AppSettings::release();
}

// The delete's move into the dust: what was there moves (a dangling link too, as itself), what
// is no longer there counts as gone (no dust name), and a move that fails on a path that is
// there leaves path and name as they were.
void TestFiles::moveToDustOrGoneOutcomes_data() {
    QTest::addColumn<QString>("source"); // file, none, dangling
    QTest::addColumn<bool>("moveFails");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("target"); // "dust": the dust name; "kept": as it was; "": cleared
    QTest::newRow("file") << "file" << false << true << "dust";
    QTest::newRow("file, move fails") << "file" << true << false << "kept";
    QTest::newRow("gone") << "none" << false << true << "";
    QTest::newRow("gone, move fails") << "none" << true << true << "";
    // For a link that leads nowhere the expected answer is true with a cleared name, and the test
    // below checks that the link itself is still at its path.
    QTest::newRow("dangling link") << "dangling" << false << true << "";
    QTest::newRow("dangling link, move fails") << "dangling" << true << true << "";
    QTest::newRow("link loop") << "loop" << false << true << "";
    // A look that fails for another reason than "not there" is no proof of gone: the move is
    // tried and fails, so nothing is reported deleted.
    QTest::newRow("name too long") << "toolong" << false << false << "kept";
}

void TestFiles::moveToDustOrGoneOutcomes() {
    QFETCH(QString, source);
    QFETCH(bool, moveFails);
    QFETCH(bool, result);
    QFETCH(QString, target);
    QTemporaryDir tmp;
    const QString dust = tmp.path() + "/dust";
    AppSettings *s = AppSettings::instance();
    s->setBool(B_UNION_DUST, true);
    s->setString(DUST_PATH, dust);
    QVERIFY(QDir().mkpath(dust));
    // A name of over 300 characters is past the usual limit of 255, so looking at it fails with
    // "name too long" and not with "no such file".
    const QString path = tmp.path() + (source == "toolong" ? "/" + QString(300, 'x') + ".jpg" : QString("/a.jpg"));
    if (source == "file") QVERIFY(writeFile(path, "a"));
    if (source == "dangling") QVERIFY(makeLink(tmp.path() + "/missing", path));
    if (source == "loop") QVERIFY(makeLink(path, path));
    const bool there = source == "file" || source == "dangling" || source == "loop";
    QString name = "before";
    bool ok;
    // The move can be passed in, which lets a row force a failure. This one also writes to its
    // target first, to show that such a half result does not reach the name of the caller.
    if (moveFails)
        ok = moveToDustOrGone(path, name, [](const QString &, QString &to) {
            to = "tried";
            return false;
        });
    else
        ok = moveToDustOrGone(path, name);
    QCOMPARE(ok, result);
    // "kept" means the text name held before the call. It tells a refused move from a path that
    // counts as gone, whose name is cleared.
    const QString expected = target == "dust" ? dust + "/a.jpg" : target == "kept" ? QString("before") : QString();
    QCOMPARE(name, expected);
    const bool moved = target == "dust";
    // Checked with pathTaken and not with an existence test, since a dangling or looping link
    // would look absent to the latter.
    QCOMPARE(pathTaken(path), there && !moved);
    QCOMPARE(pathTaken(dust + "/a.jpg"), moved);
    if (source == "dangling" || source == "loop") QVERIFY(QFileInfo(path).isSymLink());
    if (moved && source == "file") QCOMPARE(readFile(dust + "/a.jpg"), QByteArray("a"));
    AppSettings::release();
}

void TestFiles::clearDustKeepsRootAndLinkTargets() {
    QTemporaryDir tmp;
    const QString d = tmp.path();
    const QString dust = d + "/dust";
    QVERIFY(writeFile(d + "/outside/keep.txt", "keep"));
    QVERIFY(writeFile(d + "/outside-file.txt", "keep2"));
    QVERIFY(writeFile(dust + "/x.jpg", "x"));
    QVERIFY(writeFile(dust + "/.hidden", "h"));
    QVERIFY(writeFile(dust + "/g/h/.deep", "d"));
    QVERIFY(writeFile(dust + "/g/y.jpg", "y"));
    QVERIFY(QDir().mkpath(dust + "/empty/e2"));
    QVERIFY(makeLink(d + "/outside", dust + "/g/dirlink"));
    QVERIFY(makeLink(d + "/outside-file.txt", dust + "/filelink"));
    QVERIFY(makeLink(d + "/missing", dust + "/dangling"));

    QVERIFY(!isDirTreeFileless(dust));
    // Failures are added to the list and earlier ones stay, so one list can collect the results of
    // several calls.
    QStringList failures{"earlier"};
    // The last argument says whether the folder itself goes too. With false it stays, empty; the
    // call further down passes true and removes it.
    QVERIFY(clearDirContents(dust, failures, false));
    QCOMPARE(failures, QStringList{"earlier"});
    QVERIFY(QFileInfo(dust).isDir());
    QCOMPARE(treeOf(dust), QStringList());
    QCOMPARE(readFile(d + "/outside/keep.txt"), QByteArray("keep"));
    QCOMPARE(readFile(d + "/outside-file.txt"), QByteArray("keep2"));
    // Before the clear, the files made the same check answer false. Now the folder is empty and it
    // answers true.
    QVERIFY(isDirTreeFileless(dust));

    QVERIFY(writeFile(dust + "/z", "z"));
    failures.clear();
    QVERIFY(clearDirContents(dust, failures, true));
    QVERIFY(failures.isEmpty());
    QVERIFY(!QFile::exists(dust));
}

void TestFiles::clearDirContentsOnLinkRemovesOnlyLink() {
    QTemporaryDir tmp;
    const QString d = tmp.path();
    QVERIFY(writeFile(d + "/outside/keep.txt", "keep"));
    QVERIFY(QDir().mkpath(d + "/dust"));
    QVERIFY(makeLink(d + "/outside", d + "/dust/group"));
    QStringList failures;
    // Even with the folder itself to be removed, a link given in its place is only unlinked, so
    // the group outside keeps its files.
    QVERIFY(clearDirContents(d + "/dust/group", failures, true));
    QVERIFY(!QFileInfo(d + "/dust/group").isSymLink());
    QCOMPARE(readFile(d + "/outside/keep.txt"), QByteArray("keep"));
}

void TestFiles::removeEmptyDirsDeepestFirst() {
    QTemporaryDir tmp;
    const QString r = tmp.path() + "/root";
    // A folder that holds only empty folders becomes empty once those are gone. So c has to go
    // first, then b, then a; from the top down a would look filled.
    QVERIFY(QDir().mkpath(r + "/a/b/c"));
    QVERIFY(writeFile(r + "/sib/file", "f"));
    // A hidden file is still a file: its folder must stay, although an ordinary listing shows it
    // as empty.
    QVERIFY(writeFile(r + "/onlyhidden/.h", "h"));
    QVERIFY(writeFile(r + "/top.txt", "t"));
    QStringList failures;
    QVERIFY(removeEmptyDirs(r, failures, true));
    QVERIFY(failures.isEmpty());
    QCOMPARE(treeOf(r), QStringList({"onlyhidden", "onlyhidden/.h", "sib", "sib/file", "top.txt"}));

    QVERIFY(QFile::remove(r + "/top.txt"));
    QVERIFY(removeDirRecursive(r + "/sib"));
    QVERIFY(removeDirRecursive(r + "/onlyhidden"));
    QVERIFY(QDir().mkpath(r + "/x/y"));
    // Now nothing but x/y is left, and the root goes as well. The first call passed the same flag
    // but kept the root, because files were still below it.
    QVERIFY(removeEmptyDirs(r, failures, true));
    QVERIFY(!QFile::exists(r));
}

void TestFiles::dustClearedOnlyWhenOurs_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("clearable");
    QTest::newRow("made by us") << "make" << true;
    QTest::newRow("empty when chosen") << "adopt empty" << true;
    QTest::newRow("photo folder") << "adopt full" << false;
    QTest::newRow("never chosen") << "none" << false;
    QTest::newRow("marker is a link") << "marker link" << false;
}

// Only a dust folder the program made, or one that was empty when chosen, is ever emptied.
void TestFiles::dustClearedOnlyWhenOurs() {
    QFETCH(QString, how);
    QFETCH(bool, clearable);
    QTemporaryDir tmp;
    const QString dust = tmp.path() + "/dust";
    if (how == "make") {
        QVERIFY(makeDustDir(dust));
    } else if (how == "adopt empty") {
        QVERIFY(QDir().mkpath(dust));
        QVERIFY(adoptDustDir(dust));
    } else if (how == "adopt full") {
        QVERIFY(writeFile(dust + "/holiday.jpg", "own"));
        QVERIFY(!adoptDustDir(dust));
        // A folder that holds files is turned down by both ways of marking it, so making the dust
        // there does not claim the files that are in it.
        QVERIFY(!makeDustDir(dust));
    } else if (how == "marker link") {
        QVERIFY(writeFile(tmp.path() + "/elsewhere", "m"));
        QVERIFY(QDir().mkpath(dust));
        // An entry of the right name is not enough: the marker has to be a file in the folder and
        // not a link to one elsewhere.
        QVERIFY(makeLink(tmp.path() + "/elsewhere", dust + "/" + DUST_MARKER_NAME));
    } else {
        QVERIFY(QDir().mkpath(dust));
    }
    QCOMPARE(isMarkedDustDir(dust), clearable);
    // The files come after the marking, as a folder has to be empty to be adopted and needs
    // contents to show whether it is cleared.
    QVERIFY(writeFile(dust + "/deleted.jpg", "d"));
    QVERIFY(writeFile(dust + "/grp/x.jpg", "x"));
    const QStringList before = treeOf(dust);
    QStringList failures;
    QString why;
    QCOMPARE(clearDustDir(dust, failures, &why), clearable);
    // A refusal is no failed entry. It shows in the result and in why, while the list of failures
    // stays empty.
    QVERIFY(failures.isEmpty());
    if (clearable) {
        QVERIFY(why.isEmpty());
        // The marker survives the clear. Were it removed with the rest, the next clear would
        // refuse the folder.
        QCOMPARE(treeOf(dust), QStringList{DUST_MARKER_NAME});
        QVERIFY(isMarkedDustDir(dust));
    } else {
        // The reason names the folder, so a user can see which one was left alone.
        QVERIFY(why.contains(dust));
        QCOMPARE(treeOf(dust), before);
    }
}

void TestFiles::dustEmptiedIntoTrash_data() {
    QTest::addColumn<QString>("trash"); // home: a trash on the dust's volume; none; elsewhere: another volume
    QTest::newRow("home trash") << "home";
    QTest::newRow("no trash can be made") << "none";
    QTest::newRow("trash on another volume") << "elsewhere";
}

// Emptying the dust hands every entry to the desktop's trash (its record names where it was), so it
// can still be restored; only where there is no trash for the dust folder is it erased. Either way a
// link's target stays, the marker stays, and a folder without the marker is not emptied. Qt alone
// would "trash" into the current folder when it finds no trash: nothing may land there.
void TestFiles::dustEmptiedIntoTrash() {
    QFETCH(QString, trash);
    QTemporaryDir tmp;
    const QString d = tmp.path();
    QString dataHome;
    std::unique_ptr<QTemporaryDir> other;
    if (trash == "none") {
        // A file stands where the data folder should be, so no trash folder can be made below it,
        // not even by root.
        QVERIFY(writeFile(d + "/not-a-folder", "x"));
        dataHome = d + "/not-a-folder";
    } else if (trash == "elsewhere") {
        other = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/tavo-test-XXXXXX"));
        // /dev/shm is usually a memory file system of its own, but it may be missing or share the
        // volume of the temporary folder. The case cannot be tested then.
        if (!other->isValid() || QStorageInfo(other->path()) == QStorageInfo(d))
            QSKIP("no second volume at /dev/shm");
        dataHome = other->path();
    }
    testutil::ScratchDesktop desk(d, dataHome);
    QVERIFY(QDir().mkpath(d + "/cwd"));
    const QString oldCwd = QDir::currentPath();
    // An empty folder is made the current one, so anything wrongly put into the current folder
    // shows up there. The guard goes back even when a check returns early, and before the
    // temporary folder is deleted.
    QVERIFY(QDir::setCurrent(d + "/cwd"));
    const auto back = qScopeGuard([&] { QDir::setCurrent(oldCwd); });

    const QString dust = d + "/dust";
    QVERIFY(makeDustDir(dust));
    QVERIFY(writeFile(d + "/outside.txt", "keep"));
    QVERIFY(writeFile(dust + "/x.jpg", "x"));
    QVERIFY(writeFile(dust + "/.hidden", "h"));
    QVERIFY(writeFile(dust + "/g/y.jpg", "y"));
    QVERIFY(makeLink(d + "/outside.txt", dust + "/filelink"));
    QVERIFY(makeLink(d + "/missing", dust + "/dangling"));
    QVERIFY(writeFile(d + "/photos/own.jpg", "own"));

    const DustDisposal how = dustDisposalOf(dust);
    // Only the trash on the volume of the dust counts. One on another volume is treated like none,
    // and the entries are erased.
    QCOMPARE(how.toTrash, trash == "home");
    // A name the trash holds already is numbered, the older entry kept.
    if (trash == "home") QVERIFY(writeFile(desk.trashFiles() + "/x.jpg", "older"));
    QStringList failures, notOurs;
    QString why;
    // Files of the user in a folder without the marker stay, with or without a trash, and the call
    // says no.
    QVERIFY(!clearDustDir(d + "/photos", notOurs, &why));
    QCOMPARE(treeOf(d + "/photos"), QStringList{"own.jpg"});
    QVERIFY(clearDustDir(dust, failures, &why));
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    QCOMPARE(treeOf(dust), QStringList{DUST_MARKER_NAME});
    QVERIFY(isMarkedDustDir(dust));
    QCOMPARE(readFile(d + "/outside.txt"), QByteArray("keep"));
    QCOMPARE(treeOf(d + "/cwd"), QStringList());
    if (trash == "home") {
        // The dangling link held nothing: it is just gone.
        QCOMPARE(treeOf(desk.trashFiles()),
                 (QStringList{".hidden", "filelink", "g", "g/y.jpg", "x(1).jpg", "x.jpg"}));
        QCOMPARE(readFile(desk.trashFiles() + "/g/y.jpg"), QByteArray("y"));
        QCOMPARE(readFile(desk.trashFiles() + "/x(1).jpg"), QByteArray("x"));
        QCOMPARE(readFile(desk.trashFiles() + "/x.jpg"), QByteArray("older"));
        // The link itself went into the trash, not the file it leads to.
        QVERIFY(QFileInfo(desk.trashFiles() + "/filelink").isSymLink());
        for (const char *name : {".hidden", "filelink", "g"})
            QCOMPARE(desk.trashedFrom(name), dust + "/" + name);
        // The record keeps the name the entry had in the dust, not the numbered one it got in the
        // trash, so it can go back to its old place.
        QCOMPARE(desk.trashedFrom("x(1).jpg"), dust + "/x.jpg");
        // Four entries moved, so there are four records. The older x.jpg was put there by hand
        // without one, and the dangling link left none.
        QCOMPARE(treeOf(desk.trashInfo()), (QStringList{".hidden.trashinfo", "filelink.trashinfo", "g.trashinfo",
                                                        "x(1).jpg.trashinfo"}));
    } else {
        QVERIFY(!QFileInfo::exists(desk.trashFiles()));
    }
}

void TestFiles::dustEntryWithUndecodableName_data() {
    QTest::addColumn<bool>("toTrash");
    QTest::newRow("into the trash") << true;
    QTest::newRow("erased") << false;
}

// A name that is not valid UTF-8 decodes to a path that names nothing (or another entry): the
// entry is reported as not cleared and stays as it is, and the entry beside it still goes.
void TestFiles::dustEntryWithUndecodableName() {
    QFETCH(bool, toTrash);
    QTemporaryDir tmp;
    const QString d = tmp.path();
    // A file in place of the data folder keeps a trash from being made, so this row takes the
    // erasing way.
    if (!toTrash) QVERIFY(writeFile(d + "/not-a-folder", "x"));
    testutil::ScratchDesktop desk(d, toTrash ? QString() : d + "/not-a-folder");
    const QString dust = d + "/dust";
    QVERIFY(makeDustDir(dust));
    QVERIFY(writeFile(dust + "/plain.jpg", "p"));
    const QByteArray raw = QFile::encodeName(dust) + "/caf\xe9.jpg";
    {
        const int fd = ::open(raw.constData(), O_CREAT | O_WRONLY | O_EXCL, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, "c", 1), ssize_t(1));
        ::close(fd);
    }
    const QList<DustEntry> listed = listDustEntries(dust);
    // The listing leaves out the marker but keeps the name that does not decode. Dropping that one
    // would hide from the user that something stays behind.
    QCOMPARE(listed.size(), 2);
    const DustDisposal how = dustDisposalOf(dust);
    QCOMPARE(how.toTrash, toTrash);
    QStringList failures;
    int done = 0;
    for (const DustEntry &e : listed) done += disposeDustEntry(e, how, failures) ? 1 : 0;
    // One entry went and one failed. A failure must not stop the loop over the others, whichever
    // of the two is listed first.
    QCOMPARE(done, 1);
    QCOMPARE(failures.size(), 1);
    QVERIFY2(failures.first().contains("not valid UTF-8"), qPrintable(failures.first()));
    struct stat st;
    // The look uses the raw bytes, the only form in which this entry can be found.
    QCOMPARE(::lstat(raw.constData(), &st), 0);
    QVERIFY(!QFile::exists(dust + "/plain.jpg"));
    // QTemporaryDir cannot see the name to remove it.
    ::unlink(raw.constData());
}

void TestFiles::dustEntryChangedSinceListing_data() {
    QTest::addColumn<bool>("toTrash");
    QTest::addColumn<QString>("change"); // what happens to the listed entry "e" before it goes
    QTest::newRow("gone, trash") << true << "remove";
    QTest::newRow("gone, erase") << false << "remove";
    QTest::newRow("file became a folder, trash") << true << "file to folder";
    QTest::newRow("link became a file, trash") << true << "link to file";
    QTest::newRow("folder became a link, erase") << false << "folder to link";
    QTest::newRow("file became a link, erase") << false << "file to link";
}

// An entry goes by what the listing saw of it, without a second look, when it goes into the trash;
// between the listing and the clear (the question to the user) it may have changed. An entry gone
// meanwhile counts as cleared and leaves no record in the trash; one changed into something else
// is moved whole all the same; and where entries are erased, a link is only unlinked, whatever the
// listing saw.
void TestFiles::dustEntryChangedSinceListing() {
    QFETCH(bool, toTrash);
    QFETCH(QString, change);
    QTemporaryDir tmp;
    const QString d = tmp.path();
    if (!toTrash) QVERIFY(writeFile(d + "/not-a-folder", "x"));
    testutil::ScratchDesktop desk(d, toTrash ? QString() : d + "/not-a-folder");
    const QString dust = d + "/dust";
    const QString e = dust + "/e";
    QVERIFY(makeDustDir(dust));
    QVERIFY(writeFile(d + "/outside/keep.txt", "keep"));
    if (change == "folder to link")
        QVERIFY(writeFile(e + "/inner.jpg", "i"));
    else if (change == "link to file")
        QVERIFY(makeLink(d + "/outside/keep.txt", e));
    else
        QVERIFY(writeFile(e, "e"));
    const QList<DustEntry> listed = listDustEntries(dust);
    // One entry is listed although the folder holds two, as the marker does not count.
    QCOMPARE(listed.size(), 1);
    QCOMPARE(listed.first().path, e);
    // The flags describe the entry itself: the link to a file is a link, and it is not a folder.
    QCOMPARE(listed.first().folder, change == "folder to link");
    QCOMPARE(listed.first().link, change == "link to file");

    if (change == "folder to link") {
        QVERIFY(removeDirRecursive(e));
        QVERIFY(makeLink(d + "/outside", e));
    } else {
        // For a link this removes the link and leaves its target, which the checks at the end rely
        // on.
        QVERIFY(QFile::remove(e));
        if (change == "file to folder") QVERIFY(writeFile(e + "/inner.jpg", "i"));
        if (change == "link to file") QVERIFY(writeFile(e, "now a file"));
        if (change == "file to link") QVERIFY(makeLink(d + "/outside/keep.txt", e));
    }
    const DustDisposal how = dustDisposalOf(dust);
    QCOMPARE(how.toTrash, toTrash);
    QStringList failures;
    // The record made by the listing is now out of date and is used all the same, which is the
    // point of the test.
    QVERIFY(disposeDustEntry(listed.first(), how, failures));
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    QCOMPARE(treeOf(dust), QStringList{DUST_MARKER_NAME});
    // The flag from the listing may still say folder while the path is now a link to outside.
    // Erasing by that flag alone would delete keep.txt through the link.
    QCOMPARE(treeOf(d + "/outside"), QStringList{"keep.txt"});
    QCOMPARE(readFile(d + "/outside/keep.txt"), QByteArray("keep"));
    if (!toTrash) return;
    if (change == "remove") {
        // A record is usually written before the move. When the entry turns out to be gone, the
        // record has to be taken back, or the trash would show a file that does not exist.
        QCOMPARE(treeOf(desk.trashFiles()), QStringList());
        QCOMPARE(treeOf(desk.trashInfo()), QStringList());
    } else {
        QCOMPARE(treeOf(desk.trashInfo()), QStringList{"e.trashinfo"});
        QCOMPARE(desk.trashedFrom("e"), e);
        if (change == "file to folder") QCOMPARE(readFile(desk.trashFiles() + "/e/inner.jpg"), QByteArray("i"));
        if (change == "link to file") QCOMPARE(readFile(desk.trashFiles() + "/e"), QByteArray("now a file"));
    }
}

void TestFiles::vanishedDustFolderRemadeMarked_data() {
    QTest::addColumn<QString>("mover");
    QTest::newRow("file delete") << "moveToDust";
    QTest::newRow("group or zip delete") << "moveToDustWith";
    QTest::newRow("file of a group") << "deleteToDust";
}

// The dust folder vanished during a session: the next delete makes it again with its marker, so
// emptying it still works.
void TestFiles::vanishedDustFolderRemadeMarked() {
    QFETCH(QString, mover);
    QTemporaryDir tmp;
    // The desktop is set up below the temporary folder, so that the clear at the end uses a trash
    // made for this test.
    testutil::ScratchDesktop desk(tmp.path());
    const QString dust = tmp.path() + "/dust";
    AppSettings *s = AppSettings::instance();
    s->setBool(B_UNION_DUST, true);
    s->setString(DUST_PATH, dust);
    QVERIFY(makeDustDir(dust));
    // The marker goes with the folder, so it is not enough for the next delete to make the folder
    // again: it has to mark it as well.
    QVERIFY(removeDirRecursive(dust));
    QVERIFY(writeFile(tmp.path() + "/g/a.jpg", "a"));
    QString target;
    // Three ways lead into the dust: one file, a whole folder with the move passed in as a
    // function, and one file given by folder and name together with the dust path. Each has to
    // make the folder again by itself.
    if (mover == "moveToDust")
        QVERIFY(moveToDust(tmp.path() + "/g/a.jpg", target));
    else if (mover == "moveToDustWith")
        QVERIFY(moveToDustWith(tmp.path() + "/g", target, moveDirToFreeName));
    else
        QVERIFY(deleteToDust(tmp.path() + "/g", "a.jpg", dust, target));
    QVERIFY(QFileInfo::exists(target));
    QVERIFY(isMarkedDustDir(dust));
    QStringList failures;
    QString why;
    // This clear succeeds only if the folder was marked again; for an unmarked one it would refuse
    // and give the reason shown here.
    QVERIFY2(clearDustDir(dust, failures, &why), qPrintable(why));
    QCOMPARE(treeOf(dust), QStringList{DUST_MARKER_NAME});
    AppSettings::release();
}

void TestFiles::dirTreeFileless() {
    QTemporaryDir tmp;
    const QString r = tmp.path() + "/t";
    // A tree that does not exist has no files in it, so the answer is true. Folders alone do not
    // change that, but a single hidden file at any depth does.
    QVERIFY(isDirTreeFileless(r));
    QVERIFY(QDir().mkpath(r + "/a/b"));
    QVERIFY(QDir().mkpath(r + "/c"));
    QVERIFY(isDirTreeFileless(r));
    QVERIFY(writeFile(r + "/a/b/.h", "h"));
    QVERIFY(!isDirTreeFileless(r));
}

// This main makes a QCoreApplication only, so the tests run without a display. The include after
// it brings in the moc code, needed because the class with Q_OBJECT stands in a source file and
// not in a header.
QTEST_GUILESS_MAIN(TestFiles)
#include "tst_files.moc"
