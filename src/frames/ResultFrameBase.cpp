/*
 * Shows a result graph as a table of node pairs and carries the menu, shortcuts, selection and
 * cell texts that all modes share. The constructor makes the helpers for rows, thumbnails, jobs,
 * data files, restores, columns and levels; initFrame then builds the widgets and must run before
 * the table is used. Edges become PairRow entries through buildRow and rowOfEnds, wait in a queue
 * or arrive in slices, and reach the model through the row helper. Rows hold plain pointers into
 * the graph, so code that edits the graph or goes by row number first brings waiting rows in, and
 * edits are refused while a job runs. Modes change the behaviour by overriding the small hooks
 * found among the methods.
 */
#include "ResultFrameBase.h"

#include "AppSettings.h"
#include "AuxSys.h"
#include "AuxText.h"
#include "CmdFrameRegistry.h"
#include "CmdMng.h"
#include "ComputeJob.h"
#include "Data.h"
#include "Edge.h"
#include "Node.h"
#include "NodeUtil.h"
#include "ResultColumns.h"
#include "ResultDataFile.h"
#include "ResultLevels.h"
#include "ResultJobHost.h"
#include "ResultRestores.h"
#include "ResultRows.h"
#include "ResultScrollBar.h"
#include "ResultThumbs.h"
#include "AuxDust.h"
#include "DlgQuery.h"
#include "AuxFile.h"
#include "Prompter.h"
#include "ThreadDataSave.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHash>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QMenu>
#include <QSet>
#include <QShortcut>
#include <QStandardPaths>
#include <QTableView>

#include <algorithm>

#include <memory>
#include <QUrl>

namespace {

AppSettings *settings() {
    return AppSettings::instance();
}

// The name column's text of paths as VIEW_NODE_NAME says, the setting and the base folder read
// once for many paths (the base made absolute once: a relative one asked the system for the
// working folder at every path).
class NameTexter {
public:
    explicit NameTexter(Data *d)
        : kind(settings()->getInt(VIEW_NODE_NAME)), base(QDir(d ? d->dirBase() : QString()).absolutePath()) {}
    // With base /data and path /data/a/x.jpg, kind 1 gives the full path and an empty tip, kind 3
    // gives x.jpg with the tip a/x.jpg, and any other kind gives a/x.jpg with the full path as
    // tip. toolTip may be null when the caller wants the text alone.
    QString text(const QString &path, QString *toolTip) const {
        switch (kind) {
        case 1:
            if (toolTip) toolTip->clear();
            return path;
        case 3:
            if (toolTip) *toolTip = base.relativeFilePath(path);
            return path.section(QLatin1Char('/'), -1);
        default:
            if (toolTip) *toolTip = path;
            return base.relativeFilePath(path);
        }
    }

private:
    int kind;
    QDir base;
};

// Ranks in the order of the distinct keys (equal texts, equal ranks) for rows given by their
// key's index.
QVector<int> ranksOf(const QVector<QString> &distinct, const QVector<int> &keyOfRow) {
    // Keys may repeat a text, as two nodes with the same file name do. For distinct {"b", "a",
    // "b"} the sorted order starts with key 1, the ranks by key are {1, 0, 1}, and rows with keys
    // {0, 1, 2, 0} get {1, 0, 1, 1}.
    QVector<int> byText(distinct.size());
    for (int i = 0; i < byText.size(); ++i) byText[i] = i;
    std::sort(byText.begin(), byText.end(), [&distinct](int x, int y) { return distinct[x] < distinct[y]; });
    QVector<int> rankOfKey(distinct.size());
    int rank = 0;
    for (int i = 0; i < byText.size(); ++i) {
        // In sorted order a text that is not less than its follower equals it, so the rank rises
        // only where a new text begins.
        if (i > 0 && distinct[byText[i - 1]] < distinct[byText[i]]) ++rank;
        rankOfKey[byText[i]] = rank;
    }
    QVector<int> ranks(keyOfRow.size());
    for (int r = 0; r < keyOfRow.size(); ++r) ranks[r] = rankOfKey[keyOfRow[r]];
    return ranks;
}

// The nodes that a row's cells left .. right stand for: A's cells (thumb, name, level) come
// before B's in a row.
template <class Take> void takeNodesOfSpan(const PairRow &row, int left, int right, Take take) {
    // A node is taken when the span touches at least one of its three cells. A span from FileA to
    // FileB takes both nodes, one of the Sim cells alone takes neither. Null nodes are passed on,
    // so take has to test for them.
    if (left <= ResultFrameBase::COL_LEVEL_A && right >= ResultFrameBase::COL_THUMB_A) take(row.a);
    if (left <= ResultFrameBase::COL_LEVEL_B && right >= ResultFrameBase::COL_THUMB_B) take(row.b);
}

} // namespace

// The helpers get a reference to a frame that is still being built: table, model and actions do
// not exist before initFrame, and virtual calls do not reach the subclass yet.
ResultFrameBase::ResultFrameBase(int frameId, QWidget *parent)
    : Frm(parent), resultRows(new ResultRows(*this)), thumbs(new ResultThumbs(*this)), jobHost(new ResultJobHost(*this)),
      dataFile(new ResultDataFile(*this)), restores(new ResultRestores(*this)), columns(new ResultColumns(*this)),
      levels(std::make_unique<ResultLevels>(*this)), iFrameId(frameId) {}

// A subclass's own members are gone by the time this runs. A graph kept there needs stopWorkers
// called in the subclass's destructor, before the workers lose what they read.
ResultFrameBase::~ResultFrameBase() {
    stopWorkers();
}

void ResultFrameBase::stopWorkers() {
    jobHost->stopAndWait();
    // A restore reads for the graph: it ends first; nodes that waited are freed.
    restores->stop();
    thumbs->stop();
}

