#include "GroupFrameBase.h"

#include "AppSettings.h"
#include "AuxDust.h"
#include "AuxFile.h"
#include "CmdFactory.h"
#include "CmdMng.h"
#include "ComputeJob.h"
#include "Data.h"
#include "DlgFileViewPairBase.h"
#include "DlgImageViewer.h"
#include "Edge.h"
#include "GroupFileEdits.h"
#include "GroupZipJob.h"
#include "Logger.h"
#include "Node.h"
#include "NodeUtil.h"
#include "Prompter.h"
#include "DlgQuery.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QThread>
#include <QAction>
#include <QHeaderView>
#include <QMessageBox>
#include <QMenu>
#include <QSet>
#include <QTableView>

namespace {

AppSettings *settings() {
    return AppSettings::instance();
}

// Member names in a status message: the first few, then how many more.
QString namesForMessage(const QStringList &names) {
    constexpr int kShown = 5;
    QString text = names.mid(0, kShown).join(QStringLiteral(", "));
    if (names.size() > kShown) text += QStringLiteral(", ... (+%1)").arg(names.size() - kShown);
    return text;
}

// Whole-text wildcard match: "*" any text, "?" one character, everything else literal. Walked
// directly (one pass with backtracking to the last "*"): a re-view asks it for every row, and
// building a regular expression each time cost nine tenths of a large re-view.
bool wildcardMatches(QStringView pattern, QStringView text) {
    // One character: a surrogate pair counts as one, as it does for a regular expression.
    const auto step = [&text](qsizetype i) {
        return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
    };
    qsizetype p = 0, t = 0;
    qsizetype star = -1, mark = 0; // after the last "*" seen, and where its text ends for now
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            star = ++p;
            mark = t;
        } else if (p < pattern.size() && pattern[p] == QLatin1Char('?')) {
            t += step(t);
            ++p;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star >= 0) {
            // The last "*" takes one more character and the rest is tried again.
            mark += step(mark);
            t = mark;
            p = star;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('*')) ++p;
    return p == pattern.size();
}

} // namespace

GroupFrameBase::GroupFrameBase(int frameId, std::unique_ptr<GroupModeOps> o, QWidget *parent)
    : ResultFrameBase(frameId, parent), ops(std::move(o)), data(ops->newData()) {
    initFrame();
    // The group frame's own entries: zip in place of nothing, the pair view in place of the
    // image viewer of the file frames.
    auto *actFileZip = new QAction(trText(QT_TRANSLATE_NOOP("FrmBinGroupResultBase", "Zip ...")), this);
    actFileZip->setStatusTip(trText(QT_TRANSLATE_NOOP("FrmBinGroupResultBase", "Zip/UnZip")));
    connect(actFileZip, &QAction::triggered, this, [this] { slotPopupFileZip(); });
    menuPopup->insertAction(actSortable, actFileZip);
    menuPopup->insertSeparator(actSortable);
    auto *actDlgFileView = new QAction(trText(QT_TRANSLATE_NOOP("FrmBinGroupResultBase", "DlgFileView")), this);
    connect(actDlgFileView, &QAction::triggered, this, [this] { slotDlgFileView(); });
    menuPopup->insertAction(actDlgImageViewer, actDlgFileView);
    menuPopup->removeAction(actDlgImageViewer);
    // The pair view's row follows the rows removed above it; the row itself gone, the same
    // index holds the pair that followed.
    connect(model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &, int first, int last) { fileViewRowsRemoved(first, last); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { iFileViewRow = -1; });
    if (ops->foldersInFirstHeader() && settings()->getInt(COMP_TYPE) == 1) {
        QStringList labels = model->labels();
        labels[COL_NAME_A] = trText(QT_TRANSLATE_NOOP("FrmBinGroupResultBase", "DirA"));
        labels[COL_LEVEL_A] = trText(QT_TRANSLATE_NOOP("FrmBinGroupResultBase", "Lv (DirA)"));
        labels[COL_NAME_B] = trText(QT_TRANSLATE_NOOP("FrmBinGroupResultBase", "DirB"));
        labels[COL_LEVEL_B] = trText(QT_TRANSLATE_NOOP("FrmBinGroupResultBase", "Lv (DirB)"));
        model->setLabels(labels);
    }
}

GroupFrameBase::~GroupFrameBase() {
    // Jobs and loaders write to data: they stop before it goes. The pair view (a window of its
    // own) goes with the frame.
    stopWorkers();
    dlgFileView.reset();
}

bool GroupFrameBase::isNumberedCopyOf(QStringView key, QStringView original) {
    // No ".zip" and no wildcard: the pattern is the original as it stands, matched by equal text
    // alone (a re-view asks this for every pair; one look at each character tells).
    const auto plain = [original] {
        for (qsizetype i = 0; i < original.size(); ++i) {
            const QChar c = original[i];
            if (c == QLatin1Char('*') || c == QLatin1Char('?')) return false;
            if (c == QLatin1Char('.') && original.mid(i + 1).startsWith(QLatin1String("zip"))) return false;
        }
        return true;
    };
    if (plain()) return key == original;
    QString pattern = original.toString();
    pattern.replace(QLatin1String(".zip"), QLatin1String("(*).zip"));
    return wildcardMatches(pattern, key);
}

bool GroupFrameBase::swapsPair(Node *first, Node *second, int compType) const {
    bool swap = ResultFrameBase::swapsPair(first, second, compType);
    if (compType == 2) return swap;
    // The rules of the rows being judged, else the settings as they are now.
    const RowRules *rules = rowRules();
    const int key = rules ? rules->nodeComp : settings()->getInt(VIEW_NODE_COMP);
    const bool inv = rules ? rules->nodeCompInv : settings()->getBool(VIEW_NODE_COMP_INV_ORDER);
    if (key == 1 || key == 2) {
        Node *a = swap ? second : first;
        Node *b = swap ? first : second;
        // The plain comparison puts "X(2).zip" before "X.zip": the copy goes after its original.
        const QStringView keyA = RowRules::nodeCompKeyView(key, a);
        const QStringView keyB = RowRules::nodeCompKeyView(key, b);
        const bool copy = inv ? isNumberedCopyOf(keyB, keyA) : isNumberedCopyOf(keyA, keyB);
        if (copy) swap = !swap;
    }
    return swap;
}

