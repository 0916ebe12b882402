/*
 * Shows two folders or archives side by side in two tables and turns the user's buttons and menus
 * into signals that ask the owner to rename, move or delete. A fill starts in startFill(), which
 * runs a job on a worker thread. The job's results come back through sidesArrived() and
 * resultArrived(), applyStep() writes them into the tables in short slices, and finishFill() ends
 * the run. A serial number and a cancel flag per fill keep late results of an older pair out.
 * Index 0 is side A and index 1 is side B in the arrays, and edits are refused until bRowsShown is
 * set.
 */
#include "DlgFileViewPairBase.h"

#include "AppSettings.h"
#include "AuxFile.h"
#include "AuxText.h"
#include "DlgFileRenameDetailBase.h"
#include "DlgImageViewer.h"
#include "JobThread.h"
#include "Prompter.h"
#include "PushButtonExt.h"
#include "ThreadFrmImage.h"
#include "WidgetColor.h"

#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMutexLocker>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QTimer>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QtMath>
#include <QVBoxLayout>

namespace {

// Every text the pair views look up (one context for all of them, whichever mode's view asks); listed
// here so that the translation tools keep their entries.
[[maybe_unused]] const char *const kTexts[] = {
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "Thumb"),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "Name"),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "Size"),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "Date"),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "SimV"),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "Another"),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "full path"),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "parent dir name"),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "current dir name"),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "insert parent dir-name at start"),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "set parent dir-name"),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "insert parent dir-name at end"),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "delete dir"),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "move dir other folder"),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "rename dir-name"),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "insert DirA name at start (A2B)"),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "insert DirA name at end (A2B)"),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "swap dir-name"),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "insert DirB name at start (B2A)"),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "insert DirB name at end (B2A)"),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "move file other folder"),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "File Info Detail"),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "View Thumbnail"),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "Thumbnail Size"),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "Custom Size ..."),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "Set Custom Size"),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "Double Click View"),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "Same Index"),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "Pair Index"),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "Free"),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "Stop"),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "FileListA : %1 file(s)"),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "FileListB : %1 file(s)"),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "FileListA : %1 file(s), %2 byte"),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "FileListB : %1 file(s), %2 byte"),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "FileListA :"),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "FileListB :"),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "Rename"),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "\"%1\" cannot be used as a name: give one file or folder name, without \"/\" or \"\\\"."),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "FileName="),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "Rename(overlap)"),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "val="),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "Not sequence number"),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "Sequence number start 0"),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "Sequence number start %1"),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "Not incr number from before line"),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "Exist only left side"),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "Exist only right side"),
    QT_TRANSLATE_NOOP("DlgFileViewPairBase", "Left : Right = %1 : %2"),
};
// Qt looks a text up by context, source and comment together, so both strings of an entry have to
// match the two arguments given to trc() in buildDialog() letter for letter.
[[maybe_unused]] const struct {
    const char *source;
    const char *comment;
} kCommentedTexts[] = {
    QT_TRANSLATE_NOOP3("DlgFileViewPairBase", "insert parent dir-name at start", "[!->], DirA"),
    QT_TRANSLATE_NOOP3("DlgFileViewPairBase", "set parent dir-name", "[V], DirA"),
    QT_TRANSLATE_NOOP3("DlgFileViewPairBase", "insert parent dir-name at end", "[<-!], DirA"),
    QT_TRANSLATE_NOOP3("DlgFileViewPairBase", "delete dir", "[Delete], DirA"),
};


AppSettings *settings() { return AppSettings::instance(); }

// Returns the cell's item and creates an empty one where the cell has none, so callers need no
// null check. The row and column must lie inside the table, because setItem() takes ownership only
// of an item it can place.
QTableWidgetItem *itemAt(QTableWidget *t, int row, int col) {
    QTableWidgetItem *it = t->item(row, col);
    if (!it) {
        it = new QTableWidgetItem();
        t->setItem(row, col, it);
    }
    return it;
}

// Colour and tooltip only; the cell keeps its text.
void applyMark(QTableWidgetItem *it, const PairCell &c) {
    // An empty tip leaves an earlier tooltip of the item in place.
    if (!c.tip.isEmpty()) it->setToolTip(c.tip);
    // A mark that names a background but no text colour gets black text, so the cell does not
    // depend on the palette's own text colour.
    if (c.marked()) setItemColor(it, c.fg.isValid() ? c.fg : QColor(Qt::black), c.bg);
}

// Replaces the text as well, unlike applyMark(), which is used for name cells whose text is the
// file name.
void applyCell(QTableWidgetItem *it, const PairCell &c) {
    it->setText(c.text);
    applyMark(it, c);
}

// Markers that cannot come from a file name stand in for the emphasis markup until the text
// has been escaped.
const QString kMarkOpen = QString(QChar(0xFDD0));
const QString kMarkClose = QString(QChar(0xFDD1));

// Escaping has to come before the markers are replaced: head and tail are markup and must stay as
// they are, while the name must not be read as markup. With head "<b>" and tail "</b>", a marked
// "a<c" first becomes "a&lt;c" between the markers and then "<b>a&lt;c</b>".
QString escapedWithMarks(const QString &marked, const QString &head, const QString &tail) {
    QString s = marked;
    s.remove(QChar(0xFDD2)); // nothing of ours; keeps the replace below unambiguous
    s = s.toHtmlEscaped();
    s.replace(kMarkOpen, head);
    s.replace(kMarkClose, tail);
    return s;
}

} // namespace

namespace {

// Text advances in one font; the same texts recur (sizes, similarity values, and each side's names in
// the other side's Another column), so each is measured once.
class TextAdvances {
public:
    explicit TextAdvances(const QFont &font) : fm(font) {}
    // Rounds up to whole pixels, so a column sized from the result is not a fraction too narrow
    // for its text.
    int of(const QString &text) {
        auto it = cache.constFind(text);
        if (it != cache.constEnd()) return *it;
        const int w = qCeil(fm.horizontalAdvance(text));
        cache.insert(text, w);
        return w;
    }

private:
    QFontMetricsF fm;
    QHash<QString, int> cache;
};

// The widest cell of each column, as the table's own size hint would find it: one real hint per column
// gives the cell margins, the rest is the text's advance in the table's font.
class ColumnWidths {
public:
    // Forgets the widths and margins of an earlier run. The pointer is borrowed, not owned, so the
    // TextAdvances object has to live as long as add() is called.
    void reset(TextAdvances *advances) {
        adv = advances;
        for (Col &c : cols) c = Col();
    }
    // Takes one cell into account after its item has been set. A cell without an item adds
    // nothing, so a column with no items keeps width 0 and finishFill() falls back to the header's
    // width.
    void add(QTableWidget *t, int row, int col) {
        const QTableWidgetItem *it = t->item(row, col);
        if (!it) return;
        Col &c = cols[col];
        const QString text = it->text();
        // The advance of a single line says nothing about a text with line breaks, so such a cell
        // asks the table for its real size hint and takes no part in finding the margin.
        if (text.contains(QLatin1Char('\n'))) {
            c.width = qMax(c.width, t->sizeHintForIndex(t->model()->index(row, col)).width());
            return;
        }
        const int advance = adv->of(text);
        // The first one-line cell pays for a real size hint and the later ones only add the
        // margin. If its text is 50 wide and the hint says 58, the margin is 8, and a later text
        // of 70 counts as 78.
        if (!c.calibrated) {
            c.margin = t->sizeHintForIndex(t->model()->index(row, col)).width() - advance;
            c.calibrated = true;
        }
        c.width = qMax(c.width, advance + c.margin);
    }
    int width(int col) const { return cols[col].width; }

private:
    struct Col {
        bool calibrated = false;
        int margin = 0;
        int width = 0;
    };
    TextAdvances *adv = nullptr;
    Col cols[DlgFileViewPairBase::COL_COUNT];
};

// Work per event-loop turn before the loop gets a chance to serve other events.
constexpr int kApplySliceMs = 8;

} // namespace

// State of one run that writes a fill into the tables, kept between turns of the event loop. It is
// owned by the member "applying": finishFill() takes it at the end, and dropApply() destroys it
// when the run is abandoned.
struct DlgFileViewPairBase::ApplyRun {
    quint64 serial = 0; // the fill it shows
    quint64 generation = 0; // this run (a stopped fill starts a new one for the same fill)
    PairFillResult shown; // the sides being put into the tables
    // Tells an arrived result from the default-made one below, since the rows may be finished
    // before the comparison has been delivered.
    bool hasResult = false;
    PairFillResult result; // the finished job: keys and comparison
    // True while a timer call for this run is pending, so that two callers cannot schedule it
    // twice.
    bool queued = false;
    bool rowsDone = false;
    bool cmpDone = false;
    bool multiLine = false; // a name spans lines: rows are fitted one by one
    // Side and row form the position where the next slice goes on. The phase for the rows and the
    // phase for the comparison use them in turn, so both must be back at 0 when the rows are done.
    int side = 0;
    int row = 0;
    // One cache serves both entries of widths, which hold plain pointers to it.
    std::unique_ptr<TextAdvances> advances;
    ColumnWidths widths[2];
};

// Builds the widgets first, because setupMenus() works on the tables, actions and action groups
// that buildDialog() creates. The view owns the ops object; startFill() gives its job a clone.
DlgFileViewPairBase::DlgFileViewPairBase(std::unique_ptr<PairViewOps> ops, TableMaker makeTable, QWidget *parent,
                                         const PairViewStyle &viewStyle)
    : QDialog(parent), pairOps(std::move(ops)), style(viewStyle) {
    buildDialog(makeTable);
    setupMenus();
}

// Ends the two job threads before the members they report to go away. A call already delivered but
// not yet run finds its QPointer null and does nothing.
DlgFileViewPairBase::~DlgFileViewPairBase() {
    // Raised before the thread is deleted, since the delete waits for the job and the job watches
    // this flag.
    if (fillCancel) *fillCancel = true;
    if (fillThread) {
        fillThread->stop();
        delete fillThread; // waits for the running job, which gives up at its next check
        fillThread = nullptr;
    }
    // This reader has no cancel flag, so a member being read is finished before the delete
    // returns.
    if (viewerReader) {
        viewerReader->stop();
        delete viewerReader;
        viewerReader = nullptr;
    }
    // The thumbnail loader ends on its own time; nothing waits for it.
    if (trFrmImage) {
        ThreadFrmImage::retire(trFrmImage, this);
        trFrmImage = nullptr;
    }
    // The viewer is shared and outlives this dialog, so its delete requests are cut off here.
    // Asking hasInstance() first avoids calling for a viewer during destruction when there is
    // none.
    if (DlgImageViewer::hasInstance()) disconnect(DlgImageViewer::getInstance(), nullptr, this, nullptr);
}

// Looks every text up in one fixed context instead of the class's own, so a derived view finds the
// same entries. A text passed here also has to stand in the lists at the top, because the
// translation tools cannot follow this call.
QString DlgFileViewPairBase::trc(const char *text, const char *comment) const {
    return QCoreApplication::translate(kPairViewContext, text, comment);
}

