#pragma once
// What differs between the group modes' result frames (Bin, AvgHash, OpenCV): one small
// object per mode, used by the one GroupFrameBase. Everything else is shared.
#include "Side.h"

#include <QList>
#include <QStringList>
#include <QVariant>

#include <functional>

#include "JobModeOps.h"
#include "QueryModeOps.h"

class ComputeJob;
class Data;
class DlgFileViewPairBase;
class Edge;
class Node;
class QThread;

class GroupModeOps : public QueryModeOps, public JobModeOps {
public:
    virtual ~GroupModeOps() = default;

    // Mode id of the registry and the undo commands (17, 19, 21).
    virtual int modeId() const = 0;
    // Translation context of the frame's texts.
    virtual const char *trContext() const = 0;
    // A new empty graph of the mode; the frame owns it.
    virtual Data *newData() const = 0;
    virtual void clear(Data *data) const = 0;

    // Value filter of one new row: Bin by match kind, the others by the similarity numbers.
    virtual bool passesValue(const Edge *edge, int compType) const = 0;
    // Re-view: walked range of the side's sorted edge list (sorted by the call).
    virtual void reviewRange(Data *data, Side side, int *first, int *end) const = 0;
    // Re-view value test (target layout only; the query layout tests nothing).
    virtual bool reviewPassesValue(const Edge *edge) const = 0;
    // The Sim cell beyond its text (background, tooltip); width: the column's width.
    virtual QVariant simCellData(const Edge *edge, int role, int width) const = 0;

    // Reader of the mode's data files older than the shared format (null: none).
    virtual QThread *newLegacyLoader(Data *data, const QString &path) const = 0;
    // Add target and re-target (re-edge and re-node: JobModeOps).
    virtual ComputeJob *newAddTarget(Data *data, const QStringList &targets, bool reTarget) const = 0;

    // Group edits: each false (and nothing changed) when it could not be done.
    virtual bool renameGroupPath(Data *data, Node *node, QString &newPath) const = 0;
    // Reads the group at path from disk (names and features) as a node of the mode, not yet in
    // the graph; the node is null when nothing could be read. Made in the caller's thread with
    // copies of what it needs of the graph, the task then runs in any thread.
    virtual std::function<Node *()> readGroupTask(Data *data, const QString &path) const = 0;
    // The same read at once, in the caller's thread.
    Node *readGroup(Data *data, const QString &path) const { return readGroupTask(data, path)(); }
    // Puts a node from readGroup into the graph on the target side and indexes it; false (the
    // node still the caller's) when the graph refused it.
    virtual bool enterGroup(Data *data, Node *node) const = 0;
    virtual bool deleteGroup(Data *data, Node *node, QString &dustPath) const = 0;
    virtual bool renameFile(Data *data, Node *node, const QString &from, QString &to) const = 0;
    virtual bool renameFileList(Data *data, Node *node, const QStringList &from, QStringList &to) const = 0;
    virtual bool deleteFile(Data *data, Node *node, const QString &name, QString &dustPath) const = 0;
    virtual bool restoreFile(Data *data, Node *node, const QString &dustPath, QString &name) const = 0;
    virtual bool moveFiles(Data *data, Node *source, Node *target, const QStringList &names,
                           QStringList &targetNames) const = 0;
    // Reads and keeps the per-file features a file edit of the group needs (a group holding only
    // its representatives reads all its files once); for a worker thread.
    virtual void completeFiles(Data *data, Node *node) const = 0;
    // Whether completeFiles has nothing to read.
    virtual bool filesComplete(Data *data, Node *node) const = 0;

    // Pair view: the mode's dialog (no parent), an empty node of the mode to copy a group into,
    // and the fill of the dialog from two such copies (handles: what its signals give back).
    virtual DlgFileViewPairBase *newPairView() const = 0;
    virtual Node *newScratchNode() const = 0;
    virtual void setPairView(DlgFileViewPairBase *view, Data *data, const QList<void *> &handles, Node *a,
                             Node *b) const = 0;
    // The pair view walks only through pairs of one match kind (the Bin keys); the others walk on.
    virtual bool pairViewKeepsSimKind() const { return false; }
    // A new frame names its target-layout name and level columns after folders ("DirA", ...) until
    // the main window first sets its header.
    virtual bool foldersInFirstHeader() const { return false; }
};
