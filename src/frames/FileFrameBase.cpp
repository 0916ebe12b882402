#include "FileFrameBase.h"

#include "AppSettings.h"
#include "ComputeJob.h"
#include "Data.h"
#include "Edge.h"
#include "Node.h"
#include "AuxFile.h"
#include "CmdFactory.h"
#include "CmdMng.h"
#include "DlgImageViewer.h"
#include "DlgQuery.h"
#include "Prompter.h"
#include "ThreadDataSave.h"
#include "ThreadDataSaveCSV.h"
#include "AuxDust.h"
#include "ThreadCheckExist.h"
#include "AuxSys.h"
#include "AuxText.h"
#include "Logger.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QSet>
#include <QTableView>

namespace {

AppSettings *settings() {
    return AppSettings::instance();
}

} // namespace

FileFrameBase::FileFrameBase(int frameId, std::unique_ptr<FileModeOps> o, QWidget *parent)
    : ResultFrameBase(frameId, parent), ops(std::move(o)), data(ops->newData()) {
    initFrame();
}

FileFrameBase::~FileFrameBase() {
    // A delete series of this frame ends here; its steps would reach a frame being destroyed.
    CmdMng::abandonRun(this);
    // Jobs, loaders and the restore worker work for data: they stop before it goes.
    stopWorkers();
}

void FileFrameBase::clearData() {
    dropRestores(Side::Both);
    ops->clear(data.get());
}

void FileFrameBase::clearQueryData() {
    dropRestores(Side::Query);
    ResultFrameBase::clearQueryData();
}

void FileFrameBase::endsOfEdge(Edge *edge, QList<Node *> &out, Side side) {
    ops->nodesOfEdge(data.get(), edge, out, side);
}

bool FileFrameBase::passesValue(const Edge *edge, int compType) const {
    if (const RowRules *r = rowRules()) return ops->passesValueWithin(edge, compType, r->simLow, r->simHigh);
    return ops->passesValue(edge, compType);
}

void FileFrameBase::reviewRange(Side side, int *first, int *end) {
    data->sortEdges_lock(side);
    ops->reviewRange(data.get(), side, first, end);
}

bool FileFrameBase::reviewKeeps(const Edge *edge, int side) const {
    return !ops->reviewFiltersValue() || ops->passesValue(edge, side);
}

ComputeJob *FileFrameBase::newAddTargetJob(const QStringList &targets, bool reTarget) {
    return ops->newAddTarget(data.get(), targets, reTarget);
}

bool FileFrameBase::readsLegacyVersion(float version) const {
    return version < 5;
}

QThread *FileFrameBase::newLegacyLoader(Data *into, const QString &path) {
    return ops->newLegacyLoader(into, path);
}

QVariant FileFrameBase::simCellData(const PairRow &row, int role) const {
    return row.edge ? ops->simCellData(row.edge, role) : QVariant();
}

// ---------------------------------------------------------------- load and save

ThreadDataFile *FileFrameBase::newSaver(const QString &path, bool saveAll, bool *resultFile) {
    // A CSV export is not the result's file: the path of the result stays.
    const bool csv = ops->savesCsv() && QFileInfo(path).suffix().toLower() == QLatin1String("csv");
    *resultFile = !csv;
    if (csv) return new ThreadDataSaveCSV(data.get(), path, saveAll);
    return new ThreadDataSave(data.get(), path, saveAll);
}

bool FileFrameBase::slotSave(QString path) {
    return settings()->getBool(B_CACHE_MEM) ? slotSaveAsUseCache(path) : slotSaveAsComp(path);
}

// ---------------------------------------------------------------- rename and delete

void FileFrameBase::slotPopupNodeRename() {
    if (refuseWhileBusy()) return;
    const QModelIndex cur = table->currentIndex();
    if (!cur.isValid()) return;
    Node *node = nodeOfCell(cur.row(), cur.column());
    if (!node) return;
    const QString path = node->path;
    if (!QFileInfo::exists(path)) {
        removeNodeRows(node);
        data->removeNode(node);
        delete node;
        updateAlwaysDataInfo();
        return;
    }
    const QString newPath = askNewName(path, false);
    if (!newPath.isEmpty()) slotRenameNode(node, newPath);
}