// Accepts a single path component: "a.b" passes, while an empty text, ".", "..", "x/y" and "x\y"
// are refused. The rename paths rely on it to keep a target inside its folder.
bool DlgFileViewPairBase::isPlainName(const QString &name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

// Creates the widgets and connections once, from the constructor. Some steps depend on their
// order: tooltips are set before usePlainNameFields() copies them, and the action groups are
// filled in the order in which they are later read by index.
void DlgFileViewPairBase::buildDialog(TableMaker makeTable) {
    ui.setupUi(this);
    ui.dialogButton->setEnabled(false);
    ui.dialogButton->hide();

    if (style.deleteBothButton) {
        deleteABButtonExt = new PushButtonExt(this);
        deleteABButtonExt->setObjectName(QStringLiteral("deleteABButtonExt"));
        deleteABButtonExt->setText(ui.deleteABButton->text());
        deleteABButtonExt->setToolTip(ui.deleteABButton->toolTip());
        deleteABButtonExt->setSizePolicy(ui.deleteABButton->sizePolicy());
        deleteABButtonExt->setMaximumWidth(ui.deleteABButton->maximumWidth());
        // takeAt() hands over the layout item, not the button, so the delete frees just the item.
        // The designed button lives on, hidden, after its text, tooltip and sizes have been
        // copied.
        delete ui.verticalLayout_2->takeAt(0);
        ui.verticalLayout_2->insertWidget(0, deleteABButtonExt);
        ui.deleteABButton->hide();
        connect(deleteABButtonExt, &PushButtonExt::sig_clickL, this, &DlgFileViewPairBase::slot_deleteABButton_clickL);
        connect(deleteABButtonExt, &PushButtonExt::sig_clickR, this, &DlgFileViewPairBase::slot_deleteABButton_clickR);
    } else {
        ui.deleteABButton->hide();
    }

    // A text's position here is its column index, so the list has to follow the COL_ constants and
    // hold COL_COUNT entries.
    const QStringList headers = {trc("Thumb"), trc("Name"), trc("Size"), trc("Date"), trc("SimV"), trc("Another")};
    for (int s = 0; s < 2; ++s) {
        // The maker lets a derived view supply its own table class; without one the default table
        // is used.
        DFVBTableWidget *t = makeTable ? makeTable(this) : new DFVBTableWidget22(this);
        t->setObjectName(s == 0 ? QStringLiteral("tableA") : QStringLiteral("tableB"));
        tables[s] = t;
        (s == 0 ? ui.layoutFileListA : ui.layoutFileListB)->addWidget(t);
        t->setColumnCount(COL_COUNT);
        for (int c = 0; c < COL_COUNT; ++c) {
            auto *h = new QTableWidgetItem(headers[c]);
            if (c == COL_SIZE) h->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            t->setHorizontalHeaderItem(c, h);
        }
        t->horizontalHeader()->setSectionsMovable(true);
        t->verticalHeader()->hide();
        t->setAlternatingRowColors(true);
        // Must stay off: row r of a table stands for files[side][r], and the fill writes names,
        // marks and comparison cells by row number.
        t->setSortingEnabled(false);
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // Scrolling brings new rows into sight, and their thumbnails are requested at that moment.
        connect(t->verticalScrollBar(), &QScrollBar::valueChanged, this,
                &DlgFileViewPairBase::slotTableVScrollValueChanged);
    }
    // The designed tables have been replaced by the two made above. Their pointers are cleared so
    // that no dangling address stays in ui.
    delete ui.tableFnameA;
    delete ui.tableFnameB;
    ui.tableFnameA = ui.tableFnameB = nullptr;

    colorCountDiff = QColor(QStringLiteral("#ff8080"));
    colorBlack = QColor(QStringLiteral("#000000"));

    // Each side gets its own slot, and the slot is what tells the handlers which side was meant.
    connect(tables[0], &DFVBTableWidget::sigPopupView, this, &DlgFileViewPairBase::slotPopupViewFileA);
    connect(tables[0], &DFVBTableWidget::sigPopupRename, this, &DlgFileViewPairBase::slotPopupRenameFileA);
    connect(tables[0], &DFVBTableWidget::sigPopupDelete, this, &DlgFileViewPairBase::slotPopupDeleteFileA);
    connect(tables[0], &DFVBTableWidget::sigPopupRenumDetail, this, &DlgFileViewPairBase::slotPopupRenumDetailA);
    connect(tables[1], &DFVBTableWidget::sigPopupView, this, &DlgFileViewPairBase::slotPopupViewFileB);
    connect(tables[1], &DFVBTableWidget::sigPopupRename, this, &DlgFileViewPairBase::slotPopupRenameFileB);
    connect(tables[1], &DFVBTableWidget::sigPopupDelete, this, &DlgFileViewPairBase::slotPopupDeleteFileB);
    connect(tables[1], &DFVBTableWidget::sigPopupRenumDetail, this, &DlgFileViewPairBase::slotPopupRenumDetailB);

    for (QTextEdit *e : {ui.teditDpathOrgA, ui.teditDnamePA, ui.teditDnameA, ui.teditDpathOrgB, ui.teditDnamePB,
                         ui.teditDnameB})
        e->setReadOnly(true);
    // Names are read back from these two fields as plain text, so pasted formatting is refused.
    for (QTextEdit *e : {ui.teditDname2A, ui.teditDname2B}) e->setAcceptRichText(false);
    ui.teditDpathOrgA->setToolTip(trc("full path"));
    ui.teditDpathOrgB->setToolTip(trc("full path"));
    ui.teditDnamePA->setToolTip(trc("parent dir name"));
    ui.teditDnamePB->setToolTip(trc("parent dir name"));
    ui.teditDnameA->setToolTip(trc("current dir name"));
    ui.teditDnameB->setToolTip(trc("current dir name"));
    ui.addDirAEButton->setToolTip(trc("insert parent dir-name at start", "[!->], DirA"));
    ui.setDirAButton->setToolTip(trc("set parent dir-name", "[V], DirA"));
    ui.addDirASButton->setToolTip(trc("insert parent dir-name at end", "[<-!], DirA"));
    ui.deleteDirAButton->setToolTip(trc("delete dir", "[Delete], DirA"));
    ui.addDirBEButton->setToolTip(trc("insert parent dir-name at start"));
    ui.setDirBButton->setToolTip(trc("set parent dir-name"));
    ui.addDirBSButton->setToolTip(trc("insert parent dir-name at end"));
    ui.deleteDirBButton->setToolTip(trc("delete dir"));
    ui.moveDirRight->setToolTip(trc("move dir other folder"));
    ui.moveDirLeft->setToolTip(trc("move dir other folder"));
    ui.renameDirA2Button->setToolTip(trc("rename dir-name"));
    ui.renameDirB2Button->setToolTip(trc("rename dir-name"));
    ui.rnDirBEButton->setToolTip(trc("insert DirA name at start (A2B)"));
    ui.rnDirBSButton->setToolTip(trc("insert DirA name at end (A2B)"));
    ui.swapNameButton->setToolTip(trc("swap dir-name"));
    ui.rnDirAEButton->setToolTip(trc("insert DirB name at start (B2A)"));
    ui.rnDirASButton->setToolTip(trc("insert DirB name at end (B2A)"));
    ui.moveFileRight->setToolTip(trc("move file other folder"));
    ui.moveFileLeft->setToolTip(trc("move file other folder"));
    // Has to come after the tooltips are set, since the replacement fields copy them from the text
    // panes. After this call the eight ui.tedit pointers are null.
    if (style.plainNameFields) usePlainNameFields();

    menuPopup = new QMenu(this);
    menuPopup->addSeparator();
    actFileInfoDetail = menuPopup->addAction(trc("File Info Detail"));
    actFileInfoDetail->setCheckable(true);
    actFileInfoDetail->setChecked(true);
    // Connected to triggered, which setChecked() does not emit. Code that sets this action itself
    // therefore has to call slotPopupFileInfoDetail() afterwards, as restoreDialogState() does.
    connect(actFileInfoDetail, &QAction::triggered, this, &DlgFileViewPairBase::slotPopupFileInfoDetail);
    actViewThumb = menuPopup->addAction(trc("View Thumbnail"));
    actViewThumb->setCheckable(true);
    // Connected to toggled, which fires for setChecked() too, but just when the state really
    // changes.
    connect(actViewThumb, &QAction::toggled, this, &DlgFileViewPairBase::slotPopupViewThumb);
    menuThumbSize = menuPopup->addMenu(trc("Thumbnail Size"));
    agThumbSize = new QActionGroup(this);
    agThumbSize->setExclusive(true);
    connect(agThumbSize, &QActionGroup::triggered, this, &DlgFileViewPairBase::slotViewThumbSize);
    // Addresses of the three member pointers, so the loop can store each new action in its own
    // member. slotViewThumbSize() later compares against those members.
    QAction **sizeActs[3] = {&actThumbSize1, &actThumbSize2, &actThumbSize3};
    const int sizeIds[3] = {VIEW_THUMBNAIL_SIZE1, VIEW_THUMBNAIL_SIZE2, VIEW_THUMBNAIL_SIZE3};
    for (int i = 0; i < 3; ++i) {
        // One arg() call fills both places: a setting of 128 gives "128 x 128".
        const QString text = QStringLiteral("%1 x %1").arg(settings()->getInt(sizeIds[i]));
        QAction *a = menuThumbSize->addAction(text);
        a->setCheckable(true);
        a->setStatusTip(text);
        agThumbSize->addAction(a);
        *sizeActs[i] = a;
    }
    menuThumbSize->addSeparator();
    actThumbSizeCustom = menuThumbSize->addAction(trc("Custom Size ..."));
    actThumbSizeCustom->setCheckable(true);
    actThumbSizeCustom->setStatusTip(trc("Set Custom Size"));
    agThumbSize->addAction(actThumbSizeCustom);
    menuPopup->addSeparator();
    actDlgImageViewer = menuPopup->addAction(QStringLiteral("DlgImageViewer"));
    actDlgImageViewer->setCheckable(true);
    connect(actDlgImageViewer, &QAction::triggered, this, &DlgFileViewPairBase::slotPopupDlgImageViewer);
    menuDCView = menuPopup->addMenu(trc("Double Click View"));
    agDCView = new QActionGroup(this);
    agDCView->setExclusive(true);
    connect(agDCView, &QActionGroup::triggered, this, &DlgFileViewPairBase::slotDCView);
    actDCSameIndex = menuDCView->addAction(trc("Same Index"));
    actDCPairIndex = menuDCView->addAction(trc("Pair Index"));
    actDCFree = menuDCView->addAction(trc("Free"));
    // The order matters. setupMenus() and restoreDialogState() fetch these actions with at(mode -
    // 1), so same index, pair index and free have to stay at positions 0, 1 and 2 for modes 1, 2
    // and 3.
    for (QAction *a : {actDCSameIndex, actDCPairIndex, actDCFree}) {
        a->setCheckable(true);
        agDCView->addAction(a);
    }

    // The viewer is one shared object, so its signal reaches this dialog even when it shows
    // another window's files. slotIVDeleteFile() sorts that out.
    connect(DlgImageViewer::getInstance(), &DlgImageViewer::sigDeleteFile, this,
            &DlgFileViewPairBase::slotIVDeleteFile);
    setWindowFlags(windowFlags() | Qt::Tool);

    // Fill worker and its progress row (shown only when a fill takes a while).
    fillThread = new JobThread();
    // A thread of its own, so that an archive member to be shown does not have to wait behind a
    // running fill.
    viewerReader = new JobThread();
    fillProgress = new QProgressBar(this);
    // A range of 0 to 0 makes the bar a busy indicator, since the length of a fill is not known
    // beforehand.
    fillProgress->setRange(0, 0);
    fillProgress->setMaximumWidth(120);
    fillProgress->hide();
    fillStopButton = new QPushButton(trc("Stop"), this);
    fillStopButton->setObjectName(QStringLiteral("fillStopButton"));
    fillStopButton->hide();
    connect(fillStopButton, &QPushButton::clicked, this, [this] { stopFill(); });
    ui.horizontalLayout_16->insertWidget(3, fillProgress);
    ui.horizontalLayout_16->insertWidget(4, fillStopButton);
    progressTimer = new QTimer(this);
    progressTimer->setSingleShot(true);
    // A fill that ends within 300 ms stops the timer first, so the bar and the Stop button do not
    // flash up for it.
    progressTimer->setInterval(300);
    connect(progressTimer, &QTimer::timeout, this, &DlgFileViewPairBase::showFillProgress);
}

// Swaps the eight text panes for line edits. The second index is fixed: 0 is the full path, 1 the
// parent's name, 2 the own name and 3 the editable name. paneText() and setInfoText() count on
// that order.
void DlgFileViewPairBase::usePlainNameFields() {
    QTextEdit **panes[2][4] = {{&ui.teditDpathOrgA, &ui.teditDnamePA, &ui.teditDnameA, &ui.teditDname2A},
                               {&ui.teditDpathOrgB, &ui.teditDnamePB, &ui.teditDnameB, &ui.teditDname2B}};
    for (int s = 0; s < 2; ++s)
        for (int k = 0; k < 4; ++k) {
            QTextEdit *old = *panes[s][k];
            auto *field = new QLineEdit(this);
            field->setObjectName(old->objectName());
            field->setToolTip(old->toolTip());
            field->setReadOnly(k != 3);
            field->setSizePolicy(old->sizePolicy());
            // replaceWidget() returns the old layout item, which then belongs to the caller. It is
            // deleted here and the old widget on the next line; the name and tooltip had to be
            // copied before that.
            delete old->parentWidget()->layout()->replaceWidget(old, field);
            delete old;
            *panes[s][k] = nullptr;
            plainField[s][k] = field;
        }
}

// Serves both styles: the text panes are null in the plain style and the line edits are null in
// the other, so each pointer is tested.
void DlgFileViewPairBase::clearNameFields() {
    for (QTextEdit *e : {ui.teditDpathOrgA, ui.teditDnamePA, ui.teditDnameA, ui.teditDname2A, ui.teditDpathOrgB,
                         ui.teditDnamePB, ui.teditDnameB, ui.teditDname2B})
        if (e) e->clear();
    for (auto &side : plainField)
        for (QLineEdit *f : side)
            if (f) f->clear();
}

// A folder that happens to be called "x.zip" is not an archive, hence the isFile() test. Views for
// folders only treat nothing as an archive.
bool DlgFileViewPairBase::zipSide(const QString &path) const {
    return !style.foldersOnly && isFile(path) && hasSuffix(path, QStringLiteral("zip"));
}

void DlgFileViewPairBase::connectSliders(bool on) {
    // Connecting twice would make the slots run twice for one movement, so the flag lets through
    // real changes only.
    if (on == bSlidersLinked) return;
    bSlidersLinked = on;
    for (DFVBTableWidget *t : tables) {
        if (on) {
            connect(t->horizontalScrollBar(), &QScrollBar::valueChanged, this, &DlgFileViewPairBase::slot_slider_H);
            connect(t->verticalScrollBar(), &QScrollBar::valueChanged, this, &DlgFileViewPairBase::slot_slider_V);
        } else {
            disconnect(t->horizontalScrollBar(), &QScrollBar::valueChanged, this,
                       &DlgFileViewPairBase::slot_slider_H);
            disconnect(t->verticalScrollBar(), &QScrollBar::valueChanged, this,
                       &DlgFileViewPairBase::slot_slider_V);
        }
    }
}

// Puts the view into its starting state: no pair, default modes, then the stored settings on top.
// It runs after buildDialog() and before the first fill.
void DlgFileViewPairBase::setupMenus() {
    dir[0].clear();
    dir[1].clear();
    zip[0] = zip[1] = false;
    members[0].clear();
    members[1].clear();
    // Mode 1 goes together with linked scroll bars. Both are set here because slotDCView() changes
    // the link just when the mode moves to or from 1.
    iDCView = 1;
    connectSliders(true);
    viewIdx[0] = viewIdx[1] = 0;
    bFileInfoDetail = true;
    bViewThumb = false;
    restoreDialogState();
    // Called directly because the action is already unchecked, so the setChecked() that follows
    // emits no toggled signal and the Thumb column would stay visible.
    slotPopupViewThumb(bViewThumb);
    actViewThumb->setChecked(bViewThumb);
    sizeThumb = QSize(settings()->getInt(VIEW_THUMBNAIL_SIZE_W), settings()->getInt(VIEW_THUMBNAIL_SIZE_H));
    for (DFVBTableWidget *t : tables) t->setIconSize(sizeThumb);
    if (trFrmImage) trFrmImage->setImageSize(sizeThumb.width(), sizeThumb.height());
    // A stored square size is matched against the three presets and otherwise marked as custom. A
    // size that is not square leaves the menu without a checked entry.
    if (sizeThumb.width() == sizeThumb.height()) {
        const int w = sizeThumb.width();
        if (w == settings()->getInt(VIEW_THUMBNAIL_SIZE1))
            actThumbSize1->setChecked(true);
        else if (w == settings()->getInt(VIEW_THUMBNAIL_SIZE2))
            actThumbSize2->setChecked(true);
        else if (w == settings()->getInt(VIEW_THUMBNAIL_SIZE3))
            actThumbSize3->setChecked(true);
        else
            actThumbSizeCustom->setChecked(true);
    }
    agDCView->actions().at(iDCView - 1)->setChecked(true);
    // UniqueConnection keeps a second call of this function from handling each double click twice.
    connect(tables[0], &QTableWidget::cellDoubleClicked, this, &DlgFileViewPairBase::slotViewActIndexA,
            Qt::UniqueConnection);
    connect(tables[1], &QTableWidget::cellDoubleClicked, this, &DlgFileViewPairBase::slotViewActIndexB,
            Qt::UniqueConnection);
    setEnabled(true);
}

// Applies the stored position, size, view mode and column layout. It runs at construction and at
// each show, so it must give the same outcome when repeated.
void DlgFileViewPairBase::restoreDialogState() {
    const int x = settings()->getInt(DLG_FILE_VIEW_X), y = settings()->getInt(DLG_FILE_VIEW_Y);
    // A stored -1 in either coordinate means that there is no position to restore, and the window
    // is left where it is.
    if (x != -1 && y != -1) move(x, y);
    const int w = settings()->getInt(DLG_FILE_VIEW_WIDTH), h = settings()->getInt(DLG_FILE_VIEW_HEIGHT);
    if (w > 0 && h > 0) resize(w, h);
    bFileInfoDetail = settings()->getBool(VIEW_FILE_INFO_DETAIL);
    actFileInfoDetail->setChecked(bFileInfoDetail);
    int mode = settings()->getInt(IMG_VIEW_MODE_ENUM);
    if (mode < 1 || mode > 3) mode = 1;
    QAction *a = agDCView->actions().at(mode - 1);
    // setChecked() does not emit triggered, so the slot is called by hand to set the mode and link
    // or unlink the scroll bars.
    slotDCView(a);
    a->setChecked(true);
    const QString state = settings()->getString(DLG_FILE_VIEW_TABLE_STATE);
    // The text has the form saveDialogState() writes: visual positions, "//", then widths, both
    // listed by logical column. Without the "//" the columns keep their present layout.
    if (state.contains(QLatin1String("//"))) {
        const QStringList parts = state.split(QStringLiteral("//"), Qt::SkipEmptyParts);
        const QStringList order = parts.value(0).split(QLatin1Char(','), Qt::SkipEmptyParts);
        const QStringList widths = parts.value(1).split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (DFVBTableWidget *t : tables) {
            QHeaderView *hv = t->horizontalHeader();
            for (int c = 0; c < COL_COUNT; ++c) {
                // A missing or unreadable entry converts to 0, and the bounds keep the position
                // inside the header. With positions "1,0,2,3,4,5", column 0 moves to place 1,
                // which pushes column 1 to place 0, and the other columns stay put.
                const int to = qBound(0, order.value(c).trimmed().toInt(), COL_COUNT - 1);
                hv->moveSection(hv->visualIndex(c), to);
            }
            for (int i = 0; i < widths.size() && i < COL_COUNT; ++i)
                hv->resizeSection(i, qMax(0, widths[i].trimmed().toInt()));
        }
    }
    // Comes last because it shows or hides the columns and fits their widths according to the flag
    // read above.
    slotPopupFileInfoDetail();
}

// Writes what restoreDialogState() reads. The layout is taken from table A alone and is later
// applied to both tables.
void DlgFileViewPairBase::saveDialogState() {
    settings()->setInt(DLG_FILE_VIEW_X, pos().x());
    settings()->setInt(DLG_FILE_VIEW_Y, pos().y());
    settings()->setInt(DLG_FILE_VIEW_WIDTH, width());
    settings()->setInt(DLG_FILE_VIEW_HEIGHT, height());
    bFileInfoDetail = actFileInfoDetail->isChecked();
    settings()->setBool(VIEW_FILE_INFO_DETAIL, bFileInfoDetail);
    QStringList order, widths;
    const QHeaderView *hv = tables[0]->horizontalHeader();
    for (int c = 0; c < COL_COUNT; ++c) {
        // The visual position of logical column c, which is the number restoreDialogState() passes
        // to moveSection() as the destination.
        order << QString::number(hv->visualIndex(c));
        widths << QString::number(hv->sectionSize(c));
    }
    settings()->setString(DLG_FILE_VIEW_TABLE_STATE,
                          order.join(QLatin1Char(',')) + QStringLiteral("//") + widths.join(QLatin1Char(',')));
    settings()->setInt(IMG_VIEW_MODE_ENUM, iDCView);
}

// Shows or hides the four detail columns and stores the choice. It reads nothing from disk:
// startFill() copies the flag into its request, and that decides whether a fill brings sizes and
// dates.
void DlgFileViewPairBase::slotPopupFileInfoDetail() {
    bFileInfoDetail = actFileInfoDetail->isChecked();
    for (DFVBTableWidget *t : tables) {
        QHeaderView *hv = t->horizontalHeader();
        if (bFileInfoDetail) {
            hv->show();
            hv->resizeSections(QHeaderView::Interactive);
            for (int c : {COL_SIZE, COL_DATE, COL_SIMV, COL_ANOTHER}) t->showColumn(c);
            t->resizeColumnToContents(COL_NAME);
        } else {
            // The header goes only when thumbnails are off as well; slotPopupViewThumb() applies
            // the same rule from its side.
            if (!bViewThumb) hv->hide();
            for (int c : {COL_SIZE, COL_DATE, COL_SIMV, COL_ANOTHER}) t->hideColumn(c);
            hv->resizeSections(QHeaderView::Stretch);
        }
    }
    settings()->setBool(VIEW_FILE_INFO_DETAIL, bFileInfoDetail);
}

// ---- filling ----

void DlgFileViewPairBase::startFeatureFill(std::unique_ptr<FeaturePairOps> featureOps,
                                           const FeaturePairOps::FeatureList &keysA,
                                           const FeaturePairOps::FeatureList &keysB, const QList<void *> &nodes,
                                           const QString &dirA, const QStringList &filesA, const QString &dirB,
                                           const QStringList &filesB) {
    // The keys have to be set before the next line, which copies the whole object, keys included.
    // featureOps itself is gone when this call returns.
    featureOps->setKeys(keysA, keysB);
    // Assigns into the ops object the view already holds. The cast is unchecked, so this function
    // may be called only on a view constructed with FeaturePairOps. startFill() then clones the
    // updated object for its job.
    static_cast<FeaturePairOps &>(ops()) = *featureOps;
    startFill(nodes, dirA, filesA, dirB, filesB);
}

// Replaces the shown pair. The members and tables are emptied at once, the older fill is
// cancelled, and a job is posted whose results are recognised by a new serial number.
void DlgFileViewPairBase::startFill(const QList<void *> &nodes, const QString &dirA, const QStringList &filesA,
                                    const QString &dirB, const QStringList &filesB) {
    // Padded to two entries, possibly null, so that lNode[0] and lNode[1] can be read without a
    // size check.
    lNode = nodes;
    while (lNode.size() < 2) lNode.append(nullptr);
    PairFillRequest req;
    req.dir[0] = dirA;
    req.dir[1] = dirB;
    req.files[0] = filesA;
    req.files[1] = filesB;
    req.detail = bFileInfoDetail;
    req.zipSides = !style.foldersOnly;
    // The job works on a clone, so the worker thread and the dialog do not share one ops object.
    // finishFill() takes over the job's ops when the fill is done.
    req.ops = std::shared_ptr<PairViewOps>(pairOps->clone());
    // The old pair is gone: nothing of it may be acted on while the new one is read.
    for (int s = 0; s < 2; ++s) {
        dir[s] = req.dir[s];
        files[s] = req.files[s];
        // A first judgement for the time until the job reports; beginRows() replaces it with what
        // the job found.
        zip[s] = zipSide(dir[s]);
        members[s].clear();
    }
    if (fillCancel) *fillCancel = true;
    dropApply();
    showPendingPair();
    // Each fill gets a fresh flag, shared with its job. Resetting the old one instead would bring
    // a cancelled job back to life.
    auto cancel = std::make_shared<std::atomic_bool>(false);
    fillCancel = cancel;
    // Deliveries carry this number, so whatever an older fill still has under way no longer
    // matches.
    const quint64 serial = ++fillSerial;
    bFilling = true;
    progressTimer->start();
    // The dialog may be destroyed before a delivered call runs, so the calls hold a guarded
    // pointer and test it.
    QPointer<DlgFileViewPairBase> self(this);
    // The job uses its own copies of the request and the flag. What it finds goes to the dialog
    // through deliver(), because the receiving functions write to widgets.
    fillThread->postLatest([self, req, cancel, serial]() {
        // The rows go up while the keys and the comparison are worked out.
        auto sidesRead = [&](const PairFillResult &sides) {
            // No point in showing the rows of a pair that has been replaced or stopped.
            if (*cancel) return;
            JobThread::deliver(self.data(), [self, serial, sides]() mutable {
                if (self) self->sidesArrived(serial, std::move(sides));
            });
        };
        PairFillResult res = PairFillJob::run(req, *cancel, sidesRead);
        // A result marked as stopped is delivered although the flag is up: after the Stop button
        // the names are still wanted. If a newer fill raised the flag instead, the serial check in
        // resultArrived() drops it.
        if (*cancel && !res.stopped) return; // replaced by a newer fill or cleared
        JobThread::deliver(self.data(), [self, serial, res]() mutable {
            if (self) self->resultArrived(serial, std::move(res));
        });
    });
}

// Empties the view for the pair just stored in dir. With bRowsShown false, edits stay refused, so
// a button cannot act on the new nodes while old rows are on screen.
void DlgFileViewPairBase::showPendingPair() {
    bRowsShown = false;
    // What the viewer shows came from the old pair: its delete request no longer names a file here,
    // and a member of it still being read is not shown.
    sIVFile.clear();
    ++viewerSerial;
    for (DFVBTableWidget *t : tables) {
        t->clearContents();
        t->setRowCount(0);
    }
    ui.lblFileListA->setText(trc("FileListA :"));
    ui.lblFileListB->setText(trc("FileListB :"));
    // clearView() and deleteSide() leave the dialog disabled; the next fill is what brings it
    // back.
    setEnabled(true);
    setInfoText();
    setEditEnabled();
}

// Just raises the flag. The fill goes on counting as running until the job hands in its stopped
// result and finishFill() closes it. Once the job has finished, the rows still being written are
// not interrupted.
void DlgFileViewPairBase::stopFill() {
    if (bFilling && fillCancel) *fillCancel = true;
}

void DlgFileViewPairBase::showFillProgress() {
    // The timer's event may already have been waiting when the fill ended.
    if (!bFilling) return;
    fillProgress->show();
    fillStopButton->show();
}

// ---- putting a fill into the tables ----

void DlgFileViewPairBase::sidesArrived(quint64 serial, PairFillResult res) {
    // Drops rows that belong to an older fill or that arrive after clearView().
    if (serial != fillSerial || !bFilling) return;
    beginRows(std::move(res));
}

// Usually the sides came first and the result is just attached to the running rows. If they did
// not, or the fill was stopped, the rows start over from the result itself; beginRows() gets a
// copy because the result is still needed below.
void DlgFileViewPairBase::resultArrived(quint64 serial, PairFillResult res) {
    if (serial != fillSerial || !bFilling) return;
    // A stopped fill shows the names only, whatever the rows show by now.
    if (!applying || res.stopped) beginRows(res);
    applying->result = std::move(res);
    applying->hasResult = true;
    scheduleApply();
}

// Starts a run: takes over the sides as the job read them, sizes the tables and schedules the
// first slice. Rows written by an earlier run are thrown away.
void DlgFileViewPairBase::beginRows(PairFillResult res) {
    dropApply();
    static quint64 generations = 0;
    applying = std::make_unique<ApplyRun>();
    ApplyRun &run = *applying;
    run.serial = fillSerial;
    // The serial number alone cannot tell two runs of the same fill apart. The new generation
    // makes a timer call left over from the earlier run do nothing.
    run.generation = ++generations;
    run.shown = std::move(res);
    for (int s = 0; s < 2; ++s) {
        const PairSideData &d = run.shown.side[s];
        // The job's lists replace the requested ones, so the row numbers of the tables and the
        // indexes of files and members agree.
        dir[s] = d.dir;
        files[s] = d.files;
        zip[s] = d.zip;
        members[s] = d.members;
        for (const QString &f : d.files)
            if (f.contains(QLatin1Char('\n'))) run.multiLine = true;
    }
    bRowsShown = false;
    setEditEnabled();
    setEnabled(true);
    setInfoText();
    // If either path is gone, the dialog ends with result 1. done() returns to this place, so the
    // code below still runs.
    if (!QFileInfo::exists(dir[0]) || !QFileInfo::exists(dir[1])) done(1);
    for (int s = 0; s < 2; ++s) {
        DFVBTableWidget *t = tables[s];
        // Painting stays off until finishFill() or dropApply() turns it on again. A new way to end
        // a run has to do the same, or the tables stay frozen.
        t->setUpdatesEnabled(false);
        t->clearContents();
        t->setRowCount(0); // rows heightened by thumbnails go; new rows take the default height
        t->setRowCount(run.shown.side[s].files.size());
        // Both tables share one cache, measured in the font of table A.
        if (!run.advances) run.advances = std::make_unique<TextAdvances>(t->font());
        run.widths[s].reset(run.advances.get());
    }
    scheduleApply();
}

// Puts the next slice behind the events already waiting, which keeps the dialog responsive during
// a long fill. Does nothing without a run or when a call is already pending.
void DlgFileViewPairBase::scheduleApply() {
    if (!applying || applying->queued) return;
    applying->queued = true;
    const quint64 generation = applying->generation;
    QTimer::singleShot(0, this, [this, generation] {
        // Tested before the flag is touched, because the run may have been dropped or replaced in
        // the meantime and the flag would then belong to another run.
        if (!applying || applying->generation != generation) return;
        applying->queued = false;
        applyStep();
    });
}

// Does one slice of work and either schedules the next or finishes. The names go first, then the
// comparison cells. It needs a live run, which scheduleApply() checks before calling.
void DlgFileViewPairBase::applyStep() {
    ApplyRun &run = *applying;
    QElapsedTimer slice;
    slice.start();
    // Widths are collected only if finishFill() is going to size the columns from them.
    const bool fit = bFileInfoDetail || bViewThumb;
    // Rows: names, sizes, dates and the numbering marks.
    while (!run.rowsDone) {
        const PairSideData &d = run.shown.side[run.side];
        DFVBTableWidget *t = tables[run.side];
        ColumnWidths &w = run.widths[run.side];
        const QList<PairCell> &seq = run.shown.seq[run.side];
        // A stopped fill shows names alone, even if its side data carries detail texts.
        const bool detail = d.detail && !run.shown.stopped;
        // The view repaints once the fill ends (updates are off until then): no signal per cell.
        const QSignalBlocker quiet(t->model());
        // The clock is read once per 64 rows rather than per row. With 200 files a side takes
        // batches of 64, 64, 64 and 8. An empty side passes straight on to the next one.
        for (int n = 0; n < 64 && run.row < d.files.size(); ++n, ++run.row) {
            const int r = run.row;
            auto *name = new QTableWidgetItem(d.files[r]);
            t->setItem(r, COL_NAME, name);
            // The list of marks may be shorter than the file list, so the index is checked first.
            if (r < seq.size() && seq[r].marked()) applyMark(name, seq[r]);
            if (detail && r < d.sizeTexts.size()) {
                auto *size = new QTableWidgetItem(d.sizeTexts[r]);
                size->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                t->setItem(r, COL_SIZE, size);
                t->setItem(r, COL_DATE, new QTableWidgetItem(d.dateTexts.value(r)));
            }
            if (fit)
                for (int c : {COL_NAME, COL_SIZE, COL_DATE}) w.add(t, r, c);
        }
        if (run.row >= d.files.size()) {
            // The next side begins at its first row. After side B both counters are back at 0,
            // ready for the comparison phase.
            run.row = 0;
            if (++run.side == 2) {
                run.rowsDone = true;
                run.side = 0;
                // Every row of the pair is in the tables: edits act on what is shown from here on.
                bRowsShown = true;
                setEditEnabled();
            }
        }
        // Checked after a batch, so each turn makes progress however slow the machine is. The
        // counters in run say where to go on.
        if (slice.elapsed() >= kApplySliceMs) {
            scheduleApply();
            return;
        }
    }
    if (!run.hasResult) return; // the comparison is still being worked out; its arrival goes on
    // The comparison's cells.
    const PairFillResult &res = run.result;
    // Skipped altogether for a pair that was not compared or was stopped; the run then goes
    // straight to its end.
    while (!run.cmpDone && res.compared && !res.stopped) {
        DFVBTableWidget *t = tables[run.side];
        ColumnWidths &w = run.widths[run.side];
        const QList<PairRowView> &rows = res.cmp.rows[run.side];
        // The table's row count is the upper limit, so a longer comparison list cannot write past
        // the last row.
        const int n = qMin<int>(rows.size(), t->rowCount());
        const QSignalBlocker quiet(t->model());
        for (int k = 0; k < 64 && run.row < n; ++k, ++run.row) {
            const int r = run.row;
            const PairRowView &v = rows[r];
            if (v.hasSim) applyCell(itemAt(t, r, COL_SIMV), v.sim);
            if (v.hasAnother) applyCell(itemAt(t, r, COL_ANOTHER), v.another);
            // Size and date cells exist only with details on. They are coloured where present and
            // not created for the colour's sake, unlike the two cells above.
            if (v.sizeBg.isValid() && t->item(r, COL_SIZE)) setItemColor(t->item(r, COL_SIZE), colorBlack, v.sizeBg);
            if (v.dateBg.isValid() && t->item(r, COL_DATE)) setItemColor(t->item(r, COL_DATE), colorBlack, v.dateBg);
            if (fit)
                for (int c : {COL_SIMV, COL_ANOTHER}) w.add(t, r, c);
        }
        if (run.row >= n) {
            run.row = 0;
            if (++run.side == 2) break;
        }
        if (slice.elapsed() >= kApplySliceMs) {
            scheduleApply();
            return;
        }
    }
    run.cmpDone = true;
    // finishFill() takes the run out of "applying" and destroys it on return, so the reference
    // "run" must not be used after this call.
    finishFill();
}

// Ends a run: sizes columns and rows, turns painting back on, writes the labels and scrolls to the
// first place of interest. It is reached once the rows are done and the result has arrived.
void DlgFileViewPairBase::finishFill() {
    // Moved out first, so "applying" is already null when sigFilled goes out and a receiver may
    // start the next fill at once. The local pointer keeps the result alive until the end.
    std::unique_ptr<ApplyRun> run = std::move(applying);
    const PairFillResult &res = run->result;
    bFilling = false;
    progressTimer->stop();
    fillProgress->hide();
    fillStopButton->hide();
    // The ops the job worked with become the view's own, as a clone, so that the calls below see
    // what the job set in them.
    if (res.ops) pairOps = res.ops->clone();
    const bool fit = bFileInfoDetail || bViewThumb;
    for (int s = 0; s < 2; ++s) {
        DFVBTableWidget *t = tables[s];
        QHeaderView *hv = t->horizontalHeader();
        if (fit) {
            // The grid line takes one pixel of a column. Content of 78 with the grid on gives 79;
            // a header that wants 90 wins over that, and a column without cells gets just the
            // header's width.
            const int grid = t->showGrid() ? 1 : 0;
            for (int c = 0; c < COL_COUNT; ++c) {
                if (t->isColumnHidden(c)) continue;
                const int content = run->widths[s].width(c);
                const int header = hv->isHidden() ? 0 : hv->sectionSizeHint(c);
                hv->resizeSection(c, qMax(content > 0 ? content + grid : 0, header));
            }
        }
        // Every row holds one line of text (thumbnails come later): one fitted row gives them all.
        if (run->multiLine) {
            // With a name over several lines the heights differ, so rows are measured one by one,
            // which is slower on long lists.
            t->resizeRowsToContents();
        } else if (t->rowCount() > 0) {
            t->resizeRowToContents(0);
            t->verticalHeader()->setDefaultSectionSize(t->rowHeight(0));
        }
        t->setUpdatesEnabled(true);
        t->viewport()->update();
    }
    const int nA = res.side[0].files.size(), nB = res.side[1].files.size();
    // One row per side worth showing first. A value equal to the side's file count stands for
    // "none", as the test further down shows.
    int mark[2] = {res.firstMark[0], res.firstMark[1]};
    // For ops that ask for it, the first difference replaces the mark. A side without one gets its
    // file count: firstDiff of -1 and 5 with 8 and 9 files gives marks 8 and 5.
    if (res.compared && !res.stopped && pairOps->diffDrivesScroll() &&
        (res.cmp.firstDiff[0] >= 0 || res.cmp.firstDiff[1] >= 0)) {
        for (int s = 0; s < 2; ++s)
            mark[s] = res.cmp.firstDiff[s] >= 0 ? res.cmp.firstDiff[s] : int(res.side[s].files.size());
    }
    if (nA != nB) {
        setWidgetColor(ui.lblFileListA, colorBlack, colorCountDiff);
        setWidgetColor(ui.lblFileListB, colorBlack, colorCountDiff);
    } else {
        resetWidgetColor(ui.lblFileListA);
        resetWidgetColor(ui.lblFileListB);
    }
    const qint64 tA = res.side[0].total, tB = res.side[1].total;
    // Byte totals are shown only when they differ; equal totals leave the shorter label with the
    // count.
    if (tA == tB) {
        ui.lblFileListA->setText(trc("FileListA : %1 file(s)").arg(nA));
        ui.lblFileListB->setText(trc("FileListB : %1 file(s)").arg(nB));
    } else {
        ui.lblFileListA->setText(trc("FileListA : %1 file(s), %2 byte").arg(nA).arg(numberWithSeparators(tA)));
        ui.lblFileListB->setText(trc("FileListB : %1 file(s), %2 byte").arg(nB).arg(numberWithSeparators(tB)));
    }
    // Without a mark on either side the lists start at row 0; otherwise the smaller mark counts.
    // Marks 8 and 5 with 8 and 9 files give row 5.
    int row = (mark[0] == nA && mark[1] == nB) ? 0 : qMin(mark[0], mark[1]);
    const int c = qMin(nA, nB);
    for (DFVBTableWidget *t : tables) t->scrollToBottom();
    // One step back keeps the row before the mark in sight, so 5 becomes 4. A mark just past the
    // shorter list is left alone: with 8 and 9 files and marks 8 and 8, row 8 is the extra file in
    // table B.
    if (row > 0 && row != c) --row;
    scrollToRow(row);
    setEditEnabled();
    fitButtonWidths();
    setInfoText();
    // Called by hand, because the scrolling above emits no signal when the bars do not move. The
    // argument is not used.
    if (bViewThumb) slotTableVScrollValueChanged(0);
    emit sigFilled();
}

// Abandons a run half way. Painting is turned on again here because finishFill() will not be
// reached for it.
void DlgFileViewPairBase::dropApply() {
    if (!applying) return;
    applying.reset();
    for (DFVBTableWidget *t : tables) {
        t->setUpdatesEnabled(true);
        t->viewport()->update();
    }
}

// A table too short to have this row is left where it is.
void DlgFileViewPairBase::scrollToRow(int row) {
    for (DFVBTableWidget *t : tables)
        if (QTableWidgetItem *it = t->item(row, COL_NAME)) t->scrollToItem(it, QAbstractItemView::PositionAtTop);
}

// Sets the buttons and menu actions to match bRowsShown and the archive flags, so it has to be
// called after either changes. The handlers check for themselves too.
void DlgFileViewPairBase::setEditEnabled() {
    const bool on = bRowsShown;
    // deleteABButtonExt is in the list although it is null in styles without that button, hence
    // the null test in the loop.
    for (QWidget *w : std::initializer_list<QWidget *>{
             ui.addDirAEButton, ui.setDirAButton, ui.addDirASButton, ui.deleteDirAButton, ui.moveDirRight,
             ui.moveDirLeft, ui.addDirBEButton, ui.setDirBButton, ui.addDirBSButton, ui.deleteDirBButton,
             ui.renameDirA2Button, ui.renameDirB2Button, ui.rnDirBEButton, ui.rnDirBSButton, ui.swapNameButton,
             ui.rnDirAEButton, ui.rnDirASButton, deleteABButtonExt})
        if (w) w->setEnabled(on);
    // Moving files works between two folders, so an archive on one side switches off both
    // directions.
    const bool anyZip = zip[0] || zip[1];
    ui.moveFileRight->setEnabled(on && !anyZip);
    ui.moveFileLeft->setEnabled(on && !anyZip);
    for (int s = 0; s < 2; ++s)
        if (DFVBTableWidget22 *t = table(s))
            for (QAction *a : {t->actRename, t->actDelete, t->actRenumDetail}) a->setEnabled(on && !zip[s]);
}

// Writes path, parent name and own name of both sides into whichever set of fields the style uses.
// It also resets the editable name, so text typed there is lost.
void DlgFileViewPairBase::setInfoText() {
    if (style.plainNameFields) {
        // Plain texts; each pair of fields is coloured by whether its two texts are equal.
        QString part[2][3];
        for (int s = 0; s < 2; ++s) {
            // "/a/b/c" splits into "", "a", "b" and "c": the parent is "b" and the name "c". An
            // empty path gives one empty part, so parent and name are both empty.
            const QStringList parts = dir[s].split(QLatin1Char('/'));
            part[s][0] = dir[s];
            part[s][1] = parts.size() >= 2 ? parts.value(parts.size() - 2) : QString();
            part[s][2] = parts.value(parts.size() - 1);
        }
        const QColor same(QStringLiteral("#ffffff")), differ(QStringLiteral("#ffa0a0"));
        for (int k = 0; k < 4; ++k) {
            // Field 3, the editable one, has no text of its own: it takes the name, index 2, and
            // its colour.
            const int p = qMin(k, 2);
            const QColor &base = part[0][p] == part[1][p] ? same : differ;
            for (int s = 0; s < 2; ++s) {
                plainField[s][k]->setText(part[s][p]);
                // Shows a long path from its beginning instead of its end.
                plainField[s][k]->setCursorPosition(0);
                setTextBaseColor(plainField[s][k], colorBlack, base);
            }
        }
        return;
    }
    const QString head = settings()->getString(COMP_EMP_HEAD);
    const QString tail = settings()->getString(COMP_EMP_TAIL);
    QString full[2], parent[2], name[2];
    for (int s = 0; s < 2; ++s) {
        const QStringList parts = dir[s].split(QLatin1Char('/'));
        full[s] = dir[s];
        name[s] = parts.value(parts.size() - 1);
        parent[s] = parts.size() >= 2 ? parts.value(parts.size() - 2) : QString();
    }
    // Copied before the marking below writes markers into the names. The editable fields need the
    // untouched text, since it is read back for a rename.
    const QString plainName[2] = {name[0], name[1]};
    // Changes both strings in place, wrapping the differing parts in the two markers that html()
    // later turns into markup.
    markNameDiff(full[0], full[1], kMarkOpen, kMarkClose);
    markNameDiff(parent[0], parent[1], kMarkOpen, kMarkClose);
    markNameDiff(name[0], name[1], kMarkOpen, kMarkClose);
    auto html = [&](const QString &marked) {
        return QStringLiteral("<html><body><span style=\"font-family:monospace;\">") +
               escapedWithMarks(marked, head, tail) + QStringLiteral("</span></body></html>");
    };
    QTextEdit *paths[2] = {ui.teditDpathOrgA, ui.teditDpathOrgB};
    QTextEdit *parents[2] = {ui.teditDnamePA, ui.teditDnamePB};
    QTextEdit *names[2] = {ui.teditDnameA, ui.teditDnameB};
    QTextEdit *edits[2] = {ui.teditDname2A, ui.teditDname2B};
    for (int s = 0; s < 2; ++s) {
        paths[s]->setHtml(html(full[s]));
        parents[s]->setHtml(html(parent[s]));
        names[s]->setHtml(html(name[s]));
        edits[s]->setPlainText(plainName[s]);
    }
}

// Button texts change in width with language and font, so the limits follow the text.
void DlgFileViewPairBase::fitButtonWidths() {
    const QFontMetrics fm(QApplication::font());
    for (QWidget *w : std::initializer_list<QWidget *>{
             ui.addDirASButton, ui.setDirAButton, ui.addDirAEButton, ui.addDirBSButton, ui.setDirBButton,
             ui.addDirBEButton, deleteABButtonExt, ui.moveDirRight, ui.moveDirLeft, ui.rnDirAEButton,
             ui.rnDirASButton, ui.swapNameButton, ui.rnDirBEButton, ui.rnDirBSButton, ui.moveFileRight,
             ui.moveFileLeft}) {
        // A null pointer stays null through the cast, so the test after it covers styles without
        // the delete button.
        auto *b = static_cast<QPushButton *>(w);
        if (!b) continue;
        const int tw = fm.horizontalAdvance(b->text());
        const int m = b->maximumWidth();
        // Acts just outside a tolerated range. For a text 40 wide, a limit below 52 or above 84 is
        // replaced by 64. As 64 lies inside the range, a repeated call changes nothing.
        if (tw * 1.2 + 4 > m || m > 2 * tw + 4) b->setMaximumWidth(int(tw * 1.5 + 4));
    }
    for (QTextEdit *e : {ui.teditDpathOrgA, ui.teditDnamePA, ui.teditDnameA, ui.teditDname2A, ui.teditDpathOrgB,
                         ui.teditDnamePB, ui.teditDnameB, ui.teditDname2B})
        if (e) e->setMaximumHeight(fm.height() + 3);
}

// Takes the pair away without a new one to follow and leaves the dialog disabled. The fill's state
// is shut down before events are processed further on.
void DlgFileViewPairBase::clearView() {
    if (fillCancel) *fillCancel = true;
    dropApply();
    bFilling = false;
    bRowsShown = false;
    ++viewerSerial;
    setEditEnabled();
    // Together with bFilling false this makes results still on their way count as outdated,
    // including any that the processEvents() call below lets in.
    ++fillSerial;
    progressTimer->stop();
    fillProgress->hide();
    fillStopButton->hide();
    dir[0].clear();
    dir[1].clear();
    zip[0] = zip[1] = false;
    members[0].clear();
    members[1].clear();
    viewIdx[0] = viewIdx[1] = 0;
    clearNameFields();
    for (DFVBTableWidget *t : tables) t->clearContents();
    ui.lblFileListA->setText(trc("FileListA :"));
    ui.lblFileListB->setText(trc("FileListB :"));
    setEnabled(false);
    update();
    // Lets the emptied, disabled window be painted before this function goes on.
    QCoreApplication::processEvents();
    actDlgImageViewer->setChecked(false);
    // setChecked() does not trigger the action's slot, so it is called here; with the action off
    // it hides the viewer.
    slotPopupDlgImageViewer();
}

// ---- return buttons ----

void DlgFileViewPairBase::endReturn(int result) {
    // A window that blocks nobody stays open for the next pair; a modal one has to end to let its
    // caller go on.
    if (windowModality() != Qt::NonModal) done(result);
}

// Emits the given signal and then ends the dialog with the given result, if it is modal.
void DlgFileViewPairBase::returnWith(void (DlgFileViewPairBase::*signal)(), int result) {
    // A receiver may delete the dialog: it ends only while it still lives.
    QPointer<DlgFileViewPairBase> self(this);
    emit (this->*signal)();
    if (self) endReturn(result);
}

// This slot and the others named on_..._clicked are connected by setupUi() through their names, so
// renaming the function or the button breaks the link without a compile error.
void DlgFileViewPairBase::on_btnEdgeLvUp_clicked(bool) {
    returnWith(&DlgFileViewPairBase::sig_returnLvUp, 1);
}
void DlgFileViewPairBase::on_btnEdgeLvDown_clicked(bool) {
    returnWith(&DlgFileViewPairBase::sig_returnLvDown, 1);
}
void DlgFileViewPairBase::on_btnIgnore_clicked(bool) {
    returnWith(&DlgFileViewPairBase::sig_returnIgnore, 1);
}
void DlgFileViewPairBase::on_btnClose_clicked(bool) {
    returnWith(&DlgFileViewPairBase::sig_returnClose, 0);
}

// ---- folder edits ----

QString DlgFileViewPairBase::paneText(int side, bool editable) const {
    // Index 3 is the editable name and index 1 the parent's name, as laid out in
    // usePlainNameFields(). Blanks at either end are cut in both styles.
    if (style.plainNameFields) return plainField[side][editable ? 3 : 1]->text().trimmed();
    const QTextEdit *e = editable ? (side == 0 ? ui.teditDname2A : ui.teditDname2B)
                                  : (side == 0 ? ui.teditDnamePA : ui.teditDnamePB);
    return e->toPlainText().trimmed();
}

// Looks for a free path by kind: folders and archives each go through their own helper. What is
// neither comes back unchanged, without a search.
QString DlgFileViewPairBase::freePath(const QString &current, const QString &path) const {
    if (style.foldersOnly) return freeNumberedName(path);
    if (isDir(current)) return freeNumberedName(path);
    if (hasSuffix(current, QStringLiteral("zip"))) return freeFileName(path);
    return path;
}

// Tells the user why the name was turned down. It returns false whatever the answer, and the
// rename itself is stopped by the caller.
bool DlgFileViewPairBase::refuseName(const QString &name) {
    Prompter::instance()->warning(
        this, trc("Rename"),
        trc("\"%1\" cannot be used as a name: give one file or folder name, without \"/\" or \"\\\".").arg(name));
    return false;
}

// Works out the new path for one side, checks it and asks for the rename with a signal; nothing is
// renamed here. The kind decides where the text comes from: this side's parent name, the other
// side's editable field, or this side's own.
void DlgFileViewPairBase::renameSide(int side, RenameKind kind) {
    if (!editsAllowed() || dir[side].isEmpty()) return;
    const int other = 1 - side;
    const QString path = dir[side];
    const bool plain = style.foldersOnly;
    // Needed to give an archive its suffix back. If "new" is typed for "/x/a.zip", the target is
    // "/x/new"; its suffix differs, so ".zip" is added and the target becomes "/x/new.zip".
    const bool zipKind = !plain && hasSuffix(path, QStringLiteral("zip")) && !isDir(path);
    // Text after the name: before the archive's suffix, or (folders-only views) after the whole path.
    auto append = [&](const QString &t) { return plain ? path + t : appendToBaseName(path, t); };
    QString text;
    QString target;
    switch (kind) {
    case StartWithParent:
    case SetParent:
    case EndWithParent:
        text = paneText(side, false);
        if (kind == StartWithParent) target = prefixLastName(path, text + QLatin1Char('_'));
        if (kind == SetParent) target = replaceLastName(path, text);
        if (kind == EndWithParent) target = append(QLatin1Char('_') + text);
        break;
    case StartWithOther:
    case EndWithOther:
        text = paneText(other, true);
        // When the other side is not a folder, its text is reduced to the base name, so that a
        // file suffix does not end up in the middle of the new name.
        if (!plain && !isDir(dir[other])) text = baseNameOfPath(text);
        target = kind == StartWithOther ? prefixLastName(path, text + QLatin1Char('_')) : append(QLatin1Char('_') + text);
        break;
    case Typed:
        text = paneText(side, true);
        // Checked before the path is put together, because a text such as "../y" would otherwise
        // lead to another folder.
        if (!isPlainName(text)) {
            refuseName(text);
            return;
        }
        target = parentOfPath(path) + QLatin1Char('/') + text;
        break;
    }
    // An archive keeps its suffix whichever button renamed it.
    if (zipKind && lowerSuffix(target) != lowerSuffix(path)) target += QLatin1Char('.') + lowerSuffix(path);
    // Nothing to rename. The fields are written again, which also removes blanks typed around the
    // name.
    if (kind == Typed && target == path) {
        setInfoText();
        return;
    }
    const QString newName = lastNameOfPath(target);
    // The last gate for all kinds: neither the text nor the resulting name may hold a separator,
    // and the target has to stay in the folder it came from. The texts taken from the panes have
    // not been checked until here.
    if (text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('\\')) || text.contains(QChar(0)) ||
        !isPlainName(newName) || parentOfPath(target) != parentOfPath(path)) {
        refuseName(kind == Typed ? text : newName);
        return;
    }
    // Done after the checks, so the search for a free name starts from an accepted path.
    target = freePath(path, target);
    emit sig_renameNode(lNode[side], target);
}

