#include "ImgFeatureAvgHash.h"

#include "AppSettings.h"
#include "AuxFastScale.h"
#include "AuxFile.h"
#include "AuxImage.h"
#include "AvgHashDecoder.h"

#include <QCoreApplication>
#include <QImage>
#include <QThread>
#include <memory>

bool ImgFeatureAvgHash::setModel(int m) {
    modelIndex = m;
    return setDetectorParam(settingStringList(USER0_DETECTOR + 2 * m));
}

ImgFeatureAvgHash *ImgFeatureAvgHash::newOfModel(int m) {
    auto *p = new ImgFeatureAvgHash;
    // Fifty user models, 0 to 49.
    if (m >= 0 && m < 50) p->setModel(m);
    return p;
}

bool ImgFeatureAvgHash::setDetectorParam(const QStringList &items) {
    if (items.isEmpty()) return false;
    if (items.first().toLower() != QLatin1String("avghash")) return false;
    int n = 8;
    if (items.size() > 1) {
        bool ok = false;
        const int v = items.at(1).toInt(&ok, 10);
        if (ok) n = v;
    }
    if (!isValidBits(n)) return false;
    nbit = n;
    return true;
}

QStringList ImgFeatureAvgHash::paramTextList() const {
    QStringList l;
    l << QStringLiteral("nbit,%1").arg(nbit);
    l << QStringLiteral("modelIndex,%1").arg(modelIndex);
    l << QStringLiteral("DetectorPara,") + settingStringList(USER0_DETECTOR + 2 * modelIndex).join(',');
    l << QStringLiteral("FeaturePara,") + settingStringList(USER0_FS + 2 * modelIndex).join(',');
    return l;
}

void ImgFeatureAvgHash::hashImage(const QImage &image, int nbit, FeatureAvgHash *out) {
    out->clear();
    if (image.isNull() || !isValidBits(nbit)) return;
    hashScaled(fastScaled(image, nbit, nbit), nbit, out);
}

void ImgFeatureAvgHash::hashScaled(const QImage &small, int nbit, FeatureAvgHash *out) {
    out->clear();
    if (small.isNull() || !isValidBits(nbit) || small.width() != nbit || small.height() != nbit) return;
    std::unique_ptr<uchar[]> grey(imageToGray8(small));
    if (!grey) return;
    const int stride = (nbit + 3) & ~3;
    long sum = 0;
    for (int y = 0; y < nbit; ++y)
        for (int x = 0; x < nbit; ++x)
            sum += grey[y * stride + x];
    const long mean = sum / (long(nbit) * nbit);
    const int nBits = nbit * nbit;
    QByteArray bytes((nBits + 7) / 8, '\0');
    int k = 0;
    for (int y = 0; y < nbit; ++y) {
        for (int x = 0; x < nbit; ++x, ++k) {
            if (grey[y * stride + x] > mean) bytes[k / 8] = char(uchar(bytes[k / 8]) | (0x80 >> (k % 8)));
        }
    }
    // Unused low bits of a last partial byte stay 0, so equal images keep equal hashes.
    out->hash = bytes;
}

namespace {

// Runs f with the calling thread's decoder; a picture refused for its size is reported as a
// skipped entry under name. Pipeline workers keep the decoder's image buffer for their next file;
// the main thread lives on, so it lets go of it.
template <typename F> void withDecoder(const QString &name, F f) {
    AvgHashDecoder &decoder = AvgHashDecoder::forThisThread();
    f(decoder);
    if (!decoder.lastRefusal().isEmpty()) reportSkippedEntry(name, decoder.lastRefusal());
    const QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) decoder.releaseBuffers();
}

} // namespace

void ImgFeatureAvgHash::getFeature(const QString &path, const ImgFeatureAvgHash *params,
                                   FeatureAvgHash *out) {
    out->clear();
    // Only regular files are decoded: a link to a device would be read without end.
    if (!isFile(path)) return;
    withDecoder(path, [&](AvgHashDecoder &d) { d.hashFile(path, params->nbit, out); });
}

void ImgFeatureAvgHash::getFeature(const QString &path, const QByteArray &bytes,
                                   const ImgFeatureAvgHash *params, FeatureAvgHash *out) {
    withDecoder(path, [&](AvgHashDecoder &d) { d.hashBytes(path, bytes, params->nbit, out); });
}

QDataStream &operator<<(QDataStream &out, const ImgFeatureAvgHash &p) {
    return out << qint32(p.nbit);
}

QDataStream &operator>>(QDataStream &in, ImgFeatureAvgHash &p) {
    qint32 n = 0;
    in >> n;
    if (in.status() != QDataStream::Ok) return in;
    if (!ImgFeatureAvgHash::isValidBits(n)) {
        in.setStatus(QDataStream::ReadCorruptData);
        return in;
    }
    p.nbit = n;
    return in;
}
