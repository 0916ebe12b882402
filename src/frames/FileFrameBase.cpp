#include "FileFrameBase.h"

#include "AppSettings.h"
#include "ComputeJob.h"
#include "Data.h"
#include "Edge.h"
#include "Node.h"
#include "AuxFile.h"
#include "CmdFactory.h"
#include "DataFile.h"
#include "DlgImageViewer.h"
#include "DlgQuery.h"
#include "Prompter.h"
#include "ThreadDataLoad.h"
#include "ThreadDataLoad_5_0.h"
#include "ThreadDataSave.h"
#include "ThreadDataSaveCSV.h"
#include "AuxSys.h"
#include "Logger.h"

#include <QCursor>
#include <QDateTime>
#include <QFileInfo>
#include <QHeaderView>
#include <QSet>
#include <QTableView>
#include <QUrl>

namespace {

AppSettings *settings() {
    return AppSettings::instance();
}

bool levelPasses(int kind, int x, int la, int lb) {
    switch (kind) {
    case 2: return la == x && lb == x;
    case 3: return la != x && lb != x;
    case 4: return la >= x && lb >= x;
    case 5: return la <= x && lb <= x;
    case 6: return la == lb;
    case 7: return la != lb;
    default: return true;
    }
}

bool edgeLevelPasses(int kind, int x, int l) {
    switch (kind) {
    case 2: return l == x;
    case 3: return l != x;
    case 4: return l >= x;
    case 5: return l <= x;
    default: return true;
    }
}

// -1, 0, 1 by the VIEW_NODE_COMP key.
int compareByKey(int key, Node *a, Node *b) {
    const auto cmp = [](const auto &x, const auto &y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (key) {
    case 1: return cmp(a->path, b->path);
    case 2: return cmp(a->path.section(QLatin1Char('/'), -1), b->path.section(QLatin1Char('/'), -1));
    case 3: return cmp(quint8(a->level), quint8(b->level));
    case 4: return cmp(QFileInfo(a->path).lastModified(), QFileInfo(b->path).lastModified());
    case 5: return cmp(QFileInfo(a->path).size(), QFileInfo(b->path).size());
    default: return 0;
    }
}

} // namespace

FileFrameBase::FileFrameBase(int frameId, std::unique_ptr<FileModeOps> o, QWidget *parent)
    : ResultFrameBase(frameId, parent), ops(std::move(o)), data(ops->newData()) {
    initFrame();
}

FileFrameBase::~FileFrameBase() {
    // Jobs and loaders write to data: they stop before it goes.
    stopWorkers();
}

bool FileFrameBase::passesLevels(Node *a, Node *b, Edge *edge) {
    const AppSettings *s = settings();
    if (a->path == b->path) return false;
    if (!levelPasses(s->getInt(VIEW_NODE_FILTER_LEVEL_ENUM), s->getInt(VIEW_NODE_FILTER_LEVEL_VAL), quint8(a->level),
                     quint8(b->level)))
        return false;
    return edgeLevelPasses(s->getInt(VIEW_EDGE_FILTER_LEVEL_ENUM), s->getInt(VIEW_EDGE_FILTER_LEVEL_VAL),
                           quint8(edge->level));
}

bool FileFrameBase::swapsPair(Node *first, Node *second, int compType) const {
    if (compType == 2) return data->hasNode_lock(second, 2);
    const int c = compareByKey(settings()->getInt(VIEW_NODE_COMP), first, second);
    return settings()->getBool(VIEW_NODE_COMP_INV_ORDER) ? c < 0 : c > 0;
}

bool FileFrameBase::buildRow(Edge *edge, PairRow *row) {
    const int compType = settings()->getInt(COMP_TYPE);
    QList<Node *> ends;
    ops->nodesOfEdge(data.get(), edge, ends, compType);
    if (ends.size() < 2 || !ends[0] || !ends[1]) return false;
    if (!passesLevels(ends[0], ends[1], edge)) return false;
    if (!ops->passesValue(edge, compType)) return false;
    if (swapsPair(ends[0], ends[1], compType)) std::swap(ends[0], ends[1]);
    *row = {ends[0], ends[1], edge};
    return true;
}

void FileFrameBase::clearData() {
    ops->clear(data.get());
}

QVariant FileFrameBase::simCellData(const PairRow &row, int role) const {
    return row.edge ? ops->simCellData(row.edge, role) : QVariant();
}

void FileFrameBase::slotDeleteQueryInfo() {
    if (refuseWhileBusy()) return;
    // The query nodes' rows go first: the table must not keep pointers into freed nodes.
    resetRowsOnly();
    ops->clearQuery(data.get());
}

void FileFrameBase::slotClearCache() {
    if (refuseWhileBusy()) return;
    data->clearCacheAll();
    resetView();
    updateAlwaysDataInfo();
}

void FileFrameBase::slotAddTarget(QStringList targets) {
    if (strDataPath.isEmpty()) {
        for (const QString &t : targets)
            if (QFileInfo(t).isDir()) {
                strDataPath = t;
                break;
            }
    }
    if (isBusy() || isJobRunning()) {
        refuseWhileBusy();
        return;
    }
    startJob(JOB_ADD_TARGET, ops->newAddTarget(data.get(), targets, false),
             trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "add target...")));
}