void ResultFrameBase::initFrame() {
    // Set before any result comes in, so that the graph uses this frame's cache folder from the
    // start.
    if (Data *d = getData()) d->iCacheId = iFrameId;

    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    table = new QTableView(this);
    table->setObjectName(QStringLiteral("table"));
    // Replaced before the header is configured further down: settings made on the old vertical
    // header would go with it.
    table->setVerticalHeader(ResultColumns::newRowNumberHeader(table));
    model = new PairTableModel(this, this);
    table->setModel(model);
    // A sort (by the user, or the re-sort after rows come in) moves the viewer's pair: its row
    // number follows the pair.
    connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] {
        // Cleared first, so that a viewer without a valid row leaves no pair of an earlier sort
        // behind for the layoutChanged handler.
        ivPairBeforeLayout = {nullptr, nullptr};
        if (iIVRow >= 0 && iIVRow < model->rowCount())
            ivPairBeforeLayout = {model->row(iIVRow).a, model->row(iIVRow).b};
    });
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] {
        if (iIVRow < 0 || !ivPairBeforeLayout.first) return;
        // The pair is looked up in the new order: a viewer on row 4 whose pair sorts to row 10
        // goes on from row 10. A pair that is not found gives a negative row, which means no
        // viewer row.
        iIVRow = model->rowOfPair(ivPairBeforeLayout.first, ivPairBeforeLayout.second);
        ivPairBeforeLayout = {nullptr, nullptr};
    });
    // Rows put in above the viewer's pair (into a sorted table) move it down.
    connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        // With the viewer on row 5, rows 2 to 4 coming in make it row 8, while rows put in behind
        // it change nothing. A row of -1 is below every first, so it stays.
        if (iIVRow >= first) iIVRow += last - first + 1;
    });
    gridLayout->addWidget(table, 0, 0, 1, 1);

    // Works on the model's labels and the table's header, so both have to be in place.
    columns->setUp();
    QHeaderView *header = table->horizontalHeader();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    if (settings()->getBool(OPT_AUTO_RESIZE_RC)) {
        table->resizeColumnsToContents();
        table->resizeRowsToContents();
    }
    table->setAlternatingRowColors(true);
    // Turning sorting on sorts at once. That happens before the indicator is connected below, so
    // the slot that asks for thumbnails is not called during set-up.
    table->setSortingEnabled(settings()->getBool(TABLE_SORT));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With this policy the table leaves the menu event to its parent, which brings it to
    // contextMenuEvent of the frame.
    table->setContextMenuPolicy(Qt::NoContextMenu);
    connect(header, &QHeaderView::sortIndicatorChanged, this, &ResultFrameBase::slotTableHeaderSortIndicatorChanged);
    // Connected after setModel, because the view gets a new selection model there and a connection
    // to an earlier one would be lost.
    connect(table->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &, const QModelIndex &) { slotTableVScrollValueChanged(0); });
    connect(table, &QTableView::doubleClicked, this,
            [this](const QModelIndex &i) { on_table_cellDoubleClicked(i.row(), i.column()); });

    // Popup menu: each action, its texts and its slot in one row.
    menuPopup = new QMenu(this);
    // The texts in the list below are just marked for translation; this is where they are
    // translated, through the frame's contexts.
    const auto make = [this](const char *text, const char *tip) {
        auto *a = new QAction(trText(text), this);
        if (tip) a->setStatusTip(trText(tip));
        return a;
    };
    using F = ResultFrameBase;
    // A new action takes one row here and an addAction below. The member pointer says which field
    // of the frame receives the action, so the rest of the class can enable or check it by name.
    const struct {
        QAction *F::*action;
        const char *text;
        const char *tip;
        void (F::*slot)();
    } popups[] = {
        {&F::actProperty, QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Property"),
         QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Property of node,edge"), &F::slotPopupProperty},
        {&F::actNodeRename, QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Node rename"),
         QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Rename the one node"), &F::slotPopupNodeRename},
        {&F::actNodeDelete, QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Node delete"),
         QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Delete the selected node"), &F::slotPopupNodeDelete},
        {&F::actNodeLevelPlus, QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Node Level +1"),
         QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Selected / all node 's level +1"), &F::slotPopupNodeLevelPlus},
        {&F::actNodeLevelMinus, QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Node Level -1"),
         QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Selected / all node 's level -1"), &F::slotPopupNodeLevelMinus},
        {&F::actNodeLevelCustom, QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Node Level ..."),
         QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Selected / all node 's level set value"),
         &F::slotPopupNodeLevelCustom},
        {&F::actEdgeLevelPlus, QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Edge Level +1"),
         QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Selected / all edge 's level +1"), &F::slotPopupEdgeLevelPlus},
        {&F::actEdgeLevelMinus, QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Edge Level -1"),
         QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Selected / all edge 's level -1"), &F::slotPopupEdgeLevelMinus},
        {&F::actEdgeLevelCustom, QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Edge Level ..."),
         QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Selected / all edge 's level set value"),
         &F::slotPopupEdgeLevelCustom},
        {&F::actDlgImageViewer, QT_TRANSLATE_NOOP("FrmBinFileResultBase", "DlgImageViewer"), nullptr,
         &F::slotPopupDlgImageViewer},
        {&F::actOpenExplorer, QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Open Explorer"), nullptr,
         &F::slotPopupOpenExplorer},
    };
    for (const auto &p : popups) {
        QAction *a = make(p.text, p.tip);
        this->*p.action = a;
        // Through the member pointer the call still reaches a subclass's override.
        connect(a, &QAction::triggered, this, [this, slot = p.slot] { (this->*slot)(); });
    }
    actDlgImageViewer->setCheckable(true);
    actDlgImageViewer->setChecked(false);
    // Kept out of the list because its slot takes the checked state, while the slots there take no
    // argument.
    actSortable = make(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Sortable"), nullptr);
    actSortable->setCheckable(true);
    actSortable->setChecked(true);
    connect(actSortable, &QAction::triggered, this, [this](bool on) { slotPopupTableSortable(on); });

    // The action is made in either case; the setting decides only whether the menu lists it.
    if (settings()->getBool(WEK)) {
        menuPopup->addAction(actProperty);
        menuPopup->addSeparator();
    }
    menuPopup->addAction(actNodeRename);
    menuPopup->addAction(actNodeDelete);
    menuPopup->addAction(actNodeLevelPlus);
    menuPopup->addAction(actNodeLevelMinus);
    menuPopup->addAction(actNodeLevelCustom);
    menuPopup->addSeparator();
    menuPopup->addAction(actEdgeLevelPlus);
    menuPopup->addAction(actEdgeLevelMinus);
    menuPopup->addAction(actEdgeLevelCustom);
    menuPopup->addSeparator();
    menuPopup->addAction(actSortable);
    menuPopup->addSeparator();
    menuPopup->addAction(actDlgImageViewer);
    // The explorer is a program name looked up on PATH (xdg-open) or a full path.
    const QString explorer = settings()->getString(EXPLORER_PATH);
    if (!explorer.isEmpty() && (QFileInfo::exists(explorer) || !QStandardPaths::findExecutable(explorer).isEmpty()))
        menuPopup->addAction(actOpenExplorer);

    // Shortcuts, keys read once.
    const struct {
        int setting;
        std::function<void()> slot;
    } keys[] = {
        {KB_DOUBLE_CLICK, [this] { slotDoubleClick(); }}, {KB_LEVEL_PLUS, [this] { slotLevelPlus(); }},
        {KB_LEVEL_MINUS, [this] { slotLevelMinus(); }},   {KB_REVIEW, [this] { slotReView(); }},
        {KB_DELETE, [this] { slotDelete(); }},
    };
    for (const auto &k : keys) {
        auto *sc = new QShortcut(QKeySequence(settings()->getString(k.setting)), this);
        // Fires wherever in the active window the focus is, so a key works without a click into
        // the table first.
        sc->setContext(Qt::WindowShortcut);
        connect(sc, &QShortcut::activated, this, k.slot);
        lShortcut << sc;
    }

    vScrollBar = new ResultScrollBar(table);
    // Connected after this, on the new bar: the table's former bar is replaced and would send
    // nothing more.
    table->setVerticalScrollBar(vScrollBar);
    connect(vScrollBar, &ResultScrollBar::sig_mouseRelease, this, &ResultFrameBase::slotTableVScrollReleased);
    thumbs->attach();

    // Clears the model, enables actSortable and resets the thumbnails, so all three must have been
    // made above.
    resetView();
    // A mode id of 0 or less means the frame is not entered in the registry.
    if (cmdModeId() > 0) registerCmdFrame(cmdModeId(), this, iFrameId);
}

// Tries the mode's own context, then the shared one, then the file one, and takes the first answer
// that differs from the untranslated text. A translation equal to its source therefore counts as
// missing and the next context is asked.
QString ResultFrameBase::trText(const char *text, const char *disambiguation, int n) const {
    // What translate gives back when no translator knows the text (with %n filled in).
    const QString untranslated = QCoreApplication::translate("", text, disambiguation, n);
    for (const char *context : {trContext(), trSharedContext(), kFileTrContext}) {
        const QString t = QCoreApplication::translate(context, text, disambiguation, n);
        if (t != untranslated) return t;
    }
    return untranslated;
}

// Taking a file away changes its folder, so the folder's permission is looked at first; when that
// is fine the message blames the file or the target.
QString ResultFrameBase::whyNotMoved(const QString &path) const {
    const QString folder = parentOfPath(path);
    if (!QFileInfo(folder).isWritable())
        return trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "%1 was not moved: its folder %2 cannot be written"))
            .arg(path, folder);
    return trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "%1 was not moved: the file or its target cannot be written"))
        .arg(path);
}

// Redoes a delete whose node is not in the graph. True means the delete stands: the file was gone
// already, or it was moved while its restore was still pending. False comes with a status message.
// An emptied dustPath marks a command with nothing to bring back; a failed move of a pending file
// leaves dustPath as it was.
bool ResultFrameBase::redoDeleteWithoutNode(const QString &path, QString &dustPath, Side side) {
    QString target;
    if (!isRestorePending(path)) {
        // Only a path that has gone is let go: a file on disk that the result does not show (the
        // result was cleared, or the undo brought back a file that could not be read) is not the
        // redo's to move. Nothing of the result is left to delete: the command is dropped.
        dustPath.clear();
        // The callback refuses every move, so this succeeds only for a path that is no longer on
        // disk.
        if (!moveToDustOrGone(path, target, [](const QString &, QString &) { return false; })) {
            emit sig_StatusMessage(
                trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "%1 is not in the result any more: nothing was deleted"))
                    .arg(path));
            return false;
        }
    } else {
        // Moved before the restore is dropped: when the move fails, the restore goes on and the
        // file still comes back into the result.
        if (!moveToDustOrGone(path, target)) {
            emit sig_StatusMessage(whyNotMoved(path));
            return false;
        }
        dustPath = target;
        dropRestore(path);
        updateAlwaysDataInfo();
    }
    // Reached only on success, in both cases: the query dialog must not keep a path that has gone.
    if (side == Side::Query) DlgQuery::getInstance()->removeMissingQueryPath();
    return true;
}

QString ResultFrameBase::headerLabel(int column, int compType) const {
    return columns->label(column, compType);
}

bool ResultFrameBase::isPlainName(const QString &name) {
    // Refuses "", ".", "..", "a/b" and "a\b", and accepts ".hidden" or "a b.jpg". A NUL is refused
    // because the system would end the name there.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

// Returns the full new path, or an empty text when the user cancels or leaves the name as it was.
// Nothing is renamed here.
QString ResultFrameBase::askNewName(const QString &path, bool keepZip) {
    const QString folder = parentOfPath(path);
    const bool zip = keepZip && QFileInfo(path).suffix().toLower() == QLatin1String("zip");
    QString text = lastNameOfPath(path);
    // The title tells why the question comes again: plain for a name that was not allowed,
    // "Rename(overlap)" for one that is taken. The last text typed is offered again.
    QString title = trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Rename"));
    QString newPath;
    bool ok = true;
    // The frame is busy while the question is open: a job end or an edit waits for it.
    setBusy(true);
    for (;;) {
        text = Prompter::instance()
                   ->getText(this, title, trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "NewName=")), text, &ok)
                   .trimmed();
        if (!ok) break;
        // The name stays in the folder: one component only.
        if (!isPlainName(text)) {
            title = trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Rename"));
            continue;
        }
        // With keepZip, "b" for /d/a.zip becomes /d/b.zip, while "b.ZIP" stays as typed. The
        // existence test below sees the completed name, not the one typed.
        QString name = text;
        // An archive stays an archive.
        if (zip && !name.toLower().endsWith(QLatin1String(".zip"))) name += QLatin1String(".zip");
        newPath = joinPath(folder, name);
        title = trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Rename(overlap)"));
        // Tested before existence: the file's own name exists, and would otherwise be reported as
        // an overlap.
        if (newPath == path) break;
        // Linux names are case-sensitive: a case-only change is a free name when no such file exists.
        if (!QFileInfo::exists(newPath)) break;
    }
    setBusy(false);
    // A cancel after an overlap leaves the taken path in newPath; the test of ok keeps it from
    // being returned.
    return ok && newPath != path ? newPath : QString();
}

