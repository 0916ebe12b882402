// Menu state refresh: every text, enabled state and check mark that mirrors a
// setting or the current mode is rewritten from the settings store.
#include "MWTavoBase.h"

#include "AppSettings.h"
#include "AuxFile.h"
#include "CmdMng.h"
#include "ModeInfo.h"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QMenu>

namespace {
// A similarity limit as the menus show it: single precision, up to six
// significant digits, no trailing zeros.
QString simText(double v) {
    // Going through float drops the digits that double arithmetic leaves behind, so
    // 0.30000000000000004 is shown as 0.3. The g format changes to exponent form for very small
    // values: 0.00001 appears as 1e-05.
    return QString::number(double(float(v)), 'g', 6);
}
} // namespace

// Finds the row for the mode and applies its columns to the matching actions and menus. It knows
// nothing of the job lock, so updateMenu has to switch the locked entries off again afterwards.
void MWTavoBase::applyModeEnables(int modeId) {
    // Columns: node zip, group filters, file filters, filter menus, feature type, limits, edge limit, file
    // view. -1 leaves the state unchanged.
    struct Row {
        // The modes that share this row. A new mode needs an entry in one of the rows, or its
        // menus keep the state of the mode before it.
        QList<int> ids;
        int zip, groupFilters, fileFilters, filterMenus, grpSimType, limits, limitEdge, fileView;
    };
    // Read across, BIN_GROUP turns on node zip, the group filters, the filter menus, the feature
    // type and the file view, and turns off the file filters and the limits. The rows that put -1
    // in both filter columns also disable the filter menus, so those entries are out of reach
    // whatever state they keep.
    static const Row rows[] = {
        {{ModeId::BIN_FILE}, 0, 0, 1, 1, 0, 0, 0, 0},
        {{ModeId::BIN_GROUP}, 1, 1, 0, 1, 1, 0, 0, 1},
        {{ModeId::BIN_DIR_PLAIN, ModeId::BIN_DIR_FULL}, 0, 1, 0, 1, 0, 0, 0, 1},
        {{ModeId::OPENCV_FILE, ModeId::AVGHASH_FILE, ModeId::COLOR_FILE}, 0, -1, -1, 0, 0, 1, 1, 0},
        {{ModeId::OPENCV_GROUP, ModeId::AVGHASH_GROUP, ModeId::COLOR_GROUP}, 1, -1, -1, 0, 1, 1, 1, 1},
        {{ModeId::COLOR_DIR_PLAIN, ModeId::COLOR_DIR_FULL, ModeId::OPENCV_DIR_PLAIN, ModeId::OPENCV_DIR_FULL},
         0,
         -1,
         -1,
         0,
         0,
         1,
         1,
         1},
        {{ModeId::RE_DIR}, 0, -1, -1, 0, 0, 0, 0, -1},
    };
    const Row *row = nullptr;
    for (const Row &r : rows)
        if (r.ids.contains(modeId)) row = &r;
    // A mode that is in no row, or an invalid id, changes nothing.
    if (!row) return;
    // QAction and QMenu have no common base with setEnabled, so the objects are passed as QObject
    // and cast to whichever they are. The values 0 and 1 convert to bool; -1 returns before the
    // loop.
    auto set = [](int v, std::initializer_list<QObject *> objects) {
        if (v < 0) return;
        for (QObject *o : objects) {
            if (auto *a = qobject_cast<QAction *>(o))
                a->setEnabled(v);
            else if (auto *m = qobject_cast<QMenu *>(o))
                m->setEnabled(v);
        }
    };
    set(row->zip, {actEditNodeZip});
    set(row->groupFilters, {actSimTypeGroupComplete, actSimTypeGroupDiffDName, actSimTypeGroupDiffFName,
                            actSimTypeGroupSubset, actSimTypeGroupSamePart});
    set(row->fileFilters, {actSimTypeFileComplete, actSimTypeFileDiffFName});
    set(row->filterMenus, {menuSimType});
    // The toolbar copy of the menu may not exist. When it does, it takes the same column as the
    // menu bar's, so the two stay alike.
    if (menuTBViewSimType) set(row->filterMenus, {menuTBViewSimType, menuTBViewSimType->menuAction()});
    set(row->grpSimType, {menuGrpSimType});
    set(row->limits, {actViewSimValLimitHigh, actViewSimValLimitLow});
    set(row->limitEdge, {actViewSimValLimitEdge});
    set(row->fileView, {actWindowFileView});
}

