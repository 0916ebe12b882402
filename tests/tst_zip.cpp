// Zip archives: packing a folder, reading members into memory, unpacking safely.
#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include "AuxFile.h"
#include "AuxZip.h"
#include "TestUtil.h"

#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include <zlib.h>

using testutil::readFile;
using testutil::treeOf;
using testutil::writeFile;

namespace {

// An aggregate, so trailing fields may be left out: {"a.jpg", "A"} keeps attr at 0, and {"d/", {}}
// gives a folder entry, told from a file by its trailing slash and holding no bytes.
struct Member {
    QString name;
    QByteArray data;
    quint32 attr = 0; // external attributes (a Unix link: 0120777 << 16)
};

// Writes an archive with the members as given (names taken literally, no checks).
bool makeZip(const QString &path, const QList<Member> &members, const QDateTime &when = QDateTime()) {
    // Members go in strictly one after another in list order, so the position in the list is the
    // 0-based index that spoilCrc and setMemberField count by.
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate)) return false;
    for (const Member &m : members) {
        QuaZipFile f(&zip);
        QuaZipNewInfo info(m.name);
        // With no date given, the time that QuaZipNewInfo sets by itself stays.
        if (when.isValid()) info.dateTime = when;
        // Zero means "not asked for", so the library's own attributes stay in place for ordinary
        // members.
        if (m.attr) info.externalAttr = m.attr;
        if (!f.open(QIODevice::WriteOnly, info)) return false;
        if (f.write(m.data) != m.data.size()) return false;
        // Closing the member flushes the compressor and ends the entry, so the error is asked for
        // after it; an error at that stage would not show in the count returned by write().
        f.close();
        if (f.getZipError() != UNZ_OK) return false;
    }
    // The central directory is written on close, and without it the file is no readable archive,
    // so the last error check has to follow.
    zip.close();
    return zip.getZipError() == UNZ_OK;
}

// Keeps the order of the list, because most callers compare it with the exact order they expect
// from readZipEntries; a caller that does not care sorts the result itself.
QStringList namesOf(const QList<FileData> &list) {
    QStringList out;
    for (const FileData &fd : list)
        out.append(fd.name);
    return out;
}

// Sets the declared uncompressed size of every central directory entry (the one the reader trusts).
bool patchDeclaredSizes(const QString &path, quint32 size) {
    // Works on the raw bytes, since a library that writes archives would not store a size that
    // differs from the data. The local headers keep the true size.
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) return false;
    QByteArray bytes = f.readAll();
    const QByteArray sig("PK\x01\x02", 4);
    int n = 0;
    // Each hit is taken as a header without further parsing, so the member data must not happen to
    // contain these four bytes. The next search starts behind the signature just handled.
    for (qsizetype i = bytes.indexOf(sig); i >= 0; i = bytes.indexOf(sig, i + 4)) {
        // The uncompressed size sits 24 bytes into a central header, low byte first: 1000 is 0x3e8
        // and is stored as e8 03 00 00.
        for (int k = 0; k < 4; ++k)
            bytes[i + 24 + k] = char((size >> (8 * k)) & 0xff);
        ++n;
    }
    // readAll() left the position at the end, and writing there would append a second copy. The
    // length is unchanged, so writing from the start replaces the file exactly.
    f.seek(0);
    // An archive in which no central header was found counts as a failure, so a test cannot go on
    // with an unpatched file.
    return n > 0 && f.write(bytes) == bytes.size();
}

// Spoils the stored CRC of one member (0-based, archive order) in its local and central headers, so
// that unpacking it fails only once its bytes have been written.
bool spoilCrc(const QString &path, int member) {
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) return false;
    QByteArray bytes = f.readAll();
    int patched = 0;
    // The CRC-32 lies 14 bytes into a local header and 16 bytes into a central one. Both copies
    // get the same change, so the two headers still agree with each other and only the data
    // contradicts them.
    for (const auto &[sig, at] : {std::pair<QByteArray, int>{QByteArray("PK\x03\x04", 4), 14},
                                  std::pair<QByteArray, int>{QByteArray("PK\x01\x02", 4), 16}}) {
        qsizetype i = bytes.indexOf(sig);
        // Steps from the first header to the wanted one: member 0 needs no further search, member
        // 1 needs one. The loop stops early when the archive has too few members, and the check
        // below then reports it.
        for (int k = 0; k < member && i >= 0; ++k)
            i = bytes.indexOf(sig, i + 4);
        if (i < 0) return false;
        // XOR with a value other than zero changes the byte whatever it was, where writing a fixed
        // value could by chance leave it as it is. A second call on the same member would restore
        // it.
        bytes[i + at] = char(bytes[i + at] ^ 0x5a);
        ++patched;
    }
    f.seek(0);
    return patched == 2 && f.write(bytes) == bytes.size();
}

// Sets one 32-bit field of one member (0-based, archive order) in its local and central headers (at
// those offsets from each header's signature).
bool setMemberField(const QString &path, int member, int localAt, int centralAt, quint32 value) {
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) return false;
    QByteArray bytes = f.readAll();
    int patched = 0;
    // The same field lies at a different offset in the two header kinds, which is why the caller
    // passes both. For the compressed size these are 18 and 20.
    for (const auto &[sig, at] : {std::pair<QByteArray, int>{QByteArray("PK\x03\x04", 4), localAt},
                                  std::pair<QByteArray, int>{QByteArray("PK\x01\x02", 4), centralAt}}) {
        qsizetype i = bytes.indexOf(sig);
        for (int k = 0; k < member && i >= 0; ++k)
            i = bytes.indexOf(sig, i + 4);
        if (i < 0) return false;
        // Zip fields are little-endian, so the lowest byte goes first whatever the byte order of
        // the machine.
        for (int k = 0; k < 4; ++k)
            bytes[i + at + k] = char((value >> (8 * k)) & 0xff);
        ++patched;
    }
    f.seek(0);
    return patched == 2 && f.write(bytes) == bytes.size();
}

} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data fills the table for the slot of
// the same name, which then runs once per row. The class has no fields, and the tests that write
// files do so in their own QTemporaryDir, removed when the test ends, so no test depends on
// another having run.
class TestZip : public QObject {
    Q_OBJECT

private slots:
    void zipDirReadsBackInNaturalOrderWithTimes();
    void zipDirPicksFreeName();
    void zipDirRefusesMissingFolder();
    void zipDirKeepsHiddenAndEmptyFolders();
    void zipDirFailsOnEntryItCannotPack_data();
    void zipDirFailsOnEntryItCannotPack();
    void zipDirKeepsOrderAndBytesOfManyFiles();
    void zipHoldsDirChecksEveryFile();
    void emptyFolderZipsAndChecks();
    void readMissingOrBadArchive();
    void readSkipsFolderEntries();
    void readGivesMembersAsWritten_data();
    void readGivesMembersAsWritten();

