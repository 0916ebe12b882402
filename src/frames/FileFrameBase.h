#pragma once
// The result frame of the file modes (Bin, AvgHash, OpenCV): one body for the three, the
// per-mode differences in its FileModeOps. Adds to the shared pair-table frame the row
// builder (filters and pair order), the re-view, the node views and the file-mode jobs.
#include "FileModeOps.h"
#include "ResultFrameBase.h"

#include <memory>

class FileFrameBase : public ResultFrameBase {
    Q_OBJECT
public:
    FileFrameBase(int frameId, std::unique_ptr<FileModeOps> ops, QWidget *parent = nullptr);
    ~FileFrameBase() override;

    Data *getData() override { return data.get(); }
    const FileModeOps &modeOps() const { return *ops; }

    // The view filters of a pair (same path, node and edge levels; not the value filter).
    static bool passesLevels(Node *a, Node *b, Edge *edge);
    // Whether the row must show second before first (query first, else VIEW_NODE_COMP).
    bool swapsPair(Node *first, Node *second, int compType) const;

public slots:
    void slotDeleteQueryInfo() override;
    void slotClearCache() override;
    void slotAddTarget(QStringList targets) override;
    bool slotLoad(QString path) override;
    bool slotLoadAdd(QString path) override;
    bool slotSave(QString path, bool saveAll) override;
    bool slotSave(QString path) override;
    bool slotSaveAsComp(QString path) override;
    bool slotSaveAsUseCache(QString path) override;
    void slotBaseDir() override;
    void slotReView() override;
    void slotViewNodeComp() override;
    void slotViewNodeName() override;
    void slotUpdateEdgeView(Node *a, Node *b) override;
    void slotPopupOpenExplorer() override;
    void slotPopupNodeRename() override;
    void slotPopupNodeDelete() override;
    void slotDelete() override;
    void activateSubWindows() override;
    void deactivateSubWindows() override;
    void slotPopupDlgImageViewer() override;
    void slotDoubleClick() override;
    void slotWindowImageView() override;
    // Shows the pair of the row in the image viewer (a pair with a vanished file is dropped).
    void on_table_cellDoubleClicked(int row, int column) override;
    void slotIVDeleteFile(int side);
    void slotIVEdgeLvUp();
    void slotIVEdgeLvDown();
    void slotIVIgnoreReturn();
    // Renames through the undo stack (the command runs the redo below at once).
    bool slotRenameNode(Node *node, const QString &newPath);

public:
    // Undo targets (the per-mode command frame forwards here). Each returns false and
    // changes nothing when its disk step failed; paths are written back as used.
    bool redoNodeRename(QString &oldPath, QString &newPath);
    bool undoNodeRename(QString &oldPath, QString &newPath);
    bool redoNodeDelete(QString &path, QString &dustPath, int side);
    bool undoNodeDelete(QString &path, QString &dustPath, int side);
    // Deletes into the dust folder through the undo stack; a node without a file just
    // leaves the graph.
    bool requestNodeDelete(Node *node);
    // A typed name is one path component: not empty, not "." or "..", no separators or NUL.
    static bool isPlainName(const QString &name);

protected:
    void selectAndShowRow();
    void showNextRow();
    void viewerLevel(int delta);
    bool loadFile(const QString &path, bool add);
    const char *trContext() const override { return ops->trContext(); }
    int cmdModeId() const override { return ops->modeId(); }
    bool buildRow(Edge *edge, PairRow *row) override;
    void clearData() override;
    QVariant simCellData(const PairRow &row, int role) const override;

    std::unique_ptr<FileModeOps> ops;
    std::unique_ptr<Data> data;
};
