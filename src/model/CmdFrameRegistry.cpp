/*
 * Maps a mode and a frame id to the live result frame that commands run on. Each mode has its own
 * static vector indexed by frame id, filled through the register functions and read by the lookups
 * that CmdEdit::onFrame uses. The registries do not own the frames: releasing one drops its
 * entries and leaves the frames alone. A lookup that finds nothing yields null, which the command
 * side reports through reportMissingCmdFrame.
 */
#include "CmdFrameRegistry.h"

#include "CmdMng.h"
#include "Logger.h"
#include "ModeInfo.h"

#include <QObject>
#include <QPointer>
#include <QVector>

namespace {

// A registry of one mode. An entry also watches its frame when the frame is a QObject, so that a
// command of a deleted frame finds null instead of a dangling pointer.
template <class T> class Registry {
public:
    // guarded is kept apart from guard because a null guard alone is ambiguous: the frame may have
    // been deleted, or it may never have been a QObject.
    struct Entry {
        T *frame = nullptr;
        QPointer<QObject> guard;
        bool guarded = false;
    };

    // A negative id is ignored, and an id used before is overwritten. A null frame is stored too,
    // which makes later lookups of that id return null.
    static void put(T *frame, int frameId) {
        if (frameId < 0) return;
        if (!entries) entries = new QVector<Entry>();
        // Grows with spare slots: id 3 on an empty vector makes 13 entries, so ids up to 12 fit
        // without another resize, and id 13 grows it to 23.
        if (frameId >= entries->size()) entries->resize(frameId + 10);
        Entry &e = (*entries)[frameId];
        e.frame = frame;
        // The frame interfaces do not derive from QObject, so this is a cross-cast that succeeds
        // only when the concrete frame class also inherits it.
        QObject *obj = dynamic_cast<QObject *>(frame);
        e.guard = obj;
        e.guarded = obj != nullptr;
    }

    static T *get(int frameId) {
        if (!entries) entries = new QVector<Entry>();
        if (frameId < 0 || frameId >= entries->size()) return nullptr;
        const Entry &e = entries->at(frameId);
        if (e.guarded && e.guard.isNull()) return nullptr;
        return e.frame;
    }

    // Resetting the pointer lets a later put start a new vector instead of using the deleted one.
    static void release() {
        delete entries;
        entries = nullptr;
    }

    static int size() { return entries ? int(entries->size()) : 0; }

    static QVector<Entry> *entries;
};

// One vector exists per frame interface, so equal ids in two modes do not collide.
template <class T> QVector<typename Registry<T>::Entry> *Registry<T>::entries = nullptr;

} // namespace

// A frame that does not implement the interface of modeId casts to null, and that null takes the
// slot. An unknown mode id registers nothing.
void registerCmdFrame(int modeId, QObject *frame, int frameId) {
    switch (modeId) {
    case ModeId::BIN_FILE:
        registerCmdFrameBinFile(dynamic_cast<CmdFrameBinFile *>(frame), frameId);
        break;
    case ModeId::OPENCV_FILE:
        registerCmdFrameOpenCVFile(dynamic_cast<CmdFrameOpenCVFile *>(frame), frameId);
        break;
    case ModeId::BIN_GROUP:
        registerCmdFrameBinGroup(dynamic_cast<CmdFrameBinGroup *>(frame), frameId);
        break;
    case ModeId::OPENCV_GROUP:
        registerCmdFrameOpenCVGroup(dynamic_cast<CmdFrameOpenCVGroup *>(frame), frameId);
        break;
    case ModeId::AVGHASH_FILE:
        registerCmdFrameAvgHashFile(dynamic_cast<CmdFrameAvgHashFile *>(frame), frameId);
        break;
    case ModeId::AVGHASH_GROUP:
        registerCmdFrameAvgHashGroup(dynamic_cast<CmdFrameAvgHashGroup *>(frame), frameId);
        break;
    default:
        break;
    }
}