void GroupFrameBase::clearData() {
    dropRestores(Side::Both);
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

void GroupFrameBase::reviewRange(Side side, int *first, int *end) {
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

QThread *GroupFrameBase::newLegacyLoader(Data *into, const QString &path) {
    return ops->newLegacyLoader(into, path);
}

QVariant GroupFrameBase::simCellData(const PairRow &row, int role) const {
    if (!row.edge) return {};
    return ops->simCellData(row.edge, role, table ? table->horizontalHeader()->sectionSize(COL_SIM_VAL) : 100);
}

// ---- jobs ---------------------------------------------------------------------------------

// The shared frame body marks its job texts in the file frame's context; the Bin group frame
// looks them up in its own, so the translation tools need them listed here too.
namespace {
[[maybe_unused]] const char *const kJobTexts[] = {
    QT_TRANSLATE_NOOP("FrmBinGroupResultBase", "add target..."),
    QT_TRANSLATE_NOOP("FrmBinGroupResultBase", "add target stop"),
    QT_TRANSLATE_NOOP("FrmBinGroupResultBase", "%1 [sec]"),
    QT_TRANSLATE_NOOP("FrmBinGroupResultBase", "abnormal end"),
    QT_TRANSLATE_NOOP("FrmBinGroupResultBase", "app max size(%1 MB) end"),
    QT_TRANSLATE_NOOP("FrmBinGroupResultBase", "Phase 1/2 Check Exist..."),
    QT_TRANSLATE_NOOP("FrmBinGroupResultBase", "Phase 1/2 Check Exist end"),
    QT_TRANSLATE_NOOP("FrmBinGroupResultBase", "Phage 2/2 Update Node..."),
    QT_TRANSLATE_NOOP("FrmBinGroupResultBase", "ReEdge Skip Index"),
    QT_TRANSLATE_NOOP("FrmBinGroupResultBase", "Skip [0 ~ %1] = "),
    QT_TRANSLATE_NOOP("FrmBinGroupResultBase", "ReEdge..."),
    QT_TRANSLATE_NOOP("FrmBinGroupResultBase", "ReEdge stop"),
    QT_TRANSLATE_NOOP("FrmBinGroupResultBase", "Update All Node / Skip Index"),
    QT_TRANSLATE_NOOP("FrmBinGroupResultBase", "No Selected, Update All Node.\nSkip [0 ~ %1] = "),
    QT_TRANSLATE_NOOP("FrmBinGroupResultBase", "ReNode..."),
    QT_TRANSLATE_NOOP("FrmBinGroupResultBase", "ReNode stop"),
    QT_TRANSLATE_NOOP("FrmBinGroupResultBase", "busy: wait for the running work to end"),
};
} // namespace

// ---- view ---------------------------------------------------------------------------------

void GroupFrameBase::slotUpdateEdgeView(Node *a, Node *b) {
    ResultFrameBase::slotUpdateEdgeView(a, b);
    // The pair's other rows and texts follow what the job left in the graph.
    QList<Node *> nodes{a, b};
    refreshRows(&nodes);
}

void GroupFrameBase::refreshRows(const QList<Node *> *nodes) {
    const Side side = sideOfCompType(settings()->getInt(COMP_TYPE));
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
        if (!data->hasNode_lock(n, Side::Both)) {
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
        removeRows(gone);
    }
    setTableSortingEnable();
    if (nodes) refreshThumbs(*nodes);
    updateAlwaysDataInfo();
}

void GroupFrameBase::addRowsOfNodes(const QList<Node *> &nodes) {
    const Side side = sideOfCompType(settings()->getInt(COMP_TYPE));
    for (Edge *e : data->edgesOfNodes(nodes, side)) {
        QList<Node *> ends;
        data->nodesOfEdge(e, ends, side);
        if (ends.size() < 2 || rowOfPair(ends[0], ends[1]) >= 0) continue;
        addEdge_unlock(e);
    }
}

// ---- edits --------------------------------------------------------------------------------

namespace {

// Marks the frame as inside an edit target for the guard's lifetime.
class EditScope {
public:
    explicit EditScope(bool &flag) : b(flag), was(flag) { b = true; }
    ~EditScope() { b = was; }
    EditScope(const EditScope &) = delete;
    EditScope &operator=(const EditScope &) = delete;

private:
    bool &b;
    bool was;
};

} // namespace

bool GroupFrameBase::editAllowed() {
    if (!editAllowedNow()) return false;
    if (!refuseWhileBusy()) return true;
    // An undo or redo step refused now stays on its list, to be run later.
    CmdMng::refuseStep();
    return false;
}

Node *GroupFrameBase::groupOfPath(const QString &path) const {
    const QString p = absCleanPath(path);
    Node *n = data->nodeOfPath(p, Side::Target);
    return n ? n : data->nodeOfPath(p, Side::Query);
}

Node *GroupFrameBase::groupForEdit(const QString &path) {
    Node *n = groupOfPath(path);
    // A group still being read after an undone delete is read now: the edit cannot wait.
    if (!n && finishRestore(absCleanPath(path))) n = groupOfPath(path);
    return n;
}

Node *GroupFrameBase::groupForEdit(const QString &path, Side side) {
    return side == Side::Query ? data->nodeOfPath(absCleanPath(path), Side::Query) : groupForEdit(path);
}

bool GroupFrameBase::editGroups(bool addRows, const std::function<bool(QList<Node *> &)> &edit) {
    if (!editAllowed()) return false;
    EditScope editing(bInEdit);
    QList<Node *> nodes;
    if (!edit(nodes)) return false;
    refreshRows(&nodes);
    if (addRows) addRowsOfNodes(nodes);
    queueFileViewRefill();
    return true;
}

bool GroupFrameBase::editGroup(const QString &path, Side side, bool addRows,
                               const std::function<bool(Node *)> &edit) {
    return editGroups(addRows, [&](QList<Node *> &nodes) {
        Node *n = groupForEdit(path, side);
        if (!n || !edit(n)) return false;
        nodes = {n};
        return true;
    });
}

bool GroupFrameBase::doFileRename(QString &groupPath, const QString &from, QString &to) {
    return editGroup(groupPath, Side::Target, true,
                     [&](Node *n) { return ops->renameFile(data.get(), n, from, to); });
}

bool GroupFrameBase::doFileListRename(QString &groupPath, const QStringList &from, QStringList &to) {
    return editGroup(groupPath, Side::Target, true,
                     [&](Node *n) { return ops->renameFileList(data.get(), n, from, to); });
}

bool GroupFrameBase::doFileDelete(QString &groupPath, QString &fileName, QString &dustPath, Side side) {
    return editGroup(groupPath, side, false,
                     [&](Node *n) { return ops->deleteFile(data.get(), n, fileName, dustPath); });
}

bool GroupFrameBase::doFileRestore(QString &groupPath, QString &fileName, QString &dustPath, Side side) {
    return editGroup(groupPath, side, true,
                     [&](Node *n) { return ops->restoreFile(data.get(), n, dustPath, fileName); });
}

bool GroupFrameBase::doFileMove(const QString &sourceGroup, const QString &targetGroup, const QStringList &names,
                                QStringList &targetNames) {
    return editGroups(true, [&](QList<Node *> &nodes) {
        Node *s = groupForEdit(sourceGroup);
        Node *t = groupForEdit(targetGroup);
        if (!s || !t || s == t || !ops->moveFiles(data.get(), s, t, names, targetNames)) return false;
        nodes = {s, t};
        return true;
    });
}

bool GroupFrameBase::doDirRename(const QString &from, QString &to) {
    return editGroup(from, Side::Target, false, [&](Node *n) {
        to = absCleanPath(to);
        if (to == n->path) return true;
        // The paths come from the edit slots, which keep a group in its folder or move it beside
        // the group it was compared with; the way back is where it came from. A taken name gives
        // way to a free numbered one (name(1), ...), written back: never over something.
        if (!isDir(parentOfPath(to))) return false;
        return ops->renameGroupPath(data.get(), n, to);
    });
}

bool GroupFrameBase::doDirDelete(QString &path, QString &dustPath, Side side) {
    if (!editAllowed()) return false;
    Node *n = data->nodeOfPath(absCleanPath(path), side == Side::Query ? Side::Query : Side::Target);
    if (!n) return redoDeleteWithoutNode(absCleanPath(path), dustPath, side);
    // Rows still waiting go in while every edge they name is alive: once the graph has let the
    // group go, a row of its edges must not meet a step that reads rows (a re-sort).
    flushPendingEdges();
    // The rows go only once the folder has gone: a failed move changes nothing. One that had
    // gone already leaves without a dust name (the command is then not kept).
    if (!ops->deleteGroup(data.get(), n, dustPath)) {
        emit sig_StatusMessage(whyNotMoved(n->path));
        return false;
    }
    // The graph freed the group's edges: its rows go before anything paints them; the node
    // itself is the frame's to free once the graph let it go.
    removeNodeRows(n);
    if (!data->hasNode_lock(n, Side::Both)) delete n;
    // A deleted query image leaves the query list.
    if (side == Side::Query) DlgQuery::getInstance()->removeMissingQueryPath();
    updateAlwaysDataInfo();
    queueFileViewRefill();
    return true;
}

bool GroupFrameBase::doDirRestore(QString &path, QString &dustPath, Side side) {
    if (!editAllowed()) return false;
    if (!pathTaken(dustPath)) return false;
    QString target = absCleanPath(path);
    // Back under the old name, or a free numbered one when it is taken; nothing moves on failure.
    const bool ok = QFileInfo(dustPath).isDir() ? moveDirToFreeName(dustPath, target)
                                                : moveToFreeName(dustPath, target);
    if (!ok) {
        emit sig_StatusMessage(whyNotMoved(dustPath));
        return false;
    }
    path = target;
    if (side == Side::Query) {
        // A query image is listed again and comes back as a query group of that one file, read
        // and paired with the targets in a worker; its rows show when that has ended.
        DlgQuery::getInstance()->addQueryPath(target);
        DlgQuery::getInstance()->removeMissingQueryPath();
        startQueryJob({target});
    } else {
        // Reading a large group takes long: a worker reads it, and it joins the graph, linked to
        // the groups it matches, when that has ended.
        startRestore(target, Side::Target, ops->readGroupTask(data.get(), target));
    }
    updateAlwaysDataInfo();
    queueFileViewRefill();
    return true;
}

bool GroupFrameBase::joinRestored(Node *node, Side) {
    node->id = data->newNID();
    if (!ops->enterGroup(data.get(), node)) return false;
    linkGroup(node);
    addRowsOfNodes({node});
    updateAlwaysDataInfo();
    queueFileViewRefill();
    return true;
}

void GroupFrameBase::linkGroup(Node *n) {
    // Linked on the side the view shows: in the query layout a group pairs with the query images.
    const int compType = settings()->getInt(COMP_TYPE);
    const Side side = sideOfCompType(compType);
    if (!isOneSide(side)) return;
    const qint8 level = qint8(settings()->getInt(EDGE_LEVEL_DEF));
    for (Node *c : data->candidateNodes(n, compType)) {
        if (c == n || !data->hasNode_lock(c, Side::Both) || data->edgeBetween(n, c, side)) continue;
        // A query image comes first, as the query search pairs it.
        Node *a = n, *b = c;
        if (side == Side::Query && data->hasNode_lock(c, Side::Query)) std::swap(a, b);
        QByteArray sim;
        if (!data->isSimilar(a, b, &sim) || sim.isEmpty()) continue;
        data->addEdge(a, b, new Edge(data->newEID(), sim, level), side);
    }
}

bool GroupFrameBase::moveGroupBack(Node *group, const QString &path) {
    QString used = path;
    if (ops->renameGroupPath(data.get(), group, used) && used == path) return true;
    // The group stays where it is; graph and disk still agree, but the user must know.
    const QString text = trText(QT_TRANSLATE_NOOP("FrmBinGroupResultBase", "could not move %1 back to %2"))
                             .arg(group->path, path);
    Logger::error(text);
    emit sig_StatusMessage(text);
    return false;
}

bool GroupFrameBase::doDirSwap(const QString &pathA, const QString &pathB, QString &newA, QString &newB) {
    if (!editAllowed()) return false;
    EditScope editing(bInEdit);
    Node *a = groupForEdit(pathA);
    Node *b = groupForEdit(pathB);
    if (!a || !b || a == b) return false;
    if (newA.isEmpty() || newB.isEmpty()) dirSwapNewPaths(a->path, b->path, newA, newB);
    newA = absCleanPath(newA);
    newB = absCleanPath(newB);
    const QString oldA = a->path, oldB = b->path;
    QList<Node *> nodes{a, b};
    // A steps aside to a free temporary name, so that B can take A's name. A name someone else
    // holds gives way to a free numbered one; the names used are written back for undo.
    QString tmp = freeNumberedName(oldA + QStringLiteral(".swap"));
    if (!ops->renameGroupPath(data.get(), a, tmp)) return false;
    QString nb = newB;
    if (!ops->renameGroupPath(data.get(), b, nb)) {
        moveGroupBack(a, oldA);
        refreshRows(&nodes);
        return false;
    }
    QString na = newA;
    if (!ops->renameGroupPath(data.get(), a, na)) {
        // B first: A's old name is the one it holds when both sit in one folder.
        if (moveGroupBack(b, oldB)) moveGroupBack(a, oldA);
        refreshRows(&nodes);
        return false;
    }
    newA = na;
    newB = nb;
    refreshRows(&nodes);
    queueFileViewRefill();
    return true;
}

bool GroupFrameBase::completeFilesFirst(const QList<Node *> &groups) {
    QList<Node *> todo;
    for (Node *n : groups)
        if (!ops->filesComplete(data.get(), n)) todo << n;
    if (todo.isEmpty()) return true;
    // A group that holds only its representatives reads all its pictures once (a large folder
    // takes a while): in a worker, the window live meanwhile. The frame is busy and the menus
    // locked, so that no edit, job, clear or close frees the groups before the edit.
    const bool wasBusy = isBusy();
    setBusy(true);
    emit sig_MWMenuLock_addTarget();
    emit sig_StatusMessage(trText(QT_TRANSLATE_NOOP("FrmBinGroupResultBase", "reading the files of the group...")));
    std::unique_ptr<QThread> worker(QThread::create([this, todo] {
        for (Node *n : todo) ops->completeFiles(data.get(), n);
    }));
    QEventLoop loop;
    connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    if (!worker->isFinished()) loop.exec();
    worker->wait();
    emit sig_StatusMessage(QString());
    emit sig_MWMenuUnlock_addTarget();
    setBusy(wasBusy);
    for (Node *n : groups)
        if (!data->hasNode_lock(n, Side::Both)) return false;
    return true;
}

bool GroupFrameBase::slotRenameFile(Node *group, QString oldName, QString newName) {
    // A running job may be writing the node: nothing of it is read until the job has ended.
    if (!editAllowed()) return false;
    if (!group || !data->hasNode_lock(group, Side::Both)) return false;
    // A typed name is one path component, never a way into another folder.
    if (newName.contains(QLatin1Char('/')) || newName.contains(QLatin1Char('\\')) || !isSafeGroupName(newName))
        return false;
    const QString dir = oldName.contains(QLatin1Char('/')) ? oldName.section(QLatin1Char('/'), 0, -2) + "/" : QString();
    if (!completeFilesFirst({group})) return false;
    return cmdGroupFileRename(ops->modeId(), group->path, oldName, dir + newName, frameId());
}

bool GroupFrameBase::slotRenameFileAll(Node *group, QStringList newNames) {
    if (!editAllowed()) return false;
    if (!group || !data->hasNode_lock(group, Side::Both)) return false;
    const QStringList oldNames = group->fileList();
    if (newNames.size() != oldNames.size() || !areSafeDistinctGroupNames(newNames)) return false;
    if (!completeFilesFirst({group})) return false;
    return cmdGroupFileListRename(ops->modeId(), group->path, oldNames, newNames, frameId());
}

bool GroupFrameBase::slotDeleteFile(Node *group, QString fileName) {
    if (!editAllowed()) return false;
    if (!group || !data->hasNode_lock(group, Side::Both)) return false;
    const Side side = data->hasNode_lock(group, Side::Query) ? Side::Query : Side::Target;
    if (!completeFilesFirst({group})) return false;
    return cmdGroupFileDelete(ops->modeId(), group->path, fileName, frameId(), side);
}

bool GroupFrameBase::slotMoveFileList(Node *source, QStringList names, Node *target) {
    if (!editAllowed()) return false;
    if (!source || !target || !data->hasNode_lock(source, Side::Both) || !data->hasNode_lock(target, Side::Both)) return false;
    if (!areSafeDistinctGroupNames(names)) return false;
    if (!completeFilesFirst({source, target})) return false;
    return cmdGroupFileMoveBetweenDir(ops->modeId(), source->path, target->path, names, frameId());
}

bool GroupFrameBase::slotRenameNode(Node *group, QString newName) {
    if (!editAllowed()) return false;
    if (!group || !data->hasNode_lock(group, Side::Both)) return false;
    if (!isPlainName(newName)) return false;
    return cmdGroupDirRename(ops->modeId(), group->path, joinPath(parentOfPath(group->path), newName), frameId());
}

bool GroupFrameBase::slotDeleteGroup(Node *group) {
    // The command's move finds out whether the folder is still there (no look at the disk
    // first): one that vanished leaves the result, and a query image the query list, all the
    // same, and the stack keeps no command.
    if (!editAllowed()) return false;
    if (!group || !data->hasNode_lock(group, Side::Both)) return false;
    const Side side = data->hasNode_lock(group, Side::Query) ? Side::Query : Side::Target;
    return cmdGroupDirDelete(ops->modeId(), group->path, frameId(), side);
}

bool GroupFrameBase::slotSwapNodes(Node *a, Node *b) {
    if (!editAllowed()) return false;
    if (!a || !b || a == b || !data->hasNode_lock(a, Side::Both) || !data->hasNode_lock(b, Side::Both)) return false;
    return cmdGroupDirSwap(ops->modeId(), a->path, b->path, frameId());
}

void GroupFrameBase::slotPopupNodeRename() {
    if (refuseWhileBusy()) return;
    const QModelIndex cur = table->currentIndex();
    if (!cur.isValid() || cur.column() == COL_SIM_VAL || cur.column() == COL_SIM_LV) return;
    Node *group = nodeOfCell(cur.row(), cur.column());
    if (!group) return;
    const QString path = group->path;
    if (!QFileInfo::exists(path)) {
        dropVanishedGroup(group);
        return;
    }
    const QString newPath = askNewName(path, true);
    if (!newPath.isEmpty()) slotRenameNode(group, lastNameOfPath(newPath));
}

void GroupFrameBase::slotPopupNodeDelete() {
    if (refuseWhileBusy()) return;
    flushPendingEdges();
    QList<Node *> work = selectedNodes();
    const Side side = settings()->getInt(COMP_TYPE) == 2 ? Side::Query : Side::Target;
    // Of two selected groups that form a pair only the first is deleted.
    QList<Node *> chosen;
    while (!work.isEmpty()) {
        Node *n = work.takeFirst();
        for (Node *linked : data->linkedNodes(n, side))
            work.removeAll(linked);
        chosen.append(n);
    }
    for (Node *n : std::as_const(chosen))
        if (data->hasNode_lock(n, Side::Both)) slotDeleteGroup(n);
}

void GroupFrameBase::slotDelete() {
    if (refuseWhileBusy()) return;
    flushPendingEdges();
    const QList<Node *> nodes = selectedNodes();
    const QModelIndex cur = table->currentIndex();
    for (Node *n : nodes)
        if (data->hasNode_lock(n, Side::Both)) slotDeleteGroup(n);
    if (cur.isValid() && cur.row() < rowCount()) {
        table->setCurrentIndex(model->index(cur.row(), cur.column()));
        slotDlgFileView();
        activateWindow();
    }
}

// ---- pair view ----------------------------------------------------------------------------

bool GroupFrameBase::dropVanishedGroup(Node *group) {
    // A job may hold the node: it stays until the job ended.
    if (isBusy() || isJobRunning()) {
        refuseWhileBusy();
        return false;
    }
    // As in a delete: waiting rows go in before the graph frees the group's edges.
    flushPendingEdges();
    QString dust;
    if (!ops->deleteGroup(data.get(), group, dust)) return false;
    removeNodeRows(group);
    if (!data->hasNode_lock(group, Side::Both)) delete group;
    updateAlwaysDataInfo();
    return true;
}

int GroupFrameBase::rowMissing(int row, Node **a, Node **b, std::unique_ptr<Node> *ca, std::unique_ptr<Node> *cb) {
    if (row < 0 || row >= model->rowCount()) return -1;
    *a = model->row(row).a;
    *b = model->row(row).b;
    if (!*a || !*b) return -1;
    std::unique_ptr<Node> copyA(ops->newScratchNode()), copyB(ops->newScratchNode());
    data->copyNode(*a, copyA.get());
    data->copyNode(*b, copyB.get());
    const int missing = !QFileInfo::exists(copyA->path) ? 1 : !QFileInfo::exists(copyB->path) ? 2 : 0;
    if (ca) *ca = std::move(copyA);
    if (cb) *cb = std::move(copyB);
    return missing;
}

Node *GroupFrameBase::nodeOfHandle(void *handle) const {
    for (const auto &shown : lFileViewNode)
        if (shown.first == handle && data->hasNode_lock(shown.first, Side::Both) && shown.first->id == shown.second)
            return shown.first;
    return nullptr;
}

QString GroupFrameBase::simTextOfRow(int row) const {
    return model->index(row, COL_SIM_VAL).data().toString();
}

bool GroupFrameBase::simKindChanged() const {
    if (!ops->pairViewKeepsSimKind() || !settings()->getBool(HIDE_FILE_VIEW_DIFF_SIM_VAL)) return false;
    if (strFileViewSimPrev.left(3) != strFileViewSim.left(3)) return true;
    return strFileViewSim.left(3) == QLatin1String("1:1") && strFileViewSimPrev.left(5) != strFileViewSim.left(5);
}

void GroupFrameBase::queueFileViewRefill() {
    // Filling may serve events (the view empties itself first): never inside an edit, later.
    if (!dlgFileView || bFileViewRefill) return;
    bFileViewRefill = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            bFileViewRefill = false;
            slotDlgFileViewSet();
        },
        Qt::QueuedConnection);
}

