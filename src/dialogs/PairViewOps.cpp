/*
 * Holds the numbering check and the two strategies for comparing a folder pair. Each strategy
 * keeps one key list per side, indexed by row; fillMissingKeys() brings it to the length of the
 * file list before compare() fills one PairRowView per file. MD5 keys are matched by counting
 * equal values on both sides, feature keys by the pairs that pairFeatures() delivers. Rows without
 * a key keep their default, empty cells.
 */
#include "PairViewOps.h"

#include "AppSettings.h"
#include "AuxHash.h"
#include "AuxText.h"
#include "Feature.h"
#include "FeaturePairing.h"

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace {

const QColor kBlack(QStringLiteral("#000000"));
const QColor kWhite(QStringLiteral("#ffffff"));

QString trIn(const char *text) {
    return QCoreApplication::translate(kPairViewContext, text);
}

PairCell mark(const QColor &fg, const QColor &bg, const QString &tip) {
    PairCell c;
    c.fg = fg;
    c.bg = bg;
    c.tip = tip;
    return c;
}

} // namespace

PairViewOps::~PairViewOps() = default;

QString PairViewOps::tr(const char *text) const { return trIn(text); }

QList<PairCell> pairSequenceMarks(const QStringList &names, int *firstMark) {
    // Captures the last run of digits in the name, extension included: "page12_003.jpg" gives 003,
    // but "a01.jp2" gives 2.
    static const QRegularExpression re(QStringLiteral("(\\d+)\\D*$"));
    const QColor start0(QStringLiteral("#90ee90")), startN(QStringLiteral("#00ffff")),
        gap(QStringLiteral("#32cd32")), none(QStringLiteral("#556b2f"));
    QList<PairCell> out(names.size());
    int first = names.size();
    auto numberOf = [&](const QString &name, bool *ok) {
        const QRegularExpressionMatch m = re.match(name);
        *ok = false;
        // Digits too large for an int make toInt() clear ok, so such a name is marked like one
        // without a number.
        return m.hasMatch() ? m.captured(1).toInt(ok, 10) : 0;
    };
    // True until the first numbered name, which sets the start; only 1 is an unmarked start. For
    // the numbers 1, 2, 4, 5 only the 4 is marked, since each number is compared with the one
    // before it and not with the row index. A name without a number leaves prev alone, so 5, "x",
    // 6 marks only "x".
    bool phase1 = true;
    int prev = 0;
    for (int r = 0; r < names.size(); ++r) {
        bool ok = false;
        const int n = numberOf(names[r], &ok);
        PairCell c;
        if (!ok) {
            c = mark(kWhite, none, trIn("Not sequence number"));
        } else if (phase1) {
            if (n == 0)
                c = mark(kBlack, start0, trIn("Sequence number start 0"));
            else if (n != 1)
                c = mark(kBlack, startN, trIn("Sequence number start %1").arg(n));
            phase1 = false;
            prev = n;
        } else {
            if (n != prev + 1) c = mark(kBlack, gap, trIn("Not incr number from before line"));
            prev = n;
        }
        if (c.marked()) first = qMin(first, r);
        out[r] = c;
    }
    if (firstMark) *firstMark = first;
    return out;
}

// ---- MD5 ----


void Md5PairOps::setKeys(const QList<QByteArray> &a, const QList<QByteArray> &b) {
    keys[0] = a;
    keys[1] = b;
}

// The key lists are implicitly shared, so the copy is cheap, and new keys made in it do not reach
// the original.
std::unique_ptr<PairViewOps> Md5PairOps::clone() const { return std::make_unique<Md5PairOps>(*this); }

void Md5PairOps::rekeyZip(int side, const QList<FileData> &members) {
    keys[side].clear();
    for (const FileData &m : members) keys[side].append(md5OfBytes(m.data));
}