bool ResultFrameBase::isJobRunning() {
    return jobHost->isRunning();
}

const ComputeJob *ResultFrameBase::currentJob() const {
    return jobHost->current();
}

ComputeJob *ResultFrameBase::runningJob() const {
    return jobHost->current();
}

bool ResultFrameBase::isReviewing() const {
    return resultRows->isReviewing();
}

bool ResultFrameBase::isResizing() const {
    return resultRows->isResizing();
}

void ResultFrameBase::setReviewPace(qsizetype firstEdges, int sliceMs) {
    resultRows->setReviewPace(firstEdges, sliceMs);
}

void ResultFrameBase::settleRows() const {
    // Through the pointer: rows are counted and found by number in const calls too.
    resultRows->finishReview();
    // Row numbers hold once both steps are done: the re-view built to its end and the removed rows
    // really gone. The model is null until initFrame has run.
    if (model && model->inRemovalBatch()) resultRows->endRemovalBatch();
}

int ResultFrameBase::rowCount() const {
    // The whole table, rows taken out gone.
    settleRows();
    return model ? model->rowCount() : 0;
}

// ---------------------------------------------------------------- header and columns

void ResultFrameBase::setTableHeader() {
    columns->restore();
    // Turned on after the columns are restored; with sorting on, the table is sorted at once.
    table->setSortingEnabled(settings()->getBool(TABLE_SORT));
    slotViewThumbSize(0, 0);
}

void ResultFrameBase::saveTableState() {
    columns->save();
}

void ResultFrameBase::applyColumnVisibility() {
    columns->applyVisibility();
}

// In these eight slots the setting and the column must name the same cell: toggle stores one and
// shows the other without checking that they belong together.
void ResultFrameBase::slotPopupViewColumnThumbNA(bool on) { columns->toggle(VIEW_COL_THUMB_A, COL_THUMB_A, on); }
void ResultFrameBase::slotPopupViewColumnNameNA(bool on) { columns->toggle(VIEW_COL_NAME_A, COL_NAME_A, on); }
void ResultFrameBase::slotPopupViewColumnLevelNA(bool on) { columns->toggle(VIEW_COL_LEVEL_A, COL_LEVEL_A, on); }
void ResultFrameBase::slotPopupViewColumnThumbNB(bool on) { columns->toggle(VIEW_COL_THUMB_B, COL_THUMB_B, on); }
void ResultFrameBase::slotPopupViewColumnNameNB(bool on) { columns->toggle(VIEW_COL_NAME_B, COL_NAME_B, on); }
void ResultFrameBase::slotPopupViewColumnLevelNB(bool on) { columns->toggle(VIEW_COL_LEVEL_B, COL_LEVEL_B, on); }
void ResultFrameBase::slotPopupViewColumnNameE(bool on) { columns->toggle(VIEW_COL_SIM_VAL, COL_SIM_VAL, on); }
void ResultFrameBase::slotPopupViewColumnLevelE(bool on) { columns->toggle(VIEW_COL_SIM_LV, COL_SIM_LV, on); }

// force is for a request that counts whatever the automatic resize setting says.
void ResultFrameBase::slotViewResizeRC(bool force) {
    if (!force && !settings()->getBool(OPT_AUTO_RESIZE_RC)) return;
    // A slice a turn.
    resultRows->resizeToContents();
}

