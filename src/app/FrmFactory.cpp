/*
 * Maps mode ids to the functions that build frames. registerBuiltInFrames() fills the one
 * process-wide table and create() looks a mode up there and runs its maker, so registration has to
 * come before the first create(). Makers that need a detector model resolve it from the settings
 * through slotModel() when the frame is made, not when the maker is registered, so a later
 * create() picks up a changed slot.
 */
#include "FrmFactory.h"

#include "Frm.h"
#include "AvgHashFileOps.h"
#include "BinFileOps.h"
#include "OpenCVFileOps.h"
#include "AppSettings.h"
#include "FileFrameOf.h"
#include "FrmDirCategory.h"
#include "AvgHashGroupOps.h"
#include "BinGroupOps.h"
#include "GroupFrameBase.h"
#include "ModeInfo.h"
#include "OpenCVGroupOps.h"

#include <QHash>

namespace {
// The table is a function-local static, so it exists from the first call on, whichever caller
// comes first.
QHash<int, FrmFactory::Maker> &makers() {
    static QHash<int, FrmFactory::Maker> m;
    return m;
}

// The user detector model a mode-list slot names (-1 without a slot).
int slotModel(int slot) {
    // A slot's setting ids lie 2 apart: slot 3 reads ACT_MODE_OPENCV0_DETECTOR + 6.
    return slot >= 0 && slot <= 39 ? AppSettings::instance()->getInt(ACT_MODE_OPENCV0_DETECTOR + 2 * slot) : -1;
}
} // namespace

void FrmFactory::registerMaker(int modeId, Maker maker) {
    if (maker)
        makers().insert(modeId, std::move(maker));
    else
        makers().remove(modeId);
}

bool FrmFactory::hasMaker(int modeId) {
    return makers().contains(modeId);
}

Frm *FrmFactory::create(int modeId, int frameId, int slot) {
    const auto it = makers().constFind(modeId);
    if (it == makers().constEnd()) return nullptr;
    return (*it)(frameId, slot);
}

void FrmFactory::clear() {
    makers().clear();
}

void registerBuiltInFrames() {
    // One line per frame class, e.g.
    //   FrmFactory::registerMaker(ModeId::BIN_FILE, [](int id, int) { return new FrmBinFile(id); });
    FrmFactory::registerMaker(ModeId::RE_DIR, [](int, int) { return new FrmDirCategory(); });
    FrmFactory::registerMaker(ModeId::BIN_FILE, [](int id, int) { return new FileFrameOf<CmdFrameBinFile>(id, std::make_unique<BinFileOps>()); });
    FrmFactory::registerMaker(ModeId::AVGHASH_FILE, [](int id, int slot) {
        return new FileFrameOf<CmdFrameAvgHashFile>(id, std::make_unique<AvgHashFileOps>(slotModel(slot)));
    });
    FrmFactory::registerMaker(ModeId::OPENCV_FILE, [](int id, int slot) {
        return new FileFrameOf<CmdFrameOpenCVFile>(id, std::make_unique<OpenCVFileOps>(slotModel(slot)));
    });
    FrmFactory::registerMaker(ModeId::BIN_GROUP, [](int id, int) {
        return new GroupFrameOf<CmdFrameBinGroup>(id, std::make_unique<BinGroupOps>());
    });
    FrmFactory::registerMaker(ModeId::AVGHASH_GROUP, [](int id, int slot) {
        return new GroupFrameOf<CmdFrameAvgHashGroup>(id, std::make_unique<AvgHashGroupOps>(slotModel(slot)));
    });
    // Unlike the makers above, this one hands over the slot number itself, not the model.
    FrmFactory::registerMaker(ModeId::OPENCV_GROUP, [](int id, int slot) {
        return new GroupFrameOf<CmdFrameOpenCVGroup>(id, std::make_unique<OpenCVGroupOps>(slot));
    });
}
