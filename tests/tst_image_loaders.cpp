// Decoding, zip member access and the thumbnail loader.
#include "AuxZip.h"
#include "ImageDecode.h"
#include "TestUtil.h"
#include "ThreadFrmImage.h"
#include "ThreadImgListImage.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QMutex>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int WAIT_MS = 30000;

// Makes the folder first, because saving an image does not create it, and returns the path so that
// a call can stand inside another expression.
QString saveImage(const QString &path, int w, int h, QColor c = Qt::red) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    testutil::makeImage(w, h, c, Qt::blue).save(path);
    return path;
}

// Encodes a picture in memory, for zip members and for decoding from bytes. The format has to be
// named because a buffer has no file suffix to derive it from.
QByteArray encoded(int w, int h, const char *format) {
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    testutil::makeImage(w, h, Qt::green, Qt::black).save(&buf, format);
    return bytes;
}

// Makes an archive from name -> bytes.
QString makeZip(const QString &dir, const QString &name, const QMap<QString, QByteArray> &members) {
    // The source folder bears the archive's name, so the members of two archives do not mix.
    const QString src = dir + "/src_" + name;
    // An archive may be made twice under one name, as the eviction test does. Members left over
    // from the first time would end up in the second archive.
    QDir(src).removeRecursively();
    for (auto it = members.begin(); it != members.end(); ++it)
        testutil::writeFile(src + "/" + it.key(), it.value());
    QString zipPath = dir + "/" + name;
    QFile::remove(zipPath);
    // An empty path stands for failure; a test that goes on with it finds no archive.
    if (!zipDir(src, zipPath)) return QString();
    return zipPath;
}

// Loader plus a record of its images. The loader emits from its own thread, so the record is
// kept under a lock (a signal spy's list is not safe to read while another thread appends).
struct Loader {
    // Owned by this struct. The destructor stops and joins the thread before deleting it.
    ThreadFrmImage *t;
    explicit Loader(int w = 32, int h = 32) : t(new ThreadFrmImage(w, h)) {
        // The direct connection runs the lambda in the loader's thread, so recording an image
        // needs no event loop in the test. It also means that the lambda may touch this object at
        // a time the test does not choose.
        QObject::connect(
            t, &ThreadFrmImage::sig_image, t,
            [this](const QString &key, const QImage &image) {
                QMutexLocker lock(&mutex);
                got.append({key, image});
            },
            Qt::DirectConnection);
    }
    ~Loader() {
        // The order matters. The thread has to be told to stop or wait() would not return, and
        // destroying a QThread that is still running aborts the program. Joining here also comes
        // before the lock and the list are destroyed, both of which the lambda uses. For a thread
        // that was not started, wait() returns at once.
        t->slotStop();
        t->wait();
        delete t;
    }
    int count() const {
        QMutexLocker lock(&mutex);
        return int(got.size());
    }
    // Returns a copy made under the lock, in order of arrival, so the caller can search it while
    // further images come in.
    QStringList keys() const {
        QMutexLocker lock(&mutex);
        QStringList k;
        for (const auto &g : got)
            k << g.first;
        return k;
    }
    // The first image recorded for the key, or a null image if none has arrived. A key delivered
    // twice still gives the earlier image.
    QImage imageOf(const QString &key) const {
        QMutexLocker lock(&mutex);
        for (const auto &g : got)
            if (g.first == key) return g.second;
        return QImage();
    }
    // Waits until the key has arrived; requests are served in order, so everything asked before it has
    // been answered (or dropped) by then.
    bool waitFor(const QString &key) {
        QDeadlineTimer guard(WAIT_MS);
        while (!keys().contains(key)) {
            if (guard.hasExpired()) return false;
            // Polls in short steps while keeping the test's event loop running.
            QTest::qWait(20);
        }
        return true;
    }

private:
    // Mutable so that the const readers can take the lock.
    mutable QMutex mutex;
    QList<QPair<QString, QImage>> got;
};

} // namespace

