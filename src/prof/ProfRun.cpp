/*
 * Carries out one evaluation run: it checks the positional arguments, reads the options, opens the
 * report and lets the mode create its graph. Then it either compares the pairs of a list one at a
 * time or runs the pipeline on the whole target folder, saves the graph if asked, and lists and
 * scores the pairs against the answer files. Mode-specific work goes through the adapter, while
 * the options and the report are shared by the steps. Failures are printed where they occur and
 * come back as a status code.
 */
#include "ProfRun.h"

#include "AppSettings.h"
#include "AuxText.h"
#include "ProfLog.h"
#include "ProfScore.h"
#include "ProfileAux.h"
#include "ThreadDataSave.h"

#include <QElapsedTimer>
#include <QHash>
#include <QFileInfo>

namespace {

// Exclusive bound: detector indexes 0 to 49 are accepted.
constexpr int kUserModels = 50;

QString usageOf(const QString &word, bool detector) {
    return QStringLiteral(" -prof \"%1\"").arg(word) +
           (detector ? QStringLiteral(" (detector) (targetPath)") : QStringLiteral(" (targetPath)"));
}

QString gText(double v) {
    return QString::asprintf("%g", v);
}

} // namespace

// The adapter is held by reference, so it must outlive the run.
ProfRun::ProfRun(ProfModeAdapter &m) : mode(m) {}

QString ProfRun::usageText() const {
    return usageOf(mode.modeWord(), mode.usesDetector());
}

// Works without an adapter, so the mode words are repeated here and must match what each
// modeWord() returns.
void ProfRun::writeUsageAll() {
    ProfReport::err(QStringLiteral("usage:"));
    ProfReport::err(usageOf(QStringLiteral("bf"), false));
    ProfReport::err(usageOf(QStringLiteral("avghash"), true));
    ProfReport::err(usageOf(QStringLiteral("opencv"), true));
}

int ProfRun::modeMissing(const QString &modeLine, const QString &modeName) {
    ProfReport::out(modeLine);
    ProfReport::err(QStringLiteral("Err: the %1 file mode is not available in this build").arg(modeName));
    return PROF_FAILED;
}

