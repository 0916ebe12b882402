#include "GroupFrameBase.h"

#include "AppSettings.h"
#include "AuxFile.h"
#include "CmdFactory.h"
#include "ComputeJob.h"
#include "Data.h"
#include "DataFile.h"
#include "Edge.h"
#include "GroupFileEdits.h"
#include "Node.h"
#include "Prompter.h"
#include "ThreadDataLoad.h"
#include "ThreadDataLoad_5_0.h"
#include "ThreadDataSave.h"

#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QRegularExpression>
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

QString compKey(int key, Node *n) {
    return key == 2 ? n->path.section(QLatin1Char('/'), -1) : n->path;
}

// -1, 0, 1 by the VIEW_NODE_COMP key.
int compareByKey(int key, Node *a, Node *b) {
    const auto cmp = [](const auto &x, const auto &y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (key) {
    case 1:
    case 2: return cmp(compKey(key, a), compKey(key, b));
    case 3: return cmp(quint8(a->level), quint8(b->level));
    case 4: return cmp(QFileInfo(a->path).lastModified(), QFileInfo(b->path).lastModified());
    case 5: return cmp(QFileInfo(a->path).size(), QFileInfo(b->path).size());
    default: return 0;
    }
}

// Whole-text wildcard match: "*" any text, "?" one character, everything else literal.
bool wildcardMatches(const QString &pattern, const QString &text) {
    QString rx;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('*'))
            rx += QLatin1String(".*");
        else if (c == QLatin1Char('?'))
            rx += QLatin1Char('.');
        else
            rx += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(rx), QRegularExpression::DotMatchesEverythingOption)
        .match(text)
        .hasMatch();
}

} // namespace

GroupFrameBase::GroupFrameBase(int frameId, std::unique_ptr<GroupModeOps> o, QWidget *parent)
    : ResultFrameBase(frameId, parent), ops(std::move(o)), data(ops->newData()) {
    initFrame();
}

GroupFrameBase::~GroupFrameBase() {
    // Jobs and loaders write to data: they stop before it goes.
    stopWorkers();
}

bool GroupFrameBase::passesLevels(Node *a, Node *b, Edge *edge) {
    const AppSettings *s = settings();
    if (a->path == b->path) return false;
    if (!levelPasses(s->getInt(VIEW_NODE_FILTER_LEVEL_ENUM), s->getInt(VIEW_NODE_FILTER_LEVEL_VAL), quint8(a->level),
                     quint8(b->level)))
        return false;
    return edgeLevelPasses(s->getInt(VIEW_EDGE_FILTER_LEVEL_ENUM), s->getInt(VIEW_EDGE_FILTER_LEVEL_VAL),
                           quint8(edge->level));
}

bool GroupFrameBase::isNumberedCopyOf(const QString &key, const QString &original) {
    QString pattern = original;
    pattern.replace(QLatin1String(".zip"), QLatin1String("(*).zip"));
    return wildcardMatches(pattern, key);
}

bool GroupFrameBase::swapsPair(Node *first, Node *second, int compType) const {
    if (compType == 2) return data->hasNode_lock(second, 2);
    const int key = settings()->getInt(VIEW_NODE_COMP);
    const bool inv = settings()->getBool(VIEW_NODE_COMP_INV_ORDER);
    const int c = compareByKey(key, first, second);
    bool swap = inv ? c < 0 : c > 0;
    if (key == 1 || key == 2) {
        Node *a = swap ? second : first;
        Node *b = swap ? first : second;
        // The plain comparison puts "X(2).zip" before "X.zip": the copy goes after its original.
        const bool copy = inv ? isNumberedCopyOf(compKey(key, b), compKey(key, a))
                              : isNumberedCopyOf(compKey(key, a), compKey(key, b));
        if (copy) swap = !swap;
    }
    return swap;
}

