#include "ResultFrameBase.h"

#include "AppSettings.h"
#include "AuxSys.h"
#include "AuxText.h"
#include "CmdFrameRegistry.h"
#include "CmdMng.h"
#include "ComputeJob.h"
#include "Data.h"
#include "DataFile.h"
#include "Edge.h"
#include "Logger.h"
#include "Node.h"
#include "NodeUtil.h"
#include "QuerySearchJob.h"
#include "ResultScrollBar.h"
#include "ThreadCheckExist.h"
#include "AuxDust.h"
#include "DlgQuery.h"
#include "AuxFile.h"
#include "Prompter.h"
#include "ThreadDataLoad.h"
#include "ThreadDataLoad_5_0.h"
#include "ThreadDataSave.h"
#include "ThreadFrmImage.h"
#include "RestorePool.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QTimerEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QMenu>
#include <QSet>
#include <QShortcut>
#include <QStandardPaths>
#include <QTableView>
#include <QTimer>

#include <algorithm>

#include <memory>
#include <QUrl>

namespace {

AppSettings *settings() {
    return AppSettings::instance();
}

// Visibility setting of each column, in column order.
const int kColumnSetting[PairTableModel::COLUMNS] = {VIEW_COL_THUMB_A, VIEW_COL_NAME_A,  VIEW_COL_LEVEL_A,
                                                     VIEW_COL_THUMB_B, VIEW_COL_NAME_B,  VIEW_COL_LEVEL_B,
                                                     VIEW_COL_SIM_VAL, VIEW_COL_SIM_LV};

// Header labels: COMP_TYPE 1, then 2 (translated in the frame's context).
const char *const kLabels1[PairTableModel::COLUMNS] = {
    QT_TRANSLATE_NOOP("FrmBinFileResultBase", "ThumbA"),     QT_TRANSLATE_NOOP("FrmBinFileResultBase", "FileA"),
    QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Lv (FileA)"), QT_TRANSLATE_NOOP("FrmBinFileResultBase", "ThumbB"),
    QT_TRANSLATE_NOOP("FrmBinFileResultBase", "FileB"),      QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Lv (FileB)"),
    QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Sim"),        QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Lv (Sim)")};
const char *const kLabels2[PairTableModel::COLUMNS] = {
    QT_TRANSLATE_NOOP("FrmBinFileResultBase", "ThumbQ"),     QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Query"),
    QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Lv (FileQ)"), QT_TRANSLATE_NOOP("FrmBinFileResultBase", "ThumbB"),
    QT_TRANSLATE_NOOP("FrmBinFileResultBase", "FileB"),      QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Lv (FileB)"),
    QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Sim"),        QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Lv (Sim)")};

constexpr int kDefaultColumnWidth[PairTableModel::COLUMNS] = {100, 100, 50, 100, 100, 50, 100, 50};

// The row numbers. The table asks for the header's size after every change of the row count;
// the stock answer lays out the texts of 200 sections each time, which made every edit step
// cost a millisecond. The widest number is the first or the last one, so those two suffice.
class RowNumberHeader : public QHeaderView {
public:
    explicit RowNumberHeader(QWidget *parent) : QHeaderView(Qt::Vertical, parent) {
        // As the table's own vertical header.
        setSectionsClickable(true);
        setHighlightSections(true);
    }
    QSize sizeHint() const override {
        ensurePolished();
        const int n = count();
        if (n == 0) return QHeaderView::sizeHint();
        QSize hint(0, 0);
        for (int i : {0, n - 1}) hint = hint.expandedTo(sectionSizeFromContents(i));
        return hint;
    }
};

// The node level filter of VIEW_NODE_FILTER_LEVEL_ENUM on both ends of a pair.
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

// The edge level filter of VIEW_EDGE_FILTER_LEVEL_ENUM.
bool edgeLevelPasses(int kind, int x, int l) {
    switch (kind) {
    case 2: return l == x;
    case 3: return l != x;
    case 4: return l >= x;
    case 5: return l <= x;
    default: return true;
    }
}

} // namespace

ResultFrameBase::ResultFrameBase(int frameId, QWidget *parent) : Frm(parent), iFrameId(frameId) {}

ResultFrameBase::~ResultFrameBase() {
    stopWorkers();
}

void ResultFrameBase::stopWorkers() {
    if (job) {
        ComputeJob *j = job;
        job = nullptr;
        j->disconnect(this);
        j->requestStop();
        j->wait();
        delete j;
    }
    // A restore reads for the graph: it ends first; nodes that waited are freed.
    restorePool.reset();
    mRestore.clear();
    sRestoreSettled.clear();
    for (const ReadyRestore &r : vRestoreReady) delete r.node;
    vRestoreReady.clear();
    vRestoreRows.clear();
    lRestoreEnded.clear();
    if (trFrmImage) {
        ThreadFrmImage *loader = trFrmImage;
        trFrmImage = nullptr;
        loader->disconnect(this);
        loader->slotStop();
        loader->wait();
        delete loader;
    }
}

void ResultFrameBase::initFrame() {
    if (Data *d = getData()) d->iCacheId = iFrameId;

    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    table = new QTableView(this);
    table->setObjectName(QStringLiteral("table"));
    table->setVerticalHeader(new RowNumberHeader(table));
    model = new PairTableModel(this, this);
    table->setModel(model);
    // A sort (by the user, or the re-sort after rows come in) moves the viewer's pair: its row
    // number follows the pair.
    connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] {
        ivPairBeforeLayout = {nullptr, nullptr};
        if (iIVRow >= 0 && iIVRow < model->rowCount())
            ivPairBeforeLayout = {model->row(iIVRow).a, model->row(iIVRow).b};
    });
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] {
        if (iIVRow < 0 || !ivPairBeforeLayout.first) return;
        iIVRow = model->rowOfPair(ivPairBeforeLayout.first, ivPairBeforeLayout.second);
        ivPairBeforeLayout = {nullptr, nullptr};
    });
    gridLayout->addWidget(table, 0, 0, 1, 1);

    model->setLabels(QStringList(PairTableModel::COLUMNS, QString()));
    const int compType = settings()->getInt(COMP_TYPE);
    if (compType == 1 || compType == 2) {
        QStringList labels;
        for (int c = COL_FIRST; c <= COL_LAST; ++c) labels << headerLabel(c, compType);
        model->setLabels(labels);
    }
    QHeaderView *header = table->horizontalHeader();
    header->setSectionsMovable(true);
    for (int c = COL_FIRST; c <= COL_LAST; ++c) header->resizeSection(c, kDefaultColumnWidth[c]);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    if (settings()->getBool(OPT_AUTO_RESIZE_RC)) {
        table->resizeColumnsToContents();
        table->resizeRowsToContents();
    }
    table->setAlternatingRowColors(true);
    table->setSortingEnabled(settings()->getBool(TABLE_SORT));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setContextMenuPolicy(Qt::NoContextMenu);
    connect(header, &QHeaderView::sortIndicatorChanged, this, &ResultFrameBase::slotTableHeaderSortIndicatorChanged);
    connect(table->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &, const QModelIndex &) { slotTableVScrollValueChanged(0); });
    connect(table, &QTableView::doubleClicked, this,
            [this](const QModelIndex &i) { on_table_cellDoubleClicked(i.row(), i.column()); });

    // Popup menu: each action, its texts and its slot in one row.
    menuPopup = new QMenu(this);
    const auto make = [this](const char *text, const char *tip) {
        auto *a = new QAction(trText(text), this);
        if (tip) a->setStatusTip(trText(tip));
        return a;
    };
    using F = ResultFrameBase;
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
    actSortable = make(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Sortable"), nullptr);
    actSortable->setCheckable(true);
    actSortable->setChecked(true);
    connect(actSortable, &QAction::triggered, this, [this](bool on) { slotPopupTableSortable(on); });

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
        sc->setContext(Qt::WindowShortcut);
        connect(sc, &QShortcut::activated, this, k.slot);
        lShortcut << sc;
    }

    vScrollBar = new ResultScrollBar(table);
    table->setVerticalScrollBar(vScrollBar);
    connect(vScrollBar, &ResultScrollBar::sig_mouseRelease, this, &ResultFrameBase::slotTableVScrollReleased);

    resetView();
    if (cmdModeId() > 0) registerCmdFrame(cmdModeId(), this, iFrameId);
}

QString ResultFrameBase::trText(const char *text, const char *disambiguation, int n) const {
    // What translate gives back when no translator knows the text (with %n filled in).
    const QString untranslated = QCoreApplication::translate("", text, disambiguation, n);
    for (const char *context : {trContext(), trSharedContext(), kFileTrContext}) {
        const QString t = QCoreApplication::translate(context, text, disambiguation, n);
        if (t != untranslated) return t;
    }
    return untranslated;
}

QString ResultFrameBase::whyNotMoved(const QString &path) const {
    const QString folder = parentOfPath(path);
    if (!QFileInfo(folder).isWritable())
        return trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "%1 was not moved: its folder %2 cannot be written"))
            .arg(path, folder);
    return trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "%1 was not moved: the file or its target cannot be written"))
        .arg(path);
}

