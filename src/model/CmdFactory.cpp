#include "CmdFactory.h"

#include "CmdAvgHashFile.h"
#include "CmdAvgHashGroup.h"
#include "CmdBinFile.h"
#include "CmdBinGroup.h"
#include "CmdMng.h"
#include "CmdOpenCVFile.h"
#include "CmdOpenCVGroup.h"

#include <QFileInfo>

namespace {

bool pushOrFail(CmdBase *cmd) {
    return cmd ? CmdMng::push(cmd) : false;
}

// A group counts as a zip only when it is an existing file whose (lower-cased) suffix is "zip":
// a folder named x.zip is a folder.
bool isZipFile(const QString &path) {
    const QFileInfo fi(path);
    return fi.isFile() && fi.suffix().toLower() == QLatin1String("zip");
}

// Splits at the last "/": the parts before it joined again are the parent, the last part the name.
void splitPath(const QString &path, QString &parent, QString &name) {
    const qsizetype i = path.lastIndexOf(QLatin1Char('/'));
    if (i < 0) {
        parent.clear();
        name = path;
    } else {
        parent = path.left(i);
        name = path.mid(i + 1);
    }
}

// The name less its last suffix.
QString withoutLastSuffix(const QString &name) {
    const qsizetype i = name.lastIndexOf(QLatin1Char('.'));
    return i < 0 ? name : name.left(i);
}

} // namespace

void dirSwapNewPaths(const QString &pathA, const QString &pathB, QString &newA, QString &newB) {
    QString parentA, nameA, parentB, nameB;
    splitPath(pathA, parentA, nameA);
    splitPath(pathB, parentB, nameB);
    const bool zipA = isZipFile(pathA);
    const bool zipB = isZipFile(pathB);
    if (zipA && !zipB) {
        nameA = withoutLastSuffix(nameA);
        nameB += QLatin1String(".zip");
    } else if (zipB && !zipA) {
        nameA += QLatin1String(".zip");
        nameB = withoutLastSuffix(nameB);
    }
    newA = parentA + QLatin1Char('/') + nameB;
    newB = parentB + QLatin1Char('/') + nameA;
}

bool cmdNodeRename(int modeId, QString oldPath, QString newPath, int frmId) {
    CmdBase *cmd = nullptr;
    switch (modeId) {
    case 1:
        cmd = new CmdBFNodeRename(oldPath, newPath, frmId);
        break;
    case 13:
        cmd = new CmdOpenCVFNodeRename(oldPath, newPath, frmId);
        break;
    case 20:
        cmd = new CmdAvgHashFileNodeRename(oldPath, newPath, frmId);
        break;
    }
    return pushOrFail(cmd);
}

bool cmdNodeDelete(int modeId, QString path, int frmId, int side) {
    CmdBase *cmd = nullptr;
    switch (modeId) {
    case 1:
        cmd = new CmdBFNodeDelete(path, frmId, side);
        break;
    case 13:
        cmd = new CmdOpenCVFNodeDelete(path, frmId, side);
        break;
    case 20:
        cmd = new CmdAvgHashFileNodeDelete(path, frmId, side);
        break;
    }
    return pushOrFail(cmd);
}

bool cmdGroupFileRename(int modeId, QString groupPath, QString oldName, QString newName, int frmId) {
    CmdBase *cmd = nullptr;
    switch (modeId) {
    case 17:
        cmd = new CmdBGFileRename(groupPath, oldName, newName, frmId);
        break;
    case 19:
        cmd = new CmdOpenCVGFileRename(groupPath, oldName, newName, frmId);
        break;
    case 21:
        cmd = new CmdAvgHashGroupFileRename(groupPath, oldName, newName, frmId);
        break;
    }
    return pushOrFail(cmd);
}

bool cmdGroupFileListRename(int modeId, QString groupPath, QStringList oldNames, QStringList newNames,
                            int frmId) {
    CmdBase *cmd = nullptr;
    switch (modeId) {
    case 17:
        cmd = new CmdBGFileListRename(groupPath, oldNames, newNames, frmId);
        break;
    case 19:
        cmd = new CmdOpenCVGFileListRename(groupPath, oldNames, newNames, frmId);
        break;
    case 21:
        cmd = new CmdAvgHashGroupFileListRename(groupPath, oldNames, newNames, frmId);
        break;
    }
    return pushOrFail(cmd);
}

bool cmdGroupFileDelete(int modeId, QString groupPath, QString fileName, int frmId, int side) {
    CmdBase *cmd = nullptr;
    switch (modeId) {
    case 17:
        cmd = new CmdBGFileDelete(groupPath, fileName, frmId, side);
        break;
    case 19:
        cmd = new CmdOpenCVGFileDelete(groupPath, fileName, frmId, side);
        break;
    case 21:
        cmd = new CmdAvgHashGroupFileDelete(groupPath, fileName, frmId, side);
        break;
    }
    return pushOrFail(cmd);
}

bool cmdGroupFileMoveBetweenDir(int modeId, QString sourceGroup, QString targetGroup, QStringList names,
                                int frmId) {
    CmdBase *cmd = nullptr;
    switch (modeId) {
    case 17:
        cmd = new CmdBGFileMoveBetweenDir(sourceGroup, targetGroup, names, frmId);
        break;
    case 19:
        cmd = new CmdOpenCVGFileMoveBetweenDir(sourceGroup, targetGroup, names, frmId);
        break;
    case 21:
        cmd = new CmdAvgHashGroupFileMoveBetweenDir(sourceGroup, targetGroup, names, frmId);
        break;
    }
    return pushOrFail(cmd);
}

bool cmdGroupDirRename(int modeId, QString oldPath, QString newPath, int frmId) {
    CmdBase *cmd = nullptr;
    switch (modeId) {
    case 17:
        cmd = new CmdBGDirRename(oldPath, newPath, frmId);
        break;
    case 19:
        cmd = new CmdOpenCVGDirRename(oldPath, newPath, frmId);
        break;
    case 21:
        cmd = new CmdAvgHashGroupDirRename(oldPath, newPath, frmId);
        break;
    }
    return pushOrFail(cmd);
}

bool cmdGroupDirDelete(int modeId, QString path, int frmId, int side) {
    CmdBase *cmd = nullptr;
    switch (modeId) {
    case 17:
        cmd = new CmdBGDirDelete(path, frmId, side);
        break;
    case 19:
        cmd = new CmdOpenCVGDirDelete(path, frmId, side);
        break;
    case 21:
        cmd = new CmdAvgHashGroupDirDelete(path, frmId, side);
        break;
    }
    return pushOrFail(cmd);
}

bool cmdGroupDirSwap(int modeId, QString pathA, QString pathB, int frmId) {
    CmdBase *cmd = nullptr;
    switch (modeId) {
    case 17:
        cmd = new CmdBGDirSwap(pathA, pathB, frmId);
        break;
    case 19:
        cmd = new CmdOpenCVGDirSwap(pathA, pathB, frmId);
        break;
    case 21:
        cmd = new CmdAvgHashGroupDirSwap(pathA, pathB, frmId);
        break;
    }
    return pushOrFail(cmd);
}