void GroupFrameBase::fileViewRowsRemoved(int first, int last) {
    if (iFileViewRow < first) return;
    if (iFileViewRow > last) {
        iFileViewRow -= last - first + 1;
    } else if (bInEdit) {
        // An edit took the shown pair's match away: the view closes rather than show whatever
        // pair now sits at that index.
        iFileViewRow = -1;
        if (dlgFileView) dlgFileView->hide();
    } else {
        iFileViewRow = first;
    }
}

void GroupFrameBase::slotDlgFileView() {
    slotDlgFileView_modoless();
}

void GroupFrameBase::slotDlgFileView_modoless() {
    flushPendingEdges();
    const QModelIndex current = table->currentIndex();
    iFileViewRow = current.isValid() ? current.row() : 0;
    if (iFileViewRow >= model->rowCount()) return;
    if (ops->pairViewKeepsSimKind()) strFileViewSimPrev = strFileViewSim = simTextOfRow(iFileViewRow);
    Node *a = nullptr, *b = nullptr;
    const int missing = rowMissing(iFileViewRow, &a, &b);
    if (missing < 0) return;
    if (missing > 0) {
        // A group deleted outside the program leaves the result; nothing is shown.
        dropVanishedGroup(missing == 1 ? a : b);
        return;
    }
    if (!dlgFileView) {
        dlgFileView.reset(ops->newPairView());
        slotDlgFileViewConnect();
    }
    table->scrollTo(model->index(iFileViewRow, COL_SIM_VAL), QAbstractItemView::EnsureVisible);
    slotDlgFileViewSet();
    dlgFileView->show();
    dlgFileView->raise();
    dlgFileView->activateWindow();
}