bool ResultFrameBase::redoDeleteWithoutNode(const QString &path, QString &dustPath, Side side) {
    QString target;
    if (!isRestorePending(path)) {
        // Only a path that has gone is let go: a file on disk that the result does not show (the
        // result was cleared, or the undo brought back a file that could not be read) is not the
        // redo's to move. Nothing of the result is left to delete: the command is dropped.
        dustPath.clear();
        if (!moveToDustOrGone(path, target, [](const QString &, QString &) { return false; })) {
            emit sig_StatusMessage(
                trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "%1 is not in the result any more: nothing was deleted"))
                    .arg(path));
            return false;
        }
    } else {
        if (!moveToDustOrGone(path, target)) {
            emit sig_StatusMessage(whyNotMoved(path));
            return false;
        }
        dustPath = target;
        dropRestore(path);
        updateAlwaysDataInfo();
    }
    if (side == Side::Query) DlgQuery::getInstance()->removeMissingQueryPath();
    return true;
}

QString ResultFrameBase::headerLabel(int column, int compType) const {
    if (column < COL_FIRST || column > COL_LAST) return {};
    if (compType == 1) return trText(kLabels1[column]);
    if (compType == 2) return trText(kLabels2[column]);
    return {};
}

bool ResultFrameBase::isPlainName(const QString &name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

QString ResultFrameBase::askNewName(const QString &path, bool keepZip) {
    const QString folder = parentOfPath(path);
    const bool zip = keepZip && QFileInfo(path).suffix().toLower() == QLatin1String("zip");
    QString text = lastNameOfPath(path);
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
        QString name = text;
        // An archive stays an archive.
        if (zip && !name.toLower().endsWith(QLatin1String(".zip"))) name += QLatin1String(".zip");
        newPath = joinPath(folder, name);
        title = trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Rename(overlap)"));
        if (newPath == path) break;
        // Linux names are case-sensitive: a case-only change is a free name when no such file exists.
        if (!QFileInfo::exists(newPath)) break;
    }
    setBusy(false);
    return ok && newPath != path ? newPath : QString();
}

bool ResultFrameBase::isJobRunning() {
    if (!job) return false;
    if (job->isRunning()) return true;
    // The thread has ended but its queued results and end may still be posted: take them
    // now, so that no edit or clear frees what they name first. That end may start the
    // next step of the work, which then runs.
    ComputeJob *last = job;
    last->wait();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    if (job == last) onJobFinished();
    return job != nullptr;
}

int ResultFrameBase::rowCount() const {
    return model ? model->rowCount() : 0;
}

// ---------------------------------------------------------------- header and columns

void ResultFrameBase::setTableHeader() {
    const int compType = settings()->getInt(COMP_TYPE);
    if (compType == 1 || compType == 2) {
        QStringList labels;
        for (int c = COL_FIRST; c <= COL_LAST; ++c) labels << headerLabel(c, compType);
        model->setLabels(labels);
    }
    bViewThumb = settings()->getBool(VIEW_THUMBNAIL);
    applyColumnVisibility();

    const QString state = settings()->getString(TABLE_STATE);
    if (!state.isEmpty()) {
        QHeaderView *header = table->horizontalHeader();
        const int sep = state.indexOf(QStringLiteral("//"));
        const QString visualPart = sep < 0 ? state : state.left(sep);
        const QString sizePart = sep < 0 ? QString() : state.mid(sep + 2);
        const QStringList visual = visualPart.split(QLatin1Char(','));
        // Out-of-range or junk positions count as 0; moving every column in turn to its
        // clamped position always leaves a permutation.
        for (int t = COL_FIRST; t <= COL_LAST; ++t) {
            int to = t < visual.size() ? visual[t].trimmed().toInt() : 0;
            to = qBound(0, to, PairTableModel::COLUMNS - 1);
            const int from = header->visualIndex(t);
            if (from != to) header->moveSection(from, to);
        }
        if (!sizePart.isEmpty()) {
            const QStringList sizes = sizePart.split(QLatin1Char(','));
            for (int i = 0; i < sizes.size() && i < PairTableModel::COLUMNS; ++i) {
                const int size = sizes[i].trimmed().toInt();
                if (size > 0 && size <= 100000) header->resizeSection(i, size);
            }
        }
        if (bViewThumb) {
            for (int c : {int(COL_THUMB_A), int(COL_THUMB_B)}) {
                if (settings()->getBool(kColumnSetting[c]) && header->sectionSize(c) <= 0)
                    header->resizeSection(c, header->defaultSectionSize());
            }
        }
    }
    table->setSortingEnabled(settings()->getBool(TABLE_SORT));
    slotViewThumbSize(0, 0);
}

void ResultFrameBase::saveTableState() {
    QHeaderView *header = table->horizontalHeader();
    QStringList visual, sizes;
    for (int c = COL_FIRST; c <= COL_LAST; ++c) {
        visual << QString::number(header->visualIndex(c));
        sizes << QString::number(header->isSectionHidden(c) ? 0 : header->sectionSize(c));
    }
    settings()->setString(TABLE_STATE, visual.join(QLatin1Char(',')) + QStringLiteral("//") + sizes.join(QLatin1Char(',')));
}

void ResultFrameBase::applyColumnVisibility() {
    for (int c = COL_FIRST; c <= COL_LAST; ++c) {
        bool on = settings()->getBool(kColumnSetting[c]);
        if (c == COL_THUMB_A || c == COL_THUMB_B) on = on && bViewThumb;
        setColumnShown(c, on);
    }
}

void ResultFrameBase::setColumnShown(int column, bool on) {
    table->setColumnHidden(column, !on);
    if (on && table->horizontalHeader()->sectionSize(column) <= 0) table->horizontalHeader()->resizeSection(column, 100);
}

void ResultFrameBase::toggleColumn(int settingId, int column, bool on) {
    settings()->setBool(settingId, on);
    setColumnShown(column, on);
    if (column != COL_THUMB_A && column != COL_THUMB_B) return;
    const bool a = !table->isColumnHidden(COL_THUMB_A);
    const bool b = !table->isColumnHidden(COL_THUMB_B);
    if (a == b) {
        bViewThumb = a;
        settings()->setBool(VIEW_THUMBNAIL, a);
        slotViewThumb(a);
    }
}

void ResultFrameBase::slotPopupViewColumnThumbNA(bool on) { toggleColumn(VIEW_COL_THUMB_A, COL_THUMB_A, on); }
void ResultFrameBase::slotPopupViewColumnNameNA(bool on) { toggleColumn(VIEW_COL_NAME_A, COL_NAME_A, on); }
void ResultFrameBase::slotPopupViewColumnLevelNA(bool on) { toggleColumn(VIEW_COL_LEVEL_A, COL_LEVEL_A, on); }
void ResultFrameBase::slotPopupViewColumnThumbNB(bool on) { toggleColumn(VIEW_COL_THUMB_B, COL_THUMB_B, on); }
void ResultFrameBase::slotPopupViewColumnNameNB(bool on) { toggleColumn(VIEW_COL_NAME_B, COL_NAME_B, on); }
void ResultFrameBase::slotPopupViewColumnLevelNB(bool on) { toggleColumn(VIEW_COL_LEVEL_B, COL_LEVEL_B, on); }
void ResultFrameBase::slotPopupViewColumnNameE(bool on) { toggleColumn(VIEW_COL_SIM_VAL, COL_SIM_VAL, on); }
void ResultFrameBase::slotPopupViewColumnLevelE(bool on) { toggleColumn(VIEW_COL_SIM_LV, COL_SIM_LV, on); }

void ResultFrameBase::slotViewResizeRC(bool force) {
    if (!force && !settings()->getBool(OPT_AUTO_RESIZE_RC)) return;
    table->resizeColumnsToContents();
    table->resizeRowsToContents();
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
    if (bSortLock) return;
    settings()->setBool(TABLE_SORT, on);
    table->setSortingEnabled(on);
}

void ResultFrameBase::lockTableSortForThread() {
    actSortable->setEnabled(false);
    bSortLock = true;
}

void ResultFrameBase::unlockTableSortForThread() {
    // The thread's last edges arrived before its end but wait for the next turn: they go in now,
    // while sorting is still off, so that no row comes after the table is sorted again.
    flushPendingEdges();
    bSortEnable = settings()->getBool(TABLE_SORT);
}

void ResultFrameBase::setTableSortingDisable() {
    bSortEnable = table->isSortingEnabled();
    iSortSection = table->horizontalHeader()->sortIndicatorSection();
    iSortOrder = table->horizontalHeader()->sortIndicatorOrder();
    if (bSortEnable) table->setSortingEnabled(false);
}

void ResultFrameBase::setTableSortingEnable() {
    if (bSortEnable) {
        table->setSortingEnabled(true);
        table->horizontalHeader()->setSortIndicator(iSortSection, Qt::SortOrder(iSortOrder));
    }
    bSortLock = false;
    actSortable->setEnabled(true);
}

