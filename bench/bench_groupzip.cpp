// Zipping a folder group through the Bin group frame (worker, archive check, dust move, reading the
// new group, relinking) beside a plain QuaZip loop that packs the same files, with the longest
// event-loop stall while the frame works.
// Usage: bench_groupzip [images=1000] [runs=3]
// Targets: plain time / frame time >= 0.8; stall <= 100 ms. Each time is the best of the runs.
#include "AppSettings.h"
#include "BenchHeartbeat.h"
#include "BinGroupOps.h"
#include "CmdFrameRegistry.h"
#include "Data.h"
#include "GroupFrameBase.h"
#include "Prompter.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTemporaryDir>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <cstdio>
#include <memory>

namespace {

// Answers every question with its default button.
class YesPrompter : public Prompter {
public:
    QMessageBox::StandardButton warning(QWidget *, const QString &, const QString &, QMessageBox::StandardButtons,
                                        QMessageBox::StandardButton def) override {
        return def == QMessageBox::NoButton ? QMessageBox::Ok : def;
    }
};

// Small noisy PNGs (about what a thumbnail-sized photo costs) with one shared first image.
bool makeImages(const QString &dir, int n, int seedBase) {
    if (!QDir().mkpath(dir)) return false;
    quint32 x = 777u + quint32(seedBase);
    for (int i = 0; i < n; ++i) {
        QImage img(96, 96, QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int c = 0; c < img.width(); ++c) {
                x = x * 1103515245u + 12345u;
                img.setPixel(c, y, qRgb((x >> 24) & 0xff, (c * 2 + i) & 0xff, (y * 3) & 0xff));
            }
        if (i == 0) img.fill(Qt::darkCyan);
        if (!img.save(QString("%1/img%2.png").arg(dir).arg(i, 5, 10, QChar('0')), "PNG")) return false;
    }
    return true;
}

double plainZip(const QString &dir, const QString &zipPath) {
    QFile::remove(zipPath);
    QElapsedTimer t;
    t.start();
    QuaZip zip(zipPath);
    if (!zip.open(QuaZip::mdCreate)) return -1;
    const QDir d(dir);
    for (const QString &name : d.entryList(QDir::Files, QDir::Name)) {
        QFile in(d.filePath(name));
        if (!in.open(QIODevice::ReadOnly)) return -1;
        QuaZipFile out(&zip);
        if (!out.open(QIODevice::WriteOnly, QuaZipNewInfo(name, in.fileName()), nullptr, 0, 8, -1)) return -1;
        out.write(in.readAll());
        out.close();
    }
    zip.close();
    return zip.getZipError() == UNZ_OK ? t.nsecsElapsed() / 1e9 : -1;
}

// One run through the frame: the folder group selected, zipped, the frame's job waited for while the
// heartbeat measures the loop. Returns seconds, -1 on failure.
double frameZip(const QString &root, const QString &dir, qint64 *stallMs) {
    auto frame = std::make_unique<GroupFrameOf<CmdFrameBinGroup>>(7, std::make_unique<BinGroupOps>());
    GroupFrameBase &f = *frame;
    Data *data = f.getData();
    Node *big = f.modeOps().addGroup(data, dir);
    Node *other = f.modeOps().addGroup(data, root + "/other");
    if (!big || !other) return -1;
    f.linkGroup(big);
    f.addRowsOfNodes({big});
    if (f.rowCount() < 1) return -1;
    const int row = f.tableModel()->rowsOfNode(big).value(0);
    const int col = f.tableModel()->row(row).a == big ? GroupFrameBase::COL_NAME_A : GroupFrameBase::COL_NAME_B;
    f.tableView()->selectionModel()->select(f.tableModel()->index(row, col), QItemSelectionModel::ClearAndSelect);

    bool ended = false;
    QObject::connect(&f, &Frm::sig_MWMenuUnlock_addTarget, &f, [&ended] { ended = true; });
    BenchHeartbeat beat;
    beat.start();
    QElapsedTimer t;
    t.start();
    f.slotPopupFileZip();
    if (!f.isJobRunning()) return -1;
    if (!BenchHeartbeat::waitFor([&] { return ended; })) return -1;
    const double s = t.nsecsElapsed() / 1e9;
    beat.stop();
    *stallMs = beat.longestGapMs();
    return QFileInfo::exists(dir + ".zip") && !QFileInfo::exists(dir) ? s : -1;
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    const int images = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000;
    const int runs = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 3;
    AppSettings::instance()->setDefaults();
    QTemporaryDir tmp;
    const QString root = tmp.path();
    AppSettings::instance()->setString(DUST_PATH, root + "/dust");
    AppSettings::instance()->setBool(B_UNION_DUST, true);
    YesPrompter yes;
    Prompter::setInstance(&yes);

    if (!makeImages(root + "/src", images, 1) || !makeImages(root + "/other", 1, 1)) {
        std::fprintf(stderr, "could not write the images\n");
        return 1;
    }
    std::printf("%d images, %.1f MB\n", images, [&] {
        qint64 b = 0;
        for (const QFileInfo &fi : QDir(root + "/src").entryInfoList(QDir::Files)) b += fi.size();
        return b / 1e6;
    }());
    double plain = 1e30, through = 1e30;
    qint64 worstStall = 0;
    for (int r = 0; r < runs; ++r) {
        const double p = plainZip(root + "/src", root + "/plain.zip");
        // A fresh copy each run: the frame moves its folder to the dust.
        const QString dir = QString("%1/g%2/big").arg(root).arg(r);
        QDir().mkpath(dir);
        for (const QString &n : QDir(root + "/src").entryList(QDir::Files))
            QFile::copy(root + "/src/" + n, dir + "/" + n);
        qint64 stall = 0;
        const double s = frameZip(root, dir, &stall);
        if (p < 0 || s < 0) {
            std::fprintf(stderr, "run %d failed\n", r);
            Prompter::setInstance(nullptr);
            return 1;
        }
        plain = qMin(plain, p);
        through = qMin(through, s);
        worstStall = qMax(worstStall, stall);
    }
    Prompter::setInstance(nullptr);
    std::printf("  plain QuaZip loop : %.3f s\n", plain);
    std::printf("  through the frame : %.3f s (zip, archive check, dust move, group read, relink)\n", through);
    std::printf("  plain / frame     : %.2f (target >= 0.8)\n", plain / through);
    std::printf("  longest stall     : %lld ms %s (target <= 100)\n", static_cast<long long>(worstStall),
                worstStall <= 100 ? "(ok)" : "(OVER)");
    return 0;
}
