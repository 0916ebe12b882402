#pragma once
// The interface through which the main window drives every result frame (and
// the folder categorizer): activation on mode switches, loading, saving, adding
// targets, view options, levels, progress stop and table sorting. The window
// keeps its frames only as Frm pointers and calls them from the GUI thread.
//
// Every default here is what a frame that overrides nothing answers: true for
// loads, saves and slotIsEdit, empty texts, a null graph, and no action.
//
// A frame that runs jobs must, in its destructor, stop them and wait for its
// threads before its graph goes away: the window deletes frames at close and a
// worker must never outlive the data it writes to.
#include <QFrame>
#include <QString>
#include <QStringList>

class Data;
class Edge;
class Node;

class Frm : public QFrame {
    Q_OBJECT
public:
    explicit Frm(QWidget *parent = nullptr);
    ~Frm() override;

    // How the frame's last job (add target, re-edge, ...) ended: a batch run reads it after its
    // wait. None until a job ends and after forgetLastJobEnd.
    enum class JobEnd { None, Done, Stopped, Failed };
    // A frame that does not tell answers Done.
    virtual JobEnd lastJobEnd() const;
    virtual void forgetLastJobEnd();

    virtual Data *getData();
    virtual void setTableHeader();
    virtual void saveTableState();
    virtual void activateSubWindows();
    virtual void deactivateSubWindows();

public slots:
    virtual bool slotIsEdit();
    virtual QString slotGetDataPath();
    virtual void slotInit();
    virtual void slotClearCache();
    virtual bool slotLoad(QString path);
    virtual bool slotLoadAdd(QString path);
    virtual bool slotSave(QString path, bool flag);
    virtual bool slotSave(QString path);
    virtual bool slotSaveAsComp(QString path);
    virtual bool slotSaveAsUseCache(QString path);
    virtual void slotSearchQuery(QStringList queryPaths);
    virtual void slotDeleteQueryInfo() = 0;
    virtual void slotAddTarget(QStringList targets);
    virtual void slotSelectAll();
    virtual void slotReThumb();
    virtual void slotReView();
    virtual void slotReEdge();
    virtual void slotReNode();
    virtual void slotReTarget();
    virtual void slotBaseDir();
    virtual void slotViewResizeRC(bool b);
    // Same as slotViewResizeRC(false); not virtual, so a frame overrides one body.
    void slotViewResizeRC();
    virtual void slotViewNodeComp();
    virtual void slotViewNodeName();
    virtual void slotViewThumb(bool on);
    virtual void slotViewThumbSize(int width, int height);
    virtual QString strViewInfo();
    virtual void slotViewInfo();
    virtual void updateAlwaysDataInfo();
    virtual void slotWindowFileView();
    virtual void slotWindowImageView();
    virtual void slotPopupDelete();
    virtual void slotPopupRename();
    virtual void slotDlgPlainFileView();
    virtual void slotPopupNodeLevelPlus();
    virtual void slotPopupNodeLevelMinus();
    virtual void slotPopupNodeLevelCustom();
    virtual void slotPopupEdgeLevelPlus();
    virtual void slotPopupEdgeLevelMinus();
    virtual void slotPopupEdgeLevelCustom();
    virtual void slotPopupFileZip();
    virtual void slotPopupViewColumnThumbNA(bool on);
    virtual void slotPopupViewColumnNameNA(bool on);
    virtual void slotPopupViewColumnLevelNA(bool on);
    virtual void slotPopupViewColumnThumbNB(bool on);
    virtual void slotPopupViewColumnNameNB(bool on);
    virtual void slotPopupViewColumnLevelNB(bool on);
    virtual void slotPopupViewColumnNameE(bool on);
    virtual void slotPopupViewColumnLevelE(bool on);
    virtual void slotLevelPlus();
    virtual void slotLevelMinus();
    virtual void slotProgressStop(bool checked);
    virtual void lockTableSortForThread();
    virtual void unlockTableSortForThread();
    virtual void setTableSortingDisable();
    virtual void setTableSortingEnable();
    virtual void slotTableVScrollValueChanged(int position);

    // Mode conversion hands its results over one by one (GUI thread).
    virtual void slotAddNewEdge(Edge *edge);
    virtual void slotUpdateEdge(Edge *edge);
    // The node only serves as a key: it may already be freed.
    virtual void slotDeleteNode(Node *node);

signals:
    // A job started / ended: the window locks and unlocks the commands that must
    // not run meanwhile. The folder categorizer never emits these two.
    void sig_MWMenuLock_addTarget();
    void sig_MWMenuUnlock_addTarget();
    void sig_StatusDataInfo(QString text);
    void sig_StatusProgressStart(QString title);
    void sig_StatusProgressRange(int min, int max);
    void sig_StatusProgressSetVal(int value);
    void sig_StatusProgressEnd(QString text);
    void sig_StatusMessage(QString text);
    // Internal to a frame: asks its load or save thread to stop.
    void sig_ProgressStop();
};
