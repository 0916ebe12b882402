// The folder-pair views of the feature modes on two folders and a zip of generated images, with every
// feature computed by the fill: setDirPair to sigFilled() with the longest GUI event-loop stall
// (target: 50 ms), the fill beside a plain loop of the same reading, hashing and pairing (target: at
// most 1.2x; medians of a few runs after a warm-up), and how long Stop takes to end a fill (target: 200 ms).
// Then the pairing of two large folders whose features the view is given (as the group frame gives
// them): the fill's time beside the time of scoring and sorting every pair, its stall, and a Stop
// given while the pairing runs.
// Usage: bench_pairview [images per side] [files per side of the pairing rows]
#include "AppSettings.h"
#include "AuxFile.h"
#include "AuxZip.h"
#include "BenchHeartbeat.h"
#include "DlgFileViewAvgHash.h"
#include "DlgFileViewOpenCV2.h"
#include "ImgFeatureAvgHash.h"
#include "FeaturePairing.h"
#include "ImgFeatureOpenCV.h"
#include "NodeAvgHashGroup.h"
#include "OpenCVGroupFeatures.h"
#include "PairFillJob.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr qint64 STALL_TARGET_MS = 50;
constexpr double FILL_TARGET_RATIO = 1.2;
constexpr qint64 STOP_TARGET_MS = 200;

void makeImages(const QString &dir, int n, int seed) {
    QDir().mkpath(dir);
    for (int i = 0; i < n; ++i) {
        QImage img(160, 120, QImage::Format_RGB32);
        img.fill(QColor::fromHsv((i * 7 + seed) % 360, 120, 200));
        QPainter p(&img);
        for (int k = 0; k < 6; ++k)
            p.fillRect((i * 13 + k * 29 + seed) % 140, (i * 7 + k * 17) % 100, 20, 20, QColor::fromHsv((k * 60 + i) % 360, 255, 120));
        p.end();
        img.save(QStringLiteral("%1/img%2.jpg").arg(dir).arg(i + 1, 4, 10, QLatin1Char('0')), "JPG", 85);
    }
}

QStringList imagesOf(const QString &path) {
    QStringList out;
    if (QFileInfo(path).isDir()) return QDir(path).entryList({"*.jpg"}, QDir::Files, QDir::Name);
    QList<FileData> members;
    listZipMembers(path, members, true, true);
    for (const FileData &m : members)
        if (isImageFile(m.name)) out << m.name;
    return out;
}

const char *verdict(bool ok) {
    return ok ? "(ok)" : "(OVER)";
}

// How much of a stall the GUI thread spent waiting for a CPU: a stall that is mostly waiting comes
// from the machine's load, not from work on the GUI thread.
QByteArray waitNote(qint64 waitMs) {
    return waitMs < 0 ? QByteArray() : QByteArrayLiteral(" [") + QByteArray::number(waitMs) + " ms of it waiting for a cpu]";
}

