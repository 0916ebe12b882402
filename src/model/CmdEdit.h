/*
 * Turns each edit into an object that holds its paths or names, a frame id and, for deletes, a
 * side, and leaves the actual file work to a result frame. redo and undo go through
 * CmdEdit::onFrame, which finds the frame by id and calls the matching operation with the
 * command's own members. Those members are passed by non-const reference, so what a frame writes
 * in one run is what the next run starts from. File and group kinds need different frame
 * interfaces, and a kind compiles only with a mode whose Frame has its operations.
 */
#pragma once

#include "CmdBase.h"
#include "CmdFactory.h"
#include "CmdFrameRegistry.h"
#include "ModeInfo.h"

#include <QObject>
#include <QString>
#include <QStringList>

// The edit commands of every mode. The commands of one kind do the same in every mode; a mode
// only decides which frame registry a command looks its frame up in and which texts it carries
// (the Bin modes have texts of their own, OpenCV and AvgHash share theirs). So each kind is one
// template over a mode, and the per-mode class names (CmdBinFile.h, CmdBinGroup.h, ...) name
// its instances.

struct CmdModeBinFile {
    using Frame = CmdFrameBinFile;
    // Has to stay a constant expression, because the factory uses it as a case label.
    static constexpr int modeId = ModeId::BIN_FILE;
    static constexpr bool binTexts = true;
    static Frame *frame(int frmId) { return cmdFrameBinFile(frmId); }
};

struct CmdModeOpenCVFile {
    using Frame = CmdFrameOpenCVFile;
    static constexpr int modeId = ModeId::OPENCV_FILE;
    static constexpr bool binTexts = false;
    static Frame *frame(int frmId) { return cmdFrameOpenCVFile(frmId); }
};

// Shows the same "CF" texts as the OpenCV file mode; the two differ in frame type, mode id and
// registry.
struct CmdModeAvgHashFile {
    using Frame = CmdFrameAvgHashFile;
    static constexpr int modeId = ModeId::AVGHASH_FILE;
    static constexpr bool binTexts = false;
    static Frame *frame(int frmId) { return cmdFrameAvgHashFile(frmId); }
};

// Its Frame derives from CmdGroupFrame, so it fits the CmdGroup templates and not the CmdNode
// ones.
struct CmdModeBinGroup {
    using Frame = CmdFrameBinGroup;
    static constexpr int modeId = ModeId::BIN_GROUP;
    static constexpr bool binTexts = true;
    static Frame *frame(int frmId) { return cmdFrameBinGroup(frmId); }
};

struct CmdModeOpenCVGroup {
    using Frame = CmdFrameOpenCVGroup;
    static constexpr int modeId = ModeId::OPENCV_GROUP;
    static constexpr bool binTexts = false;
    static Frame *frame(int frmId) { return cmdFrameOpenCVGroup(frmId); }
};

struct CmdModeAvgHashGroup {
    using Frame = CmdFrameAvgHashGroup;
    static constexpr int modeId = ModeId::AVGHASH_GROUP;
    static constexpr bool binTexts = false;
    static Frame *frame(int frmId) { return cmdFrameAvgHashGroup(frmId); }
};

namespace CmdEdit {

// Runs call on the command's frame; a frame that is not (or no longer) registered is reported
// and counts as a failed run.
template <class Mode, class Call> bool onFrame(int frmId, Call call) {
    // Looked up again on every run, since a command can outlive its frame and a stored pointer
    // could dangle.
    typename Mode::Frame *frame = Mode::frame(frmId);
    // The report returns false, which becomes the result of redo or undo; call is not run, so the
    // command's members stay as they were.
    if (!frame) return reportMissingCmdFrame(Mode::modeId, frmId);
    return call(*frame);
}

// tr gets its source text from a variable here, so callers wrap both literals in QT_TR_NOOP to let
// lupdate find them.
template <class Mode> QString text(const char *binText, const char *otherText) {
    return QObject::tr(Mode::binTexts ? binText : otherText);
}

// No space follows the comma: a.jpg and b.jpg give "a.jpg,b.jpg", and an empty list gives an empty
// string.
inline QString joined(const QStringList &names) {
    return names.join(QLatin1Char(','));
}

} // namespace CmdEdit

