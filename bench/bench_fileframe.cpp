// The file-mode pair table at scale: an AvgHash result of 100,000 pairs shown without a row
// limit. Times the re-view (first paint and full table), the live fill of the same edges
// through queued signals, a sort by Sim, and the table's memory above the graph; each beside
// the time of walking the sorted edge list alone.
// Targets: first paint <= 0.5 s, full re-view <= 2 s, sort <= 1 s, table memory <= 40 MB, and no
// stall of the re-view, the sort or the live fill over 100 ms. Then, on the same table: Select All
// and the popup's delete up to its first file move (the choice of the nodes, partners spared; no
// stall over 100 ms), and single rows into the table sorted by name (no stall over 100 ms, at most
// 1 ms a row). Last, a job that makes 200,000 pairs while the frame shows them as they come,
// beside the same job with nobody listening (target: at most 1.2 times its time; medians of three
// rounds).
//
// Then the edits, on a result of the same size: 1,000 pictures (real files), each sharing its hash
// with three partners (every two of the four paired), and filler pairs up to 100,000; the
// pictures' nodes and pairs spread among the filler's, so their removals are from the middle of
// the graph's lists as in a real result. The 1,000
// pictures are selected and deleted into the dust (the key delete, a series of slices), then
// undone and redone, one command per event-loop turn as the Edit menu runs them, and again as one
// batch (a series of slices). Each beside the 1,000 plain file moves alone (the delete's disk
// step: into the dust folder under a free name, no graph, rows or undo); the undo includes
// decoding the restored pictures again in the workers (its share printed). Targets: each at most
// 3 times the plain moves, no stall over 100 ms (10 ms timer).
#include "AppSettings.h"
#include "AuxDust.h"
#include "AuxFile.h"
#include "AvgHashFileOps.h"
#include "BenchHeartbeat.h"
#include "ComputeJob.h"
#include "CmdMng.h"
#include "DataAvgHashFile.h"
#include "Edge.h"
#include "FileFrameOf.h"
#include "NodeAvgHashFile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QMetaObject>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {
constexpr int kPairs = 100000;

// Registered for the undo commands, as the window's frame is.
class BenchFrame : public FileFrameOf<CmdFrameAvgHashFile> {
public:
    BenchFrame() : FileFrameOf<CmdFrameAvgHashFile>(7, std::make_unique<AvgHashFileOps>()) {}
    Data &graph() { return *data; }
    const FileModeOps &fileOps() const { return *ops; }
    using FileFrameOf<CmdFrameAvgHashFile>::restoreThreads;
    using ResultFrameBase::startJob;
};

constexpr int kGroups = 1000;

// The pairs of the job that fills the table as it goes.
constexpr int kFillPairs = 200000;

// Makes kFillPairs pairs among the given nodes, as a search job does: a little work for each (the
// comparison), the edge into the graph under its lock, and a signal per edge.
class FillJob : public ComputeJob {
public:
    FillJob(Data *d, QList<Node *> n) : ComputeJob("bench\\FillJob"), data(d), nodes(std::move(n)) {}
    ~FillJob() override {
        requestStop();
        wait();
    }

protected:
    void run() override {
        const int count = int(nodes.size());
        quint64 acc = 0;
        for (int i = 0; i < kFillPairs && !isStopping(); ++i) {
            // About the work of one comparison.
            for (int k = 0; k < 2000; ++k) acc = acc * 6364136223846793005ull + quint64(k) + 1442695040888963407ull;
            Node *a = nodes[i % count];
            Node *b = nodes[(i * 7 + 1 + i / count) % count];
            if (a == b) b = nodes[(i + 1) % count];
            auto *e = new Edge(data->newEID(), QByteArray::number(0.80 + double(acc % 200) / 1000.0, 'f', 2), 1);
            data->addEdge(a, b, e, Side::Target);
            emit sig_newEdge(e);
        }
        sink = acc;
    }

private:
    Data *data;
    QList<Node *> nodes;
    volatile quint64 sink = 0;
};

// A picture of 8 x 8 blocks, black or white by the bits of the seed: its average hash is
// about those bits, so pictures of different seeds do not pair.
QImage blockPicture(quint64 seed) {
    QImage img(64, 64, QImage::Format_RGB32);
    quint64 bits = seed * 0x9E3779B97F4A7C15ull ^ (seed << 29);
    for (int by = 0; by < 8; ++by)
        for (int bx = 0; bx < 8; ++bx) {
            const QRgb c = (bits >> (by * 8 + bx)) & 1 ? qRgb(240, 240, 240) : qRgb(15, 15, 15);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) img.setPixel(bx * 8 + x, by * 8 + y, c);
        }
    return img;
}

