/*
 * Runs the comparison window for two images: panes A and B, a difference pane C and an overview D
 * that frames the part C shows. Paths and view choices are stored in members, redraw() passes them
 * to the worker as one request, and slotRenderResult() installs the finished pictures.
 * applyDisplaySizes() then scales what is held, so a new zoom rate needs no request. Whoever
 * replaces pictures first collects them with shownImages(), then clears the members and panes, and
 * last hands the collection to worker.release(), so that the window's thread does not free them.
 */
#include "DlgImageViewer.h"

#include "AppSettings.h"
#include "AuxFile.h"
#include "AuxText.h"
#include "Prompter.h"
#include "PushButtonExt.h"
#include "ScrollArea2.h"
#include "ScrollArea3.h"
#include "ViewerRender.h"
#include "WidgetColor.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The one shared dialog. getInstance() creates it on first use, whereas hasInstance() only looks,
// so callers can test for it without bringing the window into being.
DlgImageViewer *gInstance = nullptr;
// Where the cycle of double-click jumps stands; kept across pairs.
int gJumpCounter = 0;

// Looks a text up in the "DlgImageViewerBase" context. tr() searches the class's own context, so a
// form text marked for the Base context has to go through here to find its translation.
QString formText(const char *text) {
    return QCoreApplication::translate("DlgImageViewerBase", text);
}

// The factors, codes and names are parallel tables in menu order: index 1 is 0.25, code -4 and
// "x1/4". An entry added to one must be added to the others at the same place, and the loop bound
// in contextMenuEvent() must grow with them.
const double kZoomFactors[] = {0.125, 0.25, 0.5, 1.0, 2.0, 4.0, 8.0};
const int kZoomCodes[] = {-8, -4, -2, 1, 2, 4, 8};
const char *const kZoomRateNames[] = {
    QT_TRANSLATE_NOOP("DlgImageViewer", "x1/8"), QT_TRANSLATE_NOOP("DlgImageViewer", "x1/4"),
    QT_TRANSLATE_NOOP("DlgImageViewer", "x1/2"), QT_TRANSLATE_NOOP("DlgImageViewer", "x1"),
    QT_TRANSLATE_NOOP("DlgImageViewer", "x2"),   QT_TRANSLATE_NOOP("DlgImageViewer", "x4"),
    QT_TRANSLATE_NOOP("DlgImageViewer", "x8")};

// The menu owns the new action and the group makes it exclusive with its siblings. The slots turn
// an action's position in the group into a value, so the order of these calls matters.
QAction *addGroupAction(QMenu *menu, QActionGroup *group, const QString &text) {
    QAction *a = menu->addAction(text);
    a->setCheckable(true);
    group->addAction(a);
    return a;
}

// Sets the mark without emitting triggered, so bringing the menu in line with the members never
// starts a redraw. An index outside the group, such as -1, clears the marks instead.
void checkIndex(QActionGroup *g, int i) {
    const QList<QAction *> acts = g->actions();
    if (i >= 0 && i < acts.size()) {
        acts[i]->setChecked(true);
    } else {
        for (QAction *a : acts)
            a->setChecked(false);
    }
}

// Inverse of the index * 90 used by the rotation menus: 270 gives 3. A value that is not one of
// the quarter turns falls back to the first entry.
int rotIndex(int rot) {
    return rot == 90 ? 1 : rot == 180 ? 2 : rot == 270 ? 3 : 0;
}

} // namespace

DlgImageViewer *DlgImageViewer::getInstance() {
    if (!gInstance) gInstance = new DlgImageViewer();
    return gInstance;
}

bool DlgImageViewer::hasInstance() {
    return gInstance != nullptr;
}

void DlgImageViewer::deleteInstance() {
    delete gInstance;
    gInstance = nullptr;
}

QString DlgImageViewer::textOutOfMemory(const QSize &size) {
    return tr("Out of memory: %1 x %2").arg(size.width()).arg(size.height());
}

QString DlgImageViewer::textLowMemory() {
    return tr("Low Memory");
}

QString DlgImageViewer::textFileNotFound() {
    return tr("File Not Found");
}

// initView() comes last because it sets marks on actions made by buildMenu() and shows or hides
// frames made by buildForm().
DlgImageViewer::DlgImageViewer() : QDialog(nullptr) {
    buildForm();
    connect(&worker, &ViewerRenderWorker::sigResult, this, &DlgImageViewer::slotRenderResult);
    buildMenu();
    loadDlgState();
    setWindowFlags(windowFlags() | Qt::Tool);
    initView();
}

DlgImageViewer::~DlgImageViewer() {
    // Covers a dialog destroyed by other means than deleteInstance(): without this, getInstance()
    // would hand out a dangling pointer instead of making a new dialog.
    if (gInstance == this) gInstance = nullptr;
}

