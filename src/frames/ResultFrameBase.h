#pragma once
// The base of every result frame that shows pairs (file modes and group modes):
// everything they share, so a mode frame only says what differs.
//
// What it holds itself:
//  - the table: a QTableView on a PairTableModel (rows of node A, node B, edge, with a
//    node-to-rows index), eight fixed columns (COL_*), header labels by COMP_TYPE,
//    the saved header layout (TABLE_STATE), the column toggles and the sorting lock;
//  - the cells (CellSource), the popup menu and the five keyboard shortcuts, wired to
//    virtual slots; levels, selection helpers, the count text, property and explorer;
//  - the busy state: while a load, save or modal step runs the frame is busy and edits
//    that arrive meanwhile are refused (refuseWhileBusy) instead of waiting on a lock.
//
// The parts it owns and wires (each in its own file):
//  - ResultRows: rows as they come and go (live edges of jobs, batches of edits, the
//    repaint hold) and the re-view; RowRules: the filters and the node order of a row;
//  - ResultThumbs: the thumbnail loader, its requests and the pictures it answered;
//  - ResultJobHost: the one job at a time and the steps that start jobs;
//  - ResultDataFile: load (by the file's version) and save;
//  - ResultRestores: undo of a delete, its node read by workers and joined later.
//
// What a mode frame supplies (virtuals below): its Data (getData), the translation
// context of its texts, the value filter and re-view range, the look of the similarity
// cell, its jobs and old-format readers, and what clearing the data means.
#include "Frm.h"
#include "PairTableModel.h"
#include "JobModeOps.h"
#include "QueryModeOps.h"
#include "RowRules.h"
#include "Side.h"

#include <QImage>
#include <QVector>

#include <functional>
#include <memory>

class ComputeJob;
class QAction;
class QGridLayout;
class QMenu;
class QShortcut;
class QTableView;
class ResultScrollBar;
class ThreadDataFile;
class ThreadFrmImage;
class ResultRows;
class ResultThumbs;
class ResultJobHost;
class ResultDataFile;
class ResultRestores;
class ResultColumns;
class ResultLevels;

class ResultFrameBase : public Frm, protected PairTableModel::CellSource {
    Q_OBJECT
public:
    enum Column {
        COL_THUMB_A = 0,
        COL_NAME_A = 1,
        COL_LEVEL_A = 2,
        COL_THUMB_B = 3,
        COL_NAME_B = 4,
        COL_LEVEL_B = 5,
        COL_SIM_VAL = 6,
        COL_SIM_LV = 7,
    };
    static constexpr int COL_FIRST = COL_THUMB_A;
    static constexpr int COL_LAST = COL_SIM_LV;
    // What a started job is; the end slot reports by it.
    enum JobKind { JOB_NONE = 0, JOB_ADD_TARGET, JOB_RE_EDGE, JOB_RE_NODE, JOB_CHECK_EXIST, JOB_QUERY, JOB_ZIP };

    // frameId goes into the data's iCacheId (the derived frame's constructor does it,
    // once its data exists, by calling initFrame()).
    explicit ResultFrameBase(int frameId, QWidget *parent = nullptr);
    // Stops and waits for the job and the thumbnail loader.
    ~ResultFrameBase() override;