void GroupFrameBase::slotDlgFileViewSet() {
    if (!dlgFileView) return;
    if (iFileViewRow < 0) {
        lFileViewNode.clear();
        dlgFileView->clearView();
        return;
    }
    if (iFileViewRow >= model->rowCount()) {
        iFileViewRow = -1;
        lFileViewNode.clear();
        dlgFileView->clearView();
        return;
    }
    const QModelIndex sim = model->index(iFileViewRow, COL_SIM_VAL);
    table->scrollTo(sim, QAbstractItemView::EnsureVisible);
    table->selectionModel()->setCurrentIndex(sim, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    Node *a = nullptr, *b = nullptr;
    std::unique_ptr<Node> ca, cb;
    if (rowMissing(iFileViewRow, &a, &b, &ca, &cb) != 0) {
        lFileViewNode.clear();
        dlgFileView->clearView();
        return;
    }
    lFileViewNode = {qMakePair(a, ca->id), qMakePair(b, cb->id)};
    ops->setPairView(dlgFileView.get(), data.get(), {a, b}, ca.get(), cb.get());
}

void GroupFrameBase::showFileViewRow() {
    table->scrollTo(model->index(iFileViewRow, COL_SIM_VAL), QAbstractItemView::EnsureVisible);
    if (ops->pairViewKeepsSimKind()) {
        strFileViewSimPrev = strFileViewSim;
        strFileViewSim = simTextOfRow(iFileViewRow);
        // The view follows one kind of match and closes where the next kind begins.
        if (simKindChanged()) {
            iFileViewRow = -1;
            return;
        }
    }
    slotDlgFileViewSet();
    dlgFileView->show();
    dlgFileView->raise();
    dlgFileView->activateWindow();
}

void GroupFrameBase::walkFileView(bool stayOnLast) {
    if (!dlgFileView) return;
    if (iFileViewRow < 0) iFileViewRow = 0;
    for (;;) {
        const int rows = model->rowCount();
        // After a delete the view stays on the last pair; otherwise it ends after it.
        if (stayOnLast && rows > 0 && iFileViewRow >= rows) iFileViewRow = rows - 1;
        if (iFileViewRow >= rows) break;
        Node *a = nullptr, *b = nullptr;
        const int missing = rowMissing(iFileViewRow, &a, &b);
        if (missing == 0) {
            showFileViewRow();
            return;
        }
        // The rows of the dropped group leave: the same index holds the following pair. A refused
        // drop (a job runs) ends the walk.
        if (missing < 0 || !dropVanishedGroup(missing == 1 ? a : b)) break;
    }
    iFileViewRow = -1;
}

void GroupFrameBase::slotDlgFileViewReturnDeleteNode(void *handle) {
    if (dlgFileView) dlgFileView->hide();
    Node *n = nodeOfHandle(handle);
    if (!n || !model->hasNode(n)) return;
    const bool hadRow = iFileViewRow >= 0;
    if (!slotDeleteGroup(n)) {
        // Refused or failed: the same pair again, so the answer can be given once more.
        if (hadRow && dlgFileView && iFileViewRow < model->rowCount()) {
            slotDlgFileViewSet();
            dlgFileView->show();
        }
        return;
    }
    // With no pair shown before, nothing is shown after.
    if (hadRow) walkFileView(true);
}

void GroupFrameBase::fileViewEdgeLevel(int delta) {
    if (iFileViewRow < 0 || iFileViewRow >= model->rowCount()) return;
    const PairRow &row = model->row(iFileViewRow);
    if (!row.a || !row.b) return;
    Edge *e = data->edgeBetween(row.a, row.b, data->sideForEdge(row.a, row.b));
    if (!e) return;
    const int next = int(quint8(e->level)) + delta;
    if (next < 0 || next > 255) return;
    e->level = qint8(next);
    // A level is part of the saved result.
    data->setEdit();
    model->refreshRow(iFileViewRow);
}

void GroupFrameBase::slotDlgFileViewReturnLvUp() {
    if (dlgFileView) dlgFileView->hide();
    fileViewEdgeLevel(+1);
    ++iFileViewRow;
    walkFileView();
}

void GroupFrameBase::slotDlgFileViewReturnLvDown() {
    if (dlgFileView) dlgFileView->hide();
    fileViewEdgeLevel(-1);
    ++iFileViewRow;
    walkFileView();
}

void GroupFrameBase::slotDlgFileViewReturnIgnore() {
    if (dlgFileView) dlgFileView->hide();
    ++iFileViewRow;
    walkFileView();
}

void GroupFrameBase::slotDlgFileViewReturnClose() {
    if (dlgFileView) dlgFileView->hide();
    iFileViewRow = -1;
}

void GroupFrameBase::slotDlgFileViewConnect() {
    DlgFileViewPairBase *v = dlgFileView.get();
    if (!v) return;
    connect(v, &DlgFileViewPairBase::sig_renameNode, this, qOverload<void *, QString>(&GroupFrameBase::slotRenameNode));
    connect(v, &DlgFileViewPairBase::sig_renameNodeList, this, &GroupFrameBase::slotRenameNodeList);
    connect(v, &DlgFileViewPairBase::sig_deleteFile, this, qOverload<void *, QString>(&GroupFrameBase::slotDeleteFile));
    connect(v, &DlgFileViewPairBase::sig_renameFile, this,
            qOverload<void *, QString, QString>(&GroupFrameBase::slotRenameFile));
    connect(v, &DlgFileViewPairBase::sig_renameFileAll, this,
            qOverload<void *, QStringList>(&GroupFrameBase::slotRenameFileAll));
    connect(v, &DlgFileViewPairBase::sig_moveFileList, this,
            qOverload<void *, QStringList, void *>(&GroupFrameBase::slotMoveFileList));
    connect(v, &DlgFileViewPairBase::sig_returnDeleteNode, this, &GroupFrameBase::slotDlgFileViewReturnDeleteNode);
    connect(v, &DlgFileViewPairBase::sig_returnLvUp, this, &GroupFrameBase::slotDlgFileViewReturnLvUp);
    connect(v, &DlgFileViewPairBase::sig_returnLvDown, this, &GroupFrameBase::slotDlgFileViewReturnLvDown);
    connect(v, &DlgFileViewPairBase::sig_returnIgnore, this, &GroupFrameBase::slotDlgFileViewReturnIgnore);
    connect(v, &DlgFileViewPairBase::sig_returnClose, this, &GroupFrameBase::slotDlgFileViewReturnClose);
}

void GroupFrameBase::slotDlgFileViewDisConnect() {
    if (dlgFileView) disconnect(dlgFileView.get(), nullptr, this, nullptr);
}

void GroupFrameBase::slotDoubleClick() {
    if (!table->currentIndex().isValid()) return;
    slotDlgFileView();
    // The keyboard stays with the table while the pair view is shown.
    if (window()) window()->activateWindow();
}

void GroupFrameBase::on_table_cellDoubleClicked(int, int) {
    slotDlgFileView();
}

void GroupFrameBase::slotWindowFileView() {
    if (!dlgFileView) return;
    dlgFileView->show();
    dlgFileView->raise();
    dlgFileView->activateWindow();
}

void GroupFrameBase::slotWindowImageView() {
    if (dlgFileView) dlgFileView->slotPopupDlgImageViewer();
}

void GroupFrameBase::activateSubWindows() {
    if (bDlgFileViewVisible && dlgFileView) {
        dlgFileView->show();
        dlgFileView->raise();
    }
    DlgImageViewer *v = DlgImageViewer::getInstance();
    if (bImageViewerVisible) {
        v->show();
        v->raise();
    }
    v->setCmdButtonEnable(false);
}

void GroupFrameBase::deactivateSubWindows() {
    bDlgFileViewVisible = dlgFileView && dlgFileView->isVisible();
    if (bDlgFileViewVisible) dlgFileView->hide();
    bImageViewerVisible = DlgImageViewer::hasInstance() && DlgImageViewer::getInstance()->isVisible();
    if (bImageViewerVisible) DlgImageViewer::getInstance()->hide();
}

bool GroupFrameBase::slotRenameNode(void *handle, QString path) {
    if (!editAllowed()) return false;
    Node *n = nodeOfHandle(handle);
    if (!n) return false;
    const QString target = absCleanPath(path);
    const QString name = lastNameOfPath(target);
    // A new name in the group's own folder, or the group moved beside the other group shown.
    QString otherParent;
    for (const auto &shown : lFileViewNode)
        if (shown.first != n && data->hasNode_lock(shown.first, Side::Both)) otherParent = parentOfPath(shown.first->path);
    const QString parent = parentOfPath(target);
    const bool placeOk = parent == parentOfPath(n->path) || (!otherParent.isEmpty() && parent == otherParent);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || !placeOk) {
        emit sig_StatusMessage(trText(QT_TRANSLATE_NOOP(
            "FrmBinGroupResultBase", "a group goes only to its own folder or beside the other group")));
        return false;
    }
    if (target == n->path) return false;
    return cmdGroupDirRename(ops->modeId(), n->path, target, frameId());
}

