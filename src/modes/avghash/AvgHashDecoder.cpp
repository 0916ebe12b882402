/*
 * Hashes an image from disk or memory by having the picker reduce it to the nbit x nbit pixels
 * that hashScaled needs. Both entries empty the output first, so a refused hash side leaves an
 * empty hash.
 */
#include "AvgHashDecoder.h"

#include "FeatureAvgHash.h"
#include "ImgFeatureAvgHash.h"

namespace {

PickSize square(int nbit) {
    return [nbit](const QSize &) { return QSize(nbit, nbit); };
}

} // namespace

AvgHashDecoder &AvgHashDecoder::forThisThread() {
    thread_local AvgHashDecoder decoder;
    return decoder;
}

void AvgHashDecoder::hashFile(const QString &path, int nbit, FeatureAvgHash *out) {
    out->clear();
    // Cleared before the side check, so an early return does not leave the previous image's route
    // or refusal on show.
    picker.clearLast();
    if (!ImgFeatureAvgHash::isValidBits(nbit)) return;
    ImgFeatureAvgHash::hashScaled(picker.pickFile(path, square(nbit)), nbit, out);
}

void AvgHashDecoder::hashBytes(const QString &name, const QByteArray &bytes, int nbit, FeatureAvgHash *out) {
    out->clear();
    picker.clearLast();
    if (!ImgFeatureAvgHash::isValidBits(nbit)) return;
    ImgFeatureAvgHash::hashScaled(picker.pickBytes(name, bytes, square(nbit)), nbit, out);
}