int ProfRun::run(const QStringList &args) {
    // Comes before every check, so the output of a refused run starts with the mode line too.
    ProfReport::out(mode.stdoutModeLine());

    // Index 0 is not read here. With a detector the index is argument 1 and the target folder
    // argument 2; without one the folder is argument 1.
    const int nPositional = mode.usesDetector() ? 3 : 2;
    if (args.size() < nPositional) {
        ProfReport::err(QStringLiteral("arg error"));
        ProfReport::err(usageText());
        ProfReport::err(QStringLiteral("   [-r (ansRight)]"));
        ProfReport::err(QStringLiteral("   [-s (ansSimi)]"));
        return PROF_BAD_INPUT;
    }

    int detector = 0;
    if (mode.usesDetector()) {
        bool ok = false;
        detector = args.at(1).toInt(&ok, 10);
        if (!ok) {
            ProfReport::err(QStringLiteral("detector の指定(int値)が不正です"));
            ProfReport::err(args.at(1));
            ProfReport::err(QStringLiteral("Err: the detector index must be a decimal integer: ") +
                            args.at(1));
            return PROF_BAD_INPUT;
        }
        if (detector < 0 || detector >= kUserModels) {
            ProfReport::err(QStringLiteral("Err: no user model %1 (the detector index is 0 to %2)")
                                .arg(detector)
                                .arg(kUserModels - 1));
            return PROF_BAD_INPUT;
        }
    }

    const QString targetPath = args.at(nPositional - 1);
    if (!QFileInfo(targetPath).isDir()) {
        ProfReport::err(QStringLiteral("パス(targetPath)が存在しません"));
        ProfReport::out(QStringLiteral("  ") + targetPath);
        ProfReport::err(QStringLiteral("Err: target folder not found: ") + targetPath);
        return PROF_BAD_INPUT;
    }

    QStringList rest = args.mid(nPositional);
    // mode.prepare() is handed over as the hook before "-sleepStart", so it runs only for modes
    // that use a detector.
    const int parsed = opt.parse(rest, targetPath, mode.usesDetector(), [this] { mode.prepare(); });
    if (parsed != PROF_OK) return parsed;

    if (opt.bReport) {
        // Opened before the graph is created so that a refused model can be recorded in the report
        // as well.
        if (!report.open(opt.reportPath)) {
            ProfReport::err(QStringLiteral("Err: cannot write the report file"));
            ProfReport::err(QStringLiteral("  ") + opt.reportPath);
            return PROF_FAILED;
        }
        report.line(mode.reportModeLine(detector));
        report.lines(opt.headerLines());
    }

    QStringList paramLines;
    if (!mode.create(detector, &paramLines)) {
        // The two settings keys of a model are found in steps of two: detector 3 reads
        // USER0_DETECTOR + 6 and USER0_FS + 6.
        const QString detKey = QString::fromLatin1(settingKeyName(USER0_DETECTOR + 2 * detector));
        const QString fsKey = QString::fromLatin1(settingKeyName(USER0_FS + 2 * detector));
        ProfReport::err(mode.modelFailureText() +
                        QStringLiteral(" iDetector=%1 L:%2").arg(detector).arg(__LINE__));
        ProfReport::err(QStringLiteral("  userDetector=") + detKey);
        ProfReport::err(QStringLiteral("        userFs=") + fsKey);
        ProfReport::err(QStringLiteral(" (exit)"));
        report.line(QStringLiteral("Error not found DETECTOR"));
        report.line(QStringLiteral(" iDetector=%1").arg(detector));
        report.line(QStringLiteral(" userDetector=") + detKey);
        report.line(QStringLiteral("       userFs=") + fsKey);
        report.close();
        return PROF_BAD_INPUT;
    }
    if (mode.usesDetector() && report.isOpen()) {
        report.line(QStringLiteral("FeaturePara"));
        report.lines(paramLines);
        report.line(QString());
    }

    // With "-loadE" only the listed pairs are compared; saving, the sleep at the end and the
    // scoring belong to runNormal().
    const int status = opt.loadEdge.isEmpty() ? runNormal(targetPath) : runPairs();
    report.close();
    return status;
}

int ProfRun::runPairs() {
    int status = PROF_OK;
    QList<AnswerPair> pairs;
    // A read failure sets the status but does not end the run: whatever pairs were read are still
    // compared.
    if (!readAnswerPairs(opt.loadEdge, pairs)) {
        ProfReport::out(QStringLiteral("Err: parse error "));
        ProfReport::err(QStringLiteral("  ") + opt.loadEdge);
        status = PROF_FAILED;
    }
    for (const AnswerPair &p : pairs) {
        QString problem;
        // The pipeline runs once per pair, on the same graph each time. After a failure the pair
        // can still get its line if both nodes are in the graph.
        if (!mode.runPipeline({p.a, p.b}, &problem)) {
            ProfReport::err(QStringLiteral("Err: %1 (%2,%3)").arg(problem, p.a, p.b));
            status = PROF_FAILED;
        }
        Node *na = mode.nodeOfPath(p.a);
        Node *nb = mode.nodeOfPath(p.b);
        if (!na || !nb) {
            // Names one missing path: p.b when a was found, otherwise p.a, even if both are
            // missing. The status is not changed.
            qCDebug(lcProf).noquote() << "pair without a result line, not in the graph:" << (na ? p.b : p.a);
            continue;
        }
        // Names are quoted as CSV does: a comma or line break in a name must not split the line.
        const QString line =
            csvField(p.a) + QLatin1Char(',') + csvField(p.b) + QLatin1Char(',') + mode.pairResult(na, nb).text;
        if (report.isOpen())
            report.line(line);
        else
            ProfReport::out(line);
    }
    return status;
}