bool GroupFrameBase::slotRenameNodeList(QList<void *> handles, QStringList) {
    if (!editAllowed()) return false;
    if (handles.size() < 2) return false;
    Node *a = nodeOfHandle(handles[0]);
    Node *b = nodeOfHandle(handles[1]);
    return a && b && slotSwapNodes(a, b);
}

bool GroupFrameBase::slotDeleteFile(void *handle, QString name) {
    if (!editAllowed()) return false;
    Node *n = nodeOfHandle(handle);
    return n && slotDeleteFile(n, name);
}

bool GroupFrameBase::slotRenameFile(void *handle, QString oldName, QString newName) {
    if (!editAllowed()) return false;
    Node *n = nodeOfHandle(handle);
    return n && slotRenameFile(n, oldName, newName);
}

bool GroupFrameBase::slotRenameFileAll(void *handle, QStringList newNames) {
    if (!editAllowed()) return false;
    Node *n = nodeOfHandle(handle);
    return n && slotRenameFileAll(n, newNames);
}

bool GroupFrameBase::slotMoveFileList(void *source, QStringList names, void *target) {
    if (!editAllowed()) return false;
    Node *s = nodeOfHandle(source);
    Node *t = nodeOfHandle(target);
    return s && t && slotMoveFileList(s, names, t);
}