void ResultFrameBase::slotTableHeaderSortIndicatorChanged(int, Qt::SortOrder) {
    if (!bViewThumb) return;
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
    Data *d = const_cast<ResultFrameBase *>(this)->getData();
    const QDir base(d ? d->dirBase() : QString());
    switch (settings()->getInt(VIEW_NODE_NAME)) {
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

QVariant ResultFrameBase::simCellData(const PairRow &, int) const {
    return {};
}

QString ResultFrameBase::thumbPathOf(Node *node) const {
    return node ? node->imagePath() : QString();
}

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
        if (role == Qt::DecorationRole && bViewThumb && node) {
            const auto it = mThumb.constFind(thumbPathOf(node));
            if (it != mThumb.constEnd()) return QIcon(*it);
        }
        return {};
    case COL_NAME_A:
    case COL_NAME_B:
        if (!node) return {};
        if (role == Qt::DisplayRole) return nameText(node->path, nullptr);
        if (role == Qt::ToolTipRole) {
            QString tip;
            nameText(node->path, &tip);
            return tip.isEmpty() ? QVariant() : QVariant(tip);
        }
        return {};
    case COL_LEVEL_A:
    case COL_LEVEL_B:
        if (!node) return {};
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

// ---------------------------------------------------------------- rows

bool ResultFrameBase::addEdge_unlock(Edge *edge) {
    return addEdgeRows({edge}) == 1;
}

int ResultFrameBase::addEdgeRows(const QList<Edge *> &edges) {
    Data *d = getData();
    if (!d) return 0;
    const int limit = settings()->getInt(VIEW_LIMIT_EDGE);
    QVector<PairRow> rows;
    for (Edge *edge : edges) {
        if (!edge || !d->hasEdge_lock(edge, Side::Both)) continue;
        if (limit > 0 && model->rowCount() + vPendingEdge.size() + rows.size() >= limit) break;
        PairRow row;
        if (buildRow(edge, &row)) rows << row;
    }
    return appendPairRows(rows);
}

int ResultFrameBase::addRowsOfEnds(const QVector<PairRow> &ends) {
    if (!getData()) return 0;
    const int limit = settings()->getInt(VIEW_LIMIT_EDGE);
    const int compType = settings()->getInt(COMP_TYPE);
    const RowRules rules = RowRules::current();
    QVector<PairRow> rows;
    rows.reserve(ends.size());
    for (const PairRow &e : ends) {
        if (limit > 0 && model->rowCount() + vPendingEdge.size() + rows.size() >= limit) break;
        // The graph gives an edge's ends in the order of their addresses.
        Node *a = std::less<Node *>()(e.b, e.a) ? e.b : e.a;
        Node *b = a == e.a ? e.b : e.a;
        PairRow row;
        if (rowOfEnds(rules, e.edge, a, b, compType, &row)) rows << row;
    }
    return appendPairRows(rows);
}

int ResultFrameBase::appendPairRows(const QVector<PairRow> &rows, bool hold) {
    if (rows.isEmpty()) return 0;
    setTableSortingDisable();
    if (hold) holdRepaint();
    const int first = model->rowCount();
    // One insert for all: the view walks every row at each insert.
    model->appendRows(rows);
    if (bViewThumb) {
        const int lastOnScreen = table->viewport()->height() / 16 + 2;
        for (int r = qMax(first, qMax(0, table->rowAt(0))); r < model->rowCount() && r <= lastOnScreen; ++r) {
            requestThumb(model->row(r).a);
            requestThumb(model->row(r).b);
        }
    }
    if (settings()->getBool(OPT_AUTO_RESIZE_RC))
        for (int r = first; r < model->rowCount(); ++r) table->resizeRowToContents(r);
    setTableSortingEnable();
    updateAlwaysDataInfo();
    return int(rows.size());
}

void ResultFrameBase::slotAddNewEdge(Edge *edge) {
    // Jobs deliver thousands of edges; they go into the table once per event-loop turn.
    vPendingEdge << edge;
    if (bFlushQueued) return;
    bFlushQueued = true;
    QTimer::singleShot(0, this, &ResultFrameBase::flushPendingEdges);
}

void ResultFrameBase::flushPendingEdges() {
    // Rows of restored nodes first: an edit may take their edges away.
    flushRestoreRows();
    flushJobEdges();
}

void ResultFrameBase::flushJobEdges() {
    bFlushQueued = false;
    if (vPendingEdge.isEmpty()) return;
    QVector<Edge *> edges;
    edges.swap(vPendingEdge);
    Data *d = getData();
    if (!d) return;
    const int limit = settings()->getInt(VIEW_LIMIT_EDGE);
    QVector<PairRow> rows;
    rows.reserve(edges.size());
    // A large batch takes the ends of the shown side's edges from one pass over that side (an
    // edge found there is held), and checks the others against one set of the held edges: no
    // look-up or list scan per edge.
    QSet<Edge *> held;
    QHash<Edge *, QPair<Node *, Node *>> known;
    const bool big = edges.size() > 64;
    const int compType = settings()->getInt(COMP_TYPE);
    if (big) known = d->edgeEndsOfSide(sideOfCompType(compType));
    const RowRules rules = RowRules::current();
    for (Edge *e : edges) {
        if (limit > 0 && model->rowCount() + rows.size() >= limit) break;
        PairRow row;
        const auto k = big ? known.constFind(e) : known.cend();
        if (k != known.cend()) {
            if (rowOfEnds(rules, e, k->first, k->second, compType, &row)) rows << row;
            continue;
        }
        if (big && held.isEmpty()) {
            for (Edge *x : d->edges(Side::Target)) held.insert(x);
            for (Edge *x : d->edges(Side::Query)) held.insert(x);
        }
        if (big ? !held.contains(e) : !d->hasEdge_lock(e, Side::Both)) continue;
        if (buildRow(e, &row)) rows << row;
    }
    // A job's rows show as they come: no repaint hold.
    appendPairRows(rows, false);
}

void ResultFrameBase::slotUpdateEdge(Edge *edge) {
    flushPendingEdges();
    Data *d = getData();
    if (!d || !edge) return;
    QList<Node *> ends;
    d->nodesOfEdge(edge, ends, d->sideOfEdge(edge));
    if (ends.size() < 2) return;
    const int r = model->rowOfPair(ends[0], ends[1]);
    if (r < 0) return;
    model->refreshRow(r);
}

void ResultFrameBase::slotUpdateEdgeView(Node *a, Node *b) {
    const JobModeOps *ops = jobOps();
    if (!ops) return;
    flushPendingEdges();
    const int r = rowOfPair(a, b);
    if (r < 0) return;
    if (ops->pairStillMatches(getData(), a, b)) return;
    removeRows({r});
    ops->removePairEdge(getData(), a, b);
}

void ResultFrameBase::removeRows(const QVector<int> &rows) {
    if (rows.isEmpty()) return;
    if (iIVRow >= 0) {
        int above = 0;
        for (int r : rows) {
            if (r == iIVRow) iIVRow = -1;
            else if (r < iIVRow) ++above;
        }
        if (iIVRow >= 0) iIVRow -= above;
    }
    const bool thumb = bViewThumb;
    bViewThumb = false;
    model->removeRowList(rows);
    bViewThumb = thumb;
}

void ResultFrameBase::slotDeleteNode(Node *node) {
    if (!node) return;
    // The viewer's row follows the rows removed above it.
    removeNodeRows(node);
}

void ResultFrameBase::removeNodeRows(Node *node) {
    if (!node) return;
    flushPendingEdges();
    // A node leaving the rows may be freed next: the viewer must not act on it.
    if (lIVNode.contains(node)) lIVNode.clear();
    if (!model->hasNode(node)) return;
    if (CmdMng::isRunning() && batchesSeriesRemovals()) {
        // A series of edits: the rows empty now and go once at the end of the slice.
        holdRepaint();
        openRemovalBatch();
        model->emptyRowsOfNode(node);
        return;
    }
    const QVector<int> rows = model->rowsOfNode(node);
    // The viewer's row keeps pointing at its pair: every removed row above it shifts it.
    if (iIVRow >= 0) {
        int above = 0;
        for (int r : rows)
            if (r < iIVRow) ++above;
        iIVRow -= above;
    }
    const bool thumb = bViewThumb;
    bViewThumb = false;
    holdRepaint();
    model->removeRowList(rows);
    bViewThumb = thumb;
    if (iIVRow >= model->rowCount()) iIVRow = model->rowCount() - 1;
}

void ResultFrameBase::openRemovalBatch() {
    if (model->inRemovalBatch()) return;
    model->beginRemovalBatch();
    // At the end of the slice, before anyone hears of its progress; the next turn ends the batch
    // should the series have gone meanwhile.
    connect(CmdMng::instance(), &CmdMng::sig_sliceEnded, this, &ResultFrameBase::endRemovalBatch,
            Qt::UniqueConnection);
    QTimer::singleShot(0, this, &ResultFrameBase::endRemovalBatch);
}

void ResultFrameBase::endRemovalBatch() {
    if (!model->inRemovalBatch()) return;
    // Current cell, selection and scroll position as row numbers: a reset of the model drops them.
    const QModelIndex cur = table->currentIndex();
    const int curRow = cur.isValid() ? cur.row() : -1;
    const int curColumn = cur.column();
    struct Range {
        int top, bottom, left, right;
    };
    std::vector<Range> selected;
    for (const QItemSelectionRange &r : table->selectionModel()->selection())
        selected.push_back({r.top(), r.bottom(), r.left(), r.right()});
    const int scroll = vScrollBar->value();
    bool reset = false;
    const QVector<int> removed = model->endRemovalBatch(&reset);
    if (removed.isEmpty()) return;
    // A row's new number: less the removed rows above it (a removed row's place is taken by the next).
    const auto shifted = [&removed](int r) {
        return r - int(std::lower_bound(removed.begin(), removed.end(), r) - removed.begin());
    };
    const int rows = model->rowCount();
    if (iIVRow >= 0) iIVRow = qMin(shifted(iIVRow), rows - 1);
    if (reset && rows > 0) {
        QItemSelection mapped;
        for (const Range &r : selected) {
            int first = -1, last = -1;
            for (int row = r.top; row <= r.bottom; ++row) {
                if (std::binary_search(removed.begin(), removed.end(), row)) continue;
                const int now = shifted(row);
                if (first >= 0 && now == last + 1) {
                    last = now;
                    continue;
                }
                if (first >= 0) mapped.select(model->index(first, r.left), model->index(last, r.right));
                first = last = now;
            }
            if (first >= 0) mapped.select(model->index(first, r.left), model->index(last, r.right));
        }
        if (!mapped.isEmpty()) table->selectionModel()->select(mapped, QItemSelectionModel::Select);
        if (curRow >= 0)
            table->selectionModel()->setCurrentIndex(model->index(qMin(shifted(curRow), rows - 1), curColumn),
                                                     QItemSelectionModel::NoUpdate);
        vScrollBar->setValue(scroll);
    }
    updateAlwaysDataInfo();
}

void ResultFrameBase::holdRepaint() {
    if (repaintHold.isActive()) return;
    // Not restarted by later steps: a long burst still shows its progress every hold.
    table->setUpdatesEnabled(false);
    repaintHold.start(REPAINT_HOLD_MS, this);
}

void ResultFrameBase::timerEvent(QTimerEvent *event) {
    if (event->timerId() != repaintHold.timerId()) {
        Frm::timerEvent(event);
        return;
    }
    repaintHold.stop();
    // Repaints the whole table once.
    table->setUpdatesEnabled(true);
}

int ResultFrameBase::rowOfPair(Node *a, Node *b) const {
    return model->rowOfPair(a, b);
}

void ResultFrameBase::resetView() {
    const bool viewThumb = settings()->getBool(VIEW_THUMBNAIL);
    settings()->setBool(VIEW_THUMBNAIL, false);
    bViewThumb = false;
    vPendingEdge.clear();
    clearData();
    strDataPath.clear();
    nThumbW = settings()->getInt(VIEW_THUMBNAIL_SIZE_W);
    nThumbH = settings()->getInt(VIEW_THUMBNAIL_SIZE_H);
    model->clear();
    mThumb.clear();
    iIVRow = -1;
    lIVNode.clear();
    settings()->setBool(VIEW_THUMBNAIL, viewThumb);
    bViewThumb = viewThumb;
    bSortLock = false;
    if (actSortable) actSortable->setEnabled(true);
    slotViewThumb(true);
    slotViewThumbSize(0, 0);
    dropRestoreRows();
}

void ResultFrameBase::resetRowsOnly() {
    vPendingEdge.clear();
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
    QList<Node *> out;
    QSet<Node *> seen;
    for (const QModelIndex &i : table->selectionModel()->selectedIndexes()) {
        Node *n = nodeOfCell(i.row(), i.column());
        if (n && !seen.contains(n)) {
            seen.insert(n);
            out << n;
        }
    }
    return out;
}

void ResultFrameBase::selectedEdges(QList<Edge *> &edges, QList<int> &rows) const {
    edges.clear();
    rows.clear();
    QSet<int> seen;
    QSet<Edge *> seenEdge;
    for (const QModelIndex &i : table->selectionModel()->selectedIndexes()) {
        const int r = i.row();
        if (seen.contains(r)) continue;
        seen.insert(r);
        rows << r;
        Edge *e = model->row(r).edge;
        if (e && !seenEdge.contains(e)) {
            seenEdge.insert(e);
            edges << e;
        }
    }
}

void ResultFrameBase::selectedNodesAndEdges(QList<Node *> &nodes, QList<Edge *> &edges, QList<int> &edgeRows) const {
    QSet<int> seen;
    for (const QModelIndex &i : table->selectionModel()->selectedIndexes()) {
        const int r = i.row();
        if (i.column() == COL_SIM_VAL || i.column() == COL_SIM_LV) {
            if (seen.contains(r)) continue;
            seen.insert(r);
            Edge *e = model->row(r).edge;
            if (e && !edges.contains(e)) {
                edges << e;
                edgeRows << r;
            }
        } else if (Node *n = nodeOfCell(r, i.column())) {
            if (!nodes.contains(n)) nodes << n;
        }
    }
}

void ResultFrameBase::updateNodeCells(const QList<Node *> &nodes) {
    for (Node *n : nodes)
        if (n) model->refreshNode(n);
}

// ---------------------------------------------------------------- count text

QString ResultFrameBase::strViewInfo() {
    Data *d = getData();
    if (!d) return {};
    switch (settings()->getInt(COMP_TYPE)) {
    case 1:
        return QStringLiteral("N:%1 / E:%2 / V:%3")
            .arg(numberWithSeparators(d->sNs.size()), numberWithSeparators(d->sEs.size()),
                 numberWithSeparators(rowCount()));
    case 2:
        return QStringLiteral("N(trg):%1 / N(qry):%2 / E:%3 / V:%4")
            .arg(numberWithSeparators(d->sNs.size()), numberWithSeparators(d->sNq.size()),
                 numberWithSeparators(d->sEq.size()), numberWithSeparators(rowCount()));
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

ThreadFrmImage *ResultFrameBase::createThreadFrmImage() {
    if (!trFrmImage) {
        trFrmImage = new ThreadFrmImage(nThumbW, nThumbH);
        connect(trFrmImage, &ThreadFrmImage::sig_image, this, &ResultFrameBase::slotTrFrmImageSetImage);
        trFrmImage->start(QThread::LowPriority);
    }
    return trFrmImage;
}

void ResultFrameBase::requestThumb(Node *node) {
    const QString path = thumbPathOf(node);
    if (path.isEmpty() || mThumb.contains(path)) return;
    ThreadFrmImage *loader = createThreadFrmImage();
    if (!loader->isQueued(path)) loader->appendFilePath(path);
}

void ResultFrameBase::slotTrFrmImageSetImage(QString key, QImage image) {
    if (image.isNull()) return;
    const QString slot = thumbKeyOfAnswer(key);
    if (slot.isEmpty()) return;
    mThumb.insert(slot, QPixmap::fromImage(image));
    model->refreshColumns(COL_THUMB_A, COL_THUMB_B);
}

void ResultFrameBase::slotViewThumb(bool) {
    bViewThumb = settings()->getBool(VIEW_THUMBNAIL);
    applyColumnVisibility();
    if (bViewThumb) slotTableVScrollValueChanged(0);
}

void ResultFrameBase::slotViewThumbSize(int width, int height) {
    nThumbW = width > 0 ? width : settings()->getInt(VIEW_THUMBNAIL_SIZE_W);
    nThumbH = height > 0 ? height : settings()->getInt(VIEW_THUMBNAIL_SIZE_H);
    if (width > 0) settings()->setInt(VIEW_THUMBNAIL_SIZE_W, width);
    if (height > 0) settings()->setInt(VIEW_THUMBNAIL_SIZE_H, height);
    applyColumnVisibility();
    // Icons already loaded are kept and drawn at the new size.
    table->setIconSize(QSize(nThumbW, nThumbH));
    if (trFrmImage) trFrmImage->setImageSize(nThumbW, nThumbH);
    if (bViewThumb) {
        table->verticalHeader()->setDefaultSectionSize(qMax(nThumbH + 4, table->fontMetrics().height() + 6));
        slotTableVScrollValueChanged(0);
    }
}

void ResultFrameBase::slotReThumb() {
    mThumb.clear();
    model->refreshColumns(COL_THUMB_A, COL_THUMB_B);
    slotTableVScrollValueChanged(0);
}

void ResultFrameBase::slotTableVScrollValueChanged(int) {
    if (!bViewThumb || model->rowCount() == 0) return;
    const int first = qMax(0, table->rowAt(0));
    int last = table->rowAt(table->viewport()->height() - 1);
    if (last < 0) last = model->rowCount() - 1;
    for (int r = first; r <= last && r < model->rowCount(); ++r) {
        if (table->isRowHidden(r)) continue;
        const PairRow &row = model->row(r);
        if (!table->isColumnHidden(COL_THUMB_A)) requestThumb(row.a);
        if (!table->isColumnHidden(COL_THUMB_B)) requestThumb(row.b);
    }
}

// ---------------------------------------------------------------- jobs

bool ResultFrameBase::refuseWhileBusy() {
    // An edit series (many deletes, a batch undo) runs in slices: nothing else edits meanwhile.
    if (!bBusy && !isJobRunning() && !CmdMng::isRunning()) return false;
    emit sig_StatusMessage(trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "busy: wait for the running work to end")));
    return true;
}

bool ResultFrameBase::startJob(JobKind kind, ComputeJob *newJob, const QString &startText) {
    if (!newJob) return false;
    if (bBusy || isJobRunning() || CmdMng::isRunning()) {
        delete newJob;
        emit sig_StatusMessage(
            trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "busy: wait for the running work to end")));
        return false;
    }
    // A job may free edges whose rows still wait.
    flushRestoreRows();
    emit sig_MWMenuLock_addTarget();
    lockTableSortForThread();
    job = newJob;
    jobKind = kind;
    connect(newJob, &ComputeJob::sig_newEdge, this, &ResultFrameBase::slotAddNewEdge);
    connect(newJob, &ComputeJob::sig_updateEdge, this, &ResultFrameBase::slotUpdateEdge);
    connect(newJob, &ComputeJob::sig_deleteNode, this, &ResultFrameBase::slotDeleteNode);
    connect(newJob, &ComputeJob::sig_updateEdgeView, this, &ResultFrameBase::slotUpdateEdgeView);
    connect(newJob, &ComputeJob::sig_progRange, this, &ResultFrameBase::sig_StatusProgressRange);
    connect(newJob, &ComputeJob::sig_progVal, this, &ResultFrameBase::sig_StatusProgressSetVal);
    // Only this job's end ends it.
    connect(newJob, &QThread::finished, this, [this, newJob] {
        if (job == newJob) onJobFinished();
    });
    setTableSortingDisable();
    emit sig_StatusProgressStart(startText);
    emit sig_StatusProgressRange(0, 0);
    timeStart();
    newJob->start(QThread::InheritPriority);
    return true;
}