bool FileFrameBase::slotRenameNode(Node *node, const QString &newPath) {
    if (!node) return false;
    return cmdNodeRename(ops->modeId(), node->path, newPath, frameId());
}

bool FileFrameBase::redoNodeRename(QString &oldPath, QString &newPath) {
    // Renames wait for the frame's job like every other edit (the job reads the node's path).
    if (!editAllowedNow()) return false;
    flushPendingEdges();
    newPath = absCleanPath(newPath);
    Node *node = nodeForEdit(oldPath);
    if (!node) return false;
    if (node->path == newPath) return true;
    // The new name stays in the node's folder.
    if (QFileInfo(newPath).absolutePath() != QFileInfo(node->path).absolutePath()) return false;
    const Side side = data->sideOfNode(node);
    if (!ops->renameNode(data.get(), node, newPath)) {
        emit sig_StatusMessage(whyNotMoved(node->path));
        return false;
    }
    updateNodeCells({node});
    if (side == Side::Query) DlgQuery::getInstance()->removeMissingQueryPath();
    updateAlwaysDataInfo();
    return true;
}

Node *FileFrameBase::nodeForEdit(const QString &path) {
    Node *node = data->nodeOfPath(path, Side::Target);
    if (!node) node = data->nodeOfPath(path, Side::Query);
    // The undo of a delete just before (an undo of several steps) may have brought the file back
    // while its node is still being read: the edit needs it now.
    if (!node && finishRestore(absCleanPath(path))) {
        node = data->nodeOfPath(path, Side::Target);
        if (!node) node = data->nodeOfPath(path, Side::Query);
    }
    return node;
}

bool FileFrameBase::undoNodeRename(QString &oldPath, QString &newPath) {
    return redoNodeRename(newPath, oldPath);
}

bool FileFrameBase::slotRenameNodeList(QList<Node *> nodes, QStringList paths) {
    if (refuseWhileBusy()) return false;
    if (nodes.size() < 2 || paths.size() < 2) return false;
    QStringList from, to;
    for (int i = 0; i < 2; ++i) {
        // The handles come from a dialog: only nodes the graph holds are used.
        if (!nodes[i] || !data->hasNode_lock(nodes[i], Side::Both)) return false;
        from << nodes[i]->path;
        to << absCleanPath(paths[i]);
    }
    if (from[0] == from[1] || !staysInFolders(from, to)) return false;
    if (from == to) return false;
    return cmdNodeRenameList(ops->modeId(), from, to, frameId());
}

bool FileFrameBase::staysInFolders(const QStringList &from, const QStringList &to) {
    if (from.size() != to.size()) return false;
    for (int i = 0; i < from.size(); ++i)
        if (parentOfPath(to[i]) != parentOfPath(from[i]) || !isPlainName(lastNameOfPath(to[i]))) return false;
    return true;
}

bool FileFrameBase::redoNodeRenameList(QStringList &oldPaths, QStringList &newPaths) {
    if (!editAllowedNow()) return false;
    flushPendingEdges();
    if (oldPaths.size() != 2 || newPaths.size() != 2) return false;
    QStringList to;
    for (const QString &p : newPaths) to << absCleanPath(p);
    if (!staysInFolders(oldPaths, to)) return false;
    Node *a = nodeForEdit(oldPaths[0]);
    Node *b = nodeForEdit(oldPaths[1]);
    if (!a || !b || a == b) return false;
    const bool query = data->sideOfNode(a) == Side::Query || data->sideOfNode(b) == Side::Query;
    if (!renamePair(a, b, to)) return false;
    newPaths = to;
    updateNodeCells({a, b});
    if (query) DlgQuery::getInstance()->removeMissingQueryPath();
    updateAlwaysDataInfo();
    return true;
}

bool FileFrameBase::undoNodeRenameList(QStringList &oldPaths, QStringList &newPaths) {
    return redoNodeRenameList(newPaths, oldPaths);
}