void Md5PairOps::fillMissingKeys(int side, const PairSideData &data, const std::atomic_bool &cancel) {
    QList<QByteArray> &k = keys[side];
    if (k.size() > data.files.size()) k = k.mid(0, data.files.size());
    // Equal lengths are taken as keys in row order, and no file is read.
    if (k.size() == data.files.size()) return;
    // The short list belongs to the representatives, not to the first rows: key every file anew.
    QList<QByteArray> all;
    all.reserve(data.files.size());
    for (int i = 0; i < data.files.size(); ++i) {
        // The new keys are still in a local list here, so a cancelled fill leaves the old ones in
        // place.
        if (cancel) return;
        // A row without a member gets an empty key, so that the keys after it keep their row.
        if (data.zip)
            all.append(i < data.members.size() ? md5OfBytes(data.members[i].data) : QByteArray());
        else
            all.append(AuxFile::md5(data.dir + QLatin1Char('/') + data.files[i]));
    }
    k = all;
}

bool Md5PairOps::compare(const PairSideData &a, const PairSideData &b, PairCompareResult *out,
                         const std::atomic_bool &cancel) const {
    const PairSideData *sides[2] = {&a, &b};
    // Both sides are counted in full before any row is judged. With left keys A, A, B and right
    // keys A, C, left rows 0 and 1 and right row 0 are flagged as 2 : 1, while B and C exist on
    // one side only. The first flagged row is then 0 on both sides.
    QHash<QByteArray, int> count[2];
    QHash<QByteArray, int> firstIndex[2];
    for (int s = 0; s < 2; ++s)
        for (int i = 0; i < keys[s].size(); ++i) {
            ++count[s][keys[s][i]];
            // Keeps the lowest row of each key, whose file name the other side shows when a key
            // occurs several times.
            if (!firstIndex[s].contains(keys[s][i])) firstIndex[s].insert(keys[s][i], i);
        }
    const QColor onlyOne(QStringLiteral("#c71585")), multi(QStringLiteral("#8a2be2"));
    for (int s = 0; s < 2; ++s) {
        const int o = 1 - s;
        // Bounds r for both lists, as compare() can also be called while a side has fewer or more
        // keys than files.
        const int n = qMin<int>(keys[s].size(), sides[s]->files.size());
        out->rows[s] = QList<PairRowView>(sides[s]->files.size());
        for (int r = 0; r < n; ++r) {
            const QByteArray &k = keys[s][r];
            PairRowView &v = out->rows[s][r];
            v.hasSim = v.hasAnother = true;
            if (!count[o].contains(k)) {
                v.sim = mark(kWhite, onlyOne, tr(s == 0 ? "Exist only left side" : "Exist only right side"));
                v.sim.text = QStringLiteral("--");
                if (out->firstDiff[s] < 0) out->firstDiff[s] = r;
                continue;
            }
            const int j = firstIndex[o].value(k);
            v.another.text = j < sides[o]->files.size() ? sides[o]->files[j] : QString();
            if (count[s].value(k) == 1 && count[o].value(k) == 1) {
                v.sim.text = QStringLiteral("1");
            } else {
                // The counts are given as left to right on both sides, so matching rows carry the
                // same tooltip.
                v.sim = mark(kWhite, multi,
                             tr("Left : Right = %1 : %2").arg(count[0].value(k)).arg(count[1].value(k)));
                v.sim.text = QStringLiteral("1");
                if (out->firstDiff[s] < 0) out->firstDiff[s] = r;
            }
        }
    }
    return !cancel;
}

// ---- features ----

FeaturePairOps::FeaturePairOps(ZipKeys zk, FileKeys fk) : zipKeys(std::move(zk)), fileKeys(std::move(fk)) {}

void FeaturePairOps::setKeys(const FeatureList &a, const FeatureList &b) {
    keys[0] = a;
    keys[1] = b;
}

// The copy shares the Feature objects and also copies the key functions with whatever they
// captured. The maker pointer captured in makeFeaturePairOps() must therefore outlive every copy.
std::unique_ptr<PairViewOps> FeaturePairOps::clone() const { return std::make_unique<FeaturePairOps>(*this); }

void FeaturePairOps::rekeyZip(int side, const QList<FileData> &members) {
    keys[side].clear();
    // Without a zip key function the side is left with no keys, and its rows then get no
    // comparison cells.
    if (zipKeys) zipKeys(members, &keys[side]);
}