// Covers decoding from files and bytes, reading zip members, and two loader threads:
// ThreadFrmImage, which serves a queue until it is stopped, and ThreadImgListImage, which works
// through a fixed list and ends. A request that yields no image gives no signal, so absence is
// tested with a sentinel: a good picture is asked for last, and once it arrives the earlier
// requests have been dealt with. Files share one temporary folder and need names of their own.
class TestImageLoaders : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    void decodeBoxSize_data();
    void decodeBoxSize();
    void decodeBytesUsesNameSuffix();
    void zipMemberListingAndRead();
    void zipMemberReadIsCapped();

    void thumbnailSize_data();
    void thumbnailSize();
    void duplicateRequestGivesOneSignal();
    void archiveByItsOwnPath();
    void exactMemberNames();
    void fifthArchiveEvictsTheFirst();
    void foldersAndOtherSuffixesGiveNothing();
    void stopBeforeStartFinishes();
    void stopWhileIdleFinishes();
    void retireDeletesTheLoader();

    void listLoaderSendsEachPathInOrder();
    void listLoaderEmptyListAndEarlyStop();
    void stoppedListLoaderLeavesTheNextAlone();

private:
    QTemporaryDir dir;
};

void TestImageLoaders::decodeBoxSize_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QSize>("box");
    QTest::newRow("png wide") << "png" << QSize(10, 5) << QSize(32, 32);
    QTest::newRow("png tall") << "png" << QSize(100, 400) << QSize(32, 32);
    QTest::newRow("jpeg photo") << "jpg" << QSize(1600, 1200) << QSize(32, 32);
    QTest::newRow("jpeg odd") << "jpg" << QSize(333, 100) << QSize(64, 64);
    // A picture smaller than the box is scaled up: 20 x 10 becomes 64 x 32.
    QTest::newRow("jpeg enlarged") << "jpg" << QSize(20, 10) << QSize(64, 64);
    // In an oblong box the height decides: 20 * 77 / 41 is 37.6, cut to 37, so the result is 37 x
    // 20.
    QTest::newRow("bmp") << "bmp" << QSize(77, 41) << QSize(50, 20);
}

void TestImageLoaders::decodeBoxSize() {
    QFETCH(QString, format);
    QFETCH(QSize, image);
    QFETCH(QSize, box);
    const QString path = dir.filePath("box." + format);
    testutil::makeImage(image.width(), image.height(), Qt::red, Qt::blue).save(path);
    const QImage full(path);
    QVERIFY(!full.isNull());
    // The expected size comes from Qt's own scaling of the full picture, so the decoder has to
    // round as Qt does, whatever shortcut a format allows. Only sizes are compared; the pixels may
    // differ.
    const QImage expected = full.scaled(box, Qt::KeepAspectRatio, Qt::FastTransformation);
    const QImage got = decodeImageFile(path, box);
    QCOMPARE(got.size(), expected.size());
    // Without a box the picture keeps its own size, whereas a box with a zero side gives a null
    // image.
    QCOMPARE(decodeImageFile(path).size(), image);
    QVERIFY(decodeImageFile(path, QSize(0, 32)).isNull());
}

void TestImageLoaders::decodeBytesUsesNameSuffix() {
    const QByteArray png = encoded(12, 7, "PNG");
    QCOMPARE(decodeImageBytes(png, "dir/x.png").size(), QSize(12, 7));
    FileData fd;
    fd.name = "m.png";
    fd.data = png;
    // A member record wins over the path, even when a file exists there.
    const QString other = saveImage(dir.filePath("other.png"), 40, 40);
    QCOMPARE(decodeImageSource(other, fd).size(), QSize(12, 7));
    // An empty member record falls back to the file at the path.
    QCOMPARE(decodeImageSource(other, FileData()).size(), QSize(40, 40));
    // A suffix that promises a picture does not help if the bytes are none: the result is a null
    // image.
    QVERIFY(decodeImageBytes(QByteArray("not an image"), "x.png").isNull());
}

