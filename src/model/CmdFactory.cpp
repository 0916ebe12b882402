#include "CmdFactory.h"

#include "AuxFile.h"
#include "CmdAvgHashFile.h"
#include "CmdAvgHashGroup.h"
#include "CmdBinFile.h"
#include "CmdBinGroup.h"
#include "CmdMng.h"
#include "CmdOpenCVFile.h"
#include "CmdOpenCVGroup.h"

namespace {

bool pushOrFail(CmdBase *cmd) {
    return cmd ? CmdMng::push(cmd) : false;
}

// The command of one kind for a file mode (1, 13, 20); null for any other mode id.
template <template <class> class Kind, class... Args> CmdBase *newFileCmd(int modeId, const Args &...args) {
    switch (modeId) {
    case CmdModeBinFile::modeId:
        return new Kind<CmdModeBinFile>(args...);
    case CmdModeOpenCVFile::modeId:
        return new Kind<CmdModeOpenCVFile>(args...);
    case CmdModeAvgHashFile::modeId:
        return new Kind<CmdModeAvgHashFile>(args...);
    default:
        return nullptr;
    }
}

// The command of one kind for a group mode (17, 19, 21); null for any other mode id.
template <template <class> class Kind, class... Args> CmdBase *newGroupCmd(int modeId, const Args &...args) {
    switch (modeId) {
    case CmdModeBinGroup::modeId:
        return new Kind<CmdModeBinGroup>(args...);
    case CmdModeOpenCVGroup::modeId:
        return new Kind<CmdModeOpenCVGroup>(args...);
    case CmdModeAvgHashGroup::modeId:
        return new Kind<CmdModeAvgHashGroup>(args...);
    default:
        return nullptr;
    }
}

// A group counts as a zip only when it is an existing file whose (lower-cased) suffix is "zip":
// a folder named x.zip is a folder.
bool isZipFile(const QString &path) {
    return isFile(path) && hasSuffix(path, QStringLiteral("zip"));
}

// Splits at the last "/": the parts before it joined again are the parent, the last part the name.
// (Unlike parentOfPath, a group right below the root gets the empty parent, so that
// parent + "/" + name gives the root again.)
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

} // namespace

void dirSwapNewPaths(const QString &pathA, const QString &pathB, QString &newA, QString &newB) {
    QString parentA, nameA, parentB, nameB;
    splitPath(pathA, parentA, nameA);
    splitPath(pathB, parentB, nameB);
    const bool zipA = isZipFile(pathA);
    const bool zipB = isZipFile(pathB);
    if (zipA && !zipB) {
        nameA = baseNameOfPath(nameA);
        nameB += QLatin1String(".zip");
    } else if (zipB && !zipA) {
        nameA += QLatin1String(".zip");
        nameB = baseNameOfPath(nameB);
    }
    newA = parentA + QLatin1Char('/') + nameB;
    newB = parentB + QLatin1Char('/') + nameA;
}

bool cmdNodeRename(int modeId, QString oldPath, QString newPath, int frmId) {
    return pushOrFail(newFileCmd<CmdNodeRenameOf>(modeId, oldPath, newPath, frmId));
}

bool cmdNodeRenameList(int modeId, QStringList oldPaths, QStringList newPaths, int frmId) {
    return pushOrFail(newFileCmd<CmdNodeRenameListOf>(modeId, oldPaths, newPaths, frmId));
}

bool cmdNodeDelete(int modeId, QString path, int frmId, Side side) {
    return pushOrFail(newFileCmd<CmdNodeDeleteOf>(modeId, path, frmId, side));
}

bool cmdGroupFileRename(int modeId, QString groupPath, QString oldName, QString newName, int frmId) {
    return pushOrFail(newGroupCmd<CmdGroupFileRenameOf>(modeId, groupPath, oldName, newName, frmId));
}

bool cmdGroupFileListRename(int modeId, QString groupPath, QStringList oldNames, QStringList newNames,
                            int frmId) {
    return pushOrFail(newGroupCmd<CmdGroupFileListRenameOf>(modeId, groupPath, oldNames, newNames, frmId));
}

bool cmdGroupFileDelete(int modeId, QString groupPath, QString fileName, int frmId, Side side) {
    return pushOrFail(newGroupCmd<CmdGroupFileDeleteOf>(modeId, groupPath, fileName, frmId, side));
}

bool cmdGroupFileMoveBetweenDir(int modeId, QString sourceGroup, QString targetGroup, QStringList names,
                                int frmId) {
    return pushOrFail(
        newGroupCmd<CmdGroupFileMoveBetweenDirOf>(modeId, sourceGroup, targetGroup, names, frmId));
}

bool cmdGroupDirRename(int modeId, QString oldPath, QString newPath, int frmId) {
    return pushOrFail(newGroupCmd<CmdGroupDirRenameOf>(modeId, oldPath, newPath, frmId));
}

bool cmdGroupDirDelete(int modeId, QString path, int frmId, Side side) {
    return pushOrFail(newGroupCmd<CmdGroupDirDeleteOf>(modeId, path, frmId, side));
}

bool cmdGroupDirSwap(int modeId, QString pathA, QString pathB, int frmId) {
    return pushOrFail(newGroupCmd<CmdGroupDirSwapOf>(modeId, pathA, pathB, frmId));
}