    void unzipRoundTripWithTimes();
    void unzipSubFolderAndFreeNames();
    void unzipEmptyArchiveFails();
    void failedUnzipRemovesOnlyFoldersItMade();
    void failedUnzipLeavesNoUnlistedFile();

    void safeMemberNames_data();
    void safeMemberNames();
    void craftedArchiveExtractsNothingOutside();
    void unzipDoesNotFollowPlantedLink();
    void unzipBoundOfArchive_data();
    void unzipBoundOfArchive();
    void unzipRefusesOversize_data();
    void unzipRefusesOversize();

    void sizeCapRefusesOversizedMember_data();
    void sizeCapRefusesOversizedMember();
    void lyingDeclaredSizeGivesNoWrongBytes();
    void readBufferFollowsDeclaredSize_data();
    void readBufferFollowsDeclaredSize();
};

void TestZip::zipDirReadsBackInNaturalOrderWithTimes() {
    QTemporaryDir tmp;
    const QString folder = tmp.path() + "/grp";
    const QDateTime when(QDate(2012, 5, 6), QTime(7, 8, 10));
    // Plain string order would put p10.jpg before p2.jpg; natural order compares the numbers, so
    // these names tell the two apart. The member in "sub" shows that names are relative to the
    // packed folder.
    const QList<Member> files = {
        {"p10.jpg", "ten"}, {"p2.jpg", "two"}, {"p1.jpg", "one"}, {"sub/q3.png", "q"}};
    for (const Member &m : files) {
        QVERIFY(writeFile(folder + "/" + m.name, m.data));
        setFileTimes(folder + "/" + m.name, QDateTime(), QDateTime(), when);
    }
    QString zipPath;
    QVERIFY(zipDir(folder, zipPath));
    QCOMPARE(zipPath, folder + ".zip");

    QList<FileData> out;
    QVERIFY(readZipEntries(zipPath, out, true, true));
    QCOMPARE(namesOf(out), QStringList({"p1.jpg", "p2.jpg", "p10.jpg", "sub/q3.png"}));
    for (const FileData &fd : out) {
        const QByteArray expected = readFile(folder + "/" + fd.name);
        QCOMPARE(fd.data, expected);
        QCOMPARE(fd.size, int(expected.size()));
        // Zip times have two-second steps; the one chosen is even.
        QCOMPARE(fd.dateTime, when);
    }

    QList<FileData> unsorted;
    // The last argument is off here, so no order is promised and only the number of records is
    // checked.
    QVERIFY(readZipEntries(zipPath, unsorted, true, false));
    QCOMPARE(unsorted.size(), 4);
}

void TestZip::zipDirPicksFreeName() {
    QTemporaryDir tmp;
    const QString folder = tmp.path() + "/a";
    QVERIFY(writeFile(folder + "/x.jpg", "x"));
    QVERIFY(writeFile(tmp.path() + "/a.zip", "taken"));
    QString zipPath;
    // The trailing slash must not change the result: the archive still lands beside the folder
    // under the folder's name, not inside it.
    QVERIFY(zipDir(folder + "/", zipPath));
    // a.zip is taken, so the next free name gets a number before the extension, and the file that
    // was there keeps its bytes.
    QCOMPARE(zipPath, tmp.path() + "/a(1).zip");
    QCOMPARE(readFile(tmp.path() + "/a.zip"), QByteArray("taken"));
    QVERIFY(QFileInfo(folder + "/x.jpg").isFile());
}

void TestZip::zipDirRefusesMissingFolder() {
    QTemporaryDir tmp;
    QString zipPath;
    QVERIFY(!zipDir(tmp.path() + "/missing", zipPath));
    QVERIFY(writeFile(tmp.path() + "/file", "x"));
    // A path that exists but is a plain file is refused just like a missing one.
    QVERIFY(!zipDir(tmp.path() + "/file", zipPath));
    QVERIFY(!QFile::exists(tmp.path() + "/file.zip"));
}

void TestZip::zipDirKeepsHiddenAndEmptyFolders() {
    QTemporaryDir tmp;
    const QString folder = tmp.path() + "/grp";
    QVERIFY(writeFile(folder + "/a.jpg", "a"));
    QVERIFY(writeFile(folder + "/.hidden", "h"));
    QVERIFY(writeFile(folder + "/.cfg/in.txt", "c"));
    QVERIFY(QDir().mkpath(folder + "/empty"));
    QVERIFY(QDir().mkpath(folder + "/deep/er"));
    QString zipPath;
    QVERIFY(zipDir(folder, zipPath));
    QList<FileData> out;
    QVERIFY(readZipEntries(zipPath, out, false, false));
    QStringList names = namesOf(out);
    // Sorted here because the order is not what this test is about.
    names.sort();
    // Only folders with nothing in them get an entry of their own, with a trailing slash. "deep"
    // is implied by "deep/er/" and ".cfg" by the file in it, so neither is listed.
    QCOMPARE(names, QStringList({".cfg/in.txt", ".hidden", "a.jpg", "deep/er/", "empty/"}));
    QVERIFY(zipHoldsDir(zipPath, folder));

    // Unpacked again, the tree is the same.
    QString back = tmp.path() + "/back";
    QVERIFY(unzipToDir(zipPath, back, false, nullptr));
    QCOMPARE(treeOf(back), treeOf(folder));
}

void TestZip::zipDirFailsOnEntryItCannotPack_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("fifo") << "fifo";
    QTest::newRow("dangling link") << "dangling";
    QTest::newRow("link to folder") << "dirlink";
    QTest::newRow("link to device") << "device";
    QTest::newRow("unreadable file") << "unreadable";
}