void ResultFrameBase::slotSelectAll() {
    table->selectAll();
}

bool ResultFrameBase::slotIsEdit() {
    Data *d = getData();
    return d && d->isEdit();
}

// ---------------------------------------------------------------- sorting

void ResultFrameBase::slotPopupTableSortable(bool on) {
    // While a thread adds rows, neither the setting nor the table changes, since sorting would
    // then run again for the rows that come in.
    if (bSortLock) return;
    settings()->setBool(TABLE_SORT, on);
    table->setSortingEnabled(on);
}

// Locks just the user's switch; the sorting itself is turned off by setTableSortingDisable. The
// lock is lifted in setTableSortingEnable or resetView, not in unlockTableSortForThread.
void ResultFrameBase::lockTableSortForThread() {
    actSortable->setEnabled(false);
    bSortLock = true;
}

void ResultFrameBase::unlockTableSortForThread() {
    // The thread's last edges arrived before its end but wait for the next turn: they go in now,
    // while sorting is still off, so that no row comes after the table is sorted again.
    flushPendingEdges();
    // Takes the user's setting in place of the state noted by setTableSortingDisable;
    // setTableSortingEnable then goes by it.
    bSortEnable = settings()->getBool(TABLE_SORT);
}

// Notes the sort state for setTableSortingEnable before turning it off. The calls do not nest: a
// second one would note sorting as off, and it would stay off afterwards.
void ResultFrameBase::setTableSortingDisable() {
    bSortEnable = table->isSortingEnabled();
    iSortSection = table->horizontalHeader()->sortIndicatorSection();
    iSortOrder = table->horizontalHeader()->sortIndicatorOrder();
    if (bSortEnable) table->setSortingEnabled(false);
}

void ResultFrameBase::setTableSortingEnable() {
    if (bSortEnable) {
        table->setSortingEnabled(true);
        // The noted column and order are put back, since the indicator may have changed while
        // sorting was off.
        table->horizontalHeader()->setSortIndicator(iSortSection, Qt::SortOrder(iSortOrder));
    }
    bSortLock = false;
    actSortable->setEnabled(true);
}

void ResultFrameBase::slotTableHeaderSortIndicatorChanged(int, Qt::SortOrder) {
    // A new order brings other rows into view, whose pictures have to be asked for; without
    // thumbnails there is nothing to do.
    if (!thumbs->isOn()) return;
    table->viewport()->update();
    slotTableVScrollValueChanged(0);
}

void ResultFrameBase::slotTableVScrollReleased() {
    slotTableVScrollValueChanged(0);
}

void ResultFrameBase::contextMenuEvent(QContextMenuEvent *event) {
    event->accept();
    menuPopup->exec(event->globalPos());
}

// ---------------------------------------------------------------- cells

QString ResultFrameBase::nameText(const QString &path, QString *toolTip) const {
    // The const_cast is needed because getData is not const; the graph is only read. This reads
    // the setting and base at every call, so a loop over many paths is better served by one
    // NameTexter, as in sortRanks.
    return NameTexter(const_cast<ResultFrameBase *>(this)->getData()).text(path, toolTip);
}

// Hook for roles other than the text of the Sim cell, such as a colour or a tip; no value means
// the view's default.
QVariant ResultFrameBase::simCellData(const PairRow &, int) const {
    return {};
}

// The path under which the thumbnails keep the node's picture. cellData looks the picture up by
// it, so an override changes which picture a cell shows.
QString ResultFrameBase::thumbPathOf(Node *node) const {
    return node ? node->imagePath() : QString();
}

// The first switch picks the node the cell belongs to, the second the value for the role. A
// missing node or edge leaves its cells empty.
QVariant ResultFrameBase::cellData(const PairRow &row, int column, int role) const {
    Node *node = nullptr;
    switch (column) {
    case COL_THUMB_A:
    case COL_NAME_A:
    case COL_LEVEL_A: node = row.a; break;
    case COL_THUMB_B:
    case COL_NAME_B:
    case COL_LEVEL_B: node = row.b; break;
    default: break;
    }
    switch (column) {
    case COL_THUMB_A:
    case COL_THUMB_B:
        if (role == Qt::DecorationRole && thumbs->isOn() && node) {
            // Only a picture already at hand is used. This runs while the table paints, so nothing
            // is loaded here and a missing picture leaves the cell empty for now.
            if (const QPixmap *pixmap = thumbs->find(thumbPathOf(node))) return QIcon(*pixmap);
        }
        return {};
    case COL_NAME_A:
    case COL_NAME_B:
        if (!node) return {};
        if (role == Qt::DisplayRole) return nameText(node->path, nullptr);
        if (role == Qt::ToolTipRole) {
            QString tip;
            nameText(node->path, &tip);
            // No value in place of an empty text, so that form 1 of the names, where the cell
            // already shows the whole path, gets no tip.
            return tip.isEmpty() ? QVariant() : QVariant(tip);
        }
        return {};
    case COL_LEVEL_A:
    case COL_LEVEL_B:
        if (!node) return {};
        // Read as an unsigned byte, so levels run from 0 to 255 and none appears as a negative
        // number or as a character.
        if (role == Qt::DisplayRole) return QString::number(quint8(node->level));
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
        return {};
    case COL_SIM_VAL:
        if (!row.edge) return {};
        if (role == Qt::DisplayRole) return QString::fromLatin1(row.edge->simVal);
        return simCellData(row, role);
    case COL_SIM_LV:
        if (!row.edge) return {};
        if (role == Qt::DisplayRole) return QString::number(quint8(row.edge->level));
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
        return {};
    default: return {};
    }
}

// Must give the same order as sortRanks for the columns that one serves. A missing node or edge
// has level -1, below the lowest real level 0, and an empty text for names and values. Names go by
// the text shown, so the thumbnail columns sort by name too.
QVariant ResultFrameBase::sortKey(const PairRow &row, int column) const {
    switch (column) {
    case COL_LEVEL_A: return row.a ? int(quint8(row.a->level)) : -1;
    case COL_LEVEL_B: return row.b ? int(quint8(row.b->level)) : -1;
    case COL_SIM_LV: return row.edge ? int(quint8(row.edge->level)) : -1;
    case COL_SIM_VAL: return row.edge ? QString::fromLatin1(row.edge->simVal) : QString();
    case COL_THUMB_A:
    case COL_NAME_A: return row.a ? nameText(row.a->path, nullptr) : QString();
    case COL_THUMB_B:
    case COL_NAME_B: return row.b ? nameText(row.b->path, nullptr) : QString();
    default: return {};
    }
}