void DlgFileViewPairBase::on_swapNameButton_clicked(bool) {
    if (!editsAllowed() || dir[0].isEmpty() || dir[1].isEmpty()) return;
    // Each side keeps its own parent and takes the other's name: "/p/x" and "/q/y" become "/p/y"
    // and "/q/x". Both go out in one signal, because under a common parent each target is still
    // the other's present name.
    const QString a = parentOfPath(dir[0]) + QLatin1Char('/') + lastNameOfPath(dir[1]);
    const QString b = parentOfPath(dir[1]) + QLatin1Char('/') + lastNameOfPath(dir[0]);
    emit sig_renameNodeList(lNode, QStringList{a, b});
}

void DlgFileViewPairBase::moveSide(int side) {
    if (!editsAllowed() || dir[0].isEmpty() || dir[1].isEmpty()) return;
    // Under the same parent there is nowhere to move to.
    if (parentOfPath(dir[0]) == parentOfPath(dir[1])) return;
    // The own name placed in the other side's parent: moving "/p/x" next to "/q/y" asks for
    // "/q/x", or for a free variant of it.
    const QString target = freePath(dir[side], replaceLastName(dir[1 - side], lastNameOfPath(dir[side])));
    emit sig_renameNode(lNode[side], target);
}

void DlgFileViewPairBase::deleteSide(int side) {
    if (!editsAllowed()) return;
    // The pair the user pressed Delete on: a refill that runs during the repaint below
    // must not turn it into the next pair.
    const auto node = lNode[side];
    // The dialog stays disabled after this function; the next startFill() enables it. A second
    // press on Delete therefore cannot reach the pair.
    setEnabled(false);
    update();
    QCoreApplication::processEvents();
    // Takes the viewer off the screen before the request to delete goes out.
    actDlgImageViewer->setChecked(false);
    slotPopupDlgImageViewer();
    emit sig_returnDeleteNode(node);
}

