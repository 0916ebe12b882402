// Thumbnails while the window stays responsive: 1,000 generated 1600 x 1200 JPEGs and a zip of 200 of
// them into a table through ThreadFrmImage, and the files through ThreadImgListImage into an icon list.
// Each is printed with the longest stall of the GUI event loop (target: 50 ms), its memory growth
// (target: under 100 MB), and beside a plain one-thread decode-and-scale loop over the same images
// (target: at most 1.1x its time).
// Usage: bench_thumbs [files, default 1000] [zip members, default 200]
#include "AuxZip.h"
#include "BenchHeartbeat.h"
#include "ThreadFrmImage.h"
#include "ThreadImgListImage.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPainter>
#include <QRandomGenerator>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// These three limits only choose the "(ok)" or "(OVER)" that verdict prints. The exit status does
// not depend on them.
constexpr qint64 STALL_TARGET_MS = 50;
constexpr double MEM_TARGET_MB = 100;
constexpr double TIME_TARGET = 1.1;
const QSize BOX(32, 32);

// The generator is seeded with i + 1, so picture i comes out the same on every run and timings of
// separate runs stay comparable. Rectangles may reach past the right or bottom edge, where the
// painter clips them.
QImage photo(int i) {
    QImage img(1600, 1200, QImage::Format_RGB32);
    QRandomGenerator rng(quint32(i) + 1);
    img.fill(QColor::fromHsv(rng.bounded(360), 120, 200));
    QPainter p(&img);
    for (int k = 0; k < 30; ++k)
        p.fillRect(rng.bounded(1600), rng.bounded(1200), 50 + rng.bounded(500), 50 + rng.bounded(400),
                   QColor::fromHsv(rng.bounded(360), 200, rng.bounded(256)));
    return img;
}