// Leaving an entry out would lose it once the folder goes to the dust: the pack fails, no archive stays.
void TestZip::zipDirFailsOnEntryItCannotPack() {
    QFETCH(QString, kind);
    // The superuser passes permission checks, so the file would be packed and the expected failure
    // would not come.
    if (kind == "unreadable" && ::geteuid() == 0) QSKIP("root reads files without read permission");
    QTemporaryDir tmp;
    const QString folder = tmp.path() + "/grp";
    QVERIFY(writeFile(folder + "/a.jpg", "a"));
    // Placed one level down, so that a failure deep in the walk has to reach the caller too.
    const QString special = folder + "/sub/special";
    QVERIFY(QDir().mkpath(folder + "/sub"));
    // Each kind is a trap for code that simply opens or follows what it finds: reading a FIFO
    // without a writer blocks, the dangling link has no target, the folder link leads to a parent
    // of the packed folder and so back into it, and /dev/zero never ends.
    if (kind == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(special).constData(), 0600), 0);
    else if (kind == "dangling")
        QVERIFY(QFile::link(tmp.path() + "/gone", special));
    else if (kind == "dirlink")
        QVERIFY(QFile::link(tmp.path(), special));
    else if (kind == "device")
        QVERIFY(QFile::link("/dev/zero", special));
    else {
        QVERIFY(writeFile(special, "x"));
        // An empty permission set takes away all access, the owner's included, so the file is seen
        // in the listing but cannot be opened.
        QVERIFY(QFile::setPermissions(special, QFileDevice::Permissions()));
    }
    QString zipPath;
    QVERIFY(!zipDir(folder, zipPath));
    QVERIFY(!QFile::exists(folder + ".zip"));
}

// Files are packed several at a time, and one too big to be read whole is streamed between them: the
// archive still lists them in the folder's order with every byte, and the check sees a change in any
// of them; a stop before the start leaves no archive.
void TestZip::zipDirKeepsOrderAndBytesOfManyFiles() {
    QTemporaryDir tmp;
    const QString folder = tmp.path() + "/grp";
    QStringList order;
    for (int i = 0; i < 40; ++i) {
        // The number is padded to two digits, a00 to a39, so the order in which the files are made
        // is also the order expected from the archive.
        const QString name = QString("a%1").arg(i, 2, 10, QChar('0'));
        // Empty, small, and compressible contents of different sizes.
        const QByteArray bytes = i % 7 == 0 ? QByteArray() : QByteArray::number(i).repeated(i * 97 + 1);
        QVERIFY(writeFile(folder + "/" + name, bytes));
        order << name;
        // "a20x" belongs between a20 and a21, so the large file falls in the middle of the small
        // ones. It is one byte longer than 16 MiB.
        if (i == 20) {
            QByteArray big(16 * 1024 * 1024 + 1, '\0');
            // Marks the start of each 4096-byte block with its number modulo 256, so that blocks
            // lost or swapped while streaming show up, which plain zeros would hide.
            for (qsizetype k = 0; k < big.size(); k += 4096) big[k] = char(k / 4096);
            QVERIFY(writeFile(folder + "/a20x", big));
            order << "a20x";
        }
    }
    QVERIFY(writeFile(folder + "/sub/z", "last"));
    order << "sub/z";
    QString zipPath;
    QVERIFY(zipDir(folder, zipPath));
    QList<FileData> out;
    // The caps are given outright, 64 MiB for a member and 256 MiB in all, so the big file fits
    // whatever the default caps are.
    QVERIFY(readZipEntries(zipPath, out, true, false, qint64(64) << 20, qint64(256) << 20));
    QCOMPARE(namesOf(out), order);
    for (const FileData &fd : out) QCOMPARE(fd.data, readFile(folder + "/" + fd.name));
    QVERIFY(zipHoldsDir(zipPath, folder));
    // The check reads the members in runs, side by side: a changed byte in any of them is seen.
    for (const QString &name : {QString("a01"), QString("a20x"), QString("a37"), QString("sub/z")}) {
        const QByteArray was = readFile(folder + "/" + name);
        QByteArray changed = was;
        // Flips one bit of the last byte, so the size stays the same and a check that stops early
        // would miss it. back() needs at least one byte, so the names above must not be among the
        // empty files (a00, a07, a14 and so on).
        changed[changed.size() - 1] = char(changed.back() ^ 1);
        QVERIFY(writeFile(folder + "/" + name, changed));
        QVERIFY2(!zipHoldsDir(zipPath, folder), qPrintable(name));
        // Put back before the next round, so that each round tests a single change and cannot pass
        // because of an earlier one.
        QVERIFY(writeFile(folder + "/" + name, was));
    }
    QVERIFY(zipHoldsDir(zipPath, folder));

    // Set before the call, so the pack meets the request at the outset and the result does not
    // depend on timing.
    std::atomic<bool> stop{true};
    QString stopped;
    QVERIFY(!zipDir(folder, stopped, &stop));
    QVERIFY(!QFile::exists(stopped));
}

void TestZip::zipHoldsDirChecksEveryFile() {
    QTemporaryDir tmp;
    const QString folder = tmp.path() + "/grp";
    QVERIFY(writeFile(folder + "/a.jpg", "abc"));
    QVERIFY(writeFile(folder + "/s/b.jpg", "b"));
    QString zipPath;
    QVERIFY(zipDir(folder, zipPath));
    QVERIFY(zipHoldsDir(zipPath, folder));
    // Same size, other bytes: only the CRC tells.
    QVERIFY(writeFile(folder + "/a.jpg", "abd"));
    // The size of a.jpg is still three bytes, so comparing names and sizes alone would wrongly
    // accept the folder.
    QVERIFY(!zipHoldsDir(zipPath, folder));
    QVERIFY(writeFile(folder + "/a.jpg", "abc"));
    QVERIFY(zipHoldsDir(zipPath, folder));
    // A file the archive does not hold.
    QVERIFY(writeFile(folder + "/.late", "l"));
    QVERIFY(!zipHoldsDir(zipPath, folder));
    QVERIFY(QFile::remove(folder + "/.late"));
    // An empty folder counts as content too: losing it would change the tree.
    QVERIFY(QDir().mkpath(folder + "/newempty"));
    QVERIFY(!zipHoldsDir(zipPath, folder));
    QVERIFY(QDir().rmdir(folder + "/newempty"));
    // An archive whose stored bytes do not match their CRC.
    QVERIFY(makeZip(tmp.path() + "/bad.zip", {{"a.jpg", "abc"}, {"s/b.jpg", "b"}}));
    // The archive made by hand is accepted first, so the refusal after spoiling the CRC can come
    // from nothing else.
    QVERIFY(zipHoldsDir(tmp.path() + "/bad.zip", folder));
    QVERIFY(spoilCrc(tmp.path() + "/bad.zip", 1));
    QVERIFY(!zipHoldsDir(tmp.path() + "/bad.zip", folder));
    QVERIFY(!zipHoldsDir(tmp.path() + "/missing.zip", folder));
}

