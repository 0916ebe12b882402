#pragma once

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class CategoryRules;
class WorkProgress;

// Paths a new target must not take: those planned already and those on disk. Each folder is listed
// once, when first asked about, so that planning many targets into a few folders costs a few
// listings instead of a file-system query per candidate.
class TakenPaths {
public:
    TakenPaths() = default;
    explicit TakenPaths(const QSet<QString> &planned) : sPlanned(planned) {}
    void insert(const QString &path) { sPlanned.insert(path); }
    bool contains(const QString &path);
    // The same with the path's folder and last name given.
    bool contains(const QString &path, const QString &folder, const QString &name);

private:
    QSet<QString> sPlanned;
    QHash<QString, QSet<QString>> mListed; // folder -> names in it
};

// The plan of one categorize run.
struct CategorizePlan {
    QString baseDir;             // common folder of the targets ("/" when they share only the root)
    QString baseParent;          // baseDir + "/..": folder names in the edit dialog are shown from here
    QString moveToDir;           // move-to folder used (the base folder when the given one did not exist)
    bool moveToReplaced = false; // moveToDir differs from the one given
    QString toRef;               // the "To" column is relative to this folder
    bool useRules = false;
    int nLeafFound = 0;             // leaf folders found below the targets
    QStringList leaves;             // leaf folders shown, sorted (folders already in place are dropped)
    QMap<QString, QString> moveTo;  // leaf folder -> planned target; unplanned leaves have none
    QMap<QString, QString> groupOf; // leaf folder -> group of its rule (rules only)
    QStringList problems;           // plans refused, one line each
    bool stopped = false;
};

// Finds the leaf folders below target folders (folders that directly hold an image file) and plans a
// new place for each: by the first matching rule (move-to folder / group / name) or, without rules,
// flattened into one folder (move-to folder / name). Only reads the disk; runs in any thread.
class CategorizePlanner {
public:
    CategorizePlanner() = default;

    void setTargets(const QStringList &targets) { lTargets = targets; }
    void setMoveToDir(const QString &dir) { strMoveTo = dir; }
    // Rules are used when given and not empty; the object must outlive run().
    void setRules(const CategoryRules *rules) { pRules = rules; }
    void setStopFlag(const std::atomic_bool *stop) { pStop = stop; }
    void setProgress(WorkProgress *progress) { pProgress = progress; }

    CategorizePlan run();

    // Breadth-first search below a folder: a folder holding an image file is a leaf and its subfolders
    // are not searched; other folders are searched further (subfolders in name order). Hidden entries
    // are skipped, linked folders are not entered.
    static QStringList findLeafDirs(const QString &target, const std::atomic_bool *stop = nullptr);
    // The same search, handing each leaf over as it is found.
    static void walkLeafDirs(const QString &target, const std::atomic_bool *stop,
                             const std::function<void(const QString &)> &onLeaf);
    // Common leading "/"-parts of two folders; "/" when only the root is common, empty when nothing is.
    static QString commonBase(const QString &a, const QString &b);
    // First of candidate, candidate(1), candidate(2) ... that neither exists nor is in taken.
    static QString freeTarget(const QString &candidate, TakenPaths &taken);
    // The path with a leading "from" folder replaced by "to" (a whole folder name only: /p/a does not
    // touch /p/apple); the path unchanged otherwise.
    static QString replacePathPrefix(const QString &path, const QString &from, const QString &to);
    // True when path is the folder or lies below it.
    static bool isAtOrBelow(const QString &path, const QString &folder);
    // The target of a leaf folder: move-to folder (clean and absolute) / group / name (empty group:
    // move-to folder / name),
    // made free against the disk and taken; empty (with a reason) when it would leave the move-to
    // folder or lie inside the leaf itself.
    static QString planTarget(const QString &leaf, const QString &moveToDir, const QString &group,
                              TakenPaths &taken, QString *problem = nullptr);
    // Plans one leaf as a run does: with rules by the first matching rule (group set), else flattened
    // into the move-to folder (a leaf directly in it is not planned). False when the leaf gets no
    // target; problem is set when a target was refused.
    static bool planLeaf(const QString &leaf, const CategoryRules *rules, const QString &moveToDir,
                         TakenPaths &taken, QString *target, QString *group, QString *problem);

private:
    bool stopRequested() const { return pStop && pStop->load(); }

    QStringList lTargets;
    QString strMoveTo;
    const CategoryRules *pRules = nullptr;
    const std::atomic_bool *pStop = nullptr;
    WorkProgress *pProgress = nullptr;
};
