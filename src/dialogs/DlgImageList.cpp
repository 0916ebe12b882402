/*
 * Shows the images of a folder as a list beside a pane with the chosen one, with zoom, rotation
 * and paging. setDirFile has a worker list the folder; listArrived then fills the list and asks
 * for the current image. redrawImage has a second worker decode and rotate it, imageArrived keeps
 * the result, and showImage scales it into the pane. The index iCurrent into lImagePath ties list,
 * pane and buttons together. Worker results can arrive late, so each is checked against the
 * present folder, path or rotation before use. Combo boxes hold the view choices, and the popup
 * menu acts through them.
 */
#include "DlgImageList.h"

#include "AppSettings.h"
#include "AuxFile.h"
#include "JobThread.h"
#include "Prompter.h"
#include "ScrollAreaDIL.h"
#include "ThreadImgListImage.h"
#include "ViewerRender.h"
#include "ImageDecode.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMap>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QVBoxLayout>

#include <cmath>

namespace {


// Looks texts up under the context "DlgImageListBase", while tr() in this class uses
// "DlgImageList". The context named in QT_TRANSLATE_NOOP has to match the lookup, or the
// translation is not found.
QString formText(const char *text) {
    return QCoreApplication::translate("DlgImageListBase", text);
}

// Zoom factors of the fixed zoom types 1 .. 14.
const double kZoomFactor[] = {0, 0.1, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 4.0, 8.0, 16.0, 24.0, 32.0, 64.0};
// Ordered by zoom type, with type i at index i - 1. The macro merely marks the texts; tr()
// translates them when the dialog is built. The last three fit the image to the pane and so have
// no entry in kZoomFactor.
const char *const kZoomNames[] = {
    QT_TRANSLATE_NOOP("DlgImageList", "10%"),      QT_TRANSLATE_NOOP("DlgImageList", "25%"),
    QT_TRANSLATE_NOOP("DlgImageList", "50%"),      QT_TRANSLATE_NOOP("DlgImageList", "75%"),
    QT_TRANSLATE_NOOP("DlgImageList", "100%"),     QT_TRANSLATE_NOOP("DlgImageList", "125%"),
    QT_TRANSLATE_NOOP("DlgImageList", "150%"),     QT_TRANSLATE_NOOP("DlgImageList", "200%"),
    QT_TRANSLATE_NOOP("DlgImageList", "400%"),     QT_TRANSLATE_NOOP("DlgImageList", "800%"),
    QT_TRANSLATE_NOOP("DlgImageList", "1600%"),    QT_TRANSLATE_NOOP("DlgImageList", "2400%"),
    QT_TRANSLATE_NOOP("DlgImageList", "3200%"),    QT_TRANSLATE_NOOP("DlgImageList", "6400%"),
    QT_TRANSLATE_NOOP("DlgImageList", "withinW"),  QT_TRANSLATE_NOOP("DlgImageList", "withinH"),
    QT_TRANSLATE_NOOP("DlgImageList", "withinWxH")};
// The order carries meaning: setClickMode and setWheelMode take the index modulo 3 as the action
// and an index of 3 or more as reversed. A new action would have to change that arithmetic too.
const char *const kMouseActs[] = {
    QT_TRANSLATE_NOOP("DlgImageList", "Move"),   QT_TRANSLATE_NOOP("DlgImageList", "Zoom"),
    QT_TRANSLATE_NOOP("DlgImageList", "Page"),   QT_TRANSLATE_NOOP("DlgImageList", "Move-R"),
    QT_TRANSLATE_NOOP("DlgImageList", "Zoom-R"), QT_TRANSLATE_NOOP("DlgImageList", "Page-R")};
// A zoom type, not a combo box row: kZoomFactor[5] is 1.0, and the matching row is 4.
constexpr int ZOOM_100 = 5;
// Must equal the number of entries in kZoomNames, as the constructor reads that array up to this
// count.
constexpr int ZOOM_TYPES = 17;

} // namespace