// An archive without members cannot be opened again, so nothing could check or unpack it: an empty
// folder is not packed, and the check refuses such an archive too; a folder of empty folders is.
void TestZip::emptyFolderZipsAndChecks() {
    QTemporaryDir tmp;
    const QString folder = tmp.path() + "/empty";
    QVERIFY(QDir().mkpath(folder));
    QString zipPath;
    QVERIFY(!zipDir(folder, zipPath));
    // Listing the parent folder shows that no archive is left under any name, temporary ones
    // included.
    QCOMPARE(treeOf(tmp.path()), QStringList{"empty"});
    QVERIFY(makeZip(tmp.path() + "/none.zip", {}));
    QVERIFY(!zipHoldsDir(tmp.path() + "/none.zip", folder));

    // The inner folder becomes the entry "inner/", so the archive now has a member and can be
    // opened again.
    QVERIFY(QDir().mkpath(folder + "/inner"));
    zipPath.clear();
    QVERIFY(zipDir(folder, zipPath));
    QVERIFY(zipHoldsDir(zipPath, folder));
    // Not once the folder holds something the archive does not.
    QVERIFY(writeFile(folder + "/late.jpg", "l"));
    QVERIFY(!zipHoldsDir(zipPath, folder));
}

void TestZip::readMissingOrBadArchive() {
    QTemporaryDir tmp;
    // Starts with one record so that the two failures can be told apart: a missing archive returns
    // false and leaves the list alone, while a file that is no zip returns true and empties it.
    QList<FileData> out{FileData()};
    QVERIFY(!readZipEntries(tmp.path() + "/missing.zip", out, true, true));
    QCOMPARE(out.size(), 1);
    QVERIFY(writeFile(tmp.path() + "/bad.zip", "not a zip at all"));
    QVERIFY(readZipEntries(tmp.path() + "/bad.zip", out, true, true));
    QVERIFY(out.isEmpty());
}

void TestZip::readSkipsFolderEntries() {
    QTemporaryDir tmp;
    const QString zipPath = tmp.path() + "/d.zip";
    QVERIFY(makeZip(zipPath, {{"d/", {}}, {"d/x.jpg", "x"}}));
    QList<FileData> out;
    QVERIFY(readZipEntries(zipPath, out, true, false));
    QCOMPARE(namesOf(out), QStringList{"d/x.jpg"});
    // With the third argument off, folder entries are given as well, under their names with the
    // trailing slash.
    QVERIFY(readZipEntries(zipPath, out, false, false));
    QCOMPARE(namesOf(out), QStringList({"d/", "d/x.jpg"}));
}

void TestZip::readGivesMembersAsWritten_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("method"); // 8 deflated, 0 stored
    QTest::addColumn<int>("spoiled"); // member whose CRC is spoiled, -1 none
    QTest::addColumn<int>("cut"); // member whose compressed bytes are cut short, -1 none
    QTest::addColumn<int>("encrypted"); // member written with a password, -1 none
    // "size" is the base length: member i is written with size + i bytes, so no two members are
    // equally long and a mix-up between them shows.
    QTest::newRow("deflated") << 6 << 3000 << 8 << -1 << -1 << -1;
    QTest::newRow("stored") << 6 << 3000 << 0 << -1 << -1 << -1;
    QTest::newRow("spoiled CRC") << 6 << 3000 << 8 << 3 << -1 << -1;
    QTest::newRow("stored, spoiled CRC") << 6 << 3000 << 0 << 2 << -1 << -1;
    QTest::newRow("compressed bytes cut short") << 6 << 3000 << 8 << -1 << 4 << -1;
    QTest::newRow("encrypted member") << 6 << 3000 << 8 << -1 << -1 << 1;
    // 40 MiB declared: read by several threads at once.
    QTest::newRow("large archive") << 64 << 640 * 1024 << 8 << -1 << -1 << -1;
    QTest::newRow("large archive, spoiled CRC") << 64 << 640 * 1024 << 8 << 37 << -1 << -1;
    QTest::newRow("large archive, cut short") << 64 << 640 * 1024 << 8 << -1 << 50 << -1;
}