// False, with ranks untouched, says that this column has no ranks and is to be sorted by sortKey.
bool ResultFrameBase::sortRanks(const QVector<PairRow> &rows, int column, QVector<int> *ranks) const {
    // The keys of sortKey, each distinct one made and compared once: a node's name serves all
    // its rows, and a value all the pairs that have it.
    QVector<QString> distinct;
    // For each row the index of its key in distinct. Rows whose A nodes are x, y, x get 0, 1, 0,
    // and two names are made instead of three.
    QVector<int> keyOfRow(rows.size());
    const bool nameA = column == COL_THUMB_A || column == COL_NAME_A;
    if (nameA || column == COL_THUMB_B || column == COL_NAME_B) {
        const NameTexter names(const_cast<ResultFrameBase *>(this)->getData());
        QHash<const Node *, int> keyOfNode;
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const Node *n = nameA ? rows[r].a : rows[r].b;
            auto it = keyOfNode.constFind(n);
            if (it == keyOfNode.cend()) {
                // The index is taken before the text is appended, so it points at the place the
                // text is about to get. Null nodes share one entry with an empty text.
                it = keyOfNode.insert(n, int(distinct.size()));
                distinct << (n ? names.text(n->path, nullptr) : QString());
            }
            keyOfRow[r] = *it;
        }
    } else if (column == COL_SIM_VAL) {
        QHash<QByteArray, int> keyOfValue;
        for (qsizetype r = 0; r < rows.size(); ++r) {
            // No edge sorts as an empty value does: both are empty texts.
            const QByteArray value = rows[r].edge ? rows[r].edge->simVal : QByteArray();
            auto it = keyOfValue.constFind(value);
            if (it == keyOfValue.cend()) {
                it = keyOfValue.insert(value, int(distinct.size()));
                // Decoded as in the cell and in sortKey. Values compare as texts: "10" comes
                // before "9".
                distinct << QString::fromLatin1(value);
            }
            keyOfRow[r] = *it;
        }
    } else {
        // Levels are numbers already.
        return false;
    }
    *ranks = ranksOf(distinct, keyOfRow);
    return true;
}

// ---------------------------------------------------------------- rows

bool ResultFrameBase::addEdge_unlock(Edge *edge) {
    // True only when the edge really became a row; one that the filters turn away counts as none.
    return addEdgeRows({edge}) == 1;
}

int ResultFrameBase::addEdgeRows(const QList<Edge *> &edges) {
    return resultRows->addEdgeRows(edges);
}

int ResultFrameBase::addRowsOfEnds(const QVector<PairRow> &ends) {
    return resultRows->addRowsOfEnds(ends);
}


// The edge does not show at once: it waits in the row helper until the next turn or until
// flushJobEdges puts it in.
void ResultFrameBase::slotAddNewEdge(Edge *edge) {
    resultRows->queueEdge(edge);
}

void ResultFrameBase::flushPendingEdges() {
    // Rows of restored nodes first: an edit may take their edges away.
    flushRestoreRows();
    flushJobEdges();
}

void ResultFrameBase::flushJobEdges() {
    // A re-view under way is built to its end first: what follows may change the graph.
    resultRows->finishReview();
    resultRows->flushJobEdges();
}

void ResultFrameBase::slotUpdateEdge(Edge *edge) {
    // The edge may still be waiting for its row, which the lookup below would then miss.
    flushPendingEdges();
    Data *d = getData();
    if (!d || !edge) return;
    QList<Node *> ends;
    d->nodesOfEdge(edge, ends, d->sideOfEdge(edge));
    // An edge that does not lead to two nodes has no pair and so no row to refresh.
    if (ends.size() < 2) return;
    const int r = model->rowOfPair(ends[0], ends[1]);
    if (r < 0) return;
    model->refreshRow(r);
}

// Checks a shown pair again after one of its nodes changed, and takes out row and edge when the
// mode says the pair no longer matches. A pair without a row is left alone, edge included.
void ResultFrameBase::slotUpdateEdgeView(Node *a, Node *b) {
    const JobModeOps *ops = jobOps();
    if (!ops) return;
    flushPendingEdges();
    const int r = rowOfPair(a, b);
    if (r < 0) return;
    if (ops->pairStillMatches(getData(), a, b)) return;
    // The row goes before the edge, because it holds a pointer to that edge.
    removeRows({r});
    ops->removePairEdge(getData(), a, b);
}

void ResultFrameBase::removeRows(const QVector<int> &rows) {
    resultRows->removeRows(rows);
}

// Takes just the node's rows out of the table; the node stays in the graph and its owner's to
// free.
void ResultFrameBase::slotDeleteNode(Node *node) {
    if (!node) return;
    // The viewer's row follows the rows removed above it.
    removeNodeRows(node);
}

void ResultFrameBase::removeNodeRows(Node *node) {
    resultRows->removeNodeRows(node);
}

// Gathers removals so that the table is not updated for each one. Asking for rows by number closes
// the batch, since rowCount, rowOfPair, nodeOfCell and the selection methods settle the rows
// first; a series should avoid them between its steps.
void ResultFrameBase::openRemovalBatch() {
    resultRows->openRemovalBatch();
}

void ResultFrameBase::endRemovalBatch() {
    resultRows->endRemovalBatch();
}

void ResultFrameBase::holdRepaint() {
    resultRows->holdRepaint();
}

bool ResultFrameBase::isRepaintHeld() const {
    return resultRows->isRepaintHeld();
}


// Negative when the pair has no row.
int ResultFrameBase::rowOfPair(Node *a, Node *b) const {
    settleRows();
    return model->rowOfPair(a, b);
}

// Empties the frame completely: graph, rows, pictures, data path and viewer position. It makes no
// busy test of its own, so slots the user can reach ask refuseWhileBusy first.
void ResultFrameBase::resetView() {
    const bool viewThumb = settings()->getBool(VIEW_THUMBNAIL);
    // Switched off while the result goes away, so that nothing run in between asks for pictures of
    // nodes being removed; the user's value is put back below.
    settings()->setBool(VIEW_THUMBNAIL, false);
    thumbs->setOn(false);
    // A re-view under way and the queued edges point into the graph, so both are given up before
    // it is cleared.
    resultRows->cancelReview();
    resultRows->dropQueued();
    clearData();
    strDataPath.clear();
    model->clear();
    thumbs->reset();
    iIVRow = -1;
    lIVNode.clear();
    settings()->setBool(VIEW_THUMBNAIL, viewThumb);
    thumbs->setOn(viewThumb);
    bSortLock = false;
    // The action is null until initFrame has made the menu.
    if (actSortable) actSortable->setEnabled(true);
    // After the setting is back, because the slot reads the setting and ignores its argument.
    slotViewThumb(true);
    slotViewThumbSize(0, 0);
    dropRestoreRows();
}

// Drops the rows and everything waiting to become one, but keeps the graph and the data path. It
// is for callers about to change or free parts of the graph that rows point to.
void ResultFrameBase::resetRowsOnly() {
    resultRows->cancelReview();
    resultRows->dropQueued();
    model->clear();
    iIVRow = -1;
    lIVNode.clear();
    dropRestoreRows();
}

void ResultFrameBase::slotInit() {
    if (refuseWhileBusy()) return;
    resetView();
    updateAlwaysDataInfo();
}

Node *ResultFrameBase::nodeOfCell(int row, int column) const {
    settleRows();
    // The row may come from an index taken before the rows were settled, so it is checked against
    // the count as it is now.
    if (row < 0 || row >= model->rowCount()) return nullptr;
    const PairRow &r = model->row(row);
    switch (column) {
    case COL_THUMB_A:
    case COL_NAME_A:
    case COL_LEVEL_A: return r.a;
    case COL_THUMB_B:
    case COL_NAME_B:
    case COL_LEVEL_B: return r.b;
    default: return nullptr;
    }
}

// ---------------------------------------------------------------- selection