// CPU time of the calling (GUI) thread: on a busy machine the wall times of the steps swing
// widely, their CPU times much less.
struct ThreadCpu {
    double startMs = now();
    static double now() {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
    }
    void restart() { startMs = now(); }
    double ms() const { return now() - startMs; }
};

// Runs fn once per event-loop turn, n times; returns when all ran.
void perTurn(int n, const std::function<void()> &fn) {
    int left = n;
    std::function<void()> step = [&] {
        fn();
        if (--left > 0) QMetaObject::invokeMethod(qApp, step, Qt::QueuedConnection);
    };
    QMetaObject::invokeMethod(qApp, step, Qt::QueuedConnection);
    BenchHeartbeat::waitFor([&] { return left == 0; });
}

// A 64-bit value from a counter (splitmix64): the filler nodes' hashes, far from each other and
// from the pictures'.
quint64 mix64(quint64 x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// The edits run on a result of kPairs pairs: each victim picture (a real file) shares its hash
// with kPartners partner nodes, every one of them paired with the others; filler nodes with
// random hashes make up the rest of the pairs. Only the victims have files: nothing in a delete,
// undo or redo reads a partner's file.
constexpr int kPartners = 3;

void benchEdits() {
    QTemporaryDir dir, dust;
    AppSettings *s = AppSettings::instance();
    s->setString(DUST_PATH, dust.path());
    s->setBool(B_UNION_DUST, true);
    s->setInt(CMD_STACK_SIZE, kGroups);
    CmdMng::release();
    QStringList victims;
    for (int g = 0; g < kGroups; ++g) {
        const QString path = dir.path() + QString("/v%1.png").arg(g, 4, 10, QChar('0'));
        blockPicture(quint64(g) + 1).save(path, "PNG");
        victims << path;
    }
    BenchFrame f;
    f.resize(1000, 700);
    f.show();
    auto &d = static_cast<DataAvgHashFile &>(f.graph());
    QList<Node *> nodes;
    const auto pair = [&](Node *a, Node *b) {
        QByteArray v;
        f.fileOps().edgeValue(&d, a, b, &v);
        d.addEdge(a, b, new Edge(d.newEID(), v, 1), Side::Target);
    };
    std::vector<std::array<Node *, kPartners + 1>> groups(kGroups);
    const auto makeGroupNodes = [&](int g) {
        auto &group = groups[size_t(g)];
        group[0] = f.fileOps().restoreNode(&d, victims[g], Side::Target);
        const FeatureAvgHash hash = d.hashOf(group[0]);
        for (int k = 1; k <= kPartners; ++k) {
            auto *n = new NodeAvgHashFile(d.newNID(), dir.path() + QString("/p%1_%2.png").arg(g, 4, 10, QChar('0')).arg(k),
                                          hash, 1);
            d.addNode(n, Side::Target);
            group[k] = n;
        }
        nodes << group[0];
    };
    const auto makeGroupPairs = [&](int g) {
        const auto &group = groups[size_t(g)];
        for (int i = 0; i <= kPartners; ++i)
            for (int j = i + 1; j <= kPartners; ++j) pair(group[i], group[j]);
    };
    // The filler: every node in about four pairs. The pictures' nodes and pairs are spread evenly
    // among the filler's, as a selection in a real result is: a removal from the middle of the
    // node and edge lists costs more than one at either end.
    const int groupPairs = kGroups * (kPartners + 1) * kPartners / 2;
    const int fillerPairs = kPairs - groupPairs;
    const int fillerNodes = fillerPairs / 2;
    QList<Node *> filler;
    filler.reserve(fillerNodes);
    int made = 0;
    for (int i = 0; i < fillerNodes; ++i) {
        // Group g comes in once its share of the filler is in.
        while (made < kGroups && qint64(made) * fillerNodes <= qint64(i) * kGroups) makeGroupNodes(made++);
        QByteArray h(8, '\0');
        const quint64 bits = mix64(quint64(i));
        for (int b = 0; b < 8; ++b) h[b] = char(bits >> (8 * b));
        auto *n = new NodeAvgHashFile(d.newNID(), QString("/bench/dir%1/img%2.jpg").arg(i % 100).arg(i), FeatureAvgHash(h), 1);
        d.addNode(n, Side::Target);
        filler << n;
    }
    while (made < kGroups) makeGroupNodes(made++);
    made = 0;
    for (int i = 0; i < fillerPairs; ++i) {
        while (made < kGroups && qint64(made) * fillerPairs <= qint64(i) * kGroups) makeGroupPairs(made++);
        Node *a = filler[i % fillerNodes];
        Node *b = filler[(i * 7 + 1 + i / fillerNodes) % fillerNodes];
        if (a == b) b = filler[(i + 1) % fillerNodes];
        const QByteArray sim = QByteArray::number(0.80 + 0.2 * double((i * 37) % 1000) / 1000.0, 'f', 2);
        d.addEdge(a, b, new Edge(d.newEID(), sim, 1), Side::Target);
    }
    while (made < kGroups) makeGroupPairs(made++);
    f.slotReView();
    std::printf("\nedits: %d files, %d pairs shown, %d to delete (each in %d pairs)\n", d.nodeCount(Side::Target),
                f.rowCount(), int(victims.size()), kPartners);

    // The plain moves alone: the disk step of a delete (into the dust folder under a free name)
    // and nothing else, then back; three times, the median is the baseline (one run on a busy
    // machine can be far off either way).
    QElapsedTimer t;
    ThreadCpu cpu;
    struct Runs {
        double ms, cpuMs;
        QList<double> all;
    };
    // Three runs of one way of moving the victims into the dust and back; medians.
    const auto timeMoves = [&](const std::function<bool(const QString &, QString &)> &move) {
        QList<double> runs, cpuRuns;
        for (int run = 0; run < 3; ++run) {
            QList<std::pair<QString, QString>> moved; // (where it went, where it was)
            t.start();
            cpu.restart();
            for (const QString &p : victims) {
                QString target;
                if (move(p, target)) moved.append({target, p});
            }
            runs << double(t.nsecsElapsed()) / 1e6;
            cpuRuns << cpu.ms();
            for (const auto &[there, back] : moved) {
                QString to = back;
                if (!renameIfFree(there, to)) moveToFreeName(there, to);
            }
        }
        std::sort(runs.begin(), runs.end());
        std::sort(cpuRuns.begin(), cpuRuns.end());
        return Runs{runs[1], cpuRuns[1], runs};
    };
    // The baseline: the disk step of a delete and nothing else, one call as the delete makes it
    // (one rename when the name is free in the dust, as it is here).
    const Runs plain = timeMoves([](const QString &p, QString &target) { return moveToDust(p, target); });
    // For comparison with older figures: a move that looks at both paths first.
    const Runs checked = timeMoves([](const QString &p, QString &target) {
        if (!QFile::exists(p)) return false;
        target = dustPathOf(p);
        QDir().mkpath(parentOfPath(target));
        return moveToFreeName(p, target);
    });
    const double plainMs = plain.ms;
    const double plainCpuMs = plain.cpuMs;
    // The decoding alone, as the undo's worker does it.
    t.restart();
    for (const QString &p : victims) delete f.fileOps().restoreTask(&d, p)();
    const double decodeMs = double(t.nsecsElapsed()) / 1e6;
    std::printf("%-28s %9.1f ms   (%.3f ms a file; median of %.1f, %.1f, %.1f)\n", "1,000 plain moves", plainMs,
                plainMs / kGroups, plain.all[0], plain.all[1], plain.all[2]);
    std::printf("%-28s %9.1f ms   (each path looked at before the move, as moves did before; median)\n",
                "1,000 checked moves", checked.ms);
    std::printf("%-28s %9.1f ms   (decoding alone, in one thread)\n", "1,000 decodes", decodeMs);
    std::printf("%-28s %9.1f ms   (GUI thread CPU of the plain moves, median)\n", "", plainCpuMs);
    // The GUI thread's CPU time of a step beside that of the plain moves.
    const auto cpuLine = [&](double ms) {
        std::printf("   GUI thread CPU %.1f ms, %.1f x the plain moves' CPU\n", ms, ms / plainCpuMs);
    };

    // Select the name cell of one row of each victim (made before the clock starts).
    QItemSelection sel;
    for (Node *n : nodes) {
        const QVector<int> rows = f.tableModel()->rowsOfNode(n);
        if (rows.isEmpty()) continue;
        const int col = f.nodeOfCell(rows[0], ResultFrameBase::COL_NAME_A) == n ? ResultFrameBase::COL_NAME_A
                                                                                  : ResultFrameBase::COL_NAME_B;
        const QModelIndex c = f.tableModel()->index(rows[0], col);
        sel.select(c, c);
    }
    f.tableView()->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);

    BenchHeartbeat hb(10);
    hb.start();
    // Rows changed by a step show when the frame's repaint hold ends, after the step. That paint
    // runs before the next step's clock starts, so no step is timed with its predecessor's paint;
    // its stall still counts (in the next step's longest gap). Returns the paint's time.
    QList<double> paints;
    const auto settle = [&] {
        QElapsedTimer p;
        BenchHeartbeat::waitFor([&] { return !f.isRepaintHeld(); });
        p.start();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        paints << double(p.nsecsElapsed()) / 1e6;
    };
    settle();
    t.restart();
    cpu.restart();
    // A delete of this many nodes runs as a series of slices; done when the series has ended.
    benchMark("delete", "start");
    f.slotDelete();
    BenchHeartbeat::waitFor([] { return !CmdMng::isRunning(); });
    const double deleteMs = double(t.nsecsElapsed()) / 1e6;
    benchMark("delete", "end");
    benchLine("delete 1,000 (key)", deleteMs, hb.longestGapMs(), 0, 100);
    cpuLine(cpu.ms());
    std::printf("   %.3f ms a delete, %.1f x the plain moves; %d rows left, %d commands\n", deleteMs / kGroups,
                deleteMs / plainMs, f.rowCount(), int(CmdMng::undoTexts().size()));

    hb.reset();
    settle();
    t.restart();
    cpu.restart();
    benchMark("undoTurns", "start");
    perTurn(kGroups, [] { CmdMng::undo(1); });
    const double undoMovesMs = double(t.nsecsElapsed()) / 1e6;
    BenchHeartbeat::waitFor([&] { return !f.isRestorePending(); });
    const double undoMs = double(t.nsecsElapsed()) / 1e6;
    benchMark("undoTurns", "end");
    benchLine("undo 1,000 (one a turn)", undoMs, hb.longestGapMs(), 0, 100);
    cpuLine(cpu.ms());
    std::printf("   %.3f ms an undo, %.1f x the plain moves; the commands took %.1f ms, decoding and relinking the"
                " rest (decoding alone %.1f ms, %.0f%% of the undo); %d rows\n",
                undoMs / kGroups, undoMs / plainMs, undoMovesMs, decodeMs, 100.0 * decodeMs / undoMs, f.rowCount());

    hb.reset();
    settle();
    t.restart();
    cpu.restart();
    benchMark("redoTurns", "start");
    perTurn(kGroups, [] { CmdMng::redo(1); });
    const double redoMs = double(t.nsecsElapsed()) / 1e6;
    benchMark("redoTurns", "end");
    benchLine("redo 1,000 (one a turn)", redoMs, hb.longestGapMs(), 0, 100);
    cpuLine(cpu.ms());
    // A redo is the move of a delete and the rows it takes out: at most three times the move alone.
    std::printf("   %.3f ms a redo, %.1f x the plain moves %s (target 3); %d rows left, %d files in the dust\n",
                redoMs / kGroups, redoMs / plainMs, redoMs <= 3 * plainMs ? "(ok)" : "(OVER)", f.rowCount(),
                int(QDir(dust.path()).entryList(QDir::Files).size()));

    // The same as one batch each (an undo of many steps): a series of slices; the restored
    // nodes still arrive from the workers. Three rounds of undo and redo, as the plain moves had
    // three runs; each line gives the median round (by time) and all three, the longest stall of
    // any round.
    struct Batch {
        double seriesMs = 0, ms = 0, cpuMs = 0;
        qint64 stallMs = 0;
        int rows = 0;
    };
    const auto timeBatch = [&](const char *name, const std::function<void()> &start, bool restores) {
        hb.reset();
        settle();
        t.restart();
        cpu.restart();
        benchMark(name, "start");
        start();
        BenchHeartbeat::waitFor([] { return !CmdMng::isRunning(); });
        Batch b;
        b.seriesMs = double(t.nsecsElapsed()) / 1e6;
        if (restores) BenchHeartbeat::waitFor([&] { return !f.isRestorePending(); });
        b.ms = double(t.nsecsElapsed()) / 1e6;
        b.cpuMs = cpu.ms();
        benchMark(name, "end");
        b.stallMs = hb.longestGapMs();
        b.rows = f.rowCount();
        return b;
    };
    QList<Batch> undos, redos;
    for (int round = 0; round < 3; ++round) {
        undos << timeBatch("undoBatch", [] { CmdMng::undoRun(kGroups); }, true);
        redos << timeBatch("redoBatch", [] { CmdMng::redoRun(kGroups); }, false);
    }
    // The median round, the longest stall of all, and the three times in the order they ran.
    const auto summary = [](const QList<Batch> &rounds, QString *all) {
        QList<Batch> sorted = rounds;
        std::sort(sorted.begin(), sorted.end(), [](const Batch &a, const Batch &b) { return a.ms < b.ms; });
        Batch m = sorted[1];
        QStringList times;
        for (const Batch &b : rounds) {
            m.stallMs = qMax(m.stallMs, b.stallMs);
            times << QString::number(b.ms, 'f', 1);
        }
        *all = times.join(QStringLiteral(", "));
        return m;
    };
    QString undoTimes, redoTimes;
    const Batch undoAll = summary(undos, &undoTimes);
    const Batch redoAll = summary(redos, &redoTimes);
    benchLine("undo 1,000 as one batch", undoAll.ms, undoAll.stallMs, 0, 100);
    cpuLine(undoAll.cpuMs);
    std::printf("   the series %.1f ms (%.1f x the plain moves), nodes back after %.1f ms (%.1f x); %d rows\n",
                undoAll.seriesMs, undoAll.seriesMs / plainMs, undoAll.ms, undoAll.ms / plainMs, undoAll.rows);
    std::printf("   median of three rounds: %s ms\n", qPrintable(undoTimes));
    // The decoding runs in the workers beside the window's work; on one thread it alone would
    // be this share of the undo.
    std::printf("   decoding alone %.1f ms on one thread (%.0f%% of the undo); the workers read on %d threads\n",
                decodeMs, 100.0 * decodeMs / undoAll.ms, f.restoreThreads());
    benchLine("redo 1,000 as one batch", redoAll.ms, redoAll.stallMs, 0, 100);
    cpuLine(redoAll.cpuMs);
    std::printf("   %.1f x the plain moves; %d rows left; median of three rounds: %s ms\n", redoAll.ms / plainMs,
                redoAll.rows, qPrintable(redoTimes));
    settle();
    QStringList paintMs;
    for (double ms : paints) paintMs << QString::number(ms, 'f', 1);
    std::printf("table repaints after the steps (once the hold of %d ms ends, untimed above): %s ms\n",
                ResultFrameBase::REPAINT_HOLD_MS, qPrintable(paintMs.join(", ")));
    hb.stop();
    CmdMng::release();
}