    int frameId() const { return iFrameId; }
    QTableView *tableView() const { return table; }
    PairTableModel *tableModel() const { return model; }
    ResultScrollBar *scrollBar() const { return vScrollBar; }
    QMenu *popupMenu() const { return menuPopup; }
    QAction *sortableAction() const { return actSortable; }
    QAction *imageViewerAction() const { return actDlgImageViewer; }
    bool isSortLocked() const { return bSortLock; }
    bool isViewThumb() const;
    QSize thumbSize() const;
    ThreadFrmImage *thumbLoader() const;
    bool hasThumb(const QString &path) const;
    // Pictures held now.
    int thumbCount() const;
    // True while a job works; a job whose thread has ended is ended here first (its
    // queued results taken), so the answer never lags behind the thread.
    bool isJobRunning();
    // A typed name is one path component: not empty, not "." or "..", no separators or NUL.
    static bool isPlainName(const QString &name);
    // Asks for a new name of the file or folder at path until the typed name is one path
    // component that no other file takes ("Rename(overlap)" then); the frame is busy meanwhile.
    // An archive keeps its ".zip" when keepZip. The new path, or empty on Cancel or no change.
    QString askNewName(const QString &path, bool keepZip);
    // The job that has not been ended yet, if any.
    const ComputeJob *currentJob() const;
    ComputeJob *runningJob() const;
    bool isBusy() const { return bBusy; }
    // Rows of the table (a re-view under way is built to its end first, rows of a removal batch
    // taken out).
    int rowCount() const;
    // Row numbers as the table will keep them: a re-view under way is built to its end and the
    // rows of a removal batch are taken out. The row and selection helpers do this first.
    void settleRows() const;
    // Whether a re-view is still adding rows (a slice an event-loop turn).
    bool isReviewing() const;
    // Whether columns or rows are still being sized to their contents (a slice an event-loop turn).
    bool isResizing() const;
    // The edges a re-view's first slice walks at least and a slice's time, the rows' sizing's
    // slices too (ResultRows).
    void setReviewPace(qsizetype firstEdges, int sliceMs);

    // Text in the frame's translation context. The shared frame bodies mark their texts in the
    // Bin frames' contexts, so a mode without its own translation of a text takes the shared one.
    QString trText(const char *text, const char *disambiguation = nullptr, int n = -1) const;
    // Header label of a column for COMP_TYPE 1 or 2 (empty for another value).
    QString headerLabel(int column, int compType) const;
    // Why a file, folder or archive could not be moved (status text).
    QString whyNotMoved(const QString &path) const;
    // The redo of a delete whose path has no node in the result. A restore still reading it: the
    // file or folder goes back into the dust and the restore is dropped (false when that move
    // fails). Otherwise nothing moves and the dust name is cleared, so the command is not kept:
    // true when the path has gone, false (with a status text) when something the result does
    // not show is there. A query path that went leaves the query list.
    bool redoDeleteWithoutNode(const QString &path, QString &dustPath, Side side);

    // Selection: nodes of selected node cells (A or B side of their row), each once.
    QList<Node *> selectedNodes() const;
    // Every row with a selected cell, once, and the distinct edges of those rows.
    void selectedEdges(QList<Edge *> &edges, QList<int> &rows) const;
    // Nodes where node cells are selected, edges (with their rows) where edge cells are.
    void selectedNodesAndEdges(QList<Node *> &nodes, QList<Edge *> &edges, QList<int> &edgeRows) const;
    // Repaints the rows of these nodes (names and levels are read at paint time) and asks for
    // their pictures under their present paths.
    void updateNodeCells(const QList<Node *> &nodes);

    // The node a cell stands for (name, thumb and level cells), null for the edge cells.
    Node *nodeOfCell(int row, int column) const;
    int rowOfPair(Node *a, Node *b) const;
    // Adds one edge now (rows of an undo); false when it got no row.
    bool addEdge_unlock(Edge *edge);
    // The rows of several edges at once (those the view lets through, up to the row limit), in
    // order; the number of rows added.
    int addEdgeRows(const QList<Edge *> &edges);
    // The same for edges just made, whose ends are known (no look-up in the graph).
    int addRowsOfEnds(const QVector<PairRow> &ends);
    // Removes every row of the node; iIVRow follows rows removed above it.
    void removeNodeRows(Node *node);
    // Rows changed by edits show at most once per REPAINT_HOLD_MS: a burst of steps (a delete
    // series, undo pressed once per turn) paints the table once, not once per step.
    static constexpr int REPAINT_HOLD_MS = 100;
    bool isRepaintHeld() const;
    // Empties data, path, table and rows; thumbnail settings reloaded; sorting lock free.
    virtual void resetView();

    // Whether a restored file or group still waits for its node (a worker reads it).
    bool isRestorePending() const;
    bool isRestorePending(const QString &path) const;
    // Restored nodes that arrived while the frame was busy and wait to join the graph.
    int deferredRestoreCount() const;

    // The view filters of a pair (same path, node and edge levels; not the value filter).
    static bool passesLevels(Node *a, Node *b, Edge *edge);
    // The level filters of the settings, and what a new row is judged by (RowRules.h).
    using LevelFilter = ::LevelFilter;
    using RowRules = ::RowRules;
    // Whether a row shows second before first: the query first, else VIEW_NODE_COMP.
    virtual bool swapsPair(Node *first, Node *second, int compType) const;