void FileFrameBase::slotReView() {
    // Rows point into the graph: never rebuild while a job may free what they show.
    if (refuseWhileBusy()) return;
    flushPendingEdges();
    setCursor(Qt::WaitCursor);
    const bool sorting = table->isSortingEnabled();
    const int section = table->horizontalHeader()->sortIndicatorSection();
    const Qt::SortOrder order = table->horizontalHeader()->sortIndicatorOrder();
    if (sorting) table->setSortingEnabled(false);
    resetRowsOnly();

    const AppSettings *s = settings();
    int limit = s->getInt(VIEW_LIMIT_EDGE);
    if (limit < 1) limit = -1;
    const int side = s->getInt(COMP_TYPE);
    data->sortEdges_lock(side);
    int first = 0, end = 0;
    ops->reviewRange(data.get(), side, &first, &end);
    const QList<Edge *> edges = data->edges(side);
    end = qMin(end, int(edges.size()));
    QSet<QPair<Node *, Node *>> shown;
    QVector<PairRow> rows;
    for (int i = qMax(0, first); i < end; ++i) {
        Edge *e = edges[i];
        if (e->simVal.isEmpty()) continue;
        // The copy is the side's list as held now, and no job runs meanwhile (refused above),
        // so every edge of it is still held: no per-edge look-up (a list scan each).
        QList<Node *> ends;
        // The edge comes from the side's own list: that is its side (no list scan to find it).
        ops->nodesOfEdge(data.get(), e, ends, side);
        if (ends.size() < 2 || !ends[0] || !ends[1]) continue;
        if (!passesLevels(ends[0], ends[1], e)) continue;
        const QPair<Node *, Node *> key = ends[0] < ends[1] ? qMakePair(ends[0], ends[1]) : qMakePair(ends[1], ends[0]);
        if (shown.contains(key)) continue;
        shown.insert(key);
        if (ops->reviewFiltersValue() && !ops->passesValue(e, side)) continue;
        if (swapsPair(ends[0], ends[1], side)) std::swap(ends[0], ends[1]);
        rows.append({ends[0], ends[1], e});
        if (limit > 0 && rows.size() >= limit) break;
    }
    model->appendRows(rows);
    if (sorting) {
        table->setSortingEnabled(true);
        table->horizontalHeader()->setSortIndicator(section, order);
    }
    slotTableVScrollValueChanged(0);
    slotViewResizeRC(false);
    unsetCursor();
    slotViewInfo();
    updateAlwaysDataInfo();
}

void FileFrameBase::slotViewNodeComp() {
    const int compType = settings()->getInt(COMP_TYPE);
    for (int r = 0; r < model->rowCount(); ++r) {
        const PairRow &row = model->row(r);
        if (row.a && row.b && swapsPair(row.a, row.b, compType)) model->swapRow(r);
    }
}