// ---- zip and unzip ------------------------------------------------------------------------

void GroupFrameBase::slotPopupFileZip() {
    if (isBusy() || isJobRunning()) {
        refuseWhileBusy();
        return;
    }
    flushPendingEdges();
    // Only target groups that are a folder or an archive: never a query image.
    const auto convertible = [this](Node *n) {
        return data->hasNode_lock(n, Side::Target) && (isDir(n->path) || (isFile(n->path) && hasSuffix(n->path, QStringLiteral("zip"))));
    };
    QList<Node *> nodes;
    for (Node *n : selectedNodes())
        if (convertible(n)) nodes << n;
    if (nodes.isEmpty()) return;

    // One question per kind, in selection order; a Cancel keeps that group and every later one.
    // The frame is busy while a question is open: nothing may change the groups meanwhile.
    setBusy(true);
    bool askZip = true, askUnzip = true;
    int end = int(nodes.size());
    for (int i = 0; i < end; ++i) {
        const bool folder = isDir(nodes[i]->path);
        bool &ask = folder ? askZip : askUnzip;
        if (!ask) continue;
        ask = false;
        const QString title = folder ? trText(QT_TRANSLATE_NOOP("FrmBinGroupResultBase", "zip confirm"))
                                     : trText(QT_TRANSLATE_NOOP("FrmBinGroupResultBase", "unzip confirm"));
        const QString text = folder ? trText(QT_TRANSLATE_NOOP("FrmBinGroupResultBase", "from dir to zip, OK?"))
                                    : trText(QT_TRANSLATE_NOOP("FrmBinGroupResultBase", "from zip to dir, OK?"));
        if (Prompter::instance()->warning(this, title, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) !=
            QMessageBox::Ok)
            end = i;
    }
    setBusy(false);

    QList<GroupZipJob::Step> steps;
    for (int i = 0; i < end; ++i) {
        Node *n = nodes[i];
        if (!convertible(n)) continue;
        GroupZipJob::Step st;
        st.node = n;
        st.source = n->path;
        st.toZip = isDir(n->path);
        steps << st;
    }
    if (steps.isEmpty()) return;
    strZipSummary.clear();
    auto *job = new GroupZipJob(*ops, data.get(), steps);
    // Connected before the frame's own end slot, so the new groups are in before the menus unlock.
    connect(job, &QThread::finished, this, [this, job] { applyZipJob(job); });
    startJob(JOB_ZIP, job, trText(QT_TRANSLATE_NOOP("FrmBinGroupResultBase", "zip / unzip...")));
}