// Takes no arguments and reads the settings store, so a caller has to store its new value first
// and call this afterwards. The steps run in a fixed order because the later ones override enabled
// states set by the earlier ones.
void MWTavoBase::updateMenu() {
    // Before the settings are loaded there is nothing valid to show, so the menus stay as they
    // are.
    if (!settingLoaded()) return;
    AppSettings *st = AppSettings::instance();
    // 2.-3.
    menuEdit->setEnabled(true);
    menuView->setEnabled(true);
    if (menuTBMatchMode && iMode >= 0 && iMode < lModeCaptions.size())
        menuTBMatchMode->setTitle(lModeCaptions.at(iMode));
    // 4. While a job runs the lock keeps its entries off; they follow at unlock.
    applyModeEnables(currentModeId());
    // 5.
    const QList<QAction *> simTypes = agSimType->actions();
    const int simType = st->getInt(VIEW_SIM_TYPE);
    // A stored type outside the group leaves the check mark and the toolbar title alone instead of
    // indexing past the end.
    if (simType >= 0 && simType < simTypes.size()) {
        simTypes.at(simType)->setChecked(true);
        if (menuTBViewSimType) menuTBViewSimType->setTitle(simTypes.at(simType)->text());
    }
    // 6. Recent files: missing files are hidden, not removed from the setting.
    QStringList list = st->getStringList(RECENT_FILE_LIST);
    // The number shown is the smaller of the setting and the number of actions made for it, with a
    // negative setting taken as 0. With 10 actions and a setting of 5, the last five are hidden.
    const int n = std::min(int(lRecentFileActions.size()), std::max(0, st->getInt(RECENT_FILE_MAX)));
    for (int i = 0; i < lRecentFileActions.size(); ++i) {
        QAction *a = lRecentFileActions.at(i);
        if (i >= n) {
            a->setVisible(false);
            continue;
        }
        // Removing from the local copy pulls the next entry into place i, so action i gets the
        // i-th file that exists. For A missing, B present, C missing and D present, the first
        // action shows B, the second D and the third is hidden. slotFileRecentFile repeats this
        // skipping to turn a position back into an entry, so both must change together.
        while (i < list.size() && !QFile::exists(list.at(i)))
            list.removeAt(i);
        if (i < list.size()) {
            a->setText(lastNameOfPath(list.at(i)));
            a->setVisible(true);
        } else {
            a->setVisible(false);
        }
    }
    // Judged on the pruned copy: when at least one action is in use and only missing files are
    // stored, the clear entry disappears as well.
    actFileClearRecentFiles->setVisible(!list.isEmpty());
    // 7.
    actEditUndo->setEnabled(CmdMng::canUndo());
    actEditRedo->setEnabled(CmdMng::canRedo());
    // 8.
    const QString high = simText(st->getDouble(VIEW_SIM_VAL_LIMIT_HIGH));
    const QString low = simText(st->getDouble(VIEW_SIM_VAL_LIMIT_LOW));
    const QString edge = simText(st->getDouble(VIEW_SIM_VAL_LIMIT_EDGE));
    actViewSimValLimitHigh->setText(tr("Sim Value Limit High ... (%1)").arg(high));
    actViewSimValLimitHigh->setToolTip(tr("Set high sim value to view, change from %1 to ...").arg(high));
    actViewSimValLimitLow->setText(tr("Sim Value Limit Low ... (%1)").arg(low));
    actViewSimValLimitLow->setToolTip(tr("Set low sim value to view, change from %1 to ...").arg(low));
    actViewSimValLimitEdge->setText(tr("Sim Value Limit Edge ... (%1)").arg(edge));
    actViewSimValLimitEdge->setToolTip(tr("Set low sim value to new edge, change from %1 to ...").arg(edge));
    // The edge and the node filters use the same wording, so both sets of four actions are written
    // here. With v at 2 the texts read Lv==2, Lv!=2, Lv>=2 and Lv<=2.
    auto levelTexts = [this](QAction *eq, QAction *ne, QAction *over, QAction *under, int v) {
        eq->setText(tr("Equal (Lv==%1)").arg(v));
        eq->setToolTip(tr("Only equal level %1").arg(v));
        ne->setText(tr("Not Equal (Lv!=%1)").arg(v));
        ne->setToolTip(tr("Only not equal level %1").arg(v));
        over->setText(tr("Over (Lv>=%1)").arg(v));
        over->setToolTip(tr("Only over level %1").arg(v));
        under->setText(tr("Under (Lv<=%1)").arg(v));
        under->setToolTip(tr("Only under level %1").arg(v));
    };
    const int edgeLv = st->getInt(VIEW_EDGE_FILTER_LEVEL_VAL);
    levelTexts(actEdgeLevelFilterEqual, actEdgeLevelFilterNotEqual, actEdgeLevelFilterOver,
               actEdgeLevelFilterUnder, edgeLv);
    actViewEdgeLevelFilterThreshold->setText(tr("Threshoold ... (%1)").arg(edgeLv));
    actViewEdgeLevelFilterThreshold->setToolTip(tr("Change Threshold from %1 to ...").arg(edgeLv));
    const int limit = st->getInt(VIEW_LIMIT_EDGE);
    // Zero and negative limits mean no limit and are shown as inf.
    menuEdgeLimit->setTitle(limit > 0 ? tr("Edge Num Limit (%1)").arg(limit) : tr("Edge Num Limit (inf)"));
    const int nodeLv = st->getInt(VIEW_NODE_FILTER_LEVEL_VAL);
    levelTexts(actNodeLevelFilterEqual, actNodeLevelFilterNotEqual, actNodeLevelFilterOver,
               actNodeLevelFilterUnder, nodeLv);
    actViewNodeLevelFilterThreshold->setText(tr("Threshold ... (%1)").arg(nodeLv));
    actViewNodeLevelFilterThreshold->setToolTip(tr("Change Threshold from %1 to ...").arg(nodeLv));
    menuThumbSize->setTitle(tr("Thumbnail Size (%1x%2)")
                                .arg(st->getInt(VIEW_THUMBNAIL_SIZE_W))
                                .arg(st->getInt(VIEW_THUMBNAIL_SIZE_H)));
    actOptNNEMax->setText(tr("Num of NE Max ... (%1)").arg(st->getInt(NE_MAX)));
    // Sizes are stored in bytes and shown in whole megabytes, rounded down: 1572864 bytes appear
    // as 1.
    actOptAppSize->setText(tr("Max App Size [MB] ... (%1)").arg(st->getULongLong(APP_MAX_SIZE) / 1048576));
    actOptCacheAppSize->setText(
        tr("Cache App Size [MB] ... (%1)").arg(st->getULongLong(CACHE_APP_MAX_SIZE) / 1048576));
    actOptCacheBlockNum->setText(tr("Cache Block Num ... (%1)").arg(st->getInt(N_CACHE_BLOCK)));
    actOptNThread->setText(tr("Num Thread ... (%1)").arg(st->getInt(N_THREAD)));
    // 9.
    if (!st->getBool(VIEW_NODE_COMP_INV_ORDER)) {
        // The words in brackets name the end of the order that comes first. The two branches carry
        // the same five actions, so a text changed in one has to be changed in the other too.
        actNodeCompPath->setText(tr("Path (abc, xyz)"));
        actNodeCompPath->setToolTip(tr("Dir/File Path (abc, xyz)"));
        actNodeCompName->setText(tr("Name (abc, xyz)"));
        actNodeCompName->setToolTip(tr("Dir/File Name (abc, xyz)"));
        actNodeCompLevel->setText(tr("Level (small, big)"));
        actNodeCompLevel->setToolTip(tr("Node Level (small, big)"));
        actNodeCompDate->setText(tr("Date (old, new)"));
        actNodeCompDate->setToolTip(tr("Dir/File timestump (old, new)"));
        actNodeCompSize->setText(tr("Size (small, big)"));
        actNodeCompSize->setToolTip(tr("Dir/File size (small, big)"));
    } else {
        actNodeCompPath->setText(tr("Path (xyz, abc)"));
        actNodeCompPath->setToolTip(tr("Dir/File Path (xyz, abc)"));
        actNodeCompName->setText(tr("Name (xyz, abc)"));
        actNodeCompName->setToolTip(tr("Dir/File Name (xyz, abc)"));
        actNodeCompLevel->setText(tr("Level (big, small)"));
        actNodeCompLevel->setToolTip(tr("Node Level (big, small)"));
        actNodeCompDate->setText(tr("Date (new, old)"));
        actNodeCompDate->setToolTip(tr("Dir/File timestump (new, old)"));
        actNodeCompSize->setText(tr("Size (big, small)"));
        actNodeCompSize->setToolTip(tr("Dir/File size (big, small)"));
    }
    // 10.
    actViewColumnThumbNA->setChecked(st->getBool(VIEW_COL_THUMB_A));
    actViewColumnNameNA->setChecked(st->getBool(VIEW_COL_NAME_A));
    actViewColumnLevelNA->setChecked(st->getBool(VIEW_COL_LEVEL_A));
    actViewColumnThumbNB->setChecked(st->getBool(VIEW_COL_THUMB_B));
    actViewColumnNameNB->setChecked(st->getBool(VIEW_COL_NAME_B));
    actViewColumnLevelNB->setChecked(st->getBool(VIEW_COL_LEVEL_B));
    actViewColumnNameE->setChecked(st->getBool(VIEW_COL_SIM_VAL));
    actViewColumnLevelE->setChecked(st->getBool(VIEW_COL_SIM_LV));
    // 11.
    const bool thumbs = st->getBool(VIEW_THUMBNAIL);
    // Without thumbnails the entries that concern them are disabled. The column check marks keep
    // their stored value, so they are right again once thumbnails return.
    actEditReThumb->setEnabled(thumbs);
    actViewColumnThumbNA->setEnabled(thumbs);
    actViewColumnThumbNB->setEnabled(thumbs);

    // A job that runs keeps its locked entries off whatever the mode says.
    if (bMenuLock)
        for (QObject *o : lockedObjects()) {
            // The locked objects are a mix of actions and widgets, so both casts are tried. This
            // pass only disables, and it has to stay last because the steps above may just have
            // enabled some of the same entries.
            if (auto *a = qobject_cast<QAction *>(o)) a->setEnabled(false);
            if (auto *w = qobject_cast<QWidget *>(o)) w->setEnabled(false);
        }
}

void MWTavoBase::slotUpdateMenuEdit() {
    // Refreshes the two undo entries alone, without the file checks and text rewriting that
    // updateMenu does.
    actEditUndo->setEnabled(CmdMng::canUndo());
    actEditRedo->setEnabled(CmdMng::canRedo());
}