void FileFrameBase::slotViewNodeName() {
    model->refreshColumns(COL_NAME_A, COL_NAME_B);
}

void FileFrameBase::slotUpdateEdgeView(Node *a, Node *b) {
    flushPendingEdges();
    const int r = rowOfPair(a, b);
    if (r < 0) return;
    if (ops->pairStillMatches(data.get(), a, b)) return;
    const bool thumb = bViewThumb;
    bViewThumb = false;
    model->removeRowList({r});
    bViewThumb = thumb;
    ops->removePairEdge(data.get(), a, b);
}

void FileFrameBase::slotPopupOpenExplorer() {
    const QString program = settings()->getString(EXPLORER_PATH);
    QSet<QString> done;
    for (Node *n : selectedNodes()) {
        const QString folder = QFileInfo(n->path).absolutePath();
        if (done.contains(folder)) continue;
        done.insert(folder);
        // An argument list, never a shell: the folder is one argument whatever it holds.
        if (program.isEmpty())
            Prompter::instance()->openUrl(QUrl::fromLocalFile(folder));
        else
            Prompter::instance()->startDetached(program, {folder});
    }
}

// ---------------------------------------------------------------- load and save

bool FileFrameBase::slotLoad(QString path) {
    if (isBusy() || isJobRunning()) return !refuseWhileBusy();
    slotInit();
    return loadFile(path, false);
}

bool FileFrameBase::slotLoadAdd(QString path) {
    if (isBusy() || isJobRunning()) return !refuseWhileBusy();
    return loadFile(path, true);
}

bool FileFrameBase::loadFile(const QString &path, bool add) {
    emit sig_MWMenuLock_addTarget();
    if (settings()->getBool(B_LOG)) Logger::info(QString(add ? "LoadAdd %1" : "Load %1").arg(path));
    timeStart();
    emit sig_StatusProgressStart(
        trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "%1 loading...")).arg(path.section(QLatin1Char('/'), -1)));
    emit sig_StatusProgressRange(0, 0);
    // The rows point into the graph the loader writes: they go first.
    resetRowsOnly();
    const float v = dataFileVersion(path);
    QThread *loader = nullptr;
    if (v >= 6)
        loader = new ThreadDataLoad(data.get(), path);
    else if (v == 5)
        loader = new ThreadDataLoad_5_0(data.get(), path);
    else if (v < 5)
        loader = ops->newLegacyLoader(data.get(), path);
    bool ok = false;
    if (!loader) {
        emit sig_StatusProgressEnd(QStringLiteral("ERR UnSupport Format %1").arg(path.section(QLatin1Char('/'), -1)));
    } else {
        auto *modern = qobject_cast<ThreadDataFile *>(loader);
        const bool finished = waitDataThreadKeep(loader);
        ok = finished && (modern ? modern->isSucceeded() : !strLastDataEnd.startsWith(QLatin1String("ERR")));
        delete loader;
    }
    if (ok) {
        strDataPath = path;
        if (!add || data->dirBase().isEmpty()) data->setDirBase(QFileInfo(path).absolutePath());
    }
    updateAlwaysDataInfo();
    if (settings()->getBool(B_LOG)) Logger::info(QStringLiteral("  time:%1").arg(timeElapsedSec(), 0, 'g', 6));
    emit sig_MWMenuUnlock_addTarget();
    return ok;
}

