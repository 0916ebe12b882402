#pragma once
// What the three folder-pair views do differently: the keys each side's files are compared by (MD5s
// or image features), how a zip side gets keys of its own, the comparison itself with its cell texts
// and colours and the smallest size shown. The pair dialog and its fill job are shared; a view owns one
// strategy and hands a copy to the worker for every fill.
#include "AuxZip.h"
#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

class Feature;

// A table cell's text with its optional tooltip and colours (an invalid background: uncoloured).
struct PairCell {
    QString text;
    QString tip;
    QColor fg;
    QColor bg;
    bool marked() const { return bg.isValid(); }
};

// The comparison's cells of one row.
struct PairRowView {
    bool hasSim = false;
    PairCell sim;
    bool hasAnother = false;
    PairCell another;
    QColor sizeBg; // invalid: uncoloured
    QColor dateBg;
};

// One side as the fill job read it.
struct PairSideData {
    QString dir;
    QStringList files;
    bool zip = false;
    QList<FileData> members; // zip side: the listed image members in list order, with their bytes
    QList<qint64> sizes;     // per row, when the details were read
    QList<QDateTime> dates;
    // The Size and Date cell texts, made with the sizes and dates (the GUI thread only shows them).
    QStringList sizeTexts;
    QStringList dateTexts;
    qint64 total = 0;
    bool detail = false; // sizes and dates were read
};

struct PairCompareResult {
    QList<PairRowView> rows[2];
    int firstDiff[2] = {-1, -1};
};

class PairViewOps {
public:
    virtual ~PairViewOps();
    virtual std::unique_ptr<PairViewOps> clone() const = 0;
    // Smallest number shown in a Size cell (KiB).
    virtual int sizeFloor() const = 0;
    // True: the rows the comparison flags, not the numbering marks, choose where the tables scroll.
    virtual bool diffDrivesScroll() const { return false; }
    virtual int keyCount(int side) const = 0;
    // A zip side whose image members differ from the node's list gets one key per member (in order).
    virtual void rekeyZip(int side, const QList<FileData> &members) = 0;
    // Key i must belong to row i: a side with fewer keys than files (only representatives were kept)
    // gets keys for all its files; keys beyond the file list are dropped.
    virtual void fillMissingKeys(int side, const PairSideData &data, const std::atomic_bool &cancel) = 0;
    // False (out incomplete) once cancel is set.
    virtual bool compare(const PairSideData &a, const PairSideData &b, PairCompareResult *out,
                         const std::atomic_bool &cancel) const = 0;
    QString tr(const char *text) const;
};

// MD5 keys: several files of one side may share one MD5; any file whose MD5 is missing on the
// other side or occurs more than once is flagged, and the first flags choose the scroll position.
class Md5PairOps : public PairViewOps {
public:
    Md5PairOps() = default;
    void setKeys(const QList<QByteArray> &a, const QList<QByteArray> &b);
    std::unique_ptr<PairViewOps> clone() const override;
    int sizeFloor() const override { return 0; }
    bool diffDrivesScroll() const override { return true; }
    int keyCount(int side) const override { return keys[side].size(); }
    void rekeyZip(int side, const QList<FileData> &members) override;
    void fillMissingKeys(int side, const PairSideData &data, const std::atomic_bool &cancel) override;
    bool compare(const PairSideData &a, const PairSideData &b, PairCompareResult *out,
                 const std::atomic_bool &cancel) const override;
    const QList<QByteArray> &keysOf(int side) const { return keys[side]; }

private:
    QList<QByteArray> keys[2];
};

// Image-feature keys over the Feature base: files are paired one to one, most similar pair first.
class FeaturePairOps : public PairViewOps {
public:
    using FeatureList = QList<std::shared_ptr<const Feature>>;
    // Features of zip members (every member given, in order) and of files below a folder.
    using ZipKeys = std::function<void(const QList<FileData> &, FeatureList *)>;
    using FileKeys = std::function<void(const QString &, const QStringList &, FeatureList *)>;
    FeaturePairOps(ZipKeys zipKeys, FileKeys fileKeys);
    void setKeys(const FeatureList &a, const FeatureList &b);
    std::unique_ptr<PairViewOps> clone() const override;
    int sizeFloor() const override { return 1; }
    int keyCount(int side) const override { return keys[side].size(); }
    void rekeyZip(int side, const QList<FileData> &members) override;
    void fillMissingKeys(int side, const PairSideData &data, const std::atomic_bool &cancel) override;
    bool compare(const PairSideData &a, const PairSideData &b, PairCompareResult *out,
                 const std::atomic_bool &cancel) const override;

private:
    ZipKeys zipKeys;
    FileKeys fileKeys;
    FeatureList keys[2];
};

// A mode's feature list as the shared keys of FeaturePairOps.
template <class FeatureT> FeaturePairOps::FeatureList sharedFeatures(const QList<FeatureT> &list) {
    FeaturePairOps::FeatureList out;
    out.reserve(list.size());
    for (const FeatureT &f : list) out.append(std::make_shared<FeatureT>(f));
    return out;
}

// The ops of a feature mode whose keys come from its maker (null: no keys are made):
// zipFeatures(members, maker, &list) and dirFeatures(dir, names, maker, &list) fill a QList<FeatureT>.
template <class FeatureT, class MakerT, class ZipFeatures, class DirFeatures>
std::unique_ptr<FeaturePairOps> makeFeaturePairOps(const MakerT *maker, ZipFeatures zipFeatures,
                                                   DirFeatures dirFeatures) {
    auto zipKeys = [maker, zipFeatures](const QList<FileData> &members, FeaturePairOps::FeatureList *out) {
        if (!maker) return;
        QList<FeatureT> list;
        zipFeatures(members, maker, &list);
        *out = sharedFeatures(list);
    };
    auto fileKeys = [maker, dirFeatures](const QString &dir, const QStringList &names, FeaturePairOps::FeatureList *out) {
        if (!maker) return;
        QList<FeatureT> list;
        dirFeatures(dir, names, maker, &list);
        *out = sharedFeatures(list);
    };
    return std::make_unique<FeaturePairOps>(zipKeys, fileKeys);
}

// The numbering check of one side's names: one cell per row (unmarked rows have no background);
// firstMark is the smallest marked row, or the row count when none is marked.
QList<PairCell> pairSequenceMarks(const QStringList &names, int *firstMark);

// The one translation context of the pair views' texts, whichever mode's view shows them.
inline constexpr const char *kPairViewContext = "DlgFileViewPairBase";