// The floor of 0.001 ms keeps the division defined when the plain loop had nothing to do. For
// example, 2100 ms against a plain 2000 ms gives 1.05x and "(ok)". A stall of exactly 50 ms still
// passes, while a growth of exactly 100 MB does not.
void verdict(const char *what, double ms, double plainMs, qint64 stall, double memMb) {
    const double ratio = ms / qMax(plainMs, 0.001);
    std::printf("%-34s %8.0f ms  plain loop %8.0f ms  %.2fx %s  stall %3lld ms %s  mem %+6.1f MB %s\n", what,
                ms, plainMs, ratio, ratio <= TIME_TARGET ? "(ok)" : "(OVER)", static_cast<long long>(stall),
                stall <= STALL_TARGET_MS ? "(ok)" : "(OVER)", memMb,
                memMb < MEM_TARGET_MB ? "(ok)" : "(OVER)");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv) {
    // Qt picks its platform plugin while QApplication is constructed, so the default has to be in
    // the environment before that. A value set by the caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int nFiles = argc > 1 ? QString(argv[1]).toInt() : 1000;
    const int nMembers = argc > 2 ? QString(argv[2]).toInt() : 200;
    QTemporaryDir dir;
    std::printf("generating %d JPEGs of 1600 x 1200 and a zip of %d...\n", nFiles, nMembers);
    std::fflush(stdout);
    QStringList files;
    // Neither QImage::save nor QFile::copy creates missing directories, so both must exist before
    // the loop.
    QDir().mkpath(dir.filePath("files"));
    QDir().mkpath(dir.filePath("zipped"));
    for (int i = 0; i < nFiles; ++i) {
        const QString p = dir.filePath(QString("files/img%1.jpg").arg(i, 5, 10, QLatin1Char('0')));
        photo(i).save(p, "JPG", 85);
        files << p;
        // The zip holds copies of the first nMembers files, so it cannot hold more than nFiles
        // pictures. Later counts therefore use members.size() and not nMembers.
        if (i < nMembers)
            QFile::copy(p, dir.filePath(QString("zipped/m%1.jpg").arg(i, 5, 10, QLatin1Char('0'))));
    }
    QString zip = dir.filePath("members.zip");
    zipDir(dir.filePath("zipped"), zip);
    QList<FileData> members;
    listZipMembers(zip, members, true, true);

    // Plain loops: one thread, decode in full and scale.
    QElapsedTimer t;
    t.start();
    for (const QString &p : files) {
        // The picture is decoded at full size first. A 1600 x 1200 photo then becomes 32 x 24,
        // because the aspect ratio is kept inside the box.
        const QImage img = QImage(p).scaled(BOX, Qt::KeepAspectRatio, Qt::FastTransformation);
        Q_UNUSED(img);
    }
    const double plainFilesMs = double(t.nsecsElapsed()) / 1e6;
    t.start();
    {
        // Reading the archive happens inside the timed block, so unpacking counts towards the
        // plain figure.
        QList<FileData> all;
        readZipEntries(zip, all, true, true);
        for (const FileData &fd : all) {
            QImage img;
            img.loadFromData(fd.data, "JPG");
            img = img.scaled(BOX, Qt::KeepAspectRatio, Qt::FastTransformation);
        }
    }
    const double plainZipMs = double(t.nsecsElapsed()) / 1e6;

    // The heartbeat starts only after the plain loops, which hold the GUI thread for their whole
    // run. It is reset again right before each measurement.
    BenchHeartbeat beat;
    beat.start();

    // Result table through the thumbnail loader.
    {
        QTableWidget table(nFiles + int(members.size()), 2);
        table.setIconSize(BOX);
        table.resize(600, 800);
        table.show();
        // Maps the key that comes with an image to its table row. A zip member's key is the
        // archive path, a slash and the member name, and it must equal what the loader emits:
        // value() returns 0 for an unknown key, which would put the icon in row 0.
        QMap<QString, int> rowOf;
        int row = 0;
        for (const QString &p : files) {
            table.setItem(row, 1, new QTableWidgetItem(p));
            rowOf[p] = row++;
        }
        for (const FileData &fd : members) {
            table.setItem(row, 1, new QTableWidgetItem(fd.name));
            rowOf[zip + "/" + fd.name] = row++;
        }
        // The condition never holds, so this just runs the event loop for the given time and the
        // first layout and painting stay out of the measurement.
        BenchHeartbeat::waitFor([] { return false; }, 100);
        int arrived = 0;
        auto *loader = new ThreadFrmImage(BOX.width(), BOX.height());
        // With the table as context object, the slot runs in the table's thread even when the
        // signal comes from a worker. That matters because QPixmap belongs on the GUI thread.
        QObject::connect(loader, &ThreadFrmImage::sig_image, &table,
                         [&](const QString &key, const QImage &img) {
                             auto *item = new QTableWidgetItem();
                             item->setIcon(QIcon(QPixmap::fromImage(img)));
                             table.setItem(rowOf.value(key), 0, item);
                             ++arrived;
                         });
        // Taken after the table is filled, so the growth covers the loading and the icons but not
        // the rows.
        const double mem0 = BenchHeartbeat::residentMb();
        beat.reset();
        t.start();
        loader->start();
        for (const QString &p : files)
            loader->appendFilePath(p);
        for (const FileData &fd : members)
            loader->appendMemberPath(zip, fd.name);
        const int expected = nFiles + int(members.size());
        // A wait that ends without all images is reported, and the figures are still printed for
        // what arrived.
        if (!BenchHeartbeat::waitFor([&] { return arrived >= expected; }))
            std::printf("only %d of %d thumbnails arrived\n", arrived, expected);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        verdict("table through ThreadFrmImage", ms, plainFilesMs + plainZipMs, beat.longestGapMs(),
                BenchHeartbeat::residentMb() - mem0);
        // The loader is handed to retire() instead of being deleted here. The wait on destroyed
        // keeps the table and the captured locals in scope while the loader winds down.
        bool gone = false;
        QObject::connect(loader, &QObject::destroyed, [&] { gone = true; });
        ThreadFrmImage::retire(loader, &table);
        BenchHeartbeat::waitFor([&] { return gone; });
    }

    // Icon list through the image-list loader.
    {
        QListWidget list;
        list.setViewMode(QListView::IconMode);
        list.setIconSize(BOX);
        list.resize(800, 600);
        // One empty item per file, in the same order, so that an index into files is also the item
        // number.
        for (int i = 0; i < files.size(); ++i)
            list.addItem(QString());
        list.show();
        BenchHeartbeat::waitFor([] { return false; }, 100);
        int arrived = 0;
        bool finished = false;
        auto *loader = new ThreadImgListImage(files, BOX.width(), BOX.height());
        QObject::connect(loader, &ThreadImgListImage::sig_image, &list,
                         [&](const QString &p, const QImage &img) {
                             const int i = int(files.indexOf(p));
                             if (i >= 0) list.item(i)->setIcon(QIcon(QPixmap::fromImage(img)));
                             ++arrived;
                         });
        QObject::connect(loader, &QThread::finished, &list, [&] { finished = true; });
        const double mem0 = BenchHeartbeat::residentMb();
        beat.reset();
        t.start();
        loader->start();
        // Both conditions are needed. Queued images can still be undelivered when the thread ends,
        // and a QThread must have finished before the delete below.
        BenchHeartbeat::waitFor([&] { return finished && arrived >= files.size(); });
        const double ms = double(t.nsecsElapsed()) / 1e6;
        // Only the files go through this loader, so the plain time for the zip is left out of the
        // comparison.
        verdict("icon list through ThreadImgListImage", ms, plainFilesMs, beat.longestGapMs(),
                BenchHeartbeat::residentMb() - mem0);
        delete loader;
    }
    beat.stop();
    return 0;
}