void TestImageLoaders::zipMemberListingAndRead() {
    const QByteArray a = encoded(8, 8, "PNG");
    const QByteArray b = encoded(9, 9, "PNG");
    const QString zip =
        makeZip(dir.path(), "list.zip", {{"p10.png", a}, {"p2.png", b}, {"sub/t.txt", "hello"}});
    QVERIFY(!zip.isEmpty());
    QList<FileData> list;
    QVERIFY(listZipMembers(zip, list, true, true));
    QStringList names;
    for (const FileData &fd : list) {
        names << fd.name;
        // Listing fills in names and sizes but reads no contents.
        QVERIFY(fd.data.isEmpty());
    }
    QCOMPARE(names, QStringList({"p2.png", "p10.png", "sub/t.txt"}));
    // The text member is third in the sorted list, and its size is that of the five letters of
    // "hello".
    QCOMPARE(list.at(2).size, 5);

    QByteArray bytes;
    QVERIFY(readZipMember(zip, "p10.png", bytes));
    QCOMPARE(bytes, a);
    // Names are matched with regard to case. The buffer still holds the bytes of the previous
    // read, so the next check shows that a failed read empties it.
    QVERIFY(!readZipMember(zip, "P10.png", bytes));
    QVERIFY(bytes.isEmpty());
    QVERIFY(!readZipMember(zip, "missing.png", bytes));
    QCOMPARE(decodeZipMember(zip, "p2.png").size(), QSize(9, 9));

    // One entry is put in beforehand to show that a listing that fails leaves the caller's list as
    // it was.
    QList<FileData> untouched{FileData()};
    QVERIFY(!listZipMembers(dir.filePath("nothing.zip"), untouched, true, true));
    QCOMPARE(untouched.size(), 1);
}

void TestImageLoaders::zipMemberReadIsCapped() {
    const QString zip = makeZip(dir.path(), "big.zip", {{"big.bin", QByteArray(5000, 'x')}});
    QByteArray bytes;
    // The limit is inclusive: 5000 bytes are refused at 4999 and accepted at 5000. Over the limit
    // the read fails with an empty buffer instead of returning a shortened member.
    QVERIFY(!readZipMember(zip, "big.bin", bytes, 4999));
    QVERIFY(bytes.isEmpty());
    QVERIFY(readZipMember(zip, "big.bin", bytes, 5000));
    QCOMPARE(bytes.size(), 5000);
}

void TestImageLoaders::thumbnailSize_data() {
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QSize>("expected");
    // Both directions into a 32 x 32 box: 10 x 5 grows to 32 x 16, and 100 x 400 shrinks to 8 x
    // 32.
    QTest::newRow("wide") << QSize(10, 5) << QSize(32, 16);
    QTest::newRow("tall") << QSize(100, 400) << QSize(8, 32);
}

void TestImageLoaders::thumbnailSize() {
    QFETCH(QSize, image);
    QFETCH(QSize, expected);
    const QString path =
        saveImage(dir.filePath(QString("t_%1x%2.png").arg(image.width()).arg(image.height())), image.width(),
                  image.height());
    Loader l;
    // Requests may be queued before the thread starts; they are served once it runs.
    l.t->appendFilePath(path);
    l.t->start();
    QVERIFY(l.waitFor(path));
    QCOMPARE(l.imageOf(path).size(), expected);
}

void TestImageLoaders::duplicateRequestGivesOneSignal() {
    const QString a = saveImage(dir.filePath("dup_a.png"), 20, 20);
    const QString b = saveImage(dir.filePath("dup_b.png"), 20, 20);
    Loader l;
    // The thread is not running yet, so nothing can leave the queue between the two requests and
    // the count of 1 is certain.
    l.t->appendFilePath(a);
    l.t->appendFilePath(a);
    QVERIFY(l.t->isQueued(a));
    QCOMPARE(l.t->queuedCount(), 1);
    l.t->appendFilePath(b);
    l.t->start();
    // The sentinel was queued after both requests for the first picture, so a second image of it
    // would have arrived by now.
    QVERIFY(l.waitFor(b));
    QCOMPARE(l.keys().count(a), 1);
    // Asked again after delivery: loaded again.
    l.t->appendFilePath(a);
    QTRY_COMPARE_WITH_TIMEOUT(l.keys().count(a), 2, WAIT_MS);
}

