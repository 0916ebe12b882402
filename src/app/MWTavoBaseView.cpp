// View menu commands: each stores its view setting, hands it to the current
// frame and refreshes the menus. The settings are the state; the frame reads
// them when it rebuilds its table.
#include "MWTavoBase.h"

#include "AppSettings.h"
#include "Frm.h"
#include "Prompter.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <cmath>

namespace {

AppSettings *settings() {
    return AppSettings::instance();
}

// Writes v into the current mode's entry of a per-mode list (grown when short).
void setListEntry(int listId, int index, double v) {
    // The list is edited as a local copy, so nothing counts until setDoubleList() takes it back.
    // Growing fills the missing places with v as well: index 4 on a list of two sets entries 2, 3
    // and 4. A negative index leaves the stored list alone.
    QList<double> l = settings()->getDoubleList(listId);
    if (index < 0) return;
    while (l.size() <= index) l << v;
    l[index] = v;
    settings()->setDoubleList(listId, l);
}

// Writes the value in force and the list entry for the given mode together, so the two cannot
// drift apart.
void setLimit(int id, int listId, int index, double v) {
    settings()->setDouble(id, v);
    setListEntry(listId, index, v);
}

// Percent dialogs take whole numbers: 0.8 shows as 80.
bool askPercent(QWidget *parent, const QString &title, const QString &label, double current, double *out) {
    bool ok = false;
    // The dialog has no decimals, so a stored 0.756 is offered as 76 and comes back as 0.76 when
    // accepted. On cancel *out is not written; callers must test the result before they use it.
    const double v = Prompter::instance()->getDouble(parent, title, label, std::round(current * 100.0), 0, 100, 0, &ok);
    if (!ok) return false;
    *out = std::round(v) / 100.0;
    return true;
}

} // namespace

void MWTavoBase::slotEditReNodeRepair(bool on) {
    settings()->setBool(B_RENODE_REPAIR, on);
}

void MWTavoBase::slotViewSimType(QAction *action) {
    // The position in the action group is the stored value, so the order of the actions in
    // agSimType fixes what each number means. An action from outside the group gives -1 and
    // changes nothing.
    const int v = agSimType->actions().indexOf(action);
    if (v < 0) return;
    settings()->setInt(VIEW_SIM_TYPE, v);
    if (menuTBViewSimType) menuTBViewSimType->setTitle(action->text());
    if (Frm *frm = currentFrame()) frm->slotReView();
}

void MWTavoBase::slotViewGrpSimType(QAction *action) {
    const int p = agGrpSimType->actions().indexOf(action);
    if (p < 0) return;
    // Counted from 1, unlike the value in slotViewSimType(): position 0 is stored as 1. The number
    // goes to the current setting and to the list entry of iMode, and places missing before that
    // entry are filled with it too. The frame is not asked to redraw.
    const int v = p + 1;
    settings()->setInt(GRP_SIM_TYPE, v);
    QList<int> l = settings()->getIntList(GRP_SIM_TYPE_LIST);
    while (l.size() <= iMode) l << v;
    l[iMode] = v;
    settings()->setIntList(GRP_SIM_TYPE_LIST, l);
}

// A lowered view limit pulls the edge limit down with it; then edges are recomputed.
static void viewLimitCommand(MWTavoBase *w, int id, int listId) {
    AppSettings *st = settings();
    const double h = st->getDouble(id);
    const double e = st->getDouble(VIEW_SIM_VAL_LIMIT_EDGE);
    double v = 0;
    if (!askPercent(w, MWTavoBase::tr("Sim value limit view"), MWTavoBase::tr("val[%]="), h, &v)) return;
    setLimit(id, listId, w->iMode, v);
    // Lowered means below the edge limit, not below the previous view limit. With the edge at
    // 0.80, going from 0.90 to 0.85 only refreshes the view, while 0.70 also becomes the edge
    // limit and takes the slotEditReEdge() path.
    const bool lowered = v < e;
    if (lowered) setLimit(VIEW_SIM_VAL_LIMIT_EDGE, VIEW_SIM_VAL_LIMIT_EDGE_LIST, w->iMode, v);
    w->updateMenu();
    if (lowered)
        w->slotEditReEdge();
    else if (Frm *frm = w->currentFrame())
        frm->slotReView();
}

void MWTavoBase::slotViewSimValLimitHigh() {
    viewLimitCommand(this, VIEW_SIM_VAL_LIMIT_HIGH, VIEW_SIM_VAL_LIMIT_HIGH_LIST);
}

void MWTavoBase::slotViewSimValLimitLow() {
    viewLimitCommand(this, VIEW_SIM_VAL_LIMIT_LOW, VIEW_SIM_VAL_LIMIT_LOW_LIST);
}