// Builds the window from top to bottom: delete bar, the two by two grid of panes, file
// information, command buttons. The pane grid alone has a stretch factor, so it takes the spare
// height when the window grows.
void DlgImageViewer::buildForm() {
    if (objectName().isEmpty()) setObjectName(QStringLiteral("DlgImageViewerBase"));
    resize(538, 430);
    setWindowTitle(formText(QT_TRANSLATE_NOOP("DlgImageViewerBase", "DlgImageView")));
    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    frmButtonHeader = new QFrame(this);
    frmButtonHeader->setObjectName(QStringLiteral("frmButtonHeader"));
    frmButtonHeader->setFrameShape(QFrame::StyledPanel);
    frmButtonHeader->setFrameShadow(QFrame::Raised);
    auto *horizontalLayout_6 = new QHBoxLayout(frmButtonHeader);
    horizontalLayout_6->setContentsMargins(0, 0, 0, 0);
    btnDeleteAB =
        new QPushButton(formText(QT_TRANSLATE_NOOP("DlgImageViewerBase", "Del A,B")), frmButtonHeader);
    btnDeleteAB->setObjectName(QStringLiteral("btnDeleteAB"));
    horizontalLayout_6->addItem(new QSpacerItem(219, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout_6->addWidget(btnDeleteAB);
    horizontalLayout_6->addItem(new QSpacerItem(218, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // The two-click button takes the form button's place.
    deleteABButtonExt = new PushButtonExt(frmButtonHeader);
    deleteABButtonExt->setObjectName(QStringLiteral("deleteABButtonExt"));
    deleteABButtonExt->setText(btnDeleteAB->text());
    deleteABButtonExt->setSizePolicy(btnDeleteAB->sizePolicy());
    horizontalLayout_6->removeWidget(btnDeleteAB);
    // With the form button removed, the layout holds just the two spacers, so index 1 places the
    // new button between them and keeps it centred. The old button stays as a hidden child.
    horizontalLayout_6->insertWidget(1, deleteABButtonExt);
    btnDeleteAB->hide();
    connect(deleteABButtonExt, &PushButtonExt::sig_clickL, this, &DlgImageViewer::slot_deleteABButton_clickL);
    connect(deleteABButtonExt, &PushButtonExt::sig_clickR, this, &DlgImageViewer::slot_deleteABButton_clickR);
    verticalLayout->addWidget(frmButtonHeader);

    imageFrame = new QWidget(this);
    imageFrame->setObjectName(QStringLiteral("imageFrame"));
    auto *gridLayout = new QGridLayout(imageFrame);
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    scrollAreaA = new ScrollArea2(imageFrame);
    scrollAreaB = new ScrollArea2(imageFrame);
    scrollAreaC = new ScrollArea2(imageFrame);
    scrollAreaD = new ScrollArea3(imageFrame);
    const char *names[] = {"scrollAreaA", "scrollAreaB", "scrollAreaC", "scrollAreaD"};
    ImageScrollView *panes[] = {scrollAreaA, scrollAreaB, scrollAreaC, scrollAreaD};
    for (int i = 0; i < 4; ++i) {
        panes[i]->setObjectName(QString::fromLatin1(names[i]));
        panes[i]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // The grey is set for all three colour groups; otherwise the background would change when
        // the window loses focus or is disabled.
        QPalette pal = panes[i]->palette();
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            pal.setColor(g, QPalette::Window, Qt::gray);
        panes[i]->setPalette(pal);
        panes[i]->viewport()->setBackgroundRole(QPalette::Window);
        panes[i]->viewport()->setAutoFillBackground(true);
        // Row i / 2 and column i % 2 put A and B side by side on top, with C below A and D below
        // B.
        gridLayout->addWidget(panes[i], i / 2, i % 2);
    }
    scrollAreaD->areaLink = scrollAreaC;
    connect(scrollAreaD, &ScrollArea3::sigScrollStep, this, &DlgImageViewer::slotScrollStep);
    // D is left out: it shows the whole difference and moves the others through sigScrollStep,
    // while the bars of A, B and C drive one another.
    for (ScrollArea2 *p : {scrollAreaA, scrollAreaB, scrollAreaC}) {
        connect(p->horizontalScrollBar(), &QScrollBar::valueChanged, this, &DlgImageViewer::slot_slider_H);
        connect(p->verticalScrollBar(), &QScrollBar::valueChanged, this, &DlgImageViewer::slot_slider_V);
    }
    verticalLayout->addWidget(imageFrame, 1);

    frmInfo = new QFrame(this);
    frmInfo->setObjectName(QStringLiteral("frmInfo"));
    frmInfo->setFrameShape(QFrame::StyledPanel);
    frmInfo->setFrameShadow(QFrame::Raised);
    frmInfo->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *gridLayout_2 = new QGridLayout(frmInfo);
    gridLayout_2->setSpacing(3);
    gridLayout_2->setContentsMargins(3, 3, 3, 3);
    auto addLabel = [&](const char *obj, const char *text, int row, int col) {
        auto *l = new QLabel(formText(text), frmInfo);
        l->setObjectName(QString::fromLatin1(obj));
        gridLayout_2->addWidget(l, row, col);
    };
    auto addEdit = [&](const char *obj, int row, int col) {
        auto *e = new QLineEdit(frmInfo);
        e->setObjectName(QString::fromLatin1(obj));
        gridLayout_2->addWidget(e, row, col);
        return e;
    };
    addLabel("lblInfoImageA", QT_TRANSLATE_NOOP("DlgImageViewerBase", "ImageA"), 0, 1);
    addLabel("lblInfoImageB", QT_TRANSLATE_NOOP("DlgImageViewerBase", "ImageB"), 0, 2);
    addLabel("lblInfoPath", QT_TRANSLATE_NOOP("DlgImageViewerBase", "Path"), 1, 0);
    editInfoPathA = addEdit("editInfoPathA", 1, 1);
    editInfoPathB = addEdit("editInfoPathB", 1, 2);
    addLabel("lblInfoName", QT_TRANSLATE_NOOP("DlgImageViewerBase", "Name"), 2, 0);
    editInfoNameA = addEdit("editInfoNameA", 2, 1);
    editInfoNameB = addEdit("editInfoNameB", 2, 2);
    addLabel("lblInfoDate", QT_TRANSLATE_NOOP("DlgImageViewerBase", "Date"), 3, 0);
    editInfoDateA = addEdit("editInfoDateA", 3, 1);
    editInfoDateB = addEdit("editInfoDateB", 3, 2);
    addLabel("lblInfoFileSize", QT_TRANSLATE_NOOP("DlgImageViewerBase", "FileSize"), 4, 0);
    editInfoFileSizeA = addEdit("editInfoFileSizeA", 4, 1);
    editInfoFileSizeB = addEdit("editInfoFileSizeB", 4, 2);
    addLabel("lblInfoImageSize", QT_TRANSLATE_NOOP("DlgImageViewerBase", "ImageSize"), 6, 0);
    editInfoImageSizeA = addEdit("editInfoImageSizeA", 6, 1);
    editInfoImageSizeB = addEdit("editInfoImageSizeB", 6, 2);
    for (QLineEdit *e : {editInfoNameA, editInfoNameB, editInfoDateA, editInfoDateB, editInfoFileSizeA,
                         editInfoFileSizeB, editInfoImageSizeA, editInfoImageSizeB})
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    verticalLayout->addWidget(frmInfo);

    frmButton = new QFrame(this);
    frmButton->setObjectName(QStringLiteral("frmButton"));
    frmButton->setFrameShape(QFrame::StyledPanel);
    frmButton->setFrameShadow(QFrame::Raised);
    auto *horizontalLayout_5 = new QHBoxLayout(frmButton);
    // A margin of -1 keeps the style's default, so only the top and bottom are set to zero.
    horizontalLayout_5->setContentsMargins(-1, 0, -1, 0);
    auto addButton = [&](const char *obj, const char *text, const char *tip) {
        auto *b = new QPushButton(formText(text), frmButton);
        b->setObjectName(QString::fromLatin1(obj));
        if (tip) b->setToolTip(formText(tip));
        horizontalLayout_5->addWidget(b);
        return b;
    };
    QPushButton *bl = addButton("btnDeleteLeft", QT_TRANSLATE_NOOP("DlgImageViewerBase", "Delete"),
                                QT_TRANSLATE_NOOP("DlgImageViewerBase", "Delete Left Image"));
    horizontalLayout_5->addItem(new QSpacerItem(66, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    QPushButton *up = addButton("btnEdgeLvUp", QT_TRANSLATE_NOOP("DlgImageViewerBase", "LvUp"),
                                QT_TRANSLATE_NOOP("DlgImageViewerBase", "Edge Level Up"));
    QPushButton *ig = addButton("btnIgnore", QT_TRANSLATE_NOOP("DlgImageViewerBase", "Ignore"), nullptr);
    QPushButton *down = addButton("btnEdgeLvDown", QT_TRANSLATE_NOOP("DlgImageViewerBase", "LvDown"),
                                  QT_TRANSLATE_NOOP("DlgImageViewerBase", "Edge Level Down"));
    horizontalLayout_5->addItem(new QSpacerItem(65, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    QPushButton *br = addButton("btnDeleteRight", QT_TRANSLATE_NOOP("DlgImageViewerBase", "Delete"),
                                QT_TRANSLATE_NOOP("DlgImageViewerBase", "Delete Right Image"));
    connect(bl, &QPushButton::clicked, this, &DlgImageViewer::on_btnDeleteLeft_clicked);
    connect(br, &QPushButton::clicked, this, &DlgImageViewer::on_btnDeleteRight_clicked);
    connect(up, &QPushButton::clicked, this, &DlgImageViewer::on_btnEdgeLvUp_clicked);
    connect(down, &QPushButton::clicked, this, &DlgImageViewer::on_btnEdgeLvDown_clicked);
    connect(ig, &QPushButton::clicked, this, &DlgImageViewer::on_btnIgnore_clicked);
    verticalLayout->addWidget(frmButton);
}

// An entry's position in its group carries its meaning: zoom mode and diff mode are index + 1, a
// rotation is index * 90, and a zoom rate is an index into the tables. Separators go into the menu
// and not the group, so they shift no index. Reordering the texts changes what the slots store.
void DlgImageViewer::buildMenu() {
    menuPopup = new QMenu(tr("Context Menu"), this);
    menuPopup->addAction(tr("Redraw"), this, &DlgImageViewer::slotPopupMenuRedraw);

    QMenu *zoom = menuPopup->addMenu(tr("Zoom Mode"));
    groupZoomMode = new QActionGroup(this);
    for (const char *t : {QT_TR_NOOP("Normal"), QT_TR_NOOP("Fit Window Size"), QT_TR_NOOP("Fit ImageA Size"),
                          QT_TR_NOOP("Fit ImageB Size")})
        addGroupAction(zoom, groupZoomMode, tr(t));
    zoom->addSeparator();
    groupZoomRate = new QActionGroup(this);
    for (const char *t : kZoomRateNames)
        addGroupAction(zoom, groupZoomRate, tr(t));
    connect(groupZoomMode, &QActionGroup::triggered, this, &DlgImageViewer::slotPopupMenuZoomActGroup);
    connect(groupZoomRate, &QActionGroup::triggered, this, &DlgImageViewer::slotPopupMenuZoomRateGroup);

    // One side's menu and what it sets of that side's turn and mirrors (each choice redraws).
    auto sideMenu = [&](const QString &title, QActionGroup *&group, QAction *&lr, QAction *&ud, int &rot,
                        bool &mirrLR, bool &mirrUD) {
        QMenu *m = menuPopup->addMenu(title);
        QActionGroup *g = group = new QActionGroup(this);
        for (const char *t : {QT_TR_NOOP("Rotate 0"), QT_TR_NOOP("Rotate 90"), QT_TR_NOOP("Rotate 180"),
                              QT_TR_NOOP("Rotate 270")})
            addGroupAction(m, group, tr(t));
        m->addSeparator();
        lr = m->addAction(tr("Mirror LR"));
        lr->setCheckable(true);
        ud = m->addAction(tr("Mirror UD"));
        ud->setCheckable(true);
        m->addSeparator();
        QAction *reset = m->addAction(tr("Reset"));
        // The captured references are bound to the dialog's members passed in below, not to
        // locals, so they remain valid after buildMenu() returns. The group is captured as a plain
        // pointer. Its third entry has index 2 and gives 180.
        connect(g, &QActionGroup::triggered, this, [this, g, &rot](QAction *a) {
            rot = int(g->actions().indexOf(a)) * 90;
            redraw();
        });
        connect(lr, &QAction::triggered, this, [this, &mirrLR](bool b) {
            mirrLR = b;
            redraw();
        });
        connect(ud, &QAction::triggered, this, [this, &mirrUD](bool b) {
            mirrUD = b;
            redraw();
        });
        // Resets the turn and both mirrors before a single redraw. The check marks are not touched
        // here; contextMenuEvent() brings them in line when the menu next opens.
        connect(reset, &QAction::triggered, this, [this, &rot, &mirrLR, &mirrUD] {
            rot = 0;
            mirrLR = mirrUD = false;
            redraw();
        });
    };
    sideMenu(tr("ImageA"), groupRotA, actMirrLRA, actMirrUDA, iRotA, bMirrLRA, bMirrUDA);
    sideMenu(tr("ImageB"), groupRotB, actMirrLRB, actMirrUDB, iRotB, bMirrLRB, bMirrUDB);

    menuPopup->addSeparator();
    actCompImage = menuPopup->addAction(tr("CompImage"));
    actCompImage->setCheckable(true);
    connect(actCompImage, &QAction::triggered, this, &DlgImageViewer::slotPopupCompImage);
    QMenu *diff = menuPopup->addMenu(tr("Diff Mode"));
    groupDiff = new QActionGroup(this);
    for (const char *t :
         {QT_TR_NOOP("Xor"), QT_TR_NOOP("Xor x2"), QT_TR_NOOP("Xor x4"), QT_TR_NOOP("Xor x8")})
        addGroupAction(diff, groupDiff, tr(t));
    connect(groupDiff, &QActionGroup::triggered, this, &DlgImageViewer::slotPopupMenuDiffModeGroup);
    menuPopup->addSeparator();
    actDeleteFile = menuPopup->addAction(tr("Delete File"), this, &DlgImageViewer::slotPopupDeleteFile);
    menuPopup->addSeparator();
    actFileInfo = menuPopup->addAction(tr("File Info"));
    actFileInfo->setCheckable(true);
    connect(actFileInfo, &QAction::triggered, this, &DlgImageViewer::slotPopupFileInfo);
    actCmdButton = menuPopup->addAction(tr("Command Buttons"));
    actCmdButton->setCheckable(true);
    connect(actCmdButton, &QAction::triggered, this, &DlgImageViewer::slotPopupCmdButton);
}

// A stored -1 in either coordinate leaves the window where it is, and a width or height of zero or
// less leaves its size alone, which at construction is the one set by buildForm().
void DlgImageViewer::loadDlgState() {
    AppSettings *s = AppSettings::instance();
    const int x = s->getInt(DLG_IMAGE_VIEWER_X);
    const int y = s->getInt(DLG_IMAGE_VIEWER_Y);
    const int w = s->getInt(DLG_IMAGE_VIEWER_WIDTH);
    const int h = s->getInt(DLG_IMAGE_VIEWER_HEIGHT);
    if (x != -1 && y != -1) move(x, y);
    if (w > 0 && h > 0) resize(w, h);
}

// pos() pairs with move() and includes the window frame, while width() and height() pair with
// resize() and leave it out. Storing geometry() coordinates instead would shift the window by its
// frame at each reload.
void DlgImageViewer::saveDlgState() {
    AppSettings *s = AppSettings::instance();
    s->setInt(DLG_IMAGE_VIEWER_X, pos().x());
    s->setInt(DLG_IMAGE_VIEWER_Y, pos().y());
    s->setInt(DLG_IMAGE_VIEWER_WIDTH, width());
    s->setInt(DLG_IMAGE_VIEWER_HEIGHT, height());
}

// Puts the view into its starting state without requesting a drawing. The two settings read here
// decide which frames are visible, and the button header follows the same setting as the command
// buttons.
void DlgImageViewer::initView() {
    scrollAreaC->hide();
    scrollAreaD->hide();
    clearView();
    actFileInfo->setChecked(settingBool(VIEW_FILE_INFO));
    frmInfo->setVisible(actFileInfo->isChecked());
    actCmdButton->setChecked(settingBool(VIEW_COMMAND_BUTTON));
    frmButton->setVisible(actCmdButton->isChecked());
    frmButtonHeader->setVisible(actCmdButton->isChecked());
    // dZoom and iZoomRate describe the same choice and must change together: 1.0 and 1 are both
    // entry 3 of the zoom tables.
    dZoom = 1.0;
    iZoomMode = ViewerRender::ZoomNormal;
    iZoomRate = 1;
    iRotA = iRotB = 0;
    bMirrLRA = bMirrUDA = bMirrLRB = bMirrUDB = false;
}

void DlgImageViewer::clearView() {
    // QImage shares its pixels, so this list costs no copying, yet it keeps them alive while the
    // members and panes below let go. It must be taken before anything is cleared.
    QList<QImage> old = shownImages(true, true);
    strPathA.clear();
    strPathB.clear();
    fileDataA = FileData();
    fileDataB = FileData();
    bMemberA = bMemberB = false;
    bLoadA = bLoadB = false;
    bNotFoundA = bNotFoundB = false;
    imgA = imgB = imgDiff = QImage();
    sizeOverview = QSize();
    lDiffBlock.clear();
    bJumpPending = false;
    // The request under way is dropped below, so no result will arrive to reset this flag.
    bRendering = false;
    for (ImageScrollView *p :
         {static_cast<ImageScrollView *>(scrollAreaA), static_cast<ImageScrollView *>(scrollAreaB),
          static_cast<ImageScrollView *>(scrollAreaC), static_cast<ImageScrollView *>(scrollAreaD)})
        p->clear();
    // The worker lets go of the decoded pair; anything still under way is not shown.
    worker.drop();
    worker.release(std::move(old));
}

// Side 0 is A and any other value is B. Path, member flag and file data must be set before the
// call. A member takes date and size from its FileData, a plain path from the file system; a
// missing file leaves an invalid date and size 0, and fillFileInfo() shows that date as empty.
void DlgImageViewer::recordFileInfo(int side) {
    const bool member = side == 0 ? bMemberA : bMemberB;
    const FileData &fd = side == 0 ? fileDataA : fileDataB;
    const QString &path = side == 0 ? strPathA : strPathB;
    QDateTime dt;
    qint64 size = 0;
    if (member) {
        dt = fd.dateTime;
        size = fd.size;
    } else {
        const QFileInfo fi(path);
        if (fi.exists()) {
            dt = fi.lastModified();
            size = fi.size();
        }
    }
    if (side == 0) {
        dateTimeA = dt;
        fileSizeA = size;
    } else {
        dateTimeB = dt;
        fileSizeB = size;
    }
}

// The difference and the pictures of C and D are included whichever side is asked for, because
// they depend on both A and B and become stale when either changes.
QList<QImage> DlgImageViewer::shownImages(bool sideA, bool sideB) const {
    QList<QImage> out{imgDiff, scrollAreaC->image(), scrollAreaD->image()};
    if (sideA) out << imgA << scrollAreaA->image();
    if (sideB) out << imgB << scrollAreaB->image();
    return out;
}

void DlgImageViewer::setImageAB(const QString &pathA, const QString &pathB, const FileData &memberA,
                                const FileData &memberB) {
    // The pictures shown so far are freed by the worker: freeing a few hundred megabytes gives
    // their pages back, which can hold the window long on a loaded machine.
    QList<QImage> old = shownImages(true, true);
    imgA = imgB = imgDiff = QImage();
    lDiffBlock.clear();
    for (ImageScrollView *p :
         {static_cast<ImageScrollView *>(scrollAreaA), static_cast<ImageScrollView *>(scrollAreaB),
          static_cast<ImageScrollView *>(scrollAreaC), static_cast<ImageScrollView *>(scrollAreaD)})
        p->clear();
    worker.release(std::move(old));
    strPathA = pathA;
    strPathB = pathB;
    // A name in the FileData marks the side as a member; a default FileData means that the path is
    // an ordinary file.
    bMemberA = !memberA.name.isEmpty();
    bMemberB = !memberB.name.isEmpty();
    fileDataA = bMemberA ? memberA : FileData();
    fileDataB = bMemberB ? memberB : FileData();
    // A member counts as loadable without a look at the disk, since its path need not exist there
    // as a file.
    bLoadA = bMemberA || QFile::exists(pathA);
    bLoadB = bMemberB || QFile::exists(pathB);
    bNotFoundA = !bLoadA;
    bNotFoundB = !bLoadB;
    // The text appears at once, before the worker answers. The flag is kept as well, because
    // slotRenderResult() sets the pane's text again.
    if (bNotFoundA) scrollAreaA->setText(textFileNotFound());
    if (bNotFoundB) scrollAreaB->setText(textFileNotFound());
    recordFileInfo(0);
    recordFileInfo(1);
    imageSizeA = imageSizeB = QSize(0, 0);
    // A new pair scrolls to its first difference, but that is known only when the result arrives,
    // so the wish is noted here. Replacing a single side clears it and leaves the scroll position
    // alone.
    bJumpPending = true;
    redraw(true, true);
}

// Replaces side A and asks for a reload of A only. B keeps its picture meanwhile, while the
// difference and overview are emptied because they no longer match. setImageB() mirrors this, so a
// change here usually belongs there too.
void DlgImageViewer::setImageA(const QString &path, const FileData &member) {
    QList<QImage> old = shownImages(true, false);
    imgA = imgDiff = QImage();
    lDiffBlock.clear();
    scrollAreaA->clear();
    scrollAreaC->clear();
    scrollAreaD->clear();
    worker.release(std::move(old));
    strPathA = path;
    bMemberA = !member.name.isEmpty();
    fileDataA = bMemberA ? member : FileData();
    recordFileInfo(0);
    imageSizeA = QSize(0, 0);
    bLoadA = bMemberA || QFile::exists(path);
    bNotFoundA = false;
    bJumpPending = false;
    // Also for a missing file (A then stays empty, without a text): a drawing still under way
    // would otherwise show the picture of the older path.
    redraw(true, false);
}

void DlgImageViewer::setImageB(const QString &path, const FileData &member) {
    QList<QImage> old = shownImages(false, true);
    imgB = imgDiff = QImage();
    lDiffBlock.clear();
    scrollAreaB->clear();
    scrollAreaC->clear();
    scrollAreaD->clear();
    worker.release(std::move(old));
    strPathB = path;
    bMemberB = !member.name.isEmpty();
    fileDataB = bMemberB ? member : FileData();
    recordFileInfo(1);
    imageSizeB = QSize(0, 0);
    bLoadB = bMemberB || QFile::exists(path);
    bNotFoundB = false;
    bJumpPending = false;
    redraw(false, true);
}

// Gathers the whole view state into one request. The zoom mode is part of it but dZoom is not,
// which is why a new rate gets by with applyDisplaySizes(). A new option that changes pixels has
// to be added here.
void DlgImageViewer::redraw(bool reloadA, bool reloadB) {
    // Emptied right away so that a double click made while the worker is busy finds no blocks and
    // cannot jump to those of the previous drawing.
    lDiffBlock.clear();
    ViewerRenderRequest r;
    r.a = {strPathA, fileDataA, bLoadA};
    r.b = {strPathB, fileDataB, bLoadB};
    r.reloadA = reloadA;
    r.reloadB = reloadB;
    r.rotA = iRotA;
    r.rotB = iRotB;
    r.mirrLRA = bMirrLRA;
    r.mirrUDA = bMirrUDA;
    r.mirrLRB = bMirrLRB;
    r.mirrUDB = bMirrUDB;
    r.zoomMode = iZoomMode;
    r.diffMode = iDiffMode;
    r.comp = bCompImage;
    // While this is set, slotPopupMenuZoomRateGroup() leaves sigRendered() to the result that is
    // still to come.
    bRendering = true;
    worker.request(r);
}

// Takes over a finished drawing. The images and the common size come first, then the display sizes
// computed from them, and last the jump, whose scroll position applies to the zoomed picture.
void DlgImageViewer::slotRenderResult(const ViewerRenderResult &r) {
    bRendering = false;
    // The images shown so far are freed by the worker once the panes let go of them.
    QList<QImage> old = shownImages(true, true);
    imgA = r.a;
    imgB = r.b;
    sizeComp = r.common;
    imageSizeA = r.loadedA;
    imageSizeB = r.loadedB;
    scrollAreaA->setMarks({});
    scrollAreaB->setMarks({});
    scrollAreaC->setMarks({});
    auto showSide = [this](ImageScrollView *pane, const QImage &img, const QSize &failed, bool notFound) {
        if (!img.isNull()) {
            pane->setText(QString());
            pane->setImage(img);
        } else {
            pane->setImage(QImage());
            // A default QSize is invalid (-1 x -1), so a valid failed size means that an image of
            // that size could not be held. That message takes precedence over the missing file,
            // and a side with neither gets an empty text.
            pane->setText(failed.isValid() ? textOutOfMemory(failed) : notFound ? textFileNotFound() : QString());
        }
    };
    // A side that could not be read keeps its text ("File Not Found", or none).
    showSide(scrollAreaA, imgA, r.failedA, bNotFoundA);
    showSide(scrollAreaB, imgB, r.failedB, bNotFoundB);
    scrollAreaA->setToolTip(strPathA);
    scrollAreaB->setToolTip(strPathB);

    imgDiff = QImage();
    lDiffBlock.clear();
    scrollAreaC->clear();
    scrollAreaD->clear();
    // diffBuilt tells a difference that was not made from one that was tried and came out null,
    // which is reported as out of memory. The current bCompImage is tested too, so a difference
    // arriving after the comparison was switched off is not shown.
    if (bCompImage && r.diffBuilt) {
        imgDiff = r.diff;
        lDiffBlock = r.blocks;
        if (imgDiff.isNull())
            scrollAreaC->setText(textOutOfMemory(r.diffSize));
        else
            scrollAreaC->setImage(imgDiff);
    }
    applyDisplaySizes();
    fillFileInfo();
    if (bJumpPending && bCompImage && !lDiffBlock.isEmpty()) jumpToBlock(lDiffBlock.first());
    // Used up by this result even when there was nothing to jump to, so that a later rotation or
    // mode change does not move the view.
    bJumpPending = false;
    worker.release(std::move(old));
    emit sigRendered();
}

// Scales the held pictures without drawing new ones. A and B follow the zoom mode, while C follows
// dZoom alone in every mode. Empty panes are skipped, and the overview comes last since it depends
// on the difference and dZoom.
void DlgImageViewer::applyDisplaySizes() {
    using namespace ViewerRender;
    if (!imgA.isNull())
        scrollAreaA->setDisplaySize(
            displaySize(imgA.size(), sizeComp, iZoomMode, dZoom, scrollAreaA->size()));
    if (!imgB.isNull())
        scrollAreaB->setDisplaySize(
            displaySize(imgB.size(), sizeComp, iZoomMode, dZoom, scrollAreaB->size()));
    if (!imgDiff.isNull()) scrollAreaC->setDisplaySize(zoomed(imgDiff.size(), dZoom));
    updateOverview();
}

void DlgImageViewer::updateOverview() {
    if (imgDiff.isNull() || imgDiff.width() == 0 || imgDiff.height() == 0) {
        scrollAreaD->clear();
        return;
    }
    // The overview is fitted to the average of the sizes of A and D, rounded half up: widths of
    // 301 and 300 give 300.5 and so 301.
    const QSize target(int(std::lround((scrollAreaA->width() + scrollAreaD->width()) / 2.0)),
                       int(std::lround((scrollAreaA->height() + scrollAreaD->height()) / 2.0)));
    sizeOverview = ViewerRender::overviewSize(imgDiff.size(), target);
    // Overview pixels per displayed pixel of C. With an overview 200 wide, a difference 1000 wide
    // and dZoom 0.5, C shows 500 pixels, so the scale is 200 / 1000 / 0.5 = 0.4. The cast keeps
    // the first division from being done in integers.
    scrollAreaD->dScale = imgDiff.width() > 0 ? double(sizeOverview.width()) / imgDiff.width() / dZoom : 1.0;
    if (sizeOverview.isEmpty()) {
        scrollAreaD->setImage(QImage());
        scrollAreaD->setText(textLowMemory());
        return;
    }
    scrollAreaD->setText(QString());
    scrollAreaD->setImage(imgDiff, sizeOverview);
    drawOverviewFrame();
}

// Marks in D the part of the difference that C currently shows. It depends on C's scroll position,
// C's size and dZoom, so it has to run again after a change to any of them; the slider slots do
// this for scrolling.
void DlgImageViewer::drawOverviewFrame() {
    if (!scrollAreaD->hasImage()) return;
    const QRect frame = ViewerRender::overviewFrame(sizeOverview, imgDiff.size(), dZoom,
                                                    scrollAreaC->scroll(), scrollAreaC->size());
    // The frame takes the inverse of the colour just inside its corner, so that it stands out from
    // the picture: a frame starting at (10, 20) samples (11, 21).
    const QColor c = ViewerRender::inverse(scrollAreaD->pixelAtDisplay(frame.topLeft() + QPoint(1, 1)));
    scrollAreaD->setMarks({{frame, c}});
}

// Sets only the flag and the visibility. The caller must follow with redraw(), because the
// difference is requested through r.comp.
void DlgImageViewer::showCompPanes(bool on) {
    bCompImage = on;
    scrollAreaC->setVisible(on);
    scrollAreaD->setVisible(on);
}

// Scrolls A, B and C to one common position. The page steps of A, which are its visible width and
// height, stand for all three panes.
void DlgImageViewer::jumpToBlock(const QPoint &block) {
    const QPoint s = ViewerRender::jumpScroll(block, dZoom, scrollAreaA->horizontalScrollBar()->pageStep(),
                                              scrollAreaA->verticalScrollBar()->pageStep());
    for (ScrollArea2 *p : {scrollAreaA, scrollAreaB, scrollAreaC})
        p->setScroll(s.x(), s.y());
}

void DlgImageViewer::mouseDoubleClickEvent(QMouseEvent *e) {
    Q_UNUSED(e);
    if (lDiffBlock.isEmpty()) return;
    // The counter outlives a pair, so it is checked on use and not when the blocks change: with
    // three blocks it runs 0, 1, 2 and then starts over, and a leftover 5 on a pair with two
    // blocks also becomes 0.
    if (gJumpCounter >= lDiffBlock.size() || gJumpCounter < 0) gJumpCounter = 0;
    const QPoint block = lDiffBlock.at(gJumpCounter);
    // Marks are drawn on the panes shown at the common size times the zoom, whatever the zoom mode.
    const QRect mark = ViewerRender::blockMark(block, dZoom);
    const QPoint p = ViewerRender::blockPos(block, dZoom);
    const QSize shown = ViewerRender::zoomed(sizeComp, dZoom);
    auto markPane = [&](ImageScrollView *pane, const QSize &display) {
        if (!pane->hasImage()) return;
        // The display size is set before the pixel is read, because the block's position is given
        // in displayed pixels. It replaces a fitted size until applyDisplaySizes() runs again.
        pane->setDisplaySize(display);
        pane->setMarks({{mark, ViewerRender::inverse(pane->pixelAtDisplay(p))}});
    };
    markPane(scrollAreaA, shown);
    markPane(scrollAreaB, shown);
    if (!imgDiff.isNull()) markPane(scrollAreaC, ViewerRender::zoomed(imgDiff.size(), dZoom));
    jumpToBlock(block);
    ++gJumpCounter;
}

// Fills both columns and colours each pair of fields by comparison. It uses the members set by
// recordFileInfo() and the image sizes of the latest result, so it runs after those are stored.
void DlgImageViewer::fillFileInfo() {
    editInfoPathA->setText(strPathA);
    editInfoPathB->setText(strPathB);
    editInfoNameA->setText(lastNameOfPath(strPathA));
    editInfoNameB->setText(lastNameOfPath(strPathB));
    // Year first with fixed-width fields makes text order equal to time order, so the dates can be
    // compared as strings: "2023/09/30" comes before "2023/10/01". An empty date counts as smaller
    // than any real one.
    const QString fmt = QStringLiteral("yyyy/MM/dd hh:mm:ss");
    const QString dateA = dateTimeA.isValid() ? dateTimeA.toString(fmt) : QString();
    const QString dateB = dateTimeB.isValid() ? dateTimeB.toString(fmt) : QString();
    editInfoDateA->setText(dateA);
    editInfoDateB->setText(dateB);
    editInfoFileSizeA->setText(numberWithSeparators(fileSizeA));
    editInfoFileSizeB->setText(numberWithSeparators(fileSizeB));
    const QSize sa = imageSizeA.isValid() ? imageSizeA : QSize(0, 0);
    const QSize sb = imageSizeB.isValid() ? imageSizeB : QSize(0, 0);
    editInfoImageSizeA->setText(QStringLiteral("%1 x %2").arg(sa.width()).arg(sa.height()));
    editInfoImageSizeB->setText(QStringLiteral("%1 x %2").arg(sb.width()).arg(sb.height()));

    const QColor text(QStringLiteral("#000000"));
    const QColor smaller(QStringLiteral("#ffa0a0"));
    const QColor larger(QStringLiteral("#a0a0ff"));
    const QColor equal(QStringLiteral("#ffffff"));
    // cmp is negative when A is smaller: A then gets the reddish colour and B the bluish one, and
    // the other way round when it is positive. Equal values leave both white.
    auto colour = [&](QLineEdit *a, QLineEdit *b, int cmp) {
        setTextBaseColor(a, text, cmp < 0 ? smaller : cmp > 0 ? larger : equal);
        setTextBaseColor(b, text, cmp > 0 ? smaller : cmp < 0 ? larger : equal);
    };
    auto cmp3 = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    // Names are compared as plain text, so "img10.png" counts as smaller than "img9.png".
    colour(editInfoNameA, editInfoNameB, cmp3(editInfoNameA->text(), editInfoNameB->text()));
    colour(editInfoDateA, editInfoDateB, cmp3(dateA, dateB));
    colour(editInfoFileSizeA, editInfoFileSizeB, cmp3(fileSizeA, fileSizeB));
    // Image sizes are compared by area, so 200 x 100 equals 100 x 200. The product is taken in 64
    // bits because 50000 x 50000 is 2,500,000,000, beyond the range of a 32-bit int.
    colour(editInfoImageSizeA, editInfoImageSizeB,
           cmp3(qint64(sa.width()) * sa.height(), qint64(sb.width()) * sb.height()));
}

// Disabling hides both button frames but leaves the check mark and the stored setting alone, so
// enabling again restores what the user had chosen.
void DlgImageViewer::setCmdButtonEnable(bool enable) {
    actCmdButton->setEnabled(enable);
    if (enable) {
        frmButton->setVisible(actCmdButton->isChecked());
        frmButtonHeader->setVisible(actCmdButton->isChecked());
    } else {
        frmButton->hide();
        frmButtonHeader->hide();
    }
}

// Answers a scroll request from the overview. In Fit Window Size it does not set A and B directly,
// since their scale is then unrelated to that of C.
void DlgImageViewer::slotScrollStep(int x, int y) {
    if (iZoomMode != ViewerRender::ZoomFitWindow) {
        scrollAreaA->setScroll(x, y);
        scrollAreaB->setScroll(x, y);
    }
    scrollAreaC->setScroll(x, y);
}

// Setting the bars calls this slot again for the other panes. That ends because a scroll bar emits
// valueChanged only when its value really changes; a bar with a shorter range stops at its own
// limit.
void DlgImageViewer::slot_slider_H(int v) {
    for (ScrollArea2 *p : {scrollAreaA, scrollAreaB, scrollAreaC})
        p->horizontalScrollBar()->setValue(v);
    if (bCompImage) drawOverviewFrame();
}

void DlgImageViewer::slot_slider_V(int v) {
    for (ScrollArea2 *p : {scrollAreaA, scrollAreaB, scrollAreaC})
        p->verticalScrollBar()->setValue(v);
    if (bCompImage) drawOverviewFrame();
}

// The delete buttons remove nothing themselves. They emit the side number, 0 for A and 1 for B,
// and the receiver of the signal acts on it.
void DlgImageViewer::on_btnDeleteLeft_clicked(bool) {
    emit sigDeleteFile(0);
}
void DlgImageViewer::on_btnDeleteRight_clicked(bool) {
    emit sigDeleteFile(1);
}
void DlgImageViewer::slot_deleteABButton_clickL() {
    emit sigDeleteFile(0);
}
void DlgImageViewer::slot_deleteABButton_clickR() {
    emit sigDeleteFile(1);
}
void DlgImageViewer::on_btnEdgeLvUp_clicked(bool) {
    emit sigEdgeLvUp();
}
void DlgImageViewer::on_btnEdgeLvDown_clicked(bool) {
    emit sigEdgeLvDown();
}
void DlgImageViewer::on_btnIgnore_clicked(bool) {
    emit sig_returnIgnore();
}

// Reloads both sides from their sources, unlike the view options. bLoadA and bLoadB keep the
// values they got when the paths were set.
void DlgImageViewer::slotPopupMenuRedraw() {
    redraw(true, true);
}

void DlgImageViewer::slotPopupCompImage() {
    showCompPanes(actCompImage->isChecked());
    redraw();
}

void DlgImageViewer::slotPopupMenuZoomActGroup(QAction *a) {
    const int i = int(groupZoomMode->actions().indexOf(a));
    if (i < 0) return;
    // Stored as index + 1, so the second entry, Fit Window Size, becomes 2; contextMenuEvent()
    // subtracts the 1 again. The menu order therefore has to follow the ViewerRender mode numbers.
    iZoomMode = i + 1;
    groupZoomRate->setEnabled(iZoomMode != ViewerRender::ZoomFitWindow);
    redraw();
}

void DlgImageViewer::slotPopupMenuZoomRateGroup(QAction *a) {
    const int i = int(groupZoomRate->actions().indexOf(a));
    if (i < 0) return;
    // Both values come from the same index: entry 5 gives code 4 and factor 4.0. The code serves
    // to find the menu entry again, the factor does the scaling.
    iZoomRate = kZoomCodes[i];
    dZoom = kZoomFactors[i];
    // Only the display sizes change: a repaint, no new drawing.
    scrollAreaA->setMarks({});
    // Marks are placed in displayed pixels of the old zoom and would sit in the wrong place after
    // the change.
    scrollAreaB->setMarks({});
    scrollAreaC->setMarks({});
    applyDisplaySizes();
    if (!bRendering) emit sigRendered();
}


void DlgImageViewer::slotPopupMenuDiffModeGroup(QAction *a) {
    const int i = int(groupDiff->actions().indexOf(a));
    if (i < 0) return;
    iDiffMode = i + 1;
    // With the comparison off the choice is only stored; switching the comparison on redraws and
    // picks it up.
    if (bCompImage) redraw();
}

// childAt() returns the innermost widget, usually a pane's viewport, so a hit inside A or B is
// traced back to the pane itself. Other widgets are returned as found, and a point outside the
// image area gives null.
QWidget *DlgImageViewer::imageWidgetAt(const QPoint &dialogPos) const {
    QWidget *w = imageFrame->childAt(imageFrame->mapFrom(this, dialogPos));
    for (QWidget *pane : {static_cast<QWidget *>(scrollAreaA), static_cast<QWidget *>(scrollAreaB)})
        if (w && (w == pane || pane->isAncestorOf(w))) return pane;
    return w;
}

void DlgImageViewer::slotPopupDeleteFile() {
    // Uses the point where the menu was opened, because by now the mouse has moved to the menu
    // entry.
    QWidget *w = imageWidgetAt(pointMenu);
    if (w == scrollAreaA) {
        emit sigDeleteFile(0);
    } else if (w == scrollAreaB) {
        emit sigDeleteFile(1);
    } else {
        Prompter::instance()->information(this, tr("Invalid Action"),
                                          tr("Please Select Menu on ImageA or ImageB."), QMessageBox::Ok);
    }
}

void DlgImageViewer::slotPopupFileInfo(bool b) {
    frmInfo->setVisible(b);
    AppSettings::instance()->setBool(VIEW_FILE_INFO, b);
    // Showing or hiding the frame changes the room for the panes but not the size of the dialog,
    // so no resizeEvent() of the dialog would do this work.
    if (iZoomMode == ViewerRender::ZoomFitWindow) applyDisplaySizes();
}

void DlgImageViewer::slotPopupCmdButton(bool b) {
    frmButton->setVisible(b);
    frmButtonHeader->setVisible(b);
    AppSettings::instance()->setBool(VIEW_COMMAND_BUTTON, b);
    if (iZoomMode == ViewerRender::ZoomFitWindow) applyDisplaySizes();
}

void DlgImageViewer::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    loadDlgState();
}

// A hidden dialog holds no pictures or paths, so a pair must be set again after it is next shown.
// Position and size are saved here and read back by showEvent().
void DlgImageViewer::hideEvent(QHideEvent *e) {
    clearView();
    saveDlgState();
    QDialog::hideEvent(e);
}

// Closing also hides the window, so hideEvent() may repeat these steps; the second run finds the
// view already empty and stores the geometry again.
void DlgImageViewer::closeEvent(QCloseEvent *e) {
    clearView();
    saveDlgState();
    QDialog::closeEvent(e);
}

void DlgImageViewer::resizeEvent(QResizeEvent *e) {
    QDialog::resizeEvent(e);
    // Fit Window Size follows the panes; the overview follows the dialog.
    applyDisplaySizes();
}

void DlgImageViewer::contextMenuEvent(QContextMenuEvent *e) {
    // A right click is a command of its own on this button (sig_clickR), so no menu may open over
    // it.
    if (childAt(e->pos()) == deleteABButtonExt) {
        e->ignore();
        return;
    }
    e->accept();
    // The marks are taken from the members each time the menu opens, because Reset and initView()
    // change the members without touching the actions.
    checkIndex(groupZoomMode, iZoomMode - 1);
    groupZoomRate->setEnabled(iZoomMode != ViewerRender::ZoomFitWindow);
    // Turns the stored code back into a menu position: -2 is found at index 2. A code not in the
    // table leaves -1, which clears the marks.
    int rateIndex = -1;
    for (int i = 0; i < 7; ++i)
        if (kZoomCodes[i] == iZoomRate) rateIndex = i;
    checkIndex(groupZoomRate, rateIndex);
    checkIndex(groupRotA, rotIndex(iRotA));
    checkIndex(groupRotB, rotIndex(iRotB));
    actMirrLRA->setChecked(bMirrLRA);
    actMirrUDA->setChecked(bMirrUDA);
    actMirrLRB->setChecked(bMirrLRB);
    actMirrUDB->setChecked(bMirrUDB);
    checkIndex(groupDiff, iDiffMode - 1);
    pointMenu = e->pos();
    // A side that is a member cannot be deleted from the menu. Over any other widget the entry
    // keeps its earlier state, and slotPopupDeleteFile() then asks the user to point at A or B.
    QWidget *w = imageWidgetAt(pointMenu);
    if (w == scrollAreaA)
        actDeleteFile->setEnabled(!bMemberA);
    else if (w == scrollAreaB)
        actDeleteFile->setEnabled(!bMemberB);
    menuPopup->popup(e->globalPos());
}