void TestImageLoaders::archiveByItsOwnPath() {
    const QString zip =
        makeZip(dir.path(), "own.zip",
                {{"a.txt", "text"}, {"x10.png", encoded(40, 20, "PNG")}, {"x2.png", encoded(20, 40, "PNG")}});
    Loader l;
    l.t->appendFilePath(zip);
    l.t->start();
    // An archive asked for by its own path is answered under that path with "/dummy" added, not
    // under the name of the member shown.
    QVERIFY(l.waitFor(zip + "/dummy"));
    // x2 comes before x10 in natural order: the 20 x 40 picture, boxed.
    QCOMPARE(l.imageOf(zip + "/dummy").size(), QSize(16, 32));
}

void TestImageLoaders::exactMemberNames() {
    const QString zip = makeZip(dir.path(), "exact.zip",
                                {{"x10.png", encoded(40, 20, "PNG")}, {"x2.png", encoded(20, 40, "PNG")}});
    const QString sentinel = saveImage(dir.filePath("exact_sentinel.png"), 5, 5);
    Loader l;
    // Differs from the member only in case, so it has to be dropped without a signal.
    l.t->appendMemberPath(zip, "X10.png");
    l.t->appendMemberPath(zip, "x10.png");
    l.t->appendFilePath(sentinel);
    l.t->start();
    QVERIFY(l.waitFor(sentinel));
    // Comparing the whole list also shows that nothing arrived under the misspelt name and that
    // the order was kept.
    QCOMPARE(l.keys(), QStringList({zip + "/x10.png", sentinel}));
    QCOMPARE(l.imageOf(zip + "/x10.png").size(), QSize(32, 16));
}

void TestImageLoaders::fifthArchiveEvictsTheFirst() {
    QStringList zips;
    for (int i = 0; i < 5; ++i)
        zips << makeZip(dir.path(), QString("ev%1.zip").arg(i), {{"a.png", encoded(10, 10, "PNG")}});
    Loader l;
    l.t->start();
    l.t->appendMemberPath(zips[0], "a.png");
    // Waiting here makes sure that the member list of the first archive is cached before the file
    // is replaced.
    QVERIFY(l.waitFor(zips[0] + "/a.png"));
    // The member list of the first archive is cached: a member added now is not seen yet.
    QVERIFY(!makeZip(dir.path(), "ev0.zip",
                     {{"a.png", encoded(10, 10, "PNG")}, {"new.png", encoded(6, 6, "PNG")}})
                 .isEmpty());
    // Answered from the cached list and so dropped without a signal. The following requests fill
    // the cache with archives 1 to 3, and the last of them serves as the sentinel.
    l.t->appendMemberPath(zips[0], "new.png");
    for (int i = 1; i < 4; ++i)
        l.t->appendMemberPath(zips[i], "a.png");
    QVERIFY(l.waitFor(zips[3] + "/a.png"));
    QVERIFY(!l.keys().contains(zips[0] + "/new.png"));
    // Four archives cached: asking again still sees the old list.
    l.t->appendMemberPath(zips[0], "new.png");
    l.t->appendMemberPath(zips[1], "a.png");
    // This key has already arrived once, so waitFor() would return at once; the second arrival is
    // what shows that the request before it was dealt with.
    QTRY_COMPARE_WITH_TIMEOUT(l.keys().count(zips[1] + "/a.png"), 2, WAIT_MS);
    QVERIFY(!l.keys().contains(zips[0] + "/new.png"));
    // A fifth archive pushes the first out; it is read again and the new member is found.
    l.t->appendMemberPath(zips[4], "a.png");
    // The first archive was asked for more recently than the third and fourth, and still it is the
    // one to go. Eviction follows the order in which archives were loaded, and a lookup does not
    // renew an entry.
    l.t->appendMemberPath(zips[0], "new.png");
    QVERIFY(l.waitFor(zips[0] + "/new.png"));
}

