/*
 * Reads answer and pair files into ordered pair keys, tabulates a result CSV against such keys,
 * and starts the headless runs. The readers turn each usable line into a key whose smaller path
 * comes first, so the order within a line does not matter. writeEvalCsv takes those keys out of
 * two multisets while it groups the results by similarity range. profMain only picks the mode; the
 * run itself is done by ProfRun with the adapter of that mode.
 */
#include "ProfileAux.h"

#include "AuxText.h"
#include "ProfReport.h"
#include "ProfRun.h"
#include "ProfScore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <cmath>

namespace {

// Lines of a text file in the local 8-bit encoding; false when it cannot be read.
bool readTextLines(const QString &path, QStringList &lines) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    // A file that ends with a newline yields a last empty line; callers drop it because it has too
    // few fields.
    lines = QString::fromLocal8Bit(f.readAll()).split(QLatin1Char('\n'));
    return true;
}

// CSV fields of a pair or result line; the first field holding the marker and every later
// field are dropped, so "#" comments out whole fields.
QStringList csvFieldsBeforeMarker(const QString &line) {
    QStringList fields = splitCsvLine(line, QLatin1Char(','), true);
    for (int i = 0; i < fields.size(); ++i) {
        // "a,b,#x,c" leaves a and b, while "a,b#x,c" leaves only a, too few for a pair.
        if (fields.at(i).contains(QLatin1Char('#'))) {
            fields = fields.mid(0, i);
            break;
        }
    }
    return fields;
}

QString answerEntryPath(QString field, const QString &base, const QString &dir) {
    if (field.startsWith(QLatin1Char('"')))
        field = field.size() >= 2 ? field.mid(1, field.size() - 2) : QString();
    // base is empty until a "#base" line sets it. Without one, "x/a.bin" in an answer file under
    // /d becomes "/d/x/a.bin", and an absolute entry stays as written.
    const QString p = base + field;
    return QDir::isAbsolutePath(p) ? p : dir + QLatin1Char('/') + p;
}

// Something is at the path and it is not a regular file (nor a link to one).
bool isNonRegular(const QString &path) {
    const QFileInfo fi(path);
    // A path where nothing exists gives false, so answers naming missing files are kept.
    return fi.exists() && !fi.isFile();
}

} // namespace

bool readAnswerPairs(const QString &path, QList<AnswerPair> &out) {
    const QFileInfo fi(path);
    if (!fi.isFile()) return false;
    QStringList lines;
    if (!readTextLines(path, lines)) return false;
    const QString dir = fi.absolutePath();
    QString base;
    QList<AnswerPair> pairs;
    int lineNo = 0;
    for (const QString &line : lines) {
        ++lineNo;
        // Tested before the comment check below, which would otherwise swallow it as a "#" line. A
        // base holds for the lines after it until the next one: "#base,set" in /d gives "/d/set/".
        if (line.startsWith(QLatin1String("#base"))) {
            const QStringList f = line.split(QLatin1Char(','), Qt::KeepEmptyParts);
            if (f.size() < 2) continue; // no value: the base stays as it was
            const QString v = f.at(1).trimmed();
            if (v.compare(QLatin1String("curpath"), Qt::CaseInsensitive) == 0)
                base = dir + QLatin1Char('/');
            else
                base = (QDir::isAbsolutePath(v) ? v : dir + QLatin1Char('/') + v) + QLatin1Char('/');
            continue;
        }
        if (line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1String("//"))) continue;
        const QStringList f = line.split(QLatin1Char(','), Qt::KeepEmptyParts);
        if (f.size() < 2) continue;
        const QString i = f.at(0).trimmed();
        const QString j = f.at(1).trimmed();
        // This only reports; the pair goes on through the checks below.
        if (i == j) ProfReport::err(QStringLiteral("i,j is same  src\\ProfileAux %1").arg(__LINE__));
        const QString pa = answerEntryPath(i, base, dir);
        const QString pb = answerEntryPath(j, base, dir);
        bool skip = false;
        // Stops at the first bad path, so a pair gives at most one warning.
        for (const QString &p : {pa, pb}) {
            if (isNonRegular(p)) {
                ProfReport::err(QStringLiteral("Warn: not a regular file, pair skipped: %1 (%2 line %3)")
                                    .arg(p, path)
                                    .arg(lineNo));
                skip = true;
                break;
            }
        }
        if (skip) continue;
        // Ordered after both paths are made absolute, because the base can change how they sort.
        pairs.append(pb < pa ? AnswerPair{pb, pa} : AnswerPair{pa, pb});
    }
    out += pairs;
    return true;
}

bool readAnswerFile(const QString &path, QStringList &keys) {
    QList<AnswerPair> pairs;
    if (!readAnswerPairs(path, pairs)) return false;
    // The pairs are already ordered, so this gives the same form as pairKeyOf. A pair listed twice
    // gives two keys, and so two possible hits.
    for (const AnswerPair &p : pairs)
        keys.append(p.a + QLatin1Char(',') + p.b);
    return true;
}

QStringList readPairFile(const QString &path) {
    QStringList keys;
    QStringList lines;
    // An unreadable file looks the same to the caller as one without pairs; writeEvalCsv then
    // simply finds no hits for that list.
    if (!QFileInfo(path).isFile() || !readTextLines(path, lines)) return keys;
    for (const QString &line : lines) {
        const QStringList f = csvFieldsBeforeMarker(line);
        // Paths are not made absolute here, so a pair file and a result CSV match only where they
        // spell them alike.
        if (f.size() >= 2) keys.append(pairKeyOf(f.at(0), f.at(1)));
    }
    return keys;
}