bool FileFrameBase::slotSave(QString path, bool saveAll) {
    if (isBusy() || isJobRunning()) return !refuseWhileBusy();
    emit sig_MWMenuLock_addTarget();
    if (settings()->getBool(B_LOG)) Logger::info(QStringLiteral("Save %1 %2").arg(saveAll ? 1 : 0).arg(path));
    timeStart();
    emit sig_StatusProgressStart(
        trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "%1 saveing...")).arg(path.section(QLatin1Char('/'), -1)));
    emit sig_StatusProgressRange(0, 0);
    ThreadDataFile *writer = nullptr;
    const bool csv = ops->savesCsv() && QFileInfo(path).suffix().toLower() == QLatin1String("csv");
    if (csv)
        writer = new ThreadDataSaveCSV(data.get(), path, saveAll);
    else
        writer = new ThreadDataSave(data.get(), path, saveAll);
    const bool finished = waitDataThreadKeep(writer);
    Q_UNUSED(finished); // a stop that came after the last record changes nothing: the file is complete
    const bool ok = writer->isSucceeded();
    delete writer;
    // A CSV export is not the result's file: the path of the result stays.
    if (ok && !csv) strDataPath = path;
    emit sig_MWMenuUnlock_addTarget();
    return ok;
}

bool FileFrameBase::slotSave(QString path) {
    return settings()->getBool(B_CACHE_MEM) ? slotSaveAsUseCache(path) : slotSaveAsComp(path);
}

bool FileFrameBase::slotSaveAsComp(QString path) {
    return slotSave(path, true);
}

bool FileFrameBase::slotSaveAsUseCache(QString path) {
    return slotSave(path, false);
}

void FileFrameBase::slotBaseDir() {
    const QString dir = Prompter::instance()->getExistingDirectory(
        this, trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Select dir base")), data->dirBase());
    if (!dir.isEmpty() && QFileInfo(dir).isDir()) data->setDirBase(dir);
    if (settings()->getInt(VIEW_NODE_NAME) == 2) slotViewNodeName();
}

// ---------------------------------------------------------------- rename and delete

bool FileFrameBase::isPlainName(const QString &name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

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
    const QString folder = path.section(QLatin1Char('/'), 0, -2);
    QString text = path.section(QLatin1Char('/'), -1);
    QString title = trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Rename"));
    QString newPath;
    bool ok = true;
    setBusy(true);
    for (;;) {
        text = Prompter::instance()
                   ->getText(this, title, trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "NewName=")), text, &ok)
                   .trimmed();
        if (!ok) break;
        // The name stays in the node's folder: one component only.
        if (!isPlainName(text)) {
            title = trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Rename"));
            continue;
        }
        newPath = folder + QLatin1Char('/') + text;
        title = trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Rename(overlap)"));
        if (newPath == path) break;
        // Linux names are case-sensitive: a case-only change is a free name when no such file exists.
        if (!QFileInfo::exists(newPath)) break;
    }
    setBusy(false);
    if (ok && !newPath.isEmpty() && newPath != path) slotRenameNode(node, newPath);
}

bool FileFrameBase::slotRenameNode(Node *node, const QString &newPath) {
    if (!node) return false;
    return cmdNodeRename(ops->modeId(), node->path, newPath, frameId());
}

bool FileFrameBase::redoNodeRename(QString &oldPath, QString &newPath) {
    if (isBusy()) {
        refuseWhileBusy();
        return false;
    }
    flushPendingEdges();
    newPath = absCleanPath(newPath);
    Node *node = data->nodeOfPath(oldPath, 1);
    if (!node) node = data->nodeOfPath(oldPath, 2);
    if (!node) return false;
    if (node->path == newPath) return true;
    // The new name stays in the node's folder.
    if (QFileInfo(newPath).absolutePath() != QFileInfo(node->path).absolutePath()) return false;
    const int side = data->sideOfNode(node);
    if (!ops->renameNode(data.get(), node, newPath)) return false;
    updateNodeCells({node});
    if (side == 2) DlgQuery::getInstance()->removeMissingQueryPath();
    updateAlwaysDataInfo();
    return true;
}

bool FileFrameBase::undoNodeRename(QString &oldPath, QString &newPath) {
    return redoNodeRename(newPath, oldPath);
}

bool FileFrameBase::requestNodeDelete(Node *node) {
    if (!node) return false;
    const QString path = node->path;
    if (QFileInfo::exists(path)) return cmdNodeDelete(ops->modeId(), path, frameId(), data->sideOfNode(node));
    removeNodeRows(node);
    data->removeNode(node);
    delete node;
    updateAlwaysDataInfo();
    return true;
}