    // Row of the pair shown in the image viewer, -1 for none.
    int iIVRow = -1;
    // The viewer's pair while the model re-sorts.
    QPair<Node *, Node *> ivPairBeforeLayout{nullptr, nullptr};

    // Frm
    void setTableHeader() override;
    void saveTableState() override;
    JobEnd lastJobEnd() const override;
    void forgetLastJobEnd() override;

signals:
    // The node of a restored file or group arrived from the worker: joined (linked and shown),
    // or not (unreadable, or no longer wanted after a reset, clear or redo).
    void sig_restoreEnded(QString path, bool joined);

public slots:
    bool slotIsEdit() override;
    // The data file's path; before the result has one, its base folder.
    QString slotGetDataPath() override;
    void slotInit() override;
    void slotSelectAll() override;
    void slotViewResizeRC(bool force) override;
    QString strViewInfo() override;
    void slotViewInfo() override;
    void updateAlwaysDataInfo() override;
    void slotViewThumb(bool on) override;
    void slotViewThumbSize(int width, int height) override;
    void slotReThumb() override;
    void slotPopupViewColumnThumbNA(bool on) override;
    void slotPopupViewColumnNameNA(bool on) override;
    void slotPopupViewColumnLevelNA(bool on) override;
    void slotPopupViewColumnThumbNB(bool on) override;
    void slotPopupViewColumnNameNB(bool on) override;
    void slotPopupViewColumnLevelNB(bool on) override;
    void slotPopupViewColumnNameE(bool on) override;
    void slotPopupViewColumnLevelE(bool on) override;
    void slotProgressStop(bool checked) override;
    void lockTableSortForThread() override;
    void unlockTableSortForThread() override;
    void setTableSortingDisable() override;
    void setTableSortingEnable() override;
    void slotTableVScrollValueChanged(int position) override;
    void slotPopupNodeLevelPlus() override;
    void slotPopupNodeLevelMinus() override;
    void slotPopupNodeLevelCustom() override;
    void slotPopupEdgeLevelPlus() override;
    void slotPopupEdgeLevelMinus() override;
    void slotPopupEdgeLevelCustom() override;
    // Keys: selected node cells and edge cells only; nothing selected changes nothing.
    void slotLevelPlus() override;
    void slotLevelMinus() override;
    void slotAddNewEdge(Edge *edge) override;
    void slotUpdateEdge(Edge *edge) override;
    void slotDeleteNode(Node *node) override;
    // Query search in a worker (progress, Stop); the query side is cleared first and the
    // table re-viewed at the end. Refused while another job runs or the frame is busy.
    void slotSearchQuery(QStringList queryPaths) override;
    void slotDeleteQueryInfo() override;
    // Asks for the base folder of relative names; names shown relative follow at once.
    void slotBaseDir() override;
    void slotClearCache() override;
    // The first folder of the targets becomes the result's path while it has none.
    void slotAddTarget(QStringList targets) override;
    // Drops the target nodes whose file, folder or archive is gone (in a worker), then walks
    // the result's base folder again (the program's folder when it has none).
    void slotReTarget() override;
    // Relinks the selected pairs, or everything from a skip index the user gives.
    void slotReEdge() override;
    // Recomputes the selected nodes, or every node from a skip index the user gives.
    void slotReNode() override;
    bool slotLoad(QString path) override;
    bool slotLoadAdd(QString path) override;
    bool slotSave(QString path, bool saveAll) override;
    bool slotSaveAsComp(QString path) override { return slotSave(path, true); }
    bool slotSaveAsUseCache(QString path) override { return slotSave(path, false); }
    void slotReView() override;
    void slotViewNodeComp() override;
    void slotViewNodeName() override;