int ProfRun::runNormal(const QString &targetPath) {
    int status = PROF_OK;
    QElapsedTimer timer;
    timer.start();
    QString problem;
    const bool complete = mode.runPipeline({targetPath}, &problem);
    // Milliseconds to seconds, 1234 giving 1.234. Read straight after the pipeline, so sleeping,
    // sorting, saving and scoring are not included.
    const double seconds = double(timer.elapsed()) / 1000.0;
    if (!complete) {
        // The partial result is still reported, but the run is not a success.
        ProfReport::err(QStringLiteral("Err: ") + problem);
        status = PROF_FAILED;
    }

    Data *d = mode.data();
    const int nNode = d->nodeCount(Side::Both);
    const int nEdge = d->edgeCount(Side::Both);
    report.line(QStringLiteral("addDataTime[s],") + gText(seconds));
    report.line(QStringLiteral("nNode,%1").arg(nNode));
    report.line(QStringLiteral("nEdge,%1").arg(nEdge));
    ProfReport::out(QStringLiteral("  addDataTime[s],") + gText(seconds));
    ProfReport::out(QStringLiteral("  nNode,%1").arg(nNode));
    ProfReport::out(QStringLiteral("  nEdge,%1").arg(nEdge));

    ProfOptions::sleepLoudly(opt.sleepEnd);
    // Done before saving and listing, so both work on the sorted edges.
    mode.sortEdges();

    if (opt.bSave) {
        ProfReport::out(QStringLiteral(" save(%1) ...").arg(opt.savePath));
        ThreadDataSave saver(d, opt.savePath, true);
        saver.start(QThread::InheritPriority);
        // wait(100) returns false while the thread is still running, so the loop ends once the
        // saver has finished. The saver is a local object and must not be destroyed earlier.
        while (!saver.wait(100)) {
        }
        if (saver.isSucceeded()) {
            ProfReport::out(QStringLiteral(" save(%1) OK").arg(opt.savePath));
        } else {
            ProfReport::err(
                QStringLiteral("Err: save(%1) failed: %2").arg(opt.savePath, saver.resultMessage()));
            status = PROF_FAILED;
        }
    }

    // Listing and scoring also follow a failed pipeline or save, but the earlier failure keeps its
    // place as the status.
    const int scored = listAndScore();
    return status != PROF_OK ? status : scored;
}