void FeaturePairOps::fillMissingKeys(int side, const PairSideData &data, const std::atomic_bool &cancel) {
    FeatureList &k = keys[side];
    if (k.size() > data.files.size()) k = k.mid(0, data.files.size());
    if (k.size() == data.files.size() || cancel) return;
    // A few files at a time, so that a stop or a newer fill does not wait for the whole side.
    constexpr int kSlice = 16;
    FeatureList all;
    const int n = data.zip ? int(data.members.size()) : int(data.files.size());
    // 40 files are taken in slices starting at 0, 16 and 32, the last one holding 8. The slices
    // must be appended in order, because a key's position is its row.
    for (int i = 0; i < n; i += kSlice) {
        if (cancel) return;
        FeatureList part;
        if (data.zip) {
            if (zipKeys) zipKeys(data.members.mid(i, kSlice), &part);
        } else if (fileKeys) {
            fileKeys(data.dir, data.files.mid(i, kSlice), &part);
        }
        all.append(part);
    }
    // A zip side is keyed by its members, which may outnumber the listed files; surplus keys have
    // no row.
    if (all.size() > data.files.size()) all = all.mid(0, data.files.size());
    k = all;
}

bool FeaturePairOps::compare(const PairSideData &a, const PairSideData &b, PairCompareResult *out,
                             const std::atomic_bool &cancel) const {
    const int nA = qMin<int>(keys[0].size(), a.files.size());
    const int nB = qMin<int>(keys[1].size(), b.files.size());
    out->rows[0] = QList<PairRowView>(a.files.size());
    out->rows[1] = QList<PairRowView>(b.files.size());
    std::vector<FeaturePair> pairs;
    // The loop below uses c.i and c.j as row and file indexes unchecked, so it relies on the pairs
    // staying below nA and nB.
    if (!pairFeatures(keys[0], nA, keys[1], nB, cancel, &pairs)) return false;
    const QColor larger(QStringLiteral("#a0a0ff")), smaller(QStringLiteral("#ffa0a0")),
        otherRow(QStringLiteral("#ffff80"));
    for (const FeaturePair &c : pairs) {
        PairRowView &va = out->rows[0][c.i];
        PairRowView &vb = out->rows[1][c.j];
        const QString text = formatSimVal(double(c.s));
        va.hasSim = vb.hasSim = va.hasAnother = vb.hasAnother = true;
        va.sim = vb.sim = mark(kBlack, simValueColor(c.s), QString());
        va.sim.text = vb.sim.text = text;
        va.another.text = b.files[c.j];
        vb.another.text = a.files[c.i];
        // Colours the partner's name when the two files stand on different rows of their tables.
        if (c.i != c.j) {
            va.another.fg = vb.another.fg = kBlack;
            va.another.bg = vb.another.bg = otherRow;
        }
        // Sizes as listed: member sizes on a zip side, file sizes on a folder side.
        const qint64 sa = c.i < a.sizes.size() ? a.sizes[c.i] : 0;
        const qint64 sb = c.j < b.sizes.size() ? b.sizes[c.j] : 0;
        // Compares bytes, not the KiB shown: 1100 and 1500 bytes both read as 1, yet the cells are
        // coloured.
        if (sa != sb) {
            va.sizeBg = sa > sb ? larger : smaller;
            vb.sizeBg = sa > sb ? smaller : larger;
        }
        if (c.i < a.dates.size() && c.j < b.dates.size() && a.dates[c.i].isValid() && b.dates[c.j].isValid()) {
            const QString da = a.dates[c.i].toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
            const QString db = b.dates[c.j].toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
            // Compared as text, so differences below one second do not count. Year first and
            // fixed-width fields make the text order the same as the time order.
            if (da != db) {
                va.dateBg = da > db ? larger : smaller;
                vb.dateBg = da > db ? smaller : larger;
            }
        }
    }
    for (int s = 0; s < 2; ++s) {
        const int n = s == 0 ? nA : nB;
        for (int r = 0; r < n; ++r) {
            PairRowView &v = out->rows[s][r];
            // Rows that have a key but found no partner get "--" without a background colour.
            // Unlike the MD5 comparison, nothing here sets firstDiff, which keeps its -1.
            if (v.hasSim) continue;
            v.hasSim = true;
            v.sim.text = QStringLiteral("--");
        }
    }
    return !cancel;
}
