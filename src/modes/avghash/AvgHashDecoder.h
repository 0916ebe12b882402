#pragma once
// Reads images for the average hash at little more than the cost of decoding them (see
// ImagePicker): only the nbit x nbit pixels the hash needs are kept. The hashes equal those of a
// plain QImage::load followed by ImgFeatureAvgHash::hashImage.
#include "ImagePicker.h"

#include <QString>

class FeatureAvgHash;

class AvgHashDecoder {
public:
    using Route = ImagePicker::Route;

    AvgHashDecoder() = default;
    AvgHashDecoder(const AvgHashDecoder &) = delete;
    AvgHashDecoder &operator=(const AvgHashDecoder &) = delete;

    // Hash of an image file, its format found as QImage::load finds it; empty when unreadable.
    void hashFile(const QString &path, int nbit, FeatureAvgHash *out);
    // Hash of an image held in memory (a zip member called name), its format given by the name's
    // suffix as QImage::load(device, suffix) takes it; empty bytes give an empty hash.
    void hashBytes(const QString &name, const QByteArray &bytes, int nbit, FeatureAvgHash *out);

    Route lastRoute() const { return picker.lastRoute(); }
    // Why the last image was not hashed when it was refused for its size; empty otherwise.
    const QString &lastRefusal() const { return picker.lastRefusal(); }
    // Lets go of the decoded image kept for the next file.
    void releaseBuffers() { picker.releaseBuffers(); }

    // The calling thread's decoder: pipeline workers keep theirs, with its buffers, until they end.
    static AvgHashDecoder &forThisThread();

private:
    ImagePicker picker;
};
