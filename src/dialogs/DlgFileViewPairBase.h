#pragma once
// The folder-pair view the three group modes share: two folders or zip archives side by side, each
// with its path and name panes, an editable name and a table of its files. A per-mode PairViewOps
// compares the two file lists; a worker reads the lists (PairFillJob) and the result is applied in
// one step, then sigFilled() goes out. The dialog never edits a file: every edit leaves as one of
// the eleven signals with the frame's opaque node pointers, and the frame fills the dialog again.
#include "AuxZip.h"
#include "DFVBTableWidget22.h"
#include "DlgFileView2Base.h"
#include "PairFillJob.h"

#include <QColor>
#include <QDialog>
#include <QImage>
#include <QMutex>
#include <atomic>
#include <memory>

class JobThread;
class PushButtonExt;
class QLineEdit;
class QAction;
class QActionGroup;
class QMenu;
class QProgressBar;
class QTimer;
class ThreadFrmImage;

// What sets the older Bin views apart from the live ones.
struct PairViewStyle {
    bool deleteBothButton = true; // the two-click "Del A,B" button
    bool plainNameFields = false; // plain one-line name fields coloured by equality, not marked panes
    bool foldersOnly = false;     // every side is a folder path: no archive listing, plain path joins
    bool viewerReadsArchive = true; // a zip member not read by the fill is read for the viewer
    bool filePopups = true;         // the file popups (view, rename, delete, renumber) act

    // The older Bin views: plain name fields, no "Del A,B", no file popups, nothing read from an
    // archive for the viewer; foldersOnly as given.
    static PairViewStyle older(bool foldersOnly) {
        PairViewStyle s;
        s.deleteBothButton = false;
        s.plainNameFields = true;
        s.foldersOnly = foldersOnly;
        s.viewerReadsArchive = false;
        s.filePopups = false;
        return s;
    }
};

class DlgFileViewPairBase : public QDialog {
    Q_OBJECT
public:
    enum Column { COL_THUMB = 0, COL_NAME, COL_SIZE, COL_DATE, COL_SIMV, COL_ANOTHER, COL_COUNT };

    ~DlgFileViewPairBase() override;

    void clearView();
    // A single path component that stays in its folder: not empty, not "." or "..", no separator.
    static bool isPlainName(const QString &name);