// The order of steps matters. The combo boxes are filled before their signals are connected, so
// that going from no entry to the first one calls no handler. The stored settings are loaded after
// connecting, while bBuilding still keeps the handlers from redrawing.
DlgImageList::DlgImageList()
    : ToolDialog({DLG_IMAGE_LIST_X, DLG_IMAGE_LIST_Y, DLG_IMAGE_LIST_W, DLG_IMAGE_LIST_H}), decoder(new JobThread()),
      lister(new JobThread()) {
    for (int i = 1; i <= ZOOM_TYPES; ++i) {
        lZoomType << i;
        lZoomName << tr(kZoomNames[i - 1]);
    }
    // The steps of zooming in and out cover the fixed factors and leave out the fit types 15 to
    // 17, which have no neighbour in size.
    for (int i = 1; i <= 14; ++i)
        lZoomStep << i;
    buildForm();
    // The list's own sizes are saved before an icon mode changes them; redrawList puts them back
    // for the text mode.
    szListIcon = list->iconSize();
    szListGrid = list->gridSize();
    cmbList->addItems({tr("text only"), tr("icon only"), tr("icon & text")});
    for (int s : lIconSize)
        cmbIconSize->addItem(QString::number(s));
    cmbZoom->addItems(lZoomName);
    cmbRot->addItems(lRotName);
    for (const char *t : kMouseActs) {
        cmbClick->addItem(tr(t));
        cmbWheel->addItem(tr(t));
    }
    connect(pScrollArea, &ScrollAreaDIL::sig_zoomIn, this, &DlgImageList::slotZoomIn);
    connect(pScrollArea, &ScrollAreaDIL::sig_zoomOut, this, &DlgImageList::slotZoomOut);
    connect(pScrollArea, &ScrollAreaDIL::sig_nextPage, this, &DlgImageList::slotNextPage);
    connect(pScrollArea, &ScrollAreaDIL::sig_prevPage, this, &DlgImageList::slotPrevPage);
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    // Needs the combo boxes and lZoomName to be ready, since the menu entries are built from the
    // same texts and keep pointers to the boxes.
    buildMenu();
    connect(cmbList, &QComboBox::currentIndexChanged, this, &DlgImageList::on_cmbList_currentIndexChanged);
    connect(cmbIconSize, &QComboBox::currentIndexChanged, this,
            &DlgImageList::on_cmbIconSize_currentIndexChanged);
    connect(cmbZoom, &QComboBox::currentIndexChanged, this, &DlgImageList::on_cmbZoom_currentIndexChanged);
    connect(cmbRot, &QComboBox::currentIndexChanged, this, &DlgImageList::on_cmbRot_currentIndexChanged);
    connect(cmbClick, &QComboBox::currentIndexChanged, this, &DlgImageList::on_cmbClick_currentIndexChanged);
    connect(cmbWheel, &QComboBox::currentIndexChanged, this, &DlgImageList::on_cmbWheel_currentIndexChanged);
    connect(btnStart, &QPushButton::clicked, this, &DlgImageList::on_btnStart_clicked);
    connect(btnBefore, &QPushButton::clicked, this, &DlgImageList::on_btnBefore_clicked);
    connect(btnNext, &QPushButton::clicked, this, &DlgImageList::on_btnNext_clicked);
    connect(btnEnd, &QPushButton::clicked, this, &DlgImageList::on_btnEnd_clicked);
    connect(list, &QListWidget::itemSelectionChanged, this, &DlgImageList::on_list_itemSelectionChanged);
    // Moving the splitter changes the pane's size, on which the fit types depend. The image is
    // scaled anew from imgView without another decode.
    connect(pSplitter, &QSplitter::splitterMoved, this, [this] { showImage(); });
    setAcceptDrops(true);
    restorePlace();
    loadViewSettings();
    // From here on a change in a combo box redraws the list or the image.
    bBuilding = false;
}

// The workers are ended in the body, while the dialog's members still exist, and the icon loader
// is let go after them.
DlgImageList::~DlgImageList() {
    lister.reset(); // waits for a listing under way
    decoder.reset(); // waits for a decode under way
    stopLoader();
    forget(this);
}