    // A message box with the stored values of the node or edge under the current cell.
    virtual void slotPopupProperty();
    virtual void slotPopupNodeRename() {}
    virtual void slotPopupNodeDelete() {}
    virtual void slotPopupTableSortable(bool on);
    virtual void slotDoubleClick() {}
    virtual void slotDelete() {}
    virtual void slotPopupDlgImageViewer() {}
    // A row was double-clicked (the file frames show its pair in the image viewer).
    virtual void on_table_cellDoubleClicked(int row, int column) {
        Q_UNUSED(row);
        Q_UNUSED(column);
    }
    // Opens the folder of each selected node once, in EXPLORER_PATH or the desktop's browser.
    virtual void slotPopupOpenExplorer();
    // A job says the pair may have stopped matching: when it has, its row goes and its edge
    // (unless raised). A frame without modes drops nothing.
    virtual void slotUpdateEdgeView(Node *a, Node *b);

    void slotTableHeaderSortIndicatorChanged(int section, Qt::SortOrder order);
    void slotTableVScrollReleased();
    void slotTrFrmImageSetImage(QString key, QImage image);
    // Appends the edges that arrived since the last turn of the event loop (and the rows of
    // restored nodes that wait).
    void flushPendingEdges();

protected:
    // --- what a mode frame supplies ---
    virtual const char *trContext() const = 0;
    // Context of the texts this kind of frame shares between its modes.
    virtual const char *trSharedContext() const { return kFileTrContext; }
    static constexpr const char *kFileTrContext = "FrmBinFileResultBase";
    // Mode id under which the frame registers its undo commands (0: none).
    virtual int cmdModeId() const { return 0; }
    // One edge to one row: false when the view keeps the edge out. Filters, pair order.
    virtual bool buildRow(Edge *edge, PairRow *row);
    // The row of an edge whose ends are known (the filters and pair order of buildRow).
    bool rowOfEnds(Edge *edge, Node *a, Node *b, int compType, PairRow *row);
    bool rowOfEnds(const RowRules &rules, Edge *edge, Node *a, Node *b, int compType, PairRow *row);
    // The rules of the row being judged (swapsPair and passesValue read them), null outside.
    const RowRules *rowRules() const { return pRowRules; }
    // The edge's two nodes, read from the given side.
    virtual void endsOfEdge(Edge *edge, QList<Node *> &out, Side side);
    // Value filter of a new row (live and built rows); the default keeps every edge.
    virtual bool passesValue(const Edge *edge, int compType) const;
    // Re-view: the walked range of the side's edge list (sorted here when the mode needs it;
    // the default walks all of it), and whether a walked edge still passes the value test.
    virtual void reviewRange(Side side, int *first, int *end);
    virtual bool reviewKeeps(const Edge *edge, int side) const;
    // Whether the node order re-applied to an existing row swaps it (the default: as a new row).
    virtual bool viewCompSwaps(Node *a, Node *b, int compType) const { return swapsPair(a, b, compType); }
    // The folder the explorer opens for a node.
    virtual QString explorerFolderOf(Node *node) const;
    // Empties the data completely.
    virtual void clearData() = 0;
    // The mode's query search and property steps (null: a frame without modes searches nothing).
    virtual const QueryModeOps *queryOps() const { return nullptr; }
    // The mode's re-edge and re-node jobs (null: a frame without modes starts none).
    virtual const JobModeOps *jobOps() const { return nullptr; }
    // Drops the query side of the data (a frame without one has nothing to drop).
    virtual void clearQueryData() {
        if (queryOps()) queryOps()->clearQuery(getData());
    }
    // What the property text of a node shows after its level line (a node copy).
    virtual QString nodePropertyTail(const Node &copy) const;
    // Rewrites the names of every row after the base folder changed.
    virtual void refreshNamesForBase() { slotViewNodeName(); }
    // The mode's add-target job (re-target: the targets are the nodes held); null: none.
    virtual ComputeJob *newAddTargetJob(const QStringList &targets, bool reTarget);
    // Reader of the mode's files older than the shared format, into the graph given (null:
    // none); whether a version is one of those.
    virtual bool readsLegacyVersion(float version) const { return version > 0 && version < 5; }
    virtual QThread *newLegacyLoader(Data *into, const QString &path);
    // A new empty graph of the mode (the caller owns it): a full load reads into it and swaps it
    // in once the file was read whole; null: the load reads straight into the shown graph.
    virtual Data *newEmptyData() const { return nullptr; }
    // Writer of a save; *resultFile false when the file is an export, not the result's file.
    virtual ThreadDataFile *newSaver(const QString &path, bool saveAll, bool *resultFile);
    // Look of the similarity cell (Sim column) beyond its text: background, tooltip.
    virtual QVariant simCellData(const PairRow &row, int role) const;
    // Path whose thumbnail stands for the node (empty: none).
    virtual QString thumbPathOf(Node *node) const;
    // The request key a loader's answer stands for (empty: no node of the view); the default:
    // the answer's own key.
    virtual QString thumbKeyOfAnswer(const QString &key) const { return key; }
    // The text of a job's end; the default is the count text and the time.
    virtual QString jobEndText(JobKind kind, bool ok, int stopReason);
    // A job ended (after the shared steps and the end text); a follow-up job may start here
    // (the rescan after a re-target's check).
    virtual void jobEnded(JobKind kind);

