/*
 * Counts how many scored pairs appear on the answer lists. Both score classes take keys out of the
 * two multisets the caller passes in, and BinScore reports what remains there as not hit, so its
 * lines are final only after the last pair is added.
 */
#include "ProfScore.h"

#include <QDir>

#include <cmath>

QString pairKeyOf(const QString &a, const QString &b) {
    return b < a ? b + QLatin1Char(',') + a : a + QLatin1Char(',') + b;
}

QString comparablePath(const QString &path) {
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

PairMultiset::PairMultiset(const QStringList &keys) {
    for (const QString &k : keys)
        add(k);
}

void PairMultiset::add(const QString &key) {
    ++counts[key];
    ++nLeft;
}

bool PairMultiset::take(const QString &key) {
    auto it = counts.find(key);
    if (it == counts.end() || it.value() <= 0) return false;
    // A key listed twice can be taken twice; its entry goes with the last one, and nLeft stays the
    // sum of all counts.
    if (--it.value() == 0) counts.erase(it);
    --nLeft;
    return true;
}

void BinScore::add(const QString &key, bool sameContent, PairMultiset &right, PairMultiset &simi) {
    // Different content leaves both lists untouched, so the answer still counts as not hit.
    if (!sameContent) return;
    if (right.take(key)) ++nRightHit;
    if (simi.take(key)) ++nSimiHit;
}

QStringList BinScore::lines(const PairMultiset &right, const PairMultiset &simi) const {
    const int rLeft = right.remaining();
    const int sLeft = simi.remaining();
    return {QStringLiteral("nRightHit,nSimiHit,total"),
            QStringLiteral("%1,%2,%3").arg(nRightHit).arg(nSimiHit).arg(nRightHit + nSimiHit),
            QStringLiteral("nRightIgn,nSimiIgn,total"),
            QStringLiteral("%1,%2,%3").arg(rLeft).arg(sLeft).arg(rLeft + sLeft)};
}

int BandTable::bandIndex(float s) {
    if (std::isnan(s)) return -1;
    // 0.95f lies just under 0.95, so the double product is about 18.9999998 and gives band 18; a
    // float product would round to 19.
    const double scaled = double(s) * 20.0;
    if (scaled >= double(kBands - 1)) return kBands - 1;
    if (scaled <= 0.0) return 0;
    return int(scaled);
}

QString BandTable::bandText(int i) {
    return QString::asprintf("%g", double(float(i) * 0.05f));
}

void BandTable::add(const QString &key, float s, PairMultiset &rightList, PairMultiset &simiList) {
    const int i = bandIndex(s);
    if (i < 0) {
        ++nNoBand;
        return;
    }
    // The lists are tried independently: a key on both counts in both columns, and twice in nR_S.
    if (rightList.take(key)) ++right[i];
    if (simiList.take(key)) ++simi[i];
    ++total[i];
}

QStringList BandTable::lines() const {
    QStringList out{QStringLiteral("ival,total,nRightHit,nSimiHit,nR_S")};
    for (int i = kBands - 1; i >= 0; --i)
        out << QStringLiteral("%1,%2,%3,%4,%5")
                   .arg(bandText(i))
                   .arg(total[i])
                   .arg(right[i])
                   .arg(simi[i])
                   .arg(right[i] + simi[i]);
    return out;
}
