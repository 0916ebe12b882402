#pragma once
// The one image decoder of the window side: thumbnails, the viewer, the browser and the query list all
// decode through these, so that the size limit and the scale-while-decoding rule are the same everywhere.
#include "AuxZip.h"

#include <QImage>
#include <QSize>
#include <QString>

class QIODevice;

// Largest image a decoder may allocate, in megabytes: large enough for big photographs (Qt's own default
// of 256 MB refuses some of them), small enough that a crafted header cannot ask for all memory.
constexpr int IMAGE_DECODE_LIMIT_MB = 2048;

// Decodes from an open device. format may be empty (detected from the content). With a valid box the
// image comes out as QImage::scaled(box, Qt::KeepAspectRatio, Qt::FastTransformation) would give it, but
// formats that can scale while decoding (JPEG) do so. Null when nothing could be decoded or a box side is 0.
QImage decodeImage(QIODevice *device, const QByteArray &format, const QSize &box = QSize());

// From a file (format from the content).
QImage decodeImageFile(const QString &path, const QSize &box = QSize());

// From bytes held in memory; the format is the suffix of name (as a zip member or FileData carries it).
QImage decodeImageBytes(const QByteArray &bytes, const QString &name, const QSize &box = QSize());

// A FileData with a name is decoded from its bytes, otherwise the file at path.
QImage decodeImageSource(const QString &path, const FileData &member, const QSize &box = QSize());

// One member of a zip archive, read on its own (bounded by the zip reader's member limit).
QImage decodeZipMember(const QString &zipPath, const QString &memberName, const QSize &box = QSize());

// The size a box gives an image of this size (QSize::scaled with Qt::KeepAspectRatio).
QSize boxedSize(const QSize &imageSize, const QSize &box);
