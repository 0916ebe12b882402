// The group frames at scale, in two parts.
//
// Re-view: 2,000 folders of 10 small generated pictures and a result of 20,000 group pairs built
// directly in the graph (every folder in about 20 pairs), shown without a row limit in the Bin,
// AvgHash and OpenCV frames with thumbnails on. Times the first paint and the whole table of a
// re-view with sorting as the frame starts (on, by the first column), the thumbnails of the first
// screen (counted from the start of that re-view), a re-view unsorted, one sorted by Sim and one
// with the rows sized to their contents (the option; the sizing timed to its end); each with the
// longest event-loop stall. Targets: first paint <= 0.5 s, full table <= 2 s, no stall over 100 ms.
//
// Zip: a folder group of 1,000 pictures zipped through the Bin and AvgHash frames (worker, archive
// check, dust move, reading the new group, relinking) beside a plain QuaZip loop that packs the same
// files with the same compression (deflate, default level), with the pieces of the frame's work timed
// alone. Targets: plain time / frame time >= 0.8; stall <= 100 ms. Each time is the best of the runs.
//
// Usage: bench_groupframe [review|zip|all] [zip images=1000] [runs=3]
//        bench_groupframe review [pairs=20000]   (up to 100,000)
#include "AppSettings.h"
#include "AuxZip.h"
#include "AvgHashGroupOps.h"
#include "BenchHeartbeat.h"
#include "BinGroupOps.h"
#include "CmdFrameRegistry.h"
#include "Data.h"
#include "DataAvgHashGroup.h"
#include "DataBinGroup.h"
#include "DataOpenCVGroup.h"
#include "Edge.h"
#include "GroupFrameBase.h"
#include "NodeAvgHashGroup.h"
#include "NodeBinGroup.h"
#include "NodeOpenCVGroup.h"
#include "OpenCVGroupOps.h"
#include "Prompter.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTemporaryDir>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int kGroups = 2000;
constexpr int kFilesPerGroup = 10;
// Group i pairs with i+1 .. i+k: k = 10 gives 20,000 distinct pairs, k = 50 100,000.
constexpr int kPairsPerGroup = 10;

// Answers every question with its default button.
class YesPrompter : public Prompter {
public:
    QMessageBox::StandardButton warning(QWidget *, const QString &, const QString &, QMessageBox::StandardButtons,
                                        QMessageBox::StandardButton def) override {
        return def == QMessageBox::NoButton ? QMessageBox::Ok : def;
    }
};

std::unique_ptr<GroupFrameBase> newFrame(const QByteArray &mode) {
    if (mode == "bin") return std::make_unique<GroupFrameOf<CmdFrameBinGroup>>(7, std::make_unique<BinGroupOps>());
    if (mode == "opencv")
        return std::make_unique<GroupFrameOf<CmdFrameOpenCVGroup>>(7, std::make_unique<OpenCVGroupOps>());
    return std::make_unique<GroupFrameOf<CmdFrameAvgHashGroup>>(7, std::make_unique<AvgHashGroupOps>());
}

QByteArray encoded(const QImage &img, const char *format) {
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return bytes;
}

