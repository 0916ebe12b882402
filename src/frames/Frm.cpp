/*
 * Gives the main window a neutral answer for each call a frame does not override, so it can drive
 * different frames through one pointer type. The bodies keep no state and emit no signal, so
 * calling them in any order changes nothing. The class stays abstract all the same, because
 * slotDeleteQueryInfo has no default.
 */
#include "Frm.h"

Frm::Frm(QWidget *parent) : QFrame(parent) {}
// Runs after the derived frame's members are gone, so waiting for worker threads here would come
// too late.
Frm::~Frm() = default;

Frm::JobEnd Frm::lastJobEnd() const {
    return JobEnd::Done;
}
// Nothing is stored, so lastJobEnd still answers Done afterwards, not None; a frame that records
// its job ends has to override both.
void Frm::forgetLastJobEnd() {}

Data *Frm::getData() {
    return nullptr;
}
void Frm::setTableHeader() {}
void Frm::saveTableState() {}
void Frm::activateSubWindows() {}
void Frm::deactivateSubWindows() {}

// Unknown state counts as edited, so that a question is asked rather than data lost.
bool Frm::slotIsEdit() {
    return true;
}
QString Frm::slotGetDataPath() {
    return QString();
}
void Frm::slotInit() {}
void Frm::slotClearCache() {}
// True without looking at the path: success here does not mean that a graph exists, and getData
// may still return null.
bool Frm::slotLoad(QString) {
    return true;
}
bool Frm::slotLoadAdd(QString) {
    return true;
}
bool Frm::slotSave(QString, bool) {
    return true;
}
// Does not forward to the two-argument overload, so overriding one leaves the other a no-op that
// reports success.
bool Frm::slotSave(QString) {
    return true;
}
bool Frm::slotSaveAsComp(QString) {
    return true;
}
bool Frm::slotSaveAsUseCache(QString) {
    return true;
}
void Frm::slotSearchQuery(QStringList) {}
void Frm::slotAddTarget(QStringList) {}
void Frm::slotSelectAll() {}
void Frm::slotReThumb() {}
void Frm::slotReView() {}
void Frm::slotReEdge() {}
void Frm::slotReNode() {}
void Frm::slotReTarget() {}
void Frm::slotBaseDir() {}
void Frm::slotViewResizeRC(bool) {}
// Reaches the derived frame's override through the virtual call.
void Frm::slotViewResizeRC() {
    slotViewResizeRC(false);
}
void Frm::slotViewNodeComp() {}
void Frm::slotViewNodeName() {}
void Frm::slotViewThumb(bool) {}
void Frm::slotViewThumbSize(int, int) {}
QString Frm::strViewInfo() {
    return QString();
}
void Frm::slotViewInfo() {}
void Frm::updateAlwaysDataInfo() {}
void Frm::slotWindowFileView() {}
void Frm::slotWindowImageView() {}
void Frm::slotPopupDelete() {}
void Frm::slotPopupRename() {}
void Frm::slotDlgPlainFileView() {}
void Frm::slotPopupNodeLevelPlus() {}
void Frm::slotPopupNodeLevelMinus() {}
void Frm::slotPopupNodeLevelCustom() {}
void Frm::slotPopupEdgeLevelPlus() {}
void Frm::slotPopupEdgeLevelMinus() {}
void Frm::slotPopupEdgeLevelCustom() {}
void Frm::slotPopupFileZip() {}
void Frm::slotPopupViewColumnThumbNA(bool) {}
void Frm::slotPopupViewColumnNameNA(bool) {}
void Frm::slotPopupViewColumnLevelNA(bool) {}
void Frm::slotPopupViewColumnThumbNB(bool) {}
void Frm::slotPopupViewColumnNameNB(bool) {}
void Frm::slotPopupViewColumnLevelNB(bool) {}
void Frm::slotPopupViewColumnNameE(bool) {}
void Frm::slotPopupViewColumnLevelE(bool) {}
void Frm::slotLevelPlus() {}
void Frm::slotLevelMinus() {}
void Frm::slotProgressStop(bool) {}
void Frm::lockTableSortForThread() {}
void Frm::unlockTableSortForThread() {}
void Frm::setTableSortingDisable() {}
void Frm::setTableSortingEnable() {}
void Frm::slotTableVScrollValueChanged(int) {}
// The edge is neither kept nor deleted here.
void Frm::slotAddNewEdge(Edge *) {}
void Frm::slotUpdateEdge(Edge *) {}
void Frm::slotDeleteNode(Node *) {}
