#include "GroupFrameBase.h"

#include "AppSettings.h"
#include "AuxFile.h"
#include "CmdFactory.h"
#include "ComputeJob.h"
#include "Data.h"
#include "Edge.h"
#include "GroupFileEdits.h"
#include "Node.h"
#include "Prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QRegularExpression>
#include <QSet>
#include <QTableView>

namespace {

AppSettings *settings() {
    return AppSettings::instance();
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

bool GroupFrameBase::isNumberedCopyOf(const QString &key, const QString &original) {
    QString pattern = original;
    pattern.replace(QLatin1String(".zip"), QLatin1String("(*).zip"));
    return wildcardMatches(pattern, key);
}

bool GroupFrameBase::swapsPair(Node *first, Node *second, int compType) const {
    bool swap = ResultFrameBase::swapsPair(first, second, compType);
    if (compType == 2) return swap;
    const int key = settings()->getInt(VIEW_NODE_COMP);
    const bool inv = settings()->getBool(VIEW_NODE_COMP_INV_ORDER);
    if (key == 1 || key == 2) {
        Node *a = swap ? second : first;
        Node *b = swap ? first : second;
        // The plain comparison puts "X(2).zip" before "X.zip": the copy goes after its original.
        const bool copy = inv ? isNumberedCopyOf(nodeCompKey(key, b), nodeCompKey(key, a))
                              : isNumberedCopyOf(nodeCompKey(key, a), nodeCompKey(key, b));
        if (copy) swap = !swap;
    }
    return swap;
}

void GroupFrameBase::clearData() {
    ops->clear(data.get());
}

QString GroupFrameBase::nodePropertyTail(const Node &copy) const {
    const QStringList files = copy.fileList();
    QString text = QStringLiteral("\nfile.size:%1").arg(files.size());
    if (!files.isEmpty()) text += QStringLiteral("\nfname[0]:%1").arg(files.first()) + ops->featureLine(&copy);
    return text;
}

bool GroupFrameBase::passesValue(const Edge *edge, int compType) const {
    return ops->passesValue(edge, compType);
}

void GroupFrameBase::reviewRange(int side, int *first, int *end) {
    ops->reviewRange(data.get(), side, first, end);
}

bool GroupFrameBase::reviewKeeps(const Edge *edge, int side) const {
    // The query layout keeps every pair it walks.
    return side == 2 || ops->reviewPassesValue(edge);
}

bool GroupFrameBase::viewCompSwaps(Node *a, Node *b, int) const {
    // Re-applying the order to shown rows uses the comparison alone.
    return compSwaps(a, b);
}

QString GroupFrameBase::explorerFolderOf(Node *node) const {
    // A folder group opens itself, an archive its folder.
    return QFileInfo(node->path).isDir() ? node->path : QFileInfo(node->path).absolutePath();
}

ComputeJob *GroupFrameBase::newAddTargetJob(const QStringList &targets, bool reTarget) {
    return ops->newAddTarget(data.get(), targets, reTarget);
}

QThread *GroupFrameBase::newLegacyLoader(const QString &path) {
    return ops->newLegacyLoader(data.get(), path);
}

QVariant GroupFrameBase::simCellData(const PairRow &row, int role) const {
    if (!row.edge) return {};
    return ops->simCellData(row.edge, role, table ? table->horizontalHeader()->sectionSize(COL_SIM_VAL) : 100);
}

// ---- jobs ---------------------------------------------------------------------------------

void GroupFrameBase::slotReTarget() {
    if (isBusy() || isJobRunning()) {
        refuseWhileBusy();
        return;
    }
    QStringList targets;
    for (int i = 0; i < data->nodeCount(1); ++i)
        if (Node *n = data->nodeAt(i, 1)) targets << n->path;
    startJob(JOB_ADD_TARGET, newAddTargetJob(targets, true),
             trText(QT_TRANSLATE_NOOP("FrmBinGroupResultBase", "add target...")));
}

// ---- view ---------------------------------------------------------------------------------

void GroupFrameBase::slotUpdateEdgeView(Node *a, Node *b) {
    flushPendingEdges();
    QList<Node *> nodes{a, b};
    refreshRows(&nodes);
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
