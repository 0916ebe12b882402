/*
 * Searches the target folders for folders that directly hold an image, then plans a destination
 * for each without moving anything. run() collects these leaves and, when rules are in use, feeds
 * them in batches to worker threads that look up the matching rule. Planning starts once the walk
 * has ended and the workers are joined. It stays on the calling thread because each new target
 * must avoid those planned before it, a state that TakenPaths carries from leaf to leaf. Walk,
 * workers and planning loop all poll the stop flag, so a stopped run returns a partial plan.
 */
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
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Matches leaf folders against the rules on worker threads while the walk goes on: the walk waits on
// the file system, the matching on the processor. The rules are only read.
class RuleMatchPool {
public:
    RuleMatchPool(const CategoryRules &rules, int workers, const std::atomic_bool *stop)
        : rRules(rules), pStop(stop) {
        // All result slots exist before the first thread starts, since each worker keeps a
        // reference to its own slot and a later resize could move it. The threads start in the
        // constructor body, when mutex, wake, batches and bDone, though declared after threads,
        // are already built.
        results.resize(workers);
        for (int w = 0; w < workers; ++w)
            threads.emplace_back([this, w] { work(w); });
    }
    // Joins the workers if run() is left early; destroying a joinable std::thread would end the
    // program. After an explicit finish() the thread list is empty and this second call joins
    // nothing.
    ~RuleMatchPool() { finish(); }

    void add(const QStringList &batch) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            batches.push_back(batch);
        }
        wake.notify_one();
    }

    // Waits for the workers; leaf -> index of its first matching rule (matched leaves only).
    QHash<QString, int> finish() {
        {
            // Set under the lock, so a worker cannot test the condition, miss the change and then
            // sleep through the notification.
            std::lock_guard<std::mutex> lock(mutex);
            bDone = true;
        }
        wake.notify_all();
        for (std::thread &t : threads)
            t.join();
        threads.clear();
        QHash<QString, int> all;
        for (QHash<QString, int> &r : results) {
            // Overlapping targets can put one leaf into two results; both hold the same index
            // because the rules do not change, so the merge order is irrelevant.
            all.insert(r);
            r.clear();
        }
        return all;
    }

private:
    void work(int w) {
        const CategoryRules &rules = rRules;
        QHash<QString, int> &out = results[w];
        for (;;) {
            QStringList batch;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [this] { return bDone || !batches.empty(); });
                // The wait ends with an empty queue only when bDone is set, so the workers drain
                // the batches still waiting before they return.
                if (batches.empty()) return;
                batch = batches.front();
                batches.pop_front();
            }
            for (const QString &leaf : std::as_const(batch)) {
                // Leaves only this batch. The worker goes on taking batches, dropping each at its
                // first leaf, until the queue is empty and finish() has been called.
                if (pStop && pStop->load()) break;
                const int r = rules.match(leaf);
                if (r >= 0) out.insert(leaf, r);
            }
        }
    }

    const CategoryRules &rRules;
    const std::atomic_bool *pStop;
    std::vector<QHash<QString, int>> results;
    std::vector<std::thread> threads;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<QStringList> batches;
    bool bDone = false;
};

} // namespace

void CategorizePlanner::walkLeafDirs(const QString &target, const std::atomic_bool *stop,
                                     const std::function<void(const QString &)> &onLeaf) {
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
                // One image settles it: the rest of the listing is skipped and the subfolders
                // gathered so far are dropped.
                break;
            }
        }
        if (leaf) {
            onLeaf(folder);
            continue;
        }
        std::sort(subDirs.begin(), subDirs.end());
        for (const QString &name : std::as_const(subDirs))
            queue.enqueue(joinPath(folder, name));
    }
}

QStringList CategorizePlanner::findLeafDirs(const QString &target, const std::atomic_bool *stop) {
    QStringList leaves;
    walkLeafDirs(target, stop, [&leaves](const QString &leaf) { leaves.append(leaf); });
    return leaves;
}

// Compares whole parts, not characters: "/p/a/x" and "/p/ab" share the parts "" and "p", which
// gives "/p" and not "/p/a".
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
    return contains(path, parentOfPath(path), lastNameOfPath(path));
}

// folder and name must be the parent and last part of path, as they are looked up separately from
// it. Each listing is a snapshot: names that appear on disk later are not noticed.
bool TakenPaths::contains(const QString &path, const QString &folder, const QString &name) {
    if (sPlanned.contains(path)) return true;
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
    return it->contains(name);
}

// With "/m/a" on disk and "/m/a(1)" already planned, the result is "/m/a(2)". It is not recorded
// in taken; the caller must insert it before planning the next leaf, or two leaves could get the
// same target.
QString CategorizePlanner::freeTarget(const QString &candidate, TakenPaths &taken) {
    const QString folder = parentOfPath(candidate);
    const QString name = lastNameOfPath(candidate);
    if (!taken.contains(candidate, folder, name)) return candidate;
    for (int n = 1;; ++n) {
        const QString suffix = QStringLiteral("(%1)").arg(n);
        const QString t = candidate + suffix;
        if (!taken.contains(t, folder, name + suffix)) return t;
    }
}

