#include "CategorizePlanner.h"

#include "AuxFile.h"
#include "CategoryRules.h"
#include "WorkProgress.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QQueue>
#include <QThread>

#include <algorithm>
#include <thread>
#include <vector>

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

bool TakenPaths::contains(const QString &path) {
    if (sPlanned.contains(path)) return true;
    const QString folder = parentOfPath(path);
    auto it = mListed.find(folder);
    if (it == mListed.end()) {
        QSet<QString> names;
        if (!folder.isEmpty()) {
            QDirIterator dir(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            while (dir.hasNext()) {
                dir.next();
                names.insert(dir.fileName());
            }
        }
        it = mListed.insert(folder, names);
    }
    return it->contains(lastNameOfPath(path));
}

QString CategorizePlanner::freeTarget(const QString &candidate, TakenPaths &taken) {
    QString t = candidate;
    for (int n = 1; taken.contains(t); ++n)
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
                                      TakenPaths &taken, QString *problem) {
    const QString name = lastNameOfPath(leaf);
    const QString base = QDir::cleanPath(moveToDir);
    // Names come from the disk and groups are checked when read, so this holds; it stays as the
    // last guard against a rule or a name that would send a folder elsewhere.
    if (!CategoryRules::isFolderName(name) || !(group.isEmpty() || CategoryRules::isFolderName(group))) {
        if (problem)
            *problem = QStringLiteral("%1: group \"%2\" and name \"%3\" do not give a folder below %4")
                           .arg(leaf, group, name, base);
        return QString();
    }
    const QString candidate = group.isEmpty() ? joinPath(base, name) : joinPath(joinPath(base, group), name);
    if (isAtOrBelow(candidate, leaf)) {
        if (problem) *problem = QStringLiteral("%1: target %2 lies inside the folder").arg(leaf, candidate);
        return QString();
    }
    return freeTarget(candidate, taken);
}

bool CategorizePlanner::planLeaf(const QString &leaf, const CategoryRules *rules, const QString &moveToDir,
                                 TakenPaths &taken, QString *target, QString *group, QString *problem) {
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

QList<int> CategorizePlanner::matchAll(const QStringList &leaves) const {
    QList<int> ruleOf(leaves.size(), -1);
    const int n = int(leaves.size());
    const int workers = n < 2000 ? 1 : qBound(1, QThread::idealThreadCount(), 8);
    auto work = [&](const CategoryRules &rules, int from, int to) {
        for (int i = from; i < to; ++i) {
            if ((i & 255) == 0 && stopRequested()) return;
            ruleOf[i] = rules.match(leaves.at(i));
        }
    };
    if (workers == 1) {
        work(*pRules, 0, n);
        return ruleOf;
    }
    // Each thread matches with rules of its own: compiled expressions are not shared across threads.
    std::vector<CategoryRules> copies;
    copies.reserve(workers - 1);
    for (int w = 1; w < workers; ++w)
        copies.push_back(pRules->recompiled());
    std::vector<std::thread> threads;
    const int chunk = (n + workers - 1) / workers;
    for (int w = 1; w < workers; ++w)
        threads.emplace_back(work, std::cref(copies[w - 1]), qMin(n, w * chunk), qMin(n, (w + 1) * chunk));
    work(*pRules, 0, qMin(n, chunk));
    for (std::thread &t : threads)
        t.join();
    return ruleOf;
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
    // With rules, the rule of every leaf is found first, on all cores: matching is the costly part.
    QList<int> ruleOf;
    if (plan.useRules) ruleOf = matchAll(leaves);
    TakenPaths taken;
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
        if (plan.useRules) {
            const int r = ruleOf.value(counter - 1, -1);
            if (r < 0) continue;
            group = pRules->rules().at(r).group;
            target = planTarget(leaf, plan.moveToDir, group, taken, &problem);
        } else {
            target = planTarget(leaf, plan.moveToDir, QString(), taken, &problem);
        }
        if (target.isEmpty()) {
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