void GroupFrameBase::applyZipJob(GroupZipJob *job) {
    job->wait();
    int done = 0, failed = 0, stopped = 0;
    QStringList refusals;
    setTableSortingDisable();
    for (int i = 0; i < job->steps.size(); ++i) {
        const GroupZipJob::Step &st = job->steps[i];
        if (!st.refused.unsafe.isEmpty())
            refusals << trText(QT_TRANSLATE_NOOP("FrmBinGroupResultBase", "%1 not unzipped, unsafe members: %2"))
                            .arg(lastNameOfPath(st.source), namesForMessage(st.refused.unsafe));
        if (!st.refused.oversize.isEmpty())
            refusals << trText(QT_TRANSLATE_NOOP("FrmBinGroupResultBase", "%1 not unzipped, members too large: %2"))
                            .arg(lastNameOfPath(st.source), namesForMessage(st.refused.oversize));
        if (!st.done) {
            if (st.stopped) {
                ++stopped;
            } else {
                ++failed;
                Logger::error(QStringLiteral("Zip: ") + st.error);
            }
            continue;
        }
        ++done;
        Node *old = st.node;
        Node *fresh = job->takeNewNode(i);
        bool keepId = false;
        qint32 id = 0;
        qint8 level = fresh ? fresh->level : 0;
        // Its folder or archive is in the dust already: only the graph lets it go. (Should something
        // have taken its path meanwhile, the old group stays and the new one gets an id of its own.)
        if (data->hasNode_lock(old, Side::Target) && !QFileInfo::exists(old->path)) {
            QString dust;
            const qint32 oldId = old->id;
            const qint8 oldLevel = old->level;
            removeNodeRows(old);
            if (ops->deleteGroup(data.get(), old, dust)) {
                keepId = true;
                id = oldId;
                level = oldLevel;
                if (!data->hasNode_lock(old, Side::Both)) delete old;
            }
        }
        if (!fresh) continue;
        fresh->id = keepId ? id : data->newNID();
        fresh->level = level;
        if (!ops->enterGroup(data.get(), fresh)) {
            delete fresh;
            continue;
        }
        linkGroup(fresh);
        addRowsOfNodes({fresh});
    }
    if (done) {
        data->setEdit();
        // The pair view may show a group that is an archive or a folder now.
        queueFileViewRefill();
    }
    setTableSortingEnable();
    strZipSummary = trText(QT_TRANSLATE_NOOP("FrmBinGroupResultBase", "zip: %1 done, %2 failed")).arg(done).arg(failed);
    if (stopped) strZipSummary += trText(QT_TRANSLATE_NOOP("FrmBinGroupResultBase", ", %1 stopped")).arg(stopped);
    for (const QString &r : std::as_const(refusals))
        strZipSummary += QStringLiteral("; ") + r;
    updateAlwaysDataInfo();
}