QList<Node *> ResultFrameBase::selectedNodes() const {
    settleRows();
    QList<Node *> out;
    QSet<Node *> seen;
    // Room for the nodes of every selected row at once (a whole table's, after Select All).
    qsizetype spanRows = 0;
    for (const QItemSelectionRange &range : table->selectionModel()->selection()) spanRows += range.height();
    // A row stands for two nodes at most. Ranges can overlap: two over the same 10 rows of a
    // 10-row table add up to 20, and the row count brings that back to 10.
    seen.reserve(2 * qMin<qsizetype>(spanRows, model->rowCount()));
    const auto take = [&](Node *n) {
        if (!n || seen.contains(n)) return;
        seen.insert(n);
        out << n;
    };
    // Nodes come out in the order they are first met, each one once, however many of their rows
    // are selected.
    forEachSelectedRow([&](int r, int left, int right) { takeNodesOfSpan(model->row(r), left, right, take); });
    return out;
}

// Any selected cell of a row counts, not just the edge cells. The lists need not match by index: a
// row without an edge, or with one already listed, adds to rows alone.
void ResultFrameBase::selectedEdges(QList<Edge *> &edges, QList<int> &rows) const {
    settleRows();
    edges.clear();
    rows.clear();
    QSet<int> seen;
    QSet<Edge *> seenEdge;
    forEachSelectedRow([&](int r, int, int) {
        if (seen.contains(r)) return;
        seen.insert(r);
        rows << r;
        Edge *e = model->row(r).edge;
        if (e && !seenEdge.contains(e)) {
            seenEdge.insert(e);
            edges << e;
        }
    });
}

// Adds to the node and edge lists in place of clearing them. Unlike selectedEdges it takes an edge
// only when one of its own cells is selected, so a selection of names gives nodes alone. Each edge
// added gets its row added to edgeRows.
void ResultFrameBase::selectedNodesAndEdges(QList<Node *> &nodes, QList<Edge *> &edges, QList<int> &edgeRows) const {
    settleRows();
    // What the lists held already counts as seen.
    QSet<Node *> seenNode(nodes.cbegin(), nodes.cend());
    QSet<Edge *> seenEdge(edges.cbegin(), edges.cend());
    QSet<int> seen;
    const auto takeNode = [&](Node *n) {
        if (!n || seenNode.contains(n)) return;
        seenNode.insert(n);
        nodes << n;
    };
    forEachSelectedRow([&](int r, int left, int right) {
        const PairRow &row = model->row(r);
        takeNodesOfSpan(row, left, right, takeNode);
        // The edge cells (Sim and its level) come last in a row.
        if (right < COL_SIM_VAL || seen.contains(r)) return;
        // Marked only after the test of the edge cells: a row met first through its A cells can
        // still give its edge from a later range.
        seen.insert(r);
        if (row.edge && !seenEdge.contains(row.edge)) {
            seenEdge.insert(row.edge);
            edges << row.edge;
            edgeRows << r;
        }
    });
}

void ResultFrameBase::forEachSelectedRow(const std::function<void(int, int, int)> &span) const {
    // The cells of each range in the order selectedIndexes() lists them (range by range, row by
    // row, left to right), a row's span at a time and without an index made for each cell: a
    // whole table of them took most of the time of a Select All followed by an edit. Every cell
    // of the model is selectable and enabled, so every cell of a range counts.
    const int rows = model->rowCount();
    for (const QItemSelectionRange &range : table->selectionModel()->selection()) {
        // A range left invalid or belonging to another model has no rows here.
        if (!range.isValid() || range.model() != model) continue;
        // Clipped to the rows the model has now, so that span can read the row without a test of
        // its own.
        const int bottom = qMin(range.bottom(), rows - 1);
        for (int r = range.top(); r <= bottom; ++r) span(r, range.left(), range.right());
    }
}


// Refreshes the cells of all the nodes before asking for pictures; null entries are skipped for
// the cells.
void ResultFrameBase::updateNodeCells(const QList<Node *> &nodes) {
    for (Node *n : nodes)
        if (n) model->refreshNode(n);
    // A renamed node's picture is the one under its new path.
    refreshThumbs(nodes);
}

// ---------------------------------------------------------------- count text

QString ResultFrameBase::strViewInfo() {
    Data *d = getData();
    if (!d) return {};
    // The counts under the graph's lock: a running job adds to its lists meanwhile.
    qsizetype targets, queries, targetEdges, queryEdges;
    {
        QMutexLocker lock(&d->mutex);
        targets = d->sNs.size();
        queries = d->sNq.size();
        targetEdges = d->sEs.size();
        queryEdges = d->sEq.size();
    }
    // The lock is free again here: rowCount may first build a re-view to its end, which reads the
    // graph.
    switch (settings()->getInt(COMP_TYPE)) {
    case 1:
        return trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "N:%1 / E:%2 / V:%3"))
            .arg(numberWithSeparators(targets), numberWithSeparators(targetEdges), numberWithSeparators(rowCount()));
    // The edge count is that of the query side; edges among the targets are left out because this
    // view does not show them.
    case 2:
        return trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "N(trg):%1 / N(qry):%2 / E:%3 / V:%4"))
            .arg(numberWithSeparators(targets), numberWithSeparators(queries), numberWithSeparators(queryEdges),
                 numberWithSeparators(rowCount()));
    default: return {};
    }
}

void ResultFrameBase::slotViewInfo() {
    emit sig_StatusMessage(strViewInfo());
}

void ResultFrameBase::updateAlwaysDataInfo() {
    emit sig_StatusDataInfo(strViewInfo() + QLatin1Char(' '));
}

// ---------------------------------------------------------------- thumbnails

bool ResultFrameBase::isViewThumb() const {
    return thumbs->isOn();
}

QSize ResultFrameBase::thumbSize() const {
    return thumbs->size();
}

ThreadFrmImage *ResultFrameBase::thumbLoader() const {
    return thumbs->loader();
}

bool ResultFrameBase::hasThumb(const QString &path) const {
    return thumbs->has(path);
}

int ResultFrameBase::thumbCount() const {
    return thumbs->count();
}

void ResultFrameBase::refreshThumbs(const QList<Node *> &nodes) {
    thumbs->nodesChanged(nodes);
}

void ResultFrameBase::slotTrFrmImageSetImage(QString key, QImage image) {
    thumbs->slotSetImage(key, image);
}

// The argument is not used: VIEW_THUMBNAIL decides, so callers store the setting first. Columns
// are shown or hidden before the sizes are fitted, as the fitting concerns the columns in view.
void ResultFrameBase::slotViewThumb(bool) {
    thumbs->setOn(settings()->getBool(VIEW_THUMBNAIL));
    applyColumnVisibility();
    // Rows and columns fit the pictures, which are asked for.
    if (thumbs->isOn()) thumbs->setSize(0, 0);
}

void ResultFrameBase::slotViewThumbSize(int width, int height) {
    thumbs->setSize(width, height);
}

void ResultFrameBase::slotReThumb() {
    thumbs->reload();
}

// Works as a general notice that other rows may be in view; sorting, a move of the current cell
// and the end of a re-view call it too. The value is not used.
void ResultFrameBase::slotTableVScrollValueChanged(int) {
    thumbs->requestVisible();
}

// ---------------------------------------------------------------- jobs

bool ResultFrameBase::refuseWhileBusy() {
    // An edit series (many deletes, a batch undo) runs in slices: nothing else edits meanwhile.
    if (!bBusy && !isJobRunning() && !CmdMng::isRunning()) return false;
    emit sig_StatusMessage(trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "busy: wait for the running work to end")));
    return true;
}