void FileFrameBase::slotPopupNodeDelete() {
    if (refuseWhileBusy()) return;
    flushPendingEdges();
    QList<Node *> candidates = selectedNodes();
    QList<Node *> chosen;
    const int side = settings()->getInt(COMP_TYPE);
    while (!candidates.isEmpty()) {
        Node *n = candidates.takeFirst();
        for (Node *p : data->linkedNodes(n, side)) candidates.removeAll(p);
        chosen << n;
    }
    for (Node *n : chosen) requestNodeDelete(n);
}

void FileFrameBase::slotDelete() {
    if (refuseWhileBusy()) return;
    flushPendingEdges();
    const QModelIndex cur = table->currentIndex();
    for (Node *n : selectedNodes()) requestNodeDelete(n);
    if (cur.isValid() && cur.row() < rowCount()) table->setCurrentIndex(model->index(cur.row(), cur.column()));
}

bool FileFrameBase::redoNodeDelete(QString &path, QString &dustPath, int side) {
    if (isBusy() || isJobRunning()) {
        refuseWhileBusy();
        return false;
    }
    flushPendingEdges();
    Node *node = data->nodeOfPath(path, side == 1 ? 1 : 2);
    if (!node && side != 1) node = data->nodeOfPath(path, 1);
    if (!node) return false;
    // The rows go only once the file has gone: a failed move changes nothing.
    if (!ops->deleteNode(data.get(), node, dustPath)) return false;
    removeNodeRows(node);
    if (lIVNode.contains(node)) lIVNode.clear();
    delete node;
    if (side == 2) DlgQuery::getInstance()->removeMissingQueryPath();
    updateAlwaysDataInfo();
    return true;
}

bool FileFrameBase::undoNodeDelete(QString &path, QString &dustPath, int side) {
    if (isBusy() || isJobRunning()) {
        refuseWhileBusy();
        return false;
    }
    flushPendingEdges();
    if (!QFileInfo::exists(dustPath)) return false;
    QString target = path;
    if (!moveToFreeName(dustPath, target)) return false;
    path = target;
    Node *node = ops->restoreNode(data.get(), path, side == 2 ? 2 : 1);
    if (!node) {
        // No node for a file we cannot read again: it goes back where it was.
        QString back = dustPath;
        moveToFreeName(path, back);
        dustPath = back;
        return false;
    }
    const int compSide = settings()->getInt(COMP_TYPE);
    QList<Edge *> made;
    for (Node *p : ops->partners(data.get(), node, compSide)) {
        Node *a = node, *b = p;
        if (compSide == 2 && data->hasNode_lock(b, 2)) std::swap(a, b);
        QByteArray value;
        if (!ops->edgeValue(data.get(), a, b, &value)) continue;
        auto *e = new Edge(data->newEID(), value, qint8(settings()->getInt(EDGE_LEVEL_DEF)));
        data->addEdge(a, b, e, compSide);
        made << e;
    }
    for (Edge *e : made) addEdge_unlock(e);
    if (side == 2) {
        DlgQuery::getInstance()->addQueryPath(path);
        DlgQuery::getInstance()->removeMissingQueryPath();
    }
    data->setEdit();
    updateAlwaysDataInfo();
    return true;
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
    for (;;) {
        if (iIVRow >= rowCount() || iIVRow < 0) {
            iIVRow = -1;
            return;
        }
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
    while (rowCount() > 0) {
        if (iIVRow >= rowCount() - 1 || iIVRow < 0) iIVRow = qBound(0, iIVRow, rowCount() - 1);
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
    iIVRow = -1;
}

void FileFrameBase::viewerLevel(int delta) {
    if (refuseWhileBusy()) return;
    DlgImageViewer::getInstance()->hide();
    if (lIVNode.size() != 2) return;
    if (Edge *e = data->edgeBetween(lIVNode[0], lIVNode[1], 0)) {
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
