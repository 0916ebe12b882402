#include "CategorizePlanner.h"

#include "AuxFile.h"
#include "CategoryRules.h"
#include "WorkProgress.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QQueue>

#include <algorithm>

QStringList CategorizePlanner::findLeafDirs(const QString &target, const std::atomic_bool *stop) {
    QStringList leaves;
    QQueue<QString> queue;
    queue.enqueue(target);
    while (!queue.isEmpty()) {
        if (stop && stop->load()) break;
        const QString folder = queue.dequeue();
        // One listing per folder gives both its files and its subfolders.
        QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        bool leaf = false;
        QStringList subDirs;
        while (it.hasNext()) {
            it.next();
            const QFileInfo fi = it.fileInfo();
            if (fi.isDir()) {
                // A linked folder may lead back up the tree: it is never entered.
                if (!fi.isSymLink()) subDirs.append(fi.fileName());
            } else if (isImageFile(fi.fileName())) {
                leaf = true;
                break;
            }
        }
        if (leaf) {
            leaves.append(folder);
            continue;
        }
        std::sort(subDirs.begin(), subDirs.end());
        for (const QString &name : std::as_const(subDirs))
            queue.enqueue(joinPath(folder, name));
    }
    return leaves;
}

QString CategorizePlanner::commonBase(const QString &a, const QString &b) {
    const QStringList pa = a.split(QLatin1Char('/'));
    const QStringList pb = b.split(QLatin1Char('/'));
    QStringList common;
    for (int i = 0; i < pa.size() && i < pb.size() && pa.at(i) == pb.at(i); ++i)
        common.append(pa.at(i));
    // Two absolute paths always share the empty part before their first "/": that is the root.
    if (common.size() == 1 && common.first().isEmpty()) return QStringLiteral("/");
    return common.join(QLatin1Char('/'));
}

QString CategorizePlanner::freeTarget(const QString &candidate, const QSet<QString> &taken) {
    QString t = candidate;
    for (int n = 1; taken.contains(t) || pathTaken(t); ++n)
        t = candidate + QStringLiteral("(%1)").arg(n);
    return t;
}

bool CategorizePlanner::isAtOrBelow(const QString &path, const QString &folder) {
    if (folder.isEmpty()) return false;
    if (path == folder) return true;
    if (folder.endsWith(QLatin1Char('/'))) return path.startsWith(folder);
    return path.size() > folder.size() && path.startsWith(folder) && path.at(folder.size()) == QLatin1Char('/');
}

QString CategorizePlanner::replacePathPrefix(const QString &path, const QString &from, const QString &to) {
    if (from.isEmpty() || !isAtOrBelow(path, from)) return path;
    return to + path.mid(from.size());
}

QString CategorizePlanner::planTarget(const QString &leaf, const QString &moveToDir, const QString &group,
                                      const QSet<QString> &taken, QString *problem) {
    const QString name = lastNameOfPath(leaf);
    const QString base = QDir::cleanPath(moveToDir);
    const QString candidate =
        QDir::cleanPath(group.isEmpty() ? joinPath(base, name) : joinPath(joinPath(base, group), name));
    // Names come from the disk and groups are checked when read, so this holds; it stays as the
    // last guard against a rule or a name that would send a folder elsewhere.
    if (name.isEmpty() || !isAtOrBelow(candidate, base) || candidate == base) {
        if (problem) *problem = QStringLiteral("%1: target %2 is not below %3").arg(leaf, candidate, base);
        return QString();
    }
    if (isAtOrBelow(candidate, leaf)) {
        if (problem) *problem = QStringLiteral("%1: target %2 lies inside the folder").arg(leaf, candidate);
        return QString();
    }
    return freeTarget(candidate, taken);
}

bool CategorizePlanner::planLeaf(const QString &leaf, const CategoryRules *rules, const QString &moveToDir,
                                 const QSet<QString> &taken, QString *target, QString *group, QString *problem) {
    QString g;
    if (rules && !rules->isEmpty()) {
        const int r = rules->match(leaf);
        if (r < 0) return false;
        g = rules->rules().at(r).group;
    } else if (parentOfPath(leaf) == moveToDir) {
        return false;
    }
    const QString t = planTarget(leaf, moveToDir, g, taken, problem);
    if (t.isEmpty()) return false;
    if (target) *target = t;
    if (group) *group = g;
    return true;
}

CategorizePlan CategorizePlanner::run() {
    CategorizePlan plan;
    plan.useRules = pRules && !pRules->isEmpty();

    // Walk the targets.
    if (pProgress) {
        pProgress->start(QStringLiteral("1/3; Search Dir..."));
        pProgress->range(0, 0);
    }
    QStringList leaves;
    for (const QString &raw : std::as_const(lTargets)) {
        if (stopRequested()) {
            plan.stopped = true;
            break;
        }
        const QString target = absCleanPath(raw);
        leaves += findLeafDirs(target, pStop);
        if (plan.baseDir.isEmpty())
            plan.baseDir = target;
        else
            plan.baseDir = commonBase(plan.baseDir, target);
    }
    if (stopRequested()) plan.stopped = true;
    if (!plan.baseDir.isEmpty()) plan.baseParent = plan.baseDir + QStringLiteral("/..");
    plan.nLeafFound = int(leaves.size());
    std::sort(leaves.begin(), leaves.end());
    leaves.erase(std::unique(leaves.begin(), leaves.end()), leaves.end());
    if (pProgress) pProgress->end(QStringLiteral("1/3; Search Dir End"));

    // A move-to folder that does not exist gives way to the base folder before anything is planned,
    // so that the plan and the folder shown agree.
    const QString given = strMoveTo.isEmpty() ? QString() : absCleanPath(strMoveTo);
    plan.moveToDir = isDir(given) ? given : plan.baseDir;
    plan.moveToReplaced = plan.moveToDir != given;
    plan.toRef = plan.useRules ? plan.moveToDir : plan.baseDir;

    // Plan each leaf.
    if (pProgress) {
        pProgress->start(QStringLiteral("2/3; Categorize..."));
        pProgress->range(0, int(leaves.size()));
    }
    QSet<QString> taken;
    QStringList shown;
    shown.reserve(leaves.size());
    int counter = 0;
    for (const QString &leaf : std::as_const(leaves)) {
        if (pProgress) pProgress->value(counter);
        ++counter;
        if (stopRequested()) {
            plan.stopped = true;
            break;
        }
        QString target, group, problem;
        // Flattening: a leaf already directly in the folder stays and is not shown.
        if (!plan.useRules && parentOfPath(leaf) == plan.moveToDir) continue;
        shown.append(leaf);
        if (!planLeaf(leaf, plan.useRules ? pRules : nullptr, plan.moveToDir, taken, &target, &group, &problem)) {
            if (!problem.isEmpty()) plan.problems.append(problem);
            continue;
        }
        plan.moveTo.insert(leaf, target);
        if (plan.useRules) plan.groupOf.insert(leaf, group);
        taken.insert(target);
    }
    plan.leaves = shown;
    if (pProgress) pProgress->end(QStringLiteral("2/3; Categorize End"));
    return plan;
}
