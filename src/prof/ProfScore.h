#pragma once
// Scoring of an evaluation run against answer lists: pair keys, the answer multiset, the Bin hit
// and miss counts and the 21-band similarity table.
#include <QHash>
#include <QString>
#include <QStringList>

// Two paths joined by one comma, the one that sorts first (UTF-16 code units) in front.
QString pairKeyOf(const QString &a, const QString &b);
// The one spelling under which answer and result paths are compared, whatever form the walk or the
// answer file gave: absolute against the working folder, "." and ".." resolved, no doubled "/".
// Links are not resolved.
QString comparablePath(const QString &path);

// An answer list: every key with the number of times it is listed. Taking a key removes one
// occurrence, so each answer line can be hit at most once.
class PairMultiset {
public:
    PairMultiset() = default;
    explicit PairMultiset(const QStringList &keys);

    void add(const QString &key);
    // Removes one occurrence; false when the key is not (or no longer) listed.
    bool take(const QString &key);
    bool contains(const QString &key) const { return counts.value(key) > 0; }
    // Occurrences not taken yet.
    int remaining() const { return nLeft; }

private:
    QHash<QString, int> counts;
    int nLeft = 0;
};

// Bin run: plain hit counts.
class BinScore {
public:
    int nRightHit = 0;
    int nSimiHit = 0;

    // One scored pair. A pair whose two files differ in content (possible only when every pair
    // of nodes is scored) is never a hit.
    void add(const QString &key, bool sameContent, PairMultiset &right, PairMultiset &simi);
    // "nRightHit,nSimiHit,total", the hits, "nRightIgn,nSimiIgn,total", the answers not hit.
    QStringList lines(const PairMultiset &right, const PairMultiset &simi) const;
};

// OpenCV and AvgHash runs: counts per band of similarity; band i covers [i * 0.05, (i + 1) * 0.05).
class BandTable {
public:
    static constexpr int kBands = 21;

    int total[kBands] = {};
    int right[kBands] = {};
    int simi[kBands] = {};
    // Scored pairs whose similarity is not a number (two empty hashes): in no band.
    int nNoBand = 0;

    // Integer part of s * 20 (s single precision, the product in double precision, truncated
    // toward zero). Values beyond the table are clamped into it; -1 for a value that is not a
    // number.
    static int bandIndex(float s);
    // Lower bound of band i as printed ("%g" of the single-precision i * 0.05).
    static QString bandText(int i);

    void add(const QString &key, float s, PairMultiset &right, PairMultiset &simi);
    // The header "ival,total,nRightHit,nSimiHit,nR_S" and the rows from band 20 down to 0.
    QStringList lines() const;
};
