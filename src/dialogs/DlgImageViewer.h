#pragma once
// The one two-image viewer of the program: image A left, image B right, and on demand their XOR
// difference (pane C) with an overview (pane D). Decoding and the difference are built by a worker;
// the panes paint only their visible part, so zooming is a repaint. Every finished drawing emits
// sigRendered(). The command buttons only emit signals; the current file frame acts on them.
#include "AuxZip.h"
#include "ViewerRenderWorker.h"

#include <QDateTime>
#include <QDialog>
#include <QImage>
#include <QList>
#include <QPoint>

class QAction;
class QActionGroup;
class QFrame;
class QLineEdit;
class QMenu;
class QPushButton;
class PushButtonExt;
class ScrollArea2;
class ScrollArea3;
class ImageScrollView;

class DlgImageViewer : public QDialog {
    Q_OBJECT
public:
    static DlgImageViewer *getInstance();
    static bool hasInstance();
    static void deleteInstance();

    void setImageAB(const QString &pathA, const QString &pathB, const FileData &memberA = FileData(),
                    const FileData &memberB = FileData());
    void setImageA(const QString &path, const FileData &member = FileData());
    void setImageB(const QString &path, const FileData &member = FileData());
    void setCmdButtonEnable(bool enable);
    // Path or member name shown on a side (0 = A, 1 = B), as last handed in.
    QString shownPath(int side) const { return side ? strPathB : strPathA; }

    // Read-only views for callers and tests.
    ScrollArea2 *paneA() const { return scrollAreaA; }
    ScrollArea2 *paneB() const { return scrollAreaB; }
    ScrollArea2 *paneC() const { return scrollAreaC; }
    ScrollArea3 *paneD() const { return scrollAreaD; }
    QList<QPoint> diffBlocks() const { return lDiffBlock; }
    QSize commonSize() const { return sizeComp; }
    const QImage &imageA() const { return imgA; }
    const QImage &imageB() const { return imgB; }
    const QImage &diffImage() const { return imgDiff; }
    double zoomFactor() const { return dZoom; }
    QMenu *contextMenu() const { return menuPopup; }
    // True while a drawing asked for has not arrived yet.
    bool isRendering() const { return bRendering; }

    // Translated texts shown in a pane.
    static QString textOutOfMemory(const QSize &size);
    static QString textLowMemory();
    static QString textFileNotFound();

signals:
    void sigDeleteFile(int side);
    void sigEdgeLvUp();
    void sigEdgeLvDown();
    void sig_returnIgnore();
    void sigRendered();

public slots:
    void slotScrollStep(int x, int y);

private slots:
    void on_btnDeleteLeft_clicked(bool checked = false);
    void on_btnDeleteRight_clicked(bool checked = false);
    void slot_deleteABButton_clickL();
    void slot_deleteABButton_clickR();
    void on_btnEdgeLvUp_clicked(bool checked = false);
    void on_btnEdgeLvDown_clicked(bool checked = false);
    void on_btnIgnore_clicked(bool checked = false);
    void slot_slider_H(int v);
    void slot_slider_V(int v);
    void slotPopupMenuRedraw();
    void slotPopupCompImage();
    void slotPopupMenuZoomActGroup(QAction *a);
    void slotPopupMenuZoomRateGroup(QAction *a);
    void slotPopupMenuDiffModeGroup(QAction *a);
    void slotPopupDeleteFile();
    void slotPopupFileInfo(bool b);
    void slotPopupCmdButton(bool b);
    void slotRenderResult(const ViewerRenderResult &r);

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    DlgImageViewer();
    ~DlgImageViewer() override;

    void buildForm();
    void buildMenu();
    void loadDlgState();
    void saveDlgState();
    void initView();
    void clearView();
    // The pictures the dialog and its panes hold (the difference always, each side when asked), to
    // hand to the worker for freeing.
    QList<QImage> shownImages(bool sideA, bool sideB) const;
    // Asks the worker for a new drawing; reload decodes the sides again.
    void redraw(bool reloadA = false, bool reloadB = false);
    // Display sizes after a zoom or pane change: a repaint, no new drawing.
    void applyDisplaySizes();
    void updateOverview();
    void drawOverviewFrame();
    void showCompPanes(bool on);
    void jumpToBlock(const QPoint &block);
    void fillFileInfo();
    void recordFileInfo(int side);
    QWidget *imageWidgetAt(const QPoint &dialogPos) const;

    // Form.
    QFrame *frmButtonHeader = nullptr;
    QPushButton *btnDeleteAB = nullptr;
    PushButtonExt *deleteABButtonExt = nullptr;
    QWidget *imageFrame = nullptr;
    ScrollArea2 *scrollAreaA = nullptr;
    ScrollArea2 *scrollAreaB = nullptr;
    ScrollArea2 *scrollAreaC = nullptr;
    ScrollArea3 *scrollAreaD = nullptr;
    QFrame *frmInfo = nullptr;
    QLineEdit *editInfoPathA = nullptr, *editInfoPathB = nullptr;
    QLineEdit *editInfoNameA = nullptr, *editInfoNameB = nullptr;
    QLineEdit *editInfoDateA = nullptr, *editInfoDateB = nullptr;
    QLineEdit *editInfoFileSizeA = nullptr, *editInfoFileSizeB = nullptr;
    QLineEdit *editInfoImageSizeA = nullptr, *editInfoImageSizeB = nullptr;
    QFrame *frmButton = nullptr;

    // Menu.
    QMenu *menuPopup = nullptr;
    QActionGroup *groupZoomMode = nullptr, *groupZoomRate = nullptr;
    QActionGroup *groupRotA = nullptr, *groupRotB = nullptr, *groupDiff = nullptr;
    QAction *actMirrLRA = nullptr, *actMirrUDA = nullptr, *actMirrLRB = nullptr, *actMirrUDB = nullptr;
    QAction *actCompImage = nullptr, *actDeleteFile = nullptr, *actFileInfo = nullptr,
            *actCmdButton = nullptr;

    // State.
    QString strPathA, strPathB;
    FileData fileDataA, fileDataB;
    bool bMemberA = false, bMemberB = false;
    bool bLoadA = false, bLoadB = false;
    bool bNotFoundA = false, bNotFoundB = false; // set by setImageAB for a missing file
    bool bCompImage = false;
    QSize sizeComp = QSize(-1, -1);
    QImage imgA, imgB, imgDiff;
    QSize sizeOverview;
    int iZoomMode = 1;
    int iZoomRate = 1;
    double dZoom = 1.0;
    int iRotA = 0, iRotB = 0;
    bool bMirrLRA = false, bMirrUDA = false, bMirrLRB = false, bMirrUDB = false;
    int iDiffMode = 1;
    QList<QPoint> lDiffBlock;
    QPoint pointMenu;
    QDateTime dateTimeA, dateTimeB;
    qint64 fileSizeA = 0, fileSizeB = 0;
    QSize imageSizeA = QSize(-1, -1), imageSizeB = QSize(-1, -1);
    bool bJumpPending = false;
    bool bRendering = false;

    ViewerRenderWorker worker;
};
