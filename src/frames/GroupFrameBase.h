#pragma once
// The result frame of the group modes (Bin, AvgHash, OpenCV): one body for the three, the
// per-mode differences in its GroupModeOps. A node is a folder or a zip archive of images.
// Adds to the shared pair-table frame the pair order with the copy rule, re-target, and the
// targets of the group edit commands (file and folder edits with undo).
#include "CmdFrame.h"
#include "CmdFrameRegistry.h"
#include "GroupModeOps.h"
#include "ResultFrameBase.h"

#include <functional>
#include <memory>

class DlgFileViewPairBase;

class GroupFrameBase : public ResultFrameBase {
    Q_OBJECT
public:
    GroupFrameBase(int frameId, std::unique_ptr<GroupModeOps> ops, QWidget *parent = nullptr);
    ~GroupFrameBase() override;

    Data *getData() override { return data.get(); }
    const GroupModeOps &modeOps() const { return *ops; }
    using ResultFrameBase::slotSave;

    // Whether the row shows second before first: query first, else VIEW_NODE_COMP with the
    // copy rule (a numbered copy "X(2).zip" of "X.zip" follows its original).
    bool swapsPair(Node *first, Node *second, int compType) const override;
    // The copy rule alone: is key a numbered copy of the archive original?
    static bool isNumberedCopyOf(QStringView key, QStringView original);

    // The group shown under this path (targets first), null when none.
    Node *groupOfPath(const QString &path) const;
    // Rewrites the rows of the nodes (all shown nodes when null): names, levels and the edge
    // of each pair; a node the data let go loses its rows, a pair without edge too (Bin).
    void refreshRows(const QList<Node *> *nodes);
    // Links a group that came back to every candidate it matches (new edges only).
    void linkGroup(Node *n);
    // Adds a row for every edge of the nodes that has none yet.
    void addRowsOfNodes(const QList<Node *> &nodes);

    // Disk and data halves of the edit commands; each returns whether the step was done and
    // changes nothing when it was not.
    bool doFileRename(QString &groupPath, const QString &from, QString &to);
    bool doFileListRename(QString &groupPath, const QStringList &from, QStringList &to);
    bool doFileDelete(QString &groupPath, QString &fileName, QString &dustPath, Side side);
    bool doFileRestore(QString &groupPath, QString &fileName, QString &dustPath, Side side);
    bool doFileMove(const QString &sourceGroup, const QString &targetGroup, const QStringList &names,
                    QStringList &targetNames);
    bool doDirRename(const QString &from, QString &to);
    bool doDirDelete(QString &path, QString &dustPath, Side side);
    bool doDirRestore(QString &path, QString &dustPath, Side side);
    // Exchanges the names of two groups through a free temporary name (a name held by something
    // else gives way to a free numbered one, written back); rolled back on failure.
    bool doDirSwap(const QString &pathA, const QString &pathB, QString &newA, QString &newB);

    // The pair view: null until first opened; the row whose pair it shows (-1: none).
    DlgFileViewPairBase *pairView() const { return dlgFileView.get(); }
    int fileViewRow() const { return iFileViewRow; }

    void activateSubWindows() override;
    void deactivateSubWindows() override;

public slots:
    // Popup "Node rename", "Node delete" and the delete key: the group edits through the undo
    // stack; a group whose folder or archive has gone only leaves the result.
    void slotPopupNodeRename() override;
    void slotPopupNodeDelete() override;
    void slotDelete() override;
    // A group result is always written whole.
    bool slotSave(QString path) override { return slotSave(path, true); }
    void slotUpdateEdgeView(Node *a, Node *b) override;
    // Zips the selected folder groups and unzips the selected archive groups (targets only) in
    // a worker, after one question per kind; each converted group keeps its id and level and is
    // linked afresh. Not undoable: the sources stay in the dust.
    void slotPopupFileZip() override;

    // Edits asked for by the pair view or the popup; each goes through an undo command.
    bool slotRenameFile(Node *group, QString oldName, QString newName);
    bool slotRenameFileAll(Node *group, QStringList newNames);
    bool slotDeleteFile(Node *group, QString fileName);
    bool slotMoveFileList(Node *source, QStringList names, Node *target);
    bool slotRenameNode(Node *group, QString newName);
    bool slotDeleteGroup(Node *group);
    bool slotSwapNodes(Node *a, Node *b);

