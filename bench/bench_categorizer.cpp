// Folder categorizer on a large tree: the plan of a run (leaf search and 200 rules) beside a plain
// QDirIterator walk of the same tree, and the longest stall of the GUI thread while the frame runs
// the whole categorize step (walk in its worker, tree built in slices).
// Usage: bench_categorizer [leaf folders, default 20000] [folder for the temporary tree]
// Targets: plan time at most 1.5 times the plain walk; longest stall at most 100 ms.
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include "AppSettings.h"
#include "BenchHeartbeat.h"
#include "CategorizePlanner.h"
#include "CategoryRules.h"
#include "FrmDirCategory.h"

#include <cstdio>

namespace {

// root/dNN/eNN/fNN/leafNNNNN with three small image files each: four levels below the root.
bool makeTree(const QString &root, int leaves) {
    const QByteArray bytes("not really a jpeg");
    for (int i = 0; i < leaves; ++i) {
        // The digits of i spread the leaves: i = 1234 gives d04/e03/f12/leaf01234. The leaf number
        // is unique, so no two leaves share a folder, and the 2000 possible f folders fill evenly.
        const QString dir = QStringLiteral("%1/d%2/e%3/f%4/leaf%5")
                                .arg(root)
                                .arg(i % 10, 2, 10, QLatin1Char('0'))
                                .arg((i / 10) % 10, 2, 10, QLatin1Char('0'))
                                .arg((i / 100) % 20, 2, 10, QLatin1Char('0'))
                                .arg(i, 5, 10, QLatin1Char('0'));
        if (!QDir().mkpath(dir)) return false;
        for (int k = 0; k < 3; ++k) {
            QFile f(QStringLiteral("%1/img%2.jpg").arg(dir).arg(k));
            // A short write counts as a failure too, so a full disk stops the build instead of
            // leaving a smaller tree to be measured.
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return false;
        }
    }
    return true;
}

// 200 rules: most never match (every leaf tries them all), some match by wildcard.
QString makeRules(const QString &moveTo) {
    QString text = QStringLiteral("# generated\n") + moveTo + QLatin1Char('\n');
    // No folder made by makeTree has "holiday" in its name.
    for (int i = 0; i < 150; ++i)
        text += QStringLiteral("holiday %1, G%2\n").arg(i).arg(i % 20);
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("d%1/e*/f?%2/*7, W%3\n")
                    .arg(i % 10, 2, 10, QLatin1Char('0'))
                    .arg(i % 10)
                    .arg(i % 10);
    // For i = 3 the pattern is leaf[0-9]3[!5]*: as an ordinary wildcard it takes leaf03123 and
    // leaf13999 but not leaf03512, whose third digit is 5.
    for (int i = 0; i < 10; ++i)
        text += QStringLiteral("leaf[0-9]%1[!5]*, L%2\n").arg(i).arg(i);
    return text;
}

qint64 plainWalk(const QString &root, int *files) {
    QElapsedTimer t;
    t.start();
    int n = 0;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // Asking for the type of each entry belongs to the baseline; the bool adds 1 for a file
        // and 0 for a folder.
        n += it.fileInfo().isFile();
    }
    if (files) *files = n;
    return t.elapsed();
}

} // namespace