void DlgImageList::buildForm() {
    setObjectName(QStringLiteral("DlgImageListBase"));
    resize(802, 286);
    setWindowTitle(formText(QT_TRANSLATE_NOOP("DlgImageListBase", "DlgImageList")));
    auto *verticalLayout = new QVBoxLayout(this);
    frmComBtn = new QFrame(this);
    frmComBtn->setObjectName(QStringLiteral("frmComBtn"));
    frmComBtn->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    frmComBtn->setFrameShape(QFrame::StyledPanel);
    frmComBtn->setFrameShadow(QFrame::Raised);
    auto *horizontalLayout = new QHBoxLayout(frmComBtn);
    horizontalLayout->setSpacing(3);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    // The two helpers append to the row in call order, so the order of the calls below is the
    // order on screen.
    auto combo = [&](const char *name, const char *tip) {
        auto *c = new QComboBox(frmComBtn);
        c->setObjectName(QString::fromLatin1(name));
        c->setToolTip(formText(tip));
        horizontalLayout->addWidget(c);
        return c;
    };
    auto button = [&](const char *name, const char *text, const char *tip) {
        auto *b = new QPushButton(formText(text), frmComBtn);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(formText(tip));
        horizontalLayout->addWidget(b);
        return b;
    };
    cmbList = combo("cmbList", QT_TRANSLATE_NOOP("DlgImageListBase", "Set List View Mode"));
    cmbIconSize = combo("cmbIconSize", QT_TRANSLATE_NOOP("DlgImageListBase", "Set Icon Size"));
    horizontalLayout->addItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    btnStart = button("btnStart", QT_TRANSLATE_NOOP("DlgImageListBase", "| <-"),
                      QT_TRANSLATE_NOOP("DlgImageListBase", "Jump Start"));
    btnBefore = button("btnBefore", QT_TRANSLATE_NOOP("DlgImageListBase", "<-"),
                       QT_TRANSLATE_NOOP("DlgImageListBase", "Prev"));
    btnNext = button("btnNext", QT_TRANSLATE_NOOP("DlgImageListBase", "->"),
                     QT_TRANSLATE_NOOP("DlgImageListBase", "Next"));
    btnEnd = button("btnEnd", QT_TRANSLATE_NOOP("DlgImageListBase", "-> |"),
                    QT_TRANSLATE_NOOP("DlgImageListBase", "Jump End"));
    horizontalLayout->addItem(new QSpacerItem(40, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    cmbZoom = combo("cmbZoom", QT_TRANSLATE_NOOP("DlgImageListBase", "Set Zoom Rate"));
    cmbRot = combo("cmbRot", QT_TRANSLATE_NOOP("DlgImageListBase", "Set Rot Angle"));
    horizontalLayout->addItem(new QSpacerItem(40, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    cmbClick = combo("cmbClick", QT_TRANSLATE_NOOP("DlgImageListBase", "Set Mouse Click Action"));
    cmbWheel = combo("cmbWheel", QT_TRANSLATE_NOOP("DlgImageListBase", "Set Mouse Wheel Action"));
    verticalLayout->addWidget(frmComBtn);

    auto *hLayoutSplit = new QHBoxLayout();
    hLayoutSplit->setObjectName(QStringLiteral("hLayoutSplit"));
    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("list"));
    list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    pScrollArea = new ScrollAreaDIL(this);
    pScrollArea->setObjectName(QStringLiteral("ScrollAreaDIL"));
    pScrollArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    pSplitter = new QSplitter(Qt::Horizontal, this);
    pSplitter->addWidget(list);
    pSplitter->addWidget(pScrollArea);
    hLayoutSplit->addWidget(pSplitter);
    // Starting proportions only; loadViewSettings replaces them with the stored sizes.
    pSplitter->setSizes({50, 100});
    verticalLayout->addLayout(hLayoutSplit);
}

void DlgImageList::buildMenu() {
    menuPopup = new QMenu(this);
    actOpenDir = menuPopup->addAction(tr("Open Dir"), this, &DlgImageList::slotOpenDir);
    actOpenDir->setStatusTip(tr("Open Directory"));
    actOpenDir->setVisible(false);
    actOpenFile = menuPopup->addAction(tr("Open File"), this, &DlgImageList::slotOpenFile);
    actOpenFile->setStatusTip(tr("Open File"));
    actOpenFile->setVisible(false);
    menuPopup->addSeparator();
    actViewButtonFrame =
        menuPopup->addAction(tr("View Button Frame"), this, &DlgImageList::slotViewButtonFrame);
    actViewButtonFrame->setStatusTip(tr("ON/OFF Button Frame"));
    actViewButtonFrame->setCheckable(true);
    actViewButtonFrame->setChecked(true);
    menuPopup->addSeparator();

    // A menu of choices that stand for the entries of a combo box: picking one picks the same
    // entry there, and the combo box does the work.
    auto groupMenu = [&](const QString &title, const QStringList &texts, const QStringList &tips,
                         QComboBox *combo) {
        QMenu *m = menuPopup->addMenu(title);
        auto *g = new QActionGroup(this);
        for (int i = 0; i < texts.size(); ++i) {
            QAction *a = m->addAction(texts[i]);
            if (i < tips.size()) a->setStatusTip(tips[i]);
            a->setCheckable(true);
            g->addAction(a);
        }
        // The entries were added in the order of the combo box, so the position in the group is
        // the row to select. Picking the entry that is already current changes no index and
        // therefore triggers no redraw.
        connect(g, &QActionGroup::triggered, combo, [g, combo](QAction *a) {
            const int i = int(g->actions().indexOf(a));
            if (i >= 0) combo->setCurrentIndex(i);
        });
        return g;
    };
    groupListType =
        groupMenu(tr("ListType ..."), {tr("text only"), tr("icon only"), tr("icon & text")},
                  {tr("filename only"), tr("file image only"), tr("filename and file image")}, cmbList);
    QStringList sizes;
    for (int s : lIconSize)
        sizes << QString::number(s);
    groupIconSize = groupMenu(tr("IconSize ..."), sizes, {}, cmbIconSize);
    menuPopup->addSeparator();
    QMenu *file = menuPopup->addMenu(tr("File ..."));
    groupFile = new QActionGroup(this);
    // These are commands, not choices. The group serves to bring them to one slot, slotFileGroup,
    // which tells them apart by pointer.
    groupFile->setExclusive(false);
    auto fileAct = [&](const QString &t, const QString &tip) {
        QAction *a = file->addAction(t);
        a->setStatusTip(tip);
        groupFile->addAction(a);
        return a;
    };
    actStart = fileAct(tr("Start"), tr("Start Page"));
    actPrev = fileAct(tr("Prev"), tr("Prave Page"));
    actNext = fileAct(tr("Next"), tr("Next Page"));
    actEnd = fileAct(tr("End"), tr("End Page"));
    file->addSeparator();
    actSortAscii = fileAct(tr("Sort Ascii"), tr("Sort FileName with ASCII"));
    actSortNumber = fileAct(tr("Sort Number"), tr("Sort FileName with NUMBER"));
    menuPopup->addSeparator();
    groupZoom = groupMenu(tr("Zoom ..."), lZoomName, {}, cmbZoom);
    groupRot = groupMenu(tr("Rotate ..."), lRotName, {}, cmbRot);
    menuPopup->addSeparator();
    QStringList acts;
    for (const char *t : kMouseActs)
        acts << tr(t);
    groupClick = groupMenu(tr("Mouse Click Act ..."), acts, {}, cmbClick);
    groupWheel = groupMenu(tr("Mouse Wheel Act ..."), acts, {}, cmbWheel);
    QAction *sens =
        menuPopup->addAction(tr("Mouse Wheel Sensitive"), this, &DlgImageList::slotMouseWheelSensitive);
    sens->setStatusTip(tr("Set Mouse Wheel Sensitive"));

    connect(groupFile, &QActionGroup::triggered, this, &DlgImageList::slotFileGroup);
}

// Puts the dialog into its empty state with the stored view. Values are clamped before use as an
// index, so a stored list mode of 7 becomes 2. Folder and rotation are not among the settings.
void DlgImageList::loadViewSettings() {
    strImageDir.clear();
    lImagePath.clear();
    iCurrent = -1;
    actViewButtonFrame->setChecked(settingBool(DLG_IL_VIEW_BUTTON_FRAME));
    frmComBtn->setVisible(actViewButtonFrame->isChecked());
    iListType = qBound(0, settingInt(DLG_IL_LIST_VIEW_MODE), 2);
    cmbList->setCurrentIndex(iListType);
    iIconSize = qBound(0, settingInt(DLG_IL_ICON_SIZE), int(lIconSize.size()) - 1);
    cmbIconSize->setCurrentIndex(iIconSize);
    // Set here as well as in the handler: if the stored mode is 0, the combo box already stands at
    // 0, its index does not change and the handler does not run.
    cmbIconSize->setEnabled(iListType != 0);
    // 0 stands for 100 %; a stored value that is no zoom type at all is taken as 100 % too.
    int zoom = settingInt(DLG_IL_ZOOM_TYPE);
    if (zoom < 1 || zoom > ZOOM_TYPES) zoom = ZOOM_100;
    iZoomType = zoom;
    // Zoom types count from 1 and rows from 0, so type 5 is found at row 4.
    cmbZoom->setCurrentIndex(int(lZoomType.indexOf(iZoomType)));
    iRotAngle = 0;
    // Called directly for the same reason: selecting row 0 when it is already current sends no
    // signal, and the pane would not be told its mode.
    setClickMode(qBound(0, settingInt(DLG_IL_MOUSE_CLICK_MODE), 5));
    cmbClick->setCurrentIndex(iMouseClickMode);
    setWheelMode(qBound(0, settingInt(DLG_IL_MOUSE_WHEEL_MODE), 5));
    cmbWheel->setCurrentIndex(iMouseWheelMode);
    fWheelSensitive = float(settingInt(DLG_IL_MOUSE_WHEEL_SENSITIVE));
    pScrollArea->fWheelFactor = fWheelSensitive;
    bInitScrollAtRedraw = settingBool(DLG_IL_INIT_SCROLL_AT_REDRAW);
    pSplitter->setSizes({settingInt(DLG_IL_SPLIT_SIZE0), settingInt(DLG_IL_SPLIT_SIZE1)});
    list->clear();
    imgView = QImage();
}

// Counterpart of loadViewSettings, with the same keys. A zoom type is stored as the type, not as
// the row of its combo box.
void DlgImageList::storeState() {
    AppSettings *s = AppSettings::instance();
    s->setBool(DLG_IL_VIEW_BUTTON_FRAME, actViewButtonFrame->isChecked());
    s->setInt(DLG_IL_LIST_VIEW_MODE, iListType);
    s->setInt(DLG_IL_ICON_SIZE, iIconSize);
    s->setInt(DLG_IL_ZOOM_TYPE, iZoomType);
    s->setInt(DLG_IL_MOUSE_CLICK_MODE, iMouseClickMode);
    s->setInt(DLG_IL_MOUSE_WHEEL_MODE, iMouseWheelMode);
    s->setInt(DLG_IL_MOUSE_WHEEL_SENSITIVE, int(fWheelSensitive));
    s->setBool(DLG_IL_INIT_SCROLL_AT_REDRAW, bInitScrollAtRedraw);
    const QList<int> sizes = pSplitter->sizes();
    s->setInt(DLG_IL_SPLIT_SIZE0, sizes.value(0));
    s->setInt(DLG_IL_SPLIT_SIZE1, sizes.value(1));
}

// Clearing trImage is what makes late signals harmless: both loader slots compare the sender with
// it and drop whatever comes from a retired thread.
void DlgImageList::stopLoader() {
    ThreadImgListImage::retire(trImage, this);
    trImage = nullptr;
}

// Returns before the folder is listed; listArrived does the rest. Until then the path list is
// empty, so paging and redraws find no image to act on. An empty file name, or one that is not in
// the folder, leads to the first image.
void DlgImageList::setDirFile(const QString &dir, const QString &file) {
    stopLoader();
    strImageDir = dir;
    {
        // Clearing a list with a selection would call on_list_itemSelectionChanged, which would
        // overwrite iCurrent and start a redraw in the middle of the change.
        const QSignalBlocker block(list);
        list->clear();
    }
    // A large tree takes a while to list: a worker lists it, and the newest folder asked for wins.
    lImagePath.clear();
    bListing = true;
    // Each request gets its own number. If folder A was asked for as 1 and folder B as 2, an
    // answer carrying 1 no longer equals listSerial and is dropped. Asking for the same folder
    // twice is told apart in this way too, which the path alone could not do.
    const quint64 serial = ++listSerial;
    // Becomes null when the dialog is destroyed, so the delivered call can test whether there is
    // still someone to receive the list.
    QPointer<DlgImageList> self(this);
    lister->postLatest([self, serial, dir, file] {
        QStringList files;
        listFiles(dir, files, true, true);
        // Runs from the end, because removing an entry shifts those after it and a forward loop
        // would skip the next one.
        for (int i = int(files.size()) - 1; i >= 0; --i)
            if (!isImageFile(files.at(i))) files.removeAt(i);
        JobThread::deliver(self.data(), [self, serial, dir, file, files]() mutable {
            if (self) self->listArrived(serial, dir, file, std::move(files));
        });
    });
}

// Takes over the newest listing. An empty folder skips both redraws, yet sigListed is sent so that
// a listener learns the listing is over.
void DlgImageList::listArrived(quint64 serial, const QString &dir, const QString &file, QStringList files) {
    if (serial != listSerial || dir != strImageDir) return;
    bListing = false;
    lImagePath = std::move(files);
    if (!lImagePath.isEmpty()) {
        // The match is on the exact path text, so the file must be written the way listFiles
        // writes it; otherwise indexOf gives -1 and the first image is taken.
        const int at = int(lImagePath.indexOf(file));
        iCurrent = at >= 0 ? at : 0;
        redrawList();
        redrawImage();
    }
    emit sigListed();
}

// Rebuilds the rows in the order of lImagePath. Row i must stay path i, since selection, paging
// and the arriving icons use one index for both. The image pane is not touched; callers that need
// it call redrawImage themselves.
void DlgImageList::redrawList() {
    // Icons of an earlier list, or of a list that shows none, are not wanted any more.
    stopLoader();
    // Stays in force to the end of the method, so that neither clear() nor setCurrentRow() below
    // counts as a choice by the user.
    const QSignalBlocker block(list);
    list->clear();
    list->setResizeMode(QListView::Adjust);
    list->setMovement(QListView::Static);
    const int s = lIconSize.value(iIconSize, 32);
    // Shortens a path to the part below the folder: with "/a/b", "/a/b/c/d.png" becomes "c/d.png".
    // The slash in the test keeps "/a/bc/d.png" from matching.
    auto relative = [this](const QString &p) {
        return p.startsWith(strImageDir + QLatin1Char('/')) ? p.mid(strImageDir.size() + 1) : p;
    };
    if (iListType == 0) {
        list->setViewMode(QListView::ListMode);
        list->setIconSize(szListIcon);
        list->setGridSize(szListGrid);
        list->setSpacing(1);
        for (const QString &p : lImagePath)
            list->addItem(relative(p));
    } else {
        list->setViewMode(QListView::IconMode);
        if (iListType == 1) {
            list->setIconSize(QSize(s, s));
            list->setGridSize(QSize(s + 6, s + 6));
        } else {
            // Icon and text share the cell, so it is 20 pixels taller than in the icon mode: a
            // size of 32 gives icons of 32 x 52 in a grid of 38 x 58.
            list->setIconSize(QSize(s, s + 20));
            list->setGridSize(QSize(s + 6, s + 26));
        }
        // In the icon mode the items have no text but are still added, because slotTrImageSetImage
        // needs a row for each path.
        for (const QString &p : lImagePath)
            list->addItem(iListType == 1 ? QString() : relative(p));
        trImage = new ThreadImgListImage(lImagePath, s, s);
        // Both connections are made before start(), or a quick loader could finish without being
        // heard and trImage would keep pointing at it.
        connect(trImage, &QThread::finished, this, &DlgImageList::slotTrImageEnd);
        connect(trImage, &ThreadImgListImage::sig_image, this, &DlgImageList::slotTrImageSetImage);
        trImage->start(QThread::InheritPriority);
    }
    list->setCurrentRow(iCurrent);
}

void DlgImageList::slotTrImageSetImage(const QString &path, const QImage &image) {
    // An answer a stopped loader sent before it was let go is not for this list.
    if (!trImage || sender() != trImage) return;
    // Looked up by path rather than by a running number, so an icon reaches the right row whatever
    // order the loader works in. The check against count() covers a path that has no row.
    const int i = int(lImagePath.indexOf(path));
    if (i < 0 || i >= list->count()) return;
    // The loader sends a QImage, and the pixmap is made here because QPixmap belongs to the GUI
    // thread.
    list->item(i)->setIcon(QIcon(QPixmap::fromImage(image)));
}

// Reached when the loader of the present list ends. deleteLater() leaves the deletion to the event
// loop, as the thread object is the sender of the signal being handled. A retired loader does not
// lead to sigIconsDone.
void DlgImageList::slotTrImageEnd() {
    if (!trImage || sender() != trImage) return;
    trImage->deleteLater();
    trImage = nullptr;
    emit sigIconsDone();
}

// Works out the size at which an image is drawn, without touching pixels. An empty result means
// there is nothing to draw, and showImage then clears the pane.
QSize DlgImageList::displaySizeFor(const QSize &image, int zoomType, const QSize &pane) {
    if (image.isEmpty()) return QSize(0, 0);
    // Type 5 is left out, as it needs no arithmetic and returns the image size below. Elsewhere
    // the rounded box is fitted once more to keep the proportions: 101 x 50 at 0.5 gives a box of
    // 51 x 25 and a result of 50 x 25.
    if ((zoomType >= 1 && zoomType <= 4) || (zoomType >= 6 && zoomType <= 14)) {
        const double f = kZoomFactor[zoomType];
        const QSize t(int(std::lround(image.width() * f)), int(std::lround(image.height() * f)));
        return image.scaled(t, Qt::KeepAspectRatio);
    }
    if (zoomType < 15 || zoomType > 17) return image;
    const int W = pane.width(), H = pane.height();
    if (W <= 0 || H <= 0) return QSize(0, 0);
    // G and B are height by width of pane and image. G < B means the image is taller in shape than
    // the pane, so at full width it runs over the bottom, while at full height it leaves room at
    // the side.
    const double G = double(H) / W;
    const double B = double(image.height()) / image.width();
    Qt::AspectRatioMode mode = Qt::KeepAspectRatio;
    QSize t;
    if (zoomType == 15) {
        // Expanding makes the width the rule and lets the height exceed the pane. An image of 1000
        // x 2000 in a pane of 400 x 300 first gives 380 x 760; the later cut of 2 pixels and
        // second fit give 379 x 758.
        if (G < B) {
            mode = Qt::KeepAspectRatioByExpanding;
            t = image.scaled(QSize(W - 20, H), mode);
        } else {
            t = image.scaled(QSize(W, H), mode);
        }
    } else if (zoomType == 16) {
        // The mirrored case: a tall image simply fits inside, while a wide one takes its size from
        // the height and may run over the side.
        if (G < B) {
            t = image.scaled(QSize(W, H), mode);
        } else {
            mode = Qt::KeepAspectRatioByExpanding;
            t = image.scaled(QSize(W, H - 20), mode);
        }
    } else {
        t = image.scaled(QSize(W, H), mode);
    }
    // Taking 2 pixels off both sides disturbs the proportions, hence the second fit with the same
    // mode. A pane too small for the cut ends as an empty size.
    t -= QSize(2, 2);
    if (t.width() <= 0 || t.height() <= 0) return QSize(0, 0);
    return image.scaled(t, mode);
}

// Orders by the last run of digits in the file name, so "img2.png" comes before "img10.png", which
// a plain text sort would reverse. Folder names do not count towards the number.
QStringList DlgImageList::sortByNumber(const QStringList &paths) {
    static const QRegularExpression number(QStringLiteral("(\\d+)\\D*$"));
    QMap<int, QStringList> byNumber;
    QStringList rest;
    for (const QString &p : paths) {
        const QRegularExpressionMatch m = number.match(lastNameOfPath(p));
        // Stays false for a name without digits and for a number too large for an int; both kinds
        // go to the rest instead of being sorted as 0.
        bool ok = false;
        const int n = m.hasMatch() ? m.captured(1).toInt(&ok, 10) : 0;
        if (ok)
            byNumber[n].append(p);
        else
            rest.append(p);
    }
    QStringList out;
    // QMap runs through its keys in ascending order. Paths with an equal number, such as
    // "img002.png" and "img2.png", are ordered as text.
    for (auto it = byNumber.begin(); it != byNumber.end(); ++it) {
        QStringList same = it.value();
        same.sort();
        out += same;
    }
    rest.sort();
    return out + rest;
}

// Does the least work that gives the current image: shows what is there, rotates the image already
// decoded, or decodes the file. The last two go to the worker and end in imageArrived, so the pane
// keeps its old content until then.
void DlgImageList::redrawImage() {
    if (iCurrent < 0 || iCurrent >= lImagePath.size()) {
        if (bInitScrollAtRedraw) pScrollArea->setScroll(0, 0);
        return;
    }
    const QString path = lImagePath.at(iCurrent);
    const int rotation = iRotAngle;
    QImage held;
    // A failed decode leaves imgDecoded null and is not taken as held, so choosing that file again
    // makes a new attempt.
    if (path == strDecodedPath && !imgDecoded.isNull()) {
        if (rotation == iShownRotation && !imgView.isNull()) {
            showImage();
            return;
        }
        // With the decoded image passed along, the worker skips the file and just rotates. Copying
        // a QImage shares its pixels, so this costs little.
        held = imgDecoded;
    }
    // The newest choice wins: a decode still waiting is replaced.
    QPointer<DlgImageList> self(this);
    decoder->postLatest([self, path, rotation, held] {
        const QImage decoded = held.isNull() ? decodeImageFile(path) : held;
        const QImage rotated = ViewerRender::transformSide(decoded, rotation, false, false);
        JobThread::deliver(self.data(), [self, path, rotation, decoded, rotated] {
            if (self) self->imageArrived(path, rotation, decoded, rotated);
        });
    });
}

void DlgImageList::imageArrived(const QString &path, int rotation, const QImage &decoded,
                                const QImage &rotated) {
    // Path and rotation are both compared, as either may have changed while the worker was busy.
    if (iCurrent < 0 || iCurrent >= lImagePath.size() || lImagePath.at(iCurrent) != path ||
        rotation != iRotAngle)
        return; // a newer choice is on its way
    // Holds on to the three old images before they are replaced, so that the assignments below do
    // not release the last reference here. The list is then moved into a job, and the pixels are
    // freed on the worker.
    QList<QImage> old{imgDecoded, imgView, pScrollArea->image()};
    strDecodedPath = path;
    imgDecoded = decoded;
    imgView = rotated;
    iShownRotation = rotation;
    showImage();
    // Freeing a large image takes time the GUI thread should not spend.
    decoder->post([old = std::move(old)]() mutable { old.clear(); });
}

// Last step of each redraw, and the only one needed when just the zoom or the pane's size changes.
// It scales from imgView, which is kept at full size, so repeated zooming loses no quality.
void DlgImageList::showImage() {
    if (iCurrent < 0 || iCurrent >= lImagePath.size()) return;
    // Until the current file has arrived from the worker there is nothing to zoom.
    if (lImagePath.at(iCurrent) != strDecodedPath || iShownRotation != iRotAngle) return;
    // A file that could not be decoded arrives as a null image; the old picture is removed so that
    // it does not pass for the current file.
    if (imgView.isNull()) {
        pScrollArea->setImage(QImage());
        pScrollArea->setText(tr("Out of memory: %1 x %2").arg(0).arg(0));
    } else {
        const QSize d = displaySizeFor(imgView.size(), iZoomType, pScrollArea->size());
        if (d.isEmpty()) {
            pScrollArea->setImage(QImage());
            pScrollArea->setText(tr("Out of memory: %1 x %2").arg(d.width()).arg(d.height()));
        } else {
            pScrollArea->setText(QString());
            pScrollArea->setImage(imgView, d);
        }
    }
    // Without this setting the scroll position is not reset here, which lets the user compare the
    // same spot in several images.
    if (bInitScrollAtRedraw) pScrollArea->setScroll(0, 0);
    emit sigRendered();
}

// Common path of the paging buttons and menu entries. The index must lie within lImagePath, which
// the callers check. Signals are blocked while the row is selected, or the selection handler would
// ask for the same image a second time.
void DlgImageList::goTo(int index) {
    iCurrent = index;
    {
        const QSignalBlocker block(list);
        list->setCurrentRow(iCurrent);
    }
    redrawImage();
}

void DlgImageList::slotPopupMenuRedraw() {}

void DlgImageList::on_cmbList_currentIndexChanged(int i) {
    if (i < 0) return;
    iListType = i;
    cmbIconSize->setEnabled(i != 0);
    if (!bBuilding) redrawList();
}

// The text mode has no icons, so the new size is just remembered there and used when an icon mode
// is chosen.
void DlgImageList::on_cmbIconSize_currentIndexChanged(int i) {
    if (i < 0) return;
    iIconSize = i;
    if (!bBuilding && iListType != 0) redrawList();
}

void DlgImageList::on_btnStart_clicked(bool) {
    if (!lImagePath.isEmpty()) goTo(0);
}

void DlgImageList::on_btnEnd_clicked(bool) {
    if (!lImagePath.isEmpty()) goTo(int(lImagePath.size()) - 1);
}

void DlgImageList::on_btnNext_clicked(bool) {
    slotNextPage();
}

void DlgImageList::on_btnBefore_clicked(bool) {
    slotPrevPage();
}

// Stops at the last image instead of wrapping round. With an empty list n - 1 is -1, the value for
// no image.
void DlgImageList::slotNextPage() {
    const int n = int(lImagePath.size());
    if (iCurrent + 1 < n)
        goTo(iCurrent + 1);
    else
        iCurrent = n - 1;
}

// Stops at the first image. With an empty list the index becomes 0, which the range checks in
// redrawImage and showImage still treat as no image.
void DlgImageList::slotPrevPage() {
    if (iCurrent - 1 >= 0)
        goTo(iCurrent - 1);
    else
        iCurrent = 0;
}

// Answers a selection made in the list itself; the code's own selections block this signal. A row
// of -1 is passed on and redrawImage finds it out of range.
void DlgImageList::on_list_itemSelectionChanged() {
    iCurrent = list->currentRow();
    redrawImage();
}

// Zoom needs no worker, as showImage scales the image it already has.
void DlgImageList::on_cmbZoom_currentIndexChanged(int i) {
    if (i < 0 || i >= lZoomType.size()) return;
    iZoomType = lZoomType.at(i);
    if (!bBuilding) showImage();
}

// A rotation needs new pixels, so this goes through redrawImage and not straight to showImage.
void DlgImageList::on_cmbRot_currentIndexChanged(int i) {
    if (i < 0 || i >= lRotAngle.size()) return;
    iRotAngle = lRotAngle.at(i);
    if (!bBuilding) redrawImage();
}

// Splits the row into action and direction: row 4, "Zoom-R", gives action 4 % 3 = 1 with the
// direction reversed, and row 1 gives the same action unreversed.
void DlgImageList::setClickMode(int i) {
    iMouseClickMode = i;
    pScrollArea->iClickAct = i % 3;
    pScrollArea->bClickRev = i >= 3;
}

void DlgImageList::setWheelMode(int i) {
    iMouseWheelMode = i;
    pScrollArea->iWheelAct = i % 3;
    pScrollArea->bWheelRev = i >= 3;
}

void DlgImageList::on_cmbClick_currentIndexChanged(int i) {
    if (i >= 0) setClickMode(i);
}

void DlgImageList::on_cmbWheel_currentIndexChanged(int i) {
    if (i >= 0) setWheelMode(i);
}

// A fit type is no step, so zooming starts from 100 % then: from "withinW" the next type is 6, or
// 125 %. At type 14 the size stays.
void DlgImageList::slotZoomIn() {
    if (!lZoomStep.contains(iZoomType)) iZoomType = ZOOM_100;
    const int c = int(lZoomStep.indexOf(iZoomType));
    if (c >= lZoomStep.size() - 1) return;
    iZoomType = lZoomStep.at(c + 1);
    // The combo box has to follow the new type, but its signal would run showImage once more.
    const QSignalBlocker block(cmbZoom);
    cmbZoom->setCurrentIndex(int(lZoomType.indexOf(iZoomType)));
    showImage();
}

// Mirror of slotZoomIn: from a fit type it goes to type 4, or 75 %, and type 1 is the lower end.
void DlgImageList::slotZoomOut() {
    if (!lZoomStep.contains(iZoomType)) iZoomType = ZOOM_100;
    const int c = int(lZoomStep.indexOf(iZoomType));
    if (c <= 0) return;
    iZoomType = lZoomStep.at(c - 1);
    const QSignalBlocker block(cmbZoom);
    cmbZoom->setCurrentIndex(int(lZoomType.indexOf(iZoomType)));
    showImage();
}

void DlgImageList::slotOpenDir() {
    const QString start = isDir(strImageDir) ? strImageDir : QDir::currentPath();
    const QString d = Prompter::instance()->getExistingDirectory(this, tr("Open Directory"), start);
    if (!d.isEmpty() && isDir(d)) setDirFile(d, QString());
}

// Opens the whole folder of the chosen file and makes that file current. A cancelled prompt gives
// an empty name and changes nothing.
void DlgImageList::slotOpenFile() {
    const QString start = isDir(strImageDir) ? strImageDir : QDir::currentPath();
    const QString f = Prompter::instance()->getOpenFileName(this, tr("Open File"), start, tr("All (*.*)"));
    if (!f.isEmpty() && isFile(f)) setDirFile(parentOfPath(f), f);
}

void DlgImageList::slotViewButtonFrame() {
    frmComBtn->setVisible(actViewButtonFrame->isChecked());
}

void DlgImageList::slotFileGroup(QAction *a) {
    if (a == actStart) {
        on_btnStart_clicked();
    } else if (a == actPrev) {
        slotPrevPage();
    } else if (a == actNext) {
        slotNextPage();
    } else if (a == actEnd) {
        on_btnEnd_clicked();
    } else if (a == actSortAscii || a == actSortNumber) {
        if (a == actSortAscii)
            lImagePath.sort(Qt::CaseSensitive);
        else
            lImagePath = sortByNumber(lImagePath);
        // The old index means another file after sorting, so the view returns to the first one.
        // redrawList also restarts the icon loader with the new order.
        iCurrent = lImagePath.isEmpty() ? -1 : 0;
        redrawList();
        redrawImage();
    }
}

void DlgImageList::slotMouseWheelSensitive() {
    bool ok = false;
    const double v = Prompter::instance()->getDouble(this, tr("Mouse Wheel Sensitive"), tr("Rate="),
                                                     double(fWheelSensitive), 0, 1000, 2, &ok);
    // A cancelled prompt leaves the factor as it was. The pane has its own copy, which must be set
    // along with the member.
    if (!ok) return;
    fWheelSensitive = float(v);
    pScrollArea->fWheelFactor = fWheelSensitive;
}

// The menu's ticks are brought up to date here, just before it can open, because zooming or using
// a combo box does not move them. setChecked() does not send triggered, so the combo boxes are not
// changed in return.
void DlgImageList::contextMenuEvent(QContextMenuEvent *e) {
    auto check = [](QActionGroup *g, int i) {
        const QList<QAction *> acts = g->actions();
        if (i >= 0 && i < acts.size()) acts[i]->setChecked(true);
    };
    check(groupListType, iListType);
    check(groupIconSize, iIconSize);
    check(groupZoom, cmbZoom->currentIndex());
    check(groupRot, cmbRot->currentIndex());
    check(groupClick, cmbClick->currentIndex());
    check(groupWheel, cmbWheel->currentIndex());
    e->accept();
    // Inside the image pane the mouse buttons belong to the pane's own actions.
    if (pScrollArea->rect().contains(pScrollArea->mapFrom(this, e->pos()))) return;
    menuPopup->popup(e->globalPos());
}

// Accepts without calling the base class handler, so closing does not pass through what that would
// do.
void DlgImageList::closeEvent(QCloseEvent *e) {
    e->accept();
}

// Fixed zoom factors do not depend on the pane, so only the fit types from 15 up are scaled again.
void DlgImageList::resizeEvent(QResizeEvent *e) {
    QDialog::resizeEvent(e);
    if (iZoomType >= 15 && !imgView.isNull()) showImage();
}

// Takes exactly one path: a folder opens at its first image, a file opens its folder with that
// file current. Several paths at once are ignored.
void DlgImageList::pathsDropped(const QStringList &paths) {
    if (paths.size() != 1) return;
    const QString &p = paths.first();
    if (isDir(p))
        setDirFile(p, QString());
    else if (isFile(p))
        setDirFile(parentOfPath(p), p);
}