void ResultFrameBase::onJobFinished() {
    // The queued edges of the job arrive before its finished(): add them first.
    flushPendingEdges();
    const JobKind kind = jobKind;
    bool ok = true;
    int reason = 0;
    if (job) {
        ok = job->bOk;
        reason = job->stopReason;
        job->disconnect(this);
        job->deleteLater();
        job = nullptr;
    }
    jobKind = JOB_NONE;
    unlockTableSortForThread();
    setTableSortingEnable();
    emit sig_MWMenuUnlock_addTarget();
    slotTableVScrollValueChanged(0);
    slotViewResizeRC(false);
    updateAlwaysDataInfo();
    // The query pairs are shown as the view's filters and order have them.
    if (kind == JOB_QUERY) slotReView();
    emit sig_StatusProgressEnd(jobEndText(kind, ok, reason));
    jobEnded(kind);
}

bool ResultFrameBase::askSkipIndex(const QString &title, const QString &label, int bound, int *skip) {
    bool ok = false;
    // Answers that arrive while the dialog runs its event loop are refused, not waited for.
    setBusy(true);
    *skip = Prompter::instance()->getInt(this, title, label, 0, 0, bound, 1, &ok);
    setBusy(false);
    return ok;
}

void ResultFrameBase::slotReEdge() {
    const JobModeOps *ops = jobOps();
    if (!ops || refuseWhileBusy()) return;
    timeStart();
    Data *data = getData();
    if (!ops->canReEdge(data)) return;
    flushPendingEdges();
    QList<Edge *> edges;
    QList<int> rows;
    selectedEdges(edges, rows);
    int skip = 0;
    // A selection that names no work (Bin: pairs sharing no digest) relinks everything too.
    if (!ops->reEdgeHasWork(data, edges)) {
        edges.clear();
        const int bound = ops->reEdgeSkipBound(data, sideOfCompType(settings()->getInt(COMP_TYPE)));
        if (!askSkipIndex(trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "ReEdge Skip Index")),
                          trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Skip [0 ~ %1] = ")).arg(bound), bound,
                          &skip))
            return;
    }
    startJob(JOB_RE_EDGE, ops->newReEdge(data, edges, skip),
             trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "ReEdge...")));
}