    // Read-only views for the frames and tests.
    // The table with its file popup (null in the older views, whose tables have none).
    DFVBTableWidget22 *table(int side) const { return qobject_cast<DFVBTableWidget22 *>(tables[side]); }
    DFVBTableWidget *fileTable(int side) const { return tables[side]; }
    // The older views' plain name fields: 0 full path, 1 parent name, 2 name, 3 editable name.
    QLineEdit *nameField(int side, int which) const { return plainField[side][which]; }
    const DlgFileView2Base &form() const { return ui; }
    PushButtonExt *deleteABButton() const { return deleteABButtonExt; }
    QMenu *popupMenu() const { return menuPopup; }
    QString dirOf(int side) const { return dir[side]; }
    QStringList filesOf(int side) const { return files[side]; }
    bool isZip(int side) const { return zip[side]; }
    int dcViewMode() const { return iDCView; }
    QSize thumbSize() const { return sizeThumb; }
    bool fileInfoDetail() const { return bFileInfoDetail; }
    bool viewThumbnail() const { return bViewThumb; }
    int viewIndex(int side) const { return viewIdx[side]; }
    QStringList viewedNames() const { return sIVFile; }
    bool isFilling() const { return bFilling; }
    // The tables show every row of the pair given last: only then do the edit controls act.
    bool editsAllowed() const { return bRowsShown && lNode.size() >= 2; }
    QAction *actionFileInfoDetail() const { return actFileInfoDetail; }
    QAction *actionViewThumb() const { return actViewThumb; }
    QAction *actionDlgImageViewer() const { return actDlgImageViewer; }
    QActionGroup *thumbSizeGroup() const { return agThumbSize; }
    QActionGroup *dcViewGroup() const { return agDCView; }
    bool thumbLoaderRunning() const { return trFrmImage != nullptr; }
    // Stops a fill in progress: the tables show the names only.
    void stopFill();

signals:
    void sig_renameNode(void *node, QString path);
    void sig_renameNodeList(QList<void *> nodes, QStringList paths);
    void sig_deleteFile(void *node, QString name);
    void sig_renameFile(void *node, QString oldName, QString newName);
    void sig_renameFileAll(void *node, QStringList newNames);
    void sig_moveFileList(void *node, QStringList names, void *target);
    void sig_returnDeleteNode(void *node);
    void sig_returnLvUp();
    void sig_returnLvDown();
    void sig_returnIgnore();
    void sig_returnClose();
    // The tables show the last pair given (also after a stopped fill).
    void sigFilled();

public slots:
    void slotTrFrmImageEnd();
    void slotTrFrmImageSetImage(QString key, QImage image);
    void slotPopupDlgImageViewer();
    void hideDlgImageViewer();

protected slots:
    virtual void slotPopupViewFileA() { popupView(0); }
    virtual void slotPopupViewFileB() { popupView(1); }
    virtual void slotPopupRenameFileA() { popupRename(0); }
    virtual void slotPopupRenameFileB() { popupRename(1); }
    virtual void slotPopupDeleteFileA() { popupDelete(0); }
    virtual void slotPopupDeleteFileB() { popupDelete(1); }
    virtual void slotPopupRenumDetailA() { popupRenumber(0); }
    virtual void slotPopupRenumDetailB() { popupRenumber(1); }

private slots:
    void on_addDirASButton_clicked(bool = false) { renameSide(0, EndWithParent); }
    void on_setDirAButton_clicked(bool = false) { renameSide(0, SetParent); }
    void on_addDirAEButton_clicked(bool = false) { renameSide(0, StartWithParent); }
    void on_deleteDirAButton_clicked(bool = false) { deleteSide(0); }
    void on_moveDirRight_clicked(bool = false) { moveSide(0); }
    void on_moveDirLeft_clicked(bool = false) { moveSide(1); }
    void on_addDirBSButton_clicked(bool = false) { renameSide(1, EndWithParent); }
    void on_setDirBButton_clicked(bool = false) { renameSide(1, SetParent); }
    void on_addDirBEButton_clicked(bool = false) { renameSide(1, StartWithParent); }
    void on_deleteDirBButton_clicked(bool = false) { deleteSide(1); }
    void slot_deleteABButton_clickL() { deleteSide(0); }
    void slot_deleteABButton_clickR() { deleteSide(1); }
    void on_renameDirA2Button_clicked(bool = false) { renameSide(0, Typed); }
    void on_renameDirB2Button_clicked(bool = false) { renameSide(1, Typed); }
    void on_rnDirBSButton_clicked(bool = false) { renameSide(1, EndWithOther); }
    void on_rnDirBEButton_clicked(bool = false) { renameSide(1, StartWithOther); }
    void on_rnDirASButton_clicked(bool = false) { renameSide(0, EndWithOther); }
    void on_rnDirAEButton_clicked(bool = false) { renameSide(0, StartWithOther); }
    void on_swapNameButton_clicked(bool = false);
    void on_moveFileRight_clicked(bool = false) { moveFiles(0); }
    void on_moveFileLeft_clicked(bool = false) { moveFiles(1); }
    void on_btnEdgeLvUp_clicked(bool = false);
    void on_btnEdgeLvDown_clicked(bool = false);
    void on_btnIgnore_clicked(bool = false);
    void on_btnClose_clicked(bool = false);
    void slot_slider_H(int v);
    void slot_slider_V(int v);
    void slotViewActIndexA(int row, int column) { viewActIndex(0, row, column); }
    void slotViewActIndexB(int row, int column) { viewActIndex(1, row, column); }
    void slotPopupFileInfoDetail();
    void slotPopupViewThumb(bool on);
    void slotViewThumbSize(QAction *action);
    void slotDCView(QAction *action);
    void slotReThumb();
    void slotTableVScrollValueChanged(int value);
    void slotIVDeleteFile(int side);

protected:
    // ops: the mode's comparison; the dialog keeps it and fills with copies of it.
    using TableMaker = DFVBTableWidget *(*)(QWidget *);
    DlgFileViewPairBase(std::unique_ptr<PairViewOps> ops, TableMaker makeTable, QWidget *parent,
                        const PairViewStyle &style = PairViewStyle());
    // Shows a pair: the typed setDirPair of each mode puts its keys into the strategy, then calls this.
    void startFill(const QList<void *> &nodes, const QString &dirA, const QStringList &filesA, const QString &dirB,
                   const QStringList &filesB);
    PairViewOps &ops() { return *pairOps; }
    // startFill for the feature modes: ops (made with the group's maker) and the two groups' keys
    // take the place of the dialog's comparison first.
    void startFeatureFill(std::unique_ptr<FeaturePairOps> ops, const FeaturePairOps::FeatureList &keysA,
                          const FeaturePairOps::FeatureList &keysB, const QList<void *> &nodes, const QString &dirA,
                          const QStringList &filesA, const QString &dirB, const QStringList &filesB);
    QString trc(const char *text, const char *comment = nullptr) const;