QString GroupFrameBase::jobEndText(JobKind kind, bool ok, int stopReason) {
    const QString text = ResultFrameBase::jobEndText(kind, ok, stopReason);
    if (kind != JOB_ZIP || strZipSummary.isEmpty()) return text;
    return strZipSummary + QStringLiteral(" / ") + text;
}

QString GroupFrameBase::thumbPathOf(Node *node) const {
    if (!node) return {};
    // The node's folder flag tells the kinds apart (a folder may end in ".zip", an archive not).
    NodeClassOps kind;
    const bool folder = nodeClassOps(node, &kind) && kind.dirFlag ? kind.dirFlag(node)
                                                                : !hasSuffix(node->path, QStringLiteral("zip"));
    if (!folder) return node->path;
    const QStringList files = node->fileList();
    return node->path + QLatin1Char('/') + (files.isEmpty() ? QString() : files.first());
}

QString GroupFrameBase::thumbKeyOfAnswer(const QString &key) const {
    // A file of a sub-folder finds its group folder after a few steps, an archive at the first.
    QString path = key.section(QLatin1Char('/'), 0, -2);
    while (!path.isEmpty()) {
        if (Node *n = data->nodeOfPath(path, Side::Target)) return thumbPathOf(n);
        path = path.section(QLatin1Char('/'), 0, -2);
    }
    return {};
}