// A raised edge limit pushes the view limits up; edges are recomputed in every case.
void MWTavoBase::slotViewSimValLimitEdge() {
    AppSettings *st = settings();
    const double h = st->getDouble(VIEW_SIM_VAL_LIMIT_HIGH);
    const double l = st->getDouble(VIEW_SIM_VAL_LIMIT_LOW);
    double v = 0;
    if (!askPercent(this, tr("Sim value limit edge"), tr("val="), st->getDouble(VIEW_SIM_VAL_LIMIT_EDGE), &v))
        return;
    setLimit(VIEW_SIM_VAL_LIMIT_EDGE, VIEW_SIM_VAL_LIMIT_EDGE_LIST, iMode, v);
    // With low at 0.60 and high at 0.80, an edge limit of 0.70 lifts low to 0.70 and leaves high
    // alone, while 0.90 lifts both to 0.90. High is compared only once low has been exceeded.
    if (v > l) {
        setLimit(VIEW_SIM_VAL_LIMIT_LOW, VIEW_SIM_VAL_LIMIT_LOW_LIST, iMode, v);
        if (v > h) setLimit(VIEW_SIM_VAL_LIMIT_HIGH, VIEW_SIM_VAL_LIMIT_HIGH_LIST, iMode, v);
    }
    updateMenu();
    // bMenuLock is set while a job holds the menus. The new limits are stored even then, but no
    // second computation is started on the result.
    if (Frm *frm = currentFrame(); frm && !bMenuLock) frm->slotReEdge();
}

void MWTavoBase::slotViewEdgeLevelFilter(QAction *action) {
    const int p = agEdgeLevelFilter->actions().indexOf(action);
    if (p < 0) return;
    // Stored counting from 1, so the first action gives 1. The node level filter, node name and
    // node comp commands below number their actions the same way.
    settings()->setInt(VIEW_EDGE_FILTER_LEVEL_ENUM, p + 1);
    if (Frm *frm = currentFrame()) frm->slotReView();
}

void MWTavoBase::slotViewNodeLevelFilter(QAction *action) {
    const int p = agNodeLevelFilter->actions().indexOf(action);
    if (p < 0) return;
    settings()->setInt(VIEW_NODE_FILTER_LEVEL_ENUM, p + 1);
    if (Frm *frm = currentFrame()) frm->slotReView();
}

// Shared by the edge and node thresholds; id selects the setting, and the dialog keeps it within 0
// to 255. A cancelled dialog leaves setting, frame and menus as they were.
static void levelThreshold(MWTavoBase *w, int id, const QString &title) {
    bool ok = false;
    const int v = Prompter::instance()->getInt(w, title, MWTavoBase::tr("val="), settings()->getInt(id), 0, 255, 1, &ok);
    if (!ok) return;
    settings()->setInt(id, v);
    if (Frm *frm = w->currentFrame()) frm->slotReView();
    w->updateMenu();
}

void MWTavoBase::slotViewEdgeLevelFilterThreshold() {
    levelThreshold(this, VIEW_EDGE_FILTER_LEVEL_VAL, tr("Edge filter level value"));
}

void MWTavoBase::slotViewNodeLevelFilterThreshold() {
    levelThreshold(this, VIEW_NODE_FILTER_LEVEL_VAL, tr("Node filter level value"));
}

void MWTavoBase::slotViewEdgeLimit(QAction *action) {
    AppSettings *st = settings();
    const int old = st->getInt(VIEW_LIMIT_EDGE);
    int next = old;
    const int p = agEdgeLimit->actions().indexOf(action);
    // The none and custom actions are recognised by pointer before the position is looked at, so
    // neither depends on its place in the group. No limit is stored as -1.
    if (action == actEdgeLimitNone) {
        next = -1;
    } else if (action == actEdgeLimitCustom) {
        bool ok = false;
        const int v = Prompter::instance()->getInt(this, tr("Limit number of view edge"), tr("Max="), old, 0,
                                                   2147483647, 1, &ok);
        if (ok) next = v;
    } else if (p >= 1 && p <= 5) {
        // Position 3 reads the setting VIEW_LIMIT_EDGE1 + 2. The five preset ids must therefore
        // stay consecutive, and the presets must keep places 1 to 5 in the group.
        next = st->getInt(VIEW_LIMIT_EDGE1 + p - 1);
    } else {
        return;
    }
    st->setInt(VIEW_LIMIT_EDGE, next);
    // A cancelled custom dialog or a repeated choice ends here, which spares the frame a needless
    // refresh.
    if (next == old) return;
    if (Frm *frm = currentFrame()) frm->slotReView();
    updateMenu();
}

void MWTavoBase::slotViewNodeName(QAction *action) {
    const int p = agNodeName->actions().indexOf(action);
    if (p < 0) return;
    settings()->setInt(VIEW_NODE_NAME, p + 1);
    if (Frm *frm = currentFrame()) frm->slotViewNodeName();
}