bool FileFrameBase::renamePair(Node *a, Node *b, QStringList &to) {
    const QString oldA = a->path, oldB = b->path;
    const auto move = [this](Node *n, QString target) {
        if (n->path == target) return true;
        if (ops->renameNode(data.get(), n, target)) return true;
        emit sig_StatusMessage(whyNotMoved(n->path));
        return false;
    };
    // Back where it was (a free variant when its name was taken meanwhile).
    const auto back = [this](Node *n, const QString &old) {
        QString target = old;
        if (n->path != old) ops->renameNode(data.get(), n, target);
    };
    // When b is to take a's name, a steps aside first: the two may exchange their names.
    const bool detour = to[1] == oldA && to[0] != oldA;
    if (detour && !move(a, freeNumberedName(oldA + QLatin1Char('_')))) return false;
    if (!move(b, to[1])) {
        back(a, oldA);
        return false;
    }
    to[1] = b->path;
    if (!move(a, to[0])) {
        back(b, oldB);
        back(a, oldA);
        return false;
    }
    to[0] = a->path;
    return true;
}

bool FileFrameBase::requestNodeDelete(Node *node) {
    return node && deleteNodeOnSide(node, data->sideOfNode(node));
}

bool FileFrameBase::deleteNodeOnSide(Node *node, Side side) {
    // The command's move finds out whether the file is still there (without a look at the disk
    // first): a node whose file has gone leaves all the same, and the stack keeps no command.
    return cmdNodeDelete(ops->modeId(), node->path, frameId(), side);
}

void FileFrameBase::slotPopupNodeDelete() {
    if (refuseWhileBusy()) return;
    flushPendingEdges();
    // Of two selected partners only the first is deleted: a node is spared once a node chosen
    // before it is linked to it (one set, so a selection of every row stays linear).
    QList<Node *> chosen;
    QSet<Node *> spared;
    const Side side = sideOfCompType(settings()->getInt(COMP_TYPE));
    const QList<Node *> selected = selectedNodes();
    spared.reserve(selected.size());
    for (Node *n : selected) {
        if (spared.contains(n)) continue;
        for (Node *p : data->linkedNodes(n, side)) spared.insert(p);
        chosen << n;
    }
    deleteNodes(chosen, {});
}

void FileFrameBase::slotDelete() {
    if (refuseWhileBusy()) return;
    flushPendingEdges();
    const QModelIndex cur = table->currentIndex();
    const int row = cur.isValid() ? cur.row() : -1;
    const int column = cur.column();
    // The pair that now stands in the row is current and shown in the viewer, and the frame
    // takes the keys again (the viewer took them).
    deleteNodes(selectedNodes(), [this, row, column] {
        if (row < 0 || row >= rowCount()) return;
        table->setCurrentIndex(model->index(row, column));
        on_table_cellDoubleClicked(row, 0);
        activateWindow();
    });
}