// selectedItems() returns one item per selected cell, so a fully selected row turns up several
// times. The list of rows seen reduces it to one name per row.
QStringList DlgFileViewPairBase::selectedFileNames(int side) const {
    QStringList out;
    QList<int> rows;
    const QTableWidget *t = tables[side];
    for (const QTableWidgetItem *it : t->selectedItems()) {
        const int r = it->row();
        if (rows.contains(r)) continue;
        rows.append(r);
        if (const QTableWidgetItem *n = t->item(r, COL_NAME)) out.append(n->text());
    }
    return out;
}

void DlgFileViewPairBase::moveFiles(int side) {
    // Checked again here, although setEditEnabled() also switches the buttons off.
    if (!editsAllowed() || zip[0] || zip[1]) return;
    const QStringList names = selectedFileNames(side);
    // An empty selection is passed on as an empty list, so the receiver has to cope with it.
    emit sig_moveFileList(lNode[side], names, lNode[1 - side]);
}

// ---- file popups ----

QString DlgFileViewPairBase::currentFileName(int side) const {
    const QTableWidget *t = tables[side];
    const int r = t->currentRow();
    // No current row gives an empty name, which the popup handlers take as nothing to do.
    if (r < 0) return QString();
    const QTableWidgetItem *it = t->item(r, COL_NAME);
    return it ? it->text() : QString();
}