// True means go ahead, the opposite sense of refuseWhileBusy. A running edit series is not tested,
// because its own steps have to pass here.
bool ResultFrameBase::editAllowedNow() {
    if (!bBusy && !isJobRunning()) return true;
    // An undo or redo step refused now stays on its list, to be run later.
    CmdMng::refuseStep();
    emit sig_StatusMessage(trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "busy: wait for the running work to end")));
    return false;
}

Frm::JobEnd ResultFrameBase::lastJobEnd() const {
    return jobHost->lastEnd();
}

void ResultFrameBase::forgetLastJobEnd() {
    jobHost->forgetLastEnd();
}

bool ResultFrameBase::startJob(JobKind kind, ComputeJob *newJob, const QString &startText) {
    return jobHost->start(kind, newJob, startText);
}



void ResultFrameBase::slotReEdge() {
    jobHost->reEdge();
}

void ResultFrameBase::slotReNode() {
    jobHost->reNode();
}

QString ResultFrameBase::jobEndText(JobKind kind, bool ok, int stopReason) {
    return jobHost->endText(kind, ok, stopReason);
}

// Sets the flag before the signal goes out. waitThreadKeep clears bStop when it starts a thread
// and reads it at the end, so a Stop pressed while no file is being read or written does not stop
// the next one.
void ResultFrameBase::slotProgressStop(bool) {
    // Every frame hears the Stop button; only work of this frame reacts (a frame with nothing
    // running leaves the menu lock alone: another frame's job or a conversion may hold it).
    // Stop of this frame's edit series: the steps done so far stay done (and undoable).
    if (CmdMng::isRunning() && CmdMng::runOwner() == this) CmdMng::stopRun();
    bStop = true;
    jobHost->requestStop();
    // Reaches a data-file thread at once: waitThreadKeep connects it directly to the thread's
    // slotStop, without waiting for that thread's event loop.
    emit sig_ProgressStop();
}

// ---------------------------------------------------------------- data-file threads

bool ResultFrameBase::waitDataThread(QThread *thread) {
    return dataFile->waitThread(thread);
}

bool ResultFrameBase::waitDataThreadKeep(QThread *thread) {
    return dataFile->waitThreadKeep(thread);
}


// ---------------------------------------------------------------- levels

void ResultFrameBase::slotPopupNodeLevelPlus() { levels->nodeMenu(+1); }
void ResultFrameBase::slotPopupNodeLevelMinus() { levels->nodeMenu(-1); }
void ResultFrameBase::slotPopupEdgeLevelPlus() { levels->edgeMenu(+1); }
void ResultFrameBase::slotPopupEdgeLevelMinus() { levels->edgeMenu(-1); }
void ResultFrameBase::slotLevelPlus() { levels->key(+1); }
void ResultFrameBase::slotLevelMinus() { levels->key(-1); }
void ResultFrameBase::slotPopupNodeLevelCustom() { levels->nodeCustom(); }
void ResultFrameBase::slotPopupEdgeLevelCustom() { levels->edgeCustom(); }

// ---------------------------------------------------------------- rows and order

bool ResultFrameBase::passesLevels(Node *a, Node *b, Edge *edge) {
    // Fetches the filter at each call. Code that goes through many rows keeps one RowRules and
    // uses its levels instead, as rowOfEnds does.
    return LevelFilter::current().passes(a, b, edge);
}









// True when second belongs in the A columns. With COMP_TYPE 2 the query goes there: for a target
// first and a query second the answer is true.
bool ResultFrameBase::swapsPair(Node *first, Node *second, int compType) const {
    if (compType == 2) return const_cast<ResultFrameBase *>(this)->getData()->hasNode_lock(second, Side::Query);
    // pRowRules is set only during rowOfEnds; a call from elsewhere reads the settings.
    return pRowRules ? pRowRules->swaps(first, second) : RowRules::settingsSwap(first, second);
}

// Hook for a mode's own limits on the value. It is called with pRowRules set, so an override can
// read the rules there and need not ask the settings for each row.
bool ResultFrameBase::passesValue(const Edge *, int) const {
    return true;
}

// The range of edges a re-view goes through, end not included. The base takes all edges of the
// side; a mode may narrow it.
void ResultFrameBase::reviewRange(Side side, int *first, int *end) {
    *first = 0;
    *end = getData()->edgeCount(side);
}

// Hook by which a mode leaves out single edges within that range.
bool ResultFrameBase::reviewKeeps(const Edge *, int) const {
    return true;
}

// Hook for a mode that finds an edge's two nodes in another way; buildRow expects both in out and
// gives up with fewer.
void ResultFrameBase::endsOfEdge(Edge *edge, QList<Node *> &out, Side side) {
    getData()->nodesOfEdge(edge, out, side);
}

// Makes the row an edge would have under the present settings, without adding it. False means that
// it has no two ends or that a filter turns it away.
bool ResultFrameBase::buildRow(Edge *edge, PairRow *row) {
    const int compType = settings()->getInt(COMP_TYPE);
    QList<Node *> ends;
    endsOfEdge(edge, ends, sideOfCompType(compType));
    if (ends.size() < 2) return false;
    return rowOfEnds(edge, ends[0], ends[1], compType, row);
}

// Makes the rules anew for this one row; a loop should make them once and call the overload that
// takes them.
bool ResultFrameBase::rowOfEnds(Edge *edge, Node *a, Node *b, int compType, PairRow *row) {
    return rowOfEnds(RowRules::current(), edge, a, b, compType, row);
}

// Applies the level filter, the value test and the order of the pair. The row is written only when
// the result is true; nodes x and y that swap give {y, x, edge}.
bool ResultFrameBase::rowOfEnds(const RowRules &rules, Edge *edge, Node *a, Node *b, int compType, PairRow *row) {
    if (!a || !b) return false;
    if (!rules.levels.passes(a, b, edge)) return false;
    // The value test and the order read the rules instead of four settings per row.
    const RowRules *outer = std::exchange(pRowRules, &rules);
    const bool passes = passesValue(edge, compType);
    // Asked only for a pair that passes, since for COMP_TYPE 2 it means a lookup in the graph for
    // each row.
    const bool swaps = passes && swapsPair(a, b, compType);
    // Put back before any return, so that the pointer does not outlast the caller's rules. An
    // outer call's rules come back, not null.
    pRowRules = outer;
    if (!passes) return false;
    if (swaps) std::swap(a, b);
    *row = {a, b, edge};
    return true;
}

void ResultFrameBase::slotReView() {
    // Rows point into the graph: never rebuild while a job may free what they show.
    if (refuseWhileBusy()) return;
    // Waiting edges go in before the table is rebuilt, so that none is left to be added to the new
    // rows.
    flushPendingEdges();
    // Set before the first slice and taken back in reviewEnded, as the work goes on after this
    // call returns.
    setCursor(Qt::WaitCursor);
    // The first rows now, the rest in slices; reviewEnded follows the last.
    resultRows->reView();
}

void ResultFrameBase::reviewEnded() {
    // The rows in view are new ones, so their pictures are asked for first.
    slotTableVScrollValueChanged(0);
    slotViewResizeRC(false);
    unsetCursor();
    // The counts come after the last slice, because they include the number of rows and would
    // otherwise have to wait for the rest.
    slotViewInfo();
    updateAlwaysDataInfo();
}

void ResultFrameBase::slotViewNodeComp() {
    resultRows->viewNodeComp();
}

void ResultFrameBase::slotViewNodeName() {
    // The span also covers the level of A and the thumbnail of B, which lie between the two name
    // columns.
    model->refreshColumns(COL_NAME_A, COL_NAME_B);
}

