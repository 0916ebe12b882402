#pragma once
// The file edits of a feature group graph (AvgHash, OpenCV groups), written once over the graph's
// base class, its group node class and its feature: rename one file, rename many, delete one into
// the dust folder, restore one from it, and move files into another group. Each takes modeMutex,
// works on a copy of the group holding one feature per file (files and features stay parallel),
// runs the disk half and then the list half (GroupFileEdits.h), and only on success stores the
// copy and relinks the group. A refused edit (false) leaves disk and graph as they were.
//
// The graph supplies, each called with modeMutex held:
//   featuresOf(copy)        the copy's feature list, parallel to its files
//   filesEditable(copy)     whether the group's files may be edited (a zip group may not)
//   fullFeaturesIn(copy)    one feature per file, read under the files' present names
//   featureOfFile(path)     the feature of one file
//   relinkEdited(node)      the stored group's tree place and edges after an edit
//
// Besides, the frames' test whether a shown pair still matches, which reads no file.
#include "AppSettings.h"
#include "Edge.h"
#include "GroupFileEdits.h"
#include "GroupMatch.h"
#include "Node.h"

#include <QMutexLocker>
#include <QString>
#include <QStringList>

template <class Base, class GroupNode, class Feature> class FeatureGroupEditsOf : public Base {
public:
    // Renames one file; toName in: wanted, out: the name used.
    bool renameFile(Node *node, const QString &fromName, QString &toName) {
        return editFilesIn(node, [&](GroupNode &copy, GroupFileList<Feature> &list) {
            if (!renameInGroup(copy.path, fromName, toName)) return false;
            list.rename({fromName}, {toName});
            return true;
        });
    }
    // Renames many files at once (names may be swapped among them); toNames returns the names used.
    bool renameFileList(Node *node, const QStringList &fromNames, QStringList &toNames) {
        return editFilesIn(node, [&](GroupNode &copy, GroupFileList<Feature> &list) {
            if (!renameListInGroup(copy.path, fromNames, toNames)) return false;
            list.rename(fromNames, toNames);
            return true;
        });
    }
    // Moves one file of the group to the dust folder; dustPath returns where it went.
    bool deleteFile(Node *node, const QString &name, QString &dustPath) {
        return editFilesIn(node, [&](GroupNode &copy, GroupFileList<Feature> &list) {
            if (!copy.files.contains(name)) return false;
            if (!deleteToDust(copy.path, name, settingString(DUST_PATH), dustPath)) return false;
            list.take(name);
            return true;
        });
    }
    // Moves a file from the dust folder back into the group as name (out: the name used).
    bool restoreFile(Node *node, const QString &dustPath, QString &name) {
        return editFilesIn(node, [&](GroupNode &copy, GroupFileList<Feature> &list) {
            if (!restoreFromDust(copy.path, dustPath, name)) return false;
            list.add(name, featureOfFile(copy.path + QLatin1Char('/') + name));
            return true;
        });
    }
    // Reads and keeps one feature per file of a group that holds only its representatives, so
    // that its file edits read no picture; for a worker thread (a folder of many pictures takes
    // a while). A zip group is left as it is.
    void completeFileFeatures(Node *node) {
        if (!node) return;
        QMutexLocker lock(&this->modeMutex);
        GroupNode copy;
        this->copyNode(node, &copy);
        if (filesEditable(copy)) keepFullFeaturesIn(node, copy);
    }
    // Whether completeFileFeatures has nothing to read.
    bool fileFeaturesComplete(Node *node) {
        if (!node) return true;
        QMutexLocker lock(&this->modeMutex);
        GroupNode copy;
        this->copyNode(node, &copy);
        return !filesEditable(copy) || featuresOf(copy).size() == copy.files.size();
    }
    // Moves files of the group into another group folder; targetNames in: wanted, out: used.
    bool moveFilesBetweenGroups(Node *source, Node *target, const QStringList &names, QStringList &targetNames) {
        if (!source || !target || source == target) return false;
        QMutexLocker lock(&this->modeMutex);
        GroupNode S, T;
        this->copyNode(source, &S);
        this->copyNode(target, &T);
        if (!filesEditable(S) || !filesEditable(T)) return false;
        // Only files of the source group move: the undo moves the reported names back.
        for (const QString &n : names)
            if (!S.files.contains(n)) return false;
        keepFullFeaturesIn(source, S);
        keepFullFeaturesIn(target, T);
        if (!moveBetweenGroups(S.path, T.path, names, targetNames)) return false;
        GroupFileList<Feature> from(S.files, featuresOf(S)), to(T.files, featuresOf(T));
        for (int i = 0; i < names.size(); ++i) {
            Feature f;
            if (!from.take(names[i], &f)) f = featureOfFile(T.path + QLatin1Char('/') + targetNames[i]);
            to.add(targetNames[i], f);
        }
        markEdited();
        Data::updateNode(source, &S);
        Data::updateNode(target, &T);
        relinkEdited(source);
        relinkEdited(target);
        return true;
    }

    // Whether the pair still matches (a valid share above 0), for the window: two complete
    // groups are matched as they stand; while either holds only its representatives, the edge
    // text the last detailed comparison stored answers. No folder or archive is read.
    bool pairStillMatchesWithoutReading(Node *a, Node *b) {
        QMutexLocker lock(&this->modeMutex);
        GroupNode ca, cb;
        this->copyNode(a, &ca);
        this->copyNode(b, &cb);
        if (groupFeaturesComplete(ca.files, featuresOf(ca).size()) &&
            groupFeaturesComplete(cb.files, featuresOf(cb).size())) {
            float valid = 0.0f;
            this->simValue(a, b, &valid);
            return valid != 0.0f;
        }
        const Edge *e = this->edgeBetween(a, b);
        return e && e->simNumber() != 0.0f;
    }

protected:
    virtual QList<Feature> &featuresOf(GroupNode &copy) = 0;
    virtual bool filesEditable(const GroupNode &copy) const = 0;
    virtual void fullFeaturesIn(GroupNode &copy) = 0;
    virtual Feature featureOfFile(const QString &path) = 0;
    virtual void relinkEdited(Node *node) = 0;

private:
    // One feature per file in the copy; one read now is kept in the stored group too, whatever the
    // edit then does, so no edit reads the group's pictures twice. modeMutex held.
    void keepFullFeaturesIn(Node *node, GroupNode &copy) {
        if (featuresOf(copy).size() == copy.files.size()) return;
        fullFeaturesIn(copy);
        if (featuresOf(copy).size() == copy.files.size()) Data::updateNode(node, &copy);
    }
    void markEdited() {
        QMutexLocker dl(&this->mutex);
        this->bEdit = true;
    }
    // One file edit: edit runs the disk half and the list half on the copy (false when the disk
    // half fails); the copy is stored only on success.
    template <class Edit> bool editFilesIn(Node *node, Edit edit) {
        if (!node) return false;
        QMutexLocker lock(&this->modeMutex);
        GroupNode copy;
        this->copyNode(node, &copy);
        if (!filesEditable(copy)) return false;
        keepFullFeaturesIn(node, copy); // reads the files under their present names
        GroupFileList<Feature> list(copy.files, featuresOf(copy));
        if (!edit(copy, list)) return false;
        markEdited();
        Data::updateNode(node, &copy);
        relinkEdited(node);
        return true;
    }
};