// Fills one side of a hand-over for the viewer. In an archive the text is the member's name and
// the record holds its data; for a single file it is the path; in a folder it is the path of the
// row's file.
void DlgFileViewPairBase::viewerEntry(int side, int row, ViewerHandOver *h) {
    h->side[side] = true;
    h->text[side].clear();
    h->record[side] = FileData();
    h->archive[side].clear();
    if (zip[side]) {
        // An index outside the list, such as one left from a longer pair, gives an empty entry for
        // this side.
        if (row < 0 || row >= files[side].size()) return;
        const QString name = files[side][row];
        h->text[side] = name;
        for (const FileData &m : members[side])
            if (m.name == name) {
                h->record[side] = m;
                return;
            }
        // Not read with the details: this one member only (the older view leaves the archive alone).
        if (style.viewerReadsArchive) h->archive[side] = dir[side];
        return;
    }
    // The side is neither an archive nor a folder, so its own path is what to show and the row
    // does not matter.
    if (!isDir(dir[side])) {
        h->text[side] = dir[side];
        return;
    }
    const QTableWidget *t = tables[side];
    const QTableWidgetItem *it = t->item(row, COL_NAME);
    // A row that does not exist falls back to the first one. An empty folder leaves the text
    // empty.
    if (!it) it = t->item(0, COL_NAME);
    if (it) h->text[side] = dir[side] + QLatin1Char('/') + it->text();
}

