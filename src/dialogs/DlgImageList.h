#pragma once
// The image browser: the image files of a folder and its sub-folders in a list (text, icons, or both)
// beside the current image, zoomed and rotated. The current file is decoded by a worker (the newest
// choice wins) and kept, so zoom and rotation redo no decoding; icons come from ThreadImgListImage.
// Every image shown emits sigRendered().
#include "ToolDialog.h"

#include <QImage>
#include <QList>
#include <QStringList>

#include <memory>

class QAction;
class QActionGroup;
class QComboBox;
class QFrame;
class QListWidget;
class QMenu;
class QPushButton;
class QSplitter;
class JobThread;
class ScrollAreaDIL;
class ThreadImgListImage;

// deleteInstance() frees the browser (at program end, and between tests); it stops its workers first.
class DlgImageList : public ToolDialog, public ToolDialogInstance<DlgImageList> {
    Q_OBJECT
    friend class ToolDialogInstance<DlgImageList>;

public:

    void setDirFile(const QString &dir, const QString &file);

    // Display size of an image of this size at a zoom type (1 .. 17) in a pane of this widget size.
    static QSize displaySizeFor(const QSize &image, int zoomType, const QSize &pane);
    // "Sort Number": by the last run of digits of the last name part, then by text; undigited last.
    static QStringList sortByNumber(const QStringList &paths);

    QStringList imagePaths() const { return lImagePath; }
    // A folder given to setDirFile is being listed (in a worker).
    bool isListing() const { return bListing; }
    bool iconLoaderRunning() const { return trImage != nullptr; }
    int currentIndex() const { return iCurrent; }
    int zoomType() const { return iZoomType; }
    ScrollAreaDIL *pane() const { return pScrollArea; }
    QListWidget *listWidget() const { return list; }
    QMenu *contextMenu() const { return menuPopup; }
    const QImage &shownImage() const { return imgView; }

signals:
    void sigRendered();
    // The listing of the folder given last is in the list.
    void sigListed();
    // Every icon of the current list has arrived (or the loader ended).
    void sigIconsDone();

public slots:
    void slotPopupMenuRedraw();

private slots:
    void on_cmbList_currentIndexChanged(int i);
    void on_cmbIconSize_currentIndexChanged(int i);
    void on_btnStart_clicked(bool checked = false);
    void on_btnBefore_clicked(bool checked = false);
    void on_btnNext_clicked(bool checked = false);
    void on_btnEnd_clicked(bool checked = false);
    void on_cmbZoom_currentIndexChanged(int i);
    void on_cmbRot_currentIndexChanged(int i);
    void on_cmbClick_currentIndexChanged(int i);
    void on_cmbWheel_currentIndexChanged(int i);
    void on_list_itemSelectionChanged();
    void slotZoomIn();
    void slotZoomOut();
    void slotNextPage();
    void slotPrevPage();
    void slotOpenDir();
    void slotOpenFile();
    void slotViewButtonFrame();
    void slotFileGroup(QAction *a);
    void slotMouseWheelSensitive();
    void slotTrImageEnd();
    void slotTrImageSetImage(const QString &path, const QImage &image);

protected:
    void contextMenuEvent(QContextMenuEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void storeState() override;
    void pathsDropped(const QStringList &paths) override;

private:
    DlgImageList();
    ~DlgImageList() override;

    void buildForm();
    void buildMenu();
    void loadViewSettings();
    void stopLoader();
    void listArrived(quint64 serial, const QString &dir, const QString &file, QStringList files);
    void redrawList();
    // Shows the file at iCurrent: decoded by the worker unless it is the one held.
    void redrawImage();
    void showImage(); // zoom of the held, rotated image: a repaint
    void imageArrived(const QString &path, int rotation, const QImage &decoded, const QImage &rotated);
    void goTo(int index);
    void setClickMode(int i);
    void setWheelMode(int i);

    // Form.
    QFrame *frmComBtn = nullptr;
    QComboBox *cmbList = nullptr, *cmbIconSize = nullptr, *cmbZoom = nullptr, *cmbRot = nullptr;
    QComboBox *cmbClick = nullptr, *cmbWheel = nullptr;
    QPushButton *btnStart = nullptr, *btnBefore = nullptr, *btnNext = nullptr, *btnEnd = nullptr;
    QListWidget *list = nullptr;
    ScrollAreaDIL *pScrollArea = nullptr;
    QSplitter *pSplitter = nullptr;
    QSize szListIcon, szListGrid;

    // Menu.
    QMenu *menuPopup = nullptr;
    QAction *actOpenDir = nullptr, *actOpenFile = nullptr, *actViewButtonFrame = nullptr;
    QActionGroup *groupListType = nullptr, *groupIconSize = nullptr, *groupFile = nullptr;
    QActionGroup *groupZoom = nullptr, *groupRot = nullptr, *groupClick = nullptr, *groupWheel = nullptr;
    QAction *actSortAscii = nullptr, *actSortNumber = nullptr;
    QAction *actStart = nullptr, *actPrev = nullptr, *actNext = nullptr, *actEnd = nullptr;

    // State.
    QString strImageDir;
    QStringList lImagePath;
    int iListType = 0;
    int iIconSize = 0;
    QList<int> lIconSize{32, 64, 128};
    int iZoomType = 5;
    QList<int> lZoomType;
    QStringList lZoomName;
    QList<int> lZoomStep;
    int iRotAngle = 0;
    QList<int> lRotAngle{0, 90, 180, 270};
    QStringList lRotName{QStringLiteral("0"), QStringLiteral("90"), QStringLiteral("180"),
                         QStringLiteral("270")};
    int iMouseClickMode = 2;
    int iMouseWheelMode = 0;
    float fWheelSensitive = 1.0f;
    int iCurrent = -1;
    bool bInitScrollAtRedraw = true;
    bool bBuilding = true;

    QImage imgView;    // as shown before zooming (rotated)
    QImage imgDecoded; // the current file as decoded
    QString strDecodedPath;
    int iShownRotation = 0;

    ThreadImgListImage *trImage = nullptr;
    std::unique_ptr<JobThread> decoder;
    std::unique_ptr<JobThread> lister;
    quint64 listSerial = 0;
    bool bListing = false;
};
