#include "GroupZipJob.h"

#include "AuxDust.h"
#include "AuxFile.h"
#include "AuxZip.h"
#include "GroupModeOps.h"
#include "Node.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <thread>

namespace {

// Removes what an unzip left in a folder it made itself: the files it wrote and the folders that are
// empty then. Anything else found there stays.
void removeMadeFolder(const QString &dir, const QStringList &files) {
    if (dir.isEmpty()) return;
    for (const QString &f : files)
        QFile::remove(f);
    QStringList dirs;
    QDirIterator it(dir, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        dirs << it.next();
    // Deepest first, so each folder is empty when its turn comes.
    std::sort(dirs.begin(), dirs.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &d : dirs)
        QDir().rmdir(d);
    QDir().rmdir(dir);
}

} // namespace

GroupZipJob::GroupZipJob(const GroupModeOps &o, Data *d, const QList<Step> &s)
    : JobClass(static_cast<const char *>("src\\GroupZipJob")), steps(s), ops(o), data(d) {}

GroupZipJob::~GroupZipJob() {
    if (isRunning()) {
        requestStop();
        wait();
    }
    for (Step &s : steps)
        delete s.newNode;
}

Node *GroupZipJob::takeNewNode(int i) {
    if (i < 0 || i >= steps.size()) return nullptr;
    Node *n = steps[i].newNode;
    steps[i].newNode = nullptr;
    return n;
}

void GroupZipJob::run() {
    const int n = int(steps.size());
    progressSet(0, n);
    for (int i = 0; i < n; ++i) {
        Step &s = steps[i];
        if (isStopping()) {
            s.stopped = true;
            continue;
        }
        if (s.toZip)
            zipStep(s);
        else
            unzipStep(s);
        progressSet(i + 1, n);
    }
}

void GroupZipJob::zipStep(Step &s) {
    QString zip;
    if (!zipDir(s.source, zip, &stopFlag())) {
        s.stopped = isStopping();
        if (!s.stopped) s.error = QStringLiteral("cannot zip %1").arg(s.source);
        return;
    }
    if (isStopping()) {
        QFile::remove(zip);
        s.stopped = true;
        return;
    }
    // The new group is read from the archive while the archive is checked: both only read it, and
    // the read is dropped when the check fails.
    std::unique_ptr<Node> read;
    std::thread reader([&] { read.reset(ops.readGroup(data, zip)); });
    // The folder goes only when the archive holds every file of it, byte for byte.
    const bool holds = zipHoldsDir(zip, s.source);
    reader.join();
    if (isStopping() || !holds) {
        QFile::remove(zip);
        s.stopped = isStopping();
        if (!s.stopped) s.error = QStringLiteral("archive check failed %1").arg(zip);
        return;
    }
    QString dust;
    if (!moveToDustWith(s.source, dust, moveDirToFreeName)) {
        QFile::remove(zip);
        s.error = QStringLiteral("cannot move to the dust %1").arg(s.source);
        return;
    }
    s.done = true;
    s.made = zip;
    s.dustPath = dust;
    s.newNode = read.release();
}

void GroupZipJob::unzipStep(Step &s) {
    QString dir;
    QStringList written;
    const bool ok = unzipToDir(s.source, dir, true, &written, &stopFlag(), &s.refused);
    if (!ok || written.isEmpty() || isStopping()) {
        removeMadeFolder(dir, written);
        s.stopped = isStopping();
        if (s.stopped) return;
        s.error = QStringLiteral("cannot unzip %1").arg(s.source);
        if (!s.refused.unsafe.isEmpty())
            s.error += QStringLiteral(": unsafe members %1").arg(s.refused.unsafe.join(QStringLiteral(", ")));
        if (!s.refused.oversize.isEmpty())
            s.error += QStringLiteral(": members over the size bound %1").arg(s.refused.oversize.join(QStringLiteral(", ")));
        return;
    }
    QString dust;
    const bool moved = moveToDustWith(s.source, dust, [](const QString &from, QString &to) {
        const QString wanted = to;
        if (renameFileToFreeName(from, to)) return true;
        to = wanted;
        return moveToFreeName(from, to); // across mounts
    });
    if (!moved) {
        removeMadeFolder(dir, written);
        s.error = QStringLiteral("cannot move to the dust %1").arg(s.source);
        return;
    }
    s.done = true;
    s.made = dir;
    s.dustPath = dust;
    s.newNode = ops.readGroup(data, dir);
}