void ResultFrameBase::slotReNode() {
    const JobModeOps *ops = jobOps();
    if (!ops || refuseWhileBusy()) return;
    timeStart();
    Data *data = getData();
    if (data->nodeCount(Side::Target) + data->nodeCount(Side::Query) == 0) return;
    flushPendingEdges();
    const QList<Node *> nodes = selectedNodes();
    int skip = 0;
    if (nodes.isEmpty()) {
        const int bound = data->nodeCount(Side::Target);
        if (!askSkipIndex(
                trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Update All Node / Skip Index")),
                trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "No Selected, Update All Node.\nSkip [0 ~ %1] = "))
                    .arg(bound),
                bound, &skip))
            return;
    }
    startJob(JOB_RE_NODE, ops->newReNode(data, nodes, skip, settings()->getBool(B_RENODE_REPAIR)),
             trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "ReNode...")));
}

QString ResultFrameBase::jobEndText(JobKind kind, bool ok, int stopReason) {
    if (kind == JOB_CHECK_EXIST) return trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Phase 1/2 Check Exist end"));
    const double t = timeElapsedSec();
    if (kind == JOB_ADD_TARGET && settings()->getBool(B_LOG)) {
        qint64 growth = 0;
        const qint64 mem = memoryGrowth(growth);
        Logger::info(QStringLiteral("  mem:%1 (%2)").arg(mem).arg(growth));
        Logger::info(QStringLiteral("  time:%1").arg(t, 0, 'g', 6));
        Data *data = getData();
        const int compType = settings()->getInt(COMP_TYPE);
        if (compType == 1)
            Logger::info(QStringLiteral("  N:%1 / E:%2 / V:%3")
                             .arg(numberWithSeparators(data->nodeCount(Side::Target)),
                                  numberWithSeparators(data->edgeCount(Side::Target)), numberWithSeparators(rowCount())));
        else if (compType == 2)
            Logger::info(QStringLiteral("  N:%1 / N:%2 / E:%3 / V:%4")
                             .arg(numberWithSeparators(data->nodeCount(Side::Target)),
                                  numberWithSeparators(data->nodeCount(Side::Query)),
                                  numberWithSeparators(data->edgeCount(Side::Query)), numberWithSeparators(rowCount())));
    }
    if (!ok && kind == JOB_ADD_TARGET) {
        if (stopReason == ComputeJob::STOP_ABORT) {
            Logger::error(QStringLiteral("Abnormal End"));
            return trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "abnormal end"));
        }
        if (stopReason == ComputeJob::STOP_MEMORY) {
            Logger::error(QStringLiteral("App Max Size End"));
            return trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "app max size(%1 MB) end"))
                .arg(settings()->getULongLong(APP_MAX_SIZE) >> 20);
        }
        return {};
    }
    QString text;
    if (!settings()->getBool(ALWAYS_VIEW_DATA_INFO)) text = strViewInfo() + QStringLiteral(" / ");
    return text + trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "%1 [sec]")).arg(t, 0, 'g', 6);
}

void ResultFrameBase::slotProgressStop(bool) {
    // Stop of this frame's edit series: the steps done so far stay done (and undoable).
    if (CmdMng::isRunning() && CmdMng::runOwner() == this) CmdMng::stopRun();
    bStop = true;
    if (job && job->isRunning()) {
        job->requestStop();
        // The log line and the status text of each stoppable kind of job.
        static const struct {
            JobKind kind;
            const char *log;
            const char *text;
        } stops[] = {
            {JOB_ADD_TARGET, "STOP AddTarget", QT_TRANSLATE_NOOP("FrmBinFileResultBase", "add target stop")},
            {JOB_RE_EDGE, "STOP ReEdge", QT_TRANSLATE_NOOP("FrmBinFileResultBase", "ReEdge stop")},
            {JOB_RE_NODE, "STOP ReNode", QT_TRANSLATE_NOOP("FrmBinFileResultBase", "ReNode stop")},
            {JOB_QUERY, "STOP SearchQuery", QT_TRANSLATE_NOOP("FrmBinFileResultBase", "search query stop")},
            {JOB_ZIP, "STOP Zip", QT_TRANSLATE_NOOP("FrmBinFileResultBase", "zip stop")},
        };
        for (const auto &s : stops)
            if (s.kind == jobKind) {
                Logger::info(QString::fromLatin1(s.log));
                emit sig_StatusProgressEnd(trText(s.text));
            }
    } else if (!job) {
        // Nothing runs: the menus must not stay locked.
        emit sig_MWMenuUnlock_addTarget();
    }
    emit sig_ProgressStop();
}

// ---------------------------------------------------------------- data-file threads

bool ResultFrameBase::waitDataThread(QThread *thread) {
    const bool ok = waitDataThreadKeep(thread);
    delete thread;
    return ok;
}

bool ResultFrameBase::waitDataThreadKeep(QThread *thread) {
    bStop = false;
    const bool wasBusy = bBusy;
    bBusy = true;
    // The threads of the model and of the old-format readers share these names, not a class.
    connect(this, SIGNAL(sig_ProgressStop()), thread, SLOT(slotStop()), Qt::DirectConnection);
    connect(thread, SIGNAL(sig_progRange(int, int)), this, SIGNAL(sig_StatusProgressRange(int, int)));
    connect(thread, SIGNAL(sig_progVal(int)), this, SIGNAL(sig_StatusProgressSetVal(int)));
    connect(thread, SIGNAL(sig_StatusProgressEnd(QString)), this, SIGNAL(sig_StatusProgressEnd(QString)));
    strLastDataEnd.clear();
    connect(thread, SIGNAL(sig_StatusProgressEnd(QString)), this, SLOT(slotDataThreadEnd(QString)));
    QEventLoop loop;
    connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start(QThread::InheritPriority);
    if (!thread->isFinished()) loop.exec();
    thread->wait();
    // Queued progress and end texts of the thread arrive before it is deleted.
    QCoreApplication::sendPostedEvents(this);
    disconnect(this, nullptr, thread, nullptr);
    thread->disconnect(this);
    bBusy = wasBusy;
    return !bStop;
}

void ResultFrameBase::slotDataThreadEnd(QString text) {
    strLastDataEnd = text;
}

// ---------------------------------------------------------------- levels

