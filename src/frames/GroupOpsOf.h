#pragma once
// The edits of the files inside one group have the same form in every group mode: the graph of
// the mode (GraphT) edits its own group node (GroupT). Written once here; a mode derives from
// GroupOpsOf<its base ops, its graph, its group node>.
#include "GroupModeOps.h"

#include <QString>
#include <QStringList>

template <class BaseOps, class GraphT, class GroupT> class GroupOpsOf : public BaseOps {
public:
    using BaseOps::BaseOps;

    bool renameFile(Data *data, Node *node, const QString &from, QString &to) const override {
        return graph(data)->renameFile(group(node), from, to);
    }
    bool renameFileList(Data *data, Node *node, const QStringList &from, QStringList &to) const override {
        return graph(data)->renameFileList(group(node), from, to);
    }
    bool deleteFile(Data *data, Node *node, const QString &name, QString &dustPath) const override {
        return graph(data)->deleteFile(group(node), name, dustPath);
    }
    bool restoreFile(Data *data, Node *node, const QString &dustPath, QString &name) const override {
        return graph(data)->restoreFile(group(node), dustPath, name);
    }
    void completeFiles(Data *data, Node *node) const override { graph(data)->completeFileFeatures(group(node)); }
    bool filesComplete(Data *data, Node *node) const override { return graph(data)->fileFeaturesComplete(group(node)); }
    Node *newScratchNode() const override { return new GroupT; }

protected:
    static GraphT *graph(Data *data) { return static_cast<GraphT *>(data); }
    static GroupT *group(Node *node) { return static_cast<GroupT *>(node); }
};