// A job that makes 200,000 pairs while the frame shows them as they come, beside the same job
// with nobody listening.
void benchJob() {
    BenchFrame f;
    f.resize(1000, 700);
    f.show();
    BenchHeartbeat hb;
    hb.start();
    QElapsedTimer t;
    const auto runFill = [&](bool shown) {
        f.slotInit();
        auto &d = static_cast<DataAvgHashFile &>(f.graph());
        QList<Node *> nodes;
        for (int i = 0; i < kFillPairs / 2; ++i) {
            auto *n = new NodeAvgHashFile(d.newNID(), QString("/fill/dir%1/img%2.jpg").arg(i % 100).arg(i),
                                          FeatureAvgHash(QByteArray(8, char(i))), 1);
            d.addNode(n, Side::Target);
            nodes << n;
        }
        auto *job = new FillJob(&d, nodes);
        hb.reset();
        t.restart();
        benchMark(shown ? "jobShown" : "jobAlone", "start");
        if (shown) {
            f.startJob(ResultFrameBase::JOB_ADD_TARGET, job, "fill");
            BenchHeartbeat::waitFor([&] { return !f.isJobRunning(); });
        } else {
            job->start();
            BenchHeartbeat::waitFor([&] { return job->isFinished(); });
            delete job;
        }
        benchMark(shown ? "jobShown" : "jobAlone", "end");
        return double(t.nsecsElapsed()) / 1e6;
    };
    // Three rounds, the job alone then shown in each: on a shared machine one run of either can
    // be far off; the ratio is that of the medians, the stall the longest of the shown runs.
    QList<double> alone, shown;
    qint64 fillStall = 0;
    for (int round = 0; round < 3; ++round) {
        alone << runFill(false);
        shown << runFill(true);
        fillStall = qMax(fillStall, hb.longestGapMs());
    }
    const QList<double> aloneRuns = alone, shownRuns = shown;
    std::sort(alone.begin(), alone.end());
    std::sort(shown.begin(), shown.end());
    const double aloneMs = alone[1], shownMs = shown[1];
    const double ratio = shownMs / aloneMs;
    std::printf("%-28s %9.1f ms   producer alone %.1f ms, %.2fx %s (target 1.2)   stall %5lld ms %s   rows %d\n",
                "200,000 pairs job, shown", shownMs, aloneMs, ratio, ratio <= 1.2 ? "(ok)" : "(OVER)",
                static_cast<long long>(fillStall), fillStall <= 100 ? "(ok)" : "(OVER)", f.rowCount());
    std::printf("   the rounds: alone %.1f, %.1f, %.1f ms; shown %.1f, %.1f, %.1f ms\n", aloneRuns[0],
                aloneRuns[1], aloneRuns[2], shownRuns[0], shownRuns[1], shownRuns[2]);
    hb.stop();
}