// Shows the entries at once if nothing has to be read. Otherwise the members are read on the
// viewer thread and shown when they arrive.
void DlgFileViewPairBase::handToViewer(ViewerHandOver h) {
    // Outdates a read still under way, so a slow member cannot replace what the user chose later.
    // A new fill and clearView() raise the same counter.
    const quint64 serial = ++viewerSerial;
    if (h.archive[0].isEmpty() && h.archive[1].isEmpty()) {
        showInViewer(h);
        return;
    }
    QPointer<DlgFileViewPairBase> self(this);
    // The hand-over is copied into the job, which therefore does not touch the dialog's members
    // from the other thread.
    viewerReader->postLatest([self, h, serial]() mutable {
        for (int s = 0; s < 2; ++s) {
            if (!h.side[s] || h.archive[s].isEmpty()) continue;
            QByteArray bytes;
            // A failed read leaves the record empty, and the viewer is then given the name without
            // data.
            if (!readZipMember(h.archive[s], h.text[s], bytes)) continue;
            h.record[s].name = h.text[s];
            h.record[s].data = bytes;
            h.record[s].size = int(bytes.size());
        }
        JobThread::deliver(self.data(), [self, h, serial] {
            if (self && serial == self->viewerSerial) self->showInViewer(h);
        });
    });
}

