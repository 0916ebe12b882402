#pragma once
// Bin file pipeline: every image file under the targets gets a node with its MD5; files of
// equal MD5 are linked.
#include "DataBinFile.h"
#include "ThreadBinBase.h"

class ThreadBinFile : public BinPipeOf<ThreadBinFile, DataBinFile> {
    Q_OBJECT

public:
    ThreadBinFile(Data *data, QStringList targets, bool bReTarget);
    ~ThreadBinFile() override;

protected:
    WalkKind walkKind() const override { return WALK_FILES; }
    void beginRun() override;
    void workItem(const PipeDirItem &item, const std::function<bool(Node *)> &handOn) override;
    void edgeNode(Node *node, int compType) override;
    void linkNode(Node *node, int compType, QSet<QPair<Node *, Node *>> &pairDone) override;
    void linkNodes(const QList<Node *> &nodes, int compType, QSet<QPair<Node *, Node *>> &pairDone) override;
    bool streamLinks() const override { return true; }
    bool ordersNewNodes() const override { return true; }

private:
    // An add run's files with their reserved ids: hashed side by side, their nodes added to the
    // graph together.
    void addNewFiles(const PipeDirItem &item, const std::function<bool(Node *)> &handOn);
};