int ProfRun::listAndScore() {
    int status = PROF_OK;
    // The answers are needed while the pairs are visited, but a read failure is reported where
    // the scoring starts: after the pair lines and their count.
    PairMultiset right, simi;
    QStringList unreadable;
    if (opt.bSummary) {
        for (auto [path, list] : {std::pair<QString, PairMultiset *>{opt.ansRight, &right},
                                  std::pair<QString, PairMultiset *>{opt.ansSimi, &simi}}) {
            if (path.isEmpty()) continue;
            QList<AnswerPair> pairs;
            if (!readAnswerPairs(path, pairs)) unreadable << path;
            // Answers go through the same comparablePath() and pairKeyOf() as the visited pairs
            // below; a key built in another way would not match.
            for (const AnswerPair &p : std::as_const(pairs))
                list->add(pairKeyOf(comparablePath(p.a), comparablePath(p.b)));
        }
    }

    const bool listLines = report.isOpen() && opt.edgeLine != 0;
    // A limit of 2 stops after two lines and 0 turns listing off through listLines. A negative
    // value, such as the default -1, counts away from 0 and so sets no limit.
    int remaining = opt.edgeLine;
    int count = 0;
    BinScore binScore;
    BandTable bands;
    const bool banded = mode.banded();

    // Nodes carry the paths as the walk found them, which differs between the modes; answers are
    // compared in one form. A node's form is worked out once (every pair of nodes may be visited).
    QHash<const Node *, QString> comparable;
    // Returns a copy, because the next insert may rehash the table and invalidate a reference
    // while the second node of a pair is looked up.
    auto comparableOf = [&](const Node *n) -> QString {
        auto it = comparable.find(n);
        if (it == comparable.end()) it = comparable.insert(n, comparablePath(n->path));
        return it.value();
    };
    // Handles one pair for both loops below: it writes the pair line while the limit allows, then
    // scores the pair. Using up the line limit does not stop the scoring.
    auto visit = [&](Node *a, Node *b, const ProfPairResult &r) {
        // Puts the smaller path first, so a pair is printed the same way whichever end comes
        // first: ends "b" and "a" give "a,b".
        const bool swap = b->path < a->path;
        const QString &pa = swap ? b->path : a->path;
        const QString &pb = swap ? a->path : b->path;
        if (listLines && remaining != 0) {
            report.line(csvField(pa) + QLatin1Char(',') + csvField(pb) + QLatin1Char(',') + r.text);
            ++count;
            --remaining;
        }
        if (!opt.bSummary) return;
        const QString key = pairKeyOf(comparableOf(a), comparableOf(b));
        if (banded)
            bands.add(key, r.sim, right, simi);
        else
            binScore.add(key, r.sameContent, right, simi);
    };
    // Nothing to list or score: the pairs need not be visited (every pair of many nodes is costly).
    auto needed = [&] { return opt.bSummary || (listLines && remaining != 0); };

    Data *d = mode.data();
    // With "-bootforce" every pair of nodes is judged, whether or not an edge joins it. Starting j
    // at i + 1 visits each pair once: 4 nodes give 6 pairs.
    if (opt.bBootForce) {
        const int n = d->nodeCount(Side::Both);
        for (int i = 0; i + 1 < n && needed(); ++i) {
            Node *a = d->nodeAt(i, Side::Both);
            for (int j = i + 1; j < n && needed(); ++j) {
                Node *b = d->nodeAt(j, Side::Both);
                if (a && b) visit(a, b, mode.pairResult(a, b));
            }
        }
    } else {
        QList<Node *> ends;
        // Target edges come first, so they use up the line limit before any Query edge is listed.
        for (Side side : {Side::Target, Side::Query}) {
            const int n = d->edgeCount(side);
            for (int i = 0; i < n && needed(); ++i) {
                Edge *e = d->edgeAt(i, side);
                if (!e) continue;
                mode.nodesOfEdge(e, side, ends);
                // An edge without two usable ends is passed over, neither listed nor scored.
                if (ends.size() < 2 || !ends.at(0) || !ends.at(1)) continue;
                visit(ends.at(0), ends.at(1), mode.edgeResult(e, ends.at(0), ends.at(1)));
            }
        }
    }

    if (listLines) {
        // count is the number of pair lines written, which a line limit can keep below the number
        // of pairs scored.
        const QString countLine = QStringLiteral("count,%1").arg(count);
        if (banded) {
            report.line(QString());
            ProfReport::out(QString());
        }
        report.line(countLine);
        ProfReport::out(countLine);
    }

    for (const QString &path : unreadable) {
        ProfReport::out(QStringLiteral("Err: parse error "));
        ProfReport::err(QStringLiteral("  ") + path);
        status = PROF_FAILED;
    }

    // The summary goes to the standard output even without a report file, since the report calls
    // then do nothing.
    if (opt.bSummary) {
        report.line(QString());
        const QStringList lines = banded ? bands.lines() : binScore.lines(right, simi);
        report.lines(lines);
        for (const QString &l : lines)
            ProfReport::out(l);
        if (banded) ProfReport::out(QString());
        if (banded && bands.nNoBand > 0)
            ProfReport::err(
                QStringLiteral("Warn: %1 pairs without a similarity (no image hash) are in no band")
                    .arg(bands.nNoBand));
    }
    return status;
}