bool writeEvalCsv(const QString &outCsv, const QString &resultCsv, const QString &rightFile,
                  const QString &similarFile, float step) {
    // Written as a negated comparison so that a NaN step is refused too.
    if (!(step > 0.0f) || !std::isfinite(step)) return false;
    PairMultiset right(readPairFile(rightFile));
    PairMultiset similar(readPairFile(similarFile));
    QStringList lines;
    // Read before the output is opened, so an unreadable result CSV leaves an existing outCsv
    // untouched.
    if (!QFileInfo(resultCsv).isFile() || !readTextLines(resultCsv, lines)) return false;

    struct Counts {
        int right = 0, simi = 0, oth = 0;
    };
    // Sorted by range number, which lets firstKey and lastKey give the extremes below.
    QMap<qint64, Counts> ranges;
    for (const QString &line : lines) {
        const QStringList f = csvFieldsBeforeMarker(line);
        if (f.size() < 3) continue;
        bool ok = false;
        float sim = f.at(2).trimmed().toFloat(&ok);
        // An unusable similarity counts as 0 and lands in range 0; the line is not dropped.
        if (!ok || !std::isfinite(sim)) sim = 0.0f;
        // With step 0.05, a similarity of 0.97 gives about 19.4 and so range 19, printed as 0.95.
        // Rounding down puts -0.01 into range -1, not 0.
        const double q = std::floor(double(sim) / double(step));
        // A value millions of ranges away would only make millions of empty rows.
        if (std::fabs(q) > 1e6) continue;
        Counts &c = ranges[qint64(q)];
        const QString key = pairKeyOf(f.at(0), f.at(1));
        // Each result line counts once: a key on both lists goes to right first, and only a repeat
        // of it can reach similar.
        if (right.take(key))
            ++c.right;
        else if (similar.take(key))
            ++c.simi;
        else
            ++c.oth;
    }

    QFile out(outCsv);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return false;
    QStringList rows{QStringLiteral("range,right,simi,oth,sum")};
    Counts sum;
    if (!ranges.isEmpty()) {
        const qint64 top = qMax<qint64>(0, ranges.lastKey());
        // The table reaches up to at least range 0 and down to at least floor(1 / step). With step
        // 0.5 and only range 5 in use, the rows run from 5 to 2; with only range -3, from 0 to -3.
        const qint64 bottom = qMin<qint64>(ranges.firstKey(), qint64(std::floor(1.0 / double(step))));
        for (qint64 k = top; k >= bottom; --k) {
            // A range without results yields zero counts, so gaps are printed as zero rows.
            const Counts c = ranges.value(k);
            rows << QStringLiteral("%1,%2,%3,%4,%5")
                        .arg(QString::asprintf("%g", double(float(k) * step)))
                        .arg(c.right)
                        .arg(c.simi)
                        .arg(c.oth)
                        .arg(c.right + c.simi + c.oth);
            sum.right += c.right;
            sum.simi += c.simi;
            sum.oth += c.oth;
        }
    }
    rows << QStringLiteral("sum,%1,%2,%3,%4")
                .arg(sum.right)
                .arg(sum.simi)
                .arg(sum.oth)
                .arg(sum.right + sum.simi + sum.oth);
    QByteArray bytes;
    for (const QString &r : rows)
        bytes += r.toLocal8Bit() + '\n';
    const bool written = out.write(bytes) == bytes.size();
    out.close();
    // Checked after the close, since buffered bytes may reach the disk only then and a full disk
    // would show up there.
    return written && out.error() == QFileDevice::NoError;
}

int profMain(const QStringList &args) {
    if (args.isEmpty()) {
        ProfReport::err(QStringLiteral("Err: -prof needs a mode: bf, avghash or opencv"));
        ProfRun::writeUsageAll();
        return PROF_BAD_INPUT;
    }
    const QString &mode = args.first();
    // The whole list is passed on, mode word included, as ProfRun::run expects it first. The match
    // is case-sensitive.
    if (mode == QLatin1String("bf")) return profBinFile(args);
    if (mode == QLatin1String("opencv")) return profOpenCVFile(args);
    if (mode == QLatin1String("avghash")) return profAvgHash(args);
    ProfReport::err(QStringLiteral("Err: unknown mode \"%1\" (bf, avghash or opencv)").arg(mode));
    ProfRun::writeUsageAll();
    return PROF_BAD_INPUT;
}

int profBinFile(const QStringList &args) {
    // ProfRun keeps only a reference, so the adapter must live here until run returns.
    std::unique_ptr<ProfModeAdapter> mode = makeProfModeBin();
    return ProfRun(*mode).run(args);
}

int profAvgHash(const QStringList &args) {
    std::unique_ptr<ProfModeAdapter> mode = makeProfModeAvgHash();
    return ProfRun(*mode).run(args);
}

int profOpenCVFile(const QStringList &args) {
    std::unique_ptr<ProfModeAdapter> mode = makeProfModeOpenCV();
    // A new ProfRun for each call, so no options or report data carry over between runs.
    return ProfRun(*mode).run(args);
}