void ResultFrameBase::changeNodeLevels(const QList<Node *> &nodes, int delta, int set) {
    Data *d = getData();
    if (!d || nodes.isEmpty()) return;
    for (int i = int(nodes.size()) - 1; i >= 0; --i) {
        Node *n = nodes[i];
        const int level = quint8(n->level);
        const int next = set >= 0 ? set : level + delta;
        if (next < 0 || next > 255 || next == level) continue;
        // Through a copy, so the data writes it under its lock and marks the node changed.
        Node *copy = d->newNode();
        if (!copy) continue;
        d->copyNode(n, copy);
        copy->level = qint8(next);
        d->updateNode(n, copy);
        delete copy;
    }
    d->setEdit();
    updateNodeCells(nodes);
}

void ResultFrameBase::changeEdgeLevels(const QList<Edge *> &edges, int delta, int set) {
    Data *d = getData();
    if (!d || edges.isEmpty()) return;
    for (int i = int(edges.size()) - 1; i >= 0; --i) {
        Edge *e = edges[i];
        const int next = set >= 0 ? set : int(quint8(e->level)) + delta;
        if (next >= 0 && next <= 255) e->level = qint8(next);
    }
    d->setEdit();
}

QList<Node *> ResultFrameBase::nodesOrAll() const {
    QList<Node *> nodes = selectedNodes();
    if (nodes.isEmpty())
        if (Data *d = const_cast<ResultFrameBase *>(this)->getData()) nodes = d->sNs;
    return nodes;
}

QList<Edge *> ResultFrameBase::edgesOfView() const {
    Data *d = const_cast<ResultFrameBase *>(this)->getData();
    const Side side = sideOfCompType(settings()->getInt(COMP_TYPE));
    if (!d || !isOneSide(side)) return {};
    return d->edges(side);
}

void ResultFrameBase::nodeLevelMenu(int delta) {
    if (refuseWhileBusy()) return;
    flushPendingEdges();
    changeNodeLevels(nodesOrAll(), delta);
}

void ResultFrameBase::edgeLevelMenu(int delta) {
    if (refuseWhileBusy()) return;
    flushPendingEdges();
    QList<Edge *> edges;
    QList<int> rows;
    selectedEdges(edges, rows);
    if (edges.isEmpty()) edges = edgesOfView();
    changeEdgeLevels(edges, delta);
    // All edges changed: the level filters apply again.
    if (rows.isEmpty())
        slotReView();
    else
        for (int r : rows) model->refreshRow(r);
}

void ResultFrameBase::levelKey(int delta) {
    if (refuseWhileBusy()) return;
    flushPendingEdges();
    QList<Node *> nodes;
    QList<Edge *> edges;
    QList<int> rows;
    selectedNodesAndEdges(nodes, edges, rows);
    changeNodeLevels(nodes, delta);
    changeEdgeLevels(edges, delta);
    for (int r : rows) model->refreshRow(r);
}

void ResultFrameBase::slotPopupNodeLevelPlus() { nodeLevelMenu(+1); }
void ResultFrameBase::slotPopupNodeLevelMinus() { nodeLevelMenu(-1); }
void ResultFrameBase::slotPopupEdgeLevelPlus() { edgeLevelMenu(+1); }
void ResultFrameBase::slotPopupEdgeLevelMinus() { edgeLevelMenu(-1); }
void ResultFrameBase::slotLevelPlus() { levelKey(+1); }
void ResultFrameBase::slotLevelMinus() { levelKey(-1); }

void ResultFrameBase::slotPopupNodeLevelCustom() {
    if (refuseWhileBusy()) return;
    QList<Node *> nodes = nodesOrAll();
    const int initial = nodes.isEmpty() ? 0 : quint8(nodes.first()->level);
    bool ok = false;
    // Busy while the dialog runs: rows and undo arriving meanwhile wait or are refused.
    setBusy(true);
    const int value = Prompter::instance()->getInt(this, trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Set node level")),
                                                   trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Level=")), initial, 0,
                                                   255, 1, &ok);
    setBusy(false);
    if (!ok || value < 0 || value > 255) return;
    flushPendingEdges();
    changeNodeLevels(nodesOrAll(), 0, value);
}

void ResultFrameBase::slotPopupEdgeLevelCustom() {
    if (refuseWhileBusy()) return;
    QList<Edge *> edges;
    QList<int> rows;
    selectedEdges(edges, rows);
    if (edges.isEmpty()) edges = edgesOfView();
    const int initial = edges.isEmpty() ? 0 : quint8(edges.first()->level);
    bool ok = false;
    setBusy(true);
    const int value = Prompter::instance()->getInt(this, trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Set edge level")),
                                                   trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Level=")), initial, 0,
                                                   255, 1, &ok);
    setBusy(false);
    if (!ok || value < 0 || value > 255) return;
    flushPendingEdges();
    selectedEdges(edges, rows);
    if (edges.isEmpty()) edges = edgesOfView();
    changeEdgeLevels(edges, 0, value);
    if (rows.isEmpty())
        slotReView();
    else
        for (int r : rows) model->refreshRow(r);
}

// ---------------------------------------------------------------- rows and order

bool ResultFrameBase::passesLevels(Node *a, Node *b, Edge *edge) {
    return LevelFilter::current().passes(a, b, edge);
}

ResultFrameBase::LevelFilter ResultFrameBase::LevelFilter::current() {
    const AppSettings *s = settings();
    LevelFilter f;
    f.nodeKind = s->getInt(VIEW_NODE_FILTER_LEVEL_ENUM);
    f.nodeLevel = s->getInt(VIEW_NODE_FILTER_LEVEL_VAL);
    f.edgeKind = s->getInt(VIEW_EDGE_FILTER_LEVEL_ENUM);
    f.edgeLevel = s->getInt(VIEW_EDGE_FILTER_LEVEL_VAL);
    return f;
}

ResultFrameBase::RowRules ResultFrameBase::RowRules::current() {
    const AppSettings *s = settings();
    RowRules r;
    r.levels = LevelFilter::current();
    r.nodeComp = s->getInt(VIEW_NODE_COMP);
    r.nodeCompInv = s->getBool(VIEW_NODE_COMP_INV_ORDER);
    r.simLow = float(s->getDouble(VIEW_SIM_VAL_LIMIT_LOW));
    r.simHigh = float(s->getDouble(VIEW_SIM_VAL_LIMIT_HIGH));
    return r;
}

bool ResultFrameBase::LevelFilter::passes(Node *a, Node *b, Edge *edge) const {
    if (a->path == b->path) return false;
    if (!levelPasses(nodeKind, nodeLevel, quint8(a->level), quint8(b->level))) return false;
    return edgeLevelPasses(edgeKind, edgeLevel, quint8(edge->level));
}

QString ResultFrameBase::nodeCompKey(int key, Node *node) {
    return nodeCompKeyView(key, node).toString();
}

QStringView ResultFrameBase::nodeCompKeyView(int key, const Node *node) {
    const QStringView path(node->path);
    // The name: what follows the last '/' (all of it when there is none).
    return key == 2 ? path.mid(path.lastIndexOf(QLatin1Char('/')) + 1) : path;
}