    void closeEvent(QCloseEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    enum RenameKind { StartWithParent, SetParent, EndWithParent, StartWithOther, EndWithOther, Typed };
    void buildDialog(TableMaker makeTable);
    void usePlainNameFields();
    void clearNameFields();
    bool zipSide(const QString &path) const;
    void setupMenus();
    void restoreDialogState();
    void saveDialogState();
    // The fill's result is put into the tables a slice per event-loop turn: first the rows (as soon as
    // the worker has read the two sides), then the comparison, then the rest; sigFilled() comes last.
    struct ApplyRun;
    void sidesArrived(quint64 serial, PairFillResult res);
    void resultArrived(quint64 serial, PairFillResult res);
    void beginRows(PairFillResult res);
    void scheduleApply();
    void applyStep();
    void finishFill();
    void dropApply();
    void setInfoText();
    void fitButtonWidths();
    void scrollToRow(int row);
    void setEditEnabled();
    // A new pair is being read: its names in the panes, no rows, no edits.
    void showPendingPair();
    void connectSliders(bool on);
    QString currentFileName(int side) const;
    QStringList selectedFileNames(int side) const;
    QString paneText(int side, bool editable) const;
    // The new path made free by the kind of the side's current path.
    QString freePath(const QString &current, const QString &path) const;
    bool refuseName(const QString &name);
    void renameSide(int side, RenameKind kind);
    void moveSide(int side);
    void deleteSide(int side);
    void moveFiles(int side);
    void popupView(int side);
    void popupRename(int side);
    void popupDelete(int side);
    void popupRenumber(int side);
    void viewActIndex(int side, int row, int column);
    // What goes to the viewer for one or both sides: path or member name, the member's record, and
    // the archive a member not read yet is read from (off the GUI thread).
    struct ViewerHandOver {
        bool side[2] = {false, false};
        QString text[2];
        FileData record[2];
        QString archive[2];
    };
    void viewerEntry(int side, int row, ViewerHandOver *h);
    // Reads what is still to be read in a worker, then shows it; the newest hand-over wins.
    void handToViewer(ViewerHandOver h);
    void showInViewer(const ViewerHandOver &h);
    ThreadFrmImage *createThreadFrmImage();
    void showFillProgress();
    void endReturn(int result);
    // A return button: emits the signal, then ends a modal dialog with result.
    void returnWith(void (DlgFileViewPairBase::*signal)(), int result);

    DlgFileView2Base ui;
    PushButtonExt *deleteABButtonExt = nullptr;
    DFVBTableWidget *tables[2] = {nullptr, nullptr};
    QLineEdit *plainField[2][4] = {{nullptr, nullptr, nullptr, nullptr}, {nullptr, nullptr, nullptr, nullptr}};
    std::unique_ptr<PairViewOps> pairOps;
    PairViewStyle style;
    QList<void *> lNode;
    QString dir[2];
    QStringList files[2];
    bool zip[2] = {false, false};
    QList<FileData> members[2]; // zip sides: image members with bytes, or every member read for viewing
    int iDCView = 1;
    int viewIdx[2] = {0, 0};
    QColor colorCountDiff, colorBlack;
    QMenu *menuPopup = nullptr;
    QAction *actFileInfoDetail = nullptr;
    QAction *actViewThumb = nullptr;
    QMenu *menuThumbSize = nullptr;
    QActionGroup *agThumbSize = nullptr;
    QAction *actThumbSize1 = nullptr, *actThumbSize2 = nullptr, *actThumbSize3 = nullptr;
    QAction *actThumbSizeCustom = nullptr;
    QAction *actDlgImageViewer = nullptr;
    QMenu *menuDCView = nullptr;
    QActionGroup *agDCView = nullptr;
    QAction *actDCSameIndex = nullptr, *actDCPairIndex = nullptr, *actDCFree = nullptr;
    bool bFileInfoDetail = true;
    bool bViewThumb = false;
    QSize sizeThumb{-1, -1};
    ThreadFrmImage *trFrmImage = nullptr;
    QStringList sIVFile;
    QMutex mutexThumb;
    bool bSlidersLinked = false;
    // Reads archive members for the viewer.
    JobThread *viewerReader = nullptr;
    quint64 viewerSerial = 0;
    // Fill worker.
    JobThread *fillThread = nullptr;
    quint64 fillSerial = 0;
    std::shared_ptr<std::atomic_bool> fillCancel;
    bool bFilling = false;
    bool bRowsShown = false;
    std::unique_ptr<ApplyRun> applying;
    QTimer *progressTimer = nullptr;
    QProgressBar *fillProgress = nullptr;
    QPushButton *fillStopButton = nullptr;
};