// Hook for a mode whose nodes are not plain files in a folder.
QString ResultFrameBase::explorerFolderOf(Node *node) const {
    return QFileInfo(node->path).absolutePath();
}

void ResultFrameBase::slotPopupOpenExplorer() {
    const QString program = settings()->getString(EXPLORER_PATH);
    QSet<QString> done;
    for (Node *n : selectedNodes()) {
        const QString folder = explorerFolderOf(n);
        // Ten selected files of one folder open it once, not ten times.
        if (done.contains(folder)) continue;
        done.insert(folder);
        // An argument list, never a shell: the folder is one argument whatever it holds.
        if (program.isEmpty())
            Prompter::instance()->openUrl(QUrl::fromLocalFile(folder));
        else
            Prompter::instance()->startDetached(program, {folder});
    }
}

// ---------------------------------------------------------------- data and jobs of the result

void ResultFrameBase::slotDeleteQueryInfo() {
    if (refuseWhileBusy()) return;
    // The query nodes' rows go first: the table must not keep pointers into freed nodes.
    resetRowsOnly();
    clearQueryData();
}

// The result goes together with the cache: nodes whose contents were put out to cache files could
// not be read any more.
void ResultFrameBase::slotClearCache() {
    if (refuseWhileBusy()) return;
    getData()->clearCacheAll();
    resetView();
    updateAlwaysDataInfo();
}

void ResultFrameBase::slotAddTarget(QStringList targets) {
    jobHost->addTarget(targets);
}

void ResultFrameBase::slotReTarget() {
    jobHost->reTarget();
}

void ResultFrameBase::jobEnded(JobKind kind) {
    jobHost->afterEnd(kind);
}

// Hook that gives a mode its job for adding targets; the base has none.
ComputeJob *ResultFrameBase::newAddTargetJob(const QStringList &, bool) {
    return nullptr;
}

// Hook for the mode's reader of older files. Null makes the data-file helper report the format as
// not supported.
QThread *ResultFrameBase::newLegacyLoader(Data *, const QString &) {
    return nullptr;
}

// Falls back on the graph's base folder when no file was loaded or saved, so the answer can be a
// folder and, without a graph, empty.
QString ResultFrameBase::slotGetDataPath() {
    if (!strDataPath.isEmpty()) return strDataPath;
    Data *d = getData();
    return d ? d->dirBase() : QString();
}

bool ResultFrameBase::slotLoad(QString path) {
    return loadData(path, false);
}

bool ResultFrameBase::slotLoadAdd(QString path) {
    return loadData(path, true);
}

bool ResultFrameBase::loadData(const QString &path, bool add) {
    return dataFile->load(path, add);
}

// The caller starts the writer, waits for it and deletes it. An override that exports sets
// resultFile to false, and the frame then keeps the path its result came from.
ThreadDataFile *ResultFrameBase::newSaver(const QString &path, bool saveAll, bool *resultFile) {
    *resultFile = true;
    return new ThreadDataSave(getData(), path, saveAll);
}

bool ResultFrameBase::slotSave(QString path, bool saveAll) {
    return dataFile->save(path, saveAll);
}

// ---------------------------------------------------------------- query search, base, property

void ResultFrameBase::slotSearchQuery(QStringList queryPaths) {
    jobHost->searchQuery(queryPaths);
}

bool ResultFrameBase::startQueryJob(const QStringList &queryPaths) {
    return jobHost->startQuery(queryPaths);
}

void ResultFrameBase::slotBaseDir() {
    Data *data = getData();
    const QString dir = Prompter::instance()->getExistingDirectory(
        this, trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Select dir base")), data->dirBase());
    // A cancelled dialog gives an empty text and leaves the base as it is.
    if (!dir.isEmpty() && QFileInfo(dir).isDir()) data->setDirBase(dir);
    // Form 2 shows names relative to the base, so the cells need new texts. The tip of form 3 uses
    // the base too, but is made when asked for.
    if (settings()->getInt(VIEW_NODE_NAME) == 2) refreshNamesForBase();
}

// Text that follows the common lines of the node box; without query operations in the mode nothing
// is added.
QString ResultFrameBase::nodePropertyTail(const Node &copy) const {
    return queryOps() ? queryOps()->featureLine(&copy) : QString();
}

void ResultFrameBase::slotPopupProperty() {
    // Values a running job may be writing are not read meanwhile.
    if (refuseWhileBusy()) return;
    flushPendingEdges();
    // Read after the flush, because rows that come in can move the current cell.
    const QModelIndex cur = table->currentIndex();
    if (!cur.isValid()) return;
    QString title, text;
    // On the edge cells the first edge of the selection is shown, on the others the node of the
    // current cell.
    if (cur.column() == COL_SIM_VAL || cur.column() == COL_SIM_LV) {
        QList<Edge *> edges;
        QList<int> rows;
        selectedEdges(edges, rows);
        if (edges.isEmpty()) return;
        const Edge *e = edges.first();
        title = trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Edge Info"));
        text = QStringLiteral("id:%1\nsimVal:%2\nlevel:%3")
                   .arg(quint32(e->id))
                   .arg(QString::fromUtf8(e->simVal))
                   .arg(quint8(e->level));
    } else {
        Node *n = nodeOfCell(cur.row(), cur.column());
        if (!n) return;
        // Declared outside the locked block, so that the copy is still there when the box opens.
        // The box waits for the user, and a lock held so long would block every thread that needs
        // the graph.
        std::unique_ptr<Node> copy;
        {
            // A copy made under the graph's lock: the box shows what was stored at this moment.
            QMutexLocker lock(&getData()->mutex);
            copy.reset(cloneNode(n));
        }
        if (!copy) return;
        title = trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Node Info"));
        text = QStringLiteral("id:%1\npath:%2\nlevel:%3")
                   .arg(quint32(copy->id))
                   .arg(copy->path)
                   .arg(quint8(copy->level)) +
               nodePropertyTail(*copy);
    }
    Prompter::instance()->information(this, title, text);
}

// ---------------------------------------------------------------- restores

bool ResultFrameBase::isRestorePending() const {
    return restores->isPending();
}

bool ResultFrameBase::isRestorePending(const QString &path) const {
    return restores->isPending(path);
}

int ResultFrameBase::deferredRestoreCount() const {
    return restores->deferredCount();
}

void ResultFrameBase::startRestore(const QString &path, Side side, std::function<Node *()> read) {
    restores->start(path, side, std::move(read));
}

void ResultFrameBase::dropRestore(const QString &path) {
    restores->drop(path);
}

void ResultFrameBase::dropRestores(Side side) {
    restores->dropSide(side);
}

bool ResultFrameBase::finishRestore(const QString &path) {
    return restores->finish(path);
}

void ResultFrameBase::addRestoredRows(const QVector<PairRow> &ends) {
    restores->addRows(ends);
}

bool ResultFrameBase::isJoiningRestores() const {
    return restores->isJoining();
}

// Puts the waiting rows of restored nodes into the table, where dropRestoreRows throws them away;
// a caller that keeps the graph wants this one.
void ResultFrameBase::flushRestoreRows() {
    restores->flushRows();
}

// Called when the table is emptied: rows still waiting must not turn up in it afterwards.
void ResultFrameBase::dropRestoreRows() {
    restores->dropRows();
}

// Hook that puts a restored node into the mode's graph. False says that the node was not taken in,
// which is the answer for a mode without restores.
bool ResultFrameBase::joinRestored(Node *, Side) {
    return false;
}