int ResultFrameBase::compareNodes(int key, Node *a, Node *b) {
    const auto cmp = [](const auto &x, const auto &y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (key) {
    case 1:
    case 2: {
        // Viewed in place: this runs for every new row.
        const int c = nodeCompKeyView(key, a).compare(nodeCompKeyView(key, b));
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case 3: return cmp(quint8(a->level), quint8(b->level));
    case 4: return cmp(QFileInfo(a->path).lastModified(), QFileInfo(b->path).lastModified());
    case 5: return cmp(QFileInfo(a->path).size(), QFileInfo(b->path).size());
    default: return 0;
    }
}

bool ResultFrameBase::compSwaps(Node *first, Node *second) {
    const int c = compareNodes(settings()->getInt(VIEW_NODE_COMP), first, second);
    return settings()->getBool(VIEW_NODE_COMP_INV_ORDER) ? c < 0 : c > 0;
}

bool ResultFrameBase::compSwaps(const RowRules &rules, Node *first, Node *second) {
    const int c = compareNodes(rules.nodeComp, first, second);
    return rules.nodeCompInv ? c < 0 : c > 0;
}

bool ResultFrameBase::swapsPair(Node *first, Node *second, int compType) const {
    if (compType == 2) return const_cast<ResultFrameBase *>(this)->getData()->hasNode_lock(second, Side::Query);
    return pRowRules ? compSwaps(*pRowRules, first, second) : compSwaps(first, second);
}

bool ResultFrameBase::passesValue(const Edge *, int) const {
    return true;
}

void ResultFrameBase::reviewRange(Side side, int *first, int *end) {
    *first = 0;
    *end = getData()->edgeCount(side);
}

bool ResultFrameBase::reviewKeeps(const Edge *, int) const {
    return true;
}

void ResultFrameBase::endsOfEdge(Edge *edge, QList<Node *> &out, Side side) {
    getData()->nodesOfEdge(edge, out, side);
}

bool ResultFrameBase::buildRow(Edge *edge, PairRow *row) {
    const int compType = settings()->getInt(COMP_TYPE);
    QList<Node *> ends;
    endsOfEdge(edge, ends, sideOfCompType(compType));
    if (ends.size() < 2) return false;
    return rowOfEnds(edge, ends[0], ends[1], compType, row);
}

bool ResultFrameBase::rowOfEnds(Edge *edge, Node *a, Node *b, int compType, PairRow *row) {
    return rowOfEnds(RowRules::current(), edge, a, b, compType, row);
}

bool ResultFrameBase::rowOfEnds(const RowRules &rules, Edge *edge, Node *a, Node *b, int compType, PairRow *row) {
    if (!a || !b) return false;
    if (!rules.levels.passes(a, b, edge)) return false;
    // The value test and the order read the rules instead of four settings per row.
    const RowRules *outer = std::exchange(pRowRules, &rules);
    const bool passes = passesValue(edge, compType);
    const bool swaps = passes && swapsPair(a, b, compType);
    pRowRules = outer;
    if (!passes) return false;
    if (swaps) std::swap(a, b);
    *row = {a, b, edge};
    return true;
}

void ResultFrameBase::slotReView() {
    // Rows point into the graph: never rebuild while a job may free what they show.
    if (refuseWhileBusy()) return;
    flushPendingEdges();
    setCursor(Qt::WaitCursor);
    const bool sorting = table->isSortingEnabled();
    const int section = table->horizontalHeader()->sortIndicatorSection();
    const Qt::SortOrder order = table->horizontalHeader()->sortIndicatorOrder();
    if (sorting) table->setSortingEnabled(false);
    resetRowsOnly();

    Data *d = getData();
    int limit = settings()->getInt(VIEW_LIMIT_EDGE);
    if (limit < 1) limit = -1;
    const int compType = settings()->getInt(COMP_TYPE);
    const Side side = sideOfCompType(compType);
    int first = 0, end = 0;
    reviewRange(side, &first, &end);
    const QList<Edge *> edges = d->edges(side);
    end = qMin(end, int(edges.size()));
    // The copy is the side's list as held now, and no job runs meanwhile (refused above), so
    // every edge of it is still held and its side is the walked one: the ends of all of them
    // come from one pass over the side, and only an edge that pass does not know is looked up.
    const QHash<Edge *, QPair<Node *, Node *>> known = d->edgeEndsOfSide(side);
    QSet<QPair<Node *, Node *>> shown;
    QVector<PairRow> rows;
    QList<Node *> ends;
    const LevelFilter levels = LevelFilter::current();
    for (int i = qMax(0, first); i < end; ++i) {
        Edge *e = edges[i];
        if (e->simVal.isEmpty()) continue;
        const auto k = known.constFind(e);
        if (k != known.cend()) {
            ends.resize(2);
            ends[0] = k->first;
            ends[1] = k->second;
        } else {
            endsOfEdge(e, ends, side);
        }
        if (ends.size() < 2 || !ends[0] || !ends[1]) continue;
        if (!levels.passes(ends[0], ends[1], e)) continue;
        const QPair<Node *, Node *> key = ends[0] < ends[1] ? qMakePair(ends[0], ends[1]) : qMakePair(ends[1], ends[0]);
        if (shown.contains(key)) continue;
        shown.insert(key);
        if (!reviewKeeps(e, compType)) continue;
        if (swapsPair(ends[0], ends[1], compType)) std::swap(ends[0], ends[1]);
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

void ResultFrameBase::slotViewNodeComp() {
    const int compType = settings()->getInt(COMP_TYPE);
    for (int r = 0; r < model->rowCount(); ++r) {
        const PairRow &row = model->row(r);
        if (row.a && row.b && viewCompSwaps(row.a, row.b, compType)) model->swapRow(r);
    }
}

void ResultFrameBase::slotViewNodeName() {
    model->refreshColumns(COL_NAME_A, COL_NAME_B);
}

QString ResultFrameBase::explorerFolderOf(Node *node) const {
    return QFileInfo(node->path).absolutePath();
}

void ResultFrameBase::slotPopupOpenExplorer() {
    const QString program = settings()->getString(EXPLORER_PATH);
    QSet<QString> done;
    for (Node *n : selectedNodes()) {
        const QString folder = explorerFolderOf(n);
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

void ResultFrameBase::slotClearCache() {
    if (refuseWhileBusy()) return;
    getData()->clearCacheAll();
    resetView();
    updateAlwaysDataInfo();
}

void ResultFrameBase::slotAddTarget(QStringList targets) {
    // The first folder of the targets becomes the result's path while it has none (archives
    // and files are passed over).
    if (strDataPath.isEmpty()) {
        for (const QString &t : targets)
            if (QFileInfo(t).isDir()) {
                strDataPath = t;
                break;
            }
    }
    if (refuseWhileBusy()) return;
    if (settings()->getBool(B_LOG)) {
        Logger::info(QStringLiteral("AddTarget %1").arg(targets.value(0)));
        if (jobOps() && jobOps()->logsEdgeLimit())
            Logger::info(QStringLiteral("  ViewSimValLimitEdge:%1").arg(settings()->getDouble(VIEW_SIM_VAL_LIMIT_EDGE), 0, 'g'));
        Logger::info(QStringLiteral("  mem:%1").arg(markMemoryBase()));
    }
    startJob(JOB_ADD_TARGET, newAddTargetJob(targets, false),
             trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "add target...")));
}

void ResultFrameBase::slotReTarget() {
    if (!jobOps() || refuseWhileBusy()) return;
    flushPendingEdges();
    Data *data = getData();
    if (data->dirBase().isEmpty()) data->setDirBase(settings()->getString(BIN_DIR));
    bStop = false;
    startJob(JOB_CHECK_EXIST, new ThreadCheckExist(data),
             trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Phase 1/2 Check Exist...")));
}

void ResultFrameBase::jobEnded(JobKind kind) {
    // A stopped check ends the re-target: the user asked for no more work.
    if (kind != JOB_CHECK_EXIST || bStop) return;
    startJob(JOB_ADD_TARGET, newAddTargetJob({getData()->dirBase()}, true),
             trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Phage 2/2 Update Node...")));
}

ComputeJob *ResultFrameBase::newAddTargetJob(const QStringList &, bool) {
    return nullptr;
}

QThread *ResultFrameBase::newLegacyLoader(const QString &) {
    return nullptr;
}

bool ResultFrameBase::slotLoad(QString path) {
    return loadData(path, false);
}

bool ResultFrameBase::slotLoadAdd(QString path) {
    return loadData(path, true);
}

bool ResultFrameBase::loadData(const QString &path, bool add) {
    if (refuseWhileBusy()) return false;
    const QString name = path.section(QLatin1Char('/'), -1);
    const float v = dataFileVersion(path);
    const bool modern = v >= 6 || v == 5;
    if (!modern && !readsLegacyVersion(v)) {
        // A file no reader takes changes nothing, not even the shown result.
        emit sig_MWMenuLock_addTarget();
        emit sig_StatusProgressEnd(QStringLiteral("ERR UnSupport Format %1").arg(name));
        emit sig_MWMenuUnlock_addTarget();
        return false;
    }
    emit sig_MWMenuLock_addTarget();
    if (settings()->getBool(B_LOG)) Logger::info(QString(add ? "LoadAdd %1" : "Load %1").arg(path));
    timeStart();
    emit sig_StatusProgressStart(trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "%1 loading...")).arg(name));
    emit sig_StatusProgressRange(0, 0);
    if (!add) {
        // The shown result and its path are given up only for a file that reads to its end and
        // was not stopped: it is read into an empty graph first.
        if (v >= 5) {
            std::unique_ptr<Data> trial(newEmptyData());
            if (trial) {
                std::unique_ptr<ThreadDataFile> reader(v >= 6 ? new ThreadDataLoad(trial.get(), path)
                                                               : new ThreadDataLoad_5_0(trial.get(), path));
                const bool read = waitDataThreadKeep(reader.get()) && reader->isSucceeded();
                reader.reset();
                if (!read) {
                    emit sig_MWMenuUnlock_addTarget();
                    return false;
                }
            }
        }
        slotInit();
    }
    // The rows point into the graph the loader writes: they go first.
    resetRowsOnly();
    QThread *loader = nullptr;
    if (v >= 6)
        loader = new ThreadDataLoad(getData(), path);
    else if (v == 5)
        loader = new ThreadDataLoad_5_0(getData(), path);
    else
        loader = newLegacyLoader(path);
    bool ok = false;
    if (!loader) {
        emit sig_StatusProgressEnd(QStringLiteral("ERR UnSupport Format %1").arg(name));
    } else {
        auto *shared = qobject_cast<ThreadDataFile *>(loader);
        const bool finished = waitDataThreadKeep(loader);
        ok = finished && (shared ? shared->isSucceeded() : !strLastDataEnd.startsWith(QLatin1String("ERR")));
        delete loader;
    }
    if (ok) {
        strDataPath = path;
        if (!add || getData()->dirBase().isEmpty()) getData()->setDirBase(QFileInfo(path).absolutePath());
    }
    updateAlwaysDataInfo();
    if (settings()->getBool(B_LOG)) Logger::info(QStringLiteral("  time:%1").arg(timeElapsedSec(), 0, 'g', 6));
    emit sig_MWMenuUnlock_addTarget();
    return ok;
}

ThreadDataFile *ResultFrameBase::newSaver(const QString &path, bool saveAll, bool *resultFile) {
    *resultFile = true;
    return new ThreadDataSave(getData(), path, saveAll);
}

bool ResultFrameBase::slotSave(QString path, bool saveAll) {
    if (refuseWhileBusy()) return false;
    emit sig_MWMenuLock_addTarget();
    if (settings()->getBool(B_LOG)) Logger::info(QStringLiteral("Save %1 %2").arg(saveAll ? 1 : 0).arg(path));
    timeStart();
    emit sig_StatusProgressStart(
        trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "%1 saveing...")).arg(path.section(QLatin1Char('/'), -1)));
    emit sig_StatusProgressRange(0, 0);
    bool resultFile = true;
    ThreadDataFile *writer = newSaver(path, saveAll, &resultFile);
    // A stop that came after the last record changes nothing: the writer says whether the
    // file is complete.
    waitDataThreadKeep(writer);
    const bool ok = writer->isSucceeded();
    delete writer;
    // A failed save or an export keeps the path the result came from.
    if (ok && resultFile) strDataPath = path;
    emit sig_MWMenuUnlock_addTarget();
    return ok;
}

// ---------------------------------------------------------------- query search, base, property

void ResultFrameBase::slotSearchQuery(QStringList queryPaths) {
    const QueryModeOps *ops = queryOps();
    if (!ops || refuseWhileBusy()) return;
    flushPendingEdges();
    if (settings()->getBool(B_LOG)) Logger::info(QStringLiteral("SearchQuery %1").arg(queryPaths.size()));
    // The rows may show query nodes, which the clear frees: they go first.
    resetRowsOnly();
    clearQueryData();
    startQueryJob(queryPaths);
}

bool ResultFrameBase::startQueryJob(const QStringList &queryPaths) {
    const QueryModeOps *ops = queryOps();
    if (!ops) return false;
    return startJob(JOB_QUERY, new QuerySearchJob(getData(), *ops, queryPaths, trContext()),
                    trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "search query...")));
}