void TestImageLoaders::foldersAndOtherSuffixesGiveNothing() {
    const QString folder = dir.filePath("afolder.png.d");
    QDir().mkpath(folder);
    // A folder whose name ends like a picture, so the suffix alone must not decide.
    const QString pngFolder = dir.filePath("looks.png");
    QDir().mkpath(pngFolder);
    testutil::writeFile(dir.filePath("notes.txt"), "x");
    const QString broken = dir.filePath("broken.jpg");
    testutil::writeFile(broken, "not a jpeg");
    const QString sentinel = saveImage(dir.filePath("other_sentinel.png"), 5, 5);
    Loader l;
    l.t->appendFilePath(folder);
    l.t->appendFilePath(pngFolder);
    l.t->appendFilePath(dir.filePath("notes.txt"));
    l.t->appendFilePath(broken);
    l.t->appendFilePath(dir.filePath("missing.png"));
    // Queued last: when it arrives, the five requests before it have been handled, and the list
    // may hold nothing else.
    l.t->appendFilePath(sentinel);
    l.t->start();
    QVERIFY(l.waitFor(sentinel));
    QCOMPARE(l.keys(), QStringList({sentinel}));
}

void TestImageLoaders::stopBeforeStartFinishes() {
    Loader l;
    QSignalSpy fin(l.t, &QThread::finished);
    l.t->appendFilePath(saveImage(dir.filePath("never.png"), 5, 5));
    // A stop given before the start has to be remembered. If the thread cleared it on starting, it
    // would serve the queue, go idle, and the join below would run into its time limit.
    l.t->slotStop();
    l.t->start();
    // Joined rather than spied on: the end may come before a spy's wait would begin.
    QVERIFY(l.t->wait(WAIT_MS));
    // finished is emitted before wait() returns, and the spy records it in the emitting thread, so
    // the count is settled without an event loop.
    QCOMPARE(fin.count(), 1);
    QCOMPARE(l.count(), 0);
}

void TestImageLoaders::stopWhileIdleFinishes() {
    const QString a = saveImage(dir.filePath("idle.png"), 5, 5);
    Loader l;
    QSignalSpy fin(l.t, &QThread::finished);
    l.t->appendFilePath(a);
    l.t->start();
    QVERIFY(l.waitFor(a));
    QVERIFY(l.t->isRunning()); // it never ends on its own
    // The queue is empty at this point, so the stop has to wake a sleeping thread, not merely set
    // something it would look at after the next request.
    l.t->slotStop();
    QVERIFY(l.t->wait(WAIT_MS));
    QCOMPARE(fin.count(), 1);
    // Requests after the stop are not served.
    l.t->appendFilePath(a);
    QCOMPARE(l.keys().count(a), 1);
}

void TestImageLoaders::retireDeletesTheLoader() {
    QObject owner;
    // The QPointer turns null when the object is deleted, which is the only thing this test
    // observes; after retire() the test deletes nothing itself.
    QPointer<ThreadFrmImage> running = new ThreadFrmImage(32, 32);
    QPointer<ThreadFrmImage> idle = new ThreadFrmImage(32, 32);
    connect(running, &ThreadFrmImage::sig_image, &owner, [] {});
    running->start();
    running->appendFilePath(saveImage(dir.filePath("retire.png"), 5, 5));
    ThreadFrmImage::retire(running, &owner);
    // This one was not started, so it will not emit finished; its deletion cannot depend on that
    // signal.
    ThreadFrmImage::retire(idle, &owner);
    // The retrying check keeps the event loop running, which a deferred deletion needs.
    QTRY_VERIFY_WITH_TIMEOUT(running.isNull() && idle.isNull(), WAIT_MS);
}

namespace {

// Takes the first signal argument, the path, from each recorded emission. Call it after the thread
// has been joined, because the spy's list is filled from the loader's thread.
QStringList keysOf(const QSignalSpy &spy) {
    QStringList k;
    for (const QList<QVariant> &args : spy)
        k << args.at(0).toString();
    return k;
}

} // namespace

