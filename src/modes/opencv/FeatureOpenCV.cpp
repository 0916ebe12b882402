#include "FeatureOpenCV.h"

#include "GroupMatch.h"

#include <QIODevice>

#include <cmath>

float FeatureOpenCV::compare(const Feature &other) const {
    return intersection(static_cast<const FeatureOpenCV &>(other));
}

float FeatureOpenCV::intersection(const FeatureOpenCV &other) const {
    // Walk the smaller map and look each key up in the larger one.
    const bool thisSmaller = mHist.size() <= other.mHist.size();
    const QMap<int, float> &walk = thisSmaller ? mHist : other.mHist;
    const QMap<int, float> &look = thisSmaller ? other.mHist : mHist;
    float sum = 0.0f;
    for (auto it = walk.constBegin(); it != walk.constEnd(); ++it) {
        const float a = it.value();
        const float b = look.value(it.key(), 0.0f);
        sum += a > b ? b : a;
    }
    return sum;
}

bool FeatureOpenCV::operator==(const FeatureOpenCV &o) const {
    if (mHist.size() != o.mHist.size()) return false;
    for (auto it = mHist.constBegin(); it != mHist.constEnd(); ++it)
        if (o.mHist.value(it.key(), 0.0f) != it.value()) return false;
    return true;
}

QDataStream &FeatureOpenCV::write(QDataStream &out) const {
    out << quint32(mHist.size());
    // Largest key first, as the record format requires.
    auto it = mHist.constEnd();
    while (it != mHist.constBegin()) {
        --it;
        out << qint32(it.key()) << it.value();
    }
    return out;
}

namespace {

// Bytes one histogram entry takes in the stream with its current float precision.
qint64 entryBytes(const QDataStream &s) {
    return 4 + (s.floatingPointPrecision() == QDataStream::SinglePrecision ? 4 : 8);
}

// False when the device can tell that fewer than need bytes are left.
bool enoughLeft(QDataStream &s, qint64 need) {
    QIODevice *d = s.device();
    if (!d || d->isSequential()) return true;
    return d->bytesAvailable() >= need;
}

} // namespace

QDataStream &FeatureOpenCV::read(QDataStream &in) {
    mHist.clear();
    if (in.status() != QDataStream::Ok) return in;
    quint32 n = 0;
    in >> n;
    if (in.status() != QDataStream::Ok) return in;
    if (!enoughLeft(in, qint64(n) * entryBytes(in))) {
        in.setStatus(QDataStream::ReadPastEnd);
        return in;
    }
    QMap<int, float> h;
    for (quint32 i = 0; i < n; ++i) {
        qint32 key = 0;
        float v = 0.0f;
        in >> key >> v;
        if (in.status() != QDataStream::Ok) return in;
        // No extractor makes such a weight; the sorts of the tree split and the group matching
        // need an order on every weight.
        if (!std::isfinite(v)) {
            in.setStatus(QDataStream::ReadCorruptData);
            return in;
        }
        h.insert(key, v);
    }
    mHist = h;
    return in;
}

QDataStream &FeatureOpenCV::writeList(QDataStream &out, const QList<FeatureOpenCV> &list) {
    out << qint32(list.size());
    for (const FeatureOpenCV &f : list)
        f.write(out);
    return out;
}

bool FeatureOpenCV::readList(QDataStream &in, QList<FeatureOpenCV> *list) {
    list->clear();
    if (in.status() != QDataStream::Ok) return false;
    qint32 n = 0;
    in >> n;
    if (in.status() != QDataStream::Ok) return false;
    // Every record holds at least its 4-byte count.
    if (n < 0 || !enoughLeft(in, qint64(n) * 4)) {
        in.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    QList<FeatureOpenCV> read;
    read.reserve(n);
    for (qint32 i = 0; i < n; ++i) {
        FeatureOpenCV f;
        f.read(in);
        if (in.status() != QDataStream::Ok) return false;
        read.append(f);
    }
    *list = read;
    return true;
}

QDataStream &operator<<(QDataStream &out, const FeatureOpenCV &f) {
    return f.write(out);
}

QDataStream &operator>>(QDataStream &in, FeatureOpenCV &f) {
    return f.read(in);
}

bool featureListsEqualAll(const QList<FeatureOpenCV> &a, const QList<FeatureOpenCV> &b) {
    return sameEntries(a, b);
}

bool featureListContains(const QList<FeatureOpenCV> &list, const FeatureOpenCV &f) {
    return list.contains(f);
}

bool featureListsEqualByType(const QList<FeatureOpenCV> &a, const QList<FeatureOpenCV> &b, int type) {
    return representativesEqual(a, b, type);
}