    // The pair view of the current row (row 0 when none): opened, filled, shown.
    virtual void slotDlgFileView();
    virtual void slotDlgFileView_modoless();
    // Its answers: each hides it, acts on the shown pair and walks on to the next live pair.
    virtual void slotDlgFileViewReturnDeleteNode(void *node);
    virtual void slotDlgFileViewReturnLvUp();
    virtual void slotDlgFileViewReturnLvDown();
    virtual void slotDlgFileViewReturnIgnore();
    virtual void slotDlgFileViewReturnClose();
    virtual void slotDlgFileViewConnect();
    virtual void slotDlgFileViewDisConnect();
    // Fills (or empties) the pair view from the pair view's row.
    virtual void slotDlgFileViewSet();
    void slotDoubleClick() override;
    void on_table_cellDoubleClicked(int row, int column) override;
    void slotWindowFileView() override;
    void slotWindowImageView() override;

    // Edits asked for by the pair view: its handles are the two nodes it was given, checked
    // against the graph before use. A path names the group's new full path.
    bool slotRenameNode(void *node, QString path);
    bool slotRenameNodeList(QList<void *> nodes, QStringList paths);
    bool slotDeleteFile(void *node, QString name);
    bool slotRenameFile(void *node, QString oldName, QString newName);
    bool slotRenameFileAll(void *node, QStringList newNames);
    bool slotMoveFileList(void *source, QStringList names, void *target);

protected:
    const char *trContext() const override { return ops->trContext(); }
    const char *trSharedContext() const override { return "FrmBinGroupResultBase"; }
    int cmdModeId() const override { return ops->modeId(); }
    bool passesValue(const Edge *edge, int compType) const override;
    void reviewRange(Side side, int *first, int *end) override;
    bool reviewKeeps(const Edge *edge, int side) const override;
    bool viewCompSwaps(Node *a, Node *b, int compType) const override;
    QString explorerFolderOf(Node *node) const override;
    void clearData() override;
    const QueryModeOps *queryOps() const override { return ops.get(); }
    const JobModeOps *jobOps() const override { return ops.get(); }
    // The group's file count, its first file name and the feature line of its first file.
    QString nodePropertyTail(const Node &copy) const override;
    void refreshNamesForBase() override { refreshRows(nullptr); }
    ComputeJob *newAddTargetJob(const QStringList &targets, bool reTarget) override;
    QThread *newLegacyLoader(Data *into, const QString &path) override;
    Data *newEmptyData() const override { return ops->newData(); }
    QVariant simCellData(const PairRow &row, int role) const override;
    // A folder group by its first file, a zip group by the archive (the loader answers it as
    // archive + "/dummy").
    QString thumbPathOf(Node *node) const override;
    // The target group an answer belongs to, found by dropping parts from the key's end.
    QString thumbKeyOfAnswer(const QString &key) const override;
    QString jobEndText(JobKind kind, bool ok, int stopReason) override;
    // A group read again after an undone delete: into the graph, linked and shown.
    bool joinRestored(Node *node, Side side) override;
    // Edits wait for no job: while one runs (or the frame is busy) they are refused.
    bool editAllowed();
    // Before a file edit of these groups: the per-file features it needs, read in a worker; false
    // when a group has left the result meanwhile.
    bool completeFilesFirst(const QList<Node *> &groups);

    std::unique_ptr<GroupModeOps> ops;
    std::unique_ptr<Data> data;

private:
    // 0 when both groups of the row exist on disk, 1 when A's folder or archive is gone, 2 when
    // B's (A tested first); -1 for no such row. Copies of the two groups go to ca and cb.
    int rowMissing(int row, Node **a, Node **b, std::unique_ptr<Node> *ca = nullptr,
                   std::unique_ptr<Node> *cb = nullptr);
    // Renames a group back to path after a failed step; false (logged and shown) when it could
    // not get exactly that name.
    bool moveGroupBack(Node *group, const QString &path);
    // The group at path for an edit target (groupOfPath; one still being read is read now).
    Node *groupForEdit(const QString &path);
    // The same for an edit that may be of a query group (side Query: only the query side).
    Node *groupForEdit(const QString &path, Side side);
    // The frame side of an edit of groups: refused while not allowed; edit does it on the disk and
    // in the graph and names the groups it changed (false: nothing changed). Their rows are then
    // refreshed (and those missing added, with addRows) and the pair view refills.
    bool editGroups(bool addRows, const std::function<bool(QList<Node *> &)> &edit);
    // The same for an edit of the one group at path (groupForEdit with side).
    bool editGroup(const QString &path, Side side, bool addRows, const std::function<bool(Node *)> &edit);
    // Takes a group whose folder or archive vanished out of the result (no dust, no undo).
    bool dropVanishedGroup(Node *group);
    Node *nodeOfHandle(void *handle) const;
    QString simTextOfRow(int row) const;
    // The walk: from iFileViewRow to the first live pair, which is shown (or none: -1); after a
    // delete a row past the end means the last pair.
    void walkFileView(bool stayOnLast = false);
    void showFileViewRow();
    bool simKindChanged() const;
    void fileViewEdgeLevel(int delta);
    void fileViewRowsRemoved(int first, int last);
    // The pair view is filled again after an edit, once the edit has returned.
    void queueFileViewRefill();
    // Puts the groups a finished zip job made into the graph and the table.
    void applyZipJob(class GroupZipJob *job);