void TestZip::readGivesMembersAsWritten() {
    QFETCH(int, count);
    QFETCH(int, size);
    QFETCH(int, method);
    QFETCH(int, spoiled);
    QFETCH(int, cut);
    QFETCH(int, encrypted);
    QTemporaryDir tmp;
    const QString zipPath = tmp.path() + "/m.zip";
    QList<QByteArray> written;
    // A fixed start value makes the contents the same in every run, so a failure can be repeated.
    quint32 seed = 7;
    const QDateTime when(QDate(2021, 3, 4), QTime(5, 6, 8));
    {
        // The scope ends the writer before the file is patched or read.
        QuaZip zip(zipPath);
        QVERIFY(zip.open(QuaZip::mdCreate));
        for (int i = 0; i < count; ++i) {
            // A random head, then a run that deflates well (keeps large archives small).
            QByteArray data(size + i, char('a' + i % 26));
            // Takes the top byte of each step because the low bits of such a generator repeat
            // after a short cycle. The first 1000 bytes hardly compress while the rest is one
            // repeated letter, so a member of 640 KiB packs into a few KiB at most.
            for (int k = 0; k < qMin(1000, int(data.size())); ++k)
                data[k] = char((seed = seed * 1103515245u + 12345u) >> 24);
            // The names run d0/m0, d1/m1, d2/m2, d0/m3, so archive order differs from sorted order
            // and the unsorted read below has to return members as they were written.
            QuaZipNewInfo info(QString("d%1/m%2.bin").arg(i % 3).arg(i));
            info.dateTime = when;
            // Computed before the member is opened, because the header of a password-protected
            // member is built from the CRC of the plain data.
            const quint32 crc =
                quint32(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size())));
            QuaZipFile f(&zip);
            QVERIFY(f.open(QIODevice::WriteOnly, info, i == encrypted ? "secret" : nullptr, crc, method,
                           method ? Z_DEFAULT_COMPRESSION : 0));
            QCOMPARE(f.write(data), data.size());
            f.close();
            QCOMPARE(f.getZipError(), UNZ_OK);
            written.append(data);
        }
        zip.close();
        QCOMPARE(zip.getZipError(), UNZ_OK);
    }
    // Confirms that the large archives are small on disk although 40 MiB are declared.
    QVERIFY(QFileInfo(zipPath).size() < 4 * 1024 * 1024);
    if (spoiled >= 0) QVERIFY(spoilCrc(zipPath, spoiled));
    if (cut >= 0) {
        QList<QuaZipFileInfo64> infos;
        QuaZip zip(zipPath);
        QVERIFY(zip.open(QuaZip::mdUnzip));
        // The list comes in archive order, so its index matches the one setMemberField counts by.
        // The archive is closed before the file is changed.
        infos = zip.getFileInfoList64();
        zip.close();
        // Halves the declared compressed size in both headers. The bytes all stay in the file, but
        // a reader that keeps to the header runs out of input halfway through the stream.
        QVERIFY(setMemberField(zipPath, cut, 18, 20, quint32(infos.at(cut).compressedSize / 2)));
    }
    QList<FileData> out;
    // Succeeds in the rows with a bad member too: one that cannot be read costs only its own
    // bytes, not the whole listing.
    QVERIFY(readZipEntries(zipPath, out, true, false));
    QCOMPARE(out.size(), count);
    for (int i = 0; i < count; ++i) {
        QCOMPARE(out[i].name, QString("d%1/m%2.bin").arg(i % 3).arg(i));
        // The size comes from the directory, so it is right even for a member whose bytes are
        // withheld.
        QCOMPARE(out[i].size, size + i);
        QCOMPARE(out[i].dateTime, when);
        // Bytes that fail their check, or cannot be read without a password, are not given.
        if (i == spoiled || i == cut || i == encrypted)
            QVERIFY2(out[i].data.isEmpty(), qPrintable(out[i].name));
        else
            QVERIFY2(out[i].data == written[i], qPrintable(out[i].name));
    }
}

void TestZip::unzipRoundTripWithTimes() {
    QTemporaryDir tmp;
    const QString zipPath = tmp.path() + "/pack.zip";
    const QDateTime when(QDate(2010, 1, 2), QTime(3, 4, 6));
    QVERIFY(makeZip(zipPath, {{"a.jpg", "A"}, {"d/", {}}, {"d/e/b.png", "B"}}, when));
    QString target = tmp.path() + "/out";
    // The old entry must be gone afterwards, which shows that the list is replaced and not added
    // to.
    QStringList extracted{"stale"};
    QVERIFY(unzipToDir(zipPath, target, false, &extracted));
    QCOMPARE(target, tmp.path() + "/out");
    // Only files are listed, in archive order; the folder entry "d/" is made on disk but not
    // reported.
    QCOMPARE(extracted, QStringList({target + "/a.jpg", target + "/d/e/b.png"}));
    QCOMPARE(readFile(target + "/d/e/b.png"), QByteArray("B"));
    QCOMPARE(QFileInfo(target + "/a.jpg").lastModified(), when);
    QVERIFY(QFileInfo(target + "/d").isDir());
}

void TestZip::unzipSubFolderAndFreeNames() {
    QTemporaryDir tmp;
    const QString zipPath = tmp.path() + "/a.zip";
    QVERIFY(makeZip(zipPath, {{"x.jpg", "new"}}));
    QVERIFY(writeFile(tmp.path() + "/a/x.jpg", "old"));

    // With an empty target and the sub-folder flag on, the folder is named after the archive and
    // made beside it. "a" exists already, so it becomes "a(1)".
    QString target;
    QVERIFY(unzipToDir(zipPath, target, true, nullptr));
    QCOMPARE(target, tmp.path() + "/a(1)");
    QCOMPARE(readFile(target + "/x.jpg"), QByteArray("new"));

    // Into a folder that holds the name already: the member gives way.
    target = tmp.path() + "/a";
    QStringList extracted;
    QVERIFY(unzipToDir(zipPath, target, false, &extracted));
    // The list gives the path really written, so a caller can find the member under its new name.
    QCOMPARE(extracted, QStringList{tmp.path() + "/a/x(1).jpg"});
    QCOMPARE(readFile(tmp.path() + "/a/x.jpg"), QByteArray("old"));
    QCOMPARE(readFile(tmp.path() + "/a/x(1).jpg"), QByteArray("new"));

    QString none;
    QVERIFY(!unzipToDir(tmp.path() + "/missing.zip", none, true, nullptr));
}

void TestZip::unzipEmptyArchiveFails() {
    QTemporaryDir tmp;
    const QString zipPath = tmp.path() + "/empty.zip";
    QVERIFY(makeZip(zipPath, {}));
    QString target;
    QVERIFY(!unzipToDir(zipPath, target, true, nullptr));
    // The sub-folder made for it is gone again.
    QVERIFY(!QFile::exists(tmp.path() + "/empty"));
    // The chosen folder name is handed back even though the unzip failed.
    QVERIFY(!target.isEmpty());
}

