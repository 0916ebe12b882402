#pragma once
// The contents of one OpenCV group on disk: the file list a group node keeps and the histograms
// of its representative files.
#include "FeatureOpenCV.h"

#include <QList>
#include <QString>
#include <QStringList>

class ImgFeatureOpenCV;

// A folder: its image files (relative, sub-folders included, sorted by full path); a zip archive:
// its members but folder entries. Histograms of the files chosen by type. False (both lists
// empty) for a path that is neither.
bool openCVGroupContents(const QString &path, ImgFeatureOpenCV *extractor, int type, QStringList *files,
                         QList<FeatureOpenCV> *features);
// The same for a folder whose image files (absolute paths) are already listed.
void openCVGroupContentsOfList(const QString &dir, const QStringList &imagePaths, ImgFeatureOpenCV *extractor,
                               int type, QStringList *files, QList<FeatureOpenCV> *features);
// Representative type of new group nodes for a mode-list entry: its GRP_SIM_TYPE_LIST value when
// the list is that long, else GRP_SIM_TYPE_DEF.
int groupTypeOfEntry(int cacheId);