    // The layout of the frame, the popup and the shortcuts; then resetView and the
    // command-frame registration. Called by the derived constructor once getData()
    // answers.
    void initFrame();
    // Stops and waits for the job and the thumbnail loader (a frame whose graph dies before
    // this base calls it from its own destructor).
    void stopWorkers();
    // Empties the table (and the viewer's row) but keeps the graph.
    void resetRowsOnly();

    // CellSource
    QVariant cellData(const PairRow &row, int column, int role) const override;
    QVariant sortKey(const PairRow &row, int column) const override;
    bool sortRanks(const QVector<PairRow> &rows, int column, QVector<int> *ranks) const override;
    void endRemovalBatchBeforeSort() override { endRemovalBatch(); }
    // Name cell text and tooltip as VIEW_NODE_NAME says.
    QString nameText(const QString &path, QString *toolTip) const;
    // The node order keys of VIEW_NODE_COMP: -1, 0, 1; and the text a path key compares.
    static int compareNodes(int key, Node *a, Node *b) { return RowRules::compareNodes(key, a, b); }
    static QString nodeCompKey(int key, Node *node) { return RowRules::nodeCompKey(key, node); }
    // Whether VIEW_NODE_COMP (and its inverse order) puts second before first.
    static bool compSwaps(Node *first, Node *second) { return RowRules::settingsSwap(first, second); }

    // Loads a data file by its version into the data (add: beside what it holds). A file no
    // reader takes changes nothing; a failed read leaves the path unset.
    bool loadData(const QString &path, bool add);

    // Starts a job: refused (false) while another runs or the frame is busy. Takes
    // ownership. Emits the menu lock, the start text and range 0,0.
    bool startJob(JobKind kind, ComputeJob *job, const QString &startText);
    // Adds the query images to the query side in a worker (nothing is cleared); the table is
    // re-viewed at its end.
    bool startQueryJob(const QStringList &queryPaths);

    // Runs a data-file thread (load, save, export) to its end while the event loop keeps
    // serving the window; the frame is busy meanwhile (no lock is held). Stop reaches the
    // thread through sig_ProgressStop. The thread needs the signals sig_progRange,
    // sig_progVal, sig_StatusProgressEnd and the slot slotStop(). True unless stopped;
    // the thread is deleted.
    bool waitDataThread(QThread *thread);
    // The same, leaving the finished thread to the caller (to read its result).
    bool waitDataThreadKeep(QThread *thread);
    // Removes rows (thumbnails off meanwhile); the viewer's row follows (its own row gone: -1).
    void removeRows(const QVector<int> &rows);

    // Busy while loading, saving or asking; edits arriving meanwhile are refused.
    void setBusy(bool busy) { bBusy = busy; }
    // True (and a status message) when an edit must be refused now.
    bool refuseWhileBusy();
    // The one rule for the edits, undos and redos of the result that the undo stack calls back:
    // refused (false, with a status message) while this frame's job runs or it waits on a load,
    // save or dialog. Steps of an edit series of the stack itself pass.
    bool editAllowedNow();

    void applyColumnVisibility();
    // Asks for the pictures of nodes whose path may have changed (their rows still shown).
    void refreshThumbs(const QList<Node *> &nodes);