bool CategorizePlanner::isAtOrBelow(const QString &path, const QString &folder) {
    if (folder.isEmpty()) return false;
    if (path == folder) return true;
    // A folder such as "/" already ends in the separator, so the check below would look one
    // character too far: for "/p" it would find "p".
    if (folder.endsWith(QLatin1Char('/'))) return path.startsWith(folder);
    return path.size() > folder.size() && path.startsWith(folder) &&
           path.at(folder.size()) == QLatin1Char('/');
}

QString CategorizePlanner::replacePathPrefix(const QString &path, const QString &from, const QString &to) {
    if (from.isEmpty() || !isAtOrBelow(path, from)) return path;
    return to + path.mid(from.size());
}

QString CategorizePlanner::planTarget(const QString &leaf, const QString &moveToDir, const QString &group,
                                      TakenPaths &taken, QString *problem) {
    const QString name = lastNameOfPath(leaf);
    const QString &base = moveToDir;
    // Names come from the disk and groups are checked when read, so this holds; it stays as the
    // last guard against a rule or a name that would send a folder elsewhere.
    if (!CategoryRules::isFolderName(name) || !(group.isEmpty() || CategoryRules::isFolderName(group))) {
        if (problem)
            *problem = QStringLiteral("%1: group \"%2\" and name \"%3\" do not give a folder below %4")
                           .arg(leaf, group, name, base);
        return QString();
    }
    const QString candidate = group.isEmpty() ? joinPath(base, name) : joinPath(joinPath(base, group), name);
    // Moving "/p/a" to "/p/a/a" would put a folder into itself. A candidate equal to the leaf is
    // refused here as well; otherwise freeTarget would find the leaf itself on disk and offer
    // "a(1)".
    if (isAtOrBelow(candidate, leaf)) {
        if (problem) *problem = QStringLiteral("%1: target %2 lies inside the folder").arg(leaf, candidate);
        return QString();
    }
    return freeTarget(candidate, taken);
}

// Does not add the target to taken, so a caller planning several leaves must do so after each
// success. On false, target and group keep their old values.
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

CategorizePlan CategorizePlanner::run() {
    CategorizePlan plan;
    plan.useRules = pRules && !pRules->isEmpty();

    // Walk the targets.
    if (pProgress) {
        pProgress->start(QStringLiteral("1/3; Search Dir..."));
        pProgress->range(0, 0);
    }
    QStringList leaves;
    std::unique_ptr<RuleMatchPool> pool;
    // One processor is left for the walk, within a limit of 1 to 7 workers: 4 processors give 3, a
    // single one still gives 1.
    if (plan.useRules)
        pool = std::make_unique<RuleMatchPool>(*pRules, qBound(1, QThread::idealThreadCount() - 1, 7), pStop);
    QStringList batch;
    const auto onLeaf = [&](const QString &leaf) {
        leaves.append(leaf);
        if (!pool) return;
        batch.append(leaf);
        // Batches keep locking rare: 600 leaves make two batches of 256, and the last 88 wait in
        // batch until the walk is over.
        if (batch.size() >= 256) {
            pool->add(batch);
            batch.clear();
        }
    };
    for (const QString &raw : std::as_const(lTargets)) {
        if (stopRequested()) {
            plan.stopped = true;
            break;
        }
        const QString target = absCleanPath(raw);
        walkLeafDirs(target, pStop, onLeaf);
        if (plan.baseDir.isEmpty())
            plan.baseDir = target;
        else
            plan.baseDir = commonBase(plan.baseDir, target);
    }
    if (stopRequested()) plan.stopped = true;
    if (!plan.baseDir.isEmpty()) plan.baseParent = plan.baseDir + QStringLiteral("/..");
    plan.nLeafFound = int(leaves.size());
    // Overlapping targets such as "/p" and "/p/a" can yield a leaf twice. std::unique removes only
    // neighbouring repeats, so the sort must come first; nLeafFound, taken above, still counts
    // both.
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
    QHash<QString, int> ruleOf;
    if (pool) {
        // Hands over the last, partly filled batch. finish() must follow before ruleOf is read,
        // and it blocks until the workers are done.
        pool->add(batch);
        ruleOf = pool->finish();
    }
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
            const int r = ruleOf.value(leaf, -1);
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
        // Leaves come in order: each entry goes at the end of the maps.
        plan.moveTo.insert(plan.moveTo.cend(), leaf, target);
        if (plan.useRules) plan.groupOf.insert(plan.groupOf.cend(), leaf, group);
        // Without this, "/p/x" and "/q/x" flattened into "/m" would both get "/m/x"; the second
        // now becomes "/m/x(1)".
        taken.insert(target);
    }
    plan.leaves = shown;
    if (pProgress) pProgress->end(QStringLiteral("2/3; Categorize End"));
    return plan;
}