// kPairs pairs over 2 * kPairs / 4 nodes: every node in about four pairs.
void buildGraph(BenchFrame &f) {
    auto &d = static_cast<DataAvgHashFile &>(f.graph());
    const int nodes = kPairs / 2;
    QList<Node *> list;
    list.reserve(nodes);
    for (int i = 0; i < nodes; ++i) {
        auto *n = new NodeAvgHashFile(d.newNID(), QString("/bench/dir%1/img%2.jpg").arg(i % 100).arg(i),
                                      FeatureAvgHash(QByteArray(8, char(i))), 1);
        d.addNode(n, Side::Target);
        list << n;
    }
    for (int i = 0; i < kPairs; ++i) {
        Node *a = list[i % nodes];
        Node *b = list[(i * 7 + 1 + i / nodes) % nodes];
        if (a == b) b = list[(i + 1) % nodes];
        const QByteArray sim = QByteArray::number(0.80 + 0.2 * double((i * 37) % 1000) / 1000.0, 'f', 2);
        d.addEdge(a, b, new Edge(d.newEID(), sim, 1), Side::Target);
    }
    d.sortEdges_lock(Side::Target);
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    AppSettings::instance()->setDefaults();
    AppSettings::instance()->setInt(VIEW_LIMIT_EDGE, -1);
    AppSettings::instance()->setDouble(VIEW_SIM_VAL_LIMIT_LOW, 0.0);
    AppSettings::instance()->setBool(TABLE_SORT, false);

    // "edits" or "job": only that part.
    if (argc > 1 && QByteArray(argv[1]) == "edits") {
        benchEdits();
        return 0;
    }
    if (argc > 1 && QByteArray(argv[1]) == "job") {
        benchJob();
        return 0;
    }
    BenchFrame f;
    f.resize(1000, 700);
    f.show();
    const double memBase = BenchHeartbeat::residentMb();
    buildGraph(f);
    const double memGraph = BenchHeartbeat::residentMb();
    std::printf("graph: %d edges, %.1f MB\n", f.graph().edgeCount(Side::Target), memGraph - memBase);

    // Walking the sorted list alone (what any table has to do at least).
    QElapsedTimer t;
    t.start();
    qint64 sum = 0;
    for (Edge *e : f.graph().edges(Side::Target)) {
        QList<Node *> ends;
        f.graph().nodesOfEdge(e, ends, Side::Target);
        sum += ends.size() + e->simVal.size();
    }
    const double walkMs = double(t.nsecsElapsed()) / 1e6;
    std::printf("%-28s %9.1f ms   (%lld)\n", "walk sorted edges", walkMs, static_cast<long long>(sum));

    BenchHeartbeat hb;
    hb.start();
    t.restart();
    f.slotReView();
    QCoreApplication::processEvents();
    f.tableView()->viewport()->repaint();
    const double paintMs = double(t.nsecsElapsed()) / 1e6;
    const int firstRows = f.tableModel()->rowCount();
    // The rest of the rows come a slice an event-loop turn.
    BenchHeartbeat::waitFor([&] { return !f.isReviewing(); });
    const double reviewMs = double(t.nsecsElapsed()) / 1e6;
    benchTimeLine("re-view, first paint", paintMs, 500, hb.longestGapMs(), 100);
    benchTimeLine("re-view, full table", reviewMs, 2000, hb.longestGapMs(), 100);
    std::printf("rows %d (%d at the first paint), table memory %.1f MB above the graph (target 40)\n", f.rowCount(),
                firstRows, BenchHeartbeat::residentMb() - memGraph);

    hb.reset();
    t.restart();
    benchMark("sortSim", "start");
    f.tableView()->sortByColumn(ResultFrameBase::COL_SIM_VAL, Qt::DescendingOrder);
    f.tableView()->viewport()->repaint();
    benchMark("sortSim", "end");
    // One step the window must show at once (a sort cannot come a slice at a time): its time
    // against the sort's target, and no stall over 100 ms all the same.
    benchTimeLine("sort by Sim", double(t.nsecsElapsed()) / 1e6, 1000, hb.longestGapMs(), 100);

    // Single rows into the table sorted by name (the rows of undone deletes come so): each goes
    // where the sort puts it.
    f.tableView()->setSortingEnabled(true);
    f.tableView()->sortByColumn(ResultFrameBase::COL_NAME_A, Qt::AscendingOrder);
    {
        auto &d = static_cast<DataAvgHashFile &>(f.graph());
        QList<Node *> ends;
        for (int i = 0; i < 100; ++i) ends << d.nodeAt(i * 97, Side::Target) << d.nodeAt(i * 89 + 13, Side::Target);
        hb.reset();
        t.restart();
        int added = 0;
        perTurn(100, [&] {
            auto *e = new Edge(d.newEID(), "0.95", 1);
            d.addEdge(ends[2 * added], ends[2 * added + 1], e, Side::Target);
            added += f.addEdge_unlock(e) ? 1 : 0;
        });
        const double ms = double(t.nsecsElapsed()) / 1e6;
        benchLine("100 single rows, sorted", ms, hb.longestGapMs(), 0, 100);
        // Each row goes where the sort puts it, at a cost that does not grow with the table.
        const double perRow = ms / 100;
        std::printf("   %.2f ms a row %s (target 1.0; %d rows in), %d rows\n", perRow, perRow <= 1.0 ? "(ok)" : "(OVER)",
                    added, f.rowCount());
    }
    f.tableView()->setSortingEnabled(false);

    // Select All, then the popup's delete: the choice of the nodes to delete (a node's partners
    // spared) up to the start of the series, which is stopped at once.
    f.tableView()->selectAll();
    hb.reset();
    t.restart();
    benchMark("selectAllDelete", "start");
    f.slotPopupNodeDelete();
    benchMark("selectAllDelete", "end");
    const double chooseMs = double(t.nsecsElapsed()) / 1e6;
    const bool series = CmdMng::isRunning();
    CmdMng::stopRun();
    benchTimeLine("select all + delete, choice", chooseMs, 500, hb.longestGapMs(), 100);
    std::printf("   %s\n", series ? "the series started" : "no series started");
    f.tableView()->clearSelection();

    // Live fill: the same edges as a queued signal per edge delivers them (a frame's own jobs
    // now hand their edges over without one), one queued call each. The calls are posted before
    // the clock starts: posting 100,000 of them is this benchmark's work, not the frame's (it
    // used to be counted, as a stall of its own). Their delivery, in one pass of the event loop,
    // is counted.
    f.slotInit();
    buildGraph(f);
    t.restart();
    for (Edge *e : f.graph().edges(Side::Target))
        QMetaObject::invokeMethod(&f, [&f, e] { f.slotAddNewEdge(e); }, Qt::QueuedConnection);
    const double postMs = double(t.nsecsElapsed()) / 1e6;
    hb.reset();
    t.restart();
    benchMark("liveFill", "start");
    if (!BenchHeartbeat::waitFor([&] { return f.rowCount() >= kPairs; }, 120000)) std::printf("live fill did not end\n");
    benchMark("liveFill", "end");
    benchLine("live fill (queued)", double(t.nsecsElapsed()) / 1e6, hb.longestGapMs(), 0, 100);
    std::printf("   the 100,000 calls posted beforehand in %.1f ms (not counted)\n", postMs);

    hb.stop();

    benchJob();
    benchEdits();
    return 0;
}