bool GroupFrameBase::buildRow(Edge *edge, PairRow *row) {
    const int compType = settings()->getInt(COMP_TYPE);
    QList<Node *> ends;
    data->nodesOfEdge(edge, ends, compType);
    if (ends.size() < 2 || !ends[0] || !ends[1]) return false;
    if (!passesLevels(ends[0], ends[1], edge)) return false;
    if (!ops->passesValue(edge, compType)) return false;
    if (swapsPair(ends[0], ends[1], compType)) std::swap(ends[0], ends[1]);
    *row = {ends[0], ends[1], edge};
    return true;
}

void GroupFrameBase::clearData() {
    ops->clear(data.get());
}

QVariant GroupFrameBase::simCellData(const PairRow &row, int role) const {
    if (!row.edge) return {};
    return ops->simCellData(row.edge, role, table ? table->horizontalHeader()->sectionSize(COL_SIM_VAL) : 100);
}

// ---- jobs ---------------------------------------------------------------------------------

void GroupFrameBase::slotDeleteQueryInfo() {
    if (refuseWhileBusy() || isJobRunning()) return;
    // The query nodes' rows go first: the table must not keep pointers into freed nodes.
    resetRowsOnly();
    ops->clearQuery(data.get());
}

void GroupFrameBase::slotClearCache() {
    if (refuseWhileBusy() || isJobRunning()) return;
    data->clearCacheAll();
    resetView();
    updateAlwaysDataInfo();
}

void GroupFrameBase::slotAddTarget(QStringList targets) {
    if (isBusy() || isJobRunning()) {
        refuseWhileBusy();
        return;
    }
    startJob(JOB_ADD_TARGET, ops->newAddTarget(data.get(), targets, false),
             trText(QT_TRANSLATE_NOOP("FrmBinGroupResultBase", "add target...")));
}

void GroupFrameBase::slotReTarget() {
    if (isBusy() || isJobRunning()) {
        refuseWhileBusy();
        return;
    }
    QStringList targets;
    for (int i = 0; i < data->nodeCount(1); ++i)
        if (Node *n = data->nodeAt(i, 1)) targets << n->path;
    startJob(JOB_ADD_TARGET, ops->newAddTarget(data.get(), targets, true),
             trText(QT_TRANSLATE_NOOP("FrmBinGroupResultBase", "add target...")));
}

// ---- view ---------------------------------------------------------------------------------