    QGridLayout *gridLayout = nullptr;
    QTableView *table = nullptr;
    PairTableModel *model = nullptr;
    ResultScrollBar *vScrollBar = nullptr;
    QString strDataPath;
    // Stop was asked for since the last data-file thread or re-target started.
    bool bStop = false;
    bool bSortLock = false;
    bool bSortEnable = false;
    int iSortSection = -1;
    int iSortOrder = Qt::AscendingOrder;
    QList<Node *> lIVNode;
    bool bIVVisible = false;
    bool bIVConnect = false;
    bool bBusy = false;

    QMenu *menuPopup = nullptr;
    QAction *actProperty = nullptr;
    QAction *actNodeRename = nullptr;
    QAction *actNodeDelete = nullptr;
    QAction *actNodeLevelPlus = nullptr;
    QAction *actNodeLevelMinus = nullptr;
    QAction *actNodeLevelCustom = nullptr;
    QAction *actEdgeLevelPlus = nullptr;
    QAction *actEdgeLevelMinus = nullptr;
    QAction *actEdgeLevelCustom = nullptr;
    QAction *actSortable = nullptr;
    QAction *actDlgImageViewer = nullptr;
    QAction *actOpenExplorer = nullptr;
    QList<QShortcut *> lShortcut;

    void contextMenuEvent(QContextMenuEvent *event) override;
    void holdRepaint();
    // Rows removed while a series of edits runs go in one batch per slice of the series (each
    // removal on its own makes the view walk every row); row numbers stay put until it ends.
    // Many scattered rows go in one model reset, so a frame that follows rows through the
    // model's own notices keeps to one removal at a time (the default).
    virtual bool batchesSeriesRemovals() const { return false; }
    void openRemovalBatch();
    // Takes the batch's rows out; the viewer's row, current cell and selection follow.
    void endRemovalBatch();

    // Undo of a delete: the file or group is back on disk and a worker reads its node (the task is
    // made here and runs there), so the window never decodes it. The node joins the graph
    // through joinRestored when it arrives, unless the restore was dropped meanwhile (reset,
    // clear, redo); while the frame is busy or a job runs, it waits for them to end.
    void startRestore(const QString &path, Side side, std::function<Node *()> read);
    // Drops the restore of one path (its node, when it comes, is freed), or those of a side
    // (Both: all).
    void dropRestore(const QString &path);
    void dropRestores(Side side);
    // Reads the node of the restore waiting for path now, in this thread, and joins it (the
    // worker's node is then dropped): for an edit that needs the node at once (undo of several
    // steps). False when no restore waits for path or its node did not join.
    bool finishRestore(const QString &path);
    // Puts an arrived node into the graph with its edges and rows; false (the node still the
    // caller's) when the graph refused it. Nodes that arrived together join one after another
    // (each sees those before it), their rows going into the table at once at the end.
    virtual bool joinRestored(Node *node, Side side);
    // Only the edges of jobs: for a step that takes nothing away (an undone delete), so the
    // rows of restores still arriving keep waiting to go in together.
    void flushJobEdges();
    // The rows of a joined node's new edges (each with its two ends, in any order): now, or
    // with the others of the batch being joined.
    void addRestoredRows(const QVector<PairRow> &ends);
    bool isJoiningRestores() const;
    // Threads that read restored nodes side by side (a frame whose single read uses every core
    // keeps to one).
    virtual int restoreThreads() const { return 1; }

private:
    friend class ResultRows;
    friend class ResultThumbs;
    friend class ResultJobHost;
    friend class ResultDataFile;
    friend class ResultRestores;
    friend class ResultColumns;
    friend class ResultLevels;

    // Calls span(row, left, right) for the selected cells left to right of each row of each
    // selected range, in the order selectedIndexes() lists the cells.
    void forEachSelectedRow(const std::function<void(int, int, int)> &span) const;
    // The last slice of a re-view is in.
    void reviewEnded();
    // The rows of joined nodes and the ends of their restores, shown at once.
    void flushRestoreRows();
    void dropRestoreRows();

    ResultRows *resultRows;
    ResultThumbs *thumbs;
    ResultJobHost *jobHost;
    ResultDataFile *dataFile;
    ResultRestores *restores;
    ResultColumns *columns;
    std::unique_ptr<ResultLevels> levels;
    // The rules of the row rowOfEnds is judging, null outside it.
    const RowRules *pRowRules = nullptr;
    int iFrameId;
};
