#pragma once

#include "FeatureAvgHash.h"

#include <QByteArray>
#include <QDataStream>
#include <QString>
#include <QStringList>

class QImage;

// Parameters of the average hash of one AvgHash mode entry, read-only while pipelines run.
class ImgFeatureAvgHash {
public:
    static constexpr int kMinBits = 1;
    static constexpr int kMaxBits = 64;

    ImgFeatureAvgHash() = default;

    // Reads the detector list of user model m; false leaves nbit unchanged.
    bool setModel(int m);
    // New parameters of user model m for a mode entry; the defaults when m is below 0 or names
    // no AvgHash model. The caller owns them.
    static ImgFeatureAvgHash *newOfModel(int m);
    // Parses ("AvgHash" [, nbit]); false for an empty list, another detector or an nbit outside 1..64.
    bool setDetectorParam(const QStringList &items);
    QStringList paramTextList() const;

    static bool isValidBits(int n) { return n >= kMinBits && n <= kMaxBits; }

    // Hash of an image file; empty when it cannot be read.
    static void getFeature(const QString &path, const ImgFeatureAvgHash *params, FeatureAvgHash *out);
    // Hash of an image held in memory (a zip member named path). Empty bytes give an empty hash:
    // a member's name never leads to a disk file of that name.
    static void getFeature(const QString &path, const QByteArray &bytes, const ImgFeatureAvgHash *params,
                           FeatureAvgHash *out);
    // Hash of a decoded image: shrunk to nbit x nbit as QImage::scaled(..., Qt::FastTransformation)
    // does, reading only the pixels that the shrink picks.
    static void hashImage(const QImage &image, int nbit, FeatureAvgHash *out);
    // Hash of an image already shrunk to nbit x nbit.
    static void hashScaled(const QImage &small, int nbit, FeatureAvgHash *out);

    int nbit = 8;
    int modelIndex = 0;
};

QDataStream &operator<<(QDataStream &out, const ImgFeatureAvgHash &p);
// Reads nbit; a value outside 1..64 sets the stream status to ReadCorruptData and keeps nbit.
QDataStream &operator>>(QDataStream &in, ImgFeatureAvgHash &p);