    std::unique_ptr<DlgFileViewPairBase> dlgFileView;
    int iFileViewRow = -1;
    // The Sim texts of the pair the view moved to last and of the one before (Bin walk).
    QString strFileViewSim;
    QString strFileViewSimPrev;
    // The nodes the view was given, with their ids (a handle must still name the same group).
    QList<QPair<Node *, qint32>> lFileViewNode;
    bool bFileViewRefill = false;
    // Inside an edit target: a shown pair whose row goes hides the view.
    bool bInEdit = false;
    // What the last zip job did, for its end text.
    QString strZipSummary;
    bool bDlgFileViewVisible = false;
    bool bImageViewerVisible = false;
};

// The command-frame interface of one group mode, forwarded to the shared body (Base: the
// body or a class derived from it).
template <class CmdIface, class Base = GroupFrameBase> class GroupFrameOf : public Base, public CmdIface {
public:
    GroupFrameOf(int frameId, std::unique_ptr<GroupModeOps> o, QWidget *parent = nullptr)
        : Base(frameId, std::move(o), parent) {
        // The base registered before this type existed: again, now that the interface is there.
        registerSelf();
    }

    bool redoFileRename(QString &groupPath, QString &oldName, QString &newName) override {
        return this->doFileRename(groupPath, oldName, newName);
    }
    bool undoFileRename(QString &groupPath, QString &oldName, QString &newName) override {
        QString back = oldName;
        if (!this->doFileRename(groupPath, newName, back)) return false;
        oldName = back;
        return true;
    }
    bool redoFileListRename(QString &groupPath, QStringList &oldNames, QStringList &newNames) override {
        return this->doFileListRename(groupPath, oldNames, newNames);
    }
    bool undoFileListRename(QString &groupPath, QStringList &oldNames, QStringList &newNames) override {
        QStringList back = oldNames;
        if (!this->doFileListRename(groupPath, newNames, back)) return false;
        oldNames = back;
        return true;
    }
    bool redoFileDelete(QString &groupPath, QString &fileName, QString &dustPath, Side side) override {
        return this->doFileDelete(groupPath, fileName, dustPath, side);
    }
    bool undoFileDelete(QString &groupPath, QString &fileName, QString &dustPath, Side side) override {
        return this->doFileRestore(groupPath, fileName, dustPath, side);
    }
    bool redoFileMoveBetweenDir(QString &sourceGroup, QString &targetGroup, QStringList &namesInSource,
                                QStringList &namesInTarget) override {
        QStringList used = namesInSource;
        if (!this->doFileMove(sourceGroup, targetGroup, namesInSource, used)) return false;
        namesInTarget = used;
        return true;
    }
    bool undoFileMoveBetweenDir(QString &sourceGroup, QString &targetGroup, QStringList &namesInSource,
                                QStringList &namesInTarget) override {
        QStringList used = namesInSource;
        if (!this->doFileMove(targetGroup, sourceGroup, namesInTarget, used)) return false;
        namesInSource = used;
        return true;
    }
    bool redoDirRename(QString &oldPath, QString &newPath) override { return this->doDirRename(oldPath, newPath); }
    bool undoDirRename(QString &oldPath, QString &newPath) override {
        QString back = oldPath;
        if (!this->doDirRename(newPath, back)) return false;
        oldPath = back;
        return true;
    }
    bool redoDirDelete(QString &path, QString &dustPath, Side side) override { return this->doDirDelete(path, dustPath, side); }
    bool undoDirDelete(QString &path, QString &dustPath, Side side) override { return this->doDirRestore(path, dustPath, side); }
    bool redoDirSwap(QString &pathA, QString &pathB, QString &newPathA, QString &newPathB) override {
        return this->doDirSwap(pathA, pathB, newPathA, newPathB);
    }
    bool undoDirSwap(QString &pathA, QString &pathB, QString &newPathA, QString &newPathB) override {
        // Back: the group now at newPathA returns to pathA, the one at newPathB to pathB (or to a
        // free numbered name beside it, which a later redo then starts from).
        QString a = pathA, b = pathB;
        if (!this->doDirSwap(newPathA, newPathB, a, b)) return false;
        pathA = a;
        pathB = b;
        return true;
    }

private:
    void registerSelf() { registerCmdFrame(this->cmdModeId(), this, this->frameId()); }
};