qint64 median(QList<qint64> v) {
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

template <typename Dlg, typename Maker>
void run(const char *label, Dlg &dlg, Maker *maker, const QString &a, const QString &b,
         const std::shared_ptr<PairViewOps> &plainOps) {
    // Each step runs a few times (alternating) and the medians are compared: a busy machine moves
    // single runs by tens of percent.
    constexpr int kRuns = 5;
    QList<void *> nodes{&dlg, &dlg};
    int filled = 0;
    const QMetaObject::Connection counting =
        QObject::connect(&dlg, &DlgFileViewPairBase::sigFilled, &dlg, [&] { ++filled; });
    const QStringList fa = imagesOf(a), fb = imagesOf(b);
    // The same work in a plain loop.
    auto plainLoop = [&](PairFillResult *out) {
        PairFillRequest req;
        req.dir[0] = a;
        req.dir[1] = b;
        req.files[0] = fa;
        req.files[1] = fb;
        req.detail = true;
        req.ops = std::shared_ptr<PairViewOps>(plainOps->clone());
        std::atomic_bool cancel{false};
        QElapsedTimer t;
        t.start();
        *out = PairFillJob::run(req, cancel);
        return t.elapsed();
    };
    PairFillResult res;
    plainLoop(&res); // warm-up: files in the cache, image plugins loaded
    QList<qint64> fills, plains;
    qint64 stall = 0, stallWait = -1;
    for (int k = 0; k < kRuns; ++k) {
        BenchHeartbeat hb;
        filled = 0;
        hb.start();
        QElapsedTimer t;
        t.start();
        dlg.setDirPair(nodes, a, fa, {}, b, fb, {}, maker);
        BenchHeartbeat::waitFor([&] { return filled == 1; });
        fills << t.elapsed();
        hb.stop();
        if (hb.longestGapMs() > stall) {
            stall = hb.longestGapMs();
            stallWait = hb.longestGapCpuWaitMs();
        }
        plains << plainLoop(&res);
    }
    // Stop shortly after a fill started.
    filled = 0;
    dlg.setDirPair(nodes, a, fa, {}, b, fb, {}, maker);
    QElapsedTimer wait;
    wait.start();
    BenchHeartbeat::waitFor([&] { return wait.elapsed() >= 50 || filled > 0; });
    QElapsedTimer t;
    t.start();
    dlg.stopFill();
    BenchHeartbeat::waitFor([&] { return filled > 0; });
    const qint64 stopMs = t.elapsed();
    QObject::disconnect(counting);
    const qint64 fillMs = median(fills), plainMs = median(plains);
    const double ratio = plainMs > 0 ? double(fillMs) / double(plainMs) : 0.0;
    std::printf("%-22s files %lld/%lld  fill %6lld ms  plain loop %6lld ms  (medians of %d)  ratio %.2f (target %.1f) %s  "
                "longest stall %4lld ms (target %lld) %s%s  stop %4lld ms (target %lld) %s\n",
                label, qlonglong(res.side[0].files.size()), qlonglong(res.side[1].files.size()), fillMs, plainMs,
                kRuns, ratio, FILL_TARGET_RATIO, verdict(ratio <= FILL_TARGET_RATIO), stall, STALL_TARGET_MS,
                verdict(stall <= STALL_TARGET_MS), waitNote(stallWait).constData(), stopMs, STOP_TARGET_MS,
                verdict(stopMs <= STOP_TARGET_MS));
}

// The pairing of n x n files with the features given: setDirPair to sigFilled() with its stall, beside
// the pairing alone and the scoring and sorting of every pair; then Stop while the pairing runs.
template <typename Dlg, typename Maker, typename Feature>
void runPairing(const char *label, Dlg &dlg, Maker *maker, const QString &a, const QList<Feature> &fa,
                const QString &b, const QList<Feature> &fb) {
    const QStringList na = imagesOf(a), nb = imagesOf(b);
    QList<void *> nodes{&dlg, &dlg};
    int filled = 0;
    const QMetaObject::Connection counting =
        QObject::connect(&dlg, &DlgFileViewPairBase::sigFilled, &dlg, [&] { ++filled; });
    // The pairing alone, and every pair scored and sorted, in this thread.
    const FeatureKeys ka = sharedFeatures(fa), kb = sharedFeatures(fb);
    const std::atomic_bool noStop{false};
    std::vector<FeaturePair> pairs, all;
    QElapsedTimer t;
    t.start();
    pairFeatures(ka, int(ka.size()), kb, int(kb.size()), noStop, &pairs);
    const qint64 pairingMs = t.elapsed();
    t.restart();
    pairFeaturesByScoringAll(ka, int(ka.size()), kb, int(kb.size()), noStop, &all);
    const qint64 scoringAllMs = t.elapsed();
    bool same = pairs.size() == all.size();
    for (size_t k = 0; same && k < pairs.size(); ++k)
        same = pairs[k].i == all[k].i && pairs[k].j == all[k].j && pairs[k].s == all[k].s;

    BenchHeartbeat hb;
    hb.start();
    t.restart();
    dlg.setDirPair(nodes, a, na, fa, b, nb, fb, maker);
    BenchHeartbeat::waitFor([&] { return filled == 1; });
    const qint64 fillMs = t.elapsed();
    hb.stop();
    const qint64 stall = hb.longestGapMs(), stallWait = hb.longestGapCpuWaitMs();

    // Stop once the rows are in (the pairing is under way then).
    filled = 0;
    dlg.setDirPair(nodes, a, na, fa, b, nb, fb, maker);
    BenchHeartbeat::waitFor([&] { return filled > 0 || dlg.editsAllowed(); });
    t.restart();
    dlg.stopFill();
    BenchHeartbeat::waitFor([&] { return filled > 0; });
    const qint64 stopMs = t.elapsed();
    QObject::disconnect(counting);
    std::printf("%-22s files %lld/%lld  fill %6lld ms  pairing alone %6lld ms  every pair scored %6lld ms  "
                "same pairs: %s  longest stall %4lld ms (target %lld) %s%s  stop %4lld ms (target %lld) %s\n",
                label, qlonglong(na.size()), qlonglong(nb.size()), fillMs, pairingMs, scoringAllMs,
                same ? "yes" : "NO", stall, STALL_TARGET_MS, verdict(stall <= STALL_TARGET_MS),
                waitNote(stallWait).constData(), stopMs, STOP_TARGET_MS, verdict(stopMs <= STOP_TARGET_MS));
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int n = argc > 1 ? QString(argv[1]).toInt() : 1000;
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    QTemporaryDir dir;
    const QString a = dir.filePath("a"), b = dir.filePath("b");
    QString z = dir.filePath("c.zip");
    std::printf("generating %d images per side...\n", n);
    makeImages(a, n, 0);
    makeImages(b, n, 5);
    const QString zsrc = dir.filePath("c");
    makeImages(zsrc, n, 9);
    zipDir(zsrc, z);

    ImgFeatureAvgHash avg;
    ImgFeatureOpenCV ocv;
    // The keypoint model of the OpenCV group mode's default entry (without one no feature is found).
    if (!ocv.setModel(AppSettings::instance()->getInt(ACT_MODE_OPENCV0_DETECTOR + 2 * 12))) ocv.setModel(0);
    {
        DlgFileViewAvgHash dlg;
        dlg.show();
        run("AvgHash folder/folder", dlg, &avg, a, b, DlgFileViewAvgHash::emptyOps(&avg));
        run("AvgHash folder/zip", dlg, &avg, a, z, DlgFileViewAvgHash::emptyOps(&avg));
    }
    {
        DlgFileViewOpenCV2 dlg;
        dlg.show();
        run("OpenCV folder/folder", dlg, &ocv, a, b, DlgFileViewOpenCV2::emptyOps(&ocv));
        run("OpenCV folder/zip", dlg, &ocv, a, z, DlgFileViewOpenCV2::emptyOps(&ocv));
    }

    const int large = argc > 2 ? QString(argv[2]).toInt() : 3000;
    if (large > 0) {
        const QString la = dir.filePath("la"), lb = dir.filePath("lb");
        std::printf("generating %d images per side for the pairing rows...\n", large);
        makeImages(la, large, 0);
        makeImages(lb, large, 5);
        const QStringList na = imagesOf(la), nb = imagesOf(lb);
        // Features as the group frame gives them; featuresOf(folder, names) is the mode's list.
        const auto pairingRow = [&](const char *label, auto &dlg, auto *maker, auto featuresOf) {
            const auto fa = featuresOf(la, na), fb = featuresOf(lb, nb);
            dlg.show();
            runPairing(label, dlg, maker, la, fa, lb, fb);
        };
        {
            DlgFileViewAvgHash dlg;
            pairingRow("AvgHash pairing", dlg, &avg, [&](const QString &d, const QStringList &names) {
                QList<FeatureAvgHash> out;
                groupHashesFromDir(d, names, &avg, &out, 3);
                return out;
            });
        }
        {
            DlgFileViewOpenCV2 dlg;
            pairingRow("OpenCV pairing", dlg, &ocv, [&](const QString &d, const QStringList &names) {
                QList<FeatureOpenCV> out;
                openCVFeaturesOfFileList(d, names, &ocv, &out, 3);
                return out;
            });
        }
    }
    return 0;
}