// File modes -------------------------------------------------------------------------------------

template <class Mode> class CmdNodeRenameOf : public CmdBase {
public:
    CmdNodeRenameOf(const QString &from, const QString &to, int frmId)
        : strFrom(from), strTo(to), iFrmId(frmId) {}
    // The generic lambda accepts whatever Frame the mode has. The frame may rewrite strTo as an
    // absolute, clean path, which undo and text then use.
    bool redo() override {
        return CmdEdit::onFrame<Mode>(iFrmId, [this](auto &f) { return f.redoNodeRename(strFrom, strTo); });
    }
    // The arguments stay in redo's order, because undoNodeRename itself goes from the second path
    // back to the first; exchanging them here would reverse the direction twice.
    bool undo() override {
        return CmdEdit::onFrame<Mode>(iFrmId, [this](auto &f) { return f.undoNodeRename(strFrom, strTo); });
    }
    QString text() const override {
        return CmdEdit::text<Mode>(QT_TR_NOOP("BF Node Rename to %1"), QT_TR_NOOP("CF Node Rename to %1"))
            .arg(strTo);
    }

    QString strFrom;
    QString strTo;
    int iFrmId;
};

// Holds a whole batch as one undo step. Entry i of lFrom belongs to entry i of lTo, so both lists
// need the same length and order.
template <class Mode> class CmdNodeRenameListOf : public CmdBase {
public:
    CmdNodeRenameListOf(const QStringList &from, const QStringList &to, int frmId)
        : lFrom(from), lTo(to), iFrmId(frmId) {}
    // A frame class that does not override redoNodeRenameList inherits a version that returns
    // false, and this run then fails without changes.
    bool redo() override {
        return CmdEdit::onFrame<Mode>(iFrmId, [this](auto &f) { return f.redoNodeRenameList(lFrom, lTo); });
    }
    bool undo() override {
        return CmdEdit::onFrame<Mode>(iFrmId, [this](auto &f) { return f.undoNodeRenameList(lFrom, lTo); });
    }
    // Shows whatever lTo holds now, so names the frame wrote during redo appear in place of the
    // requested ones.
    QString text() const override {
        return CmdEdit::text<Mode>(QT_TR_NOOP("BF Node List Rename to %1"), QT_TR_NOOP("CF Node List Rename to %1"))
            .arg(CmdEdit::joined(lTo));
    }

    QStringList lFrom;
    QStringList lTo;
    int iFrmId;
};

template <class Mode> class CmdNodeDeleteOf : public CmdBase {
public:
    // strDustPath starts empty, so changedNothing is true until a redo has written a dust path.
    CmdNodeDeleteOf(const QString &path, int frmId, Side side) : strPath(path), iFrmId(frmId), iSide(side) {}
    bool redo() override {
        return CmdEdit::onFrame<Mode>(
            iFrmId, [this](auto &f) { return f.redoNodeDelete(strPath, strDustPath, iSide); });
    }
    // Needs the dust path from the earlier redo. When the old path is taken, the frame writes a
    // free one into strPath, and the next redo deletes the file there.
    bool undo() override {
        return CmdEdit::onFrame<Mode>(
            iFrmId, [this](auto &f) { return f.undoNodeDelete(strPath, strDustPath, iSide); });
    }
    QString text() const override {
        return CmdEdit::text<Mode>(QT_TR_NOOP("BF Node Delete %1"), QT_TR_NOOP("CF Node Delete %1"))
            .arg(strPath);
    }
    // The file had gone before the delete (or its redo) came: its node left, nothing went into
    // the dust.
    bool changedNothing() const override { return strDustPath.isEmpty(); }

    QString strPath;
    // Written by the frame: where the file went in the dust folder.
    QString strDustPath;
    int iFrmId;
    Side iSide;
};

// Group modes ------------------------------------------------------------------------------------