void GroupFrameBase::slotReView() {
    // Rows point into the graph: never rebuild while a job may free what they show.
    if (refuseWhileBusy()) return;
    flushPendingEdges();
    setCursor(Qt::WaitCursor);
    const bool sorting = table->isSortingEnabled();
    const int section = table->horizontalHeader()->sortIndicatorSection();
    const Qt::SortOrder order = table->horizontalHeader()->sortIndicatorOrder();
    if (sorting) table->setSortingEnabled(false);
    resetRowsOnly();

    int limit = settings()->getInt(VIEW_LIMIT_EDGE);
    if (limit < 1) limit = -1;
    const int side = settings()->getInt(COMP_TYPE);
    int first = 0, end = 0;
    ops->reviewRange(data.get(), side, &first, &end);
    const QList<Edge *> edges = data->edges(side);
    end = qMin(end, int(edges.size()));
    QSet<QPair<Node *, Node *>> shown;
    QVector<PairRow> rows;
    for (int i = qMax(0, first); i < end; ++i) {
        Edge *e = edges[i];
        if (e->simVal.isEmpty()) continue;
        QList<Node *> ends;
        data->nodesOfEdge(e, ends, data->sideOfEdge(e));
        if (ends.size() < 2 || !ends[0] || !ends[1]) continue;
        if (!passesLevels(ends[0], ends[1], e)) continue;
        const QPair<Node *, Node *> key =
            ends[0] < ends[1] ? qMakePair(ends[0], ends[1]) : qMakePair(ends[1], ends[0]);
        if (shown.contains(key)) continue;
        shown.insert(key);
        if (side != 2 && !ops->reviewPassesValue(e)) continue;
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

void GroupFrameBase::slotViewNodeComp() {
    const int key = settings()->getInt(VIEW_NODE_COMP);
    const bool inv = settings()->getBool(VIEW_NODE_COMP_INV_ORDER);
    for (int r = 0; r < model->rowCount(); ++r) {
        const PairRow &row = model->row(r);
        if (!row.a || !row.b) continue;
        const int c = compareByKey(key, row.a, row.b);
        if (inv ? c < 0 : c > 0) model->swapRow(r);
    }
}

void GroupFrameBase::slotViewNodeName() {
    model->refreshColumns(COL_NAME_A, COL_NAME_B);
}

void GroupFrameBase::slotUpdateEdgeView(Node *a, Node *b) {
    flushPendingEdges();
    QList<Node *> nodes{a, b};
    refreshRows(&nodes);
}

void GroupFrameBase::slotPopupOpenExplorer() {
    const QString program = settings()->getString(EXPLORER_PATH);
    QSet<QString> done;
    for (Node *n : selectedNodes()) {
        // A folder group opens itself, an archive its folder.
        const QString folder = QFileInfo(n->path).isDir() ? n->path : QFileInfo(n->path).absolutePath();
        if (done.contains(folder)) continue;
        done.insert(folder);
        // An argument list, never a shell: the folder is one argument whatever it holds.
        if (program.isEmpty())
            Prompter::instance()->openUrl(QUrl::fromLocalFile(folder));
        else
            Prompter::instance()->startDetached(program, {folder});
    }
}

void GroupFrameBase::refreshRows(const QList<Node *> *nodes) {
    const int side = settings()->getInt(COMP_TYPE);
    QList<Node *> list;
    if (nodes) {
        list = *nodes;
    } else {
        QSet<Node *> seen;
        for (const PairRow &r : model->rows())
            for (Node *n : {r.a, r.b})
                if (n && !seen.contains(n)) {
                    seen.insert(n);
                    list << n;
                }
    }
    setTableSortingDisable();
    for (Node *n : list) {
        if (!n || !model->hasNode(n)) continue;
        if (!data->hasNode_lock(n, 0)) {
            removeNodeRows(n);
            continue;
        }
        QVector<int> gone;
        for (int r : model->rowsOfNode(n)) {
            const PairRow &row = model->row(r);
            Edge *e = data->edgeBetween(row.a, row.b, side);
            // A row never keeps an edge the graph no longer holds: its pair lost the match.
            if (!e) {
                gone << r;
                continue;
            }
            if (e != row.edge) model->setRowEdge(r, e);
            model->refreshRow(r);
        }
        if (!gone.isEmpty()) {
            const bool thumb = bViewThumb;
            bViewThumb = false;
            if (iIVRow >= 0) {
                int above = 0;
                for (int r : gone) {
                    if (r == iIVRow) iIVRow = -1;
                    else if (r < iIVRow) ++above;
                }
                if (iIVRow >= 0) iIVRow -= above;
            }
            model->removeRowList(gone);
            bViewThumb = thumb;
        }
    }
    setTableSortingEnable();
    updateAlwaysDataInfo();
}

void GroupFrameBase::addRowsOfNodes(const QList<Node *> &nodes) {
    const int side = settings()->getInt(COMP_TYPE);
    for (Edge *e : data->edgesOfNodes(nodes, side)) {
        QList<Node *> ends;
        data->nodesOfEdge(e, ends, side);
        if (ends.size() < 2 || rowOfPair(ends[0], ends[1]) >= 0) continue;
        addEdge_unlock(e);
    }
}

// ---- load and save ------------------------------------------------------------------------

bool GroupFrameBase::load(const QString &path, bool add) {
    if (isBusy() || isJobRunning()) return !refuseWhileBusy();
    const QString oldPath = strDataPath;
    const float v = dataFileVersion(path);
    // A file no reader takes changes nothing, not even the shown result.
    if (!(v >= 6 || v == 5 || (v > 0 && v < 5))) {
        emit sig_StatusProgressEnd(QStringLiteral("ERR UnSupport Format %1").arg(path.section(QLatin1Char('/'), -1)));
        return false;
    }
    if (!add) slotInit();
    emit sig_MWMenuLock_addTarget();
    emit sig_StatusProgressStart(
        trText(QT_TRANSLATE_NOOP("FrmBinGroupResultBase", "%1 loading...")).arg(path.section(QLatin1Char('/'), -1)));
    emit sig_StatusProgressRange(0, 0);
    // The rows point into the graph the loader writes: they go first.
    resetRowsOnly();
    QThread *loader = nullptr;
    if (v >= 6)
        loader = new ThreadDataLoad(data.get(), path);
    else if (v == 5)
        loader = new ThreadDataLoad_5_0(data.get(), path);
    else if (v > 0 && v < 5)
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
    // A failed load keeps the path the result came from.
    if (ok) {
        strDataPath = path;
        if (!add || data->dirBase().isEmpty()) data->setDirBase(QFileInfo(path).absolutePath());
    } else {
        strDataPath = oldPath;
    }
    updateAlwaysDataInfo();
    emit sig_MWMenuUnlock_addTarget();
    return ok;
}

bool GroupFrameBase::slotLoad(QString path) {
    return load(path, false);
}

bool GroupFrameBase::slotLoadAdd(QString path) {
    return load(path, true);
}

bool GroupFrameBase::slotSave(QString path, bool saveAll) {
    if (isBusy() || isJobRunning()) return !refuseWhileBusy();
    emit sig_MWMenuLock_addTarget();
    emit sig_StatusProgressStart(
        trText(QT_TRANSLATE_NOOP("FrmBinGroupResultBase", "%1 saveing...")).arg(QFileInfo(path).fileName()));
    emit sig_StatusProgressRange(0, 0);
    auto *writer = new ThreadDataSave(data.get(), path, saveAll);
    const bool ok = waitDataThreadKeep(writer) && writer->isSucceeded();
    delete writer;
    // A failed save keeps the path the result came from.
    if (ok) strDataPath = path;
    emit sig_MWMenuUnlock_addTarget();
    return ok;
}

// ---- edits --------------------------------------------------------------------------------

bool GroupFrameBase::editAllowed() {
    if (isJobRunning()) {
        emit sig_StatusMessage(trText(QT_TRANSLATE_NOOP("FrmBinGroupResultBase", "Busy, try again later.")));
        return false;
    }
    return !refuseWhileBusy();
}

Node *GroupFrameBase::groupOfPath(const QString &path) const {
    const QString p = absCleanPath(path);
    Node *n = data->nodeOfPath(p, 1);
    return n ? n : data->nodeOfPath(p, 2);
}

bool GroupFrameBase::doFileRename(QString &groupPath, const QString &from, QString &to) {
    if (!editAllowed()) return false;
    Node *n = groupOfPath(groupPath);
    if (!n || !ops->renameFile(data.get(), n, from, to)) return false;
    QList<Node *> nodes{n};
    refreshRows(&nodes);
    addRowsOfNodes(nodes);
    return true;
}

bool GroupFrameBase::doFileListRename(QString &groupPath, const QStringList &from, QStringList &to) {
    if (!editAllowed()) return false;
    Node *n = groupOfPath(groupPath);
    if (!n || !ops->renameFileList(data.get(), n, from, to)) return false;
    QList<Node *> nodes{n};
    refreshRows(&nodes);
    addRowsOfNodes(nodes);
    return true;
}

bool GroupFrameBase::doFileDelete(QString &groupPath, QString &fileName, QString &dustPath, int side) {
    if (!editAllowed()) return false;
    Node *n = data->nodeOfPath(absCleanPath(groupPath), side == 2 ? 2 : 1);
    if (!n || !ops->deleteFile(data.get(), n, fileName, dustPath)) return false;
    QList<Node *> nodes{n};
    refreshRows(&nodes);
    return true;
}

bool GroupFrameBase::doFileRestore(QString &groupPath, QString &fileName, QString &dustPath, int side) {
    if (!editAllowed()) return false;
    Node *n = data->nodeOfPath(absCleanPath(groupPath), side == 2 ? 2 : 1);
    if (!n || !ops->restoreFile(data.get(), n, dustPath, fileName)) return false;
    QList<Node *> nodes{n};
    refreshRows(&nodes);
    addRowsOfNodes(nodes);
    return true;
}

bool GroupFrameBase::doFileMove(const QString &sourceGroup, const QString &targetGroup, const QStringList &names,
                                QStringList &targetNames) {
    if (!editAllowed()) return false;
    Node *s = groupOfPath(sourceGroup);
    Node *t = groupOfPath(targetGroup);
    if (!s || !t || s == t || !ops->moveFiles(data.get(), s, t, names, targetNames)) return false;
    QList<Node *> nodes{s, t};
    refreshRows(&nodes);
    addRowsOfNodes(nodes);
    return true;
}

bool GroupFrameBase::doDirRename(const QString &from, QString &to) {
    if (!editAllowed()) return false;
    Node *n = groupOfPath(from);
    if (!n) return false;
    to = absCleanPath(to);
    // The new name stays beside the old one: a rename never moves a group elsewhere.
    if (parentOfPath(to) != parentOfPath(n->path) || pathTaken(to)) return false;
    if (!ops->renameGroupPath(data.get(), n, to)) return false;
    QList<Node *> nodes{n};
    refreshRows(&nodes);
    return true;
}

bool GroupFrameBase::doDirDelete(QString &path, QString &dustPath, int side) {
    if (!editAllowed()) return false;
    Node *n = data->nodeOfPath(absCleanPath(path), side == 2 ? 2 : 1);
    if (!n) return false;
    if (!ops->deleteGroup(data.get(), n, dustPath)) return false;
    // The graph freed the group's edges: its rows go before anything paints them; the node
    // itself is the frame's to free once the graph let it go.
    flushPendingEdges();
    removeNodeRows(n);
    if (!data->hasNode_lock(n, 0)) delete n;
    updateAlwaysDataInfo();
    return true;
}

bool GroupFrameBase::doDirRestore(QString &path, QString &dustPath, int side) {
    Q_UNUSED(side);
    if (!editAllowed()) return false;
    if (!pathTaken(dustPath)) return false;
    QString target = absCleanPath(path);
    // Back under the old name, or a free numbered one when it is taken; nothing moves on failure.
    const bool ok = QFileInfo(dustPath).isDir() ? moveDirToFreeName(dustPath, target)
                                                : moveToFreeName(dustPath, target);
    if (!ok) return false;
    path = target;
    // The group is read again and linked to the groups it matches.
    if (Node *n = ops->addGroup(data.get(), target)) {
        linkGroup(n);
        addRowsOfNodes({n});
    }
    updateAlwaysDataInfo();
    return true;
}

void GroupFrameBase::linkGroup(Node *n) {
    const qint8 level = qint8(settings()->getInt(EDGE_LEVEL_DEF));
    for (Node *c : data->candidateNodes(n, 1)) {
        if (c == n || !data->hasNode_lock(c, 0) || data->edgeBetween(n, c, 1)) continue;
        QByteArray sim;
        if (!data->isSimilar(n, c, &sim) || sim.isEmpty()) continue;
        data->addEdge(n, c, new Edge(data->newEID(), sim, level), 1);
    }
}

bool GroupFrameBase::doDirSwap(const QString &pathA, const QString &pathB, QString &newA, QString &newB) {
    if (!editAllowed()) return false;
    Node *a = groupOfPath(pathA);
    Node *b = groupOfPath(pathB);
    if (!a || !b || a == b) return false;
    if (newA.isEmpty() || newB.isEmpty()) dirSwapNewPaths(a->path, b->path, newA, newB);
    newA = absCleanPath(newA);
    newB = absCleanPath(newB);
    const QString oldA = a->path, oldB = b->path;
    // A free temporary name first, so that neither name is ever taken twice.
    QString tmp = freeNumberedName(oldA + QStringLiteral(".swap"));
    QString used = tmp;
    if (!ops->renameGroupPath(data.get(), a, used)) return false;
    tmp = used;
    QString nb = newB;
    if (pathTaken(nb) || !ops->renameGroupPath(data.get(), b, nb) || nb != newB) {
        if (nb != newB && b->path == nb) {
            QString back = oldB;
            ops->renameGroupPath(data.get(), b, back);
        }
        QString back = oldA;
        ops->renameGroupPath(data.get(), a, back);
        return false;
    }
    QString na = newA;
    if (pathTaken(na) || !ops->renameGroupPath(data.get(), a, na) || na != newA) {
        if (a->path != tmp) {
            QString t = tmp;
            ops->renameGroupPath(data.get(), a, t);
        }
        QString backB = oldB, backA = oldA;
        ops->renameGroupPath(data.get(), b, backB);
        ops->renameGroupPath(data.get(), a, backA);
        return false;
    }
    QList<Node *> nodes{a, b};
    refreshRows(&nodes);
    return true;
}

bool GroupFrameBase::slotRenameFile(Node *group, QString oldName, QString newName) {
    if (!group || !data->hasNode_lock(group, 0)) return false;
    // A typed name is one path component, never a way into another folder.
    if (newName.contains(QLatin1Char('/')) || newName.contains(QLatin1Char('\\')) || !isSafeGroupName(newName))
        return false;
    const QString dir = oldName.contains(QLatin1Char('/')) ? oldName.section(QLatin1Char('/'), 0, -2) + "/" : QString();
    return cmdGroupFileRename(ops->modeId(), group->path, oldName, dir + newName, frameId());
}

bool GroupFrameBase::slotRenameFileAll(Node *group, QStringList newNames) {
    if (!group || !data->hasNode_lock(group, 0)) return false;
    const QStringList oldNames = group->fileList();
    if (newNames.size() != oldNames.size() || !areSafeDistinctGroupNames(newNames)) return false;
    return cmdGroupFileListRename(ops->modeId(), group->path, oldNames, newNames, frameId());
}

bool GroupFrameBase::slotDeleteFile(Node *group, QString fileName) {
    if (!group || !data->hasNode_lock(group, 0)) return false;
    const int side = data->hasNode_lock(group, 2) ? 2 : 1;
    return cmdGroupFileDelete(ops->modeId(), group->path, fileName, frameId(), side);
}

bool GroupFrameBase::slotMoveFileList(Node *source, QStringList names, Node *target) {
    if (!source || !target || !data->hasNode_lock(source, 0) || !data->hasNode_lock(target, 0)) return false;
    if (!areSafeDistinctGroupNames(names)) return false;
    return cmdGroupFileMoveBetweenDir(ops->modeId(), source->path, target->path, names, frameId());
}

bool GroupFrameBase::slotRenameNode(Node *group, QString newName) {
    if (!group || !data->hasNode_lock(group, 0)) return false;
    if (newName.isEmpty() || newName.contains(QLatin1Char('/')) || newName.contains(QLatin1Char('\\')) ||
        newName == QLatin1String(".") || newName == QLatin1String(".."))
        return false;
    return cmdGroupDirRename(ops->modeId(), group->path, joinPath(parentOfPath(group->path), newName), frameId());
}

bool GroupFrameBase::slotDeleteGroup(Node *group) {
    if (!group || !data->hasNode_lock(group, 0)) return false;
    const int side = data->hasNode_lock(group, 2) ? 2 : 1;
    return cmdGroupDirDelete(ops->modeId(), group->path, frameId(), side);
}

bool GroupFrameBase::slotSwapNodes(Node *a, Node *b) {
    if (!a || !b || a == b || !data->hasNode_lock(a, 0) || !data->hasNode_lock(b, 0)) return false;
    return cmdGroupDirSwap(ops->modeId(), a->path, b->path, frameId());
}