void TestImageLoaders::listLoaderSendsEachPathInOrder() {
    QStringList paths;
    for (int i = 0; i < 6; ++i)
        paths << saveImage(dir.filePath(QString("list/p%1.png").arg(i)), 10 + i * 10, 20);
    const QString broken = dir.filePath("list/broken.png");
    testutil::writeFile(broken, "nope");
    QStringList asked = paths;
    // The undecodable file sits in the middle, so the test shows that it is skipped without a
    // signal, without ending the run and without disturbing the order of the rest.
    asked.insert(3, broken);
    ThreadImgListImage t(asked, 16, 16);
    QSignalSpy spy(&t, &ThreadImgListImage::sig_image);
    QSignalSpy fin(&t, &QThread::finished);
    t.start();
    // The test thread blocks here without an event loop, so the loader has to reach its end
    // without help from it.
    QVERIFY(t.wait(WAIT_MS));
    QCOMPARE(fin.count(), 1);
    QCOMPARE(spy.count(), paths.size());
    QCOMPARE(keysOf(spy), paths);
    QCOMPARE(spy.at(0).at(1).value<QImage>().size(), QSize(8, 16)); // 10 x 20 into 16 x 16
    // The last picture is 10 + 5 * 10 = 60 wide and 20 high; 16 * 20 / 60 is 5.3, cut to 5.
    QCOMPARE(spy.at(5).at(1).value<QImage>().size(), QSize(16, 5));
}

void TestImageLoaders::listLoaderEmptyListAndEarlyStop() {
    {
        ThreadImgListImage t({}, 16, 16);
        QSignalSpy spy(&t, &ThreadImgListImage::sig_image);
        QSignalSpy fin(&t, &QThread::finished);
        // With nothing to load the thread must still run to its end and emit finished once,
        // instead of waiting for a first picture.
        t.start();
        QVERIFY(t.wait(WAIT_MS));
        QCOMPARE(fin.count(), 1);
        QCOMPARE(spy.count(), 0);
    }
    {
        ThreadImgListImage t({saveImage(dir.filePath("list/early.png"), 5, 5)}, 16, 16);
        QSignalSpy spy(&t, &ThreadImgListImage::sig_image);
        QSignalSpy fin(&t, &QThread::finished);
        // As with the other loader, a stop before the start has to hold: the one picture is not
        // sent.
        t.slotStop();
        t.start();
        QVERIFY(t.wait(WAIT_MS));
        QCOMPARE(fin.count(), 1);
        QCOMPARE(spy.count(), 0);
    }
}

void TestImageLoaders::stoppedListLoaderLeavesTheNextAlone() {
    QStringList first, second;
    for (int i = 0; i < 40; ++i)
        first << saveImage(dir.filePath(QString("list1/f%1.png").arg(i)), 300, 200);
    for (int i = 0; i < 5; ++i)
        second << saveImage(dir.filePath(QString("list2/s%1.png").arg(i)), 30, 20);
    auto *a = new ThreadImgListImage(first, 16, 16);
    // Connected before the lambda that stops the loader. Slots run in the order they were
    // connected, so the first image is recorded before the stop takes effect.
    QSignalSpy spyA(a, &ThreadImgListImage::sig_image);
    QSignalSpy finA(a, &QThread::finished);
    // Stopped from inside its first icon's emit, whatever the machine's load: its
    // producer is then waiting on the full channel.
    connect(
        a, &ThreadImgListImage::sig_image, a, [a] { a->slotStop(); }, Qt::DirectConnection);
    a->start();
    // The join would run into its time limit if the stop did not also release a producer blocked
    // on the full channel.
    QVERIFY(a->wait(WAIT_MS));
    QCOMPARE(finA.count(), 1);
    QVERIFY(spyA.count() > 0);
    // Fewer than the 40 pictures asked for, which shows that the stop cut the work short.
    QVERIFY(spyA.count() < first.size());
    // Built and run while the stopped loader still exists. If the two shared a channel or a stop
    // flag, pictures of the first would turn up in the second, or the second would end early.
    ThreadImgListImage b(second, 16, 16);
    QSignalSpy spyB(&b, &ThreadImgListImage::sig_image);
    QSignalSpy finB(&b, &QThread::finished);
    b.start();
    QVERIFY(b.wait(WAIT_MS));
    QCOMPARE(finB.count(), 1);
    QCOMPARE(spyB.count(), second.size());
    QCOMPARE(keysOf(spyB), second);
    // Deleted only now, so that the first loader outlives the run of the second; its thread was
    // joined above.
    delete a;
}

// Supplies main() and the application object behind the event loops that the waiting checks run.
QTEST_MAIN(TestImageLoaders)
#include "tst_image_loaders.moc"