void FileFrameBase::deleteNodes(const QList<Node *> &nodes, const std::function<void()> &after) {
    if (nodes.size() <= SYNC_DELETES) {
        for (Node *n : nodes) requestNodeDelete(n);
        if (after) after();
        return;
    }
    // Many files: a series of one delete per node, in slices, so the window stays live. Nodes
    // are found again by path at their step (a step never holds a node across turns).
    struct Target {
        QString path;
        Side side;
    };
    auto targets = std::make_shared<std::vector<Target>>();
    targets->reserve(size_t(nodes.size()));
    const QList<Side> sides = data->sidesOfNodes(nodes);
    for (int i = 0; i < nodes.size(); ++i) targets->push_back({nodes[i]->path, sides[i]});
    const int count = int(targets->size());
    // Every row of a selected node cell goes; a selection kept meanwhile would be carried
    // through each removal (its cells are persistent indexes the model must renumber).
    table->selectionModel()->clearSelection();
    const auto step = [this, targets](int i) {
        const Target &t = (*targets)[size_t(i)];
        Node *n = data->nodeOfPath(t.path, t.side);
        const bool ok = !n || deleteNodeOnSide(n, t.side == Side::Both ? data->sideOfNode(n) : t.side);
        emit sig_StatusProgressSetVal(i + 1);
        return ok;
    };
    const auto end = [this, after](bool) {
        if (after) after();
        updateAlwaysDataInfo();
        emit sig_StatusProgressEnd(trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Node delete end")));
    };
    if (!CmdMng::startRun(count, step, this, end)) {
        refuseWhileBusy();
        return;
    }
    emit sig_StatusProgressStart(trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Node delete...")));
    emit sig_StatusProgressRange(0, count);
}

bool FileFrameBase::redoNodeDelete(QString &path, QString &dustPath, Side side) {
    if (!editAllowedNow()) return false;
    flushPendingEdges();
    Node *node = data->nodeOfPath(path, side == Side::Target ? Side::Target : Side::Query);
    if (!node && side != Side::Target) node = data->nodeOfPath(path, Side::Target);
    if (!node) return redoDeleteWithoutNode(path, dustPath, side);
    // The rows go only once the file has gone: a failed move changes nothing.
    if (!ops->deleteNode(data.get(), node, dustPath)) {
        emit sig_StatusMessage(whyNotMoved(path));
        return false;
    }
    removeNodeRows(node);
    if (lIVNode.contains(node)) lIVNode.clear();
    delete node;
    if (side == Side::Query) DlgQuery::getInstance()->removeMissingQueryPath();
    // Within a series the end of the slice's removal batch brings the counts up to date.
    if (!model->inRemovalBatch()) updateAlwaysDataInfo();
    return true;
}

bool FileFrameBase::undoNodeDelete(QString &path, QString &dustPath, Side side) {
    if (!editAllowedNow()) return false;
    flushJobEdges();
    QString target = path;
    // The old name is usually free and the dust on the same disk: then one rename is the move.
    if (!renameIfFree(dustPath, target)) {
        if (!QFileInfo::exists(dustPath)) return false;
        if (!moveToFreeName(dustPath, target)) {
            emit sig_StatusMessage(whyNotMoved(dustPath));
            return false;
        }
    }
    path = target;
    side = side == Side::Query ? Side::Query : Side::Target;
    // The file is back; its node follows once a worker has read it (a picture decoded, a file
    // hashed whole): the window never reads the file.
    startRestore(path, side, ops->restoreTask(data.get(), path));
    return true;
}

bool FileFrameBase::joinRestored(Node *node, Side side) {
    if (!ops->addRestored(data.get(), node, side)) return false;
    linkRestored(node, side);
    return true;
}

void FileFrameBase::linkRestored(Node *node, Side side) {
    const int compSide = settings()->getInt(COMP_TYPE);
    const auto level = qint8(settings()->getInt(EDGE_LEVEL_DEF));
    const auto partners = ops->partnerEdges(data.get(), node, compSide);
    QVector<PairRow> made;
    QList<QPair<Node *, Edge *>> links;
    made.reserve(partners.size());
    links.reserve(partners.size());
    for (const FileModeOps::PartnerEdge &pe : partners) {
        auto *e = new Edge(data->newEID(), pe.value, level);
        links.append({pe.partnerOf(node), e});
        made.append({pe.a, pe.b, e});
    }
    data->addEdgesOf(node, links, sideOfCompType(compSide));
    addRestoredRows(made);
    if (side == Side::Query) {
        DlgQuery::getInstance()->addQueryPath(node->path);
        DlgQuery::getInstance()->removeMissingQueryPath();
    }
    data->setEdit();
    // Nodes joining together update the counts once, after the last.
    if (!isJoiningRestores()) updateAlwaysDataInfo();
}

// ---------------------------------------------------------------- image viewer

void FileFrameBase::activateSubWindows() {
    DlgImageViewer *v = DlgImageViewer::getInstance();
    if (!bIVConnect) {
        bIVConnect = true;
        connect(v, &DlgImageViewer::sigDeleteFile, this, &FileFrameBase::slotIVDeleteFile);
        connect(v, &DlgImageViewer::sigEdgeLvUp, this, &FileFrameBase::slotIVEdgeLvUp);
        connect(v, &DlgImageViewer::sigEdgeLvDown, this, &FileFrameBase::slotIVEdgeLvDown);
        connect(v, &DlgImageViewer::sig_returnIgnore, this, &FileFrameBase::slotIVIgnoreReturn);
    }
    v->setCmdButtonEnable(true);
    if (bIVVisible) {
        v->show();
        v->raise();
    }
}

void FileFrameBase::deactivateSubWindows() {
    if (!DlgImageViewer::hasInstance()) {
        bIVConnect = false;
        return;
    }
    DlgImageViewer *v = DlgImageViewer::getInstance();
    bIVVisible = v->isVisible();
    if (bIVVisible) v->hide();
    if (bIVConnect) {
        bIVConnect = false;
        disconnect(v, nullptr, this, nullptr);
    }
}

void FileFrameBase::on_table_cellDoubleClicked(int row, int) {
    if (refuseWhileBusy()) return;
    flushPendingEdges();
    Node *a = nodeOfCell(row, COL_NAME_A);
    Node *b = nodeOfCell(row, COL_NAME_B);
    if (!a || !b) return;
    if (!QFileInfo::exists(a->path)) {
        requestNodeDelete(a);
        return;
    }
    if (!QFileInfo::exists(b->path)) {
        requestNodeDelete(b);
        return;
    }
    lIVNode = {a, b};
    iIVRow = rowOfPair(a, b);
    DlgImageViewer *v = DlgImageViewer::getInstance();
    v->show();
    v->raise();
    v->activateWindow();
    v->setImageAB(a->path, b->path);
    actDlgImageViewer->setChecked(true);
}

void FileFrameBase::slotPopupDlgImageViewer() {
    if (!actDlgImageViewer->isChecked()) {
        if (DlgImageViewer::hasInstance()) DlgImageViewer::getInstance()->hide();
        return;
    }
    if (rowCount() == 0) return;
    const QModelIndex cur = table->currentIndex();
    on_table_cellDoubleClicked(cur.isValid() ? cur.row() : 0, 0);
}

void FileFrameBase::slotDoubleClick() {
    const QModelIndex cur = table->currentIndex();
    if (!cur.isValid()) return;
    on_table_cellDoubleClicked(cur.row(), 0);
    if (window()) window()->activateWindow();
}

void FileFrameBase::slotWindowImageView() {
    if (!DlgImageViewer::hasInstance()) return;
    DlgImageViewer *v = DlgImageViewer::getInstance();
    if (!v->isVisible()) return;
    v->raise();
    v->activateWindow();
}

void FileFrameBase::selectAndShowRow() {
    const QModelIndex cell = model->index(iIVRow, COL_SIM_VAL);
    table->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table->scrollTo(cell, QAbstractItemView::EnsureVisible);
    on_table_cellDoubleClicked(iIVRow, 0);
}

void FileFrameBase::showNextRow() {
    iIVRow += 1;
    showLiveRow(false);
}

void FileFrameBase::showLiveRow(bool clampToLast) {
    for (;;) {
        if (clampToLast && rowCount() > 0) iIVRow = qBound(0, iIVRow, rowCount() - 1);
        if (iIVRow >= rowCount() || iIVRow < 0) {
            iIVRow = -1;
            return;
        }
        // A file that vanished takes its node and rows with it; the same index is tried again.
        Node *a = nodeOfCell(iIVRow, COL_NAME_A);
        Node *b = nodeOfCell(iIVRow, COL_NAME_B);
        if (a && !QFileInfo::exists(a->path)) {
            requestNodeDelete(a);
            continue;
        }
        if (b && !QFileInfo::exists(b->path)) {
            requestNodeDelete(b);
            continue;
        }
        selectAndShowRow();
        return;
    }
}

void FileFrameBase::slotIVDeleteFile(int side) {
    if (refuseWhileBusy()) return;
    DlgImageViewer::getInstance()->hide();
    if (lIVNode.size() != 2 || side < 0 || side > 1) return;
    Node *n = lIVNode[side];
    lIVNode.clear();
    requestNodeDelete(n);
    showLiveRow(true);
}

void FileFrameBase::viewerLevel(int delta) {
    if (refuseWhileBusy()) return;
    DlgImageViewer::getInstance()->hide();
    if (lIVNode.size() != 2) return;
    if (Edge *e = data->edgeBetween(lIVNode[0], lIVNode[1], Side::Both)) {
        const int next = int(quint8(e->level)) + delta;
        if (next >= 0 && next <= 255) e->level = qint8(next);
        // Saved with the result, so the result counts as edited.
        data->setEdit();
        model->refreshRow(iIVRow);
    }
    showNextRow();
}

void FileFrameBase::slotIVEdgeLvUp() {
    viewerLevel(+1);
}

void FileFrameBase::slotIVEdgeLvDown() {
    viewerLevel(-1);
}

void FileFrameBase::slotIVIgnoreReturn() {
    if (refuseWhileBusy()) return;
    DlgImageViewer::getInstance()->hide();
    if (lIVNode.size() != 2) return;
    showNextRow();
}