void MWTavoBase::slotViewNodeComp(QAction *action) {
    const int p = agNodeComp->actions().indexOf(action);
    if (p < 0) return;
    settings()->setInt(VIEW_NODE_COMP, p + 1);
    if (Frm *frm = currentFrame()) frm->slotViewNodeComp();
}

void MWTavoBase::slotViewNodeCompInverse() {
    // The new state is read from the action itself. Only a real change is stored and passed to the
    // frame; the menus are refreshed either way.
    const bool on = actViewNodeCompInverse->isChecked();
    if (on != settings()->getBool(VIEW_NODE_COMP_INV_ORDER)) {
        settings()->setBool(VIEW_NODE_COMP_INV_ORDER, on);
        if (Frm *frm = currentFrame()) frm->slotViewNodeComp();
    }
    updateMenu();
}

// The setting is stored even when no frame is open. Each column slot below pairs one setting with
// one Frm slot; a mismatched pair would toggle one column and remember another.
void MWTavoBase::setViewColumn(int setting, void (Frm::*toggle)(bool), bool on) {
    settings()->setBool(setting, on);
    if (Frm *frm = currentFrame()) (frm->*toggle)(on);
}
void MWTavoBase::slotViewColumnThumbNA(bool on) {
    setViewColumn(VIEW_COL_THUMB_A, &Frm::slotPopupViewColumnThumbNA, on);
}
void MWTavoBase::slotViewColumnNameNA(bool on) {
    setViewColumn(VIEW_COL_NAME_A, &Frm::slotPopupViewColumnNameNA, on);
}
void MWTavoBase::slotViewColumnLevelNA(bool on) {
    setViewColumn(VIEW_COL_LEVEL_A, &Frm::slotPopupViewColumnLevelNA, on);
}
void MWTavoBase::slotViewColumnThumbNB(bool on) {
    setViewColumn(VIEW_COL_THUMB_B, &Frm::slotPopupViewColumnThumbNB, on);
}
void MWTavoBase::slotViewColumnNameNB(bool on) {
    setViewColumn(VIEW_COL_NAME_B, &Frm::slotPopupViewColumnNameNB, on);
}
void MWTavoBase::slotViewColumnLevelNB(bool on) {
    setViewColumn(VIEW_COL_LEVEL_B, &Frm::slotPopupViewColumnLevelNB, on);
}
void MWTavoBase::slotViewColumnNameE(bool on) {
    setViewColumn(VIEW_COL_SIM_VAL, &Frm::slotPopupViewColumnNameE, on);
}
void MWTavoBase::slotViewColumnLevelE(bool on) {
    setViewColumn(VIEW_COL_SIM_LV, &Frm::slotPopupViewColumnLevelE, on);
}

void MWTavoBase::slotViewThumb(bool on) {
    settings()->setBool(VIEW_THUMBNAIL, on);
    updateMenu();
    if (Frm *frm = currentFrame()) frm->slotViewThumb(on);
}

void MWTavoBase::slotViewThumbSize(QAction *action) {
    AppSettings *st = settings();
    // Starts from the stored width, so a cancelled dialog writes the same size back and still
    // informs the frame. The stored height is not read: it follows the width, which keeps the size
    // square.
    int s = st->getInt(VIEW_THUMBNAIL_SIZE_W);
    const int p = agThumbSize->actions().indexOf(action);
    if (action == actThumbSizeCustom) {
        // Sides beyond 1024 pixels only cost memory; below 8 nothing is recognisable.
        bool ok = false;
        // The clamp affects only the number offered: a stored 2000 is shown as 1024, yet
        // cancelling keeps 2000.
        const int v = Prompter::instance()->getInt(this, tr("Thumbnail Size"), tr("val="), std::clamp(s, 8, 1024), 8,
                                                   1024, 1, &ok);
        if (ok && v >= 8 && v <= 1024) s = v;
    } else if (p >= 0 && p < 3) {
        // The three presets are read by offset, so their setting ids must be consecutive.
        s = st->getInt(VIEW_THUMBNAIL_SIZE1 + p);
    }
    st->setInt(VIEW_THUMBNAIL_SIZE_W, s);
    st->setInt(VIEW_THUMBNAIL_SIZE_H, s);
    updateMenu();
    if (Frm *frm = currentFrame()) frm->slotViewThumbSize(s, s);
}

void MWTavoBase::slotViewInfo(bool on) {
    // Stored before the frame is called, because slotStatusDataInfo() drops any text that arrives
    // while this setting is off.
    settings()->setBool(ALWAYS_VIEW_DATA_INFO, on);
    lblDataInfo->setVisible(on);
    if (Frm *frm = currentFrame()) {
        if (on)
            frm->updateAlwaysDataInfo();
        else
            frm->slotViewInfo();
    }
}