template <class Mode> class CmdGroupFileRenameOf : public CmdBase {
public:
    CmdGroupFileRenameOf(const QString &dir, const QString &from, const QString &to, int frmId)
        : strDir(dir), strFrom(from), strTo(to), iFrmId(frmId) {}
    bool redo() override {
        return CmdEdit::onFrame<Mode>(iFrmId,
                                      [this](auto &f) { return f.redoFileRename(strDir, strFrom, strTo); });
    }
    bool undo() override {
        return CmdEdit::onFrame<Mode>(iFrmId,
                                      [this](auto &f) { return f.undoFileRename(strDir, strFrom, strTo); });
    }
    // Renaming a.jpg to b.jpg reads "BG File Rename from a.jpg to b.jpg" in the BIN_GROUP mode
    // when no translation is loaded.
    QString text() const override {
        return CmdEdit::text<Mode>(QT_TR_NOOP("BG File Rename from %1 to %2"),
                                   QT_TR_NOOP("OpenCVG File Rename from %1 to %2"))
            .arg(strFrom)
            .arg(strTo);
    }

    QString strDir;
    QString strFrom;
    QString strTo;
    int iFrmId;
};

template <class Mode> class CmdGroupFileListRenameOf : public CmdBase {
public:
    CmdGroupFileListRenameOf(const QString &dir, const QStringList &from, const QStringList &to, int frmId)
        : strDir(dir), lFrom(from), lTo(to), iFrmId(frmId) {}
    bool redo() override {
        return CmdEdit::onFrame<Mode>(iFrmId,
                                      [this](auto &f) { return f.redoFileListRename(strDir, lFrom, lTo); });
    }
    bool undo() override {
        return CmdEdit::onFrame<Mode>(iFrmId,
                                      [this](auto &f) { return f.undoFileListRename(strDir, lFrom, lTo); });
    }
    QString text() const override {
        return CmdEdit::text<Mode>(QT_TR_NOOP("BG FileList Rename from %1 to %2"),
                                   QT_TR_NOOP("OpenCVG FileList Rename from %1 to %2"))
            .arg(CmdEdit::joined(lFrom))
            .arg(CmdEdit::joined(lTo));
    }

    QString strDir;
    QStringList lFrom;
    QStringList lTo;
    int iFrmId;
};

template <class Mode> class CmdGroupFileDeleteOf : public CmdBase {
public:
    CmdGroupFileDeleteOf(const QString &dir, const QString &name, int frmId, Side side)
        : strDir(dir), strName(name), iFrmId(frmId), iSide(side) {}
    bool redo() override {
        return CmdEdit::onFrame<Mode>(
            iFrmId, [this](auto &f) { return f.redoFileDelete(strDir, strName, strDustPath, iSide); });
    }
    // strName is passed writable: if the file returns under another name, a later redo deletes it
    // by that name and text shows it.
    bool undo() override {
        return CmdEdit::onFrame<Mode>(
            iFrmId, [this](auto &f) { return f.undoFileDelete(strDir, strName, strDustPath, iSide); });
    }
    QString text() const override {
        return CmdEdit::text<Mode>(QT_TR_NOOP("BG File Delete %1"), QT_TR_NOOP("OpenCVG File Delete %1"))
            .arg(strName);
    }

    QString strDir;
    // Written by the frame on undo: the name the file got back.
    QString strName;
    // Written by the frame on redo: where the file went in the dust folder.
    QString strDustPath;
    int iFrmId;
    Side iSide;
};

template <class Mode> class CmdGroupFileMoveBetweenDirOf : public CmdBase {
public:
    // lNamesMoved begins as a copy of names, so both lists are filled before the first redo
    // reports the names really used.
    CmdGroupFileMoveBetweenDirOf(const QString &dirFrom, const QString &dirTo, const QStringList &names,
                                 int frmId)
        : strDirFrom(dirFrom), strDirTo(dirTo), lNames(names), lNamesMoved(names), iFrmId(frmId) {}
    bool redo() override {
        return CmdEdit::onFrame<Mode>(iFrmId, [this](auto &f) {
            return f.redoFileMoveBetweenDir(strDirFrom, strDirTo, lNames, lNamesMoved);
        });
    }
    // Both lists are needed: lNamesMoved tells the frame what to fetch from the target group, and
    // lNames receives what the files are called back in the source.
    bool undo() override {
        return CmdEdit::onFrame<Mode>(iFrmId, [this](auto &f) {
            return f.undoFileMoveBetweenDir(strDirFrom, strDirTo, lNames, lNamesMoved);
        });
    }
    QString text() const override {
        return CmdEdit::text<Mode>(QT_TR_NOOP("BG File Move %1"), QT_TR_NOOP("OpenCVG File Move %1"))
            .arg(CmdEdit::joined(lNames));
    }

    QString strDirFrom;
    QString strDirTo;
    // Names in the source group (written by the frame on undo).
    QStringList lNames;
    // Names in the target group (written by the frame on redo).
    QStringList lNamesMoved;
    int iFrmId;
};