void ResultFrameBase::slotBaseDir() {
    Data *data = getData();
    const QString dir = Prompter::instance()->getExistingDirectory(
        this, trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "Select dir base")), data->dirBase());
    if (!dir.isEmpty() && QFileInfo(dir).isDir()) data->setDirBase(dir);
    if (settings()->getInt(VIEW_NODE_NAME) == 2) refreshNamesForBase();
}

QString ResultFrameBase::nodePropertyTail(const Node &copy) const {
    return queryOps() ? queryOps()->featureLine(&copy) : QString();
}

void ResultFrameBase::slotPopupProperty() {
    // Values a running job may be writing are not read meanwhile.
    if (refuseWhileBusy()) return;
    flushPendingEdges();
    const QModelIndex cur = table->currentIndex();
    if (!cur.isValid()) return;
    QString title, text;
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

namespace {
// Arrived nodes join for about this long per event-loop turn.
constexpr int kRestoreSliceMs = CmdMng::SLICE_MS;
// While restores still arrive, their rows go into the table at most this often.
constexpr qint64 kRestoreRowsGapMs = 50;
} // namespace

void ResultFrameBase::startRestore(const QString &path, Side side, std::function<Node *()> read) {
    if (!restorePool) restorePool = std::make_unique<RestorePool>(restoreThreads(), [this] { joinArrived(); });
    const quint64 ticket = ++nRestoreTicket;
    mRestore.insert(path, {ticket, side, read});
    restorePool->post(path, ticket, std::move(read));
}

void ResultFrameBase::queueJoinArrived() {
    if (bJoinQueued) return;
    bJoinQueued = true;
    QTimer::singleShot(0, this, [this] {
        bJoinQueued = false;
        joinArrived();
    });
}

void ResultFrameBase::joinArrived() {
    if (restorePool)
        for (RestorePool::Ready &r : restorePool->takeReady()) vRestoreReady.push_back({r.path, r.ticket, r.node, r.gone, true});
    // A step below that serves events (it should not) must not join the rest meanwhile.
    if (vRestoreReady.empty() || bJoining) return;
    const bool busy = isBusy() || isJobRunning();
    bJoining = true;
    pRestoreRows = busy ? nullptr : &vRestoreRows;
    QElapsedTimer slice;
    slice.start();
    std::deque<ReadyRestore> waiting;
    // At least one a turn, however slow each is.
    for (int done = 0; !vRestoreReady.empty(); ++done) {
        if (!busy && done > 0 && slice.elapsed() >= kRestoreSliceMs) break;
        ReadyRestore r = vRestoreReady.front();
        vRestoreReady.pop_front();
        if (!restoreArrived(r, busy)) {
            r.fresh = false;
            waiting.push_back(r);
        }
    }
    for (auto it = waiting.rbegin(); it != waiting.rend(); ++it) vRestoreReady.push_front(*it);
    pRestoreRows = nullptr;
    bJoining = false;
    if (!vRestoreReady.empty()) {
        if (busy) {
            // Rows and graph are not to be touched now: again once the work has ended.
            if (!restoreRetry) {
                restoreRetry = new QTimer(this);
                restoreRetry->setInterval(50);
                connect(restoreRetry, &QTimer::timeout, this, [this] {
                    if (isBusy() || isJobRunning()) return;
                    restoreRetry->stop();
                    joinArrived();
                });
            }
            if (!restoreRetry->isActive()) restoreRetry->start();
        } else {
            queueJoinArrived();
        }
    }
    showRestoreRows();
}

void ResultFrameBase::showRestoreRows() {
    if (vRestoreRows.isEmpty() && lRestoreEnded.isEmpty()) return;
    // The last restore has joined, or rows went in long enough ago: now. Otherwise once that is
    // so, each insert then taking the rows of many (the view lays out every row after each).
    const qint64 since = restoreRowsShown.isValid() ? restoreRowsShown.elapsed() : kRestoreRowsGapMs;
    const bool busy = isBusy() || isJobRunning();
    if (!busy && ((mRestore.isEmpty() && vRestoreReady.empty()) || since >= kRestoreRowsGapMs)) {
        flushRestoreRows();
        return;
    }
    if (bRestoreRowsQueued) return;
    bRestoreRowsQueued = true;
    QTimer::singleShot(int(qMax<qint64>(1, kRestoreRowsGapMs - since)), this, [this] {
        bRestoreRowsQueued = false;
        if (isBusy() || isJobRunning()) {
            // Not while the frame is busy; an edit or the next arrival after it shows them.
            restoreRowsShown.start();
            showRestoreRows();
            return;
        }
        flushRestoreRows();
    });
}

void ResultFrameBase::flushRestoreRows() {
    // Not in the middle of a join (a step below may flush rows): its end shows them.
    if (bJoining || (vRestoreRows.isEmpty() && lRestoreEnded.isEmpty())) return;
    const QVector<PairRow> rows = std::exchange(vRestoreRows, {});
    const QList<QPair<QString, bool>> ended = std::exchange(lRestoreEnded, {});
    restoreRowsShown.start();
    // One insert for all: the view walks every row at each insert.
    if (!rows.isEmpty()) addRowsOfEnds(rows);
    if (!ended.isEmpty()) updateAlwaysDataInfo();
    for (const auto &e : ended) emit sig_restoreEnded(e.first, e.second);
}

void ResultFrameBase::dropRestoreRows() {
    // The rows' edges are about to go with the graph or the table: the ends are still told.
    vRestoreRows.clear();
    flushRestoreRows();
}

void ResultFrameBase::endRestore(const QString &path, bool joined) {
    lRestoreEnded.append({path, joined});
}

bool ResultFrameBase::restoreArrived(const ReadyRestore &r, bool busy) {
    const QString &path = r.path;
    std::unique_ptr<Node> owned(r.node);
    if (sRestoreSettled.remove(r.ticket)) return true;
    const auto it = mRestore.constFind(path);
    // Reset, cleared or deleted again meanwhile: the node is not wanted any more.
    if (it == mRestore.cend() || it->ticket != r.ticket) {
        endRestore(path, false);
        return true;
    }
    if (busy) {
        owned.release();
        return false;
    }
    const Side side = it->side;
    mRestore.erase(it);
    // Read, then gone again (the worker looked): no node, no word, as for one gone before now.
    if (r.gone) {
        endRestore(path, false);
        return true;
    }
    if (!owned) {
        emit sig_StatusMessage(
            trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "%1 is back but cannot be read: it is not in the result"))
                .arg(path));
        endRestore(path, false);
        return true;
    }
    // One that waited for the frame may have gone meanwhile; and a node may hold its path by now
    // (a job added it).
    if ((!r.fresh && !QFileInfo::exists(path)) || !joinRestored(owned.get(), side)) {
        endRestore(path, false);
        return true;
    }
    owned.release();
    endRestore(path, true);
    return true;
}

void ResultFrameBase::addRestoredRows(const QVector<PairRow> &ends) {
    if (pRestoreRows) {
        *pRestoreRows += ends;
        return;
    }
    // Behind the rows still waiting, as one after another.
    flushRestoreRows();
    addRowsOfEnds(ends);
}

void ResultFrameBase::dropRestores(Side side) {
    for (auto it = mRestore.begin(); it != mRestore.end();) {
        if (side == Side::Both || it->side == side)
            it = mRestore.erase(it);
        else
            ++it;
    }
    // A ready node whose restore was dropped is freed when it is looked at again.
}

bool ResultFrameBase::finishRestore(const QString &path) {
    const auto it = mRestore.constFind(path);
    if (it == mRestore.cend()) return false;
    // Restores that joined before it are told first, their rows in before its own.
    flushRestoreRows();
    const PendingRestore pending = *it;
    mRestore.erase(it);
    sRestoreSettled.insert(pending.ticket);
    std::unique_ptr<Node> node(pending.read ? pending.read() : nullptr);
    const bool joined = node && QFileInfo::exists(path) && joinRestored(node.get(), pending.side);
    if (joined) node.release();
    emit sig_restoreEnded(path, joined);
    return joined;
}

bool ResultFrameBase::joinRestored(Node *, Side) {
    return false;
}
