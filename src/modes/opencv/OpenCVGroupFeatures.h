#pragma once
// Representative keypoint histograms of a group (folder, file list or zip archive): one histogram
// per entry chosen by the group similarity type (1 the first image, 2 the first two and the last
// two, 3 every image, any other type none), in entry order. An entry that does not decode or has
// no keypoints keeps its place with an empty histogram. Computed in the calling thread.

#include "AuxZip.h"
#include "FeatureOpenCV.h"

#include <QList>
#include <QStringList>

class ImgFeatureOpenCV;

// Entries are the paths; type 3 takes every path, image or not.
void openCVFeaturesOfDir(const QStringList &paths, const ImgFeatureOpenCV *extractor,
                         QList<FeatureOpenCV> *out, int type);
// Entries are folder + "/" + name.
void openCVFeaturesOfFileList(const QString &folder, const QStringList &names,
                              const ImgFeatureOpenCV *extractor, QList<FeatureOpenCV> *out, int type);
// Entries are the members as read from the archive, decoded in memory with the format their
// name's suffix gives.
void openCVFeaturesOfZip(const QList<FileData> &members, const ImgFeatureOpenCV *extractor,
                         QList<FeatureOpenCV> *out, int type);
