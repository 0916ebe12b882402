#pragma once
// The result frame of the file modes (Bin, AvgHash, OpenCV): one body for the three, the
// per-mode differences in its FileModeOps. Adds to the shared pair-table frame the CSV
// export, the image viewer hand-over and the node rename and delete with undo.
#include "FileModeOps.h"
#include "ResultFrameBase.h"

#include <QThread>

#include <functional>
#include <memory>

class FileFrameBase : public ResultFrameBase {
    Q_OBJECT
public:
    FileFrameBase(int frameId, std::unique_ptr<FileModeOps> ops, QWidget *parent = nullptr);
    ~FileFrameBase() override;

    Data *getData() override { return data.get(); }
    const FileModeOps &modeOps() const { return *ops; }
    using ResultFrameBase::slotSave;

public slots:
    // B_CACHE_MEM: with the cached features, else the whole result.
    bool slotSave(QString path) override;
    void slotPopupNodeRename() override;
    void slotPopupNodeDelete() override;
    void slotDelete() override;
    void activateSubWindows() override;
    void deactivateSubWindows() override;
    void slotPopupDlgImageViewer() override;
    void slotDoubleClick() override;
    void slotWindowImageView() override;
    // Shows the pair of the row in the image viewer (a pair with a vanished file is dropped).
    void on_table_cellDoubleClicked(int row, int column) override;
    void slotIVDeleteFile(int side);
    void slotIVEdgeLvUp();
    void slotIVEdgeLvDown();
    void slotIVIgnoreReturn();
    // Renames through the undo stack (the command runs the redo below at once).
    bool slotRenameNode(Node *node, const QString &newPath);
    // Gives the first two nodes the first two paths as one undoable command (a name swap of
    // two files in one folder works); each path stays in its node's folder. False, and no
    // command, for a node the graph does not hold, a path elsewhere or nothing to change.
    bool slotRenameNodeList(QList<Node *> nodes, QStringList paths);

public:
    // Undo targets (the per-mode command frame forwards here). Each returns false and
    // changes nothing when its disk step failed; paths are written back as used.
    bool redoNodeRename(QString &oldPath, QString &newPath);
    bool undoNodeRename(QString &oldPath, QString &newPath);
    bool redoNodeDelete(QString &path, QString &dustPath, Side side);
    bool undoNodeDelete(QString &path, QString &dustPath, Side side);
    bool redoNodeRenameList(QStringList &oldPaths, QStringList &newPaths);
    bool undoNodeRenameList(QStringList &oldPaths, QStringList &newPaths);
    // Deletes into the dust folder through the undo stack; a node without a file just
    // leaves the graph.
    bool requestNodeDelete(Node *node);
    // Up to this many selected nodes are deleted at once; more run as an edit series in
    // slices (the frame is busy meanwhile; CmdMng::sig_runEnded tells the end).
    static constexpr int SYNC_DELETES = 32;

protected:
    void selectAndShowRow();
    void showNextRow();
    // Shows the pair at iIVRow, dropping rows whose files vanished; -1 when none is left.
    // clampToLast: an index past the end takes the last row.
    void showLiveRow(bool clampToLast);
    void viewerLevel(int delta);
    const char *trContext() const override { return ops->trContext(); }
    int cmdModeId() const override { return ops->modeId(); }
    void endsOfEdge(Edge *edge, QList<Node *> &out, Side side) override;
    bool passesValue(const Edge *edge, int compType) const override;
    void reviewRange(Side side, int *first, int *end) override;
    bool reviewKeeps(const Edge *edge, int side) const override;
    void clearData() override;
    void clearQueryData() override;
    const QueryModeOps *queryOps() const override { return ops.get(); }
    const JobModeOps *jobOps() const override { return ops.get(); }
    ComputeJob *newAddTargetJob(const QStringList &targets, bool reTarget) override;
    bool readsLegacyVersion(float version) const override;
    QThread *newLegacyLoader(Data *into, const QString &path) override;
    Data *newEmptyData() const override { return ops->newData(); }
    ThreadDataFile *newSaver(const QString &path, bool saveAll, bool *resultFile) override;
    QVariant simCellData(const PairRow &row, int role) const override;
    bool batchesSeriesRemovals() const override { return true; }
    // A restored file's node: into the graph, linked to its partners and shown.
    bool joinRestored(Node *node, Side side) override;
    // One restored file is one read (a picture decoded, or a file hashed whole): files are read
    // side by side, on every core but one. That one is left to the window's thread, where they
    // join: a reader on every core slowed the joins more than the extra reader sped the reading.
    int restoreThreads() const override { return qMax(1, QThread::idealThreadCount() - 1); }

    std::unique_ptr<FileModeOps> ops;
    std::unique_ptr<Data> data;

private:
    // requestNodeDelete with the node's side known.
    bool deleteNodeOnSide(Node *node, Side side);
    // Deletes the nodes one command each, in order; after runs once all are done.
    void deleteNodes(const QList<Node *> &nodes, const std::function<void()> &after);
    // Partners, edges and rows of a node that came back.
    void linkRestored(Node *node, Side side);
    // Moves a to to[0] and b to to[1] (to receives the names used); on a failure both go back.
    bool renamePair(Node *a, Node *b, QStringList &to);
    // Each new path is one plain name in the folder of its old path.
    static bool staysInFolders(const QStringList &from, const QStringList &to);
    // The node of path on either side; a restore still reading it is finished first.
    Node *nodeForEdit(const QString &path);
};