int main(int argc, char **argv) {
    // QApplication picks its platform plugin when constructed, so this must come first. A value
    // already set by the caller is kept; otherwise no display is needed.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool ok = true;
    // Without an argument ok stays true; text that is no number sets it to false and ends in the
    // usage message.
    const int leaves = args.size() > 1 ? args.at(1).toInt(&ok) : 20000;
    if (!ok || leaves <= 0) {
        std::fprintf(stderr, "usage: bench_categorizer [leaf folders] [folder]\n");
        return 2;
    }
    // The X's are replaced to make a unique name. The folder and all below it are removed when tmp
    // goes out of scope, on the early returns as well.
    QTemporaryDir tmp(args.size() > 2 ? args.at(2) + QStringLiteral("/bench_categorizer-XXXXXX") : QString());
    if (!tmp.isValid()) {
        std::fprintf(stderr, "cannot create a temporary folder\n");
        return 1;
    }
    // The tree and the destination are siblings, so neither walk meets the destination folder.
    const QString root = tmp.path() + QStringLiteral("/tree");
    const QString moveTo = tmp.path() + QStringLiteral("/sorted");
    QElapsedTimer gen;
    gen.start();
    if (!makeTree(root, leaves) || !QDir().mkpath(moveTo)) {
        std::fprintf(stderr, "cannot build the tree\n");
        return 1;
    }
    const QString ctg = tmp.path() + QStringLiteral("/rules.ctg");
    {
        // The inner scope closes the file, and so flushes it, before the rules are loaded from it.
        QFile f(ctg);
        if (!f.open(QIODevice::WriteOnly) || f.write(makeRules(moveTo).toUtf8()) < 0) return 1;
    }
    std::printf("tree: %d leaf folders, %d files, made in %lld ms\n", leaves, leaves * 3,
                static_cast<long long>(gen.elapsed()));

    CategoryRules rules;
    rules.load(ctg);
    std::printf("rules: %d\n", rules.count());

    // Warm the page and dentry caches, then take the best of three for each.
    int files = 0;
    plainWalk(root, &files);
    // The start value, about 12 days in milliseconds, is above any real run, so the first round
    // replaces it.
    qint64 walkMs = 1 << 30, planMs = 1 << 30;
    CategorizePlan plan;
    for (int round = 0; round < 3; ++round) {
        walkMs = qMin(walkMs, plainWalk(root, &files));
        // A fresh planner each round carries nothing over from the last one, and the clock starts
        // only after its setup. Walk and plan take turns, so a passing load on the machine tends
        // to touch both.
        CategorizePlanner planner;
        planner.setTargets({root});
        planner.setMoveToDir(moveTo);
        planner.setRules(&rules);
        QElapsedTimer t;
        t.start();
        plan = planner.run();
        planMs = qMin(planMs, t.elapsed());
    }
    std::printf("plain QDirIterator walk: %lld ms (%d files)\n", static_cast<long long>(walkMs), files);
    {
        qint64 leafMs = 1 << 30;
        for (int round = 0; round < 3; ++round) {
            QElapsedTimer t;
            t.start();
            const QStringList found = CategorizePlanner::findLeafDirs(root);
            leafMs = qMin(leafMs, t.elapsed());
        }
        std::printf("leaf search alone:       %lld ms\n", static_cast<long long>(leafMs));
        // No rules are set here, so the gap between this time and the full plan's shows roughly
        // what the rules cost. It is a single run, not a best of three.
        CategorizePlanner flat;
        flat.setTargets({root});
        flat.setMoveToDir(moveTo);
        QElapsedTimer t;
        t.start();
        const CategorizePlan fp = flat.run();
        std::printf("plan without rules:      %lld ms (%d planned)\n", static_cast<long long>(t.elapsed()),
                    int(fp.moveTo.size()));
        // The leaves are gathered before the clock restarts, which leaves only the matching in the
        // time.
        const QStringList found = CategorizePlanner::findLeafDirs(root);
        t.restart();
        int matched = 0;
        for (const QString &leaf : found)
            matched += rules.match(leaf) >= 0;
        std::printf("rule matching alone:     %lld ms (%d matched)\n", static_cast<long long>(t.elapsed()),
                    matched);
    }
    // elapsed() counts whole milliseconds, so a tiny tree can give 0; the check avoids dividing by
    // it. A plan of 120 ms beside a walk of 100 ms gives 1.20.
    const double planRatio = walkMs > 0 ? double(planMs) / double(walkMs) : 0.0;
    std::printf("plan (walk + %d rules):  %lld ms, %d leaves, %d planned; ratio %.2f (target <= 1.5) %s\n",
                rules.count(), static_cast<long long>(planMs), int(plan.leaves.size()),
                int(plan.moveTo.size()), planRatio, planRatio <= 1.5 ? "(ok)" : "(OVER)");

    // The whole categorize step in the frame, with the event loop's heartbeat.
    AppSettings::instance()->setString(FRM_DIRCATE_CTFILE, ctg);
    // The rules path is in the settings before the frame exists, so it is there whether the frame
    // reads it when built or when run.
    FrmDirCategory frm;
    frm.resize(800, 600);
    frm.show();
    BenchHeartbeat beat(10);
    QEventLoop loop;
    // Connected before the job can start, since this signal is the only thing here that ends the
    // loop.
    QObject::connect(&frm, &FrmDirCategory::sigJobEnded, &loop, &QEventLoop::quit);
    QElapsedTimer t;
    t.start();
    beat.start();
    // The zero timer fires once the loop is running. Called directly, a job that ended at once
    // would call quit() before exec(), and the loop would then wait forever.
    QTimer::singleShot(0, &frm, [&] { frm.slotAddTarget({root}); });
    loop.exec();
    beat.stop();
    int rows = 0;
    // The iterator goes through the whole tree, children of collapsed items included, and gives
    // null at the end.
    for (QTreeWidgetItemIterator it(frm.tree()); *it; ++it)
        ++rows;
    const qint64 stall = beat.longestGapMs();
    std::printf("frame categorize run: %lld ms, %d tree rows; longest GUI stall %lld ms (GUI thread busy %lld ms, "
                "waiting for a core %lld ms of it) over %lld ticks (10 ms timer, target <= 100) %s\n",
                static_cast<long long>(t.elapsed()), rows, static_cast<long long>(stall),
                static_cast<long long>(beat.longestGapCpuMs()), static_cast<long long>(beat.longestGapCpuWaitMs()),
                static_cast<long long>(beat.ticks()),
                stall <= 100 ? "(ok)" : "(OVER)");
    // A missed target shows only as "(OVER)" in the output; the exit code tells setup failures (1)
    // and bad arguments (2) apart from a finished run.
    return 0;
}