void TestZip::failedUnzipRemovesOnlyFoldersItMade() {
    QTemporaryDir tmp;
    const QString target0 = tmp.path() + "/out";
    QVERIFY(QDir().mkpath(target0 + "/keep/inner"));
    QVERIFY(writeFile(target0 + "/f", "a file where the member wants a folder"));
    const QString zipPath = tmp.path() + "/bad.zip";
    // The folder entry comes first, so there is something to clean up when the second member fails
    // because "f" is a file and cannot hold x.jpg.
    QVERIFY(makeZip(zipPath, {{"made/deeper/", {}}, {"f/x.jpg", "x"}}));
    QString target = target0;
    QVERIFY(!unzipToDir(zipPath, target, false, nullptr));
    // The user's empty folders stay; the ones made for the archive are gone again.
    QCOMPARE(treeOf(target0), QStringList({"f", "keep", "keep/inner"}));

    // A target folder made by the call (parents included) goes too when it is left empty.
    const QString emptyZip = tmp.path() + "/empty.zip";
    QVERIFY(makeZip(emptyZip, {}));
    // Neither "new" nor "new/out" exists yet, so both are made by the call and both must go.
    target = tmp.path() + "/new/out";
    QVERIFY(!unzipToDir(emptyZip, target, false, nullptr));
    QVERIFY(!QFile::exists(tmp.path() + "/new"));
}

// A member that fails fails the whole unzip: nothing it wrote stays, not even the members before.
void TestZip::failedUnzipLeavesNoUnlistedFile() {
    QTemporaryDir tmp;
    const QString zipPath = tmp.path() + "/p.zip";
    // The bad member is the middle one: a.jpg comes before it and c.jpg after it, so both cleaning
    // up and stopping are covered.
    QVERIFY(makeZip(zipPath, {{"a.jpg", "first"}, {"b.jpg", QByteArray(5000, 'b')}, {"c.jpg", "third"}}));
    QVERIFY(spoilCrc(zipPath, 1));
    QString target = tmp.path() + "/out";
    // Made before the call, so the folder itself must outlive the failure, empty as it was.
    QVERIFY(QDir().mkpath(target));
    QStringList extracted;
    QVERIFY(!unzipToDir(zipPath, target, false, &extracted));
    QCOMPARE(extracted, QStringList());
    QCOMPARE(treeOf(target), QStringList());
    QVERIFY(QFileInfo(target).isDir());
}

void TestZip::safeMemberNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("safe");
    QTest::addColumn<QString>("relative");
    QTest::newRow("plain") << "a.jpg" << true << "a.jpg";
    QTest::newRow("nested") << "d/e/a.jpg" << true << "d/e/a.jpg";
    QTest::newRow("folder entry") << "d/" << true << "d";
    QTest::newRow("backslashes as folders") << "d\\a.jpg" << true << "d/a.jpg";
    QTest::newRow("dot parts") << "./d/./a" << true << "d/a";
    // Only a part that is exactly ".." means a parent folder; dots inside a name are harmless.
    QTest::newRow("dots in a name") << "a..b.jpg" << true << "a..b.jpg";
    // A run of ".." parts at the very start is dropped, so the rest is placed inside the target
    // folder.
    QTest::newRow("leading up dropped") << "../evil.txt" << true << "evil.txt";
    QTest::newRow("leading ups dropped") << "../../x.jpg" << true << "x.jpg";
    // Backslashes are turned into slashes before the parts are judged, so this name behaves like
    // the one above it.
    QTest::newRow("leading backslash ups dropped") << "..\\..\\x.jpg" << true << "x.jpg";
    // Nothing is left once the leading parts are dropped, so there is no name to write to.
    QTest::newRow("only ups") << "../../" << false << "";
    // The "." in front means that the ".." no longer stands at the start, so the dropping does not
    // apply and the name is refused.
    QTest::newRow("up after dot") << "./../x" << false << "";
    QTest::newRow("absolute") << "/abs.txt" << false << "";
    QTest::newRow("up in the middle") << "a/../../x" << false << "";
    // This would resolve to "b" inside the folder, yet a ".." after another part is refused
    // without working out where it leads.
    QTest::newRow("harmless up still refused") << "a/../b" << false << "";
    QTest::newRow("backslash up") << "a\\..\\y" << false << "";
    QTest::newRow("backslash absolute") << "\\abs.txt" << false << "";
    QTest::newRow("drive letter") << "C:/x.txt" << false << "";
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("only slashes") << "//" << false << "";
}

void TestZip::safeMemberNames() {
    QFETCH(QString, name);
    QFETCH(bool, safe);
    QFETCH(QString, relative);
    QString rel;
    QCOMPARE(safeMemberPath(name, &rel), safe);
    // The path is compared only for accepted names; for refused ones the test makes no demand on
    // it.
    if (safe) QCOMPARE(rel, relative);
}

// An archive with members that would land outside the folder, or links, is not unpacked at all:
// nothing is written (not even its safe members), and the refused members are named. Leading "../"
// parts alone are dropped: such a member lands in the folder.
void TestZip::craftedArchiveExtractsNothingOutside() {
    QTemporaryDir tmp;
    const QString base = tmp.path() + "/base";
    QVERIFY(QDir().mkpath(base));
    const QString zipPath = tmp.path() + "/evil.zip";
    // The machine may have such a file already, and then its presence proves nothing, so the check
    // at the end is made only when it was absent before.
    const bool absBefore = QFile::exists("/abs.txt");
    // The upper 16 bits hold the Unix mode: 0120000 marks a symbolic link and 0777 its
    // permissions. The member's data is then the link's target.
    const quint32 link = quint32(0120777) << 16;
    QVERIFY(makeZip(zipPath, {{"../../x.jpg", "e"},
                              {"/abs.txt", "a"},
                              {"a/../../x", "x"},
                              {"a\\..\\y", "y"},
                              {"../../z/", {}},
                              {"ln.jpg", "/etc/hostname", link},
                              {"ok.txt", "ok"}}));
    QString target = base + "/out";
    QStringList extracted{"stale"};
    UnzipRefusals refused;
    QVERIFY(!unzipToDir(zipPath, target, false, &extracted, nullptr, &refused));
    // Names are reported as the archive spells them, backslashes included, and in archive order.
    // The two members with only leading "../" parts are not among them.
    QCOMPARE(refused.unsafe, (QStringList{"/abs.txt", "a/../../x", "a\\..\\y", "ln.jpg"}));
    QVERIFY(refused.oversize.isEmpty());
    QCOMPARE(extracted, QStringList());
    // Not even the target folder "out" is made, since the refusal comes before any writing.
    QCOMPARE(treeOf(tmp.path()), (QStringList{"base", "evil.zip"}));
    if (!absBefore) QVERIFY(!QFile::exists("/abs.txt"));

    // Without the unsafe ones the same archive unpacks, leading "../" dropped.
    QVERIFY(QFile::remove(zipPath));
    QVERIFY(makeZip(zipPath, {{"../../x.jpg", "e"}, {"../../z/", {}}, {"ok.txt", "ok"}}));
    QVERIFY(unzipToDir(zipPath, target, false, &extracted, nullptr, &refused));
    // The same object held four names from the first call, so the call has to clear it.
    QVERIFY(refused.isEmpty());
    QCOMPARE(extracted, QStringList({target + "/x.jpg", target + "/ok.txt"}));
    QCOMPARE(treeOf(base), (QStringList{"out", "out/ok.txt", "out/x.jpg", "out/z"}));
}