// Gives the entries to the viewer and notes in sIVFile what was given. slotIVDeleteFile() compares
// against that note, so the two must be kept in step. Members read from the archive are kept only
// if the side still shows that archive.
void DlgFileViewPairBase::showInViewer(const ViewerHandOver &h) {
    // A member read for the viewer stays until the listing replaces it.
    for (int s = 0; s < 2; ++s)
        if (h.side[s] && !h.archive[s].isEmpty() && !h.record[s].name.isEmpty() && zip[s] && h.archive[s] == dir[s])
            members[s].append(h.record[s]);
    DlgImageViewer *v = DlgImageViewer::getInstance();
    if (h.side[0] && h.side[1]) {
        sIVFile = QStringList{h.text[0], h.text[1]};
        v->setImageAB(h.text[0], h.text[1], h.record[0], h.record[1]);
        return;
    }
    // One side alone was asked for, and the viewer's other half is left as it is.
    const int side = h.side[0] ? 0 : 1;
    if (side == 0)
        v->setImageA(h.text[0], h.record[0]);
    else
        v->setImageB(h.text[1], h.record[1]);
    // Brought to two entries first, so one side can be replaced while the other's note survives.
    if (sIVFile.size() != 2) sIVFile = QStringList{QString(), QString()};
    sIVFile[side] = h.text[side];
}

void DlgFileViewPairBase::popupView(int side) {
    if (!style.filePopups) return;
    // With the viewer off, this switches it on and lets the slot show both sides at their
    // remembered rows. With the viewer on, the code below hands over just this side's current row.
    if (!actDlgImageViewer->isChecked()) {
        actDlgImageViewer->setChecked(true);
        slotPopupDlgImageViewer();
        return;
    }
    ViewerHandOver h;
    // viewerEntry() sets this flag as well, but the other two branches do not go through it.
    h.side[side] = true;
    if (zip[side]) {
        viewerEntry(side, tables[side]->currentRow(), &h);
    } else if (isDir(dir[side])) {
        const QString name = currentFileName(side);
        if (!name.isEmpty()) h.text[side] = dir[side] + QLatin1Char('/') + name;
    } else {
        h.text[side] = dir[side];
    }
    handToViewer(std::move(h));
}

void DlgFileViewPairBase::popupRename(int side) {
    if (!style.filePopups) return;
    if (!editsAllowed() || zip[side]) return;
    const QString oldName = currentFileName(side);
    // The file may have gone since the fill, and there would be nothing left to rename.
    if (oldName.isEmpty() || !QFileInfo::exists(dir[side] + QLatin1Char('/') + oldName)) return;
    QString newName = oldName;
    QString title = trc("Rename");
    // The first test finds the old name itself, so the question is asked at least once. It comes
    // back, under the overlap title, as long as the name given already exists, which includes
    // leaving the old one unchanged.
    while (QFileInfo::exists(dir[side] + QLatin1Char('/') + newName)) {
        bool ok = false;
        const QString text = Prompter::instance()->getText(this, title, trc("FileName="), newName, &ok);
        if (!ok) return;
        newName = text.trimmed();
        if (!isPlainName(newName)) {
            refuseName(newName);
            return;
        }
        title = trc("Rename(overlap)");
    }
    emit sig_renameFile(lNode[side], oldName, newName);
}

void DlgFileViewPairBase::popupDelete(int side) {
    if (!style.filePopups) return;
    if (!editsAllowed() || zip[side]) return;
    const QString name = currentFileName(side);
    if (name.isEmpty()) return;
    // Only asks for the deletion; the node tells the receiver which folder is meant.
    emit sig_deleteFile(lNode[side], name);
}

void DlgFileViewPairBase::popupRenumber(int side) {
    if (!style.filePopups) return;
    if (!editsAllowed() || zip[side]) return;
    // Read from the table, in row order, and passed to the dialog by pointer together with the
    // list that receives the new names.
    QStringList names;
    for (int r = 0; r < tables[side]->rowCount(); ++r)
        if (const QTableWidgetItem *it = tables[side]->item(r, COL_NAME)) names.append(it->text());
    QStringList newNames = names;
    QStringList result;
    {
        DlgFileRenameDetailBase dlg(this);
        dlg.setRenameList(dir[side], &names, &newNames);
        if (Prompter::instance()->exec(&dlg) != QDialog::Accepted) return;
    }
    // Maps old names to new ones, so the result can be built in the order of files[side] whatever
    // order the dialog worked in. A name without an entry maps to itself.
    QHash<QString, QString> map;
    for (int i = 0; i < names.size() && i < newNames.size(); ++i) map.insert(names[i], newNames[i]);
    for (const QString &f : files[side]) result.append(map.value(f, f));
    // The dialog was accepted without a change, so no signal is sent.
    if (result == files[side]) return;
    // Just the changed names are checked. One refusal stops the whole action, so a list is never
    // renamed in part from here.
    for (int i = 0; i < result.size(); ++i)
        if (result[i] != files[side][i] && !isPlainName(result[i])) {
            refuseName(result[i]);
            return;
        }
    // The list is as long as files[side] and in the same order, with unchanged names included.
    emit sig_renameFileAll(lNode[side], result);
}

// Handles a double click: finds the row that belongs to it on the other side, selects both and
// opens the viewer on them. The mode in iDCView decides how the other row is found.
void DlgFileViewPairBase::viewActIndex(int side, int row, int) {
    const int other = 1 - side;
    int otherRow = row;
    if (iDCView == 1) {
        // Limited to the other table's last row: row 7 against a table of 5 rows gives 4. An empty
        // table gives -1, which the code below tolerates.
        otherRow = row < tables[other]->rowCount() ? row : tables[other]->rowCount() - 1;
        viewIdx[other] = otherRow;
    } else if (iDCView == 2) {
        const QTableWidgetItem *another = tables[side]->item(row, COL_ANOTHER);
        // The Another cell holds the partner's file name, which is searched for in the other
        // side's list. If there is none, the same row number is used when it exists there, else
        // row 0.
        const int found = another ? files[other].indexOf(another->text()) : -1;
        otherRow = found >= 0 ? found : (row < files[other].size() ? row : 0);
        viewIdx[other] = otherRow;
    }
    // In free mode the other side's remembered index was not touched, so the viewer keeps its
    // earlier file there and changes just this half.
    viewIdx[side] = row;
    const int rows[2] = {side == 0 ? row : otherRow, side == 0 ? otherRow : row};
    for (int s = 0; s < 2; ++s) {
        QTableWidget *t = tables[s];
        // Moves the current cell without selecting it; the selection is then built afresh with
        // selectRow(), so the two steps do not add up.
        if (QTableWidgetItem *it = t->item(rows[s], COL_NAME))
            t->setCurrentItem(it, QItemSelectionModel::NoUpdate);
        t->clearSelection();
        if (rows[s] >= 0 && rows[s] < t->rowCount()) t->selectRow(rows[s]);
    }
    actDlgImageViewer->setChecked(true);
    // Reads the indexes stored above, so it has to come after them.
    slotPopupDlgImageViewer();
}