void registerCmdFrameBinFile(CmdFrameBinFile *frame, int frameId) {
    Registry<CmdFrameBinFile>::put(frame, frameId);
}
CmdFrameBinFile *cmdFrameBinFile(int frameId) {
    return Registry<CmdFrameBinFile>::get(frameId);
}
void releaseCmdFramesBinFile() {
    Registry<CmdFrameBinFile>::release();
}

void registerCmdFrameBinGroup(CmdFrameBinGroup *frame, int frameId) {
    Registry<CmdFrameBinGroup>::put(frame, frameId);
}
CmdFrameBinGroup *cmdFrameBinGroup(int frameId) {
    return Registry<CmdFrameBinGroup>::get(frameId);
}
void releaseCmdFramesBinGroup() {
    Registry<CmdFrameBinGroup>::release();
}

void registerCmdFrameOpenCVFile(CmdFrameOpenCVFile *frame, int frameId) {
    Registry<CmdFrameOpenCVFile>::put(frame, frameId);
}
CmdFrameOpenCVFile *cmdFrameOpenCVFile(int frameId) {
    return Registry<CmdFrameOpenCVFile>::get(frameId);
}
void releaseCmdFramesOpenCVFile() {
    Registry<CmdFrameOpenCVFile>::release();
}

void registerCmdFrameOpenCVGroup(CmdFrameOpenCVGroup *frame, int frameId) {
    Registry<CmdFrameOpenCVGroup>::put(frame, frameId);
}
CmdFrameOpenCVGroup *cmdFrameOpenCVGroup(int frameId) {
    return Registry<CmdFrameOpenCVGroup>::get(frameId);
}
void releaseCmdFramesOpenCVGroup() {
    Registry<CmdFrameOpenCVGroup>::release();
}

void registerCmdFrameAvgHashFile(CmdFrameAvgHashFile *frame, int frameId) {
    Registry<CmdFrameAvgHashFile>::put(frame, frameId);
}
CmdFrameAvgHashFile *cmdFrameAvgHashFile(int frameId) {
    return Registry<CmdFrameAvgHashFile>::get(frameId);
}
void releaseCmdFramesAvgHashFile() {
    Registry<CmdFrameAvgHashFile>::release();
}

void registerCmdFrameAvgHashGroup(CmdFrameAvgHashGroup *frame, int frameId) {
    Registry<CmdFrameAvgHashGroup>::put(frame, frameId);
}
CmdFrameAvgHashGroup *cmdFrameAvgHashGroup(int frameId) {
    return Registry<CmdFrameAvgHashGroup>::get(frameId);
}
void releaseCmdFramesAvgHashGroup() {
    Registry<CmdFrameAvgHashGroup>::release();
}

// Counts slots, spare ones included, and not registered frames; it is 0 before the first
// registration and after a release.
int cmdFrameRegistrySize(int modeId) {
    switch (modeId) {
    case ModeId::BIN_FILE:
        return Registry<CmdFrameBinFile>::size();
    case ModeId::OPENCV_FILE:
        return Registry<CmdFrameOpenCVFile>::size();
    case ModeId::BIN_GROUP:
        return Registry<CmdFrameBinGroup>::size();
    case ModeId::OPENCV_GROUP:
        return Registry<CmdFrameOpenCVGroup>::size();
    case ModeId::AVGHASH_FILE:
        return Registry<CmdFrameAvgHashFile>::size();
    case ModeId::AVGHASH_GROUP:
        return Registry<CmdFrameAvgHashGroup>::size();
    default:
        return 0;
    }
}

// The constant false lets onFrame return this call directly as the failed result.
bool reportMissingCmdFrame(int modeId, int frameId) {
    Logger::warning(QStringLiteral("command: no frame %1 for mode %2").arg(frameId).arg(modeId));
    return false;
}

// Commands hold frame ids and not pointers, so emptying the registries before the undo stack
// leaves no command with a stale frame pointer.
void releaseCmdAll() {
    releaseCmdFramesBinFile();
    releaseCmdFramesBinGroup();
    releaseCmdFramesOpenCVFile();
    releaseCmdFramesOpenCVGroup();
    releaseCmdFramesAvgHashFile();
    releaseCmdFramesAvgHashGroup();
    CmdMng::release();
}