// A link found in the target folder is never followed: the member that would go through it is
// refused and the unzip fails whole, so nothing lands outside and nothing else stays.
void TestZip::unzipDoesNotFollowPlantedLink() {
    QTemporaryDir tmp;
    const QString outside = tmp.path() + "/outside";
    const QString target0 = tmp.path() + "/out";
    QVERIFY(QDir().mkpath(outside));
    QVERIFY(QDir().mkpath(target0));
    QVERIFY(QFile::link(outside, target0 + "/lnk"));
    // Opening this name for writing would follow the link and create made.txt outside, although
    // the link looks like a missing file to a plain existence check.
    QVERIFY(QFile::link(outside + "/made.txt", target0 + "/dangling.txt"));
    const QString zipPath = tmp.path() + "/l.zip";
    QVERIFY(makeZip(zipPath, {{"dangling.txt", "d"}, {"lnk/x.txt", "x"}, {"lnk/sub/", {}}}));
    QString target = target0;
    QStringList extracted;
    UnzipRefusals refused;
    QVERIFY(!unzipToDir(zipPath, target, false, &extracted, nullptr, &refused));
    // Only the file that would pass through the folder link is named; dangling.txt and lnk/sub/
    // are not.
    QCOMPARE(refused.unsafe, QStringList{"lnk/x.txt"});
    QCOMPARE(treeOf(outside), QStringList());
    QCOMPARE(extracted, QStringList());
    // Both links stay as they were, since the call did not make them.
    QCOMPARE(treeOf(target0), (QStringList{"dangling.txt", "lnk"}));
}

void TestZip::unzipBoundOfArchive_data() {
    QTest::addColumn<qint64>("archive");
    QTest::addColumn<qint64>("free");
    QTest::addColumn<qint64>("bound");
    const qint64 MiB = 1024 * 1024, GiB = 1024 * MiB;
    // Qt Test wants each value in exactly the column's type, hence the LL suffix on plain numbers
    // in this table.
    QTest::newRow("small archive: the floor") << 100 * 1024LL << 100 * GiB << UNZIP_FLOOR_BYTES;
    // 100 times 600 KiB is 60000 KiB, about 58.6 MiB, which the floor still covers.
    QTest::newRow("600 KiB archive: not past the floor") << 600 * 1024LL << 100 * GiB << UNZIP_FLOOR_BYTES;
    QTest::newRow("1 MiB archive: 100 times") << MiB << 100 * GiB << 100 * MiB;
    QTest::newRow("10 MiB archive: 100 times") << 10 * MiB << 100 * GiB << 1000 * MiB;
    QTest::newRow("1 GiB archive: the cap") << GiB << 100 * GiB << UNZIP_MAX_BYTES;
    QTest::newRow("huge archive: the cap") << 1000 * GiB << 10000 * GiB << UNZIP_MAX_BYTES;
    // 100 times the archive would be 1000 MiB, but only 200 MiB are free, so the free space less
    // the reserve decides.
    QTest::newRow("little free space") << 10 * MiB << 200 * MiB << 200 * MiB - UNZIP_RESERVE_BYTES;
    // The free space does not exceed the reserve, and the bound stops at 0 instead of turning
    // negative.
    QTest::newRow("no free space") << 10 * MiB << 10 * MiB << 0LL;
}

void TestZip::unzipBoundOfArchive() {
    QFETCH(qint64, archive);
    QFETCH(qint64, free);
    QFETCH(qint64, bound);
    QCOMPARE(unzipBound(archive, free), bound);
}

// In the first row only zeros.bin is named, although 96 MiB alone break the bound: a refused
// member does not count towards the total of those after it.
void TestZip::unzipRefusesOversize_data() {
    QTest::addColumn<qint64>("maxBytes"); // -1: the bound of the archive and the free space
    QTest::addColumn<QStringList>("oversize");
    const qint64 MiB = 1024 * 1024;
    // Members: 96 MiB of zeros (a few hundred KiB packed: far over 100:1), then 1 MiB and 2 MiB.
    QTest::newRow("bomb over the ratio") << qint64(-1) << QStringList{"zeros.bin"};
    // The three members add up to 99 MiB, just under this bound.
    QTest::newRow("all fit") << 100 * MiB << QStringList();
    // 96 and 1 MiB make 97 and fit; the last 2 MiB bring the total to 99, over 98, so only c.bin
    // is named.
    QTest::newRow("the total passes at the last") << 98 * MiB << QStringList{"c.bin"};
    QTest::newRow("each over") << 512 * 1024LL << QStringList{"zeros.bin", "b.bin", "c.bin"};
}