template <class Mode> class CmdGroupDirRenameOf : public CmdBase {
public:
    CmdGroupDirRenameOf(const QString &from, const QString &to, int frmId)
        : strFrom(from), strTo(to), iFrmId(frmId) {}
    bool redo() override {
        return CmdEdit::onFrame<Mode>(iFrmId, [this](auto &f) { return f.redoDirRename(strFrom, strTo); });
    }
    bool undo() override {
        return CmdEdit::onFrame<Mode>(iFrmId, [this](auto &f) { return f.undoDirRename(strFrom, strTo); });
    }
    QString text() const override {
        return CmdEdit::text<Mode>(QT_TR_NOOP("BG Dir Rename to %1"), QT_TR_NOOP("OpenCVG Dir Rename to %1"))
            .arg(strTo);
    }

    QString strFrom;
    QString strTo;
    int iFrmId;
};

template <class Mode> class CmdGroupDirDeleteOf : public CmdBase {
public:
    CmdGroupDirDeleteOf(const QString &path, int frmId, Side side)
        : strPath(path), iFrmId(frmId), iSide(side) {}
    bool redo() override {
        return CmdEdit::onFrame<Mode>(
            iFrmId, [this](auto &f) { return f.redoDirDelete(strPath, strDustPath, iSide); });
    }
    bool undo() override {
        return CmdEdit::onFrame<Mode>(
            iFrmId, [this](auto &f) { return f.undoDirDelete(strPath, strDustPath, iSide); });
    }
    QString text() const override {
        return CmdEdit::text<Mode>(QT_TR_NOOP("BG Dir Delete %1"), QT_TR_NOOP("OpenCVG Dir Delete %1"))
            .arg(strPath);
    }
    // The folder or archive had gone before the delete (or its redo) came: its group left the
    // result, nothing went into the dust.
    bool changedNothing() const override { return strDustPath.isEmpty(); }

    QString strPath;
    // Set by the frame and never reset by the command itself, so changedNothing reports what the
    // frame last left here.
    QString strDustPath;
    int iFrmId;
    Side iSide;
};

template <class Mode> class CmdGroupDirSwapOf : public CmdBase {
public:
    CmdGroupDirSwapOf(const QString &pathA, const QString &pathB, int frmId)
        : strPathA(pathA), strPathB(pathB), iFrmId(frmId) {
        // Must run before the first redo, while both groups still stand at their old paths,
        // because dirSwapNewPaths asks the disk whether each one is a zip file. Two folders /x/a
        // and /y/b give strNewA = /x/b and strNewB = /y/a.
        dirSwapNewPaths(strPathA, strPathB, strNewA, strNewB);
    }
    bool redo() override {
        return CmdEdit::onFrame<Mode>(
            iFrmId, [this](auto &f) { return f.redoDirSwap(strPathA, strPathB, strNewA, strNewB); });
    }
    // Gets the same four paths in the same order as redo; the frame renames strNewA back to
    // strPathA and strNewB back to strPathB.
    bool undo() override {
        return CmdEdit::onFrame<Mode>(
            iFrmId, [this](auto &f) { return f.undoDirSwap(strPathA, strPathB, strNewA, strNewB); });
    }
    QString text() const override {
        return CmdEdit::text<Mode>(QT_TR_NOOP("BG Dir Swap %1 and %2"),
                                   QT_TR_NOOP("OpenCVG Dir Swap %1 and %2"))
            .arg(strPathA)
            .arg(strPathB);
    }

    QString strPathA;
    QString strPathB;
    // Each group takes the other's name in its own parent folder (computed when built).
    QString strNewA;
    QString strNewB;
    int iFrmId;
};