// ---- image viewer ----

void DlgFileViewPairBase::slotPopupDlgImageViewer() {
    // Brings the viewer in line with the action's check mark. Code that sets the mark itself has
    // to call this afterwards, since setChecked() does not trigger it.
    if (!actDlgImageViewer->isChecked()) {
        if (DlgImageViewer::hasInstance()) DlgImageViewer::getInstance()->hide();
        return;
    }
    DlgImageViewer *v = DlgImageViewer::getInstance();
    v->show();
    v->raise();
    v->activateWindow();
    ViewerHandOver h;
    // Both sides are handed over at the rows last chosen by double click, or row 0 after
    // clearView().
    for (int s = 0; s < 2; ++s) viewerEntry(s, viewIdx[s], &h);
    handToViewer(std::move(h));
}

void DlgFileViewPairBase::hideDlgImageViewer() {
    actDlgImageViewer->setChecked(false);
    slotPopupDlgImageViewer();
}

void DlgFileViewPairBase::slotIVDeleteFile(int side) {
    // Without two noted entries there is nothing of ours in the viewer. showPendingPair() clears
    // the note, so a request for an earlier pair ends here.
    if (sIVFile.size() != 2 || side < 0 || side > 1 || !editsAllowed()) return;
    // The viewer may show another window's pair by now: only our own entries count.
    const DlgImageViewer *v = DlgImageViewer::getInstance();
    if (v->shownPath(0) != sIVFile[0] || v->shownPath(1) != sIVFile[1]) return;
    QString name = sIVFile[side];
    if (name.isEmpty()) return;
    // A folder entry is a full path and loses the folder: "/p/x/a.jpg" under "/p/x" becomes
    // "a.jpg". A path outside the folder is ignored. For an archive the entry already is the
    // member's name.
    if (!zip[side]) {
        const QString prefix = dir[side] + QLatin1Char('/');
        if (!name.startsWith(prefix)) return;
        name = name.mid(prefix.size());
    }
    // The note is spent: a second request has no effect until something has been shown again.
    sIVFile.clear();
    emit sig_deleteFile(lNode[side], name);
}

// ---- thumbnails ----

ThreadFrmImage *DlgFileViewPairBase::createThreadFrmImage() {
    // Created at the first request for a thumbnail, so a view without thumbnails has no loader.
    // When the loader ends, slotTrFrmImageEnd() clears the pointer and a later request starts a
    // new one.
    if (!trFrmImage) {
        trFrmImage = new ThreadFrmImage(sizeThumb.width(), sizeThumb.height());
        connect(trFrmImage, &QThread::finished, this, &DlgFileViewPairBase::slotTrFrmImageEnd);
        connect(trFrmImage, &ThreadFrmImage::sig_image, this, &DlgFileViewPairBase::slotTrFrmImageSetImage);
        trFrmImage->start(QThread::InheritPriority);
    }
    return trFrmImage;
}

// Requests thumbnails for the rows in sight and no others. Besides scrolling, it is called
// directly after a fill and after a change of size, with an argument that is not used.
void DlgFileViewPairBase::slotTableVScrollValueChanged(int) {
    if (!bViewThumb) return;
    for (int s = 0; s < 2; ++s) {
        QTableWidget *t = tables[s];
        // rowAt() gives -1 where there is no row. At the top that means starting from 0, at the
        // bottom that the list ends before the window does.
        int first = t->rowAt(0);
        if (first < 0) first = 0;
        int last = t->rowAt(t->height());
        if (last < 0) last = t->rowCount() - 1;
        for (int r = first; r <= last && r < files[s].size(); ++r) {
            // The same "folder/name" form is what slotTrFrmImageSetImage() takes apart to find the
            // row again.
            const QString key = dir[s] + QLatin1Char('/') + files[s][r];
            if (!zip[s] && !QFileInfo::exists(key)) continue;
            QTableWidgetItem *thumb = itemAt(t, r, COL_THUMB);
            // A row that already has its picture is not requested again, so scrolling back and
            // forth costs little.
            if (!thumb->icon().isNull()) continue;
            if (zip[s])
                createThreadFrmImage()->appendMemberPath(dir[s], files[s][r]);
            else
                createThreadFrmImage()->appendFilePath(key);
        }
    }
}

void DlgFileViewPairBase::slotTrFrmImageSetImage(QString key, QImage image) {
    QMutexLocker lock(&mutexThumb);
    int side = -1;
    int best = -1;
    // With sides "/p" and "/p/sub", the key "/p/sub/a.jpg" matches both. The prefix "/p/sub/" with
    // 7 characters beats "/p/" with 3, so the picture goes to the second side, under the name
    // "a.jpg".
    for (int s = 0; s < 2; ++s) {
        if (dir[s].isEmpty()) continue;
        const QString prefix = dir[s] + QLatin1Char('/');
        // A side below the other one: the longer matching prefix names the right table.
        if (key.startsWith(prefix) && prefix.size() > best) {
            side = s;
            best = prefix.size();
        }
    }
    // A picture that lies under neither folder, such as a late one from an earlier pair, is
    // dropped.
    if (side < 0) return;
    const QString name = key.mid(best);
    QTableWidget *t = tables[side];
    const QIcon icon(QPixmap::fromImage(image));
    for (int r = 0; r < t->rowCount(); ++r) {
        const QTableWidgetItem *n = t->item(r, COL_NAME);
        if (!n || n->text() != name) continue;
        QTableWidgetItem *thumb = itemAt(t, r, COL_THUMB);
        if (thumb->icon().isNull()) thumb->setIcon(icon);
        // The row grows to the height of the icon. beginRows() sets the row count to 0 to get rid
        // of these heights.
        t->resizeRowToContents(r);
    }
}

// Throws away the pictures by putting empty cells in their place, lets the rows shrink and
// requests those in sight again. With thumbnails off the request does nothing.
void DlgFileViewPairBase::slotReThumb() {
    for (DFVBTableWidget *t : tables) {
        for (int r = 0; r < t->rowCount(); ++r) t->setItem(r, COL_THUMB, new QTableWidgetItem());
        t->resizeRowsToContents();
    }
    slotTableVScrollValueChanged(0);
    for (DFVBTableWidget *t : tables) t->resizeColumnToContents(COL_THUMB);
}

void DlgFileViewPairBase::slotPopupViewThumb(bool on) {
    bViewThumb = on;
    for (DFVBTableWidget *t : tables) {
        if (on) {
            t->horizontalHeader()->show();
            t->showColumn(COL_THUMB);
        } else {
            // Counterpart of the rule in slotPopupFileInfoDetail(): the header disappears only if
            // the details are off too.
            if (!bFileInfoDetail) t->horizontalHeader()->hide();
            t->hideColumn(COL_THUMB);
            t->horizontalHeader()->resizeSections(QHeaderView::Stretch);
        }
    }
    slotReThumb();
}

void DlgFileViewPairBase::slotViewThumbSize(QAction *action) {
    const QSize old = sizeThumb;
    // Starts from the present width, which is kept when the custom question is cancelled.
    int s = old.width();
    if (action == actThumbSize1)
        s = settings()->getInt(VIEW_THUMBNAIL_SIZE1);
    else if (action == actThumbSize2)
        s = settings()->getInt(VIEW_THUMBNAIL_SIZE2);
    else if (action == actThumbSize3)
        s = settings()->getInt(VIEW_THUMBNAIL_SIZE3);
    else if (action == actThumbSizeCustom) {
        bool ok = false;
        // A thumbnail larger than 1024 pixels only costs memory.
        const int v = Prompter::instance()->getInt(this, trc("Thumbnail Size"), trc("val="), qBound(0, s, 1024), 0,
                                                   1024, 1, &ok);
        if (ok) s = qBound(0, v, 1024);
    }
    sizeThumb = QSize(s, s);
    for (DFVBTableWidget *t : tables) t->setIconSize(sizeThumb);
    if (trFrmImage) trFrmImage->setImageSize(s, s);
    // Larger icons need new pictures, since a QIcon is not drawn larger than its pixmap. For a
    // smaller size the present ones are scaled down, and just the rows still without one are
    // requested.
    if (s > old.width() || s > old.height())
        slotReThumb();
    else
        slotTableVScrollValueChanged(0);
}

void DlgFileViewPairBase::slotTrFrmImageEnd() {
    QMutexLocker lock(&mutexThumb);
    // The pointer may already have been cleared by the time the finished signal is handled.
    if (!trFrmImage) return;
    ThreadFrmImage::retire(trFrmImage, this);
    trFrmImage = nullptr;
}

// ---- double click and scrolling ----

void DlgFileViewPairBase::slotDCView(QAction *action) {
    const int old = iDCView;
    if (action == actDCSameIndex)
        iDCView = 1;
    else if (action == actDCPairIndex)
        iDCView = 2;
    else if (action == actDCFree)
        iDCView = 3;
    // The scroll bars run together only in mode 1. The link is changed when the mode enters or
    // leaves 1; moving between 2 and 3 needs nothing.
    if (iDCView == 1 && old != 1) connectSliders(true);
    if (iDCView != 1 && old == 1) connectSliders(false);
    settings()->setInt(IMG_VIEW_MODE_ENUM, iDCView);
}

void DlgFileViewPairBase::slot_slider_H(int v) {
    // This also sets the bar that sent the signal. A bar that already has the value emits nothing,
    // which ends the exchange between the two.
    for (DFVBTableWidget *t : tables) t->horizontalScrollBar()->setValue(v);
}

void DlgFileViewPairBase::slot_slider_V(int v) {
    for (DFVBTableWidget *t : tables) t->verticalScrollBar()->setValue(v);
}

// ---- events ----

void DlgFileViewPairBase::closeEvent(QCloseEvent *e) {
    actDlgImageViewer->setChecked(false);
    slotPopupDlgImageViewer();
    // Saved before the base class handles the event, while the window is still open.
    saveDialogState();
    QDialog::closeEvent(e);
}

void DlgFileViewPairBase::contextMenuEvent(QContextMenuEvent *e) {
    if (childAt(e->pos()) == deleteABButtonExt) {
        e->ignore();
        return;
    }
    e->accept();
    // The viewer can be closed in its own window, so the check mark is brought up to date before
    // the menu is seen.
    actDlgImageViewer->setChecked(DlgImageViewer::hasInstance() && DlgImageViewer::getInstance()->isVisible());
    menuPopup->exec(e->globalPos());
}

void DlgFileViewPairBase::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // Another pair dialog may have stored a different layout since this one was last seen, so the
    // settings are read at each show.
    restoreDialogState();
}

void DlgFileViewPairBase::hideEvent(QHideEvent *e) {
    saveDialogState();
    QDialog::hideEvent(e);
}