bool writeBytes(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// ------------------------------------------------------------------ re-view

// kGroups folders of kFilesPerGroup tiny pictures: ten encodings made once, written as bytes.
bool makeGroupFolders(const QString &root, QStringList *folders, QStringList *names) {
    QList<QByteArray> pictures;
    for (int k = 0; k < kFilesPerGroup; ++k) {
        QImage img(32, 32, QImage::Format_RGB32);
        img.fill(QColor::fromHsv(k * 36, 200, 220));
        for (int y = 0; y < 32; y += 4) img.setPixel(k, y, qRgb(0, 0, 0));
        pictures << encoded(img, k % 2 ? "JPG" : "PNG");
        names->append(QString("img%1.%2").arg(k, 2, 10, QChar('0')).arg(k % 2 ? "jpg" : "png"));
    }
    for (int g = 0; g < kGroups; ++g) {
        const QString dir = QString("%1/set%2/g%3").arg(root).arg(g / 100, 2, 10, QChar('0')).arg(g, 4, 10, QChar('0'));
        if (!QDir().mkpath(dir)) return false;
        for (int k = 0; k < kFilesPerGroup; ++k)
            if (!writeBytes(dir + "/" + names->at(k), pictures[k])) return false;
        folders->append(dir);
    }
    return true;
}

// A group node of the frame's mode with made-up features (the view never reads them), put into the
// graph on the target side as the mode's readers do. Null when the graph refused it.
Node *addGroupNode(Data *d, const QByteArray &mode, const QString &path, const QStringList &names) {
    const qint32 id = d->newNID();
    if (mode == "bin") {
        QList<QByteArray> md5s;
        for (int k = 0; k < names.size(); ++k) md5s << QByteArray::number(id * 100 + k).leftJustified(16, '.');
        auto *n = new NodeBinGroup(id, path, names, md5s, 1);
        if (static_cast<DataBinGroup *>(d)->addNode(n, Side::Target)) return n;
        delete n;
        return nullptr;
    }
    if (mode == "opencv") {
        auto *n = new NodeOpenCVGroup(id, path, names, {}, 1);
        if (static_cast<DataOpenCVGroup *>(d)->addNode(n, Side::Target)) return n;
        delete n;
        return nullptr;
    }
    QList<FeatureAvgHash> hashes;
    for (int k = 0; k < names.size(); ++k) {
        QByteArray bits(8, '\0');
        for (int b = 0; b < 8; ++b) bits[b] = char((quint64(id) * 0x9E3779B97F4A7C15ull + quint64(k) * 77) >> (b * 8));
        hashes << FeatureAvgHash(bits);
    }
    auto *n = new NodeAvgHashGroup(id, path, names, hashes, 1);
    if (static_cast<DataAvgHashGroup *>(d)->addNode(n, Side::Target)) return n;
    delete n;
    return nullptr;
}

// The pair's value as the mode writes it: a Bin match key, else "share/mean/sum" at or above 0.80.
QByteArray pairValue(const QByteArray &mode, int i) {
    if (mode == "bin") {
        static const char *const keys[] = {"1:1:1", "1:1:0", "1:0..80", "0:1..50", "0:0..30"};
        return keys[i % 5];
    }
    const double p = 0.80 + 0.2 * double((i * 37) % 1000) / 1000.0;
    return QByteArray::number(p, 'f', 2) + "/" + QByteArray::number(0.95 - 0.1 * p, 'f', 2) + "/" +
           QByteArray::number(0.9 - 0.1 * p, 'f', 2);
}

bool buildGraph(GroupFrameBase &f, const QByteArray &mode, const QStringList &folders, const QStringList &names,
                int pairsPerGroup) {
    Data *d = f.getData();
    QList<Node *> nodes;
    nodes.reserve(folders.size());
    for (const QString &dir : folders) {
        Node *n = addGroupNode(d, mode, dir, names);
        if (!n) return false;
        nodes << n;
    }
    int i = 0;
    for (int g = 0; g < nodes.size(); ++g)
        for (int k = 1; k <= pairsPerGroup; ++k, ++i)
            d->addEdge(nodes[g], nodes[(g + k) % nodes.size()], new Edge(d->newEID(), pairValue(mode, i), 1),
                       Side::Target);
    return true;
}

// Whether every row on screen shows both thumbnails.
bool firstScreenHasThumbs(GroupFrameBase &f) {
    QTableView *t = f.tableView();
    const int first = qMax(0, t->rowAt(0));
    int last = t->rowAt(t->viewport()->height() - 1);
    if (last < 0) last = f.rowCount() - 1;
    for (int r = first; r <= last; ++r)
        for (int c : {int(ResultFrameBase::COL_THUMB_A), int(ResultFrameBase::COL_THUMB_B)})
            if (f.tableModel()->data(f.tableModel()->index(r, c), Qt::DecorationRole).isNull()) return false;
    return true;
}

// One re-view timed from its start: the first paint, then the whole table (the rest of the rows
// come a slice an event-loop turn), each time against its target and the longest stall of the
// re-view against 100 ms.
bool timedReView(GroupFrameBase &f, BenchHeartbeat &hb, const char *paintStep, const char *fullStep, int rows,
                 double memGraph, QElapsedTimer *started = nullptr) {
    QElapsedTimer t;
    hb.reset();
    benchMark(fullStep, "start");
    t.start();
    f.slotReView();
    QCoreApplication::processEvents();
    f.tableView()->viewport()->repaint();
    const double paintMs = double(t.nsecsElapsed()) / 1e6;
    hb.closeGap();
    const qint64 paintStall = hb.longestGapMs();
    const int firstRows = f.tableModel()->rowCount();
    if (!BenchHeartbeat::waitFor([&] { return !f.isReviewing(); }, 120000)) {
        std::fprintf(stderr, "%s did not end\n", fullStep);
        return false;
    }
    f.tableView()->viewport()->repaint();
    const double fullMs = double(t.nsecsElapsed()) / 1e6;
    hb.closeGap();
    benchMark(fullStep, "end");
    benchTimeLine(paintStep, paintMs, 500, paintStall, 100);
    benchTimeLine(fullStep, fullMs, 2000, hb.longestGapMs(), 100);
    std::printf("   the longest stall: GUI thread CPU %lld ms, waiting for a CPU %lld ms\n",
                static_cast<long long>(hb.longestGapCpuMs()), static_cast<long long>(hb.longestGapCpuWaitMs()));
    std::printf("   rows %d (%d at the first paint), table memory %.1f MB above the graph\n", f.rowCount(), firstRows,
                BenchHeartbeat::residentMb() - memGraph);
    if (started) *started = t;
    if (f.rowCount() != rows) {
        std::fprintf(stderr, "%d rows, expected %d\n", f.rowCount(), rows);
        return false;
    }
    return true;
}

bool benchReView(const QByteArray &mode, const QStringList &folders, const QStringList &names, int pairsPerGroup) {
    AppSettings::instance()->setBool(VIEW_THUMBNAIL, true);
    auto frame = newFrame(mode);
    GroupFrameBase &f = *frame;
    f.resize(1200, 800);
    f.show();
    f.slotViewThumb(true);
    const double memBase = BenchHeartbeat::residentMb();
    QElapsedTimer t;
    t.start();
    if (!buildGraph(f, mode, folders, names, pairsPerGroup)) {
        std::fprintf(stderr, "%s: the graph refused a group\n", mode.constData());
        return false;
    }
    const int rows = int(folders.size()) * pairsPerGroup;
    std::printf("\n%s: %d groups, %d pairs, graph built in %.0f ms, %.1f MB\n", mode.constData(),
                f.getData()->nodeCount(Side::Target), f.getData()->edgeCount(Side::Target),
                double(t.nsecsElapsed()) / 1e6, BenchHeartbeat::residentMb() - memBase);
    const double memGraph = BenchHeartbeat::residentMb();
    QHeaderView *header = f.tableView()->horizontalHeader();
    std::printf("   the frame starts with sorting %s (by column %d)\n", f.tableView()->isSortingEnabled() ? "on" : "off",
                header->sortIndicatorSection());

    BenchHeartbeat hb;
    hb.start();
    // As the frame starts: sorting as the settings say (on by default).
    if (!timedReView(f, hb, "re-view, first paint", "re-view, full table", rows, memGraph, &t)) return false;
    hb.reset();
    if (!BenchHeartbeat::waitFor([&] { return firstScreenHasThumbs(f); }, 120000)) {
        std::fprintf(stderr, "%s: the thumbnails of the first screen did not arrive\n", mode.constData());
        return false;
    }
    std::printf("%-28s %9.1f ms          stall %5lld ms %s   (from the start of the re-view)\n",
                "thumbnails of first screen", double(t.nsecsElapsed()) / 1e6, static_cast<long long>(hb.longestGapMs()),
                hb.longestGapMs() <= 100 ? "(ok)" : "(OVER)");

    // Unsorted: the rows in the graph's order.
    f.tableView()->setSortingEnabled(false);
    if (!timedReView(f, hb, "unsorted, first paint", "unsorted, full table", rows, memGraph)) return false;

    // The header sorted by Sim: the rebuild ends with the table sorted again.
    f.tableView()->setSortingEnabled(true);
    f.tableView()->sortByColumn(ResultFrameBase::COL_SIM_VAL, Qt::DescendingOrder);
    QCoreApplication::processEvents();
    if (!timedReView(f, hb, "sorted by Sim, first paint", "sorted by Sim, full table", rows, memGraph)) return false;

    // With the option that sizes columns and rows to their contents once the rows are in: the
    // rows are sized a slice a turn after the re-view's end.
    AppSettings::instance()->setBool(OPT_AUTO_RESIZE_RC, true);
    QElapsedTimer sized;
    if (!timedReView(f, hb, "sized rows, first paint", "sized rows, full table", rows, memGraph, &sized)) return false;
    if (!BenchHeartbeat::waitFor([&] { return !f.isResizing(); }, 600000)) {
        std::fprintf(stderr, "%s: the rows' sizing did not end\n", mode.constData());
        return false;
    }
    std::printf("%-28s %9.1f ms          stall %5lld ms %s   (from the start of the re-view)\n", "rows sized to contents",
                double(sized.nsecsElapsed()) / 1e6, static_cast<long long>(hb.longestGapMs()),
                hb.longestGapMs() <= 100 ? "(ok)" : "(OVER)");
    AppSettings::instance()->setBool(OPT_AUTO_RESIZE_RC, false);
    hb.stop();
    return true;
}

// ------------------------------------------------------------------ zip

// Small noisy PNGs (about what a thumbnail-sized photo costs) with one plain first picture.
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

// Copies the files of src into a new folder dir (bytes read once by the caller).
bool copyFolder(const QList<QPair<QString, QByteArray>> &files, const QString &dir) {
    if (!QDir().mkpath(dir)) return false;
    for (const auto &f : files)
        if (!writeBytes(dir + "/" + f.first, f.second)) return false;
    return true;
}

// The plain loop: every file of the folder into a new archive, deflate at the default level.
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

// The frame's pieces one by one, in this thread: pack, check, read the new group. Seconds each.
bool zipPieces(GroupFrameBase &f, const QString &dir, double *pack, double *check, double *read) {
    QString zip;
    QElapsedTimer t;
    t.start();
    if (!zipDir(dir, zip, nullptr)) return false;
    *pack = t.nsecsElapsed() / 1e9;
    t.restart();
    if (!zipHoldsDir(zip, dir)) return false;
    *check = t.nsecsElapsed() / 1e9;
    t.restart();
    std::unique_ptr<Node> n(f.modeOps().readGroup(f.getData(), zip));
    *read = t.nsecsElapsed() / 1e9;
    QFile::remove(zip);
    return n != nullptr;
}

// One run through the frame: the folder group selected, zipped, the frame's job waited for while the
// heartbeat measures the loop. Returns seconds, -1 on failure.
// A folder's group read and entered into the graph, as the frame adds one; null when either fails.
Node *addGroup(const GroupModeOps &ops, Data *data, const QString &path) {
    Node *n = ops.readGroup(data, path);
    if (!n) return nullptr;
    n->id = data->newNID();
    if (!ops.enterGroup(data, n)) {
        delete n;
        return nullptr;
    }
    return n;
}

double frameZip(const QByteArray &mode, const QString &root, const QString &dir, qint64 *stallMs) {
    auto frame = newFrame(mode);
    GroupFrameBase &f = *frame;
    f.resize(1000, 700);
    f.show();
    Data *data = f.getData();
    Node *big = addGroup(f.modeOps(), data, dir);
    // A partner that shares the plain first picture, so the zipped group has a row to select.
    Node *other = addGroup(f.modeOps(), data, root + "/other");
    if (!big || !other) return -1;
    f.linkGroup(big);
    f.addRowsOfNodes({big});
    if (f.rowCount() < 1) return -1;
    const int row = f.tableModel()->rowsOfNode(big).value(0);
    const int col = f.tableModel()->row(row).a == big ? GroupFrameBase::COL_NAME_A : GroupFrameBase::COL_NAME_B;
    f.tableView()->selectionModel()->select(f.tableModel()->index(row, col), QItemSelectionModel::ClearAndSelect);

    bool ended = false;
    const auto conn = QObject::connect(&f, &Frm::sig_MWMenuUnlock_addTarget, &f, [&ended] { ended = true; });
    BenchHeartbeat beat;
    beat.start();
    QElapsedTimer t;
    t.start();
    f.slotPopupFileZip();
    if (!f.isJobRunning()) return -1;
    if (!BenchHeartbeat::waitFor([&] { return ended; })) return -1;
    const double s = t.nsecsElapsed() / 1e9;
    beat.stop();
    QObject::disconnect(conn);
    *stallMs = beat.longestGapMs();
    return QFileInfo::exists(dir + ".zip") && !QFileInfo::exists(dir) ? s : -1;
}

bool benchZip(const QByteArray &mode, const QString &root, int images, int runs) {
    const QString src = root + "/src";
    QList<QPair<QString, QByteArray>> files;
    for (const QString &n : QDir(src).entryList(QDir::Files, QDir::Name)) {
        QFile in(src + "/" + n);
        if (!in.open(QIODevice::ReadOnly)) return false;
        files << qMakePair(n, in.readAll());
    }
    // Only for the mode's group reader of the pieces.
    auto frame = newFrame(mode);

    double plain = 1e30, through = 1e30, pack = 1e30, check = 1e30, read = 1e30;
    qint64 worstStall = 0;
    for (int r = 0; r < runs; ++r) {
        const double p = plainZip(src, QString("%1/plain-%2.zip").arg(root, QString::fromLatin1(mode)));
        double pk = 0, ck = 0, rd = 0;
        if (p < 0 || !zipPieces(*frame, src, &pk, &ck, &rd)) {
            std::fprintf(stderr, "%s: run %d: the plain pieces failed\n", mode.constData(), r);
            return false;
        }
        // A fresh copy each run: the frame moves its folder to the dust.
        const QString dir = QString("%1/%2-%3/big").arg(root, QString::fromLatin1(mode)).arg(r);
        if (!copyFolder(files, dir)) return false;
        qint64 stall = 0;
        const double s = frameZip(mode, root, dir, &stall);
        if (s < 0) {
            std::fprintf(stderr, "%s: run %d through the frame failed\n", mode.constData(), r);
            return false;
        }
        plain = qMin(plain, p);
        through = qMin(through, s);
        pack = qMin(pack, pk);
        check = qMin(check, ck);
        read = qMin(read, rd);
        worstStall = qMax(worstStall, stall);
    }
    std::printf("\n%s zip, %d images:\n", mode.constData(), images);
    std::printf("  plain QuaZip loop : %.3f s (deflate, default level)\n", plain);
    std::printf("  through the frame : %.3f s (pack, archive check, dust move, group read, relink)\n", through);
    std::printf("    pack alone      : %.3f s\n", pack);
    std::printf("    check alone     : %.3f s\n", check);
    std::printf("    group read alone: %.3f s\n", read);
    std::printf("  plain / frame     : %.2f %s (target >= 0.8)\n", plain / through, plain / through >= 0.8 ? "(ok)" : "(UNDER)");
    std::printf("  longest stall     : %lld ms %s (target <= 100)\n", static_cast<long long>(worstStall),
                worstStall <= 100 ? "(ok)" : "(OVER)");
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const QByteArray part = argc > 1 ? QByteArray(argv[1]) : QByteArray("all");
    const int images = argc > 2 && part != "review" ? QString::fromLocal8Bit(argv[2]).toInt() : 1000;
    // "review 100000": that many pairs (a multiple of the 2,000 groups, up to 50 pairs a group).
    const int pairs = argc > 2 && part == "review" ? QString::fromLocal8Bit(argv[2]).toInt() : kGroups * kPairsPerGroup;
    const int pairsPerGroup = qBound(1, pairs / kGroups, 50);
    const int runs = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 3;
    AppSettings *s = AppSettings::instance();
    s->setDefaults();
    QTemporaryDir tmp;
    const QString root = tmp.path();
    s->setString(DUST_PATH, root + "/dust");
    s->setBool(B_UNION_DUST, true);
    s->setInt(VIEW_LIMIT_EDGE, -1);
    s->setDouble(VIEW_SIM_VAL_LIMIT_LOW, 0.0);
    YesPrompter yes;
    Prompter::setInstance(&yes);
    int rc = 0;

    if (part == "all" || part == "review") {
        QStringList folders, names;
        QElapsedTimer t;
        t.start();
        if (!makeGroupFolders(root + "/groups", &folders, &names)) {
            std::fprintf(stderr, "could not write the group folders\n");
            rc = 1;
        } else {
            std::printf("%d folders of %d pictures written in %.0f ms\n", int(folders.size()), kFilesPerGroup,
                        double(t.nsecsElapsed()) / 1e6);
            for (const QByteArray mode : {"bin", "avghash", "opencv"})
                if (!benchReView(mode, folders, names, pairsPerGroup)) rc = 1;
        }
    }
    if (rc == 0 && (part == "all" || part == "zip")) {
        s->setBool(VIEW_THUMBNAIL, false);
        if (!makeImages(root + "/src", images, 1) || !makeImages(root + "/other", 1, 1)) {
            std::fprintf(stderr, "could not write the images\n");
            rc = 1;
        } else {
            for (const QByteArray mode : {"bin", "avghash"})
                if (!benchZip(mode, root, images, runs)) rc = 1;
        }
    }
    Prompter::setInstance(nullptr);
    return rc;
}