// Sizes are checked before anything is written: an archive over the bound leaves nothing behind.
void TestZip::unzipRefusesOversize() {
    QFETCH(qint64, maxBytes);
    QFETCH(QStringList, oversize);
    QTemporaryDir tmp;
    const QString zipPath = tmp.path() + "/bomb.zip";
    QVERIFY(makeZip(zipPath, {{"zeros.bin", QByteArray(96 * 1024 * 1024, '\0')},
                              {"b.bin", QByteArray(1024 * 1024, 'b')},
                              {"c.bin", QByteArray(2 * 1024 * 1024, 'c')}}));
    // An archive of 1 MiB would be allowed 100 MiB, enough for all 99, so the row that relies on
    // the ratio needs a smaller one.
    QVERIFY(QFileInfo(zipPath).size() < 1024 * 1024);
    QString target;
    QStringList extracted;
    UnzipRefusals refused;
    const bool ok = unzipToDir(zipPath, target, true, &extracted, nullptr, &refused, maxBytes);
    QCOMPARE(ok, oversize.isEmpty());
    QCOMPARE(refused.oversize, oversize);
    if (ok) {
        QCOMPARE(extracted.size(), 3);
        QCOMPARE(QFileInfo(target + "/zeros.bin").size(), qint64(96 * 1024 * 1024));
    } else {
        QCOMPARE(extracted, QStringList());
        // The sub-folder that would have taken the members is not there either.
        QCOMPARE(treeOf(tmp.path()), QStringList{"bomb.zip"});
    }
}

void TestZip::sizeCapRefusesOversizedMember_data() {
    QTest::addColumn<qint64>("memberCap");
    QTest::addColumn<qint64>("totalCap");
    QTest::addColumn<bool>("ok");
    const qint64 MiB = 1024 * 1024;
    // Members: 8 MiB of zeros and 600 KiB of zeros (both compress to almost nothing).
    QTest::newRow("under both caps") << 16 * MiB << 32 * MiB << true;
    QTest::newRow("member over member cap") << 1 * MiB << 32 * MiB << false;
    // The 8 MiB member leaves 100 bytes of the total, so the second member of 600 KiB breaks it.
    QTest::newRow("sum over total cap") << 16 * MiB << 8 * MiB + 100 << false;
    // Reaching a cap exactly is allowed; only going past it is refused.
    QTest::newRow("exactly at caps") << 8 * MiB << 8 * MiB + 600 * 1024 << true;
}

void TestZip::sizeCapRefusesOversizedMember() {
    QFETCH(qint64, memberCap);
    QFETCH(qint64, totalCap);
    QFETCH(bool, ok);
    QTemporaryDir tmp;
    const QString zipPath = tmp.path() + "/bomb.zip";
    QVERIFY(makeZip(zipPath, {{"big.bin", QByteArray(8 * 1024 * 1024, '\0')},
                              {"small.bin", QByteArray(600 * 1024, '\0')}}));
    // The archive is far smaller than any cap in the table, so a refusal can only come from the
    // unpacked sizes.
    QVERIFY(QFileInfo(zipPath).size() < 200 * 1024);
    QList<FileData> out;
    QCOMPARE(readZipEntries(zipPath, out, true, false, memberCap, totalCap), ok);
    if (ok) {
        QCOMPARE(out.size(), 2);
        QCOMPARE(out.at(0).data.size(), qsizetype(8 * 1024 * 1024));
    } else {
        // One member over a cap fails the whole read, and no partial list is handed back.
        QVERIFY(out.isEmpty());
    }
}

void TestZip::lyingDeclaredSizeGivesNoWrongBytes() {
    QTemporaryDir tmp;
    const QString zipPath = tmp.path() + "/lie.zip";
    QVERIFY(makeZip(zipPath, {{"big.bin", QByteArray(4 * 1024 * 1024, 'a')}}));
    // Declares 1000 bytes for a member that holds 4 MiB, so it passes a check of declared sizes
    // against the 1 MiB caps and the mismatch shows up only while unpacking.
    QVERIFY(patchDeclaredSizes(zipPath, 1000));
    QList<FileData> out;
    QVERIFY(readZipEntries(zipPath, out, true, false, 1024 * 1024, 1024 * 1024));
    QCOMPARE(out.size(), 1);
    // Neither the truncated bytes nor more than the cap: a record without bytes.
    QVERIFY(out.at(0).data.isEmpty());
}

void TestZip::readBufferFollowsDeclaredSize_data() {
    QTest::addColumn<QList<int>>("sizes");
    QTest::addColumn<quint32>("declared"); // 0: as written
    QTest::newRow("small and empty members") << QList<int>{0, 1, 17, 4096} << 0u;
    // One byte below, at and above 64 KiB, where an error in growing the buffer would lose or add
    // a byte.
    QTest::newRow("around the growth step") << QList<int>{65535, 65536, 65537} << 0u;
    QTest::newRow("a few MiB") << QList<int>{3 * 1024 * 1024 + 5} << 0u;
    // Both members claim 8 MiB. Unlike a size declared too small, this must still give the full
    // true bytes, and without a buffer of the claimed size.
    QTest::newRow("declares more than it holds") << QList<int>{1000, 20000} << 8u * 1024 * 1024;
}

void TestZip::readBufferFollowsDeclaredSize() {
    QFETCH(QList<int>, sizes);
    QFETCH(quint32, declared);
    QTemporaryDir tmp;
    const QString zipPath = tmp.path() + "/m.zip";
    QList<Member> members;
    quint32 seed = 1;
    for (int size : sizes) {
        QByteArray data(size, Qt::Uninitialized);
        // Fills every byte, as the array starts uninitialized. Bytes that look random make any
        // misplaced piece visible.
        for (char &c : data)
            c = char((seed = seed * 1103515245u + 12345u) >> 24);
        // The count is read before the member is added, so the names start at m0.bin.
        members.append({QString("m%1.bin").arg(members.size()), data});
    }
    QVERIFY(makeZip(zipPath, members));
    if (declared) QVERIFY(patchDeclaredSizes(zipPath, declared));
    QList<FileData> out;
    QVERIFY(readZipEntries(zipPath, out, true, false));
    QCOMPARE(out.size(), members.size());
    for (int i = 0; i < members.size(); ++i) {
        QCOMPARE(out[i].data, members[i].data);
        // No member keeps a buffer much beyond its bytes (50 MiB each would add up in big archives).
        QVERIFY2(out[i].data.capacity() <= out[i].data.size() + 65536, qPrintable(out[i].name));
    }
}

// Runs the tests without a GUI application object, so no display is needed. The moc output is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestZip)
#include "tst_zip.moc"
